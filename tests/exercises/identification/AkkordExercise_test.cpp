// The identification exercise's protocol without a window: what each operation and an answer
// button cause for the window to carry out.
#include "AkkordTestWindow.h"
#include "exercises/identification/AkkordExercise.h"
#include "exercises/setup/ExerciseSetup.h"
#include "support/EffectsRecorder.h"

#include <gtest/gtest.h>

namespace pv {
namespace {

// `w` is declared before `exercise`, so the model exists when `exercise` wraps it. `Setup` runs in
// the constructor body, after both members are built.
struct Rig
{
    explicit Rig(AkkordSettings settings = {})
    {
        w.model.Setup(DefaultExerciseSetup(), BuiltInItemTables(), settings, true);
    }
    // The tutor flag defaults to off. `EnteringArmsTheAutomaticQuestionOnlyWithoutATutor` is the
    // test that passes it.
    ExerciseEffects Run(ExerciseOperation operation, bool tutor = false)
    {
        ExerciseRequest request;
        request.Operation = operation;
        request.TutorActive = tutor;
        return exercise.Run(request);
    }
    test::AkkordTestWindow w{IdentificationMode::ChordIdentification, {0}};
    AkkordExercise exercise{w.model};
};

TEST(AkkordExercise, ANewQuestionIsPutAndStopsTheAutomaticQuestion)
{
    Rig rig;
    const ExerciseEffects effects = rig.Run(ExerciseOperation::NewQuestion);
    EXPECT_TRUE(effects.QuestionPut);
    EXPECT_EQ(effects.AutoNewQuestion, std::optional<bool>(false));
    EXPECT_FALSE(effects.Answer);
    EXPECT_TRUE(Has(effects.Repaint, ExerciseRepaint::Exercise));
    // Item 0 means no question. A nonzero item shows that the model now holds the put question.
    EXPECT_NE(rig.w.model.QuestionItem, 0);

    // Without an answer button nothing is put; the automatic question stops all the same.
    test::AkkordTestWindow empty{IdentificationMode::ChordIdentification, {0}};
    AkkordExercise none{empty.model};
    const ExerciseEffects nothing = none.Run({ExerciseOperation::NewQuestion, 0, false});
    EXPECT_FALSE(nothing.QuestionPut);
    EXPECT_EQ(nothing.AutoNewQuestion, std::optional<bool>(false));
}

TEST(AkkordExercise, AnAnswerButtonScoresOnceAndTheAutomaticQuestionFollowsTheSettings)
{
    const struct
    {
        const char* name;
        // `armed` is the expected `AutoNewQuestion` after the answer. It is true when the
        // automatic question is on and either every answer arms it or the answer was right.
        bool autoOn, onlyRight, right, armed;
    } cases[] = {
        {"off", false, false, true, false},
        {"after every answer", true, false, false, true},
        {"only after right ones: right", true, true, true, true},
        {"only after right ones: wrong", true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AkkordSettings settings;
        settings.AutoNewQuestion = c.autoOn;
        settings.AutoNewQuestionOnlyRight = c.onlyRight;
        Rig rig(settings);
        rig.Run(ExerciseOperation::NewQuestion);
        const int right = rig.w.model.ButtonOfItem(rig.w.model.QuestionItem);
        // The other of buttons 1 and 2 is taken as the wrong answer.
        const int button = c.right ? right : (right == 1 ? 2 : 1);
        const ExerciseEffects answer = rig.exercise.AnswerButton(button, false);
        EXPECT_EQ(answer.Answer, std::optional<bool>(c.right));
        EXPECT_TRUE(Has(answer.Repaint, ExerciseRepaint::Score));
        EXPECT_EQ(rig.exercise.ContinueAfterAnswer().AutoNewQuestion, std::optional<bool>(c.armed));
        // A second answer, even on the right button, reports no `Answer`. `QuestionCount` stays at
        // 1.
        EXPECT_FALSE(rig.exercise.AnswerButton(right, false).Answer) << "scored once";
        EXPECT_EQ(rig.w.base.QuestionCount, 1U);
    }
}

TEST(AkkordExercise, EnteringArmsTheAutomaticQuestionOnlyWithoutATutor)
{
    Rig rig;
    // Without a tutor, entering arms the automatic question even though Rig's settings leave it
    // off. With a tutor, the optional is left unset rather than set to false.
    EXPECT_EQ(rig.Run(ExerciseOperation::EnterExercise).AutoNewQuestion, std::optional<bool>(true))
        << "no question was put yet";
    EXPECT_FALSE(rig.Run(ExerciseOperation::EnterExercise, true).AutoNewQuestion);
}

TEST(AkkordExercise, ChangedSettingsAreTakenWithoutASetupAndTheOpenQuestionStaysOpen)
{
    Rig rig; // the automatic question off, as the setup found it
    rig.Run(ExerciseOperation::NewQuestion);
    const int asked = rig.w.model.QuestionItem;
    ASSERT_NE(asked, 0);
    ASSERT_FALSE(rig.w.base.Answered);

    AkkordSettings changed;
    changed.AutoNewQuestion = true;
    changed.NoteIdentification = kIdentifyRelative;
    changed.ShowKeyName = true;
    // `TakeProgramSettings` changes the settings without a new `Setup`. The open question, its
    // item and `Answered` stay as they were, and `ShowKeyName` reaches the sheet at once.
    rig.w.model.TakeProgramSettings(changed);
    EXPECT_FALSE(rig.w.base.Answered) << "the question is still open";
    EXPECT_EQ(rig.w.model.QuestionItem, asked);
    EXPECT_TRUE(rig.w.model.Sheet.ShowKeyName);
    EXPECT_EQ(rig.w.model.Settings.NoteIdentification, kIdentifyRelative);

    // Its answer arms the automatic question, and so does entering the exercise again.
    const int right = rig.w.model.ButtonOfItem(asked);
    ASSERT_TRUE(rig.exercise.AnswerButton(right, false).Answer);
    EXPECT_EQ(rig.exercise.ContinueAfterAnswer().AutoNewQuestion, std::optional<bool>(true));
    EXPECT_EQ(rig.Run(ExerciseOperation::EnterExercise).AutoNewQuestion, std::optional<bool>(true));

    // Switched off again: an answered exercise entered anew waits for the user (leaving it
    // stopped the timer, and entering starts nothing).
    rig.w.model.TakeProgramSettings(AkkordSettings{});
    // `value_or(false)` accepts both an unset effect and an explicit false.
    EXPECT_FALSE(rig.Run(ExerciseOperation::EnterExercise).AutoNewQuestion.value_or(false));
}

TEST(AkkordExercise, KeyNamesFollowTheSettingExceptWhereTheModeNamesNoKey)
{
    // This builds the default setup with only the melody's scale changed.
    const auto melodyOf = [](std::uint8_t scale) {
        ExerciseSetup setup = DefaultExerciseSetup();
        setup.Melody.Scale = scale;
        return setup;
    };
    const struct
    {
        const char* name;
        IdentificationMode mode;
        ExerciseSetup setup;
        bool named;
    } cases[] = {
        {"chords", IdentificationMode::ChordIdentification, DefaultExerciseSetup(), true},
        {"inversions", IdentificationMode::ChordInversions, DefaultExerciseSetup(), true},
        {"intervals", IdentificationMode::IntervalIdentification, DefaultExerciseSetup(), true},
        {"progressions", IdentificationMode::ChordProgressions, DefaultExerciseSetup(), true},
        // Scales name their notes themselves.
        {"scales", IdentificationMode::Scales, DefaultExerciseSetup(), false},
        // A melody in a scale that carries its own key name leaves it out.
        {"melody, major scale", IdentificationMode::MelodyDictation, melodyOf(1), false},
        {"melody, scale 5", IdentificationMode::MelodyDictation, melodyOf(5), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::AkkordTestWindow w{c.mode, {0}};
        w.model.Setup(c.setup, BuiltInItemTables(), AkkordSettings{}, true);
        AkkordSettings on;
        on.ShowKeyName = true;
        w.model.TakeProgramSettings(on);
        // The setting is passed on except where the case expects `named` false. Turning it off
        // clears it in every mode.
        EXPECT_EQ(w.model.Sheet.ShowKeyName, c.named);
        w.model.TakeProgramSettings(AkkordSettings{});
        EXPECT_FALSE(w.model.Sheet.ShowKeyName);
    }
}

} // namespace
} // namespace pv
