// The tutor chooser and the tutor list as windows over a real program folder and user file,
// with the shipped English texts and tutor; pictures of both go to the test output.
#include "music/data/UserFile.h"
#include "music/files/DataFixture.h"
#include "shell/help/HelpContexts.h"
#include "shell/language/LanguageLoader.h"
#include "shell/language/LanguageTargets.h"
#include "shell/tutor/TutorFixtures.h"
#include "shell/tutor/ui/TChooseTutor.h"
#include "shell/tutor/ui/TTutorlist.h"
#include "support/FileSizeLimit.h"
#include "support/TestOutput.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

namespace pv {
namespace {

// Drives the tutor chooser dialog and its tutor list over a fixture folder holding a copy of the
// shipped English tutor and a second tutor built from test::LadderTutor. The fixture also pushes
// the built-in English texts into the chooser's registered setters and writes a current user with
// id 5 to the user file. Each test works the windows through their buttons, track bars and list,
// then reads the user record back with Stored() to see what the chooser wrote. Modal runs are
// driven by zero-delay timers, which fire inside the dialog's own event loop. Kind dereferences
// KindFromNumber's result, so it is only given numbers that name a kind.
ExerciseKind Kind(int number)
{
    return *KindFromNumber(number);
}

class ChooseTutorWindowTest : public test::DataFixture
{
protected:
    ChooseTutorWindowTest()
        : texts(strings), items(BuiltInItemTables()), tutor(items, data.folders),
          chooser(app, data, tutor, texts)
    {
        // Copying the shipped tutor gives the list a second file beside Ladder.tut, so it shows
        // two rows.
        EXPECT_TRUE(QFile::copy(QStringLiteral(PELLIVARK_ENGLISH_TUT),
                                dir.File(QStringLiteral("English.tut"))));
        TutorFileData ladder = test::LadderTutor();
        // The tutor list test expects this exact description in Memo1 when the Ladder row is
        // chosen.
        ladder.Header.Description = QStringLiteral("Nine kinds, two chord steps.");
        EXPECT_TRUE(dir.Write(QStringLiteral("Ladder.tut"), test::Encoded(ladder)));
        // The shipped English texts reach the windows as a language load gives them.
        chooser.RegisterTextTargets(
            [this](const QString& key, std::function<void(const QString&)> setter) {
                targets.Register(key, std::move(setter));
            });
        // RegisterTextTargets has to run first: ApplyBuiltInTexts can only reach setters that are
        // already in targets, and the checks on titles and button captions rely on those texts.
        LanguageContext context{texts, items, targets, prompts, nullptr, {}, {}};
        ApplyBuiltInTexts(context);

        app.ProgramSettings.Language = QStringLiteral("English");
        app.Users.CurrentUser = std::make_shared<TUserInfo>();
        app.Users.CurrentUser->Record = DefaultUser();
        // Stored() looks the record up by this same id, so the two must agree.
        app.Users.CurrentUser->Record.UserId = 5;
        // The chooser's title check expects "Ada Lovelace", so the window joins the two parts with
        // a space where the record holds kFullNameSeparator.
        app.Users.CurrentUser->Record.FullName =
            QStringLiteral("Ada") + kFullNameSeparator + QStringLiteral("Lovelace");
        // The chooser updates this stored record, and Stored() reads it back, so it has to exist
        // before any test clicks OK.
        EXPECT_TRUE(WriteUser(data, app.Users.CurrentUser->Record));
        app.SetResultUserToCurrent();
    }

    // Uses isHidden rather than isVisible, so a row counts even while the dialog itself is not
    // shown. Kinds come back as numbers, in kExerciseKinds order.
    std::vector<int> VisibleRows() const
    {
        std::vector<int> kinds;
        for (ExerciseKind kind : kExerciseKinds) {
            if (!chooser.RowPanel(kind)->isHidden())
                kinds.push_back(KindNumber(kind));
        }
        return kinds;
    }

    // A missing record only marks the test as failed, and the default-built record with id 5 is
    // still returned.
    TUserRec Stored()
    {
        TUserRec rec;
        rec.UserId = 5;
        EXPECT_TRUE(ReadUserById(data, rec));
        return rec;
    }

    // Members are built in declaration order, not in the order of the initializer list. chooser
    // comes last so that app, tutor, texts and targets already exist when it takes them; moving it
    // up would hand it unbuilt objects.
    UIStringTable texts;
    AppState app;
    ItemTables items;
    TTutorDefine tutor;
    LanguageTargets targets;
    TChooseTutor chooser;
};

TEST_F(ChooseTutorWindowTest, ShowsTheDefaultTutorAndStoresTheStepsChosenOnItsTrackBars)
{
    chooser.show();
    // Showing the dialog loads the tutor, which the settings' English language selects.
    ASSERT_TRUE(tutor.Loaded());
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Choose a tutor for Ada Lovelace"));
    EXPECT_EQ(chooser.BitBtn3->text(), QStringLiteral("Choose tutor..."));
    EXPECT_EQ(chooser.BitBtn4->text(), QStringLiteral("No tutor"));
    EXPECT_EQ(chooser.Label8->text(), QLatin1Char('"') + tutor.Header().Title + QLatin1Char('"'));

    // A row for every kind the shipped tutor teaches, each up to the kind's last step.
    std::vector<int> taught;
    for (ExerciseKind kind : kExerciseKinds) {
        if (tutor.StepCount(kind) > 0)
            taught.push_back(KindNumber(kind));
        // A kind the tutor does not teach still gets a maximum of 1, never 0. Every bar starts at
        // step 1.
        EXPECT_EQ(chooser.TrackBar(kind)->maximum(), std::max(1, tutor.StepCount(kind)));
        EXPECT_EQ(chooser.TrackBar(kind)->value(), 1);
    }
    EXPECT_EQ(VisibleRows(), taught);
    // The rows are stacked at a fixed height: with 9 taught kinds the panel is 9 * kTutorRowHeight
    // high.
    EXPECT_EQ(chooser.Rows->height(), static_cast<int>(taught.size()) * kTutorRowHeight);
    // The dialog grows to hold every row: top panel, plus rows, plus button panel, plus 10. This
    // is why no scroll bar is needed.
    EXPECT_EQ(chooser.height(), TChooseTutor::kTopPanelHeight + chooser.Rows->height() +
                                    TChooseTutor::kButtonPanelHeight + 10);
    EXPECT_FALSE(chooser.ScrollBar2->isVisible());
    // The row's label comes from the loaded texts and not from a "Kind 1" fallback.
    EXPECT_NE(chooser.RowPanel(Kind(1))->findChild<QLabel*>()->text(), QStringLiteral("Kind 1"));

    // Step 2 must lie inside the bar's range; otherwise setValue would clamp it and the stored
    // step would differ.
    ASSERT_GE(tutor.StepCount(Kind(1)), 2);
    chooser.TrackBar(Kind(1))->setValue(2);
    EXPECT_EQ(chooser.ValueLabel(Kind(1))->text(), QStringLiteral("2"));
    // Kind 9 is set to its last step so that the top end of a range is also seen reaching the
    // record.
    chooser.TrackBar(Kind(9))->setValue(tutor.StepCount(Kind(9)));
    EXPECT_TRUE(
        chooser.grab().toImage().save(test::TestOutputDir() + QStringLiteral("tutor_chooser.png")));

    // BitBtn1 is the OK button. It stores the choice, sets the result to kTutorChosen and hides
    // the dialog.
    chooser.BitBtn1->click();
    EXPECT_EQ(chooser.result(), kTutorChosen);
    EXPECT_FALSE(chooser.isVisible());
    const TUserRec stored = Stored();
    EXPECT_EQ(stored.TutorFileName, QStringLiteral("English.tut"));
    // TutorSteps is indexed from zero: entry 0 holds kind 1 and entry 8 holds kind 9.
    EXPECT_EQ(stored.TutorSteps[0], 2);
    EXPECT_EQ(stored.TutorSteps[8], tutor.StepCount(Kind(9)));
    // The in-memory record must match the disk, so nothing is left unsaved or changed only on one
    // side.
    EXPECT_EQ(app.Users.CurrentUser->Record, stored);
}

TEST_F(ChooseTutorWindowTest, AUserFileThatCannotTakeTheChoiceIsSaidOnceAndTheDialogStays)
{
    const struct
    {
        const char* name;
        bool folderInItsPlace; ///< else the disk is full
    } cases[] = {
        {"a folder where User.dat belongs: its opening says so", true},
        {"a full disk: the write fails after the opening", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.asked.clear();
        const TUserRec before = app.Users.CurrentUser->Record;
        // A folder at the user file's path makes opening the file fail, while its parent folder
        // stays usable.
        if (c.folderInItsPlace) {
            ASSERT_TRUE(QFile::remove(data.UserFilePath()));
            ASSERT_TRUE(QDir().mkpath(data.UserFilePath()));
        }
        chooser.show();
        chooser.TrackBar(Kind(1))->setValue(2);
        {
            // The limit is only real in the disk-full case, where at most one byte can be written.
            // The folder case gets RLIM_INFINITY, so only its opening fails. The limit ends with
            // this scope, before the checks.
            test::FileSizeLimit full(c.folderInItsPlace ? RLIM_INFINITY : 1);
            ASSERT_TRUE(full.Set());
            chooser.BitBtn1->click();
        }
        // Exactly one error prompt is expected: the failure is reported once, not once per step
        // that fails.
        ASSERT_EQ(prompts.Count(QStringLiteral("error")), 1);
        const QString& said = prompts.asked.back().text;
        // The message has to name the user file in the platform's separators, so a user can find
        // it.
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(data.UserFilePath())))
            << said.toStdString();
        EXPECT_TRUE(chooser.isVisible()) << "the choice can be tried again";
        // A failed write leaves the in-memory record as it was before the click.
        EXPECT_EQ(app.Users.CurrentUser->Record, before);
        chooser.hide();
        // The file is put back so the next case, and later tests, start from a readable user file.
        if (c.folderInItsPlace) {
            ASSERT_TRUE(QDir(data.UserFilePath()).removeRecursively());
            ASSERT_TRUE(WriteUser(data, before));
        }
    }
}

TEST_F(ChooseTutorWindowTest, ChoosingATutorFromTheListAndThenNoneStoresABackslash)
{
    // The entry point runs the dialog modally for the current user; the tutor list opens
    // modally on top of it.
    int listShown = 0;
    // A zero-delay timer fires only once ChooseTutorForCurrentUser has entered its modal loop, so
    // the clicks in it reach a running dialog.
    QTimer::singleShot(0, &chooser, [&] {
        ASSERT_TRUE(chooser.isVisible());
        // This timer is parented to the tutor list and is set before BitBtn3 opens that list
        // modally, so it fires inside the list's own loop.
        QTimer::singleShot(0, &chooser.TutorList(), [&] {
            TTutorlist& list = chooser.TutorList();
            ++listShown;
            ASSERT_TRUE(list.isVisible());
            // The fixture folder holds two tutors, English.tut and Ladder.tut.
            ASSERT_EQ(list.ListBox1->count(), 2);
            // OK stays disabled until a row is chosen.
            EXPECT_FALSE(list.BitBtn1->isEnabled());
            list.ListBox1->setCurrentRow(1);
            EXPECT_EQ(list.ListBox1->item(1)->text(), QStringLiteral("Ladder"));
            list.BitBtn1->click();
        });
        chooser.BitBtn3->click();
        EXPECT_EQ(tutor.Header().Title, QStringLiteral("Ladder"));
        // Ladder teaches every kind but 5, so only that row is hidden after the switch.
        EXPECT_EQ(VisibleRows(), (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9, 10}));
        // Kind 1's bar now spans Ladder's two steps instead of the English tutor's range.
        EXPECT_EQ(chooser.TrackBar(Kind(1))->maximum(), 2);
        // OK ends the chooser's modal run, so ChooseTutorForCurrentUser returns kTutorChosen.
        chooser.BitBtn1->click();
    });
    // The stored name starts as English.tut, so the later check sees the list's choice replace it.
    app.Users.CurrentUser->Record.TutorFileName = QStringLiteral("English.tut");
    ASSERT_EQ(chooser.ChooseTutorForCurrentUser(), kTutorChosen);
    EXPECT_EQ(listShown, 1);
    EXPECT_EQ(Stored().TutorFileName, QStringLiteral("Ladder.tut"));

    // The second run opens with Ladder, because the first run stored Ladder.tut for this user.
    QTimer::singleShot(0, &chooser, [&] {
        EXPECT_EQ(tutor.Header().Title, QStringLiteral("Ladder"));
        // "No tutor" is the whole answer: stored and closed as OK would.
        chooser.BitBtn4->click();
        EXPECT_FALSE(tutor.Loaded());
        EXPECT_TRUE(VisibleRows().empty());
        EXPECT_EQ(chooser.Label8->text(), QString());
        EXPECT_FALSE(chooser.isVisible());
    });
    ASSERT_EQ(chooser.ChooseTutorForCurrentUser(), kNoTutorChosen);
    // The no-tutor answer stores kNoTutorName as the file name and puts all ten steps back to 1.
    EXPECT_EQ(Stored().TutorFileName, kNoTutorName);
    EXPECT_EQ(Stored().TutorSteps, (std::array<std::int32_t, 10>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST_F(ChooseTutorWindowTest, TheTutorListShowsDetailsAndAnotherFolder)
{
    // A second temporary folder holding one tutor, so that switching folders visibly changes the
    // list.
    test::TempDir other;
    TutorFileData far = test::LadderTutor();
    far.Header.Title = QStringLiteral("Far away");
    far.Header.Author = QStringLiteral("Someone Else");
    ASSERT_TRUE(other.Write(QStringLiteral("Far.tut"), test::Encoded(far)));

    TTutorlist& list = chooser.TutorList();
    list.show();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Choose tutor"));
    EXPECT_EQ(list.BitBtn4->text(), QStringLiteral("Other..."));
    EXPECT_EQ(list.Label2->text(), QDir::toNativeSeparators(dir.Path()));
    ASSERT_EQ(list.ListBox1->count(), 2);
    // The list opens narrow with its details hidden. SpeedButton2 widens it to kWideWidth and
    // shows them.
    EXPECT_FALSE(list.Details->isVisible());
    EXPECT_EQ(list.width(), TTutorlist::kNarrowWidth);

    // Choosing a row fills Memo1 with that tutor's description and Edit1 with its author field.
    list.ListBox1->setCurrentRow(1);
    EXPECT_EQ(list.Memo1->toPlainText(), QStringLiteral("Nine kinds, two chord steps."));
    EXPECT_EQ(list.Edit1->text(), QStringLiteral("Teacher"));
    list.SpeedButton2->click();
    EXPECT_TRUE(list.Details->isVisible());
    EXPECT_EQ(list.width(), TTutorlist::kWideWidth);
    EXPECT_TRUE(
        list.grab().toImage().save(test::TestOutputDir() + QStringLiteral("tutor_list.png")));

    // Another folder, picked through the folder chooser that starts at the folder shown.
    prompts.texts = {other.Path().chopped(1)};
    // The scripted prompt answers the folder chooser with the other folder's path minus its last
    // character, the same form in which the chooser is handed the current folder.
    list.BitBtn4->click();
    EXPECT_EQ(prompts.asked.back().kind, QStringLiteral("folder"));
    // The folder chooser starts at the folder shown, with the same last character dropped.
    EXPECT_EQ(prompts.asked.back().text, dir.Path().chopped(1));
    EXPECT_EQ(list.Label2->text(), QDir::toNativeSeparators(other.Path().chopped(1)));
    ASSERT_EQ(list.ListBox1->count(), 1);
    EXPECT_EQ(list.ListBox1->item(0)->text(), QStringLiteral("Far away"));
    // Switching folders leaves no row chosen, so the author field is empty.
    EXPECT_EQ(list.Edit1->text(), QString());
    // A double click while no row is current selects nothing and leaves SelectedPath empty.
    emit list.ListBox1->itemDoubleClicked(list.ListBox1->item(0));
    EXPECT_EQ(list.SelectedPath(), std::nullopt); // double click on nothing selected
    list.ListBox1->setCurrentRow(0);
    // With a row current, a double click accepts the dialog and gives that tutor's full path.
    emit list.ListBox1->itemDoubleClicked(list.ListBox1->item(0));
    EXPECT_EQ(list.result(), QDialog::Accepted);
    EXPECT_EQ(list.SelectedPath(), other.File(QStringLiteral("Far.tut")));
}

TEST_F(ChooseTutorWindowTest, TheTutorListsHelpOpensTheTutorsTopic)
{
    std::vector<int> asked;
    // The help callback is set once on the chooser, and the tutor list's Help button reaches it
    // too.
    chooser.SetHelp([&asked](int context) { asked.push_back(context); });
    TTutorlist& list = chooser.TutorList();
    list.show();
    EXPECT_EQ(list.BitBtn3->text(), QStringLiteral("Help"));
    EXPECT_TRUE(list.BitBtn3->isVisible());
    list.BitBtn3->click();
    EXPECT_EQ(asked, std::vector<int>{kTutorHelp});
    // F1 in either window opens the same topic.
    EXPECT_EQ(list.property("helpContext").toInt(), kTutorHelp);
    EXPECT_EQ(chooser.property("helpContext").toInt(), kTutorHelp);
}

} // namespace
} // namespace pv
