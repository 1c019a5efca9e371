// The main window's bounds as Setting.dat holds them, through the whole program: placed on a
// screen there is at the start, and stored back as placed.
#include "ShellProgramRun.h"
#include "support/DataFolderCopy.h"

#include <limits>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

namespace pv {
namespace {

using test::Installation;
using test::ProgramRun;
using test::ScriptedPrompts;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

/// Reads user 1's settings record, lets change alter it, and writes it back.
template <typename Change>
void ChangeStoredSettings(const Installation& installation, Change change)
{
    test::DataFolderCopy files(installation.ProgramFolders(),
                               installation.program.File(QStringLiteral("Language/")));
    ASSERT_TRUE(files.LoadUserSettings(1).Ok());
    change(files.settings);
    ASSERT_TRUE(files.SaveUserSettings(1).Ok());
}

TSettingsRec StoredSettings(const Installation& installation)
{
    TSettingsRec rec;
    ChangeStoredSettings(installation, [&rec](TSettingsRec& s) { rec = s; });
    return rec;
}

/// The window's frame as the window system has it now. The widget's own frame is the one of
/// its last move or resize: a window manager that sets the frame's extents after it reported
/// the window maximised leaves the widget with the frame of the normal window.
QRect Frame(const QWidget& window)
{
    return window.windowHandle()->frameGeometry();
}

// The window manager has framed the window (at once where there is none) and the place the
// program gives it is on the screen: what a user sees.
bool FramedOnTheScreen(const QWidget& window, const QRect& screen)
{
    const bool framed = QGuiApplication::platformName() != QStringLiteral("xcb") ||
                        Frame(window) != window.geometry();
    return window.isVisible() && window.windowHandle()->isExposed() && framed &&
           screen.contains(Frame(window));
}

TEST(ShellWindowBounds, StoredBoundsArePlacedOnTheScreenAndStoredBackSo)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect fits(screen.left() + 40, screen.top() + 30, screen.width() / 2,
                     screen.height() / 2);
    enum class Opens
    {
        AsStored,
        Moved,
        Maximised,
    };
    struct Case
    {
        const char* name;
        WindowBounds stored; // the frame's top-left, the client's size
        Opens opens;
    };
    const Case cases[] = {
        {"a window that fits",
         {fits.left(), fits.top(), fits.width(), fits.height()},
         Opens::AsStored},
        {"the title bar above the screen",
         {fits.left(), screen.top() - 15, fits.width(), fits.height()},
         Opens::Moved},
        {"the largest size there is", {0, 0, kMax, kMax}, Opens::Maximised},
        {"100000 x 100000", {10, 10, 100000, 100000}, Opens::Maximised},
        {"far right and down", {2000000000, 2000000000, 700, 500}, Opens::Moved},
        {"far left and up", {-2000000000, -2000000000, 700, 500}, Opens::Moved},
        {"on a screen no longer attached",
         {screen.right() + 500, screen.top(), 700, 500},
         Opens::Moved},
        {"too small to be a window", {0, 0, 20, 10}, Opens::Moved},
    };
    Installation installation;
    {
        ScriptedPrompts prompts;
        prompts.texts = {QStringLiteral("Ann")};
        ProgramRun run(installation, prompts);
        ASSERT_TRUE(run.started);
        ASSERT_TRUE(run.Close());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChangeStoredSettings(installation, [&c](TSettingsRec& s) {
            s.MainLeft = c.stored.Left;
            s.MainTop = c.stored.Top;
            s.MainWidth = c.stored.Width;
            s.MainHeight = c.stored.Height;
            s.MainState = 0; // normal: the bounds are the window's
        });
        ScriptedPrompts prompts;
        ProgramRun run(installation, prompts);
        ASSERT_TRUE(run.started);
        TPellivarkMain& window = run.Window();
        EXPECT_TRUE(test::RunUntil([&] { return FramedOnTheScreen(window, screen); }))
            << Frame(window).x() << "," << Frame(window).y() << " " << Frame(window).width() << "x"
            << Frame(window).height();
        EXPECT_EQ(window.isMaximized(), c.opens == Opens::Maximised);
        const QPoint corner = Frame(window).topLeft();
        const QSize client = window.geometry().size();
        if (c.opens == Opens::AsStored) {
            EXPECT_EQ(corner, fits.topLeft());
            EXPECT_EQ(client, fits.size());
        }
        ASSERT_TRUE(run.Close());

        const TSettingsRec stored = StoredSettings(installation);
        if (c.opens == Opens::Maximised) {
            EXPECT_EQ(stored.MainState, 2);
            continue;
        }
        EXPECT_EQ(stored.MainState, 0);
        EXPECT_EQ(QRect(stored.MainLeft, stored.MainTop, stored.MainWidth, stored.MainHeight),
                  QRect(corner, client));
    }
}

TEST(ShellWindowBounds, RestoredFromMaximisedTheTitleBarIsOnTheScreenAtTheNextStart)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    Installation installation;
    {
        // The built-in settings: maximised, and a normal place of the program's choosing.
        ScriptedPrompts prompts;
        prompts.texts = {QStringLiteral("Ann")};
        ProgramRun run(installation, prompts);
        ASSERT_TRUE(run.started);
        TPellivarkMain& window = run.Window();
        ASSERT_TRUE(test::RunUntil([&] { return window.isMaximized(); }));
        // The title bar's restore button.
        window.showNormal();
        const auto restored = [&] {
            const QSize frame = window.frameGeometry().size();
            return !window.isMaximized() && frame.width() < screen.width() &&
                   frame.height() < screen.height() && FramedOnTheScreen(window, screen);
        };
        ASSERT_TRUE(test::RunUntil(restored))
            << window.frameGeometry().x() << "," << window.frameGeometry().y();
        // Not in a corner: in the middle of the screen.
        const QPoint off = window.frameGeometry().center() - screen.center();
        EXPECT_LE(off.manhattanLength(), 2) << off.x() << "," << off.y();
        ASSERT_TRUE(run.Close());
    }
    ScriptedPrompts prompts;
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    EXPECT_TRUE(test::RunUntil([&] { return FramedOnTheScreen(window, screen); }))
        << window.frameGeometry().x() << "," << window.frameGeometry().y();
    EXPECT_FALSE(window.isMaximized());
    const QPoint off = window.frameGeometry().center() - screen.center();
    EXPECT_LE(off.manhattanLength(), 2) << off.x() << "," << off.y();
    ASSERT_TRUE(run.Close());
}

} // namespace
} // namespace pv
