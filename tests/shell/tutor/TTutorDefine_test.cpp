// The loaded tutor over real files: steps, failures that keep the previous tutor, and the
// item tables a tutor installs and gives back.
#include "TutorFixtures.h"
#include "exercises/items/OldItemConverter.h"
#include "exercises/setup/OldSetupConverter.h"
#include "shell/tutor/TTutorDefine.h"
#include "support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

namespace pv {
namespace {

// Encodes the whole tables and keeps only the last kTutorItemBodySize bytes, dropping the leading
// kItemTablesSize - kTutorItemBodySize bytes, so the result has the size a tutor file carries as
// its ItemBody.
std::vector<std::uint8_t> BodyOf(const ItemTables& tables)
{
    const auto all = EncodeItemTables(tables);
    return {all.begin() + static_cast<std::ptrdiff_t>(kItemTablesSize - kTutorItemBodySize),
            all.end()};
}

// Each test gets a fresh temporary folder as program folder, with a Data subfolder, and its own
// item tables that the tutor under test installs into and gives back.
class TutorDefineTest : public testing::Test
{
protected:
    TutorDefineTest()
    {
        m_folders.ProgramFolder = m_dir.Path();
        m_folders.DataFolder = m_dir.Path() + QStringLiteral("Data/");
        // The program's tables: the built-in items named in the program's language, and one
        // item of the user's own.
        m_items = BuiltInItemTables();
        // A marked spare byte lets a later check see that installing a tutor leaves the program's
        // spare bytes alone.
        m_items.Unused[3] = 0x5A;
        m_items.ChordIdentification.Names[0] = QStringLiteral("Dur");
        // The user's own chord at index 27, the first slot after the built-in chords; a tutor's
        // own chord at the same index must replace it and Clear must bring it back.
        m_items.ChordIdentification.Counts[27] = 2;
        m_items.ChordIdentification.Names[27] = QStringLiteral("User chord");
        // Program names at the last built-in inversion and interval, and a user name at the first
        // own interval slot, so the checks can tell which side each boundary name comes from.
        m_items.ChordInversions.Names[25] = QStringLiteral("Program inversion 26");
        m_items.IntervalIdentification.Names[24] = QStringLiteral("Program interval 25");
        m_items.IntervalIdentification.Names[25] = QStringLiteral("User interval 26");
    }

    /// A tutor whose chord step asks item 28, an item of the tutor's own, and whose tables name
    /// every item in the tutor author's words.
    TutorFileData CustomTutor(const QString& title, const QString& ownChord) const
    {
        // Every name in the four named tables becomes "Tutor words", so any other name seen after
        // a load must have come from the program, not from this tutor.
        ItemTables tables = BuiltInItemTables();
        for (ItemTable* table : {&tables.ChordIdentification, &tables.ChordInversions,
                                 &tables.IntervalIdentification, &tables.Scales})
            for (QString& name : table->Names)
                name = QStringLiteral("Tutor words");
        // Item 28 is the tutor's own chord: three notes, the first being note 60, under the given
        // name, so two tutors built here differ only in that name.
        tables.ChordIdentification.Counts[27] = 3;
        tables.ChordIdentification.Items[27].Notes[0].Note = 60;
        tables.ChordIdentification.Names[27] = ownChord;
        tables.IntervalIdentification.Names[25] = QStringLiteral("Tutor interval 26");
        TutorFileData data = test::LadderTutor();
        data.Header.Title = title;
        data.ItemBody = BodyOf(tables);
        // Setup byte 27 set to 1 makes the ladder's first chord step ask item 28.
        data.StepsOf(ExerciseKind::ChordIdentification)[0].Record.SetupBytes[27] = 1;
        return data;
    }

    // EXPECT rather than ASSERT because the helper returns a value; the full path is returned so a
    // load can be given it without resolving the name.
    QString Write(const QString& name, const TutorFileData& data) const
    {
        EXPECT_TRUE(m_dir.Write(name, test::Encoded(data)));
        return m_dir.File(name);
    }

    test::TempDir m_dir;
    Folders m_folders;
    ItemTables m_items;
    // Declared last, so the tables and folders it is given already exist when it is built; the
    // constructor body fills them in afterwards.
    TTutorDefine m_tutor{m_items, m_folders};
};

TEST_F(TutorDefineTest, LoadedTutorHoldsItsStepsAndAnswersNothingOutsideThem)
{
    Write(QStringLiteral("Ladder.tut"), test::LadderTutor());
    // A bare name lies in the program folder.
    ASSERT_TRUE(m_tutor.LoadFromFile(QStringLiteral("Ladder.tut")).Ok());
    EXPECT_TRUE(m_tutor.Loaded());
    // The stored file name is the full path, even though only a bare name was given.
    EXPECT_EQ(m_tutor.FileName(), m_dir.File(QStringLiteral("Ladder.tut")));
    EXPECT_EQ(m_tutor.Header().Title, QStringLiteral("Ladder"));
    // Caption joins title and author with " - ".
    EXPECT_EQ(m_tutor.Caption(), QStringLiteral("Ladder - Teacher"));
    EXPECT_EQ(m_tutor.StepCount(ExerciseKind::ChordIdentification), 2);
    EXPECT_EQ(m_tutor.StepCount(ExerciseKind::RhythmReading), 0);

    // Steps are numbered from 1 within a kind.
    const TTutorObject* second = m_tutor.Step(ExerciseKind::ChordIdentification, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Record.Title, QStringLiteral("Diminished and augmented"));
    const TTutorObject* first = m_tutor.Step(ExerciseKind::ChordIdentification, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ExtraText, QStringLiteral("Listen to the third.\nThen sing it."));
    // A step stored for a longer tutor, none, and a kind without steps.
    EXPECT_EQ(m_tutor.Step(ExerciseKind::ChordIdentification, 3), nullptr);
    // Step 0, a negative step and a kind value of 11, past the 11 entries of the header's step
    // index, all give null rather than an error.
    EXPECT_EQ(m_tutor.Step(ExerciseKind::ChordIdentification, 0), nullptr);
    EXPECT_EQ(m_tutor.Step(ExerciseKind::ChordIdentification, -1), nullptr);
    EXPECT_EQ(m_tutor.Step(ExerciseKind::RhythmReading, 1), nullptr);
    EXPECT_EQ(m_tutor.Step(static_cast<ExerciseKind>(11), 1), nullptr);

    m_tutor.SetSelectedStep(ExerciseKind::ChordIdentification, 1);
    EXPECT_EQ(m_tutor.SelectedStep(ExerciseKind::ChordIdentification), 1);
    // After step 2 of two is selected, SelectedStep reads back -1, the same value every kind reads
    // once Clear has run.
    m_tutor.SetSelectedStep(ExerciseKind::ChordIdentification, 2);
    EXPECT_EQ(m_tutor.SelectedStep(ExerciseKind::ChordIdentification), -1);

    // Clear empties the header's step index, every kind's step count and every selection.
    EXPECT_TRUE(m_tutor.Clear());
    EXPECT_FALSE(m_tutor.Loaded());
    EXPECT_EQ(m_tutor.Caption(), QString());
    EXPECT_EQ(m_tutor.Header().StepIndex, (std::array<std::int16_t, 11>{}));
    for (ExerciseKind kind : kExerciseKinds) {
        EXPECT_EQ(m_tutor.StepCount(kind), 0);
        EXPECT_EQ(m_tutor.SelectedStep(kind), -1);
    }
}

TEST_F(TutorDefineTest, TutorWithoutItsOwnItemsLeavesTheProgramsTablesInForce)
{
    const auto before = EncodeItemTables(m_items);
    TutorFileData data = test::LadderTutor();
    // An item body filled with 0xEE counts as no own items: nothing is installed or backed up, and
    // the tables stay byte for byte the same through the load and Clear.
    data.ItemBody = std::vector<std::uint8_t>(kTutorItemBodySize, 0xEE);
    ASSERT_TRUE(m_tutor.LoadFromFile(Write(QStringLiteral("Plain.tut"), data)).Ok());
    EXPECT_FALSE(m_tutor.CustomItemsInstalled());
    EXPECT_FALSE(m_tutor.ItemTablesBackedUp());
    EXPECT_EQ(EncodeItemTables(m_items), before);
    m_tutor.Clear();
    EXPECT_EQ(EncodeItemTables(m_items), before);
}

TEST_F(TutorDefineTest, OwnItemsAreInstalledWithProgramNamesAndGivenBackByteForByte)
{
    // Snapshot of the program's tables; after a later Clear the tables must match it exactly.
    const auto before = EncodeItemTables(m_items);
    const QString first = Write(QStringLiteral("A.tut"), CustomTutor("A", "Chord of A"));
    const QString second = Write(QStringLiteral("B.tut"), CustomTutor("B", "Chord of B"));

    ASSERT_TRUE(m_tutor.LoadFromFile(first).Ok());
    EXPECT_TRUE(m_tutor.CustomItemsInstalled());
    EXPECT_TRUE(m_tutor.ItemTablesBackedUp());
    EXPECT_EQ(m_items.ChordIdentification.Counts[27], 3);
    EXPECT_EQ(m_items.ChordIdentification.Names[27], QStringLiteral("Chord of A"));
    // The built-in ranges carry the program's names, and only they: the tutor's first own
    // item keeps its name (interval 26, inversion 27).
    EXPECT_EQ(m_items.ChordIdentification.Names[0], QStringLiteral("Dur"));
    // The last built-in chord keeps its built-in name, since the fixture renamed only chord 0; the
    // same goes for the last built-in scale (index 30).
    EXPECT_EQ(m_items.ChordIdentification.Names[26],
              BuiltInItemTables().ChordIdentification.Names[26]);
    EXPECT_EQ(m_items.ChordInversions.Names[25], QStringLiteral("Program inversion 26"));
    EXPECT_EQ(m_items.ChordInversions.Names[26], QStringLiteral("Tutor words"));
    EXPECT_EQ(m_items.IntervalIdentification.Names[24], QStringLiteral("Program interval 25"));
    EXPECT_EQ(m_items.IntervalIdentification.Names[25], QStringLiteral("Tutor interval 26"));
    EXPECT_EQ(m_items.Scales.Names[30], BuiltInItemTables().Scales.Names[30]);
    EXPECT_EQ(m_items.Scales.Names[31], QStringLiteral("Tutor words"));
    EXPECT_EQ(m_items.Unused[3], 0x5A); // the spare bytes stay the program's

    // A second tutor replaces the first; the backup is still the program's tables.
    ASSERT_TRUE(m_tutor.LoadFromFile(second).Ok());
    EXPECT_EQ(m_items.ChordIdentification.Names[27], QStringLiteral("Chord of B"));
    m_tutor.Clear();
    EXPECT_EQ(EncodeItemTables(m_items), before);
    EXPECT_FALSE(m_tutor.CustomItemsInstalled());

    // Items the user edits after the tutor are not undone by the kept backup.
    m_items.ChordIdentification.Names[28] = QStringLiteral("Edited later");
    const auto edited = EncodeItemTables(m_items);
    // With no tutor items in force, restoring from the kept backup leaves these edits as they are.
    m_tutor.RestoreItemTables();
    EXPECT_EQ(EncodeItemTables(m_items), edited);
    // Loading A again backs up the edited tables, so Clear after it gives back the edits, not the
    // first snapshot.
    ASSERT_TRUE(m_tutor.LoadFromFile(first).Ok());
    EXPECT_EQ(m_items.ChordIdentification.Names[28], QStringLiteral("Tutor words"));
    m_tutor.Clear();
    EXPECT_EQ(EncodeItemTables(m_items), edited);
    m_tutor.DropItemTablesBackup();
    EXPECT_FALSE(m_tutor.ItemTablesBackedUp());
}

TEST_F(TutorDefineTest, OldFormatTutorConvertsItsItemsOntoTheProgramsTables)
{
    const auto before = EncodeItemTables(m_items);
    // An old block whose first old user chord (old item 15) has two notes; its step asks it.
    test::ByteBuilder oldItems(kOldItemBlockSize);
    // Old item 15 sits at index 14 of each old region: two notes, 60 and 64, a note count of 2,
    // and a name, at the offsets built here.
    oldItems.U8(14 * 24, 60).U8(14 * 24 + 2, 64).U8(672 + 14, 2).Str(700 + 14 * 25, "Old chord");
    std::vector<std::uint8_t> oldChordOptions(kOldOptionBlockSize, 0);
    // Option byte 14 set makes the old step ask old item 15.
    oldChordOptions[14] = 1;
    auto bytes = test::HeaderBytes("Old", {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 5}, 0).Bytes();
    test::Append(bytes, oldItems.Bytes());
    test::Append(bytes, test::StepBytes("Old step", 50, 0, oldChordOptions));
    ASSERT_TRUE(m_dir.Write(QStringLiteral("Old.tut"), bytes));

    ASSERT_TRUE(m_tutor.LoadFromFile(m_dir.File(QStringLiteral("Old.tut"))).Ok());
    // Only the chord identification step given in the bytes is loaded; ChordProgressions gets
    // none.
    EXPECT_EQ(m_tutor.StepCount(ExerciseKind::ChordIdentification), 1);
    EXPECT_EQ(m_tutor.StepCount(ExerciseKind::ChordProgressions), 0);
    EXPECT_TRUE(m_tutor.CustomItemsInstalled());
    // The converted item lands in the program's first user slot, the rest stays the program's.
    EXPECT_EQ(m_items.ChordIdentification.Names[27], QStringLiteral("Old chord"));
    EXPECT_EQ(m_items.ChordIdentification.Counts[27], 2);
    EXPECT_EQ(m_items.ChordIdentification.Items[27].Notes[1].Note, 64);
    EXPECT_EQ(m_items.ChordIdentification.Names[0], QStringLiteral("Dur"));
    m_tutor.Clear();
    EXPECT_EQ(EncodeItemTables(m_items), before);
}

TEST_F(TutorDefineTest, FailedLoadKeepsThePreviousTutorAndSaysWhy)
{
    const auto before = EncodeItemTables(m_items);
    ASSERT_TRUE(m_tutor.LoadFromFile(Write(QStringLiteral("A.tut"), CustomTutor("A", "Own"))).Ok());
    const auto installed = EncodeItemTables(m_items);
    // A folder named like a tutor, to be refused as a file that cannot be opened.
    ASSERT_TRUE(QDir().mkpath(m_dir.File(QStringLiteral("Folder.tut"))));
    auto damaged = test::Encoded(test::LadderTutor());
    // Cut off 10 bytes into the steps, after a whole header and item body: a tutor that is damaged
    // rather than not a tutor at all.
    damaged.resize(kTutorHeaderSize + kTutorItemBodySize + 10);
    ASSERT_TRUE(m_dir.Write(QStringLiteral("Damaged.tut"), damaged));
    // Three bytes are too few to be read as a tutor at all.
    ASSERT_TRUE(m_dir.Write(QStringLiteral("Short.tut"), {1, 2, 3}));

    struct Case
    {
        QString path;
        TutorError error;
    };
    // An empty path and a lone backslash both count as no file; the other cases exist or are named
    // but fail to open or to read.
    const Case cases[] = {
        {QString(), TutorError::NoFile},
        {QStringLiteral("\\"), TutorError::NoFile},
        {QStringLiteral("Missing.tut"), TutorError::CannotOpen},
        {QStringLiteral("Folder.tut"), TutorError::CannotOpen},
        {QStringLiteral("Damaged.tut"), TutorError::Damaged},
        {QStringLiteral("Short.tut"), TutorError::NotATutor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto loaded = m_tutor.LoadFromFile(c.path);
        ASSERT_FALSE(loaded.Ok());
        EXPECT_EQ(loaded.Code(), c.error);
        // After each failure tutor A is still in force: its title, file, steps and installed
        // items.
        EXPECT_EQ(m_tutor.Header().Title, QStringLiteral("A"));
        EXPECT_EQ(m_tutor.FileName(), m_dir.File(QStringLiteral("A.tut")));
        EXPECT_EQ(m_tutor.StepCount(ExerciseKind::ChordIdentification), 2);
        EXPECT_EQ(EncodeItemTables(m_items), installed);
    }
    // A failure also carries a detail text besides its code.
    EXPECT_FALSE(m_tutor.LoadFromFile(QStringLiteral("Missing.tut")).Detail().isEmpty());
    m_tutor.Clear();
    EXPECT_EQ(EncodeItemTables(m_items), before);
}

TEST_F(TutorDefineTest, TheLoadedHookRunsOnceATutorIsInForceAndNeverAfterAFailure)
{
    // The hook refreshes the setup page shown: by then the tutor's own items are in force.
    std::vector<QString> seen;
    // The hook records chord 27's name at the moment it runs, so "Own" shows the tutor's items
    // were installed before the hook was called.
    m_tutor.SetLoadedHook([this, &seen] { seen.push_back(m_items.ChordIdentification.Names[27]); });
    ASSERT_TRUE(m_tutor.LoadFromFile(Write(QStringLiteral("A.tut"), CustomTutor("A", "Own"))).Ok());
    EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("Own")});
    ASSERT_TRUE(m_dir.Write(QStringLiteral("Short.tut"), {1, 2, 3}));
    for (const QString& path :
         {QString(), QStringLiteral("Missing.tut"), QStringLiteral("Short.tut")})
        EXPECT_FALSE(m_tutor.LoadFromFile(path).Ok());
    EXPECT_EQ(seen.size(), 1U) << "a failed load changes nothing to show";
}

TEST_F(TutorDefineTest, ATutorWithoutStepsIsReadButRefusedWhereStepsAreRequired)
{
    const QString blank = Write(QStringLiteral("Blank.tut"), test::TutorWithoutSteps("Blank"));
    ASSERT_TRUE(m_tutor.LoadFromFile(blank).Ok());
    EXPECT_EQ(m_tutor.Header().Title, QStringLiteral("Blank"));
    EXPECT_FALSE(m_tutor.HasSteps());

    ASSERT_TRUE(m_tutor.LoadFromFile(Write(QStringLiteral("A.tut"), CustomTutor("A", "Own"))).Ok());
    EXPECT_TRUE(m_tutor.HasSteps());
    const auto installed = EncodeItemTables(m_items);
    // The second argument demands steps: a tutor without any is read but refused with NoSteps, and
    // the tutor in force is kept.
    const auto refused = m_tutor.LoadFromFile(blank, true);
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Code(), TutorError::NoSteps);
    // The refused tutor's title comes back as the detail.
    EXPECT_EQ(refused.Detail(), QStringLiteral("Blank")) << "the title, for the message";
    // The tutor in force stays, with its items.
    EXPECT_EQ(m_tutor.Header().Title, QStringLiteral("A"));
    EXPECT_EQ(m_tutor.StepCount(ExerciseKind::ChordIdentification), 2);
    EXPECT_EQ(EncodeItemTables(m_items), installed);
}

TEST_F(TutorDefineTest, HostileItemBodyInstallsOnlyWellFormedTables)
{
    TutorFileData data = CustomTutor("Hostile", "Own");
    // Note counts and name lengths of 255 everywhere in the body.
    std::fill(data.ItemBody.begin(), data.ItemBody.end(), 0xFF);
    ASSERT_TRUE(m_tutor.LoadFromFile(Write(QStringLiteral("H.tut"), data)).Ok());
    for (const ItemTable* table : {&m_items.ChordIdentification, &m_items.ChordInversions,
                                   &m_items.IntervalIdentification, &m_items.Scales}) {
        for (std::size_t i = 0; i < kItemCount; ++i) {
            // Installed counts and names are held within the table limits, even though the load
            // itself succeeds.
            EXPECT_LE(table->Counts[i], kItemNoteCount);
            EXPECT_LE(table->Names[i].size(), static_cast<qsizetype>(kItemNameCapacity));
        }
    }
    // Progression counts are bounded by the same note limit.
    for (std::uint8_t count : m_items.ProgressionCounts)
        EXPECT_LE(count, kItemNoteCount);
}

TEST_F(TutorDefineTest, CaptionShowsTitleAndAuthorWhenThereAreThey)
{
    struct Case
    {
        const char* title;
        const char* author;
        const char* caption;
    };
    // An empty title gives an empty caption even when there is an author; an empty author gives
    // the title alone.
    const Case cases[] = {
        {"", "Someone", ""},
        {"Course", "", "Course"},
        {"Course", "Someone", "Course - Someone"},
    };
    for (const Case& c : cases) {
        TutorFileData data = test::LadderTutor();
        data.Header.Title = QString::fromUtf8(c.title);
        data.Header.Author = QString::fromUtf8(c.author);
        // The same file name is reused, so each load replaces the previous tutor.
        ASSERT_TRUE(m_tutor.LoadFromFile(Write(QStringLiteral("C.tut"), data)).Ok());
        EXPECT_EQ(m_tutor.Caption(), QString::fromUtf8(c.caption)) << c.title << "/" << c.author;
    }
}

} // namespace
} // namespace pv
