// The X server's test extension; its headers stay in here (their macros clash with Qt's names).
#include "support/XServerInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace pv::test {

namespace {

Display* DisplayOf(void* display)
{
    return static_cast<Display*>(display);
}

} // namespace

XServerInput::XServerInput()
{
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
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        return;
    }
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
    for (const std::uint32_t modifier : held)
        XTestFakeKeyEvent(display, code(modifier), True, CurrentTime);
    XTestFakeKeyEvent(display, code(key), True, CurrentTime);
    XTestFakeKeyEvent(display, code(key), False, CurrentTime);
    for (auto it = std::rbegin(held); it != std::rend(held); ++it)
        XTestFakeKeyEvent(display, code(*it), False, CurrentTime);
    XSync(display, False);
}

void XServerInput::Click(int x, int y)
{
    Display* display = DisplayOf(m_display);
    if (display == nullptr)
        return;
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

} // namespace pv::test
