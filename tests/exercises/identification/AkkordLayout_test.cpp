// The identification window's panel arithmetic: answer grid, instrument heights, piano octaves.
#include "exercises/identification/AkkordLayout.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pv {
namespace {

// Both rectangles must have positive width and height. The edges are compared strictly, so
// rectangles that only touch do not overlap.
bool Overlap(const LayoutRect& a, const LayoutRect& b)
{
    return a.Width > 0 && a.Height > 0 && b.Width > 0 && b.Height > 0 && a.X < b.Right() &&
           b.X < a.Right() && a.Y < b.Bottom() && b.Y < a.Bottom();
}

TEST(AkkordLayout, GridColumnsFollowThePanelWidthAndMode)
{
    struct Case
    {
        int width;
        bool progressions;
        int columns;
    };
    // Without progressions, widths up to 700 give 4 columns, 701 to 850 give 5 and 851 gives 6.
    // With progressions, 700, 720 and 900 give 3, 4 and 5.
    const Case cases[] = {{300, false, 4}, {700, false, 4}, {701, false, 5}, {850, false, 5},
                          {851, false, 6}, {700, true, 3},  {720, true, 4},  {900, true, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(AnswerGridColumns(c.width, c.progressions), c.columns);
    }
}

TEST(AkkordLayout, NineButtonsOnA720PanelLeaveTheTipAtTheEndOfTheSecondRow)
{
    // The arguments are a 720 panel, 8 as the left edge, 9 buttons, no progressions and the tip
    // allowed. The expected button width is (720 − 16 − 44) / 5 = 132. Columns lie 143 apart (132
    // plus an 11 gap) and rows 42 apart, from Y 5 to 47. The panel height, 47 + 33 + 15 = 95,
    // equals the answer height the panel tests use.
    const auto grid = LayoutAnswerGrid(720, 8, 9, false, true);
    ASSERT_TRUE(grid.has_value());
    EXPECT_EQ(grid->Columns, 5);
    EXPECT_EQ(grid->Rows, 2);
    EXPECT_EQ(grid->ButtonWidth, (720 - 16 - 4 * 11) / 5);
    ASSERT_EQ(grid->Cells.size(), 9u);
    EXPECT_EQ(grid->Cells[0], (LayoutRect{8, 5, 132, 33}));
    // Cell 4's X is 8 + 572 = 580, so its right edge is 712, 8 short of the panel's edge.
    EXPECT_EQ(grid->Cells[4], (LayoutRect{8 + 4 * 143, 5, 132, 33}));
    EXPECT_EQ(grid->Cells[5], (LayoutRect{8, 47, 132, 33}));
    EXPECT_EQ(grid->Cells[8].Y, 47);
    EXPECT_EQ(grid->PanelHeight, 47 + 33 + 15);
    ASSERT_TRUE(grid->TipShown);
    // The tip sits in the free last cell of the last row, at the grid's right edge.
    EXPECT_GT(grid->Tip.X, grid->Cells[8].Right());
    EXPECT_LE(grid->Tip.Right(), grid->Cells[4].Right());
    EXPECT_GE(grid->Tip.Y, grid->Cells[8].Y);
    EXPECT_LE(grid->Tip.Bottom(), grid->Cells[8].Bottom());
}

TEST(AkkordLayout, TipNeedsAFreeCellAndPermission)
{
    struct Case
    {
        const char* name;
        int buttons;
        bool allowed;
        bool shown;
    };
    // Ten buttons fill both rows of five at this width, so no cell is free for the tip.
    const Case cases[] = {{"full row", 10, true, false},
                          {"free cell", 3, true, true},
                          {"not allowed", 3, false, false},
                          {"no buttons", 0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto grid = LayoutAnswerGrid(720, 8, c.buttons, false, c.allowed);
        ASSERT_TRUE(grid.has_value());
        EXPECT_EQ(grid->TipShown, c.shown);
    }
}

TEST(AkkordLayout, NoButtonsGiveAnEmptyPanelAndNarrowPanelsKeepTheirLayout)
{
    const auto empty = LayoutAnswerGrid(720, 8, 0, false, true);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->Cells.empty());
    EXPECT_EQ(empty->PanelHeight, 0);
    // A panel 299 wide gives no grid and no octave count at all, rather than an empty one.
    EXPECT_FALSE(LayoutAnswerGrid(299, 8, 5, false, true).has_value());
    EXPECT_FALSE(PianoOctaves(299).has_value());
}

TEST(AkkordLayout, InstrumentHeightsShareTheHeightLeft)
{
    struct Case
    {
        const char* name;
        int heightLeft;
        bool piano;
        bool guitar;
        int pianoHeight;
        int guitarHeight;
    };
    // Piano alone: 161 rounds down to 156 and is kept within 107 to 172. Guitar alone: 131 rounds
    // down to 120 and is capped at 156. A panel that isn't shown keeps 155 for the piano and 144
    // for the guitar. In "both, small", 107 + 96 = 203, more than the 200 left.
    const Case cases[] = {
        {"piano alone, rounded to six", 161, true, false, 156, 144},
        {"piano alone, at most 172", 400, true, false, 172, 144},
        {"piano alone, at least 107", 50, true, false, 107, 144},
        {"guitar alone, rounded to twelve", 131, false, true, 155, 120},
        {"guitar alone, at most 156", 400, false, true, 155, 156},
        {"both", 300, true, true, 150, 144},
        {"both, small", 200, true, true, 107, 96},
        {"neither keeps the defaults", 300, false, false, 155, 144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InstrumentHeights h = LayoutInstrumentHeights(c.heightLeft, c.piano, c.guitar);
        EXPECT_EQ(h.Piano, c.pianoHeight);
        EXPECT_EQ(h.Guitar, c.guitarHeight);
    }
}

TEST(AkkordLayout, PianoOctavesFitThePanel)
{
    EXPECT_EQ(PianoOctaves(300), 4);
    // 10 + 5 × 154 = 780 gives five octaves, and 2000 gives six.
    EXPECT_EQ(PianoOctaves(10 + 5 * 154), 5);
    EXPECT_EQ(PianoOctaves(2000), 6);
}

// Every combination of answer inputs, with and without the alteration bar, in windows from too
// low for their panels to roomy: no panel covers the result line, the control strip or another.
TEST(AkkordLayout, NoPanelCoversTheResultLineOrAnotherPanelInAnyCombination)
{
    struct Size
    {
        int width;
        int height;
    };
    // There are 5 sizes, 16 input combinations, the bar on or off and two answer heights, 320
    // layouts in all. The 95 matches the two-row grid's panel height.
    const Size sizes[] = {{640, 300}, {700, 480}, {900, 640}, {900, 700}, {1200, 1000}};
    for (const Size size : sizes) {
        for (int bits = 0; bits <= 15; ++bits) {
            for (bool bar : {false, true}) {
                for (int answerHeight : {95, 179}) {
                    AkkordPanelsShown shown;
                    shown.Buttons = (bits & 1) != 0;
                    shown.Piano = (bits & 2) != 0;
                    shown.Guitar = (bits & 4) != 0;
                    shown.Staff = (bits & 8) != 0;
                    shown.AlterationBar = bar;
                    shown.PlayStyleBar = true;
                    shown.AnswerAreaHeight = answerHeight;
                    SCOPED_TRACE(testing::Message()
                                 << size.width << "x" << size.height << " bits " << bits
                                 << (bar ? " with bar" : "") << " answers " << answerHeight);
                    const AkkordPanelLayout layout =
                        LayoutAkkordPanels(size.width, size.height, shown);

                    const std::pair<const char*, const std::optional<LayoutRect>*> panels[] = {
                        {"staff", &layout.Staff},     {"alteration bar", &layout.AlterationBar},
                        {"answers", &layout.Answers}, {"piano", &layout.Piano},
                        {"guitar", &layout.Guitar},
                    };
                    // These entries follow the order of `panels`, so entry i tells whether panel i
                    // must be laid out.
                    const bool wanted[] = {shown.Staff, bar, shown.Buttons, shown.Piano,
                                           shown.Guitar};
                    std::vector<std::pair<std::string, LayoutRect>> placed;
                    for (std::size_t i = 0; i < std::size(panels); ++i) {
                        const auto& [name, rect] = panels[i];
                        // A missing or unexpected panel stops this layout's checks, since the
                        // lines below dereference `rect`.
                        ASSERT_EQ(rect->has_value(), wanted[i]) << name;
                        if (!*rect) {
                            continue;
                        }
                        EXPECT_EQ((*rect)->X, 0) << name;
                        EXPECT_EQ((*rect)->Width, size.width) << name;
                        EXPECT_GE((*rect)->Height, 0) << name;
                        // Every panel starts below the top area, which holds the result line.
                        EXPECT_GE((*rect)->Y, layout.Top.Bottom()) << name;
                        EXPECT_FALSE(Overlap(**rect, layout.ResultLine)) << name;
                        // Top to bottom in the fixed order, each under the one before.
                        if (!placed.empty()) {
                            EXPECT_GE((*rect)->Y, placed.back().second.Bottom())
                                << name << " under " << placed.back().first;
                        }
                        placed.emplace_back(name, **rect);
                    }
                    for (std::size_t i = 0; i < placed.size(); ++i) {
                        for (std::size_t j = i + 1; j < placed.size(); ++j) {
                            EXPECT_FALSE(Overlap(placed[i].second, placed[j].second))
                                << placed[i].first << " and " << placed[j].first;
                        }
                    }
                    // The result line lies inside the top area and below the control strip.
                    EXPECT_TRUE(Overlap(layout.ResultLine, layout.Top));
                    EXPECT_GE(layout.ResultLine.Y, kControlStripRect.Bottom());
                    EXPECT_LE(layout.ResultLine.Bottom(), layout.Top.Bottom());
                    if (layout.PlayStyleBar) {
                        EXPECT_FALSE(Overlap(*layout.PlayStyleBar, kControlStripRect));
                        EXPECT_FALSE(Overlap(*layout.PlayStyleBar, layout.ResultLine));
                        EXPECT_LE(layout.PlayStyleBar->Right(), size.width);
                    }
                    // With room enough the panels reach down to the bottom edge (the staff, or
                    // else the answer area, takes what the others leave); without, they run past
                    // it rather than up into the result line.
                    if (!placed.empty()) {
                        // The last panel ends at or past the window's bottom edge.
                        EXPECT_GE(placed.back().second.Bottom(), size.height);
                    }
                    if (layout.Staff && layout.StaffBox.Height > 0) {
                        // The staff box is compared with the staff panel's height, not its bottom,
                        // so it is measured inside that panel.
                        EXPECT_LE(layout.StaffBox.Bottom(), layout.Staff->Height);
                        EXPECT_LE(layout.StaffBox.Right(), size.width);
                    }
                }
            }
        }
    }
}

TEST(AkkordLayout, ProgressionBarWithoutStaffSitsUnderTheResultLine)
{
    // Answer buttons and the piano, no staff: the answer area fills the window, and the bar
    // once stood on the result line above it.
    AkkordPanelsShown shown;
    shown.Buttons = true;
    shown.Piano = true;
    shown.AlterationBar = true;
    shown.AnswerAreaHeight = 95;
    const AkkordPanelLayout layout = LayoutAkkordPanels(900, 640, shown);
    ASSERT_TRUE(layout.AlterationBar && layout.Answers && layout.Piano);
    // The bar sits directly under the top area, and the answers directly under the bar.
    EXPECT_EQ(layout.AlterationBar->Y, kTopPanelHeight);
    EXPECT_EQ(layout.Answers->Y, layout.AlterationBar->Bottom());
    EXPECT_EQ(layout.Answers->Bottom(), layout.Piano->Y);
    EXPECT_EQ(layout.Piano->Bottom(), 640);
    // The piano gets what remains of 640 after 84, the 95-high answer area and 29 for the bar,
    // that is 432. This goes through the same height rule as a piano shown alone.
    EXPECT_EQ(layout.Piano->Height, LayoutInstrumentHeights(640 - 84 - 95 - 29, true, false).Piano);
}

TEST(AkkordLayout, PlayStyleBarStandsAtTheRightWhileItClearsTheStrip)
{
    AkkordPanelsShown shown;
    shown.PlayStyleBar = true;
    const auto wide = LayoutAkkordPanels(900, 600, shown);
    ASSERT_TRUE(wide.PlayStyleBar.has_value());
    // On a 900-wide window the bar's right edge is the margin inside the window. At 700 it would
    // not clear the strip, so it is not placed.
    EXPECT_EQ(wide.PlayStyleBar->Right(), 900 - kPanelMargin);
    EXPECT_FALSE(LayoutAkkordPanels(700, 600, shown).PlayStyleBar.has_value());
    shown.PlayStyleBar = false;
    EXPECT_FALSE(LayoutAkkordPanels(900, 600, shown).PlayStyleBar.has_value());
}

TEST(AkkordLayout, AlterationButtonsShareTheBarLeftToRight)
{
    // Nineteen buttons share 900 pixels, each 25 high and within the margins. Each starts strictly
    // right of the one before, so neighbours never touch. A 299-wide bar or zero buttons give
    // none.
    const auto buttons = LayoutAlterationButtons(900, 19);
    ASSERT_EQ(buttons.size(), 19u);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(buttons[i].X, kPanelMargin);
        EXPECT_LE(buttons[i].Right(), 900 - kPanelMargin);
        EXPECT_EQ(buttons[i].Height, 25);
        EXPECT_LE(buttons[i].Bottom(), kAlterationBarHeight);
        if (i > 0) {
            EXPECT_GT(buttons[i].X, buttons[i - 1].Right());
        }
    }
    EXPECT_TRUE(LayoutAlterationButtons(299, 5).empty());
    EXPECT_TRUE(LayoutAlterationButtons(900, 0).empty());
}

TEST(AkkordLayout, CompactProgressionGridNeedsColumnsAndASmallBox)
{
    // With the first two arguments 8 and 40, 136 is accepted and 137 is not. A first argument of
    // 10 refuses even at 100.
    EXPECT_TRUE(UsesCompactColumns(8, 40, 136));
    EXPECT_FALSE(UsesCompactColumns(8, 40, 137));
    EXPECT_FALSE(UsesCompactColumns(10, 40, 100));
    EXPECT_FALSE(CompactColumnWidth(500, 0).has_value());
    // Zero columns give no width. Three columns over 500 give 90 and eight give 62.
    EXPECT_EQ(CompactColumnWidth(500, 3), 90);
    EXPECT_EQ(CompactColumnWidth(500, 8), 62);
}

// A small window (800 x 500 gives the exercise about 800 x 410) with the piano and the guitar
// shown: the piano and guitar give up height first, so the staff keeps room for the grand staff
// at line spacing 8 (two five-line staves, their gap, the clef above) and its lines stay apart.
TEST(AkkordLayout, StaffKeepsItsLinesApartInALowWindowWithPianoAndGuitar)
{
    constexpr int kSpacing = 8;
    // The reach comes to 80 + 35 = 115 pixels at spacing 8.
    constexpr int kGrandStaffReach = 10 * kSpacing + (4 * kSpacing + 3);
    for (int height : {380, 410, 440, 470, 500, 560}) {
        for (int answerHeight : {95, 137}) {
            for (bool bar : {false, true}) {
                SCOPED_TRACE(testing::Message() << "800x" << height << " answers " << answerHeight
                                                << (bar ? " with bar" : ""));
                AkkordPanelsShown shown;
                shown.Buttons = true;
                shown.Piano = true;
                shown.Guitar = true;
                shown.Staff = true;
                shown.AlterationBar = bar;
                shown.AnswerAreaHeight = answerHeight;
                const AkkordPanelLayout layout = LayoutAkkordPanels(800, height, shown);
                ASSERT_TRUE(layout.Staff && layout.Piano && layout.Guitar);
                EXPECT_GE(layout.StaffBox.Height, kGrandStaffReach);
                EXPECT_GE(layout.Piano->Height, kPianoPanelLeast);
                EXPECT_GE(layout.Guitar->Height, kGuitarPanelLeast);
                // This is the sum of the least heights of the shown panels, with 29 for the bar
                // when it is shown.
                const int needed = kTopPanelHeight + kStaffPanelLeast + (bar ? 29 : 0) +
                                   answerHeight + kPianoPanelLeast + kGuitarPanelLeast;
                EXPECT_EQ(AkkordLeastHeight(shown), needed);
                // When the window is at least this high, the lowest panel, the guitar, ends
                // exactly at the window's bottom.
                if (height >= needed) {
                    // Everything fits: nothing runs past the bottom edge. A lower window
                    // scrolls its panels, laid out for the least height.
                    EXPECT_EQ(layout.Guitar->Bottom(), height);
                }
                // When the staff has more than its least height, the piano's height equals the
                // rule applied to the window's height minus the top area, the answer area,
                // `kStaffPanelMinimum` and the bar.
                if (layout.Staff->Height > kStaffPanelLeast) {
                    // A staff with height to spare took none from the instruments.
                    EXPECT_EQ(layout.Piano->Height,
                              LayoutInstrumentHeights(height - kTopPanelHeight - answerHeight -
                                                          kStaffPanelMinimum - (bar ? 29 : 0),
                                                      true, true)
                                  .Piano);
                }
            }
        }
    }
}

} // namespace
} // namespace pv
