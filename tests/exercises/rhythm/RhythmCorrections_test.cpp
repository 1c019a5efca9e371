// Changed copies of a rhythm for error detection.
#include "RhythmChecks.h"
#include "exercises/rhythm/TRytme.h"
#include "support/ScriptedRandom.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pv {
namespace {

using test::MakeSetup;
using test::SetupOptions;

// Bundles a random source, scripted prompts and a string table with the TRytme under test. Members
// are built in declaration order, so random, prompts and strings exist before rytme's constructor
// receives them; moving rytme above them would hand it unbuilt objects.
template <typename Random> struct Engine
{
    // Every argument goes to the random source: a seed for SeededRandom, a script vector for
    // ScriptedRandom.
    template <typename... Args>
    explicit Engine(Args&&... args)
        : random(std::forward<Args>(args)...), rytme(random, prompts, strings)
    {
    }
    /// A hand-made list 0 in the given row, with each note's X set apart.
    void Use(int row, const std::string& rhythm, int corrections)
    {
        // The row must be selected before parsing, because Parse reads BarTicks and IsOnBeat of
        // the current time signature to set each note's bar and beat ends.
        rytme.SelectTimeSignature(row);
        rytme.List(0) = test::Parse(rytme, rhythm);
        // X becomes 60, 80, 100, ... (40 + 20·i), one distinct value per note, so a recorded NoteX
        // identifies its note; the scripted test checks exactly this formula.
        for (int i = 1; i <= rytme.Count(0); ++i)
            rytme.Note(0, i).X = 40 + 20 * i;
        rytme.CorrectionsWanted = static_cast<std::uint8_t>(corrections);
    }
    Random random;
    test::ScriptedPrompts prompts;
    UIStringTable strings;
    TRytme rytme;
};
using Seeded = Engine<test::SeededRandom>;
using Scripted = Engine<test::ScriptedRandom>;

/// The entries as a reader names them, without the beams.
std::string Music(std::vector<RhythmNote> notes)
{
    // The vector is taken by value, so clearing the beams here never touches the engine's list.
    for (RhythmNote& n : notes)
        n.BeamGroup = 0;
    return test::Describe(notes);
}

/// What the reader hears and sees of an entry, without the beaming.
bool SameMusic(const RhythmNote& a, const RhythmNote& b)
{
    // BeatEnd, BeamGroup and X are left out, so a copy that is beamed or placed differently still
    // counts as the same music.
    return a.Value == b.Value && a.Ticks == b.Ticks && a.Kind == b.Kind &&
           a.TripletMiddle == b.TripletMiddle && a.Rest == b.Rest && a.Tied == b.Tied &&
           a.BarEnd == b.BarEnd;
}

/// The copy equals the original except at the recorded changes, and each change is what its
/// kind says, made where it was allowed.
void ExpectCopyDiffersOnlyAtTheChanges(const TRytme& engine)
{
    // s walks the original (1-based) and d walks the copy (0-based) in step; each change moves
    // them by its own amounts, and any entry outside a change must match its original.
    const std::vector<RhythmNote>& original = engine.List(0);
    const std::vector<RhythmNote>& copy = engine.List(1);
    const std::vector<RhythmCorrection>& changes = engine.Corrections;
    ASSERT_FALSE(changes.empty());
    ASSERT_LE(changes.size(), static_cast<std::size_t>(engine.CorrectionsWanted));
    // Neighbouring changes lie at least two notes apart, so the two copy entries one change writes
    // never overlap the next change.
    for (std::size_t c = 1; c < changes.size(); ++c)
        EXPECT_GE(changes[c].NoteIndex, changes[c - 1].NoteIndex + 2) << "changes touch";

    const int n = static_cast<int>(original.size());
    auto at = [&](int i) -> const RhythmNote& { return original[static_cast<std::size_t>(i - 1)]; };
    std::size_t d = 0;
    int s = 1;
    for (const RhythmCorrection& change : changes) {
        const int i = change.NoteIndex;
        SCOPED_TRACE("change at note " + std::to_string(i) + " of " + test::Describe(original) +
                     " -> " + test::Describe(copy));
        ASSERT_GE(i, 1);
        ASSERT_LE(i, n);
        // Every original note before this change reappears unchanged, one copy entry per note.
        for (; s < i; ++s, ++d) {
            ASSERT_LT(d, copy.size());
            EXPECT_TRUE(SameMusic(copy[d], at(s))) << "unchanged note " << s;
        }
        EXPECT_EQ(change.NoteX, at(i).X);
        const RhythmNote& note = at(i);
        const bool previousTied = i > 1 && at(i - 1).Tied != 0;
        // Each change kind writes exactly two copy entries starting at d, so both must exist.
        ASSERT_LT(d + 1, copy.size());
        switch (change.Change) {
        // A tie joins note i to note i+1: neither may be a rest, and no tie may already stand
        // before, on or after note i. It uses two originals and two copy entries.
        case RhythmChange::Tie: {
            ASSERT_LT(i, n);
            EXPECT_FALSE(previousTied || note.Tied != 0 || at(i + 1).Tied != 0);
            EXPECT_FALSE(note.Rest != 0 || at(i + 1).Rest != 0);
            RhythmNote tied = note;
            tied.Tied = 1;
            EXPECT_TRUE(SameMusic(copy[d], tied));
            EXPECT_TRUE(SameMusic(copy[d + 1], at(i + 1)));
            d += 2;
            s += 2;
            break;
        }
        // A split halves a plain, untied note into the next shorter value, e.g. a quarter of 672
        // ticks into two eighths of 336. A thirty-second (value 6) has nothing shorter. It uses
        // one original note and two copy entries.
        case RhythmChange::Split: {
            EXPECT_LT(note.Value, 6);
            EXPECT_EQ(note.Kind, 0);
            EXPECT_FALSE(note.Rest != 0 || note.Tied != 0 || previousTied);
            for (std::size_t half = d; half < d + 2; ++half) {
                EXPECT_EQ(copy[half].Value, note.Value + 1);
                EXPECT_EQ(copy[half].Ticks * 2, note.Ticks);
                EXPECT_EQ(copy[half].Kind, 0);
                EXPECT_EQ(copy[half].Rest, 0);
                EXPECT_EQ(copy[half].Tied, 0);
            }
            // The bar end moves to the second half, so the first half never closes a bar.
            EXPECT_EQ(copy[d].BarEnd, 0);
            EXPECT_EQ(copy[d + 1].BarEnd, note.BarEnd);
            d += 2;
            s += 1;
            break;
        }
        // A swap exchanges note i with note i+1. The values must differ, or nothing would change.
        // The bar end stays in the second position: if note i+1 closed the bar, its value moves
        // first and the old note i takes over the bar end.
        case RhythmChange::Swap: {
            ASSERT_LT(i, n);
            const RhythmNote& next = at(i + 1);
            EXPECT_EQ(note.BarEnd, 0);
            EXPECT_NE(note.Value, next.Value);
            EXPECT_FALSE(note.Kind == 2 || next.Kind == 2);
            EXPECT_FALSE(previousTied || note.Tied != 0 || next.Tied != 0);
            EXPECT_FALSE(note.Rest != 0 || next.Rest != 0);
            RhythmNote first = next;
            first.BarEnd = 0;
            RhythmNote second = note;
            second.BarEnd = next.BarEnd;
            EXPECT_TRUE(SameMusic(copy[d], first));
            EXPECT_TRUE(SameMusic(copy[d + 1], second));
            d += 2;
            s += 2;
            break;
        }
        default:
            ADD_FAILURE() << "change " << static_cast<int>(change.Change);
        }
    }
    // Notes after the last change also pass unchanged, and the final check makes sure the copy
    // holds nothing beyond them.
    for (; s <= n; ++s, ++d) {
        ASSERT_LT(d, copy.size());
        EXPECT_TRUE(SameMusic(copy[d], at(s))) << "unchanged note " << s;
    }
    EXPECT_EQ(d, copy.size());
}

// Covers every row, two setups and 12 seeds. Corrections = 1 + seed % 5 asks for between 1 and 5
// changes (seed 4 asks for 5, seed 5 for 1). A run where MakeCorrections finds nothing is skipped.
TEST(RhythmCorrections, SeededRunsMakeEveryKindOfChangeAndKeepTheBars)
{
    const SetupOptions setups[] = {
        {.rows = {},
         .values = {test::kHalf, test::kQuarter, test::kEighth, test::kSixteenth},
         .triplets = {test::kEighth},
         .rests = true,
         .ties = true,
         .dotted = true,
         .bars = 4},
        {.rows = {},
         .values = {test::kQuarter, test::kEighth, test::kThirtySecond},
         .rests = true,
         .bars = 6},
    };
    std::set<RhythmChange> kinds;
    int made = 0;
    for (int row = 1; row <= kTimeSignatureRows; ++row) {
        for (const SetupOptions& options : setups) {
            for (std::uint32_t seed = 1; seed <= 12; ++seed) {
                SCOPED_TRACE("row " + std::to_string(row) + " seed " + std::to_string(seed));
                Seeded e(seed);
                RhythmSetup s = MakeSetup(options);
                // The setups choose no rows, so this row is the only one selected.
                s.TimeSignatures[static_cast<std::size_t>(row - 1)] = 1;
                s.Corrections = static_cast<std::uint8_t>(1 + seed % 5);
                e.rytme.Setup(s, ExerciseKind::RhythmErrorDetection);
                e.rytme.Generate();
                ASSERT_GT(e.rytme.Count(0), 0);
                for (int i = 1; i <= e.rytme.Count(0); ++i)
                    e.rytme.Note(0, i).X = 47 + 17 * i;
                const std::vector<RhythmNote> original = e.rytme.List(0);
                if (!e.rytme.MakeCorrections())
                    continue;
                ++made;
                // Making the copy must leave list 0 exactly as generated.
                EXPECT_EQ(e.rytme.List(0), original);
                ExpectCopyDiffersOnlyAtTheChanges(e.rytme);
                test::ExpectWholeBars(e.rytme, e.rytme.List(1), e.rytme.Bars);
                test::ExpectSoundBeams(e.rytme, 1);
                test::ExpectWellWritten(e.rytme, 1);
                for (const RhythmCorrection& c : e.rytme.Corrections)
                    kinds.insert(c.Change);
                // Stops at the first failing run, so one fault does not flood the log with
                // repeats.
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
    EXPECT_GT(made, 0);
    // Over all runs, each of the three kinds occurs at least once and no other kind appears.
    EXPECT_EQ(kinds,
              (std::set<RhythmChange>{RhythmChange::Tie, RhythmChange::Split, RhythmChange::Swap}));
}

// Each hand-made rhythm gets 40 seeds with three changes asked for. The kinds seen must equal the
// allowed set exactly, so a forbidden kind never appears and every possible kind shows up.
TEST(RhythmCorrections, EachRhythmAllowsOnlyItsKindsOfChange)
{
    struct Case
    {
        const char* name;
        int row;
        std::string rhythm;
        int bars;
        std::set<RhythmChange> allowed;
    };
    const Case cases[] = {
        // Equal values never swap; every whole note splits and ties to the next.
        {"whole notes", 4, "1 | 1 | 1 | 1", 4, {RhythmChange::Tie, RhythmChange::Split}},
        {"one whole note", 4, "1", 1, {RhythmChange::Split}},
        // Nothing is shorter than a thirty-second.
        {"thirty-seconds",
         13,
         "32 32 32 32 32 32 32 32 32 32 32 32 32 32 32 32",
         1,
         {RhythmChange::Tie}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<RhythmChange> seen;
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            Seeded e(seed);
            e.Use(c.row, c.rhythm, 3);
            // Use leaves Bars alone, and ExpectWholeBars measures the copy against it, so it is
            // set to the rhythm's length. Sixteen thirty-seconds of 84 ticks fill one 1344-tick
            // bar of row 13.
            e.rytme.Bars = static_cast<std::uint8_t>(c.bars);
            ASSERT_TRUE(e.rytme.MakeCorrections());
            ExpectCopyDiffersOnlyAtTheChanges(e.rytme);
            test::ExpectWholeBars(e.rytme, e.rytme.List(1), e.rytme.Bars);
            for (const RhythmCorrection& change : e.rytme.Corrections)
                seen.insert(change.Change);
        }
        EXPECT_EQ(seen, c.allowed);
    }
}

// As the cases show, the kinds are numbered 0 for a tie, 1 for a split and 2 for a swap; a kind
// that cannot be made at the drawn note is drawn again from the script.
TEST(RhythmCorrections, ScriptedChangesGiveTheirCopies)
{
    struct Case
    {
        const char* name;
        std::string rhythm;
        std::vector<int> script; // the note drawn (reduced to 0..N-1), then the change kinds
        std::string copy;
    };
    const Case cases[] = {
        {"tie", "4 4 4 4", {1, 0}, "4 4~ 4 4 | "},
        {"split keeps the bar end on the second half", "2 4 4", {2, 1}, "2 4 8 8 | "},
        {"split of the first note", "2 2", {0, 1}, "4 4 2 | "},
        // The bar line stays where it was.
        {"swap", "4 2 4", {1, 2}, "4 4 2 | "},
        // A change kind that is not possible is drawn again.
        {"swap drawn again as a tie", "4 4 2", {0, 2, 2, 0}, "4~ 4 2 | "},
        // An eighth first would put the quarter over the second beat.
        {"a swap that would hide a beat drawn again as a tie",
         "4 8 8 2",
         {0, 2, 2, 0},
         "4~ 8 8 2 | "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scripted e(c.script);
        e.Use(4, c.rhythm, 1);
        ASSERT_TRUE(e.rytme.MakeCorrections());
        ASSERT_EQ(e.rytme.Corrections.size(), 1u);
        // NoteIndex counts from 1, so the drawn index 0..N-1 shifts up by one, and NoteX follows
        // Use's 40 + 20·index.
        EXPECT_EQ(e.rytme.Corrections[0].NoteIndex, c.script[0] + 1);
        EXPECT_EQ(e.rytme.Corrections[0].NoteX, 40 + 20 * (c.script[0] + 1));
        // The trailing " | " appears because Parse marks the last note as ending the 4/4 bar.
        EXPECT_EQ(Music(e.rytme.List(1)), c.copy);
    }
}

// Script 0, 1, 1: note 1 is split; the next draw picks note 2, which borders note 1, so the search
// stops there. Four quarters with the first split into two eighths make five copy entries.
TEST(RhythmCorrections, ChangesEndAtANoteNextToAnEarlierOne)
{
    // The second draw lands beside the first change: one change, though five were asked.
    Scripted e(std::vector<int>{0, 1, 1});
    e.Use(4, "4 4 4 4", 5);
    ASSERT_TRUE(e.rytme.MakeCorrections());
    ASSERT_EQ(e.rytme.Corrections.size(), 1u);
    EXPECT_EQ(e.rytme.Corrections[0].Change, RhythmChange::Split);
    EXPECT_EQ(e.rytme.Count(1), 5);
}

// The split already made survives although the second search turns up nothing.
TEST(RhythmCorrections, ALaterSearchThatFindsNothingKeepsTheChangesMade)
{
    // The first note splits; after that every draw lands on a rest.
    Scripted e(std::vector<int>{0, 1, 1});
    e.Use(4, "4 r4 4 r4", 2);
    ASSERT_TRUE(e.rytme.MakeCorrections());
    ASSERT_EQ(e.rytme.Corrections.size(), 1u);
    EXPECT_EQ(Music(e.rytme.List(1)), "8 8 r4 4 r4 | ");
}

// "4 8" fills only 1008 of 4/4's 2688 ticks, so its last note has no bar end. Script 1, 2, 2, 1
// picks the eighth, asks twice for a swap that has no partner, then splits it into two sixteenths.
TEST(RhythmCorrections, ASwapNeedsAFollowingNoteEvenWithoutABarLine)
{
    // A rhythm cut short: its last note has no bar end, yet nothing follows it to swap with.
    Scripted e(std::vector<int>{1, 2, 2, 1});
    e.Use(4, "4 8", 1);
    ASSERT_EQ(e.rytme.List(0).back().BarEnd, 0);
    ASSERT_TRUE(e.rytme.MakeCorrections());
    ASSERT_EQ(e.rytme.Corrections.size(), 1u);
    EXPECT_EQ(e.rytme.Corrections[0].Change, RhythmChange::Split);
    EXPECT_EQ(Music(e.rytme.List(1)), "4 16 16 ");
}

// A lone whole note can only be split, since a tie and a swap both need a following note; the
// engine must still end with that split.
TEST(RhythmCorrections, ARandomSourceThatKeepsDrawingTheImpossibleNeverHangs)
{
    // Only a split is possible, and the script offers a tie for ever.
    Scripted e(std::vector<int>{0});
    e.Use(4, "1", 2);
    ASSERT_TRUE(e.rytme.MakeCorrections());
    ASSERT_EQ(e.rytme.Corrections.size(), 1u);
    EXPECT_EQ(e.rytme.Corrections[0].Change, RhythmChange::Split);
}

// A stale copy and correction are planted first; a failed MakeCorrections must clear both.
TEST(RhythmCorrections, NothingToChangeFailsAndLeavesNoStaleCopy)
{
    struct Case
    {
        const char* name;
        std::string rhythm;
    };
    const Case cases[] = {{"no notes", ""}, {"a whole-bar rest", "r1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scripted e(std::vector<int>{0});
        e.Use(4, c.rhythm, 3);
        e.rytme.List(1) = test::Parse(e.rytme, "4 4 4 4");
        // A correction at note 2, marked as a tie, with X 60.
        e.rytme.Corrections.push_back({2, RhythmChange::Tie, 60});
        EXPECT_FALSE(e.rytme.MakeCorrections());
        EXPECT_TRUE(e.rytme.Corrections.empty());
        EXPECT_EQ(e.rytme.Count(1), 0);
    }
    // An empty rhythm is not even drawn from.
    Scripted e(std::vector<int>{0});
    e.Use(4, "", 1);
    EXPECT_FALSE(e.rytme.MakeCorrections());
    // With no notes, MakeCorrections returns before drawing anything.
    EXPECT_EQ(e.random.Calls(), 0);
}

} // namespace
} // namespace pv
