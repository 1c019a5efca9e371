// Placing the main window by its frame.
#include "shell/settings/ui/MainWindowPlacer.h"

#include <vector>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace pv {

namespace {

// The object name under which Of looks for an existing placer among the window's direct children,
// so repeated calls for one window share a single placer.
const QString kObjectName = QStringLiteral("MainWindowPlacer");
// How long after a place is given the frame may still arrive (a busy desktop is slow).
constexpr int kFrameWaitMs = 10000;

// Each screen's available area, which leaves out what the desktop reserves for panels. The primary
// screen is moved to the front, so PlaceMainWindow sees it first. With no primary screen, Qt's
// order stands.
std::vector<ScreenArea> Screens()
{
    std::vector<ScreenArea> screens;
    QList<QScreen*> all = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        all.removeAll(primary);
        all.prepend(primary);
    }
    for (const QScreen* screen : all) {
        const QRect area = screen->availableGeometry();
        screens.push_back({area.left(), area.top(), area.width(), area.height()});
    }
    return screens;
}

} // namespace

// Reuses the direct child named kObjectName if there is one. Otherwise the new placer is made with
// the window as its parent, so the window deletes it and the returned reference lasts as long as
// the window.
MainWindowPlacer& MainWindowPlacer::Of(QWidget& window)
{
    if (auto* placer = window.findChild<MainWindowPlacer*>(kObjectName, Qt::FindDirectChildrenOnly))
        return *placer;
    return *new MainWindowPlacer(window);
}

MainWindowPlacer::MainWindowPlacer(QWidget& window) : QObject(&window), m_window(window)
{
    setObjectName(kObjectName);
    // The filter lets eventFilter see the window's moves, resizes and show, so it can place the
    // window again once the window manager has framed it.
    window.installEventFilter(this);
}

// Zero on every side until the window has a native handle and is visible. Until then the frame is
// unknown, and any place worked out counts no frame.
FrameMargins MainWindowPlacer::Margins() const
{
    const QWindow* handle = m_window.windowHandle();
    if (handle == nullptr || !m_window.isVisible())
        return {};
    const QMargins m = handle->frameMargins();
    return {m.left(), m.top(), m.right(), m.bottom()};
}

// Nothing until SetBounds has stored bounds. After that, the stored bounds are fitted to the
// current screens and frame, worked out again on each call.
std::optional<MainWindowPlace> MainWindowPlacer::Place() const
{
    if (!m_haveStored)
        return std::nullopt;
    const std::vector<ScreenArea> screens = Screens();
    return PlaceMainWindow(m_stored, Margins(), screens);
}

void MainWindowPlacer::PutNormal(const WindowBounds& normal)
{
    // A move places the frame's corner; the size is the client area's.
    m_window.move(normal.Left, normal.Top);
    m_window.resize(normal.Width, normal.Height);
}

void MainWindowPlacer::SetBounds(const WindowBounds& stored)
{
    m_stored = stored;
    m_haveStored = true;
    const std::optional<MainWindowPlace> place = Place();
    if (!place)
        return;
    const FrameMargins margins = Margins();
    // All four margins zero means the window is not framed yet. That arms eventFilter to place the
    // window again as soon as margins appear, for at most kFrameWaitMs from now.
    m_frameUnknown =
        margins.Left == 0 && margins.Top == 0 && margins.Right == 0 && margins.Bottom == 0;
    m_watchFrameUntil = QDeadlineTimer(kFrameWaitMs);
    if (m_window.isMaximized())
        return; // SetState gives the normal place when it leaves the window normal
    PutNormal(place->Normal);
}

void MainWindowPlacer::SetState(WindowShowState state)
{
    const std::optional<MainWindowPlace> place = Place();
    // The window is maximised when the caller asks or when the fitted place says so. Both branches
    // clear any minimised bit.
    const bool maximise =
        state == WindowShowState::Maximized || (place.has_value() && place->Maximised);
    // A program that starts minimised looks as if it had not started: it comes up normal.
    if (maximise) {
        if (!m_window.isMaximized())
            m_window.setWindowState((m_window.windowState() & ~Qt::WindowMinimized) |
                                    Qt::WindowMaximized);
        return;
    }
    // Read before the state is cleared. Only a window leaving maximised gets the stored normal
    // place put back; one that was already normal stays where it is.
    const bool wasMaximised = m_window.isMaximized();
    m_window.setWindowState(m_window.windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    if (wasMaximised && place)
        PutNormal(place->Normal);
}

WindowBounds MainWindowPlacer::Bounds() const
{
    // A maximised or minimised window's geometry is not its normal place, so Qt's normal geometry
    // is used when it is valid. Subtracting the left and top margins turns the client corner into
    // the frame corner; the size stays the client's. Example: client at (108, 131) with margins
    // left 8 and top 31 gives (100, 100).
    const QRect client =
        (m_window.isMaximized() || m_window.isMinimized()) && m_window.normalGeometry().isValid()
            ? m_window.normalGeometry()
            : m_window.geometry();
    const FrameMargins margins = Margins();
    return {client.left() - margins.Left, client.top() - margins.Top, client.width(),
            client.height()};
}

void MainWindowPlacer::SizeNormal(int width, int height)
{
    // Starts from the current normal place so that only the size changes; PlaceMainWindow may then
    // shift the corner to keep the frame on a screen. If it gives no place, the window is only
    // resized where it stands.
    WindowBounds wanted = Bounds();
    wanted.Width = width;
    wanted.Height = height;
    const std::vector<ScreenArea> screens = Screens();
    const std::optional<MainWindowPlace> place = PlaceMainWindow(wanted, Margins(), screens);
    if (m_window.isMaximized() || m_window.isMinimized())
        m_window.setWindowState(m_window.windowState() &
                                ~(Qt::WindowMaximized | Qt::WindowMinimized));
    if (place)
        PutNormal(place->Normal);
    else
        m_window.resize(width, height);
}

bool MainWindowPlacer::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == &m_window && m_frameUnknown &&
        (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show)) {
        // Past the deadline the watch simply ends, and a frame that arrives later does not move
        // the window.
        if (m_watchFrameUntil.hasExpired()) {
            m_frameUnknown = false;
        } else {
            const FrameMargins margins = Margins();
            if (margins.Left != 0 || margins.Top != 0 || margins.Right != 0 ||
                margins.Bottom != 0) {
                // Now the frame is known: the place again, with it.
                m_frameUnknown = false;
                const std::optional<MainWindowPlace> place = Place();
                // A window maximised in the meantime is left alone. Otherwise it is moved only
                // when its bounds differ from the place, so an event caused by the placer's own
                // move does not move it again.
                if (place && !m_window.isMaximized()) {
                    if (place->Maximised)
                        m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
                    else if (Bounds() != place->Normal)
                        PutNormal(place->Normal);
                }
            }
        }
    }
    // The event is never consumed; the window still receives every move, resize and show.
    return QObject::eventFilter(watched, event);
}

} // namespace pv
