// The MIDI menu's settings in the whole program: "New question automatically" switched in one
// place reaches every exercise, and no toggle of the menu throws an open question away.
#include "ShellProgramRun.h"
#include "exercises/ui/TAkkord.h"
#include "exercises/ui/TIntervalSam.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace pv::test {
namespace {

/// The exercise buttons of the ten kinds.
const std::pair<ExerciseKind, MainControl> kKindButtons[] = {
    {ExerciseKind::ChordIdentification, MainControl::Speed1},
    {ExerciseKind::IntervalIdentification, MainControl::Speed2},
    {ExerciseKind::IntervalComparison, MainControl::Speed3},
    {ExerciseKind::RhythmImitation, MainControl::Speed4},
    {ExerciseKind::RhythmReading, MainControl::Speed5},
    {ExerciseKind::RhythmErrorDetection, MainControl::Speed6},
    {ExerciseKind::ChordInversions, MainControl::SpeedButton6},
    {ExerciseKind::Scales, MainControl::SpeedButton7},
    {ExerciseKind::MelodyDictation, MainControl::SpeedButton8},
    {ExerciseKind::ChordProgressions, MainControl::Speed12},
};

/// Puts a question in the shown exercise and answers it (an identification by its right
/// button, or with F8 where it has none; the comparison by its button A). The rhythm exercises
/// answer nothing here.
void AnswerOne(ProgramRun& run, ExerciseKind kind)
{
    TPellivarkMain& window = run.Window();
    if (TAkkord* identification = run.program.Exercises().Identification(kind)) {
        PressKey(window, Qt::Key_F5);
        ASSERT_FALSE(identification->Session().Answered) << "a question is open";
        const AkkordModel& model = identification->Model();
        const int button = model.ButtonOfItem(model.QuestionItem);
        if (button > 0) {
            QPushButton* target =
                identification->AnswerButtons()[static_cast<std::size_t>(button - 1)].Button;
            const QPointF at(target->width() / 2.0, target->height() / 2.0);
            QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at),
                              Qt::RightButton, Qt::RightButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at),
                                Qt::RightButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &release);
        } else {
            PressKey(window, Qt::Key_F8);
        }
        ASSERT_TRUE(identification->Session().Answered);
    } else if (kind == ExerciseKind::IntervalComparison) {
        TIntervalSam* comparison = run.program.Exercises().Comparison();
        ASSERT_NE(comparison, nullptr);
        PressKey(window, Qt::Key_F5);
        ASSERT_FALSE(comparison->Session().Answered);
        comparison->Button1->click();
        ASSERT_TRUE(comparison->Session().Answered);
    }
}

bool AnswersHere(ExerciseKind kind)
{
    return kind != ExerciseKind::RhythmImitation && kind != ExerciseKind::RhythmReading &&
           kind != ExerciseKind::RhythmErrorDetection;
}

TEST(AutoQuestionEndToEnd, SwitchedFromTheOverviewOrAnotherKindItReachesEveryKind)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    prompts.defaultButton = PromptButton::No;
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    window.activateWindow();
    TSettingsRec& settings = run.program.App().ProgramSettings;
    settings.AutoNewOnlyAfterRight = 0;
    QAction* automatic = window.Action(MainControl::Autonewquest1);
    ASSERT_NE(automatic, nullptr);
    ASSERT_FALSE(settings.AutoNewQuestion);
    const QTimer* timer = window.AutoNewQuestTimer();

    // Every kind is shown once, its setup taken, and answers without the automatic question.
    const auto everyKind = [&](bool expected) {
        for (const auto& [kind, button] : kKindButtons) {
            SCOPED_TRACE(KindNumber(kind));
            window.Button(button)->click();
            ASSERT_EQ(run.program.State().CurrentKind, kind);
            if (AnswersHere(kind)) {
                ASSERT_NO_FATAL_FAILURE(AnswerOne(run, kind));
                EXPECT_EQ(timer->isActive(), expected) << "after an answer";
            } else {
                EXPECT_EQ(timer->isActive(), expected) << "as the rhythm exercise is entered";
            }
        }
    };
    ASSERT_NO_FATAL_FAILURE(everyKind(false));

    // Switched on in the interval identification: every kind puts its next question by
    // itself, and the rhythm exercises start it as they are entered.
    window.Button(MainControl::Speed2)->click();
    automatic->trigger();
    ASSERT_TRUE(settings.AutoNewQuestion);
    ASSERT_NO_FATAL_FAILURE(everyKind(true));

    // Switched off at the start menu: no kind asks by itself any more, not even as it is
    // entered with its question answered.
    window.Button(MainControl::Overview)->click();
    ASSERT_EQ(run.program.State().CurrentKind, std::nullopt);
    automatic->trigger();
    ASSERT_FALSE(settings.AutoNewQuestion);
    for (const auto& [kind, button] : kKindButtons) {
        SCOPED_TRACE(KindNumber(kind));
        window.Button(button)->click();
        EXPECT_FALSE(timer->isActive()) << "entered with its question answered";
    }
    ASSERT_NO_FATAL_FAILURE(everyKind(false));
    EXPECT_TRUE(run.Close());
}

TEST(AutoQuestionEndToEnd, TheMenusTogglesLeaveTheOpenQuestionOpen)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    prompts.defaultButton = PromptButton::No;
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    window.activateWindow();
    TSettingsRec& settings = run.program.App().ProgramSettings;
    QMenu* identification =
        window.menuBar()->findChild<QMenu*>(QStringLiteral("NoteIdentification1Menu"));
    ASSERT_NE(identification, nullptr);
    const std::vector<std::pair<const char*, std::function<void()>>> toggles = {
        {"New question automatically",
         [&] { window.Action(MainControl::Autonewquest1)->trigger(); }},
        {"Show key names", [&] { window.Action(MainControl::Showkeyname1)->trigger(); }},
        {"any octave",
         [&] { identification->findChild<QAction*>(QStringLiteral("Anyoctave1"))->trigger(); }},
        {"relative",
         [&] { identification->findChild<QAction*>(QStringLiteral("Relative1"))->trigger(); }},
    };

    for (MainControl button : {MainControl::Speed1, MainControl::Speed3}) {
        window.Button(button)->click();
        auto* exercise = qobject_cast<TExerciseBaseClass*>(window.ShownView());
        ASSERT_NE(exercise, nullptr);
        PressKey(window, Qt::Key_F5);
        ASSERT_FALSE(exercise->Session().Answered);
        TAkkord* chords = run.ChordWindow();
        const int asked = chords->Model().QuestionItem;
        for (const auto& [name, toggle] : toggles) {
            SCOPED_TRACE(name);
            toggle();
            QCoreApplication::processEvents();
            EXPECT_FALSE(exercise->Session().Answered) << "the question is still open";
            EXPECT_EQ(exercise->Session().QuestionCount, 0U);
            EXPECT_EQ(chords->Model().QuestionItem, asked);
        }
    }
    // The chords' last toggles are in force for the open question.
    EXPECT_EQ(run.ChordWindow()->Model().Settings.NoteIdentification, settings.NoteIdentification);
    EXPECT_TRUE(run.Close());
}

} // namespace
} // namespace pv::test
