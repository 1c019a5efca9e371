// The item setup page without its window: what a block loads and stores per kind, the
// root-movement list, the grid's layout and clicks, and what the page plays.
#include "PlayRig.h"
#include "exercises/setuppages/ChordOpsModel.h"

#include <algorithm>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace pv {
namespace {

using Bytes = std::array<std::uint8_t, kOptionBlockSize>;

// Encodes a block into a plain byte array, so the tests can compare stored options byte by byte at
// the positions the encoder uses rather than field by field.
Bytes BytesOf(const OptionBlock& block)
{
    // Value-initialised first, so the array never holds indeterminate bytes, whatever the encoder
    // leaves alone.
    Bytes out{};
    EncodeOptionBlock(block, out);
    return out;
}

/// A block whose every byte says where it lies: flags 1, 0 and a damaged 7 in turn, the
/// options in their 0/1 sense, and the bytes no control shows with marks of their own.
Bytes MarkedBlock()
{
    // The sixty item flags repeat the pattern 1, 0, 7: bytes 0, 1 and 2 hold 1, 0 and 7. The 7
    // tests that any nonzero flag reads as set and is stored back as 1.
    Bytes b{};
    for (std::size_t i = 0; i < 60; ++i)
        b[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 1 : i % 3 == 1 ? 0 : 7);
    b[60] = 1;    // simultaneous
    b[61] = 0;    // arpeggio up
    b[62] = 1;    // arpeggio down
    b[63] = 1;    // key signature / common tone
    b[64] = 1;    // answer in C
    b[65] = 0x65; // not used
    b[66] = 0x83; // locked: by name and piano
    b[67] = 1;    // play tone on click
    b[68] = 0;    // show first tone
    b[69] = 1;    // answer automatically
    b[70] = 0x21; // play tonic, cadence
    b[71] = 25;   // same key, six flats
    b[72] = 0x12; // progressions: random inversions, bass root; intervals: diatonic roots
    // Bytes 73 to 79 get 0xA0 to 0xA6, a different value each, so a write to any one of them shows
    // up as a mismatch in the round-trip test.
    for (std::size_t i = 73; i < 80; ++i)
        b[i] = static_cast<std::uint8_t>(0xA0 + i - 73);
    // Bytes 80 and 81 are given distinct values, and KindCases expects both back unchanged for
    // every kind.
    b[80] = 77;
    b[81] = 53;
    return b;
}

// One row of the round-trip table: which kind is loaded, how many items its page offers, and which
// bytes must survive or be rewritten.
struct KindCase
{
    // The kind passed to LoadChordOps and used to find the block in the setup.
    ExerciseKind kind;
    // Flags at or past this count are expected back as 0, so intervals (30) drop items 31 to 60
    // even when MarkedBlock sets them.
    int itemsShown;
    std::vector<std::size_t> untouched; ///< bytes the page never writes
    /// The bytes the page writes, with what they must hold (flags are checked apart).
    std::vector<std::pair<std::size_t, std::uint8_t>> written;
};

// Builds the expected result of loading MarkedBlock and storing it again, one entry per kind; most
// kinds differ from the shared list in only a byte or two.
std::vector<KindCase> KindCases()
{
    // Bytes no page control of the chord kinds writes; byte 72 is here because only intervals and
    // progressions give it a control.
    const std::vector<std::size_t> free = {65, 72, 73, 74, 75, 76, 77, 78, 79};
    // Mostly the MarkedBlock values read back unchanged, except byte 66, which holds 0x83 on input
    // and must come back 0 because the lock is never stored. Byte 70 keeps 0x21 (33).
    const std::vector<std::pair<std::size_t, std::uint8_t>> common = {
        {60, 1}, {61, 0}, {62, 1},  {63, 1},  {64, 1},  {66, 0}, {67, 1},
        {68, 0}, {69, 1}, {70, 33}, {71, 25}, {80, 77}, {81, 53}};
    // Copies the common list and applies overrides by byte index. An index already listed gets the
    // new value and a new index is appended. Example: with({{60, 0}, {70, 32}}) changes two
    // existing entries, while with({{72, 1}}) adds one.
    auto with = [&](std::vector<std::pair<std::size_t, std::uint8_t>> changes) {
        auto out = common;
        for (const auto& [at, value] : changes) {
            const auto it = std::find_if(out.begin(), out.end(),
                                         [at = at](const auto& p) { return p.first == at; });
            if (it != out.end())
                it->second = value;
            else
                out.emplace_back(at, value);
        }
        return out;
    };
    // As free but without byte 72, for the two kinds whose extra-option control writes it.
    std::vector<std::size_t> freeOfIntervals = {65, 73, 74, 75, 76, 77, 78, 79};
    // Traced from the marked bytes: intervals keep only the low nibble of 0x12, giving 1;
    // progressions turn 0x12 into inversion choice 2 plus 240 for the set high nibble, giving 242.
    // Scales drop the tonic bit of 0x21, giving 32. Interval comparison rewrites byte 71 from 25
    // to 0.
    return {
        {ExerciseKind::ChordIdentification, 60, free, common},
        {ExerciseKind::ChordInversions, 60, free, common},
        {ExerciseKind::IntervalIdentification, 30, freeOfIntervals, with({{72, 1}})},
        // Scales: never played at once, and no tonic before them (the cadence choice stays).
        {ExerciseKind::Scales, 60, free, with({{60, 0}, {70, 32}})},
        {ExerciseKind::ChordProgressions, 60, freeOfIntervals, with({{66, 8}, {72, 2 + 240}})},
        // Interval comparison stores only its flags, styles, common tone, root movement and
        // range; the root movement list is off (0) there.
        {ExerciseKind::IntervalComparison,
         30,
         {64, 65, 66, 67, 68, 69, 70, 72, 73, 74, 75, 76, 77, 78, 79},
         {{60, 1}, {61, 0}, {62, 1}, {63, 1}, {71, 0}, {80, 77}, {81, 53}}},
    };
}

// Fixture shared by the model tests. Google Test builds a fresh one for each test, so a change to
// setup or items never leaks into the next test.
class ChordOpsModelTest : public ::testing::Test
{
protected:
    // range is declared before model, and members are built in declaration order, so the picker
    // exists before the model's constructor receives it.
    ChordOpsModelTest() : model(range) {}

    // Returns the setup's own block by reference. A write through it changes what the next
    // LoadChordOps reads, and after StoreChordOps it shows what the page wrote.
    OptionBlock& Block(ExerciseKind kind) { return *OptionBlockOfKind(setup, kind); }

    // The note-range picker the model drives; tests read its low and high notes and marker gap
    // after a root-movement change.
    RangePicker range;
    ChordOpsModel model;
    // Starts from the built-in defaults, which the lock-byte test compares against directly.
    ExerciseSetup setup = DefaultExerciseSetup();
    // Built-in item tables: chords hold notes in items 1 to 31, per the select-all and add-new
    // tests. The page reads names and note counts from here and stores edited user items back into
    // it.
    ItemTables items = BuiltInItemTables();
};

// For each kind, a block whose every byte is marked is loaded and stored again unchanged. Every
// byte the page does not show must keep its mark, and every byte it writes must hold the expected
// value.
TEST_F(ChordOpsModelTest, ABlockStoredAgainKeepsWhatThePageDoesNotShow)
{
    for (const KindCase& c : KindCases()) {
        SCOPED_TRACE(KindNumber(c.kind));
        // Each pass starts from a fresh MarkedBlock, so the previous kind's store cannot feed the
        // next kind's input.
        const Bytes in = MarkedBlock();
        Block(c.kind) = DecodeOptionBlock(in);
        model.LoadChordOps(c.kind, setup, items);
        model.StoreChordOps(setup, items);
        // The block is encoded after the store, so the check is on bytes as the encoder writes
        // them.
        const Bytes out = BytesOf(Block(c.kind));
        for (std::size_t at : c.untouched) {
            SCOPED_TRACE(at);
            EXPECT_EQ(out[at], in[at]);
        }
        for (const auto& [at, value] : c.written) {
            SCOPED_TRACE(at);
            EXPECT_EQ(out[at], value);
        }
        // The flags come back as 0 or 1, and only for items that hold notes.
        const ItemTable* table = c.kind == ExerciseKind::ChordProgressions ? nullptr
                                 : c.kind == ExerciseKind::IntervalComparison
                                     ? &items.IntervalIdentification
                                     : TableOfKind(items, c.kind);
        for (std::size_t i = 0; i < 60; ++i) {
            const int count = table != nullptr ? table->NoteCount(static_cast<int>(i) + 1)
                                               : items.ProgressionCount(static_cast<int>(i) + 1);
            // A flag survives only if it was set (7 counts, like 1), its item holds notes and the
            // page offers it. Example: for intervals, item 41 has flag 1 in MarkedBlock but 40 is
            // past itemsShown 30, so it must come back 0.
            const bool asked = in[i] != 0 && count > 0 && static_cast<int>(i) < c.itemsShown;
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(out[i], asked ? 1 : 0);
        }
    }
}

// The built-in blocks must survive a load and store with only the stated bytes rewritten, so
// merely opening and closing the page changes nothing else.
TEST_F(ChordOpsModelTest, TheBuiltInSetupComesBackWithItsLockByteCleared)
{
    // The built-in blocks carry 2 in the answer-input byte, which means no lock; the page
    // writes no lock as 0 (8 for progressions). The progressions' tonic byte 0 (no tonic)
    // comes back as 16 (no tonic, base tones chosen). Nothing else changes.
    for (ExerciseKind kind : {ExerciseKind::ChordIdentification, ExerciseKind::ChordInversions,
                              ExerciseKind::IntervalIdentification, ExerciseKind::Scales,
                              ExerciseKind::ChordProgressions, ExerciseKind::IntervalComparison}) {
        SCOPED_TRACE(KindNumber(kind));
        // Snapshot of the default block before the page touches it; expected starts from it and
        // only bytes 66 and 70 are adjusted.
        const Bytes before = BytesOf(Block(kind));
        model.LoadChordOps(kind, setup, items);
        model.StoreChordOps(setup, items);
        Bytes expected = before;
        // Interval comparison never writes byte 66, so its 2 stays; the other kinds write 0,
        // except progressions, which write 8.
        if (kind != ExerciseKind::IntervalComparison)
            expected[66] = kind == ExerciseKind::ChordProgressions ? 8 : 0;
        if (kind == ExerciseKind::ChordProgressions)
            expected[70] = 16;
        const Bytes after = BytesOf(Block(kind));
        // Compares all bytes, not just the adjusted ones, so any other change the page makes fails
        // here with its byte index.
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i], expected[i]) << "byte " << i;
    }
}

// Checks that each check box and radio button reads its own option byte on load and, ticked alone,
// writes only its own value on store.
TEST_F(ChordOpsModelTest, EachControlLoadsAndStoresItsOwnByte)
{
    // Loads the marked block into chord identification, whose page shows every common control.
    Block(ExerciseKind::ChordIdentification) = DecodeOptionBlock(MarkedBlock());
    model.LoadChordOps(ExerciseKind::ChordIdentification, setup, items);
    ChordOpsControls& c = model.Controls;
    EXPECT_TRUE(c.Akk_SimulCheck.Checked);
    EXPECT_FALSE(c.Akk_OpCheck.Checked);
    // Byte 66 holds 0x83 in the marked block, and its lock bit ticks CheckBox5 even though the
    // panel holding it stays hidden.
    EXPECT_TRUE(c.CheckBox5.Checked) << "the lock bit is shown, though its panel is not";
    EXPECT_FALSE(c.Panel5Visible);
    EXPECT_TRUE(c.CheckBox10.Checked && c.CheckBox11.Checked && c.CheckBox10.Enabled);
    EXPECT_FALSE(c.CheckBox13.Checked || c.CheckBox12.Checked);
    EXPECT_TRUE(c.CheckBox8.Checked);
    // Byte 70 is 0x21: the low bit ticks CheckBox8 and the high nibble 2 selects RadioButton6.
    EXPECT_TRUE(c.RadioButton6.Checked && !c.RadioButton5.Checked) << "high nibble 2: cadence";
    // The list index is taken straight from byte 71, which holds 25.
    EXPECT_EQ(c.ComboBox1.Index, 25);
    EXPECT_FALSE(c.CheckBox3.Visible) << "answer in C is kept but never shown";

    // A pointer to member lets one loop clear every control and tick any single one through the
    // same model object.
    struct Change
    {
        const char* name;
        PageControl ChordOpsControls::*control;
        std::size_t byte;
        std::uint8_t ticked;
    };
    // Each entry ticks one control alone and states the value its byte must then hold. The three
    // entries for byte 70 show its layout: 1 for the tonic, 16 for base tones, 32 for the cadence.
    const Change changes[] = {
        {"simultaneous", &ChordOpsControls::Akk_SimulCheck, 60, 1},
        {"arpeggio up", &ChordOpsControls::Akk_OpCheck, 61, 1},
        {"arpeggio down", &ChordOpsControls::Akk_NedCheck, 62, 1},
        {"key signature", &ChordOpsControls::CheckBox2, 63, 1},
        {"answer in C", &ChordOpsControls::CheckBox3, 64, 1},
        {"tone on click", &ChordOpsControls::CheckBox6, 67, 1},
        {"first tone", &ChordOpsControls::CheckBox7, 68, 1},
        {"answer automatically", &ChordOpsControls::CheckBox9, 69, 1},
        {"play tonic", &ChordOpsControls::CheckBox8, 70, 1},
        {"base tones", &ChordOpsControls::RadioButton5, 70, 16},
        {"cadence", &ChordOpsControls::RadioButton6, 70, 32},
        {"the lock is never stored", &ChordOpsControls::CheckBox5, 66, 0},
    };
    // Each pass clears all twelve controls before ticking one, so a value left over from the
    // previous pass or from the load cannot add bits to the byte being checked.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        for (PageControl ChordOpsControls::*each :
             {&ChordOpsControls::Akk_SimulCheck, &ChordOpsControls::Akk_OpCheck,
              &ChordOpsControls::Akk_NedCheck, &ChordOpsControls::CheckBox2,
              &ChordOpsControls::CheckBox3, &ChordOpsControls::CheckBox5,
              &ChordOpsControls::CheckBox6, &ChordOpsControls::CheckBox7,
              &ChordOpsControls::CheckBox8, &ChordOpsControls::CheckBox9,
              &ChordOpsControls::RadioButton5, &ChordOpsControls::RadioButton6})
            (c.*each).Checked = false;
        (c.*change.control).Checked = true;
        model.StoreChordOps(setup, items);
        const Bytes out = BytesOf(Block(ExerciseKind::ChordIdentification));
        // Only the changed control's byte is checked. The lock entry shows that byte 66 stays 0
        // even with CheckBox5 ticked.
        EXPECT_EQ(out[change.byte], change.ticked);
    }
}

// CheckBox15 and ComboBox2 read and write ExtraOption only for intervals and progressions; every
// other kind must leave the byte as it was.
TEST_F(ChordOpsModelTest, TheExtraOptionsOfIntervalsAndProgressions)
{
    // One ExtraOption value as loaded, what the controls must show, and what the store must write
    // back.
    struct Case
    {
        const char* name;
        ExerciseKind kind;
        std::uint8_t loaded;
        bool ticked;
        int inversions; ///< progressions' list, -1 hidden
        std::uint8_t stored;
    };
    // Worked values: for intervals only the low nibble counts, so 0x31 ticks and stores 1 while
    // 0x30 stores 0. For progressions the low nibble picks the inversion list index, with 3 and
    // above reading as 0. A nonzero high nibble ticks the box and is stored as 240, so 0xF1
    // becomes 1 + 240 = 241.
    const Case cases[] = {
        {"diatonic roots on", ExerciseKind::IntervalIdentification, 0x31, true, -1, 1},
        {"high nibble alone is off", ExerciseKind::IntervalIdentification, 0x30, false, -1, 0},
        {"random inversions", ExerciseKind::ChordProgressions, 0x02, false, 2, 2},
        {"3 or more reads as root position", ExerciseKind::ChordProgressions, 0x0B, false, 0, 0},
        {"bass root and last chord", ExerciseKind::ChordProgressions, 0xF1, true, 1, 241},
        {"16 adds the bass root", ExerciseKind::ChordProgressions, 0x10, true, 0, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only ExtraOption is set; the rest of the block keeps whatever earlier cases and the
        // defaults left.
        Block(c.kind).ExtraOption = c.loaded;
        model.LoadChordOps(c.kind, setup, items);
        EXPECT_EQ(model.Controls.CheckBox15.Checked, c.ticked);
        EXPECT_TRUE(model.Controls.CheckBox15.Enabled);
        EXPECT_EQ(model.Controls.ComboBox2.Visible, c.inversions >= 0);
        if (c.inversions >= 0) {
            EXPECT_EQ(model.Controls.ComboBox2.Index, c.inversions);
        }
        // The same check box carries a different caption for each kind, which the model reports
        // instead of drawing it.
        EXPECT_EQ(model.Controls.CheckBox15Caption, c.kind == ExerciseKind::ChordProgressions
                                                        ? ExtraOptionCaption::BassRoot
                                                        : ExtraOptionCaption::DiatonicRoots);
        model.StoreChordOps(setup, items);
        EXPECT_EQ(Block(c.kind).ExtraOption, c.stored);
    }
    // For the four kinds without an extra option, 0x37 must neither tick nor enable the box, and
    // must be stored back untouched.
    for (ExerciseKind kind : {ExerciseKind::ChordIdentification, ExerciseKind::ChordInversions,
                              ExerciseKind::Scales, ExerciseKind::IntervalComparison}) {
        SCOPED_TRACE(KindNumber(kind));
        Block(kind).ExtraOption = 0x37;
        model.LoadChordOps(kind, setup, items);
        EXPECT_FALSE(model.Controls.CheckBox15.Enabled || model.Controls.CheckBox15.Checked);
        EXPECT_FALSE(model.Controls.ComboBox2.Visible);
        model.StoreChordOps(setup, items);
        EXPECT_EQ(Block(kind).ExtraOption, 0x37) << "not the page's to set";
    }
}

// Loads three kinds in turn on the same model, so the last part also shows that a load resets what
// the previous kind disabled.
TEST_F(ChordOpsModelTest, KindsDisableWhatTheirExerciseDoesNotUse)
{
    // Interval comparison turns off every tonic, key-signature and click-playing control and hides
    // the automatic answer.
    model.LoadChordOps(ExerciseKind::IntervalComparison, setup, items);
    const ChordOpsControls& c = model.Controls;
    EXPECT_TRUE(c.CheckBox1.Visible);
    for (const PageControl* off :
         {&c.CheckBox2, &c.CheckBox6, &c.CheckBox7, &c.CheckBox8, &c.RadioButton5, &c.RadioButton6})
        EXPECT_FALSE(off->Enabled);
    EXPECT_FALSE(c.ComboBox1.Enabled);
    EXPECT_FALSE(c.CheckBox9.Visible);

    // 0x11 has the tonic bit set, yet scales must show CheckBox8 unticked and disabled, as their
    // page never plays a tonic.
    Block(ExerciseKind::Scales).TonicReference = 0x11;
    model.LoadChordOps(ExerciseKind::Scales, setup, items);
    EXPECT_FALSE(c.CheckBox1.Visible);
    EXPECT_FALSE(c.Akk_SimulCheck.Enabled) << "a scale is never played at once";
    EXPECT_TRUE(c.CheckBox2.Enabled);
    EXPECT_FALSE(c.CheckBox8.Checked || c.CheckBox8.Enabled);
    EXPECT_FALSE(c.RadioButton5.Enabled);
    EXPECT_TRUE(c.CheckBox9.Visible);

    // Loaded after scales, chord identification must enable every control scales had turned off.
    model.LoadChordOps(ExerciseKind::ChordIdentification, setup, items);
    for (const PageControl* on :
         {&c.Akk_SimulCheck, &c.CheckBox2, &c.CheckBox6, &c.CheckBox7, &c.CheckBox8})
        EXPECT_TRUE(on->Enabled) << "a kind loaded after another shows its own state";
    EXPECT_TRUE(c.ComboBox1.Enabled);
    // The reference buttons follow "Play tonic".
    model.Controls.CheckBox8.Checked = true;
    model.CheckBox8Click();
    EXPECT_TRUE(c.RadioButton5.Enabled && c.RadioButton6.Enabled);
    model.Controls.CheckBox8.Checked = false;
    model.CheckBox8Click();
    EXPECT_FALSE(c.RadioButton5.Enabled || c.RadioButton6.Enabled);
}

// Loading repairs two bytes of the setup itself, not only what the controls show, so the repair
// holds even if the page is never stored.
TEST_F(ChordOpsModelTest, LoadingFixesTheRootMovementAndTheProgressionsNotesheetBit)
{
    // 23 is a row the list does not let the user choose, so the load writes 0 (random) back into
    // the block.
    Block(ExerciseKind::ChordIdentification).RootMovement = 23;
    model.LoadChordOps(ExerciseKind::ChordIdentification, setup, items);
    EXPECT_EQ(Block(ExerciseKind::ChordIdentification).RootMovement, 0)
        << "a heading row in the file is random as soon as the page shows it";
    EXPECT_EQ(model.Controls.ComboBox1.Index, 0);

    // Progressions always carry bit 8 in the answer-input byte after a load: 0x02 becomes 0x02 + 8
    // = 0x0A.
    Block(ExerciseKind::ChordProgressions).AnswerInput = 0x02;
    model.LoadChordOps(ExerciseKind::ChordProgressions, setup, items);
    EXPECT_EQ(Block(ExerciseKind::ChordProgressions).AnswerInput, 0x0A);
}

// A store with no askable item ticked must select item 1, and ticks on empty user slots must be
// dropped rather than stored.
TEST_F(ChordOpsModelTest, NoAskableItemSelectedSelectsTheFirst)
{
    struct Case
    {
        const char* name;
        std::vector<int> ticked;
        std::vector<int> stored;
    };
    // Items 40 and 41 are empty user slots in the built-in chord table, while 2 and 9 hold notes.
    // So {9, 40} stores only {9}, and {40, 41} counts as nothing ticked.
    const Case cases[] = {
        {"nothing ticked", {}, {1}},
        {"only empty user slots ticked", {40, 41}, {1}},
        {"an empty slot is dropped", {9, 40}, {9}},
        {"two chords stay", {2, 9}, {2, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.LoadChordOps(ExerciseKind::ChordIdentification, setup, items);
        // Clears the flags the load set, so each case starts with exactly its own ticks.
        model.DeselectAll();
        for (int item : c.ticked)
            model.ItemFlags[static_cast<std::size_t>(item - 1)] = 1;
        model.StoreChordOps(setup, items);
        std::vector<int> stored;
        for (int i = 0; i < 60; ++i)
            if (Block(ExerciseKind::ChordIdentification).ItemFlags[static_cast<std::size_t>(i)])
                stored.push_back(i + 1);
        EXPECT_EQ(stored, c.stored);
    }
    // SelectAll ticks only items that hold notes, so the count is 27 built-in chords plus user
    // slots 28 to 31, giving 31, not 60.
    model.SelectAll();
    EXPECT_EQ(std::count(model.ItemFlags.begin(), model.ItemFlags.end(), 1), 31)
        << "select all ticks the 27 built-in chords and the four user slots that hold notes";
}

// ComboBox1Change never settles on a blank or heading row. The cases show a blank row moving on
// past the heading below it (1 → 3, 9 → 11, 23 → 25), and a heading moving back two rows to the
// last choice of the group above (2 → 0, 10 → 8, 24 → 22).
TEST_F(ChordOpsModelTest, TheRootMovementListSkipsItsBlankAndHeadingRows)
{
    model.LoadChordOps(ExerciseKind::ChordIdentification, setup, items);
    struct Case
    {
        const char* name;
        int row;
        int chosen;
    };
    const Case cases[] = {
        {"random", 0, 0},
        {"the blank row after Random: Ascending 5th", 1, 3},
        {"the cyclic heading: back to Random", 2, 0},
        {"a cyclic movement", 5, 5},
        {"the blank row before the same tone: on to its heading's next", 9, 11},
        {"-- SAME TONE --: Descending 2nd", 10, 8},
        {"the blank before same key", 23, 25},
        {"-- SAME KEY --", 24, 22},
        {"the last key", 36, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The returned flag is ignored here; the range test checks it.
        model.ComboBox1Change(c.row);
        EXPECT_EQ(model.Controls.ComboBox1.Index, c.chosen);
    }
}

// Choosing a cyclic movement stretches a range narrower than eleven semitones upwards and sets the
// range picker's marker gap to 11. Going back to random resets the gap to 1 but keeps the wider
// range.
TEST_F(ChordOpsModelTest, ACyclicMovementWidensANarrowRangeUpwards)
{
    Block(ExerciseKind::ChordIdentification).LowestNote = 60;
    Block(ExerciseKind::ChordIdentification).HighestNote = 64;
    model.LoadChordOps(ExerciseKind::ChordIdentification, setup, items);
    // The load copied the block's range into the picker, 60 to 64.
    EXPECT_EQ(range.HighNote(), 64);
    // Row 3 is the ascending fifth; the change reports true, and the high note moves from 64 to 60
    // + 11 = 71.
    EXPECT_TRUE(model.ComboBox1Change(3));
    EXPECT_EQ(range.LowNote(), 60);
    EXPECT_EQ(range.HighNote(), 71);
    EXPECT_EQ(range.MarkerGap(), 11);
    EXPECT_FALSE(model.ComboBox1Change(0));
    EXPECT_EQ(range.MarkerGap(), 1);
    EXPECT_EQ(range.HighNote(), 71) << "random keeps the wider range";

    // Near the top the range moves down rather than past the picture's last note, E6.
    range.SetRange(84, 86);
    EXPECT_TRUE(model.ComboBox1Change(4));
    EXPECT_EQ(range.LowNote(), 77);
    EXPECT_EQ(range.HighNote(), 88);
}

// A block of all 0xEE bytes must load into controls that hold valid values and be stored back as a
// valid block, for the three kinds whose pages differ most.
TEST_F(ChordOpsModelTest, ADamagedBlockShowsAndStoresValidValues)
{
    Bytes damaged{};
    damaged.fill(0xEE);
    for (ExerciseKind kind : {ExerciseKind::ChordIdentification, ExerciseKind::IntervalComparison,
                              ExerciseKind::ChordProgressions}) {
        SCOPED_TRACE(KindNumber(kind));
        Block(kind) = DecodeOptionBlock(damaged);
        // Sets the root movement past the list's last row, which the load must bring back to a row
        // the list holds.
        Block(kind).RootMovement = 0xEE; // past the list, as a tutor could hand it over
        model.LoadChordOps(kind, setup, items);
        // The range checks bound the picker between 41 and 108 with low below high, whatever the
        // damaged bytes held.
        EXPECT_GE(range.LowNote(), 41);
        EXPECT_LE(range.HighNote(), 108);
        EXPECT_LT(range.LowNote(), range.HighNote());
        EXPECT_GE(model.Controls.ComboBox1.Index, 0);
        EXPECT_LT(model.Controls.ComboBox1.Index, kRootMovementRows);
        EXPECT_LE(model.Controls.ComboBox2.Index, 2);
        model.StoreChordOps(setup, items);
        const OptionBlock& out = Block(kind);
        // Every flag and play style comes back as 0 or 1, though 0xEE was read in.
        for (std::uint8_t flag : out.ItemFlags)
            EXPECT_LE(flag, 1);
        for (std::uint8_t style : out.PlayStyles)
            EXPECT_LE(style, 1);
        EXPECT_TRUE(IsValidRootMovement(out.RootMovement));
        EXPECT_LT(out.LowestNote, out.HighestNote);
        if (kind != ExerciseKind::IntervalComparison) {
            // 0xEE has low nibble 14 and high nibble 14: the nonzero low nibble reads as play
            // tonic (1), and 14 is not the cadence value, so base tones (16) are stored, giving
            // 17.
            EXPECT_EQ(out.TonicReference, 1 + 16) << "nibble 14 is no cadence: base tones";
            EXPECT_LE(out.ShowKeySignature, 1);
        }
        if (kind == ExerciseKind::ChordProgressions) {
            // Low nibble 14 is past the inversion list and reads as root position 0; the nonzero
            // high nibble adds 240.
            EXPECT_EQ(out.ExtraOption, 240) << "inversion 14 reads as root position";
        }
    }
}

// Column widths, row count and row height depend on the kind, the view, compact mode and whether
// the form is wider than 700 pixels.
TEST_F(ChordOpsModelTest, TheGridIsLaidOutByViewKindAndWidth)
{
    struct Case
    {
        const char* name;
        ExerciseKind kind;
        bool compact;
        bool wide;
        PageView view;
        std::vector<int> widths;
        int rows;
        int rowHeight;
    };
    // Full grids have one header row plus one row per offered item: 61 for 60 items, 31 for 30
    // intervals. Compact grids put mark-and-name pairs side by side with no header: 60 chords in
    // three pairs give 20 rows, 30 intervals give 10, and 60 progressions in two pairs give 30.
    const Case cases[] = {
        {"chords on the staff, wide",
         ExerciseKind::ChordIdentification,
         false,
         true,
         PageView::Notesheet,
         {19, 65, 130, 208},
         61,
         42},
        {"chords on the piano, narrow",
         ExerciseKind::ChordIdentification,
         false,
         false,
         PageView::Piano,
         {1, 53, 130, 208},
         61,
         24},
        {"intervals on the guitar",
         ExerciseKind::IntervalIdentification,
         false,
         true,
         PageView::Guitar,
         {19, 65, 130, 208},
         31,
         37},
        {"progressions, wide",
         ExerciseKind::ChordProgressions,
         false,
         true,
         PageView::Notesheet,
         {19, 65, 320},
         61,
         42},
        {"progressions, narrow",
         ExerciseKind::ChordProgressions,
         false,
         false,
         PageView::Piano,
         {19, 65, 290},
         61,
         24},
        {"compact chords, wide",
         ExerciseKind::ChordIdentification,
         true,
         true,
         PageView::Notesheet,
         {30, 110, 30, 110, 30, 110},
         20,
         24},
        {"compact intervals, narrow",
         ExerciseKind::IntervalIdentification,
         true,
         false,
         PageView::Guitar,
         {30, 100, 30, 100, 30, 100},
         10,
         24},
        {"compact progressions, wide",
         ExerciseKind::ChordProgressions,
         true,
         true,
         PageView::Piano,
         {30, 180, 30, 180},
         30,
         24},
        {"compact progressions, narrow",
         ExerciseKind::ChordProgressions,
         true,
         false,
         PageView::Piano,
         {30, 165, 30, 165},
         30,
         24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.LoadChordOps(c.kind, setup, items);
        model.Compact = c.compact;
        // 701 and 700 sit on either side of the width threshold between the wide and narrow cases.
        model.FormResize(c.wide ? 701 : 700);
        const GridLayout layout = model.Layout(c.view);
        std::vector<int> widths;
        for (const GridColumn& column : layout.Columns)
            widths.push_back(column.Width);
        EXPECT_EQ(widths, c.widths);
        EXPECT_EQ(layout.RowCount, c.rows);
        EXPECT_EQ(layout.RowHeight, c.rowHeight);
        // Only the full grid has a fixed header row.
        EXPECT_EQ(layout.FixedRows, c.compact ? 0 : 1);
    }
}

// Checks which item and kind of content each grid cell holds, and the ink it is drawn in, in full
// and compact layouts.
TEST_F(ChordOpsModelTest, CellsNameTheirItemAndItsInk)
{
    model.LoadChordOps(ExerciseKind::ChordIdentification, setup, items);
    // Names is indexed from 0, so index 28 renames item 29, a user slot that holds notes.
    model.PageItems.Names[28] = QStringLiteral("&Mine");
    struct Case
    {
        const char* name;
        bool compact;
        int column;
        int row;
        GridCell::Kind what;
        int item;
        CellInk ink;
    };
    // In the full grid row r shows item r and row 0 holds titles. In compact mode even columns are
    // marks and odd ones names, with item = row × 3 + pair + 1. Example: row 9, column 5 is pair
    // 2, item 9 × 3 + 2 + 1 = 30.
    const Case cases[] = {
        {"title over the marks", false, 1, 0, GridCell::Kind::Title, 0, CellInk::Title},
        {"a built-in name", false, 2, 1, GridCell::Kind::Name, 1, CellInk::BuiltIn},
        {"a user item with notes", false, 2, 29, GridCell::Kind::Name, 29, CellInk::User},
        {"an empty user slot", false, 3, 40, GridCell::Kind::Structure, 40, CellInk::Empty},
        {"past the last row", false, 2, 61, GridCell::Kind::Nothing, 0, CellInk::BuiltIn},
        {"compact: row 1, second pair's mark", true, 2, 1, GridCell::Kind::Mark, 5,
         CellInk::BuiltIn},
        {"compact: row 9, third pair's name", true, 5, 9, GridCell::Kind::Name, 30, CellInk::User},
        {"compact: the last row's last cell", true, 5, 19, GridCell::Kind::Name, 60,
         CellInk::Empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.Compact = c.compact;
        const GridCell cell = model.Cell(PageView::Notesheet, c.column, c.row);
        EXPECT_EQ(cell.What, c.what);
        EXPECT_EQ(cell.Item, c.item);
        // A cell with no item has no ink worth checking.
        if (c.item != 0) {
            EXPECT_EQ(cell.Ink, c.ink);
        }
    }
    // The leading ampersand set above is dropped from the shown name.
    EXPECT_EQ(model.ItemName(29), QStringLiteral("Mine")) << "accelerator marks are not shown";
    model.Compact = false;
    // The title cell of column 3 reports its title through an identifier, not text.
    EXPECT_EQ(model.Cell(PageView::Notesheet, 3, 0).TitleId, 320);
}

// A left click pressed and released on the same item toggles it, or, with the edit right, opens
// the editor for a user item's structure or for any user item in compact mode. The last part
// checks a release on another row.
TEST_F(ChordOpsModelTest, ClicksToggleBuiltInItemsAndEditUserItems)
{
    struct Case
    {
        const char* name;
        ExerciseKind kind;
        bool compact;
        bool editRight;
        int column;
        int row;
        GridRelease::Action action;
    };
    const Case cases[] = {
        {"a built-in chord's name toggles", ExerciseKind::ChordIdentification, false, true, 2, 3,
         GridRelease::Action::Toggled},
        {"a user chord's mark toggles", ExerciseKind::ChordIdentification, false, true, 1, 30,
         GridRelease::Action::Toggled},
        {"the number column counts as a mark", ExerciseKind::ChordIdentification, false, true, 0,
         30, GridRelease::Action::Toggled},
        {"a user chord's structure opens the editor", ExerciseKind::ChordIdentification, false,
         true, 3, 30, GridRelease::Action::EditItem},
        {"without the right a user chord toggles", ExerciseKind::ChordIdentification, false, false,
         3, 30, GridRelease::Action::Toggled},
        {"a user progression opens its editor", ExerciseKind::ChordProgressions, false, true, 2, 40,
         GridRelease::Action::EditProgression},
        {"compact: odd columns edit", ExerciseKind::Scales, true, true, 1, 12,
         GridRelease::Action::EditItem},
        {"compact: even columns toggle", ExerciseKind::Scales, true, true, 0, 12,
         GridRelease::Action::Toggled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.LoadChordOps(c.kind, setup, items);
        model.Compact = c.compact;
        model.EditRight = c.editRight;
        // The item is looked up before the click, so the test can compare its flag before and
        // after.
        const int item = model.ItemOfCell(c.column, c.row);
        const std::uint8_t before = model.ItemFlags[static_cast<std::size_t>(item - 1)];
        model.GridMouseDown(c.column, c.row);
        const GridRelease release = model.GridMouseUp(false, c.column, c.row);
        EXPECT_EQ(release.What, c.action);
        EXPECT_EQ(release.Item, item);
        // The flag must change exactly when the action is Toggled; opening an editor leaves it
        // alone.
        EXPECT_EQ(model.ItemFlags[static_cast<std::size_t>(item - 1)] != before,
                  c.action == GridRelease::Action::Toggled);
    }
    // A release on another item than the one pressed does nothing; the right button plays
    // the item pressed.
    model.LoadChordOps(ExerciseKind::ChordIdentification, setup, items);
    model.Compact = false;
    // Press on row 3 (item 3), then release on row 4.
    model.GridMouseDown(2, 3);
    EXPECT_EQ(model.GridMouseUp(false, 2, 4).What, GridRelease::Action::None);
    // A right-button release plays the item pressed, not the one under the release.
    EXPECT_EQ(model.GridMouseUp(true, 2, 4).What, GridRelease::Action::Play);
    EXPECT_EQ(model.GridMouseUp(true, 2, 4).Item, 3);
    // Row 50 is an empty user slot, so a right release there has nothing to play.
    model.GridMouseDown(2, 50);
    EXPECT_EQ(model.GridMouseUp(true, 2, 50).What, GridRelease::Action::None)
        << "an empty slot has nothing to play";
}

// AddNew hands out the lowest user slot with no notes and selects it. Edits to user items are held
// by the page until StoreChordOps writes them into the item tables, and edits to built-in items
// are ignored.
TEST_F(ChordOpsModelTest, AddNewFindsTheFirstEmptyUserSlotAndEditsComeBack)
{
    model.LoadChordOps(ExerciseKind::ChordIdentification, setup, items);
    // Slots 28 to 31 already hold notes, so the first free slot is 32.
    EXPECT_EQ(model.AddNew(), 32) << "slots 28..31 hold the built-in block's extra chords";
    EXPECT_EQ(model.SelectedItem, 32);
    const std::vector<ItemNote> notes = {
        {60, 0, 0, 5}, {63, 1, 0, 4}, {67, 0, 0, 3}, {70, 1, 0, 2}};
    model.TakeEditedItem(32, QStringLiteral("mi7 of my own"), notes);
    EXPECT_TRUE(model.UserItemsChanged);
    EXPECT_EQ(model.NoteCount(32), 4);
    // Slot 32 now holds notes, so the next free slot is 33.
    EXPECT_EQ(model.AddNew(), 33);
    model.TakeEditedItem(5, QStringLiteral("not mine"), notes);
    EXPECT_EQ(model.ItemName(5), items.ChordIdentification.Name(5)) << "built-ins stay";

    // Only the store carries the edited item into items; the two checks below read the tables, not
    // the model.
    model.StoreChordOps(setup, items);
    EXPECT_EQ(items.ChordIdentification.Notes(32), notes);
    EXPECT_EQ(items.ChordIdentification.Name(32), QStringLiteral("mi7 of my own"));

    // Every user slot full: nothing to add.
    for (int item = 33; item <= 60; ++item)
        model.TakeEditedItem(item, QStringLiteral("x"), notes);
    EXPECT_EQ(model.AddNew(), std::nullopt);

    model.LoadChordOps(ExerciseKind::ChordProgressions, setup, items);
    // For progressions the first free slot is 36, as 35 holds a built-in progression of five
    // chords.
    EXPECT_EQ(model.AddNew(), 36);
    model.TakeEditedProgression(36, {{62, 0, 7, 0}, {67, 0, 6, 0}, {60, 0, 0, 0}});
    model.StoreChordOps(setup, items);
    EXPECT_EQ(items.ProgressionCount(36), 3);
    // A progression's name is built from its chords, not passed in.
    EXPECT_EQ(model.ItemName(36), QStringLiteral("II mi7 - V 7 - I"));
}

// RestorePrevious puts back the saved options, flags included, but keeps user items made or
// changed on the page and keeps them marked as changed.
TEST_F(ChordOpsModelTest, RestoreTakesBackTheSavedOptionsAndKeepsTheItemsMadeOnThePage)
{
    const ExerciseSetup saved = setup;
    model.LoadChordOps(ExerciseKind::Scales, setup, items);
    model.DeselectAll();
    model.ItemFlags[9] = 1;
    model.Controls.CheckBox9.Checked = true;
    model.StoreChordOps(setup, items);
    model.TakeEditedItem(40, QStringLiteral("unsaved"), {{60, 0, 0, 0}});
    model.TakeEditedItem(33, QStringLiteral("changed"), {{62, 0, 0, 0}, {64, 0, 0, 0}});
    // Makes sure the store really changed the scales block; without it, the equality after the
    // restore would prove nothing.
    ASSERT_NE(setup.Scales, saved.Scales);
    model.RestorePrevious(setup, saved, items);
    EXPECT_EQ(setup.Scales, saved.Scales);
    EXPECT_EQ(model.ItemFlags, saved.Scales.ItemFlags);
    EXPECT_EQ(model.NoteCount(40), 1) << "an item made on the page is the user's, not an option";
    EXPECT_EQ(model.ItemName(40), QStringLiteral("unsaved"));
    EXPECT_EQ(model.NoteCount(33), 2) << "and so is an item changed on it";
    // The user-item change stays pending after the restore, so the next store still writes it.
    EXPECT_TRUE(model.UserItemsChanged);
    model.StoreChordOps(setup, items);
    EXPECT_EQ(items.Scales.NoteCount(40), 1) << "stored with the page";
}

using test::PlayRig;

// Each block uses its own PlayRig so note-ons from one case never count in another. Each note-on
// is read as a pair of onset time and note number.
TEST_F(ChordOpsModelTest, PlayingSoundsChordsTogetherLinesInTurnAndProgressionsChordByChord)
{
    {
        SCOPED_TRACE("a chord together");
        PlayRig rig;
        model.LoadChordOps(ExerciseKind::ChordIdentification, setup, items);
        model.PlayItem(1, false, items.ChordIdentification, rig.midiOut);
        const auto ons = rig.NoteOns();
        ASSERT_EQ(ons.size(), 3U);
        // All three notes of the chord share one onset time.
        EXPECT_EQ(ons.front().first, ons.back().first);
    }
    {
        SCOPED_TRACE("an interval as a line");
        PlayRig rig;
        model.LoadChordOps(ExerciseKind::IntervalIdentification, setup, items);
        // Item 8 of the intervals sounds 60 and then 67, each at its own time.
        model.PlayItem(8, false, items.ChordIdentification, rig.midiOut);
        const auto ons = rig.NoteOns();
        ASSERT_EQ(ons.size(), 2U);
        EXPECT_EQ(ons[0].second, 60);
        EXPECT_EQ(ons[1].second, 67);
        EXPECT_LT(ons[0].first, ons[1].first);
    }
    {
        SCOPED_TRACE("a progression of five chords, one after the other");
        PlayRig rig;
        model.LoadChordOps(ExerciseKind::ChordProgressions, setup, items);
        model.PlayItem(35, false, items.ChordIdentification, rig.midiOut);
        const auto ons = rig.NoteOns();
        std::set<std::uint64_t> onsets;
        for (const auto& on : ons)
            onsets.insert(on.first);
        // Five distinct onset times, one per chord, with at least three notes each.
        EXPECT_EQ(onsets.size(), 5U);
        EXPECT_GE(ons.size(), 15U);
    }
    {
        SCOPED_TRACE("twelve chords of a tutor's table play without running out of room");
        PlayRig rig;
        model.LoadChordOps(ExerciseKind::ChordProgressions, setup, items);
        // Twelve copies of one chord written into user slot 40, then played; all twelve must get
        // their own onset.
        std::vector<ProgressionChord> twelve(12, ProgressionChord{60, 0, 22, 0});
        model.TakeEditedProgression(40, twelve);
        model.PlayItem(40, false, items.ChordIdentification, rig.midiOut);
        std::set<std::uint64_t> onsets;
        for (const auto& on : rig.NoteOns())
            onsets.insert(on.first);
        EXPECT_EQ(onsets.size(), 12U);
    }
}

// Checks where the miniatures of the piano, guitar and staff place single notes.
TEST(ChordOpsMiniatures, DotsAndHeadsLieWhereTheNotesAre)
{
    // C E G on the small keyboard from F3: C on the first octave's C, dots on white keys.
    const std::vector<ItemNote> major = {{60, 0, 0, 5}, {64, 0, 0, 4}, {67, 0, 0, 3}};
    const std::vector<QPoint> piano = PianoMiniatureDots(major);
    ASSERT_EQ(piano.size(), 3U);
    EXPECT_EQ(piano[0], QPoint(46, 13));
    EXPECT_EQ(PianoMiniatureDots({{61, 1, 0, 0}}).front(), QPoint(51, 5)) << "a black key";
    // Note 50 lies below the small keyboard and gets no dot at all.
    EXPECT_TRUE(PianoMiniatureDots({{50, 0, 0, 0}}).empty()) << "below the small keyboard";

    const std::vector<MiniatureGuitarDot> guitar = GuitarMiniatureDots(major);
    ASSERT_EQ(guitar.size(), 3U);
    EXPECT_EQ(guitar[0].String, 5);
    EXPECT_EQ(guitar[0].Fret, 3);
    // The built-in mi7(b5) keeps the strings of another root: in C two of its notes lie below
    // their strings' open notes and are shown where they can be played.
    const std::vector<MiniatureGuitarDot> halfDiminished =
        GuitarMiniatureDots(BuiltInItemTables().ChordIdentification.Notes(13));
    ASSERT_EQ(halfDiminished.size(), 4U);
    for (const MiniatureGuitarDot& dot : halfDiminished)
        EXPECT_GE(dot.Fret, 0);
    const std::vector<MiniatureGuitarDot> twice =
        GuitarMiniatureDots({{60, 0, 0, 5}, {60, 0, 0, 5}});
    // Two identical notes would draw on the same spot, so the second is moved 7 pixels off.
    EXPECT_EQ(twice[0].At.x() - twice[1].At.x(), 7) << "the same place twice stays apart";

    const std::vector<MiniatureHead> chord = StaffMiniatureOf(major, false, 208).Heads;
    EXPECT_EQ(chord[0].Centre.x(), chord[2].Centre.x()) << "a chord stands in one column";
    EXPECT_EQ(chord[1].Centre.y(), kMiniStaffBottom) << "E4 on the bottom line";
    // C and G lie two staff lines apart.
    EXPECT_EQ(chord[0].Centre.y() - chord[2].Centre.y(), 2 * kMiniStaffLine) << "a fifth";
    const std::vector<MiniatureHead> sus2 =
        StaffMiniatureOf({{60, 0, 0, 5}, {62, 0, 0, 4}, {67, 0, 0, 3}}, false, 208).Heads;
    // Heads a second apart cannot share a column, so the second is set one head width to the side,
    // and the G returns to the first column.
    EXPECT_EQ(sus2[1].Centre.x() - sus2[0].Centre.x(), kMiniHeadWidth) << "a second beside";
    EXPECT_EQ(sus2[2].Centre.x(), sus2[0].Centre.x());
    std::vector<ItemNote> chromatic;
    for (int n = 60; n < 72; ++n)
        chromatic.push_back({static_cast<std::uint8_t>(n), 0, 0, 0});
    const std::vector<MiniatureHead> line = StaffMiniatureOf(chromatic, true, 208).Heads;
    // Twelve notes in a line are spaced 15 pixels apart so the last still ends within the
    // 208-pixel width.
    EXPECT_EQ(line[1].Centre.x() - line[0].Centre.x(), 15) << "twelve notes narrowed to fit";
    EXPECT_LE(line.back().Centre.x(), 208);
}

// Walks every item with notes in the four note tables and checks its keyboard dots and staff heads
// against the key rectangles and each other.
TEST(ChordOpsMiniatures, EveryItemCanBeReadInItsCell)
{
    // Every item of every table, as a teacher reads its miniature: each dot of the small
    // keyboard on a key of its own note (up to C6, the top of "Two octaves"), and on the staff
    // each head inside the row, heads in one column a line apart at least, so they can be
    // counted, and signs that never touch another sign or a head.
    const ItemTables items = BuiltInItemTables();
    // Key rectangles for a 208-pixel cell, used to find which key a dot's centre falls on.
    const std::vector<MiniatureKey> keys = PianoMiniatureKeys(208);
    // Searches from the back of the list, so where a later key's rectangle overlaps an earlier
    // one, the later key is found.
    const auto keyAt = [&](QPoint at) {
        // The black keys lie over the white ones.
        for (auto key = keys.rbegin(); key != keys.rend(); ++key)
            if (key->Rect.contains(at))
                return key->Note;
        return -1;
    };
    struct Table
    {
        const char* name;
        const ItemTable& table;
        bool asLine;
    };
    const Table tables[] = {{"chords", items.ChordIdentification, false},
                            {"inversions", items.ChordInversions, false},
                            {"intervals", items.IntervalIdentification, true},
                            {"scales", items.Scales, true}};
    for (const Table& t : tables) {
        for (int item = 1; item <= 60; ++item) {
            const std::vector<ItemNote> notes = t.table.Notes(item);
            if (notes.empty())
                continue;
            SCOPED_TRACE(std::string(t.name) + " " + std::to_string(item) + " " +
                         t.table.Name(item).toStdString());
            const std::vector<QPoint> dots = PianoMiniatureDots(notes);
            std::size_t d = 0;
            for (const ItemNote& note : notes) {
                // Notes below the small keyboard have no dot, so d is not advanced for them and
                // the dots stay matched to the remaining notes.
                if (note.Note < kMiniPianoLowest)
                    continue;
                // The dot's centre, in the keyboard's coordinates (drawn 2 pixels lower).
                EXPECT_EQ(keyAt(dots[d++] + QPoint(3, 1)), note.Note) << int(note.Note);
            }
            // Intervals and scales are laid out as lines and chords as stacked columns, matching
            // how each table is played.
            const StaffMiniature staff = StaffMiniatureOf(notes, t.asLine, 208);
            for (std::size_t i = 0; i < staff.Heads.size(); ++i) {
                const MiniatureHead& a = staff.Heads[i];
                // Each head, 5 pixels tall around its centre plus a pixel of margin, must fit
                // inside the row and within the 208-pixel width.
                EXPECT_GE(a.Centre.y() - 3, 0);
                EXPECT_LE(a.Centre.y() + 3, kMiniRowHeight);
                EXPECT_LE(a.Centre.x() + kMiniHeadWidth / 2, 208);
                const QRect headA(a.Centre.x() - kMiniHeadWidth / 2, a.Centre.y() - 2,
                                  kMiniHeadWidth, 5);
                // The test treats a nonzero Shift as a head with a sign: 15 pixels tall, ending at
                // SignRight.
                const QRect signA(a.SignRight - kMiniSignWidth + 1, a.Centre.y() - 7,
                                  kMiniSignWidth - 1, 15);
                if (a.Shift != 0) {
                    EXPECT_GE(signA.left(), 16) << "clear of the clef";
                }
                for (std::size_t j = 0; j < staff.Heads.size(); ++j) {
                    if (j == i)
                        continue;
                    const MiniatureHead& b = staff.Heads[j];
                    const QRect headB(b.Centre.x() - kMiniHeadWidth / 2, b.Centre.y() - 2,
                                      kMiniHeadWidth, 5);
                    // Each pair is checked once (j > i): heads in one column must be at least a
                    // staff line apart to be counted.
                    if (j > i && a.Centre.x() == b.Centre.x()) {
                        EXPECT_GE(std::abs(a.Centre.y() - b.Centre.y()), kMiniStaffLine)
                            << "heads " << i << " and " << j;
                    }
                    // Only a head with a sign has a sign to test against other heads and signs.
                    if (a.Shift == 0)
                        continue;
                    EXPECT_FALSE(signA.intersects(headB)) << "sign " << i << ", head " << j;
                    const QRect signB(b.SignRight - kMiniSignWidth + 1, b.Centre.y() - 7,
                                      kMiniSignWidth - 1, 15);
                    if (j > i && b.Shift != 0) {
                        EXPECT_FALSE(signA.intersects(signB)) << "signs " << i << ", " << j;
                    }
                }
            }
        }
    }
    // Confirms the intervals' highest note is 84, so the dot loop above reached the top of the
    // small keyboard.
    EXPECT_EQ(items.IntervalIdentification.Notes(25).back().Note, 84)
        << "the intervals reach two octaves, C6, and their dots were checked";
}

} // namespace
} // namespace pv
