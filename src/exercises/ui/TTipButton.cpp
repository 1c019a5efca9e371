#include "exercises/ui/TTipButton.h"

#include "music/strings/UIStrings.h"

#include <algorithm>

#include <QEvent>
#include <QPainter>

namespace pv {

TTipButton::TTipButton(const UIStringTable& strings, QWidget* parent)
    : QToolButton(parent), m_strings(strings)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Tip"));
}

QColor TTipButton::BadgeColour()
{
    return QColor(0x1f, 0x6f, 0xd6);
}

bool TTipButton::event(QEvent* event)
{
    // The hint of the language in force now, not of the one when the window was made.
    if (event->type() == QEvent::ToolTip)
        setToolTip(m_strings.StrTipHint);
    return QToolButton::event(event);
}

void TTipButton::paintEvent(QPaintEvent* event)
{
    // The button's own face (raised, pressed, hovered), then the badge on it.
    QToolButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::max(8, std::min(width(), height()) - 4);
    const QRectF badge((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QColor fill = BadgeColour();
    if (!isEnabled())
        fill = palette().color(QPalette::Disabled, QPalette::ButtonText);
    else if (isDown())
        fill = fill.darker(130);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(badge);

    // The "i": a dot over a stem, drawn so it is sharp at any size.
    painter.setBrush(Qt::white);
    const qreal unit = side / 16.0;
    const qreal cx = badge.center().x();
    painter.drawEllipse(QPointF(cx, badge.top() + 4.3 * unit), 1.9 * unit, 1.9 * unit);
    painter.drawRoundedRect(
        QRectF(cx - 1.6 * unit, badge.top() + 7.0 * unit, 3.2 * unit, 6.2 * unit), 0.6 * unit,
        0.6 * unit);
}

} // namespace pv
