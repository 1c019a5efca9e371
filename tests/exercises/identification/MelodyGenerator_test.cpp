// The melody generator: what every melody keeps over many seeded runs, its rhythm rules, and
// setups that cannot or must not give a melody.
#include "exercises/identification/MelodyGenerator.h"
#include "exercises/items/ItemTables.h"
#include "exercises/setup/ExerciseSetup.h"
#include "music/notation/NotationTables.h"
#include "music/strings/UIStrings.h"
#include "support/ScriptedPrompts.h"
#include "support/ScriptedRandom.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pv {
namespace {

// Length of one bar in the units DurationTicks gives. The rhythm checks divide running tick sums
// by it, so whole bars and bar boundaries show up as exact multiples.
constexpr int kBar = 2688;
// Number of melodies drawn per seeded case. The key test expects every enabled key to turn up
// among this many runs with its fixed seed, so lowering it can make that check fail.
constexpr int kRuns = 120;

// Starts from the default exercise setup and overrides only the melody fields. The defaults are
// five tones, leap 2, ambitus 3, range 60..72 and rhythms on. Every value is narrowed to uint8_t,
// so the damaged-setup cases such as 200 tones or a leap of 255 arrive as given, while a value
// above 255 would wrap.
MelodySetup Melody(int scale, int tones = 5, int leap = 2, int ambitus = 3, int low = 60,
                   int high = 72, bool rhythms = true)
{
    MelodySetup m = DefaultExerciseSetup().Melody;
    m.Scale = static_cast<std::uint8_t>(scale);
    m.ToneCount = static_cast<std::uint8_t>(tones);
    m.LargestLeap = static_cast<std::uint8_t>(leap);
    m.Ambitus = static_cast<std::uint8_t>(ambitus);
    m.LowestNote = static_cast<std::uint8_t>(low);
    m.HighestNote = static_cast<std::uint8_t>(high);
    m.Rhythms = rhythms ? 1 : 0;
    return m;
}

// Keys are indexed by key + 6, so key -6 lands in slot 0 and key 5 in slot 11. Negative keys are
// the flat signatures and positive ones the sharp signatures, as the cases below use them. All
// other keys are switched off first.
void OnlyKeys(MelodySetup& m, std::initializer_list<int> keys)
{
    m.Keys.fill(0);
    for (int k : keys) {
        m.Keys[static_cast<std::size_t>(k + 6)] = 1;
    }
}

// Gathers everything one GenerateMelody call writes, plus whether its status was Ok. The notes
// array is the output list and count is how many of its entries were filled.
struct Made
{
    bool ok = false;
    std::array<TNoteRec, kItemNoteCount> notes{};
    std::uint16_t count = 0;
    MelodySheet sheet;
    std::uint8_t root = 0;
};

struct Generator
{
    // The members are declared strings, prompts, generator, so the first two are constructed
    // before the generator receives them. The prompts object records every message the generator
    // asks for, and the tests count and read those records.
    explicit Generator(IRandom& random) : generator(random, &prompts, strings)
    {
        // Gives the range message a known text so the failing-range test can compare the prompt's
        // text.
        strings.StrMelodyRangeMessage = QStringLiteral("No melody fits");
    }
    // Each call returns a fresh Made, but the same generator and random source are reused.
    // Successive runs therefore continue one random stream rather than repeating the first melody.
    Made Make(const MelodySetup& setup, const ItemTables& items = BuiltInItemTables())
    {
        Made made;
        made.ok =
            generator.GenerateMelody(setup, items, made.notes, made.count, made.sheet, made.root)
                .Ok();
        return made;
    }
    UIStringTable strings;
    test::ScriptedPrompts prompts;
    MelodyGenerator generator;
};

// The pitch classes of the melody's material, read from the tables and the reference note.
std::set<int> Material(const MelodySetup& setup, const Made& made)
{
    std::set<int> classes;
    const ItemTables& items = BuiltInItemTables();
    // Chromatic material is every pitch class, so StepsApart over it counts semitones.
    if (setup.Scale == kMelodyChromatic) {
        for (int pc = 0; pc < 12; ++pc) {
            classes.insert(pc);
        }
        return classes;
    }
    // Scales below chromatic map to scale item Scale + 1. Scales above it take item 6 when
    // MelodyScaleIsMinor says so, otherwise item 1.
    int item = setup.Scale + 1;
    if (setup.Scale > kMelodyChromatic) {
        item = MelodyScaleIsMinor(setup.Scale) ? 6 : 1;
    }
    for (const ItemNote& note : items.Scales.Notes(item)) {
        // Table notes are written relative to 60 and shifted by the placed root. For example,
        // table note 62 with root 70 gives (62 - 60 + 70) mod 12 = 0. PositiveMod keeps negative
        // offsets within 0..11.
        classes.insert(PositiveMod(note.Note - 60 + made.root, 12));
    }
    return classes;
}

// Steps between two pitches along the material (both lie in it).
int StepsApart(const std::set<int>& material, int a, int b)
{
    // Counts the material pitches in (min, max], so equal pitches give 0 and neighbouring scale
    // notes give 1. In C major, 60 to 64 visits 61, 62, 63 and 64, and 62 and 64 count, giving 2.
    int steps = 0;
    for (int p = std::min(a, b) + 1; p <= std::max(a, b); ++p) {
        steps += material.count(PositiveMod(p, 12)) != 0 ? 1 : 0;
    }
    return steps;
}

// Writes each duration code followed by "|" when the note carries a bar line and a space
// otherwise, for example "3 3 2|1|". The rhythm test compares these strings directly, and failures
// print them.
std::string Durations(const Made& made)
{
    std::string text;
    for (int k = 0; k < made.count; ++k) {
        text += std::to_string(made.notes[static_cast<std::size_t>(k)].Duration);
        text += made.notes[static_cast<std::size_t>(k)].BarLine != 0 ? "|" : " ";
    }
    return text;
}

// Checks everything a melody promises its setup.
void ExpectKeepsItsSetup(const MelodySetup& setup, const Made& made)
{
    // An ASSERT here leaves only this helper. The caller checks HasFailure to stop its own loop.
    const int n = setup.ToneCount;
    ASSERT_EQ(made.count, n);
    const std::set<int> material = Material(setup, made);
    const bool chromatic = setup.Scale == kMelodyChromatic;
    // For chromatic scales, leap and ambitus are scale steps turned into semitones through
    // MajorScaleSteps. For other scales they are counted directly in material steps.
    const int leap = chromatic ? MajorScaleSteps[setup.LargestLeap] : setup.LargestLeap;
    const int ambitus = chromatic ? MajorScaleSteps[setup.Ambitus] : setup.Ambitus;
    // The extremes start at opposite ends of MIDI, so the first pitch sets both of them.
    int lowest = 127;
    int highest = 0;
    int ticks = 0;
    for (int k = 0; k < n; ++k) {
        const TNoteRec& note = made.notes[static_cast<std::size_t>(k)];
        const int pitch = note.Pitch.Note;
        SCOPED_TRACE(k);
        EXPECT_GE(pitch, setup.LowestNote);
        EXPECT_LE(pitch, setup.HighestNote);
        EXPECT_EQ(material.count(PositiveMod(pitch, 12)), 1U) << pitch;
        lowest = std::min(lowest, pitch);
        highest = std::max(highest, pitch);
        if (k + 1 < n) {
            const int next = made.notes[static_cast<std::size_t>(k + 1)].Pitch.Note;
            EXPECT_LE(StepsApart(material, pitch, next), leap) << pitch << " " << next;
        }
        if (k + 2 < n) {
            const int next = made.notes[static_cast<std::size_t>(k + 1)].Pitch.Note;
            const int after = made.notes[static_cast<std::size_t>(k + 2)].Pitch.Note;
            EXPECT_FALSE(pitch == next && next == after) << "three equal notes";
        }
        // Notes never cross a bar line, and a bar line follows exactly the notes ending a bar.
        const int length = DurationTicks[note.Duration];
        // (ticks + length - 1) / kBar is the bar of the note's last tick. For example, a note
        // starting at 2016 with length 1344 ends in bar (2016 + 1343) / 2688 = 1 while it started
        // in bar 0, so the check fails.
        EXPECT_EQ((ticks + length - 1) / kBar, ticks / kBar) << Durations(made);
        ticks += length;
        // With rhythms on, every note that ends exactly on a bar boundary needs a bar line. With
        // rhythms off, only the final note carries one.
        EXPECT_EQ(note.BarLine, k + 1 == n || (setup.Rhythms != 0 && ticks % kBar == 0) ? 1 : 0)
            << Durations(made);
        if (setup.Rhythms == 0) {
            EXPECT_EQ(note.Duration, 1);
            // Without rhythms, the loudness follows BeatLevels by position modulo 4, except the
            // final note, which always takes level 2.
            EXPECT_EQ(note.VelocityLevel,
                      k + 1 == n ? 2 : BeatLevels[static_cast<std::size_t>(k % 4)]);
        } else if (k + 1 < n) {
            // No whole note before the last three notes' end, and never two in a row.
            if (k >= n - 3) {
                // The outer branch excludes the final note, so this covers the two notes before
                // it.
                EXPECT_NE(note.Duration, 1) << Durations(made);
            }
            if (k > 0) {
                EXPECT_FALSE(note.Duration == 1 &&
                             made.notes[static_cast<std::size_t>(k - 1)].Duration == 1)
                    << Durations(made);
            }
        }
        // Duration codes are 1 whole, 2 half and 3 quarter, as the rhythm cases show; no other
        // code may appear.
        EXPECT_TRUE(note.Duration >= 1 && note.Duration <= 3);
    }
    // The melody must fill whole bars, so the final bar is complete.
    EXPECT_EQ(ticks % kBar, 0) << Durations(made);
    EXPECT_EQ(made.notes[static_cast<std::size_t>(n - 1)].VelocityLevel, 2);
    // The distance between the lowest and highest notes is measured in the same steps as the leap.
    EXPECT_LE(StepsApart(material, lowest, highest), ambitus) << lowest << " " << highest;

    // The melody ends on the first, third or fifth step of its scale (chromatic: on the
    // reference note itself).
    const int last = made.notes[static_cast<std::size_t>(n - 1)].Pitch.Note;
    if (chromatic) {
        EXPECT_EQ(last, made.root);
    } else {
        // The tonic is the material class matching the scale item's first note shifted by the
        // root. That class is always present because Material builds the set from the same table
        // notes.
        const int tonic = *std::find_if(material.begin(), material.end(), [&](int pc) {
            const int item = setup.Scale > kMelodyChromatic
                                 ? (MelodyScaleIsMinor(setup.Scale) ? 6 : 1)
                                 : setup.Scale + 1;
            return pc ==
                   PositiveMod(BuiltInItemTables().Scales.Notes(item).front().Note - 60 + made.root,
                               12);
        });
        // The last note's class is raised to within an octave above the tonic before counting.
        // Example: D dorian over C has tonic 2 and last note 69, giving 2 + 7 = 9. Classes 4, 5, 7
        // and 9 lie in (2, 9], so the degree is 4, the fifth.
        const int degree = StepsApart(material, tonic, tonic + PositiveMod(last - tonic, 12));
        EXPECT_TRUE(degree == 0 || degree == 2 || degree == 4) << "degree " << degree;
    }
}

TEST(MelodyGenerator, ARangeStoredPastTheRangePicturesIsReadAsThePageShowsIt)
{
    // A setup file written while a marker could be dragged past its picture holds notes up to
    // MIDI 127: its melodies stay within the pictures' notes, F2 to E6, never far above the
    // staff.
    struct Case
    {
        const char* name;
        int low;
        int high;
    };
    // The three ranges reach above the top bound, below the bottom bound, or both ends high.
    const Case cases[] = {{"high marker at 127", 60, 127},
                          {"both markers high, the high one past the picture", 76, 127},
                          {"low marker below the picture", 0, 60}};
    for (const Case& c : cases) {
        // The scales covered are 0, 5, chromatic and 13, so both pitch-set paths of Material are
        // exercised.
        for (int scale : {0, 5, kMelodyChromatic, 13}) {
            SCOPED_TRACE(std::string(c.name) + " scale " + std::to_string(scale));
            const MelodySetup setup = Melody(scale, 5, 4, 7, c.low, c.high);
            // The seed mixes scale and high so each case draws a distinct but repeatable stream.
            StdRandom random(static_cast<std::uint32_t>(scale + c.high));
            Generator g(random);
            int made = 0;
            for (int run = 0; run < kRuns; ++run) {
                const Made melody = g.Make(setup);
                if (!melody.ok)
                    continue;
                ++made;
                for (int k = 0; k < melody.count; ++k) {
                    const int pitch = melody.notes[static_cast<std::size_t>(k)].Pitch.Note;
                    // Pitches must stay inside the stored range intersected with 41..88. This is
                    // the same clamp the damaged-setup test applies.
                    ASSERT_GE(pitch, std::max(c.low, 41));
                    ASSERT_LE(pitch, std::min(c.high, 88));
                }
            }
            // A range cut down this way must still hold melodies on at least one run.
            EXPECT_GT(made, 0);
        }
    }
}

TEST(MelodyGenerator, EveryMelodyKeepsLeapAmbitusRangeBarsAndEnding)
{
    struct Case
    {
        const char* name;
        int tones, leap, ambitus, low, high;
        bool rhythms;
        std::initializer_list<int> keys;
    };
    // The cases run from one note to eleven, from seconds only to wide leaps, and include rhythms
    // off with all twelve keys enabled.
    const Case cases[] = {
        {"default", 5, 2, 3, 60, 72, true, {0}},
        {"long, wide leaps, flat keys", 11, 4, 7, 55, 79, true, {-6, -3, -1}},
        {"short, seconds only, sharp keys", 3, 1, 2, 60, 76, true, {1, 2, 5}},
        {"whole notes, every key",
         7,
         3,
         5,
         48,
         72,
         false,
         {-6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5}},
        {"one note", 1, 2, 3, 60, 72, true, {-2}},
        {"two notes, narrow range", 2, 2, 3, 64, 69, true, {0, -1}},
    };
    // Every scale up to kMelodyLastScale is crossed with every case.
    for (int scale = 0; scale <= kMelodyLastScale; ++scale) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " scale " + std::to_string(scale));
            MelodySetup setup = Melody(scale, c.tones, c.leap, c.ambitus, c.low, c.high, c.rhythms);
            OnlyKeys(setup, c.keys);
            // The seed depends on scale and tone count, so each combination is repeatable and
            // distinct.
            StdRandom random(static_cast<std::uint32_t>(1000 * scale + c.tones));
            Generator g(random);
            int made = 0;
            std::set<int> keys;
            for (int run = 0; run < kRuns; ++run) {
                const Made melody = g.Make(setup);
                if (!melody.ok) {
                    continue;
                }
                ++made;
                // Whole-tone and chromatic melodies are left out of the key-signature checks.
                if (scale != kMelodyWholeTone && scale != kMelodyChromatic) {
                    keys.insert(melody.sheet.KeySignature);
                    // The drawn signature must be exactly one of the enabled keys.
                    EXPECT_EQ(std::count(c.keys.begin(), c.keys.end(), melody.sheet.KeySignature),
                              1);
                }
                ExpectKeepsItsSetup(setup, melody);
                // The test stops at the first broken melody so one fault does not print 120 times.
                if (HasFailure()) {
                    return;
                }
            }
            // Every one of these ranges holds such melodies.
            EXPECT_EQ(made, kRuns);
            EXPECT_EQ(g.prompts.Count(QStringLiteral("message")), 0);
            if (scale != kMelodyWholeTone && scale != kMelodyChromatic) {
                EXPECT_EQ(keys.size(), c.keys.size()) << "every enabled key is drawn";
            }
        }
    }
}

TEST(MelodyGenerator, KeyAndReferenceNoteFollowTheScale)
{
    struct Case
    {
        int scale;
        int keyOffset;
        bool minor;
        bool showKeySignature;
        int keySignature; // with only the key of two flats enabled
    };
    // One row per scale gives the key offset, the minor flag, whether the signature is shown and
    // the expected signature.
    const Case cases[] = {
        {0, 0, false, true, -2},  {1, 2, false, true, -2},  {2, 4, false, true, -2},
        {3, 5, false, true, -2},  {4, 7, false, true, -2},  {5, 0, true, true, -2},
        {6, -1, false, true, -2}, {7, 0, true, true, -2},   {8, 0, true, true, -2},
        {9, 0, false, false, 0},  {10, 0, false, false, 1}, {11, 0, false, true, -2},
        {12, 0, false, true, -2}, {13, 0, false, true, -2}, {14, 0, false, true, -2},
        {15, 0, true, true, -2},  {16, 0, true, true, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        MelodySetup setup = Melody(c.scale);
        OnlyKeys(setup, {-2});
        StdRandom random(7);
        Generator g(random);
        const Made made = g.Make(setup);
        ASSERT_TRUE(made.ok);
        EXPECT_EQ(made.sheet.KeySignature, c.keySignature);
        EXPECT_EQ(made.sheet.KeyOffset, c.keyOffset);
        EXPECT_EQ(made.sheet.Minor, c.minor);
        EXPECT_EQ(made.sheet.ShowKeySignature, c.showKeySignature);
        if (c.scale != kMelodyWholeTone && c.scale != kMelodyChromatic) {
            // For the other scales, the root is B flat's placed tonic, and root plus offset, the
            // mode's first note, lies in the 60..72 range.
            EXPECT_EQ(made.root % 12, 10) << "the placed major tonic of B flat";
            EXPECT_GE(made.root + c.keyOffset, 60);
            EXPECT_LE(made.root + c.keyOffset, 72);
        } else {
            // Otherwise the root itself is placed in [60, 72).
            EXPECT_GE(made.root, 60);
            EXPECT_LT(made.root, 72);
        }
    }
}

TEST(MelodyGenerator, SmallSetupsGiveTheMelodiesTheyMust)
{
    // Dorian in C: no signature, the mode starts on D, and the melody ends on D, F or A.
    {
        MelodySetup setup = Melody(1);
        OnlyKeys(setup, {0});
        StdRandom random(3);
        Generator g(random);
        for (int run = 0; run < 50; ++run) {
            const Made made = g.Make(setup);
            ASSERT_TRUE(made.ok);
            EXPECT_EQ(made.sheet.KeySignature, 0);
            EXPECT_EQ(made.sheet.KeyOffset, 2);
            // notes[4] is the last of the five default tones.
            const int last = made.notes[4].Pitch.Note % 12;
            EXPECT_TRUE(last == 2 || last == 5 || last == 9) << last;
        }
    }
    // C major in 60..65: C, D, E or F, ending on C or E.
    {
        MelodySetup setup = Melody(0, 5, 2, 3, 60, 65);
        OnlyKeys(setup, {0});
        StdRandom random(4);
        Generator g(random);
        for (int run = 0; run < 50; ++run) {
            const Made made = g.Make(setup);
            // A failed run is skipped; this block checks only the pitches that do come.
            if (!made.ok) {
                continue;
            }
            for (int k = 0; k < 5; ++k) {
                const int pitch = made.notes[static_cast<std::size_t>(k)].Pitch.Note;
                EXPECT_TRUE(pitch == 60 || pitch == 62 || pitch == 64 || pitch == 65) << pitch;
            }
            EXPECT_TRUE(made.notes[4].Pitch.Note == 60 || made.notes[4].Pitch.Note == 64);
        }
    }
    // Chromatic with leaps up to a third: at most four semitones, ending on the reference.
    {
        // Leap 2 passes through MajorScaleSteps, which is why the bound below is four semitones.
        const MelodySetup setup = Melody(kMelodyChromatic, 9, 2, 7, 50, 80);
        StdRandom random(5);
        Generator g(random);
        for (int run = 0; run < 50; ++run) {
            const Made made = g.Make(setup);
            ASSERT_TRUE(made.ok);
            for (int k = 0; k + 1 < 9; ++k) {
                // The difference between neighbouring notes is checked in semitones.
                EXPECT_LE(std::abs(made.notes[static_cast<std::size_t>(k)].Pitch.Note -
                                   made.notes[static_cast<std::size_t>(k + 1)].Pitch.Note),
                          4);
            }
            EXPECT_EQ(made.notes[8].Pitch.Note, made.root);
        }
    }
    // A repeated note comes now and then.
    {
        // Leap 1 and ambitus 2 over eleven tones leave little room, so repeated notes should
        // appear.
        const MelodySetup setup = Melody(0, 11, 1, 2, 60, 72);
        StdRandom random(6);
        Generator g(random);
        int repeats = 0;
        for (int run = 0; run < 100; ++run) {
            const Made made = g.Make(setup);
            for (int k = 0; made.ok && k + 1 < 11; ++k) {
                repeats += made.notes[static_cast<std::size_t>(k)].Pitch.Note ==
                                   made.notes[static_cast<std::size_t>(k + 1)].Pitch.Note
                               ? 1
                               : 0;
            }
        }
        // Repeats are summed over 100 runs; at least one must occur.
        EXPECT_GT(repeats, 0);
    }
}

// Scripted draws: Random(6) = 0 whole, 1 or 3 half, 4 or 5 quarter.
TEST(MelodyGenerator, RhythmEndsWithAFullBar)
{
    struct Case
    {
        const char* name;
        int tones;
        std::vector<int> draws; // the rhythm's Random(6) draws, then pitches (any)
        std::string durations;
    };
    const Case cases[] = {
        {"one note becomes a whole note", 1, {4}, "1|"},
        {"four quarters: half closes the bar, whole note alone", 4, {4, 4, 4, 4}, "3 3 2|1|"},
        {"half and quarter closing the bar swap", 3, {4, 1, 4}, "3 3 2|"},
        {"a quarter alone in its bar becomes whole", 5, {1, 1, 1, 1, 4}, "2 2|2 2|1|"},
        {"two quarters on beats 1 and 2 become halves", 4, {1, 1, 4, 4}, "2 2|2 2|"},
        {"a half on beats 1-2 becomes whole", 3, {1, 1, 1}, "2 2|1|"},
        {"quarter and half to beat 3: the quarter becomes half", 4, {1, 1, 4, 1}, "2 2|2 2|"},
        {"a quarter on beat 3 becomes half", 5, {1, 1, 4, 4, 4}, "2 2|3 3 2|"},
        {"no whole note among the last three", 4, {0, 0, 4, 4, 1}, "1|3 3 2|"},
        {"no two whole notes in a row", 7, {0, 0, 1, 1, 0, 0, 1, 1, 4}, "1|2 2|1|2 2|1|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Then the reference note 13, and every further note a semitone above the one after it.
        std::vector<int> script = c.draws;
        // After the rhythm draws, 13 is drawn for the reference note.
        script.push_back(13);
        test::ScriptedRandom random(script);
        Generator g(random);
        // Chromatic, with leap and ambitus 7 over 0..127, so the pitch draws barely constrain the
        // melody and the rhythm draws decide the output.
        MelodySetup setup = Melody(kMelodyChromatic, c.tones, 7, 7, 0, 127);
        const Made made = g.Make(setup);
        ASSERT_TRUE(made.ok);
        // Example, four quarter draws: two quarters and a half fill the first bar, and the fourth
        // note becomes a whole bar, giving "3 3 2|1|".
        EXPECT_EQ(Durations(made), c.durations);
    }
}

TEST(MelodyGenerator, WithoutRhythmsEveryNoteIsWholeAndOnlyTheLastHasABarLine)
{
    StdRandom random(9);
    Generator g(random);
    const Made made = g.Make(Melody(0, 7, 2, 3, 60, 72, false));
    ASSERT_TRUE(made.ok);
    // Seven whole notes with a single bar line after the last.
    EXPECT_EQ(Durations(made), "1 1 1 1 1 1 1|");
    std::vector<int> levels;
    for (int k = 0; k < 7; ++k) {
        levels.push_back(made.notes[static_cast<std::size_t>(k)].VelocityLevel);
    }
    // The levels follow BeatLevels by k % 4 for the first six notes, and the seventh is forced to
    // 2.
    EXPECT_EQ(levels, (std::vector<int>{2, 1, 0, 1, 2, 1, 2}));
}

TEST(MelodyGenerator, ProgressionMelodiesChangeChordOnlyAtBarLinesAndEndOnTheLastChord)
{
    // Chord tones are marked 11; over C - Am - F - G - C the last note is a tone of C (or of
    // the key's tonic chord in any other key).
    MelodySetup setup = Melody(14, 11, 2, 4, 55, 79);
    OnlyKeys(setup, {-3, 0, 4});
    StdRandom random(21);
    Generator g(random);
    int chordTones = 0;
    int notes = 0;
    for (int run = 0; run < 100; ++run) {
        const Made made = g.Make(setup);
        ASSERT_TRUE(made.ok);
        const int tonic = made.root % 12;
        // The last note relative to the root's class must be 0, 4 or 7.
        const int last = PositiveMod(made.notes[10].Pitch.Note - tonic, 12);
        EXPECT_TRUE(last == 0 || last == 4 || last == 7) << last;
        // The final note is always marked as a chord tone.
        EXPECT_EQ(made.notes[10].AccidentalInput, kMelodyChordTone);
        for (int k = 0; k < 11; ++k) {
            notes += 1;
            chordTones +=
                made.notes[static_cast<std::size_t>(k)].AccidentalInput == kMelodyChordTone ? 1 : 0;
        }
    }
    // Non-chord tones pass only as steps after several usable draws: most notes are chord tones.
    EXPECT_GT(chordTones * 2, notes);
    EXPECT_LT(chordTones, notes);
}

TEST(MelodyGenerator, ARangeThatHoldsNoMelodyGivesTheMessageOnceAndKeepsTheCount)
{
    // Only C lies in 60..61 of C major: no second note can differ from it.
    MelodySetup setup = Melody(0, 5, 1, 2, 60, 61);
    OnlyKeys(setup, {0});
    StdRandom random(1);
    Generator g(random);
    Made made;
    // The count is preset to 3 so the test can see that failure leaves it untouched.
    made.count = 3;
    const Status<MelodyError> status = g.generator.GenerateMelody(
        setup, BuiltInItemTables(), made.notes, made.count, made.sheet, made.root);
    ASSERT_FALSE(status.Ok());
    // The failure reports NoPitchInRange.
    EXPECT_EQ(status.Code(), MelodyError::NoPitchInRange);
    EXPECT_EQ(made.count, 3);
    // Exactly one prompt is recorded: a message with the configured text.
    ASSERT_EQ(g.prompts.asked.size(), 1U);
    EXPECT_EQ(g.prompts.asked[0].kind, QStringLiteral("message"));
    EXPECT_EQ(g.prompts.asked[0].text, QStringLiteral("No melody fits"));
}

// Setups from damaged files or tutors: each ends, never reads past a list, and either gives a
// melody inside the range or the message with the count unchanged.
TEST(MelodyGenerator, DamagedSetupsNeverCrashOrHang)
{
    ItemTables noChords = BuiltInItemTables();
    noChords.ProgressionCounts[7] = 0; // progression 8, melody scale 11
    ItemTables emptyScale = BuiltInItemTables();
    emptyScale.Scales.Counts[0] = 0; // Ionian
    ItemTables longProgression = BuiltInItemTables();
    // Every slot of progression 32 is filled with roots cycling 60, 65, 70 and chord types
    // alternating 0 and 1. Only the count set next decides how many of them are read.
    for (std::size_t c = 0; c < kItemNoteCount; ++c) {
        longProgression.Progressions[32].Chords[c] = {static_cast<std::uint8_t>(60 + (c % 3) * 5),
                                                      0, static_cast<std::uint8_t>(c % 2)};
    }
    longProgression.ProgressionCounts[32] = 12; // melody scale 14, twelve chords
    ItemTables oddChordTypes = BuiltInItemTables();
    // The first chord of progression 7 gets type 250.
    oddChordTypes.Progressions[7].Chords[0].ChordType = 250;

    struct Case
    {
        const char* name;
        MelodySetup setup;
        const ItemTables* items;
        bool melody; // a melody must come; otherwise the message must
    };
    // Copies a setup, applies one change to the copy, and returns it, so each case can state its
    // damage inline.
    const auto with = [](MelodySetup m, auto change) {
        change(m);
        return m;
    };
    const ItemTables& builtIn = BuiltInItemTables();
    // The melody flag records the outcome each damaged setup must give.
    const Case cases[] = {
        {"no key enabled reads as C", with(Melody(0), [](MelodySetup& m) { m.Keys.fill(0); }),
         &builtIn, true},
        {"high below low", Melody(0, 5, 2, 3, 72, 60), &builtIn, false},
        {"high equal to low", Melody(kMelodyChromatic, 1, 2, 3, 64, 64), &builtIn, true},
        {"no tones", Melody(0, 0), &builtIn, true},
        {"200 tones", Melody(0, 200, 2, 7, 48, 84), &builtIn, true},
        {"leap and ambitus 0", Melody(0, 5, 0, 0), &builtIn, true},
        {"leap and ambitus 255", Melody(kMelodyChromatic, 9, 255, 255, 40, 90), &builtIn, true},
        {"scale 200", Melody(200), &builtIn, true},
        {"range beyond MIDI", Melody(0, 5, 2, 3, 120, 255), &builtIn, false},
        {"range beyond MIDI, one chromatic note", Melody(kMelodyChromatic, 1, 2, 3, 120, 255),
         &builtIn, true},
        {"range 0..0", Melody(0, 5, 2, 3, 0, 0), &builtIn, false},
        {"progression without chords", Melody(11), &noChords, false},
        {"scale without notes", Melody(0), &emptyScale, false},
        {"twelve chords", Melody(14, 11, 2, 4, 48, 84), &longProgression, true},
        {"chord type outside the table", Melody(11, 11, 2, 4, 48, 84), &oddChordTypes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StdRandom random(11);
        Generator g(random);
        Made made;
        // The count and notes are preset so the test can see that a failure writes nothing to the
        // count.
        made.count = 4;
        made.notes.fill(TNoteRec{});
        const Status<MelodyError> status = g.generator.GenerateMelody(
            c.setup, *c.items, made.notes, made.count, made.sheet, made.root);
        // The outcome must match the case. A failure keeps the count and prompts the message once.
        EXPECT_EQ(status.Ok(), c.melody);
        if (!status.Ok()) {
            EXPECT_EQ(made.count, 4);
            EXPECT_EQ(g.prompts.Count(QStringLiteral("message")), 1);
            continue;
        }
        // Even 0 or 200 requested tones give a count within kMelodyMinTones..kMelodyMaxTones.
        EXPECT_GE(made.count, kMelodyMinTones);
        EXPECT_LE(made.count, kMelodyMaxTones);
        EXPECT_EQ(g.prompts.asked.size(), 0U);
        // The range as the options page's pictures show it: F2 to E6.
        const int low = std::clamp<int>(c.setup.LowestNote, 41, 88);
        const int high = std::clamp<int>(c.setup.HighestNote, 41, 88);
        for (int k = 0; k < made.count; ++k) {
            const int pitch = made.notes[static_cast<std::size_t>(k)].Pitch.Note;
            EXPECT_GE(pitch, low);
            EXPECT_LE(pitch, high);
        }
        // The placed root stays a valid MIDI note.
        EXPECT_LE(made.root, 127);
    }
    // A list with no room for a note gets none.
    StdRandom random(12);
    Generator g(random);
    Made made;
    // An empty span leaves no room for a single note, so the call fails.
    EXPECT_FALSE(g.generator
                     .GenerateMelody(Melody(0), BuiltInItemTables(), std::span<TNoteRec>(),
                                     made.count, made.sheet, made.root)
                     .Ok());
    // The count keeps its default of 0.
    EXPECT_EQ(made.count, 0);
}

} // namespace
} // namespace pv
