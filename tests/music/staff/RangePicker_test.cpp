// The note-range picker: which note lies under a point of each picture, where the markers are
// drawn, and how a drag moves them.
#include "music/staff/RangePicker.h"

#include <string>

#include <gtest/gtest.h>

namespace pv {
namespace {

// One point on one picture and the note a press there must read. Negative and far-off points check
// how each picture clamps.
struct HitCase
{
    const char* name;
    RangeView view;
    int x;
    int y;
    int note;
};

TEST(RangePicker, EachPictureNamesTheNoteUnderAPoint)
{
    // The piano rows trace its two bands. At y 30 are the white keys. At y 5 is the black keys'
    // band, where a black key reads from its left edge (x 48 gives 49) and a point past it reads
    // the white key (x 70 gives 52). The guitar rows run from string 1 at the top (76 open) to
    // string 6 at y 30 (52 open), fret by fret to the right. The staff rows split at middle C into
    // the treble and bass halves.
    const HitCase cases[] = {
        {"piano: F, the first white key", RangeView::Piano, 0, 30, 41},
        {"piano: G", RangeView::Piano, 11, 30, 43},
        {"piano: F sharp in the black keys' band", RangeView::Piano, 5, 5, 42},
        {"piano: A sharp at the band's end", RangeView::Piano, 36, 5, 46},
        {"piano: below the band A sharp's white neighbour", RangeView::Piano, 36, 25, 47},
        {"piano: the left edge of C sharp is C sharp", RangeView::Piano, 48, 5, 49},
        {"piano: D sharp", RangeView::Piano, 62, 5, 51},
        {"piano: past D sharp the white E", RangeView::Piano, 70, 5, 52},
        {"piano: the next octave's F sharp", RangeView::Piano, 82, 5, 54},
        {"piano: negative coordinates count as 0", RangeView::Piano, -40, -9, 41},
        {"guitar: string 1 open", RangeView::Guitar, 0, 0, 76},
        {"guitar: string 1 fret 1", RangeView::Guitar, 20, 2, 77},
        {"guitar: string 6 open", RangeView::Guitar, 5, 30, 52},
        {"guitar: string 6 fret 20", RangeView::Guitar, 301, 30, 72},
        {"guitar: past the last fret, open note + 24", RangeView::Guitar, 302, 30, 76},
        {"guitar: far right on string 1 is held at 84", RangeView::Guitar, 900, 0, 84},
        {"guitar: below the picture stays on string 6", RangeView::Guitar, 20, 500, 53},
        {"guitar: negative coordinates", RangeView::Guitar, -30, -30, 76},
        {"staff: F5 top line", RangeView::Staff, 65, 28, 77},
        {"staff: E4 bottom treble line", RangeView::Staff, 65, 60, 64},
        {"staff: middle C below the treble staff", RangeView::Staff, 65, 68, 60},
        {"staff: the treble half never reads below 60", RangeView::Staff, 65, 69, 60},
        {"staff: above the picture reads from y 5", RangeView::Staff, 65, -20, 88},
        {"staff: A3 top bass line", RangeView::Staff, 65, 81, 57},
        {"staff: the bass half never reads above 59", RangeView::Staff, 65, 70, 59},
        {"staff: G2 bottom bass line", RangeView::Staff, 65, 113, 43},
        {"staff: far below the picture is held at 41", RangeView::Staff, 65, 400, 41},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each view has its own hit function, and one table drives all three.
        switch (c.view) {
        case RangeView::Piano:
            EXPECT_EQ(PianoRangeNoteAt(c.x, c.y), c.note);
            break;
        case RangeView::Guitar:
            EXPECT_EQ(GuitarRangeNoteAt(c.x, c.y), c.note);
            break;
        case RangeView::Staff:
            EXPECT_EQ(StaffRangeNoteAt(c.x, c.y), c.note);
            break;
        }
    }
}

TEST(RangePicker, EveryMarkerDotLiesOnItsOwnKeyFretAndLine)
{
    // A marker drawn where a press reads another note could never be dragged.
    for (int note = 41; note <= 88; ++note) {
        SCOPED_TRACE(note);
        // The piano dot's corner plus (3, 3) lies inside the dot, where a user's press lands.
        // Every note from 41 to 88, the piano's span, must read back as itself.
        const QPoint piano = PianoRangeDot(note) + QPoint(3, 3);
        EXPECT_EQ(PianoRangeNoteAt(piano.x(), piano.y()), note);
    }
    // Guitar dots are checked from 52 to 84, the notes from string 6 open up to the clamp on
    // string 1, pressed 2 pixels into the dot.
    for (int note = 52; note <= 84; ++note) {
        SCOPED_TRACE(note);
        const GuitarRangeDot dot = GuitarRangeDotOf(note);
        EXPECT_EQ(GuitarRangeNoteAt(dot.At.x() + 2, dot.At.y() + 2), note);
    }
    // Only naturals are checked on the staff. x 65 is the head column, and a sharp or flat shares
    // its natural's height, so a head's y alone names only the natural.
    for (int natural :
         {41, 43, 45, 47, 48, 50, 52, 53, 55, 57, 59, 60, 62, 64, 65, 67, 69, 71, 72, 77, 84, 88}) {
        SCOPED_TRACE(natural);
        EXPECT_EQ(StaffRangeNoteAt(65, StaffRangeHeadY(natural)), natural);
    }
    // 48 lies below 52, the lowest open string, so its dot falls back to string 6, open.
    const GuitarRangeDot low = GuitarRangeDotOf(48);
    EXPECT_EQ(low.String, 6) << "below the lowest open string: string 6, open";
    EXPECT_EQ(low.Fret, 0);
}

TEST(RangePicker, PressPicksTheMarkerOfTheNoteUnderThePoint)
{
    // low and high set the range and left is the mouse button. drag is the marker the press must
    // take, or None when RangeMouseDown must return false.
    struct Case
    {
        const char* name;
        int low;
        int high;
        RangeView view;
        bool left;
        int x;
        int y;
        RangeDrag drag;
    };
    // The staff rows show the head's reach: 8 pixels right of the column at x 65 still takes the
    // low head, and 9 does not. When both markers share a note, 53 takes the high marker and 60
    // the low one.
    const Case cases[] = {
        {"piano low marker", 53, 72, RangeView::Piano, true, 77, 30, RangeDrag::Low},
        {"piano high marker", 53, 72, RangeView::Piano, true, PianoRangeDot(72).x(), 30,
         RangeDrag::High},
        {"piano elsewhere", 53, 72, RangeView::Piano, true, 0, 30, RangeDrag::None},
        {"the right button takes nothing", 53, 72, RangeView::Piano, false, 77, 30,
         RangeDrag::None},
        {"shared note below middle C: the high one", 53, 53, RangeView::Piano, true, 77, 30,
         RangeDrag::High},
        {"shared note from middle C up: the low one", 60, 60, RangeView::Piano, true,
         PianoRangeDot(60).x(), 30, RangeDrag::Low},
        {"guitar high marker", 53, 76, RangeView::Guitar, true, 0, 1, RangeDrag::High},
        {"guitar negative point is string 1 open", 53, 76, RangeView::Guitar, true, -5, -5,
         RangeDrag::High},
        {"staff: near the low head", 53, 72, RangeView::Staff, true, 65 + 8,
         StaffRangeHeadY(53) - 5, RangeDrag::Low},
        {"staff: just too far from the head", 53, 72, RangeView::Staff, true, 65 + 9,
         StaffRangeHeadY(53), RangeDrag::None},
        {"staff: the high head", 53, 72, RangeView::Staff, true, 65, StaffRangeHeadY(72),
         RangeDrag::High},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RangePicker picker;
        picker.SetRange(c.low, c.high);
        // Drawing first gives the staff heads their X and Y, which a press on the staff is
        // compared with.
        picker.DrawRangeOnStaff();
        // The return value says whether a marker was taken, so it must agree with the drag state.
        EXPECT_EQ(picker.RangeMouseDown(c.left, c.x, c.y, c.view), c.drag != RangeDrag::None);
        EXPECT_EQ(picker.DragState(), c.drag);
    }
}

TEST(RangePicker, DraggingKeepsTheLowMarkerBelowTheHighOne)
{
    RangePicker picker;
    picker.SetRange(53, 60);
    // x 77 at y 30 is the low marker's white key, F3 (53).
    ASSERT_TRUE(picker.RangeMouseDown(true, 77, 30, RangeView::Piano)); // F3, the low marker
    // Sweeping right over the keys moves the low marker along until it reaches the high one.
    int repaints = 0;
    // Moving one pixel at a time walks the low marker key by key. It stops at 59, one below the
    // high 60, and at least one step asks for a repaint.
    for (int x = 77; x <= 200; ++x)
        repaints += picker.RangeMouseMove(x, 30, RangeView::Piano).Repaint ? 1 : 0;
    EXPECT_EQ(picker.LowNote(), 59) << "it stops one semitone below the high marker";
    EXPECT_EQ(picker.HighNote(), 60);
    EXPECT_GT(repaints, 0);
    // A jump straight over the high marker changes nothing.
    picker.RangeMouseMove(0, 30, RangeView::Piano);
    EXPECT_EQ(picker.LowNote(), 41);
    // From 41 at x 0, x 400 lies beyond the high marker at 60. The move is refused outright rather
    // than clamped to 59, so the low marker stays at 41.
    picker.RangeMouseMove(400, 30, RangeView::Piano);
    EXPECT_EQ(picker.LowNote(), 41);
    // After the release no marker follows the mouse: the state is None, and moves ask for no
    // repaint.
    picker.RangeMouseUp(true);
    EXPECT_EQ(picker.DragState(), RangeDrag::None);
    EXPECT_FALSE(picker.RangeMouseMove(77, 30, RangeView::Piano).Repaint) << "no drag after up";

    // A captured drag leaving the picture to the left and above ends on its first note.
    picker.SetRange(53, 72);
    ASSERT_TRUE(picker.RangeMouseDown(true, 77, 30, RangeView::Piano));
    // Negative coordinates count as 0, so a drag out to the upper left reads the first key, F2
    // (41).
    picker.RangeMouseMove(-300, -50, RangeView::Piano);
    EXPECT_EQ(picker.LowNote(), 41);
}

TEST(RangePicker, TheMinimumSpanWidensTheRangeUpwards)
{
    RangePicker picker;
    picker.SetRange(60, 64);
    // A gap of 11 moves the high marker up to 60 + 11 = 71 and leaves the low one alone. The
    // return value says the range changed.
    EXPECT_TRUE(picker.SetMarkerGap(11));
    EXPECT_EQ(picker.LowNote(), 60);
    EXPECT_EQ(picker.HighNote(), 71);
    EXPECT_FALSE(picker.SetMarkerGap(11)) << "wide enough already";

    // The high marker can no longer be dragged closer than the span.
    picker.SetRange(53, 71);
    picker.SetMarkerGap(11);
    // Pressed 2 pixels into the high dot at 71 and swept left to x 0, the high marker stops at 53
    // + 11 = 64, the gap above the low marker.
    ASSERT_TRUE(picker.RangeMouseDown(true, PianoRangeDot(71).x() + 2, 30, RangeView::Piano));
    for (int x = PianoRangeDot(71).x(); x >= 0; --x)
        picker.RangeMouseMove(x, 30, RangeView::Piano);
    EXPECT_EQ(picker.HighNote(), 64);
}

TEST(RangePicker, StaffDragAddsTheAccidentalOfTheSidewaysDistance)
{
    RangePicker picker;
    picker.SetRange(53, 72);
    // The heads must be drawn before a staff press can find the high head at C5 (72).
    picker.DrawRangeOnStaff();
    const int c5 = StaffRangeHeadY(72);
    ASSERT_TRUE(picker.RangeMouseDown(true, 65, c5, RangeView::Staff));
    const int d5 = StaffRangeHeadY(74);
    struct Step
    {
        const char* name;
        int x;
        int y;
        int note;
        int shift;
    };
    // Each step moves the high marker. Up one staff position gives D (74). 30 pixels from the
    // anchor adds a sharp to the right (Shift −1, note 75) or a flat to the left (Shift 1, note
    // 73). Coming back within 20 pixels drops the sign. A move far right carries the anchor along
    // to 170 and keeps the flat, so 30 pixels further right then gives the sharp.
    const Step steps[] = {
        {"up a step: D", 65, d5, 74, 0},
        {"30 pixels right: D sharp", 95, d5, 75, -1},
        {"back within 20 pixels: D", 80, d5, 74, 0},
        {"30 pixels left: D flat", 35, d5, 73, 1},
        {"far right moves the anchor and keeps the flat", 250, d5, 73, 1},
        {"30 right of the new anchor at 170: a sharp", 200, d5, 75, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        picker.RangeMouseMove(s.x, s.y, RangeView::Staff);
        EXPECT_EQ(picker.RangeHigh.Pitch.Note, s.note);
        EXPECT_EQ(picker.RangeHigh.Pitch.Shift, s.shift);
    }
    // Dragged below the picture while captured: the bass's lowest note, never a table overrun.
    picker.RangeMouseUp(true);
    // Redrawn after the release so the low head's X and Y match its note before the next press.
    picker.DrawRangeOnStaff();
    ASSERT_TRUE(picker.RangeMouseDown(true, 65, StaffRangeHeadY(53), RangeView::Staff));
    // y 2000 lies far below the picture, and the low marker reads 41, the bass's lowest note.
    picker.RangeMouseMove(65, 2000, RangeView::Staff);
    EXPECT_EQ(picker.LowNote(), 41);
    // A jump to the far upper left would put the low marker above the high one, yet the low marker
    // stays below it.
    picker.RangeMouseMove(-500, -500, RangeView::Staff);
    EXPECT_LT(picker.LowNote(), picker.HighNote());
}

TEST(RangePicker, SetRangeSpellsTheNewNotesAfresh)
{
    RangePicker picker;
    picker.SetRange(53, 72);
    picker.DrawRangeOnStaff();
    ASSERT_TRUE(picker.RangeMouseDown(true, 65, StaffRangeHeadY(72), RangeView::Staff));
    // x 35 is 30 pixels left of the head column at 65, so C5 dragged up to D becomes D flat, Shift
    // 1.
    picker.RangeMouseMove(35, StaffRangeHeadY(74), RangeView::Staff); // D flat
    picker.RangeMouseUp(true);
    ASSERT_EQ(picker.RangeHigh.Pitch.Shift, 1);

    // A new range respells both markers from their numbers. 64 is E with no sign, not the F flat
    // the old flat spelling could carry, and the low note gets Duration 1.
    picker.SetRange(48, 64);
    EXPECT_EQ(picker.RangeHigh.Pitch, (TPitch{64, 0})) << "E, not F flat";
    EXPECT_EQ(picker.RangeLow.Pitch, (TPitch{48, 0}));
    EXPECT_EQ(picker.RangeLow.Duration, 1);
    // 61 and 66 are black keys, and each is spelt with a flat (Shift 1).
    picker.SetRange(61, 66);
    EXPECT_EQ(picker.RangeLow.Pitch, (TPitch{61, 1})) << "black keys are flat, as in C";
    EXPECT_EQ(picker.RangeHigh.Pitch, (TPitch{66, 1}));
}

TEST(RangePicker, PicturesRaiseOrLowerMarkersTheyCannotShow)
{
    struct Case
    {
        const char* name;
        RangeView view;
        int low;
        int high;
        int newLow;
        int newHigh;
    };
    // By these rows the piano and staff show 41 to 88 and the guitar 52 to 84. A note below the
    // span is raised to its low end, and a note above is lowered to its high end. When both fall
    // outside, the other marker lands one semitone inside: 30 and 38 give 41 and 42, and 90 and
    // 100 give 83 and 84.
    const Case cases[] = {
        {"piano raises a low C2", RangeView::Piano, 36, 72, 41, 72},
        {"piano raises both", RangeView::Piano, 30, 38, 41, 42},
        {"staff as the piano", RangeView::Staff, 40, 41, 41, 42},
        {"guitar lowers a high C6", RangeView::Guitar, 53, 96, 53, 84},
        {"guitar lowers both", RangeView::Guitar, 90, 100, 83, 84},
        {"nothing to do", RangeView::Guitar, 53, 72, 53, 72},
        {"piano lowers a high C8 to its last key", RangeView::Piano, 60, 108, 60, 88},
        {"staff lowers MIDI 127 to E6", RangeView::Staff, 60, 127, 60, 88},
        {"staff lowers both", RangeView::Staff, 100, 127, 87, 88},
        {"guitar raises a low C3 to its open low string", RangeView::Guitar, 48, 72, 52, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RangePicker picker;
        picker.SetRange(c.low, c.high);
        // CorrectForView returns true exactly when it changes a note.
        EXPECT_EQ(picker.CorrectForView(c.view), c.low != c.newLow || c.high != c.newHigh);
        EXPECT_EQ(picker.LowNote(), c.newLow);
        EXPECT_EQ(picker.HighNote(), c.newHigh);
    }
}

/// Where a marker is drawn on its picture, as a rectangle the picture must hold.
QRect DrawnMarker(RangePicker& picker, RangeView view, RangeDrag which)
{
    // Piano markers come from the picture's two dot rectangles, index 0 for low and 1 for high.
    // Guitar dots are squares kRangeGuitarDotSize wide at their corner. A staff marker is the 12
    // by 8 whole-note head centred on its X and Y, which DrawRangeOnStaff sets.
    const int note = which == RangeDrag::Low ? picker.LowNote() : picker.HighNote();
    switch (view) {
    case RangeView::Piano:
        return PianoRangePicture(picker.LowNote(), picker.HighNote())
            .Dots[which == RangeDrag::Low ? 0 : 1];
    case RangeView::Guitar:
        return QRect(GuitarRangeDotOf(note).At, QSize(kRangeGuitarDotSize, kRangeGuitarDotSize));
    case RangeView::Staff:
        break;
    }
    picker.DrawRangeOnStaff();
    const TNoteRec& marker = which == RangeDrag::Low ? picker.RangeLow : picker.RangeHigh;
    return QRect(marker.X - 6, marker.Y - 4, 12, 8); // the whole-note head
}

QPoint PressPoint(RangePicker& picker, RangeView view, RangeDrag which)
{
    // This is the point a press takes for a marker: inside the piano or guitar dot, as in the
    // tests above, or the staff head's centre after drawing.
    const int note = which == RangeDrag::Low ? picker.LowNote() : picker.HighNote();
    switch (view) {
    case RangeView::Piano:
        return PianoRangeDot(note) + QPoint(3, 3);
    case RangeView::Guitar:
        return GuitarRangeDotOf(note).At + QPoint(2, 2);
    case RangeView::Staff:
        break;
    }
    picker.DrawRangeOnStaff();
    const TNoteRec& marker = which == RangeDrag::Low ? picker.RangeLow : picker.RangeHigh;
    return {marker.X, marker.Y};
}

TEST(RangePicker, ADragPastAnyEdgeOfEachPictureStopsAtItsLastKeyFretOrLine)
{
    // A captured drag goes on far outside the picture: the marker must stay on a note the
    // picture shows, drawn inside it, and never reach the notes beyond (MIDI 127 once).
    struct Edge
    {
        const char* name;
        int dx; ///< how far past the picture: -1 left, +1 right, 0 along
        int dy;
    };
    // Eight directions, corners included. With distances of 1, 40 and 5000 pixels past the edge,
    // this makes 3 × 2 × 8 × 3 = 144 drags in all.
    const Edge edges[] = {{"left", -1, 0},      {"right", 1, 0},       {"top", 0, -1},
                          {"bottom", 0, 1},     {"top right", 1, -1},  {"bottom right", 1, 1},
                          {"top left", -1, -1}, {"bottom left", -1, 1}};
    struct Picture
    {
        const char* name;
        RangeView view;
        QSize size;
    };
    const Picture pictures[] = {
        {"piano", RangeView::Piano, QSize(kRangePianoWidth, kRangePianoHeight)},
        {"guitar", RangeView::Guitar, QSize(kRangeGuitarWidth, kRangeGuitarHeight)},
        {"staff", RangeView::Staff, QSize(kRangeStaffWidth, kRangeStaffHeight)}};
    for (const Picture& picture : pictures) {
        const RangeSpan span = RangeViewSpan(picture.view);
        for (const RangeDrag which : {RangeDrag::Low, RangeDrag::High}) {
            for (const Edge& edge : edges) {
                for (const int far : {1, 40, 5000}) {
                    SCOPED_TRACE(std::string(picture.name) +
                                 (which == RangeDrag::Low ? " low " : " high ") + edge.name +
                                 " by " + std::to_string(far));
                    RangePicker picker;
                    picker.SetView(picture.view);
                    // 60 to 67 lies inside every picture's span, so each press starts on a marker
                    // the picture shows.
                    picker.SetRange(60, 67);
                    const QPoint from = PressPoint(picker, picture.view, which);
                    ASSERT_TRUE(picker.RangeMouseDown(true, from.x(), from.y(), picture.view));
                    ASSERT_EQ(picker.DragState(), which);
                    // Past the right or bottom edge means from the last pixel column or row (size
                    // − 1) plus far. Along an edge, the press's own x or y is kept.
                    const int x = edge.dx < 0   ? -far
                                  : edge.dx > 0 ? picture.size.width() - 1 + far
                                                : from.x();
                    const int y = edge.dy < 0   ? -far
                                  : edge.dy > 0 ? picture.size.height() - 1 + far
                                                : from.y();
                    // Through the picture to the edge and past it, as a hand moves.
                    for (int step = 1; step <= 20; ++step)
                        picker.RangeMouseMove(from.x() + (x - from.x()) * step / 20,
                                              from.y() + (y - from.y()) * step / 20, picture.view);
                    // After the release both markers must lie in the picture's span with low below
                    // high, and each must be drawn wholly inside the picture.
                    picker.RangeMouseUp(true);
                    EXPECT_GE(picker.LowNote(), span.Low);
                    EXPECT_LE(picker.HighNote(), span.High);
                    EXPECT_LT(picker.LowNote(), picker.HighNote());
                    const QRect inside(QPoint(0, 0), picture.size);
                    for (const RangeDrag marker : {RangeDrag::Low, RangeDrag::High})
                        EXPECT_TRUE(inside.contains(DrawnMarker(picker, picture.view, marker)))
                            << DrawnMarker(picker, picture.view, marker).x() << ","
                            << DrawnMarker(picker, picture.view, marker).y();
                }
            }
        }
    }
    // Where the right and bottom edges stop.
    RangePicker picker;
    // The high marker at 72 is dragged right at y 30 through the white keys, then in the black
    // keys' band at y 5. Both drags end on 88, the last key.
    picker.SetRange(53, 72);
    ASSERT_TRUE(picker.RangeMouseDown(true, PianoRangeDot(72).x() + 3, 30, RangeView::Piano));
    picker.RangeMouseMove(5000, 30, RangeView::Piano);
    EXPECT_EQ(picker.HighNote(), 88) << "the last key, E6";
    picker.RangeMouseMove(5000, 5, RangeView::Piano);
    EXPECT_EQ(picker.HighNote(), 88) << "past the last black key the white E";
    picker.RangeMouseUp(true);
    // On the guitar, bottom right reads string 6 past its frets (52 + 24 = 76), and top right
    // reads string 1, held at 84.
    picker.SetView(RangeView::Guitar);
    ASSERT_TRUE(picker.RangeMouseDown(true, GuitarRangeDotOf(84).At.x() + 2,
                                      GuitarRangeDotOf(84).At.y() + 2, RangeView::Guitar));
    picker.RangeMouseMove(5000, 5000, RangeView::Guitar);
    EXPECT_EQ(picker.HighNote(), 76) << "string 6 past its last fret";
    picker.RangeMouseMove(5000, -5000, RangeView::Guitar);
    EXPECT_EQ(picker.HighNote(), 84) << "string 1 past its last fret, held at 84";
    picker.RangeMouseUp(true);
    picker.SetView(RangeView::Staff);
    picker.DrawRangeOnStaff();
    ASSERT_TRUE(
        picker.RangeMouseDown(true, picker.RangeHigh.X, picker.RangeHigh.Y, RangeView::Staff));
    // 60 pixels sideways would add a sharp, but E6 (88) is the top note and keeps no sign.
    picker.RangeMouseMove(picker.RangeHigh.X + 60, -5000, RangeView::Staff);
    EXPECT_EQ(picker.RangeHigh.Pitch, (TPitch{88, 0})) << "E6, the top, and no sharp above it";
    picker.RangeMouseUp(true);
    picker.DrawRangeOnStaff();
    ASSERT_TRUE(
        picker.RangeMouseDown(true, picker.RangeLow.X, picker.RangeLow.Y, RangeView::Staff));
    // Straight down from the low head, the drag ends on F2 (41).
    picker.RangeMouseMove(picker.RangeLow.X, 5000, RangeView::Staff);
    EXPECT_EQ(picker.LowNote(), 41) << "F2 below the bass staff's last line";
}

TEST(RangePicker, StaffMarkersStandSideBySideAndKeepTheirSignsApart)
{
    RangePicker picker;
    // 61 and 63 take neighbouring staff positions, so their heads are drawn side by side: the low
    // one at x 65 and the high one 14 pixels right, at 79.
    picker.SetRange(61, 63); // D flat and E flat, one step apart
    const StaffDisplayList list = picker.DrawRangeOnStaff();
    EXPECT_EQ(picker.RangeLow.X, 65);
    EXPECT_EQ(picker.RangeHigh.X, 79) << "heads closer than 8 pixels stand side by side";
    std::vector<QPoint> flats;
    for (const StaffGlyphItem& g : list.Glyphs)
        if (g.Glyph == StaffGlyph::Flat)
            flats.push_back(g.At);
    ASSERT_EQ(flats.size(), 2U);
    // The two flats stand 79 − 65 − 9 = 5 pixels apart. The high marker's sign sits 9 pixels left
    // of where its head's shift alone would put it.
    EXPECT_EQ(flats[1].x() - flats[0].x(), 79 - 65 - 9)
        << "the high marker's flat moves 9 further left";

    // 41 and 84 lie far apart, so both heads share x 65. C6 needs two ledger lines above the
    // treble staff, and F2 needs none, since it lies just below G2, the bass staff's bottom line.
    picker.SetRange(41, 84);
    const StaffDisplayList apart = picker.DrawRangeOnStaff();
    EXPECT_EQ(picker.RangeHigh.X, 65);
    int ledgers = 0;
    for (const StaffLine& line : apart.Lines)
        ledgers += line.Kind == StaffLineKind::Ledger ? 1 : 0;
    EXPECT_EQ(ledgers, 2) << "C6 stands on the second ledger line above the treble staff";
}

} // namespace
} // namespace pv
