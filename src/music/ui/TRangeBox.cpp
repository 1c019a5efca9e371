// Painting and mouse of the note-range picker.
#include "music/ui/TRangeBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace pv {

namespace {

// Red fills the piano markers and yellow the guitar markers; the neck colour paints the guitar
// board, and fret gold paints every fret after the first.
const QColor kMarkerRed(220, 0, 0);
const QColor kMarkerYellow(255, 230, 0);
const QColor kNeck(116, 78, 20);
const QColor kFretGold(221, 181, 85);

// Maps the picker's cursor kinds onto Qt cursors; Default falls through to the arrow, as does any
// value outside the listed cases.
Qt::CursorShape ShapeOf(RangeCursor cursor)
{
    switch (cursor) {
    case RangeCursor::SizeHorizontal:
        return Qt::SizeHorCursor;
    case RangeCursor::SizeVertical:
        return Qt::SizeVerCursor;
    case RangeCursor::SizeAll:
        return Qt::SizeAllCursor;
    case RangeCursor::Default:
        break;
    }
    return Qt::ArrowCursor;
}

} // namespace

// Mouse tracking sends moves without a pressed button to the picker, so the cursor can change on
// hover. WA_OpaquePaintEvent holds because each paint first fills the whole rect. The box starts
// on the staff, which also fixes its size.
TRangeBox::TRangeBox(RangePicker& picker, QWidget* parent) : QWidget(parent), m_picker(picker)
{
    setObjectName(QStringLiteral("PaintBox1"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetView(RangeView::Staff);
}

// The size is fixed first, so the box never stretches to its layout. If the picker had to move a
// marker to fit the new view, listeners hear RangeChanged.
void TRangeBox::SetView(RangeView view)
{
    m_view = view;
    setFixedSize(sizeHint());
    if (m_picker.SetView(view))
        emit RangeChanged();
    update();
}

// The staff size is the fallback for any view other than piano or guitar.
QSize TRangeBox::sizeHint() const
{
    switch (m_view) {
    case RangeView::Piano:
        return {kRangePianoWidth, kRangePianoHeight};
    case RangeView::Guitar:
        return {kRangeGuitarWidth, kRangeGuitarHeight};
    case RangeView::Staff:
        break;
    }
    return {kRangeStaffWidth, kRangeStaffHeight};
}

void TRangeBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // The picture shows only what it can: the corrections change the markers themselves.
    if (m_picker.CorrectForView(m_view))
        emit RangeChanged();
    switch (m_view) {
    case RangeView::Piano:
        PaintPiano(p);
        break;
    case RangeView::Guitar:
        PaintGuitar(p);
        break;
    case RangeView::Staff:
        PaintStaff(p);
        break;
    }
}

// Black keys are inset one pixel on each side so the white outlines show beside them. Every rect
// shrinks by one at the right and bottom because a one-pixel pen draws one pixel past the rect.
void TRangeBox::PaintPiano(QPainter& p)
{
    const RangePianoPicture picture = PianoRangePicture(m_picker.LowNote(), m_picker.HighNote());
    for (const RangePianoPicture::Key& key : picture.Keys) {
        if (key.Black) {
            p.setPen(QPen(QColor(70, 70, 70), 1));
            p.setBrush(QColor(20, 20, 20));
            p.drawRect(key.Rect.adjusted(1, 0, -1, -1));
        } else {
            p.setPen(QPen(QColor(110, 110, 110), 1));
            p.setBrush(QColor(252, 250, 244));
            p.drawRect(key.Rect.adjusted(0, 0, -1, -1));
        }
    }
    // Antialiasing is switched on only after the keys, so key edges stay sharp while the round
    // markers are smoothed.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kMarkerRed);
    for (const QRect& dot : picture.Dots)
        p.drawEllipse(dot);
}

// FretX.front() is the nut, drawn white and two pixels wide; the remaining frets are one-pixel
// gold lines across the full height.
void TRangeBox::PaintGuitar(QPainter& p)
{
    const RangeGuitarPicture picture = GuitarRangePicture(m_picker.LowNote(), m_picker.HighNote());
    p.fillRect(QRect(0, 0, kRangeGuitarWidth, kRangeGuitarHeight), kNeck);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(picture.FretX.front(), 0, picture.FretX.front(), kRangeGuitarHeight);
    p.setPen(QPen(kFretGold, 1));
    for (std::size_t f = 1; f < picture.FretX.size(); ++f)
        p.drawLine(picture.FretX[f], 0, picture.FretX[f], kRangeGuitarHeight);
    for (std::size_t s = 0; s < picture.StringY.size(); ++s) {
        // The first three strings are one pixel thick and the rest two.
        p.setPen(QPen(QColor(200, 200, 200), s < 3 ? 1 : 2));
        p.drawLine(0, picture.StringY[s], kRangeGuitarWidth, picture.StringY[s]);
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kMarkerYellow);
    for (const GuitarRangeDot& dot : picture.Dots)
        p.drawEllipse(QRect(dot.At, QSize(kRangeGuitarDotSize + 1, kRangeGuitarDotSize + 1)));
}

void TRangeBox::PaintStaff(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The picker lays the range out for the current width, and the staff painter only draws the
    // result.
    m_painter.Paint(p, m_picker.DrawRangeOnStaff(width()));
}

void TRangeBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The picker gets whether the left button was pressed, the point and the view, and decides
    // itself whether a marker is grabbed.
    m_picker.RangeMouseDown(event->button() == Qt::LeftButton, at.x(), at.y(), m_view);
}

void TRangeBox::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // With the rule on, x must lie strictly inside: for a box 300 wide, x = 299 passes, while x =
    // 0 and x = 300 are dropped, so the marker stays at its last inside spot.
    if (m_movesOnlyInside && !(at.x() > 0 && at.x() < width()))
        return;
    const RangePicker::MoveEffect effect = m_picker.RangeMouseMove(at.x(), at.y(), m_view);
    // The cursor changes only when the picker asks for a shape; otherwise it stays as it was.
    if (effect.Cursor)
        setCursor(ShapeOf(*effect.Cursor));
    // A repaint always comes with RangeChanged, so listeners hear about every marker move the
    // picture shows.
    if (effect.Repaint) {
        update();
        emit RangeChanged();
    }
}

void TRangeBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Only whether the left button was released is passed; the position does not matter to the
    // picker here.
    m_picker.RangeMouseUp(event->button() == Qt::LeftButton);
}

} // namespace pv
