// Stored main window bounds brought onto the screens attached now.
#include "shell/settings/WindowPlacement.h"

#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace pv {
namespace {

// The int32 extremes, used to check that placement arithmetic does not overflow.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(WindowPlacement, StoredBoundsLandWhollyOnAScreenThatExists)
{
    // A primary screen with a panel at the bottom, a second one to its right.
    const std::vector<ScreenArea> two = {{0, 0, 1920, 1050}, {1920, 0, 1280, 1024}};
    // Only the primary screen, for bounds stored while a second one was attached.
    const std::vector<ScreenArea> one = {two.front()};
    struct Case
    {
        const char* name;
        WindowBounds stored;
        // A reference is enough because both vectors outlive the table.
        const std::vector<ScreenArea>& screens;
        WindowBounds placed;
    };
    // The expected values trace as follows. Over both screens, 1800 to 2600 covers 120 pixels of
    // the first and 680 of the second, so the window moves to 1920. A window that is off every
    // screen is centred on the primary, giving (1920-800)/2=560 and (1050-600)/2=225. Partly off
    // the bottom gives 1050-700=350. Too small a window becomes 640x480 at (1920-640)/2=640 and
    // (1050-480)/2=285.
    const Case cases[] = {
        {"fits the primary screen", {100, 80, 1000, 700}, two, {100, 80, 1000, 700}},
        {"fits the second screen", {2000, 50, 1000, 700}, two, {2000, 50, 1000, 700}},
        {"over both, on the one it covers more", {1800, 0, 800, 600}, two, {1920, 0, 800, 600}},
        {"the largest size there is", {0, 0, kMax, kMax}, two, {0, 0, 1920, 1050}},
        {"larger than any screen", {10, 10, 100000, 100000}, two, {0, 0, 1920, 1050}},
        {"far right and down", {2000000000, 2000000000, 800, 600}, two, {560, 225, 800, 600}},
        {"far left and up", {-2000000000, -2000000000, 800, 600}, two, {560, 225, 800, 600}},
        {"the most negative position and size", {kMin, kMin, kMax, kMax}, two, {0, 0, 1920, 1050}},
        {"from a screen no longer attached", {2000, 50, 1000, 700}, one, {460, 175, 1000, 700}},
        {"partly off the bottom", {100, 900, 1000, 700}, one, {100, 350, 1000, 700}},
        {"too small to be a real window", {100, 100, 50, 40}, two, {640, 285, 640, 480}},
        {"a negative size", {100, 100, -800, -600}, two, {640, 285, 640, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<WindowBounds> placed = PlaceOnScreens(c.stored, c.screens);
        // A missing result stops the test here, before it is dereferenced below.
        ASSERT_TRUE(placed.has_value());
        EXPECT_EQ(*placed, c.placed);
    }
}

TEST(WindowPlacement, WithoutAUsableScreenNothingIsPlaced)
{
    // No screens at all, and a single screen with no area, both give no placement.
    EXPECT_FALSE(PlaceOnScreens({0, 0, 800, 600}, {}).has_value());
    const std::vector<ScreenArea> empty = {{0, 0, 0, 0}};
    EXPECT_FALSE(PlaceOnScreens({0, 0, 800, 600}, empty).has_value());
}

TEST(WindowPlacement, TheMainWindowsFrameTitleBarIncludedLandsOnTheScreen)
{
    // A screen with a panel at the top, and a second one to its right; a window manager whose
    // frame has a 22-pixel title bar and 4-pixel borders.
    const std::vector<ScreenArea> two = {{0, 30, 1280, 994}, {1280, 0, 1024, 768}};
    // The frame adds 8 pixels to the client's width and 26 to its height.
    const FrameMargins frame{4, 22, 4, 4};
    const FrameMargins none{};
    struct Case
    {
        const char* name;
        WindowBounds stored; // the frame's top-left, the client's size
        FrameMargins margins;
        MainWindowPlace placed;
    };
    // Centring uses the whole frame: a 648x506 frame on the first screen lands at (1280-648)/2=316
    // and 30+(994-506)/2=274, while without a frame it is 320 and 287. The bottom of the screen is
    // 30+994=1024, so a frame 626 high moves up to 398. A full-area client shrinks to 1280-8=1272
    // by 994-26=968 and opens maximised.
    const Case cases[] = {
        {"a place on the screen is kept", {100, 80, 800, 600}, frame, {{100, 80, 800, 600}, false}},
        {"the built-in bounds are centred, maximised or not",
         {0, 0, 640, 480},
         frame,
         {{316, 274, 640, 480}, false}},
        {"centred without a frame too", {0, 0, 640, 480}, none, {{320, 287, 640, 480}, false}},
        {"a title bar above the screen comes down under the panel",
         {100, 0, 800, 600},
         frame,
         {{100, 30, 800, 600}, false}},
        {"a frame off the bottom moves up by the frame",
         {100, 600, 800, 600},
         frame,
         {{100, 398, 800, 600}, false}},
        {"the client size of the whole area opens maximised",
         {0, 30, 1280, 994},
         frame,
         {{0, 30, 1272, 968}, true}},
        {"a client that fills the area with its frame opens maximised",
         {0, 30, 1272, 968},
         frame,
         {{0, 30, 1272, 968}, true}},
        {"only as wide as the screen is not maximised",
         {0, 100, 1280, 500},
         frame,
         {{0, 100, 1272, 500}, false}},
        {"larger than the screen, far away",
         {kMax, kMax, kMax, kMax},
         frame,
         {{0, 30, 1272, 968}, true}},
        {"on the second screen", {1400, 100, 600, 400}, frame, {{1400, 100, 600, 400}, false}},
        {"a damaged size is the built-in one, centred",
         {500, 500, -1, 7},
         frame,
         {{316, 274, 640, 480}, false}},
        {"an absurd frame counts as none",
         {100, 80, 800, 600},
         {-5, 100000, kMin, kMax},
         {{100, 80, 800, 600}, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<MainWindowPlace> placed = PlaceMainWindow(c.stored, c.margins, two);
        ASSERT_TRUE(placed.has_value());
        EXPECT_EQ(placed->Normal, c.placed.Normal);
        EXPECT_EQ(placed->Maximised, c.placed.Maximised);
        // The whole frame lies on one of the screens.
        const auto& m = c.margins;
        // The whole-frame check runs only for margins that are non-negative, with Top and Right
        // under 1000. That leaves out the absurd-frame case.
        const bool sane = m.Left >= 0 && m.Top >= 0 && m.Right >= 0 && m.Bottom >= 0 &&
                          m.Top < 1000 && m.Right < 1000;
        if (sane) {
            // Summed in 64 bits so that kMax-sized values cannot overflow during the check.
            const std::int64_t right =
                std::int64_t{placed->Normal.Left} + placed->Normal.Width + m.Left + m.Right;
            const std::int64_t bottom =
                std::int64_t{placed->Normal.Top} + placed->Normal.Height + m.Top + m.Bottom;
            bool onOne = false;
            // The frame must lie inside a single screen; being spread over both does not count.
            for (const ScreenArea& s : two)
                onOne = onOne || (placed->Normal.Left >= s.Left && placed->Normal.Top >= s.Top &&
                                  right <= std::int64_t{s.Left} + s.Width &&
                                  bottom <= std::int64_t{s.Top} + s.Height);
            EXPECT_TRUE(onOne);
        }
    }
    // With no screens, the main window gets no placement either.
    EXPECT_FALSE(PlaceMainWindow({0, 0, 800, 600}, frame, {}).has_value());
}

} // namespace
} // namespace pv
