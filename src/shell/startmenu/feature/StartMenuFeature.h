// The start menu made from the shell's services: its window in the work area, its intro
// music, the exercises' descriptions it shows, and the menu as the main window's decisions
// see it.
#pragma once

#include "shell/main/MainWindowUi.h"

#include <array>
#include <functional>
#include <memory>

#include <QString>

namespace pv {

class IMidiFilePlayer;
class StartMenuIntro;
class TMenuDialog;
struct ShellServices;

class StartMenuFeature final : private IStartMenu
{
public:
    /// player plays the intro and must outlive the feature. A failure throws (the menu goes
    /// with the other standard forms).
    StartMenuFeature(ShellServices& services, IMidiFilePlayer& player);
    ~StartMenuFeature() override;
    StartMenuFeature(const StartMenuFeature&) = delete;
    StartMenuFeature& operator=(const StartMenuFeature&) = delete;

    TMenuDialog& Window() { return *m_menu; }
    IStartMenu& Service() { return *this; }
    /// Where the web-page line leads.
    void SetWebLink(std::function<void()> open) { m_webLink = std::move(open); }
    /// The window's texts and the exercises' descriptions.
    void RegisterTexts();
    /// The welcome line greets the user by the name the user now has.
    void UserRenamed(const QString& before, const QString& after);

private:
    // IStartMenu
    void Start() override;
    void StopIntro() override;
    std::optional<QString> WelcomeLine() const override;
    void SetWelcomeLine(const QString& line) override;

    ShellServices& m_s;
    std::unique_ptr<StartMenuIntro> m_intro;
    TMenuDialog* m_menu = nullptr;
    std::function<void()> m_webLink;
    /// The exercise descriptions the menu shows, by kind (language texts).
    std::array<QString, 10> m_descriptions{};
};

} // namespace pv
