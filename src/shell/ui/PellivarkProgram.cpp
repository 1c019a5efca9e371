// The running program's object graph.
#include "shell/ui/PellivarkProgram.h"

#include "exercises/ui/AnswerSoundEffect.h"
#include "exercises/ui/TLevels.h"
#include "music/base/Clock.h"
#include "music/devices/FluidMidiFilePlayer.h"
#include "music/devices/MicEngine.h"
#include "music/input/MicInput.h"
#include "music/ui/KeyStateTracker.h"
#include "music/ui/QtPrompts.h"
#include "shell/answerinput/feature/AnswerInputFeature.h"
#include "shell/help/feature/HelpFeature.h"
#include "shell/language/ui/WidgetTexts.h"
#include "shell/main/MainWindowHandlers.h"
#include "shell/main/PellivarkMainModel.h"
#include "shell/main/feature/ExerciseRouting.h"
#include "shell/main/feature/ExerciseWindowsFeature.h"
#include "shell/main/feature/MainFeature.h"
#include "shell/main/ui/ExerciseWindowSet.h"
#include "shell/metronome/feature/MetronomeFeature.h"
#include "shell/results/feature/ResultsFeature.h"
#include "shell/settings/SettingsMenuCommands.h"
#include "shell/settings/feature/SettingsFeatures.h"
#include "shell/setup/feature/SetupPagesFeature.h"
#include "shell/startmenu/feature/StartMenuFeature.h"
#include "shell/startmenu/ui/TMenuDialog.h"
#include "shell/startmenu/ui/TVelkommen.h"
#include "shell/tutor/TTutorDefine.h"
#include "shell/tutor/feature/TutorFeature.h"
#include "shell/ui/TPellivarkMain.h"

#include <exception>

#include <QCoreApplication>
#include <QDialog>

namespace pv {

namespace {

/// How often the microphone reports the note being sung.
constexpr int kMicReadingMs = 20;

} // namespace

PellivarkProgram::PellivarkProgram(ProgramOptions options)
    : m_options(std::move(options)),
      m_ownPrompts(m_options.Prompts == nullptr ? std::make_unique<QtPrompts>() : nullptr),
      m_guardedPrompts(m_options.Prompts != nullptr ? *m_options.Prompts : *m_ownPrompts,
                       m_modalGuard),
      m_prompts(m_guardedPrompts), m_wait(m_pumpWait, m_modalGuard),
      m_runDialog([this](QDialog& dialog) {
          const ModalGuard::Scope open(m_modalGuard);
          return m_options.RunDialog ? m_options.RunDialog(dialog) : dialog.exec();
      }),
      m_data(m_options.ProgramFolders, m_prompts, m_wait, m_strings),
      m_systemDevices(SystemMidiOutDevices::Options{m_options.SynthAudio, m_options.SoundFont,
                                                    m_options.SynthAudioDrivers}),
      m_devices(m_options.MidiDevices != nullptr ? *m_options.MidiDevices : m_systemDevices),
      m_sequencer(SteadyClock::Instance(), Sequencer::Drive::OwnThread, {&m_raiser, true}),
      m_midiOut(m_devices, m_sequencer, m_prompts, m_strings), m_items(BuiltInItemTables()),
      m_voices(m_app.ProgramSettings),
      m_midiIn(m_options.MidiInDevices != nullptr ? *m_options.MidiInDevices : m_systemInputs,
               SteadyClock::Instance(), m_prompts, m_strings),
      m_midiInTarget(m_midiIn, m_app.ProgramSettings),
      m_midiLending(m_midiInTarget, m_app.ProgramSettings),
      m_settingsMenu(std::make_unique<SettingsMenuCommands>(
          m_app.ProgramSettings, [this] { m_exercises->ApplyProgramSettings(); }))
{
    SetUIStringDefaults(m_strings);
    MakeDevices();
    MakeMainWindow();
    if (m_window == nullptr)
        return;
    m_resultsFeature = std::make_unique<ResultsFeature>(*m_services);
    MakeStandardForms();
    MakeSettings();
    MakeMain();
    WireWindow();
    RegisterCommands();
    m_window->BuildCommands(m_commands);
    RegisterTexts();
    // The built-in English before any language file: the program reads well without one.
    ApplyBuiltInTexts(m_features->Language());
    m_model->Lusk();
}

PellivarkProgram::~PellivarkProgram()
{
    // The destroy step. Playback stops first, so no note or notification is under way while
    // the windows that asked for it go; the windows go before the devices they play through;
    // the intro's player closes (without giving the output back) before the synthesizer goes.
    m_midiOut.StopQueue();
    m_midiOut.SetNotifyTargets(nullptr);
    if (m_answerSound)
        m_answerSound->Stop();
    // The features that reach the others go first, the last made first: the microphone goes
    // before the windows it reports to, the main model before the settings it applies. The
    // features whose windows the main window owns go after it.
    m_answerInput.reset();
    m_modelLater.Set(nullptr);
    m_model = nullptr;
    m_main.reset();
    m_features.reset();
    m_tutor.reset();
    m_results.reset();
    m_clock.reset();
    m_help.reset();
    m_window.reset();
    m_startMenu.reset();
    m_introPlayer.reset();
    if (m_answerSound)
        m_waveOut.RemoveTarget(*m_answerSound);
}

void PellivarkProgram::MakeDevices()
{
    // Made once; the capture opens only when the user switches the microphone on.
    m_micEngine = std::make_unique<MicEngine>(SteadyClock::Instance(),
                                              m_options.MicCapture
                                                  ? m_options.MicCapture()
                                                  : MakeQtAudioCapture(SteadyClock::Instance()));
    // The identification windows take a sung pitch once most of the latest readings agree,
    // and a sung note ends when the readings fall silent: readings every 20 ms take a new
    // note in about 60 ms.
    m_micEngine->SetReadingInterval(kMicReadingMs);
    m_micInput = std::make_unique<MicInput>(*m_micEngine);
    m_answerSound = std::make_unique<AnswerSoundEffect>();
    m_waveOut.AddTarget(*m_answerSound);
    m_midiOut.SetVoiceSettings(&m_voices);
    // The accidental keys held while a staff note is pressed or dragged reach the staff in
    // whichever window has the focus: the tracker watches the whole application's keys.
    m_heldKeys = std::make_unique<KeyStateTracker>();
    QCoreApplication::instance()->installEventFilter(m_heldKeys.get());
}

void PellivarkProgram::MakeMainWindow()
{
    try {
        m_window = std::make_unique<TPellivarkMain>(m_prompts, m_strings);
        m_window->SetModalGuard(m_modalGuard);
        // The main window takes every MIDI message and hands it to the target.
        m_midiIn.SetReceiver(m_window.get());
        if (m_ownPrompts)
            m_ownPrompts->SetParent(m_window.get());
        m_exercises = MakeExerciseWindowSet(m_app, m_items);
        m_clock = std::make_unique<ExerciseClock>(m_app.MainWindow, m_app.Sessions, m_dateClock,
                                                  *m_window);
        // The loaded tutor names the results of its steps, and the users' tutors.
        m_tutorDefine = std::make_unique<TTutorDefine>(m_items, m_data.folders);
        m_results =
            std::make_unique<ResultBookkeeping>(m_app, *m_clock, m_data, *m_tutorDefine, m_prompts,
                                                m_strings, m_tutorDefine->UsersTutorTitles());
        m_help = std::make_unique<HelpFeature>(m_prompts, m_strings, *m_window, m_app.MainWindow);
        m_window->SetHelpFileSink(
            [help = m_help.get()](const QString& path) { help->SetHelpFile(path); });
        m_services = std::make_unique<ShellServices>(
            ShellServices{m_app,         m_items,        m_data,       m_strings, m_prompts,
                          m_modalGuard,  m_runDialog,    m_commands,   m_targets, *m_clock,
                          *m_results,    *m_tutorDefine, *m_exercises, m_midiOut, *m_answerSound,
                          m_midiLending, *m_heldKeys,    *m_window,    *m_help,   m_modelLater});
        m_routing = std::make_unique<ExerciseRouting>(*m_services, m_midiIn, *m_answerSound,
                                                      *m_settingsMenu);
        m_midiOut.SetNotifyTargets(m_routing.get());
        m_tutor = std::make_unique<TutorFeature>(*m_services);
    } catch (const std::exception&) {
        m_tutor.reset();
        m_midiOut.SetNotifyTargets(nullptr);
        m_routing.reset();
        m_services.reset();
        m_help.reset();
        m_window.reset();
        m_prompts.ShowError(QStringLiteral("error initializing main form"),
                            m_strings.StrMessageTitle);
    }
}

void PellivarkProgram::MakeStandardForms()
{
    // The program's own code throws nothing here; a window that cannot be made is a fault of
    // the program, not of the user's files.
    m_introPlayer = std::make_unique<FluidMidiFilePlayer>([this]() -> FluidSynthOutput* {
        if (m_options.MidiDevices != nullptr)
            return nullptr;
        // A synthesizer without audio output never plays the file on: its player would wait
        // for an end that never comes.
        Result<FluidSynthOutput*, MidiOutError> synth = m_systemDevices.BuiltInSynth();
        return synth && synth.Value()->HasAudio() ? synth.Value() : nullptr;
    });
    m_startMenu = std::make_unique<StartMenuFeature>(*m_services, *m_introPlayer);
    m_window->SetStartMenu(&m_startMenu->Window());
    m_exerciseWindows = std::make_unique<ExerciseWindowsFeature>(*m_services, *m_settingsMenu);
    m_setupPages = std::make_unique<SetupPagesFeature>(*m_services);
}

void PellivarkProgram::MakeSettings()
{
    m_features = std::make_unique<SettingsFeatures>(
        *m_services,
        SettingsFeatureContext{m_midiIn, m_waveOut, m_sequencer, m_answerSound.get(), *m_micInput,
                               m_routing->ControlNotes(), m_strings, &m_startMenu->Window().Model(),
                               m_startMenu->Service(), *m_routing, m_options.OfferConfigWizard,
                               m_options.Links});
    m_startMenu->SetWebLink([this] { m_features->OpenWebSite(); });
    m_routing->ListenTo(*m_features, m_setupPages->ChordOps(), &m_startMenu->Service());
}

void PellivarkProgram::MakeMain()
{
    m_main = std::make_unique<MainFeature>(
        *m_services, MainFeatureParts{m_startMenu->Service(), m_tutor->Run(), *m_features,
                                      m_features->Wizard(), *m_routing, *m_settingsMenu,
                                      m_options.CommandLineArgument, m_options.FirstRunStorePath,
                                      m_options.HideSplash, [this](const UserRenamed& renamed) {
                                          m_startMenu->UserRenamed(renamed.Before, renamed.After);
                                          m_resultsFeature->UserRenamed();
                                      }});
    m_model = &m_main->Model();
    m_modelLater.Set(m_model);
}

void PellivarkProgram::WireWindow()
{
    TPellivarkMain& window = *m_window;
    window.SetState(m_app.MainWindow);
    m_metronome = std::make_unique<MetronomeFeature>(*m_services, m_sequencer);
    MainWindowHandlers handlers;
    m_metronome->Wire(handlers);
    m_answerInput = std::make_unique<AnswerInputFeature>(
        *m_services,
        AnswerInputDevices{*m_micInput, *m_micEngine, m_model->MicrophoneOpen, *m_routing, m_midiIn,
                           *m_settingsMenu, &m_setupPages->Pages()});
    m_answerInput->Wire(handlers);
    m_tutor->Wire(handlers);
    m_resultsFeature->Wire(handlers);
    m_features->Wire(handlers);
    m_setupPages->Wire(handlers);
    m_main->Wire(handlers);
    m_routing->Wire(handlers);
    window.SetHandlers(std::move(handlers));
}

TVelkommen* PellivarkProgram::AboutWindow() const
{
    return m_main->AboutWindow();
}

TMenuDialog& PellivarkProgram::StartMenu()
{
    return m_startMenu->Window();
}

IStartMenu& PellivarkProgram::StartMenuService()
{
    return m_startMenu->Service();
}

void PellivarkProgram::RegisterTexts()
{
    m_tutor->RegisterTexts();
    m_window->RegisterTextTargets(
        [this](const QString& key, std::function<void(const QString&)> setter) {
            m_targets.Register(key, std::move(setter));
        });
    m_resultsFeature->RegisterTexts();
    m_tutor->RegisterChooserTexts();
    m_startMenu->RegisterTexts();
    m_setupPages->RegisterTexts();
    m_exerciseWindows->RegisterTexts();
}

void PellivarkProgram::RegisterCommands()
{
    // One registration per feature; the window makes its actions of what is registered here.
    // A registration refused (a command taken twice) is a fault of the program's own, logged
    // by the registry; the window then leaves that feature's entries out.
    (void)m_setupPages->Register();
    (void)m_settingsMenu->Register(m_commands);
    (void)m_features->Register();
    (void)m_resultsFeature->Register();
    (void)m_metronome->Register();
    (void)m_answerInput->Register();
    (void)m_help->Register(m_commands);
    (void)m_main->Register();
}

void PellivarkProgram::SetChooseTutor(std::function<int()> chooseTutor)
{
    m_tutor->SetChooseTutor(std::move(chooseTutor));
}

ResultsCommands* PellivarkProgram::Results()
{
    return m_resultsFeature ? m_resultsFeature->Results() : nullptr;
}

TChordOps* PellivarkProgram::ChordOps() const
{
    return m_setupPages->ChordOps();
}

TRytmeOps* PellivarkProgram::RytmeOps() const
{
    return m_setupPages->RytmeOps();
}

TMelodyOps* PellivarkProgram::MelodyOps() const
{
    return m_setupPages->MelodyOps();
}

void PellivarkProgram::ApplyProgramSettings()
{
    m_features->ApplyProgramSettings();
}

MidiVoiceSettings PellivarkProgram::MidiVoices() const
{
    return m_voices.MidiVoices();
}

} // namespace pv
