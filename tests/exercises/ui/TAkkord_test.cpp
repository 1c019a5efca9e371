// The identification window builds its answer buttons, panels and score from the setup.
#include "exercises/base/ExerciseHost.h"
#include "exercises/identification/AkkordLayout.h"
#include "exercises/items/ItemTables.h"
#include "exercises/setup/ExerciseSetup.h"
#include "exercises/ui/TAkkord.h"
#include "exercises/ui/TControlButton.h"
#include "music/staff/Sheet.h"
#include "music/strings/UIStrings.h"
#include "support/ExerciseHostFake.h"
#include "support/NormalWindowSize.h"
#include "support/ScriptedRandom.h"
#include "support/TestOutput.h"

#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace pv {
namespace {

// Gathers the captions of the answer buttons whose panel and button are both not hidden, in the
// order AnswerButtons holds them. isHidden reads only each widget's own hidden flag, so the result
// does not depend on whether the window is shown yet.
std::vector<QString> VisibleCaptions(const TAkkord& window)
{
    std::vector<QString> captions;
    for (const TAkkord::AnswerButtonPair& pair : window.AnswerButtons()) {
        if (!pair.Panel->isHidden() && !pair.Button->isHidden()) {
            captions.push_back(pair.Button->text());
        }
    }
    return captions;
}

// For each mode the default setup must give the stated number of buttons. The made buttons, their
// visible captions and their panel geometry must all agree with the model and with an
// independently computed answer grid.
TEST(TAkkord, BuildsTheDefaultSetupsButtonsInEveryMode)
{
    const UIStringTable strings{};
    struct Case
    {
        IdentificationMode mode;
        int buttons;
        bool playStyleBar;
    };
    // The expected counts and play-style bar visibility are what DefaultExerciseSetup yields per
    // mode; MelodyDictation builds no answer buttons at all, so its loops below run zero times.
    const Case cases[] = {
        {IdentificationMode::ChordIdentification, 2, true},
        {IdentificationMode::ChordInversions, 6, true},
        {IdentificationMode::IntervalIdentification, 4, true},
        {IdentificationMode::Scales, 2, false},
        {IdentificationMode::MelodyDictation, 0, false},
        {IdentificationMode::ChordProgressions, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        ExerciseSession session;
        TAkkord window(c.mode, session, nullptr, strings);
        window.resize(900, 640);
        // 9 is the bits 1 and 8 together, the same answer input later tests write as 1 | 8.
        window.SetAnswerInput(9);
        // In every test here the last argument is true on a window's first Setup and false on any
        // later one.
        window.Setup(DefaultExerciseSetup(), BuiltInItemTables(), AkkordSettings{}, true);
        window.show();

        // The model is the reference: ButtonCount and ButtonCaption(b) use 1-based button numbers,
        // so expected captions are built from b = 1 up to ButtonCount inclusive.
        const AkkordModel& model = window.Model();
        ASSERT_EQ(model.ButtonCount, c.buttons);
        EXPECT_EQ(window.AnswerButtonsMade(), c.buttons);
        std::vector<QString> expected;
        for (int b = 1; b <= model.ButtonCount; ++b) {
            expected.push_back(model.ButtonCaption(b));
        }
        EXPECT_EQ(VisibleCaptions(window), expected);

        // The buttons stand where the grid puts them, and each item finds its own panel.
        const auto grid = LayoutAnswerGrid(window.Panel51->width(), 8, model.ButtonCount,
                                           c.mode == IdentificationMode::ChordProgressions, false);
        // LayoutAnswerGrid returns an optional; it must hold a value even for zero buttons, or the
        // loop below could not index Cells.
        ASSERT_TRUE(grid.has_value());
        for (int b = 1; b <= model.ButtonCount; ++b) {
            const TAkkord::AnswerButtonPair& pair =
                window.AnswerButtons()[static_cast<std::size_t>(b - 1)];
            const LayoutRect& cell = grid->Cells[static_cast<std::size_t>(b - 1)];
            EXPECT_EQ(pair.Panel->geometry(), QRect(cell.X, cell.Y, cell.Width, cell.Height));
            // PanelOfItem takes an item number, not a button number, so the test goes through
            // ItemOfButton to check that each item finds the panel of the button showing it.
            EXPECT_EQ(window.PanelOfItem(model.ItemOfButton(b)), pair.Panel);
        }
        // Item 0 belongs to no button and must map to nullptr.
        EXPECT_EQ(window.PanelOfItem(0), nullptr);
        EXPECT_EQ(window.Panel3->isVisible(), c.playStyleBar);
        // Right after Setup the first control button is enabled and the second disabled.
        EXPECT_TRUE(window.ControlButtons->Model().ButtonEnabled[0]);
        EXPECT_FALSE(window.ControlButtons->Model().ButtonEnabled[1]);
        EXPECT_EQ(window.Panel2->isVisible(), false); // names and staff: no alteration bar
        // Alteration buttons are created only in the progressions mode; in every other mode the
        // vector stays empty.
        EXPECT_EQ(!window.AlterationButtons.empty(),
                  c.mode == IdentificationMode::ChordProgressions);
    }
}

// Switching to a setup with fewer items must keep the buttons already made, and only hide the
// surplus ones.
TEST(TAkkord, AFewerItemSetupHidesButtonsWithoutFreeingThem)
{
    const UIStringTable strings{};
    ExerciseSession session;
    TAkkord window(IdentificationMode::ChordIdentification, session, nullptr, strings);
    window.resize(900, 640);
    ExerciseSetup setup = DefaultExerciseSetup();
    for (int i = 0; i < 9; ++i) {
        // Flags 0 to 8 switch on items 1 to 9, so the first Setup makes nine answer buttons.
        setup.ChordIdentification.ItemFlags[static_cast<std::size_t>(i)] = 1;
    }
    window.Setup(setup, BuiltInItemTables(), AkkordSettings{}, true);
    ASSERT_EQ(window.AnswerButtonsMade(), 9);
    // The ninth button's pointer is kept so the test can show later that the same object survives
    // rather than being freed and rebuilt.
    QPushButton* ninth = window.AnswerButtons()[8].Button;

    setup.ChordIdentification.ItemFlags.fill(0);
    // Index 4 is item 5, which ends up on the first button with the caption sus2.
    setup.ChordIdentification.ItemFlags[4] = 1;
    window.Setup(setup, BuiltInItemTables(), AkkordSettings{}, false);
    // AnswerButtonsMade stays at 9 although only one item is chosen: buttons are hidden, not
    // deleted.
    EXPECT_EQ(window.AnswerButtonsMade(), 9);
    EXPECT_EQ(window.AnswerButtons()[8].Button, ninth);
    EXPECT_EQ(VisibleCaptions(window), std::vector<QString>{QStringLiteral("sus2")});
    // Item 9 is no longer in the setup, so it has no panel even though its button still exists.
    EXPECT_EQ(window.PanelOfItem(9), nullptr);
    // Only item 5 remains, so it moves to the first button's panel.
    EXPECT_EQ(window.PanelOfItem(5), window.AnswerButtons()[0].Panel);

    // With no item chosen at all, no caption stays visible and SpeedButton9 is hidden.
    setup.ChordIdentification.ItemFlags.fill(0);
    window.Setup(setup, BuiltInItemTables(), AkkordSettings{}, false);
    EXPECT_TRUE(VisibleCaptions(window).empty());
    EXPECT_FALSE(window.SpeedButton9->isVisible());
}

// Answer buttons report a 1-based button number with each mouse press and key press through the
// window's own signals.
TEST(TAkkord, AnswerButtonsReportTheirNumberAndMouseButton)
{
    const UIStringTable strings{};
    ExerciseSession session;
    TAkkord window(IdentificationMode::IntervalIdentification, session, nullptr, strings);
    window.resize(900, 640);
    window.Setup(DefaultExerciseSetup(), BuiltInItemTables(), AkkordSettings{}, true);
    window.show();
    std::vector<std::pair<int, Qt::MouseButton>> mouse;
    std::vector<std::pair<int, int>> keys;
    // The lambdas record every emission, so the size checks below also prove each event produced
    // exactly one signal.
    QObject::connect(&window, &TAkkord::AnswerButtonMouseDown,
                     [&](int b, Qt::MouseButton m) { mouse.emplace_back(b, m); });
    QObject::connect(&window, &TAkkord::AnswerButtonKeyDown,
                     [&](int b, int k) { keys.emplace_back(b, k); });
    QPushButton* third = window.AnswerButtons()[2].Button;
    const QPointF at(5, 5);
    // The event is sent straight to the button with both the button and the held buttons set to
    // the right button; sendEvent delivers it synchronously, so no event loop run is needed.
    QMouseEvent press(QEvent::MouseButtonPress, at, third->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(third, &press);
    // The key goes to the button itself, not the window, and must come back as button 3 with the
    // Space key code.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(third, &key);
    ASSERT_EQ(mouse.size(), 1u);
    // The third button in the vector reports 3, so the signal's number is the index plus one.
    EXPECT_EQ(mouse[0].first, 3);
    EXPECT_EQ(mouse[0].second, Qt::RightButton);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], (std::pair<int, int>{3, Qt::Key_Space}));
}

// Answer input 2 | 8 in the progressions mode hides Panel51, shows Panel52 and Panel55, and brings
// up the alteration bar.
TEST(TAkkord, AnswerInputShowsItsPanelsAndTheProgressionAlterationBar)
{
    const UIStringTable strings{};
    ExerciseSession session;
    TAkkord window(IdentificationMode::ChordProgressions, session, nullptr, strings);
    window.resize(900, 700);
    window.Setup(DefaultExerciseSetup(), BuiltInItemTables(), AkkordSettings{}, true);
    window.show();
    window.SetAnswerInput(2 | 8);
    EXPECT_FALSE(window.Panel51->isVisible());
    EXPECT_TRUE(window.Panel52->isVisible());
    EXPECT_TRUE(window.Panel55->isVisible());
    EXPECT_TRUE(window.Panel2->isVisible());
    // The window makes 19 alteration buttons, of which the first two are visible and the seventh
    // is hidden under this setup.
    EXPECT_EQ(window.AlterationButtons.size(), 19u);
    EXPECT_TRUE(window.AlterationButtons[0]->isVisible());
    EXPECT_TRUE(window.AlterationButtons[1]->isVisible());
    EXPECT_FALSE(window.AlterationButtons[6]->isVisible());
    // The panels fill the window from the control strip down, without overlapping.
    EXPECT_LE(window.Panel2->geometry().bottom(), window.Panel52->geometry().top());
    // The stack checked here is Panel55 above Panel2, and Panel2 above Panel52.
    EXPECT_LE(window.Panel55->geometry().bottom(), window.Panel2->geometry().top());
    // QRect::bottom is top + height - 1, so Panel52 reaching height() - 1 means it ends on the
    // window's last pixel row.
    EXPECT_EQ(window.Panel52->geometry().bottom(), window.height() - 1);
}

// For answer inputs without bit 8, the progression bar must not cover the result line or any
// visible panel.
TEST(TAkkord, ProgressionBarStaysClearOfTheResultLineWithoutTheStaff)
{
    const UIStringTable strings{};
    ExerciseSession session;
    TAkkord window(IdentificationMode::ChordProgressions, session, nullptr, strings);
    window.resize(900, 640);
    ExerciseSetup setup = DefaultExerciseSetup();
    // Six progression items are switched on, given by their 1-based numbers.
    for (int item : {1, 2, 3, 5, 8, 13}) {
        setup.ChordProgressions.ItemFlags[static_cast<std::size_t>(item - 1)] = 1;
    }
    window.Setup(setup, BuiltInItemTables(), AkkordSettings{}, true);
    // None of these combinations includes bit 8; each keeps bit 1 and adds bit 2, bit 4 or both.
    for (std::uint8_t bits : {std::uint8_t{1 | 2}, std::uint8_t{1 | 4}, std::uint8_t{1 | 2 | 4}}) {
        SCOPED_TRACE(int{bits});
        window.SetAnswerInput(bits);
        window.show();
        ASSERT_TRUE(window.Panel2->isVisible());
        // Label2's rectangle is mapped into window coordinates, so it can be compared with panel
        // geometries that are relative to the window.
        const QRect resultLine(window.Label2->mapTo(&window, QPoint(0, 0)), window.Label2->size());
        EXPECT_FALSE(window.Panel2->geometry().intersects(resultLine));
        EXPECT_FALSE(window.Panel2->geometry().intersects(window.Panel51->geometry()));
        // Panel2 must start at least one row below Panel60's last row.
        EXPECT_GE(window.Panel2->geometry().top(), window.Panel60->geometry().bottom() + 1);
        // Hidden panels keep a geometry, so only the visible ones are tested against the result
        // line.
        for (QWidget* panel : {window.Panel51, window.Panel52, window.Panel53}) {
            if (panel->isVisible()) {
                EXPECT_FALSE(panel->geometry().intersects(resultLine));
            }
        }
    }
    window.SetAnswerInput(1 | 2);
    // A result in the line, so the picture shows whether anything covers it.
    window.Label2->setText(QStringLiteral("Wrong: the answer was I - IV - V7 - I"));
    // Captions are filled in so that the saved picture shows labelled control buttons.
    window.ControlButtons->Model().Captions = {QStringLiteral("New"), QStringLiteral("Repeat"),
                                               QStringLiteral("Play"), QStringLiteral("Check"),
                                               QStringLiteral("Stop")};
    // grab renders the window into a pixmap, which is saved for a person to inspect.
    const QImage image = window.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(test::TestOutputDir() +
                           QStringLiteral("akkord_progressions_buttons_piano.png")));
}

// Play-style and tool clicks set the model, and a later Setup resets the tool to its default with
// SpeedButton3 checked again.
TEST(TAkkord, StyleAndToolClicksReachTheModelAndASetupShowsItsTool)
{
    const UIStringTable strings{};
    ExerciseSession session;
    TAkkord window(IdentificationMode::ChordIdentification, session, nullptr, strings);
    window.resize(900, 640);
    window.Setup(DefaultExerciseSetup(), BuiltInItemTables(), AkkordSettings{}, true);
    window.show();
    // The third play-style button selects kPlayHeldDown and the first selects kPlaySimultaneous.
    window.PlayStyleButtons[2]->click();
    EXPECT_EQ(window.Model().CurrentPlayStyle, kPlayHeldDown);
    window.PlayStyleButtons[0]->click();
    EXPECT_EQ(window.Model().CurrentPlayStyle, kPlaySimultaneous);

    EXPECT_TRUE(window.SpeedButton3->isChecked());
    // SpeedButton6 switches the entry tool to delete; SpeedButton3 is the one checked after a
    // setup and goes with kEntryToolAdd.
    window.SpeedButton6->click();
    EXPECT_EQ(window.Model().EntryTool, kEntryToolDelete);
    window.Setup(DefaultExerciseSetup(), BuiltInItemTables(), AkkordSettings{}, false);
    EXPECT_EQ(window.Model().EntryTool, kEntryToolAdd);
    EXPECT_TRUE(window.SpeedButton3->isChecked());
}

// Score updates go to the host as a gauge percentage and a label formatted from StrIdentFormat1,
// with the correct count first and the question count second.
TEST(TAkkord, ScoreAndResetGoToTheHost)
{
    UIStringTable strings;
    strings.StrIdentFormat1 = QStringLiteral("%d / %d");
    test::FakeExerciseHost host;
    ExerciseSession session;
    TAkkord window(IdentificationMode::Scales, session, &host, strings);
    window.Setup(DefaultExerciseSetup(), BuiltInItemTables(), AkkordSettings{}, true);
    // With no questions asked yet the gauge shows 100, not a division by zero.
    EXPECT_EQ(host.gauge, 100);
    EXPECT_EQ(host.label, QStringLiteral("0 / 0"));
    window.Session().QuestionCount = 4;
    window.Session().CorrectCount = 3;
    window.ShowScore();
    // 3 correct of 4 questions gives 3 * 100 / 4 = 75.
    EXPECT_EQ(host.gauge, 75);
    EXPECT_EQ(host.label, QStringLiteral("3 / 4"));
    // ResetResults brings the label back to 0 / 0.
    window.ResetResults();
    EXPECT_EQ(host.label, QStringLiteral("0 / 0"));
}

// Nine chord items with answer input 1 | 8 are rendered to a picture; nine buttons are expected
// and SpeedButton9 is shown.
TEST(TAkkord, RendersTheChordWindowWithItsAnswerButtons)
{
    const UIStringTable strings{};
    ExerciseSession session;
    TAkkord window(IdentificationMode::ChordIdentification, session, nullptr, strings);
    window.resize(900, 520);
    ExerciseSetup setup = DefaultExerciseSetup();
    for (int item : {1, 2, 3, 4, 7, 8, 9, 11, 13}) {
        setup.ChordIdentification.ItemFlags[static_cast<std::size_t>(item - 1)] = 1;
    }
    window.Setup(setup, BuiltInItemTables(), AkkordSettings{false, true}, true);
    window.SetAnswerInput(1 | 8);
    // Each control caption is set by index from a fresh list, giving the five buttons their labels
    // for the picture.
    for (int b = 0; b < 5; ++b) {
        window.ControlButtons->Model().Captions[static_cast<std::size_t>(b)] =
            QStringList{QStringLiteral("New"), QStringLiteral("Repeat"), QStringLiteral("Play"),
                        QStringLiteral("Check"), QStringLiteral("Stop")}[b];
    }
    window.show();
    ASSERT_EQ(window.Model().ButtonCount, 9);
    EXPECT_TRUE(window.SpeedButton9->isVisible());
    const QImage image = window.grab().toImage();
    ASSERT_FALSE(image.isNull());
    const QString file = test::TestOutputDir() + QStringLiteral("akkord_chords.png");
    EXPECT_TRUE(image.save(file));
}

// The key name under the staff is made from the chord items' names in lower case, after a hyphen:
// mode 0 takes the first item's name and mode 1 the second's.
TEST(TAkkord, TheKeyUnderTheStaffIsNamedWithTheChordItemsNames)
{
    // A language file renames the major and minor chords; the key name follows them.
    ItemTables items = BuiltInItemTables();
    items.ChordIdentification.Names[0] = QStringLiteral("Dur");
    items.ChordIdentification.Names[1] = QStringLiteral("Moll");
    const UIStringTable strings{};
    for (IdentificationMode mode :
         {IdentificationMode::ChordIdentification, IdentificationMode::MelodyDictation}) {
        SCOPED_TRACE(static_cast<int>(mode));
        ExerciseSession session;
        TAkkord window(mode, session, nullptr, strings);
        window.Setup(DefaultExerciseSetup(), items, AkkordSettings{}, true);
        TSheet& sheet = window.Sheet();
        // SetMode(0) gives the -dur ending from Names[0], and SetMode(1) gives the -moll ending
        // from Names[1].
        sheet.SetMode(0);
        EXPECT_TRUE(sheet.KeyName().endsWith(QStringLiteral("-dur")))
            << sheet.KeyName().toStdString();
        sheet.SetMode(1);
        EXPECT_TRUE(sheet.KeyName().endsWith(QStringLiteral("-moll")))
            << sheet.KeyName().toStdString();
    }
}

// Each tip button is shown only while its own bit of the tips mask is set.
TEST(TAkkord, EachTipButtonFollowsItsOwnBitOfTheTipsMask)
{
    // The answer area's tip is the one its mode names; the staff's is tip 1.
    const std::pair<IdentificationMode, int> modes[] = {
        {IdentificationMode::IntervalIdentification, 2},
        {IdentificationMode::ChordIdentification, 3},
        {IdentificationMode::Scales, 4},
    };
    // answerTip is a 1-based tip number, and its bit is 1 << (answerTip - 1); for Scales, tip 4 is
    // bit value 8.
    for (const auto& [mode, answerTip] : modes) {
        SCOPED_TRACE(answerTip);
        const UIStringTable strings{};
        ExerciseSession session;
        TAkkord window(mode, session, nullptr, strings);
        window.resize(900, 520);
        window.Setup(DefaultExerciseSetup(), BuiltInItemTables(), AkkordSettings{false, true},
                     true);
        window.SetAnswerInput(1 | 8);
        window.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(window.SpeedButton9->isVisible());
        ASSERT_TRUE(window.SpeedButton10->isVisible());
        // The answer-area tip button carries its tip number in the Tag property.
        EXPECT_EQ(window.SpeedButton9->property("Tag").toInt(), answerTip);

        // 255 sets all eight low bits. For Scales, 255 & ~8 = 247 clears only tip 4, which hides
        // SpeedButton9 and leaves SpeedButton10 shown.
        const std::uint32_t all = 255;
        window.ApplyTipsMask(all & ~(1U << (answerTip - 1)));
        EXPECT_FALSE(window.SpeedButton9->isVisible());
        EXPECT_TRUE(window.SpeedButton10->isVisible());
        // Clearing bit 0 hides only the staff's tip button, SpeedButton10.
        window.ApplyTipsMask(all & ~1U);
        EXPECT_TRUE(window.SpeedButton9->isVisible());
        EXPECT_FALSE(window.SpeedButton10->isVisible());
        // A setup applied later reads the mask it is given.
        AkkordSettings hidden{false, true};
        // With a mask of 0 passed through a later Setup, both tip buttons hide; applying 255
        // afterwards shows both again.
        hidden.TipsMask = 0;
        window.Setup(DefaultExerciseSetup(), BuiltInItemTables(), hidden, false);
        EXPECT_FALSE(window.SpeedButton9->isVisible());
        EXPECT_FALSE(window.SpeedButton10->isVisible());
        window.ApplyTipsMask(all);
        EXPECT_TRUE(window.SpeedButton9->isVisible());
        EXPECT_TRUE(window.SpeedButton10->isVisible());
    }
}

// Sends a key press and its release straight to the window, synchronously, so handlers have run
// when this returns.
void PressKey(QWidget& window, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &release);
}

// Sends a press and then a release to the button at (5, 5) inside it; on release the held-buttons
// state is NoButton, because nothing is pressed any more.
void Click(QPushButton* button, Qt::MouseButton mouse)
{
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), mouse, mouse,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), mouse,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &release);
}

// Returns the Window colour of the panel behind the 1-based answer button, where the answer's
// right or wrong colour shows.
QColor PanelColour(const TAkkord& window, int button)
{
    return window.AnswerButtons()[static_cast<std::size_t>(button - 1)].Panel->palette().color(
        QPalette::Window);
}

// A user puts a C major question (F5), right-clicks "Major", puts an A minor question and
// right-clicks "Major" again, then puts a third question and answers it with notes and F8.
TEST(TAkkord, UserAnswersByButtonsAndByNotes)
{
    UIStringTable strings{};
    strings.StrScore = QStringLiteral("Right");
    strings.StrIdentText3 = QStringLiteral("Wrong:");
    strings.StrIdentFormat1 = QStringLiteral("%d of %d right");
    test::FakeExerciseHost host;
    ExerciseSession session;
    TAkkord window(IdentificationMode::ChordIdentification, session, &host, strings);
    // Roots 53 + 7 (C) and 53 + 7 again (minor: A); items Major, Minor, Major.
    test::ScriptedRandom random({7, 0, 0, 7, 0, 1, 0, 0, 0});
    // The scripted random must be installed before the first F5, or the questions would not follow
    // the script.
    window.Model().SetRandom(random);
    window.resize(900, 640);
    window.Setup(DefaultExerciseSetup(), BuiltInItemTables(), AkkordSettings{}, true);
    window.SetAnswerInput(1 | 8);
    for (int b = 0; b < 5; ++b) {
        window.ControlButtons->Model().Captions[static_cast<std::size_t>(b)] =
            QStringList{QStringLiteral("New"), QStringLiteral("Repeat"), QStringLiteral("Play"),
                        QStringLiteral("Check"), QStringLiteral("Stop")}[b];
    }
    window.show();
    // face is the window's normal button colour, which the panels return to once a blink ends or a
    // new question starts.
    const QColor face = window.palette().color(QPalette::Button);

    // F5 asks a question; QuestionRoot 60 is the 53 + 7 from the script.
    PressKey(window, Qt::Key_F5);
    ASSERT_FALSE(window.Session().Answered);
    EXPECT_EQ(window.Model().QuestionRoot, 60);
    // A right click on the first button, Major, answers the question at once.
    Click(window.AnswerButtons()[0].Button, Qt::RightButton);
    // The result line joins StrScore, a colon and the answer's name.
    EXPECT_EQ(window.Label2->text(), QStringLiteral("Right: C Major"));
    EXPECT_FALSE(window.Image13->isHidden());
    // A right answer colours its panel pure green, and the host shows 1 of 1 with a gauge of 100.
    EXPECT_EQ(PanelColour(window, 1), QColor(0, 255, 0));
    EXPECT_EQ(host.label, QStringLiteral("1 of 1 right"));
    EXPECT_EQ(host.gauge, 100);
    // The blink ends in the normal colour.
    for (int tick = 0; tick < 4; ++tick) {
        // The timer's timeout signal is fired directly four times instead of waiting for real
        // ticks; after four, the panel is back to face and the timer has stopped.
        QMetaObject::invokeMethod(window.BlinkTimer(), "timeout");
    }
    EXPECT_EQ(PanelColour(window, 1), face);
    EXPECT_FALSE(window.BlinkTimer()->isActive());

    PressKey(window, Qt::Key_F5);
    // The script makes the second question item 2, Minor, so clicking Major is wrong.
    ASSERT_EQ(window.Model().QuestionItem, 2);
    Click(window.AnswerButtons()[0].Button, Qt::RightButton);
    EXPECT_EQ(window.Label2->text(), QStringLiteral("Wrong: A Minor"));
    EXPECT_TRUE(window.Image13->isHidden());
    // A wrong answer paints the clicked panel red and the right answer's panel green, and leaves
    // the blink running.
    EXPECT_EQ(PanelColour(window, 1), QColor(255, 0, 0));
    EXPECT_EQ(PanelColour(window, 2), QColor(0, 255, 0));
    EXPECT_TRUE(window.BlinkTimer()->isActive());
    EXPECT_EQ(host.label, QStringLiteral("1 of 2 right"));
    // One right of two questions gives a gauge of 1 * 100 / 2 = 50.
    EXPECT_EQ(host.gauge, 50);
    const QImage image = window.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(test::TestOutputDir() + QStringLiteral("akkord_wrong_answer.png")));

    PressKey(window, Qt::Key_F5);
    // A new question resets the first panel to the normal colour, although the blink timer was
    // still active.
    EXPECT_EQ(PanelColour(window, 1), face);
    ASSERT_EQ(window.Model().QuestionItem, 1);
    const int root = window.Model().QuestionRoot;
    // Steps 0, 4 and 7 above the root enter a major triad as notes; F8 then checks them.
    for (int step : {0, 4, 7}) {
        window.Model().EnterNote(TPitch{static_cast<std::int8_t>(root + step), std::int8_t{0}},
                                 false);
    }
    PressKey(window, Qt::Key_F8);
    EXPECT_TRUE(window.Session().Answered);
    EXPECT_TRUE(window.Label2->text().startsWith(QStringLiteral("Right: ")));
    // Three questions with two right answers. Items is indexed by item number: Major was asked
    // twice and answered right twice, Minor was asked once and never answered right.
    EXPECT_EQ(window.Session().QuestionCount, 3u);
    EXPECT_EQ(window.Session().CorrectCount, 2u);
    EXPECT_EQ(window.Session().Items[1].Asked, 2);
    EXPECT_EQ(window.Session().Items[1].Right, 2);
    EXPECT_EQ(window.Session().Items[2].Asked, 1);
    EXPECT_EQ(window.Session().Items[2].Right, 0);
    EXPECT_EQ(host.label, QStringLiteral("2 of 3 right"));
}

// For each bebop scale, clicking the single answer button must fill the staff and the result line
// with the expected note names.
TEST(TAkkord, BebopScalesClickedAsAnswersAreWrittenOnTheirDegreesLetters)
{
    // A bebop scale asked on a fixed root and then clicked among the answer buttons: the staff
    // and the result line show it on the letters of its key, the added note respelled only
    // where it would take a double accidental.
    struct Case
    {
        const char* picture;
        int pitchClass;
        int item;
        const char* names;
    };
    const Case cases[] = {
        {"scale_major_bebop_on_g_flat.png", 6, 15, "Gb Ab Bb Cb Db D Eb F Gb"},
        {"scale_dominant_bebop_on_f_sharp.png", 11, 16, "F# G# A# B C# D# E E# F#"},
        {"scale_dorian_bebop_on_c_sharp.png", 11, 17, "C# D# E F# G# A# B B# C#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        const UIStringTable strings{};
        test::FakeExerciseHost host;
        ExerciseSession session;
        TAkkord window(IdentificationMode::Scales, session, &host, strings);
        // A script of one zero is enough for the single question asked.
        test::ScriptedRandom random({0});
        window.Model().SetRandom(random);
        window.resize(1000, 640);
        ExerciseSetup setup = DefaultExerciseSetup();
        // Only the case's own scale item is switched on, so the first answer button is that scale.
        setup.Scales.ItemFlags.fill(0);
        setup.Scales.ItemFlags[static_cast<std::size_t>(c.item - 1)] = 1;
        setup.Scales.ShowKeySignature = 1;
        // The root movement is set per case from its pitch class, to put the scale on the case's
        // root.
        setup.Scales.RootMovement = static_cast<std::uint8_t>(11 + c.pitchClass);
        window.Setup(setup, BuiltInItemTables(), AkkordSettings{}, true);
        window.show();
        window.NewQuestion();

        QPushButton* button = window.AnswerButtons()[0].Button;
        const QPointF at(5, 5);
        // A press alone is sent, with no release, and it is enough to answer; processEvents then
        // lets any queued work finish.
        QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &press);
        QCoreApplication::processEvents();

        const AkkordModel& m = window.Model();
        QStringList names;
        // Clicking the answer writes the scale into the model's entered notes, and only the first
        // EnteredCount of them are read.
        for (std::size_t k = 0; k < m.EnteredCount; ++k)
            names << NoteName(m.EnteredNotes[k].Pitch);
        EXPECT_EQ(names.join(QLatin1Char(' ')).toStdString(), c.names);
        // simplified collapses runs of whitespace, so the spacing in the label does not decide the
        // match.
        EXPECT_TRUE(window.Label2->text().simplified().startsWith(QString::fromLatin1(c.names)))
            << window.Label2->text().toStdString();
        EXPECT_TRUE(
            window.grab().toImage().save(test::TestOutputDir() + QString::fromLatin1(c.picture)));
    }
}

// A main window of 800 x 500 leaves the exercise about 800 x 390: with the names, the piano, the
// guitar and the staff shown, the staff keeps the height of its lines, the piano and guitar their
// least heights, and the panels scroll so that the guitar's last string can be reached.
/// Handles events until done holds, or a guard against a hang runs out: on a desktop the
/// window manager answers each resize when it gets to it, an older one perhaps after a newer.
void WaitUntil(const std::function<bool()>& done)
{
    // The guard gives up after 10000 ms; each pass handles events for at most 20 ms, and the last
    // processEvents call flushes whatever was posted after done turned true.
    const QDeadlineTimer guard(10000);
    while (!done() && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
}

TEST(TAkkord, ALowWindowKeepsTheStaffReadableAndScrollsToTheGuitar)
{
    const UIStringTable strings{};
    ExerciseSession session;
    TAkkord window(IdentificationMode::ChordIdentification, session, nullptr, strings);
    // 800 x 390 is the exercise area that the comment above gives for an 800 x 500 main window.
    window.resize(800, 390);
    window.Setup(DefaultExerciseSetup(), BuiltInItemTables(), AkkordSettings{}, true);
    window.show();
    // 1 | 2 | 4 | 8 shows the names, the piano, the guitar and the staff together, which is too
    // much to fit without scrolling.
    window.SetAnswerInput(1 | 2 | 4 | 8);
    // The checks below need the final size, so the test waits for the window system to answer the
    // resize.
    WaitUntil([&window] { return window.size() == QSize(800, 390); });
    ASSERT_TRUE(window.Panel52->isVisible() && window.Panel53->isVisible());
    // The grand staff at line spacing 8: two staves, their gap and the clef above.
    EXPECT_GE(window.PaintBox1->height(), 10 * 8 + 4 * 8 + 3);
    EXPECT_GE(window.Panel52->height(), kPianoPanelLeast);
    EXPECT_GE(window.Panel53->height(), kGuitarPanelLeast);
    ASSERT_TRUE(window.PanelScroll->isVisible());
    // Before scrolling, the guitar panel reaches past the window's last row.
    EXPECT_GT(window.Panel53->geometry().bottom(), window.height() - 1);

    // Scrolling to the maximum moves the panels after events are handled; the guitar panel then
    // ends on the last row and lies left of the scroll bar.
    window.PanelScroll->setValue(window.PanelScroll->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Panel53->geometry().bottom(), window.height() - 1);
    EXPECT_LE(window.Panel53->geometry().right(), window.PanelScroll->geometry().left());
    EXPECT_TRUE(window.grab().toImage().save(test::TestOutputDir() +
                                             QStringLiteral("akkord_low_window_scrolled.png")));

    // Room enough again: no scroll bar, and the panels reach the bottom edge, once the window
    // system has the window at that size (a late answer to the first size cannot undo it).
    ASSERT_TRUE(test::ShowNormalAtSize(window, QSize(800, 640)));
    // The scroll bar hides only after the window system has applied the larger size, which is why
    // the test waits for it.
    WaitUntil([&window] { return !window.PanelScroll->isVisible(); });
    EXPECT_FALSE(window.PanelScroll->isVisible());
    // With enough room, Panel60 sits at the top of the window and Panel53 ends on the last row.
    EXPECT_EQ(window.Panel60->geometry().top(), 0);
    EXPECT_EQ(window.Panel53->geometry().bottom(), window.height() - 1);
}

} // namespace
} // namespace pv
