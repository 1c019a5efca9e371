/*
 * Builds, from the single settings record, the plain value structs each part of the program takes:
 * MIDI voices, identification settings, chord playback, rhythm exercise settings and answer
 * sounds. Each function copies fields into a fresh struct and keeps no state, so a caller sees
 * later changes to the record only by calling again. SoundOf turns each stored SoundRec into the
 * sequencer's SoundRecord field by field. The rhythm settings also ask TipOffered whether tip 6 is
 * allowed by the tips mask.
 */
#include "shell/settings/SettingsProjections.h"

#include "shell/tips/Tips.h"

namespace pv {

namespace {

/// The rhythm windows' tip.
constexpr int kRhythmTip = 6;

SoundRecord SoundOf(const SoundRec& rec)
{
    // This is aggregate initialisation, so the order channel, program, velocity, note must match
    // SoundRecord's member order.
    return SoundRecord{rec.Channel, rec.Program, rec.Velocity, rec.Note};
}

} // namespace

MidiVoiceSettings MidiVoicesOf(const TSettingsRec& settings)
{
    MidiVoiceSettings voices;
    voices.piano = SoundOf(settings.PianoVoice);
    voices.guitar = SoundOf(settings.GuitarVoice);
    voices.guitarNotTransposed = settings.GuitarNotTransposed;
    return voices;
}

AkkordSettings IdentificationSettingsOf(const TSettingsRec& settings)
{
    AkkordSettings result;
    result.ShowKeyName = settings.ShowKeyName;
    // TipsOffered is set true on every call; which tips actually appear is left to TipsMask.
    result.TipsOffered = true;
    result.TipsMask = settings.TipsMask;
    result.NoteIdentification = settings.NoteIdentification;
    result.AutoNewQuestion = settings.AutoNewQuestion;
    result.AutoNewQuestionOnlyRight = settings.AutoNewOnlyAfterRight;
    return result;
}

AkkordPlaybackSettings ChordPlaybackOf(const TSettingsRec& settings)
{
    AkkordPlaybackSettings playback;
    playback.Metronome = settings.MetronomeOn;
    playback.CountIn = settings.CountIn;
    playback.FirstBeatSound = SoundOf(settings.FirstBeatSound);
    playback.BeatSound = SoundOf(settings.BeatSound);
    return playback;
}

RhythmExerciseSettings RhythmSettingsOf(const TSettingsRec& settings)
{
    RhythmExerciseSettings result;
    result.PassMark = settings.RepeatThreshold;
    result.AutoNewQuestion = settings.AutoNewQuestion;
    result.AutoNewQuestionOnlyRight = settings.AutoNewOnlyAfterRight;
    result.OutputDelay = settings.OutputDelay;
    result.NotationSpacing = settings.RhythmSpacing;
    result.Playback.ClapSound = SoundOf(settings.ClapSound);
    result.Playback.BeatSound = SoundOf(settings.BeatSound);
    result.Playback.FirstBeatSound = SoundOf(settings.FirstBeatSound);
    result.Playback.WithMetronome = settings.RhythmsWithMetronome;
    result.TipOffered = TipOffered(settings.TipsMask, kRhythmTip);
    return result;
}

AnswerSoundChoice AnswerSoundsOf(const TSettingsRec& settings, const QString& mediaFolder)
{
    // mediaFolder is passed through unchanged; the caller decides where the sound files are found.
    return {settings.SoundEffectsOn, mediaFolder, settings.RightSound, settings.WrongSound};
}

} // namespace pv
