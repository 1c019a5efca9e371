// The results view, deleting results, the reports with their preview and a PDF printed through
// the print dialog, and export and import between two installations, all through the whole
// program as a user meets them.
#include "ShellProgramRun.h"
#include "music/data/ResultFiles.h"
#include "music/data/UserFile.h"
#include "music/files/DaysSince1899.h"
#include "shell/reports/ReportModel.h"
#include "shell/reports/ui/ReportsCommand.h"
#include "shell/reports/ui/TPreviewer.h"
#include "shell/results/ui/ResultsCommands.h"
#include "shell/results/ui/TDeleteDialog.h"
#include "shell/transfer/ui/ExportImportCommand.h"
#include "support/TestOutput.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace pv {
namespace {

using test::Installation;
using test::ProgramRun;
using test::SavePicture;
using test::ScriptedPrompts;
using test::TempDir;

// Joined by kFullNameSeparator, the first and family parts are stored as two fields; the dialogs
// show them as "Ann Berg" and the printed report as "Berg, Ann".
const QString kAnn = QStringLiteral("Ann") + QChar(kFullNameSeparator) + QStringLiteral("Berg");

// Builds a stored result of user 1, with times in days since 1899: Duration 10/1440 is ten minutes
// and AnswerTimeSum 30/86400 is thirty seconds. Items are given by 1-based number, so {5, {3, 3}}
// fills Items[4], and items that are not named keep their default.
TResultRec Stored(int kind, double date, std::uint16_t score, std::uint16_t count,
                  std::vector<std::pair<int, ItemScore>> items = {})
{
    TResultRec r;
    r.UserId = 1;
    r.Kind = static_cast<std::uint16_t>(kind);
    r.DateTime = date;
    r.Duration = 10.0 / 1440.0;
    r.AnswerTimeSum = 30.0 / 86400.0;
    r.SetupName = QStringLiteral("Triads");
    r.Score = score;
    r.Count = count;
    for (const auto& [item, value] : items)
        r.Items[static_cast<std::size_t>(item - 1)] = value;
    return r;
}

/// A started program whose user is Ann Berg, with results stored by the program's writer.
class Started
{
public:
    // prompts is declared before run, so it is built first and already holds the name when the
    // program starts.
    explicit Started(const Installation& installation, const QString& name = kAnn)
        : prompts(NameAnswered(name)), run(installation, prompts)
    {
    }
    /// Stored as by an earlier run of the program: the statistics are summed anew.
    void Store(const std::vector<TResultRec>& records)
    {
        // Each record goes through the program's own writer. EXPECT lets the remaining records
        // still be stored when one of them fails.
        for (const TResultRec& r : records)
            EXPECT_TRUE(AppendResult(run.program.Data(), r));
        // Clearing Computed makes the user's statistics be summed again, so the records just
        // written are counted.
        run.program.App().ResultUser()->Computed = false;
    }
    TUserResult& View()
    {
        TUserResult* view = run.program.Results()->View();
        EXPECT_NE(view, nullptr);
        return *view;
    }
    QStringList Titles()
    {
        QStringList titles;
        // The titles are the grid model's horizontal header texts, in column order.
        QTableView* grid = View().Grid();
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
        return titles;
    }
    std::vector<double> StoredDates()
    {
        // ReloadResults reads the shown user's results from the data folder, so the dates are the
        // ones on disk rather than the ones in the view.
        std::vector<double> dates;
        // As the file holds them: the shown user's results are read again.
        for (const auto& entry : run.program.App().ReloadResults(run.program.Data()))
            dates.push_back(entry.Object->Record.DateTime);
        return dates;
    }

    /// What the program said or asked beyond the name at the first start.
    QStringList Messages() const
    {
        QStringList said;
        // Prompts of kind text are the name questions and are left out. Every other prompt is
        // listed as kind and text, for example "info: Results added: 1. ...".
        for (const auto& asked : prompts.asked) {
            if (asked.kind != QStringLiteral("text"))
                said << asked.kind + QStringLiteral(": ") + asked.text;
        }
        return said;
    }

    /// The first start asks the user's name.
    static ScriptedPrompts NameAnswered(const QString& name)
    {
        ScriptedPrompts prompts;
        prompts.texts = {name};
        return prompts;
    }

    ScriptedPrompts prompts;
    ProgramRun run;
};

/// Starts with the name answered first (the constructor's prompts are set before the run).
std::unique_ptr<Started> Start(const Installation& installation)
{
    // EXPECT is used instead of ASSERT because the function returns a value, so the caller still
    // gets the object when the start failed.
    auto started = std::make_unique<Started>(installation);
    EXPECT_TRUE(started->run.started);
    return started;
}

TEST(ResultsEndToEnd, ResultsViewListsStoredAndRunningResultsWithItemColumnsAndScoreBars)
{
    const double today = TodayInDaysSince1899();
    Installation installation;
    auto s = Start(installation);
    // Two chord runs are stored with scores for items 1, 2 and 5, plus one run of kind 2, on three
    // different days.
    s->Store({Stored(1, today - 3 + 0.4, 7, 9, {{1, {4, 5}}, {2, {3, 4}}}),
              Stored(1, today - 2 + 0.6, 5, 5, {{1, {2, 2}}, {5, {3, 3}}}),
              Stored(2, today - 1, 4, 6)});
    TPellivarkMain& window = s->run.Window();
    window.Button(MainControl::Speed1)->click();
    ASSERT_NE(s->run.ChordWindow(), nullptr);
    // Three answered questions make the running result that appears as the last row.
    test::AnswerQuestions(*s->run.ChordWindow(), 3);

    window.Button(MainControl::SpeedButton5)->click();
    ASSERT_EQ(window.ShownView(), &s->View());
    QTableView* grid = s->View().Grid();
    // Two stored runs of chords and the running one, last and selected.
    ASSERT_EQ(grid->model()->rowCount(), 3);
    // Rows are in date order: the oldest stored chord run comes first and the running one last, at
    // index 2.
    EXPECT_EQ(grid->model()->index(2, 0).data().toString(), QStringLiteral("Running"));
    EXPECT_EQ(grid->selectionModel()->selectedRows().value(0).row(), 2);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), ResultDateText(today - 3 + 0.4));

    // The default table shows the base columns but the answer time, and the items some run
    // asked.
    const ItemTable& chords = s->run.program.Items().ChordIdentification;
    // Items 1, 2 and 5 were asked by a stored run, so each gets a column; item 7 was asked by
    // none, so it gets no column.
    QStringList titles = s->Titles();
    ASSERT_GE(titles.size(), 5);
    EXPECT_EQ(
        titles.mid(0, 5),
        (QStringList{QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Duration"),
                     QStringLiteral("Level name"), QStringLiteral("Total result")}));
    EXPECT_TRUE(titles.contains(chords.Name(1)));
    EXPECT_TRUE(titles.contains(chords.Name(5)));
    EXPECT_FALSE(titles.contains(chords.Name(7))) << "asked by no run";

    // Fewer base columns, counts in the item cells.
    s->View().SpeedButton2->click();
    // SpeedButton2, 6 and 5, clicked in this order, change the base columns and switch the item
    // cells to counts; SpeedButton5 must be enabled by the time it is clicked.
    s->View().SpeedButton6->click();
    ASSERT_TRUE(s->View().SpeedButton5->isEnabled());
    s->View().SpeedButton5->click();
    titles = s->Titles();
    EXPECT_FALSE(titles.contains(QStringLiteral("Duration")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Answer time")));
    const int item = static_cast<int>(titles.indexOf(chords.Name(1)));
    // An item column that holds counts is widened to 160 pixels.
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(item), 160) << "widened for the counts";
    EXPECT_FALSE(s->View().Label4->text().isEmpty()) << "the statistics period";
    s->run.Window().resize(1280, 640);
    QCoreApplication::processEvents();
    SavePicture(s->run.Window(), QStringLiteral("results_view.png"));

    // The intervals have no answers of this run and show their one stored result.
    window.Button(MainControl::Speed2)->click();
    // Interval identification has no running answers, so its view lists only the one stored run of
    // kind 2.
    window.Button(MainControl::SpeedButton5)->click();
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_TRUE(s->run.Close());
}

TEST(ResultsEndToEnd, DeleteDialogKeepsTheResultsFromItsDayOn)
{
    const double today = TodayInDaysSince1899();
    Installation installation;
    auto s = Start(installation);
    // The cutoff is midnight at the start of the day 30 days back, in days since 1899. Since its
    // day fraction is zero, cutoff - 0.001 is about 86 seconds earlier and therefore still falls
    // before the kept day.
    const double cutoff = ToDaysSince1899(QDateTime(QDate::currentDate().addDays(-30), QTime()));
    // There are four runs: two before the cutoff, one exactly at it and one today; the dialog's
    // day keeps the last two.
    s->Store({Stored(1, cutoff - 10, 1, 5), Stored(1, cutoff - 0.001, 2, 5),
              Stored(1, cutoff, 3, 5), Stored(1, today, 4, 5)});
    TPellivarkMain& window = s->run.Window();
    window.Button(MainControl::Speed1)->click();
    window.Button(MainControl::SpeedButton5)->click();
    ASSERT_EQ(s->View().Grid()->model()->rowCount(), 4);
    QAction* item = window.Action(MainControl::Deleteresults1);
    ASSERT_TRUE(item->isVisible());

    int dialogs = 0;
    // The hook receives each dialog the program runs. It checks the delete dialog's defaults,
    // tries a second delete command while the dialog is up, then clicks both buttons and hands the
    // dialog's result back to the program.
    s->run.dialogs = [&](QDialog& dialog) {
        ++dialogs;
        auto* del = qobject_cast<TDeleteDialog*>(&dialog);
        EXPECT_NE(del, nullptr) << dialog.objectName().toStdString();
        if (del == nullptr)
            return 0;
        dialog.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(del->DateTimePicker1->date(), QDate::currentDate().addDays(-30));
        EXPECT_EQ(del->Label1->text(), QStringLiteral("Delete the results of Ann Berg dated "
                                                      "before this day:"));
        SavePicture(dialog, QStringLiteral("delete_dialog.png"));
        // A second delete command while the dialog is open makes no second dialog.
        item->trigger();
        del->BitBtn1->click();
        del->BitBtn2->click();
        return dialog.result();
    };
    item->trigger();
    EXPECT_EQ(dialogs, 1);
    // The file keeps only the runs from the cutoff on, the one at the cutoff and today's.
    EXPECT_EQ(s->StoredDates(), (std::vector<double>{cutoff, today}));
    EXPECT_EQ(s->View().Grid()->model()->rowCount(), 2) << "the view shows what is left";
    EXPECT_TRUE(s->run.Close());
}

// The first start takes the name in one field: it has no family part, and the texts that show
// the name must not carry the blank that would stand before one.
TEST(ResultsEndToEnd, ANameTypedInOneFieldIsShownWithoutATrailingBlank)
{
    Installation installation;
    Started s(installation, QStringLiteral("Ann Berg"));
    ASSERT_TRUE(s.run.started);
    s.Store({Stored(1, TodayInDaysSince1899(), 4, 5)});
    TPellivarkMain& window = s.run.Window();
    window.Button(MainControl::Speed1)->click();
    window.Button(MainControl::SpeedButton5)->click();
    EXPECT_EQ(s.View().ComboBox1->itemText(0), QStringLiteral("Ann Berg"));
    QString label;
    s.run.dialogs = [&](QDialog& dialog) {
        // The label is read before BitBtn2 closes the dialog. The expected text has one blank
        // between the names and none before "dated".
        if (auto* del = qobject_cast<TDeleteDialog*>(&dialog)) {
            label = del->Label1->text();
            del->BitBtn2->click();
        }
        return dialog.result();
    };
    window.Action(MainControl::Deleteresults1)->trigger();
    EXPECT_EQ(label, QStringLiteral("Delete the results of Ann Berg dated before this day:"));
    EXPECT_TRUE(s.run.Close());
}

/// The text of a PDF file and its page count, by the system's PDF tools.
struct PdfContent
{
    QString Text;
    int Pages = 0;
};

PdfContent ReadPdf(const QString& path)
{
    PdfContent pdf;
    // Both poppler tools must be on the PATH; without them the test fails and gets back an empty
    // result with zero pages.
    const QString toText = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString info = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (toText.isEmpty() || info.isEmpty()) {
        ADD_FAILURE() << "pdftotext and pdfinfo (poppler-utils, scripts/deps) are needed";
        return pdf;
    }
    QProcess text;
    // -layout keeps the page's column layout, and "-" sends the text to standard output.
    text.start(toText, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    text.waitForFinished(30000);
    // Ligatures ("fi") come back as one character.
    pdf.Text =
        QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    QProcess pages;
    pages.start(info, {path});
    pages.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(pages.readAllStandardOutput()).split(u'\n')) {
        // pdfinfo prints a line such as "Pages: 3". After the six characters of "Pages:", the
        // trimmed rest is read as 3; Pages stays 0 when no such line comes.
        if (line.startsWith(QStringLiteral("Pages:")))
            pdf.Pages = line.mid(6).trimmed().toInt();
    }
    return pdf;
}

TEST(ResultsEndToEnd, ReportPreviewAndThePdfThePrintDialogWritesHoldTheSamePages)
{
    const double today = TodayInDaysSince1899();
    Installation installation;
    auto s = Start(installation);
    // 70 chord runs over five weeks (7 of 10 right each) and 4 rhythm-reading runs.
    std::vector<TResultRec> runs;
    // A run falls every half day from today-34, so the 70th lands at today+0.5. Each scores 7 of
    // 10, making 490 of 700 in all.
    for (int i = 0; i < 70; ++i)
        runs.push_back(Stored(1, today - 34 + i * 0.5, 7, 10));
    // Four rhythm-reading runs (kind 5) score 60, 70, 80 and 90 on 8 questions each, which gives
    // 32 questions with a mean of 75.
    for (int i = 0; i < 4; ++i)
        runs.push_back(Stored(5, today - 4 + i, static_cast<std::uint16_t>(60 + 10 * i), 8));
    // This run scores 1 of 10, so a printed 10% would show it was counted even though it lies 60
    // days back.
    runs.push_back(Stored(1, today - 60, 1, 10)); // before the days asked
    s->Store(runs);
    TPellivarkMain& window = s->run.Window();
    window.Button(MainControl::Speed1)->click();
    const QString pdfPath = installation.data.File(QStringLiteral("report.pdf"));

    int previewPages = 0;
    QString pageTwoStatus;
    bool printed = false;
    // The hook answers the three dialogs the command opens in turn: the reports dialog, the
    // preview and the print dialog. Any other dialog fails the test and is rejected.
    s->run.dialogs = [&](QDialog& dialog) -> int {
        if (auto* reports = qobject_cast<TReports*>(&dialog)) {
            reports->SetFootnote(QStringLiteral("made by the test"));
            dialog.show();
            QCoreApplication::processEvents();
            EXPECT_FALSE(reports->GroupBox1->isVisible()) << "no right to other users";
            // Chords are the current kind: their box alone is ticked, "all" grayed.
            const int chordBox = ReportBoxOfKind(1);
            EXPECT_TRUE(reports->KindBoxes[chordBox - 1]->isChecked());
            EXPECT_EQ(reports->CheckBox10->checkState(), Qt::PartiallyChecked);
            // Rhythm reading is added and the period is set to 40 days before the three buttons
            // are clicked in order.
            reports->KindBoxes[ReportBoxOfKind(5) - 1]->click();
            reports->ComboBox1->setCurrentText(QStringLiteral("40"));
            SavePicture(dialog, QStringLiteral("reports_dialog.png"));
            reports->Button1->click();
            reports->Button2->click();
            reports->Button3->click();
            return dialog.result();
        }
        if (auto* preview = qobject_cast<TPreviewer*>(&dialog)) {
            dialog.show();
            QCoreApplication::processEvents();
            previewPages = preview->PageCount();
            preview->RepPreview1->fitInView();
            QCoreApplication::processEvents();
            SavePicture(dialog, QStringLiteral("report_preview.png"));
            // After Next, the status bar's label names page 2; it is compared below with the
            // preview's page count.
            preview->NextButton->click();
            pageTwoStatus = preview->StatusBar1->findChild<QLabel*>()->text();
            return QDialog::Accepted;
        }
        if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
            // The user chooses printing to a file.
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdfPath);
            printed = true;
            return QDialog::Accepted;
        }
        ADD_FAILURE() << "an unexpected dialog: " << dialog.objectName().toStdString();
        return QDialog::Rejected;
    };
    window.Action(MainControl::Reports1)->trigger();
    ASSERT_TRUE(printed);
    ASSERT_GE(previewPages, 2);
    EXPECT_EQ(pageTwoStatus, QStringLiteral("Page 2 of %1").arg(previewPages));

    const PdfContent pdf = ReadPdf(pdfPath);
    // The printed file must have as many pages as the preview showed.
    EXPECT_EQ(pdf.Pages, previewPages);
    // Left for a look at the printed page.
    QFile::remove(test::TestOutputDir() + QStringLiteral("results-report.pdf"));
    QFile::copy(pdfPath, test::TestOutputDir() + QStringLiteral("results-report.pdf"));
    const auto has = [&pdf](const QString& text) {
        EXPECT_TRUE(pdf.Text.contains(text)) << text.toStdString() << " in\n"
                                             << pdf.Text.toStdString();
    };
    has(QStringLiteral("Results of the exercises"));
    has(QStringLiteral("Berg, Ann"));
    has(QStringLiteral("Chord identification"));
    has(QStringLiteral("Rhythm reading"));
    has(QStringLiteral("The last 40 days"));
    // Totals: 490 of 700 right in the chords, the mean 75 % over 32 questions in the rhythms.
    has(QStringLiteral("490 /"));
    has(QStringLiteral("700"));
    has(QStringLiteral("75%"));
    has(QStringLiteral("32"));
    has(QStringLiteral("Page %1 of %1").arg(previewPages));
    EXPECT_FALSE(pdf.Text.contains(QStringLiteral("10%"))) << "the old run is outside the days";
    EXPECT_TRUE(s->run.Close());
}

TEST(ResultsEndToEnd, ExportAndImportMoveTheUserBetweenTwoInstallations)
{
    const double today = TodayInDaysSince1899();
    TempDir exportDir;
    Installation home;
    Installation school;
    std::vector<std::uint8_t> exported;
    // Sets a hook for the export-import dialog and triggers its command. Page 0 is the import side
    // and page 1 the export side; after BitBtn1 or BitBtn2, BitBtn3 is clicked.
    const auto exportIn = [&](Started& s, bool import) {
        // import is copied into the hook, so the hook keeps this call's choice.
        s.run.dialogs = [&, import](QDialog& dialog) -> int {
            auto* transfer = qobject_cast<TExportImport*>(&dialog);
            EXPECT_NE(transfer, nullptr);
            if (transfer == nullptr)
                return QDialog::Rejected;
            dialog.show();
            QCoreApplication::processEvents();
            EXPECT_FALSE(transfer->ComboBox1->isEnabled()) << "no right to other users";
            EXPECT_EQ(transfer->ComboBox1->currentText(), QStringLiteral("Ann Berg"));
            transfer->Edit1->setText(exportDir.Path());
            transfer->PageControl1->setCurrentIndex(import ? 0 : 1);
            if (!import)
                SavePicture(dialog, QStringLiteral("export_import_dialog.png"));
            (import ? transfer->BitBtn1 : transfer->BitBtn2)->click();
            transfer->BitBtn3->click();
            return dialog.result();
        };
        s.run.Window().Action(MainControl::ImportExport)->trigger();
    };
    {
        auto s = Start(home);
        // Home holds a chord run (kind 1) and a run of kind 8, and both are exported.
        s->Store({Stored(1, today - 2, 7, 9), Stored(8, today - 1, 3, 5)});
        exportIn(*s, false);
        // The user is told where the export went and which files it wrote.
        EXPECT_EQ(s->Messages().join(u'|').toStdString(),
                  QStringLiteral("info: The export was written to %1:\n%2\n%3\n"
                                 "Default_level.qib")
                      .arg(QDir::toNativeSeparators(QDir::cleanPath(exportDir.Path())),
                           QString::fromLatin1(kExportUserFile),
                           QString::fromLatin1(kExportResultFile))
                      .toStdString());
        exported = exportDir.Read(QString::fromLatin1(kExportResultFile));
        // The result file holds exactly the two records, and the user file holds one user record.
        EXPECT_EQ(exported.size(), 2 * kResultRecSize);
        EXPECT_EQ(exportDir.Read(QString::fromLatin1(kExportUserFile)).size(), kUserRecSize);
        EXPECT_TRUE(s->run.Close());
    }
    {
        auto s = Start(school);
        // School already has the same chord run, so the import adds only the kind 8 run and
        // reports the other as already present.
        s->Store({Stored(1, today - 2, 7, 9)}); // already here
        s->run.Window().Button(MainControl::Speed1)->click();
        s->run.Window().Button(MainControl::SpeedButton5)->click();
        ASSERT_EQ(s->View().Grid()->model()->rowCount(), 1);
        exportIn(*s, true);
        // Told what came in and what was here already.
        EXPECT_EQ(s->Messages(), QStringList{QStringLiteral(
                                     "info: Results added: 1. Results left out because they "
                                     "were here already: 1.")});
        // The file now ends with the imported run, so the last record is of kind 8.
        EXPECT_EQ(s->StoredDates(), (std::vector<double>{today - 2, today - 1}));
        EXPECT_EQ(
            s->run.program.App().ReloadResults(s->run.program.Data()).back().Object->Record.Kind,
            8);
        // The results view was entered again and shows the chords as before.
        EXPECT_EQ(s->run.Window().ShownView(), &s->View());
        // The chord view still shows one row, because the kind 8 run belongs to another kind.
        EXPECT_EQ(s->View().Grid()->model()->rowCount(), 1);
        EXPECT_TRUE(s->run.Close());
    }
}

} // namespace
} // namespace pv
