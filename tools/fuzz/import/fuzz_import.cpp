// Imports an export folder made of the input (a user record, its results and the tutor the
// record names), every question answered Yes, and checks that only the user's result file,
// the user's own record and the tutor folder changed, that every record it added could be
// true, and that importing the same folder again adds nothing.
//
// Input: 620 bytes of user record, a little-endian u32 n, n bytes of results, the tutor.
#include "music/data/ResultFiles.h"
#include "music/data/UserFile.h"
#include "music/files/DaysSince1899.h"
#include "shell/state/AppState.h"
#include "shell/transfer/ExportImport.h"
#include "shell/tutor/TutorFile.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

using namespace pv;

namespace {

/// Stops the run, naming the line of the check that failed.
void Check(bool ok, int line)
{
    if (!ok) {
        std::fprintf(stderr, "check failed at line %d\n", line);
        std::abort();
    }
}
#define Require(ok) Check((ok), __LINE__)

class YesPrompts final : public IPrompts
{
public:
    void ShowError(const QString&, const QString&) override {}
    void ShowMessage(const QString&) override {}
    void ShowInfo(const QString&, const QString&) override {}
    PromptButton AskOkRetry(const QString&, const QString&) override { return PromptButton::Ok; }
    PromptButton AskYesNo(const QString&, const QString&) override { return PromptButton::Yes; }
    PromptButton AskYesNoCancel(const QString&, const QString&) override
    {
        return PromptButton::Yes;
    }
    std::optional<QString> AskOpenFile(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> AskSaveFile(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> AskText(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> AskFolder(const FolderQuestion&) override { return std::nullopt; }
};

class NoWait final : public IBusyWait
{
public:
    void Wait200ms() override {}
};

struct NoRuns final : IRunsToStore
{
    bool TutorActive() const override { return true; }
    std::uint16_t KindsWithResults(int) const override { return 0; }
    Status<DataError> StoreResults(std::uint16_t) override { return {}; }
    void ResetAllClocks() override {}
};

QByteArray Bytes(std::span<const std::uint8_t> bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

void Put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Require(file.write(bytes) == bytes.size());
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Every entry below folder with its bytes (links and other kinds by their kind alone).
std::map<QString, QByteArray> Snapshot(const QString& folder)
{
    std::map<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        entries[path.mid(folder.size())] = info.isSymLink() ? QByteArray("link")
                                           : info.isDir()   ? QByteArray("folder")
                                                            : QByteArray("file:") + Read(path);
    }
    return entries;
}

TUserRec User(std::uint16_t id, const QString& name)
{
    TUserRec rec = DefaultUser();
    rec.UserId = id;
    rec.FullName = name;
    return rec;
}

/// The record as it could be: a kind, dates from 1990 to tomorrow, no more right than asked.
bool CouldBeTrue(const TResultRec& r)
{
    const double first = ToDaysSince1899(QDateTime(QDate(1990, 1, 1), QTime(0, 0)));
    const double last = ToDaysSince1899(QDateTime(QDate::currentDate().addDays(2), QTime(0, 0)));
    if (r.UserId != 1 || r.Kind < 1 || r.Kind > 10 || !(r.DateTime >= first) ||
        !(r.DateTime < last))
        return false;
    if (r.Kind >= 4 && r.Kind <= 6 ? r.Score > 100 : r.Score > r.Count)
        return false;
    for (const ItemScore& item : r.Items) {
        if (item.Right > item.Asked)
            return false;
    }
    return true;
}

struct Run
{
    QTemporaryDir root{QDir(QStringLiteral("/dev/shm")).exists()
                           ? QStringLiteral("/dev/shm/pellivark-fuzz-import-XXXXXX")
                           : QDir::tempPath() + QStringLiteral("/pellivark-fuzz-import-XXXXXX")};
    QString Root() const { return root.path() + QLatin1Char('/'); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Run run;
    const std::span<const std::uint8_t> input(data, size);
    if (input.size() < kUserRecSize + 4)
        return 0;
    const QString root = run.Root();
    for (const QString& name : QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                    QDir::NoDotAndDotDot))
        static_cast<void>(QDir(root + name).removeRecursively() || QFile::remove(root + name));
    const QString program = root + QStringLiteral("Program/");
    const QString tutors = root + QStringLiteral("Tutors/");
    const QString exportFolder = root + QStringLiteral("Export/");
    const Folders folders{program, program + QStringLiteral("Data/")};
    for (const QString& folder : {program, tutors, exportFolder})
        Require(QDir().mkpath(folder));
    Require(!CreateDataFolders(folders).has_value());

    YesPrompts prompts;
    NoWait wait;
    const UIStringTable strings;
    DataFiles files(folders, prompts, wait, strings);
    // Two users, each with a file of every kind the data folder holds, and a shipped tutor.
    Require(WriteUser(files, User(1, QStringLiteral("Ann"))).Ok());
    Require(WriteUser(files, User(2, QStringLiteral("Bo"))).Ok());
    for (const char* name : {"Setting.dat", "Chord.dat", "Class.dat"})
        Put(folders.DataFolder + QString::fromLatin1(name), QByteArray(700, name[0]));
    Put(program + QStringLiteral("Shipped.tut"), QByteArray("shipped"));
    TResultRec own;
    own.UserId = 1;
    own.Kind = 1;
    own.DateTime = 40000;
    Require(AppendResult(files, own).Ok());
    own.UserId = 2;
    Require(AppendResult(files, own).Ok());

    // The export folder made of the input.
    const auto userBytes = input.first(kUserRecSize);
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= static_cast<std::uint32_t>(input[kUserRecSize + static_cast<std::size_t>(i)])
             << (8 * i);
    const auto rest = input.subspan(kUserRecSize + 4);
    const std::size_t resultSize = std::min<std::size_t>(n, rest.size());
    Put(exportFolder + QString::fromLatin1(kExportUserFile), Bytes(userBytes));
    Put(exportFolder + QString::fromLatin1(kExportResultFile), Bytes(rest.first(resultSize)));
    const auto exported = DecodeUserRec(userBytes);
    Require(exported.has_value());
    const QString tutorName = TransferFileName(exported->TutorFileName);
    // A name the file system refuses (a Windows-1252 name of 255 characters can pass the
    // 255 bytes a Linux name may have once it is UTF-8) leaves the tutor out of the folder.
    if (!tutorName.isEmpty() && tutorName != QString::fromLatin1(kExportUserFile) &&
        tutorName != QString::fromLatin1(kExportResultFile)) {
        QFile tutor(exportFolder + tutorName);
        if (tutor.open(QIODevice::WriteOnly | QIODevice::Truncate))
            Require(tutor.write(Bytes(rest.subspan(resultSize))) ==
                    static_cast<qsizetype>(rest.size() - resultSize));
    }

    AppState app;
    auto user = std::make_shared<TUserInfo>();
    user->Record = User(1, QStringLiteral("Ann"));
    app.Users.CurrentUser = user;
    app.SetResultUser(user);
    NoRuns runs;
    SystemTransferFiles transfer;
    ExportImportModel model(
        TransferServices{files, app, prompts, strings, runs, transfer, [&] { return tutors; },
                         [&](const QString& stored) {
                             if (stored.isEmpty() || stored == QStringLiteral("\\"))
                                 return QString();
                             return QDir::isAbsolutePath(stored) ? stored : program + stored;
                         },
                         [](const QString& path) { return std::optional<QString>(path); }});

    const QString userFile = files.UserFilePath();
    const QString results = ResultFileName(files, 1);
    const QString resultName = results.mid(root.size());
    const QString userName = userFile.mid(root.size());
    const auto before = Snapshot(root);
    const auto resultsBefore = Read(results);
    TUserRec other = User(2, QString());
    Require(ReadUserById(files, other));

    model.ImportUser(exportFolder);

    // Nothing changed but the result file, the user's own record and the tutor folder.
    auto after = Snapshot(root);
    for (const auto& [name, content] : after) {
        if (name.startsWith(QStringLiteral("Tutors/")) ||
            name.startsWith(QStringLiteral("Export/")))
            continue;
        if (name == resultName || name == userName)
            continue;
        const auto was = before.find(name);
        Require(was != before.end() && was->second == content);
    }
    for (const auto& [name, content] : before) {
        Require(after.count(name) == 1);
    }
    TUserRec otherAfter = User(2, QString());
    Require(ReadUserById(files, otherAfter));
    Require(EncodeUserRec(otherAfter) == EncodeUserRec(other));
    // The tutor folder holds tutors only.
    for (const QString& name : QDir(tutors).entryList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot)) {
        Require(name.endsWith(QStringLiteral(".tut"), Qt::CaseInsensitive));
        const QByteArray bytes = Read(tutors + name);
        Require(ParseTutorFile(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                         static_cast<std::size_t>(bytes.size())))
                    .Ok());
    }
    // The user's own results stay first and whole; every added one could be true.
    const QByteArray resultsAfter = Read(results);
    Require(resultsAfter.size() % static_cast<qsizetype>(kResultRecSize) == 0);
    for (qsizetype at = 0; at < resultsAfter.size(); at += static_cast<qsizetype>(kResultRecSize)) {
        const QByteArray record = resultsAfter.mid(at, static_cast<qsizetype>(kResultRecSize));
        if (resultsBefore.contains(record))
            continue;
        const auto rec = DecodeResultRec(
            std::span(reinterpret_cast<const std::uint8_t*>(record.constData()), kResultRecSize));
        Require(rec.has_value() && CouldBeTrue(*rec));
    }
    Require(resultsAfter.contains(resultsBefore));

    // A second import adds nothing.
    const auto once = Snapshot(root);
    model.ImportUser(exportFolder);
    Require(Read(results) == resultsAfter);
    Require(Snapshot(root) == once);
    return 0;
}
