// The main window's tool windows as the user meets them in the whole program: bars dragged
// between the docks, floated, resized and docked again with the mouse, closed from their
// caption, found where they were left at the next start, and usable whatever Setting.dat says.
#include "ShellProgramRun.h"
#include "docking/core/DragGeometry.h"
#include "docking/ui/DockSite.h"
#include "docking/ui/TToolWindow.h"
#include "shell/answerinput/ToolWindowLayouts.h"
#include "support/DataFolderCopy.h"
#include "support/DesktopMouse.h"
#include "support/NormalWindowSize.h"
#include "support/TestOutput.h"

#include <algorithm>
#include <array>
#include <limits>

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}
QT_END_NAMESPACE

namespace pv {
namespace {

using docking::DockSite;
using docking::TDock;
using docking::TToolWindow;
using test::Installation;
using test::ProgramRun;
using test::ScriptedPrompts;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr int kMainBar = 0;
constexpr int kScore = 3;
constexpr int kTempo = 4;
constexpr int kExtra = 5;

TToolWindow& Bar(TPellivarkMain& window, int n)
{
    auto* bar = window.findChild<TToolWindow*>(QStringLiteral("ToolWindow%1").arg(n));
    EXPECT_NE(bar, nullptr) << "tool window " << n;
    return *bar;
}

DockSite& Site(TPellivarkMain& window)
{
    return *window.findChild<DockSite*>();
}

/// A point on a docked bar's drag handle, at its left in a horizontal dock.
QPoint Handle(const TToolWindow& bar)
{
    return QPoint(5, bar.height() / 2);
}

/// A point on a floating bar's caption, clear of the close button.
QPoint Caption(const TToolWindow& bar)
{
    const QRect caption = docking::FloatingCaptionRect(bar.size(), bar.Resizable());
    return QPoint(caption.left() + 10, caption.center().y());
}

/// Waits until a floating bar stands where its record says, in Qt's view and on the window
/// system's screen (a window manager places a new window when it gets to it).
bool WaitUntilFloatingPlaced(const TToolWindow& bar)
{
    return test::WaitFor([&bar] {
        const QWindow* handle = bar.windowHandle();
        return bar.isWindow() && handle != nullptr && handle->isExposed() &&
               bar.pos() == bar.FloatingPosition() &&
               handle->position() == bar.FloatingPosition() &&
               handle->mapToGlobal(QPoint(0, 0)) == bar.FloatingPosition();
    });
}

/// Just below the last row of a dock, where a drop makes a new row.
QPoint BelowLastRow(const TDock& dock, int x)
{
    return dock.mapToGlobal(QPoint(x, dock.height() + 2));
}

/// The exercise view of chord identification, where tool windows 3-5 show.
void EnterExerciseView(TPellivarkMain& window)
{
    window.Button(MainControl::Speed1)->click();
    window.Button(MainControl::SpeedButton1)->click();
    QCoreApplication::processEvents();
}

/// One bar as the eye sees it: where, how large, in which dock and row, shown or not.
struct BarState
{
    QRect Geometry;
    const QObject* Dock = nullptr;
    std::int32_t Row = 0;
    std::int32_t Pos = 0;
    bool Shown = false;
    bool operator==(const BarState&) const = default;
};

void PrintTo(const BarState& s, std::ostream* os)
{
    *os << "{";
    PrintTo(s.Geometry, os);
    *os << " dock " << (s.Dock ? s.Dock->objectName().toStdString() : "none") << " row " << s.Row
        << " pos " << s.Pos << (s.Shown ? " shown}" : " hidden}");
}

std::array<BarState, IToolWindows::kCount> Layout(TPellivarkMain& window)
{
    std::array<BarState, IToolWindows::kCount> states{};
    for (int n = 0; n < IToolWindows::kCount; ++n) {
        const TToolWindow& bar = Bar(window, n);
        states[static_cast<std::size_t>(n)] = {bar.geometry(), bar.DockedTo(), bar.DockRow(),
                                               bar.DockPos(), bar.isVisible()};
    }
    return states;
}

std::int32_t I32At(const QByteArray& bytes, qsizetype at)
{
    std::uint32_t v = 0;
    for (int b = 3; b >= 0; --b)
        v = (v << 8) | static_cast<std::uint8_t>(bytes[at + b]);
    return static_cast<std::int32_t>(v);
}

/// The six placement entries of a user's record, read from the file's bytes at their offsets.
std::array<ToolWindowPlacement, 6> StoredEntries(const QString& path, std::uint16_t userId)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    std::array<ToolWindowPlacement, 6> entries{};
    for (qsizetype record = 0; record + qsizetype(kSettingsRecSize) <= bytes.size();
         record += qsizetype(kSettingsRecSize)) {
        const auto id =
            static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[record]) |
                                       static_cast<std::uint8_t>(bytes[record + 1]) << 8);
        if (id != userId)
            continue;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const qsizetype at = record + 24 + 28 * qsizetype(i);
            entries[i] = {I32At(bytes, at),
                          I32At(bytes, at + 4),
                          I32At(bytes, at + 8),
                          I32At(bytes, at + 12),
                          I32At(bytes, at + 16),
                          I32At(bytes, at + 20),
                          static_cast<std::uint8_t>(bytes[at + 24]),
                          static_cast<std::uint8_t>(bytes[at + 25])};
        }
        return entries;
    }
    ADD_FAILURE() << "no settings record of user " << userId;
    return entries;
}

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

QImage SaveDesktop(const QString& name)
{
    const QImage image = test::DesktopPicture();
    EXPECT_TRUE(image.save(test::TestOutputDir() + name));
    return image;
}

bool OutlineShows()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("DragOutline") && w->isVisible())
            return true;
    }
    return false;
}

TEST(ToolWindowsEndToEnd, TheUsersLayoutIsStoredAsItStandsAndComesBackAtTheNextStart)
{
    const QSize kSameWindow(1400, 900);
    Installation installation;
    std::array<BarState, IToolWindows::kCount> left{};
    // Each bar's own client size in its frame, which the entry keeps (not a row's stretch).
    std::array<QSize, IToolWindows::kCount> own{};
    std::uint16_t userId = 0;
    {
        ScriptedPrompts prompts;
        prompts.texts = {QStringLiteral("Ann")};
        ProgramRun run(installation, prompts);
        ASSERT_TRUE(run.started);
        TPellivarkMain& window = run.Window();
        userId = run.program.App().Users.CurrentUser->Record.UserId;
        // A size the next start comes back to: the window-size caption on the main bar, and
        // with it the bar's width, is the same in both.
        ASSERT_TRUE(test::ShowNormalAtSize(window, kSameWindow));
        EnterExerciseView(window);
        // The extra bar is off in a new record; the user turns it on.
        window.findChild<QAction*>(QStringLiteral("Extra1"))->trigger();
        TDock& top = *Site(window).Topdock();
        TDock& bottom = *Site(window).Bottomdock();
        TToolWindow& mainBar = Bar(window, kMainBar);
        TToolWindow& score = Bar(window, kScore);
        TToolWindow& tempo = Bar(window, kTempo);
        TToolWindow& extra = Bar(window, kExtra);
        for (int n : {kMainBar, kScore, kTempo, kExtra}) {
            SCOPED_TRACE(n);
            EXPECT_TRUE(Bar(window, n).isVisible());
        }
        EXPECT_EQ(mainBar.DockedTo(), &top);
        EXPECT_EQ(score.DockedTo(), &bottom);
        test::Mouse mouse;

        // The score bar from the bottom dock to a second row of the top dock; nothing moves
        // while the outline follows the mouse.
        const QPoint intoTop = BelowLastRow(top, 300);
        mouse.Press(score, Handle(score));
        mouse.MoveTo(intoTop);
        EXPECT_TRUE(OutlineShows());
        EXPECT_EQ(score.DockedTo(), &bottom);
        SaveDesktop(QStringLiteral("endtoend-toolwindow-outline-during-drag.png"));
        mouse.Release(intoTop);
        EXPECT_FALSE(OutlineShows());
        ASSERT_EQ(score.DockedTo(), &top);
        EXPECT_GT(score.DockRow(), mainBar.DockRow());
        EXPECT_EQ(score.y(), mainBar.geometry().bottom() + 1) << "the row under the main bar";
        EXPECT_EQ(mainBar.geometry().top(), 1) << "the main bar keeps the first row";

        // The extra bar below the tempo bar: both docks have two rows.
        mouse.Drag(extra, Handle(extra), BelowLastRow(bottom, 150));
        ASSERT_EQ(extra.DockedTo(), &bottom);
        EXPECT_GT(extra.DockRow(), tempo.DockRow());
        EXPECT_EQ(extra.y(), tempo.geometry().bottom() + 1);
        EXPECT_EQ(bottom.geometry().bottom(), Site(window).height() - 1);
        auto* work = window.findChild<QMdiArea*>();
        EXPECT_EQ(work->geometry().top(), top.geometry().bottom() + 1);
        EXPECT_EQ(work->geometry().bottom(), bottom.geometry().top() - 1);

        // The score bar out over the work area: a captioned tool window above the main window.
        const QPoint overWork = work->mapToGlobal(QPoint(80, work->height() / 2));
        mouse.Drag(score, Handle(score), overWork);
        ASSERT_EQ(score.DockedTo(), nullptr);
        EXPECT_TRUE(score.isWindow());
        EXPECT_TRUE(score.isVisible());
        EXPECT_EQ(score.parentWidget(), &window);
        EXPECT_EQ(mainBar.geometry().topLeft(), QPoint(0, 1)) << "the main bar stays";
        ASSERT_TRUE(WaitUntilFloatingPlaced(score));
        // Resized from its bottom-right frame corner.
        const QRect before = score.geometry();
        const QPoint corner(score.width() - 2, score.height() - 2);
        mouse.Press(score, corner);
        mouse.MoveTo(score.mapToGlobal(corner) + QPoint(30, 10));
        mouse.MoveTo(score.mapToGlobal(corner) + QPoint(60, 20));
        mouse.Release(score.mapToGlobal(corner) + QPoint(60, 20));
        EXPECT_EQ(score.geometry(), before.adjusted(0, 0, 60, 20));
        EXPECT_EQ(score.Caption(), QStringLiteral("Score")) << "the language file's caption";
        EXPECT_TRUE(window.screen()->availableGeometry().contains(score.geometry()));
        SaveDesktop(QStringLiteral("endtoend-toolwindow-floating.png"));

        // A double click on its caption docks it back at the start of the bottom dock.
        mouse.DoubleClick(score, Caption(score));
        ASSERT_EQ(score.DockedTo(), &bottom);
        EXPECT_EQ(score.DockRow(), 0);
        EXPECT_EQ(score.x(), 0);

        // Into the top dock's second row again, and the tempo bar out to float.
        mouse.Drag(score, Handle(score), BelowLastRow(top, 200));
        ASSERT_EQ(score.DockedTo(), &top);
        EXPECT_EQ(score.y(), mainBar.geometry().bottom() + 1);
        SaveDesktop(QStringLiteral("endtoend-toolwindow-two-docks-two-rows.png"));
        mouse.Drag(tempo, Handle(tempo), overWork + QPoint(250, -150));
        ASSERT_EQ(tempo.DockedTo(), nullptr);
        ASSERT_TRUE(WaitUntilFloatingPlaced(tempo));
        const std::array<BarState, IToolWindows::kCount> arranged = Layout(window);

        // The results view hides tool windows 1-5 and the exercise view shows them again, each
        // where the user left it.
        window.Button(MainControl::SpeedButton5)->click();
        QCoreApplication::processEvents();
        for (int n : {kScore, kTempo, kExtra}) {
            SCOPED_TRACE(n);
            EXPECT_FALSE(Bar(window, n).isVisible());
        }
        window.Button(MainControl::SpeedButton1)->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(Layout(window), arranged);

        // While the program is inactive the floating bar is out of the way, and still shown to
        // the user's settings.
        {
            test::ApplicationActivity activity;
            activity.Set(Qt::ApplicationInactive);
            EXPECT_FALSE(tempo.isVisible());
        }
        EXPECT_TRUE(tempo.isVisible());
        EXPECT_EQ(Layout(window), arranged);
        for (int n = 0; n < IToolWindows::kCount; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(
                run.program.App().ProgramSettings.ToolWindows[static_cast<std::size_t>(n)].Visible,
                1);
        }
        left = Layout(window);
        for (int n = 0; n < IToolWindows::kCount; ++n) {
            const TToolWindow& bar = Bar(window, n);
            own[static_cast<std::size_t>(n)] =
                QSize(bar.BarWidth() + bar.width() - bar.ClientAreaWidth(),
                      bar.BarHeight() + bar.height() - bar.ClientAreaHeight());
        }
        ASSERT_TRUE(run.Close());
    }

    // Each entry holds the bar's place (in its dock's client area, inside the top dock's bound
    // line, or on the screen when floating) and its own size, row, position, dock code and the
    // user's visible byte.
    const auto entries =
        StoredEntries(installation.DataFile(QStringLiteral("Setting.dat")), userId);
    const std::uint8_t codes[] = {1, 1, 1, 1, 0, 3};
    for (int n = 0; n < IToolWindows::kCount; ++n) {
        SCOPED_TRACE(n);
        const auto i = static_cast<std::size_t>(n);
        const BarState& bar = left[i];
        const int boundLine = codes[i] == DockSite::kTopdockCode ? 1 : 0;
        const ToolWindowPlacement expected{bar.Geometry.left(),
                                           bar.Geometry.top() - boundLine,
                                           own[i].width(),
                                           own[i].height(),
                                           bar.Row,
                                           bar.Pos,
                                           codes[i],
                                           1};
        EXPECT_EQ(entries[i], expected)
            << entries[i].Left << "," << entries[i].Top << " " << entries[i].Width << "x"
            << entries[i].Height << " row " << entries[i].DockRow << " pos " << entries[i].DockPos
            << " dock " << int(entries[i].Dock) << " visible " << int(entries[i].Visible);
    }

    // The next start puts every bar back.
    ScriptedPrompts prompts;
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(test::ShowNormalAtSize(run.Window(), kSameWindow));
    EnterExerciseView(run.Window());
    EXPECT_TRUE(WaitUntilFloatingPlaced(Bar(run.Window(), kTempo)));
    const auto again = Layout(run.Window());
    const int screenWidth = run.Window().screen()->availableGeometry().width();
    const char* docks[] = {"Topdock", "Topdock", "Topdock", "Topdock", nullptr, "Bottomdock"};
    for (int n = 0; n < IToolWindows::kCount; ++n) {
        SCOPED_TRACE(n);
        const auto i = static_cast<std::size_t>(n);
        // A bar wider than the screen (the main bar on a small one) comes back at the width
        // its controls take, as any size beyond the screen would.
        if (left[i].Geometry.width() <= screenWidth) {
            EXPECT_EQ(again[i].Geometry, left[i].Geometry);
        } else {
            EXPECT_EQ(again[i].Geometry.topLeft(), left[i].Geometry.topLeft());
            EXPECT_GE(again[i].Geometry.width(), Bar(run.Window(), n).Client()->sizeHint().width());
        }
        EXPECT_EQ(again[i].Row, left[i].Row);
        EXPECT_EQ(again[i].Pos, left[i].Pos);
        EXPECT_EQ(again[i].Shown, left[i].Shown);
        EXPECT_EQ(again[i].Dock ? again[i].Dock->objectName().toStdString() : std::string(),
                  docks[i] ? std::string(docks[i]) : std::string());
    }
    ASSERT_TRUE(run.Close());
}

TEST(ToolWindowsEndToEnd, OnlyTheCloseButtonClearsTheVisibleByte)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann")};
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    EnterExerciseView(window);
    const auto& settings = run.program.App().ProgramSettings.ToolWindows;
    TToolWindow& tempo = Bar(window, kTempo);
    auto* tempoItem = window.findChild<QAction*>(QStringLiteral("Speed7"));
    ASSERT_NE(tempoItem, nullptr);
    test::Mouse mouse;
    auto* work = window.findChild<QMdiArea*>();
    mouse.Drag(tempo, Handle(tempo), work->mapToGlobal(work->rect().center()));
    ASSERT_TRUE(tempo.isWindow());
    EXPECT_TRUE(tempo.CloseButton());
    EXPECT_FALSE(Bar(window, kMainBar).CloseButton()) << "the main bar always shows";

    // A view switch hides it and shows it again: the settings keep it wanted.
    window.Button(MainControl::SpeedButton5)->click();
    EXPECT_FALSE(tempo.isVisible());
    EXPECT_EQ(settings[kTempo].Visible, 1);
    window.Button(MainControl::SpeedButton1)->click();
    EXPECT_TRUE(tempo.isVisible());

    // The close button: hidden, unticked in the View menu, and off in the settings.
    const QPoint close = docking::CloseButtonRect(tempo.size(), tempo.Resizable()).center();
    mouse.Press(tempo, close);
    mouse.Release(tempo.mapToGlobal(close));
    EXPECT_FALSE(tempo.isVisible());
    EXPECT_FALSE(tempoItem->isChecked());
    EXPECT_EQ(settings[kTempo].Visible, 0);
    // It stays away through view switches ...
    window.Button(MainControl::SpeedButton5)->click();
    window.Button(MainControl::SpeedButton1)->click();
    EXPECT_FALSE(tempo.isVisible());
    // ... until the user asks for it, where it was.
    const QPoint where = tempo.pos();
    tempoItem->trigger();
    EXPECT_TRUE(tempo.isVisible());
    EXPECT_EQ(tempo.pos(), where);
    EXPECT_EQ(settings[kTempo].Visible, 1);
    ASSERT_TRUE(run.Close());
}

TEST(ToolWindowsEndToEnd, AFloatingBarIsCaptionedWithWhatItHoldsAsItsViewMenuEntryIs)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann")};
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    EnterExerciseView(window);
    window.findChild<QAction*>(QStringLiteral("Extra1"))->trigger();
    struct Case
    {
        int bar;
        const char* entry;
        QString caption;
    };
    const Case cases[] = {
        {kScore, "Result1", QStringLiteral("Score")},
        {kTempo, "Speed7", QStringLiteral("Tempo")},
        {kExtra, "Extra1", QStringLiteral("Extra")},
    };
    test::Mouse mouse;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        TToolWindow& bar = Bar(window, c.bar);
        ASSERT_TRUE(bar.isVisible());
        mouse.DoubleClick(bar, Handle(bar));
        ASSERT_TRUE(bar.isWindow()) << "a double click on the handle floats it";
        EXPECT_EQ(bar.Caption(), c.caption);
        EXPECT_EQ(bar.windowTitle(), c.caption);
        auto* entry = window.findChild<QAction*>(QString::fromLatin1(c.entry));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text().remove(QLatin1Char('&')), c.caption);
        // The entry of that name is the one that takes this bar away.
        entry->trigger();
        EXPECT_FALSE(bar.isVisible());
        entry->trigger();
        EXPECT_TRUE(bar.isVisible());
    }
    SaveDesktop(QStringLiteral("endtoend-toolwindow-floating-captions.png"));
    ASSERT_TRUE(run.Close());
}

TEST(ToolWindowsEndToEnd, DamagedPlacementEntriesGiveUsableBarsOnTheScreen)
{
    struct Case
    {
        const char* name;
        ToolWindowPlacement entry;
    };
    const Case cases[] = {
        {"sizes zero, docked", {0, 0, 0, 0, 0, 0, 3, 1}},
        {"negative sizes, floating", {100, 100, -500, -500, 0, 0, 0, 1}},
        {"the largest sizes, floating", {0, 0, kMax, kMax, 0, 0, 0, 1}},
        {"far right and down, floating", {2000000000, 2000000000, 200, 40, 0, 0, 0, 1}},
        {"far left and up, floating", {-2000000000, -2000000000, 200, 40, 0, 0, 0, 1}},
        {"unknown dock code, huge row and position", {5, 5, 200, 40, kMax, kMax, 2, 1}},
        {"negative row and position, docked", {0, 0, 200, 40, -kMax, -kMax, 1, 1}},
        {"dock code 255, largest sizes", {0, 0, kMax, kMax, 7, 7, 255, 1}},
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
            for (int n : {kScore, kTempo})
                s.ToolWindows[static_cast<std::size_t>(n)] = c.entry;
        });
        ScriptedPrompts prompts;
        ProgramRun run(installation, prompts);
        ASSERT_TRUE(run.started);
        TPellivarkMain& window = run.Window();
        EnterExerciseView(window);
        const QRect screen = window.screen()->availableGeometry();
        for (int n : {kScore, kTempo}) {
            SCOPED_TRACE(n);
            const TToolWindow& bar = Bar(window, n);
            EXPECT_TRUE(bar.isVisible());
            // Once the window manager has placed the main window (its size and its place
            // are told apart, and for a moment Qt knows the one and not the other).
            test::WaitFor(
                [&] { return screen.contains(QRect(bar.mapToGlobal(QPoint(0, 0)), bar.size())); });
            const QRect onScreen(bar.mapToGlobal(QPoint(0, 0)), bar.size());
            EXPECT_TRUE(screen.contains(onScreen))
                << "screen " << screen.width() << "x" << screen.height() << " window "
                << window.geometry().x() << "," << window.geometry().y() << " " << window.width()
                << "x" << window.height() << " bar " << bar.geometry().x() << ","
                << bar.geometry().y() << " row " << bar.DockRow() << " pos " << bar.DockPos() << " "
                << onScreen.x() << "," << onScreen.y() << " " << onScreen.width() << "x"
                << onScreen.height();
            if (bar.DockedTo() != nullptr) {
                EXPECT_TRUE(bar.DockedTo()->rect().contains(bar.geometry()));
            }
            // Every control of the bar has its room, once the window system has sized it.
            EXPECT_TRUE(test::WaitFor([&bar] {
                return bar.ClientAreaWidth() >= bar.Client()->minimumSizeHint().width();
            }));
            EXPECT_GE(bar.ClientAreaWidth(), bar.Client()->minimumSizeHint().width());
            EXPECT_GE(bar.ClientAreaHeight(), bar.Client()->minimumSizeHint().height());
            EXPECT_GE(bar.DockRow(), 0);
        }
        SaveDesktop(QStringLiteral("endtoend-toolwindow-damaged-%1.png")
                        .arg(QString::fromLatin1(c.name)
                                 .replace(QLatin1Char(' '), QLatin1Char('-'))
                                 .remove(QLatin1Char(','))));
        ASSERT_TRUE(run.Close());
    }
}

/// The main window shown normal at one of the size label's sizes (a window manager takes its
/// time to resize).
bool WindowOfTag(TPellivarkMain& window, int tag)
{
    return test::ShowNormalAtSize(window, WindowSizeOfTag(tag));
}

TEST(ToolWindowsEndToEnd, TheMainBarKeepsItsControlsInOneRowThatFitsASmallScreen)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann")};
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    // 800 pixels wide, whatever the screen.
    ASSERT_TRUE(WindowOfTag(window, 1));
    TToolWindow& bar = Bar(window, kMainBar);
    const auto expectOneRowWithin800 = [&bar, &window](const char* where) {
        SCOPED_TRACE(where);
        QCoreApplication::processEvents();
        test::SavePicture(bar, QStringLiteral("main-bar-%1.png").arg(QLatin1String(where)));
        EXPECT_LE(bar.width(), window.width()) << "the bar fits a window 800 pixels wide";
        // One row: every shown control shares a band of height with every other one, and
        // none is cut off at the bar's edge.
        int lowestTop = 0;
        int highestBottom = std::numeric_limits<int>::max();
        int shown = 0;
        const QRect inside = bar.rect();
        for (QWidget* control : bar.findChildren<QWidget*>()) {
            if (!control->isVisibleTo(&bar) || control->findChildren<QWidget*>().size() > 0 ||
                control->width() == 0)
                continue;
            const QRect at(control->mapTo(&bar, QPoint(0, 0)), control->size());
            EXPECT_TRUE(inside.contains(at)) << control->objectName().toStdString();
            lowestTop = std::max(lowestTop, at.top());
            highestBottom = std::min(highestBottom, at.bottom());
            ++shown;
        }
        EXPECT_GT(shown, 10);
        EXPECT_LT(lowestTop, highestBottom) << "controls stacked above each other";
    };
    expectOneRowWithin800("start-menu");
    // An exercise fills the captions and the time with their longest texts.
    window.Button(MainControl::Speed6)->click();
    QCoreApplication::processEvents();
    expectOneRowWithin800("exercise");
    window.Button(MainControl::SpeedButton5)->click();
    expectOneRowWithin800("results");
    EXPECT_TRUE(run.Close());
}

TEST(ToolWindowsEndToEnd, BarsMovedOnlyByANarrowWindowStandWhereTheyWereOnceItWidens)
{
    // The bottom row of a new user's record is wider than 640 pixels: in the smallest window
    // its last bar shows in a row of its own. The places the user gave stay the bars' own.
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann")};
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    EnterExerciseView(window);
    ASSERT_TRUE(WindowOfTag(window, 2));
    QCoreApplication::processEvents();
    const std::array<BarState, IToolWindows::kCount> wide = Layout(window);
    // The window was laid out at other sizes as it came up (a window manager sizes it last):
    // the rows are still those of the record.
    const TSettingsRec defaults = DefaultSettings();
    for (int n = 0; n < IToolWindows::kCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(wide[static_cast<std::size_t>(n)].Row,
                  defaults.ToolWindows[static_cast<std::size_t>(n)].DockRow);
    }
    EXPECT_EQ(Bar(window, kTempo).y(), Bar(window, kScore).y());
    SaveDesktop(QStringLiteral("endtoend-toolwindow-wide-before.png"));
    std::array<ToolWindowPlacement, 6> placed{};
    for (int n = 0; n < IToolWindows::kCount; ++n)
        Site(window).StorePlacement(Bar(window, n), placed[static_cast<std::size_t>(n)]);

    ASSERT_TRUE(WindowOfTag(window, 0));
    QCoreApplication::processEvents();
    SaveDesktop(QStringLiteral("endtoend-toolwindow-narrow.png"));
    EXPECT_NE(Bar(window, kTempo).y(), Bar(window, kScore).y()) << "the narrow window moved it";
    for (int n = 0; n < IToolWindows::kCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Bar(window, n).DockRow(), wide[static_cast<std::size_t>(n)].Row);
        EXPECT_EQ(Bar(window, n).DockPos(), wide[static_cast<std::size_t>(n)].Pos);
    }

    ASSERT_TRUE(WindowOfTag(window, 2));
    QCoreApplication::processEvents();
    SaveDesktop(QStringLiteral("endtoend-toolwindow-wide-again.png"));
    // Where the shown bars stand and how large they are; the hidden ones keep their places.
    const std::array<BarState, IToolWindows::kCount> again = Layout(window);
    for (std::size_t i = 0; i < again.size(); ++i) {
        SCOPED_TRACE(i);
        if (wide[i].Shown) {
            EXPECT_EQ(again[i], wide[i]);
        }
        EXPECT_EQ(again[i].Dock, wide[i].Dock);
        EXPECT_EQ(again[i].Row, wide[i].Row);
        EXPECT_EQ(again[i].Pos, wide[i].Pos);
    }

    // Closed while narrow: what is stored is the user's rows and positions.
    ASSERT_TRUE(WindowOfTag(window, 0));
    ASSERT_TRUE(run.Close());
    const std::array<ToolWindowPlacement, 6> stored =
        StoredEntries(installation.DataFile(QStringLiteral("Setting.dat")), 1);
    for (int n = 0; n < IToolWindows::kCount; ++n) {
        SCOPED_TRACE(n);
        const auto i = static_cast<std::size_t>(n);
        EXPECT_EQ(stored[i].DockRow, placed[i].DockRow);
        EXPECT_EQ(stored[i].DockPos, placed[i].DockPos);
        EXPECT_EQ(stored[i].Dock, placed[i].Dock);
    }
}

TEST(ToolWindowsEndToEnd, AFloatingSizeTheUserGaveSurvivesDockingFloatingAndARestart)
{
    Installation installation;
    QSize given;
    QPoint where;
    {
        ScriptedPrompts prompts;
        prompts.texts = {QStringLiteral("Ann")};
        ProgramRun run(installation, prompts);
        ASSERT_TRUE(run.started);
        TPellivarkMain& window = run.Window();
        EnterExerciseView(window);
        TToolWindow& score = Bar(window, kScore);
        auto* work = window.findChild<QMdiArea*>();
        test::Mouse mouse;
        mouse.Drag(score, Handle(score), work->mapToGlobal(QPoint(60, work->height() / 2)));
        ASSERT_EQ(score.DockedTo(), nullptr);
        ASSERT_TRUE(WaitUntilFloatingPlaced(score));
        // The right edge far to the left: as narrow as its controls allow, and lower.
        const QPoint right(score.width() - 2, score.height() / 2);
        mouse.Drag(score, right, score.mapToGlobal(right) - QPoint(600, 0));
        ASSERT_TRUE(WaitUntilFloatingPlaced(score));
        const QPoint corner(score.width() - 2, score.height() - 2);
        mouse.Drag(score, corner, score.mapToGlobal(corner) + QPoint(0, 8));
        ASSERT_TRUE(WaitUntilFloatingPlaced(score));
        given = score.size();
        EXPECT_LT(given.width(), score.Client()->sizeHint().width()) << "narrower than it asks";
        EXPECT_GE(score.ClientAreaWidth(), score.Client()->minimumSizeHint().width());

        // Docked (wider, as the row lets it), floated again: the size the user gave.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            mouse.DoubleClick(score, Caption(score));
            ASSERT_NE(score.DockedTo(), nullptr);
            mouse.DoubleClick(score, Handle(score));
            ASSERT_EQ(score.DockedTo(), nullptr);
            ASSERT_TRUE(WaitUntilFloatingPlaced(score));
            EXPECT_EQ(score.size(), given);
        }
        where = score.FloatingPosition();
        ASSERT_TRUE(run.Close());
    }
    ScriptedPrompts prompts;
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    EnterExerciseView(run.Window());
    const TToolWindow& score = Bar(run.Window(), kScore);
    EXPECT_EQ(score.DockedTo(), nullptr);
    EXPECT_EQ(score.size(), given) << "the next start";
    EXPECT_EQ(score.FloatingPosition(), where);
    ASSERT_TRUE(run.Close());
}

TEST(ToolWindowsEndToEnd, EveryShownBarOfTheBuiltInRecordLiesInsideTheSmallestWindow)
{
    // A new user's record in a window of 640 x 480: a bar that does not fit its row starts a
    // new one. The main bar's captions give way before its buttons do; its controls alone are
    // wider than 640 pixels, so it is alone in its row and its last controls go on in a second
    // row of the bar: every control can be reached.
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann")};
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    ASSERT_TRUE(WindowOfTag(window, 0));
    const auto expectInside = [&window](const char* where) {
        SCOPED_TRACE(where);
        QCoreApplication::processEvents();
        int shown = 0;
        for (int n = 0; n < IToolWindows::kCount; ++n) {
            SCOPED_TRACE(n);
            const TToolWindow& bar = Bar(window, n);
            if (!bar.isVisible())
                continue;
            ++shown;
            QRect inWindow(bar.mapTo(&window, QPoint(0, 0)), bar.size());
            if (n == kMainBar) {
                for (int other = 1; other < IToolWindows::kCount; ++other) {
                    const TToolWindow& next = Bar(window, other);
                    // Where it shows: a short window breaks rows for the eye only, the
                    // bars' own rows stay the user's.
                    EXPECT_FALSE(next.isVisible() && next.DockedTo() == bar.DockedTo() &&
                                 next.y() == bar.y())
                        << "bar " << other << " shows in the main bar's row";
                }
                // Every control of the bar inside it, none cut off at its edge.
                for (QWidget* control : bar.findChildren<QWidget*>()) {
                    if (!control->isVisibleTo(&bar) || control->width() == 0 ||
                        control->findChildren<QWidget*>().size() > 0)
                        continue;
                    EXPECT_TRUE(bar.rect().contains(
                        QRect(control->mapTo(&bar, QPoint(0, 0)), control->size())))
                        << control->objectName().toStdString();
                }
            }
            EXPECT_TRUE(window.rect().contains(inWindow))
                << inWindow.x() << "," << inWindow.y() << " " << inWindow.width() << "x"
                << inWindow.height() << " in " << window.width() << "x" << window.height();
        }
        EXPECT_GE(shown, 1);
        SaveDesktop(QStringLiteral("endtoend-toolwindow-640-%1.png").arg(QLatin1String(where)));
    };
    expectInside("start-menu");
    EnterExerciseView(window);
    expectInside("chord-identification");
    window.Button(MainControl::Speed4)->click();
    expectInside("rhythm-imitation");
    window.findChild<QAction*>(QStringLiteral("Extra1"))->trigger();
    expectInside("with-the-extra-bar");
    ASSERT_TRUE(run.Close());
}

} // namespace
} // namespace pv
