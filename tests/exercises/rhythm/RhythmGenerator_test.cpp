// Loading rhythm setups and generating random rhythms in every time signature.
#include "RhythmChecks.h"
#include "exercises/rhythm/TRytme.h"
#include "support/FakeClock.h"
#include "support/ScriptedRandom.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pv {
namespace {

using test::kEighth;
using test::kHalf;
using test::kQuarter;
using test::kSixteenth;
using test::kThirtySecond;
using test::kWhole;
using test::MakeSetup;
using test::SetupOptions;

// The same text goes into the string table and is compared with what the prompt receives.
const QString kSetupMessage = QStringLiteral("Please change the rhythm setup");

template <typename Random> struct Engine
{
    template <typename... Args>
    explicit Engine(Args&&... args)
        : random(std::forward<Args>(args)...), rytme(random, prompts, strings)
    {
        // Setting the setup message lets tests check that the prompt shows this exact text.
        strings.StrRhythmSetupMessage = kSetupMessage;
    }
    // Counts the prompts recorded under the kind "message"; each unfillable Generate adds one.
    int Messages() const { return prompts.Count(QStringLiteral("message")); }

    Random random;
    test::ScriptedPrompts prompts;
    UIStringTable strings;
    TRytme rytme;
};
using Seeded = Engine<test::SeededRandom>;
using Scripted = Engine<test::ScriptedRandom>;

// --- loading a setup ---

TEST(RhythmSetupLoad, ReadsChoicesInTableOrderAndShortestLength)
{
    // Rows are given out of order and stale lists and tap state are planted first, to show that
    // Setup sorts the rows and resets the rest.
    Seeded e(1);
    RhythmSetup s = MakeSetup({.rows = {12, 3, 9},
                               .values = {kSixteenth, kQuarter},
                               .triplets = {kSixteenth, kHalf},
                               .rests = true,
                               .dotted = true,
                               .bars = 5});
    s.Tempo = 132;
    s.Corrections = 4;
    s.RhythmEvaluation = 2;
    // Set only to show that Setup ignores it.
    s.AllTriplets = 1; // never read
    e.rytme.List(0).resize(3);
    e.rytme.List(1).resize(4);
    e.rytme.TapCount = 7;
    e.rytme.HasTaps = 1;
    e.rytme.Setup(s);

    // Straight values come first in table order (quarter before sixteenth), then triplets in table
    // order (half, then sixteenth); StraightCount counts the straight ones.
    const std::vector<RhythmNoteChoice> expected = {
        {kQuarter, 0}, {kSixteenth, 0}, {kHalf, 1}, {kSixteenth, 1}};
    ASSERT_EQ(e.rytme.NoteChoice.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(e.rytme.NoteChoice[k].Value, expected[k].Value) << k;
        EXPECT_EQ(e.rytme.NoteChoice[k].Triplet, expected[k].Triplet) << k;
    }
    EXPECT_EQ(e.rytme.StraightCount, 2);
    // The plain sixteenth, 168 ticks, is shorter than a sixteenth-triplet group (3 × 112 = 336)
    // and a half-triplet group (3 × 896 = 2688).
    EXPECT_EQ(e.rytme.ShortestTicks, 168);
    EXPECT_EQ(e.rytme.TimeSigChoice, (std::vector<std::uint8_t>{3, 9, 12}));
    // No Generate has run yet; the engine starts at the lowest chosen row, 3/4: a 672-tick quarter
    // as beat unit and group, and 3 × 672 = 2016 per bar.
    EXPECT_EQ(e.rytme.CurrentTimeSig, 3);
    EXPECT_EQ(e.rytme.UnitTicks, 672);
    EXPECT_EQ(e.rytme.BarTicks, 2016);
    EXPECT_EQ(e.rytme.GroupTicks, 672);
    EXPECT_EQ(e.rytme.Rests, 1);
    EXPECT_EQ(e.rytme.Ties, 0);
    EXPECT_EQ(e.rytme.Dotted, 1);
    EXPECT_EQ(e.rytme.Tempo, 132);
    EXPECT_EQ(e.rytme.Bars, 5);
    EXPECT_EQ(e.rytme.CorrectionsWanted, 4);
    EXPECT_EQ(e.rytme.Evaluation, 2);
    EXPECT_EQ(e.rytme.Count(0), 0);
    EXPECT_EQ(e.rytme.Count(1), 0);
    EXPECT_EQ(e.rytme.TapCount, 0);
    EXPECT_EQ(e.rytme.HasTaps, 0);
}

TEST(RhythmSetupLoad, ShortestLengthCountsATripletGroupWhole)
{
    Seeded e(1);
    e.rytme.Setup(MakeSetup({.rows = {4}, .values = {kHalf}, .triplets = {kSixteenth}}));
    // Only a half (1344) and sixteenth triplets are chosen; the triplet group of 3 × 112 = 336
    // ticks counts as one length, so 336 is the shortest.
    EXPECT_EQ(e.rytme.ShortestTicks, 336);
}

// The cases show the clamping. Bars: 0 becomes 1, the ceiling is 12, and imitation and error
// detection allow at most 6. Tempo: 0 becomes 90, and the range is 20..250. Corrections: 0 becomes
// 1, the ceiling is 5. Evaluation: only 0..2 are kept, anything else becomes 1.
TEST(RhythmSetupLoad, DamagedValuesAreClampedToWhatTheEngineCanHold)
{
    struct Case
    {
        const char* name;
        int bars, tempo, corrections, evaluation;
        std::optional<ExerciseKind> kind;
        int wantBars, wantTempo, wantCorrections, wantEvaluation;
    };
    const Case cases[] = {
        {"in range", 3, 90, 2, 0, std::nullopt, 3, 90, 2, 0},
        {"zero bars, tempo, corrections", 0, 0, 0, 1, std::nullopt, 1, 90, 1, 1},
        {"too many of everything", 255, 255, 200, 7, std::nullopt, 12, 250, 5, 1},
        {"slow tempo, negative strength", 13, 19, 6, -1, std::nullopt, 12, 20, 5, 1},
        {"edges", 12, 20, 5, 2, std::nullopt, 12, 20, 5, 2},
        {"imitation allows six bars", 7, 250, 1, 1, ExerciseKind::RhythmImitation, 6, 250, 1, 1},
        {"reading allows twelve", 12, 40, 1, 1, ExerciseKind::RhythmReading, 12, 40, 1, 1},
        {"reading above twelve", 40, 40, 1, 1, ExerciseKind::RhythmReading, 12, 40, 1, 1},
        {"error detection allows six", 9, 40, 1, 1, ExerciseKind::RhythmErrorDetection, 6, 40, 1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seeded e(1);
        RhythmSetup s = MakeSetup({.rows = {4}, .values = {kQuarter}});
        s.Bars = static_cast<std::uint8_t>(c.bars);
        s.Tempo = static_cast<std::uint8_t>(c.tempo);
        s.Corrections = static_cast<std::uint8_t>(c.corrections);
        s.RhythmEvaluation = static_cast<std::int16_t>(c.evaluation);
        if (c.kind)
            e.rytme.Setup(s, *c.kind);
        else
            e.rytme.Setup(s);
        EXPECT_EQ(e.rytme.Bars, c.wantBars);
        EXPECT_EQ(e.rytme.Tempo, c.wantTempo);
        EXPECT_EQ(e.rytme.CorrectionsWanted, c.wantCorrections);
        EXPECT_EQ(e.rytme.Evaluation, c.wantEvaluation);
        e.rytme.Generate();
        // With quarters only in 4/4 every bar holds four notes, so the note count shows the
        // clamped bar count was used.
        EXPECT_EQ(e.rytme.Count(0), 4 * c.wantBars);
    }
}

// Without a row or a note value, Generate returns at once: no draw, no randomize call, no message
// and no notes.
TEST(RhythmSetupLoad, NoTimeSignatureOrNoNoteValueGeneratesNothing)
{
    const SetupOptions cases[] = {
        {.rows = {}, .values = {kQuarter}},
        {.rows = {4}, .values = {}},
        {.rows = {}, .values = {}},
    };
    for (const SetupOptions& o : cases) {
        Scripted e(std::vector<int>{0});
        e.rytme.Setup(MakeSetup(o));
        e.rytme.Generate();
        EXPECT_EQ(e.rytme.Count(0), 0);
        EXPECT_EQ(e.Messages(), 0);
        EXPECT_EQ(e.random.Calls(), 0);
        EXPECT_EQ(e.random.RandomizeCalls(), 0);
        // The lengths in use stay those of a real time signature.
        EXPECT_GE(e.rytme.CurrentTimeSig, 1);
        EXPECT_LE(e.rytme.CurrentTimeSig, 14);
        EXPECT_GT(e.rytme.BarTicks, 0);
    }
}

// --- beats ---

TEST(RhythmBeats, IsOnBeatFollowsEachRowsGroups)
{
    // Positions count from the rhythm's start, so 2688 + 672 tests the second beat of bar 2; 3024
    // in 7/8 is bar 2's second beat (2352 + 672).
    struct Case
    {
        int row;
        std::vector<std::int64_t> onBeat;
        std::vector<std::int64_t> offBeat;
    };
    const Case cases[] = {
        {1, {0, 672, 1344, 2016, 2688}, {336, 1008, 2352}},             // 2/2 in quarters
        {4, {0, 672, 2016, 2688 + 672}, {168, 336, 2688 + 336}},        // 4/4
        {5, {0, 336, 672, 1008}, {168, 504}},                           // 3/8 in eighths
        {6, {0, 1008, 2016}, {336, 672, 1344}},                         // 6/8 in dotted quarters
        {9, {0, 672, 1344, 1680, 2016, 2352, 3024}, {336, 1008, 1512}}, // 7/8 as 4 + 3
        {12, {0, 672, 1344, 2016, 2688, 3360}, {336, 2352}},            // 5/4 as 3 + 2
        {13, {0, 672, 1344}, {336, 1008}},                              // 4/8 in quarters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        Seeded e(1);
        e.rytme.SelectTimeSignature(c.row);
        for (std::int64_t p : c.onBeat) {
            EXPECT_TRUE(e.rytme.IsOnBeat(p)) << p;
        }
        for (std::int64_t p : c.offBeat) {
            EXPECT_FALSE(e.rytme.IsOnBeat(p)) << p;
        }
    }
}

// Row 1 (2/2) has a half as unit and group; row 12 (5/4) has a quarter unit and a 2016-tick group,
// three quarters long.
TEST(RhythmBeats, TableRowsGiveTheirLengths)
{
    struct Case
    {
        int row, unit, bar, group;
    };
    const Case cases[] = {{1, 1344, 2688, 1344}, {6, 336, 2016, 1008}, {7, 1344, 4032, 1344},
                          {8, 1344, 5376, 1344}, {9, 336, 2352, 1344}, {11, 336, 4032, 1008},
                          {12, 672, 3360, 2016}, {14, 336, 1680, 1008}};
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        Seeded e(1);
        e.rytme.SelectTimeSignature(c.row);
        EXPECT_EQ(e.rytme.UnitTicks, c.unit);
        EXPECT_EQ(e.rytme.BarTicks, c.bar);
        EXPECT_EQ(e.rytme.GroupTicks, c.group);
    }
    Seeded e(1);
    e.rytme.SelectTimeSignature(6);
    // Rows outside 1..14 are ignored: row 6 and its 2016-tick bar stay selected.
    for (int bad : {0, 15, -3}) {
        e.rytme.SelectTimeSignature(bad);
        EXPECT_EQ(e.rytme.CurrentTimeSig, 6);
        EXPECT_EQ(e.rytme.BarTicks, 2016);
    }
}

// --- generating ---

TEST(RhythmGenerate, EveryTimeSignatureGivesSoundRhythmsOnSeededRuns)
{
    // Each setup is run on every row with 30 seeds; the five setups together cover rests, ties,
    // dots, triplets and up to 12 bars.
    const std::vector<SetupOptions> setups = {
        {.rows = {},
         .values = {kHalf, kQuarter, kEighth, kSixteenth},
         .rests = true,
         .ties = true,
         .dotted = true,
         .bars = 4},
        {.rows = {},
         .values = {kWhole, kHalf, kQuarter, kEighth, kSixteenth, kThirtySecond},
         .triplets = {kHalf, kQuarter, kEighth, kSixteenth},
         .rests = true,
         .ties = true,
         .dotted = true,
         .bars = 6},
        {.rows = {},
         .values = {kQuarter, kEighth},
         .triplets = {kEighth},
         .rests = true,
         .ties = true,
         .bars = 3},
        {.rows = {},
         .values = {kEighth, kSixteenth, kThirtySecond},
         .triplets = {kSixteenth},
         .rests = true,
         .ties = true,
         .dotted = true,
         .bars = 2},
        {.rows = {}, .values = {kHalf, kQuarter, kEighth}, .dotted = true, .bars = 12},
    };
    int rests = 0, ties = 0, dotted = 0, triplets = 0, beamed = 0, firstBarRests = 0;
    for (int row = 1; row <= kTimeSignatureRows; ++row) {
        for (std::size_t si = 0; si < setups.size(); ++si) {
            for (std::uint32_t seed = 1; seed <= 30; ++seed) {
                SCOPED_TRACE("row " + std::to_string(row) + " setup " + std::to_string(si) +
                             " seed " + std::to_string(seed));
                Seeded e(seed);
                RhythmSetup s = MakeSetup(setups[si]);
                s.TimeSignatures[static_cast<std::size_t>(row - 1)] = 1;
                e.rytme.Setup(s);
                e.rytme.Generate();
                ASSERT_EQ(e.Messages(), 0);
                // Each Generate randomizes the source exactly once.
                EXPECT_EQ(e.random.randomizeCalls, 1);
                // The row added to the setup is the only one chosen, so it must be the one drawn.
                EXPECT_EQ(e.rytme.CurrentTimeSig, row);
                test::ExpectSoundRhythm(e.rytme);
                test::ExpectSoundBeams(e.rytme, 0);
                // Stops at the first failing run so the trace names that row, setup and seed.
                if (::testing::Test::HasFailure())
                    return;
                for (const RhythmNote& n : e.rytme.List(0)) {
                    rests += n.Rest;
                    ties += n.Tied;
                    dotted += n.Kind == 1 ? 1 : 0;
                    triplets += n.Kind == 2 ? 1 : 0;
                    beamed += n.BeamGroup != 0 ? 1 : 0;
                }
                // FirstBarRest is 0 or 1 per rhythm, so the sum counts rhythms that open with a
                // whole-bar rest.
                firstBarRests += e.rytme.FirstBarRest;
            }
        }
    }
    // The checks above saw every kind of entry.
    EXPECT_GT(rests, 0);
    EXPECT_GT(ties, 0);
    EXPECT_GT(dotted, 0);
    EXPECT_GT(triplets, 0);
    EXPECT_GT(beamed, 0);
    EXPECT_GT(firstBarRests, 0);
}

TEST(RhythmGenerate, CompoundTimeKeepsEveryNoteInsideItsDottedQuarterBeatAndHasNoTriplets)
{
    // 3/8, 6/8, 9/8 and 12/8 with every value, dots, ties, rests and all triplets chosen. A
    // note that runs past a beat starts or ends on one; 3/8 has a single beat a bar.
    const std::vector<SetupOptions> setups = {
        {.rows = {},
         .values = {kWhole, kHalf, kQuarter, kEighth, kSixteenth, kThirtySecond},
         .triplets = {kHalf, kQuarter, kEighth, kSixteenth},
         .rests = true,
         .ties = true,
         .dotted = true,
         .bars = 6},
        {.rows = {}, .values = {kHalf, kQuarter, kEighth}, .triplets = {kEighth}, .bars = 4},
        {.rows = {}, .values = {kQuarter, kEighth, kSixteenth}, .dotted = true, .bars = 4},
        {.rows = {}, .values = {kHalf, kQuarter}, .triplets = {kQuarter}, .dotted = true},
    };
    // A dotted quarter, 3 × 336 ticks: the beat of 3/8, 6/8, 9/8 and 12/8.
    constexpr std::int64_t kBeat = 1008;
    int crossing = 0;
    for (int row : {5, 6, 10, 11}) {
        for (std::size_t si = 0; si < setups.size(); ++si) {
            for (std::uint32_t seed = 1; seed <= 40; ++seed) {
                SCOPED_TRACE("row " + std::to_string(row) + " setup " + std::to_string(si) +
                             " seed " + std::to_string(seed));
                Seeded e(seed);
                RhythmSetup setup = MakeSetup(setups[si]);
                setup.TimeSignatures[static_cast<std::size_t>(row - 1)] = 1;
                e.rytme.Setup(setup);
                e.rytme.Generate();
                ASSERT_EQ(e.Messages(), 0);
                test::ExpectSoundRhythm(e.rytme);
                const std::vector<RhythmNote>& notes = e.rytme.List(0);
                std::int64_t p = 0;
                for (const RhythmNote& n : notes) {
                    const std::int64_t start = p % e.rytme.BarTicks;
                    const std::int64_t end = start + n.Ticks;
                    EXPECT_NE(n.Kind, 2) << test::Describe(notes);
                    // A note crosses a beat when its first and last ticks fall in different beats.
                    // E.g. a quarter at 672 spans ticks 672..1343, beats 0 and 1, and fails since
                    // neither 672 nor 1344 is a multiple of 1008.
                    if (start / kBeat != (end - 1) / kBeat) {
                        ++crossing;
                        EXPECT_TRUE(start % kBeat == 0 || end % kBeat == 0)
                            << "a note straddles a beat: " << test::Describe(notes);
                    }
                    p += n.Ticks;
                }
                // The first failing rhythm ends the test, so one fault is reported once.
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
    // Notes longer than a beat were drawn, so the rule was put to the test.
    EXPECT_GT(crossing, 0);
}

TEST(RhythmGenerate, EveryBeamStaysInsideOneBeatGroup)
{
    // Beam groups: a dotted quarter in compound time, each quarter in 5/4 and 4/4, four and
    // three eighths in 7/8, three and two in 5/8, a half in 2/2. No generated note that may be
    // beamed crosses a group's end, so each beam closes there.
    struct Case
    {
        int row;
        // The expected ends of this row's beam groups, in ticks.
        std::vector<std::int64_t> groupEnds; ///< inside the bar, with the bar's end
    };
    const Case cases[] = {
        {1, {1344, 2688}},
        {4, {672, 1344, 2016, 2688}},
        {5, {1008}},
        {6, {1008, 2016}},
        {9, {1344, 2352}},
        {10, {1008, 2016, 3024}},
        {11, {1008, 2016, 3024, 4032}},
        {12, {672, 1344, 2016, 2688, 3360}},
        {13, {672, 1344}},
        {14, {1008, 1680}},
    };
    int beamed = 0;
    for (const Case& c : cases) {
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE("row " + std::to_string(c.row) + " seed " + std::to_string(seed));
            Seeded e(seed);
            e.rytme.Setup(MakeSetup({.rows = {c.row},
                                     .values = {kQuarter, kEighth, kSixteenth, kThirtySecond},
                                     .triplets = {kEighth, kSixteenth},
                                     .rests = true,
                                     .dotted = true,
                                     .bars = 4}));
            e.rytme.Generate();
            ASSERT_EQ(e.Messages(), 0);
            const std::vector<RhythmNote>& notes = e.rytme.List(0);
            // upper_bound returns the index of the first group end past the position. In 4/4, 671
            // lies in group 0 and 672 in group 1.
            auto groupOf = [&](std::int64_t inBar) {
                return std::upper_bound(c.groupEnds.begin(), c.groupEnds.end(), inBar) -
                       c.groupEnds.begin();
            };
            std::int64_t p = 0;
            std::optional<std::pair<std::uint8_t, std::ptrdiff_t>> open;
            std::int64_t bar = 0;
            for (const RhythmNote& n : notes) {
                const std::int64_t start = p % e.rytme.BarTicks;
                // Adding 100 per bar keeps group ids of different bars apart, since no row has
                // more than five groups.
                const std::ptrdiff_t group = groupOf(start) + 100 * (p / e.rytme.BarTicks);
                // A beamable note's first and last tick (start + Ticks − 1) must lie in one group.
                if (n.Value >= kEighth) {
                    EXPECT_EQ(groupOf(start), groupOf(start + n.Ticks - 1))
                        << "a short note across a group's end: " << test::Describe(notes);
                }
                if (n.BeamGroup != 0) {
                    ++beamed;
                    // Notes of one beam share its group; a new beam number starts anew.
                    if (open && open->first == n.BeamGroup) {
                        EXPECT_EQ(open->second, group)
                            << "a beam across a group's end: " << test::Describe(notes);
                    }
                    open = std::pair(n.BeamGroup, group);
                }
                p += n.Ticks;
                bar = p / e.rytme.BarTicks;
            }
            // p / BarTicks after the last note counts whole bars, so the rhythm filled exactly
            // four.
            EXPECT_EQ(bar, 4);
            test::ExpectSoundBeams(e.rytme, 0);
            if (::testing::Test::HasFailure())
                return;
        }
    }
    EXPECT_GT(beamed, 0);
}

// RhythmEntryWellWritten(row, position, length, form) judges one entry. Positions count from the
// rhythm's start, as the bar-2 case (2688 + 672) shows. A zero length and a row outside the table
// are both rejected.
TEST(RhythmEntryRule, EntriesShowEveryBeatAsATeacherWritesThem)
{
    using F = RhythmEntryForm;
    constexpr F N = F::Note;
    constexpr F R = F::Rest;
    constexpr F T = F::TripletGroup;
    struct Case
    {
        const char* name;
        int row;
        std::int64_t at, length;
        F form;
        bool wellWritten;
    };
    const Case cases[] = {
        // 6/8, 9/8, 12/8: a note past a dotted-quarter beat fills whole beats.
        {"6/8 quarter first", 6, 0, 672, N, true},
        {"6/8 half after a quarter hides the second beat", 6, 672, 1344, N, false},
        {"6/8 ... written eighth tied to dotted quarter", 6, 672, 336, N, true},
        {"6/8 ... the dotted quarter of that tie", 6, 1008, 1008, N, true},
        {"6/8 half first ends inside the second beat", 6, 0, 1344, N, false},
        {"6/8 dotted half fills the bar", 6, 0, 2016, N, true},
        {"6/8 eighth, quarter inside a beat", 6, 336, 672, N, true},
        {"9/8 quarter over the second beat", 10, 672, 672, N, false},
        {"9/8 dotted half from the second beat", 10, 1008, 2016, N, true},
        {"12/8 half from the second beat", 11, 1008, 1344, N, false},
        {"12/8 dotted whole", 11, 0, 4032, N, true},
        {"3/8 eighth, quarter", 5, 336, 672, N, true},
        // 7/8 as 2 + 2 + 3: the four and the three stay apart.
        {"7/8 quarter over the split", 9, 1008, 672, N, false},
        {"7/8 half over the split", 9, 672, 1344, N, false},
        {"7/8 half as the first group", 9, 0, 1344, N, true},
        {"7/8 dotted quarter as the second group", 9, 1344, 1008, N, true},
        {"7/8 quarter at the end", 9, 1680, 672, N, true},
        {"7/8 dotted half over the split", 9, 0, 2016, N, false},
        // 5/4 as 3 + 2 and 5/8 as 3 + 2.
        {"5/4 whole over the split", 12, 0, 2688, N, false},
        {"5/4 dotted half as the first group", 12, 0, 2016, N, true},
        {"5/4 half over the split", 12, 1344, 1344, N, false},
        {"5/4 half as the second group", 12, 2016, 1344, N, true},
        {"5/8 quarter over the split", 14, 672, 672, N, false},
        {"5/8 dotted quarter", 14, 0, 1008, N, true},
        // Simple time: a note past a beat starts on one.
        {"3/4 dotted quarter from the beat", 3, 0, 1008, N, true},
        {"3/4 dotted quarter after an eighth", 3, 336, 1008, N, false},
        {"4/4 half on the second beat", 4, 672, 1344, N, true},
        {"4/4 quarter after an eighth", 4, 336, 672, N, false},
        {"4/4 half over the bar line", 4, 2016, 1344, N, false},
        {"4/4 half on the second beat of bar 2", 4, 2688 + 672, 1344, N, true},
        {"2/2 quarter over the second half", 1, 1008, 672, N, false},
        {"2/2 eighth, quarter inside a half", 1, 336, 672, N, true},
        {"2/4 sixteenth, dotted eighth", 2, 168, 504, N, true},
        // Rests show the beats they hold.
        {"3/4 dotted-quarter rest after an eighth", 3, 336, 1008, R, false},
        {"3/4 ... split: eighth rest", 3, 336, 336, R, true},
        {"3/4 ... split: quarter rest", 3, 672, 672, R, true},
        {"4/4 dotted-quarter rest on the beat", 4, 0, 1008, R, false},
        {"4/4 half rest on the second beat", 4, 672, 1344, R, true},
        {"4/4 whole rest", 4, 0, 2688, R, true},
        {"6/8 dotted-half rest", 6, 0, 2016, R, true},
        // Triplets start where a teacher starts them; none in compound time.
        {"2/2 eighth triplets on the beat", 1, 0, 672, T, true},
        {"2/2 eighth triplets on the second quarter", 1, 672, 672, T, true},
        {"2/2 eighth triplets after an eighth", 1, 336, 672, T, false},
        {"2/2 quarter triplets on the second beat", 1, 1344, 1344, T, true},
        {"2/2 quarter triplets from the second quarter", 1, 672, 1344, T, false},
        {"2/2 half triplets fill the bar", 1, 0, 2688, T, true},
        {"4/4 eighth triplets on the second beat", 4, 672, 672, T, true},
        {"4/4 eighth triplets after an eighth", 4, 336, 672, T, false},
        {"4/4 sixteenth triplets on the off-beat eighth", 4, 336, 336, T, true},
        {"4/4 sixteenth triplets after a sixteenth", 4, 168, 336, T, false},
        {"4/4 quarter triplets from the second beat", 4, 672, 1344, T, true},
        {"6/8 eighth triplets", 6, 0, 672, T, false},
        // Nothing else is written.
        {"no length", 4, 0, 0, N, false},
        {"no such row", 15, 0, 672, N, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RhythmEntryWellWritten(c.row, c.at, c.length, c.form), c.wellWritten) << c.name;
    }
}

// The counters show that each kind of risky entry really occurred, so passing the sound-rhythm
// checks proves something.
TEST(RhythmGenerate, EveryNoteAndRestShowsItsBeatsInEveryTimeSignature)
{
    // Every time signature the options page offers, with setups that draw notes longer than a
    // beat, dots, ties, rests and triplets: every entry of every rhythm is well written (the
    // sound-rhythm checks assert it entry by entry), and each kind of hidden beat was a real
    // risk that the generator kept away from.
    const std::vector<SetupOptions> setups = {
        {.rows = {},
         .values = {kWhole, kHalf, kQuarter, kEighth, kSixteenth},
         .triplets = {kHalf, kQuarter, kEighth, kSixteenth},
         .rests = true,
         .ties = true,
         .dotted = true,
         .bars = 6},
        {.rows = {}, .values = {kHalf, kQuarter, kEighth}, .rests = true, .dotted = true},
        {.rows = {},
         .values = {kQuarter, kEighth},
         .triplets = {kEighth},
         .rests = true,
         .ties = true,
         .bars = 4},
        {.rows = {}, .values = {kHalf, kQuarter, kEighth, kSixteenth}, .rests = true, .bars = 4},
    };
    int splitRests = 0, tiesOverABeat = 0, pastABeat = 0, triplets = 0;
    for (int row = 1; row <= kTimeSignatureRows; ++row) {
        for (std::size_t si = 0; si < setups.size(); ++si) {
            for (std::uint32_t seed = 1; seed <= 50; ++seed) {
                SCOPED_TRACE("row " + std::to_string(row) + " setup " + std::to_string(si) +
                             " seed " + std::to_string(seed));
                Seeded e(seed);
                RhythmSetup s = MakeSetup(setups[si]);
                s.TimeSignatures[static_cast<std::size_t>(row - 1)] = 1;
                e.rytme.Setup(s);
                e.rytme.Generate();
                ASSERT_EQ(e.Messages(), 0);
                test::ExpectSoundRhythm(e.rytme);
                test::ExpectSoundBeams(e.rytme, 0);
                if (::testing::Test::HasFailure())
                    return;
                const std::vector<RhythmNote>& notes = e.rytme.List(0);
                std::int64_t p = 0;
                for (std::size_t k = 0; k < notes.size(); ++k) {
                    const RhythmNote& n = notes[k];
                    const std::int64_t end = p + n.Ticks;
                    // A rest right after a rest marks one rest written in pieces.
                    splitRests += k > 0 && n.Rest != 0 && notes[k - 1].Rest != 0 ? 1 : 0;
                    tiesOverABeat += n.Tied != 0 && e.rytme.IsOnBeat(end) ? 1 : 0;
                    triplets += n.Kind == 2 ? 1 : 0;
                    // Tries every tick strictly inside the entry and counts the entry once if any
                    // is on a beat.
                    for (std::int64_t q = p + 1; q < end; ++q)
                        if (e.rytme.IsOnBeat(q)) {
                            ++pastABeat;
                            break;
                        }
                    p = end;
                }
            }
        }
    }
    EXPECT_GT(splitRests, 0);
    EXPECT_GT(tiesOverABeat, 0);
    EXPECT_GT(pastABeat, 0);
    EXPECT_GT(triplets, 0);
}

TEST(RhythmGenerate, GeneratedRhythmsScorePerfectWhenTappedAsTheySound)
{
    // Split rests and tied notes change what is written, never what sounds: tapping each note
    // that starts a sound, at its time, is judged perfect.
    for (int row = 1; row <= kTimeSignatureRows; ++row) {
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE("row " + std::to_string(row) + " seed " + std::to_string(seed));
            Seeded e(seed);
            test::FakeClock clock;
            // Playback is attached with no output and a fake clock, so taps take their times from
            // the clock.
            e.rytme.AttachPlayback(nullptr, clock);
            e.strings.StrRhythmVerdict1 = QStringLiteral("perfect");
            RhythmSetup s = MakeSetup({.rows = {row},
                                       .values = {kHalf, kQuarter, kEighth},
                                       .triplets = {kEighth},
                                       .rests = true,
                                       .ties = true,
                                       .dotted = true,
                                       .bars = 3});
            e.rytme.Setup(s);
            e.rytme.Generate();
            ASSERT_EQ(e.Messages(), 0);
            const std::vector<RhythmNote>& notes = e.rytme.List(0);
            // At tempo 90 a tick lasts a millisecond.
            const std::int64_t shift = e.rytme.FirstBarRest != 0 ? e.rytme.BarTicks : 0;
            constexpr std::uint64_t kStart = 1'000'000;
            clock.SetMs(kStart + static_cast<std::uint64_t>(shift));
            e.rytme.RecordTap(true);
            std::int64_t p = 0;
            for (std::size_t k = 0; k < notes.size(); ++k) {
                // Only sounding starts are tapped: rests are silent, and a note after a tied note
                // continues its sound.
                if (notes[k].Rest == 0 && (k == 0 || notes[k - 1].Tied == 0)) {
                    clock.SetMs(kStart + static_cast<std::uint64_t>(p));
                    e.rytme.RecordTap(false);
                }
                p += notes[k].Ticks;
            }
            QString text;
            // Each tap falls at the exact written time, so the rhythm must score 100.
            EXPECT_EQ(e.rytme.Evaluate(80, text), 100) << test::Describe(notes);
        }
    }
}

// Sixty Generate calls on one seeded engine must draw each of rows 2, 9 and 14, never another, and
// each rhythm must be sound.
TEST(RhythmGenerate, TheTimeSignatureIsDrawnAmongTheChosenRows)
{
    Seeded e(7);
    e.rytme.Setup(MakeSetup({.rows = {2, 9, 14}, .values = {kEighth}, .bars = 1}));
    std::set<int> seen;
    for (int k = 0; k < 60; ++k) {
        e.rytme.Generate();
        seen.insert(e.rytme.CurrentTimeSig);
        test::ExpectSoundRhythm(e.rytme);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 9, 14}));
}

// In each setup no bar can be completed, e.g. a 2688-tick whole note against 2/4's 1344-tick bar.
// Generate must prompt once and leave no notes and no first-bar-rest flag.
TEST(RhythmGenerate, UnfillableSetupsShowTheMessageOnceAndLeaveNoRhythm)
{
    struct Case
    {
        const char* name;
        SetupOptions options;
    };
    const Case cases[] = {
        {"whole notes in 2/4", {.rows = {2}, .values = {kWhole}}},
        {"whole notes in 3/2", {.rows = {7}, .values = {kWhole}}},
        {"whole notes in 12/8", {.rows = {11}, .values = {kWhole}, .bars = 12}},
        {"half-note triplets in 3/2", {.rows = {7}, .values = {}, .triplets = {kHalf}}},
        {"quarter notes in 3/8", {.rows = {5}, .values = {kQuarter}, .rests = true}},
        {"quarter-note triplets in 3/4", {.rows = {3}, .values = {}, .triplets = {kQuarter}}},
        {"half notes in 5/8", {.rows = {14}, .values = {kHalf}, .ties = true}},
        // A dotted half leaves three eighths that no allowed note fills: the bar is
        // abandoned half made, and no half-made bar is kept.
        {"halves and quarters in 7/8", {.rows = {9}, .values = {kHalf, kQuarter}, .dotted = true}},
        {"halves and quarters in 5/8", {.rows = {14}, .values = {kHalf, kQuarter}, .dotted = true}},
        // A compound beat already divides in three: its triplets are never drawn.
        {"eighth triplets in 6/8", {.rows = {6}, .values = {}, .triplets = {kEighth}}},
        // The second of three quarters would straddle the bar's second beat.
        {"quarter notes in 6/8", {.rows = {6}, .values = {kQuarter}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seeded e(3);
        e.rytme.Setup(MakeSetup(c.options));
        e.rytme.Generate();
        EXPECT_EQ(e.Messages(), 1);
        ASSERT_FALSE(e.prompts.asked.empty());
        EXPECT_EQ(e.prompts.asked.back().text, kSetupMessage);
        EXPECT_EQ(e.rytme.Count(0), 0);
        EXPECT_EQ(e.rytme.FirstBarRest, 0);
        // Each new question tries again, and says so again.
        e.rytme.Generate();
        EXPECT_EQ(e.Messages(), 2);
        EXPECT_EQ(e.rytme.Count(0), 0);
    }
}

// Three 4/4 bars of quarters: every quarter ends on a beat, every fourth closes a bar, and
// quarters are never beamed.
TEST(RhythmGenerate, QuarterNotesOnlyFillEveryBarWithFourBeats)
{
    Seeded e(11);
    e.rytme.Setup(MakeSetup({.rows = {4}, .values = {kQuarter}, .bars = 3}));
    e.rytme.Generate();
    ASSERT_EQ(e.rytme.Count(0), 12);
    for (int i = 1; i <= 12; ++i) {
        const RhythmNote& n = e.rytme.Note(0, i);
        EXPECT_EQ(n.Ticks, 672u);
        EXPECT_EQ(n.BeatEnd, 1);
        EXPECT_EQ(n.BarEnd, i % 4 == 0 ? 1 : 0);
        EXPECT_EQ(n.BeamGroup, 0);
        EXPECT_EQ(n.Rest | n.Tied | n.Kind, 0);
    }
}

// A single entry must be a sounding note, even though the script keeps choosing a rest.
TEST(RhythmGenerate, AOneEntryRhythmIsNeverARest)
{
    // The script says "rest" and "tie" at every chance.
    Scripted e(std::vector<int>{0});
    e.rytme.Setup(
        MakeSetup({.rows = {4}, .values = {kWhole}, .rests = true, .ties = true, .bars = 1}));
    e.rytme.Generate();
    ASSERT_EQ(e.rytme.Count(0), 1);
    EXPECT_EQ(e.rytme.Note(0, 1).Rest, 0);
    EXPECT_EQ(e.rytme.FirstBarRest, 0);
}

// With script 0 rests stand wherever allowed, yet never two in a row, so three bars give rest,
// note, rest. The whole-bar rest first sets FirstBarRest, and whole notes are never tied.
TEST(RhythmGenerate, AWholeBarRestFirstIsFlaggedAndAWholeNoteIsNeverTied)
{
    Scripted e(std::vector<int>{0});
    e.rytme.Setup(
        MakeSetup({.rows = {4}, .values = {kWhole}, .rests = true, .ties = true, .bars = 3}));
    e.rytme.Generate();
    ASSERT_EQ(e.rytme.Count(0), 3);
    EXPECT_EQ(e.rytme.Note(0, 1).Rest, 1);
    EXPECT_EQ(e.rytme.Note(0, 2).Rest, 0) << "two rests in a row";
    EXPECT_EQ(e.rytme.Note(0, 3).Rest, 1);
    EXPECT_EQ(e.rytme.FirstBarRest, 1);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(e.rytme.Note(0, i).Tied, 0);
    }
}

TEST(RhythmGenerate, TiesStandAtGroupEndsAndLongNotesAtABarsEdgeLoseThem)
{
    struct Case
    {
        const char* name;
        int row;
        int value;
        std::vector<int> tied; // one per entry
    };
    // The script offers a tie wherever one may stand.
    const Case cases[] = {
        // Quarters: every tie would join two quarters at the start or end of a bar.
        {"quarters in 4/4", 4, kQuarter, {0, 0, 0, 0, 0, 0, 0, 0}},
        // Eighths end a group every second note; the last one is never tied.
        {"eighths in 4/4", 4, kEighth, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0}},
        // In 6/8 a group is three eighths long.
        {"eighths in 6/8", 6, kEighth, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0}},
        // In 7/8 the groups are four and three eighths.
        {"eighths in 7/8", 9, kEighth, {0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
        // Quarters in 4/2 end a group every second note; inside the bar and across its line
        // the ties stay.
        {"quarters in 4/2", 8, kQuarter, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script answers 0 at every draw, which offers a tie wherever the rules let one stand.
        Scripted e(std::vector<int>{0});
        e.rytme.Setup(MakeSetup({.rows = {c.row}, .values = {c.value}, .ties = true, .bars = 2}));
        e.rytme.Generate();
        std::vector<int> tied;
        for (const RhythmNote& n : e.rytme.List(0))
            tied.push_back(n.Tied);
        EXPECT_EQ(tied, c.tied);
        test::ExpectSoundRhythm(e.rytme);
    }
}

// A thirty-second is 84 ticks, so 4/2's 5376-tick bar holds 64 of them. Reading clamps 40 bars to
// 12, giving 768 entries, which the list must grow to hold.
TEST(RhythmGenerate, TheLongestRhythmGrowsItsListWithoutOverrun)
{
    Seeded e(5);
    RhythmSetup s = MakeSetup({.rows = {8}, .values = {kThirtySecond}, .bars = 40});
    e.rytme.Setup(s, ExerciseKind::RhythmReading);
    EXPECT_EQ(e.rytme.Bars, 12);
    e.rytme.Generate();
    EXPECT_EQ(e.Messages(), 0);
    EXPECT_EQ(e.rytme.Count(0), 12 * 64);
    test::ExpectSoundRhythm(e.rytme);
    test::ExpectSoundBeams(e.rytme, 0);
}

// MakeCorrections writes list 1; later Generate calls rebuild list 0 only, so the copy must stay
// equal after each of 20 calls.
TEST(RhythmGenerate, ANewRhythmLeavesTheChangedCopyAlone)
{
    Seeded e(9);
    e.rytme.Setup(
        MakeSetup({.rows = {4}, .values = {kQuarter, kEighth}, .triplets = {kEighth}, .bars = 2}));
    e.rytme.Generate();
    ASSERT_TRUE(e.rytme.MakeCorrections());
    const std::vector<RhythmNote> copy = e.rytme.List(1);
    for (int k = 0; k < 20; ++k) {
        e.rytme.Generate();
        EXPECT_EQ(e.rytme.List(1), copy);
    }
}

} // namespace
} // namespace pv
