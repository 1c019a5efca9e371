/*
 * Builds the start menu dialog and its intro player, then answers the main window's start menu
 * requests by passing them to the dialog and its model. The dialog gets callbacks instead of
 * services. Kind clicks go to the model once it exists, captions come from the main window's
 * exercise menu items, and descriptions come from m_descriptions, which the language texts fill by
 * kind. Changes to the welcome line rewrite the first line of the model's text and repaint the
 * dialog.
 */
#include "shell/startmenu/feature/StartMenuFeature.h"

#include "music/base/ExerciseKindUi.h"
#include "shell/app/ShellServices.h"
#include "shell/language/LanguageTargets.h"
#include "shell/language/ui/WidgetTexts.h"
#include "shell/main/PellivarkMainModel.h"
#include "shell/startmenu/StartMenuIntro.h"
#include "shell/startmenu/StartMenuModel.h"
#include "shell/startmenu/ui/TMenuDialog.h"
#include "shell/state/AppState.h"

#include <QCoreApplication>

namespace pv {

namespace {

std::size_t Slot(ExerciseKind kind)
{
    // Kind numbers start at 1 and slots at 0, so kind number 1 uses m_descriptions[0].
    return static_cast<std::size_t>(KindNumber(kind) - 1);
}

} // namespace

StartMenuFeature::StartMenuFeature(ShellServices& services, IMidiFilePlayer& player) : m_s(services)
{
    m_intro =
        std::make_unique<StartMenuIntro>(m_s.MidiOut, player, m_s.App.ProgramSettings,
                                         m_s.Data.folders.ProgramFolder + QStringLiteral("Media/"));
    const Later<PellivarkMainModel>& model = m_s.Model;
    IMainWindowUi& controls = m_s.Window.Controls();
    TMenuDialog::Context context;
    context.KindClicked = [&model](int tag) {
        if (model)
            model->Speed1Click(tag);
    };
    context.KindCaption = [&controls](ExerciseKind kind) {
        // The menu items are indexed by the kind number itself, not by its slot.
        return controls.Text(kExerciseMenuItems[static_cast<std::size_t>(KindNumber(kind))]);
    };
    context.KindDescription = [this](ExerciseKind kind) {
        // A kind that is not known gets an empty description instead of indexing a slot.
        return IsKnownKind(kind) ? m_descriptions[Slot(kind)] : QString();
    };
    context.Intro = m_intro.get();
    context.WebLinkClicked = [this] {
        if (m_webLink)
            m_webLink();
    };
    // The program's own path is dropped, so the dialog sees only the arguments after it.
    context.Arguments = QCoreApplication::arguments().mid(1);
    m_menu = new TMenuDialog(std::move(context));
    m_menu->setObjectName(QStringLiteral("StartMenuForm"));
}

StartMenuFeature::~StartMenuFeature() = default;

void StartMenuFeature::RegisterTexts()
{
    LanguageTargets& texts = m_s.Texts;
    RegisterWidgetTexts(m_menu->objectName(), *m_menu,
                        [&texts](const QString& key, std::function<void(const QString&)> setter) {
                            texts.Register(key, std::move(setter));
                        });
    for (ExerciseKind kind : kExerciseKinds) {
        // Each kind's key is its form's UI name followed by ".ExerciseDescription". Reading a
        // language file stores each text in that kind's slot.
        texts.Register(UiName(KindUi(kind).FormName) + QStringLiteral(".ExerciseDescription"),
                       [this, kind](const QString& text) { m_descriptions[Slot(kind)] = text; });
    }
}

void StartMenuFeature::Start()
{
    m_menu->Start();
}

void StartMenuFeature::StopIntro()
{
    m_menu->StopIntro();
}

std::optional<QString> StartMenuFeature::WelcomeLine() const
{
    const QStringList& lines = m_menu->Model().Descriptions;
    if (lines.isEmpty())
        return std::nullopt;
    return lines.front();
}

void StartMenuFeature::SetWelcomeLine(const QString& line)
{
    QStringList& lines = m_menu->Model().Descriptions;
    // With no lines yet there is no welcome line to replace, so nothing is repainted either.
    if (lines.isEmpty())
        return;
    lines.front() = line;
    m_menu->update();
}

void StartMenuFeature::UserRenamed(const QString& before, const QString& after)
{
    // Nothing changes while the menu has no lines.
    if (const std::optional<QString> line = WelcomeLine())
        SetWelcomeLine(RenamedWelcomeLine(*line, before, after));
}

} // namespace pv
