// View tags, the view switch's order of leaving and entering, the tutor switched on from the
// switch, the fixed rights and the view submenus.
#include "MainFixture.h"

namespace pv::test {
namespace {

using MV = MainView;

// Each tag is decoded while kind 3 and the Results view are current, so a 0 in either byte shows
// what is kept. Per the table, the low byte picks the kind: 1 to 10, 0 keeps kind 3, and 255
// leaves the exercise. The high byte picks the view: 1 Exercise, 2 ExerciseSetup, 3 Results, 4
// UserOverview, and 0 keeps Results. For example, 522 = 2*256 + 10 gives kind 10 in ExerciseSetup.
TEST(ViewTags, DecodeToKindAndViewKeepingWhatTheTagLeavesOpen)
{
    // Decoded against kind 3 in the Results view.
    struct Case
    {
        int tag;
        std::optional<int> kind; // nullopt: no exercise
        MV view;
    };
    // The last rows have a low byte of 0: 4352 = 17*256 and 8704 = 34*256 decode like the Exercise
    // and ExerciseSetup views and keep kind 3.
    const Case cases[] = {
        {1, 1, MV::Results},
        {10, 10, MV::Results},
        {257, 1, MV::Exercise},
        {266, 10, MV::Exercise},
        {513, 1, MV::ExerciseSetup},
        {522, 10, MV::ExerciseSetup},
        {769, 1, MV::Results},
        {778, 10, MV::Results},
        {1025, 1, MV::UserOverview},
        {1034, 10, MV::UserOverview},
        {511, std::nullopt, MV::Exercise},
        {256, 3, MV::Exercise},
        {512, 3, MV::ExerciseSetup},
        {768, 3, MV::Results},
        {1024, 3, MV::UserOverview},
        {4352, 3, MV::Exercise},
        {8704, 3, MV::ExerciseSetup},
        {0, 3, MV::Results},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const auto target = DecodeViewTag(c.tag, Kind(3), MV::Results);
        // Every row here must decode; the tags that decode to nothing are in the next test.
        ASSERT_TRUE(target.has_value());
        // The expected kind is built only when the row names one, so a nullopt row requires a
        // target with no kind at all, not kind 3.
        EXPECT_EQ(target->Kind, c.kind ? std::optional(Kind(*c.kind)) : std::nullopt);
        EXPECT_EQ(target->View, c.view);
    }
    // Pins the named tags to the numbers the table exercises, so a changed constant fails here as
    // well as in the switch tests.
    EXPECT_EQ(kOverviewTag, 511);
    EXPECT_EQ(kTutorTag, 4352);
    EXPECT_EQ(kTutorSetupTag, 8704);
    // 776 = 3*256 + 8, so the encoder puts Results in the high byte and the kind number of Scales,
    // 8, in the low byte, the inverse of the decoding above.
    EXPECT_EQ(ViewTag(MV::Results, ExerciseKind::Scales), 776);
}

TEST(ViewTags, AStrayTagSwitchesNowhere)
{
    // Each tag falls outside the table. 11 and 254 are low bytes above kind 10 but not 255. 256 +
    // 11 pairs a valid view with kind 11. 5*256 + 1 and 15*256 use high bytes that name no view.
    // -1 is negative.
    for (int tag : {11, 254, 256 + 11, 5 * 256 + 1, 15 * 256, -1}) {
        SCOPED_TRACE(tag);
        // A stray tag yields nullopt rather than a target, whatever current kind and view are
        // passed in.
        EXPECT_FALSE(DecodeViewTag(tag, Kind(1), MV::Exercise).has_value());
    }
}

// Fixture subclass, so the tests below share MainFixture's model, fake ui, log, clock and stores
// under their own suite name.
class ViewSwitch : public MainFixture
{
};

// From the start menu no window is open, so the first switch stops the intro instead of leaving a
// window; the expected list pins the exact order.
TEST_F(ViewSwitch, LeavingTheStartMenuStopsTheIntroAndEntersTheExercise)
{
    const QStringList calls = Click(1);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("menu.StopIntro"), QStringLiteral("ui.Exercise 1"),
                                  QStringLiteral("win.Enter 1")}));
    // Tag 1 keeps the view the fixture starts in, which is Exercise, so kind 1 opens in the
    // Exercise view.
    EXPECT_EQ(model.CurrentKind(), Kind(1));
    EXPECT_EQ(model.CurrentView(), MV::Exercise);
    EXPECT_EQ(ui.text[MainControl::Label3], QStringLiteral("Chord identification"));
    EXPECT_EQ(ui.text[MainControl::Label1], QStringLiteral("Exercise"));
    EXPECT_TRUE(ui.checked[MainControl::AkkordID1]);
    EXPECT_FALSE(ui.checked[MainControl::Overview1]);
    // Both the speed button and the menu entry for the exercise view show pressed.
    EXPECT_TRUE(ui.down[MainControl::Speed1]);
    EXPECT_TRUE(ui.down[MainControl::SpeedButton1]);
    // The views of an exercise open by the rights.
    EXPECT_TRUE(ui.enabled[MainControl::RunKonfig]);
    EXPECT_TRUE(ui.enabled[MainControl::SpeedButton5]);
    // SpeedButton11 stays disabled although an exercise is open; UserRightsTest below shows it
    // hidden under the fixed rights.
    EXPECT_FALSE(ui.enabled[MainControl::SpeedButton11]);
    EXPECT_TRUE(ui.enabled[MainControl::Restartexercise]);
    // Tool windows 3 to 5 open with the exercise while window 2 stays closed; the tutor tests
    // below open window 2 with the tutor.
    for (int n : {3, 4, 5})
        EXPECT_TRUE(ui.toolWindows[n]) << n;
    EXPECT_FALSE(ui.toolWindows[2]);
    // Entering an exercise starts its clock span; the tests below use 0 as the value of a kind
    // whose span is not running.
    EXPECT_NE(sessions.Of(Kind(1)).ClockStart, 0.0);
}

// A switch to the kind and view already shown must log no call at all, whichever tag form names
// them.
TEST_F(ViewSwitch, TheSameKindAndViewAgainDoesNothing)
{
    Click(1);
    const double clockStart = sessions.Of(Kind(1)).ClockStart;
    // The clock moves a minute, so a restarted span would show a different start.
    clock.now += kMinute;
    // These three tag forms all land on kind 1 in the Exercise view.
    EXPECT_TRUE(Click(1).isEmpty());
    EXPECT_TRUE(Click(257).isEmpty());
    EXPECT_TRUE(Click(kExerciseViewTag).isEmpty());
    // The clock span runs on undivided.
    EXPECT_EQ(sessions.Of(Kind(1)).ClockStart, clockStart);
}

// Between two kinds the old window is left first, then the ui shows the new kind, and only then is
// the new window entered.
TEST_F(ViewSwitch, AnotherKindLeavesTheOldWindowBeforeEnteringTheNew)
{
    Click(1);
    const QStringList calls = Click(2);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("win.Leave 1"), QStringLiteral("ui.Exercise 2"),
                                  QStringLiteral("win.Enter 2")}));
    EXPECT_FALSE(ui.checked[MainControl::AkkordID1]);
    EXPECT_TRUE(ui.checked[MainControl::IntervalID1]);
    // Leaving kind 1 sets its clock span back to 0 while kind 2 starts its own.
    EXPECT_EQ(sessions.Of(Kind(1)).ClockStart, 0.0);
    EXPECT_NE(sessions.Of(Kind(2)).ClockStart, 0.0);
}

// Kinds 3, 4, 5, 6 and 9 have no window in the fixture. Switching to one still makes it current,
// but shows NotAvailable and enters no window.
TEST_F(ViewSwitch, KindsWithoutTheirWindowYetShowThatTheyAreNotAvailable)
{
    Click(1);
    for (int n : {3, 4, 5, 6, 9}) {
        SCOPED_TRACE(n);
        const QStringList calls = Click(n);
        EXPECT_TRUE(calls.contains(QStringLiteral("ui.NotAvailable %1").arg(n)));
        EXPECT_FALSE(calls.contains(QStringLiteral("win.Enter %1").arg(n)));
        EXPECT_EQ(model.CurrentKind(), Kind(n));
    }
    // Leaving one of them asks nothing of a window that does not exist.
    const QStringList calls = Click(1);
    // Leaving kind 9 therefore logs no win.Leave; the list starts with the ui call for kind 1.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("ui.Exercise 1"), QStringLiteral("win.Enter 1")}));
}

// Tag 511 has low byte 255, which leaves the exercise. The kind becomes nullopt while the view
// stays Exercise, and the start menu is shown.
TEST_F(ViewSwitch, TagOverviewGoesToTheStartMenuWithTheClockTimerAndNoToolWindows)
{
    Click(2);
    const QStringList calls = Click(kOverviewTag);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("win.Leave 2"), QStringLiteral("ui.StartMenu")}));
    EXPECT_EQ(model.CurrentKind(), std::nullopt);
    EXPECT_EQ(model.CurrentView(), MV::Exercise);
    // The start menu runs Timer1, and the exercise's tool windows close and its view controls
    // disable.
    EXPECT_TRUE(ui.enabled[MainControl::Timer1]);
    for (int n : {3, 4, 5})
        EXPECT_FALSE(ui.toolWindows[n]) << n;
    for (MainControl c : {MainControl::RunKonfig, MainControl::SpeedButton5,
                          MainControl::SpeedButton11, MainControl::Restartexercise})
        EXPECT_FALSE(ui.enabled[c]);
    EXPECT_TRUE(ui.text[MainControl::Label1].isEmpty());
    EXPECT_TRUE(ui.checked[MainControl::Overview1]);
}

// Entering Results sums the running answers into the book's in-memory records without a prompt and
// without writing any stored record.
TEST_F(ViewSwitch, EnteringTheResultsViewStoresToMemoryWithoutAsking)
{
    Click(1);
    Answer(Kind(1), 3, true);
    Answer(Kind(1), 4, false);
    // A stale running result of a kind without answers.
    book.ExerciseResults[Slot(Kind(2))].Record.Count = 9;

    const QStringList calls = Click(kResultsViewTag);
    EXPECT_TRUE(prompts.asked.empty());
    // Kind 1's two answers give Count 2; kind 2 has no answers, so its stale Count of 9 is reset
    // to 0.
    EXPECT_EQ(book.ExerciseResults[Slot(Kind(1))].Record.Count, 2);
    EXPECT_EQ(book.ExerciseResults[Slot(Kind(2))].Record.Count, 0);
    EXPECT_TRUE(StoredRecords().empty());
    // The answers stay to be stored for good later.
    EXPECT_EQ(sessions.Of(Kind(1)).QuestionCount, 2U);
    // The window is left before the results are filled, and ui.Results is the last call.
    EXPECT_LT(calls.indexOf(QStringLiteral("win.Leave 1")),
              calls.indexOf(QStringLiteral("ui.FillResults 1")));
    EXPECT_EQ(calls.last(), QStringLiteral("ui.Results"));
    // The fill starts from -1.0, the same value the next test requires to stay when the view is
    // refilled.
    EXPECT_EQ(ui.filledFrom, -1.0);
    EXPECT_TRUE(ui.resultsItemButtons);
    EXPECT_TRUE(ui.visible[MainControl::Deleteresults1]);
    EXPECT_FALSE(ui.enabled[MainControl::Refresh1]);
    EXPECT_FALSE(ui.visible[MainControl::Label7]);
    // None of tool windows 1 to 5 stays open in the Results view.
    for (int n = 1; n <= 5; ++n)
        EXPECT_FALSE(ui.toolWindows[n]) << n;

    // Back in the exercise the entries of the results view go.
    Click(kExerciseViewTag);
    EXPECT_FALSE(ui.visible[MainControl::Deleteresults1]);
    EXPECT_TRUE(ui.visible[MainControl::Label7]);
}

// Records appended to the data file reach the Results view in two ways: at once if the view is
// shown when the change is signalled, otherwise on the next entry to the view.
TEST_F(ViewSwitch, ResultsStoredOutsideTheViewAreShownAndSummedAgain)
{
    // Writes one kind 1 result for the fixture's user straight to the data file, without the view
    // switch; a failing ASSERT returns only from this lambda.
    const auto stored = [this](double date, std::uint16_t right, std::uint16_t count) {
        TResultRec rec;
        rec.UserId = kUser;
        rec.Kind = 1;
        rec.DateTime = date;
        rec.Score = right;
        rec.Count = count;
        ASSERT_TRUE(AppendResult(data, rec).Ok());
    };
    stored(clock.now - 1.0, 3, 5);
    Click(1);
    Click(kResultsViewTag);
    ASSERT_EQ(Held().size(), 1U);
    // SumQuestions adds the Counts of kind 1's records: 5 from the one stored record.
    ASSERT_EQ(app.ResultUser()->Statistics[0].SumQuestions, 5U);

    // An import adds a result to the file while the view is shown; choosing the view shown
    // already changes nothing, the change itself fills it again.
    stored(clock.now - 0.5, 8, 10);
    // Choosing the Results view while it is shown is a repeat switch and logs nothing, so the new
    // record is not read yet.
    EXPECT_TRUE(Click(kResultsViewTag).isEmpty());
    log.lines.clear();
    // Clearing the log first lets the comparison see only the refill the change signal causes.
    model.StoredResultsChanged();
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("ui.FillResults 1")});
    EXPECT_EQ(ui.filledFrom, -1.0) << "the period chosen stays";
    EXPECT_EQ(Held().size(), 2U);
    // 5 + 10 = 15 questions after the refill.
    EXPECT_EQ(app.ResultUser()->Statistics[0].SumQuestions, 15U);

    // Outside the view nothing is filled; the view shows the file when it is entered.
    Click(kExerciseViewTag);
    stored(clock.now - 0.25, 1, 5);
    log.lines.clear();
    model.StoredResultsChanged();
    // Outside the Results view the signal fills nothing, though Held already counts the third
    // record.
    EXPECT_TRUE(log.lines.isEmpty());
    EXPECT_EQ(Held().size(), 3U);
    EXPECT_TRUE(Click(kResultsViewTag).contains(QStringLiteral("ui.FillResults 1")));
    // On entering the view: 5 + 10 + 5 = 20.
    EXPECT_EQ(app.ResultUser()->Statistics[0].SumQuestions, 20U);
}

// The setup view loads and shows the current kind's page. Leaving it stores the page back, and
// SetupModified stays true over later visits.
TEST_F(ViewSwitch, TheSetupViewShowsTheKindsPageAndKeepsAChangeUntilSaved)
{
    Click(1);
    // The hook flips one bit of the first item flag each time a page is stored, so leaving the
    // setup view makes a real change to the current setup.
    windows.onStorePage = [&](ExerciseKind) {
        setup.CurrentSetup.ChordIdentification.ItemFlags[0] ^= 1;
    };
    const QStringList calls = Click(kSetupViewTag);
    EXPECT_TRUE(calls.contains(QStringLiteral("win.LoadPage 1")));
    EXPECT_TRUE(calls.contains(QStringLiteral("ui.SetupPage1 1")));
    EXPECT_TRUE(ui.down[MainControl::RunKonfig]);

    Click(kExerciseViewTag);
    EXPECT_TRUE(model.SetupModified());
    // A second visit that changes nothing does not forget the first visit's change.
    windows.onStorePage = nullptr;
    Click(kSetupViewTag);
    Click(kExerciseViewTag);
    EXPECT_TRUE(model.SetupModified());

    // Adding a kind number to the setup tag switches kind and view at once. Per the logged names,
    // kind 4 shows SetupPage2 and kind 9 shows SetupPage3.
    Click(kSetupViewTag + 4);
    EXPECT_TRUE(log.Has(QStringLiteral("ui.SetupPage2 4")));
    Click(kSetupViewTag + 9);
    EXPECT_TRUE(log.Has(QStringLiteral("ui.SetupPage3 9")));
}

// Kind 9's metronome follows Melody.Rhythms as it stands when kind 9 is entered, so the test first
// moves to kind 1 before changing the byte, since a repeat switch does nothing.
TEST_F(ViewSwitch, TheMelodySetupsOptionByteDecidesTheMetronomeOfKindNine)
{
    Click(1);
    EXPECT_FALSE(ui.enabled[MainControl::Metro]);
    setup.CurrentSetup.Melody.Rhythms = 1;
    Click(9);
    EXPECT_TRUE(ui.enabled[MainControl::Metro]);
    EXPECT_TRUE(ui.visible[MainControl::ShowMetronome1]);
    EXPECT_TRUE(model.InMetronomeKinds(Kind(9)));
    Click(1);
    setup.CurrentSetup.Melody.Rhythms = 0;
    Click(9);
    EXPECT_FALSE(ui.enabled[MainControl::Metro]);
    EXPECT_FALSE(ui.visible[MainControl::Playmetronome1]);
    EXPECT_FALSE(model.InMetronomeKinds(Kind(9)));
    // The rhythm kinds keep theirs.
    Click(4);
    EXPECT_TRUE(ui.enabled[MainControl::SpeedButton12]);
}

// Kind 5 takes its tempo from RhythmReading.Tempo, 132; kind 1 falls back to the program's
// DefaultTempo, 90.
TEST_F(ViewSwitch, TheTempoSliderFollowsTheRhythmSetupElseTheDefaultTempo)
{
    app.ProgramSettings.DefaultTempo = 90;
    setup.CurrentSetup.RhythmReading.Tempo = 132;
    Click(5);
    EXPECT_EQ(ui.tempo, 132);
    Click(1);
    EXPECT_EQ(ui.tempo, 90);
}

// MIDI input starts on entering a kind only when MidiInputOn is set at that moment; kind 1 was
// entered with it off.
TEST_F(ViewSwitch, MidiInputStartsForTheEnteredKindWhenItsOptionIsOn)
{
    Click(1);
    EXPECT_FALSE(log.Has(QStringLiteral("midi.Start 1")));
    app.ProgramSettings.MidiInputOn = true;
    EXPECT_TRUE(Click(2).contains(QStringLiteral("midi.Start 2")));
}

// The tutor button pressed in Results first returns to the Exercise view of the same kind, then
// starts the tutor, which shows its step information once.
TEST_F(ViewSwitch, TheTutorButtonInTheResultsViewStartsTheTutorInTheExercise)
{
    app.Users.CurrentUser->Record.TutorFileName = QStringLiteral("Basics.tut");
    scriptedTutor.starts = true;
    // The scripted tutor has steps for kinds 1 and 2, so kind 2 can stay current.
    scriptedTutor.steps = {{Kind(1), 3}, {Kind(2), 2}};
    Click(2);
    Click(kResultsViewTag);
    // One answer in kind 2, given in the Results view, to show below that it is not offered for
    // storing.
    Answer(Kind(2), 1, true);

    const QStringList calls = ClickTutor();
    EXPECT_EQ(model.CurrentView(), MV::Exercise);
    EXPECT_EQ(model.CurrentKind(), Kind(2));
    EXPECT_TRUE(model.TutorActive());
    EXPECT_TRUE(app.ProgramSettings.TutorActive);
    // Entered, then the tutor, then the step's information, once.
    const qsizetype entered = calls.indexOf(QStringLiteral("ui.Exercise 2"));
    const qsizetype started = calls.indexOf(QStringLiteral("tutor.Start Basics.tut"));
    ASSERT_GE(entered, 0);
    EXPECT_GT(started, entered);
    EXPECT_EQ(calls.count(QStringLiteral("tutor.StepInfo")), 1);
    EXPECT_GT(calls.indexOf(QStringLiteral("tutor.StepInfo")), started);
    EXPECT_TRUE(calls.contains(QStringLiteral("tutor.ApplySteps")));
    EXPECT_EQ(calls.last(), QStringLiteral("ui.Focus 2"));
    // One answer is not offered for storing; the exercise run starts over.
    EXPECT_TRUE(prompts.asked.empty());
    // The run starts over: kind 2's session start date becomes the clock's current time.
    EXPECT_EQ(sessions.Of(Kind(2)).StartDate, clock.now);
    // The tutor locks what it owns.
    EXPECT_TRUE(ui.checked[MainControl::Activatetutor1]);
    EXPECT_TRUE(ui.toolWindows[2]);
    EXPECT_EQ(windows.captions, QStringLiteral("Tutor"));
    // While the tutor runs, these setup, store, restart and overview controls are disabled; of the
    // speed controls Speed1 stays enabled and Speed3 does not.
    for (MainControl c :
         {MainControl::RunKonfig, MainControl::SpeedButton2, MainControl::Gemopstning1,
          MainControl::Restartexercise, MainControl::Overview1, MainControl::SpeedButton11})
        EXPECT_FALSE(ui.enabled[c]);
    EXPECT_TRUE(ui.enabled[MainControl::Speed1]);
    EXPECT_FALSE(ui.enabled[MainControl::Speed3]);
    // Per the logged calls, windows 1 and 2 are both reset when the tutor starts.
    EXPECT_TRUE(calls.contains(QStringLiteral("win.Reset 1")));
    EXPECT_TRUE(calls.contains(QStringLiteral("win.Reset 2")));
}

// The tutor has no step for kind 1, so the switch moves to kind 4, the first of its step kinds.
// Kind 4 has no window here, so NotAvailable comes after window 1 is left.
TEST_F(ViewSwitch, ATutorWithStepsOnlyForRhythmKindsMovesFromKindOneToKindFour)
{
    app.Users.CurrentUser->Record.TutorFileName = QStringLiteral("Rhythm.tut");
    scriptedTutor.starts = true;
    scriptedTutor.steps = {{Kind(4), 2}, {Kind(5), 1}};
    Click(1);

    const QStringList calls = ClickTutor();
    EXPECT_EQ(model.CurrentKind(), Kind(4));
    EXPECT_TRUE(model.TutorActive());
    EXPECT_LT(calls.indexOf(QStringLiteral("win.Leave 1")),
              calls.indexOf(QStringLiteral("ui.NotAvailable 4")));
    // Only the kinds with tutor steps, 4 and 5, keep their exercise button and menu item enabled.
    for (ExerciseKind k : kExerciseKinds) {
        SCOPED_TRACE(KindNumber(k));
        const bool hasSteps = KindNumber(k) == 4 || KindNumber(k) == 5;
        EXPECT_EQ(ui.IsEnabled(kExerciseButtons[KindNumber(k)]), hasSteps);
        EXPECT_EQ(ui.IsEnabled(kExerciseMenuItems[KindNumber(k)]), hasSteps);
    }
    // The nested switch showed the step's information; the outer one does not again.
    EXPECT_EQ(calls.count(QStringLiteral("tutor.StepInfo")), 1);
    EXPECT_TRUE(ui.checked[MainControl::Activatetutor1]);
}

// No tutor file is set and the chooser declines, so ClickTutor ends with no tutor. The kind, the
// view and the setup stay as they were, and no prompt is shown.
TEST_F(ViewSwitch, ATutorThatNeitherStartsNorIsChosenLeavesTheExerciseWithoutTutor)
{
    scriptedTutor.starts = false;
    scriptedTutor.chosen = false;
    Click(1);
    // The setup is changed and then saved as it stands, so any reload or restore during the tutor
    // attempt would show as a difference from SavedSetup.
    setup.CurrentSetup.ChordIdentification.ItemFlags[5] = 1;
    setup.SavedSetup = setup.CurrentSetup;

    const QStringList calls = ClickTutor();
    // No tutor file: nothing to start, the chooser is offered.
    EXPECT_FALSE(calls.contains(QStringLiteral("tutor.Start ")));
    EXPECT_TRUE(calls.contains(QStringLiteral("tutor.Choose")));
    EXPECT_FALSE(calls.contains(QStringLiteral("tutor.StepInfo")));
    EXPECT_FALSE(model.TutorActive());
    EXPECT_FALSE(app.ProgramSettings.TutorActive);
    // SpeedButton10 mirrors the tutor wish in the next test, and it must not stay down after a
    // failed start.
    EXPECT_FALSE(ui.IsDown(MainControl::SpeedButton10));
    EXPECT_EQ(model.CurrentKind(), Kind(1));
    EXPECT_EQ(model.CurrentView(), MV::Exercise);
    EXPECT_EQ(setup.CurrentSetup, setup.SavedSetup);
    EXPECT_TRUE(ui.enabled[MainControl::RunKonfig]);
    EXPECT_TRUE(prompts.asked.empty());
}

// kTutorTag toggles state.TutorWanted and the tutor with it. kEndTutorTag only turns it off, so a
// second one keeps it off. SpeedButton10 follows the state. None of these tags leaves kind 1's
// Exercise view.
TEST_F(ViewSwitch, TheTutorTagTurnsTheWishOverTheEndTagLetsItGoAndTheButtonOnlyMirrorsIt)
{
    app.Users.CurrentUser->Record.TutorFileName = QStringLiteral("Basics.tut");
    scriptedTutor.starts = true;
    scriptedTutor.steps = {{Kind(1), 3}};
    Click(1);
    struct Step
    {
        int tag;
        bool wanted;
    };
    const Step steps[] = {
        {kTutorTag, true},     {kTutorTag, false},    {kTutorTag, true},
        {kEndTutorTag, false}, {kEndTutorTag, false}, {kExerciseViewTag, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tag);
        Click(step.tag);
        EXPECT_EQ(state.TutorWanted, step.wanted);
        EXPECT_EQ(model.TutorActive(), step.wanted);
        EXPECT_EQ(ui.IsDown(MainControl::SpeedButton10), step.wanted);
        EXPECT_EQ(model.CurrentKind(), Kind(1));
        EXPECT_EQ(model.CurrentView(), MV::Exercise);
    }

    // A button left down by something else starts no tutor: the switch asks the state.
    ui.down[MainControl::SpeedButton10] = true;
    // Results is entered with the button down but TutorWanted false, and the tutor stays off.
    Click(kResultsViewTag);
    EXPECT_FALSE(model.TutorActive());
    EXPECT_FALSE(state.TutorWanted);
}

// Turning the tutor off clears it and restores the setup the user had before it started, dropping
// changes made under it. It also reopens every exercise button and RunKonfig.
TEST_F(ViewSwitch, TurningTheTutorOffBringsTheUsersOwnSetupBack)
{
    app.Users.CurrentUser->Record.TutorFileName = QStringLiteral("Basics.tut");
    scriptedTutor.starts = true;
    scriptedTutor.steps = {{Kind(1), 3}};
    Click(1);
    // Copied before ClickTutor, so the restored setup can be compared with the user's own.
    const ExerciseSetup own = setup.CurrentSetup;
    ClickTutor();
    ASSERT_TRUE(model.TutorActive());
    setup.CurrentSetup.ChordIdentification.ItemFlags[7] ^= 1; // the tutor's step setup

    state.TutorWanted = false; // the tutor button let go
    // This repeat switch to the same view is not a no-op, because the tutor wish changed.
    const QStringList calls = Click(kExerciseViewTag);
    EXPECT_TRUE(calls.contains(QStringLiteral("tutor.Clear")));
    EXPECT_FALSE(model.TutorActive());
    EXPECT_EQ(setup.CurrentSetup, own);
    EXPECT_FALSE(ui.checked[MainControl::Activatetutor1]);
    EXPECT_FALSE(ui.toolWindows[2]);
    for (ExerciseKind k : kExerciseKinds)
        EXPECT_TRUE(ui.IsEnabled(kExerciseButtons[KindNumber(k)])) << KindNumber(k);
    EXPECT_TRUE(ui.enabled[MainControl::RunKonfig]);
}

// Turning the tutor on or off inside an exercise re-enters it exactly once. On: the window is
// entered before the tutor starts and applies its steps. Off: the window is left before the tutor
// clears and entered after.
TEST_F(ViewSwitch, TheTutorTurnedOnOrOffInsideAnExerciseLeavesAndEntersItAnew)
{
    app.Users.CurrentUser->Record.TutorFileName = QStringLiteral("Basics.tut");
    scriptedTutor.starts = true;
    scriptedTutor.steps = {{Kind(1), 3}};
    Click(1);

    // On: entered under the tutor, before the step's setup comes into force.
    const QStringList on = ClickTutor();
    ASSERT_TRUE(model.TutorActive());
    const qsizetype leftOn = on.indexOf(QStringLiteral("win.Leave 1"));
    const qsizetype enteredOn = on.indexOf(QStringLiteral("win.Enter 1"));
    ASSERT_GE(leftOn, 0);
    EXPECT_GT(enteredOn, leftOn);
    EXPECT_LT(enteredOn, on.indexOf(QStringLiteral("tutor.Start Basics.tut")));
    EXPECT_LT(enteredOn, on.indexOf(QStringLiteral("tutor.ApplySteps")));
    EXPECT_EQ(on.count(QStringLiteral("win.Enter 1")), 1);

    // Off: entered once the user's own setup is back.
    state.TutorWanted = false; // the tutor button let go
    const QStringList off = Click(kExerciseViewTag);
    ASSERT_FALSE(model.TutorActive());
    const qsizetype cleared = off.indexOf(QStringLiteral("tutor.Clear"));
    ASSERT_GE(cleared, 0);
    EXPECT_LT(off.indexOf(QStringLiteral("win.Leave 1")), cleared);
    EXPECT_GT(off.indexOf(QStringLiteral("win.Enter 1")), cleared);
    EXPECT_EQ(off.count(QStringLiteral("win.Enter 1")), 1);
    EXPECT_EQ(model.CurrentKind(), Kind(1));
}

// With ProgramSettings.TutorActive set, the first switch starts the tutor; a later switch with the
// tutor running does not start it again.
TEST_F(ViewSwitch, TheSettingsTutorOptionStartsTheTutorAtTheFirstSwitch)
{
    app.Users.CurrentUser->Record.TutorFileName = QStringLiteral("Basics.tut");
    scriptedTutor.starts = true;
    scriptedTutor.steps = {{Kind(1), 1}};
    app.ProgramSettings.TutorActive = true; // the program closed with the tutor on
    const QStringList calls = Click(1);
    EXPECT_TRUE(calls.contains(QStringLiteral("tutor.Start Basics.tut")));
    EXPECT_TRUE(model.TutorActive());
    EXPECT_TRUE(ui.IsDown(MainControl::SpeedButton10));
    // Staying with it, the next switch does not start it again.
    EXPECT_FALSE(Click(kResultsViewTag).contains(QStringLiteral("tutor.Start Basics.tut")));
    EXPECT_TRUE(model.TutorActive());
}

// With five answers in a kind, turning the tutor on asks one yes/no question. Yes stores the five
// answers as one record whose TutorTitle is empty.
TEST_F(ViewSwitch, ATutorOnAsksToStoreOnlyWhenSomeKindHasFiveAnswers)
{
    app.Users.CurrentUser->Record.TutorFileName = QStringLiteral("Basics.tut");
    scriptedTutor.starts = true;
    scriptedTutor.steps = {{Kind(1), 3}};
    Click(1);
    for (int i = 0; i < 5; ++i)
        Answer(Kind(1), 1, true);
    prompts.buttons = {PromptButton::Yes};
    ClickTutor();
    ASSERT_EQ(prompts.Count(QStringLiteral("yesno")), 1);
    const auto stored = StoredRecords();
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored[0].Count, 5);
    EXPECT_TRUE(stored[0].TutorTitle.isEmpty());
}

class UserRightsTest : public MainFixture
{
};

// The fixed rights the fixture's user has, and the controls they show, hide, enable and size.
TEST_F(UserRightsTest, TheFixedRightsShowWhatTheyGrant)
{
    const UserRights expected{.Setup = true,
                              .ChooseTutor = true,
                              .OwnItems = true,
                              .Settings = true,
                              .Results = true,
                              .OtherUsers = false,
                              .Tutor = true,
                              .TutorSetup = false,
                              .ImportExport = true,
                              .Refresh = false};
    EXPECT_EQ(app.Rights, expected);
    // The rights are already applied by the time the test body runs.
    EXPECT_TRUE(model.UserRightsApplied);
    struct Seen
    {
        MainControl control;
        bool visible;
    };
    const Seen seen[] = {
        {MainControl::N2, false},
        {MainControl::Reports1, true},
        {MainControl::Classmaintenance1, false},
        {MainControl::SpeedButton10, true},
        {MainControl::Activatetutor1, true},
        {MainControl::Tutoreditor2, false},
        {MainControl::SpeedButton9, false},
        {MainControl::ImportExport, true},
        {MainControl::SpeedButton11, false},
        {MainControl::N13, false},
        {MainControl::Refresh1, false},
        {MainControl::Midi1, true},
        {MainControl::Userinfo1, true},
    };
    // The table lists controls that are hidden and shown under these rights.
    for (const Seen& s : seen)
        EXPECT_EQ(ui.visible.at(s.control), s.visible) << static_cast<int>(s.control);
    EXPECT_TRUE(ui.enabled[MainControl::Gemopstning1]);
    EXPECT_TRUE(ui.enabled[MainControl::ImportExport]);
    EXPECT_FALSE(ui.enabled[MainControl::Classmaintenance1]);
    EXPECT_FALSE(ui.resultsChooser);
    // With the results chooser off, the results panel sits at left 0.
    EXPECT_EQ(ui.resultsPanelLeft, 0);
    EXPECT_FALSE(ui.exportChooser);
    EXPECT_EQ(ui.width[MainControl::Bevel1], 89);
    EXPECT_EQ(ui.width[MainControl::Label1], 139);
}

// The setup folder is the user's own only when it exists inside the data folder; an empty, missing
// or outside folder falls back to the data folder. The chooser is pointed at the same folder each
// time.
TEST_F(UserRightsTest, TheSetupFolderIsTheUsersOnlyWhenItExists)
{
    // The user's own setups live with the data; the program folder holds the shipped ones.
    const QString dataFolder = data.folders.DataFolder;
    // Creates setups inside the data folder and shipped outside it, so existing folders inside and
    // outside the data folder can be told apart.
    ASSERT_TRUE(QDir(dataFolder).mkpath(QStringLiteral("setups")));
    ASSERT_TRUE(QDir(dir.Path()).mkpath(QStringLiteral("shipped")));
    struct Case
    {
        QString userFolder;
        QString expected;
    };
    const Case cases[] = {
        {QString(), dataFolder},
        {dataFolder + QStringLiteral("setups"), dataFolder + QStringLiteral("setups/")},
        {dir.Path() + QStringLiteral("gone"), dataFolder},
        {QStringLiteral("setups"), dataFolder + QStringLiteral("setups/")},
        {dir.Path() + QStringLiteral("shipped"), dataFolder},
        {dir.Path(), dataFolder},
    };
    // Rights are applied again per case, because the folder is taken from the user record when
    // they are applied.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userFolder.toStdString());
        app.Users.CurrentUser->Record.SetupFolder = c.userFolder;
        model.ApplyUserRights();
        EXPECT_EQ(model.SetupFolder(), c.expected);
        EXPECT_EQ(ui.chooserFolder, c.expected);
    }
}

// A kind's view submenu reflects the rights, the tutor and the current view; AkkordProgress1Click
// sets its entries for the kind passed.
TEST_F(UserRightsTest, TheViewSubmenuFollowsRightsTutorAndTheViewShown)
{
    // Opens kind 2's Results view from an encoded tag.
    Click(ViewTag(MV::Results, ExerciseKind::IntervalIdentification));
    model.AkkordProgress1Click(Kind(2));
    using Entry = std::tuple<ExerciseKind, MainView>;
    const ExerciseKind k2 = Kind(2);
    EXPECT_EQ(ui.entryText[Entry(k2, MV::UserOverview)], QStringLiteral("User overview"));
    EXPECT_TRUE(ui.entryEnabled[Entry(k2, MV::ExerciseSetup)]);
    EXPECT_FALSE(ui.entryEnabled[Entry(k2, MV::UserOverview)]);
    // The UserOverview entry keeps its text but is disabled and hidden under these rights.
    EXPECT_FALSE(ui.entryVisible[Entry(k2, MV::UserOverview)]);
    EXPECT_TRUE(ui.entryChecked[Entry(k2, MV::Results)]);
    EXPECT_FALSE(ui.entryChecked[Entry(k2, MV::Exercise)]);

    // Another exercise's submenu ticks nothing.
    model.AkkordProgress1Click(Kind(1));
    // Kind 1 is not current, so its submenu ticks no view.
    for (MainView v : {MV::Exercise, MV::ExerciseSetup, MV::Results})
        EXPECT_FALSE(ui.entryChecked[Entry(Kind(1), v)]);

    // In the tutor the setup view is closed.
    app.Users.CurrentUser->Record.TutorFileName = QStringLiteral("Basics.tut");
    scriptedTutor.starts = true;
    scriptedTutor.steps = {{k2, 1}};
    ClickTutor();
    model.AkkordProgress1Click(k2);
    // Under the tutor, which returned kind 2 to Exercise, the setup entry is disabled and the tick
    // moves from Results to Exercise.
    EXPECT_FALSE(ui.entryEnabled[Entry(k2, MV::ExerciseSetup)]);
    EXPECT_TRUE(ui.entryEnabled[Entry(k2, MV::Results)]);
    EXPECT_TRUE(ui.entryChecked[Entry(k2, MV::Exercise)]);
    EXPECT_FALSE(ui.entryChecked[Entry(k2, MV::Results)]);
}

} // namespace
} // namespace pv::test
