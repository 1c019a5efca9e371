// The X server's test extension; its headers stay in here (their macros clash with Qt's names).
#include "support/XServerInput.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace pv::test {

namespace {

// The header keeps the connection as void* so that Xlib's types never leave this file; this turns
// it back.
Display* DisplayOf(void* display)
{
    return static_cast<Display*>(display);
}

} // namespace

XServerInput::XServerInput()
{
    // Only the xcb platform talks to an X server; on any other, or with no variable set, m_display
    // stays null and Available() is false.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || std::string_view(platform) != "xcb")
        return;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // Without the test extension the connection is closed again, so Available() stays false.
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        return;
    }
    // Set only after every check, so a non-null m_display always has the extension.
    m_display = display;
}

XServerInput::~XServerInput()
{
    if (m_display != nullptr)
        XCloseDisplay(DisplayOf(m_display));
}

void XServerInput::Tap(std::uint32_t key, std::initializer_list<std::uint32_t> held)
{
    Display* display = DisplayOf(m_display);
    if (display == nullptr)
        return;
    const auto code = [display](std::uint32_t sym) { return XKeysymToKeycode(display, sym); };
    // Modifiers go down in the order given and come up in reverse: Tap(F5, {ControlL, AltL})
    // presses Control, Alt, F5, then releases F5, Alt, Control.
    for (const std::uint32_t modifier : held)
        XTestFakeKeyEvent(display, code(modifier), True, CurrentTime);
    XTestFakeKeyEvent(display, code(key), True, CurrentTime);
    XTestFakeKeyEvent(display, code(key), False, CurrentTime);
    for (auto it = std::rbegin(held); it != std::rend(held); ++it)
        XTestFakeKeyEvent(display, code(*it), False, CurrentTime);
    // XSync waits until the server has handled every request, so the events exist when Tap
    // returns.
    XSync(display, False);
}

void XServerInput::Click(int x, int y)
{
    Display* display = DisplayOf(m_display);
    if (display == nullptr)
        return;
    // Screen -1 moves the pointer on the screen it is already on; button 1 is the left one.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

bool XServerInput::StateOf(unsigned long window, WindowState& state) const
{
    Display* display = DisplayOf(m_display);
    if (display == nullptr || window == 0)
        return false;
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    // XGetGeometry returns zero when the window is gone or unknown.
    if (XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth) == 0)
        return false;
    state.width = static_cast<int>(width);
    state.height = static_cast<int>(height);
    // Stays false when the window has no _NET_WM_STATE property at all.
    state.maximised = false;
    const Atom property = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom vertical = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom horizontal = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        // Xlib hands 32-bit property items back as longs, the size of Atom, so the cast reads them
        // as atoms.
        if (format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count; ++i)
                state.maximised = state.maximised || atoms[i] == vertical || atoms[i] == horizontal;
        }
        XFree(data);
    }
    // True once the geometry is read, whether or not the state property was there.
    return true;
}

} // namespace pv::test
