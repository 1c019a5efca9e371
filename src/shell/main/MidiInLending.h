// MIDI input lent to a dialog (the item editor) that takes the notes while it is open, and
// given back to whoever had it before.
#pragma once

#include "music/files/SettingsRecord.h"

#include <cstdint>

namespace pv {

class TMidiIn;

/// The MIDI input as the lending sees it.
class IMidiInTarget
{
public:
    virtual ~IMidiInTarget() = default;
    /// Who takes the notes now (kMidiInNobody: nobody).
    virtual std::uint8_t Target() const = 0;
    /// The notes go to target, from the settings' input device.
    virtual void Start(std::uint8_t target) = 0;
    /// The notes go nowhere (the device stays open).
    virtual void Stop() = 0;
};

/// The program's MIDI input as its target.
class MidiInTarget final : public IMidiInTarget
{
public:
    MidiInTarget(TMidiIn& in, TSettingsRec& settings) : m_in(in), m_settings(settings) {}
    std::uint8_t Target() const override;
    void Start(std::uint8_t target) override;
    void Stop() override;

private:
    TMidiIn& m_in;
    TSettingsRec& m_settings;
};

class MidiInLending
{
public:
    MidiInLending(IMidiInTarget& in, const TSettingsRec& settings) : m_in(in), m_settings(settings)
    {
    }

    /// The borrower takes the notes while MIDI input is on; who had them is remembered.
    void Lend(std::uint8_t borrower);
    /// Whoever had the notes before the lending takes them again; nobody: they go nowhere.
    void GiveBack();

private:
    IMidiInTarget& m_in;
    const TSettingsRec& m_settings;
    std::uint8_t m_before = 0;
};

} // namespace pv
