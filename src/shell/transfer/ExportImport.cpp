// Export and import of a user.
#include "shell/transfer/ExportImport.h"

#include "music/data/ResultFiles.h"
#include "music/data/UserFile.h"
#include "music/files/DaysSince1899.h"
#include "music/files/RegularFile.h"
#include "music/strings/Format.h"
#include "shell/tutor/TutorFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QStringList>

namespace pv {

namespace {

QString WithSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

/// A folder text as a path: "~" stands for the home folder; anything else must be absolute.
QString FolderPath(const QString& text)
{
    QString path = text.trimmed();
    if (path == QStringLiteral("~") || path.startsWith(QStringLiteral("~/")))
        path = QDir::homePath() + path.mid(1);
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
    return QDir::cleanPath(path);
}

bool IsFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

/// Strictly later by the second, as file dates are compared; a missing file is older than any.
bool Newer(const QString& candidate, const QString& than)
{
    const QFileInfo c(candidate);
    const QFileInfo t(than);
    if (!c.isFile())
        return false;
    if (!t.isFile())
        return true;
    return c.lastModified().toSecsSinceEpoch() > t.lastModified().toSecsSinceEpoch();
}

bool SameFolder(const QString& a, const QString& b)
{
    return QDir(a).canonicalPath() == QDir(b).canonicalPath() && !QDir(a).canonicalPath().isEmpty();
}

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

Failure<DataError> SystemFailure(DataError code, int error)
{
    return Fail(code, SystemReason(error));
}

/// Syncs a folder, so the names renamed into it stay after a crash of the system.
void SyncFolder(const QString& folder)
{
    const int fd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

/// Makes folder and its missing parents; the system's reason when one cannot be made.
Status<DataError> MakeFolders(const QString& folder)
{
    const QString parent = QFileInfo(folder).path();
    if (parent != folder && !QFileInfo(parent).isDir()) {
        Status<DataError> made = MakeFolders(parent);
        if (!made)
            return made;
    }
    if (::mkdir(Native(folder).constData(), 0777) != 0 && errno != EEXIST)
        return SystemFailure(DataError::MissingFolder, errno);
    if (!QFileInfo(folder).isDir())
        return SystemFailure(DataError::MissingFolder, ENOTDIR);
    return {};
}

/// Removes a folder of ours with the plain files in it; a link or anything else bearing its
/// name is only unlinked, never followed.
bool RemoveOwnFolder(const QString& folder)
{
    struct stat st
    {
    };
    if (::lstat(Native(folder).constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(Native(folder).constData()) == 0;
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                     QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        ::unlink(Native(folder + u'/' + name).constData());
    return ::rmdir(Native(folder).constData()) == 0;
}

/// The names an export holds besides its user record, which goes in last.
QStringList ReadyFiles(const QString& ready)
{
    QStringList names =
        QDir(ready).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    names.removeAll(QString::fromLatin1(kExportUserFile));
    names.removeAll(QString::fromLatin1(kExportNoResults));
    return names;
}

} // namespace

std::optional<std::int64_t> SystemTransferFiles::FreeBytes(const QString& folder) const
{
    const QStorageInfo storage(folder);
    if (!storage.isValid() || !storage.isReady())
        return std::nullopt;
    return storage.bytesAvailable();
}

Status<DataError> SystemTransferFiles::Copy(const QString& from, const QString& to)
{
    // The user's own files: a link to one is that file.
    auto read = ReadRegularFile(from, static_cast<std::size_t>(kMaxDataFileSize), LinkRule::Follow);
    if (!read)
        return Fail(read.Code() == FileRefusal::TooLarge ? DataError::TooLarge
                                                         : DataError::ReadFailed,
                    read.Detail());
    const std::vector<std::uint8_t>& bytes = read.Value();
    // A copy keeps its date, so an import can tell a newer tutor from the same one.
    return Write(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                            static_cast<qsizetype>(bytes.size())),
                 QFileInfo(from).lastModified(), to);
}

Status<DataError> SystemTransferFiles::Write(const QByteArray& bytes, const QDateTime& modified,
                                             const QString& to)
{
    const QFileInfo target(to);
    const QString folder = target.absolutePath();
    // A name of our own beside the target; O_EXCL makes sure it is a new file, 0666 less the
    // umask gives it the permissions any file of the user gets.
    FileHandle out;
    QString temporary;
    for (int attempt = 0; attempt < 100 && !out.IsOpen(); ++attempt) {
        temporary = folder + QStringLiteral("/.") + target.fileName() +
                    QStringLiteral(".pellivark-%1")
                        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        out = FileHandle(::open(Native(temporary).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!out.IsOpen() && errno != EEXIST)
            return SystemFailure(DataError::WriteFailed, errno);
    }
    if (!out.IsOpen())
        return SystemFailure(DataError::WriteFailed, EEXIST);
    const auto fail = [&](int error) {
        ::unlink(Native(temporary).constData());
        return SystemFailure(DataError::WriteFailed, error);
    };
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(out.Get(), bytes.constData() + done,
                                  static_cast<std::size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC);
        done += n;
    }
    if (::fsync(out.Get()) != 0)
        return fail(errno);
    if (modified.isValid()) {
        const qint64 ms = modified.toMSecsSinceEpoch();
        const timespec times[2] = {
            {0, UTIME_OMIT},
            {static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)}};
        ::futimens(out.Get(), times);
    }
    if (::close(out.Release()) != 0)
        return fail(errno);
    // A rename replaces the target at once: a reader sees the old or the new file, never a
    // part of one.
    if (::rename(Native(temporary).constData(), Native(to).constData()) != 0)
        return fail(errno);
    return {};
}

bool CompleteExport(const QString& folderPath)
{
    const QString folder = WithSlash(folderPath);
    const QString ready = folder + QString::fromLatin1(kExportReadyFolder);
    struct stat st
    {
    };
    if (::lstat(Native(ready).constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return false;
    // The results, tutor and setup first, the user record last: until it is in, an import
    // finds the ready folder and completes the move before it reads anything.
    for (const QString& name : ReadyFiles(ready)) {
        if (::rename(Native(ready + u'/' + name).constData(), Native(folder + name).constData()) !=
            0)
            return false;
    }
    const QString noResults = ready + u'/' + QString::fromLatin1(kExportNoResults);
    if (QFileInfo::exists(noResults)) {
        const QString old = folder + QString::fromLatin1(kExportResultFile);
        if (::unlink(Native(old).constData()) != 0 && errno != ENOENT)
            return false;
        ::unlink(Native(noResults).constData());
    }
    const QString user = ready + u'/' + QString::fromLatin1(kExportUserFile);
    if (QFileInfo::exists(user) &&
        ::rename(Native(user).constData(),
                 Native(folder + QString::fromLatin1(kExportUserFile)).constData()) != 0)
        return false;
    SyncFolder(folder);
    return RemoveOwnFolder(ready);
}

double LatestPossibleResultDate()
{
    return ToDaysSince1899(QDateTime(QDate::currentDate().addDays(2), QTime(0, 0)));
}

bool PossibleResult(const TResultRec& rec, double latest)
{
    static const double earliest = ToDaysSince1899(QDateTime(QDate(1990, 1, 1), QTime(0, 0)));
    if (rec.UserId == 0 || rec.Kind < 1 || rec.Kind > 10)
        return false;
    if (!std::isfinite(rec.DateTime) || rec.DateTime < earliest || rec.DateTime >= latest)
        return false;
    if (!std::isfinite(rec.Duration) || !std::isfinite(rec.AnswerTimeSum))
        return false;
    // Rhythm kinds keep a mean percentage, the others their right answers.
    const bool percentage = rec.Kind >= 4 && rec.Kind <= 6;
    if (percentage ? rec.Score > 100 : rec.Score > rec.Count)
        return false;
    return std::all_of(rec.Items.begin(), rec.Items.end(),
                       [](const ItemScore& item) { return item.Right <= item.Asked; });
}

QString TransferFileName(const QString& stored)
{
    const qsizetype cut = std::max(stored.lastIndexOf(u'\\'), stored.lastIndexOf(u'/'));
    const QString name = stored.mid(cut + 1);
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return {};
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return {};
    }
    return name;
}

class ExportImportModel::BusyScope
{
public:
    explicit BusyScope(ExportImportModel& model) : m_model(model)
    {
        m_model.m_busy = true;
        if (m_model.BusyChanged)
            m_model.BusyChanged(true);
    }
    ~BusyScope()
    {
        m_model.m_busy = false;
        if (m_model.BusyChanged)
            m_model.BusyChanged(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    ExportImportModel& m_model;
};

ExportImportModel::ExportImportModel(TransferServices services) : m_s(std::move(services)) {}

std::vector<std::shared_ptr<TUserInfo>> ExportImportModel::Users() const
{
    std::vector<std::shared_ptr<TUserInfo>> users;
    const AppState& app = m_s.App;
    if (app.Users.UserList) {
        for (const auto& entry : *app.Users.UserList) {
            if (entry.Object)
                users.push_back(entry.Object);
        }
    } else if (app.ResultUser()) {
        users.push_back(app.ResultUser());
    }
    return users;
}

int ExportImportModel::SelectedUser() const
{
    const auto users = Users();
    if (users.empty())
        return -1;
    for (std::size_t i = 0; i < users.size(); ++i) {
        if (m_s.App.ResultUser() && users[i]->Record.UserId == m_s.App.ResultUserId())
            return static_cast<int>(i);
    }
    return 0;
}

void ExportImportModel::ChooseUser(int index)
{
    const auto users = Users();
    if (index >= 0 && index < static_cast<int>(users.size()))
        m_s.App.SetResultUser(users[static_cast<std::size_t>(index)]);
}

QString ExportImportModel::DefaultFolder()
{
    const QString user = qEnvironmentVariable("USER");
    if (!user.isEmpty()) {
        for (const QString& root :
             {QStringLiteral("/run/media/") + user, QStringLiteral("/media/") + user}) {
            const QStringList media =
                QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            if (!media.isEmpty())
                return root + u'/' + media.front();
        }
    }
    return QDir::homePath();
}

std::optional<QString> ExportImportModel::ExportFolder(const QString& folderText)
{
    const UIStringTable& strings = m_s.Strings;
    const QString folder = FolderPath(folderText);
    const auto noFolder = [&] {
        m_s.Prompts.ShowError(strings.StrFileNotFound + QStringLiteral("\n\n") + folderText,
                              strings.StrProgramTitle);
    };
    if (folder.isEmpty()) {
        // A relative folder would name one below wherever the program happens to run.
        noFolder();
        return std::nullopt;
    }
    if (QFileInfo(folder).isDir())
        return folder;
    QString ancestor = folder;
    while (!QFileInfo::exists(ancestor)) {
        const QString up = QFileInfo(ancestor).path();
        if (up == ancestor)
            break;
        ancestor = up;
    }
    if (QFileInfo(folder).exists() || !QFileInfo(ancestor).isDir()) {
        noFolder();
        return std::nullopt;
    }
    if (m_s.Prompts.AskYesNoCancel(Format(strings.StrExportFormat, {folder}),
                                   strings.StrSaveResultsCaption) != PromptButton::Yes)
        return std::nullopt;
    Status<DataError> made = MakeFolders(folder);
    if (!made) {
        m_s.Prompts.ShowError(FileErrorText(strings.StrFolderNotMade, folder, made.Err()),
                              strings.StrMessageTitle);
        return std::nullopt;
    }
    return folder;
}

void ExportImportModel::ShowNotWritten(const QString& path, const Failure<DataError>& failure)
{
    m_s.Prompts.ShowError(FileErrorText(m_s.Strings.StrFileNotWritten, path, failure),
                          m_s.Strings.StrMessageTitle);
}

void ExportImportModel::CopyAlong(const QString& stored, const QString& staging)
{
    const QString file = m_s.ResolveStoredPath ? m_s.ResolveStoredPath(stored) : QString();
    if (!IsFile(file))
        return;
    const QString name = QFileInfo(file).fileName();
    // Nothing of the export's own may be named over by a tutor or a setup.
    if (name == QString::fromLatin1(kExportUserFile) ||
        name == QString::fromLatin1(kExportResultFile) ||
        name == QString::fromLatin1(kExportNoResults))
        return;
    Status<DataError> copied = m_s.Files.Copy(file, staging + name);
    if (copied)
        m_written.push_back(name);
    // Said as the export's copy that could not be written; the export goes on without it.
    if (!copied)
        m_s.Prompts.ShowInfo(FileErrorText(m_s.Strings.StrFileNotWritten,
                                           QFileInfo(QDir::cleanPath(staging)).path() + u'/' + name,
                                           copied.Err()),
                             m_s.Strings.StrMessageTitle);
}

std::optional<QString> ExportImportModel::StageExport(const QString& folder, const TUserRec& record)
{
    DataFiles& data = m_s.Data;
    const QString staging = folder + QString::fromLatin1(kExportStagingFolder);
    // What a stopped export left half written is never part of this one.
    if (!RemoveOwnFolder(staging) || ::mkdir(Native(staging).constData(), 0777) != 0) {
        // Named as the user knows the export: its user record could not be written there.
        ShowNotWritten(folder + QString::fromLatin1(kExportUserFile),
                       SystemFailure(DataError::WriteFailed, errno));
        return std::nullopt;
    }
    const QString stage = staging + u'/';
    const auto giveUp = [&](const QString& path, const Failure<DataError>& failure) {
        RemoveOwnFolder(staging);
        ShowNotWritten(path, failure);
        return std::nullopt;
    };
    const QString results = ResultFileName(data, record.UserId);
    if (IsFile(results)) {
        Status<DataError> copied =
            m_s.Files.Copy(results, stage + QString::fromLatin1(kExportResultFile));
        if (!copied)
            return giveUp(folder + QString::fromLatin1(kExportResultFile), copied.Err());
        m_written.push_back(QString::fromLatin1(kExportResultFile));
    } else {
        // An older export of someone else's results must not come along with this user.
        Status<DataError> marked =
            m_s.Files.Write({}, {}, stage + QString::fromLatin1(kExportNoResults));
        if (!marked)
            return giveUp(staging, marked.Err());
    }
    CopyAlong(record.TutorFileName, stage);
    CopyAlong(record.LastSetupFile, stage);
    const auto bytes = EncodeUserRec(record);
    Status<DataError> written =
        m_s.Files.Write(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<qsizetype>(bytes.size())),
                        {}, stage + QString::fromLatin1(kExportUserFile));
    if (!written)
        return giveUp(folder + QString::fromLatin1(kExportUserFile), written.Err());
    SyncFolder(staging);
    return staging;
}

bool ExportImportModel::ExportUser(const QString& folderText)
{
    const BusyScope busy(*this);
    const UIStringTable& strings = m_s.Strings;
    m_written.clear();
    const std::optional<QString> made = ExportFolder(folderText);
    if (!made)
        return false;
    const std::optional<std::int64_t> free = m_s.Files.FreeBytes(*made);
    if (free && *free < kExportSpaceNeeded) {
        m_s.Prompts.ShowError(strings.StrExportCopyFailed, strings.StrProgramTitle);
        return false;
    }
    const QString folder = WithSlash(*made);
    const QString ready = folder + QString::fromLatin1(kExportReadyFolder);
    // An export that was stopped while it was put in place is finished first: it is whole.
    if (!CompleteExport(folder)) {
        ShowNotWritten(ready, SystemFailure(DataError::WriteFailed, errno));
        return false;
    }

    if (!m_s.Runs.TutorActive()) {
        const std::uint16_t kinds = m_s.Runs.KindsWithResults(5);
        if (kinds != 0) {
            const PromptButton answer = m_s.Prompts.AskYesNoCancel(strings.StrSaveResultsQuery,
                                                                   strings.StrSaveResultsCaption);
            if (answer == PromptButton::Cancel)
                return false;
            if (answer == PromptButton::Yes) {
                IgnoreResult(m_s.Runs.StoreResults(kinds),
                             "a failed store keeps its answers and says so; the export takes "
                             "what is stored");
                m_s.Runs.ResetAllClocks();
            }
        }
    }

    if (!m_s.App.ResultUser())
        return false;
    const TUserRec record = m_s.App.ResultUser()->Record;
    // The whole export is written apart, then put in place: an older export's results never
    // stand beside this user record, and a failure leaves the older export as it was.
    const std::optional<QString> staging = StageExport(folder, record);
    if (!staging)
        return false;
    if (::rename(Native(*staging).constData(), Native(ready).constData()) != 0) {
        const int error = errno;
        RemoveOwnFolder(*staging);
        ShowNotWritten(ready, SystemFailure(DataError::WriteFailed, error));
        return false;
    }
    SyncFolder(folder);
    if (!CompleteExport(folder)) {
        ShowNotWritten(ready, SystemFailure(DataError::WriteFailed, errno));
        return false;
    }
    SayExported(*made);
    return true;
}

void ExportImportModel::SayExported(const QString& folder)
{
    QString said = Format(m_s.Strings.StrExportDoneFormat, {QDir::toNativeSeparators(folder)});
    said += QLatin1Char('\n') + QString::fromLatin1(kExportUserFile);
    for (const QString& name : m_written)
        said += QLatin1Char('\n') + name;
    m_s.Prompts.ShowInfo(said, m_s.Strings.StrProgramTitle);
}

void ExportImportModel::SayImported()
{
    const UIStringTable& strings = m_s.Strings;
    QStringList said;
    // Results the import refused were said so already; a count of them would only confuse.
    if (!m_resultsRefused) {
        said << Format(strings.StrImportDoneFormat, {static_cast<std::int64_t>(m_resultsAdded),
                                                     static_cast<std::int64_t>(m_resultsPresent)});
    }
    const QString tutor = QLatin1Char('"') + m_tutorName + QLatin1Char('"');
    switch (m_tutor) {
    case TutorOutcome::None:
        break;
    case TutorOutcome::Copied:
        said << Format(strings.StrImportTutorCopiedFormat, {tutor});
        break;
    case TutorOutcome::Kept:
        said << Format(strings.StrImportTutorKeptFormat, {tutor});
        break;
    case TutorOutcome::Refused:
        said << Format(strings.StrImportTutorRefused, {tutor});
        break;
    }
    if (!said.isEmpty())
        m_s.Prompts.ShowInfo(said.join(QLatin1Char('\n')), strings.StrProgramTitle);
}

std::optional<QByteArray> ExportImportModel::CheckedTutor(const QString& name, const QString& path)
{
    const UIStringTable& strings = m_s.Strings;
    // A regular file only (no link, pipe or device), within what the tutor reader takes, that
    // the tutor reader reads.
    auto read = ReadRegularFile(path, kMaxTutorFileSize, LinkRule::Refuse);
    if (read && ParseTutorFile(read.Value())) {
        const std::vector<std::uint8_t>& bytes = read.Value();
        return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<qsizetype>(bytes.size()));
    }
    const QString why = read ? strings.StrImportTutorDamaged : read.Detail();
    m_s.Prompts.ShowError(Format(strings.StrImportTutorRefused, {name}) + QLatin1Char('\n') +
                              QDir::toNativeSeparators(path) + QLatin1Char('\n') + why,
                          strings.StrProgramTitle);
    return std::nullopt;
}

bool ExportImportModel::ImportTutor(const TUserRec& imported, const QString& folder)
{
    const UIStringTable& strings = m_s.Strings;
    DataFiles& data = m_s.Data;
    TUserRec& user = m_s.App.ResultUser()->Record;
    const QString t = TransferFileName(imported.TutorFileName);
    if (t.isEmpty())
        return true;
    m_tutorName = t;
    // Refused until it is known to be taken or kept.
    m_tutor = TutorOutcome::Refused;
    const QString exported = folder + t;
    // Only a tutor file's name is ever looked up, copied or stored: a name of a data file, a
    // setup or anything else would put that file in the user's folder or make it the tutor.
    if (!t.endsWith(QStringLiteral(".tut"), Qt::CaseInsensitive) || t.size() <= 4) {
        m_s.Prompts.ShowError(Format(strings.StrImportTutorRefused, {t}) + QLatin1Char('\n') +
                                  strings.StrImportNotATutorName,
                              strings.StrProgramTitle);
        return false;
    }
    const QString setupFolder = m_s.SetupFolder ? WithSlash(m_s.SetupFolder()) : QString();
    const auto askNewer = [&] {
        return m_s.Prompts.AskYesNo(strings.StrImportMessage1, strings.StrSaveResultsCaption) ==
               PromptButton::Yes;
    };
    // The shipped files are never written: a newer copy of one goes to the user's folder.
    const auto targetFor = [&](const QString& local) {
        return IsShippedFile(data.folders, local) ? setupFolder + QFileInfo(local).fileName()
                                                  : local;
    };
    bool refused = false;
    bool copyFailed = false;
    bool copiedOne = false;
    // Only checked bytes are copied: what was read and parsed is what is written.
    const auto copy = [&](const QString& target) {
        const std::optional<QByteArray> bytes = CheckedTutor(t, exported);
        if (!bytes) {
            refused = true;
            return;
        }
        copyFailed = setupFolder.isEmpty() && !QFileInfo(target).isAbsolute();
        if (!copyFailed)
            copyFailed = !m_s.Files.Write(*bytes, QFileInfo(exported).lastModified(), target).Ok();
        copiedOne = !copyFailed;
    };
    std::optional<QString> tutorFile;
    const QString mine = TransferFileName(user.TutorFileName);
    if (t.compare(mine, Qt::CaseInsensitive) != 0) {
        QString local = FindFileCaseInsensitive(data.folders.ProgramFolder, t);
        if (local.isEmpty() && !setupFolder.isEmpty())
            local = FindFileCaseInsensitive(setupFolder, t);
        if (local.isEmpty()) {
            const QString target = setupFolder + t;
            copy(target);
            local = target;
        } else if (Newer(exported, local) && askNewer()) {
            const QString target = targetFor(local);
            copy(target);
            local = target;
        }
        if (!copyFailed && !refused) {
            // A tutor of the program folder is named by its bare name, as the program names
            // its own files.
            if (SameFolder(QFileInfo(local).absolutePath(), data.folders.ProgramFolder))
                tutorFile = QFileInfo(local).fileName();
            else if (m_s.StoredPathFor)
                tutorFile = m_s.StoredPathFor(local);
        }
    } else {
        const QString current =
            m_s.ResolveStoredPath ? m_s.ResolveStoredPath(user.TutorFileName) : QString();
        if (Newer(exported, current) && askNewer()) {
            const QString target = current.isEmpty() ? setupFolder + t : targetFor(current);
            copy(target);
            if (!copyFailed && !refused && target != current && m_s.StoredPathFor)
                tutorFile = m_s.StoredPathFor(target);
        }
    }
    if (refused)
        return false;
    if (copyFailed) {
        m_s.Prompts.ShowError(strings.StrImportCopyFailed, strings.StrProgramTitle);
        return false;
    }
    m_tutor = copiedOne ? TutorOutcome::Copied : TutorOutcome::Kept;
    if (tutorFile)
        user.TutorFileName = *tutorFile;
    if (TransferFileName(user.TutorFileName).compare(t, Qt::CaseInsensitive) == 0) {
        user.TutorSteps = imported.TutorSteps;
        user.TutorValues = imported.TutorValues;
    }
    Status<DataError> written = WriteUser(data, user);
    ReportDataFailure(data, written, strings.StrUserFile, data.UserFilePath());
    return written.Ok();
}

bool ExportImportModel::ImportResults(const QString& path)
{
    DataFiles& data = m_s.Data;
    const UIStringTable& strings = m_s.Strings;
    struct stat st
    {
    };
    if (::lstat(Native(path).constData(), &st) != 0 && errno == ENOENT)
        return true;
    // The export's file is read here, not opened as a data file: whatever it is, it is only
    // read, and the reason it cannot be is the system's.
    auto read = ReadRegularFile(path, static_cast<std::size_t>(kMaxDataFileSize), LinkRule::Refuse);
    if (!read) {
        m_s.Prompts.ShowError(
            FileErrorText(strings.StrResultFile, path, Fail(DataError::ReadFailed, read.Detail())),
            strings.StrMessageTitle);
        m_resultsRefused = true;
        return false;
    }
    const std::vector<std::uint8_t>& bytes = read.Value();

    AppState& app = m_s.App;
    const std::uint16_t id = app.ResultUserId();
    // As the file holds them now: the import goes among what is there.
    ResultEntries& list = app.ReloadResults(data);
    std::set<QString> keys;
    for (const auto& entry : list)
        keys.insert(entry.Key);
    const std::size_t size = bytes.size();
    const double latest = LatestPossibleResultDate();
    std::vector<ResultEntries::value_type> added;
    int skipped = size % kResultRecSize != 0 ? 1 : 0;
    for (std::size_t at = 0; at + kResultRecSize <= size; at += kResultRecSize) {
        TResultRec rec = *DecodeResultRec(std::span(bytes).subspan(at, kResultRecSize));
        // Whatever another program, a damaged medium or a made-up file left is kept out of
        // the user's file.
        if (!PossibleResult(rec, latest)) {
            ++skipped;
            continue;
        }
        const QString key = ResultKey(rec.Kind, rec.DateTime);
        if (!keys.insert(key).second) {
            ++m_resultsPresent;
            continue;
        }
        rec.UserId = id;
        added.push_back({key, std::make_shared<TResultInfo>(TResultInfo{rec})});
    }
    bool result = true;
    if (!added.empty() && static_cast<std::int64_t>((list.size() + added.size()) * kResultRecSize) >
                              kMaxDataFileSize) {
        // Refused before anything is written: a file past its size could not be opened again.
        m_s.Prompts.ShowError(strings.StrImportTooLarge + QLatin1Char('\n') +
                                  QDir::toNativeSeparators(ResultFileName(data, id)),
                              strings.StrMessageTitle);
        m_resultsRefused = true;
        return false;
    }
    if (!added.empty()) {
        list.insert(list.end(), added.begin(), added.end());
        // The user's results in the order they were made, the imported among the own.
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
            const TResultRec& x = a.Object->Record;
            const TResultRec& y = b.Object->Record;
            return x.DateTime != y.DateTime ? x.DateTime < y.DateTime : x.Kind < y.Kind;
        });
        Status<DataError> written = app.RewriteResults(data);
        ReportDataFailure(data, written, strings.StrResultFile, ResultFileName(data, id));
        result = written.Ok();
        if (result)
            m_resultsAdded = static_cast<int>(added.size());
        // The list is the file's again, whatever the rewrite did.
        app.ReloadResults(data);
    }
    if (skipped > 0) {
        m_s.Prompts.ShowInfo(
            Format(strings.StrImportDamagedFormat, {static_cast<std::int64_t>(skipped)}),
            strings.StrProgramTitle);
    }
    return result;
}

bool ExportImportModel::ImportUser(const QString& folderText)
{
    const BusyScope busy(*this);
    const UIStringTable& strings = m_s.Strings;
    DataFiles& data = m_s.Data;
    m_resultsAdded = 0;
    m_resultsPresent = 0;
    m_resultsRefused = false;
    m_tutor = TutorOutcome::None;
    m_tutorName.clear();
    const QString path = FolderPath(folderText);
    const QString folder = path.isEmpty() ? QString() : WithSlash(path);
    // An export stopped while it was put in place is whole in its ready folder: it is moved
    // in first, so the import reads the new export, never a part of it beside the old one.
    if (!folder.isEmpty() && !CompleteExport(folder)) {
        ShowNotWritten(folder + QString::fromLatin1(kExportReadyFolder),
                       SystemFailure(DataError::WriteFailed, errno));
        return false;
    }
    const QString userFile = folder + QString::fromLatin1(kExportUserFile);
    std::optional<TUserRec> imported;
    if (!folder.isEmpty()) {
        auto read = ReadRegularFile(userFile, kUserRecSize + 1, LinkRule::Refuse);
        if (!read && read.Code() == FileRefusal::PermissionDenied) {
            m_s.Prompts.ShowError(FileErrorText(strings.StrImportMessage2, userFile,
                                                Fail(DataError::PermissionDenied, read.Detail())),
                                  strings.StrProgramTitle);
            return false;
        }
        if (read && read.Value().size() == kUserRecSize)
            imported = DecodeUserRec(read.Value());
    }
    // Only a whole user record is one: a shorter or longer file is someone else's.
    if (!imported || imported->UserId == 0) {
        m_s.Prompts.ShowError(strings.StrImportMessage2, strings.StrProgramTitle);
        return false;
    }
    if (!m_s.App.ResultUser())
        return false;
    TUserInfo& user = *m_s.App.ResultUser();
    ReadUserById(data, user.Record); // unchanged when the user is not in the file yet
    if (imported->FullName.toLower() != user.Record.FullName.toLower()) {
        const QString theirs = QLatin1Char('"') + ShownName(imported->FullName) + QLatin1Char('"');
        const QString ours = QLatin1Char('"') + ShownName(user.Record.FullName) + QLatin1Char('"');
        if (m_s.Prompts.AskYesNo(Format(strings.StrImportUserFormat, {theirs, ours}),
                                 strings.StrSaveResultsCaption) != PromptButton::Yes)
            return false;
    }
    bool result = ImportTutor(*imported, folder);
    result = ImportResults(folder + QString::fromLatin1(kExportResultFile)) && result;
    user.Computed = false;
    SayImported();
    return result;
}

} // namespace pv
