// The results view after the stored results changed beneath it: an import shows the imported
// results at once, in the whole program as the user does it.
#include "ShellProgramRun.h"
#include "music/data/ResultFiles.h"
#include "music/files/DaysSince1899.h"
#include "shell/results/ui/ResultsCommands.h"
#include "shell/transfer/ExportImport.h"
#include "shell/transfer/ui/TExportImport.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace pv::test {
namespace {

TResultRec ChordResult(double date, std::uint16_t score, std::uint16_t count)
{
    TResultRec r;
    r.UserId = 1;
    r.Kind = 1;
    r.DateTime = date;
    r.Duration = 10.0 / 1440.0;
    r.SetupName = QStringLiteral("Triads");
    r.Score = score;
    r.Count = count;
    return r;
}

/// A run whose user is Ann, with results stored as an earlier run of the program stored them.
struct Started
{
    explicit Started(const Installation& installation, const std::vector<TResultRec>& stored)
        : prompts(Named()), run(installation, prompts)
    {
        for (const TResultRec& r : stored)
            EXPECT_TRUE(AppendResult(run.program.Data(), r));
        // As a start finds them: read from the file and summed.
        if (run.program.App().ResultUser()) {
            run.program.App().ReloadResults(run.program.Data());
            run.program.App().ResultUser()->Computed = false;
        }
    }
    static ScriptedPrompts Named()
    {
        ScriptedPrompts named;
        named.texts = {QStringLiteral("Ann")};
        named.defaultButton = PromptButton::No;
        return named;
    }
    /// The export and import dialog, run to its end with one of its two buttons.
    void Transfer(const QString& folder, bool import)
    {
        run.dialogs = [&folder, import](QDialog& dialog) -> int {
            auto* transfer = qobject_cast<TExportImport*>(&dialog);
            EXPECT_NE(transfer, nullptr);
            if (transfer == nullptr)
                return QDialog::Rejected;
            dialog.show();
            QCoreApplication::processEvents();
            transfer->Edit1->setText(folder);
            transfer->PageControl1->setCurrentIndex(import ? 0 : 1);
            (import ? transfer->BitBtn1 : transfer->BitBtn2)->click();
            transfer->BitBtn3->click();
            return dialog.result();
        };
        run.Window().Action(MainControl::ImportExport)->trigger();
        run.dialogs = {};
    }
    int Rows() { return run.program.Results()->View()->Grid()->model()->rowCount(); }

    ScriptedPrompts prompts;
    ProgramRun run;
};

TEST(ResultsRefreshEndToEnd, TheResultsViewShowsTheImportedResultsAtOnce)
{
    const double today = TodayInDaysSince1899();
    TempDir exportDir;
    Installation home;
    Installation school;
    {
        Started s(home, {ChordResult(today - 3, 7, 9), ChordResult(today - 2, 4, 5),
                         ChordResult(today - 1, 9, 10)});
        ASSERT_TRUE(s.run.started);
        s.Transfer(exportDir.Path(), false);
        ASSERT_EQ(exportDir.Read(QString::fromLatin1(kExportResultFile)).size(),
                  3 * kResultRecSize);
        EXPECT_TRUE(s.run.Close());
    }

    Started s(school, {ChordResult(today - 3, 7, 9)}); // one of them is here already
    ASSERT_TRUE(s.run.started);
    TPellivarkMain& window = s.run.Window();
    window.Button(MainControl::Speed1)->click();
    window.Button(MainControl::SpeedButton5)->click();
    TUserResult* view = s.run.program.Results()->View();
    ASSERT_EQ(window.ShownView(), view);
    ASSERT_EQ(s.Rows(), 1);
    const UserStatistics before = s.run.program.App().ResultUser()->Statistics[0];
    ASSERT_EQ(before.SumQuestions, 9U);

    // Imported from the results view: the view shows the file's results and their sums.
    s.Transfer(exportDir.Path(), true);
    EXPECT_EQ(window.ShownView(), view);
    EXPECT_EQ(s.Rows(), 3) << "the imported results are shown beside the own";
    EXPECT_EQ(s.run.program.App().ResultUser()->Statistics[0].SumQuestions, 24U);
    SavePicture(window, QStringLiteral("results_after_import.png"));
    EXPECT_TRUE(s.run.Close());
}

} // namespace
} // namespace pv::test
