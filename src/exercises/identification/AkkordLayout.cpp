// Pixel arithmetic of the identification window's panels.
#include "exercises/identification/AkkordLayout.h"

#include <algorithm>

namespace pv {

// Four columns below 701 pixels, five from 701, six from 851; progressions take one fewer. For
// example, a 900-pixel panel with progressions gets 6 - 1 = 5 columns.
int AnswerGridColumns(int panelWidth, bool progressions)
{
    int columns = panelWidth < 701 ? 4 : 5;
    if (panelWidth >= 851) {
        ++columns;
    }
    if (progressions) {
        --columns;
    }
    return columns;
}

std::optional<AnswerGridLayout> LayoutAnswerGrid(int panelWidth, int leftMargin, int buttonCount,
                                                 bool progressions, bool tipAllowed)
{
    // Below the least width no grid is laid out at all, so callers must handle the empty optional.
    if (panelWidth < kMinimumLayoutWidth) {
        return std::nullopt;
    }
    AnswerGridLayout grid;
    grid.Columns = AnswerGridColumns(panelWidth, progressions);
    // The width left after both margins and the gaps between columns is shared equally. Integer
    // division leaves any remainder unused at the right, and a negative result is held at 0.
    grid.ButtonWidth = std::max(
        0, (panelWidth - 2 * leftMargin - (grid.Columns - 1) * kAnswerColumnGap) / grid.Columns);
    const int count = std::max(0, buttonCount);
    grid.Cells.reserve(static_cast<std::size_t>(count));
    for (int b = 0; b < count; ++b) {
        // Cells fill row by row: b % Columns picks the column and b / Columns the row, each row
        // kAnswerRowPitch below the one before.
        grid.Cells.push_back(
            {(b % grid.Columns) * (grid.ButtonWidth + kAnswerColumnGap) + leftMargin,
             (b / grid.Columns) * kAnswerRowPitch + kAnswerTopMargin, grid.ButtonWidth,
             kAnswerCellHeight});
    }
    // With no buttons, Rows, PanelHeight and the tip keep their defaults.
    if (count == 0) {
        return grid;
    }
    // Rounds up, so seven buttons in three columns make three rows.
    grid.Rows = (count + grid.Columns - 1) / grid.Columns;
    grid.PanelHeight = grid.Cells.back().Bottom() + 15;
    const bool lastRowFull = count % grid.Columns == 0;
    // The tip button goes only into a short last row. Its last column is then empty, so the tip
    // can sit right-aligned there, inset from the edge and centred on the row's height.
    if (tipAllowed && !lastRowFull) {
        const int lastColumnRight = (grid.Columns - 1) * (grid.ButtonWidth + kAnswerColumnGap) +
                                    leftMargin + grid.ButtonWidth;
        const LayoutRect& last = grid.Cells.back();
        grid.TipShown = true;
        grid.Tip = {lastColumnRight - kTipButtonSize - kAnswerButtonInset,
                    last.Y + (kAnswerCellHeight - kTipButtonSize) / 2, kTipButtonSize,
                    kTipButtonSize};
    }
    return grid;
}

AkkordPanelLayout LayoutAkkordPanels(int width, int height, const AkkordPanelsShown& shown)
{
    const int w = std::max(0, width);
    AkkordPanelLayout layout;
    layout.Top = {0, 0, w, kTopPanelHeight};
    layout.ResultLine = {kResultLineLeft, kResultLineTop, std::max(0, w - 2 * kResultLineLeft),
                         kResultLineHeight};
    const int barX = w - kPanelMargin - kPlayStyleBarWidth;
    // The play style bar is dropped when its left edge would come within a margin of the control
    // strip's right edge.
    if (shown.PlayStyleBar && barX >= kControlStripRect.Right() + kPanelMargin) {
        layout.PlayStyleBar =
            LayoutRect{barX, kPlayStyleBarTop, kPlayStyleBarWidth, kPlayStyleBarHeight};
    }

    const int answerHeight = shown.Buttons ? shown.AnswerAreaHeight : 0;
    const int barHeight = shown.AlterationBar ? kAlterationBarHeight : 0;
    // The staff's minimum is set aside first, so the instruments are sized only from what the
    // other panels leave.
    const int heightLeft = height - kTopPanelHeight - answerHeight -
                           (shown.Staff ? kStaffPanelMinimum : 0) - barHeight;
    InstrumentHeights instruments = LayoutInstrumentHeights(heightLeft, shown.Piano, shown.Guitar);
    if (shown.Staff) {
        // A low window takes the instruments' height before the staff's: a staff whose lines
        // run together cannot be read, a lower keyboard or neck can still be played.
        const int others = answerHeight + barHeight + (shown.Piano ? instruments.Piano : 0) +
                           (shown.Guitar ? instruments.Guitar : 0);
        // This is how much the staff would fall short of kStaffPanelLeast beside the fixed panels.
        // give() takes at most what keeps a panel at its least height.
        int shortfall = kStaffPanelLeast - (height - kTopPanelHeight - others);
        const auto give = [&shortfall](bool on, int& panel, int least, int wanted) {
            if (!on)
                return;
            const int given = std::clamp(wanted, 0, std::max(0, panel - least));
            panel -= given;
            shortfall -= given;
        };
        if (shortfall > 0) {
            // Each gives half of what is missing; then either gives what the other could not.
            const int share = shown.Piano && shown.Guitar ? (shortfall + 1) / 2 : shortfall;
            give(shown.Piano, instruments.Piano, kPianoPanelLeast, share);
            give(shown.Guitar, instruments.Guitar, kGuitarPanelLeast, shortfall);
            give(shown.Piano, instruments.Piano, kPianoPanelLeast, shortfall);
        }
    }

    // Top to bottom. The staff fills what the others leave; without it the answer area does.
    // Every panel is stacked under the one before, so none can reach up into the result line
    // (the alteration bar once sat on it when the answer area filled the window).
    struct Part
    {
        bool Shown;
        bool Fills;
        int Height;
        std::optional<LayoutRect>* Target;
    };
    // Only one part can fill: the staff whenever it shows, otherwise the answer area.
    const bool answersFill = shown.Buttons && !shown.Staff;
    Part parts[] = {
        {shown.Staff, true, 0, &layout.Staff},
        {shown.AlterationBar, false, kAlterationBarHeight, &layout.AlterationBar},
        {shown.Buttons, answersFill, answerHeight, &layout.Answers},
        {shown.Piano, false, instruments.Piano, &layout.Piano},
        {shown.Guitar, false, instruments.Guitar, &layout.Guitar},
    };
    int fixed = 0;
    bool anyFills = false;
    for (const Part& part : parts) {
        if (part.Shown) {
            fixed += part.Fills ? 0 : part.Height;
            anyFills = anyFills || part.Fills;
        }
    }
    const int room = std::max(0, height - kTopPanelHeight);
    const int spare = std::max(0, room - fixed);
    // When nothing fills, the spare height goes above the panels, so they sit against the bottom
    // edge.
    int y = kTopPanelHeight + (anyFills ? 0 : spare);
    for (Part& part : parts) {
        if (!part.Shown) {
            continue;
        }
        // The staff keeps its least height even where the panels under it then run past the
        // bottom edge.
        const int fill = part.Target == &layout.Staff ? std::max(spare, kStaffPanelLeast) : spare;
        const int h = part.Fills ? fill : part.Height;
        *part.Target = LayoutRect{0, y, w, h};
        y += h;
    }
    if (layout.Staff) {
        // The staff box is inset from the staff panel by the margin plus 4 pixels at the sides and
        // 4 at the top. It is 11 pixels shorter than the panel, held at 0.
        layout.StaffBox = {kPanelMargin + 4, 4, std::max(0, w - 2 * kPanelMargin - 8),
                           std::max(0, layout.Staff->Height - 11)};
    }
    return layout;
}

std::vector<LayoutRect> LayoutAlterationButtons(int barWidth, int buttonCount)
{
    std::vector<LayoutRect> buttons;
    if (buttonCount <= 0 || barWidth < kMinimumLayoutWidth) {
        return buttons;
    }
    // Buttons share the width inside both margins equally. Each is 2 pixels narrower than its
    // share, leaving a gap, and any remainder of the division stays empty at the right.
    const int each = (barWidth - 2 * kPanelMargin) / buttonCount;
    buttons.reserve(static_cast<std::size_t>(buttonCount));
    for (int i = 0; i < buttonCount; ++i) {
        buttons.push_back({kPanelMargin + i * each, 2, std::max(0, each - 2), 25});
    }
    return buttons;
}

InstrumentHeights LayoutInstrumentHeights(int heightLeft, bool pianoShown, bool guitarShown)
{
    InstrumentHeights heights;
    if (pianoShown && guitarShown) {
        // Both instruments: the piano takes half the height, between 107 and 172. The guitar takes
        // half rounded down to a multiple of 12, between 96 and 144. For example, 300 gives a
        // piano of 150 and a guitar of 144.
        heights.Piano = std::clamp(heightLeft / 2, 107, 172);
        heights.Guitar = std::clamp((heightLeft / 24) * 12, 96, 144);
    } else if (pianoShown) {
        // Alone, the piano height is rounded down to a multiple of 6 and the guitar's to a
        // multiple of 12.
        heights.Piano = std::clamp((heightLeft / 6) * 6, 107, 172);
    } else if (guitarShown) {
        heights.Guitar = std::clamp((heightLeft / 12) * 12, 108, 156);
    }
    return heights;
}

int AkkordLeastHeight(const AkkordPanelsShown& shown)
{
    // The sum of each shown panel's least height, with the answer area counted as given and never
    // below 0.
    int least = kTopPanelHeight;
    least += shown.Staff ? kStaffPanelLeast : 0;
    least += shown.AlterationBar ? kAlterationBarHeight : 0;
    least += shown.Buttons ? std::max(0, shown.AnswerAreaHeight) : 0;
    least += shown.Piano ? kPianoPanelLeast : 0;
    least += shown.Guitar ? kGuitarPanelLeast : 0;
    return least;
}

std::optional<int> PianoOctaves(int panelWidth)
{
    if (panelWidth < kMinimumLayoutWidth) {
        return std::nullopt;
    }
    // One octave per 154 pixels after 10 pixels of border, kept between 4 and 6. For example, 1000
    // pixels give 990 / 154 = 6.
    return std::clamp((panelWidth - 10) / 154, 4, 6);
}

bool UsesCompactColumns(int lineSpacing, int top, int boxHeight)
{
    // Compact columns are used only when lines are at most 8 pixels apart and twelve line spacings
    // below top reach the box's height.
    return lineSpacing <= 8 && 12 * lineSpacing + top >= boxHeight;
}

std::optional<int> CompactColumnWidth(int boxWidth, int columns)
{
    // No question yet (or a progression without chords) has no columns to share the width.
    if (columns <= 0) {
        return std::nullopt;
    }
    // Each column gets an equal share of the box width, capped at 90 pixels.
    return std::min(90, std::max(0, boxWidth) / columns);
}

} // namespace pv
