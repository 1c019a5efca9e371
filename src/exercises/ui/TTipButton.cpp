#include "exercises/ui/TTipButton.h"

#include "music/strings/UIStrings.h"

#include <algorithm>

#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace pv {

namespace {

/// The badge at a size: a round field with a white "i" (a dot over a stem), sharp at any size.
QPixmap Badge(int side, const QColor& fill)
{
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(0, 0, side, side));
    painter.setBrush(Qt::white);
    const qreal unit = side / 16.0;
    const qreal cx = side / 2.0;
    painter.drawEllipse(QPointF(cx, 4.3 * unit), 1.9 * unit, 1.9 * unit);
    painter.drawRoundedRect(QRectF(cx - 1.6 * unit, 7.0 * unit, 3.2 * unit, 6.2 * unit), 0.6 * unit,
                            0.6 * unit);
    return picture;
}

QIcon TipIcon()
{
    QIcon icon;
    for (int side : {12, 16, 18, 24, 32, 48}) {
        icon.addPixmap(Badge(side, TTipButton::BadgeColour()), QIcon::Normal);
        icon.addPixmap(Badge(side, QColor(0x9a, 0x9a, 0x9a)), QIcon::Disabled);
    }
    return icon;
}

} // namespace

TTipButton::TTipButton(const UIStringTable& strings, QWidget* parent)
    : QToolButton(parent), m_strings(strings)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIcon(TipIcon());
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

void TTipButton::resizeEvent(QResizeEvent* event)
{
    // The badge fills the button but for its frame, whatever size its window gives it.
    const int side = std::max(8, std::min(width(), height()) - 4);
    setIconSize(QSize(side, side));
    QToolButton::resizeEvent(event);
}

} // namespace pv
