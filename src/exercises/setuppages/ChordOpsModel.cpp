// The item setup page's rules.
#include "exercises/setuppages/ChordOpsModel.h"

#include "exercises/progressions/ProgressionNaming.h"
#include "exercises/setuppages/AkkProgEditModel.h"
#include "exercises/setuppages/ChordEditModel.h"
#include "music/notation/Guitar.h"
#include "music/notation/NotationTables.h"
#include "music/sequencer/MidiOut.h"

#include <algorithm>
#include <cstdlib>

namespace pv {

namespace {

/// What differs between the kinds the page shows.
struct PageKind
{
    // Selects the row; PageKindOf matches kinds by this field, and a kind absent from the table
    // finds no row.
    ExerciseKind Kind;
    // Becomes PageItemCount, which bounds the grid's rows, the item loops and which items a cell
    // or an edit may name.
    int ItemCount;
    // Becomes IntervalPage; any nonzero value makes ItemPlayMode play items ascending, zero plays
    // them harmonic.
    std::uint8_t IntervalPage;
    // Becomes FirstUserItem: items numbered from here up are user items, which the grid offers for
    // editing and AddNew fills; lower items can only be toggled.
    std::uint8_t FirstUserItem;
};
// One row per kind the page handles; LoadChordOps copies the matching row's counts into the model.
constexpr std::array<PageKind, 6> kPageKinds = {{
    {ExerciseKind::ChordIdentification, 60, 0, 28},
    {ExerciseKind::IntervalIdentification, 30, 1, 26},
    {ExerciseKind::IntervalComparison, 30, 1, 26},
    {ExerciseKind::ChordInversions, 60, 0, 27},
    {ExerciseKind::Scales, 60, 1, 32},
    {ExerciseKind::ChordProgressions, 60, 0, 36},
}};

// Linear search over the six rows; the nullptr for an unlisted kind makes LoadChordOps return
// without touching the page.
const PageKind* PageKindOf(ExerciseKind kind)
{
    const auto it = std::find_if(kPageKinds.begin(), kPageKinds.end(),
                                 [kind](const PageKind& k) { return k.Kind == kind; });
    return it != kPageKinds.end() ? &*it : nullptr;
}

/// The note table behind a kind's page: interval comparison asks the interval items.
const ItemTable* PageTable(const ItemTables& items, ExerciseKind kind)
{
    // Interval comparison has no table of its own, so its page reads the interval identification
    // items.
    if (kind == ExerciseKind::IntervalComparison)
        return &items.IntervalIdentification;
    return TableOfKind(items, kind);
}
// The writable twin used by StoreItems, so items edited on the comparison page land in the
// interval identification table.
ItemTable* PageTable(ItemTables& items, ExerciseKind kind)
{
    if (kind == ExerciseKind::IntervalComparison)
        return &items.IntervalIdentification;
    return TableOfKind(items, kind);
}

// ORed into AnswerInput for progressions on both load and store. It is the bit LoadOptionBlock
// reads into CheckBox12, so for progressions that box always loads checked.
constexpr std::uint8_t kNotesheetLockBit = 8;
// Added to the inversion index in ExtraOption; on load any value of 16 or more checks CheckBox15.
// Example: index 2 with the box on stores 242, and 242 reads back as low nibble 2 and box checked.
constexpr std::uint8_t kBassRootFlag = 240;
// Marker gap for root movement choices 3 and up; ComboBox1Change uses 1 for choices 0 to 2.
constexpr int kCyclicSpan = 11;
// Index of item 1, which CheckItemFlags selects when no item is left selected.
constexpr std::size_t kDefaultItem = 0;

// Column widths of the grid.
constexpr int kNumberWidth = 19;
// Used for the number column in the narrow layout of every kind but progressions, so that column
// takes almost no room.
constexpr int kHiddenNumberWidth = 1;
// The mark column's width in the wide layout and for progressions; kNarrowMarkWidth replaces it in
// the narrow non-progression layout.
constexpr int kMarkWidth = 65;
constexpr int kNarrowMarkWidth = 53;
// The name and structure widths are fixed for every kind but progressions, whose single name
// column switches between the two widths below.
constexpr int kNameWidth = 130;
constexpr int kStructureWidth = 208;
constexpr int kProgressionNameWidth = 320;
constexpr int kNarrowProgressionNameWidth = 290;
// The compact grid repeats a mark column of this width before each item's name column.
constexpr int kCompactMarkWidth = 30;
// Compact grids always use the piano height, whatever the view.
constexpr int kRowHeightPiano = 24;
constexpr int kRowHeightGuitar = 37;
constexpr int kRowHeightNotesheet = 42;
// Carried by the title-row cells of the mark, name and structure columns; the number column's
// title gets 0.
constexpr int kTitleIdMark = 301;
constexpr int kTitleIdName = 310;
constexpr int kTitleIdStructure = 320;

// The small keyboard's dot offsets by key index from F, and its black keys.
constexpr std::array<int, 12> kMiniKeyX = {2, 7, 13, 18, 24, 29, 35, 46, 51, 57, 62, 68};
// Indexed like kMiniKeyX by semitone above kMiniPianoLowest; a black key puts the dot at y 5
// instead of 13.
constexpr std::array<bool, 12> kMiniBlack = {false, true,  false, true,  false, true,
                                             false, false, true,  false, true,  false};

// Any nonzero byte counts as on, and Byte writes it back as 1, so a loaded 5 is stored as 1.
bool Set(std::uint8_t byte)
{
    return byte != 0;
}

std::uint8_t Byte(bool on)
{
    return on ? 1 : 0;
}

// Counts diatonic steps as octave * 7 plus the letter step of the flat spelling. The octave is
// floored even below zero: written -1 gives octave -((1 + 11) / 12) = -1 and key index
// PositiveMod(-1, 12) = 11, not octave 0.
int DiatonicIndex(int written)
{
    const int octave = written >= 0 ? written / 12 : -((-written + 11) / 12);
    return octave * 7 + FlatKeySpelling[static_cast<std::size_t>(PositiveMod(written, 12))].Step;
}

} // namespace

// Code 2 gives piano and code 4 guitar; every other code, unknown ones included, falls back to the
// notesheet.
PageView PageViewOfCode(int code)
{
    switch (code) {
    case 2:
        return PageView::Piano;
    case 4:
        return PageView::Guitar;
    default:
        return PageView::Notesheet;
    }
}

// Rows 1, 9 and 23 map two rows on (3, 11, 25) and rows 2, 10 and 24 two rows back (0, 8, 22).
// Every other row is clamped into 0 to kRootMovementRows - 1, so -5 gives 0.
int RootMovementChoice(int row)
{
    switch (row) {
    case 1:
    case 9:
    case 23:
        return row + 2;
    case 2:
    case 10:
    case 24:
        return row - 2;
    default:
        return std::clamp(row, 0, kRootMovementRows - 1);
    }
}

// ---- Miniatures ---------------------------------------------------------------------------

std::vector<QPoint> PianoMiniatureDots(const std::vector<ItemNote>& notes)
{
    // One dot per note the small keyboard can show, in input order.
    std::vector<QPoint> dots;
    for (const ItemNote& note : notes) {
        // Notes below the small keyboard have no key on it.
        if (note.Note < kMiniPianoLowest)
            continue;
        // Each octave is 77 pixels wide. Example: kMiniPianoLowest + 13 gives d 13, octave 1 and
        // key 1, so x = 77 + 7 = 84, and key 1 is black, so y = 5.
        const int d = note.Note - kMiniPianoLowest;
        const std::size_t k = static_cast<std::size_t>(d % 12);
        dots.push_back({d / 12 * 77 + kMiniKeyX[k], kMiniBlack[k] ? 5 : 13});
    }
    return dots;
}

std::vector<MiniatureGuitarDot> GuitarMiniatureDots(const std::vector<ItemNote>& notes)
{
    std::vector<MiniatureGuitarDot> dots;
    for (const ItemNote& note : notes) {
        // The note's string hint and the small neck's fret count decide the place; a note with no
        // place on this neck gets no dot.
        const std::optional<GuitarPlace> place =
            GuitarPlaceOf(note.Note, note.String, kMiniNeckFrets);
        if (!place)
            continue;
        const int string = place->String;
        const int fret = place->Fret;
        MiniatureGuitarDot dot;
        dot.String = string;
        dot.Fret = fret;
        // Open strings sit at x 3. A fretted dot sits half a fret width before its fret's position
        // past the nut, moved 2 more pixels left.
        const int x = fret == 0 ? 3 : kMiniNeckNut + kMiniNeckFret * fret - kMiniNeckFret / 2 - 2;
        // String 1 is at kMiniNeckTop - 2, and each higher string number is kMiniNeckString
        // further down.
        dot.At = {x, kMiniNeckTop + kMiniNeckString * (string - 1) - 2};
        // Two notes at one place stay apart: each later one 7 pixels further left.
        for (const MiniatureGuitarDot& earlier : dots)
            if (earlier.String == dot.String && earlier.Fret == dot.Fret)
                dot.At.rx() -= 7;
        dots.push_back(dot);
    }
    return dots;
}

std::vector<MiniatureKey> PianoMiniatureKeys(int cellWidth)
{
    // A white key's note is kMiniPianoLowest plus 12 per full group of seven keys plus this
    // table's entry for its place in the group.
    constexpr int kWhite = 11;
    constexpr std::array<int, 7> kWhiteSemitones = {0, 2, 4, 6, 7, 9, 11};
    std::vector<MiniatureKey> keys;
    // Rounded up, so a partly visible key still fills the right edge: a width of 100 draws (100 +
    // 10) / 11 = 10 white keys.
    const int whites = (cellWidth + kWhite - 1) / kWhite;
    for (int w = 0; w < whites; ++w)
        keys.push_back(
            {kMiniPianoLowest + 12 * (w / 7) + kWhiteSemitones[static_cast<std::size_t>(w % 7)],
             false, QRect(w * kWhite, 0, kWhite, kMiniPianoHeight)});
    // Black keys after F, G, A, C and D, where the next white key begins.
    for (int w = 0; w + 1 < whites; ++w) {
        const int place = w % 7;
        if (place == 3 || place == 6)
            continue;
        keys.push_back(
            {keys[static_cast<std::size_t>(w)].Note + 1, true, QRect(w * kWhite + 7, 0, 7, 11)});
    }
    return keys;
}

int MiniatureStaffY(int written, int bottom)
{
    // The diatonic index MiniatureStaffY measures from, so a note with this index sits on the line
    // at bottom.
    constexpr int kE4Index = 5 * 7 + 2;
    // Each diatonic step moves half a staff line: a note two steps above the reference sits one
    // kMiniStaffLine above bottom.
    return bottom - (DiatonicIndex(written) - kE4Index) * kMiniStaffLine / 2;
}

StaffMiniature StaffMiniatureOf(const std::vector<ItemNote>& notes, bool asLine, int cellWidth)
{
    StaffMiniature staff;
    // No notes gives the default staff with no heads.
    const int count = static_cast<int>(notes.size());
    if (count == 0)
        return staff;
    // The row holds every head: an item reaching past it moves its staff.
    constexpr int kMargin = 3;
    // The bounds start inverted, so the first head sets both. These first positions use
    // MiniatureStaffY's default bottom, before the staff has moved.
    int highest = kMiniRowHeight;
    int lowest = 0;
    for (const ItemNote& note : notes) {
        const int y = MiniatureStaffY(note.Note + note.Shift);
        highest = std::min(highest, y);
        lowest = std::max(lowest, y);
    }
    // The top overflow is checked first, so an item too tall at both ends only moves down.
    // Example: a top head at y -4 adds 3 - (-4) = 7 to Bottom.
    if (highest < kMargin)
        staff.Bottom += kMargin - highest;
    else if (lowest > kMiniRowHeight - kMargin)
        staff.Bottom -= lowest - (kMiniRowHeight - kMargin);

    const bool anySign = std::any_of(notes.begin(), notes.end(),
                                     [](const ItemNote& note) { return note.Shift != 0; });
    // In line mode the spacing spreads the heads over the cell width less 38 pixels, held between
    // 12 (14 if any head has a sign) and 22. Example: width 150 and 5 notes gives 112 / 4 = 28,
    // clamped to 22; width 80 gives 10, raised to 12.
    int step = 22;
    if (asLine && count > 1)
        step = std::clamp((cellWidth - 30 - 8) / (count - 1), anySign ? 14 : 12, 22);
    bool besidePrevious = false;
    for (int i = 0; i < count; ++i) {
        const ItemNote& note = notes[static_cast<std::size_t>(i)];
        const int y = MiniatureStaffY(note.Note + note.Shift, staff.Bottom);
        // A line starts at x 30 and steps right; a chord stacks every head at x 46.
        int x = asLine ? 30 + i * step : 46;
        // Heads a step apart would cover each other: the upper one goes beside the lower.
        const bool beside = !asLine && i > 0 && !besidePrevious &&
                            std::abs(staff.Heads.back().Centre.y() - y) < kMiniStaffLine;
        if (beside)
            x += kMiniHeadWidth;
        besidePrevious = beside;
        staff.Heads.push_back({QPoint(x, y), note.Shift, 0});
    }
    // In a line each sign sits just left of its own head, so no column search is needed.
    if (asLine) {
        for (MiniatureHead& head : staff.Heads)
            head.SignRight = head.Centre.x() - kMiniHeadWidth / 2 - 1;
        return staff;
    }
    // A chord's signs from the top down, each in the column nearest the heads where it clears
    // every sign already there by three spaces: a sign is about that tall.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < staff.Heads.size(); ++i)
        if (staff.Heads[i].Shift != 0)
            order.push_back(i);
    // Smaller y is higher on the staff, so the signs are placed from the top down.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return staff.Heads[a].Centre.y() < staff.Heads[b].Centre.y();
    });
    // The first column's right edge sits just left of an unmoved chord head at x 46; heads moved
    // beside keep their sign in these columns.
    const int firstColumnRight = 46 - kMiniHeadWidth / 2 - 1;
    std::vector<std::vector<int>> columns;
    for (const std::size_t i : order) {
        const int y = staff.Heads[i].Centre.y();
        std::size_t column = 0;
        // Greedy placement: the first column with no sign within three staff lines, or a new one
        // further left by kMiniSignWidth. Example with a line of 4: signs at y 10, 14 and 40 take
        // columns 0, 1 and 0.
        while (column < columns.size() &&
               std::any_of(columns[column].begin(), columns[column].end(),
                           [&](int other) { return std::abs(other - y) < 3 * kMiniStaffLine; }))
            ++column;
        if (column == columns.size())
            columns.emplace_back();
        columns[column].push_back(y);
        staff.Heads[i].SignRight = firstColumnRight - static_cast<int>(column) * kMiniSignWidth;
    }
    return staff;
}

// ---- The page -----------------------------------------------------------------------------

ChordOpsModel::ChordOpsModel(RangePicker& range) : m_range(range)
{
    // Hidden from the start, yet LoadOptionBlock still sets it and StoreOptionBlock writes its
    // state to AnswerInC.
    Controls.CheckBox3.Visible = false;
}

OptionBlock* ChordOpsModel::BlockOf(ExerciseSetup& setup) const
{
    // Null until LoadChordOps has accepted a kind; StoreChordOps returns at once on null.
    return m_kind ? OptionBlockOfKind(setup, *m_kind) : nullptr;
}

void ChordOpsModel::LoadItems(const ItemTables& items)
{
    if (!m_kind)
        return;
    // Progressions keep their chords in PageProgressions; PageItems keeps only their counts, with
    // every other part reset.
    if (*m_kind == ExerciseKind::ChordProgressions) {
        PageItems = ItemTable{};
        PageItems.Counts = items.ProgressionCounts;
        PageProgressions = items.Progressions;
    } else if (const ItemTable* table = PageTable(items, *m_kind)) {
        PageItems = *table;
    }
    // Counts from a damaged table or tutor never let a reader run past the twelve entries.
    for (std::uint8_t& count : PageItems.Counts)
        count = std::min<std::uint8_t>(count, static_cast<std::uint8_t>(kItemNoteCount));
}

void ChordOpsModel::StoreItems(ItemTables& items) const
{
    if (!m_kind)
        return;
    // The reverse of LoadItems: progressions write back their counts and chords, and other kinds
    // their whole table, through the same PageTable mapping.
    if (*m_kind == ExerciseKind::ChordProgressions) {
        items.ProgressionCounts = PageItems.Counts;
        items.Progressions = PageProgressions;
    } else if (ItemTable* table = PageTable(items, *m_kind)) {
        *table = PageItems;
    }
}

void ChordOpsModel::SanitizeRange()
{
    // A block from a damaged file or a tutor may hold any bytes: the page shows and keeps a
    // range its picture can show, lowest below highest.
    m_range.ClampToView();
}

// An unknown kind returns before any state changes. Otherwise the kind, item counts and selection
// are set and the items loaded before the controls, then each kind adjusts what LoadOptionBlock
// set up.
void ChordOpsModel::LoadChordOps(ExerciseKind kind, ExerciseSetup& setup, const ItemTables& items)
{
    const PageKind* page = PageKindOf(kind);
    if (page == nullptr)
        return;
    m_kind = kind;
    PageItemCount = page->ItemCount;
    IntervalPage = page->IntervalPage;
    FirstUserItem = page->FirstUserItem;
    SelectedItem = 0;
    SelectedColumn = 0;
    LoadItems(items);

    ChordOpsControls& c = Controls;
    // Scales disable the simultaneous play box, and StoreChordOps clears that play style for them.
    c.Akk_SimulCheck.Enabled = kind != ExerciseKind::Scales;
    // The extra box and the inversion list belong to intervals and progressions; every other
    // kind shows them off.
    c.CheckBox15 = PageControl{false, false, true};
    c.ComboBox2.Visible = kind == ExerciseKind::ChordProgressions;
    c.CheckBox1.Visible = false;

    // The block itself may be changed here: progressions get the lock bit, and LoadOptionBlock
    // writes back a sanitised RootMovement.
    OptionBlock& block = *OptionBlockOfKind(setup, kind);
    switch (kind) {
    case ExerciseKind::IntervalIdentification:
        LoadOptionBlock(block);
        c.CheckBox15.Enabled = true;
        // Any nonzero low nibble checks the box; StoreChordOps writes it back as 0 or 1.
        c.CheckBox15.Checked = (block.ExtraOption & 0x0F) != 0;
        break;
    case ExerciseKind::IntervalComparison:
        // Comparison reads only part of the block: the key signature goes to CheckBox1 instead of
        // CheckBox2, and the answer, tone and tonic boxes are disabled.
        for (std::size_t i = 0; i < kItemCount; ++i)
            ItemFlags[i] = Byte(Set(block.ItemFlags[i]));
        m_range.SetRange(block.LowestNote, block.HighestNote);
        SanitizeRange();
        c.Akk_SimulCheck.Checked = Set(block.PlayStyles[0]);
        c.Akk_OpCheck.Checked = Set(block.PlayStyles[1]);
        c.Akk_NedCheck.Checked = Set(block.PlayStyles[2]);
        c.CheckBox1 = PageControl{Set(block.ShowKeySignature), true, true};
        for (PageControl* off : {&c.CheckBox2, &c.CheckBox6, &c.CheckBox7, &c.CheckBox8,
                                 &c.RadioButton5, &c.RadioButton6})
            off->Enabled = false;
        c.CheckBox8.Checked = false;
        c.ComboBox1 = PageList{0, false, true};
        c.CheckBox9.Visible = false;
        m_range.SetMarkerGap(1);
        break;
    case ExerciseKind::ChordProgressions: {
        // Set before LoadOptionBlock reads AnswerInput, so CheckBox12 always loads checked for
        // progressions.
        block.AnswerInput = static_cast<std::uint8_t>(block.AnswerInput | kNotesheetLockBit);
        const int inversions = block.ExtraOption & 0x0F;
        // Low nibble 0 to 2 is the inversion choice; 3 to 15 fall back to 0. Example: 0xF2 selects
        // index 2 and checks the box.
        c.ComboBox2.Index = inversions >= 3 ? 0 : inversions;
        c.CheckBox15.Checked = block.ExtraOption >= 16;
        // LoadOptionBlock does not touch CheckBox15's checked state, but it does set the caption,
        // so the caption and the enable come after it.
        LoadOptionBlock(block);
        c.CheckBox15.Enabled = true;
        c.CheckBox15Caption = ExtraOptionCaption::BassRoot;
        break;
    }
    case ExerciseKind::Scales:
        LoadOptionBlock(block);
        c.CheckBox2.Enabled = true;
        c.CheckBox8 = PageControl{false, false, true};
        break;
    default:
        LoadOptionBlock(block);
        break;
    }
    // Runs after every branch so the tonic radio buttons follow the loaded box; on the comparison
    // page CheckBox8 is disabled, which disables them too.
    CheckBox8Click();
}

// Re-enables and shows the controls a previous comparison page disabled or hid, then reads every
// option the block holds.
void ChordOpsModel::LoadOptionBlock(OptionBlock& block)
{
    ChordOpsControls& c = Controls;
    c.CheckBox1.Visible = false;
    for (PageControl* on :
         {&c.CheckBox2, &c.CheckBox6, &c.CheckBox7, &c.CheckBox8, &c.RadioButton5, &c.RadioButton6})
        on->Enabled = true;
    c.CheckBox9.Visible = true;
    for (std::size_t i = 0; i < kItemCount; ++i)
        ItemFlags[i] = Byte(Set(block.ItemFlags[i]));
    m_range.SetRange(block.LowestNote, block.HighestNote);
    SanitizeRange();
    c.Akk_SimulCheck.Checked = Set(block.PlayStyles[0]);
    c.Akk_OpCheck.Checked = Set(block.PlayStyles[1]);
    c.Akk_NedCheck.Checked = Set(block.PlayStyles[2]);
    c.CheckBox2.Checked = Set(block.ShowKeySignature);
    c.CheckBox3.Checked = Set(block.AnswerInC);
    // Bit 0x80 is the master answer box and bits 0x01 to 0x08 are its four sub boxes;
    // CheckBox5Click then enables the sub boxes only when the master is on.
    c.CheckBox5.Checked = (block.AnswerInput & 0x80) != 0;
    c.CheckBox10.Checked = (block.AnswerInput & 0x01) != 0;
    c.CheckBox11.Checked = (block.AnswerInput & 0x02) != 0;
    c.CheckBox13.Checked = (block.AnswerInput & 0x04) != 0;
    c.CheckBox12.Checked = (block.AnswerInput & 0x08) != 0;
    CheckBox5Click();
    c.CheckBox6.Checked = Set(block.PlayToneOnClick);
    c.CheckBox7.Checked = Set(block.ShowFirstTone);
    c.CheckBox9.Checked = Set(block.AutoAnswer);
    c.CheckBox8.Checked = PlaysTonicReference(block.TonicReference);
    c.RadioButton6.Checked = TonicReferenceIsCadence(block.TonicReference);
    c.RadioButton5.Checked = !c.RadioButton6.Checked;
    // Sanitised in the block itself, so the page and the block agree before ComboBox1Change sets
    // the index and the marker gap from it.
    block.RootMovement = SanitizedRootMovement(block.RootMovement);
    c.ComboBox1 = PageList{block.RootMovement, true, true};
    ComboBox1Change(block.RootMovement);
    c.CheckBox15Caption = ExtraOptionCaption::DiatonicRoots;
}

// Writes every option from the controls; the range comes from what the picture shows, not from
// what the block held.
void ChordOpsModel::StoreOptionBlock(OptionBlock& block) const
{
    const ChordOpsControls& c = Controls;
    block.ItemFlags = ItemFlags;
    // Stored as shown: never a note the picture cannot show.
    const RangeSpan range = m_range.ShownRange();
    block.LowestNote = static_cast<std::uint8_t>(range.Low);
    block.HighestNote = static_cast<std::uint8_t>(range.High);
    block.PlayStyles = {Byte(c.Akk_SimulCheck.Checked), Byte(c.Akk_OpCheck.Checked),
                        Byte(c.Akk_NedCheck.Checked)};
    block.ShowKeySignature = Byte(c.CheckBox2.Checked);
    block.AnswerInC = Byte(c.CheckBox3.Checked);
    // AnswerInput is written as 0; for progressions StoreChordOps puts the lock bit back
    // afterwards.
    block.AnswerInput = 0;
    block.PlayToneOnClick = Byte(c.CheckBox6.Checked);
    block.ShowFirstTone = Byte(c.CheckBox7.Checked);
    block.AutoAnswer = Byte(c.CheckBox9.Checked);
    // Packs 1 for the tonic box, 16 for RadioButton5 and 32 for RadioButton6: the box on with the
    // cadence choice stores 33.
    block.TonicReference =
        static_cast<std::uint8_t>(Byte(c.CheckBox8.Checked) + 16 * Byte(c.RadioButton5.Checked) +
                                  32 * Byte(c.RadioButton6.Checked));
    block.RootMovement = SanitizedRootMovement(static_cast<std::uint8_t>(c.ComboBox1.Index));
}

// Clears the flag of every item without notes and of every item past the page's count.
void ChordOpsModel::CheckItemFlags()
{
    bool any = false;
    for (int item = 1; item <= PageItemCount; ++item) {
        std::uint8_t& flag = ItemFlags[static_cast<std::size_t>(item - 1)];
        if (NoteCount(item) == 0)
            flag = 0;
        any = any || flag != 0;
    }
    // The items past the page's count are never shown nor asked: none stays selected.
    for (std::size_t i = static_cast<std::size_t>(PageItemCount); i < kItemCount; ++i)
        ItemFlags[i] = 0;
    // If nothing stays selected, item 1 is selected whether or not it has notes, so a stored page
    // always asks for at least one item.
    if (!any)
        ItemFlags[kDefaultItem] = 1;
}

// CheckItemFlags runs first so the stored flags hold only shown items that have notes.
void ChordOpsModel::StoreChordOps(ExerciseSetup& setup, ItemTables& items)
{
    OptionBlock* block = BlockOf(setup);
    if (block == nullptr)
        return;
    CheckItemFlags();
    const ChordOpsControls& c = Controls;
    switch (*m_kind) {
    case ExerciseKind::IntervalIdentification:
        StoreOptionBlock(*block);
        StoreItems(items);
        // Overwrites the extra option with 0 or 1 after the shared store, dropping whatever other
        // bits it held.
        block->ExtraOption = Byte(c.CheckBox15.Checked);
        break;
    case ExerciseKind::IntervalComparison: {
        // Only the bytes this kind's page shows: the others keep what they hold.
        block->ItemFlags = ItemFlags;
        StoreItems(items);
        const RangeSpan range = m_range.ShownRange();
        block->LowestNote = static_cast<std::uint8_t>(range.Low);
        block->HighestNote = static_cast<std::uint8_t>(range.High);
        block->PlayStyles = {Byte(c.Akk_SimulCheck.Checked), Byte(c.Akk_OpCheck.Checked),
                             Byte(c.Akk_NedCheck.Checked)};
        block->ShowKeySignature = Byte(c.CheckBox1.Checked);
        block->RootMovement = SanitizedRootMovement(static_cast<std::uint8_t>(c.ComboBox1.Index));
        break;
    }
    case ExerciseKind::ChordProgressions:
        StoreOptionBlock(*block);
        StoreItems(items);
        // StoreOptionBlock has just zeroed AnswerInput, so the lock bit must be set again here.
        block->AnswerInput = static_cast<std::uint8_t>(block->AnswerInput | kNotesheetLockBit);
        // The inversion index is held to 0 to 2, then the flag is added: index 1 with the box on
        // gives 241.
        block->ExtraOption = static_cast<std::uint8_t>(std::clamp(c.ComboBox2.Index, 0, 2) +
                                                       (c.CheckBox15.Checked ? kBassRootFlag : 0));
        break;
    case ExerciseKind::Scales:
        StoreOptionBlock(*block);
        StoreItems(items);
        // Scales disable the simultaneous play box, so its play style is always stored off.
        block->PlayStyles[0] = 0;
        break;
    default:
        StoreOptionBlock(*block);
        StoreItems(items);
        break;
    }
}

// The index changes even when the range refuses the gap and false is returned.
bool ChordOpsModel::ComboBox1Change(int row)
{
    const int chosen = RootMovementChoice(row);
    Controls.ComboBox1.Index = chosen;
    // A cyclic or fixed root movement needs an octave to move in.
    const int span = chosen < 3 ? 1 : kCyclicSpan;
    if (!m_range.SetMarkerGap(span))
        return false;
    // Widened past the picture's highest note, the range moves down instead.
    m_range.ClampToView();
    return true;
}

void ChordOpsModel::CheckBox8Click()
{
    // The radio buttons follow the tonic box only while it is both checked and enabled.
    const bool on = Controls.CheckBox8.Checked && Controls.CheckBox8.Enabled;
    Controls.RadioButton5.Enabled = on;
    Controls.RadioButton6.Enabled = on;
}

void ChordOpsModel::CheckBox5Click()
{
    const bool on = Controls.CheckBox5.Checked;
    for (PageControl* box :
         {&Controls.CheckBox10, &Controls.CheckBox11, &Controls.CheckBox13, &Controls.CheckBox12})
        box->Enabled = on;
}

// Selects only items that have notes and clears the others up to the page's count; flags past the
// count stay as they are.
void ChordOpsModel::SelectAll()
{
    for (int item = 1; item <= PageItemCount; ++item)
        ItemFlags[static_cast<std::size_t>(item - 1)] = Byte(NoteCount(item) > 0);
}

void ChordOpsModel::DeselectAll()
{
    ItemFlags.fill(0);
}

// Picks the first user item with no notes, selects it and returns its number; with every user item
// filled, or no kind loaded, it returns nothing.
std::optional<int> ChordOpsModel::AddNew()
{
    if (!m_kind)
        return std::nullopt;
    for (int item = FirstUserItem; item <= PageItemCount; ++item) {
        if (NoteCount(item) != 0)
            continue;
        SelectedItem = item;
        const int perRow = Layout(PageView::Notesheet).ItemsPerRow;
        // Points at the item's name column. Compact example with 3 per row: item 29 gives 2 * (28
        // % 3) + 1 = 3. The full grid's name column is always 2.
        SelectedColumn = Compact ? 2 * ((item - 1) % perRow) + 1 : 2;
        return item;
    }
    return std::nullopt;
}

// Copies the saved block over the current one and reloads the page, which resets the selection and
// re-reads every item from the tables.
void ChordOpsModel::RestorePrevious(ExerciseSetup& current, const ExerciseSetup& saved,
                                    const ItemTables& items)
{
    if (!m_kind)
        return;
    // The options go back; the items made or changed on the page are the user's work, not
    // options, and stay (they reach the item tables when the page is stored).
    const ItemTable pageItems = PageItems;
    const std::array<ProgressionDefinition, kItemCount> pageProgressions = PageProgressions;
    *OptionBlockOfKind(current, *m_kind) = *OptionBlockOfKind(saved, *m_kind);
    LoadChordOps(*m_kind, current, items);
    PageItems = pageItems;
    PageProgressions = pageProgressions;
}

// ---- The grid -----------------------------------------------------------------------------

GridLayout ChordOpsModel::Layout(PageView view) const
{
    GridLayout layout;
    const bool wide = WideLayout != 0;
    const bool progressions = m_kind == ExerciseKind::ChordProgressions;
    using Role = GridColumn::Role;
    if (Compact) {
        layout.ItemsPerRow = progressions ? 2 : 3;
        const int nameWidth = progressions ? (wide ? 180 : 165) : (wide ? 110 : 100);
        for (int i = 0; i < layout.ItemsPerRow; ++i) {
            layout.Columns.push_back({Role::Mark, kCompactMarkWidth});
            layout.Columns.push_back({Role::Name, nameWidth});
        }
        // Rounded up: 60 items at 3 per row gives 20 rows, and 30 at 3 gives 10.
        layout.RowCount = (PageItemCount + layout.ItemsPerRow - 1) / layout.ItemsPerRow;
        layout.RowHeight = kRowHeightPiano;
        return layout;
    }
    if (progressions) {
        layout.Columns = {{Role::Number, kNumberWidth},
                          {Role::Mark, kMarkWidth},
                          {Role::Name, wide ? kProgressionNameWidth : kNarrowProgressionNameWidth}};
    } else {
        layout.Columns = {{Role::Number, wide ? kNumberWidth : kHiddenNumberWidth},
                          {Role::Mark, wide ? kMarkWidth : kNarrowMarkWidth},
                          {Role::Name, kNameWidth},
                          {Role::Structure, kStructureWidth}};
    }
    layout.FixedRows = 1;
    // One title row, then one row per item, so in the full grid the row number equals the item
    // number.
    layout.RowCount = PageItemCount + 1;
    switch (view) {
    case PageView::Piano:
        layout.RowHeight = kRowHeightPiano;
        break;
    case PageView::Guitar:
        layout.RowHeight = kRowHeightGuitar;
        break;
    case PageView::Notesheet:
        layout.RowHeight = kRowHeightNotesheet;
        break;
    }
    return layout;
}

// Compact: item = perRow * row + column / 2 + 1, so row 2, column 3 with 3 per row is item 8. Full
// grid: the row itself, so the title row 0 gives 0. Any result outside 1 to PageItemCount gives 0.
int ChordOpsModel::ItemOfCell(int column, int row) const
{
    if (column < 0 || row < 0)
        return 0;
    int item = 0;
    if (Compact) {
        const int perRow = m_kind == ExerciseKind::ChordProgressions ? 2 : 3;
        if (column >= 2 * perRow)
            return 0;
        item = perRow * row + column / 2 + 1;
    } else {
        item = row;
    }
    return item >= 1 && item <= PageItemCount ? item : 0;
}

// A cell outside the grid, or one whose item ItemOfCell rejects, comes back default-built.
GridCell ChordOpsModel::Cell(PageView view, int column, int row) const
{
    GridCell cell;
    const GridLayout layout = Layout(view);
    if (column < 0 || column >= static_cast<int>(layout.Columns.size()) || row < 0 ||
        row >= layout.RowCount)
        return cell;
    const GridColumn::Role role = layout.Columns[static_cast<std::size_t>(column)].What;
    // Title cells carry only the column's title id; the number column's is 0.
    if (row < layout.FixedRows) {
        cell.Ink = CellInk::Title;
        switch (role) {
        case GridColumn::Role::Mark:
            cell = {GridCell::Kind::Title, 0, kTitleIdMark, false, CellInk::Title};
            break;
        case GridColumn::Role::Name:
            cell = {GridCell::Kind::Title, 0, kTitleIdName, false, CellInk::Title};
            break;
        case GridColumn::Role::Structure:
            cell = {GridCell::Kind::Title, 0, kTitleIdStructure, false, CellInk::Title};
            break;
        case GridColumn::Role::Number:
            cell = {GridCell::Kind::Title, 0, 0, false, CellInk::Title};
            break;
        }
        return cell;
    }
    const int item = ItemOfCell(column, row);
    if (item == 0)
        return cell;
    cell.Item = item;
    cell.Selected = ItemFlags[static_cast<std::size_t>(item - 1)] != 0;
    // Items below FirstUserItem are built-in; user items are inked by whether they hold notes yet.
    cell.Ink = !IsUserItem(item)     ? CellInk::BuiltIn
               : NoteCount(item) > 0 ? CellInk::User
                                     : CellInk::Empty;
    switch (role) {
    case GridColumn::Role::Number:
        cell.What = GridCell::Kind::Number;
        break;
    case GridColumn::Role::Mark:
        cell.What = GridCell::Kind::Mark;
        break;
    case GridColumn::Role::Name:
        cell.What = GridCell::Kind::Name;
        break;
    case GridColumn::Role::Structure:
        cell.What = GridCell::Kind::Structure;
        break;
    }
    return cell;
}

bool ChordOpsModel::IsUserItem(int item) const
{
    return item >= FirstUserItem;
}

int ChordOpsModel::NoteCount(int item) const
{
    return PageItems.NoteCount(item);
}

QString ChordOpsModel::ItemName(int item) const
{
    // A progression's name is built from its chords; other items use their stored name with every
    // '&' removed.
    if (m_kind == ExerciseKind::ChordProgressions) {
        const std::vector<ProgressionChord> chords = ItemChords(item);
        return ProgressionName(chords, static_cast<int>(chords.size()));
    }
    QString name = PageItems.Name(item);
    name.remove(QLatin1Char('&'));
    return name;
}

std::vector<ItemNote> ChordOpsModel::ItemNotes(int item) const
{
    return PageItems.Notes(item);
}

std::vector<ProgressionChord> ChordOpsModel::ItemChords(int item) const
{
    // Items outside 1 to kItemCount have no chords; the count comes from PageItems.Counts, capped
    // at kItemNoteCount.
    if (item < 1 || item > static_cast<int>(kItemCount))
        return {};
    const ProgressionDefinition& p = PageProgressions[static_cast<std::size_t>(item - 1)];
    const std::size_t count =
        std::min<std::size_t>(PageItems.Counts[static_cast<std::size_t>(item - 1)], kItemNoteCount);
    return {p.Chords.begin(), p.Chords.begin() + static_cast<std::ptrdiff_t>(count)};
}

// Records what was pressed; GridMouseUp compares against it.
void ChordOpsModel::GridMouseDown(int column, int row)
{
    SelectedItem = ItemOfCell(column, row);
    SelectedColumn = column;
}

GridRelease ChordOpsModel::GridMouseUp(bool rightButton, int column, int row)
{
    // The right button plays the item pressed on, wherever it is released, as long as it has
    // notes.
    if (rightButton) {
        if (SelectedItem != 0 && NoteCount(SelectedItem) > 0)
            return {GridRelease::Action::Play, SelectedItem};
        return {};
    }
    const int item = ItemOfCell(column, row);
    // A left release on a different item than the press does nothing, so dragging off a cell
    // cancels it.
    if (item == 0 || item != SelectedItem)
        return {};
    return EditItem(column, row);
}

GridRelease ChordOpsModel::EditItem(int column, int row)
{
    const int item = ItemOfCell(column, row);
    if (item == 0)
        return {};
    // In the compact grid even columns are marks; in the full grid the number and mark columns
    // both toggle.
    const bool markColumn = Compact ? column % 2 == 0 : column <= 1;
    // Built-in items, mark cells and pages without EditRight flip the selection flag instead of
    // editing.
    if (!IsUserItem(item) || markColumn || !EditRight) {
        std::uint8_t& flag = ItemFlags[static_cast<std::size_t>(item - 1)];
        flag = Byte(flag == 0);
        return {GridRelease::Action::Toggled, item};
    }
    if (m_kind == ExerciseKind::ChordProgressions)
        return {GridRelease::Action::EditProgression, item};
    return {GridRelease::Action::EditItem, item};
}

TPlayMode ChordOpsModel::ItemPlayMode() const
{
    return IntervalPage != 0 ? TPlayMode::Ascending : TPlayMode::Harmonic;
}

// Items without notes play nothing. The queue is stopped before any new notes are queued and
// started after them.
void ChordOpsModel::PlayItem(int item, bool guitar, const ItemTable& chordItems,
                             TMidiOut& midiOut) const
{
    if (NoteCount(item) == 0)
        return;
    midiOut.StopQueue();
    if (m_kind == ExerciseKind::ChordProgressions) {
        QueueProgression(ItemChords(item), chordItems, guitar, midiOut);
    } else {
        std::vector<TNoteRec> recs;
        for (const ItemNote& note : ItemNotes(item)) {
            TNoteRec rec;
            // Each note keeps its shift and string, so the guitar sound can use the string the
            // item names.
            rec.Pitch = {static_cast<std::int8_t>(note.Note), note.Shift};
            rec.GuitarString = note.String;
            recs.push_back(rec);
        }
        midiOut.PlayNotes(recs, static_cast<std::uint8_t>(recs.size()), ItemPlayMode(), guitar);
    }
    midiOut.StartQueue();
}

// Accepts only user items within the page's count, and never on the progression page.
void ChordOpsModel::TakeEditedItem(int item, const QString& name,
                                   const std::vector<ItemNote>& notes)
{
    if (!IsUserItem(item) || item > PageItemCount || m_kind == ExerciseKind::ChordProgressions)
        return;
    const std::size_t at = static_cast<std::size_t>(item - 1);
    const std::size_t count = std::min(notes.size(), kItemNoteCount);
    // The name is cut to the table's capacity and notes past kItemNoteCount are dropped; a fresh
    // definition resets the unused note slots.
    PageItems.Names[at] = name.left(static_cast<int>(kItemNameCapacity));
    PageItems.Counts[at] = static_cast<std::uint8_t>(count);
    ItemDefinition definition;
    std::copy_n(notes.begin(), count, definition.Notes.begin());
    PageItems.Items[at] = definition;
    UserItemsChanged = true;
}

// The progression counterpart of TakeEditedItem: only user items within the count, only on the
// progression page, at most kItemNoteCount chords.
void ChordOpsModel::TakeEditedProgression(int item, const std::vector<ProgressionChord>& chords)
{
    if (!IsUserItem(item) || item > PageItemCount || m_kind != ExerciseKind::ChordProgressions)
        return;
    const std::size_t at = static_cast<std::size_t>(item - 1);
    const std::size_t count = std::min(chords.size(), kItemNoteCount);
    ProgressionDefinition definition;
    std::copy_n(chords.begin(), count, definition.Chords.begin());
    PageProgressions[at] = definition;
    PageItems.Counts[at] = static_cast<std::uint8_t>(count);
    UserItemsChanged = true;
}

} // namespace pv
