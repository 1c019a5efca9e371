// A mouse and a keyboard that reach the windows through the window system, as a user's do, and
// a picture of the whole screen with the floating windows over the main window.
#pragma once

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>

// The window system's entry for input events, as Qt's test library reaches it; declared here so
// tests that declare Qt's shortcut entry themselves need not include the test library.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);
QT_END_NAMESPACE

namespace pv::test {

/// Handles events until condition holds (true) or a generous deadline passes (false): a window
/// system answers when it is ready, never after a known time.
template <typename Condition> bool WaitFor(Condition condition, int deadlineMs = 10000)
{
    const QDeadlineTimer deadline(deadlineMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Nothing to do yet: the window system is still on its way.
        QThread::msleep(2);
    }
    return true;
}

/// Waits until the widget's window shows where Qt placed it: a window just made (a bar floated
/// out) is mapped and moved by the window system some time after Qt was told, and a mouse
/// event mapped through its position before that lands somewhere else.
inline bool WaitUntilPlaced(const QWidget& widget)
{
    // The offscreen platform places at once (and keeps a frame offset of its own there).
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return true;
    const QWidget* window = widget.window();
    return WaitFor([window] {
        const QWindow* handle = window->windowHandle();
        return handle != nullptr && handle->isExposed() &&
               handle->position() == window->geometry().topLeft() &&
               handle->mapToGlobal(QPoint(0, 0)) == window->geometry().topLeft();
    });
}

/// Mouse events through the window system, as they arrive from a real mouse: a press goes to
/// the window under it, moves and the release go on to that window wherever the cursor is.
class Mouse
{
public:
    void Press(QWidget& widget, QPoint local, Qt::KeyboardModifiers modifiers = {})
    {
        WaitUntilPlaced(widget);
        // The real pointer waits where the press is, before any button is down: the window
        // system's own motion and crossing events then agree with these (a real move, which
        // carries no button, would read as a release in the middle of a drag or a double
        // click), and it stays there while the button is down.
        const QPoint global = widget.mapToGlobal(local);
        const bool moves = QCursor::pos() != global;
        PointerSeen seen(global);
        QCursor::setPos(global);
        WaitFor([global] { return QCursor::pos() == global; });
        // The window system reports the pointer's arrival to the program as a motion of its
        // own, some time later on a busy machine: it must come before the press, or it lands
        // in the middle of the drag (the outline back at the start) or between the clicks of
        // a double click (no double click at all).
        if (moves && QGuiApplication::platformName() != QLatin1String("offscreen"))
            WaitFor([&seen] { return seen.Arrived(); }, 3000);
        QCoreApplication::processEvents();
        m_window = widget.window()->windowHandle();
        m_buttons = Qt::LeftButton;
        Send(widget.mapToGlobal(local), Qt::LeftButton, QEvent::MouseButtonPress, modifiers);
    }
    void MoveTo(QPoint global, Qt::KeyboardModifiers modifiers = {})
    {
        Send(global, Qt::NoButton, QEvent::MouseMove, modifiers);
    }
    void Release(QPoint global, Qt::KeyboardModifiers modifiers = {})
    {
        m_buttons = Qt::NoButton;
        Send(global, Qt::LeftButton, QEvent::MouseButtonRelease, modifiers);
        // The next press is a new click, not the second of a double click.
        m_time += 2000;
    }
    void Drag(QWidget& widget, QPoint local, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        Press(widget, local, modifiers);
        const QPoint from = widget.mapToGlobal(local);
        MoveTo((from + to) / 2, modifiers);
        MoveTo(to, modifiers);
        Release(to, modifiers);
    }
    void DoubleClick(QWidget& widget, QPoint local)
    {
        // Both clicks at the one place the first found: a double click does not wait between.
        Press(widget, local);
        const QPoint global = widget.mapToGlobal(local);
        m_buttons = Qt::NoButton;
        Send(global, Qt::LeftButton, QEvent::MouseButtonRelease, {});
        m_buttons = Qt::LeftButton;
        Send(global, Qt::LeftButton, QEvent::MouseButtonPress, {});
        Release(global);
    }
    /// A key pressed or released, sent where a keyboard's go: to the window that has the
    /// keyboard focus (the window holding the mouse when no window has it).
    void Key(QEvent::Type type, Qt::Key key)
    {
        QWindow* focus = QGuiApplication::focusWindow();
        qt_handleKeyEvent(focus != nullptr ? focus : m_window.data(), type, key,
                          key == Qt::Key_Control ? Qt::ControlModifier : Qt::NoModifier, QString(),
                          false, 1);
        QCoreApplication::processEvents();
    }

private:
    /// Watches for the window system's own report of the pointer at one place.
    class PointerSeen : public QObject
    {
    public:
        explicit PointerSeen(QPoint at) : m_at(at)
        {
            QCoreApplication::instance()->installEventFilter(this);
        }
        bool Arrived() const { return m_arrived; }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->spontaneous() &&
                (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)) {
                const auto* pointer = static_cast<QSinglePointEvent*>(event);
                if (pointer->globalPosition().toPoint() == m_at)
                    m_arrived = true;
            }
            return QObject::eventFilter(watched, event);
        }

    private:
        QPoint m_at;
        bool m_arrived = false;
    };

    void Send(QPoint global, Qt::MouseButton button, QEvent::Type type,
              Qt::KeyboardModifiers modifiers)
    {
        // A window that went while the button was down (a bar docked by the double click)
        // leaves the rest of the click to the window now under the cursor.
        if (m_window.isNull())
            m_window = QGuiApplication::topLevelAt(global);
        if (m_window.isNull())
            return;
        m_time += 20;
        const QPointF local = m_window->mapFromGlobal(QPointF(global));
        qt_handleMouseEvent(m_window, local, QPointF(global), m_buttons, button, type, modifiers,
                            m_time);
        QCoreApplication::processEvents();
    }

    QPointer<QWindow> m_window;
    Qt::MouseButtons m_buttons;
    int m_time = 100000;
};

/// The program's activity as the window system would report it; back to active at the end.
class ApplicationActivity
{
public:
    ~ApplicationActivity() { Set(Qt::ApplicationActive); }
    void Set(Qt::ApplicationState state)
    {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        emit app->applicationStateChanged(state);
        QCoreApplication::processEvents();
    }
};

/// What the screen shows: the main windows, the floating tool windows over them and the drag
/// outline over everything.
inline QImage DesktopPicture()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QImage image(screen.size(), QImage::Format_RGB32);
    image.fill(QColor(0x3a, 0x6e, 0xa5));
    QPainter painter(&image);
    const auto layer = [](const QWidget* w) {
        if (w->objectName() == QStringLiteral("DragOutline"))
            return 2;
        return w->windowType() == Qt::Tool ? 1 : 0;
    };
    for (int level = 0; level < 3; ++level) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || layer(w) != level)
                continue;
            painter.save();
            if (!w->mask().isEmpty())
                painter.setClipRegion(w->mask().translated(w->geometry().topLeft()));
            painter.drawPixmap(w->geometry().topLeft(), w->grab());
            painter.restore();
        }
    }
    return image;
}

} // namespace pv::test
