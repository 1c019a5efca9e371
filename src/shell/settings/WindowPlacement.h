// Bringing stored window bounds onto the screens there are now: a settings record may come
// from a larger screen, a screen no longer attached, or be damaged.
#pragma once

#include "shell/settings/ProgramSettingsUi.h"

#include <cstdint>
#include <optional>
#include <span>

namespace pv {

/// The part of a screen windows may use, in the desktop's coordinates.
struct ScreenArea
{
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

/// The smallest main window worth placing: anything smaller is a damaged record.
inline constexpr std::int32_t kMinimumPlacedWidth = 200;
inline constexpr std::int32_t kMinimumPlacedHeight = 150;
/// The main window's size when its stored bounds cannot be placed (that of the default
/// settings).
inline constexpr std::int32_t kDefaultPlacedWidth = 640;
inline constexpr std::int32_t kDefaultPlacedHeight = 480;

/// Where stored bounds go: onto the screen they overlap most (the first screen, centred, when
/// they overlap none), at most that screen's size and wholly on it. Bounds that cannot be
/// placed (a size below the minimum) get the default placement: the default size, centred on
/// the first screen. Nothing when no screen is usable. screens: the primary screen first.
std::optional<WindowBounds> PlaceOnScreens(const WindowBounds& stored,
                                           std::span<const ScreenArea> screens);

/// How far a window manager's frame (title bar and borders) reaches beyond the client area.
struct FrameMargins
{
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
};

/// Where the main window opens.
struct MainWindowPlace
{
    /// Left and Top: the frame's top-left corner (where the title bar starts); Width and
    /// Height: the client area's size. The window's normal place, also when maximised.
    WindowBounds Normal;
    bool Maximised = false;
};

/// The main window's place from the settings record, which holds the frame's top-left corner
/// and the client area's size: the whole frame, title bar included, lies on the screen the
/// frame overlaps most, at most that screen's size. The built-in bounds (0, 0, 640 x 480) and
/// bounds that cannot be placed are centred on the first screen. A frame as large as the screen
/// in both directions opens maximised (its normal place then fits the screen). Nothing when no
/// screen is usable. frame: the margins the window manager gives (zero while not known).
std::optional<MainWindowPlace> PlaceMainWindow(const WindowBounds& stored,
                                               const FrameMargins& frame,
                                               std::span<const ScreenArea> screens);

} // namespace pv
