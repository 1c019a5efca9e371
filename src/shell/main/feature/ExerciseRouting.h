// Where the exercise windows' outside events go: MIDI input with its remote-control notes, the
// sequencer's notifications, the main window's exercise timers, and the stop of every sound.
// The dialogs that take MIDI input themselves (program settings, item editor) are made later
// and joined by ListenTo.
#pragma once

#include "music/sequencer/NotifyRouting.h"
#include "shell/main/MainTimers.h"
#include "shell/main/MainWindowUi.h"

#include <bitset>
#include <cstdint>
#include <memory>

namespace pv {

class AnswerSoundEffect;
class ExerciseMidiInTargets;
class ISettingsDialogPort;
class MidiInRouter;
class SettingsMenuCommands;
class TChordOps;
class TExerciseBaseClass;
class TMidiIn;
struct MainWindowHandlers;
struct ShellServices;

class ExerciseRouting final : public IMidiInputStart, public INotifyTargets
{
public:
    /// Every reference must outlive the routing.
    ExerciseRouting(ShellServices& services, TMidiIn& midiIn, AnswerSoundEffect& answerSound,
                    SettingsMenuCommands& settingsMenu);
    ~ExerciseRouting() override;
    ExerciseRouting(const ExerciseRouting&) = delete;
    ExerciseRouting& operator=(const ExerciseRouting&) = delete;

    /// The dialogs and the start menu, once they are made; the item editor and the start menu
    /// are null when their windows could not be made.
    void ListenTo(ISettingsDialogPort& settings, TChordOps* itemEditor, IStartMenu* startMenu);
    /// The main window's exercise timers and its MIDI input.
    void Wire(MainWindowHandlers& handlers);

    /// The notes that press the control buttons when MIDI remote control is on.
    std::bitset<256>& ControlNotes();
    /// The current exercise's playback, the sequencer, the intro and the answer sound.
    void StopAllSound();

    // IMidiInputStart
    void StartMidiInput(ExerciseKind kind) override;

    // INotifyTargets
    bool SettingsDialogListening() const override;
    int CurrentExerciseKind() const override;
    QObject* Receiver(NotifyReceiver receiver, int exerciseKind) const override;

private:
    /// The current exercise window when a tick of timer reaches it, else null.
    TExerciseBaseClass* TimerTarget(MainExerciseTimer timer) const;
    void ShowKeyNames(bool on);

    ShellServices& m_s;
    TMidiIn& m_midiIn;
    AnswerSoundEffect& m_answerSound;
    ISettingsDialogPort* m_settings = nullptr;
    TChordOps* m_itemEditor = nullptr;
    IStartMenu* m_startMenu = nullptr;
    std::unique_ptr<ExerciseMidiInTargets> m_targets;
    /// Where MIDI input goes, with the control notes; over the settings and the windows.
    std::unique_ptr<MidiInRouter> m_router;
};

} // namespace pv
