// The running program's object graph: the services in the order they depend on each other, the
// main window, its exercise windows and start menu, and the decisions that join them. The
// program's main builds it with the real message boxes and sound; the end-to-end test builds
// the same graph with scripted answers and a synthesizer that renders into memory.
#pragma once

#include "exercises/base/AnswerSound.h"
#include "exercises/identification/AkkordModel.h"
#include "exercises/identification/InstrumentGeometry.h"
#include "exercises/items/ItemTables.h"
#include "exercises/rhythmexercise/RhythmExerciseModel.h"
#include "exercises/session/ExerciseSession.h"
#include "exercises/setup/SetupOperations.h"
#include "music/data/DataFiles.h"
#include "music/devices/AudioCapture.h"
#include "music/devices/RealtimeKitRaiser.h"
#include "music/devices/SystemMidiInDevices.h"
#include "music/devices/SystemMidiOutDevices.h"
#include "music/input/MidiIn.h"
#include "music/input/WaveOutVolume.h"
#include "music/sequencer/MidiOut.h"
#include "music/sequencer/MidiVoiceSettings.h"
#include "music/sequencer/NotifyRouting.h"
#include "music/sequencer/Sequencer.h"
#include "music/staff/Sheet.h"
#include "music/strings/UIStrings.h"
#include "shell/app/ShellServices.h"
#include "shell/commands/CommandRegistry.h"
#include "shell/commands/ModalServices.h"
#include "shell/language/LanguageLoader.h"
#include "shell/language/LanguageTargets.h"
#include "shell/language/ui/WidgetTexts.h"
#include "shell/main/MainTimers.h"
#include "shell/main/MainWindowUi.h"
#include "shell/main/MidiInLending.h"
#include "shell/results/ExerciseClock.h"
#include "shell/results/ResultBookkeeping.h"
#include "shell/settings/SettingsProjections.h"
#include "shell/state/AppState.h"

#include <bitset>
#include <functional>
#include <memory>

#include <QPointer>

namespace pv {

class AnswerInputFeature;
class AnswerSoundEffect;
class TVelkommen;
class MicEngine;
class MicInput;
class SettingsMenuCommands;
class ExerciseRouting;
class MainFeature;
class ExerciseWindowSet;
class MetronomeFeature;
class PellivarkMainModel;
class QtPrompts;
class SettingsFeatures;
class IDocumentOpener;
class FluidMidiFilePlayer;
class KeyStateTracker;
class TMenuDialog;
class TPellivarkMain;
class ResultsCommands;
class ResultsFeature;
class StartMenuFeature;
class ExerciseWindowsFeature;
class HelpFeature;
class TutorFeature;
class SetupPagesFeature;
class TTutorDefine;
class TChordOps;
class TMelodyOps;
class TRytmeOps;

struct ProgramOptions
{
    Folders ProgramFolders;
    /// The first argument of the command line; empty when none was given.
    QString CommandLineArgument;
    /// The boxes and dialogs; null: real ones over the main window.
    IPrompts* Prompts = nullptr;
    /// The built-in synthesizer plays through the system's audio (false: renders silently).
    bool SynthAudio = true;
    /// The MIDI outputs; null: the system's (the built-in synthesizer and the ALSA ports).
    /// Must outlive the program.
    IMidiOutDevices* MidiDevices = nullptr;
    /// Hides the splash window (the first show ends with it).
    std::function<void()> HideSplash;
    /// The MIDI inputs; null: the system's (the ALSA ports). Must outlive the program.
    IMidiInDevices* MidiInDevices = nullptr;
    /// Makes the microphone's capture; null: the system's default input device.
    std::function<std::unique_ptr<IAudioCapture>()> MicCapture = {};
    /// Shows the program's modal dialogs (the tutor's, the setup chooser) and gives their
    /// results; empty: exec().
    DialogRunner RunDialog = {};
    /// Where the first-run value is kept (an INI file); empty: the user's own settings store.
    QString FirstRunStorePath = {};
    /// The built-in synthesizer's sound font; empty: the first General MIDI font installed.
    QString SoundFont = {};
    /// The built-in synthesizer's audio drivers tried in turn; empty: the usual ones.
    QStringList SynthAudioDrivers = {};
    /// The first-run wizard is offered when a start needs it (the program's main offers it;
    /// a test that drives the wizard does too).
    bool OfferConfigWizard = false;
    /// Where the web and mail links open; null: the desktop. Must outlive the program.
    IDocumentOpener* Links = nullptr;
};

class PellivarkProgram final
{
public:
    /// Builds every service and window; a window that cannot be made is reported with its
    /// fixed message (Failed() then says whether the program can run at all).
    explicit PellivarkProgram(ProgramOptions options);
    ~PellivarkProgram();
    PellivarkProgram(const PellivarkProgram&) = delete;
    PellivarkProgram& operator=(const PellivarkProgram&) = delete;

    /// The main window could not be made.
    bool Failed() const { return m_window == nullptr; }

    TPellivarkMain& MainWindow() { return *m_window; }
    PellivarkMainModel& Model() { return *m_model; }
    /// The data files' services (folders, prompts, what was reported).
    DataFiles& Data() { return m_data; }
    /// The application state: users, settings, results, setup and the main window's state.
    AppState& App() { return m_app; }
    /// The item tables in force (`ExerciseItems`), the user's own items among them.
    ItemTables& Items() { return m_items; }
    ExerciseWindowSet& Exercises() { return *m_exercises; }
    TMenuDialog& StartMenu();
    /// The start menu as the main window's decisions see it.
    IStartMenu& StartMenuService();
    const UIStringTable& Strings() const { return m_strings; }
    const LanguageTargets& TextTargets() const { return m_targets; }
    /// Up while a box, a busy wait or a modal dialog is open.
    const ModalGuard& Modal() const { return m_modalGuard; }
    MainWindowState& State() { return m_app.MainWindow; }
    /// Every kind's counters, item statistics and clock, with or without its window.
    ExerciseSessions& Sessions() { return m_app.Sessions; }
    SetupState& Setup() { return m_app.Setup; }
    ExerciseClock& Clock() { return *m_clock; }
    TMidiOut& MidiOut() { return m_midiOut; }
    const Sequencer& PlaybackSequencer() const { return m_sequencer; }
    TMidiIn& MidiIn() { return m_midiIn; }
    /// The system's MIDI outputs, the built-in synthesizer among them.
    SystemMidiOutDevices& SystemDevices() { return m_systemDevices; }
    /// The answer sounds, at the wave-out volume.
    AnswerSoundEffect& AnswerSound() { return *m_answerSound; }
    /// The microphone engine (samples can be pushed into it) and the program's side of it.
    MicEngine& Microphone() { return *m_micEngine; }
    MicInput& MicrophoneInput() { return *m_micInput; }

    /// Loads the user's settings and puts them into force (a file that cannot be read is
    /// reported, and the defaults are in force).
    void ApplyProgramSettings();
    /// The voices the MIDI output plays with, from the settings in force.
    MidiVoiceSettings MidiVoices() const;

    /// The main window's commands.
    CommandRegistry& Commands() { return m_commands; }
    /// The splash as the About command shows it; null until it was asked for.
    TVelkommen* AboutWindow() const;

    /// The settings command, the first-run wizard, the tips and the links.
    SettingsFeatures& Features() { return *m_features; }
    /// The setup page of the item-based kinds.
    TChordOps* ChordOps() const;
    /// The setup page of the rhythm kinds.
    TRytmeOps* RytmeOps() const;
    /// The setup page of melody dictation.
    TMelodyOps* MelodyOps() const;

    /// The results view and its commands; null when its window could not be made.
    ResultsCommands* Results();
    /// The tutor chooser, modal: 1 when a tutor was chosen, 2 when none was. Unset: none.
    void SetChooseTutor(std::function<int()> chooseTutor);

private:
    /// The microphone, the answer sound and the held keys, before any window.
    void MakeDevices();
    /// The main window, the exercise windows' set, the clock, the result bookkeeping, the
    /// services the features are made from, the routing of the exercises' events and the tutor.
    void MakeMainWindow();
    /// The start menu, the exercise windows and the setup pages.
    void MakeStandardForms();
    /// The settings command, their application, the wizard, the tips and the links.
    void MakeSettings();
    /// The main window's model and its own commands.
    void MakeMain();
    void WireWindow();
    /// Every feature's commands, registered before the window makes its actions of them.
    void RegisterCommands();
    void RegisterTexts();

    ProgramOptions m_options;
    UIStringTable m_strings;
    /// Up while a box, a busy wait or a modal dialog of the program is open.
    ModalGuard m_modalGuard;
    std::unique_ptr<QtPrompts> m_ownPrompts;
    /// Every box the program shows goes through here, so the guard is up while it is open.
    GuardedPrompts m_guardedPrompts;
    IPrompts& m_prompts;
    EventPumpWait m_pumpWait;
    GuardedBusyWait m_wait;
    /// Runs the program's modal dialogs (the options' runner, else exec()) under the guard.
    DialogRunner m_runDialog;
    /// The main window's commands, each feature's rows registered once.
    CommandRegistry m_commands;
    DataFiles m_data;
    WaveOutVolume m_waveOut;
    RealtimeKitRaiser m_raiser;
    SystemMidiOutDevices m_systemDevices;
    IMidiOutDevices& m_devices;
    Sequencer m_sequencer;
    TMidiOut m_midiOut;
    std::unique_ptr<AnswerSoundEffect> m_answerSound;
    ItemTables m_items;
    /// Before the windows, which hold on to their kinds' sessions and the note spacing until
    /// they go.
    AppState m_app;
    SettingsVoices m_voices;
    SystemDateClock m_dateClock;
    std::unique_ptr<TTutorDefine> m_tutorDefine;
    SystemMidiInDevices m_systemInputs;
    TMidiIn m_midiIn;
    MidiInTarget m_midiInTarget;
    /// The item editor borrows the MIDI input while it is open.
    MidiInLending m_midiLending;
    std::unique_ptr<MicEngine> m_micEngine;
    std::unique_ptr<MicInput> m_micInput;
    LanguageTargets m_targets;
    /// The accidental keys held on the keyboard, for the staves; it outlives the windows.
    std::unique_ptr<KeyStateTracker> m_heldKeys;
    /// The main window's model as the features reach it, once it is made.
    Later<PellivarkMainModel> m_modelLater;
    /// The main feature's model, for the window's handlers that ask it.
    PellivarkMainModel* m_model = nullptr;
    /// What the features are made from; the features, below, go before it.
    std::unique_ptr<HelpFeature> m_help;
    std::unique_ptr<ShellServices> m_services;
    std::unique_ptr<TutorFeature> m_tutor;

    std::unique_ptr<TPellivarkMain> m_window;
    std::unique_ptr<ExerciseWindowSet> m_exercises;
    /// MIDI input, notifications, exercise timers and the stop of every sound.
    std::unique_ptr<ExerciseRouting> m_routing;
    std::unique_ptr<FluidMidiFilePlayer> m_introPlayer;
    std::unique_ptr<StartMenuFeature> m_startMenu;
    std::unique_ptr<ExerciseWindowsFeature> m_exerciseWindows;
    std::unique_ptr<SetupPagesFeature> m_setupPages;
    std::unique_ptr<ExerciseClock> m_clock;
    std::unique_ptr<ResultBookkeeping> m_results;
    std::unique_ptr<MetronomeFeature> m_metronome;
    std::unique_ptr<SettingsMenuCommands> m_settingsMenu;
    std::unique_ptr<AnswerInputFeature> m_answerInput;
    /// The settings command, the first-run wizard, the tips and the links.
    std::unique_ptr<SettingsFeatures> m_features;
    /// The main window's model, its own commands and the About splash.
    std::unique_ptr<MainFeature> m_main;
    std::unique_ptr<ResultsFeature> m_resultsFeature;
};

} // namespace pv
