// The note-range picker's picture: paints the piano, guitar or staff with the two markers and
// hands the mouse to the picker.
#pragma once

#include "music/staff/RangePicker.h"
#include "music/ui/StaffPainter.h"

#include <functional>

#include <QWidget>

namespace pv {

class TRangeBox : public QWidget
{
    Q_OBJECT

public:
    /// picker must outlive the box.
    explicit TRangeBox(RangePicker& picker, QWidget* parent = nullptr);

    /// The picture shown; the box takes the picture's size, and the markers are brought inside
    /// what the picture can show.
    void SetView(RangeView view);
    /// Mouse moves reach the picker only while 0 < x < the box's width (the melody page's
    /// rule): a drag leaving the box sideways leaves the marker where it was last inside.
    void SetMovesOnlyInside(bool on) { m_movesOnlyInside = on; }
    RangeView View() const { return m_view; }

    QSize sizeHint() const override;

signals:
    /// A marker was dragged to another note.
    void RangeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PaintPiano(QPainter& p);
    void PaintGuitar(QPainter& p);
    void PaintStaff(QPainter& p);

    RangePicker& m_picker;
    RangeView m_view = RangeView::Staff;
    bool m_movesOnlyInside = false;
    StaffPainter m_painter;
};

} // namespace pv
