// The melody options page as a user sees and clicks it: the range picker on the picture of the
// note-entry instrument, the key buttons with their key signatures, the scale rules, and
// restore. Pictures of the page go to the test-output folder.
#include "exercises/items/ItemTables.h"
#include "exercises/ui/TMelodyOps.h"
#include "music/ui/TRangeBox.h"
#include "support/DesktopMouse.h"
#include "support/TestOutput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QImage>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace pv {
namespace {

/// Dark pixels of an icon: the key button shows its staff and signs.
int Ink(const QToolButton& button)
{
    const QImage image = button.icon().pixmap(button.iconSize()).toImage();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 110 ? 1 : 0;
    return ink;
}

class TMelodyOpsTest : public ::testing::Test
{
protected:
    TMelodyOpsTest()
        : items(BuiltInItemTables()),
          page(MelodyOpsContext{setup, items, [this] { return kind; }, [this] { return view; }})
    {
        page.resize(820, 420);
    }

    void Show()
    {
        page.show();
        QCoreApplication::processEvents();
    }

    void Save(const QString& name)
    {
        EXPECT_TRUE(page.grab().toImage().save(test::TestOutputDir() + name));
    }

    SetupState setup;
    ItemTables items;
    std::optional<ExerciseKind> kind = ExerciseKind::MelodyDictation;
    int view = 8;
    TMelodyOps page;
};

TEST_F(TMelodyOpsTest, ThePickerTakesThePictureAndPlaceOfTheInstrument)
{
    struct Case
    {
        int view;
        RangeView picture;
        QRect group;
        const char* file;
    };
    const Case cases[] = {
        {8, RangeView::Staff, QRect(13, 69, 180, 155), "MelodyOps_staff.png"},
        {2, RangeView::Piano, QRect(13, 69, 324, 65), "MelodyOps_piano.png"},
        {4, RangeView::Guitar, QRect(13, 69, 324, 65), "MelodyOps_guitar.png"},
    };
    setup.CurrentSetup.Melody.Keys = {0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    setup.CurrentSetup.Melody.LowestNote = 55;
    setup.CurrentSetup.Melody.HighestNote = 76;
    page.LoadSetup(ExerciseKind::MelodyDictation);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        view = c.view;
        page.hide();
        Show();
        EXPECT_EQ(page.PaintBox1->View(), c.picture);
        EXPECT_EQ(page.GroupBox2->geometry(), c.group);
        EXPECT_TRUE(page.GroupBox2->rect().contains(page.PaintBox1->geometry()));
        Save(QString::fromLatin1(c.file));
    }
    EXPECT_EQ(page.Range().LowNote(), 55);
    EXPECT_EQ(page.Range().HighNote(), 76);
    // Every key button shows a staff, and more signs make more ink.
    for (QToolButton* key : page.KeyButtons)
        EXPECT_GT(Ink(*key), 20) << key->objectName().toStdString();
    EXPECT_GT(Ink(*page.KeyButtons[0]), Ink(*page.KeyButtons[6]) + 20) << "six flats on Gb/eb";
    EXPECT_GT(Ink(*page.KeyButtons[11]), Ink(*page.KeyButtons[6]) + 20) << "five sharps on B/g#";
    EXPECT_EQ(page.KeyButtons[6]->objectName(), QStringLiteral("SpeedButton7"));
    EXPECT_EQ(page.KeyButtons[6]->text(), QStringLiteral("C/a"));
}

/// Where the user presses to take a marker on the picture shown.
QPoint MarkerPoint(TRangeBox& box, RangePicker& picker, bool high)
{
    box.grab(); // drawing places the staff heads for the mouse
    const int note = high ? picker.HighNote() : picker.LowNote();
    switch (box.View()) {
    case RangeView::Piano:
        return PianoRangeDot(note) + QPoint(3, 3);
    case RangeView::Guitar:
        return GuitarRangeDotOf(note).At + QPoint(2, 2);
    case RangeView::Staff:
        break;
    }
    const TNoteRec& marker = high ? picker.RangeHigh : picker.RangeLow;
    return {marker.X, marker.Y};
}

/// A hand's drag through the window system: pressed on the marker, moved a few pixels at a
/// time through the picture and far past its edge, released out there.
void DragFarOut(TRangeBox& box, QPoint from, QPoint past)
{
    test::Mouse mouse;
    mouse.Press(box, from);
    const QPoint start = box.mapToGlobal(from);
    const QPoint end = box.mapToGlobal(past);
    const int steps = std::max(std::abs(end.x() - start.x()), std::abs(end.y() - start.y())) / 3;
    for (int step = 1; step <= steps; ++step)
        mouse.MoveTo(start + (end - start) * step / steps);
    mouse.Release(end);
}

TEST_F(TMelodyOpsTest, AMarkerDraggedPastThePictureStopsAtItsEdgeAndIsStoredSo)
{
    struct Case
    {
        const char* name;
        int view;
        bool high;
        int dx; ///< past the left (-1) or right (+1) edge, or along
        int dy; ///< past the top (-1) or bottom (+1) edge, or along
        int note;
    };
    const Case cases[] = {
        {"piano high marker past the right edge: E6, the last key", 2, true, 1, 0, 88},
        {"piano high marker past the bottom right corner", 2, true, 1, 1, 88},
        {"piano low marker past the left edge: F2", 2, false, -1, 0, 41},
        {"guitar high marker past the top right corner", 4, true, 1, -1, 84},
        {"guitar low marker past the bottom left corner: the low open string", 4, false, -1, 1, 52},
        {"guitar high marker past the bottom right corner: string 6 past its frets", 4, true, 1, 1,
         76},
        {"staff high marker past the top right corner: E6", 8, true, 1, -1, 88},
        {"staff low marker past the bottom edge: F2", 8, false, 0, 1, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view = c.view;
        setup.CurrentSetup.Melody.LowestNote = 60;
        setup.CurrentSetup.Melody.HighestNote = 72;
        page.hide();
        page.LoadSetup(ExerciseKind::MelodyDictation);
        Show();
        TRangeBox& box = *page.PaintBox1;
        const QPoint from = MarkerPoint(box, page.Range(), c.high);
        const QPoint past(c.dx < 0   ? -400
                          : c.dx > 0 ? box.width() + 400
                                     : from.x(),
                          c.dy < 0   ? -400
                          : c.dy > 0 ? box.height() + 400
                                     : from.y());
        DragFarOut(box, from, past);
        EXPECT_EQ(c.high ? page.Range().HighNote() : page.Range().LowNote(), c.note);
        page.StoreSetup(ExerciseKind::MelodyDictation);
        const MelodySetup& stored = setup.CurrentSetup.Melody;
        EXPECT_EQ(c.high ? stored.HighestNote : stored.LowestNote, c.note);
        EXPECT_EQ(c.high ? stored.LowestNote : stored.HighestNote, c.high ? 60 : 72);
        const RangeSpan span = RangeViewSpan(box.View());
        EXPECT_GE(stored.LowestNote, span.Low);
        EXPECT_LE(stored.HighestNote, span.High);
    }
    // The last drag's picture, and a range read from a file past the picture shown clamped.
    view = 2;
    setup.CurrentSetup.Melody.LowestNote = 30;
    setup.CurrentSetup.Melody.HighestNote = 127;
    page.hide();
    page.LoadSetup(ExerciseKind::MelodyDictation);
    Show();
    EXPECT_EQ(page.Range().LowNote(), 41);
    EXPECT_EQ(page.Range().HighNote(), 88);
    Save(QStringLiteral("MelodyOps_range-from-file-past-the-picture.png"));
    page.StoreSetup(ExerciseKind::MelodyDictation);
    EXPECT_EQ(setup.CurrentSetup.Melody.HighestNote, 88) << "never written back larger";
}

TEST_F(TMelodyOpsTest, ScalesKeysAndToneCountFollowTheRulesAndAreStored)
{
    Show();
    page.LoadSetup(ExerciseKind::MelodyDictation);
    ASSERT_EQ(page.ComboBox3->count(), kMelodyOpsScales);
    EXPECT_EQ(page.ComboBox3->itemText(0), items.Scales.Name(1));
    // Chromatic melodies have no key: its buttons and boxes go, and come back with a scale.
    page.ComboBox3->setCurrentIndex(10);
    EXPECT_FALSE(page.KeyButtons[6]->isVisible());
    EXPECT_FALSE(page.CheckBox1->isEnabled());
    Save(QStringLiteral("MelodyOps_chromatic.png"));
    page.ComboBox3->setCurrentIndex(7);
    EXPECT_TRUE(page.KeyButtons[6]->isVisible());
    EXPECT_TRUE(page.CheckBox1->isEnabled());
    // The only key cannot go; another one can be added and the first then taken away.
    page.KeyButtons[6]->click();
    EXPECT_TRUE(page.KeyButtons[6]->isChecked());
    page.KeyButtons[8]->click();
    page.KeyButtons[6]->click();
    EXPECT_FALSE(page.KeyButtons[6]->isChecked());
    EXPECT_TRUE(page.KeyButtons[8]->isChecked());
    // One note shown first becomes three.
    page.SpinEdit1->setValue(1);
    page.CheckBox6->click();
    EXPECT_EQ(page.SpinEdit1->value(), 3);
    page.SpinEdit1->stepBy(1); // one step of two notes
    page.ComboBox1->setCurrentIndex(4);
    page.CheckBox8->click();
    page.StoreSetup(ExerciseKind::MelodyDictation);
    const MelodySetup& m = setup.CurrentSetup.Melody;
    EXPECT_EQ(m.ToneCount, 5);
    EXPECT_EQ(m.Scale, 7);
    EXPECT_EQ(m.LargestLeap, 5);
    EXPECT_EQ(m.ShowFirstTone, 1);
    EXPECT_EQ(m.Rhythms, 1);
    std::array<std::uint8_t, 12> keys{};
    keys[8] = 1;
    EXPECT_EQ(m.Keys, keys);
}

TEST_F(TMelodyOpsTest, RestoreBringsBackTheSavedMelodyBlock)
{
    Show();
    setup.SavedSetup.Melody.ToneCount = 9;
    setup.SavedSetup.Melody.Scale = 2;
    page.LoadSetup(ExerciseKind::MelodyDictation);
    page.ComboBox3->setCurrentIndex(5);
    page.StoreSetup(ExerciseKind::MelodyDictation);
    page.SpeedButton13->click();
    EXPECT_EQ(page.SpinEdit1->value(), 9);
    EXPECT_EQ(page.ComboBox3->currentIndex(), 2);
    EXPECT_FALSE(page.CheckBox2->isEnabled()) << "a mode plays no tonic";
    EXPECT_EQ(setup.CurrentSetup.Melody, setup.SavedSetup.Melody);
}

} // namespace
} // namespace pv
