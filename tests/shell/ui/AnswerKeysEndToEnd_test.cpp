// The control keys and the answer keys in the whole program, pressed where the keyboard sends
// them: F8 with nothing entered is no answer, whatever has the focus, and no key at any moment
// scores an answer that was not given.
#include "ShellProgramRun.h"
#include "exercises/ui/TAkkord.h"
#include "exercises/ui/TControlButton.h"
#include "exercises/ui/TIntervalSam.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

namespace pv::test {
namespace {

/// A right click on the answer button of the question's item: an answer scored at once.
void AnswerRight(TAkkord& exercise)
{
    const AkkordModel& model = exercise.Model();
    // ButtonOfItem numbers the answer buttons from 1, so a value of 0 or less means the question's
    // item has no button; the fatal assert is why callers wrap this in ASSERT_NO_FATAL_FAILURE.
    const int button = model.ButtonOfItem(model.QuestionItem);
    ASSERT_GT(button, 0);
    // The button number is 1-based and the vector 0-based: button 3 is AnswerButtons()[2].
    QPushButton* target = exercise.AnswerButtons()[static_cast<std::size_t>(button - 1)].Button;
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    // The press carries the right button both as the cause and as held; the release below carries
    // NoButton as held, since nothing is down after it.
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    // sendEvent delivers at once, so the answer is scored before this function returns and the
    // caller can check Session().Answered right away.
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

// A snapshot of the session's two counters, taken before a key and compared with one taken after.
struct Counts
{
    std::uint32_t asked = 0;
    std::uint32_t right = 0;
};

Counts CountsOf(const TExerciseBaseClass& exercise)
{
    return {exercise.Session().QuestionCount, exercise.Session().CorrectCount};
}

TEST(AnswerKeysEndToEnd, AnEmptyCheckAfterASwitchToAnotherKindAndBackIsNoAnswer)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    prompts.defaultButton = PromptButton::No;
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    window.activateWindow();
    // Speed1 shows the chord identification, which ChordWindow then returns; the keys go to the
    // main window, so it was made active first.
    window.Button(MainControl::Speed1)->click();
    TAkkord* chords = run.ChordWindow();
    ASSERT_NE(chords, nullptr);
    QAction* automatic = window.Action(MainControl::Autonewquest1);
    ASSERT_NE(automatic, nullptr);
    // Triggering the action toggles the setting, so it is triggered only when the setting is off;
    // a trigger while it is on would switch it off.
    if (!run.program.App().ProgramSettings.AutoNewQuestion)
        automatic->trigger();
    ASSERT_TRUE(run.program.App().ProgramSettings.AutoNewQuestion);

    // The student answers a question, looks at the intervals for a moment and comes back.
    PressKey(window, Qt::Key_F5);
    ASSERT_NE(chords->Model().QuestionItem, 0);
    ASSERT_NO_FATAL_FAILURE(AnswerRight(*chords));
    ASSERT_TRUE(chords->Session().Answered);
    // Another exercise is shown and the chords shown again, with the answered question left
    // behind.
    window.Button(MainControl::Speed2)->click();
    window.Button(MainControl::Speed1)->click();
    ASSERT_EQ(window.ShownView(), chords);

    // The next question comes by itself; the student checks it before entering anything.
    ASSERT_TRUE(RunUntil([&] { return !chords->Session().Answered; }));
    // The counters are taken after the new question opened, so the F8 below is the only thing that
    // can change them.
    const Counts before = CountsOf(*chords);
    PressKey(window, Qt::Key_F8);

    const AkkordModel& model = chords->Model();
    ASSERT_TRUE(chords->Session().Answered) << "an empty check is an answer";
    EXPECT_EQ(model.EnteredCount, 0) << "no answer button's notes were entered";
    EXPECT_EQ(model.AnsweredItem, 0);
    EXPECT_FALSE(model.LastAnswerRight);
    // An empty check counts one more question asked and no more right, so the asked counter goes
    // up by exactly 1.
    EXPECT_EQ(CountsOf(*chords).asked, before.asked + 1);
    EXPECT_EQ(CountsOf(*chords).right, before.right) << "and always a wrong one";
    SavePicture(*chords, QStringLiteral("chords_after_empty_check.png"));
    EXPECT_TRUE(run.Close());
}

/// The control keys and the keys that press a focused button, in an order that leaves F5 (a new
/// question) last.
constexpr int kKeys[] = {Qt::Key_F8,     Qt::Key_F6,    Qt::Key_F7, Qt::Key_F9,
                         Qt::Key_Return, Qt::Key_Space, Qt::Key_F5};

// Any key not listed, Space among them, gets the name "Space"; the names only label the traces.
const char* KeyName(int key)
{
    switch (key) {
    case Qt::Key_F5:
        return "F5";
    case Qt::Key_F6:
        return "F6";
    case Qt::Key_F7:
        return "F7";
    case Qt::Key_F8:
        return "F8";
    case Qt::Key_F9:
        return "F9";
    case Qt::Key_Return:
        return "Return";
    default:
        return "Space";
    }
}

TEST(AnswerKeysEndToEnd, NoKeyAtAnyMomentScoresAnAnswerThatWasNotGiven)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    prompts.defaultButton = PromptButton::No;
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    window.activateWindow();
    // The setting is written directly, not toggled through the menu, so it is on whatever it was
    // before.
    run.program.App().ProgramSettings.AutoNewQuestion = true;
    window.Button(MainControl::Speed1)->click();
    TAkkord* chords = run.ChordWindow();
    ASSERT_NE(chords, nullptr);
    const AkkordModel& model = chords->Model();

    // The moments run one after another on the same window, so each starts from the state the one
    // before it left.
    const std::pair<const char*, std::function<void()>> moments[] = {
        {"no question yet", [] {}},
        {"a question playing", [&] { PressKey(window, Qt::Key_F5); }},
        {"after a right answer",
         [&] {
             PressKey(window, Qt::Key_F5);
             AnswerRight(*chords);
         }},
        {"after a switch to another kind and back",
         [&] {
             PressKey(window, Qt::Key_F5);
             AnswerRight(*chords);
             window.Button(MainControl::Speed3)->click();
             window.Button(MainControl::Speed1)->click();
             PressKey(window, Qt::Key_F5);
         }},
        // The user tabbed to an answer button: the control keys are still the window's.
        {"an answer button with the keyboard focus",
         [&] {
             PressKey(window, Qt::Key_F5);
             // The first answer button takes the focus, as a Tab would give it, so Return and
             // Space go to that button first.
             chords->AnswerButtons().front().Button->setFocus(Qt::TabFocusReason);
         }},
    };
    for (const auto& [name, arrive] : moments) {
        SCOPED_TRACE(name);
        arrive();
        for (int key : kKeys) {
            // Each key is pressed three times, so a press after one that scored a question must
            // score nothing more.
            for (int repeat = 0; repeat < 3; ++repeat) {
                SCOPED_TRACE(KeyName(key));
                const Counts before = CountsOf(*chords);
                // Whether the question was open is read before the key: only an open question may
                // be counted, and only once.
                const bool open = !chords->Session().Answered;
                PressKey(window, key);
                const Counts after = CountsOf(*chords);
                EXPECT_EQ(after.right, before.right) << "no key gives a right answer";
                // An open question allows one more asked, an answered one none; with Answered
                // unchanged by the press, a repeat after a scoring check must add nothing.
                EXPECT_LE(after.asked, before.asked + (open ? 1 : 0));
                // A key that counted a question must have been a check (F8 or Return), and the
                // model must show that nothing was entered.
                if (after.asked != before.asked) {
                    // Only a check of what was entered, which is nothing.
                    EXPECT_TRUE(key == Qt::Key_F8 || key == Qt::Key_Return);
                    EXPECT_EQ(model.EnteredCount, 0);
                    EXPECT_EQ(model.AnsweredItem, 0);
                    EXPECT_FALSE(model.LastAnswerRight);
                }
            }
        }
    }
    EXPECT_TRUE(run.Close());
}

TEST(AnswerKeysEndToEnd, EveryKindTakesTheKeysAnyNumberOfTimesAndScoresAQuestionOnce)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    prompts.defaultButton = PromptButton::No;
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    window.activateWindow();
    // The ten exercise buttons, each showing one kind of exercise.
    const MainControl buttons[] = {MainControl::Speed1,       MainControl::Speed2,
                                   MainControl::Speed3,       MainControl::Speed4,
                                   MainControl::Speed5,       MainControl::Speed6,
                                   MainControl::SpeedButton6, MainControl::SpeedButton7,
                                   MainControl::SpeedButton8, MainControl::Speed12};
    // The second round enters every kind again with the state the first round left in it.
    for (int round = 0; round < 2; ++round) {
        for (MainControl button : buttons) {
            window.Button(button)->click();
            // The shown view is cast to the exercise base class; a view that is not an exercise
            // fails the assert and ends the test.
            auto* exercise = qobject_cast<TExerciseBaseClass*>(window.ShownView());
            ASSERT_NE(exercise, nullptr);
            SCOPED_TRACE(exercise->objectName().toStdString());
            const bool identification = qobject_cast<TAkkord*>(exercise) != nullptr;
            // The rhythms are judged when their playback ends, not at a key.
            const bool judgedAtKeys =
                identification || qobject_cast<TIntervalSam*>(exercise) != nullptr;
            for (int key : kKeys) {
                SCOPED_TRACE(KeyName(key));
                for (int repeat = 0; repeat < 3; ++repeat) {
                    const Counts before = CountsOf(*exercise);
                    const bool open = !exercise->Session().Answered;
                    PressKey(window, key);
                    const Counts after = CountsOf(*exercise);
                    // An answered question counts nothing more, whatever is pressed.
                    if (judgedAtKeys && !open) {
                        EXPECT_EQ(after.asked, before.asked);
                    }
                    // Only the identifications are checked for no right answer, since the keys
                    // enter nothing there.
                    if (identification) {
                        EXPECT_EQ(after.right, before.right) << "nothing was entered";
                    }
                    // For every kind, the asked counter never goes down, whatever key is pressed.
                    EXPECT_GE(after.asked, before.asked);
                }
            }
        }
    }
    EXPECT_TRUE(run.Close());
}

} // namespace
} // namespace pv::test
