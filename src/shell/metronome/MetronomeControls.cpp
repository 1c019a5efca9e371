/*
 * The metronome controls take their display from sequencer codes, the current kind and the tempo
 * bar: a pendulum with beat boxes, a tempo label, and the place a new tempo goes. The audible
 * metronome and the visual one are switches kept in the settings record and mirrored onto the menu
 * ticks and tool buttons. Their handlers flip the setting only when fromSender is true; with false
 * they only show the stored state again. Rows gives both commands as rows whose Run passes true.
 */
#include "shell/metronome/MetronomeControls.h"

#include "music/base/ExerciseKindUi.h"

#include <algorithm>
#include <utility>

namespace pv {

// The low four bits give the first field and bits 8–15 the second; bits 4–7 are dropped. For
// example, 0x0302 gives 2 and 3.
SequencerBeat SequencerBeatOf(std::uint32_t code)
{
    return SequencerBeat{static_cast<int>(code & 0x0Fu), static_cast<int>((code >> 8) & 0xFFu)};
}

TempoTarget TempoTargetOf(std::optional<ExerciseKind> kind)
{
    // With no current kind, the tempo goes nowhere. Kinds whose tempo is driven by rhythm engines
    // send it to the rhythm windows, and all other kinds store it as the default tempo.
    if (!kind)
        return TempoTarget::None;
    return KindUi(*kind).Tempo == KindTempo::RhythmEngines ? TempoTarget::RhythmWindows
                                                           : TempoTarget::DefaultTempo;
}

QString TempoLabel(int position)
{
    return QStringLiteral("= ") + QString::number(position);
}

namespace {

// Fewer beats get a wider side margin: 17 for up to 2 beats, 14 for 3, 8 for 4–5 and 2 beyond
// that.
int MarginOf(int beatsPerBar)
{
    if (beatsPerBar <= 2)
        return 17;
    if (beatsPerBar == 3)
        return 14;
    if (beatsPerBar <= 5)
        return 8;
    return 2;
}

std::uint32_t ColourOf(int box, int beat)
{
    // Beat 0 leaves every box silver. On beat 1 the first box is lime, on any later beat the
    // matching box is green, and the rest stay silver.
    if (beat == 0)
        return kMetronomeSilver;
    if (box == 1 && beat == 1)
        return kMetronomeLime;
    if (box == beat)
        return kMetronomeGreen;
    return kMetronomeSilver;
}

} // namespace

MetronomePicture MetronomePictureOf(int width, int height, int beat, int beatsPerBar, int swing)
{
    MetronomePicture picture;
    picture.PendulumX = (width - kPendulumWidth) / 2;
    picture.PendulumY = 1;
    // Any swing value other than kPendulumRight counts as left.
    const int current = swing == kPendulumRight ? kPendulumRight : kPendulumLeft;
    if (beat != 0) {
        picture.Pendulum = current;
        picture.NextSwing = 1 - current;
    } else {
        // While resting, the next swing keeps the current side instead of turning to the other
        // one.
        picture.Pendulum = kPendulumRest;
        picture.NextSwing = current;
    }
    // A bar of zero or fewer beats gives the pendulum alone, which also avoids dividing by zero
    // below.
    if (beatsPerBar <= 0)
        return picture;
    const int margin = MarginOf(beatsPerBar);
    // For width 200 and 4 beats the margin is 8 and boxWidth is (200 − 16) / 4 = 46. Box 1 then
    // spans x 9..53 and box 2 spans x 55..99. Each box is a square of side boxWidth − 2, resting
    // on the bottom edge.
    const int boxWidth = (width - 2 * margin) / beatsPerBar;
    for (int i = 1; i <= beatsPerBar; ++i) {
        MetronomeBox box{(i - 1) * boxWidth + margin + 1, height - boxWidth + 2,
                         i * boxWidth + margin - 1, height, ColourOf(i, beat)};
        // On a narrow width the boxes have no area and are skipped, so the picture can hold fewer
        // boxes than beats.
        if (box.Right <= box.Left || box.Bottom <= box.Top)
            continue;
        picture.Boxes.push_back(box);
    }
    return picture;
}

MetronomeControls::MetronomeControls(MetronomeContext context) : m_c(std::move(context)) {}

void MetronomeControls::MetroClick(bool fromSender)
{
    // The setting changes first, so the tick, the button and the sequencer below all show the new
    // value.
    if (fromSender)
        m_c.Settings.MetronomeOn = !m_c.Settings.MetronomeOn;
    const bool on = m_c.Settings.MetronomeOn;
    m_c.Ui.SetChecked(MainControl::Playmetronome1, on);
    m_c.Ui.SetDown(MainControl::Metro, on);
    // The setting is the state of record; the button and the entry only show it.
    m_c.Sequencer.SetMetronome(on);
}

void MetronomeControls::SpeedButton12Click(bool fromSender)
{
    // The visual metronome's flag shares its byte of the settings record with the count-in.
    if (fromSender)
        m_c.Settings.CountIn = !m_c.Settings.CountIn;
    const bool on = m_c.Settings.CountIn;
    m_c.Ui.SetChecked(MainControl::ShowMetronome1, on);
    m_c.Ui.SetDown(MainControl::SpeedButton12, on);
    const std::optional<ExerciseKind> kind = m_c.State.CurrentKind;
    // The visual metronome's tool window (index 1) shows only when the flag is on and the current
    // kind passes InMetronomeKinds. No kind or no predicate keeps it hidden.
    const bool shown = kind && m_c.InMetronomeKinds && m_c.InMetronomeKinds(*kind) && on;
    m_c.Ui.SetToolWindowVisible(1, shown);
}

void MetronomeControls::TrackBar1Change(int position)
{
    // The label follows every position, 0 included, but the sequencer only gets positive tempos
    // and its result is ignored.
    m_c.Ui.SetText(MainControl::Label8, TempoLabel(position));
    if (position > 0)
        (void)m_c.Sequencer.SetTempo(static_cast<std::uint32_t>(position));
    switch (TempoTargetOf(m_c.State.CurrentKind)) {
    case TempoTarget::None:
        break;
    case TempoTarget::RhythmWindows:
        if (m_c.SetRhythmTempo)
            m_c.SetRhythmTempo(position);
        break;
    case TempoTarget::DefaultTempo:
        // Clamped to fit the setting's byte, so a position of 300 is stored as 255.
        m_c.Settings.DefaultTempo = static_cast<std::uint8_t>(std::clamp(position, 0, 255));
        break;
    }
}

// Each Run captures this, so the registered rows must not outlive these controls.
std::vector<CommandRow> MetronomeControls::Rows()
{
    CommandRow click;
    click.Id = QStringLiteral("Playmetronome1");
    click.TextId = QStringLiteral("MainForm.Playmetronome1");
    click.Text = QStringLiteral("Play the metronome");
    click.Checkable = true;
    click.Button = QStringLiteral("Metro");
    click.ButtonText = QStringLiteral("Metronome");
    click.Hint = QStringLiteral("Metronome");
    click.Run = [this] { MetroClick(true); };

    CommandRow visual;
    visual.Id = QStringLiteral("ShowMetronome1");
    visual.TextId = QStringLiteral("MainForm.ShowMetronome1");
    visual.Text = QStringLiteral("Show the metronome");
    visual.Checkable = true;
    visual.Button = QStringLiteral("SpeedButton12");
    visual.ButtonText = QStringLiteral("Visual metronome");
    visual.Hint = QStringLiteral("Visual metronome");
    visual.Run = [this] { SpeedButton12Click(true); };
    return {click, visual};
}

bool MetronomeControls::Register(CommandRegistry& registry)
{
    return registry.Register(QStringLiteral("metronome"), Rows());
}

} // namespace pv
