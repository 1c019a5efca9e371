/*
 * Builds the results view, the export-and-import dialog and the reports command from the shell's
 * services. It registers their menu commands, the statistics period submenu and the clock hint. A
 * failure building the view's commands or the dialog is only reported, so the handlers below test
 * those pointers before use. Choosing a period hands its days, its caption and the kind shown to
 * the results bookkeeping, then gives the returned choice to the view.
 */
#include "shell/results/feature/ResultsFeature.h"

#include "music/base/ExerciseKind.h"
#include "shell/app/ShellServices.h"
#include "shell/commands/CommandRegistry.h"
#include "shell/language/LanguageTargets.h"
#include "shell/language/ui/WidgetTexts.h"
#include "shell/main/MainCommands.h"
#include "shell/main/MainWindowHandlers.h"
#include "shell/main/MainWindowUi.h"
#include "shell/main/PellivarkMainModel.h"
#include "shell/menu/MainMenuCommands.h"
#include "shell/reports/ui/ReportsCommand.h"
#include "shell/results/ElapsedTime.h"
#include "shell/results/ExerciseClock.h"
#include "shell/results/ResultBookkeeping.h"
#include "shell/results/StatisticsPeriods.h"
#include "shell/results/ui/ResultsCommands.h"
#include "shell/state/AppState.h"
#include "shell/transfer/ui/ExportImportCommand.h"
#include "shell/tutor/TutorList.h"

#include <exception>

#include <QAbstractButton>
#include <QAction>
#include <QRegularExpression>
#include <QToolButton>
#include <QWidget>

namespace pv {

namespace {

/// Names a user's tutor for the statistics: the title its file's header holds.
TutorTitleOf UsersTutorTitleOf(const DataFiles& data)
{
    // The closure keeps a reference to data, so the DataFiles must outlive every copy of the
    // returned function.
    return [&data](const TUserRec& rec) { return UsersTutorTitle(data.folders, rec); };
}

TextTargetSink SinkOf(LanguageTargets& texts)
{
    // Adapts the language targets to the sink the view and the dialog expect: each key and setter
    // is registered with texts, which must outlive the sink.
    return [&texts](const QString& key, std::function<void(const QString&)> setter) {
        texts.Register(key, std::move(setter));
    };
}

} // namespace

ResultsFeature::ResultsFeature(ShellServices& services)
    : m_s(services), m_tutorTitle(UsersTutorTitleOf(m_s.Data))
{
    // The view is built before the reports, whose column-title callback looks up m_results when it
    // runs and gives an empty text if there is no view.
    MakeResultsView();
    MakeExportImport();
    MakeReports();
}

ResultsFeature::~ResultsFeature() = default;

void ResultsFeature::MakeResultsView()
{
    try {
        // The help callback captures the help service by reference, not the feature.
        m_results = std::make_unique<ResultsCommands>(ResultsContext{
            m_s.Data, m_s.App, m_s.Strings, m_s.Results.ExerciseResults, m_s.Items, m_tutorTitle,
            [&help = m_s.Help](int context) { help.ShowHelpTopic(context); }, m_s.RunDialog});
        // If constructing ResultsCommands throws, m_results stays empty and the message below is
        // shown instead.
        m_s.Window.SetResultsWindow(m_results->View());
    } catch (const std::exception&) {
        m_s.Prompts.ShowError(QStringLiteral("error initializing UserResult form"),
                              m_s.Strings.StrMessageTitle);
    }
}

void ResultsFeature::MakeExportImport()
{
    // The path callbacks capture this reference, so the model is dereferenced only when a callback
    // runs, not while the dialog is built.
    const Later<PellivarkMainModel>& model = m_s.Model;
    try {
        m_exportImport = std::make_unique<ExportImportCommand>(
            ExportImportContext{
                m_s.Data, m_s.App, m_s.Prompts, m_s.Strings, m_s.Results, m_s.Clock,
                m_s.App.MainWindow, [&model] { return model->SetupFolder(); },
                [&model](const QString& stored) { return model->ResolveStoredPath(stored); },
                [&model](const QString& path) { return model->StoredPathFor(path); },
                m_s.RunDialog},
            &m_s.Window.Widget());
        m_s.Window.SetExportImportDialog(m_exportImport->Dialog());
    } catch (const std::exception&) {
        m_s.Prompts.ShowError(QStringLiteral("error initializing ImportExport form"),
                              m_s.Strings.StrMessageTitle);
    }
}

void ResultsFeature::MakeReports()
{
    QWidget& window = m_s.Window.Widget();
    IMainWindowUi& controls = m_s.Window.Controls();
    const MainWindowState& state = m_s.App.MainWindow;
    // The kind callback gives 0 when no exercise kind is current.
    m_reports = std::make_unique<ReportsCommand>(
        ReportsContext{m_s.Data, m_s.App, m_s.Strings, m_s.Prompts, m_tutorTitle,
                       [&rights = m_s.App.Rights] { return rights.OtherUsers; },
                       [&state] { return state.CurrentKind ? KindNumber(*state.CurrentKind) : 0; },
                       [&controls](int kind) {
                           return controls.Text(kExerciseMenuItems[static_cast<std::size_t>(kind)]);
                       },
                       [&window] {
                           // Looked up by object name each time the reports ask, so the action's
                           // current text is used; an empty text when it is missing.
                           const QAction* menu =
                               window.findChild<QAction*>(QStringLiteral("velser2"));
                           return menu != nullptr ? menu->text() : QString();
                       },
                       [&window] {
                           const QWidget* bar =
                               window.findChild<QWidget*>(QStringLiteral("ToolWindow2"));
                           return bar != nullptr ? bar->windowTitle() : QString();
                       },
                       [this](int column) {
                           // Reads m_results through this at call time, after MakeResultsView has
                           // run.
                           TUserResult* view = m_results ? m_results->View() : nullptr;
                           return view != nullptr ? view->Model().Title(column) : QString();
                       },
                       m_s.RunDialog},
        window);
}

bool ResultsFeature::Register()
{
    std::vector<CommandRow> rows;
    // The row order is the menu order; the period entries follow their submenu row and name it as
    // their menu.
    rows.push_back(
        MainMenuEntry("Reports1", "&Reports...", [this] { m_reports->Reports1Click(); }));
    rows.push_back(MainMenuEntry("Deleteresults1", "De&lete results...", [this] {
        if (m_results)
            m_results->Deleteresults1Click(&m_s.Window.Widget());
    }));
    rows.push_back(MainMenuEntry("ImportExport", "&Export and import...", [this] {
        if (m_exportImport)
            m_exportImport->ImportExportClick([this] {
                // Once an export or import is done, the current kind and view are shown again and
                // the model is told that the stored results changed.
                m_s.Model->SwitchView(m_s.App.MainWindow.CurrentKind,
                                      m_s.App.MainWindow.CurrentView);
                m_s.Model->StoredResultsChanged();
            });
    }));
    // The statistics period: a submenu of the periods, the one in force ticked.
    CommandRow periods;
    periods.Id = QStringLiteral("Resultsumations1");
    periods.TextId = MainFormKey(periods.Id);
    periods.Text = QStringLiteral("Statistics period");
    periods.Submenu = true;
    rows.push_back(std::move(periods));
    // Each entry captures its index, not its days; the days are looked up again when it is chosen.
    for (std::size_t i = 0; i < kStatisticsPeriods.size(); ++i) {
        const int index = static_cast<int>(i);
        CommandRow period = MainMenuEntry(kStatisticsPeriods[i].Id, kStatisticsPeriods[i].Text,
                                          [this, index] { ChooseStatisticsPeriod(index); });
        period.Menu = QStringLiteral("Resultsumations1");
        period.Checkable = true;
        period.Group = QStringLiteral("StatisticsPeriod");
        // Worked out whenever asked from the users' period: 14 days gives index 3, ticking "Last
        // &2 weeks"; a count matching no entry ticks none.
        period.Checked = [&users = m_s.App.Users, index] {
            return StatisticsPeriodIndexOf(users.StatisticsPeriod) == index;
        };
        rows.push_back(std::move(period));
    }
    return m_s.Commands.Register(QStringLiteral("results"), std::move(rows));
}

void ResultsFeature::RegisterTexts()
{
    // Only the parts that were built get text targets.
    if (m_results)
        m_results->View()->RegisterTextTargets(SinkOf(m_s.Texts));
    if (m_exportImport)
        m_exportImport->Dialog()->RegisterTextTargets(SinkOf(m_s.Texts));
}

void ResultsFeature::Wire(MainWindowHandlers& handlers)
{
    // The status label's hint comes from the exercise clock; see ClockHint.
    handlers.Label7Hint = [this] { return ClockHint(); };
}

void ResultsFeature::ChooseStatisticsPeriod(int index)
{
    const std::optional<int> days = StatisticsPeriodDays(index);
    // An index outside 0..4 does nothing.
    if (!days)
        return;
    TUserResult* view = m_results ? m_results->View() : nullptr;
    // The kind shown in the view, or kind 1 without a view; a number KindFromNumber rejects falls
    // back to ChordIdentification.
    const ExerciseKind kind = KindFromNumber(view != nullptr ? view->Model().Kind() : 1)
                                  .value_or(ExerciseKind::ChordIdentification);
    // The entry's text as the language has it, without its accelerator mark.
    const QAction* entry = m_s.Window.CommandAction(
        QString::fromLatin1(kStatisticsPeriods[static_cast<std::size_t>(index)].Id));
    QString caption = entry != nullptr ? entry->text() : QString();
    // Removes each & not followed by another &: "Last &week" becomes "Last week", and "&&" keeps
    // one &.
    caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    // The bookkeeping applies the days and returns the choice, which the view then takes if it
    // exists.
    const PeriodChoice choice = m_s.Results.N1week1Click(*days, caption, kind);
    if (m_results)
        m_results->PeriodChosen(choice);
}

std::optional<QString> ResultsFeature::ClockHint() const
{
    const MainWindowState& state = m_s.App.MainWindow;
    // No hint outside the exercise view or without a current kind.
    if (state.CurrentView != MainView::Exercise || !state.CurrentKind)
        return std::nullopt;
    TUserResult* view = m_results ? m_results->View() : nullptr;
    // The duration toggle's caption labels the hint; it is empty when the view or the button is
    // missing.
    const QString caption =
        view != nullptr && view->SpeedButton2 != nullptr ? view->SpeedButton2->text() : QString();
    return ExerciseTimeHint(caption, m_s.Clock.RunningExerciseTime(state.CurrentKind),
                            TimeSeparator());
}

void ResultsFeature::UserRenamed()
{
    // Refills the view's user list so that it shows the new name.
    if (m_results && m_results->View() != nullptr)
        m_results->View()->FillUsers();
}

} // namespace pv
