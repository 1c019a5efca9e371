/*
 * Builds the microphone controls and the Answer Input commands from the shell's services and the
 * extra devices, and connects them to the exercise windows, the settings menu and the main
 * window's handlers. The microphone is made first, because the commands' microphone toggle and the
 * exercise-entered hook call into it. Register must then register both sets of commands, and Wire
 * hands the microphone messages and the view-switch hook to them.
 */
#include "shell/answerinput/feature/AnswerInputFeature.h"

#include "exercises/ui/TAkkord.h"
#include "exercises/ui/TRhythmWindow.h"
#include "music/input/MidiIn.h"
#include "shell/answerinput/AnswerInputCommands.h"
#include "shell/app/ShellServices.h"
#include "shell/main/MainWindowHandlers.h"
#include "shell/main/MainWindowUi.h"
#include "shell/main/ui/ExerciseWindowSet.h"
#include "shell/microphone/MicrophoneControls.h"
#include "shell/settings/SettingsMenuCommands.h"
#include "shell/setup/SetupPages.h"
#include "shell/state/AppState.h"

#include <QAction>
#include <QWidget>

namespace pv {

AnswerInputFeature::AnswerInputFeature(ShellServices& services, AnswerInputDevices devices)
    : m_s(services), m_d(devices)
{
    MakeMicrophone();
    MakeCommands();
}

AnswerInputFeature::~AnswerInputFeature()
{
    // The microphone goes before the windows it reports to.
    m_microphone->Close();
}

void AnswerInputFeature::MakeMicrophone()
{
    ExerciseWindowSet& exercises = m_s.Exercises;
    m_microphone = std::make_unique<MicrophoneControls>(MicrophoneContext{
        m_s.Window.Controls(),
        m_s.App.ProgramSettings,
        m_s.App.MainWindow,
        m_d.Microphone,
        m_d.MicLibrary,
        m_d.MicrophoneOpen,
        &m_s.Window.Widget(),
        [&exercises](ExerciseKind kind, int pitch) {
            // The window is looked up on every call rather than captured, so a window made or
            // replaced later still gets the input; a kind without an identification window drops
            // the pitch.
            if (TAkkord* window = exercises.Identification(kind))
                window->MicPitchInput(pitch);
        },
        [&exercises](ExerciseKind kind) {
            if (TAkkord* window = exercises.Identification(kind))
                window->MicReleaseNote();
        },
        [&exercises](ExerciseKind kind, std::uint32_t ms) {
            if (TRhythmWindow* rhythm = exercises.Rhythm(kind))
                rhythm->MicTap(ms);
        },
        &m_s.Modal,
    });
    // Each time an exercise is entered, the microphone learns which kind now receives what it
    // hears.
    exercises.SetEntered([this](ExerciseKind kind) { m_microphone->ExerciseEntered(kind); });
}

void AnswerInputFeature::MakeCommands()
{
    ExerciseWindowSet& exercises = m_s.Exercises;
    ExerciseSessions& sessions = m_s.App.Sessions;
    IShellWindow& window = m_s.Window;
    m_commands = std::make_unique<AnswerInputCommands>(AnswerInputServices{
        m_s.App.ProgramSettings,
        m_s.App.MainWindow,
        [&sessions](ExerciseKind kind) { return sessions.Of(kind).AnswerInputLock; },
        [&exercises](ExerciseKind kind, std::uint8_t bits) {
            if (TAkkord* identification = exercises.Identification(kind))
                identification->SetAnswerInput(bits);
        },
        [pages = m_d.Pages](ExerciseKind kind) {
            // The pointer is copied at construction; when the setup pages could not be made it is
            // null, and refreshes do nothing.
            if (pages != nullptr)
                pages->Refresh(kind);
        },
        [&window](bool shown) {
            // The action is looked up by id on every call; if the command has no action, nothing
            // is shown or hidden.
            if (QAction* entry = window.CommandAction(QStringLiteral("Answerbyname1")))
                entry->setVisible(shown);
        },
        [this] { m_microphone->SpeedButton3Click(); },
        [&start = m_d.MidiStart](ExerciseKind kind) { start.StartMidiInput(kind); },
        [&in = m_d.MidiIn] { in.StopMidiInput(); },
        [&state = m_s.App.MainWindow] { return state.MicrophoneOn; },
    });
    // The settings menu's MIDI-in entry is enabled exactly when the microphone entries are, and
    // passes its switch on to MidiInSwitched.
    m_d.SettingsMenu.SetMidiInHooks([this] { return m_commands->Enabling().MicAndMidi; },
                                    [this] { m_commands->MidiInSwitched(); });
}

bool AnswerInputFeature::Register()
{
    // Both registrations run even if the first is refused, so one refusal does not keep the other
    // out; the result is true only when both succeed.
    const bool microphone = m_microphone->Register(m_s.Commands);
    const bool menu = m_commands->Register(m_s.Commands);
    return microphone && menu;
}

void AnswerInputFeature::Wire(MainWindowHandlers& handlers)
{
    handlers.WaveInPitch = [this](std::uint8_t wparam) { m_microphone->WaveInPitch(wparam); };
    handlers.WaveInOnset = [this](std::uint32_t wparam, std::uint32_t lparam) {
        m_microphone->WaveInOnset(wparam, lparam);
    };
    handlers.WaveInStop = [this] { m_microphone->WaveInStop(); };
    // Passing true makes the menu re-read the settings on every view switch instead of writing its
    // ticks back.
    handlers.AnswerInputFollowsView = [this] { m_commands->ApplyAnswerInput(true); };
}

} // namespace pv
