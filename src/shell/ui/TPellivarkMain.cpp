// The main window's widgets and their mirroring.
#include "shell/ui/TPellivarkMain.h"

#include "docking/ui/DockSite.h"
#include "docking/ui/TToolWindow.h"
#include "exercises/ui/TControlButton.h"
#include "exercises/ui/TExerciseBaseClass.h"
#include "exercises/ui/TRhythmWindow.h"
#include "music/base/ExerciseKindUi.h"
#include "music/base/Prompts.h"
#include "music/input/MidiInEvent.h"
#include "music/input/WaveInEvents.h"
#include "music/sequencer/SequencerNotifyEvent.h"
#include "music/strings/UIStrings.h"
#include "music/ui/MusicFont.h"
#include "shell/answerinput/ToolWindowLayouts.h"
#include "shell/answerinput/ui/ScorePanel.h"
#include "shell/commands/ModalGuard.h"
#include "shell/language/ui/WidgetTexts.h"
#include "shell/main/MainCommands.h"
#include "shell/main/ViewTags.h"
#include "shell/results/ui/TUserResult.h"
#include "shell/settings/ui/MainWindowPlacer.h"
#include "shell/startup/ui/StartupProbe.h"
#include "shell/transfer/ui/TExportImport.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace pv {

namespace {

// Turns a kind into its index in m_exerciseWindows. KindNumber counts from 1 and the array from 0,
// so kind number 1 lands in slot 0. Every caller checks IsKnownKind first, so the index stays in
// range.
std::size_t Slot(ExerciseKind kind)
{
    return static_cast<std::size_t>(KindNumber(kind) - 1);
}

} // namespace

// The MDI area goes inside the dock site, and the dock site becomes the central widget. m_workArea
// wraps the same MDI area and decides which child view is shown, maximised.
TPellivarkMain::TPellivarkMain(IPrompts& prompts, const UIStringTable& strings, QWidget* parent)
    : QMainWindow(parent), m_prompts(prompts), m_strings(strings), m_mdi(new QMdiArea(this)),
      m_workArea(*m_mdi)
{
    setObjectName(QStringLiteral("MainForm"));
    m_title.SetProductTitle(QStringLiteral("Pellivark Pro"));
    setWindowTitle(m_title.Text());
    // Every tool window starts allowed, and only bar 0 starts wanted. ApplyToolWindow shows a bar
    // only when it is both wanted and allowed, except bar 0, which always shows.
    m_toolWindowAllowed.fill(true);
    m_toolWindowWanted.fill(false);
    m_toolWindowWanted[0] = true;

    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The dock site has to exist before setCentralWidget, the close callback, the captions and the
    // ApplyToolWindow loop below, because each of them goes through m_toolWindows.
    m_toolWindows = std::make_unique<DockToolWindows>(*this, m_mdi);
    setCentralWidget(&m_toolWindows->Site());
    // A bar the user closes is one the user no longer wants, as its unticked View entry says.
    m_toolWindows->SetOnUserClose([this](int n) {
        // Going through SetToolWindowAllowed also re-applies the bar's visibility. A closed bar
        // then stays hidden until it is allowed again, even though it is still marked wanted.
        SetToolWindowAllowed(n, false);
        if (m_handlers.ToolWindowFlag)
            m_handlers.ToolWindowFlag(n, false);
        // The View entries tick from the settings byte just cleared.
        if (m_commands != nullptr)
            m_commands->Refresh();
    });

    // Timer1 is single-shot. ArmTimer1 starts it again after each firing, with whatever delay is
    // due then, so its period is not fixed.
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setSingleShot(true);
    connect(m_timer1, &QTimer::timeout, this, &TPellivarkMain::Timer1Fired);
    m_autoNewQuestTimer = new QTimer(this);
    // This interval holds until SetAutoNewQuestTimerInterval replaces it. The timer only runs
    // between SetAutoNewQuestTimerEnabled(true) and SetAutoNewQuestTimerEnabled(false).
    m_autoNewQuestTimer->setInterval(801 * 1000 + 100);
    connect(m_autoNewQuestTimer, &QTimer::timeout, this, [this] {
        if (m_handlers.AutoNewQuestTimer)
            m_handlers.AutoNewQuestTimer();
    });
    m_lightDisplaytime = new QTimer(this);
    m_lightDisplaytime->setInterval(150);
    connect(m_lightDisplaytime, &QTimer::timeout, this, [this] {
        if (m_handlers.LightDisplaytimeTimer)
            m_handlers.LightDisplaytimeTimer();
    });
    // No interval is set here. The exercise windows reach this timer and m_lightDisplaytime
    // through ExerciseTimer.
    m_answerbuttonBlink = new QTimer(this);
    connect(m_answerbuttonBlink, &QTimer::timeout, this, [this] {
        if (m_handlers.AnswerbuttonBlinkTimer)
            m_handlers.AnswerbuttonBlinkTimer();
    });
    // The metronome asks through the lambda whether bar 1 is showing each time it needs to know,
    // so it always sees the bar's current state rather than a copy.
    m_metronome = new VisualMetronome([this] { return m_toolWindows->ToolWindowVisible(1); }, this);
    // These three timers are registered under their control ids. SetEnabled and IsEnabled send
    // every control except Timer1 through m_board.
    Register(ControlId(MainControl::LightDisplaytime), m_lightDisplaytime);
    Register(ControlId(MainControl::AnswerbuttonBlink), m_answerbuttonBlink);
    Register(ControlId(MainControl::MetronomeTimer), &m_metronome->Timer());

    MakeSlots();
    // Bars 2 to 5 get default captions here. RegisterTextTargets later gives each one the key
    // "MainForm.ToolWindowN", so language texts can replace these captions.
    m_toolWindows->Bar(2)->SetCaption(QStringLiteral("Tutor"));
    m_toolWindows->Bar(3)->SetCaption(QStringLiteral("Score"));
    m_toolWindows->Bar(4)->SetCaption(QStringLiteral("Tempo"));
    m_toolWindows->Bar(5)->SetCaption(QStringLiteral("Metronome"));
    // The loop starts at 1. Bar 0 is left as the dock site made it, and ApplyToolWindow would
    // always show it anyway.
    for (int n = 1; n < IToolWindows::kCount; ++n)
        ApplyToolWindow(n);
    // The window sees every key of its own windows first, wherever the focus is.
    qApp->installEventFilter(this);
}

TPellivarkMain::~TPellivarkMain()
{
    // Detaches the command set from this window, so it keeps no pointer to a view that is being
    // destroyed.
    if (m_commands != nullptr)
        m_commands->SetView(nullptr);
}

// Gives the sink one setter for each translatable text key. Each setter captures a QPointer, so a
// text that arrives after its action or bar is gone is dropped rather than written to freed
// memory.
void TPellivarkMain::RegisterTextTargets(const TextTargetSink& sink)
{
    // The form name is "MainForm", set in the constructor. It prefixes every key below except the
    // command keys.
    const QString form = objectName();
    sink(form, [this](const QString& text) {
        m_title.SetProductTitle(text);
        setWindowTitle(m_title.Text());
    });
    // The commands under the keys their rows name.
    if (m_commands != nullptr) {
        for (const QString& id : m_commands->Ids()) {
            const CommandRow* row = m_commands->Find(id);
            QPointer<QAction> target(CommandAction(id));
            if (row == nullptr || row->TextId.isEmpty() || !target)
                continue;
            sink(row->TextId, [target](const QString& text) {
                if (target)
                    target->setText(text);
            });
        }
    }
    // Only the window's own menus and tool bars: the views inside the work area announce their
    // texts under their own names.
    for (QAction* action : menuBar()->findChildren<QAction*>()) {
        if (action->objectName().isEmpty() || action->isSeparator() ||
            m_commandActions.count(action->objectName()) != 0)
            continue;
        QPointer<QAction> target(action);
        sink(form + QLatin1Char('.') + action->objectName(), [target](const QString& text) {
            if (target)
                target->setText(text);
        });
    }
    for (int n = 0; n < IToolWindows::kCount; ++n)
        RegisterWidgetTexts(form, *m_toolWindows->Bar(n), sink);
    // Bars 0 and 1 get no caption key. Only bars 2 and up get one, for example
    // "MainForm.ToolWindow3" for the score bar.
    for (int n = 2; n < IToolWindows::kCount; ++n) {
        QPointer<docking::TToolWindow> bar(m_toolWindows->Bar(n));
        sink(form + QStringLiteral(".ToolWindow%1").arg(n), [bar](const QString& text) {
            if (bar)
                bar->SetCaption(text);
        });
    }
}

// Collects object-name and text pairs for what is on screen now: the title, the visible top-level
// menus, their items, one level of submenus, and the visible buttons of visible bars. Menus nested
// deeper than that are not visited.
std::vector<std::pair<QString, QString>> TPellivarkMain::VisibleTexts() const
{
    std::vector<std::pair<QString, QString>> texts;
    texts.emplace_back(objectName(), windowTitle());
    for (QAction* action : menuBar()->actions()) {
        if (!action->isVisible())
            continue;
        texts.emplace_back(action->objectName(), action->text());
        if (QMenu* menu = action->menu()) {
            for (QAction* item : menu->actions()) {
                // An item that opens a submenu is listed itself and then its entries are listed
                // too, so both the submenu's name and its contents appear.
                if (item->isVisible() && !item->isSeparator())
                    texts.emplace_back(item->objectName(), item->text());
                if (item->isVisible() && item->menu() != nullptr) {
                    for (QAction* entry : item->menu()->actions()) {
                        if (entry->isVisible() && !entry->isSeparator())
                            texts.emplace_back(entry->objectName(), entry->text());
                    }
                }
            }
        }
    }
    for (int n = 0; n < IToolWindows::kCount; ++n) {
        const docking::TToolWindow* bar = m_toolWindows->Bar(n);
        if (!bar->isVisible())
            continue;
        for (QAbstractButton* button : bar->findChildren<QAbstractButton*>()) {
            if (button->isVisible())
                texts.emplace_back(button->objectName(), button->text());
        }
    }
    return texts;
}

// Children of the work area ------------------------------------------------------------------

void TPellivarkMain::SetStartMenu(QWidget* startMenu)
{
    // Kept so that ShowStartMenuMaximized can bring it back. Add makes it a child of the work
    // area.
    m_startMenu = startMenu;
    m_workArea.Add(startMenu);
}

void TPellivarkMain::SetExerciseWindow(ExerciseKind kind, QWidget* window)
{
    // An unknown kind is ignored: the window is neither stored nor added to the work area.
    if (!IsKnownKind(kind))
        return;
    m_exerciseWindows[Slot(kind)] = window;
    m_workArea.Add(window);
}

QWidget* TPellivarkMain::ExerciseWindow(ExerciseKind kind) const
{
    // An unknown kind, or a kind whose window was never set, gives null. The callers turn null
    // into a placeholder or into no action.
    return IsKnownKind(kind) ? m_exerciseWindows[Slot(kind)].data() : nullptr;
}

void TPellivarkMain::SetResultsWindow(TUserResult* window)
{
    // The window's model is loaded with the column settings stored by SetResultColumn, so columns
    // applied before the view existed still take effect. With a null window the loop does nothing.
    m_resultsWindow = window;
    m_workArea.Add(window);
    for (int j = 0; window != nullptr && j < kResultColumnCount; ++j)
        window->Model().SetColumn(j, m_resultColumns[static_cast<std::size_t>(j)]);
}

void TPellivarkMain::SetSetupPage(SetupBlockType page, QWidget* window)
{
    // Setting the same page twice replaces the earlier entry in the map. Both windows are still
    // added to the work area.
    m_setupPages[page] = window;
    m_workArea.Add(window);
}

QWidget* TPellivarkMain::ShownView() const
{
    return m_workArea.Shown();
}

void TPellivarkMain::ShowStartMenuMaximized()
{
    m_workArea.Show(m_startMenu);
}

void TPellivarkMain::ShowExerciseMaximized(ExerciseKind kind)
{
    QWidget* window = ExerciseWindow(kind);
    // A kind with no window shows the work area's not-available view for that kind instead.
    m_workArea.Show(window != nullptr ? window : m_workArea.NotAvailable(kind));
}

void TPellivarkMain::ShowNotAvailable(ExerciseKind kind)
{
    // An unknown kind changes nothing, and the current view stays shown.
    if (IsKnownKind(kind))
        m_workArea.Show(m_workArea.NotAvailable(kind));
}

void TPellivarkMain::ShowSetupPageMaximized(SetupBlockType page, ExerciseKind kind)
{
    // A page that was registered and is still alive is shown. Otherwise a known kind gets its
    // setup-not-available view, and an unknown kind leaves the view as it is.
    const auto it = m_setupPages.find(page);
    if (it != m_setupPages.end() && it->second)
        m_workArea.Show(it->second);
    else if (IsKnownKind(kind))
        m_workArea.Show(m_workArea.SetupNotAvailable(kind));
}

void TPellivarkMain::ShowResultsMaximized()
{
    // Until the results view exists its place says so, rather than the exercise staying in
    // view under the results' caption.
    m_workArea.Show(m_resultsWindow ? m_resultsWindow.data() : m_workArea.ResultsNotAvailable());
}

void TPellivarkMain::FillResultsView(ExerciseKind kind, double fromDate)
{
    // The results view takes the kind's 1-based number, not the enum. If there is no results view,
    // nothing is filled.
    if (m_resultsWindow)
        m_resultsWindow->Fill(KindNumber(kind), fromDate);
}

void TPellivarkMain::SetResultsItemButtonsVisible(bool on)
{
    if (m_resultsWindow)
        m_resultsWindow->SetItemButtonsVisible(on);
}

void TPellivarkMain::SetResultsUserChooser(bool shown, int panelLeft)
{
    if (m_resultsWindow)
        m_resultsWindow->SetUserChooser(shown, panelLeft);
}

void TPellivarkMain::SetExportImportUserChooserEnabled(bool on)
{
    if (m_exportImport)
        m_exportImport->SetUserChoiceAllowed(on);
}

void TPellivarkMain::SetSetupChooserFolder(const QString& folder)
{
    // The folder is only stored here. ShowSetupChooser does not pass it on, and the handler
    // decides what to open.
    m_setupChooserFolder = folder;
}

void TPellivarkMain::ShowSetupChooser()
{
    if (m_handlers.SetupChooser)
        m_handlers.SetupChooser();
}

// Controls ----------------------------------------------------------------------------------

void TPellivarkMain::SetEnabled(MainControl control, bool on)
{
    // Timer1 is not on the board. Its on-flag lives here, and ArmTimer1 starts or stops it
    // straight away.
    if (control == MainControl::Timer1) {
        m_timer1On = on;
        ArmTimer1();
        return;
    }
    m_board.SetEnabled(control, on);
}

bool TPellivarkMain::IsEnabled(MainControl control) const
{
    return control == MainControl::Timer1 ? m_timer1On : m_board.IsEnabled(control);
}

void TPellivarkMain::SetTempoPosition(int tempo)
{
    m_trackBar1->setValue(tempo);
}

QAction* TPellivarkMain::ViewEntry(ExerciseKind kind, MainView view) const
{
    const int v = static_cast<int>(view);
    // Only views numbered 1 to 4 have entries. Any other view, or an unknown kind, gives null,
    // which makes the four setters below do nothing.
    if (!IsKnownKind(kind) || v < 1 || v > 4)
        return nullptr;
    return CommandAction(ExerciseViewEntryId(kind, view));
}

void TPellivarkMain::SetViewEntryText(ExerciseKind kind, MainView view, const QString& text)
{
    if (QAction* entry = ViewEntry(kind, view))
        entry->setText(text);
}

void TPellivarkMain::SetViewEntryEnabled(ExerciseKind kind, MainView view, bool on)
{
    if (QAction* entry = ViewEntry(kind, view))
        entry->setEnabled(on);
}

void TPellivarkMain::SetViewEntryVisible(ExerciseKind kind, MainView view, bool on)
{
    if (QAction* entry = ViewEntry(kind, view))
        entry->setVisible(on);
}

void TPellivarkMain::SetViewEntryChecked(ExerciseKind kind, MainView view, bool on)
{
    if (QAction* entry = ViewEntry(kind, view))
        entry->setChecked(on);
}

// Tool windows ------------------------------------------------------------------------------

void TPellivarkMain::SetToolWindowAllowed(int n, bool allowed)
{
    // An index outside 0 to kCount-1 is ignored, so callers may pass any bar number.
    if (n < 0 || n >= IToolWindows::kCount)
        return;
    m_toolWindowAllowed[static_cast<std::size_t>(n)] = allowed;
    ApplyToolWindow(n);
}

bool TPellivarkMain::ToolWindowAllowed(int n) const
{
    return n >= 0 && n < IToolWindows::kCount && m_toolWindowAllowed[static_cast<std::size_t>(n)];
}

bool TPellivarkMain::ToolWindowWanted(int n) const
{
    return n >= 0 && n < IToolWindows::kCount && m_toolWindowWanted[static_cast<std::size_t>(n)];
}

void TPellivarkMain::SetToolWindowVisible(int n, bool visible)
{
    if (n < 0 || n >= IToolWindows::kCount)
        return;
    // Only the wish is recorded. A bar the user closed stays hidden while it is not allowed.
    m_toolWindowWanted[static_cast<std::size_t>(n)] = visible;
    ApplyToolWindow(n);
}

void TPellivarkMain::ApplyToolWindow(int n)
{
    const auto i = static_cast<std::size_t>(n);
    // The main tool bar carries the view and exercise buttons: without it nothing can be
    // switched, so it always shows.
    const bool show = n == 0 || (m_toolWindowWanted[i] && m_toolWindowAllowed[i]);
    m_toolWindows->SetToolWindowVisible(n, show);
}

void TPellivarkMain::LayoutScoreToolWindow()
{
    if (m_scorePanel != nullptr)
        m_scorePanel->Relayout();
}

// The kind argument is not used. The handler reads the view and kind from the shared state
// instead.
void TPellivarkMain::AlignAnswerInputMenu(std::optional<ExerciseKind>)
{
    // The answer-input feature reads the view and kind from the state, committed by now.
    if (m_handlers.AnswerInputFollowsView)
        m_handlers.AnswerInputFollowsView();
}

void TPellivarkMain::resizeEvent(QResizeEvent* event)
{
    // The base class resizes first, so width() and height() already hold the new size. Label9 is
    // looked up by name in m_slots, and if that slot was never made, nothing happens.
    QMainWindow::resizeEvent(event);
    if (QLabel* label9 = m_slots.contains(QStringLiteral("Label9"))
                             ? qobject_cast<QLabel*>(m_slots.value(QStringLiteral("Label9")))
                             : nullptr)
        label9->setText(WindowSizeText(width(), height()));
}

void TPellivarkMain::FocusExercise(ExerciseKind kind)
{
    // Focus goes to the window, then to the exercise, then to its control strip, so the strip's
    // keys work at once. If the kind has no exercise window, focus stops at the main window.
    activateWindow();
    setFocus();
    auto* exercise = qobject_cast<TExerciseBaseClass*>(ExerciseWindow(kind));
    if (exercise == nullptr)
        return;
    exercise->setFocus();
    if (exercise->ControlButtons != nullptr)
        exercise->ControlButtons->setFocus();
}

QString TPellivarkMain::AskUserName(const QString& prompt)
{
    // A cancelled prompt gives an empty string, so callers cannot tell a cancel from an empty
    // answer.
    return m_prompts.AskText(QString(), prompt, QString()).value_or(QString());
}

// Qt draws the tool buttons in the style of the desktop in use; there is no older look of the
// system's controls to adapt to.
void TPellivarkMain::AdaptButtonLook() {}

void TPellivarkMain::HideSplash()
{
    if (m_handlers.HideSplash)
        m_handlers.HideSplash();
}

// The exercise windows' host ------------------------------------------------------------------

void TPellivarkMain::FormKeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    // A key handed back carries no scan code; when it is the key being delivered now, its
    // physical digit is known from the delivery.
    const std::uint32_t scanCode =
        m_deliveredKey.Key == key && m_deliveredKey.Modifiers == modifiers ? m_deliveredKey.ScanCode
                                                                           : 0;
    (void)CarryOut(
        MainKeyTable::KeyDown(KeyOf(key, modifiers, autoRepeat, scanCode), KeyContext()));
}

// Key-up passes scan code 0. The delivered-key record is only consulted for key-down.
void TPellivarkMain::FormKeyUp(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    (void)CarryOut(MainKeyTable::KeyUp(KeyOf(key, modifiers, autoRepeat, 0), KeyContext()));
}

MainKeyEvent TPellivarkMain::KeyOf(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat,
                                   std::uint32_t scanCode) const
{
    // X11 and Wayland both number the physical keys by the Linux input codes.
    static const bool evdev = QGuiApplication::platformName() == QLatin1String("xcb") ||
                              QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    // The evdev flag is worked out once per run, because the static is set on the first call.
    // DigitKey uses it with the scan code to find the physical digit key.
    return MainKeyEvent{key, modifiers, autoRepeat,
                        MainKeyTable::DigitKey(key, modifiers, scanCode, evdev)};
}

TExerciseBaseClass* TPellivarkMain::CurrentExercise() const
{
    // Null when there is no state, no current kind, or the current kind's window is not an
    // exercise window.
    if (m_state == nullptr || !m_state->CurrentKind)
        return nullptr;
    return qobject_cast<TExerciseBaseClass*>(ExerciseWindow(*m_state->CurrentKind));
}

MainKeyContext TPellivarkMain::KeyContext() const
{
    // A snapshot of the state and the focus for the key table. The focus is the control strip
    // (with its focus index) when the strip has focus, a text entry when the user is typing, and
    // the default otherwise.
    MainKeyContext context;
    if (m_state != nullptr) {
        context.CurrentKind = m_state->CurrentKind;
        context.CurrentView = m_state->CurrentView;
        context.TutorActive = m_state->TutorActive;
    }
    QWidget* focused = QApplication::focusWidget();
    TExerciseBaseClass* exercise = CurrentExercise();
    if (exercise != nullptr && exercise->ControlButtons != nullptr &&
        focused == exercise->ControlButtons) {
        context.Focus = KeyFocus::ControlStrip;
        context.StripFocusIndex = exercise->ControlButtons->Model().FocusIndex;
    } else if (IsTextEntry(focused)) {
        context.Focus = KeyFocus::TextEntry;
    }
    // The lambda captures this, so the context must not outlive the window. It answers Timer1 from
    // the local flag and every other control from m_board.
    context.IsEnabled = [this](MainControl control) { return IsEnabled(control); };
    return context;
}

bool TPellivarkMain::IsTextEntry(const QWidget* widget)
{
    if (widget == nullptr)
        return false;
    // An editable combo box counts as a text entry, and a non-editable one does not.
    // QAbstractSpinBox covers both integer and floating spin boxes.
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QTextEdit*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr;
}

bool TPellivarkMain::CarryOut(const MainKeyAction& action)
{
    // Returns false only for Pass, which tells the caller to let the key go on. Every other type,
    // including Nothing, counts as handled, so the key is swallowed.
    switch (action.Type) {
    case MainKeyActionType::Pass:
        return false;
    case MainKeyActionType::Nothing:
        break;
    case MainKeyActionType::ViewTag:
        if (m_handlers.ViewTag)
            m_handlers.ViewTag(action.Value);
        break;
    case MainKeyActionType::EndTutor:
        if (m_handlers.ViewTag)
            m_handlers.ViewTag(kEndTutorTag);
        break;
    case MainKeyActionType::PressButton:
        if (TExerciseBaseClass* exercise = CurrentExercise())
            exercise->ControlButtons->Press(action.Value);
        break;
    case MainKeyActionType::ReleaseButton:
        if (TExerciseBaseClass* exercise = CurrentExercise())
            exercise->ControlButtonUpAction();
        break;
    case MainKeyActionType::TapDown:
    case MainKeyActionType::TapUp:
        // Value holds a kind number here. Only a rhythm window reacts: TapDown passes true and
        // TapUp passes false.
        if (const std::optional<ExerciseKind> kind = KindFromNumber(action.Value)) {
            if (auto* rhythm = qobject_cast<TRhythmWindow*>(ExerciseWindow(*kind)))
                rhythm->TapKey(action.Type == MainKeyActionType::TapDown);
        }
        break;
    }
    return true;
}

bool TPellivarkMain::IsOwnWindow(const QWidget* widget) const
{
    if (widget == nullptr)
        return false;
    // window() gives the top-level widget, so a focus deep inside a dock or a child view still
    // finds its window.
    const QWidget* top = widget->window();
    if (top == this)
        return true;
    // A tool window pulled out of the main window stays one of its windows.
    return (qobject_cast<const docking::TCustomToolWindow*>(top) != nullptr ||
            qobject_cast<const QDockWidget*>(top) != nullptr) &&
           top->parentWidget() != nullptr && top->parentWidget()->window() == this;
}

bool TPellivarkMain::TutorActive() const
{
    return m_state != nullptr && m_state->TutorActive;
}

void TPellivarkMain::ShowTutorProgress()
{
    if (m_handlers.ShowTutorProgress)
        m_handlers.ShowTutorProgress();
}

bool TPellivarkMain::TutorTakesAnswer()
{
    return m_handlers.TutorTakesAnswer && m_handlers.TutorTakesAnswer();
}

bool TPellivarkMain::eventFilter(QObject* watched, QEvent* event)
{
    // The filter is installed on the whole application, so it sees every event of every object.
    // The checks go from the label clicks and the tooltip down to the key events.
    const QEvent::Type type = event->type();
    if (type == QEvent::ToolTip && watched == Label(MainControl::Label7)) {
        // The running time moves on: the hint is made as the pointer comes to rest.
        const std::optional<QString> hint =
            m_handlers.Label7Hint ? m_handlers.Label7Hint() : std::nullopt;
        if (QLabel* label = Label(MainControl::Label7))
            label->setToolTip(hint.value_or(QString()));
        // The event still goes on after the tooltip is set, so Qt shows the hint just made.
        return QMainWindow::eventFilter(watched, event);
    }
    if (type == QEvent::MouseButtonRelease &&
        (watched == Label(MainControl::Label6) || watched == Label(MainControl::Label2))) {
        if (m_handlers.Panel2Click)
            m_handlers.Panel2Click();
        // Clicks on Label6 and Label2 both run the Panel2Click handler and are not passed on.
        return true;
    }
    if (type == QEvent::MouseButtonRelease && watched == m_slots.value(QStringLiteral("Label9"))) {
        // The click sizes the window by the tag it finds, then steps the tag on.
        const int tag = watched->property("tag").toInt();
        const QSize size = WindowSizeOfTag(tag);
        watched->setProperty("tag", NextWindowSizeTag(tag));
        // Maximised too: the window leaves that state for the size, wholly on the screen.
        MainWindowPlacer::Of(*this).SizeNormal(size.width(), size.height());
        return true;
    }
    // Only key presses, key releases and shortcut overrides go on past this point.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // A modal dialog, and a menu that is open, keep their keys.
    if (!IsOwnWindow(widget) || QApplication::activeModalWidget() != nullptr ||
        QApplication::activePopupWidget() != nullptr)
        return QMainWindow::eventFilter(watched, event);
    // A box or a busy wait handles events while it is open: a key that arrives meanwhile
    // belongs to no exercise.
    if (m_modalGuard != nullptr && m_modalGuard->Raised()) {
        // Accepting the event and returning true swallows the key, so it reaches neither the
        // exercise nor the menus.
        event->accept();
        return true;
    }

    auto* keyEvent = static_cast<QKeyEvent*>(event);
    // The native scan code lets DigitKey tell the number row from the keypad, whatever the
    // keyboard layout.
    const MainKeyEvent key = KeyOf(keyEvent->key(), keyEvent->modifiers(), keyEvent->isAutoRepeat(),
                                   keyEvent->nativeScanCode());
    const MainKeyContext context = KeyContext();
    const MainKeyAction action = type == QEvent::KeyRelease ? MainKeyTable::KeyUp(key, context)
                                                            : MainKeyTable::KeyDown(key, context);

    if (type == QEvent::ShortcutOverride) {
        // The window's keys are not menu shortcuts: the key press comes to the window.
        if (!action.Taken())
            return false;
        // Accepting the shortcut override makes Qt deliver the key as an ordinary press, which
        // this filter then handles.
        event->accept();
        return true;
    }

    // Inside the exercise window the window has the key first: it keeps its own keys (the
    // accidentals, Insert, its strip's keys) and hands the rest back to FormKeyDown/FormKeyUp.
    // The filter sees the key again at every parent it passes on to, so this holds for each.
    TExerciseBaseClass* exercise = CurrentExercise();
    // All of these must hold: the exercise belongs to this window, it is the shown view, and the
    // key's target is the exercise or lies inside it. A hidden exercise never gets the key first.
    if (exercise != nullptr && exercise->Host() == this && exercise == m_workArea.Shown() &&
        (widget == exercise || exercise->isAncestorOf(widget))) {
        // The key is recorded so that FormKeyDown can recover its scan code if the exercise hands
        // the key back.
        m_deliveredKey =
            DeliveredKey{keyEvent->key(), keyEvent->modifiers(), keyEvent->nativeScanCode()};
        return false;
    }
    // Pass lets normal delivery go on, for example to a text entry.
    if (!CarryOut(action))
        return false;
    event->accept();
    return true;
}

bool TPellivarkMain::ShowTip(int n)
{
    // With no handler, every tip counts as shown.
    return m_handlers.ShowTip ? m_handlers.ShowTip(n) : true;
}

void TPellivarkMain::ApplyShownControls(std::uint32_t tipsMask)
{
    if (m_handlers.ApplyShownControls)
        m_handlers.ApplyShownControls(tipsMask);
}

QTimer* TPellivarkMain::ExerciseTimer(ExerciseHostTimer timer)
{
    // Only two timers are handed out. Any other value gives null.
    switch (timer) {
    case ExerciseHostTimer::LightDisplaytime:
        return m_lightDisplaytime;
    case ExerciseHostTimer::AnswerbuttonBlink:
        return m_answerbuttonBlink;
    }
    return nullptr;
}

void TPellivarkMain::SetAutoNewQuestTimerEnabled(bool on)
{
    if (on)
        m_autoNewQuestTimer->start();
    else
        m_autoNewQuestTimer->stop();
}

void TPellivarkMain::ClockRepaintCurrentKind()
{
    // The clock timer repaints the strip at its next tick, with the time it shows then.
    if (m_state != nullptr)
        m_state->ClockRepaintKind = m_state->CurrentKind;
    ArmTimer1();
}

void TPellivarkMain::ShowScoreDisplay(int gauge, const QString& label)
{
    m_gauge15->setValue(gauge);
    m_label15->setText(label);
}

void TPellivarkMain::SetTimer1Enabled(bool on)
{
    SetEnabled(MainControl::Timer1, on);
}

void TPellivarkMain::ShowExerciseTime(const QString& text)
{
    if (QLabel* label = Label(MainControl::Label7))
        label->setText(text);
}

void TPellivarkMain::RepaintControlStrip(ExerciseKind kind)
{
    auto* exercise = qobject_cast<TExerciseBaseClass*>(ExerciseWindow(kind));
    if (exercise != nullptr && exercise->ControlButtons != nullptr)
        exercise->ControlButtons->update();
}

void TPellivarkMain::Timer1Fired()
{
    if (m_handlers.Timer1Timer)
        m_handlers.Timer1Timer();
    // The timer is rearmed after the handler has run, so the next delay follows what it has just
    // shown.
    ArmTimer1();
}

void TPellivarkMain::ArmTimer1()
{
    // A clock that showed the time once a second would wake the program all the time it
    // stands still; it wakes when what it shows changes.
    constexpr int kEverySecondMs = 1000;
    // Example: on with no Timer1Due handler gives 1000 ms, a returned 0 or a negative value is
    // raised to 1 ms, and nullopt, or the timer being off, stops it.
    const std::optional<int> due = !m_timer1On            ? std::nullopt
                                   : m_handlers.Timer1Due ? m_handlers.Timer1Due()
                                                          : std::optional<int>(kEverySecondMs);
    if (due)
        m_timer1->start(std::max(*due, 1));
    else
        m_timer1->stop();
}

// Program settings --------------------------------------------------------------------------

void TPellivarkMain::BeginDockUpdate()
{
    // BeginDockUpdate and EndDockUpdate bracket a batch of placements, so the dock site takes them
    // all together.
    m_toolWindows->BeginUpdate();
}

void TPellivarkMain::EndDockUpdate()
{
    m_toolWindows->EndUpdate();
}

void TPellivarkMain::PlaceToolWindow(int index, const ToolWindowPlacement& place)
{
    // An unknown dock code still places the bar's row and bounds; the bar stays in its dock.
    m_toolWindows->RestorePlacement(index, place);
}

ToolWindowPlacement TPellivarkMain::ToolWindowPlaceOf(int index) const
{
    return m_toolWindows->Placement(index);
}

void TPellivarkMain::SetResultColumn(int index, const ResultColumn& column)
{
    if (index < 0 || index >= kResultColumnCount)
        return;
    // The setting is stored even without a results view, so SetResultsWindow can apply it later.
    // With a view, SetColumns then redraws its columns.
    m_resultColumns[static_cast<std::size_t>(index)] = column;
    if (m_resultsWindow) {
        m_resultsWindow->Model().SetColumn(index, column);
        m_resultsWindow->SetColumns();
    }
}

ResultColumn TPellivarkMain::ResultColumnOf(int index) const
{
    if (index < 0 || index >= kResultColumnCount)
        return {};
    // The view's table holds what the user changed since the settings were applied.
    if (m_resultsWindow)
        return m_resultsWindow->Model().Column(index);
    return m_resultColumns[static_cast<std::size_t>(index)];
}

namespace {

QFont FontOf(const FontSpec& spec, const QFont& base)
{
    // Starts from the base font, so an empty name keeps the base family. Style bits: 1 is bold, 2
    // italic, 4 underline, 8 strike-out. Example: Style 5 gives bold and underlined, and every bit
    // left clear switches that attribute off.
    QFont font = base;
    if (!spec.Name.isEmpty())
        font.setFamily(spec.Name);
    // A damaged record's size must not make the program unreadable.
    if (spec.Size >= 6 && spec.Size <= 48)
        font.setPointSize(spec.Size);
    font.setBold((spec.Style & 1U) != 0);
    font.setItalic((spec.Style & 2U) != 0);
    font.setUnderline((spec.Style & 4U) != 0);
    font.setStrikeOut((spec.Style & 8U) != 0);
    return font;
}

} // namespace

void TPellivarkMain::SetMainWindowFont(const FontSpec& font)
{
    // With no name the window's current font is the base, so its family stays. With a name, the
    // application font is the base. Only a size from 6 to 48 is remembered in m_programFontSize.
    setFont(FontOf(font, font.Name.isEmpty() ? this->font() : QApplication::font()));
    if (font.Size >= 6 && font.Size <= 48)
        m_programFontSize = font.Size;
}

void TPellivarkMain::ApplyFontToForms(const FontSpec& font)
{
    // The views in the work area always start from the application font, not from the main
    // window's font.
    m_workArea.ApplyFont(FontOf(font, QApplication::font()));
}

void TPellivarkMain::ApplyColorToForms(std::uint32_t colour)
{
    m_workArea.ApplyColor(colour);
}

void TPellivarkMain::SetAutoNewQuestTimerInterval(int milliseconds)
{
    // The interval never goes below 100 ms, so zero or a negative value cannot make the timer fire
    // without pause.
    m_autoNewQuestTimer->setInterval(std::max(milliseconds, 100));
}

void TPellivarkMain::SetHelpFile(const QString& path)
{
    if (m_helpFile)
        m_helpFile(path);
}

void TPellivarkMain::SetMainWindowBounds(const WindowBounds& bounds)
{
    MainWindowPlacer::Of(*this).SetBounds(bounds);
}

WindowBounds TPellivarkMain::MainWindowBounds() const
{
    // The placer is obtained from a non-const window, hence the cast. This call only reads the
    // bounds back.
    return MainWindowPlacer::Of(const_cast<TPellivarkMain&>(*this)).Bounds();
}

void TPellivarkMain::SetMainWindowState(WindowShowState state)
{
    MainWindowPlacer::Of(*this).SetState(state);
}

WindowShowState TPellivarkMain::MainWindowState() const
{
    // A maximised window reports Maximized before minimised is checked.
    if (isMaximized())
        return WindowShowState::Maximized;
    if (isMinimized())
        return WindowShowState::Minimized;
    return WindowShowState::Normal;
}

// The statistics period is the submenu's entries: the settings keep which one is ticked.

std::vector<QString> TPellivarkMain::StatisticsPeriods() const
{
    // The ids of the submenu's entries, in menu order. That order defines the indices used by
    // TickedStatisticsPeriod and ChooseStatisticsPeriod.
    return m_commands != nullptr ? m_commands->IdsIn(QStringLiteral("Resultsumations1"))
                                 : std::vector<QString>{};
}

void TPellivarkMain::SetChildCaption(const QString& caption)
{
    // The title combines the product title and the child caption, so both setters rebuild the
    // whole text.
    m_title.SetChildCaption(caption);
    setWindowTitle(m_title.Text());
}

int TPellivarkMain::StatisticsPeriodCount() const
{
    return static_cast<int>(StatisticsPeriods().size());
}

std::optional<int> TPellivarkMain::TickedStatisticsPeriod() const
{
    const std::vector<QString> ids = StatisticsPeriods();
    // Returns the index of the first ticked entry. Entries without a Checked callback are skipped,
    // and if none is ticked the result is nullopt.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const CommandRow* row = m_commands->Find(ids[i]);
        if (row->Checked && row->Checked())
            return static_cast<int>(i);
    }
    return std::nullopt;
}

void TPellivarkMain::ChooseStatisticsPeriod(int index)
{
    const std::vector<QString> ids = StatisticsPeriods();
    // Running the entry's command is what ticks it. An index out of range is ignored.
    if (index >= 0 && index < static_cast<int>(ids.size()))
        m_commands->Run(ids[static_cast<std::size_t>(index)]);
}

// Window events -----------------------------------------------------------------------------

void TPellivarkMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A spontaneous show, which comes from the window system (for example a restore), does not run
    // the show step. m_showPending stops a second show from queueing it twice.
    if (event->spontaneous() || m_showPending)
        return;
    // The show step asks questions in boxes of their own and opens the sound devices: it runs
    // once the window has painted, so the user sees the program at once. A platform that
    // never paints still gets its show step.
    m_showPending = true;
    // Already painted means the step is queued now. Otherwise the first paint queues it, with a
    // two-second timer as the fallback.
    if (m_firstPaintSeen)
        QueueShowStep();
    else
        QTimer::singleShot(2000, this, [this] { QueueShowStep(); });
}

void TPellivarkMain::QueueShowStep()
{
    // Both the first paint and the fallback timer call this. The flag makes whichever comes second
    // do nothing.
    if (!m_showPending)
        return;
    m_showPending = false;
    // Queued, so the handler runs after the current event is finished, and its boxes do not open
    // in the middle of painting.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_handlers.Show)
                m_handlers.Show();
        },
        Qt::QueuedConnection);
}

void TPellivarkMain::closeEvent(QCloseEvent* event)
{
    // With no handler the window always closes. A handler returning false keeps it open.
    if (m_handlers.CloseQuery && !m_handlers.CloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool TPellivarkMain::event(QEvent* event)
{
    if (!m_firstPaintSeen && event->type() == QEvent::Paint) {
        m_firstPaintSeen = true;
        // The base class paints first, so the window is on screen before NoteFirstPaint runs and
        // the show step is queued.
        const bool handled = QMainWindow::event(event);
        NoteFirstPaint();
        QueueShowStep();
        return handled;
    }
    // Custom events posted to the window carry MIDI, sequencer and wave-in data. Each one is
    // consumed by returning true, even when no handler is set, so it never reaches QMainWindow.
    if (event->type() == MidiInEvent::EventType()) {
        const auto* midi = static_cast<const MidiInEvent*>(event);
        if (m_handlers.MidiInData)
            m_handlers.MidiInData(midi->Message(), midi->Target());
        return true;
    }
    if (event->type() == SequencerNotifyEvent::Type()) {
        // Sequencer codes go straight to the visual metronome, not through a handler.
        m_metronome->SequencerNotify(static_cast<const SequencerNotifyEvent*>(event)->Code());
        return true;
    }
    if (event->type() == WaveInPitchEvent::EventType()) {
        if (m_handlers.WaveInPitch)
            m_handlers.WaveInPitch(static_cast<const WaveInPitchEvent*>(event)->WParam());
        return true;
    }
    if (event->type() == WaveInOnsetEvent::EventType()) {
        const auto* onset = static_cast<const WaveInOnsetEvent*>(event);
        if (m_handlers.WaveInOnset)
            m_handlers.WaveInOnset(onset->WParam(), onset->LParam());
        return true;
    }
    return QMainWindow::event(event);
}

void TPellivarkMain::WaveInStop()
{
    if (m_handlers.WaveInStop)
        m_handlers.WaveInStop();
}

void TPellivarkMain::StopMidiInput()
{
    if (m_handlers.StopMidiInput)
        m_handlers.StopMidiInput();
}

void TPellivarkMain::MetroClick()
{
    if (m_handlers.MetroClick)
        m_handlers.MetroClick();
}

void TPellivarkMain::SpeedButton12Click()
{
    if (m_handlers.SpeedButton12Click)
        m_handlers.SpeedButton12Click();
}

} // namespace pv
