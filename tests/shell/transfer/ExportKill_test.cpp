// Kills a process that exports one user again and again, each time with a new user record,
// one more result and a new tutor, at random moments; after every kill the folder, as the next
// export or import finds it, holds one export whole: a user record with its own results and
// tutor, never an older export's files beside a newer record, never an empty user record.
#include "music/data/ResultFiles.h"
#include "music/data/UserFile.h"
#include "music/files/DaysSince1899.h"
#include "shell/state/AppState.h"
#include "shell/transfer/ExportImport.h"
#include "shell/tutor/TutorDescription.h"
#include "shell/tutor/TutorFile.h"
#include "support/NoWait.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <csignal>
#include <cstdio>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace pv {
namespace {

constexpr int kKills = 40;
constexpr double kFirstDay = 40000;

QByteArray TutorBytes(int generation)
{
    const QString text = QStringLiteral("title = g%1\nauthor = Teacher\ndescription = One step\n\n"
                                        "[step chords]\ntitle = Triads\ndescription = Major.\n"
                                        "pass = 80\nfallback = 40\nquestions = 5\nitems = 1, 2\n")
                             .arg(generation);
    auto tutor = ParseTutorDescription(text, QString());
    if (!tutor.Ok())
        return {};
    auto bytes = EncodeTutorFile(tutor.Value());
    if (!bytes.Ok())
        return {};
    return QByteArray(reinterpret_cast<const char*>(bytes.Value().data()),
                      static_cast<qsizetype>(bytes.Value().size()));
}

std::vector<std::uint8_t> ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

struct NoRuns final : IRunsToStore
{
    bool TutorActive() const override { return true; }
    std::uint16_t KindsWithResults(int) const override { return 0; }
    Status<DataError> StoreResults(std::uint16_t) override { return {}; }
    void ResetAllClocks() override {}
};

/// The exporting side: a data folder with the user, who exports to folder forever.
[[noreturn]] void RunExporter(const Folders& folders, const QString& folder, int firstGeneration,
                              int reportFd)
{
    test::ScriptedPrompts prompts;
    test::NoWait wait;
    const UIStringTable strings;
    DataFiles data(folders, prompts, wait, strings);
    AppState app;
    NoRuns runs;
    SystemTransferFiles files;
    const QString tutor = folders.ProgramFolder + QStringLiteral("Ladder.tut");
    ExportImportModel model(TransferServices{
        data, app, prompts, strings, runs, files, [&] { return folders.DataFolder; },
        [&](const QString& stored) { return folders.ProgramFolder + stored; },
        [](const QString& path) { return std::optional<QString>(path); }});
    auto user = std::make_shared<TUserInfo>();
    user->Record = DefaultUser();
    user->Record.UserId = 1;
    user->Record.FullName = QStringLiteral("Ann");
    user->Record.TutorFileName = QStringLiteral("Ladder.tut");
    app.Users.CurrentUser = user;
    app.SetResultUser(user);
    for (int generation = firstGeneration;; ++generation) {
        TResultRec r;
        r.UserId = 1;
        r.Kind = 1;
        r.DateTime = kFirstDay + generation;
        if (!AppendResult(data, r))
            _exit(2);
        QFile file(tutor);
        if (!file.open(QIODevice::WriteOnly) || file.write(TutorBytes(generation)) <= 0)
            _exit(2);
        file.close();
        user->Record.TutorValues[0] = generation;
        if (!WriteUser(data, user->Record) || !model.ExportUser(folder))
            _exit(2);
        const char done = 'E';
        if (write(reportFd, &done, 1) != 1)
            _exit(3);
    }
}

TEST(ExportKill, AKilledExportLeavesTheOldExportOrTheNewOneWhole)
{
    test::TempDir program;
    test::TempDir exportDir;
    const Folders folders{program.Path(), program.Path() + QStringLiteral("Data/")};
    CreateDataFolders(folders);
    const QString folder = exportDir.Path();
    const QString userFile = exportDir.File(QString::fromLatin1(kExportUserFile));
    test::ScriptedPrompts prompts;
    test::NoWait noWait;
    const UIStringTable strings;
    const DataFiles data(folders, prompts, noWait, strings);
    std::mt19937 random(12345);
    int generation = 1;
    for (int round = 0; round < kKills; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunExporter(folders, folder, generation, fds[1]);
        }
        close(fds[1]);
        // The first export of this child is whole (one at least is there before any kill);
        // then the kill falls anywhere in one of the next.
        char done = 0;
        pollfd wait{fds[0], POLLIN, 0};
        ASSERT_EQ(poll(&wait, 1, 60000), 1) << "the exporter made no export";
        ASSERT_EQ(read(fds[0], &done, 1), 1);
        usleep(static_cast<useconds_t>(random() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the exporter failed: " << WEXITSTATUS(status);
        close(fds[0]);

        SCOPED_TRACE("kill " + std::to_string(round));
        // Whatever is there is never a user record cut short.
        if (QFileInfo::exists(userFile)) {
            EXPECT_EQ(QFileInfo(userFile).size(), static_cast<qint64>(kUserRecSize));
        }
        // What the next export or import finds: a ready export is put in place first.
        ASSERT_TRUE(CompleteExport(folder));
        const auto userBytes = ReadAll(userFile);
        ASSERT_EQ(userBytes.size(), kUserRecSize);
        const int exported = DecodeUserRec(userBytes)->TutorValues[0];
        // Its results: those stored up to its own generation, no more, no fewer.
        std::vector<double> dates;
        const auto results = ReadAll(exportDir.File(QString::fromLatin1(kExportResultFile)));
        ASSERT_EQ(results.size() % kResultRecSize, 0U);
        for (std::size_t at = 0; at < results.size(); at += kResultRecSize)
            dates.push_back(
                DecodeResultRec(std::span(results).subspan(at, kResultRecSize))->DateTime);
        std::vector<double> expected;
        for (int g = 1; g <= exported; ++g)
            expected.push_back(kFirstDay + g);
        EXPECT_EQ(dates, expected) << "the results of export " << exported;
        // Its tutor.
        const auto tutor = ReadAll(exportDir.File(QStringLiteral("Ladder.tut")));
        auto parsed = ParseTutorFile(tutor);
        ASSERT_TRUE(parsed.Ok());
        EXPECT_EQ(parsed.Value().Header.Title, QStringLiteral("g%1").arg(exported));
        // Nothing of ours is left to be mistaken for a part of an export.
        EXPECT_FALSE(QFileInfo::exists(exportDir.File(QString::fromLatin1(kExportReadyFolder))));

        // The next child goes on after the last generation that was stored.
        const auto stored = ReadAll(ResultFileName(data, 1));
        generation = static_cast<int>(stored.size() / kResultRecSize) + 1;
    }
}

} // namespace
} // namespace pv
