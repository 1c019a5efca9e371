// Export folders that name what they should not, imported through the dialog's Import button
// in the whole program; and a report printed to a PDF on a disk that fills up. Whatever the
// folder holds, the data folder keeps every file as it was but the results and a tutor that
// really is one; a report that cannot be written whole is said and leaves no part behind.
#include "ShellProgramRun.h"
#include "music/data/ResultFiles.h"
#include "music/data/UserFile.h"
#include "music/files/DaysSince1899.h"
#include "shell/reports/ui/ReportsCommand.h"
#include "shell/transfer/ui/ExportImportCommand.h"
#include "support/FileSizeLimit.h"

#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QDirIterator>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>

namespace pv {
namespace {

using test::Installation;
using test::ProgramRun;
using test::ScriptedPrompts;
using test::TempDir;

const QString kAnn = QStringLiteral("Ann") + QChar(kFullNameSeparator) + QStringLiteral("Berg");

/// The program started for Ann Berg, who has a result file already.
class Started
{
public:
    // Member order matters: prompts is declared before run, so it is built first and Named can
    // fill in the name before ProgramRun starts the program and asks for it.
    explicit Started(const Installation& installation) : run(installation, Named(prompts))
    {
        // One result of the user's own, dated 20 days back, so it is the first of the three dates
        // the import test expects from StoredDates.
        TResultRec own;
        own.UserId = 1;
        own.Kind = 1;
        own.DateTime = TodayInDaysSince1899() - 20;
        own.Score = 3;
        own.Count = 4;
        EXPECT_TRUE(AppendResult(run.program.Data(), own));
    }
    // Static so it can be called in the member initializer list; it hands back the same prompts
    // object, so the program's first text question gets kAnn.
    static ScriptedPrompts& Named(ScriptedPrompts& prompts)
    {
        prompts.texts = {kAnn};
        return prompts;
    }
    std::vector<double> StoredDates()
    {
        std::vector<double> dates;
        // Reads the results back through the application, so the dates show what the import left
        // behind; the test compares them as an ordered vector.
        for (const auto& entry : run.program.App().ReloadResults(run.program.Data()))
            dates.push_back(entry.Object->Record.DateTime);
        return dates;
    }
    /// The errors and questions beyond the name asked at the first start.
    std::vector<test::AskedPrompt> Said() const
    {
        std::vector<test::AskedPrompt> said;
        for (const auto& a : prompts.asked) {
            // Drops the "text" prompts, which are the name questions answered from prompts.texts,
            // and keeps errors and questions.
            if (a.kind != QStringLiteral("text"))
                said.push_back(a);
        }
        return said;
    }
    /// Imports from folder as the dialog's Import button does.
    void Import(const QString& folder)
    {
        // The hook captures folder and this by reference; that holds because trigger runs the
        // dialog before Import returns.
        run.dialogs = [&](QDialog& dialog) -> int {
            auto* transfer = qobject_cast<TExportImport*>(&dialog);
            EXPECT_NE(transfer, nullptr) << dialog.objectName().toStdString();
            if (transfer == nullptr)
                return QDialog::Rejected;
            // Shows the dialog and lets pending events run before its widgets are set, as they are
            // when a user sees it.
            dialog.show();
            QCoreApplication::processEvents();
            // Fills the folder field, picks the first page, then clicks BitBtn1 and BitBtn3 in
            // that order; whatever result those clicks leave is what the program gets back.
            transfer->Edit1->setText(folder);
            transfer->PageControl1->setCurrentIndex(0);
            transfer->BitBtn1->click();
            transfer->BitBtn3->click();
            return dialog.result();
        };
        run.Window().Action(MainControl::ImportExport)->trigger();
        // Cleared so later dialogs do not reach a hook whose captured folder is gone.
        run.dialogs = {};
    }

    ScriptedPrompts prompts;
    ProgramRun run;
};

/// What a folder holds, entry by entry: the kind of each and a regular file's bytes or a
/// link's target.
std::map<QString, QByteArray> Snapshot(const QString& folder)
{
    std::map<QString, QByteArray> entries;
    // Hidden and system entries are included as well, so a planted dot file or pipe cannot escape
    // the comparison.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st
        {
        };
        // lstat does not follow links, so a link is recorded as itself; an entry that vanished
        // after listing is skipped.
        if (lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        // The value starts with the type bits in octal; a regular file gives "100000:" followed by
        // its bytes. A pipe or directory gets only the prefix, and a pipe is never opened, so the
        // snapshot cannot block on it.
        QByteArray what = QByteArray::number(st.st_mode & S_IFMT, 8) + ':';
        if (S_ISREG(st.st_mode)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                what += file.readAll();
        } else if (S_ISLNK(st.st_mode)) {
            what += QFile::encodeName(QFileInfo(path).symLinkTarget());
        }
        // The key is the path with the folder's length cut off, the same way resultName is derived
        // from the result file's path.
        entries[path.mid(folder.size())] = what;
    }
    return entries;
}

QByteArray TutorBytes(const char* title)
{
    const QString text = QStringLiteral("title = %1\nauthor = Teacher\ndescription = One step\n\n"
                                        "[step chords]\ntitle = Triads\ndescription = Major or "
                                        "minor.\npass = 80\nfallback = 40\nquestions = 5\n"
                                        "items = 1, 2\n")
                             .arg(QString::fromLatin1(title));
    // An EXPECT failure is recorded, but the function still goes on, so a bad description shows up
    // as a failed test rather than a crash.
    auto tutor = ParseTutorDescription(text, QString());
    EXPECT_TRUE(tutor.Ok());
    auto bytes = EncodeTutorFile(tutor.Value());
    EXPECT_TRUE(bytes.Ok());
    return QByteArray(reinterpret_cast<const char*>(bytes.Value().data()),
                      static_cast<qsizetype>(bytes.Value().size()));
}

bool WriteFile(const QString& path, const QByteArray& bytes, const QDateTime& when = {})
{
    QFile file(path);
    // A failed open or a short write gives false.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    // The time is set on a second handle after close, once the buffered bytes are flushed.
    // ReadWrite is used because WriteOnly would truncate the file.
    if (when.isValid()) {
        QFile dated(path);
        return dated.open(QIODevice::ReadWrite) &&
               dated.setFileTime(when, QFileDevice::FileModificationTime);
    }
    return true;
}

enum class Plant
{
    File,   ///< the bytes given
    Sparse, ///< 1 GiB of nothing
    // A FIFO made with mkfifo, which blocks any reader that waits for a writer.
    Pipe,
    Link, ///< to a real tutor outside the folder
};

struct HostileCase
{
    const char* what;
    const char* tutorName; ///< as the exported user record stores it
    const char* fileName;  ///< the file in the export folder
    Plant plant;
    QByteArray bytes;       ///< for Plant::File
    // The twin is a year old, so the export's copy looks newer and a replacement question can come
    // up.
    bool localTwin = false; ///< an older real tutor of that name in the user's folder
    bool good = false;      ///< a real tutor: it is imported
};

// Each export folder carries two results and a "tutor" of its own choosing. Answered Yes and
// No alike, the import brings the results and nothing of the data folder changes but them (and
// the user's tutor, when a real one was there to take).
TEST(TransferEndToEnd, HostileExportFoldersAddOnlyResultsAndARealTutor)
{
    // Bytes of 'A', as long as a user record, so the file has the size of a real user file.
    const QByteArray someUser = QByteArray(static_cast<qsizetype>(kUserRecSize), '\x41');
    // In the path cases the record stores a name that climbs out of the folder, while the file is
    // planted under its last part only.
    const HostileCase cases[] = {
        {"the user file", "User.dat", "User.dat", Plant::File, someUser},
        {"the chord file", "Chord.dat", "Chord.dat", Plant::File, QByteArray(4000, '\x11')},
        {"the settings file in capitals", "SETTING.DAT", "SETTING.DAT", Plant::File,
         QByteArray(816, '\x22')},
        {"the class file", "Class.dat", "Class.dat", Plant::File, QByteArray(64, '\x33')},
        {"a setup", "Default_level.qib", "Default_level.qib", Plant::File, QByteArray(900, 'q')},
        {"a path up to the user file", "..\\..\\Data\\User.dat", "User.dat", Plant::File, someUser},
        {"a path up to a tutor", "../../Data/Up.tut", "Up.tut", Plant::File, "not a tutor"},
        {"a tutor of 1 GiB", "Big.tut", "Big.tut", Plant::Sparse, {}, true},
        {"a pipe", "Pipe.tut", "Pipe.tut", Plant::Pipe, {}},
        {"a link", "Link.tut", "Link.tut", Plant::Link, {}, true},
        {"a damaged tutor", "Bad.tut", "Bad.tut", Plant::File, TutorBytes("bad").left(300)},
        {"a real tutor", "Good.tut", "Good.tut", Plant::File, TutorBytes("good"), false, true},
    };
    const double today = TodayInDaysSince1899();
    const QDateTime lastYear = QDateTime::currentDateTime().addYears(-1);
    for (const HostileCase& c : cases) {
        // Every case runs twice, with Yes and then No as the default answer to every question the
        // import asks (see the prompts setting below).
        for (const PromptButton answer : {PromptButton::Yes, PromptButton::No}) {
            SCOPED_TRACE(std::string(c.what) + (answer == PromptButton::Yes ? ", Yes" : ", No"));
            // A fresh installation and program for each run, so no case sees another case's data
            // folder.
            Installation installation;
            auto s = std::make_unique<Started>(installation);
            ASSERT_TRUE(s->run.started);
            const QString data = installation.ProgramFolders().DataFolder;
            if (c.localTwin) {
                ASSERT_TRUE(WriteFile(data + QString::fromLatin1(c.fileName), TutorBytes("mine"),
                                      lastYear));
            }

            TempDir exportDir;
            TempDir outside;
            TUserRec rec = s->run.program.App().ResultUser()->Record;
            rec.TutorFileName = QString::fromLatin1(c.tutorName);
            // A step no local record has; it is checked below to show that the imported user
            // record was taken.
            rec.TutorSteps[0] = 9;
            const auto user = EncodeUserRec(rec);
            ASSERT_TRUE(WriteFile(exportDir.File(QString::fromLatin1(kExportUserFile)),
                                  QByteArray(reinterpret_cast<const char*>(user.data()),
                                             static_cast<qsizetype>(user.size()))));
            QByteArray results;
            // Two results three and two days old. They carry UserId 7, yet the test expects them
            // among user 1's stored dates after the import.
            for (const double date : {today - 3, today - 2}) {
                TResultRec r;
                r.UserId = 7;
                r.Kind = 2;
                r.DateTime = date;
                r.Score = 4;
                r.Count = 5;
                const auto bytes = EncodeResultRec(r);
                results.append(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<qsizetype>(bytes.size()));
            }
            ASSERT_TRUE(WriteFile(exportDir.File(QString::fromLatin1(kExportResultFile)), results));
            const QString planted = exportDir.File(QString::fromLatin1(c.fileName));
            const QByteArray native = QFile::encodeName(planted);
            switch (c.plant) {
            case Plant::File:
                // Newer than anything of the data folder: a replacement would be offered.
                ASSERT_TRUE(WriteFile(planted, c.bytes, QDateTime::currentDateTime().addSecs(120)));
                break;
            case Plant::Sparse:
                ASSERT_TRUE(WriteFile(planted, {}));
                // Extends an empty file to 1 << 30 bytes, 1 GiB, without writing data.
                ASSERT_EQ(truncate(native.constData(), off_t{1} << 30), 0);
                break;
            case Plant::Pipe:
                ASSERT_EQ(mkfifo(native.constData(), 0644), 0);
                break;
            case Plant::Link:
                ASSERT_TRUE(WriteFile(outside.File(QStringLiteral("Real.tut")), TutorBytes("x")));
                ASSERT_EQ(
                    symlink(QFile::encodeName(outside.File(QStringLiteral("Real.tut"))).constData(),
                            native.constData()),
                    0);
                break;
            }
            // The own result file of user 1; only its entry, and User.dat when a tutor is taken,
            // may change.
            const QString result = ResultFileName(s->run.program.Data(), 1);
            const QString resultName = result.mid(data.size());
            const auto before = Snapshot(data);
            // Cleared so Said reports only what the import said.
            s->prompts.asked.clear();
            s->prompts.defaultButton = answer;

            s->Import(exportDir.Path());

            EXPECT_EQ(s->StoredDates(), (std::vector<double>{today - 20, today - 3, today - 2}))
                << "the results came in";
            auto after = Snapshot(data);
            // The result file's bytes must differ from the snapshot taken before the import.
            EXPECT_NE(after[resultName], before.at(resultName));
            // A real tutor: this one or the user's own older one, when it was kept.
            const bool tutorTaken = c.good || (c.localTwin && answer == PromptButton::No);
            const QString userFile = QStringLiteral("User.dat");
            if (tutorTaken) {
                const TUserRec stored = [&] {
                    TUserRec r;
                    r.UserId = 1;
                    EXPECT_TRUE(ReadUserById(s->run.program.Data(), r));
                    return r;
                }();
                // A taken tutor is stored as its full path in the data folder. On No with a twin,
                // this is the user's older file of that name.
                EXPECT_EQ(stored.TutorFileName, data + QString::fromLatin1(c.fileName));
                EXPECT_EQ(stored.TutorSteps[0], 9);
            }
            if (c.good) {
                // The good tutor arrives as a regular file, byte for byte the exported one.
                EXPECT_EQ(after[QString::fromLatin1(c.fileName)],
                          QByteArray::number(S_IFREG, 8) + ':' + c.bytes);
                EXPECT_EQ(QFileInfo(data + QString::fromLatin1(c.fileName)).permissions() &
                              QFileDevice::ReadOther,
                          QFileInfo(data + userFile).permissions() & QFileDevice::ReadOther)
                    << "the permissions of the user's other files";
                after.erase(QString::fromLatin1(c.fileName));
            }
            // The entries allowed to change are removed from both sides; everything else,
            // including a planted User.dat or Chord.dat, must match the snapshot exactly.
            after.erase(resultName);
            auto expected = before;
            expected.erase(resultName);
            if (tutorTaken) {
                after.erase(userFile);
                expected.erase(userFile);
            }
            EXPECT_EQ(after, expected) << "nothing else of the data folder changed";

            const auto said = s->Said();
            if (tutorTaken) {
                for (const auto& a : said)
                    EXPECT_NE(a.kind, QStringLiteral("error")) << a.text.toStdString();
            } else {
                // A refused tutor must give exactly one error that says it was not imported,
                // whatever the default answer.
                int refusals = 0;
                for (const auto& a : said) {
                    if (a.kind == QStringLiteral("error") &&
                        a.text.contains(QStringLiteral("was not imported")))
                        ++refusals;
                }
                EXPECT_EQ(refusals, 1) << "one clear message";
            }
            EXPECT_TRUE(s->run.Close());
        }
    }
}

/// The report's dialogs: the print dialog writes a PDF to path.
int PrintToPdf(QDialog& dialog, const QString& path, const std::function<void()>& print)
{
    // Called for each dialog the program runs; print runs while the reports dialog is open, and
    // the print dialog it opens comes back through this same function.
    if (auto* reports = qobject_cast<TReports*>(&dialog)) {
        dialog.show();
        QCoreApplication::processEvents();
        print();
        reports->Button3->click();
        return dialog.result();
    }
    if (auto* printDialog = qobject_cast<QPrintDialog*>(&dialog)) {
        // The print dialog is not shown: its printer is pointed at a PDF file and Accepted is
        // returned, as if OK had been pressed.
        printDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        printDialog->printer()->setOutputFileName(path);
        return QDialog::Accepted;
    }
    // Any other dialog fails the test and is rejected, so the run can still go on.
    ADD_FAILURE() << "an unexpected dialog: " << dialog.objectName().toStdString();
    return QDialog::Rejected;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A missing file reads as empty, so the PDF checks below fail instead of throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(TransferEndToEnd, AReportOnAFullDiskIsSaidAndLeavesNoPartOfItsPdf)
{
    Installation installation;
    Started s(installation);
    ASSERT_TRUE(s.run.started);
    s.run.Window().Button(MainControl::Speed1)->click();
    // The PDF goes into the installation's data folder, so the test can check whether it exists
    // afterwards.
    const QString pdf = installation.data.File(QStringLiteral("report.pdf"));

    s.prompts.asked.clear();
    s.run.dialogs = [&](QDialog& dialog) {
        return PrintToPdf(dialog, pdf, [&] {
            auto& reports = static_cast<TReports&>(dialog);
            // The disk is full after 2000 bytes of the file.
            test::FileSizeLimit full(2000);
            // The limit lives only inside this lambda, so it applies just while Button2 prints and
            // is lifted before the second print.
            ASSERT_TRUE(full.Set());
            reports.Button2->click();
        });
    };
    s.run.Window().Action(MainControl::Reports1)->trigger();
    // A write cut off at 2000 bytes must not leave the partial file behind.
    EXPECT_FALSE(QFileInfo::exists(pdf)) << "no part of the report is left";
    const auto said = s.Said();
    ASSERT_EQ(said.size(), 1U);
    EXPECT_EQ(said[0].kind, QStringLiteral("error"));
    // The message has three lines: what failed, the path, and the system's text for a write past
    // the file size limit (EFBIG).
    EXPECT_EQ(said[0].text, QStringLiteral("The report could not be written.\n") + pdf +
                                QStringLiteral("\nFile too large"));

    // With room on the disk the same print makes the whole report.
    s.prompts.asked.clear();
    // The same steps without the limit, in the same session, with prompts cleared first.
    s.run.dialogs = [&](QDialog& dialog) {
        return PrintToPdf(dialog, pdf, [&] { static_cast<TReports&>(dialog).Button2->click(); });
    };
    s.run.Window().Action(MainControl::Reports1)->trigger();
    EXPECT_TRUE(s.Said().empty());
    const QByteArray whole = ReadAll(pdf);
    // "%PDF-" opens a PDF and "%%EOF" ends it, so finding both shows the file was written from
    // start to finish.
    EXPECT_TRUE(whole.startsWith("%PDF-"));
    EXPECT_TRUE(whole.right(1024).contains("%%EOF"));
    // Closing the program must succeed after both reports.
    EXPECT_TRUE(s.run.Close());
}

} // namespace
} // namespace pv
