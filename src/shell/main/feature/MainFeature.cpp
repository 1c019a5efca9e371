// The main window's own part of the program, bound to the running program.
#include "shell/main/feature/MainFeature.h"

#include "music/sequencer/MidiOut.h"
#include "shell/app/ShellServices.h"
#include "shell/main/MainCommands.h"
#include "shell/main/MainWindowHandlers.h"
#include "shell/main/PellivarkMainModel.h"
#include "shell/main/feature/ExerciseRouting.h"
#include "shell/main/ui/ExerciseWindowSet.h"
#include "shell/menu/MainMenuCommands.h"
#include "shell/settings/FirstRunStore.h"
#include "shell/settings/SettingsMenuCommands.h"
#include "shell/settings/SoundProblemStore.h"
#include "shell/startmenu/ui/TVelkommen.h"
#include "shell/state/AppState.h"
#include "shell/tutor/TTutorDefine.h"

#include <QLabel>

namespace pv {

// The model is made at once, so Model() can be used as soon as the feature exists.
MainFeature::MainFeature(ShellServices& services, MainFeatureParts parts)
    : m_s(services), m_p(std::move(parts))
{
    MakeModel();
}

MainFeature::~MainFeature() = default;

void MainFeature::MakeModel()
{
    // The services are given in the declared order of MainModelServices' members. Reordering them
    // here would bind the wrong references.
    m_model = std::make_unique<PellivarkMainModel>(MainModelServices{
        m_s.Window.Controls(),
        m_s.Exercises,
        m_s.App.Sessions,
        m_p.StartMenu,
        m_p.Tutor,
        m_p.Routing,
        m_p.Settings,
        m_p.Wizard,
        m_s.Prompts,
        m_s.Strings,
        m_s.Data,
        m_s.App,
        m_s.App.MainWindow,
        m_s.App.Setup,
        m_s.Clock,
        m_s.Results,
        m_s.Tutor.UsersTutorTitles(),
    });
    // A kind counts as available only if its exercise window could be made.
    for (ExerciseKind kind : kExerciseKinds)
        m_model->SetKindAvailable(kind, m_s.Exercises.Window(kind) != nullptr);
    m_model->SetCommandLineArgument(m_p.CommandLineArgument);
    // The path is copied into the source, and the first-run decision is made anew on each call. An
    // empty path uses the default store, any other path the store at that path.
    m_model->SetFirstRunSource([path = m_p.FirstRunStorePath] {
        if (path.isEmpty())
            return FirstRunStore().DecideFirstRun();
        return FirstRunStore(path).DecideFirstRun();
    });
    // The sound-problem filter uses the same store choice as the first-run source. It passes on
    // what Tell returns for the device and problem.
    m_s.MidiOut.SetSoundProblemFilter(
        [path = m_p.FirstRunStorePath](const QString& device, const QString& problem) {
            return path.isEmpty() ? SoundProblemStore().Tell(device, problem)
                                  : SoundProblemStore(path).Tell(device, problem);
        });
}

void MainFeature::Wire(MainWindowHandlers& handlers)
{
    // After a view tag from the window, the commands are refreshed so their states follow the new
    // view. The command path registered below does not refresh.
    handlers.ViewTag = [this](int tag) {
        m_model->Speed1Click(tag);
        m_s.Commands.Refresh();
    };
    handlers.Show = [this] { m_model->FormShow(); };
    // Sound stops before the close query, for the reasons given in StopAllSound.
    handlers.CloseQuery = [this] {
        m_p.Routing.StopAllSound();
        return m_model->FormCloseQuery();
    };
    handlers.Timer1Timer = [this] { m_s.Clock.Timer1Timer(); };
    handlers.Timer1Due = [this] { return m_s.Clock.NextTickMs(); };
    handlers.HideSplash = [this] {
        if (m_p.HideSplash)
            m_p.HideSplash();
    };
    handlers.ToolWindowFlag = [&menu = m_p.SettingsMenu](int n, bool on) {
        menu.SetToolWindowFlag(n, on);
    };
}

bool MainFeature::Register()
{
    // The menu commands get their setting changes as callbacks into the window, the exercise set
    // and the MIDI output.
    m_menuCommands = std::make_unique<MainMenuCommands>(MainMenuContext{
        m_s.App.ProgramSettings,
        m_s.App.MainWindow,
        [this](int n, bool on) { m_s.Window.SetToolWindowAllowed(n, on); },
        [this] { m_s.Exercises.ApplyProgramSettings(); },
        [this] { m_s.MidiOut.ResetControllers(); },
        [this] { m_s.MidiOut.AllNotesOff(); },
    });
    const bool registered = m_menuCommands->Register(m_s.Commands);
    // The main commands are registered even when the menu registration failed. The result is true
    // only when both succeed.
    return RegisterMainCommands() && registered;
}

bool MainFeature::RegisterMainCommands()
{
    MainCommandServices main;
    main.KindChosen = [this] { return m_s.App.MainWindow.CurrentKind.has_value(); };
    main.ViewTag = [this](int tag) { m_model->Speed1Click(tag); };
    main.ExerciseMenuOpens = [this](ExerciseKind kind) { m_model->AkkordProgress1Click(kind); };
    main.Close = [this] { m_s.Window.Widget().close(); };
    main.About = [this] { ShowAbout(); };
    main.UserInformation = [this] {
        const std::optional<UserRenamed> renamed =
            AskUserInformation(m_s.App, m_s.Data, m_s.Prompts, m_s.Strings);
        // Renamed is told only when a name actually changed and a receiver was given.
        if (renamed && m_p.Renamed)
            m_p.Renamed(*renamed);
    };
    main.UserKnown = [this] { return m_s.App.Users.CurrentUser != nullptr; };
    main.NotAvailable = [this](const QString& text) {
        m_s.Prompts.ShowInfo(text, m_s.Strings.StrProgramTitle);
    };
    return pv::RegisterMainCommands(m_s.Commands, main);
}

void MainFeature::ShowAbout()
{
    QWidget& window = m_s.Window.Widget();
    // The splash is made once and then reused. The QPointer resets if it is destroyed, and the
    // next About makes a new one.
    if (!m_about) {
        m_about = new TVelkommen(&window);
        m_about->setObjectName(QStringLiteral("AboutSplash"));
    }
    m_about->Label11()->setVisible(true);
    // The splash is centred over the main window before it is shown and raised.
    m_about->move(window.geometry().center() - m_about->rect().center());
    m_about->show();
    m_about->raise();
}

} // namespace pv
