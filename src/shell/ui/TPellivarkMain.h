// The main window: menus, tool windows and the windows of the views inside one work area. It
// only mirrors: every decision (which view, which kind, what is enabled) is made by the main
// window's model, which reaches the widgets through IMainWindowUi, and by the commands' rows,
// from which it makes one action per command for its menu entry and its tool button.
#pragma once

#include "exercises/base/ExerciseHost.h"
#include "shell/app/ShellServices.h"
#include "shell/commands/CommandRegistry.h"
#include "shell/language/ui/WidgetTexts.h"
#include "shell/main/MainKeyTable.h"
#include "shell/main/MainWindowHandlers.h"
#include "shell/main/MainWindowUi.h"
#include "shell/main/ui/ControlBoard.h"
#include "shell/main/ui/WorkArea.h"
#include "shell/metronome/ui/VisualMetronome.h"
#include "shell/results/ExerciseForms.h"
#include "shell/results/ui/TUserResult.h"
#include "shell/settings/ProgramSettingsUi.h"
#include "shell/setup/WindowTitle.h"
#include "shell/toolwindows/ui/ToolWindows.h"
#include "shell/transfer/ui/TExportImport.h"

#include <array>
#include <functional>
#include <map>
#include <memory>

#include <QMainWindow>
#include <QMap>
#include <QPointer>

class QAbstractButton;
class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QSlider;
class QTimer;
class QToolButton;

namespace pv {

class ScorePanel;
class IPrompts;
class ModalGuard;
class TExerciseBaseClass;
struct UIStringTable;

class TPellivarkMain final : public QMainWindow,
                             public IMainWindowUi,
                             public IExerciseHost,
                             public IExerciseClockView,
                             public IProgramSettingsUi,
                             public ICommandView,
                             public IShellWindow
{
    Q_OBJECT

public:
    /// prompts and strings must outlive the window.
    TPellivarkMain(IPrompts& prompts, const UIStringTable& strings, QWidget* parent = nullptr);
    ~TPellivarkMain() override;

    void SetHandlers(MainWindowHandlers handlers) { m_handlers = std::move(handlers); }

    /// Makes one action of every command of commands (which must outlive the window) and builds
    /// the menus and tool windows from the layout with them; a command nobody registered is
    /// left out. Once.
    void BuildCommands(CommandRegistry& commands);
    /// The action of a command; null for none.
    QAction* CommandAction(const QString& id) const override;

    // ICommandView
    void ShowCommandEnabled(const QString& id, bool on) override;
    void ShowCommandChecked(const QString& id, bool on) override;
    void ShowCommandVisible(const QString& id, bool on) override;
    /// The tool windows' pop-up (`VisibleToolPopUp`): their visibility entries.
    QMenu* createPopupMenu() override;

    // The windows of the views, made by the program and kept inside the work area.
    void SetStartMenu(QWidget* startMenu);
    /// The exercise window of kind (a TExerciseBaseClass when the exercise exists).
    void SetExerciseWindow(ExerciseKind kind, QWidget* window) override;
    QWidget* ExerciseWindow(ExerciseKind kind) const;
    // IShellWindow
    QWidget& Widget() override { return *this; }
    IMainWindowUi& Controls() override { return *this; }
    IProgramSettingsUi& SettingsUi() override { return *this; }
    IExerciseHost& ExerciseHost() override { return *this; }
    void SetResultsWindow(TUserResult* window) override;
    /// The export and import dialog, whose user choice the rights enable.
    void SetExportImportDialog(TExportImport* dialog) override { m_exportImport = dialog; }
    void SetSetupPage(SetupBlockType page, QWidget* window) override;
    void SetChildCaption(const QString& caption) override;
    /// The window shown in the work area now.
    QWidget* ShownView() const;

    /// Announces every caption, menu item and hint of the window and its tool windows.
    void RegisterTextTargets(const TextTargetSink& sink);

    IToolWindows& ToolWindows() { return *m_toolWindows; }
    /// The settings' visible flag of tool window n: a wanted window shows only when it is set.
    void SetToolWindowAllowed(int n, bool allowed) override;
    bool ToolWindowAllowed(int n) const;
    /// Whether the view wants tool window n now (whatever the settings say).
    bool ToolWindowWanted(int n) const;

    /// The button or action of a control, for tests and for the program's wiring.
    QAbstractButton* Button(MainControl control) const { return m_board.Button(control); }
    QAction* Action(MainControl control) const { return m_board.Action(control); }
    QLabel* Label(MainControl control) const { return m_board.Label(control); }
    /// The entry of view in kind's submenu.
    QAction* ViewEntry(ExerciseKind kind, MainView view) const;
    QTimer* AutoNewQuestTimer() const { return m_autoNewQuestTimer; }
    QProgressBar* Gauge15() const { return m_gauge15; }
    /// The score tool window's client area.
    ScorePanel* ScoreArea() const { return m_scorePanel; }
    QLabel* Label15() const { return m_label15; }

    /// Every visible menu, button and label text of the window and its tool windows, with the
    /// object it belongs to: a caption a language file left empty shows up here.
    std::vector<std::pair<QString, QString>> VisibleTexts() const;

    // IMainWindowUi
    void SetEnabled(MainControl control, bool on) override;
    bool IsEnabled(MainControl control) const override;
    void SetVisible(MainControl control, bool on) override { m_board.SetVisible(control, on); }
    void SetChecked(MainControl control, bool on) override { m_board.SetChecked(control, on); }
    void SetDown(MainControl control, bool on) override { m_board.SetDown(control, on); }
    bool IsDown(MainControl control) const override { return m_board.IsDown(control); }
    void SetText(MainControl control, const QString& text) override
    {
        m_board.SetText(control, text);
    }
    QString Text(MainControl control) const override { return m_board.Text(control); }
    void SetWidth(MainControl control, int width) override { m_board.SetWidth(control, width); }
    int Width(MainControl control) const override { return m_board.Width(control); }
    void SetTempoPosition(int tempo) override;
    void SetViewEntryText(ExerciseKind kind, MainView view, const QString& text) override;
    void SetViewEntryEnabled(ExerciseKind kind, MainView view, bool on) override;
    void SetViewEntryVisible(ExerciseKind kind, MainView view, bool on) override;
    void SetViewEntryChecked(ExerciseKind kind, MainView view, bool on) override;
    void ShowStartMenuMaximized() override;
    void ShowExerciseMaximized(ExerciseKind kind) override;
    void ShowNotAvailable(ExerciseKind kind) override;
    void ShowSetupPageMaximized(SetupBlockType page, ExerciseKind kind) override;
    void ShowResultsMaximized() override;
    void FillResultsView(ExerciseKind kind, double fromDate) override;
    void SetResultsItemButtonsVisible(bool on) override;
    void SetResultsUserChooser(bool shown, int panelLeft) override;
    void SetExportImportUserChooserEnabled(bool on) override;
    void SetSetupChooserFolder(const QString& folder) override;
    void ShowSetupChooser() override;
    void SetToolWindowVisible(int n, bool visible) override;
    void LayoutScoreToolWindow() override;
    void AlignAnswerInputMenu(std::optional<ExerciseKind> kind) override;
    void FocusExercise(ExerciseKind kind) override;
    QString AskUserName(const QString& prompt) override;
    void AdaptButtonLook() override;
    void HideSplash() override;

    // IExerciseHost
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) override;
    void FormKeyUp(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) override;
    bool TutorActive() const override;
    void ShowTutorProgress() override;
    bool TutorTakesAnswer() override;
    bool ShowTip(int n) override;
    void SetAutoNewQuestTimerEnabled(bool on) override;
    void StopMidiInput() override;
    void WaveInStop() override;
    void ClockRepaintCurrentKind() override;
    void ShowScoreDisplay(int gauge, const QString& label) override;
    void RestVisualMetronome() override { PaintBox2Paint(); }
    int ProgramFontSize() const override { return m_programFontSize; }
    AnswerSoundChoice AnswerSounds() const override { return m_answerSounds; }
    QTimer* ExerciseTimer(ExerciseHostTimer timer) override;

    void SetProgramFontSize(int points) { m_programFontSize = points; }
    void SetAnswerSounds(AnswerSoundChoice sounds) override { m_answerSounds = sounds; }
    /// The state the clock's repaint mark is kept in; must outlive the window.
    void SetState(pv::MainWindowState& state) { m_state = &state; }
    /// While it is up the window's keys reach no exercise; must outlive the window.
    void SetModalGuard(const ModalGuard& guard) { m_modalGuard = &guard; }

    // IExerciseClockView
    void SetTimer1Enabled(bool on) override;
    void ShowExerciseTime(const QString& text) override;
    void RepaintControlStrip(ExerciseKind kind) override;

    // IProgramSettingsUi
    void BeginDockUpdate() override;
    void EndDockUpdate() override;
    void PlaceToolWindow(int index, const ToolWindowPlacement& place) override;
    ToolWindowPlacement ToolWindowPlaceOf(int index) const override;
    void SetResultColumn(int index, const ResultColumn& column) override;
    ResultColumn ResultColumnOf(int index) const override;
    void SetMainWindowFont(const FontSpec& font) override;
    void ApplyFontToForms(const FontSpec& font) override;
    void ApplyColorToForms(std::uint32_t colour) override;
    void MetroClick() override;
    void SpeedButton12Click() override;

    // The visual metronome.
    void PaintMetronome(int beat, int beatsPerBar)
    {
        m_metronome->PaintMetronome(beat, beatsPerBar);
    }
    void PaintBox2Paint() { m_metronome->PaintBox2Paint(); }
    void MetronomeTimerTimer() { m_metronome->MetronomeTimerTimer(); }
    MetronomePaintBox& MetronomeBox() const { return m_metronome->Box(); }
    void SetAutoNewQuestTimerInterval(int milliseconds) override;
    void ApplyShownControls(std::uint32_t tipsMask) override;
    void SetHelpFile(const QString& path) override;
    /// Where the help file the settings choose goes (the help's own).
    void SetHelpFileSink(std::function<void(const QString&)> sink) { m_helpFile = std::move(sink); }
    void SetMainWindowBounds(const WindowBounds& bounds) override;
    WindowBounds MainWindowBounds() const override;
    void SetMainWindowState(WindowShowState state) override;
    WindowShowState MainWindowState() const override;
    int StatisticsPeriodCount() const override;
    std::optional<int> TickedStatisticsPeriod() const override;
    void ChooseStatisticsPeriod(int index) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The key the filter let through to the exercise window, for its hand-back.
    struct DeliveredKey
    {
        int Key = 0;
        Qt::KeyboardModifiers Modifiers;
        std::uint32_t ScanCode = 0;
    };

    static QString ControlId(MainControl control) { return ControlBoard::ControlId(control); }
    /// The labels, the visual metronome, the score and the tempo slider: what the layout's
    /// slots of the tool windows hold.
    void MakeSlots();
    QLabel* MakeLabel(const QString& name);
    QAction* MakeAction(const CommandRow& row);
    void AddCommandButton(int toolWindow, const CommandRow& row);
    void MakeToolWindows();
    void MakeMenus();
    template <class T> void Register(const QString& name, T* control)
    {
        m_board.Register(name, control);
    }
    /// The statistics period submenu's entries, top to bottom.
    std::vector<QString> StatisticsPeriods() const;
    void ApplyToolWindow(int n);
    void Timer1Fired();
    /// Sets the clock timer to its next useful tick, or stops it when there is none.
    void ArmTimer1();
    void QueueShowStep();
    MainKeyEvent KeyOf(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat,
                       std::uint32_t scanCode) const;
    MainKeyContext KeyContext() const;
    /// The current kind's exercise window when it exists.
    TExerciseBaseClass* CurrentExercise() const;
    /// Does what a key asks; false when the key is not the window's.
    bool CarryOut(const MainKeyAction& action);
    bool IsOwnWindow(const QWidget* widget) const;
    static bool IsTextEntry(const QWidget* widget);

    IPrompts& m_prompts;
    const UIStringTable& m_strings;
    WindowTitle m_title;
    MainWindowHandlers m_handlers;
    // Declared before the first child is made: making it sends the window an event, which
    // reads these.
    bool m_firstPaintSeen = false;
    bool m_showPending = false;
    QMdiArea* m_mdi = nullptr;
    WorkArea m_workArea;
    std::unique_ptr<DockToolWindows> m_toolWindows;
    CommandRegistry* m_commands = nullptr;
    std::map<QString, QPointer<QAction>> m_commandActions;
    std::map<QString, QPointer<QActionGroup>> m_groups;
    /// Controls by object name; a command's is its action and its button.
    ControlBoard m_board;
    QMap<QString, QWidget*> m_slots;
    std::array<bool, IToolWindows::kCount> m_toolWindowAllowed{};
    std::array<bool, IToolWindows::kCount> m_toolWindowWanted{};

    QPointer<QWidget> m_startMenu;
    std::array<QPointer<QWidget>, 10> m_exerciseWindows{};
    QPointer<TUserResult> m_resultsWindow;
    QPointer<TExportImport> m_exportImport;
    std::map<SetupBlockType, QPointer<QWidget>> m_setupPages;

    QTimer* m_timer1 = nullptr;
    /// The clock timer is on (`Timer1` enabled); it fires only when a tick is of use.
    bool m_timer1On = false;
    QTimer* m_autoNewQuestTimer = nullptr;
    QTimer* m_lightDisplaytime = nullptr;
    QTimer* m_answerbuttonBlink = nullptr;
    QProgressBar* m_gauge15 = nullptr;
    QLabel* m_label15 = nullptr;
    ScorePanel* m_scorePanel = nullptr;
    QSlider* m_trackBar1 = nullptr;
    VisualMetronome* m_metronome = nullptr;
    QString m_setupChooserFolder;
    std::function<void(const QString&)> m_helpFile;
    std::array<ResultColumn, kResultColumnCount> m_resultColumns{};

    int m_programFontSize = 9;
    AnswerSoundChoice m_answerSounds{};
    pv::MainWindowState* m_state = nullptr;
    const ModalGuard* m_modalGuard = nullptr;
    DeliveredKey m_deliveredKey;
};

} // namespace pv
