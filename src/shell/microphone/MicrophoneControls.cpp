// The microphone button and the microphone's messages.
#include "shell/microphone/MicrophoneControls.h"

#include "music/input/MicInput.h"
#include "music/input/MicLibrary.h"
#include "music/input/WaveInEvents.h"

namespace pv {

namespace {

// Maps a listening mode to the exercise kind that takes its messages. Only modes 0 to 255 are
// looked up. A mode unknown to KindFromNumber gives nothing, and so does a kind the microphone
// does not answer or one whose taps flag differs from taps. Pitch routing and tap routing
// therefore never pick the same kind.
std::optional<ExerciseKind> AnsweringKind(std::uint32_t waveInMode, bool taps)
{
    if (waveInMode > 255)
        return std::nullopt;
    const std::optional<ExerciseKind> kind = KindFromNumber(static_cast<int>(waveInMode));
    if (!kind)
        return std::nullopt;
    const ExerciseKindFacts& facts = KindFacts(*kind);
    if (!facts.MicrophoneAnswers || facts.MicrophoneHearsTaps != taps)
        return std::nullopt;
    return kind;
}

} // namespace

std::optional<ExerciseKind> WaveInPitchTarget(std::uint32_t waveInMode)
{
    return AnsweringKind(waveInMode, false);
}

WaveInOnsetAction DecideWaveInOnset(std::uint32_t wparam, std::uint32_t waveInMode)
{
    // Below the onset code the message is the microphone's own. It is acknowledged while the mode
    // is non-zero and dropped when the mode is 0.
    if (wparam < WaveInOnsetEvent::kOnset) {
        return {waveInMode != 0 ? WaveInOnsetActionKind::Acknowledge : WaveInOnsetActionKind::Drop,
                std::nullopt};
    }
    if (const std::optional<ExerciseKind> kind = AnsweringKind(waveInMode, true))
        return {WaveInOnsetActionKind::RecordTap, kind};
    // A real onset in a mode with no tap-answering kind falls to the default: Drop, with no kind.
    return {};
}

MicrophoneControls::MicrophoneControls(MicrophoneContext context) : m_c(std::move(context)) {}

void MicrophoneControls::Switch(bool on)
{
    m_c.State.MicrophoneOn = on;
    m_c.Ui.SetDown(MainControl::SpeedButton3, on);
    if (!on) {
        WaveInStop();
        return;
    }
    // Open is tried only until it first succeeds. MicrophoneOpen then stays set, so later presses
    // skip it.
    if (!m_c.MicrophoneOpen)
        m_c.MicrophoneOpen = m_c.Input.Open(m_c.Receiver);
    // A failed open clears both the wish and the button, so state and button both show off.
    if (!m_c.MicrophoneOpen) {
        m_c.State.MicrophoneOn = false;
        m_c.Ui.SetDown(MainControl::SpeedButton3, false);
        return;
    }
    // A press while listening starts anew: the settings may have changed meanwhile.
    m_c.Input.WaveInSetup(m_c.Settings.RhythmSensitivity, m_c.Settings.ToneSensitivity,
                          m_c.Settings.HighPrecision ? 1 : 0);
    // With no current exercise the microphone is configured but does not listen yet.
    // ExerciseEntered starts it later.
    if (m_c.State.CurrentKind)
        m_c.Input.WaveInStart(static_cast<std::uint8_t>(KindNumber(*m_c.State.CurrentKind)));
}

void MicrophoneControls::WaveInPitch(std::uint8_t wparam)
{
    const std::uint32_t mode = m_c.Input.WaveInMode();
    if (mode != 0)
        m_c.Library.Acknowledge(wparam);
    // The note is fetched in every mode, so the engine's slot is taken even when dropped.
    const auto note = static_cast<int>(m_c.Library.FetchNote(wparam) & 0xFFU);
    // Behind an open box the exercise is the box's to keep as it is, as with MIDI input.
    if (Guarded())
        return;
    const std::optional<ExerciseKind> kind = WaveInPitchTarget(mode);
    if (kind && m_c.MicPitchInput)
        m_c.MicPitchInput(*kind, note);
}

void MicrophoneControls::WaveInOnset(std::uint32_t wparam, std::uint32_t lparam)
{
    const WaveInOnsetAction action = DecideWaveInOnset(wparam, m_c.Input.WaveInMode());
    switch (action.Action) {
    case WaveInOnsetActionKind::Acknowledge:
        m_c.Library.Acknowledge(wparam);
        break;
    case WaveInOnsetActionKind::RecordTap:
        // The tap is dropped, not queued, while a modal guard is raised or when no RecordTap
        // handler is set.
        if (m_c.RecordTap && !Guarded())
            m_c.RecordTap(*action.Kind, lparam);
        break;
    case WaveInOnsetActionKind::Drop:
        break;
    }
}

bool MicrophoneControls::Guarded() const
{
    return m_c.Modal != nullptr && m_c.Modal->Raised();
}

void MicrophoneControls::ExerciseEntered(ExerciseKind kind)
{
    // Listening starts only when the microphone was opened, the user wants it on, and the kind
    // answers by microphone. The kind's number becomes the listening mode.
    if (!m_c.MicrophoneOpen || !m_c.State.MicrophoneOn || !KindFacts(kind).MicrophoneAnswers)
        return;
    m_c.Input.WaveInStart(static_cast<std::uint8_t>(KindNumber(kind)));
}

void MicrophoneControls::WaveInStop()
{
    // The note being sung has ended with the listening: it is entered before the stop, which
    // then drops every reading still on its way.
    if (const std::optional<ExerciseKind> kind = WaveInPitchTarget(m_c.Input.WaveInMode());
        kind && m_c.ReleaseNote)
        m_c.ReleaseNote(*kind);
    m_c.Input.WaveInStop();
}

void MicrophoneControls::Close()
{
    m_c.Input.Close();
}

std::vector<CommandRow> MicrophoneControls::Rows()
{
    CommandRow button;
    button.Id = QStringLiteral("SpeedButton3");
    button.Text = QStringLiteral("Microphone");
    button.Checkable = true;
    button.Button = button.Id;
    button.Hint = QStringLiteral("Microphone input");
    // The command captures this, so it must not run after these controls are destroyed.
    button.Run = [this] { SpeedButton3Click(); };
    return {button};
}

bool MicrophoneControls::Register(CommandRegistry& registry)
{
    return registry.Register(QStringLiteral("microphone"), Rows());
}

} // namespace pv
