// Export and import between two installations over temporary folders: the round trip byte for
// byte, the merge by key with another copy appending meanwhile, every message case, and damaged
// or foreign exports that leave the user's own files as they were.
#include "music/data/ResultFiles.h"
#include "music/data/UserFile.h"
#include "music/files/DaysSince1899.h"
#include "music/files/Unprivileged.h"
#include "shell/state/AppState.h"
#include "shell/transfer/ExportImport.h"
#include "shell/tutor/TutorDescription.h"
#include "shell/tutor/TutorFile.h"
#include "support/NoWait.h"
#include "support/QStringPrinting.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace pv {
namespace {

using test::ScriptedPrompts;
using test::TempDir;

UIStringTable Texts()
{
    UIStringTable t;
    // Each message begins with a distinct first word, so Asked can tell the messages apart by that
    // word; %s and %d are filled in by the model.
    t.StrImportUserFormat = QStringLiteral("4020 %s / %s");
    t.StrImportMessage1 = QStringLiteral("4022 newer tutor");
    t.StrImportCopyFailed = QStringLiteral("4024 tutor copy failed");
    t.StrImportMessage2 = QStringLiteral("4026 no export");
    t.StrExportFormat = QStringLiteral("4112 make %s?");
    t.StrExportCopyFailed = QStringLiteral("5025 copy failed");
    t.StrMessageTitle = QStringLiteral("5005");
    t.StrProgramTitle = QStringLiteral("5007");
    t.StrSaveResultsCaption = QStringLiteral("5008");
    t.StrSaveResultsQuery = QStringLiteral("98 store?");
    t.StrFileNotFound = QStringLiteral("5010 missing");
    t.StrResultFile = QStringLiteral("result file");
    t.StrUserFile = QStringLiteral("user file");
    t.StrFileBusy = QStringLiteral("busy");
    t.StrImportDamagedFormat = QStringLiteral("4028 %d left out");
    t.StrImportTutorRefused = QStringLiteral("4030 tutor %s refused");
    t.StrImportNotATutorName = QStringLiteral("4032 no tutor name");
    t.StrImportTutorDamaged = QStringLiteral("4034 no tutor");
    t.StrImportTooLarge = QStringLiteral("4036 too large");
    t.StrFileNotWritten = QStringLiteral("4038 not written");
    t.StrFolderNotMade = QStringLiteral("4040 no folder");
    t.StrExportDoneFormat = QStringLiteral("4042 written to %s:");
    t.StrImportDoneFormat = QStringLiteral("4044 %d added %d there");
    t.StrImportTutorCopiedFormat = QStringLiteral("4046 tutor %s copied");
    t.StrImportTutorKeptFormat = QStringLiteral("4048 tutor %s kept");
    return t;
}

/// The bytes of a real tutor file, told apart by its title.
QByteArray TutorBytes(const char* title)
{
    // Only the title changes between calls, so tutors with different titles give different bytes.
    const QString text = QStringLiteral("title = %1\nauthor = Teacher\ndescription = One step\n\n"
                                        "[step chords]\ntitle = Triads\ndescription = Major or "
                                        "minor.\npass = 80\nfallback = 40\nquestions = 5\n"
                                        "items = 1, 2\n")
                             .arg(QString::fromLatin1(title));
    auto tutor = ParseTutorDescription(text, QString());
    // EXPECT is used rather than ASSERT, because ASSERT cannot return from a function that yields
    // a value.
    EXPECT_TRUE(tutor.Ok());
    auto bytes = EncodeTutorFile(tutor.Value());
    EXPECT_TRUE(bytes.Ok());
    return QByteArray(reinterpret_cast<const char*>(bytes.Value().data()),
                      static_cast<qsizetype>(bytes.Value().size()));
}

QByteArray AsBytes(const std::vector<std::uint8_t>& content)
{
    return QByteArray(reinterpret_cast<const char*>(content.data()),
                      static_cast<qsizetype>(content.size()));
}

// This stands in for the runs the export may store first, recording what the model asks for and
// does.
class FakeRuns final : public IRunsToStore
{
public:
    bool TutorActive() const override { return tutor; }
    // It reports the kinds only when asked with a minimum of 5, so a model asking with any other
    // minimum sees no results.
    std::uint16_t KindsWithResults(int minimum) const override { return minimum == 5 ? kinds : 0; }
    // It records the kind mask, then runs the store hook, which lets a test append a result as a
    // real store would.
    Status<DataError> StoreResults(std::uint16_t stored) override
    {
        storedKinds = stored;
        if (store)
            store();
        return {};
    }
    // resets counts clock resets, so tests can tell whether a store took place.
    void ResetAllClocks() override { ++resets; }
    bool tutor = false;
    std::uint16_t kinds = 0;
    std::uint16_t storedKinds = 0;
    int resets = 0;
    std::function<void()> store;
};

/// The system's files, with a free space and failing copies a test can set.
class TestFiles final : public ITransferFiles
{
public:
    std::optional<std::int64_t> FreeBytes(const QString& folder) const override
    {
        // A set free value overrides the real one; an empty optional falls back to the file
        // system.
        return free ? free : real.FreeBytes(folder);
    }
    Status<DataError> Copy(const QString& from, const QString& to) override
    {
        // The target name is recorded before the failure check, so copies also lists attempts that
        // were made to fail.
        copies.push_back(QFileInfo(to).fileName());
        // Only the file name is matched, so failing hits that name in any folder.
        if (!failing.isEmpty() && QFileInfo(to).fileName() == failing)
            return Fail(DataError::WriteFailed, QStringLiteral("No space left on device"));
        return real.Copy(from, to);
    }
    Status<DataError> Write(const QByteArray& bytes, const QDateTime& modified,
                            const QString& to) override
    {
        copies.push_back(QFileInfo(to).fileName());
        if (!failing.isEmpty() && QFileInfo(to).fileName() == failing)
            return Fail(DataError::WriteFailed, QStringLiteral("No space left on device"));
        return real.Write(bytes, modified, to);
    }
    // Every call that is not made to fail goes to the real system files.
    SystemTransferFiles real;
    std::optional<std::int64_t> free;
    QString failing;
    std::vector<QString> copies;
};

/// One installation: a program folder with the shipped tutor, a data folder, a user.
class Side
{
public:
    // Members are built in declaration order, so program, prompts, wait and strings exist before
    // data, and data, app, runs and files exist before model.
    explicit Side(const QString& fullName)
        : data(Folders{program.Path(), program.Path() + QStringLiteral("Data/")}, prompts, wait,
               strings),
          model(TransferServices{data, app, prompts, strings, runs, files,
                                 [this] { return data.folders.DataFolder; },
                                 [this](const QString& stored) { return Resolve(stored); },
                                 [](const QString& path) { return std::optional<QString>(path); }})
    {
        // Each side starts with its folders made and user 1 written under the given full name, as
        // both the current user and the result user.
        CreateDataFolders(data.folders);
        auto user = std::make_shared<TUserInfo>();
        user->Record = DefaultUser();
        user->Record.UserId = 1;
        user->Record.FullName = fullName;
        app.Users.CurrentUser = user;
        app.SetResultUser(user);
        EXPECT_TRUE(WriteUser(data, user->Record));
    }

    QString Resolve(const QString& stored) const
    {
        // An empty name or a single backslash means no file.
        if (stored.isEmpty() || stored == QStringLiteral("\\"))
            return {};
        // Relative names are taken under the program folder.
        return QDir::isAbsolutePath(stored) ? stored : data.folders.ProgramFolder + stored;
    }
    TUserRec& User() { return app.ResultUser()->Record; }
    // Each stored result belongs to user 1 and has 10 questions, so its key is its kind and date.
    void Store(int kind, double date, std::uint16_t score)
    {
        TResultRec r;
        r.UserId = 1;
        r.Kind = static_cast<std::uint16_t>(kind);
        r.DateTime = date;
        r.Score = score;
        r.Count = 10;
        ASSERT_TRUE(AppendResult(data, r));
    }
    QString ResultFile() { return ResultFileName(data, 1); }
    std::vector<std::uint8_t> ResultBytes() { return Read(ResultFile()); }
    std::vector<double> Dates()
    {
        std::vector<double> dates;
        const auto bytes = ResultBytes();
        // Only whole records are read; trailing bytes shorter than kResultRecSize are ignored.
        for (std::size_t at = 0; at + kResultRecSize <= bytes.size(); at += kResultRecSize)
            dates.push_back(
                DecodeResultRec(std::span(bytes).subspan(at, kResultRecSize))->DateTime);
        return dates;
    }
    /// The user as User.dat holds it.
    TUserRec StoredUser()
    {
        TUserRec rec;
        rec.UserId = 1;
        // This reads user 1 back from the data files, not from the in-memory AppState.
        EXPECT_TRUE(ReadUserById(data, rec));
        return rec;
    }
    static std::vector<std::uint8_t> Read(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        return {bytes.begin(), bytes.end()};
    }
    // The modification time is set only for a valid date, which the tutor date comparisons depend
    // on.
    static bool Write(const QString& path, const QByteArray& bytes, const QDateTime& when = {})
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
            return false;
        if (when.isValid())
            file.setFileTime(when, QFileDevice::FileModificationTime);
        return true;
    }

    TempDir program;
    ScriptedPrompts prompts;
    test::NoWait wait;
    const UIStringTable strings = Texts();
    DataFiles data;
    AppState app;
    FakeRuns runs;
    TestFiles files;
    // The model is declared last because its services refer to the members above.
    ExportImportModel model;
};

class ExportImportTest : public ::testing::Test
{
protected:
    static QString Name(const char* given, const char* family)
    {
        // Given and family names are joined by kFullNameSeparator, as a stored full name holds
        // them.
        return QString::fromLatin1(given) + QChar(kFullNameSeparator) + QString::fromLatin1(family);
    }
    QString Folder() const { return exportDir->Path(); }
    QString ExportFile(const char* name) const
    {
        return exportDir->File(QString::fromLatin1(name));
    }
    // Each prompt is summed up as its text's first word, a slash and its caption; for example, the
    // export-done message under the program title gives "4042/5007".
    QStringList Asked(const Side& side) const
    {
        QStringList texts;
        for (const auto& a : side.prompts.asked)
            texts << a.text.section(u' ', 0, 0) + QLatin1Char('/') + a.caption;
        return texts;
    }

    const double today = TodayInDaysSince1899();
    const QDateTime lastYear = QDateTime::currentDateTime().addYears(-1);
    // The two names differ only in letter case, which the import treats as the same user.
    Side home{Name("Ann", "Berg")};
    Side school{Name("ann", "BERG")};
    // This is held by pointer so a test can swap in a fresh, empty export folder for each case.
    std::unique_ptr<TempDir> exportDir = std::make_unique<TempDir>();
};

TEST_F(ExportImportTest, RoundTripBringsTheUserRecordAndResultsByteForByte)
{
    home.Store(1, today - 3, 7);
    home.Store(2, today - 2, 5);
    home.Store(5, today - 1, 80);
    ASSERT_TRUE(
        Side::Write(home.program.File(QStringLiteral("Ladder.tut")), TutorBytes("t"), lastYear));
    ASSERT_TRUE(Side::Write(home.program.File(QStringLiteral("Mine.qib")), "setup bytes"));
    home.User().TutorFileName = QStringLiteral("Ladder.tut");
    home.User().LastSetupFile = home.program.File(QStringLiteral("Mine.qib"));
    // The steps, values, tutor and setup file are set so the round trip shows that they travel.
    home.User().TutorSteps = {3, 2, 1, 1, 4, 1, 1, 1, 1, 1};
    home.User().TutorValues[0] = 77;

    ASSERT_TRUE(home.model.ExportUser(Folder()));
    // The export says where it wrote which files, and asks nothing.
    ASSERT_EQ(Asked(home), QStringList{QStringLiteral("4042/5007")});
    // The message's first line names the folder; each later line names one written file, in the
    // order user file, result file, tutor, setup file.
    const QStringList written = home.prompts.asked[0].text.split(u'\n');
    EXPECT_TRUE(written[0].startsWith(QStringLiteral("4042 written to /")))
        << written[0].toStdString();
    EXPECT_EQ(
        written.mid(1),
        (QStringList{QString::fromLatin1(kExportUserFile), QString::fromLatin1(kExportResultFile),
                     QStringLiteral("Ladder.tut"), QStringLiteral("Mine.qib")}));
    // The user export holds the encoded in-memory record.
    const auto record = EncodeUserRec(home.User());
    EXPECT_EQ(Side::Read(ExportFile(kExportUserFile)),
              std::vector<std::uint8_t>(record.begin(), record.end()));
    EXPECT_EQ(Side::Read(ExportFile(kExportResultFile)), home.ResultBytes());
    EXPECT_EQ(Side::Read(ExportFile("Ladder.tut")), Side::Read(home.program.File("Ladder.tut")));
    // Whole seconds are compared, as a file time may keep less precision.
    EXPECT_EQ(QFileInfo(ExportFile("Ladder.tut")).lastModified().toSecsSinceEpoch(),
              lastYear.toSecsSinceEpoch())
        << "a copy keeps its date";
    EXPECT_EQ(Side::Read(ExportFile("Mine.qib")), Side::Read(home.program.File("Mine.qib")));

    // The same name in other letters is the same user; the tutor is not here yet.
    ASSERT_TRUE(school.model.ImportUser(Folder()));
    // Told what came in, and asked nothing.
    ASSERT_EQ(school.prompts.asked.size(), 1U);
    // All three results are new at the school, and the tutor was missing there, so it is copied.
    EXPECT_EQ(school.prompts.asked[0].text,
              QStringLiteral("4044 3 added 0 there\n4046 tutor \"Ladder.tut\" copied"));
    EXPECT_EQ(school.ResultBytes(), home.ResultBytes());
    const QString arrived = school.data.folders.DataFolder + QStringLiteral("Ladder.tut");
    EXPECT_EQ(Side::Read(arrived), Side::Read(home.program.File("Ladder.tut")));
    const TUserRec stored = school.StoredUser();
    // The imported tutor is copied into the data folder, and the user's stored tutor name becomes
    // that full path.
    EXPECT_EQ(stored.TutorFileName, arrived);
    EXPECT_EQ(stored.TutorSteps, home.User().TutorSteps);
    EXPECT_EQ(stored.TutorValues, home.User().TutorValues);
    EXPECT_EQ(stored.FullName, Name("ann", "BERG")) << "the user keeps its own name";
    EXPECT_FALSE(school.app.ResultUser()->Computed);

    // Importing the same export again adds nothing, asks nothing and says so.
    const auto before = school.ResultBytes();
    school.prompts.asked.clear();
    ASSERT_TRUE(school.model.ImportUser(Folder()));
    EXPECT_EQ(school.ResultBytes(), before);
    ASSERT_EQ(school.prompts.asked.size(), 1U);
    EXPECT_EQ(school.prompts.asked[0].text,
              QStringLiteral("4044 0 added 3 there\n4048 tutor \"Ladder.tut\" kept"));
}

TEST_F(ExportImportTest, ImportAddsOnlyMissingResultsAndKeepsWhatAnotherCopyAppendsMeanwhile)
{
    home.Store(1, today - 3, 7);
    home.Store(1, today - 2, 6);
    home.Store(2, today - 2, 5); // same time as the kind 1 run, another kind: another key
    home.Store(1, today - 1, 9);
    ASSERT_TRUE(home.model.ExportUser(Folder()));

    // This result has the same kind and date as one in the export, so the import must not add it
    // again.
    school.Store(1, today - 2, 6);   // already there
    school.Store(1, today - 0.5, 4); // the school's own
    // Another copy of the program holds the result file when the import wants to write it,
    // and appends a result before letting go.
    auto other = SharedFile::TryOpen(school.ResultFile());
    ASSERT_TRUE(other);
    // On the first wait only, the other copy appends a record and closes, releasing the file.
    school.wait.onWait = [&](int calls) {
        if (calls != 1)
            return;
        TResultRec appended;
        appended.UserId = 1;
        appended.Kind = 3;
        appended.DateTime = today - 0.25;
        const auto rec = EncodeResultRec(appended);
        // Offset 2 × kResultRecSize is just after the school's two records, so this write is an
        // append.
        ASSERT_TRUE(other.Value().WriteAt(2 * static_cast<std::int64_t>(kResultRecSize), rec));
        other.Value().Close();
    };

    ASSERT_TRUE(school.model.ImportUser(Folder()));
    // The merged file comes out in date order and holds the school's two results, the one appended
    // meanwhile and the three missing ones, with the kind 1 result at today - 2 only once.
    EXPECT_EQ(school.Dates(), (std::vector<double>{today - 3, today - 2, today - 2, today - 1,
                                                   today - 0.5, today - 0.25}));
    // The import waited exactly once.
    EXPECT_EQ(school.wait.calls, 1);
    std::vector<int> kinds;
    const auto bytes = school.ResultBytes();
    for (std::size_t at = 0; at + kResultRecSize <= bytes.size(); at += kResultRecSize)
        kinds.push_back(DecodeResultRec(std::span(bytes).subspan(at, kResultRecSize))->Kind);
    EXPECT_EQ(kinds, (std::vector<int>{1, 1, 2, 1, 1, 3}));
}

TEST_F(ExportImportTest, DamagedOrForeignRecordsAreLeftOutAndCounted)
{
    home.Store(1, today - 1, 7);
    ASSERT_TRUE(home.model.ExportUser(Folder()));
    // The first record of a real export starts the damaged file.
    QByteArray bytes = QByteArray::fromStdString(
        std::string(reinterpret_cast<const char*>(Side::Read(ExportFile(kExportResultFile)).data()),
                    kResultRecSize));
    const auto foreign = [&](std::uint16_t user, std::uint16_t kind, double date,
                             const std::function<void(TResultRec&)>& change = {}) {
        TResultRec r;
        r.UserId = user;
        r.Kind = kind;
        r.DateTime = date;
        if (change)
            change(r);
        const auto rec = EncodeResultRec(r);
        bytes.append(reinterpret_cast<const char*>(rec.data()), static_cast<qsizetype>(rec.size()));
    };
    const double tomorrow = today + 1;
    foreign(0, 1, today - 5);  // no user's
    foreign(1, 0, today - 6);  // no kind
    foreign(1, 11, today - 7); // no kind
    foreign(9, 4, today - 8);  // another id: taken in as this user's
    foreign(1, 1, today - 10, [](TResultRec& r) {
        r.Score = 11; // more right than asked
        r.Count = 10;
    });
    foreign(1, 5, today - 11, [](TResultRec& r) { r.Score = 101; }); // a mean above 100 %
    foreign(1, 2, today - 12, [](TResultRec& r) { r.Items[3] = {3, 2}; });
    // A date before 1990 is left out.
    foreign(1, 2, ToDaysSince1899(QDateTime(QDate(1989, 12, 31), QTime(23, 0))));
    foreign(1, 2, ToDaysSince1899(QDateTime(QDate::currentDate().addDays(2), QTime(0, 1))));
    foreign(1, 3, std::numeric_limits<double>::quiet_NaN());
    foreign(1, 3, tomorrow); // tomorrow may still be true across time zones
    // A result dated at 1990-01-01 00:00, with ten of ten right, is taken in.
    foreign(1, 1, ToDaysSince1899(QDateTime(QDate(1990, 1, 1), QTime(0, 0))), [](TResultRec& r) {
        r.Score = 10;
        r.Count = 10;
        r.Items[0] = {10, 10};
    });
    // Trace of the count: nine records above are left out and this cut-short tail makes the tenth,
    // while the first record and the records dated today - 8, tomorrow and 1990-01-01 are added.
    bytes.append(QByteArray(100, '\x7f')); // a record cut short
    ASSERT_TRUE(Side::Write(ExportFile(kExportResultFile), bytes));

    ASSERT_TRUE(school.model.ImportUser(Folder()));
    const double firstDay = ToDaysSince1899(QDateTime(QDate(1990, 1, 1), QTime(0, 0)));
    // The four accepted results come out in date order.
    EXPECT_EQ(school.Dates(), (std::vector<double>{firstDay, today - 8, today - 1, tomorrow}));
    ASSERT_EQ(school.prompts.asked.size(), 2U);
    EXPECT_EQ(school.prompts.asked[0].text, QStringLiteral("4028 10 left out"));
    EXPECT_EQ(school.prompts.asked[1].text, QStringLiteral("4044 4 added 0 there"));

    // A second import of the same export adds nothing.
    const auto before = school.ResultBytes();
    school.prompts.asked.clear();
    ASSERT_TRUE(school.model.ImportUser(Folder()));
    EXPECT_EQ(school.ResultBytes(), before);
    const auto stored = school.ResultBytes();
    // The first stored record carries the importing user's id, 1.
    EXPECT_EQ(DecodeResultRec(std::span(stored).subspan(0, kResultRecSize))->UserId, 1);
}

TEST_F(ExportImportTest, EveryRefusalHasItsMessageAndChangesNothing)
{
    home.Store(1, today - 1, 7);
    school.Store(2, today - 9, 1);
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        std::function<bool()> run;
        QStringList asked;
    };
    // This writes a good export from home and clears home's prompts, so only the school's answer
    // is counted.
    const auto exportFirst = [this] {
        ASSERT_TRUE(home.model.ExportUser(Folder()));
        home.prompts.asked.clear();
    };
    // Every case must return false, show exactly the listed prompts, and leave the school's user
    // and results and home's clocks untouched.
    const Case cases[] = {
        {"no export in the folder",
         [] {},
         [this] { return school.model.ImportUser(Folder()); },
         {QStringLiteral("4026/5007")}},
        {"a user file of the wrong size",
         [this] { ASSERT_TRUE(Side::Write(ExportFile(kExportUserFile), QByteArray(600, 1))); },
         [this] { return school.model.ImportUser(Folder()); },
         {QStringLiteral("4026/5007")}},
        {"a relative folder",
         [] {},
         [this] { return school.model.ImportUser(QStringLiteral("export")); },
         {QStringLiteral("4026/5007")}},
        {"another user's export, not taken",
         [&] {
             // After the school's user is renamed, the export's name differs; answering No to the
             // question about the other user refuses the import.
             exportFirst();
             school.User().FullName = Name("Bo", "Dahl");
             ASSERT_TRUE(WriteUser(school.data, school.User()));
             school.prompts.buttons = {PromptButton::No};
         },
         [this] { return school.model.ImportUser(Folder()); },
         {QStringLiteral("4020/5008")}},
        {"too little space",
         [this] { home.files.free = kExportSpaceNeeded - 1; },
         [this] { return home.model.ExportUser(Folder()); },
         {QStringLiteral("5025/5007")}},
        {"export to a relative folder",
         [] {},
         [this] { return home.model.ExportUser(QStringLiteral("A:\\")); },
         {QStringLiteral("5010/5007")}},
        {"a folder not to be made",
         [this] { home.prompts.buttons = {PromptButton::No}; },
         [this] { return home.model.ExportUser(Folder() + QStringLiteral("new/deeper")); },
         {QStringLiteral("4112/5008")}},
        {"the copy of the results fails",
         [this] { home.files.failing = QString::fromLatin1(kExportResultFile); },
         [this] { return home.model.ExportUser(Folder()); },
         {QStringLiteral("4038/5005")}},
        {"storing first, cancelled",
         [this] {
             // Runs with results are waiting, and Cancel to the store question stops the export.
             home.runs.kinds = 1;
             home.prompts.buttons = {PromptButton::Cancel};
         },
         [this] { return home.model.ExportUser(Folder()); },
         {QStringLiteral("98/5008")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder per case keeps an earlier case's export out of the next one.
        exportDir = std::make_unique<TempDir>();
        home.prompts.asked.clear();
        school.prompts.asked.clear();
        // The fakes are reset so one case's free space, failing name or runs do not carry over.
        home.files = {};
        home.runs = {};
        c.arrange();
        // These snapshots are what the case must leave unchanged.
        const TUserRec schoolUser = school.StoredUser();
        const auto schoolResults = school.ResultBytes();
        EXPECT_FALSE(c.run());
        QStringList asked = Asked(home);
        asked << Asked(school);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(school.ResultBytes(), schoolResults) << "the user's results as they were";
        EXPECT_EQ(EncodeUserRec(school.StoredUser()), EncodeUserRec(schoolUser));
        EXPECT_EQ(home.runs.resets, 0);
        // Restore the school user's name for the next case.
        school.User().FullName = Name("ann", "BERG");
        ASSERT_TRUE(WriteUser(school.data, school.User()));
    }
}

TEST_F(ExportImportTest, ExportStoresTheRunsWhenAskedAndMakesAMissingFolder)
{
    // Two kinds have results; the store hook appends a result, so the export must contain it.
    home.runs.kinds = 0b11;
    home.runs.store = [this] { home.Store(1, today, 9); };
    // The first Yes makes the missing folder and the second stores the runs.
    home.prompts.buttons = {PromptButton::Yes, PromptButton::Yes};
    const QString folder = Folder() + QStringLiteral("stick/pellivark");
    ASSERT_TRUE(home.model.ExportUser(folder));
    EXPECT_EQ(Asked(home), (QStringList{QStringLiteral("4112/5008"), QStringLiteral("98/5008"),
                                        QStringLiteral("4042/5007")}));
    EXPECT_EQ(home.runs.storedKinds, 0b11);
    // Storing resets the clocks once.
    EXPECT_EQ(home.runs.resets, 1);
    EXPECT_EQ(Side::Read(folder + QStringLiteral("/") + QString::fromLatin1(kExportResultFile)),
              home.ResultBytes());

    // In the tutor nothing is offered.
    home.prompts.asked.clear();
    // While the tutor is active, storing is not offered.
    home.runs.tutor = true;
    ASSERT_TRUE(home.model.ExportUser(folder));
    EXPECT_EQ(Asked(home), QStringList{QStringLiteral("4042/5007")});
}

TEST_F(ExportImportTest, AUserWithoutResultsRemovesAnOldResultExport)
{
    // This is an old result export left from before; home has no results.
    ASSERT_TRUE(Side::Write(ExportFile(kExportResultFile), QByteArray(380, 3)));
    ASSERT_TRUE(home.model.ExportUser(Folder()));
    EXPECT_FALSE(QFile::exists(ExportFile(kExportResultFile)));
    EXPECT_TRUE(QFile::exists(ExportFile(kExportUserFile)));
}

TEST_F(ExportImportTest, ANewerTutorIsOfferedAndTheSameDateIsNot)
{
    // Both know the shipped "Ladder.tut"; the user's own copy lies in the school's data folder.
    const QString schoolCopy = school.data.folders.DataFolder + QStringLiteral("Ladder.tut");
    ASSERT_TRUE(Side::Write(schoolCopy, TutorBytes("old"), lastYear));
    school.User().TutorFileName = schoolCopy;
    ASSERT_TRUE(WriteUser(school.data, school.User()));
    ASSERT_TRUE(Side::Write(home.program.File(QStringLiteral("Ladder.tut")), TutorBytes("new"),
                            lastYear.addDays(30)));
    home.User().TutorFileName = QStringLiteral("Ladder.tut");
    ASSERT_TRUE(home.model.ExportUser(Folder()));

    struct Case
    {
        const char* what;
        PromptButton answer;
        QDateTime local;
        bool asked;
        QByteArray after;
    };
    // A tutor only offered when it is newer than the local copy; No keeps the old bytes and Yes
    // replaces them, and this case is last because it overwrites.
    const Case cases[] = {
        {"newer, not taken", PromptButton::No, lastYear, true, TutorBytes("old")},
        {"same date, not offered", PromptButton::Yes, lastYear.addDays(30), false,
         TutorBytes("old")},
        {"newer, taken", PromptButton::Yes, lastYear, true, TutorBytes("new")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The local copy is rewritten with the case's date before each import.
        ASSERT_TRUE(Side::Write(schoolCopy, TutorBytes("old"), c.local));
        school.prompts.asked.clear();
        school.prompts.buttons = {c.answer};
        EXPECT_TRUE(school.model.ImportUser(Folder()));
        EXPECT_EQ(Asked(school).contains(QStringLiteral("4022/5008")), c.asked);
        const auto content = Side::Read(schoolCopy);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(content.data()),
                             static_cast<qsizetype>(content.size())),
                  c.after);
        // The user keeps pointing at the copy in the data folder in every case.
        EXPECT_EQ(school.StoredUser().TutorFileName, schoolCopy);
    }
}

TEST_F(ExportImportTest, AShippedTutorIsNeverWrittenANewerCopyGoesToTheUsersFolder)
{
    const QString shipped = school.program.File(QStringLiteral("Ladder.tut"));
    ASSERT_TRUE(Side::Write(shipped, TutorBytes("shipped"), lastYear));
    ASSERT_TRUE(Side::Write(home.program.File(QStringLiteral("Ladder.tut")), TutorBytes("newer"),
                            lastYear.addDays(1)));
    home.User().TutorFileName = QStringLiteral("Ladder.tut");
    home.User().TutorSteps[0] = 4;
    ASSERT_TRUE(home.model.ExportUser(Folder()));

    // Not chosen yet at the school: found in the program folder, named by its bare name.
    school.prompts.buttons = {PromptButton::No};
    ASSERT_TRUE(school.model.ImportUser(Folder()));
    EXPECT_EQ(school.StoredUser().TutorFileName, QStringLiteral("Ladder.tut"));
    EXPECT_EQ(school.StoredUser().TutorSteps[0], 4);

    school.prompts.buttons = {PromptButton::Yes};
    ASSERT_TRUE(school.model.ImportUser(Folder()));
    // With Yes the shipped file stays as it was; the newer tutor is written to the data folder and
    // the user points there.
    EXPECT_EQ(AsBytes(Side::Read(shipped)), TutorBytes("shipped"));
    const QString copy = school.data.folders.DataFolder + QStringLiteral("Ladder.tut");
    EXPECT_EQ(AsBytes(Side::Read(copy)), TutorBytes("newer"));
    EXPECT_EQ(school.StoredUser().TutorFileName, copy);
}

TEST_F(ExportImportTest, TutorNamesFromTheExportCannotLeaveTheUsersFolder)
{
    struct Case
    {
        const char* stored;
        const char* name;
    };
    // Only the last part after either kind of separator is kept; names that reduce to "..", ".", a
    // separator or nothing, or that hold a control character, give an empty name.
    const Case cases[] = {
        {"C:\\Pellivark\\Ladder.tut", "Ladder.tut"},
        {"../../../etc/Ladder.tut", "Ladder.tut"},
        {"sub/..", ""},
        {".", ""},
        {"\\", ""},
        {"", ""},
        {"bad\x01name.tut", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(TransferFileName(QString::fromLatin1(c.stored)), QString::fromLatin1(c.name));
    }

    // No tutor in the export: the user's own stays, and nothing is copied.
    school.User().TutorFileName = QStringLiteral("Mine.tut");
    ASSERT_TRUE(WriteUser(school.data, school.User()));
    // A lone backslash means the export carries no tutor.
    home.User().TutorFileName = QStringLiteral("\\");
    ASSERT_TRUE(home.model.ExportUser(Folder()));
    ASSERT_TRUE(school.model.ImportUser(Folder()));
    EXPECT_EQ(school.StoredUser().TutorFileName, QStringLiteral("Mine.tut"));
    // Without a tutor in the export, the import copies no file at all.
    EXPECT_TRUE(school.files.copies.empty());
}

TEST_F(ExportImportTest, AFailedTutorCopyIsToldAndLeavesTheUserAsItWas)
{
    ASSERT_TRUE(Side::Write(home.program.File(QStringLiteral("Ladder.tut")), TutorBytes("t")));
    home.User().TutorFileName = QStringLiteral("Ladder.tut");
    home.User().TutorSteps[0] = 5;
    home.Store(1, today - 1, 7);
    ASSERT_TRUE(home.model.ExportUser(Folder()));
    // Only the tutor copy at the school is made to fail.
    school.files.failing = QStringLiteral("Ladder.tut");
    const TUserRec before = school.StoredUser();
    EXPECT_FALSE(school.model.ImportUser(Folder()));
    // The copy failure is told first, then the summary, which reports the tutor as refused.
    EXPECT_EQ(Asked(school),
              (QStringList{QStringLiteral("4024/5007"), QStringLiteral("4044/5007")}));
    EXPECT_EQ(school.prompts.asked.back().text,
              QStringLiteral("4044 1 added 0 there\n4030 tutor \"Ladder.tut\" refused"));
    // The user record, steps included, stays as it was.
    EXPECT_EQ(EncodeUserRec(school.StoredUser()), EncodeUserRec(before));
    EXPECT_EQ(school.Dates(), std::vector<double>{today - 1}) << "the results still came";
}

TEST_F(ExportImportTest, AFolderThatCannotBeWrittenIsToldAndNothingChanges)
{
    home.Store(1, today - 1, 7);
    const QString locked = Folder() + QStringLiteral("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    // The mode 0555 leaves the folder readable but not writable.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    const auto results = home.ResultBytes();
    bool exported = true;
    {
        test::ActAsUnprivileged unprivileged(Folder());
        // The test is skipped where the permission change has no effect.
        if (!unprivileged.Binding())
            GTEST_SKIP() << "permissions do not bind here";
        exported = home.model.ExportUser(locked);
    }
    EXPECT_FALSE(exported);
    ASSERT_EQ(home.prompts.asked.size(), 1U);
    EXPECT_EQ(home.prompts.asked[0].kind, QStringLiteral("error"));
    EXPECT_TRUE(home.prompts.asked[0].text.contains(QString::fromLatin1(kExportUserFile)));
    EXPECT_EQ(home.ResultBytes(), results);
    // No file is left behind in the locked folder.
    EXPECT_TRUE(QDir(locked).isEmpty());
}

TEST_F(ExportImportTest, AFailedMergeKeepsTheUsersResults)
{
    home.Store(1, today - 3, 7);
    ASSERT_TRUE(home.model.ExportUser(Folder()));
    school.Store(2, today - 1, 1);
    const auto before = school.ResultBytes();
    // Another copy holds the file, and the user gives up waiting.
    auto other = SharedFile::TryOpen(school.ResultFile());
    ASSERT_TRUE(other);
    // Ok gives up waiting while the other copy still holds the file.
    school.prompts.buttons = {PromptButton::Ok};
    EXPECT_FALSE(school.model.ImportUser(Folder()));
    other.Value().Close();
    EXPECT_EQ(school.ResultBytes(), before);
    const ResultEntries* held = school.app.HeldResults();
    ASSERT_NE(held, nullptr);
    // The held list keeps only the school's own result.
    EXPECT_EQ(held->size(), 1U) << "the list is the file's again";
}

// A failed export leaves the export that was there: no new user record beside old results.
TEST_F(ExportImportTest, AFailedExportLeavesTheOlderExportWhole)
{
    // The first export succeeds, then the user and results change, so a new export would differ
    // from the old one.
    home.Store(1, today - 3, 7);
    ASSERT_TRUE(home.model.ExportUser(Folder()));
    const auto oldUser = Side::Read(ExportFile(kExportUserFile));
    const auto oldResults = Side::Read(ExportFile(kExportResultFile));
    home.Store(2, today - 1, 5);
    home.User().TutorSteps[0] = 7;
    // Each of the two written files is made to fail in turn.
    for (const char* failing : {kExportResultFile, kExportUserFile}) {
        SCOPED_TRACE(failing);
        home.prompts.asked.clear();
        home.files.failing = QString::fromLatin1(failing);
        EXPECT_FALSE(home.model.ExportUser(Folder()));
        ASSERT_EQ(Asked(home), QStringList{QStringLiteral("4038/5005")});
        EXPECT_TRUE(home.prompts.asked[0].text.contains(QStringLiteral("No space left on device")));
        EXPECT_EQ(Side::Read(ExportFile(kExportUserFile)), oldUser);
        EXPECT_EQ(Side::Read(ExportFile(kExportResultFile)), oldResults);
        // Only the two old export files remain, with no temporary or partial file beside them.
        EXPECT_EQ(QDir(Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QString::fromLatin1(kExportResultFile),
                               QString::fromLatin1(kExportUserFile)}))
            << "nothing half written is left";
    }
}

// Another account can read a shared export as it can read the user's other files.
TEST_F(ExportImportTest, ExportedFilesGetThePermissionsOfTheUsersOtherFiles)
{
    home.Store(1, today - 3, 7);
    ASSERT_TRUE(Side::Write(home.program.File(QStringLiteral("Ladder.tut")), TutorBytes("t")));
    home.User().TutorFileName = QStringLiteral("Ladder.tut");
    // umask 022 makes 0644 the expected mode, and the old mask is restored before any assertion
    // can end the test.
    const mode_t saved = ::umask(022);
    const bool exported = home.model.ExportUser(Folder());
    ::umask(saved);
    ASSERT_TRUE(exported);
    for (const char* name : {kExportUserFile, kExportResultFile, "Ladder.tut"}) {
        SCOPED_TRACE(name);
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(ExportFile(name)).constData(), &st), 0);
        // The user file, the result file and the tutor copy each get 0644.
        EXPECT_EQ(st.st_mode & 0777, 0644U);
    }
}

TEST_F(ExportImportTest, AFolderThatCannotBeMadeSaysWhy)
{
    // A 300-character name is longer than a file name may be, so the system's reason ends the
    // message.
    const QString tooLong = Folder() + QStringLiteral("/") + QString(300, u'x');
    home.prompts.buttons = {PromptButton::Yes};
    EXPECT_FALSE(home.model.ExportUser(tooLong));
    // Yes to making the folder is asked first; then the folder message is shown with caption 5005.
    ASSERT_EQ(Asked(home), (QStringList{QStringLiteral("4112/5008"), QStringLiteral("4040/5005")}));
    EXPECT_TRUE(home.prompts.asked[1].text.endsWith(QStringLiteral("File name too long")))
        << home.prompts.asked[1].text.toStdString();
}

// The import is refused whole when the result file would grow past what it may hold.
TEST_F(ExportImportTest, AnImportPastTheResultFilesSizeIsRefusedBeforeAnythingIsWritten)
{
    // Dates 1/10000 of a day apart give each record its own key.
    const auto records = [&](double first, std::size_t count) {
        QByteArray bytes;
        bytes.reserve(static_cast<qsizetype>(count * kResultRecSize));
        TResultRec r;
        r.UserId = 1;
        r.Kind = 1;
        for (std::size_t i = 0; i < count; ++i) {
            r.DateTime = first + static_cast<double>(i) / 10000.0;
            const auto rec = EncodeResultRec(r);
            bytes.append(reinterpret_cast<const char*>(rec.data()),
                         static_cast<qsizetype>(rec.size()));
        }
        return bytes;
    };
    // Each half fits, both together do not.
    const std::size_t half = static_cast<std::size_t>(kMaxDataFileSize) / kResultRecSize / 2 + 10;
    ASSERT_TRUE(Side::Write(school.ResultFile(), records(today - 100, half)));
    ASSERT_TRUE(home.model.ExportUser(Folder()));
    // The export's dates start 50 days after the school's, so every one of its records is new.
    ASSERT_TRUE(Side::Write(ExportFile(kExportResultFile), records(today - 50, half)));
    const auto before = school.ResultBytes();
    EXPECT_FALSE(school.model.ImportUser(Folder()));
    // Only the too-large message is shown, and the result file is untouched.
    EXPECT_EQ(Asked(school), QStringList{QStringLiteral("4036/5005")});
    EXPECT_TRUE(school.ResultBytes() == before);
}

// An export file the user may not read is said to be that, not "not an export".
TEST_F(ExportImportTest, AnExportFileThatMayNotBeReadSaysPermissionDenied)
{
    home.Store(1, today - 3, 7);
    ASSERT_TRUE(home.model.ExportUser(Folder()));
    // Mode 0 leaves the exported result file readable by nobody but a privileged account.
    ASSERT_EQ(::chmod(QFile::encodeName(ExportFile(kExportResultFile)).constData(), 0), 0);
    const auto before = school.ResultBytes();
    bool imported = true;
    {
        // The school's own files stay the acting user's.
        if (geteuid() == 0) {
            // The iterator is made before the top folder changes owner, and every entry below it
            // gets the same owner.
            QDirIterator it(school.program.Path(), QDir::AllEntries | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            ASSERT_EQ(::chown(QFile::encodeName(school.program.Path()).constData(), 65534, 65534),
                      0);
            while (it.hasNext())
                ASSERT_EQ(::chown(QFile::encodeName(it.next()).constData(), 65534, 65534), 0);
        }
        test::ActAsUnprivileged unprivileged(Folder());
        // The test is skipped where the permission change has no effect.
        if (!unprivileged.Binding())
            GTEST_SKIP() << "permissions do not bind here";
        imported = school.model.ImportUser(Folder());
    }
    EXPECT_FALSE(imported);
    // Exactly one error is shown; it names the result file and ends with the system's reason.
    ASSERT_EQ(school.prompts.Count(QStringLiteral("error")), 1);
    const QString said = school.prompts.asked.back().text;
    EXPECT_TRUE(said.contains(QString::fromLatin1(kExportResultFile))) << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral("Permission denied"))) << said.toStdString();
    EXPECT_EQ(school.ResultBytes(), before);
}

} // namespace
} // namespace pv
