// Where the exercise windows' outside events go, bound to the running program.
#include "shell/main/feature/ExerciseRouting.h"

#include "exercises/ui/AnswerSoundEffect.h"
#include "exercises/ui/TAkkord.h"
#include "exercises/ui/TChordOps.h"
#include "music/input/MidiIn.h"
#include "music/sequencer/MidiOut.h"
#include "shell/app/ShellServices.h"
#include "shell/main/MainWindowHandlers.h"
#include "shell/main/MidiInRouting.h"
#include "shell/main/ui/ExerciseMidiInTargets.h"
#include "shell/main/ui/ExerciseWindowSet.h"
#include "shell/menu/MainMenuCommands.h"
#include "shell/settings/SettingsMenuCommands.h"
#include "shell/state/AppState.h"

namespace pv {

// The targets are made before the router because the router keeps a reference to *m_targets.
// m_router is declared after m_targets, so it is destroyed first and never outlives them.
ExerciseRouting::ExerciseRouting(ShellServices& services, TMidiIn& midiIn,
                                 AnswerSoundEffect& answerSound, SettingsMenuCommands& settingsMenu)
    : m_s(services), m_midiIn(midiIn), m_answerSound(answerSound)
{
    // These callbacks read m_settings and m_itemEditor each time they run, not when they are made.
    // Before ListenTo they see null, and the listening checks report false.
    m_targets = std::make_unique<ExerciseMidiInTargets>(
        m_s.Exercises,
        ExerciseMidiInTargets::Dialogs{
            [this] { return SettingsDialogListening(); },
            [this] { return m_itemEditor != nullptr && m_itemEditor->ItemEditorOpen(); },
            [this](std::uint32_t message) { m_itemEditor->ItemEditorMidiIn(message); },
            [this](std::uint32_t message) {
                if (m_settings != nullptr)
                    m_settings->MidiInput(message);
            }});
    m_router = std::make_unique<MidiInRouter>(m_s.App.ProgramSettings, m_s.App.MainWindow,
                                              m_s.Modal, *m_targets);
    // The key names need a key signature on the identification window's staff.
    settingsMenu.SetKeyNameRule([this] {
        // With no current kind, or a kind that has no identification window, key names stay
        // allowed. Otherwise the current setup decides through KeyNameEnabled.
        const std::optional<ExerciseKind> kind = m_s.App.MainWindow.CurrentKind;
        if (!kind || m_s.Exercises.Identification(*kind) == nullptr)
            return true;
        return KeyNameEnabled(*kind, m_s.App.Setup.CurrentSetup);
    });
    settingsMenu.SetKeyNameShown([this](bool on) { ShowKeyNames(on); });
}

ExerciseRouting::~ExerciseRouting() = default;

// These are only stored here. The constructor's callbacks, StopAllSound and Receiver read them
// later, and each treats null as "nothing to reach".
void ExerciseRouting::ListenTo(ISettingsDialogPort& settings, TChordOps* itemEditor,
                               IStartMenu* startMenu)
{
    m_settings = &settings;
    m_itemEditor = itemEditor;
    m_startMenu = startMenu;
}

void ExerciseRouting::Wire(MainWindowHandlers& handlers)
{
    // Each timer tick asks TimerTarget which window it reaches. On null the tick is dropped, so a
    // tick never reaches a window the current view, kind or a raised modal rules out.
    handlers.AutoNewQuestTimer = [this] {
        if (TExerciseBaseClass* exercise = TimerTarget(MainExerciseTimer::AutoNewQuest))
            exercise->AutoNewQuestTimerTimer();
    };
    handlers.LightDisplaytimeTimer = [this] {
        if (TExerciseBaseClass* exercise = TimerTarget(MainExerciseTimer::LightDisplaytime))
            exercise->MouseDownDelayTimer();
    };
    handlers.AnswerbuttonBlinkTimer = [this] {
        if (TExerciseBaseClass* exercise = TimerTarget(MainExerciseTimer::AnswerbuttonBlink))
            exercise->Timer1Timer();
    };
    handlers.StopMidiInput = [this] { m_midiIn.StopMidiInput(); };
    // The target number from the window's event is handed to the router unchanged. The router
    // picks settings, item editor or exercise window.
    handlers.MidiInData = [this](std::uint32_t message, int target) {
        m_router->Route(message, target);
    };
}

std::bitset<256>& ExerciseRouting::ControlNotes()
{
    return m_router->ControlNotes();
}

void ExerciseRouting::StopAllSound()
{
    // Closing stops what sounds before it asks anything: the questions and the storing that
    // follow must not run beside a playing question, its notifications and its answer sound.
    if (m_s.App.MainWindow.CurrentKind) {
        if (TExerciseBaseClass* exercise = m_s.Exercises.Window(*m_s.App.MainWindow.CurrentKind))
            exercise->StopPlaying();
    }
    m_s.MidiOut.StopQueue();
    // The start menu may be absent (null in ListenTo), and then there is no intro to stop.
    if (m_startMenu != nullptr)
        m_startMenu->StopIntro();
    m_answerSound.Stop();
}

void ExerciseRouting::StartMidiInput(ExerciseKind kind)
{
    // Rebuilt at every start, so changed remote notes count from the next window on.
    m_router->RebuildControlNotes();
    // The kind's number is narrowed to one byte. Kind numbers run 1..10, so they fit.
    m_midiIn.StartMidiInput(static_cast<std::uint8_t>(KindNumber(kind)),
                            m_s.App.ProgramSettings.MidiInDevice);
}

TExerciseBaseClass* ExerciseRouting::TimerTarget(MainExerciseTimer timer) const
{
    // TimerTickTarget chooses from the timer, the current view, the current kind and whether a
    // modal window is raised. Its kind is looked up in the window set, which may still return
    // null.
    const std::optional<ExerciseKind> kind = TimerTickTarget(
        timer, m_s.App.MainWindow.CurrentView, m_s.App.MainWindow.CurrentKind, m_s.Modal.Raised());
    return kind ? m_s.Exercises.Window(*kind) : nullptr;
}

void ExerciseRouting::ShowKeyNames(bool on)
{
    if (!m_s.App.MainWindow.CurrentKind)
        return;
    if (TAkkord* identification = m_s.Exercises.Identification(*m_s.App.MainWindow.CurrentKind))
        identification->ShowKeyNames(on);
}

bool ExerciseRouting::SettingsDialogListening() const
{
    return m_settings != nullptr && m_settings->Listening();
}

int ExerciseRouting::CurrentExerciseKind() const
{
    // 0 stands for "no current kind", because KindNumber is used only when a kind is set.
    return m_s.App.MainWindow.CurrentKind ? KindNumber(*m_s.App.MainWindow.CurrentKind) : 0;
}

QObject* ExerciseRouting::Receiver(NotifyReceiver receiver, int exerciseKind) const
{
    // Identification is resolved through the given kind number, and an unknown number yields null.
    // The other exercise receivers are fixed kinds. Any receiver not listed yields null.
    switch (receiver) {
    case NotifyReceiver::SettingsDialog:
        return m_settings != nullptr ? m_settings->Receiver() : nullptr;
    case NotifyReceiver::Identification:
        if (const std::optional<ExerciseKind> kind = KindFromNumber(exerciseKind))
            return m_s.Exercises.Window(*kind);
        return nullptr;
    case NotifyReceiver::IntervalComparison:
        return m_s.Exercises.Window(ExerciseKind::IntervalComparison);
    case NotifyReceiver::RhythmImitation:
        return m_s.Exercises.Window(ExerciseKind::RhythmImitation);
    case NotifyReceiver::RhythmReading:
        return m_s.Exercises.Window(ExerciseKind::RhythmReading);
    case NotifyReceiver::RhythmErrorDetection:
        return m_s.Exercises.Window(ExerciseKind::RhythmErrorDetection);
    case NotifyReceiver::MainWindow:
        return &m_s.Window.Widget();
    default:
        return nullptr;
    }
}

} // namespace pv
