// Bars: docking, floating, visibility, painting, dragging and resizing.
#include "docking/ui/TCustomToolWindow.h"

#include "docking/core/BarVisibility.h"
#include "docking/core/CaptionText.h"
#include "docking/core/DockLog.h"
#include "docking/core/WorkArea.h"
#include "docking/ui/DragOutline.h"
#include "docking/ui/FloatingBarTracker.h"
#include "docking/ui/TDock.h"
#include "docking/ui/WindowHelpers.h"

#include <algorithm>
#include <functional>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace pv::docking {

namespace {

// Windows' raised edges: the top and left lines stop one short of the far corners, which
// belong to the bottom and right lines.
void DrawEdge(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    // An empty or inverted rect draws nothing; without this guard the width-1 and height-1 strips
    // below could have zero or negative size.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // For a 10x4 rect at the origin: the top line covers x 0..8 at y 0, the left line y 0..2 at x
    // 0, and the bottom (y 3, x 0..9) and right (x 9, y 0..3) lines own both far corners.
    painter.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

// A one-pixel outline in one colour, drawn with the same corner rule as DrawEdge.
void FrameRect(QPainter& painter, const QRect& r, const QColor& colour)
{
    DrawEdge(painter, r, colour, colour);
}

// Opposite corners share a diagonal cursor. Every other hit code (client, caption, close button,
// nowhere) gets the plain arrow, and mouseMoveEvent then drops its own cursor.
Qt::CursorShape SizingCursor(HitCode code)
{
    switch (code) {
    case HitCode::Left:
    case HitCode::Right:
        return Qt::SizeHorCursor;
    case HitCode::Top:
    case HitCode::Bottom:
        return Qt::SizeVerCursor;
    case HitCode::TopLeft:
    case HitCode::BottomRight:
        return Qt::SizeFDiagCursor;
    case HitCode::TopRight:
    case HitCode::BottomLeft:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

// The bar starts without a parent as a frameless tool window that takes no focus; it becomes
// docked or floating only when SetParent gives it a dock or a form.
TCustomToolWindow::TCustomToolWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("TCustomToolWindow"));
    // A floating bar never takes the activation from its form: the form keeps its keys.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // The sizing cursors over a floating frame.
    setMouseTracking(true);
}

TCustomToolWindow::~TCustomToolWindow()
{
    // Set first so that the steps below see it: ArrangeForDock only marks a pending arrange,
    // SetParent emits no dock-change signals, and closeEvent does nothing.
    m_destroying = true;
    // Releases any mouse or keyboard grab and the application filter from a drag still running, so
    // no input is sent to a bar that is being destroyed.
    EndDrag();
    if (m_dockedTo)
        m_dockedTo->BarDestroyed(*this);
    // The tracker is reached only while an application object exists, as in UpdateFloatingList.
    if (QCoreApplication::instance() != nullptr)
        FloatingBarTracker::Instance().Remove(*this);
}

// Placement --------------------------------------------------------------------------------

void TCustomToolWindow::SetDockRow(std::int32_t row)
{
    m_dockRow = row;
    // GetDockedRowSize falls back to m_dockRow while m_shownRow is negative, so the row the bar
    // asked for is used until a layout writes where it really shows.
    m_shownRow = m_shownPos = -1; // until the next layout shows it
    if (m_dockedTo)
        m_dockedTo->LayoutBars();
}

void TCustomToolWindow::SetDockPos(std::int32_t pos)
{
    m_dockPos = pos;
    // Same reset as in SetDockRow: a new position makes the last shown place out of date.
    m_shownRow = m_shownPos = -1; // until the next layout shows it
    if (m_dockedTo)
        m_dockedTo->LayoutBars();
}

// A null dock means floating on the form found by GetToolWindowParentForm; with no such form the
// bar keeps its parent, a warning is logged and false is returned.
bool TCustomToolWindow::SetDockedTo(TDock* dock)
{
    if (dock != nullptr)
        return SetParent(dock);
    QWidget* form = GetToolWindowParentForm(*this);
    if (form == nullptr) {
        qCWarning(lcDocking).noquote()
            << QStringLiteral("Control '%1' has no parent window").arg(objectName());
        return false;
    }
    return SetParent(form);
}

bool TCustomToolWindow::SetParent(QWidget* parent)
{
    // Accepted parents: a TDock, a top-level window that is not itself a bar, or null (detach). A
    // plain child widget or another bar is refused with false.
    TDock* newDock = qobject_cast<TDock*>(parent);
    if (parent != nullptr && newDock == nullptr &&
        (!parent->isWindow() || qobject_cast<TCustomToolWindow*>(parent) != nullptr)) {
        qCWarning(lcDocking)
            << "A tool window can only be placed on a TDock or directly on the form";
        return false;
    }
    // Docking leaves the form unset; floating takes the given window as the form.
    QWidget* newForm = newDock != nullptr ? nullptr : parent;
    TDock* oldDock = m_dockedTo;
    // Nothing moves when the bar is already in that dock, or already floating on that form; only
    // tracker membership and the floating position are applied again.
    const bool same =
        newDock != nullptr ? newDock == oldDock : oldDock == nullptr && parentWidget() == newForm;
    if (same) {
        UpdateFloatingList();
        return true;
    }

    // Detaching to null and changes made while destroying happen silently.
    const bool announce = parent != nullptr && !m_destroying;
    if (announce) {
        emit OnDockChanging();
        emit OnDockChangingEx(newDock);
        emit OnRecreating();
    }
    // For the whole change the bar is hidden (HidingCount feeds ShouldBeVisible), OnMove from
    // moveEvent is held back, both docks batch their layouts, and SetBounds neither stores a
    // client size nor lays out a dock.
    ++m_hidingCount;
    ++m_disableOnMoveCount;
    UpdateVisibility();
    if (oldDock != nullptr)
        oldDock->BeginUpdate();
    if (newDock != nullptr)
        newDock->BeginUpdate();
    ++m_dockSizingCount;
    if (announce)
        emit OnDockChangingHidden(newDock);

    // Arranging waits until the bar is in its new parent; m_arrangePending, set further down,
    // makes EndArrange arrange exactly once with the new frame.
    BeginArrange();
    // The old dock lets go of the bar while m_dockedTo still names it.
    if (oldDock != nullptr)
        oldDock->InsertRemoveBar(false, *this);
    m_dockedTo = newDock;
    if (newDock != nullptr) {
        // Qt::Widget makes the bar an ordinary child of the dock; floating, it becomes a frameless
        // top-level tool window of the form, staying on top of all windows in fmOnTopOfAllForms.
        QWidget::setParent(newDock, Qt::Widget);
    } else {
        m_parentForm = newForm;
        Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
        if (m_floatingMode == TToolWindowFloatingMode::fmOnTopOfAllForms)
            flags |= Qt::WindowStaysOnTopHint;
        // Changing a widget's parent hides it in Qt; the UpdateVisibility after the counters drop
        // shows it again when it should be seen.
        QWidget::setParent(newForm, flags);
    }
    if (newDock != nullptr)
        newDock->InsertRemoveBar(true, *this);
    UpdateFloatingList();
    // The frame changed with the parent: the bar takes the size its client needs there.
    m_arrangePending = true;
    EndArrange();

    // The batching is undone in reverse order of setting, so the new dock lays out before the old
    // one.
    --m_dockSizingCount;
    if (newDock != nullptr)
        newDock->EndUpdate();
    if (oldDock != nullptr)
        oldDock->EndUpdate();
    --m_disableOnMoveCount;
    --m_hidingCount;
    UpdateVisibility();
    AlignControls();
    update();
    // The moves held back during the change are reported as one OnMove, unless an outer caller is
    // still holding them back.
    if (parent != nullptr && m_disableOnMoveCount < 1)
        emit OnMove();
    if (announce) {
        emit OnRecreated();
        emit OnDockChanged();
    }
    return true;
}

void TCustomToolWindow::UpdateFloatingList()
{
    // Without an application object the tracker is neither used nor needed.
    if (QCoreApplication::instance() == nullptr)
        return;
    if (Floating()) {
        FloatingBarTracker::Instance().Add(*this);
        ++m_dockSizingCount;
        // Under m_dockSizingCount SetBounds only moves the window: the floating record keeps the
        // value just used and no client size is stored, so a bar floated out lands where
        // m_floatingPosition says with its current size.
        SetBounds(m_floatingPosition.x(), m_floatingPosition.y(), width(), height());
        --m_dockSizingCount;
    } else {
        FloatingBarTracker::Instance().Remove(*this);
    }
}

// Properties -------------------------------------------------------------------------------

void TCustomToolWindow::SetFullSize(bool fullSize)
{
    // Full size changes the bar's own length (ArrangeForDock stretches it to the dock's client),
    // then the dock lays out its rows again.
    if (fullSize == m_fullSize)
        return;
    m_fullSize = fullSize;
    ApplyDockedPosition();
    if (m_dockedTo)
        m_dockedTo->LayoutBars();
}

void TCustomToolWindow::SetBorderStyle(TBorderStyle style)
{
    if (style == m_borderStyle)
        return;
    m_borderStyle = style;
    update();
}

void TCustomToolWindow::SetCloseButton(bool closeButton)
{
    if (closeButton == m_closeButton)
        return;
    m_closeButton = closeButton;
    update();
}

void TCustomToolWindow::SetDragHandleStyle(TDragHandleStyle style)
{
    if (style == m_dragHandleStyle)
        return;
    m_dragHandleStyle = style;
    if (m_dockedTo) {
        ApplyDockedPosition();
        m_dockedTo->LayoutBars();
    }
    update();
}

void TCustomToolWindow::SetFloatingMode(TToolWindowFloatingMode mode)
{
    if (mode == m_floatingMode)
        return;
    m_floatingMode = mode;
    if (Floating()) {
        // Staying on top of every window is a window flag: the window is made again with it.
        const bool shown = !isHidden();
        setWindowFlag(Qt::WindowStaysOnTopHint, mode == TToolWindowFloatingMode::fmOnTopOfAllForms);
        if (shown)
            QWidget::setVisible(true);
    }
    // The floating mode is part of the visibility rules, so they are applied again even for a
    // docked bar.
    UpdateVisibility();
}

void TCustomToolWindow::SetHideWhenInactive(bool hide)
{
    if (hide == m_hideWhenInactive)
        return;
    m_hideWhenInactive = hide;
    UpdateVisibility();
}

void TCustomToolWindow::SetResizable(bool resizable)
{
    if (resizable == m_resizable)
        return;
    m_resizable = resizable;
    // The floating frame's margins depend on whether the bar can be resized, so a floating bar is
    // arranged again to keep its client size.
    if (Floating())
        ApplyDockedPosition();
    update();
}

void TCustomToolWindow::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    setWindowTitle(caption);
    update();
}

// Visibility -------------------------------------------------------------------------------

void TCustomToolWindow::SetBarVisible(bool visible)
{
    // Only a real change relays out the dock, updates the window and emits OnVisibleChanged.
    if (visible == m_visible)
        return;
    m_visible = visible;
    // The bar keeps its row and position in the dock either way; the dock gives or takes back
    // its room.
    if (m_dockedTo)
        m_dockedTo->LayoutBars();
    UpdateVisibility();
    emit OnVisibleChanged();
}

bool TCustomToolWindow::ShouldBeVisible() const
{
    // A bar without a parent is never shown.
    if (parentWidget() == nullptr)
        return false;
    // Only a floating bar has its form's state checked; docked, the form fields stay false and the
    // bar follows its dock.
    const QWidget* form = Floating() ? parentWidget()->window() : nullptr;
    BarVisibilityState state;
    state.Visible = m_visible;
    state.HidingCount = m_hidingCount;
    state.Floating = Floating();
    state.FloatingMode = m_floatingMode;
    state.HideWhenInactive = m_hideWhenInactive;
    state.HasParentForm = form != nullptr;
    state.ParentFormVisible = form != nullptr && form->isVisible();
    state.ParentFormMinimized = form != nullptr && form->isMinimized();
    state.ApplicationActive = ApplicationIsActive();
    return docking::ShouldBeVisible(state);
}

void TCustomToolWindow::SetInactiveCaption(bool inactive)
{
    if (inactive == m_inactiveCaption)
        return;
    m_inactiveCaption = inactive;
    update();
}

void TCustomToolWindow::UpdateVisibility()
{
    // The caption's inactive look depends only on floating, HideWhenInactive and whether the
    // application is active.
    BarVisibilityState caption;
    caption.Floating = Floating();
    caption.HideWhenInactive = m_hideWhenInactive;
    caption.ApplicationActive = ApplicationIsActive();
    SetInactiveCaption(docking::InactiveCaption(caption));

    const bool show = ShouldBeVisible();
    // isHidden() equal to !show means the window is already as it should be: nothing to do.
    if (isHidden() != show)
        return;
    // Read before hiding, since a hidden window no longer reports being active.
    const bool wasActive = !show && Floating() && isActiveWindow();
    QWidget::setVisible(show);
    // A hidden window cannot keep the activation: the form it belongs to takes it.
    if (wasActive) {
        if (QWidget* form = GetToolWindowParentForm(*this))
            form->activateWindow();
    }
}

// Geometry ---------------------------------------------------------------------------------

QRect TCustomToolWindow::PlacedBounds() const
{
    // A floating bar's window is placed while hidden and shown later; the window system may
    // tell Qt where it stands only some time after the show, and until then Qt's position
    // is stale. The bar's own record is where it was put.
    return Floating() ? QRect(m_floatingPosition, size()) : geometry();
}

void TCustomToolWindow::KeepOnWorkArea(bool onlyWhenOff)
{
    // A docked bar stays where its dock puts it.
    if (!Floating())
        return;
    // The recorded floating bounds are used, not Qt's possibly stale geometry; SetBounds then
    // moves the window and updates that record.
    const QRect bounds = PlacedBounds();
    const QRect kept =
        docking::KeepOnWorkArea(bounds, GetMonitorWorkAreaFromRect(bounds), onlyWhenOff);
    if (kept != bounds)
        SetBounds(kept);
}

void TCustomToolWindow::ApplyDockedPosition()
{
    // The current dock and its type, or floating; the bar's outer size follows its client.
    ArrangeForDock(m_dockedTo ? m_dockedTo->Type() : DockType::Floating, m_dockedTo, true);
}

void TCustomToolWindow::ArrangeForDock(DockType dockType, TDock* dock, bool updateSize)
{
    // While arranging is held off, the bar is being destroyed or it has no parent, the arrange is
    // only marked as pending; EndArrange runs it once the hold ends.
    if (m_disableArrangeCount > 0 || m_destroying || parentWidget() == nullptr) {
        m_arrangePending = true;
        return;
    }
    m_arrangePending = false;
    // An arrange reached from inside this one, for instance through SetBounds, is deferred instead
    // of nested.
    ++m_disableArrangeCount;
    QSize client = ArrangeClientArea(true, dockType, dock);
    if (updateSize) {
        const QMargins nc = NonClientMargins();
        const int ncWidth = nc.left() + nc.right();
        const int ncHeight = nc.top() + nc.bottom();
        if (m_dockedTo) {
            // Across a row every bar is at least as thick as the row's size; a full-size bar's
            // length is the dock's client length less its own frame, e.g. a 600 px wide client and
            // 12 px of side margins give a client 588 wide.
            const int rowSize = GetDockedRowSize();
            const QRect dockClient = m_dockedTo->DockClientRect();
            if (!m_dockedTo->Vertical()) {
                client.setHeight(std::max(client.height(), rowSize));
                if (m_fullSize)
                    client.setWidth(dockClient.width() - ncWidth);
            } else {
                client.setWidth(std::max(client.width(), rowSize));
                if (m_fullSize)
                    client.setHeight(dockClient.height() - ncHeight);
            }
        }
        // A client of at least 1x1, so the bar never shrinks to just its frame.
        client = client.expandedTo(QSize(1, 1));
        // The window is resized only when the client size changed; the counter keeps this size out
        // of StoreClientSize and stops SetBounds from laying out the dock again.
        if (client != ClientRect().size()) {
            ++m_dockSizingCount;
            SetBounds(x(), y(), ncWidth + client.width(), ncHeight + client.height());
            --m_dockSizingCount;
        }
    }
    --m_disableArrangeCount;
}

void TCustomToolWindow::BeginArrange()
{
    // Calls nest: each BeginArrange needs one EndArrange.
    ++m_disableArrangeCount;
}

void TCustomToolWindow::EndArrange()
{
    // An extra EndArrange leaves the count at 0 instead of going negative.
    if (m_disableArrangeCount > 0)
        --m_disableArrangeCount;
    // The arrange that was asked for while held off runs once, at the outermost EndArrange.
    if (m_disableArrangeCount == 0 && m_arrangePending)
        ApplyDockedPosition();
}

int TCustomToolWindow::GetDockedRowSize() const
{
    // A floating bar has no row: the cross size its own contents ask for is used.
    if (!m_dockedTo)
        return GetBarCrossSize(DockType::Floating);
    // The row the bar shows in once a layout has placed it, else the row it asked for.
    return m_dockedTo->GetRowSize(m_shownRow >= 0 ? m_shownRow : m_dockRow, this);
}

void TCustomToolWindow::SetBounds(int left, int top, int width, int height)
{
    // The largest tracking size of a bar: a stored size can hold anything.
    width = std::clamp(width, 1, kMaxBarExtent);
    height = std::clamp(height, 1, kMaxBarExtent);
    // Only a size change made outside dock sizing counts as the bar's own; StoreClientSize
    // receives the clamped outer size.
    if (m_dockSizingCount == 0 && (width != this->width() || height != this->height()))
        StoreClientSize(width, height);
    QWidget::setGeometry(left, top, width, height);
    // Dock sizing sets only the geometry; the dock and the floating record are left as they are.
    if (m_dockSizingCount > 0)
        return;
    // A floating bar records where it was put (see PlacedBounds); a docked one has its dock lay
    // out the rows around its new size.
    if (Floating())
        m_floatingPosition = QPoint(left, top);
    else if (m_dockedTo)
        m_dockedTo->LayoutBars();
}

void TCustomToolWindow::SetBounds(const QRect& bounds)
{
    // Same clamping and bookkeeping as the four-value form.
    SetBounds(bounds.left(), bounds.top(), bounds.width(), bounds.height());
}

void TCustomToolWindow::SetDockedBounds(const QRect& bounds)
{
    // The dock's own layout places the bar here: no size is stored and the dock is not laid out
    // again.
    ++m_dockSizingCount;
    QWidget::setGeometry(bounds);
    --m_dockSizingCount;
}

QMargins TCustomToolWindow::NonClientMargins() const
{
    // Docked, the frame depends on the dock's direction and the drag handle the dock allows;
    // floating, on whether the bar can be resized; without a parent there is no frame.
    if (m_dockedTo) {
        return GetDockedNCArea(m_dockedTo->Vertical(),
                               EffectiveHandleStyle(m_dockedTo->AllowDrag(), m_dragHandleStyle))
            .Margins();
    }
    if (parentWidget() != nullptr)
        return GetFloatingNCArea(m_resizable).Margins();
    return QMargins();
}

QRect TCustomToolWindow::ClientRect() const
{
    const QMargins nc = NonClientMargins();
    // A bar smaller than its frame gets an empty client instead of a negative size.
    return QRect(nc.left(), nc.top(), std::max(0, width() - nc.left() - nc.right()),
                 std::max(0, height() - nc.top() - nc.bottom()));
}

// The base class remembers no client size; SetBounds still calls this for each size the bar takes
// on its own.
void TCustomToolWindow::StoreClientSize(int, int) {}

bool TCustomToolWindow::IsTransparentChild(const QWidget*) const
{
    // In the base class no child is transparent: a press on any child control never starts a drag.
    return false;
}

// Events -----------------------------------------------------------------------------------

void TCustomToolWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Child controls are aligned to the new size before OnResize is emitted.
    AlignControls();
    emit OnResize();
}

void TCustomToolWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // A dock background is drawn through the bar for the place it stands at, so moving needs a
    // repaint.
    if (m_dockedTo && m_dockedTo->HasBackground())
        update();
    // Held back while SetParent moves the bar; it reports one OnMove at the end instead.
    if (m_disableOnMoveCount < 1)
        emit OnMove();
}

void TCustomToolWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each show gives PlaceFloatingWindow a fresh set of attempts.
    m_placeAttempts = 0;
    // The filter on the QWindow receives the window system's expose, move and resize reports;
    // placing is then checked against them.
    if (QWindow* handle = windowHandle(); handle != nullptr && Floating()) {
        // Installing again only moves the filter to the front.
        handle->installEventFilter(this);
    }
    PlaceFloatingWindow();
}

void TCustomToolWindow::PlaceFloatingWindow()
{
    // A window made anew as the bar floats out is given its place while hidden; the window
    // manager can still map it at the screen's corner and report that, or report the corner
    // first and the real place later, or never. The bar's record is where the user put it:
    // the window is sent there again while the window system says otherwise (a few times
    // only, so a window manager that insists is not fought for ever).
    constexpr int kMaxAttempts = 8;
    // Placing is skipped while the bar is docked or hidden, during any drag (the window is being
    // moved on purpose), and after eight tries in one show.
    if (!Floating() || isHidden() || m_drag != DragMode::None || m_placeAttempts >= kMaxAttempts)
        return;
    QWindow* handle = windowHandle();
    if (handle == nullptr)
        return;
    // The size is the bar's own too: a window manager that answers an earlier request late
    // leaves the window at a size the bar has since left, and its controls cut off.
    const QMargins nc = NonClientMargins();
    // The size the floating bar's own client needs, at least 1x1, plus its floating frame.
    const QSize size =
        ArrangeClientArea(false, DockType::Floating, nullptr).expandedTo(QSize(1, 1)) +
        QSize(nc.left() + nc.right(), nc.top() + nc.bottom());
    // Qt's geometry is put back without storing a size or touching the floating record.
    if (pos() != m_floatingPosition || this->size() != size) {
        ++m_dockSizingCount;
        QWidget::setGeometry(QRect(m_floatingPosition, size));
        --m_dockSizingCount;
    }
    // Where the window system has the window now (asked of it, not Qt's belief).
    if (handle->isExposed() && handle->mapToGlobal(QPoint(0, 0)) == m_floatingPosition &&
        handle->size() == size)
        return;
    ++m_placeAttempts;
    handle->setGeometry(QRect(m_floatingPosition, size));
}

bool TCustomToolWindow::eventFilter(QObject* watched, QEvent* event)
{
    // This filter serves two installs: the bar's QWindow (placement reports) and the application
    // (during a drag).
    if (watched == windowHandle() && watched != nullptr &&
        (event->type() == QEvent::Expose || event->type() == QEvent::Move ||
         event->type() == QEvent::Resize)) {
        // The window system told where the window is or how large, or showed it: is that the
        // bar's place?
        QMetaObject::invokeMethod(
            this,
            [bar = QPointer<TCustomToolWindow>(this)] {
                if (bar)
                    bar->PlaceFloatingWindow();
            },
            Qt::QueuedConnection);
        // The window still gets the event.
        return false;
    }
    // Outside a drag the application's events pass untouched.
    if (m_drag == DragMode::None)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // No shortcut of the program acts on a key of the drag: the key comes as a key press.
        event->accept();
        return false;
    // Keys during a drag go to the bar's own handlers and stop there, so the main window's filters
    // never see them.
    case QEvent::KeyPress:
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    case QEvent::KeyRelease:
        keyReleaseEvent(static_cast<QKeyEvent*>(event));
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void TCustomToolWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The caption and frames use the palette and font, so a change of either repaints.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        update();
}

void TCustomToolWindow::closeEvent(QCloseEvent* event)
{
    // The bar is part of its form: closing it from the window manager closes the form, and the
    // bar stays what it was (the close button is the bar's own way to hide).
    event->ignore();
    if (m_destroying)
        return;
    // The form closes later through the queue, after this event is done; a bar that is its own
    // form does nothing.
    if (QWidget* form = GetToolWindowParentForm(*this); form != nullptr && form != this)
        QMetaObject::invokeMethod(form, &QWidget::close, Qt::QueuedConnection);
}

bool TCustomToolWindow::PressOnChildControl(QPoint local) const
{
    // Only the client area holds controls; the frame, handle and caption never count as a child.
    if (!ClientRect().contains(local))
        return false;
    // A child under the press that is not transparent keeps the press: the bar does not start to
    // move.
    const QWidget* child = childAt(local);
    return child != nullptr && !IsTransparentChild(child);
}

void TCustomToolWindow::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // During a drag every press is taken; only the left button ends the drag, with no drop.
    if (m_drag != DragMode::None) {
        // A second press of the left button ends the drag without a drop; other buttons do
        // nothing while it lasts.
        if (event->button() == Qt::LeftButton) {
            if (m_drag == DragMode::Moving)
                EndMoving(false);
            else if (m_drag == DragMode::Sizing)
                EndSizing(false);
            else
                EndClosing(false);
        }
        return;
    }
    // Right and middle presses, and any press on a parentless bar, get Qt's default handling.
    if (event->button() != Qt::LeftButton || parentWidget() == nullptr) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint local = event->position().toPoint();
    const QPoint global = event->globalPosition().toPoint();
    if (Floating()) {
        // A floating bar comes to the front; its form is activated too unless the bar stays on top
        // of all windows.
        raise();
        if (m_activateParent && m_floatingMode != TToolWindowFloatingMode::fmOnTopOfAllForms) {
            QWidget* form = GetToolWindowParentForm(*this);
            if (form != nullptr && !form->isActiveWindow())
                form->activateWindow();
        }
        // Eight-corner hit test: an edge or corner starts sizing, the close button starts a close
        // press, a press outside every part is ignored, and the rest falls through to moving.
        const HitCode hit =
            FloatingHitTest(local, size(), m_resizable, m_closeButton, /*eightCorner=*/true);
        if (IsSizingCode(hit)) {
            BeginSizing(hit, global);
            return;
        }
        if (hit == HitCode::Close) {
            BeginClosing();
            return;
        }
        if (hit == HitCode::Nowhere)
            return;
    }
    if (PressOnChildControl(local))
        return;
    // A dock that allows no dragging keeps its bars where they are.
    if (m_dockedTo && !m_dockedTo->AllowDrag())
        return;
    BeginMoving(local, global);
}

void TCustomToolWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    switch (m_drag) {
    case DragMode::Moving: {
        // Ctrl is read from every move, so pressing or releasing it between moves is also picked
        // up here.
        const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
        m_ctrlDown = ctrl;
        MoveOutline(global);
        break;
    }
    case DragMode::Sizing:
        SizeOutline(global);
        break;
    case DragMode::Closing: {
        // The pressed look follows whether the pointer is over the close button; letting go there
        // closes the bar.
        const bool inside =
            CloseButtonRect(size(), m_resizable).contains(event->position().toPoint());
        if (inside != m_closeButtonDown) {
            m_closeButtonDown = inside;
            update();
        }
        break;
    }
    case DragMode::None:
        // Without a drag, a resizable floating bar shows the sizing cursor over its edges and
        // corners.
        if (Floating() && m_resizable) {
            const HitCode hit = FloatingHitTest(event->position().toPoint(), size(), true,
                                                m_closeButton, /*eightCorner=*/true);
            if (IsSizingCode(hit))
                setCursor(SizingCursor(hit));
            else
                unsetCursor();
        }
        QWidget::mouseMoveEvent(event);
        break;
    }
}

void TCustomToolWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the left button ends a drag; any other release gets default handling.
    if (event->button() != Qt::LeftButton || m_drag == DragMode::None) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // The bar goes where the button was let go, whatever motion the window system reported
    // last (on a busy desktop one can arrive late, from where the pointer was before).
    const QPoint global = event->globalPosition().toPoint();
    if (m_drag == DragMode::Moving) {
        MoveOutline(global);
        EndMoving(true);
    } else if (m_drag == DragMode::Sizing) {
        SizeOutline(global);
        EndSizing(true);
    } else {
        // The close press closes the bar only when it is let go over the button.
        EndClosing(m_closeButtonDown);
    }
}

void TCustomToolWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    // A double click during a drag is a second press: it ends the drag without a drop.
    if (m_drag != DragMode::None) {
        mousePressEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton || parentWidget() == nullptr)
        return;
    const QPoint local = event->position().toPoint();
    // Floating, only the client area reacts; caption, frame and close button do not.
    if (Floating() && FloatingHitTest(local, size(), m_resizable, m_closeButton,
                                      /*eightCorner=*/true) != HitCode::Client)
        return;
    if (PressOnChildControl(local))
        return;
    if (m_dockedTo) {
        // Floating out needs a dock that allows dragging and a bar allowed to float.
        if (!m_dockedTo->AllowDrag() || m_dockMode != TToolWindowDockMode::dmCanFloat)
            return;
        // It floats where it stood, wholly on the work area: floating it has a caption and
        // is taller, and a bar from a dock at the screen's bottom would hang over its edge.
        m_floatingPosition = mapToGlobal(QPoint(0, 0));
        SetParent(GetToolWindowParentForm(*this));
        // False keeps the whole window on the work area, not only a window that is off it.
        KeepOnWorkArea(false);
    } else if (m_defaultDock) {
        // Before any bar at position 0, so it lands at the start of row 0.
        m_dockRow = 0;
        // Written straight into the fields: the setters would lay out the old dock, and SetParent
        // inserts the bar into the default dock with these values.
        m_dockPos = -8;
        SetParent(m_defaultDock);
    }
}

void TCustomToolWindow::keyPressEvent(QKeyEvent* event)
{
    if (m_drag == DragMode::None) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // Esc cancels a move or a sizing without a drop; a close press ignores it.
    if (event->key() == Qt::Key_Escape) {
        if (m_drag == DragMode::Moving)
            EndMoving(false);
        else if (m_drag == DragMode::Sizing)
            EndSizing(false);
    } else if (event->key() == Qt::Key_Control && m_drag == DragMode::Moving && !m_ctrlDown) {
        // Pressing Ctrl redraws the outline at the last pointer place as floating, without waiting
        // for the pointer to move.
        m_ctrlDown = true;
        MoveOutline(m_lastPos);
    }
}

void TCustomToolWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (m_drag == DragMode::None) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // Releasing Ctrl lets the outline look for a dock again at the same place.
    if (event->key() == Qt::Key_Control && m_drag == DragMode::Moving && m_ctrlDown) {
        m_ctrlDown = false;
        MoveOutline(m_lastPos);
    }
}

// Dragging ---------------------------------------------------------------------------------

std::vector<TDock*> TCustomToolWindow::FindCandidateDocks() const
{
    std::vector<TDock*> docks;
    // A bar that may neither float nor change docks has its current dock as its only target, if
    // any.
    if (m_dockMode == TToolWindowDockMode::dmCannotFloatOrChangeDocks) {
        if (m_dockedTo)
            docks.push_back(m_dockedTo);
        return docks;
    }
    QWidget* form = GetToolWindowParentForm(*this);
    if (form == nullptr)
        return docks;
    // The form's docks in the order top, bottom, left, right at each level, then those
    // further inside: the first that takes the bar wins.
    const std::function<void(QWidget*)> walk = [&](QWidget* w) {
        // Hidden widgets and everything inside them are skipped.
        if (!w->isVisible())
            return;
        if (auto* dock = qobject_cast<TDock*>(w)) {
            // A dock takes part only when it allows dragging and its position is one the bar may
            // dock at.
            if (dock->AllowDrag() && m_dockableTo.Contains(dock->Position()))
                docks.push_back(dock);
        }
        std::vector<QWidget*> children;
        for (QObject* object : w->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            // Separate windows and bars are not searched: floating bars and other top-level
            // windows hold no candidate docks here.
            if (child != nullptr && !child->isWindow() &&
                qobject_cast<TCustomToolWindow*>(child) == nullptr)
                children.push_back(child);
        }
        // At each level docks come first, in the order top, bottom, left, right; a dock's own
        // children are walked from inside it, so a nested dock comes right after its dock.
        for (TDockPosition position : {TDockPosition::dpTop, TDockPosition::dpBottom,
                                       TDockPosition::dpLeft, TDockPosition::dpRight}) {
            for (QWidget* child : children) {
                auto* dock = qobject_cast<TDock*>(child);
                if (dock != nullptr && dock->Position() == position)
                    walk(child);
            }
        }
        // Then the other children, whose docks come after this level's.
        for (QWidget* child : children) {
            if (qobject_cast<TDock*>(child) == nullptr)
                walk(child);
        }
    };
    walk(form);
    return docks;
}

const TCustomToolWindow::DragTarget& TCustomToolWindow::TargetOf(const TDock* dock) const
{
    // Linear search over the drag targets.
    for (const DragTarget& target : m_targets) {
        if (target.Dock == dock)
            return target;
    }
    // A dock with no target gets the first target, the floating one; m_targets must not be empty
    // here.
    return m_targets.front();
}

void TCustomToolWindow::BeginMoving(QPoint local, QPoint global)
{
    // Where the bar was grabbed, and its bottom-right pixel, both in its own coordinates: the
    // outline keeps the same offset from the pointer.
    m_dPoint = local;
    m_nPoint = QPoint(width() - 1, height() - 1);
    m_ctrlDown = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    m_noFloat = m_dockMode != TToolWindowDockMode::dmCanFloat;
    const DockType current = m_dockedTo ? m_dockedTo->Type() : DockType::Floating;
    m_targets.clear();
    // Target 0 is floating, sized as the floating client plus its frame; each candidate dock gets
    // the size the bar would have there.
    m_targets.push_back(DragTarget{
        nullptr, AddFloatingNCAreaToSize(ArrangeClientArea(false, current, nullptr), m_resizable)});
    for (TDock* dock : FindCandidateDocks()) {
        // The current dock's size is the client the bar has now.
        const QSize client =
            dock == m_dockedTo ? ClientRect().size() : ArrangeClientArea(false, current, dock);
        m_targets.push_back(DragTarget{
            dock,
            AddDockedNCAreaToSize(client, dock->Vertical(),
                                  EffectiveHandleStyle(dock->AllowDrag(), m_dragHandleStyle))});
    }
    m_drag = DragMode::Moving;
    m_moveRect = QRect();
    m_targetDock = nullptr;
    // The outline exists and input is grabbed before the first MoveOutline, which places the
    // outline under the pointer right away.
    m_outline = std::make_unique<DragOutline>();
    GrabInput();
    MoveOutline(global);
}

void TCustomToolWindow::MoveOutline(QPoint global)
{
    m_lastPos = global;
    m_targetDock = nullptr;
    const DragTarget* target = &m_targets.front();
    // Holding Ctrl never docks.
    if (!m_ctrlDown) {
        // The first dock in FindCandidateDocks order that the outline can dock at and whose
        // OnRequestDock handlers leave accept set becomes the target.
        for (std::size_t i = 1; i < m_targets.size(); ++i) {
            TDock* dock = m_targets[i].Dock;
            if (dock == nullptr || !CanDockAt(dock->ScreenRect(), dock->Vertical(), global,
                                              m_dPoint, m_nPoint, m_targets[i].Size))
                continue;
            bool accept = true;
            emit dock->OnRequestDock(this, &accept);
            if (accept) {
                m_targetDock = dock;
                target = &m_targets[i];
                break;
            }
        }
    }
    QPoint cursor = global;
    QRect workArea;
    // Floating, the pointer is clamped onto its monitor's work area and the outline is then kept
    // reachable there.
    if (!m_targetDock) {
        workArea = GetMonitorWorkAreaFromPoint(global);
        cursor = ClampPointIntoRect(global, workArea);
    }
    QRect rect = DragOutlineRect(cursor, target->Size, m_dPoint, m_nPoint);
    if (!m_targetDock) {
        rect = KeepFloatingOutlineReachable(rect, workArea, GetFloatingFrameSize(m_resizable),
                                            GetSmallCaptionHeight());
    }
    // A bar that may not float and has no dock under the pointer shows the forbidden cursor and an
    // empty rect, which EndMoving treats as no drop.
    const bool refused = m_noFloat && !m_targetDock;
    if (refused && !m_cursorOverridden) {
        QGuiApplication::setOverrideCursor(Qt::ForbiddenCursor);
        m_cursorOverridden = true;
    } else if (!refused && m_cursorOverridden) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorOverridden = false;
    }
    m_moveRect = refused ? QRect() : rect;
    if (m_outline)
        m_outline->ShowAt(m_moveRect, m_targetDock ? 1 : GetFloatingFrameSize(m_resizable).x());
}

void TCustomToolWindow::GrabInput()
{
    // Mouse and keyboard both come to the bar until EndDrag releases them.
    grabMouse();
    grabKeyboard();
    // The keyboard grab sends the keys to this bar, but the application's filters see them
    // first (the main window's takes Esc for itself); the filter installed last runs first.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

void TCustomToolWindow::EndDrag()
{
    // Each step first checks whether it has something to undo, so the destructor calls this even
    // when no drag is on.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    if (QWidget::keyboardGrabber() == this)
        releaseKeyboard();
    m_outline.reset();
    if (m_cursorOverridden) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorOverridden = false;
    }
    m_drag = DragMode::None;
}

void TCustomToolWindow::EndMoving(bool accept)
{
    // The drag is over before Drop, so SetParent and layouts run with no grab or outline.
    EndDrag();
    // A refused place (empty rect) or a cancel leaves the bar where it was.
    if (accept && !m_moveRect.isEmpty())
        Drop();
    m_targets.clear();
}

void TCustomToolWindow::Drop()
{
    const QRect rect = m_moveRect;
    TDock* dock = m_targetDock;
    if (dock != nullptr) {
        const QRect client = dock->DockClientRect();
        // Screen coordinates become the dock's client coordinates, where the first row starts at 0
        // inside the bound lines.
        const QRect inDock(dock->mapFromGlobal(rect.topLeft()) - client.topLeft(), rect.size());
        // The row and position are settled before one layout, in the dock the bar goes to: a
        // layout in between (of the dock it leaves) would renumber rows it does not own.
        const DockDrop drop = dock->PlaceDrop(*this, inDock);
        m_dockRow = drop.Row;
        m_dockPos = drop.Pos;
        // In the same dock one layout places the bar; into another dock, SetParent inserts it with
        // the row and position just set.
        if (dock == m_dockedTo)
            dock->LayoutBars();
        else
            SetParent(dock);
    } else {
        // The outline's top-left becomes the floating place; out of a dock SetParent makes the
        // window and moves it there, otherwise SetBounds moves it and keeps its size.
        m_floatingPosition = rect.topLeft();
        if (m_dockedTo)
            SetParent(GetToolWindowParentForm(*this));
        else
            SetBounds(rect.left(), rect.top(), width(), height());
    }
    // True keeps the window as is unless it lies off the work area.
    KeepOnWorkArea(true);
}

void TCustomToolWindow::BeginSizing(HitCode hitCode, QPoint global)
{
    m_sizingCode = hitCode;
    const QMargins nc = NonClientMargins();
    // The smallest outer size: the smallest client plus the current frame.
    m_minSize = GetMinClientSize() + QSize(nc.left() + nc.right(), nc.top() + nc.bottom());
    // The recorded bounds: Qt's geometry may be stale right after a show.
    m_origRect = PlacedBounds();
    m_moveRect = m_origRect;
    m_origPos = global;
    m_lastPos = global;
    m_drag = DragMode::Sizing;
    m_outline = std::make_unique<DragOutline>();
    GrabInput();
    m_outline->ShowAt(m_moveRect, GetFloatingFrameSize(m_resizable).x());
}

void TCustomToolWindow::SizeOutline(QPoint global)
{
    // A repeated pointer position changes nothing.
    if (global == m_lastPos)
        return;
    m_lastPos = global;
    // SizingRect is applied to the original rect with the pointer's whole move since the press,
    // never step by step.
    m_moveRect = SizingRect(m_sizingCode, m_origRect, global - m_origPos, m_minSize);
    if (m_outline)
        m_outline->ShowAt(m_moveRect, GetFloatingFrameSize(m_resizable).x());
}

void TCustomToolWindow::EndSizing(bool accept)
{
    EndDrag();
    if (!accept)
        return;
    // Any arrange that SetBounds triggers waits until EndArrange and then runs once with the new
    // size.
    BeginArrange();
    // With no dock sizing on, a new size counts as the user's own and reaches StoreClientSize.
    SetBounds(m_moveRect);
    EndArrange();
    KeepOnWorkArea(true);
}

void TCustomToolWindow::BeginClosing()
{
    // A close press grabs only the mouse: no keyboard grab, application filter or outline.
    m_drag = DragMode::Closing;
    m_closeButtonDown = true;
    grabMouse();
    update();
}

void TCustomToolWindow::EndClosing(bool accept)
{
    EndDrag();
    m_closeButtonDown = false;
    update();
    if (!accept)
        return;
    // Closing only hides the bar; OnClose follows once it is hidden.
    SetBarVisible(false);
    emit OnClose();
}

// Painting ---------------------------------------------------------------------------------

void TCustomToolWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Docked and floating bars draw different frames; the client area belongs to child controls.
    if (m_dockedTo)
        DrawDockedNCArea(painter);
    else
        DrawFloatingNCArea(painter);
}

void TCustomToolWindow::DrawDockedNCArea(QPainter& painter)
{
    const QColor face = palette().color(QPalette::Window);
    const QColor highlight = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    const QRect r = rect();
    // The dock's background is drawn on the bar only when the dock has one and applies it to bars;
    // otherwise the bar is filled with the window face colour.
    const bool useBackground = m_dockedTo->HasBackground() && m_dockedTo->BackgroundOnToolbars();
    if (useBackground)
        m_dockedTo->DrawBackground(painter, *this, r);
    else
        painter.fillRect(r, face);
    // A single border gets one raised edge; without one, a bar over a background gets a
    // face-coloured outline.
    if (m_borderStyle == TBorderStyle::bsSingle)
        DrawEdge(painter, r, highlight, shadow);
    else if (useBackground)
        FrameRect(painter, r, face);

    // No handle is drawn when the dock allows no dragging or the style is none.
    if (!m_dockedTo->AllowDrag() || m_dragHandleStyle == TDragHandleStyle::dhNone)
        return;
    const bool twoBars = m_dragHandleStyle == TDragHandleStyle::dhDouble;
    // Each grip is a 3 px raised strip; its pixel where the shadow line starts turns to highlight,
    // e.g. with h 20 the left grip spans x 4..6, y 2..19 and (4, 19) is lit.
    const auto bar = [&](const QRect& handle, QPoint corner) {
        painter.fillRect(handle, face);
        DrawEdge(painter, handle, highlight, shadow);
        painter.fillRect(QRect(corner, QSize(1, 1)), highlight);
    };
    if (m_dockedTo->Vertical()) {
        // Across the top, from x 2 to the client's right edge.
        const int w = ClientWidth() + 2;
        // The second grip of a double handle sits 3 px after the first.
        bar(QRect(2, 4, w - 2, 3), QPoint(w - 1, 4));
        if (twoBars)
            bar(QRect(2, 7, w - 2, 3), QPoint(w - 1, 7));
    } else {
        // At the left, from y 2 to the client's bottom edge.
        const int h = ClientHeight() + 2;
        bar(QRect(4, 2, 3, h - 2), QPoint(4, h - 1));
        if (twoBars)
            bar(QRect(7, 2, 3, h - 2), QPoint(7, h - 1));
    }
}

void TCustomToolWindow::DrawFloatingNCArea(QPainter& painter)
{
    const QPalette& colours = palette();
    const QColor face = colours.color(QPalette::Window);
    const QRect r = rect();
    painter.fillRect(r, face);
    // Two nested raised edges make the floating frame.
    DrawEdge(painter, r, colours.color(QPalette::Midlight), colours.color(QPalette::Shadow));
    DrawEdge(painter, r.adjusted(1, 1, -1, -1), colours.color(QPalette::Light),
             colours.color(QPalette::Dark));

    const QRect full = FloatingCaptionRect(size(), m_resizable);
    const QRect button = CloseButtonRect(size(), m_resizable);
    QRect caption = full;
    // With a close button the caption colour stops where the button starts.
    if (m_closeButton)
        caption.setWidth(std::max(0, caption.width() - button.width()));
    const bool active = !m_inactiveCaption;
    // The inactive look, taken from UpdateVisibility, uses neutral colours instead of the active
    // highlight.
    const QColor captionColour = active ? colours.color(QPalette::Active, QPalette::Highlight)
                                        : colours.color(QPalette::Mid);
    const QColor textColour = active ? colours.color(QPalette::Active, QPalette::HighlightedText)
                                     : colours.color(QPalette::Light);
    painter.fillRect(caption, captionColour);

    QFont captionFont = font();
    // The caption text is 11 px normal weight whatever the bar's font is.
    captionFont.setPixelSize(11);
    captionFont.setWeight(QFont::Normal);
    const QFontMetrics metrics(captionFont);
    const QRect textRect = caption.adjusted(1, 0, -1, 0);
    // The caption is elided to the text width measured in that font, then clipped so nothing draws
    // into the button.
    const QString text = ElideCaption(m_caption, textRect.width(), [&metrics](const QString& s) {
        return metrics.horizontalAdvance(s);
    });
    painter.save();
    painter.setClipRect(textRect);
    painter.setFont(captionFont);
    painter.setPen(textColour);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
    // One face-coloured line under the caption parts it from the client.
    painter.fillRect(QRect(full.left(), full.top() + full.height(), full.width(), 1), face);

    if (!m_closeButton)
        return;
    // Pressed, the button is one sunken edge; otherwise two raised edges.
    FrameRect(painter, button, captionColour);
    const QRect inner = button.adjusted(1, 1, -1, -1);
    painter.fillRect(inner, face);
    if (m_closeButtonDown) {
        DrawEdge(painter, inner, colours.color(QPalette::Shadow), colours.color(QPalette::Light));
    } else {
        DrawEdge(painter, inner, colours.color(QPalette::Light), colours.color(QPalette::Shadow));
        DrawEdge(painter, inner.adjusted(1, 1, -1, -1), colours.color(QPalette::Midlight),
                 colours.color(QPalette::Dark));
    }
    // The cross, one pixel further down and right while pressed.
    const int shift = m_closeButtonDown ? 1 : 0;
    // A cross inset 3 px at the top-left and 4 px at the bottom-right; for a 10x10 inner rect at
    // the origin it spans (3, 3)..(5, 5).
    const QRect cross = inner.adjusted(3 + shift, 3 + shift, -4 + shift, -4 + shift);
    painter.setPen(QPen(colours.color(QPalette::WindowText), 1));
    // Two passes, one pixel apart, draw each diagonal 2 px wide.
    for (int dx = 0; dx < 2; ++dx) {
        painter.drawLine(cross.topLeft() + QPoint(dx, 0), cross.bottomRight() + QPoint(dx - 1, 0));
        painter.drawLine(cross.bottomLeft() + QPoint(dx, 0), cross.topRight() + QPoint(dx - 1, 0));
    }
}

} // namespace pv::docking
