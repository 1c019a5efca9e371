// The melody options page's model: load and store of the melody block, the scale list, the
// rules between its controls, restore, damaged blocks, the range picker's place by instrument,
// and the melody generator over what the page allows.
#include "exercises/identification/MelodyGenerator.h"
#include "exercises/items/ItemTables.h"
#include "exercises/setuppages/MelodyOpsModel.h"
#include "music/strings/UIStrings.h"
#include "support/ScriptedPrompts.h"
#include "support/ScriptedRandom.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pv {
namespace {

// Drives MelodyOpsModel, a page model built on a RangePicker, through LoadSetup, its control
// setters and StoreSetup. It checks both the model's public control fields and the bytes of the
// encoded setup record. Each case builds a fresh Page, so no state carries between cases, and the
// picker stays reachable so the range can be read back. The usual order is: load a setup for an
// exercise kind, act on one control, then store into a copy of the setup. The last test hands each
// stored melody block to MelodyGenerator, to check that every block the page lets through gives
// either a melody or one refusal message.
constexpr ExerciseKind kMelody = ExerciseKind::MelodyDictation;
// Offset of the melody block inside the encoded setup record; the byte test indexes it as kBlock +
// i.
constexpr std::size_t kBlock = 558;

// Turns an int index into std::size_t for std::array and std::vector subscripts, so loops over int
// counts index without a sign conversion.
std::size_t At(int i)
{
    return static_cast<std::size_t>(i);
}

// Declares range before model because members are built in declaration order and the model is
// constructed with a reference to range.
struct Page
{
    RangePicker range;
    MelodyOpsModel model{range};
};

TEST(MelodyOpsStore, WritesTheBytesThePageOwnsAndKeepsEveryOther)
{
    // Fixed seed, so the 30 rounds fill the record with the same random bytes on every run; the
    // random bytes outside the page's fields show whether the page leaves them as they were.
    std::mt19937 rng(11);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::uint8_t> bytes(kExerciseSetupSize);
        for (std::uint8_t& b : bytes)
            b = static_cast<std::uint8_t>(rng());
        // The page's own bytes hold valid choices (written with values other than 1).
        bytes[kBlock + 0] = 7;               // tones
        bytes[kBlock + 1] = 3;               // leap: a fourth
        bytes[kBlock + 2] = 5;               // ambitus: a sixth
        bytes[kBlock + 3] = 7;               // harmonic minor
        for (std::size_t k = 0; k < 12; ++k) // keys F/d and A/f#
            bytes[kBlock + 4 + k] = k == 5 || k == 9 ? 4 : 0;
        bytes[kBlock + 17] = 2;    // key signature
        bytes[kBlock + 18] = 0x21; // tonic, as a cadence
        bytes[kBlock + 19] = 3;    // play on click
        bytes[kBlock + 20] = 0x86; // a lock of piano and guitar
        bytes[kBlock + 21] = 9;    // auto answer
        bytes[kBlock + 22] = 0;    // first tone
        bytes[kBlock + 24] = 5;    // rhythms
        bytes[kBlock + 27] = 79;   // highest
        bytes[kBlock + 28] = 55;   // lowest
        // The decoded setup still holds the random bytes in every field the page does not own.
        const ExerciseSetup original = *DecodeExerciseSetup(bytes);

        Page page;
        page.model.LoadSetup(original, kMelody, BuiltInItemTables());
        // Stores into a copy of the loaded setup, so any byte the page does not write keeps its
        // original value.
        ExerciseSetup stored = original;
        page.model.StoreSetup(stored, kMelody);

        std::vector<std::uint8_t> expected = EncodeExerciseSetup(original);
        // The block as the page writes it. Flags read as nonzero come back as 1: play on click 3
        // becomes 1, and the key bytes of 4 at offsets 9 and 13 become 1. The lock byte 0x86 comes
        // back as 0. Tones, leap, ambitus, scale, tonic 0x21 and the range 79/55 are kept.
        const std::uint8_t block[29] = {7, 3, 5, 7,    0, 0, 0, 0, 0, 1, 0, 0, 0,  1, 0,
                                        0, 0, 1, 0x21, 1, 0, 1, 0, 0, 1, 0, 0, 79, 55};
        for (std::size_t i = 0; i < 29; ++i) {
            // Bytes 16, 23, 25 and 26 are not the page's.
            if (i != 16 && i != 23 && i != 25 && i != 26)
                expected[kBlock + i] = block[i];
        }
        // Compares the whole record, so a stray write outside the block also fails and reports the
        // byte's index.
        const std::vector<std::uint8_t> actual = EncodeExerciseSetup(stored);
        for (std::size_t i = 0; i < kExerciseSetupSize; ++i)
            ASSERT_EQ(actual[i], expected[i]) << "record byte " << i;
    }
}

TEST(MelodyOpsLoad, TheScaleListIsRebuiltFromTheItemTablesOnEveryLoad)
{
    // A local copy, so the test can rename a scale later without touching the built-in tables.
    ItemTables items = BuiltInItemTables();
    Page page;
    // Loaded for a chord exercise, and the list is still built, so the list does not depend on the
    // kind shown.
    page.model.LoadSetup(DefaultExerciseSetup(), ExerciseKind::ChordIdentification, items);
    ASSERT_EQ(page.model.ScaleList.size(), kMelodyOpsScales);
    // Scale list entry s comes from item table scale s + 1. Entry 0 reads Name(1), which after the
    // rename below returns the new Names[0].
    for (int s = 0; s <= kMelodyChromatic; ++s)
        EXPECT_EQ(page.model.ScaleList[s], items.Scales.Name(s + 1));
    // Entry 11 is checked against a fixed progression name, and entry 13 only for the " - "
    // between chords.
    EXPECT_EQ(page.model.ScaleList[11], QStringLiteral("IV - V - I"));
    EXPECT_TRUE(page.model.ScaleList[13].contains(QStringLiteral(" - ")));
    // Another language names the scales anew; the next load shows its names.
    items.Scales.Names[0] = QStringLiteral("Dur");
    // Loading again, now for the melody kind, rebuilds the list from the changed table.
    page.model.LoadSetup(DefaultExerciseSetup(), kMelody, items);
    EXPECT_EQ(page.model.ScaleList[0], QStringLiteral("Dur"));
}

TEST(MelodyOpsRules, EachRuleSetsTheControls)
{
    // The single step a case takes after loading.
    enum class Act
    {
        Load,
        Scale,
        KeyOff,
        FirstToneOn,
        OneTone,
        TonicOff,
    };
    // One row per rule: the block loaded, the step taken, then the expected controls. keysDown
    // counts key buttons held down, whether shown or not.
    struct Case
    {
        const char* name;
        int scale;      ///< of the loaded block
        int tones;      ///< of the loaded block
        bool firstTone; ///< of the loaded block
        Act act;
        int argument; ///< the scale chosen, the key pressed
        int keysDown; ///< expected: key buttons down
        bool keysVisible;
        bool keySignature;
        bool keySignatureEnabled;
        bool tonic;
        bool tonicEnabled;
        bool referenceKindsEnabled;
        int expectTones;
        bool expectFirstTone;
    };
    // The block: key signature shown, the tonic played as a cadence, keys C/a and G/e.
    const Case cases[] = {
        {"a major scale keeps every box", 0, 5, false, Act::Load, 0, 2, true, true, true, true,
         true, true, 5, false},
        {"a mode plays no tonic", 1, 5, false, Act::Load, 0, 2, true, true, true, false, false,
         false, 5, false},
        {"whole-tone melodies have no key", 0, 5, false, Act::Scale, 9, 2, false, false, false,
         false, false, false, 5, false},
        {"chromatic melodies have no key", 0, 5, false, Act::Scale, 10, 2, false, false, false,
         false, false, false, 5, false},
        {"back to a scale reads the key boxes again", 10, 5, false, Act::Scale, 7, 2, true, true,
         true, true, true, true, 5, false},
        {"a progression keeps every box", 0, 5, false, Act::Scale, 15, 2, true, true, true, true,
         true, true, 5, false},
        {"switching off one of two keys", 0, 5, false, Act::KeyOff, 7, 1, true, true, true, true,
         true, true, 5, false},
        {"switching off the last key gives C/a", 0, 5, false, Act::KeyOff, 6, 1, true, true, true,
         true, true, true, 5, false},
        {"showing the first tone of one note makes three", 0, 1, false, Act::FirstToneOn, 0, 2,
         true, true, true, true, true, true, 3, true},
        {"one note shows no first tone", 0, 5, true, Act::OneTone, 0, 2, true, true, true, true,
         true, true, 1, false},
        {"a block of one note shown first shows it not", 0, 1, true, Act::Load, 0, 2, true, true,
         true, true, true, true, 1, false},
        {"without the tonic its kinds are off", 0, 5, false, Act::TonicOff, 0, 2, true, true, true,
         false, true, false, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExerciseSetup setup = DefaultExerciseSetup();
        MelodySetup& m = setup.Melody;
        m.Scale = static_cast<std::uint8_t>(c.scale);
        m.ToneCount = static_cast<std::uint8_t>(c.tones);
        m.ShowFirstTone = c.firstTone ? 1 : 0;
        m.ShowKeySignature = 1;
        // 0x21 is 32 + 1, and the store check below expects 32 plus the tonic flag, so this loads
        // with the tonic on, played as a cadence.
        m.TonicReference = 0x21;
        m.Keys.fill(0);
        // Keys 6 and 7 are C/a and G/e, the two keys down in every row before its step.
        m.Keys[6] = 1;
        m.Keys[7] = 1;
        Page page;
        MelodyOpsModel& model = page.model;
        model.LoadSetup(setup, kMelody, BuiltInItemTables());
        switch (c.act) {
        case Act::Load:
            break;
        case Act::Scale:
            // ChooseScale gets the setup and reads it back when leaving whole-tone or chromatic,
            // so going from scale 10 to 7 shows the block's key signature again.
            model.ChooseScale(c.argument, setup);
            break;
        case Act::KeyOff:
            // To switch off the last key, G/e is clicked off first. The second click on C/a would
            // then leave no key, so the model keeps C/a down.
            if (c.argument == kMelodyOpsCKey)
                model.ClickKey(7);
            model.ClickKey(c.argument);
            break;
        case Act::FirstToneOn:
            model.SetShowFirstTone(true);
            break;
        case Act::OneTone:
            model.SetToneCount(1);
            break;
        case Act::TonicOff:
            model.SetPlayTonic(false);
            break;
        }
        // Counts keys down even when they are hidden: the whole-tone and chromatic rows keep both
        // keys although KeysVisible is false.
        int down = 0;
        for (bool key : model.Keys)
            down += key ? 1 : 0;
        EXPECT_EQ(down, c.keysDown);
        if (c.act == Act::KeyOff && c.argument == kMelodyOpsCKey) {
            EXPECT_TRUE(model.Keys[At(kMelodyOpsCKey)]);
        }
        EXPECT_EQ(model.KeysVisible, c.keysVisible);
        EXPECT_EQ(model.ShowKeySignature, c.keySignature);
        EXPECT_EQ(model.ShowKeySignatureEnabled, c.keySignatureEnabled);
        EXPECT_EQ(model.PlayTonic, c.tonic);
        EXPECT_EQ(model.PlayTonicEnabled, c.tonicEnabled);
        EXPECT_EQ(model.ReferenceKindsEnabled, c.referenceKindsEnabled);
        // Cadence stays on in every row, even when the tonic is off or disabled.
        EXPECT_TRUE(model.Cadence);
        EXPECT_EQ(model.ToneCount, c.expectTones);
        EXPECT_EQ(model.ShowFirstTone, c.expectFirstTone);
        // The bytes follow the controls.
        ExerciseSetup stored = setup;
        model.StoreSetup(stored, kMelody);
        EXPECT_EQ(stored.Melody.ToneCount, c.expectTones);
        EXPECT_EQ(stored.Melody.ShowFirstTone, c.expectFirstTone ? 1 : 0);
        EXPECT_EQ(stored.Melody.ShowKeySignature, c.keySignature ? 1 : 0);
        // Tonic on stores 33 (0x21) and tonic off stores 32, so the 32 part is kept either way.
        EXPECT_EQ(stored.Melody.TonicReference, (c.tonic ? 1 : 0) + 32);
        // AnswerInput is written as 0 in every row.
        EXPECT_EQ(stored.Melody.AnswerInput, 0);
    }
}

TEST(MelodyOpsRestore, PutsBackTheSavedMelodyBlockWhileMelodyIsShown)
{
    // The saved block differs from the default in tone count, scale and both ends of the range, so
    // a restore is visible in each.
    ExerciseSetup saved = DefaultExerciseSetup();
    saved.Melody.ToneCount = 9;
    saved.Melody.Scale = 4;
    saved.Melody.LowestNote = 48;
    saved.Melody.HighestNote = 67;
    ExerciseSetup current = DefaultExerciseSetup();
    // A field outside the melody block, which the restore must leave alone.
    current.RhythmReading.Bars = 7;
    Page page;
    page.model.LoadSetup(current, kMelody, BuiltInItemTables());
    // With another kind shown, the button does nothing: the model keeps the default five tones and
    // current keeps the default block.
    page.model.SpeedButton13Click(saved, current, ExerciseKind::RhythmReading, BuiltInItemTables());
    EXPECT_EQ(page.model.ToneCount, 5) << "another kind shown: nothing restored";
    EXPECT_EQ(current.Melody, DefaultExerciseSetup().Melody);
    // With melody shown, current's melody block becomes the saved one, and both the model and the
    // range picker reload from it.
    page.model.SpeedButton13Click(saved, current, kMelody, BuiltInItemTables());
    EXPECT_EQ(current.Melody, saved.Melody);
    EXPECT_EQ(current.RhythmReading.Bars, 7);
    EXPECT_EQ(page.model.ToneCount, 9);
    EXPECT_EQ(page.model.Scale, 4);
    EXPECT_EQ(page.range.LowNote(), 48);
    EXPECT_EQ(page.range.HighNote(), 67);
}

TEST(MelodyOpsLoad, DamagedBlocksShowAValidPageAndAreStoredValid)
{
    struct Case
    {
        const char* name;
        MelodySetup block;
        int tones, leap, ambitus, scale, low, high;
    };
    // Builds a block from the default with the given fields; keys false clears every key, so none
    // is down.
    const auto with = [](int tones, int leap, int ambitus, int scale, int low, int high,
                         bool keys) {
        MelodySetup m = DefaultExerciseSetup().Melody;
        m.ToneCount = static_cast<std::uint8_t>(tones);
        m.LargestLeap = static_cast<std::uint8_t>(leap);
        m.Ambitus = static_cast<std::uint8_t>(ambitus);
        m.Scale = static_cast<std::uint8_t>(scale);
        m.LowestNote = static_cast<std::uint8_t>(low);
        m.HighestNote = static_cast<std::uint8_t>(high);
        if (!keys)
            m.Keys.fill(0);
        return m;
    };
    // Traced from the rows: tones come back within 1..11 (0 to 1, 200 to 11). An out-of-list leap,
    // ambitus or scale falls back (leap 0 or 9 and ambitus 0 or 8 to 3, scale 17 to 0). The high
    // note lands between low + 5 and 88 (0/0 to 41/46, 80/60 to 80/85, 60/62 to 60/65, 60/127 to
    // 60/88).
    const Case cases[] = {
        {"zeros everywhere", with(0, 0, 0, 0, 0, 0, false), 1, 3, 3, 0, 41, 46},
        {"values past every list", with(200, 9, 8, 17, 255, 255, true), 11, 3, 3, 0, 83, 88},
        {"a high marker once dragged to 127", with(5, 2, 3, 0, 60, 127, true), 5, 2, 3, 0, 60, 88},
        {"the range upside down", with(5, 2, 3, 3, 80, 60, true), 5, 2, 3, 3, 80, 85},
        {"a range narrower than the gap", with(5, 7, 7, 16, 60, 62, true), 5, 7, 7, 16, 60, 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExerciseSetup setup = DefaultExerciseSetup();
        setup.Melody = c.block;
        Page page;
        page.model.LoadSetup(setup, kMelody, BuiltInItemTables());
        ExerciseSetup stored = setup;
        page.model.StoreSetup(stored, kMelody);
        const MelodySetup& m = stored.Melody;
        EXPECT_EQ(m.ToneCount, c.tones);
        EXPECT_EQ(m.LargestLeap, c.leap);
        EXPECT_EQ(m.Ambitus, c.ambitus);
        EXPECT_EQ(m.Scale, c.scale);
        EXPECT_EQ(m.LowestNote, c.low);
        EXPECT_EQ(m.HighestNote, c.high);
        int keys = 0;
        for (std::uint8_t k : m.Keys)
            keys += k;
        // At least one key is stored, even from a block with none.
        EXPECT_GE(keys, 1);
        // Checked only when the block had no C/a and one key came back, as in the zeros row: the
        // key added is C/a at index 6.
        if (!c.block.Keys[6] && keys == 1) {
            EXPECT_EQ(m.Keys[6], 1) << "no key gives C/a";
        }
    }
}

TEST(MelodyOpsRange, ThePickerLiesByTheNoteEntryInstrument)
{
    struct Case
    {
        int instrument;
        MelodyOpsRangeGeometry expected;
    };
    // The staff layout, shared by instrument 8 and by every byte value that gives neither piano
    // nor guitar.
    const MelodyOpsRangeGeometry staff{QRect(13, 69, 180, 155), QRect(14, 22, 160, 129),
                                       RangeView::Staff};
    // Piano (2) and guitar (4) share both rectangles and differ only in the view.
    const Case cases[] = {
        {2, {QRect(13, 69, 324, 65), QRect(8, 24, 308, 35), RangeView::Piano}},
        {4, {QRect(13, 69, 324, 65), QRect(8, 24, 308, 35), RangeView::Guitar}},
        {8, staff},
        // A damaged settings byte shows the staff, in a box that fits the staff.
        {0, staff},
        {3, staff},
        {255, staff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("instrument " + std::to_string(c.instrument));
        EXPECT_EQ(MelodyOpsRangeGeometryFor(c.instrument), c.expected);
    }
}

TEST(MelodyOpsRules, TheGeneratorMakesAMelodyOrSaysSoForEveryChoiceThePageAllows)
{
    // Random page choices made valid by the page: each gives a melody of the page's tone count
    // inside the range, or the range message with the count left alone; never a hang.
    std::mt19937 rng(99);
    UIStringTable strings;
    // The string the generator shows when no melody fits the range.
    strings.StrMelodyRangeMessage = QStringLiteral("No melody fits");
    int made = 0;
    int refused = 0;
    for (int sample = 0; sample < 3000; ++sample) {
        ExerciseSetup setup = DefaultExerciseSetup();
        MelodySetup& m = setup.Melody;
        // The moduli go past each list (tones up to 13, leap and ambitus up to 8, scale up to 17),
        // so the page's repair runs before generation.
        m.ToneCount = static_cast<std::uint8_t>(rng() % 14);
        m.LargestLeap = static_cast<std::uint8_t>(rng() % 9);
        m.Ambitus = static_cast<std::uint8_t>(rng() % 9);
        m.Scale = static_cast<std::uint8_t>(rng() % 18);
        for (std::uint8_t& key : m.Keys)
            key = rng() % 4 == 0 ? 1 : 0;
        m.Rhythms = rng() % 2;
        // Lowest is 36..95 and highest up to 29 above it, so narrow ranges occur and some choices
        // are refused.
        m.LowestNote = static_cast<std::uint8_t>(36 + rng() % 60);
        m.HighestNote = static_cast<std::uint8_t>(m.LowestNote + rng() % 30);
        Page page;
        page.model.LoadSetup(setup, kMelody, BuiltInItemTables());
        // Storing back into setup means m, a reference into it, now holds the block as the page
        // would save it.
        page.model.StoreSetup(setup, kMelody);

        // Seeded from the sample number plus one, so a failing sample repeats the same way on the
        // next run.
        test::SeededRandom random(static_cast<std::uint32_t>(sample) + 1);
        test::ScriptedPrompts prompts;
        MelodyGenerator generator(random, &prompts, strings);
        // Twelve slots, which covers the most tones the page stores (11).
        std::array<TNoteRec, 12> notes{};
        // 77 is a sentinel: a refusal must leave the count untouched, which the else branch
        // checks.
        std::uint16_t count = 77;
        MelodySheet sheet;
        std::uint8_t root = 0;
        const bool ok =
            generator.GenerateMelody(m, BuiltInItemTables(), notes, count, sheet, root).Ok();
        SCOPED_TRACE("sample " + std::to_string(sample));
        if (ok) {
            ++made;
            // A melody has exactly the page's tone count, shows no prompt, and keeps every pitch
            // inside the stored range.
            ASSERT_EQ(count, m.ToneCount);
            ASSERT_EQ(prompts.Count(QStringLiteral("message")), 0);
            for (int k = 0; k < count; ++k) {
                ASSERT_GE(notes[At(k)].Pitch.Note, m.LowestNote);
                ASSERT_LE(notes[At(k)].Pitch.Note, m.HighestNote);
            }
        } else {
            // A refusal shows the message exactly once.
            ++refused;
            ASSERT_EQ(count, 77);
            ASSERT_EQ(prompts.Count(QStringLiteral("message")), 1);
        }
    }
    // Both outcomes must occur: more than 1000 of the 3000 samples give melodies, and at least one
    // is refused.
    EXPECT_GT(made, 1000);
    EXPECT_GT(refused, 0);
}

} // namespace
} // namespace pv
