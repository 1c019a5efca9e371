// The identification exercise's answers: by button or by notes, scored once, with the labels
// and button colours the user sees.
#include "exercises/identification/AkkordModel.h"
#include "exercises/items/ItemTables.h"
#include "exercises/setup/ExerciseSetup.h"
#include "music/notation/Guitar.h"
#include "music/strings/UIStrings.h"
#include "support/ScriptedRandom.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace pv {
namespace {

using Mode = IdentificationMode;
using Colour = AnswerPanelColour;

// Brings together everything the model needs to run a question without a window. `model` is
// declared after `random`, `base`, `strip` and `strings`, so those members are already constructed
// when the model's constructor receives them.
struct Window
{
    // The model is built before the constructor body runs, so the strings below are set and
    // `SetRandom` is called only after it exists. The tests then check labels formed from these
    // texts.
    explicit Window(Mode mode, std::vector<int> script)
        : random(std::move(script)), model(mode, base, strip, strings)
    {
        // These are the texts the expected labels are built from. "Right" and "Wrong:" head the
        // result label, for example "Right: C Major". The `%d of %d` pattern gives the melody's
        // partial score, and the suffix becomes the "(check with F8)" hint.
        strings.StrScore = QStringLiteral("Right");
        strings.StrIdentText3 = QStringLiteral("Wrong:");
        strings.StrIdentText4 = QStringLiteral("Right chord, other notes");
        strings.StrIdentText5 = QStringLiteral("spelled otherwise");
        strings.StrIdentText6 = QStringLiteral("%d of %d notes right");
        strings.StrItemSuffix = QStringLiteral("check with F8");
        // The questions come from the scripted numbers. With the script {7, 0, 0}, the table test
        // asserts that item 1 is asked at root 60.
        model.SetRandom(random);
    }
    /// The answers the model scored so far, right or wrong.
    const std::vector<bool>& Feedback()
    {
        // Appends the answer that the effects taken from the model carry, if they carry one. The
        // table test calls this once per case, so the vector's size equals the number of scored
        // answers, 0 or 1.
        if (const ExerciseEffects effects = model.TakeEffects(); effects.Answer)
            feedback.push_back(*effects.Answer);
        return feedback;
    }
    test::ScriptedRandom random;
    ExerciseSession base;
    ControlStripModel strip;
    UIStringTable strings;
    AkkordModel model;
    std::vector<bool> feedback;
};

// Narrows both the note number and the shift to 8 bits. For example, `P(64, -1)` is note 64 with
// shift -1, which the table below names D## for E. Note 60 is the root asserted for the asked
// triad.
TPitch P(int note, int shift = 0)
{
    return {static_cast<std::int8_t>(note), static_cast<std::int8_t>(shift)};
}

// Enters the notes in list order with `false` as the second argument. The removal test passes
// `true` to take an entered note out again.
void Enter(AkkordModel& m, std::initializer_list<TPitch> notes)
{
    for (TPitch p : notes) {
        m.EnterNote(p, false);
    }
}

// A C major triad on middle C is asked; buttons: 1 Major, 2 Minor (the default setup).
struct Case
{
    const char* name;
    // The cases use 0 with "absolute", 1 with "pitch class" and 2 with "relative". The same notes
    // score differently under each.
    std::uint8_t noteIdentification;
    std::function<void(AkkordModel&)> answer;
    // These are the expected question and correct counts. They are checked both on the session and
    // on item 1's own `Asked` and `Right`.
    std::uint32_t asked;
    std::uint32_t right;
    QString label;
    // These are the colours of answer buttons 1 (Major, the right one) and 2 (Minor) just after
    // the answer.
    Colour button1;
    Colour button2;
    bool lastRight;
};

TEST(AkkordAnswer, ScoringTable)
{
    // The item named after "Wrong:" is the asked one, C Major, even when the notes entered form
    // another item.
    const QString wrongMajor = QStringLiteral("Wrong: C Major");
    const QString rightMajor = QStringLiteral("Right: C Major");
    // This label is expected when the entered notes form the asked chord at another octave or root
    // while identification is absolute. The answer counts as wrong.
    const QString sameItem = QStringLiteral("Right chord, other notes");
    // Each case starts from the same open question. Only the answer in `answer` differs.
    const Case cases[] = {
        {"button right", 0, [](AkkordModel& m) { m.ShowAnswerItem(1, false); }, 1, 1, rightMajor,
         Colour::Green, Colour::Face, true},
        {"button wrong", 0, [](AkkordModel& m) { m.ShowAnswerItem(2, false); }, 1, 0, wrongMajor,
         Colour::Green, Colour::Red, false},
        {"left click auditions only", 0, [](AkkordModel& m) { m.ShowAnswerItem(2, true); }, 0, 0,
         QStringLiteral("C   Eb   G   =  Minor  (check with F8)"), Colour::Face, Colour::Face,
         false},
        {"notes of an item without a button", 0,
         [](AkkordModel& m) {
             // The notes 60, 64 and 68 form an item that has no answer button. The answer counts
             // as wrong, yet no button turns red; button 1 only turns green as the right one.
             Enter(m, {P(60), P(64), P(68)});
             // This button submits the notes entered so far for scoring.
             m.FourthButtonAction();
         },
         1, 0, wrongMajor, Colour::Green, Colour::Face, false},
        {"notes right, absolute", 0,
         [](AkkordModel& m) {
             // These are exactly the asked notes, so they score right under absolute
             // identification.
             Enter(m, {P(60), P(64), P(67)});
             m.FourthButtonAction();
         },
         1, 1, rightMajor, Colour::Green, Colour::Face, true},
        {"an octave higher, pitch class", 1,
         [](AkkordModel& m) {
             // Each note is 12 higher than asked. This counts as right with identification 1; with
             // 0 (the next case) it gives the "other notes" label and no point.
             Enter(m, {P(72), P(76), P(79)});
             m.FourthButtonAction();
         },
         1, 1, rightMajor, Colour::Green, Colour::Face, true},
        {"an octave higher, absolute", 0,
         [](AkkordModel& m) {
             Enter(m, {P(72), P(76), P(79)});
             m.FourthButtonAction();
         },
         1, 0, sameItem, Colour::Green, Colour::Face, false},
        {"a fifth higher, relative", 2,
         [](AkkordModel& m) {
             // Each note is 7 higher than asked (67, 71, 74). Identification 2 accepts the
             // transposed chord; 0 does not.
             Enter(m, {P(67), P(71), P(74)});
             m.FourthButtonAction();
         },
         1, 1, rightMajor, Colour::Green, Colour::Face, true},
        {"a fifth higher, absolute", 0,
         [](AkkordModel& m) {
             Enter(m, {P(67), P(71), P(74)});
             m.FourthButtonAction();
         },
         1, 0, sameItem, Colour::Green, Colour::Face, false},
        {"the right notes plus a seventh", 0,
         [](AkkordModel& m) {
             // The extra 71 makes the notes another item. That scores wrong and names the asked
             // item, as a wrong button would.
             Enter(m, {P(60), P(64), P(67), P(71)});
             m.FourthButtonAction();
         },
         1, 0, wrongMajor, Colour::Green, Colour::Face, false},
        {"right notes spelled otherwise", 0,
         [](AkkordModel& m) {
             // The right pitch with a different spelling still counts as right. The expected label
             // appends "(spelled otherwise)" after two spaces.
             Enter(m, {P(60), P(64, -1), P(67)}); // D## for E
             m.FourthButtonAction();
         },
         1, 1, rightMajor + QStringLiteral("  (spelled otherwise)"), Colour::Green, Colour::Face,
         true},
        {"a second answer counts nothing", 0,
         [](AkkordModel& m) {
             // The first answer scores the question as right. The wrong button, the minor notes
             // (60, 63, 67) and `CheckAnswer` that follow change neither the counts nor the label.
             m.ShowAnswerItem(1, false);
             m.ShowAnswerItem(2, false);
             Enter(m, {P(60), P(63), P(67)});
             m.FourthButtonAction();
             m.CheckAnswer(2, -1);
         },
         1, 1, rightMajor, Colour::Green, Colour::Face, true},
    };
    // A fresh `Window` per case makes every count start at zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w(Mode::ChordIdentification, {7, 0, 0});
        AkkordSettings settings;
        settings.NoteIdentification = c.noteIdentification;
        w.model.Setup(DefaultExerciseSetup(), BuiltInItemTables(), settings, true);
        // Both answer inputs are enabled, so the same question accepts a button or notes.
        w.model.SetAnswerInput(kAnswerByName | kAnswerOnStaff);
        ASSERT_TRUE(w.model.NewQuestion());
        ASSERT_EQ(w.model.QuestionItem, 1);
        ASSERT_EQ(w.model.QuestionRoot, 60);
        c.answer(w.model);
        EXPECT_EQ(w.base.QuestionCount, c.asked);
        EXPECT_EQ(w.base.CorrectCount, c.right);
        EXPECT_EQ(w.base.Items[1].Asked, c.asked);
        EXPECT_EQ(w.base.Items[1].Right, c.right);
        // Only the asked item is counted, even when button 2 is the one pressed.
        EXPECT_EQ(w.base.Items[2].Asked, 0);
        EXPECT_EQ(w.model.ResultLabel, c.label);
        EXPECT_EQ(w.model.ButtonColour[1], c.button1);
        EXPECT_EQ(w.model.ButtonColour[2], c.button2);
        EXPECT_EQ(w.model.LastAnswerRight, c.lastRight);
        // `Answered` is set exactly when a scoring took place. The left-click audition leaves the
        // question open.
        EXPECT_EQ(w.base.Answered, c.asked > 0);
        EXPECT_EQ(w.Feedback().size(), c.asked);
        if (c.asked > 0) {
            // Every scored answer starts the blink and disables strip button 3.
            EXPECT_TRUE(w.model.BlinkRunning);
            EXPECT_FALSE(w.strip.ButtonEnabled[3]);
            // "Play the answer" works after a wrong answer.
            EXPECT_TRUE(w.strip.ButtonEnabled[2] || c.lastRight);
        }
    }
}

// With `AutoAnswer` 1, a left click on the wrong button only auditions it and nothing is counted.
// A left click on the right button scores it as right. `ShowAnswerItem` returns true in both
// cases.
TEST(AkkordAnswer, AutoAnswerScoresTheRightItemOnAClickButOnlyAuditionsAWrongOne)
{
    ExerciseSetup setup = DefaultExerciseSetup();
    OptionBlockOfKind(setup, ExerciseKind::ChordIdentification)->AutoAnswer = 1;
    Window w(Mode::ChordIdentification, {7, 0, 0});
    w.model.Setup(setup, BuiltInItemTables(), AkkordSettings{}, true);
    ASSERT_TRUE(w.model.NewQuestion());
    EXPECT_TRUE(w.model.ShowAnswerItem(2, true));
    EXPECT_EQ(w.base.QuestionCount, 0u);
    EXPECT_TRUE(w.model.ShowAnswerItem(1, true));
    EXPECT_EQ(w.base.QuestionCount, 1u);
    EXPECT_EQ(w.base.CorrectCount, 1u);
}

TEST(AkkordAnswer, BlinkEndsInTheNormalColourAfterFourChanges)
{
    Window w(Mode::ChordIdentification, {7, 0, 0});
    w.model.Setup(DefaultExerciseSetup(), BuiltInItemTables(), AkkordSettings{}, true);
    ASSERT_TRUE(w.model.NewQuestion());
    // After a wrong answer on button 2, the right button 1 blinks from green while button 2 stays
    // red.
    w.model.ShowAnswerItem(2, false);
    std::vector<Colour> seen;
    // Five ticks give Face, Green, Face, Face, Face. After that the blink has stopped and button 1
    // shows its normal colour.
    for (int tick = 0; tick < 5; ++tick) {
        w.model.BlinkTick();
        seen.push_back(w.model.ButtonColour[1]);
    }
    EXPECT_EQ(seen, (std::vector<Colour>{Colour::Face, Colour::Green, Colour::Face, Colour::Face,
                                         Colour::Face}));
    EXPECT_FALSE(w.model.BlinkRunning);
    EXPECT_EQ(w.model.ButtonColour[2], Colour::Red);
}

TEST(AkkordAnswer, EnteringRefusesRepeatsBeyondTheModesLimitAndAThirteenthNote)
{
    Window chord(Mode::ChordIdentification, {7, 0, 0});
    chord.model.Setup(DefaultExerciseSetup(), BuiltInItemTables(), AkkordSettings{}, true);
    ASSERT_TRUE(chord.model.NewQuestion());
    // In chord mode the repeated 64 is refused, so only two notes remain. They are kept in pitch
    // order, so 60 comes first although 64 was entered first.
    Enter(chord.model, {P(64), P(60), P(64)});
    EXPECT_EQ(chord.model.EnteredCount, 2);
    EXPECT_EQ(chord.model.EnteredNotes[0].Pitch.Note, 60); // sorted in by pitch

    Window interval(Mode::IntervalIdentification, {7, 0, 0});
    interval.model.Setup(DefaultExerciseSetup(), BuiltInItemTables(), AkkordSettings{}, true);
    ASSERT_TRUE(interval.model.NewQuestion());
    // An interval accepts the same note twice but not a third time.
    Enter(interval.model, {P(50), P(50), P(50)});
    EXPECT_EQ(interval.model.EnteredCount, 2);

    Window scale(Mode::Scales, {7, 0, 0});
    scale.model.Setup(DefaultExerciseSetup(), BuiltInItemTables(), AkkordSettings{}, true);
    ASSERT_TRUE(scale.model.NewQuestion());
    // This enters 13 descending notes, 72 down to 60. The thirteenth is refused, and the first
    // entered, 72, stays first.
    for (int k = 0; k < 13; ++k) {
        scale.model.EnterNote(P(72 - k), false);
    }
    EXPECT_EQ(scale.model.EnteredCount, 12);
    EXPECT_EQ(scale.model.EnteredNotes[0].Pitch.Note, 72); // scales keep the entered order
}

// After a removal the remaining notes close up towards the high strings where each still
// sounds on its new string and no two notes share one.
TEST(AkkordAnswer, RemovingANoteMovesTheOthersOneStringUpWhereTheyFit)
{
    // `strings` gives each entered note its string, and `expected` gives the strings of the
    // remaining notes after `removed` is taken out. In "both move up", 64 goes from 5 to 4 and 72
    // from 3 to 2. With display offset 12 the same notes end on 5 and 3.
    struct RemovalCase
    {
        const char* name;
        std::vector<int> notes;
        std::vector<int> strings;
        int removed;
        int displayOffset;
        std::vector<int> expected;
    };
    const RemovalCase cases[] = {
        {"both move up", {64, 67, 72}, {5, 4, 3}, 67, 0, {4, 2}},
        {"open note above the pitch", {64, 67, 72}, {4, 3, 2}, 72, 0, {4, 3}},
        {"next note holds the target", {62, 64, 80}, {5, 4, 1}, 80, 0, {5, 4}},
        {"measured without the display offset", {64, 67, 72}, {5, 4, 3}, 67, 12, {5, 3}},
        {"the top string stays", {67, 76}, {3, 1}, 67, 0, {1}},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Window w(Mode::ChordIdentification, {7, 0, 0});
        w.model.Setup(DefaultExerciseSetup(), BuiltInItemTables(), AkkordSettings{}, true);
        ASSERT_TRUE(w.model.NewQuestion());
        for (int note : c.notes) {
            w.model.EnterNote(P(note), false);
        }
        ASSERT_EQ(w.model.EnteredCount, c.notes.size());
        for (std::size_t k = 0; k < c.strings.size(); ++k) {
            // The notes lists are ascending and chord mode keeps entered notes sorted, so index k
            // is `notes[k]`. The flag marks the string as assigned.
            w.model.EnteredNotes[k].GuitarString =
                static_cast<std::uint8_t>(kAssignedStringFlag + c.strings[k]);
        }
        w.model.DisplayOffset = c.displayOffset;
        // Entering an already entered pitch with `true` removes it. The expected sizes show the
        // count drops by one.
        w.model.EnterNote(P(c.removed), true);
        ASSERT_EQ(w.model.EnteredCount, c.expected.size());
        for (std::size_t k = 0; k < c.expected.size(); ++k) {
            EXPECT_EQ(w.model.EnteredNotes[k].GuitarString, kAssignedStringFlag + c.expected[k])
                << k;
        }
    }
}

// The hint to check the answer is added only while the question is open and only where the
// result label still has room for it; the entered notes themselves are never cut.
TEST(AkkordAnswer, EnteredNotesHintOnlyWhenOpenAndItFits)
{
    struct HintCase
    {
        const char* name;
        // Without a measure the hint is always added while the question is open.
        int labelWidth; ///< in characters; -1 leaves the measure unset
        bool answered;
        bool hinted;
    };
    const HintCase cases[] = {
        {"no measure", -1, false, true},
        {"room enough", 200, false, true},
        {"too narrow", 20, false, false},
        {"answered", 200, true, false},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.name);
        Window w(Mode::ChordIdentification, {7, 0, 0});
        w.model.Setup(DefaultExerciseSetup(), BuiltInItemTables(), AkkordSettings{}, true);
        ASSERT_TRUE(w.model.NewQuestion());
        std::vector<QString> measured;
        if (c.labelWidth >= 0) {
            // The measure records each candidate text and accepts it when it has at most
            // `labelWidth` characters.
            w.model.ResultLabelFits = [&measured, &c](const QString& text) {
                measured.push_back(text);
                return text.size() <= c.labelWidth;
            };
        }
        Enter(w.model, {P(60), P(64)});
        w.base.Answered = c.answered;
        measured.clear(); // each note entered named the notes in the label already
        const QString text = w.model.EnteredNotesText();
        // The entered notes are separated by three spaces.
        EXPECT_TRUE(text.startsWith(QStringLiteral("C   E   "))) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("(check with F8)")), c.hinted) << text.toStdString();
        // While open, exactly one candidate is measured, and it carries the hint. Starting with
        // the 8 characters "C   E   " and ending with the 17-character "  (check with F8)", it
        // exceeds the 20-character limit but not 200. An answered question asks for no measure.
        if (c.labelWidth >= 0 && !c.answered) {
            ASSERT_EQ(measured.size(), 1U);
            EXPECT_TRUE(measured[0].endsWith(QStringLiteral("  (check with F8)")));
        }
    }
}

// Melodies are scored note by note; a first tone that was shown counts neither way, and a
// first tone that was missed never takes a point away.
TEST(AkkordAnswer, MelodyIsScoredByNotesWithoutTheShownFirstTone)
{
    // `asked` and `right` count notes, not questions. The four-note melody with its first tone
    // shown gives three scored notes.
    struct MelodyCase
    {
        const char* name;
        std::vector<int> entered;
        std::uint32_t asked;
        std::uint32_t right;
        QString label;
    };
    // In the second case, 63 in place of 64 leaves two of three right. In the third, the wrong
    // first tone 61 is not counted against the answer, so the score is 0 of 3 rather than less.
    const MelodyCase cases[] = {
        {"all right", {60, 62, 64, 65}, 3, 3, QStringLiteral("Right")},
        {"two of the three after the first",
         {60, 62, 63, 65},
         3,
         2,
         QStringLiteral("2 of 3 notes right")},
        {"nothing right, first tone missed",
         {61, 63, 66, 68},
         3,
         0,
         QStringLiteral("0 of 3 notes right")},
    };
    for (const MelodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // `NewQuestion` is not called. The notes, their count and the open state are written into
        // the model directly, so the scored notes are known exactly.
        Window w(Mode::MelodyDictation, {0});
        ExerciseSetup setup = DefaultExerciseSetup();
        setup.Melody.ShowFirstTone = 1;
        w.model.Setup(setup, BuiltInItemTables(), AkkordSettings{}, true);
        // A melody as its generator would put it.
        const int melody[] = {60, 62, 64, 65};
        for (std::size_t k = 0; k < 4; ++k) {
            w.model.QuestionNotes[k].Pitch = P(melody[k]);
        }
        w.model.QuestionNoteCount = 4;
        w.base.Answered = false;
        for (int note : c.entered) {
            w.model.EnterNote(P(note), false);
        }
        w.model.FourthButtonAction();
        EXPECT_EQ(w.base.QuestionCount, c.asked);
        EXPECT_EQ(w.base.CorrectCount, c.right);
        EXPECT_EQ(w.model.ResultLabel, c.label);
        // Scoring a melody by notes starts no blink, unlike the chord answers.
        EXPECT_FALSE(w.model.BlinkRunning);
    }
}

// Only Space, Return and keypad Enter count as answer keys. Keypad Enter carries `KeypadModifier`
// and still counts, but Ctrl or Alt on Space or Return does not. Function keys, letters and
// navigation keys never count.
TEST(AkkordAnswer, OnlyTheKeysThatPressAButtonAuditionAFocusedAnswerButton)
{
    const struct
    {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool auditions;
    } cases[] = {
        {"Space", Qt::Key_Space, Qt::NoModifier, true},
        {"Return", Qt::Key_Return, Qt::NoModifier, true},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
        {"F5 new question", Qt::Key_F5, Qt::NoModifier, false},
        {"F6 repeat", Qt::Key_F6, Qt::NoModifier, false},
        {"F7 play the answer", Qt::Key_F7, Qt::NoModifier, false},
        {"F8 check", Qt::Key_F8, Qt::NoModifier, false},
        {"F9 stop", Qt::Key_F9, Qt::NoModifier, false},
        {"Shift+F8", Qt::Key_F8, Qt::ShiftModifier, false},
        {"accidental X", Qt::Key_X, Qt::NoModifier, false},
        {"Insert", Qt::Key_Insert, Qt::NoModifier, false},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, false},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, false},
        {"arrow", Qt::Key_Right, Qt::NoModifier, false},
        {"Ctrl+Space", Qt::Key_Space, Qt::ControlModifier, false},
        {"Alt+Return", Qt::Key_Return, Qt::AltModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsAnswerButtonKey(c.key, c.modifiers), c.auditions);
    }
}

} // namespace
} // namespace pv
