// Opening the help: a file that cannot be shown is said and opens no window; F1 in a dialog
// opens the page of the nearest control that names one; a dialog that holds the input does
// not keep it from the help window.
#include "music/strings/UIStrings.h"
#include "shell/help/HelpFile.h"
#include "shell/help/HelpSource.h"
#include "shell/help/ui/HelpDesk.h"
#include "shell/help/ui/THelpViewer.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <string>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace pv {
namespace {

// Only the two texts the tests read are filled. StrFileNotFound begins the missing-file message,
// followed by a blank line and the path.
UIStringTable Strings()
{
    UIStringTable strings;
    strings.StrHelp = QStringLiteral("Help");
    strings.StrFileNotFound = QStringLiteral("File does not exist:");
    return strings;
}

// contents answers no context, results answers 13 and chooser answers 160. The tests tell which
// page opened by these numbers, and contents is what a dialog naming no context falls back to.
constexpr const char* kSource = R"(@page contents
@title Help
The pages.

@page results
@title Results
@contexts 13
Your results.

@page chooser
@title Choose a setup
@contexts 160
The setups.
)";

// EXPECT rather than ASSERT because the helper returns a value. A failure is recorded and the path
// is still returned.
QString WriteBook(const test::TempDir& dir, const QString& name)
{
    const auto book = ParseHelpSource(QString::fromUtf8(kSource));
    EXPECT_TRUE(book.Ok());
    EXPECT_TRUE(WriteHelpFile(dir.File(name), book.Value()).Ok());
    return dir.File(name);
}

// sendEvent delivers both events straight to the widget, so the target needs neither focus nor to
// be shown.
void PressF1(QWidget* target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

TEST(HelpDesk, AFileThatCannotBeShownIsSaidAndTheWindowStaysAsItWas)
{
    const UIStringTable strings = Strings();
    test::ScriptedPrompts prompts;
    QWidget owner;
    HelpDesk desk(prompts, strings, owner);
    test::TempDir dir;

    // No file exists yet, so Show must give exactly one error prompt and create no viewer.
    desk.Show(dir.File(QStringLiteral("English.HLP")), 13);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, QStringLiteral("error"));
    EXPECT_EQ(prompts.asked[0].text,
              QStringLiteral("File does not exist:\n\n") + dir.File(QStringLiteral("English.HLP")));
    EXPECT_EQ(desk.Viewer(), nullptr) << "never an empty window";

    const QString good = WriteBook(dir, QStringLiteral("English.HLP"));
    desk.Show(good, 13);
    ASSERT_NE(desk.Viewer(), nullptr);
    EXPECT_TRUE(desk.Viewer()->isVisible());
    EXPECT_EQ(desk.Viewer()->CurrentKey(), QStringLiteral("results"));

    // The same file damaged by a slip of the pen: said, and the page shown so far stays.
    std::vector<std::uint8_t> bytes = dir.Read(QStringLiteral("English.HLP"));
    // A misspelt directive appended after the last page damages the file. Show at 160 must refuse
    // it and leave the viewer on results instead of switching to chooser.
    for (const char c : std::string("@tilte Results\n"))
        bytes.push_back(static_cast<std::uint8_t>(c));
    ASSERT_TRUE(dir.Write(QStringLiteral("English.HLP"), bytes));
    desk.Show(good, 160);
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_TRUE(prompts.asked[1].text.startsWith(
        QStringLiteral("The help file cannot be shown: it is damaged")))
        << prompts.asked[1].text.toStdString();
    EXPECT_EQ(desk.Viewer()->CurrentKey(), QStringLiteral("results"));
}

// dialog names 160, own names 13, and plain names nothing, so it takes the dialog's 160. field
// sits in a dialog naming nothing, so contents opens.
TEST(HelpDesk, F1InADialogOpensThePageOfTheNearestControlThatNamesOne)
{
    const UIStringTable strings = Strings();
    test::ScriptedPrompts prompts;
    QWidget owner;
    HelpDesk desk(prompts, strings, owner);
    test::TempDir dir;
    desk.SetHelpFile(WriteBook(dir, QStringLiteral("English.HLP")));

    QDialog dialog(&owner);
    dialog.setProperty(kHelpContextProperty, 160);
    auto* layout = new QVBoxLayout(&dialog);
    auto* own = new QLineEdit;
    own->setProperty(kHelpContextProperty, 13);
    auto* plain = new QLineEdit;
    layout->addWidget(own);
    layout->addWidget(plain);
    // unnamed has no help context property anywhere above field.
    QDialog unnamed(&owner);
    auto* field = new QLineEdit(&unnamed);

    struct Case
    {
        const char* name;
        QWidget* focus;
        const char* page;
    };
    const Case cases[] = {
        {"a control of its own", own, "results"},
        {"a control in a dialog that names one", plain, "chooser"},
        {"a dialog without any", field, "contents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PressF1(c.focus);
        ASSERT_NE(desk.Viewer(), nullptr);
        EXPECT_EQ(desk.Viewer()->CurrentKey(), QString::fromLatin1(c.page));
    }
    // F1 in the owner is its Help menu's: the desk leaves it alone.
    desk.Viewer()->hide();
    PressF1(&owner);
    // The viewer stays hidden and nothing was prompted, so the desk neither opened the help nor
    // reported a fault.
    EXPECT_FALSE(desk.Viewer()->isVisible());
    EXPECT_TRUE(prompts.asked.empty());
}

TEST(HelpDesk, AskedFromAModalDialogTheWindowIsModalAboveIt)
{
    const UIStringTable strings = Strings();
    test::ScriptedPrompts prompts;
    QWidget owner;
    owner.show();
    HelpDesk desk(prompts, strings, owner);
    test::TempDir dir;
    const QString file = WriteBook(dir, QStringLiteral("English.HLP"));

    QDialog dialog(&owner);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    // processEvents lets the dialog become the active modal widget before Show is asked.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    desk.Show(file, 160);
    ASSERT_NE(desk.Viewer(), nullptr);
    EXPECT_EQ(desk.Viewer()->windowModality(), Qt::ApplicationModal);
    // The viewer is made application-modal above the dialog. Otherwise the dialog would keep the
    // input from it.
    EXPECT_EQ(QApplication::activeModalWidget(), desk.Viewer()) << "the help takes the input";
    desk.Viewer()->close();
    dialog.close();
    QApplication::processEvents();

    // With no modal dialog left, the viewer opens non-modal. Modality follows each call rather
    // than sticking from the previous one.
    desk.Show(file, 13);
    EXPECT_EQ(desk.Viewer()->windowModality(), Qt::NonModal);
    EXPECT_TRUE(desk.Viewer()->isVisible());
    EXPECT_EQ(desk.Viewer()->CurrentKey(), QStringLiteral("results"));
}

} // namespace
} // namespace pv
