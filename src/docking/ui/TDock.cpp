// The dock widget around the headless layout.
#include "docking/ui/TDock.h"

#include "docking/core/DockLog.h"
#include "docking/ui/TCustomToolWindow.h"

#include <algorithm>

#include <QBitmap>
#include <QEvent>
#include <QPainter>

namespace pv::docking {

namespace {

// Gives a remainder in [0, modulus) even for a negative value, where C++ `%` keeps the sign: value
// -3 with modulus 32 yields -3 % 32 = -3, then -3 + 32 = 29. The modulus must not be zero.
int PositiveModulo(int value, int modulus)
{
    const int m = value % modulus;
    return m < 0 ? m + modulus : m;
}

} // namespace

// A dock placed inside a bar or another dock is only warned about, never refused. ResizeDock(0,
// true) gives the new dock zero thickness and no bound lines until a bar is laid out in it.
TDock::TDock(TDockPosition position, QWidget* parent) : QWidget(parent), m_position(position)
{
    setObjectName(QStringLiteral("TDock"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (InsideBarOrDock())
        qCWarning(lcDocking) << "A TDock control cannot be placed inside a tool window or "
                                "another TDock";
    ResizeDock(0, true);
}

TDock::~TDock()
{
    // The bars are our children and go after this body: they must not reach back into a dock
    // that is already half gone.
    for (TCustomToolWindow* bar : m_dockList)
        bar->m_dockedTo = nullptr;
    m_dockList.clear();
}

// Walks up the parents only as far as the first window, but a window that is itself a dock or a
// tool window still counts, since it is tested before the break.
bool TDock::InsideBarOrDock() const
{
    for (const QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<const TDock*>(w) != nullptr ||
            qobject_cast<const TCustomToolWindow*>(w) != nullptr)
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

// Refused while any bar is docked. Clearing the minimum and maximum size undoes the fixed width or
// height that ResizeDock set for the old orientation; otherwise a former left dock would keep a
// fixed width as a top dock.
bool TDock::SetPosition(TDockPosition position)
{
    if (!m_dockList.empty()) {
        qCWarning(lcDocking) << "Cannot change Position of a TDock if it already contains controls";
        return false;
    }
    m_position = position;
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    LayoutBars();
    return true;
}

void TDock::SetAllowDrag(bool allow)
{
    if (allow == m_allowDrag)
        return;
    m_allowDrag = allow;
    // The handle comes or goes: every bar's frame, and so its size, changes.
    BeginUpdate();
    for (TCustomToolWindow* bar : m_dockList) {
        bar->ApplyDockedPosition();
        bar->update();
    }
    // The flag makes the outermost EndUpdate run one LayoutBars for all bars, rather than one per
    // bar.
    m_arrangeNeeded = true;
    EndUpdate();
}

void TDock::SetBoundLines(TDockBoundLines lines)
{
    if (lines == m_boundLines)
        return;
    m_boundLines = lines;
    LayoutBars();
    update();
}

void TDock::SetFixAlign(bool fixAlign)
{
    if (fixAlign == m_fixAlign)
        return;
    m_fixAlign = fixAlign;
    LayoutBars();
}

// Dropping the cache makes BackgroundTiles rebuild the transparent version from the new pixmap.
void TDock::SetBackground(const QPixmap& background)
{
    m_background = background;
    m_backgroundCache = QPixmap();
    InvalidateBackgrounds();
}

void TDock::SetBackgroundOnToolbars(bool on)
{
    if (on == m_backgroundOnToolbars)
        return;
    m_backgroundOnToolbars = on;
    InvalidateBackgrounds();
}

void TDock::SetBackgroundTransparent(bool transparent)
{
    if (transparent == m_backgroundTransparent)
        return;
    m_backgroundTransparent = transparent;
    m_backgroundCache = QPixmap();
    if (HasBackground())
        InvalidateBackgrounds();
}

// When transparent, the colour of the bottom-left pixel is the key. Pixels of that colour are
// masked out and the window colour shows through them. The result is cached until the background,
// the transparency or the palette changes.
const QPixmap& TDock::BackgroundTiles() const
{
    if (!m_backgroundTransparent)
        return m_background;
    if (m_backgroundCache.isNull()) {
        const QColor key = m_background.toImage().pixelColor(0, m_background.height() - 1);
        QPixmap see = m_background;
        see.setMask(m_background.createMaskFromColor(key, Qt::MaskInColor));
        m_backgroundCache = QPixmap(m_background.size());
        m_backgroundCache.fill(palette().color(QPalette::Window));
        QPainter painter(&m_backgroundCache);
        painter.drawPixmap(0, 0, see);
    }
    return m_backgroundCache;
}

// The offset is the rect's position in the form's client coordinates, wrapped to one tile. For a
// bar at (10, 5) in its form with 32x32 tiles and a rect at (0, 0), the offset is (10, 5), so
// tiling continues where the dock's own left off.
void TDock::DrawBackground(QPainter& painter, const QWidget& onto, const QRect& rect) const
{
    if (!HasBackground() || rect.isEmpty())
        return;
    const QPixmap& tiles = BackgroundTiles();
    // Tiles start at the form's client origin, so docks and bars continue each other's.
    const QPoint origin = onto.mapTo(onto.window(), QPoint(0, 0));
    const QPoint offset(PositiveModulo(origin.x() + rect.x(), tiles.width()),
                        PositiveModulo(origin.y() + rect.y(), tiles.height()));
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawTiledPixmap(rect, tiles, offset);
    painter.restore();
}

// Bars are repainted too, because with the background on toolbars they draw the same tiles.
void TDock::InvalidateBackgrounds()
{
    update();
    for (TCustomToolWindow* bar : m_dockList)
        bar->update();
}

// Calls nest: only the EndUpdate that brings the count back to zero can run the deferred layout.
void TDock::BeginUpdate()
{
    ++m_disableArrangeCount;
}

void TDock::EndUpdate()
{
    // An unbalanced EndUpdate leaves the count at zero instead of going negative.
    if (m_disableArrangeCount > 0)
        --m_disableArrangeCount;
    if (m_disableArrangeCount == 0 && m_arrangeNeeded)
        LayoutBars();
}

// Each bound line takes one pixel off its side, so bars are never laid over a line.
QRect TDock::DockClientRect() const
{
    return rect().adjusted(m_boundLines.blLeft ? 1 : 0, m_boundLines.blTop ? 1 : 0,
                           m_boundLines.blRight ? -1 : 0, m_boundLines.blBottom ? -1 : 0);
}

QRect TDock::ScreenRect() const
{
    return QRect(mapToGlobal(QPoint(0, 0)), size());
}

// Id is the bar's index in m_dockList, so LayoutBars can map the records it gets back in a new
// order to their bars. Length is the bar's current size along the dock.
std::vector<DockBar> TDock::Records() const
{
    std::vector<DockBar> records;
    records.reserve(m_dockList.size());
    for (std::size_t i = 0; i < m_dockList.size(); ++i) {
        const TCustomToolWindow& bar = *m_dockList[i];
        DockBar record;
        record.Id = static_cast<int>(i);
        record.DockRow = bar.m_dockRow;
        record.DockPos = bar.m_dockPos;
        record.FullSize = bar.FullSize();
        record.Visible = bar.BarVisible();
        record.Length = Vertical() ? bar.height() : bar.width();
        record.CrossSize = bar.GetBarCrossSize(Type());
        records.push_back(record);
    }
    return records;
}

void TDock::LayoutBars()
{
    // A dock that does not show yet has no real length: pulling its rows back to it would
    // move every bar for good. The layout waits for the show.
    if (m_disableArrangeCount > 0 || !isVisible()) {
        m_arrangeNeeded = true;
        return;
    }
    // Raising the count makes any LayoutBars reached while bars are placed below return at once
    // instead of recursing.
    ++m_disableArrangeCount;
    std::vector<DockBar> records = Records();
    const QRect client = DockClientRect();
    const DockLayoutOptions options{Vertical(), Vertical() ? client.height() : client.width(),
                                    m_limitToOneRow, m_fixAlign};
    const DockLayout layout = docking::LayoutBars(records, options);
    // m_dockList is reordered to the layout's record order, so that below index i of the list
    // matches records[i].
    std::vector<TCustomToolWindow*> ordered;
    ordered.reserve(records.size());
    for (const DockBar& record : records)
        ordered.push_back(m_dockList[static_cast<std::size_t>(record.Id)]);
    m_dockList = std::move(ordered);
    m_rowSizes = layout.RowSizes;
    m_rowThickness = layout.RowThickness;
    for (std::size_t i = 0; i < records.size(); ++i) {
        TCustomToolWindow& bar = *m_dockList[i];
        bar.m_dockRow = records[i].DockRow;
        bar.m_dockPos = records[i].DockPos;
        bar.m_shownRow = records[i].ShownRow;
        bar.m_shownPos = records[i].ShownPos;
        // A record with null bounds leaves its bar's geometry as it is. Bounds come relative to
        // the client area and are shifted past the top or left bound line.
        if (!records[i].Bounds.isNull())
            bar.SetDockedBounds(records[i].Bounds.translated(client.topLeft()));
    }
    ResizeDock(layout.Thickness, layout.Empty);
    --m_disableArrangeCount;
    m_arrangeNeeded = false;
}

// Example: a horizontal dock with top and bottom lines and a layout thickness of 26 is fixed at 28
// pixels high. Empty, it is fixed at 0 + 0 = 0.
void TDock::ResizeDock(int thickness, bool empty)
{
    // The bound lines frame bars: a dock with none shown draws no line and takes no room.
    const int lines = empty        ? 0
                      : Vertical() ? (m_boundLines.blLeft ? 1 : 0) + (m_boundLines.blRight ? 1 : 0)
                                   : (m_boundLines.blTop ? 1 : 0) + (m_boundLines.blBottom ? 1 : 0);
    // The form's layout keeps a bottom or right dock at its edge as it changes size.
    if (Vertical())
        setFixedWidth(thickness + lines);
    else
        setFixedHeight(thickness + lines);
}

int TDock::GetHighestRow() const
{
    return docking::GetHighestRow(Records());
}

// notThisBar lets a caller count a row's other bars, leaving out the bar being moved.
int TDock::GetNumberOfBarsOnRow(int row, const TCustomToolWindow* notThisBar) const
{
    int count = 0;
    for (const TCustomToolWindow* bar : m_dockList) {
        if (bar != notThisBar && bar->m_dockRow == row)
            ++count;
    }
    return count;
}

// Only opens an empty row by shifting row numbers; no layout runs, so the caller must lay out
// afterwards.
void TDock::InsertRowBefore(int row)
{
    for (TCustomToolWindow* bar : m_dockList) {
        if (bar->m_dockRow >= row)
            ++bar->m_dockRow;
    }
}

// An empty or unknown row (size 0) falls back to the bar's own cross size for this dock type, or 0
// without a bar.
int TDock::GetRowSize(int row, const TCustomToolWindow* bar) const
{
    std::vector<DockBar> records = Records();
    // Rows as they show: a bar wrapped in a short dock stands in its shown row.
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (m_dockList[i]->m_shownRow >= 0)
            records[i].DockRow = m_dockList[i]->m_shownRow;
    }
    const int size = RowSizeOf(records, row);
    if (size > 0)
        return size;
    return bar != nullptr ? bar->GetBarCrossSize(Type()) : 0;
}

// Uses the row thicknesses from the last layout, so it is only as current as that layout.
RowForDrop TDock::GetRowForDrop(int pos) const
{
    return docking::GetRowForDrop(m_rowThickness, pos);
}

DockDrop TDock::PlaceDrop(const TCustomToolWindow& bar, const QRect& rect)
{
    // The user moves a bar in the dock as it shows: the rows and positions the layout showed
    // (pulled back, wrapped) become the bars' own, and the drop is made into those rows.
    for (TCustomToolWindow* other : m_dockList) {
        if (other->m_shownRow < 0)
            continue;
        other->m_dockRow = other->m_shownRow;
        other->m_dockPos = other->m_shownPos;
    }
    std::vector<DockBar> records = Records();
    // self stays empty when the bar is not in this dock yet, as when it is dragged in from
    // floating or from another dock.
    std::optional<int> self;
    for (std::size_t i = 0; i < m_dockList.size(); ++i) {
        if (m_dockList[i] == &bar)
            self = static_cast<int>(i);
    }
    const DockDrop drop =
        docking::PlaceDrop(records, m_rowThickness, self, bar.FullSize(), rect, Vertical());
    // Only the rows from the placement are written back to the bars, matched by Id.
    for (std::size_t i = 0; i < records.size(); ++i)
        m_dockList[static_cast<std::size_t>(records[i].Id)]->m_dockRow = records[i].DockRow;
    return drop;
}

// Any existing entry is removed first, so a bar is listed at most once. Inserting a bar already
// here just moves it to the end of the list, without a layout or a signal.
void TDock::InsertRemoveBar(bool inserting, TCustomToolWindow& bar)
{
    const auto found = std::find(m_dockList.begin(), m_dockList.end(), &bar);
    const bool wasIn = found != m_dockList.end();
    if (wasIn)
        m_dockList.erase(found);
    if (inserting)
        m_dockList.push_back(&bar);
    if (wasIn != inserting)
        bar.m_shownRow = bar.m_shownPos = -1; // shown in another dock, or not yet in this one
    if (wasIn == inserting)
        return;
    LayoutBars();
    emit OnInsertRemoveBar(inserting, &bar);
}

// Unlike a removal, this emits no OnInsertRemoveBar and touches nothing on the bar; it only drops
// it from the list and lays out the rest.
void TDock::BarDestroyed(TCustomToolWindow& bar)
{
    const auto found = std::find(m_dockList.begin(), m_dockList.end(), &bar);
    if (found == m_dockList.end())
        return;
    m_dockList.erase(found);
    LayoutBars();
}

void TDock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Row lengths depend on the dock's length, so every resize re-lays the bars.
    LayoutBars();
    emit OnResize();
}

void TDock::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Tiles are anchored to the form, so a move changes which part of them shows here and on the
    // bars.
    if (HasBackground())
        InvalidateBackgrounds();
}

void TDock::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs the layout that LayoutBars put off while the dock was hidden.
    if (m_arrangeNeeded)
        LayoutBars();
}

void TDock::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The cached transparent tiles are filled with the window colour, which the palette change
        // may have altered.
        m_backgroundCache = QPixmap();
        InvalidateBackgrounds();
    } else if (event->type() == QEvent::ParentChange && InsideBarOrDock()) {
        qCWarning(lcDocking) << "A TDock control cannot be placed inside a tool window or "
                                "another TDock";
    }
}

void TDock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    DrawBackground(painter, *this, DockClientRect());
    // A dock with no bars draws no bound lines. Drawn lines use the top and left sides in the dark
    // colour and the bottom and right sides in the light colour.
    if (m_dockList.empty())
        return;
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    const QRect r = rect();
    if (m_boundLines.blTop)
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), shadow);
    if (m_boundLines.blLeft)
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), shadow);
    if (m_boundLines.blBottom)
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), highlight);
    if (m_boundLines.blRight)
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), highlight);
}

} // namespace pv::docking
