// The user information command in the whole program: the new name is stored, a store that
// fails is said, and every place that shows the name shows the new one at once.
#include "ShellProgramRun.h"
#include "shell/main/ViewTags.h"
#include "shell/reports/ui/TReports.h"
#include "shell/results/ui/ResultsCommands.h"
#include "shell/transfer/ui/TExportImport.h"
#include "support/DataFolderCopy.h"
#include "support/FileSizeLimit.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>

#include <gtest/gtest.h>

namespace pv {
namespace {

using test::Installation;
using test::ProgramRun;
using test::ScriptedPrompts;

TEST(UserInformation, ANewNameIsStoredAndAStoreThatFailsIsSaid)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    QAction* userInfo = run.Window().Action(MainControl::Userinfo1);
    ASSERT_NE(userInfo, nullptr);

    prompts.texts = {QStringLiteral("Bo Example")};
    userInfo->trigger();
    EXPECT_EQ(prompts.Count(QStringLiteral("error")), 0);
    {
        test::DataFolderCopy files(installation.ProgramFolders());
        const std::optional<TUserRec> stored = files.User(1);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->FullName, QStringLiteral("Bo Example"));
    }

    // A full disk: User.dat cannot take the record.
    prompts.texts = {QStringLiteral("Cy Example")};
    {
        test::FileSizeLimit full(1);
        ASSERT_TRUE(full.Set());
        userInfo->trigger();
    }
    ASSERT_EQ(prompts.Count(QStringLiteral("error")), 1) << "the failed store is said";
    const QString& said = prompts.asked.back().text;
    EXPECT_TRUE(said.contains(QStringLiteral("User.dat"))) << said.toStdString();
    // Said as the write it was, with the system's reason.
    EXPECT_TRUE(said.startsWith(run.program.Strings().StrFileNotWritten)) << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral("File too large"))) << said.toStdString();
    // The name stays for this run (closing stores the record again); the file keeps the last
    // one it took.
    EXPECT_EQ(run.program.App().Users.CurrentUser->Record.FullName, QStringLiteral("Cy Example"));
    test::DataFolderCopy files(installation.ProgramFolders());
    EXPECT_EQ(files.User(1)->FullName, QStringLiteral("Bo Example"));
}

// Renamed from the results view: the start menu's welcome, the results view's, the reports' and
// the export and import dialog's user lists show the new name without a restart.
TEST(UserInformation, ANewNameShowsAtOnceWhereverTheUserIsNamed)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    const auto welcome = [&run] {
        return run.program.StartMenuService().WelcomeLine().value_or(QString());
    };
    ASSERT_TRUE(welcome().endsWith(QStringLiteral(" Ann Example"))) << welcome().toStdString();

    run.program.Model().Speed1Click(1);
    run.program.Model().Speed1Click(kResultsViewTag);
    ASSERT_NE(run.program.Results(), nullptr);
    TUserResult* view = run.program.Results()->View();
    ASSERT_NE(view, nullptr);
    ASSERT_GE(view->ComboBox1->count(), 1);
    EXPECT_EQ(view->ComboBox1->currentText(), QStringLiteral("Ann Example"));

    prompts.texts = {QStringLiteral("Bo Sample")};
    run.Window().Action(MainControl::Userinfo1)->trigger();

    EXPECT_EQ(view->ComboBox1->currentText(), QStringLiteral("Bo Sample"));
    EXPECT_TRUE(welcome().endsWith(QStringLiteral(" Bo Sample"))) << welcome().toStdString();
    EXPECT_FALSE(welcome().contains(QStringLiteral("Ann"))) << welcome().toStdString();

    // The dialogs that list users list the new name.
    QStringList listed;
    run.dialogs = [&listed](QDialog& dialog) {
        if (auto* transfer = qobject_cast<TExportImport*>(&dialog))
            listed << transfer->ComboBox1->currentText();
        else if (auto* reports = qobject_cast<TReports*>(&dialog))
            listed << reports->ComboBox3->currentText();
        return static_cast<int>(QDialog::Rejected);
    };
    run.Window().Action(MainControl::ImportExport)->trigger();
    run.Window().Action(MainControl::Reports1)->trigger();
    run.dialogs = {};
    EXPECT_EQ(listed, QStringList({QStringLiteral("Bo Sample"), QStringLiteral("Bo Sample")}));

    // Back at the start menu the welcome greets the new name; a name cleared leaves the bare
    // greeting.
    run.program.Model().Speed1Click(kOverviewTag);
    EXPECT_TRUE(welcome().endsWith(QStringLiteral(" Bo Sample"))) << welcome().toStdString();
    prompts.texts = {QString()};
    run.Window().Action(MainControl::Userinfo1)->trigger();
    EXPECT_FALSE(welcome().contains(QStringLiteral("Bo"))) << welcome().toStdString();
    EXPECT_FALSE(welcome().endsWith(QLatin1Char(' '))) << welcome().toStdString();
}

} // namespace
} // namespace pv
