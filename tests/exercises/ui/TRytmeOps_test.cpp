// The rhythm options page as a user sees and clicks it: its controls per kind, the buttons'
// pictures, a click that keeps the choice fillable, and restore. Pictures of the page for each
// kind go to the test-output folder.
#include "exercises/ui/TRytmeOps.h"
#include "support/TestOutput.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace pv {
namespace {

// Turns a signed index into std::size_t, so index sums such as kRytmeOpsValues + 2 can pick a
// button without a cast at each use.
std::size_t At(int i)
{
    return static_cast<std::size_t>(i);
}

/// Dark pixels in the picture of an icon: the button shows a figure, not a blank.
int Ink(const QIcon& icon, QSize size)
{
    // Converting to ARGB32 gives every pixel a real alpha channel, so the opacity test below reads
    // the same whatever format the pixmap came in.
    const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    // A pixel counts only when it is more than half opaque and darker than gray 100: a transparent
    // pixel may hold zero colour, which alone would read as black ink.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    return ink;
}

class TRytmeOpsTest : public ::testing::Test
{
protected:
    // The kind lambda reads the field each time the page calls it, so a test can change kind
    // later. setup and kind are declared before page, so they are built first, before the page is
    // handed them.
    TRytmeOpsTest() : page(setup, [this] { return kind; })
    {
        page.resize(900, 560);
        // Shown once for every test, because isVisible stays false for each child of a hidden
        // window, and the visibility checks below would all fail.
        page.show();
        QCoreApplication::processEvents();
    }

    void Save(const QString& name)
    {
        EXPECT_TRUE(page.grab().toImage().save(test::TestOutputDir() + name));
    }

    SetupState setup;
    std::optional<ExerciseKind> kind = ExerciseKind::RhythmImitation;
    TRytmeOps page;
};

TEST_F(TRytmeOpsTest, EachKindShowsItsControlsAndEveryButtonItsPicture)
{
    // One row per kind: whether the ties box is enabled; whether the second-time box, the
    // corrections spin box with its label and the evaluation group are shown; and the maximum bar
    // count.
    struct Case
    {
        ExerciseKind kind;
        const char* picture;
        bool ties;
        bool secondTime;
        bool corrections;
        bool evaluation;
        int barsMax;
    };
    const Case cases[] = {
        {ExerciseKind::RhythmImitation, "RytmeOps_imitation.png", true, true, false, true, 6},
        {ExerciseKind::RhythmReading, "RytmeOps_reading.png", true, false, false, true, 12},
        {ExerciseKind::RhythmErrorDetection, "RytmeOps_errors.png", false, false, true, false, 6},
    };
    // Only the reading block and the error-detection ties and corrections are filled, so imitation
    // keeps its defaults. The reading values are read back after the loop.
    RhythmSetup& reading = setup.CurrentSetup.RhythmReading;
    reading.TimeSignatures = {0, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    reading.NoteValues = {0, 1, 1, 1, 1, 0};
    reading.TripletMask = 0b01000;
    reading.Dotted = 1;
    reading.Ties = 1;
    reading.Bars = 8;
    reading.Tempo = 120;
    reading.RhythmEvaluation = 2;
    setup.CurrentSetup.RhythmErrorDetection.Ties = 1;
    setup.CurrentSetup.RhythmErrorDetection.Corrections = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // kind changes together with the block loaded, so the page's kind lambda and the LoadSetup
        // argument agree.
        kind = c.kind;
        page.LoadSetup(c.kind);
        QCoreApplication::processEvents();
        EXPECT_EQ(page.CheckBox1->isEnabled(), c.ties);
        EXPECT_EQ(page.CheckBox6->isVisible(), c.secondTime);
        EXPECT_EQ(page.SpinEdit3->isVisible(), c.corrections);
        EXPECT_EQ(page.Label68->isVisible(), c.corrections);
        EXPECT_EQ(page.RadioGroup1->isVisible(), c.evaluation);
        EXPECT_EQ(page.SpinEdit2->maximum(), c.barsMax);
        Save(QString::fromLatin1(c.picture));
    }
    // The reading page shows its block.
    kind = ExerciseKind::RhythmReading;
    // Loaded again because the loop ended on error detection. The values checked next come from
    // the reading block filled above: 8 bars, tempo 120 shown as "= 120", evaluation item 2,
    // dotted notes and the triplet button.
    page.LoadSetup(ExerciseKind::RhythmReading);
    EXPECT_EQ(page.SpinEdit2->value(), 8);
    EXPECT_EQ(page.TrackBar1->value(), 120);
    EXPECT_EQ(page.Label51->text(), QStringLiteral("= 120"));
    EXPECT_TRUE(page.RadioGroup1Items[2]->isChecked());
    EXPECT_TRUE(page.CheckBox3->isChecked());
    EXPECT_TRUE(page.NoteButtons[At(kRytmeOpsValues + 2)]->isChecked()) << "eighth triplets";
    // Each note button and each time-signature button, and the Image3 picture, must show more than
    // 20 dark pixels.
    for (QToolButton* button : page.NoteButtons)
        EXPECT_GT(Ink(button->icon(), button->iconSize()), 20)
            << button->objectName().toStdString();
    for (QToolButton* button : page.TimeSignatureButtons)
        EXPECT_GT(Ink(button->icon(), button->iconSize()), 20)
            << button->objectName().toStdString();
    EXPECT_GT(Ink(QIcon(page.Image3->pixmap()), page.Image3->pixmap().size()), 20);

    // What is chosen is plainly marked on the page: a blue frame round the value or signature.
    const auto blue = [](QWidget& button) {
        // Counts the strongly blue pixels of the button as it is drawn on screen.
        const QImage image = button.grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c(image.pixel(x, y));
                count += c.blue() > 180 && c.red() < 90 && c.green() < 140 ? 1 : 0;
            }
        return count;
    };
    // Which buttons are chosen follows the reading block loaded above: NoteValues[1] is on and [5]
    // off, TimeSignatures[2] is on and [0] off.
    struct Mark
    {
        const char* name;
        QToolButton* button;
        bool chosen;
    };
    const Mark marks[] = {
        {"half note, chosen", page.NoteButtons[1], true},
        {"thirty-second, not chosen", page.NoteButtons[5], false},
        {"eighth triplets, chosen", page.NoteButtons[At(kRytmeOpsValues + 2)], true},
        {"3/4, chosen", page.TimeSignatureButtons[2], true},
        {"2/2, not chosen", page.TimeSignatureButtons[0], false}};
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.name);
        // An ASSERT, since the frame test below means nothing if the checked state is not the one
        // expected.
        ASSERT_EQ(m.button->isChecked(), m.chosen);
        // A chosen button needs more blue pixels than 2 × (width + height), more than a one-pixel
        // ring round it holds (2 × (w + h) − 4). A 40 × 30 button, for example, needs over 140. An
        // unchosen button may have none at all.
        if (m.chosen)
            EXPECT_GT(blue(*m.button), 2 * (m.button->width() + m.button->height()));
        else
            EXPECT_EQ(blue(*m.button), 0);
    }
    Save(QStringLiteral("RytmeOps_chosen-marked.png"));
}

TEST_F(TRytmeOpsTest, ClicksFollowTheRulesAndReachTheSetupWhenStored)
{
    kind = ExerciseKind::RhythmImitation;
    page.LoadSetup(ExerciseKind::RhythmImitation); // default: 4/4, halves and quarters
    // Choosing 3/8 as well disables the values longer than its bar.
    page.TimeSignatureButtons[4]->click();
    // 3/8 joins 4/4 rather than replacing it: TimeSignatures[3] and [4] are both 1 when stored.
    EXPECT_TRUE(page.TimeSignatureButtons[4]->isChecked());
    EXPECT_FALSE(page.NoteButtons[1]->isEnabled()) << "a half note is longer than 3/8";
    EXPECT_FALSE(page.NoteButtons[1]->isChecked());
    EXPECT_TRUE(page.NoteButtons[2]->isEnabled());
    // The quarter alone cannot fill 3/8 undotted: the eighth comes with it.
    EXPECT_TRUE(page.NoteButtons[At(kRytmeOpsEighth)]->isChecked());
    // Two steps up from the default bar count give the 3 stored below. Label51 mirrors the tempo
    // that is set next.
    page.SpinEdit2->stepBy(2);
    page.TrackBar1->setValue(150);
    page.RadioGroup1Items[0]->click();
    page.CheckBox6->click();
    // Nothing reaches setup.CurrentSetup until StoreSetup, so the checks read the block as stored.
    page.StoreSetup(ExerciseKind::RhythmImitation);
    const RhythmSetup& b = setup.CurrentSetup.RhythmImitation;
    EXPECT_EQ(b.TimeSignatures[3], 1);
    EXPECT_EQ(b.TimeSignatures[4], 1);
    EXPECT_EQ(b.NoteValues[1], 0);
    EXPECT_EQ(b.NoteValues[2], 1);
    EXPECT_EQ(b.NoteValues[3], 1);
    EXPECT_EQ(b.Bars, 3);
    EXPECT_EQ(b.Tempo, 150);
    EXPECT_EQ(b.RhythmEvaluation, 0);
    EXPECT_EQ(b.ShowSecondTime, 0) << "the default shows it a second time; clicked off";
    EXPECT_EQ(page.Label51->text(), QStringLiteral("= 150"));
}

TEST_F(TRytmeOpsTest, RestoreShowsTheKindsBlockAsItWasSaved)
{
    kind = ExerciseKind::RhythmErrorDetection;
    // Saved and current corrections differ (4 and 2), so the spin box shows whether the restore
    // took effect.
    setup.SavedSetup.RhythmErrorDetection.Corrections = 4;
    setup.CurrentSetup.RhythmErrorDetection.Corrections = 2;
    page.LoadSetup(ExerciseKind::RhythmErrorDetection);
    EXPECT_EQ(page.SpinEdit3->value(), 2);
    page.TimeSignatureButtons[0]->click();
    // Stored first so the current block holds the edit. The restore button must then overwrite
    // both the controls and the current block, as the equality at the end checks.
    page.StoreSetup(ExerciseKind::RhythmErrorDetection);
    page.SpeedButton25->click();
    EXPECT_EQ(page.SpinEdit3->value(), 4);
    EXPECT_FALSE(page.TimeSignatureButtons[0]->isChecked());
    EXPECT_EQ(setup.CurrentSetup.RhythmErrorDetection, setup.SavedSetup.RhythmErrorDetection);
}

} // namespace
} // namespace pv
