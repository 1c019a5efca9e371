// The main window's own part of the program made from the shell's services: its model (the view
// switch, the first show, the close query) with the first-run source and the sound-problem
// filter, the window's events, the main and tool-window menu commands and the About splash.
#pragma once

#include "shell/main/MainCommands.h"

#include <functional>
#include <memory>

#include <QPointer>
#include <QString>

namespace pv {

class ExerciseRouting;
class IConfigWizard;
class IProgramSettingsService;
class IStartMenu;
class ITutor;
class MainMenuCommands;
class PellivarkMainModel;
class SettingsMenuCommands;
class TVelkommen;
struct MainWindowHandlers;
struct ShellServices;

/// What the main part reaches beyond the shell's services; every reference must outlive it.
struct MainFeatureParts
{
    IStartMenu& StartMenu;
    ITutor& Tutor;
    IProgramSettingsService& Settings;
    IConfigWizard& Wizard;
    /// MIDI input, the exercise timers and the stop of every sound.
    ExerciseRouting& Routing;
    SettingsMenuCommands& SettingsMenu;
    /// The first argument of the command line; empty when none was given.
    QString CommandLineArgument;
    /// Where the first-run value and the told sound problems are kept (an INI file); empty:
    /// the user's own settings store.
    QString FirstRunStorePath;
    /// Hides the splash window (the first show ends with it); empty: there is none.
    std::function<void()> HideSplash;
    /// Tells the windows that name the user of a name changed in User information.
    std::function<void(const UserRenamed&)> Renamed;
};

class MainFeature
{
public:
    MainFeature(ShellServices& services, MainFeatureParts parts);
    ~MainFeature();
    MainFeature(const MainFeature&) = delete;
    MainFeature& operator=(const MainFeature&) = delete;

    PellivarkMainModel& Model() { return *m_model; }
    /// The main window's events: view tags, show, close, the clock and the tool-window flags.
    void Wire(MainWindowHandlers& handlers);
    /// The main window's own commands and the tool windows' and the MIDI output's entries
    /// (their one registration each).
    bool Register();
    /// The splash as the About command shows it; null until it was asked for.
    TVelkommen* AboutWindow() const { return m_about.data(); }

private:
    void MakeModel();
    bool RegisterMainCommands();
    /// The splash again, with its build label (About).
    void ShowAbout();

    ShellServices& m_s;
    MainFeatureParts m_p;
    std::unique_ptr<PellivarkMainModel> m_model;
    std::unique_ptr<MainMenuCommands> m_menuCommands;
    QPointer<TVelkommen> m_about;
};

} // namespace pv
