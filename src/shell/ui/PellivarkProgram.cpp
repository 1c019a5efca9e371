// The running program's object graph.
#include "shell/ui/PellivarkProgram.h"

#include "exercises/items/UserItemTables.h"
#include "exercises/ui/AnswerSoundEffect.h"
#include "exercises/ui/TAkkord.h"
#include "exercises/ui/TChordOps.h"
#include "exercises/ui/TControlButton.h"
#include "exercises/ui/TIntervalSam.h"
#include "exercises/ui/TLevels.h"
#include "exercises/ui/TMelodyOps.h"
#include "exercises/ui/TRhythmWindow.h"
#include "exercises/ui/TRytmeImit.h"
#include "exercises/ui/TRytmeKorr.h"
#include "exercises/ui/TRytmeLaes.h"
#include "exercises/ui/TRytmeOps.h"
#include "music/base/Clock.h"
#include "music/base/ExerciseKindUi.h"
#include "music/data/SharedFile.h"
#include "music/devices/FluidMidiFilePlayer.h"
#include "music/devices/MicEngine.h"
#include "music/input/MicInput.h"
#include "music/ui/KeyStateTracker.h"
#include "music/ui/QtPrompts.h"
#include "music/ui/TRangeBox.h"
#include "shell/answerinput/feature/AnswerInputFeature.h"
#include "shell/help/feature/HelpFeature.h"
#include "shell/language/ui/WidgetTexts.h"
#include "shell/main/MainCommands.h"
#include "shell/main/MidiInRouting.h"
#include "shell/main/PellivarkMainModel.h"
#include "shell/main/feature/ExerciseWindowsFeature.h"
#include "shell/main/ui/ExerciseMidiInTargets.h"
#include "shell/main/ui/ExerciseWindowSet.h"
#include "shell/menu/MainMenuCommands.h"
#include "shell/metronome/MetronomeControls.h"
#include "shell/microphone/MicrophoneControls.h"
#include "shell/results/feature/ResultsFeature.h"
#include "shell/settings/FirstRunStore.h"
#include "shell/settings/ProgramSettingsApplier.h"
#include "shell/settings/SettingsMenuCommands.h"
#include "shell/settings/SettingsProjections.h"
#include "shell/settings/SoundProblemStore.h"
#include "shell/settings/feature/SettingsFeatures.h"
#include "shell/setup/feature/SetupPagesFeature.h"
#include "shell/startmenu/feature/StartMenuFeature.h"
#include "shell/startmenu/ui/TMenuDialog.h"
#include "shell/startmenu/ui/TVelkommen.h"
#include "shell/tutor/TTutorDefine.h"
#include "shell/tutor/TutorList.h"
#include "shell/tutor/TutorRun.h"
#include "shell/tutor/feature/TutorFeature.h"
#include "shell/ui/TPellivarkMain.h"

#include <algorithm>
#include <exception>

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QToolButton>

namespace pv {

namespace {

/// How often the microphone reports the note being sung.
constexpr int kMicReadingMs = 20;

} // namespace

/// The MIDI input as the settings choose its device.
class PellivarkProgram::MidiInSelection final : public IMidiInputSelection
{
public:
    explicit MidiInSelection(TMidiIn& in) : m_in(in) {}
    void AddPlaceholder() override { m_in.AddPlaceholder(); }
    bool SelectByName(QString& name) override { return m_in.SelectByName(name); }

private:
    TMidiIn& m_in;
};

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
      m_midiIn(m_options.MidiInDevices != nullptr ? *m_options.MidiInDevices : m_systemInputs,
               SteadyClock::Instance(), m_prompts, m_strings),
      m_midiInSelection(std::make_unique<MidiInSelection>(m_midiIn)),
      m_midiInTarget(m_midiIn, m_app.ProgramSettings),
      m_midiLending(m_midiInTarget, m_app.ProgramSettings),
      m_settingsMenu(std::make_unique<SettingsMenuCommands>(
          m_app.ProgramSettings, [this] { m_exercises->ApplyProgramSettings(); }))
{
    SetUIStringDefaults(m_strings);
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
    m_midiOut.SetVoiceSettings(this);
    m_midiOut.SetNotifyTargets(this);
    // The accidental keys held while a staff note is pressed or dragged reach the staff in
    // whichever window has the focus: the tracker watches the whole application's keys.
    m_heldKeys = std::make_unique<KeyStateTracker>();
    QCoreApplication::instance()->installEventFilter(m_heldKeys.get());

    MakeMainWindow();
    if (m_window == nullptr)
        return;
    m_resultsFeature = std::make_unique<ResultsFeature>(*m_services);
    MakeStandardForms();
    WireWindow();
    RegisterCommands();
    m_window->BuildCommands(m_commands);
    RegisterTexts();
    // The built-in English before any language file: the program reads well without one.
    ApplyBuiltInTexts(Language());
    m_model->Lusk();
}

PellivarkProgram::~PellivarkProgram()
{
    // The destroy step. Playback stops first, so no note or notification is under way while
    // the windows that asked for it go; the windows go before the devices they play through;
    // the intro's player closes (without giving the output back) before the synthesizer goes.
    m_midiOut.StopQueue();
    if (m_answerSound)
        m_answerSound->Stop();
    // The microphone goes before the windows it reports to.
    m_answerInput.reset();
    m_features.reset();
    m_modelLater.Set(nullptr);
    m_model.reset();
    m_tutor.reset();
    m_applier.reset();
    m_results.reset();
    m_clock.reset();
    m_help.reset();
    m_window.reset();
    m_startMenu.reset();
    m_introPlayer.reset();
    if (m_answerSound)
        m_waveOut.RemoveTarget(*m_answerSound);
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
        m_exercises = std::make_unique<ExerciseWindowSet>(m_app.Setup, m_items, [this] {
            return IdentificationSettingsOf(m_app.ProgramSettings);
        });
        m_exercises->SetRhythmSettings([this] { return RhythmSettingsOf(m_app.ProgramSettings); });
        m_midiTargets = std::make_unique<ExerciseMidiInTargets>(
            *m_exercises,
            ExerciseMidiInTargets::Dialogs{
                [this] { return m_model != nullptr && m_model->SettingsDialogOpen; },
                [this] { return ChordOps() != nullptr && ChordOps()->ItemEditorOpen(); },
                [this](std::uint32_t message) { ChordOps()->ItemEditorMidiIn(message); },
                [this](std::uint32_t message) {
                    if (m_features)
                        m_features->SettingsMidiInput(message);
                }});
        m_midiRouter = std::make_unique<MidiInRouter>(m_app.ProgramSettings, m_app.MainWindow,
                                                      m_modalGuard, *m_midiTargets);
        m_clock = std::make_unique<ExerciseClock>(m_app.MainWindow, m_app.Sessions, m_dateClock,
                                                  *m_window);
        // The loaded tutor names the results of its steps.
        m_tutorDefine = std::make_unique<TTutorDefine>(m_items, m_data.folders);
        m_results = std::make_unique<ResultBookkeeping>(m_app, *m_clock, m_data, *m_tutorDefine,
                                                        m_prompts, m_strings, UsersTutorTitleOf());
        m_help = std::make_unique<HelpFeature>(m_prompts, m_strings, *m_window, m_app.MainWindow);
        m_window->SetHelpFileSink(
            [help = m_help.get()](const QString& path) { help->SetHelpFile(path); });
        MakeServices();
        m_tutor = std::make_unique<TutorFeature>(*m_services);
    } catch (const std::exception&) {
        m_tutor.reset();
        m_services.reset();
        m_help.reset();
        m_window.reset();
        m_prompts.ShowError(QStringLiteral("error initializing main form"),
                            m_strings.StrMessageTitle);
    }
}

void PellivarkProgram::MakeServices()
{
    m_services = std::make_unique<ShellServices>(
        ShellServices{m_app,         m_items,        m_data,       m_strings, m_prompts,
                      m_modalGuard,  m_runDialog,    m_commands,   m_targets, *m_clock,
                      *m_results,    *m_tutorDefine, *m_exercises, m_midiOut, *m_answerSound,
                      m_midiLending, *m_heldKeys,    *m_window,    *m_help,   m_modelLater});
}

void PellivarkProgram::MakeStandardForms()
{
    // One guarded group: a failure leaves the rest of the group unmade.
    try {
        TPellivarkMain& window = *m_window;
        m_introPlayer = std::make_unique<FluidMidiFilePlayer>([this]() -> FluidSynthOutput* {
            if (m_options.MidiDevices != nullptr)
                return nullptr;
            // A synthesizer without audio output never plays the file on: its player would
            // wait for an end that never comes.
            Result<FluidSynthOutput*, MidiOutError> synth = m_systemDevices.BuiltInSynth();
            return synth && synth.Value()->HasAudio() ? synth.Value() : nullptr;
        });
        m_startMenu = std::make_unique<StartMenuFeature>(*m_services, *m_introPlayer);
        window.SetStartMenu(&m_startMenu->Window());
        m_exerciseWindows = std::make_unique<ExerciseWindowsFeature>(*m_services, *m_settingsMenu);
        m_setupPages = std::make_unique<SetupPagesFeature>(*m_services);
    } catch (const std::exception&) {
        m_prompts.ShowError(QStringLiteral("error initializing Standard forms"),
                            m_strings.StrMessageTitle);
    }

    m_features = std::make_unique<SettingsFeatures>(
        *m_services,
        SettingsFeatureContext{m_midiIn, m_waveOut, m_sequencer, m_answerSound.get(), *m_micInput,
                               m_midiRouter->ControlNotes(),
                               [this]() -> LanguageContext& { return Language(); },
                               &m_startMenu->Window().Model(), m_startMenu->Service(), *this,
                               [this] { MirrorSettingsIntoWindow(); },
                               [this](bool asDefaults) { StoreProgramSettings(asDefaults); },
                               m_options.OfferConfigWizard, m_options.Links});

    if (m_startMenu)
        m_startMenu->SetWebLink([this] { m_features->OpenWebSite(); });

    m_applier = std::make_unique<ProgramSettingsApplier>(ProgramSettingsContext{
        m_data,
        m_app,
        m_items,
        SettingsEnvironment{m_data.folders.ProgramFolder + QStringLiteral("Language/")},
        *m_window,
        m_midiOut,
        m_waveOut,
        m_sequencer,
        *m_midiInSelection,
        m_features->WizardMaker(),
        m_midiRouter->ControlNotes(),
        // While a tutor runs the tables are the tutor's, never the user's to keep.
        [this] {
            return !(m_tutorDefine && m_tutorDefine->CustomItemsInstalled()) &&
                   UserItemsChanged(m_app.LoadedItems, m_items);
        },
        [this](const QString& fileName, std::uint8_t flags) {
            return LoadLanguageFile(fileName, flags, Language());
        },
    });

    m_model = std::make_unique<PellivarkMainModel>(MainModelServices{
        *m_window,
        *m_exercises,
        m_app.Sessions,
        m_startMenu->Service(),
        m_tutor->Run(),
        *this,
        *this,
        m_features->Wizard(),
        m_prompts,
        m_strings,
        m_data,
        m_app,
        m_app.MainWindow,
        m_app.Setup,
        *m_clock,
        *m_results,
        UsersTutorTitleOf(),
    });
    m_modelLater.Set(m_model.get());
    for (ExerciseKind kind : kExerciseKinds)
        m_model->SetKindAvailable(kind, m_exercises->Window(kind) != nullptr);
    m_model->SetCommandLineArgument(m_options.CommandLineArgument);
    m_model->SetFirstRunSource([path = m_options.FirstRunStorePath] {
        if (path.isEmpty())
            return FirstRunStore().DecideFirstRun();
        return FirstRunStore(path).DecideFirstRun();
    });
    m_midiOut.SetSoundProblemFilter(
        [path = m_options.FirstRunStorePath](const QString& device, const QString& problem) {
            return path.isEmpty() ? SoundProblemStore().Tell(device, problem)
                                  : SoundProblemStore(path).Tell(device, problem);
        });
}

void PellivarkProgram::WireWindow()
{
    TPellivarkMain& window = *m_window;
    window.SetState(m_app.MainWindow);
    // The rhythm kinds keep their tempo in their own windows' engines.
    m_metronome = std::make_unique<MetronomeControls>(MetronomeContext{
        window, m_app.ProgramSettings, m_sequencer, m_app.MainWindow,
        [this](ExerciseKind kind) { return m_model && m_model->InMetronomeKinds(kind); },
        [this](int tempo) {
            for (ExerciseKind kind : kExerciseKinds) {
                TRhythmWindow* rhythm = KindUi(kind).Tempo == KindTempo::RhythmEngines
                                            ? m_exercises->Rhythm(kind)
                                            : nullptr;
                if (rhythm != nullptr)
                    rhythm->SetTempo(tempo);
            }
        }});
    MainWindowHandlers handlers;
    handlers.MetroClick = [this] { m_metronome->MetroClick(false); };
    handlers.SpeedButton12Click = [this] { m_metronome->SpeedButton12Click(false); };
    handlers.TrackBar1Change = [this](int position) { m_metronome->TrackBar1Change(position); };
    m_answerInput = std::make_unique<AnswerInputFeature>(
        *m_services,
        AnswerInputDevices{*m_micInput, *m_micEngine, m_model->MicrophoneOpen, *this, m_midiIn,
                           *m_settingsMenu, m_setupPages ? &m_setupPages->Pages() : nullptr});
    m_answerInput->Wire(handlers);
    m_tutor->Wire(handlers);
    m_resultsFeature->Wire(handlers);
    m_features->Wire(handlers);
    if (m_setupPages)
        m_setupPages->Wire(handlers);
    handlers.ViewTag = [this](int tag) {
        m_model->Speed1Click(tag);
        m_commands.Refresh();
    };
    handlers.Show = [this] { m_model->FormShow(); };
    handlers.CloseQuery = [this] {
        StopAllSound();
        return m_model->FormCloseQuery();
    };
    handlers.Timer1Timer = [this] { m_clock->Timer1Timer(); };
    handlers.Timer1Due = [this] { return m_clock->NextTickMs(); };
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
    handlers.MidiInData = [this](std::uint32_t message, int target) {
        m_midiRouter->Route(message, target);
    };
    handlers.HideSplash = [this] {
        if (m_options.HideSplash)
            m_options.HideSplash();
    };
    handlers.ToolWindowFlag = [this](int n, bool on) { m_settingsMenu->SetToolWindowFlag(n, on); };
    window.SetHandlers(std::move(handlers));
}

AnswerInputCommands& PellivarkProgram::AnswerInput()
{
    return m_answerInput->Commands();
}

TVelkommen* PellivarkProgram::AboutWindow() const
{
    return m_about.data();
}

void PellivarkProgram::ShowAbout()
{
    if (!m_about) {
        m_about = new TVelkommen(m_window.get());
        m_about->setObjectName(QStringLiteral("AboutSplash"));
    }
    m_about->Label11()->setVisible(true);
    m_about->move(m_window->geometry().center() - m_about->rect().center());
    m_about->show();
    m_about->raise();
}

TMenuDialog& PellivarkProgram::StartMenu()
{
    return m_startMenu->Window();
}

IStartMenu& PellivarkProgram::StartMenuService()
{
    return m_startMenu->Service();
}

LanguageContext& PellivarkProgram::Language()
{
    if (!m_language) {
        m_language = std::make_unique<LanguageContext>(LanguageContext{
            m_strings,
            m_items,
            m_targets,
            m_prompts,
            &m_startMenu->Window().Model(),
            [this] { return m_model != nullptr && m_model->SettingsDialogOpen; },
            [this] { return m_features != nullptr && m_features->WizardPending(); },
        });
    }
    return *m_language;
}

TutorTitleOf PellivarkProgram::UsersTutorTitleOf() const
{
    return [this](const TUserRec& rec) { return UsersTutorTitle(m_data.folders, rec); };
}

TextTargetSink PellivarkProgram::TextSink()
{
    return [this](const QString& key, std::function<void(const QString&)> setter) {
        m_targets.Register(key, std::move(setter));
    };
}

void PellivarkProgram::RegisterTexts()
{
    m_tutor->RegisterTexts();
    m_window->RegisterTextTargets(TextSink());
    m_resultsFeature->RegisterTexts();
    m_tutor->RegisterChooserTexts();
    m_startMenu->RegisterTexts();
    if (m_setupPages)
        m_setupPages->RegisterTexts();
    if (m_exerciseWindows)
        m_exerciseWindows->RegisterTexts();
}

void PellivarkProgram::RegisterCommands()
{
    // One registration per feature; the window makes its actions of what is registered here.
    // A registration refused (a command taken twice) is a fault of the program's own, logged
    // by the registry; the window then leaves that feature's entries out.
    if (m_setupPages)
        (void)m_setupPages->Register();
    (void)m_settingsMenu->Register(m_commands);
    (void)m_features->Register();
    (void)m_resultsFeature->Register();
    (void)m_metronome->Register(m_commands);
    (void)m_answerInput->Register();
    (void)m_help->Register(m_commands);
    m_menuCommands = std::make_unique<MainMenuCommands>(MainMenuContext{
        m_app.ProgramSettings,
        m_app.MainWindow,
        [this](int n, bool on) { m_window->SetToolWindowAllowed(n, on); },
        [this] { m_exercises->ApplyProgramSettings(); },
        [this] { m_midiOut.ResetControllers(); },
        [this] { m_midiOut.AllNotesOff(); },
    });
    (void)m_menuCommands->Register(m_commands);
    // The key names need a key signature on the identification window's staff.
    m_settingsMenu->SetKeyNameRule([this] {
        const std::optional<ExerciseKind> kind = m_app.MainWindow.CurrentKind;
        if (!kind || m_exercises->Identification(*kind) == nullptr)
            return true;
        return KeyNameEnabled(*kind, m_app.Setup.CurrentSetup);
    });
    m_settingsMenu->SetKeyNameShown([this](bool on) {
        if (m_app.MainWindow.CurrentKind) {
            if (TAkkord* identification =
                    m_exercises->Identification(*m_app.MainWindow.CurrentKind))
                identification->ShowKeyNames(on);
        }
    });
    MainCommandServices main;
    main.KindChosen = [this] { return m_app.MainWindow.CurrentKind.has_value(); };
    main.ViewTag = [this](int tag) { m_model->Speed1Click(tag); };
    main.ExerciseMenuOpens = [this](ExerciseKind kind) { m_model->AkkordProgress1Click(kind); };
    main.Close = [this] { m_window->close(); };
    main.About = [this] { ShowAbout(); };
    main.UserInformation = [this] {
        const std::optional<UserRenamed> renamed =
            AskUserInformation(m_app, m_data, m_prompts, m_strings);
        if (renamed && m_startMenu)
            m_startMenu->UserRenamed(renamed->Before, renamed->After);
        if (renamed && m_resultsFeature)
            m_resultsFeature->UserRenamed();
    };
    main.UserKnown = [this] { return m_app.Users.CurrentUser != nullptr; };
    main.NotAvailable = [this](const QString& text) {
        m_prompts.ShowInfo(text, m_strings.StrProgramTitle);
    };
    (void)RegisterMainCommands(m_commands, main);
}

TutorRun& PellivarkProgram::Tutor()
{
    return m_tutor->Run();
}

void PellivarkProgram::SetChooseTutor(std::function<int()> chooseTutor)
{
    m_tutor->SetChooseTutor(std::move(chooseTutor));
}

ResultsCommands* PellivarkProgram::Results()
{
    return m_resultsFeature ? m_resultsFeature->Results() : nullptr;
}

ReportsCommand* PellivarkProgram::Reports()
{
    return m_resultsFeature ? m_resultsFeature->Reports() : nullptr;
}

ExportImportCommand* PellivarkProgram::ExportImport()
{
    return m_resultsFeature ? m_resultsFeature->ExportImport() : nullptr;
}

TLevels* PellivarkProgram::SetupChooser()
{
    return m_setupPages ? m_setupPages->SetupChooser() : nullptr;
}

TChordOps* PellivarkProgram::ChordOps() const
{
    return m_setupPages ? m_setupPages->ChordOps() : nullptr;
}

TRytmeOps* PellivarkProgram::RytmeOps() const
{
    return m_setupPages ? m_setupPages->RytmeOps() : nullptr;
}

TMelodyOps* PellivarkProgram::MelodyOps() const
{
    return m_setupPages ? m_setupPages->MelodyOps() : nullptr;
}

void PellivarkProgram::StopAllSound()
{
    // Closing stops what sounds before it asks anything: the questions and the storing that
    // follow must not run beside a playing question, its notifications and its answer sound.
    if (m_app.MainWindow.CurrentKind) {
        if (TExerciseBaseClass* exercise = m_exercises->Window(*m_app.MainWindow.CurrentKind))
            exercise->StopPlaying();
    }
    m_midiOut.StopQueue();
    if (m_startMenu)
        m_startMenu->Service().StopIntro();
    if (m_answerSound)
        m_answerSound->Stop();
}

void PellivarkProgram::ApplyProgramSettings()
{
    IgnoreResult(m_applier->ApplyProgramSettings(),
                 "a Setting.dat that cannot be read was shown by its reading, and the defaults "
                 "are in force");
    MirrorSettingsIntoWindow();
}

void PellivarkProgram::StoreProgramSettings(bool asDefaults)
{
    IgnoreResult(m_applier->StoreProgramSettings(asDefaults),
                 "each write that failed was shown by the store");
}

void PellivarkProgram::MirrorSettingsIntoWindow()
{
    const TSettingsRec& settings = m_app.ProgramSettings;
    for (int n = 0; n < IToolWindows::kCount; ++n)
        m_window->SetToolWindowAllowed(
            n, settings.ToolWindows[static_cast<std::size_t>(n)].Visible != 0);
    m_window->SetAnswerSounds(AnswerSoundsOf(m_app.ProgramSettings, m_data.folders.ProgramFolder +
                                                                        QStringLiteral("Media/")));
    if (m_exercises)
        m_exercises->ApplyProgramSettings();
    // The menus' ticks follow the settings just applied.
    m_commands.Refresh();
}

void PellivarkProgram::StartMidiInput(ExerciseKind kind)
{
    // Rebuilt at every start, so changed remote notes count from the next window on.
    m_midiRouter->RebuildControlNotes();
    m_midiIn.StartMidiInput(static_cast<std::uint8_t>(KindNumber(kind)),
                            m_app.ProgramSettings.MidiInDevice);
}

TExerciseBaseClass* PellivarkProgram::TimerTarget(MainExerciseTimer timer) const
{
    const std::optional<ExerciseKind> kind = TimerTickTarget(
        timer, m_app.MainWindow.CurrentView, m_app.MainWindow.CurrentKind, m_modalGuard.Raised());
    return kind ? m_exercises->Window(*kind) : nullptr;
}

bool PellivarkProgram::SettingsDialogListening() const
{
    return m_model != nullptr && m_model->SettingsDialogOpen;
}

int PellivarkProgram::CurrentExerciseKind() const
{
    return m_app.MainWindow.CurrentKind ? KindNumber(*m_app.MainWindow.CurrentKind) : 0;
}

QObject* PellivarkProgram::Receiver(NotifyReceiver receiver, int exerciseKind) const
{
    switch (receiver) {
    case NotifyReceiver::SettingsDialog:
        return m_features ? m_features->SettingsDialogReceiver() : nullptr;
    case NotifyReceiver::Identification:
        if (const std::optional<ExerciseKind> kind = KindFromNumber(exerciseKind))
            return m_exercises->Window(*kind);
        return nullptr;
    case NotifyReceiver::IntervalComparison:
        return m_exercises->Window(ExerciseKind::IntervalComparison);
    case NotifyReceiver::RhythmImitation:
        return m_exercises->Window(ExerciseKind::RhythmImitation);
    case NotifyReceiver::RhythmReading:
        return m_exercises->Window(ExerciseKind::RhythmReading);
    case NotifyReceiver::RhythmErrorDetection:
        return m_exercises->Window(ExerciseKind::RhythmErrorDetection);
    case NotifyReceiver::MainWindow:
        return m_window.get();
    default:
        return nullptr;
    }
}

MidiVoiceSettings PellivarkProgram::MidiVoices() const
{
    return MidiVoicesOf(m_app.ProgramSettings);
}

} // namespace pv
