// What each part of the program reads of the settings record: the MIDI voices, the
// identification and rhythm windows' settings, the chord exercises' playback and the answer
// sounds. Each is made afresh from the record in force whenever it is asked for.
#pragma once

#include "exercises/base/AnswerSound.h"
#include "exercises/identification/AkkordModel.h"
#include "exercises/identification/AkkordPlayback.h"
#include "exercises/rhythmexercise/RhythmExerciseModel.h"
#include "music/files/SettingsRecord.h"
#include "music/sequencer/MidiVoiceSettings.h"

#include <QString>

namespace pv {

MidiVoiceSettings MidiVoicesOf(const TSettingsRec& settings);
AkkordSettings IdentificationSettingsOf(const TSettingsRec& settings);
AkkordPlaybackSettings ChordPlaybackOf(const TSettingsRec& settings);
RhythmExerciseSettings RhythmSettingsOf(const TSettingsRec& settings);
/// The answer sounds, their files in mediaFolder.
AnswerSoundChoice AnswerSoundsOf(const TSettingsRec& settings, const QString& mediaFolder);

/// The MIDI output's voices, read from the record in force at every playback.
class SettingsVoices final : public IMidiVoiceSettings
{
public:
    /// settings must outlive the voices.
    explicit SettingsVoices(const TSettingsRec& settings) : m_settings(settings) {}
    MidiVoiceSettings MidiVoices() const override { return MidiVoicesOf(m_settings); }

private:
    const TSettingsRec& m_settings;
};

} // namespace pv
