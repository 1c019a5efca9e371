// The visual metronome: its box lights the beat a sequencer notification reports while its
// tool window shows, and its timer clears the lit beat again.
#pragma once

#include "shell/metronome/ui/MetronomePaintBox.h"

#include <cstdint>
#include <functional>

#include <QObject>
#include <QPointer>

class QTimer;

namespace pv {

class VisualMetronome final : public QObject
{
public:
    /// shown tells whether the metronome's tool window shows now.
    VisualMetronome(std::function<bool()> shown, QObject* parent);

    /// `PaintBox2`, for the tool window to hold (it owns it from then on).
    MetronomePaintBox& Box() const { return *m_box; }
    /// `MetronomeTimer`: the 200 ms timer that clears the lit beat.
    QTimer& Timer() const { return *m_timer; }

    /// A notification's beat and bar.
    void SequencerNotify(std::uint32_t code);
    /// Shows beat of beatsPerBar, only while the tool window shows.
    void PaintMetronome(int beat, int beatsPerBar);
    /// At rest without beat boxes.
    void PaintBox2Paint() { m_box->PaintBox2Paint(); }
    /// Clears the lit beat: the bar of the last notification with no beat lit; stops itself.
    void MetronomeTimerTimer();

private:
    std::function<bool()> m_shown;
    QPointer<MetronomePaintBox> m_box;
    QTimer* m_timer = nullptr;
    /// The timer's tag: beats per bar of the last notification.
    int m_beatsPerBar = 0;
};

} // namespace pv
