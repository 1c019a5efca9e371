// A main window shown normal at a size, once the window manager has made it so.
#pragma once

#include "support/DesktopMouse.h"
#include "support/XServerInput.h"

#include <QSize>
#include <QWidget>
#include <QWindow>

namespace pv::test {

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
    window.resize(size);
    return WaitFor([&serverHas, size] { return serverHas(size); });
}

} // namespace pv::test
