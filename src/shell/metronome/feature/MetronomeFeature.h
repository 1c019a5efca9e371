// The metronome made from the shell's services: the click and visual metronome buttons with
// their menu entries, and the tempo slider, whose tempo the rhythm windows keep in their own
// engines.
#pragma once

#include "shell/metronome/MetronomeControls.h"

namespace pv {

class ISequencer;
struct MainWindowHandlers;
struct ShellServices;

class MetronomeFeature
{
public:
    /// sequencer plays the click and must outlive the feature.
    MetronomeFeature(ShellServices& services, ISequencer& sequencer);
    MetronomeFeature(const MetronomeFeature&) = delete;
    MetronomeFeature& operator=(const MetronomeFeature&) = delete;

    /// The window's buttons and slider as the settings bring them in line.
    void Wire(MainWindowHandlers& handlers);
    /// The two toggles' rows (their one registration).
    bool Register();

private:
    /// Every rhythm window that keeps its tempo in its own engine takes tempo.
    void SetRhythmTempo(int tempo);

    ShellServices& m_s;
    MetronomeControls m_controls;
};

} // namespace pv
