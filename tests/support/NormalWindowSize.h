// A main window shown normal at a size, once the window manager has made it so.
#pragma once

#include "support/DesktopMouse.h"
#include "support/XServerInput.h"

#include <QEvent>
#include <QResizeEvent>
#include <QSize>
#include <QWidget>
#include <QWindow>

namespace pv::test {

/// Watches a window for the window system's report that it has one size (Qt's window gets it
/// whenever the size reported changes; the widget not when Qt had taken the size already).
class SizeReported : public QObject
{
public:
    SizeReported(QWindow* window, QSize size) : m_window(window), m_size(size)
    {
        if (window != nullptr)
            window->installEventFilter(this);
    }
    bool Arrived() const { return m_arrived; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Resize && event->spontaneous() &&
            static_cast<QResizeEvent*>(event)->size() == m_size)
            m_arrived = true;
        return QObject::eventFilter(watched, event);
    }

private:
    QObject* m_window;
    QSize m_size;
    bool m_arrived = false;
};

/// Shows the window normal at that size and waits until the window system has it so. Qt
/// takes a size it asked for at once, while the window manager may still report the sizes of
/// the steps before (a maximised window restored to its former size) after it: a test that
/// trusted Qt's word would find the window at its former size a moment later.
inline bool ShowNormalAtSize(QWidget& window, QSize size)
{
    const XServerInput server;
    window.showNormal();
    if (!server.Available()) {
        window.resize(size);
        return WaitFor([&window, size] { return window.size() == size; });
    }
    XServerInput::WindowState state;
    const auto serverHas = [&server, &state, &window](QSize wanted) {
        const QWindow* handle = window.windowHandle();
        return handle != nullptr && handle->isExposed() && server.StateOf(window.winId(), state) &&
               !state.maximised && QSize(state.width, state.height) == wanted &&
               window.size() == wanted;
    };
    // Restored, and Qt told of the size that gave, before the new size is asked for.
    if (!WaitFor([&serverHas, &window] { return serverHas(window.size()); }))
        return false;
    if (window.size() == size)
        return true;
    // The window system's own report of the new size comes after every report before it: once
    // it is in, no late answer to an earlier size can follow.
    SizeReported reported(window.windowHandle(), size);
    window.resize(size);
    return WaitFor([&serverHas, &reported, size] { return reported.Arrived() && serverHas(size); });
}

} // namespace pv::test
