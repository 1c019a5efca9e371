// The item setup page and its editors as the user sees and uses them: the grid in both
// layouts with each answer view's miniatures and range picture, clicks on the grid, a chord
// written in the item editor, the editors' pictures, and a long progression kept whole.
#include "exercises/ui/TAkkProgEdit.h"
#include "exercises/ui/TChordEdit.h"
#include "exercises/ui/TChordOps.h"
#include "music/strings/UIStrings.h"
#include "music/ui/TRangeBox.h"
#include "support/ExerciseHostFake.h"
#include "support/ScriptedPrompts.h"
#include "support/TestOutput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

namespace pv {
namespace {

using test::Mouse;

// Grabs the widget as it is painted now and writes it as a PNG under the test output directory; a
// failed save fails the test but lets it run on.
void Save(QWidget& widget, const QString& name)
{
    EXPECT_TRUE(widget.grab().toImage().save(test::TestOutputDir() + name));
}

// Sends a press and then a release at the same point with the same button, so a widget that acts
// only on release still sees one whole click.
void Click(QWidget& widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    Mouse(widget, QEvent::MouseButtonPress, at, button);
    Mouse(widget, QEvent::MouseButtonRelease, at, button);
}

// Holds everything the page's context refers to. C++ builds members in the order they are declared
// and destroys them in reverse, so every object the context names exists before `page` and
// outlives it.
class PageRig
{
public:
    PageRig()
    {
        // By the time this body runs, every member, `page` included, is already constructed; the
        // six inversion names are in the table before any LoadChordOps call.
        const char* inversions[] = {"Root position", "1st inversion", "2nd inversion",
                                    "3rd inversion", "4th inversion", "5th inversion"};
        for (std::size_t i = 0; i < 6; ++i)
            strings.StrInversionNames[i] = QString::fromLatin1(inversions[i]);
        // The page is sized, shown and laid out before any test asks for cell rectangles or clicks
        // at points computed from them.
        page.resize(1000, 720);
        page.show();
        QApplication::processEvents();
    }

    /// The centre of an item's cell in a grid column (normal view).
    QPoint CellCentre(int item, int column)
    {
        // Items are numbered from 1 and rows from 0, so item 9 is row 8.
        const QModelIndex index = page.DrawGrid1->model()->index(item - 1, column);
        // A cell scrolled out of the viewport has a visual rectangle outside it, so the row is
        // scrolled in before its centre is taken.
        page.DrawGrid1->scrollTo(index);
        return page.DrawGrid1->visualRect(index).center();
    }

    // StoreChordOps writes into this setup, and the tests read the result from CurrentSetup.
    SetupState setup;
    // The page loads items from these tables, and its stored user items appear here after
    // StoreChordOps.
    ItemTables items = BuiltInItemTables();
    NoKeysHeld keys;
    UIStringTable strings;
    test::ScriptedPrompts prompts;
    // The context lambda reads this value on each call, so a test can change it before a load. The
    // cases pair 2 with the piano, 4 with the guitar and 8 with the staff.
    int view = 8;
    NoteSpacing spacing;
    // With no runner set, every dialog the page opens comes back rejected.
    std::function<int(QDialog&)> runner;
    // The open callback adds one to `opened` when passed true and one to `closed` when passed
    // false.
    int opened = 0;
    int closed = 0;
    TChordOps page{ChordOpsContext{
        setup, items, nullptr, keys, spacing, strings, prompts, [this] { return view; },
        [] { return true; },
        [this](QDialog& dialog) { return runner ? runner(dialog) : int(QDialog::Rejected); },
        [this](bool open) { (open ? opened : closed) += 1; }}};
};

TEST(TChordOps, TheGridShowsEachAnswerViewInBothLayouts)
{
    PageRig rig;
    // A user chord of our own beside the built-in block's extra ones.
    rig.items.ChordIdentification.Counts[31] = 4;
    // Counts[31] is 4, matching the four notes filled in below, so item 32 is a four-note chord
    // with this name.
    rig.items.ChordIdentification.Names[31] = QStringLiteral("mi7 of my own");
    rig.items.ChordIdentification.Items[31].Notes[0] = {60, 0, 0, 5};
    rig.items.ChordIdentification.Items[31].Notes[1] = {63, 1, 0, 4};
    rig.items.ChordIdentification.Items[31].Notes[2] = {67, 0, 0, 3};
    rig.items.ChordIdentification.Items[31].Notes[3] = {70, 1, 0, 2};
    struct Case
    {
        const char* name;
        int view;
        RangeView range;
        int rowHeight;
    };
    // The expected row height of the normal layout differs by view; the compact layout uses 24 in
    // every view.
    const Case cases[] = {{"staff", 8, RangeView::Staff, 42},
                          {"guitar", 4, RangeView::Guitar, 37},
                          {"piano", 2, RangeView::Piano, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.view = c.view;
        // Compact is set on the model before each load, because the load builds the grid's layout
        // from it.
        for (bool compact : {false, true}) {
            rig.page.Model().Compact = compact;
            rig.page.LoadChordOps(ExerciseKind::ChordIdentification);
            QApplication::processEvents();
            EXPECT_EQ(rig.page.PaintBox1->View(), c.range);
            // The compact layout hides the column headings.
            EXPECT_EQ(rig.page.DrawGrid1->horizontalHeader()->isVisible(), !compact);
            EXPECT_EQ(rig.page.DrawGrid1->verticalHeader()->defaultSectionSize(),
                      compact ? 24 : c.rowHeight);
            Save(rig.page,
                 QStringLiteral("chordpage-%1-%2.png")
                     .arg(QString::fromLatin1(c.name),
                          compact ? QStringLiteral("compact") : QStringLiteral("normal")));
            Save(*rig.page.PaintBox1,
                 QStringLiteral("chordpage-range-%1.png").arg(QString::fromLatin1(c.name)));
        }
    }
    // The layout goes back to normal before the text checks: column 2 is headed "Name", and row 31
    // is item 32, the chord added above.
    rig.page.Model().Compact = false;
    rig.page.LoadChordOps(ExerciseKind::ChordIdentification);
    EXPECT_EQ(rig.page.DrawGrid1->model()->headerData(2, Qt::Horizontal).toString(),
              QStringLiteral("Name"));
    EXPECT_EQ(rig.page.DrawGrid1->model()->data(rig.page.DrawGrid1->model()->index(31, 2)),
              QStringLiteral("mi7 of my own"));
}

TEST(TChordOps, ProgressionsAndScalesHaveTheirOwnPage)
{
    PageRig rig;
    rig.page.LoadChordOps(ExerciseKind::ChordProgressions);
    QApplication::processEvents();
    EXPECT_TRUE(rig.page.ComboBox2->isVisible());
    // The progression grid has three columns.
    EXPECT_EQ(rig.page.DrawGrid1->model()->columnCount(), 3);
    EXPECT_EQ(rig.page.CheckBox15->text(), QStringLiteral("Add the root in the bass"));
    Save(rig.page, QStringLiteral("chordpage-progressions.png"));
    rig.page.LoadChordOps(ExerciseKind::Scales);
    QApplication::processEvents();
    // On the scales page the extra combo box is hidden and the simultaneous check box is disabled.
    EXPECT_FALSE(rig.page.ComboBox2->isVisible());
    EXPECT_FALSE(rig.page.Akk_SimulCheck->isEnabled());
    Save(rig.page, QStringLiteral("chordpage-scales.png"));
}

TEST(TChordOps, ClicksOnTheGridTickItemsAndTheControlsReachTheSetup)
{
    PageRig rig;
    rig.page.LoadChordOps(ExerciseKind::ChordIdentification);
    QApplication::processEvents();
    QWidget& grid = *rig.page.DrawGrid1->viewport();
    // Item 9 (flag index 8) starts unticked, so the tick seen after the click comes from the
    // click.
    ASSERT_EQ(rig.setup.CurrentSetup.ChordIdentification.ItemFlags[8], 0);
    // A left click on the name column toggles the item's tick, not only its mark column.
    Click(grid, rig.CellCentre(9, 2)); // a built-in chord's name
    // Column 1 of item 1 is its mark: the click turns item 1's flag from on to off.
    Click(grid, rig.CellCentre(1, 1)); // the first chord's mark: off
    rig.page.CheckBox9->click();       // answer automatically
    // setCurrentIndex does not emit activated, so the test emits it by hand. Index 10 is a heading
    // row, and the page moves the choice to index 8.
    rig.page.ComboBox1->setCurrentIndex(10);
    emit rig.page.ComboBox1->activated(10); // the heading row: moves to Descending 2nd
    EXPECT_EQ(rig.page.ComboBox1->currentIndex(), 8);
    // The page's state reaches the setup only when StoreChordOps copies it there.
    rig.page.StoreChordOps();
    const OptionBlock& block = rig.setup.CurrentSetup.ChordIdentification;
    EXPECT_EQ(block.ItemFlags[8], 1);
    EXPECT_EQ(block.ItemFlags[0], 0);
    // Item 2 was not clicked, so its flag of 1 is as loaded.
    EXPECT_EQ(block.ItemFlags[1], 1);
    EXPECT_EQ(block.AutoAnswer, 1);
    EXPECT_EQ(block.RootMovement, 8);
    // With root movement 8 chosen, the stored range spans at least 11 semitones.
    EXPECT_GE(block.HighestNote - block.LowestNote, 11) << "a cyclic movement needs an octave";

    // The right button plays and changes nothing.
    Click(grid, rig.CellCentre(9, 2), Qt::RightButton);
    // After the right click, item 9's flag is still 1, the value the earlier left click set.
    rig.page.StoreChordOps();
    EXPECT_EQ(rig.setup.CurrentSetup.ChordIdentification.ItemFlags[8], 1);
}

TEST(TChordOps, ARangeMarkerDraggedFarPastEachPictureStopsAtItsEdgeAndIsStoredSo)
{
    PageRig rig;
    struct Case
    {
        const char* name;
        int view;
        QPoint past; ///< relative to the picture's bottom right (x, y > 0) or its top left
        int high;
    };
    // Each case's `high` is the note at the picture's far edge, where the marker must stop: 88 for
    // piano and staff, 84 for guitar.
    const Case cases[] = {{"piano, right", 2, QPoint(600, -20), 88},
                          {"guitar, right and above", 4, QPoint(600, -300), 84},
                          {"staff, above and right", 8, QPoint(600, -300), 88}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.view = c.view;
        // The range is reset on each pass, because the previous case's drag left HighestNote at
        // its edge.
        rig.setup.CurrentSetup.ChordIdentification.LowestNote = 53;
        rig.setup.CurrentSetup.ChordIdentification.HighestNote = 72;
        rig.page.LoadChordOps(ExerciseKind::ChordIdentification);
        QApplication::processEvents();
        TRangeBox& box = *rig.page.PaintBox1;
        RangePicker& picker = rig.page.Range();
        box.grab(); // drawing places the staff heads for the mouse
        // The press starts on the current high marker: the piano dot for note 72 plus a few pixels
        // inward, the guitar dot's position, or the staff head the picker placed while drawing.
        const QPoint from = c.view == 2   ? PianoRangeDot(72) + QPoint(3, 3)
                            : c.view == 4 ? GuitarRangeDotOf(72).At + QPoint(2, 2)
                                          : QPoint(picker.RangeHigh.X, picker.RangeHigh.Y);
        // x is the box width plus 600, so the end point lies far right of the picture; a negative
        // y puts it above the top.
        const QPoint past(box.width() + c.past.x(), c.past.y());
        // The box holds the mouse while its button is down: the moves reach it far outside.
        Mouse(box, QEvent::MouseButtonPress, from);
        // A move to the midpoint comes first, so the drag passes through an intermediate step
        // before going far outside.
        Mouse(box, QEvent::MouseMove, (from + past) / 2);
        Mouse(box, QEvent::MouseMove, past);
        Mouse(box, QEvent::MouseButtonRelease, past);
        // The picker keeps the clamped note, and StoreChordOps carries the same value into the
        // setup.
        EXPECT_EQ(picker.HighNote(), c.high);
        rig.page.StoreChordOps();
        EXPECT_EQ(rig.setup.CurrentSetup.ChordIdentification.HighestNote, c.high);
        Save(box, QStringLiteral("chordpage-range-dragged-past-%1.png").arg(c.view));
    }
}

/// The y of a natural note's head on the editor's staff.
int HeadY(TChordEdit& editor, int note)
{
    // Draws one natural note with the editor's sheet and returns the y that Draw filled into the
    // record, which is where a click places that note.
    TSheet probe = editor.Model().Sheet();
    std::vector<TNoteRec> notes(1);
    notes[0].Pitch = TPitch{static_cast<std::int8_t>(note), 0};
    probe.Draw(notes, 1);
    return notes[0].Y;
}

TEST(TChordOps, AddNewOpensTheEditorAndItsChordComesBackGreen)
{
    PageRig rig;
    rig.page.LoadChordOps(ExerciseKind::ChordIdentification);
    QApplication::processEvents();
    int runs = 0;
    // The runner plays the user inside the modal editor: it clicks three heads, names the chord,
    // presses OK, and returns the dialog's result to the page.
    rig.runner = [&](QDialog& dialog) {
        ++runs;
        auto* editor = qobject_cast<TChordEdit*>(&dialog);
        EXPECT_NE(editor, nullptr);
        if (editor == nullptr)
            return int(QDialog::Rejected);
        // While the runner is inside the dialog, the page reports its item editor as open.
        EXPECT_TRUE(rig.page.ItemEditorOpen()) << "MIDI input goes to the editor meanwhile";
        editor->show();
        QApplication::processEvents();
        TChordEditPicture& staff = *editor->PaintBox1;
        // D, F and A are clicked at the staff's horizontal middle, on the y each head is drawn at.
        for (int note : {62, 65, 69})
            Click(staff, QPoint(staff.width() / 2, HeadY(*editor, note)));
        editor->Edit1->setText(QStringLiteral("D minor mine"));
        Save(*editor, QStringLiteral("chordedit-added.png"));
        editor->BitBtn1->click();
        return dialog.result();
    };
    // The add button opens the editor through the runner exactly once, with one open and one close
    // callback.
    rig.page.SpeedButton4->click();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(rig.opened, 1);
    EXPECT_EQ(rig.closed, 1);
    EXPECT_FALSE(rig.page.ItemEditorOpen());
    EXPECT_TRUE(rig.page.UserItemsChanged());
    const ChordOpsModel& model = rig.page.Model();
    // The new chord lands as item 32 with the three clicked notes, and its grid cell is drawn in
    // the user ink.
    ASSERT_EQ(model.NoteCount(32), 3);
    EXPECT_EQ(model.ItemName(32), QStringLiteral("D minor mine"));
    EXPECT_EQ(model.Cell(PageView::Notesheet, 2, 32).Ink, CellInk::User);
    rig.page.StoreChordOps();
    // StoreChordOps writes the new item into the tables the page loaded from.
    EXPECT_EQ(rig.items.ChordIdentification.NoteCount(32), 3);
    Save(rig.page, QStringLiteral("chordpage-with-own-chord.png"));

    // Cancel leaves the item as it was.
    rig.runner = [](QDialog& dialog) {
        dialog.reject();
        return dialog.result();
    };
    // A click on item 32's column 3 opens the editor again (opened becomes 2); the runner cancels,
    // and the item keeps its three notes.
    Click(*rig.page.DrawGrid1->viewport(), rig.CellCentre(32, 3));
    EXPECT_EQ(model.NoteCount(32), 3);
    EXPECT_EQ(rig.opened, 2);
}

TEST(TChordOps, AProgressionOfMoreThanFiveChordsIsKeptAndNotEdited)
{
    PageRig rig;
    // Index 39 is item 40. It gets seven chords, two more than the editor's five, with pitches 60
    // to 66.
    rig.items.ProgressionCounts[39] = 7;
    for (std::size_t k = 0; k < 7; ++k)
        rig.items.Progressions[39].Chords[k] = {static_cast<std::uint8_t>(60 + k), 0, 0, 0};
    rig.page.LoadChordOps(ExerciseKind::ChordProgressions);
    QApplication::processEvents();
    int runs = 0;
    rig.runner = [&](QDialog&) {
        ++runs;
        return int(QDialog::Accepted);
    };
    // The editor never runs for this item; the user gets one info prompt instead.
    Click(*rig.page.DrawGrid1->viewport(), rig.CellCentre(40, 2));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(rig.prompts.Count(QStringLiteral("info")), 1);
    rig.page.StoreChordOps();
    // StoreChordOps keeps all seven chords.
    EXPECT_EQ(rig.items.ProgressionCount(40), 7);
}

TEST(TChordEdit, TheEditorsPicturesInEachViewAndInInversionMode)
{
    NoKeysHeld keys;
    const ItemTables items = BuiltInItemTables();
    const std::array<QString, 6> names = {
        QStringLiteral("Root position"), QStringLiteral("1st inversion"),
        QStringLiteral("2nd inversion"), QStringLiteral("3rd inversion"),
        QStringLiteral("4th inversion"), QStringLiteral("5th inversion")};
    struct Case
    {
        const char* file;
        EditView view;
        bool inversions;
        ExerciseKind kind;
    };
    const Case cases[] = {
        {"chordedit-staff.png", EditView::Staff, false, ExerciseKind::ChordIdentification},
        {"chordedit-piano.png", EditView::Piano, false, ExerciseKind::ChordIdentification},
        {"chordedit-guitar.png", EditView::Guitar, false, ExerciseKind::ChordIdentification},
        {"chordedit-scale-staff.png", EditView::Staff, false, ExerciseKind::Scales},
        {"chordedit-inversion.png", EditView::Staff, true, ExerciseKind::ChordInversions},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        NoteSpacing spacing;
        TChordEdit editor(keys, spacing, nullptr);
        ChordEditModel::Options options;
        options.Kind = c.kind;
        options.View = c.view;
        options.InversionMode = c.inversions;
        // Inversion mode takes an inversion item, the scales case a scale, and the rest chord 13;
        // all open with the same name.
        const std::vector<ItemNote> notes = c.inversions ? items.ChordInversions.Notes(12)
                                            : c.kind == ExerciseKind::Scales
                                                ? items.Scales.Notes(9)
                                                : items.ChordIdentification.Notes(13);
        editor.Open(options, notes, QStringLiteral("mi7(b5)"), items.ChordIdentification, names);
        editor.show();
        QApplication::processEvents();
        // The inversion combo shows only in inversion mode, and SpeedButton1 only on the staff
        // outside it.
        EXPECT_EQ(editor.ComboBox1->isVisible(), c.inversions);
        EXPECT_EQ(editor.SpeedButton1->isVisible(), !c.inversions && c.view == EditView::Staff);
        if (c.inversions) {
            EXPECT_EQ(editor.Edit1->text(), QStringLiteral("mi7(b5)"))
                << "an inversion item opens with its own name";
            EXPECT_EQ(editor.Model().NoteCount(), 4);
            // Another inversion names the item after itself; the name can then be written.
            editor.InversionButtons[1]->click();
            // Picking the 1st inversion replaces the name with chord 9's name and the inversion
            // name in brackets.
            EXPECT_EQ(editor.Edit1->text(),
                      items.ChordIdentification.Name(9) + QStringLiteral(" (1st inversion)"));
            editor.InversionButtons[0]->click();
            // For root position the bracket text is lower case, not the table's "Root position".
            EXPECT_EQ(editor.Edit1->text(),
                      items.ChordIdentification.Name(9) + QStringLiteral(" (root position)"))
                << "in the case of the built-in names, \"Major (root)\"";
            EXPECT_FALSE(editor.Edit1->isReadOnly());
            const QString typed = QStringLiteral("maj7 over its bass");
            editor.Edit1->setText(typed);
            // setText does not emit textEdited, so the test emits it by hand, marking the name as
            // typed by the user; playing afterwards keeps it.
            emit editor.Edit1->textEdited(typed);
            editor.SpeedButton3->click(); // playing keeps what was typed
            EXPECT_EQ(editor.NameText(), typed);
        }
        Save(editor, QString::fromLatin1(c.file));
    }
}

TEST(TAkkProgEdit, FiveChordsAndTheirText)
{
    UIStringTable strings;
    // The progression editor's three captions are set here, since the rest of the string table is
    // left as constructed.
    strings.StrProgressionCaption1 = QStringLiteral("Number of chords:");
    strings.StrProgressionCaption2 = QStringLiteral("Chord:");
    strings.StrProgressionCaption3 = QStringLiteral("Alteration:");
    const ItemTables items = BuiltInItemTables();
    TAkkProgEdit editor(strings, items.ChordIdentification, nullptr);
    editor.Open(items.ProgressionChords(33)); // C - Am - F - G - C
    editor.show();
    QApplication::processEvents();
    // A five-chord progression sets the slider to 5, enables all the step boxes, and lists five
    // roman-numeral steps.
    EXPECT_EQ(editor.TrackBar1->value(), 5);
    EXPECT_EQ(editor.Label11->text(), QStringLiteral("I - VI mi - IV - V - I"));
    for (QComboBox* box : editor.StepBoxes)
        EXPECT_TRUE(box->isEnabled());
    Save(editor, QStringLiteral("progedit-five-chords.png"));
    // Cutting the count to 3 disables the fourth step box, shortens the text, and leaves three
    // chords in the result after OK.
    editor.TrackBar1->setValue(3);
    EXPECT_FALSE(editor.StepBoxes[3]->isEnabled());
    EXPECT_EQ(editor.Label11->text(), QStringLiteral("I - VI mi - IV"));
    editor.BitBtn1->click();
    EXPECT_EQ(editor.Model().Result().size(), 3U);
}

} // namespace
} // namespace pv
