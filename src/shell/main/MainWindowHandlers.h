// What the main window hands on to the program: the user's clicks and the window's own
// events. The features fill in what is theirs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QString>

namespace pv {

/// What the main window hands on to the program: the user's clicks and the window's own events.
struct MainWindowHandlers
{
    /// A view button, exercise button or exercise menu entry was chosen (its view tag).
    std::function<void(int tag)> ViewTag;
    /// The window is shown (the first show finishes start-up).
    std::function<void()> Show;
    /// The user wants to close; false keeps the program open.
    std::function<bool()> CloseQuery;
    /// The clock timer fired (when Timer1Due said it would).
    std::function<void()> Timer1Timer;
    /// While the clock timer is on: milliseconds until its next tick is of use, or none while
    /// nothing it shows moves (it then sleeps). Unset: once a second.
    std::function<std::optional<int>()> Timer1Due;
    /// The automatic-new-question timer fired.
    std::function<void()> AutoNewQuestTimer;
    /// Hides the splash window.
    std::function<void()> HideSplash;
    /// The setup chooser, modal.
    std::function<void()> SetupChooser;
    /// The exercise clock label's hint as the pointer rests on it; none: no hint.
    std::function<std::optional<QString>()> Label7Hint;
    /// A tool window's visible byte, set by the user closing its bar.
    std::function<void(int n, bool on)> ToolWindowFlag;
    /// MIDI input goes nowhere from now on (the device stays open).
    std::function<void()> StopMidiInput;
    /// A MIDI input message arrived for target (a kind 1..10, the settings dialog, the editor).
    std::function<void(std::uint32_t message, int target)> MidiInData;
    /// The metronome's controls follow the settings (nothing is toggled).
    std::function<void()> MetroClick;
    /// The visual metronome's controls follow the settings.
    std::function<void()> SpeedButton12Click;
    /// The tempo slider moved to position.
    std::function<void(int position)> TrackBar1Change;
    /// The 150 ms light timer fired.
    std::function<void()> LightDisplaytimeTimer;
    /// The answer-button blink timer fired.
    std::function<void()> AnswerbuttonBlinkTimer;
    /// The microphone's pitch message and onset message (wparam, lparam).
    std::function<void(std::uint8_t wparam)> WaveInPitch;
    std::function<void(std::uint32_t wparam, std::uint32_t lparam)> WaveInOnset;
    /// An exercise window stops the microphone as it is left.
    std::function<void()> WaveInStop;
    /// The tutor's progress labels follow the current exercise.
    std::function<void()> ShowTutorProgress;
    /// A scored answer: true when it ends the tutor's step, which then ends once the exercise
    /// has returned to the event loop.
    std::function<bool()> TutorTakesAnswer;
    /// The tutor's progress labels were clicked.
    std::function<void()> Panel2Click;
    /// Shows tip n; true when it stays offered.
    std::function<bool(int n)> ShowTip;
    /// The exercise windows' tip buttons follow the tips mask.
    std::function<void(std::uint32_t tipsMask)> ApplyShownControls;
    /// A view switch: the Answer Input menu follows the new view and kind.
    std::function<void()> AnswerInputFollowsView;
};

} // namespace pv
