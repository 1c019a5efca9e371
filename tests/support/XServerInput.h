// Keys and clicks that come from the X server itself (its test extension), as a keyboard's and
// a mouse's do: a key goes to the window that has the server's input focus, whatever the
// program believes. Only on the xcb platform; elsewhere Available() is false.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace pv::test {

/// Key symbols of the X server (keysymdef.h) the tests press.
namespace keysym {
inline constexpr std::uint32_t F1 = 0xFFBE;
inline constexpr std::uint32_t F5 = 0xFFC2;
inline constexpr std::uint32_t F9 = 0xFFC6;
inline constexpr std::uint32_t Escape = 0xFF1B;
inline constexpr std::uint32_t ControlL = 0xFFE3;
inline constexpr std::uint32_t AltL = 0xFFE9;
} // namespace keysym

class XServerInput
{
public:
    XServerInput();
    ~XServerInput();
    XServerInput(const XServerInput&) = delete;
    XServerInput& operator=(const XServerInput&) = delete;

    /// The server answers and has the test extension.
    bool Available() const { return m_display != nullptr; }
    /// The key with the modifiers held, then all let go; the events are on their way when it
    /// returns (the program sees them as its event loop runs).
    void Tap(std::uint32_t key, std::initializer_list<std::uint32_t> held = {});
    /// A left click at that point of the screen.
    void Click(int x, int y);

    /// What the X server holds for a top-level window now, once the window manager has acted
    /// on it: its size and whether it is maximised. False when the server cannot tell.
    struct WindowState
    {
        int width = 0;
        int height = 0;
        bool maximised = false;
    };
    bool StateOf(unsigned long window, WindowState& state) const;

private:
    void* m_display = nullptr;
};

} // namespace pv::test
