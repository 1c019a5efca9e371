/*
 * Routes MIDI input to a numbered target through TMidiIn, using the settings' input device. Lend
 * remembers the current target before handing the notes to a borrower, and GiveBack restores that
 * target or stops input.
 */
#include "shell/main/MidiInLending.h"

#include "music/input/MidiIn.h"

namespace pv {

std::uint8_t MidiInTarget::Target() const
{
    return m_in.Target();
}

void MidiInTarget::Start(std::uint8_t target)
{
    m_in.StartMidiInput(target, m_settings.MidiInDevice);
}

void MidiInTarget::Stop()
{
    m_in.StopMidiInput();
}

void MidiInLending::Lend(std::uint8_t borrower)
{
    m_before = m_in.Target();
    if (m_settings.MidiInputOn)
        m_in.Start(borrower);
}

void MidiInLending::GiveBack()
{
    if (m_before == kMidiInNobody)
        m_in.Stop();
    else
        m_in.Start(m_before);
}

} // namespace pv
