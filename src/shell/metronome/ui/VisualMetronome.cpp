/*
 * Paints the beat each sequencer notification reports into the paint box, but only while the shown
 * callback answers true. It remembers that notification's bar length so that the 200 ms timer,
 * once it fires, can repaint the same bar with beat 0 and then stop itself.
 */
#include "shell/metronome/ui/VisualMetronome.h"

#include "shell/metronome/MetronomeControls.h"

#include <QTimer>

namespace pv {

VisualMetronome::VisualMetronome(std::function<bool()> shown, QObject* parent)
    : QObject(parent), m_shown(std::move(shown)), m_box(new MetronomePaintBox),
      m_timer(new QTimer(this))
{
    m_box->setObjectName(QStringLiteral("PaintBox2"));
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, &VisualMetronome::MetronomeTimerTimer);
}

void VisualMetronome::SequencerNotify(std::uint32_t code)
{
    const SequencerBeat beat = SequencerBeatOf(code);
    m_beatsPerBar = beat.BeatsPerBar;
    PaintMetronome(beat.Beat, beat.BeatsPerBar);
}

void VisualMetronome::PaintMetronome(int beat, int beatsPerBar)
{
    if (m_shown && m_shown())
        m_box->PaintMetronome(beat, beatsPerBar);
}

void VisualMetronome::MetronomeTimerTimer()
{
    // Beat 0 with the last bar length leaves the bar drawn but no beat lit.
    PaintMetronome(0, m_beatsPerBar);
    m_timer->stop();
}

} // namespace pv
