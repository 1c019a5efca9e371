// The Answer Input menu and the microphone made from the shell's services: which panels the
// identification windows show, MIDI input and the microphone switched on and off, and where
// what the microphone hears goes.
#pragma once

#include <memory>

namespace pv {

class AnswerInputCommands;
class IMicLibrary;
class IMidiInputStart;
class MicInput;
class MicrophoneControls;
class SettingsMenuCommands;
class SetupPages;
class TMidiIn;
struct MainWindowHandlers;
struct ShellServices;

/// What the answer input reaches beyond the shell's services; each must outlive it.
struct AnswerInputDevices
{
    MicInput& Microphone;
    IMicLibrary& MicLibrary;
    /// Set on the microphone's first successful open (the main window's flag).
    bool& MicrophoneOpen;
    IMidiInputStart& MidiStart;
    TMidiIn& MidiIn;
    SettingsMenuCommands& SettingsMenu;
    /// Null when the setup pages could not be made.
    const SetupPages* Pages = nullptr;
};

class AnswerInputFeature
{
public:
    AnswerInputFeature(ShellServices& services, AnswerInputDevices devices);
    ~AnswerInputFeature();
    AnswerInputFeature(const AnswerInputFeature&) = delete;
    AnswerInputFeature& operator=(const AnswerInputFeature&) = delete;

    AnswerInputCommands& Commands() { return *m_commands; }
    MicrophoneControls& Microphone() { return *m_microphone; }
    /// The microphone button and the Answer Input menu (their one registration each).
    bool Register();
    /// The microphone's messages and the view switch's hand-over.
    void Wire(MainWindowHandlers& handlers);

private:
    void MakeMicrophone();
    void MakeCommands();

    ShellServices& m_s;
    AnswerInputDevices m_d;
    std::unique_ptr<MicrophoneControls> m_microphone;
    std::unique_ptr<AnswerInputCommands> m_commands;
};

} // namespace pv
