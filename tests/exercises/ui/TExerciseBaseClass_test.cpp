// The exercise base window: keys, clicks and the main window's calls reach the exercise protocol.
#include "exercises/base/ExerciseHost.h"
#include "exercises/ui/TControlButton.h"
#include "exercises/ui/TExerciseBaseClass.h"
#include "support/TempDir.h"
#include "support/TestOutput.h"

#include <map>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>

#include <gtest/gtest.h>

namespace pv {
namespace {

// A host that records each call as a line of text in order. The flags let a test choose what the
// tutor queries return, and `shownGauge` stays -1 until a score is shown.
class RecordingHost final : public IExerciseHost
{
public:
    QStringList calls;
    bool tutorActive = false;
    bool tutorTakesAnswers = false;
    int shownGauge = -1;
    AnswerSoundChoice sounds;

    // Key calls record only the key code, so a test can tell which keys were handed back to the
    // main window.
    void FormKeyDown(int key, Qt::KeyboardModifiers, bool) override
    {
        calls << QStringLiteral("FormKeyDown %1").arg(key);
    }
    void FormKeyUp(int key, Qt::KeyboardModifiers, bool) override
    {
        calls << QStringLiteral("FormKeyUp %1").arg(key);
    }
    bool TutorActive() const override { return tutorActive; }
    void ShowTutorProgress() override { calls << QStringLiteral("ShowTutorProgress"); }
    // Records that it was asked and returns the answer the test chose.
    bool TutorTakesAnswer() override
    {
        calls << QStringLiteral("TutorTakesAnswer");
        return tutorTakesAnswers;
    }
    bool ShowTip(int) override { return true; }
    void SetAutoNewQuestTimerEnabled(bool on) override
    {
        calls << QStringLiteral("AutoNewQuestTimer %1").arg(on ? 1 : 0);
    }
    void StopMidiInput() override { calls << QStringLiteral("StopMidiInput"); }
    void WaveInStop() override { calls << QStringLiteral("WaveInStop"); }
    void ClockRepaintCurrentKind() override { calls << QStringLiteral("ClockRepaint"); }
    void ShowScoreDisplay(int gauge, const QString&) override { shownGauge = gauge; }
    int ProgramFontSize() const override { return 10; }
    AnswerSoundChoice AnswerSounds() const override { return sounds; }
};

// Records each file passed to Play instead of playing it.
class RecordingSound final : public IAnswerSound
{
public:
    QStringList played;
    void Play(const QString& wavFile) override { played << wavFile; }
};

// Turns an operation into its enum name, so call lists compare as plain text; a value outside the
// switch gives an empty string.
QString NameOf(ExerciseOperation operation)
{
    switch (operation) {
    case ExerciseOperation::AutoNewQuestTimerTimer:
        return QStringLiteral("AutoNewQuestTimerTimer");
    case ExerciseOperation::ResetResults:
        return QStringLiteral("ResetResults");
    case ExerciseOperation::MidiInMessage:
        return QStringLiteral("MidiInMessage");
    case ExerciseOperation::NewQuestion:
        return QStringLiteral("NewQuestion");
    case ExerciseOperation::RepeatQuestion:
        return QStringLiteral("RepeatQuestion");
    case ExerciseOperation::ThirdButtonAction:
        return QStringLiteral("ThirdButtonAction");
    case ExerciseOperation::FourthButtonAction:
        return QStringLiteral("FourthButtonAction");
    case ExerciseOperation::StopPlaying:
        return QStringLiteral("StopPlaying");
    case ExerciseOperation::EnterExercise:
        return QStringLiteral("EnterExercise");
    }
    return {};
}

/// The protocol as the window runs it: each operation's name, a new question put, and the
/// effects a test scripts for an operation and for what comes after an answer.
class RecordingModel final : public IExerciseModel
{
public:
    // Mutable, because the const Score also records itself.
    mutable QStringList calls;
    std::map<ExerciseOperation, ExerciseEffects> scripted;
    ExerciseEffects afterAnswer;
    ScoreDisplay score;

    // Records the operation first. NewQuestion always puts a question; a scripted effect for the
    // operation is then added after it.
    ExerciseEffects Run(const ExerciseRequest& request) override
    {
        calls << NameOf(request.Operation);
        ExerciseEffects effects;
        if (request.Operation == ExerciseOperation::NewQuestion)
            effects.PutQuestion();
        if (const auto it = scripted.find(request.Operation); it != scripted.end())
            effects.Then(it->second);
        return effects;
    }
    ExerciseEffects TakeEffects() override { return {}; }
    ExerciseEffects ContinueAfterAnswer() override
    {
        calls << QStringLiteral("ContinueAfterAnswer");
        return afterAnswer;
    }
    // Each score query shows up in `calls` as "ShowScore".
    ScoreDisplay Score() const override
    {
        calls << QStringLiteral("ShowScore");
        return score;
    }
};

// The base class is built before the `model` member exists, so the model is handed over only in
// the body, once it is constructed.
class RecordingExercise final : public TExerciseBaseClass
{
public:
    RecordingExercise(ExerciseSession& session, IExerciseHost* host)
        : TExerciseBaseClass(session, host)
    {
        SetExerciseModel(model);
    }
    RecordingModel model;
    // An alias of the model's list, so tests read `window.calls`.
    QStringList& calls = model.calls;
};

void SendKey(QWidget* to, QEvent::Type type, int key, bool autoRepeat = false)
{
    // Builds a key event with no text and delivers it at once; `autoRepeat` marks the events a
    // held key repeats.
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(to, &event);
}

void TapKey(QWidget* to, int key)
{
    SendKey(to, QEvent::KeyPress, key);
    SendKey(to, QEvent::KeyRelease, key);
}

void SendMouse(QWidget* to, QEvent::Type type, QPoint at)
{
    // A press carries the left button as held; a release has no buttons held, as after a real
    // release.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), to->mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

class ExerciseWindowTest : public ::testing::Test
{
protected:
    // Every test starts with five captioned buttons all enabled, a clock the test controls through
    // `now`, and the recording sound.
    void SetUp() override
    {
        window.resize(700, 200);
        window.ControlButtons->Model().Captions = {QStringLiteral("New"), QStringLiteral("Repeat"),
                                                   QStringLiteral("Play"), QStringLiteral("Check"),
                                                   QStringLiteral("Stop")};
        window.ControlButtons->Model().ButtonEnabled = {true, true, true, true, true};
        window.SetDateSource([this] { return now; });
        window.SetAnswerSound(&sound);
        window.show();
        // Offscreen windows become active only when told; the focus needs an active window.
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }

    RecordingHost host;
    RecordingSound sound;
    // Answer times are differences between values of this clock: moving it on by 0.25 gives an
    // answer time of 0.25.
    double now = 46000.5;
    ExerciseSession session;
    // Declared after host, sound and session, so these exist when the window is built.
    RecordingExercise window{session, &host};
};

TEST_F(ExerciseWindowTest, StripSitsAtItsPlaceAndTakesTheKeyboardFocus)
{
    // The strip sits at (4, 4), 641 by 48, takes focus from Tab and click, and is a child of the
    // window.
    EXPECT_EQ(window.ControlButtons->geometry(), QRect(4, 4, 641, 48));
    EXPECT_EQ(window.ControlButtons->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(window.ControlButtons->parentWidget(), &window);
    ExerciseSession freshSession;
    // A window built with a null host starts with no focus, pressed or hot button, every button
    // disabled, and no questions asked.
    RecordingExercise fresh(freshSession, nullptr);
    EXPECT_EQ(fresh.ControlButtons->Model().FocusIndex, -1);
    EXPECT_EQ(fresh.ControlButtons->Model().PressedIndex, -1);
    EXPECT_EQ(fresh.ControlButtons->Model().HotIndex, -1);
    for (bool enabled : fresh.ControlButtons->Model().ButtonEnabled)
        EXPECT_FALSE(enabled);
    // The session is reached through the base class pointer.
    TExerciseBaseClass* asBase = &fresh;
    EXPECT_EQ(asBase->Session().QuestionCount, 0U);

    // The shown window's only focusable control is the strip; with the focus the mark goes to
    // the first enabled button.
    ASSERT_TRUE(window.ControlButtons->hasFocus());
    EXPECT_EQ(window.ControlButtons->Model().FocusIndex, 0);
    // Button 1 is disabled while it holds the focus mark; when the focus comes back, the mark
    // moves on to button 2, the next enabled one.
    window.ControlButtons->Model().ButtonEnabled[1] = false;
    window.ControlButtons->SetFocusIndex(1);
    window.ControlButtons->clearFocus();
    window.ControlButtons->setFocus();
    EXPECT_EQ(window.ControlButtons->Model().FocusIndex, 2) << "a disabled button loses the mark";
}

TEST_F(ExerciseWindowTest, AControlOffTheTabChainGivesTheFocusToTheStrip)
{
    auto* picture = new QWidget(&window); // a clicked picture: focus by click only
    picture->setFocusPolicy(Qt::ClickFocus);
    picture->setGeometry(10, 60, 100, 100);
    auto* field = new QLineEdit(&window); // a field on the Tab chain keeps what it gets
    field->setGeometry(120, 60, 100, 20);
    picture->show();
    field->show();
    // The window itself takes focus by click, like the picture.
    window.setFocusPolicy(Qt::ClickFocus);
    QApplication::processEvents();
    struct Case
    {
        QWidget* Target;
        bool StripTakesIt;
    };
    // Focus given to the click-only picture or to the window goes back to the strip; the line edit
    // on the Tab chain keeps it.
    const Case cases[] = {{picture, true}, {&window, true}, {field, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Target == field ? "field" : c.Target == picture ? "picture" : "window");
        window.ControlButtons->setFocus();
        ASSERT_TRUE(window.ControlButtons->hasFocus());
        c.Target->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(window.ControlButtons->hasFocus(), c.StripTakesIt);
        EXPECT_EQ(c.Target->hasFocus(), !c.StripTakesIt);
    }
}

TEST_F(ExerciseWindowTest, FunctionKeysRunTheirProtocolOperationsOnRelease)
{
    // F5 to F9 run the five operations in order: new, repeat, third, fourth and stop.
    const int keys[] = {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9};
    for (int key : keys) {
        const qsizetype before = window.calls.size();
        SendKey(window.ControlButtons, QEvent::KeyPress, key);
        // Operations run only on the key's release.
        EXPECT_EQ(window.calls.size(), before) << "nothing runs on the press";
        SendKey(window.ControlButtons, QEvent::KeyRelease, key);
    }
    EXPECT_EQ(window.calls,
              (QStringList{QStringLiteral("NewQuestion"), QStringLiteral("RepeatQuestion"),
                           QStringLiteral("ThirdButtonAction"),
                           QStringLiteral("FourthButtonAction"), QStringLiteral("StopPlaying")}));
    // The strip's own keys never reach the host.
    EXPECT_TRUE(host.calls.isEmpty()) << "the strip's keys are not handed back";
    // QuestionStart equals the clock value at the moment NewQuestion ran.
    EXPECT_EQ(window.Session().QuestionStart, now)
        << "the base NewQuestion marks the question's start";
}

TEST_F(ExerciseWindowTest, EnterRunsTheFocusedButtonWhileTheStripHasTheFocus)
{
    // Enter runs button 3 (FourthButtonAction) while the strip has the focus, and the strip keeps
    // it.
    window.ControlButtons->SetFocusIndex(3);
    ASSERT_TRUE(window.ControlButtons->hasFocus());
    TapKey(window.ControlButtons, Qt::Key_Return);
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("FourthButtonAction")});
    EXPECT_TRUE(window.ControlButtons->hasFocus()) << "the window keeps the strip focused";

    // With the focus gone, Enter goes to the host as a key down and a key up, and no operation
    // runs.
    window.ControlButtons->clearFocus();
    TapKey(&window, Qt::Key_Return);
    EXPECT_EQ(window.calls.size(), 1) << "without the focus Enter is not the strip's";
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("FormKeyDown %1").arg(int(Qt::Key_Return)),
                                       QStringLiteral("FormKeyUp %1").arg(int(Qt::Key_Return))}));
}

TEST_F(ExerciseWindowTest, DisabledButtonsAndHeldKeysRunNothingExtra)
{
    // A key for a disabled button runs nothing.
    window.ControlButtons->Model().ButtonEnabled[2] = false;
    TapKey(window.ControlButtons, Qt::Key_F7);
    EXPECT_TRUE(window.calls.isEmpty());

    // The four auto-repeat release and press pairs of a held F6 run nothing; only the final real
    // release runs RepeatQuestion once.
    SendKey(window.ControlButtons, QEvent::KeyPress, Qt::Key_F6);
    for (int i = 0; i < 4; ++i) {
        SendKey(window.ControlButtons, QEvent::KeyRelease, Qt::Key_F6, true);
        SendKey(window.ControlButtons, QEvent::KeyPress, Qt::Key_F6, true);
    }
    SendKey(window.ControlButtons, QEvent::KeyRelease, Qt::Key_F6);
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("RepeatQuestion")});

    // Disabled while held down: the release runs nothing but lets the button go.
    SendKey(window.ControlButtons, QEvent::KeyPress, Qt::Key_F9);
    // Pressing F9 marks button 4 as pressed. Disabling it before the release means the release
    // runs nothing but clears the pressed index to -1.
    EXPECT_EQ(window.ControlButtons->Model().PressedIndex, 4);
    window.ControlButtons->Model().ButtonEnabled[4] = false;
    SendKey(window.ControlButtons, QEvent::KeyRelease, Qt::Key_F9);
    EXPECT_EQ(window.calls.size(), 1);
    EXPECT_EQ(window.ControlButtons->Model().PressedIndex, -1);
}

TEST_F(ExerciseWindowTest, ClicksOnAFaceRunItsButtonAndClicksBesideThemNothing)
{
    TControlButton* strip = window.ControlButtons;
    // One cell width plus 20, at y 40, lies on button 1's face.
    const QPoint faceOfButton1(TControlButton::kCellWidth + 20, 40);
    SendMouse(strip, QEvent::MouseButtonPress, faceOfButton1);
    EXPECT_EQ(strip->Model().PressedIndex, 1);
    SendMouse(strip, QEvent::MouseButtonRelease, faceOfButton1);
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("RepeatQuestion")});

    // Two pixels left of button 2's cell is strip background, so pressing there marks nothing
    // pressed.
    const QPoint gap(TControlButton::kCellWidth * 2 - 2, 40);
    SendMouse(strip, QEvent::MouseButtonPress, gap);
    EXPECT_EQ(strip->Model().PressedIndex, -1);
    SendMouse(strip, QEvent::MouseButtonRelease, gap);
    // y = 1 is above the faces, so this click runs nothing either.
    const QPoint aboveTheFaces(10, 1);
    SendMouse(strip, QEvent::MouseButtonPress, aboveTheFaces);
    SendMouse(strip, QEvent::MouseButtonRelease, aboveTheFaces);
    EXPECT_EQ(window.calls.size(), 1);
}

TEST_F(ExerciseWindowTest, OtherKeysGoBackToTheMainWindow)
{
    TapKey(window.ControlButtons, Qt::Key_A);
    EXPECT_TRUE(window.calls.isEmpty());
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("FormKeyDown %1").arg(int(Qt::Key_A)),
                                       QStringLiteral("FormKeyUp %1").arg(int(Qt::Key_A))}));
}

TEST_F(ExerciseWindowTest, BaseOperationsCallTheMainWindow)
{
    // With the tutor active, NewQuestion shows tutor progress. Entering shows the score before
    // EnterExercise runs, and leaving turns off the auto timer, MIDI input and wave input.
    host.tutorActive = true;
    window.NewQuestion();
    window.EnterExercise();
    window.LeaveExercise();
    EXPECT_EQ(window.calls, (QStringList{QStringLiteral("NewQuestion"), QStringLiteral("ShowScore"),
                                         QStringLiteral("EnterExercise")}));
    EXPECT_EQ(
        host.calls,
        (QStringList{QStringLiteral("ShowTutorProgress"), QStringLiteral("AutoNewQuestTimer 0"),
                     QStringLiteral("StopMidiInput"), QStringLiteral("WaveInStop")}));
}

TEST_F(ExerciseWindowTest, AnswerFeedbackPlaysTheSettingsSoundAndAddsTheAnswerTimeOnce)
{
    // The two sound files are written into a temporary folder, so both named files exist there.
    test::TempDir media;
    ASSERT_TRUE(media.Write(QStringLiteral("Correct.wav"), {1}));
    ASSERT_TRUE(media.Write(QStringLiteral("Wrong.wav"), {1}));
    // The fields are sound effects on, the media folder, and the correct and wrong sound names,
    // which the window completes to `.wav` paths.
    host.sounds = {true, media.Path(), QStringLiteral("Correct"), QStringLiteral("Wrong")};

    window.NewQuestion();
    now += 0.25;
    window.AnswerFeedback(true);
    // Both answers play their sound, but only the first adds answer time. The first also sets
    // QuestionStart to 0, so the second adds nothing and the total stays 0.25.
    window.AnswerFeedback(false);
    EXPECT_EQ(sound.played, (QStringList{media.File(QStringLiteral("Correct.wav")),
                                         media.File(QStringLiteral("Wrong.wav"))}));
    EXPECT_NEAR(window.Session().AnswerTime, 0.25, 1e-9);
    EXPECT_EQ(window.Session().QuestionStart, 0.0);

    // With sound effects off, nothing more plays.
    host.sounds.SoundEffects = false;
    window.AnswerFeedback(true);
    EXPECT_EQ(sound.played.size(), 2) << "sound effects off";
}

// An answer is carried out once, whichever operation scored it: the answer time and the score,
// then either the tutor takes it (the exercise stops there, and no question comes by itself)
// or the exercise goes on as its model says.
TEST_F(ExerciseWindowTest, AnAnswerIsCarriedOutOnceAndThenTheTutorOrTheExerciseGoesOn)
{
    // In both cases the answer is scored and the score shown. Only when the tutor declines does
    // ContinueAfterAnswer run, and the timer then follows its effect (on); when the tutor takes
    // the answer, the timer goes off.
    const struct
    {
        const char* name;
        bool tutorTakes;
        QStringList model;
        QStringList host;
    } cases[] = {
        {"the exercise goes on",
         false,
         {QStringLiteral("FourthButtonAction"), QStringLiteral("ShowScore"),
          QStringLiteral("ContinueAfterAnswer")},
         {QStringLiteral("TutorTakesAnswer"), QStringLiteral("AutoNewQuestTimer 1")}},
        {"the tutor takes the answer",
         true,
         {QStringLiteral("FourthButtonAction"), QStringLiteral("ShowScore")},
         {QStringLiteral("TutorTakesAnswer"), QStringLiteral("AutoNewQuestTimer 0")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.calls.clear();
        host.calls.clear();
        host.tutorTakesAnswers = c.tutorTakes;
        // The fourth button's operation is scripted to score a correct answer; what comes after
        // the answer switches the auto new question on.
        ExerciseEffects answer;
        answer.Scored(true);
        window.model.scripted[ExerciseOperation::FourthButtonAction] = answer;
        window.model.afterAnswer = {};
        window.model.afterAnswer.SwitchAutoNewQuestion(true);
        window.model.score.Gauge = 42;
        // The question starts 0.001 before the answer, so the answer time is 0.001.
        session.QuestionStart = now;
        now += 0.001;
        window.FourthButtonAction();
        EXPECT_EQ(window.calls, c.model);
        EXPECT_EQ(host.calls, c.host);
        EXPECT_EQ(host.shownGauge, 42);
        EXPECT_NEAR(session.AnswerTime, 0.001, 1e-9);
        EXPECT_EQ(session.QuestionStart, 0.0);
        // Cleared, so the next case measures only its own answer.
        session.AnswerTime = 0.0;
    }
}

// Pictures of the strip in its states, for people to look at.
TEST_F(ExerciseWindowTest, RendersTheStripToAPicture)
{
    // Three states are rendered: all enabled with no focus; mark on 0 with 1 hot, 2 pressed and 4
    // disabled; and only 0 and 3 enabled with the mark on 3.
    TControlButton* strip = window.ControlButtons;
    strip->Model().Captions = {QStringLiteral("New"), QStringLiteral("Repeat"),
                               QStringLiteral("Play answer"), QStringLiteral("Check"),
                               QStringLiteral("Stop")};
    std::vector<QImage> rows;
    strip->clearFocus();
    rows.push_back(strip->Render()); // all enabled, no focus
    strip->SetFocusIndex(0);
    strip->Model().HotIndex = 1;
    strip->Model().PressedIndex = 2;
    strip->Model().ButtonEnabled[4] = false;
    rows.push_back(strip->Render()); // focus mark on 0, 1 hot, 2 pressed, 4 disabled
    strip->Model().PressedIndex = -1;
    strip->Model().HotIndex = -1;
    strip->Model().ButtonEnabled = {true, false, false, true, false};
    strip->Model().FocusIndex = 3;
    rows.push_back(strip->Render()); // after a question: focus on "Check"

    // The sheet stacks the three rows with 4 pixels between them, so its height is three strip
    // heights plus 8.
    QImage sheet(strip->width(), strip->height() * int(rows.size()) + 4 * int(rows.size() - 1),
                 QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (std::size_t i = 0; i < rows.size(); ++i)
        painter.drawImage(0, int(i) * (strip->height() + 4), rows[i]);
    painter.end();
    const QString file = test::TestOutputDir() + QStringLiteral("control_strip.png");
    ASSERT_TRUE(sheet.save(file));

    // The hit test reads the painted picture: a face hits, the strip's background does not.
    strip->repaint();
    // Sixty pixels into button 3's cell hits its face (3). The last pixel before that cell is
    // background and gives -1.
    EXPECT_EQ(strip->HitTest(TControlButton::kCellWidth * 3 + 60, 40), 3);
    EXPECT_EQ(strip->HitTest(TControlButton::kCellWidth * 3 - 1, 40), -1);
}

} // namespace
} // namespace pv
