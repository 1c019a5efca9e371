// Painting, mouse and focus handling of the control strip.
#include "exercises/ui/TControlButton.h"

#include "exercises/base/ExerciseHost.h"

#include <algorithm>

#include <QApplication>
#include <QFocusEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace pv {

namespace {

// The look of one button. PaintInto picks it in the order Disabled, then Pressed, then Hot, then
// Normal.
enum class Face : int
{
    Normal = 0,
    Hot = 1,
    Disabled = 2,
    Pressed = 3,
};

// The face picture leaves its top rows clear, so the key label above it stays readable.
constexpr int kFaceTopClear = 4;
// Faces start this many rows down. The rows above them hold the small F-key labels.
constexpr int kFaceTop = 5;
constexpr int kFocusMarkSize = 7;
constexpr int kDefaultFontSize = 10;

struct FaceColours
{
    QColor top;
    QColor bottom;
    QColor border;
};

// Normal has no return of its own and falls through to the final return. Any value not handled in
// the switch also gets the Normal colours.
FaceColours ColoursOf(Face face)
{
    switch (face) {
    case Face::Hot:
        return {QColor(0x6a, 0x82, 0xa4), QColor(0x3c, 0x4f, 0x6a), QColor(0x22, 0x2e, 0x3e)};
    case Face::Disabled:
        return {QColor(0x8c, 0x90, 0x96), QColor(0x76, 0x7a, 0x80), QColor(0x5e, 0x62, 0x68)};
    case Face::Pressed:
        return {QColor(0x22, 0x2b, 0x38), QColor(0x36, 0x44, 0x57), QColor(0x14, 0x1a, 0x22)};
    case Face::Normal:
        break;
    }
    return {QColor(0x52, 0x66, 0x82), QColor(0x2c, 0x38, 0x4a), QColor(0x1a, 0x22, 0x2e)};
}

// Half-pixel offsets put the one-pixel border on pixel centres, so it stays sharp under
// antialiasing. The body starts at y 9.5 (5 + 4 + 0.5) and is 37 high (42 − 4 − 1), so it ends at
// 46.5, inside the strip's 48 rows. save/restore keeps the antialiasing, pen and brush from
// leaking into the caption drawing.
void DrawFace(QPainter& painter, int x, Face face)
{
    const QRectF body(x + 0.5, kFaceTop + kFaceTopClear + 0.5, TControlButton::kFaceWidth - 1.0,
                      TControlButton::kFaceHeight - kFaceTopClear - 1.0);
    const FaceColours colours = ColoursOf(face);
    QLinearGradient gradient(body.topLeft(), body.bottomLeft());
    gradient.setColorAt(0.0, colours.top);
    gradient.setColorAt(1.0, colours.bottom);
    QPainterPath path;
    path.addRoundedRect(body, 6.0, 6.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colours.border, 1.0));
    painter.setBrush(gradient);
    painter.drawPath(path);
    // The highlight goes only on raised looks, so pressed and disabled faces read as flat.
    if (face != Face::Pressed && face != Face::Disabled) {
        // A thin highlight under the top edge makes the face read as raised.
        painter.setPen(QPen(QColor(255, 255, 255, 60), 1.0));
        painter.drawLine(QPointF(body.left() + 5, body.top() + 1.5),
                         QPointF(body.right() - 5, body.top() + 1.5));
    }
    painter.restore();
}

// Fills a 7×7 amber dot whose top-left corner is (x, y), with no outline.
void DrawFocusMark(QPainter& painter, int x, int y)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf0, 0xb0, 0x30));
    painter.drawEllipse(QRectF(x, y, kFocusMarkSize, kFocusMarkSize));
    painter.restore();
}

} // namespace

// StrongFocus lets both Tab and clicks focus the strip. WA_OpaquePaintEvent holds because
// PaintInto fills every pixel first. Mouse tracking sends move signals even with no button held.
TControlButton::TControlButton(QWidget* parent) : QWidget(parent)
{
    setGeometry(4, 4, 641, 48);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setMouseTracking(true);
    // A control of the window that is not on the Tab chain (a clicked picture, the window
    // itself) would leave the keys with nobody: the strip takes them back.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        QWidget* form = parentWidget();
        // The lambda ignores focus leaving the window, hidden or disabled strips, and focus that
        // lands on the strip itself.
        if (now == nullptr || now == this || form == nullptr || !isVisible() || !isEnabled())
            return;
        if (now != form && !form->isAncestorOf(now))
            return;
        // It takes the focus back only when the new owner is the form or one of its children that
        // cannot be reached by Tab.
        if ((now->focusPolicy() & Qt::TabFocus) == 0)
            setFocus(Qt::OtherFocusReason);
    });
}

// repaint() draws at once, so the pressed face shows before control returns. It runs only when the
// model reports that the press took effect.
void TControlButton::Press(int i)
{
    if (m_model.Press(i))
        repaint();
}

// The index is stored without a range check. The repaint is queued, so the mark appears on the
// next paint.
void TControlButton::SetFocusIndex(int i)
{
    m_model.FocusIndex = i;
    setFocus(Qt::OtherFocusReason);
    update();
}

int TControlButton::HitTest(int x, int y)
{
    // If the strip was resized since the last paint, the picture is redrawn so the test matches
    // the current layout.
    if (m_bitmap.size() != size())
        m_bitmap = Render();
    if (!m_bitmap.rect().contains(x, y))
        return -1;
    // Pixel (0, 0) lies above every face body, so it holds the window colour. Pixels of that
    // colour count as gaps in the model's hit test.
    const QRgb background = m_bitmap.pixel(0, 0);
    return ControlStripModel::HitTest(x, y, kCellWidth, [this, background](int px, int py) {
        return m_bitmap.pixel(px, py) == background;
    });
}

// Paints into a fresh image and leaves m_bitmap untouched.
QImage TControlButton::Render() const
{
    QImage image(size(), QImage::Format_RGB32);
    PaintInto(image);
    return image;
}

int TControlButton::CaptionFontSize() const
{
    // With no host, or a host size of 0 or less, the size falls back to 10.
    const int size = m_host != nullptr ? m_host->ProgramFontSize() : 0;
    return size > 0 ? size : kDefaultFontSize;
}

int TControlButton::CaptionPointSize() const
{
    // A face keeps its size and place; a larger program font shrinks the captions only as
    // far as the longest needs, so every caption stays whole and the strip reads alike.
    constexpr int kSmallest = 6;
    constexpr int kRoom = kFaceWidth - 8;
    int size = CaptionFontSize();
    QFont font(QStringLiteral("Arial"));
    // Measured as painted: on an image of the strip's own resolution.
    const QImage probe(1, 1, QImage::Format_RGB32);
    // The loop steps down from the program size until every caption fits in 117 pixels, or the
    // size reaches 6. At 6 the size is returned even if a caption still overflows. For example, a
    // longest caption of 130 px at size 12 and 115 px at size 11 gives 11. A start size of 6 or
    // less skips the loop.
    for (; size > kSmallest; --size) {
        font.setPointSize(size);
        const QFontMetrics metrics(font, &probe);
        const auto fits = [&metrics](const QString& caption) {
            return metrics.horizontalAdvance(caption) <= kRoom;
        };
        if (std::all_of(m_model.Captions.begin(), m_model.Captions.end(), fits))
            break;
    }
    return size;
}

void TControlButton::PaintInto(QImage& image) const
{
    QPainter painter(&image);
    // The background fill comes first, because the widget is marked opaque and the rounded corners
    // leave gaps.
    painter.fillRect(image.rect(), palette().color(QPalette::Window));
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPointSize(CaptionPointSize());
    QFont keyFont(QStringLiteral("Arial"));
    keyFont.setPointSize(7);
    const QFontMetrics captionMetrics(captionFont, &image);
    const QFontMetrics keyMetrics(keyFont, &image);
    const bool focused = hasFocus();

    for (int i = 0; i < ControlStripModel::kButtonCount; ++i) {
        // Each cell is 128 pixels apart, so the faces start at x 0, 128, 256, 384 and 512.
        const int x = kCellWidth * i;
        const bool enabled = m_model.IsEnabled(i);
        Face face = Face::Normal;
        if (!enabled)
            face = Face::Disabled;
        else if (i == m_model.PressedIndex)
            face = Face::Pressed;
        else if (i == m_model.HotIndex)
            face = Face::Hot;
        DrawFace(painter, x, face);

        const QString& caption = m_model.Captions[static_cast<std::size_t>(i)];
        // A pressed caption shifts one pixel right and down, so it reads as pushed in.
        const int d = face == Face::Pressed ? 1 : 0;
        // This centres the caption across the face. For example, a 60-px caption in cell 1 starts
        // at 128 + 0 + 1 + 32 = 161.
        const int textX = x + d + 1 + (kFaceWidth - captionMetrics.horizontalAdvance(caption)) / 2;
        const int textY = d + kFaceTop + (kFaceHeight - captionMetrics.height()) / 2;
        painter.setFont(captionFont);
        painter.setPen(face == Face::Hot ? QColor(0xff, 0xff, 0xff) : QColor(0xc0, 0xc0, 0xc0));
        painter.drawText(textX, textY + captionMetrics.ascent(), caption);

        // The mark is drawn only while the strip has focus, at x + 114 and y 37, near the face's
        // lower-right corner.
        if (focused && i == m_model.FocusIndex)
            DrawFocusMark(painter, x + kFaceWidth - 11, kFaceHeight - 5);

        if (enabled) {
            // Button i is labelled F(i+5), so buttons 0 to 4 show F5 to F9. The label is
            // right-aligned to the face edge and sits in the clear top rows.
            const QString key = QStringLiteral("F%1").arg(i + 5);
            painter.setFont(keyFont);
            painter.setPen(QColor(0x40, 0x40, 0x40));
            painter.drawText(x + kFaceWidth - keyMetrics.horizontalAdvance(key),
                             keyMetrics.ascent() - 1, key);
        }
    }
}

void TControlButton::paintEvent(QPaintEvent*)
{
    // The hit test reads the colours of this very picture.
    if (m_bitmap.size() != size())
        m_bitmap = QImage(size(), QImage::Format_RGB32);
    PaintInto(m_bitmap);
    QPainter painter(this);
    painter.drawImage(0, 0, m_bitmap);
}

void TControlButton::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The mouse handlers only forward the event position. Changes to the model are left to whoever
    // receives the signals.
    emit StripMouseDown(event->button(), at.x(), at.y());
}

void TControlButton::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit StripMouseUp(event->button(), at.x(), at.y());
}

void TControlButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit StripMouseMove(at.x(), at.y());
}

void TControlButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Clears the model's hover state before the repaint, then asks the host, if set, to repaint
    // the clock.
    m_model.MouseLeave();
    update();
    if (m_host != nullptr)
        m_host->ClockRepaintCurrentKind();
}

void TControlButton::focusInEvent(QFocusEvent* event)
{
    // The model's FixFocusIndex runs before the repaint, so the mark is drawn from its result.
    m_model.FixFocusIndex();
    update();
    QWidget::focusInEvent(event);
}

void TControlButton::focusOutEvent(QFocusEvent* event)
{
    // Repainting while focus is lost removes the mark, because PaintInto draws it only while
    // hasFocus() is true.
    update();
    QWidget::focusOutEvent(event);
}

} // namespace pv
