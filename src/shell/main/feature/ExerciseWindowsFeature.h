// The exercise windows made from the shell's services: the identification windows, interval
// comparison and the rhythm windows, each in the work area and in the set the features reach
// them through, with their texts.
#pragma once

namespace pv {

class SettingsMenuCommands;
struct ShellServices;

class ExerciseWindowsFeature
{
public:
    /// Makes every window.
    /// A piano voice stepped in an exercise is kept by settingsMenu.
    ExerciseWindowsFeature(ShellServices& services, SettingsMenuCommands& settingsMenu);
    ExerciseWindowsFeature(const ExerciseWindowsFeature&) = delete;
    ExerciseWindowsFeature& operator=(const ExerciseWindowsFeature&) = delete;

    /// The control strips' captions, the questions' prompts and the tools' hints.
    void RegisterTexts();

private:
    void MakeIdentificationWindows();
    void MakeComparisonWindow();
    void MakeRhythmWindows();
    void RegisterIdentificationTexts();

    ShellServices& m_s;
    SettingsMenuCommands& m_settingsMenu;
};

} // namespace pv
