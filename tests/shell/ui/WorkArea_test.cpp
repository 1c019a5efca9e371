// The work area shows one view at a time, each maximised and frameless, and says so where a
// view is not there.
#include "shell/main/ui/WorkArea.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <gtest/gtest.h>

namespace pv {
namespace {

// Add hands back one sub-window per view, Show leaves only the last view visible, and NotAvailable
// keeps one placeholder per kind, apart from the setup placeholder.
TEST(WorkArea, OneViewShowsAtATimeAndAMissingViewShowsItsPlaceholderOnce)
{
    QMdiArea mdi;
    mdi.resize(800, 600);
    mdi.show();
    WorkArea area(mdi);
    auto* start = new QWidget;
    auto* exercise = new QWidget;
    area.Add(start);
    // start is added three times; equal results mean a view already held is not wrapped in a
    // second sub-window.
    EXPECT_EQ(area.Add(start), area.Add(start)) << "a view is taken in once";

    area.Show(start);
    // exercise never went through Add, and the checks below expect Show to take it in by itself.
    area.Show(exercise);
    EXPECT_EQ(area.Shown(), exercise);
    EXPECT_FALSE(start->isVisible());
    EXPECT_TRUE(exercise->isVisible());
    // Add on a view already held returns its existing sub-window, so these lines inspect the one
    // that exercise is shown in.
    EXPECT_TRUE(area.Add(exercise)->isMaximized());
    EXPECT_TRUE(area.Add(exercise)->windowFlags().testFlag(Qt::FramelessWindowHint));

    // A second request for the same kind must return this same widget, while the setup placeholder
    // for that kind is a separate one.
    QWidget* missing = area.NotAvailable(ExerciseKind::Scales);
    EXPECT_EQ(area.NotAvailable(ExerciseKind::Scales), missing);
    EXPECT_NE(area.SetupNotAvailable(ExerciseKind::Scales), missing);
    area.Show(missing);
    EXPECT_FALSE(exercise->isVisible());
    const auto* text = missing->findChild<QLabel*>(QStringLiteral("NotAvailableText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().contains(QStringLiteral("not available yet")));
}

TEST(WorkArea, ASystemColourLeavesTheViewsToTheStyle)
{
    QMdiArea mdi;
    WorkArea area(mdi);
    auto* view = new QWidget;
    area.Add(view);
    // A value whose top byte is 0x80 is the system-colour case here: the view gets no fill of its
    // own, so the style paints it.
    area.ApplyColor(0x80000005U);
    EXPECT_FALSE(view->autoFillBackground());
    area.ApplyColor(0x00336699U); // 0x00BBGGRR
    EXPECT_TRUE(view->autoFillBackground());
    // Read as BBGGRR, 0x00336699 gives blue 0x33, green 0x66 and red 0x99, hence QColor(0x99,
    // 0x66, 0x33).
    EXPECT_EQ(view->palette().color(QPalette::Window), QColor(0x99, 0x66, 0x33));
}

} // namespace
} // namespace pv
