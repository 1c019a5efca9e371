// The main menu's commands in the whole program: the MIDI menu's entries reaching the MIDI
// output and the exercise windows, the menus holding back the automatic question, the tool
// windows' entries and pop-up, and the exercise clock's hint.
#include "ShellProgramRun.h"
#include "exercises/ui/TAkkord.h"
#include "music/sequencer/MidiMessage.h"
#include "shell/results/ElapsedTime.h"
#include "support/SequencerFakes.h"

#include <QAction>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

namespace pv::test {
namespace {

// Looks the menu up by object name among all the menu bar's descendants, so a submenu such as
// NoteIdentification1Menu is found too; it gives nullptr when no menu has the name, which is why
// callers assert on the result before using it.
QMenu* MenuOf(TPellivarkMain& window, const char* name)
{
    return window.menuBar()->findChild<QMenu*>(QString::fromLatin1(name));
}

/// Opens a top menu as a click on the menu bar would, then closes it.
void OpenAndClose(TPellivarkMain& window, QMenu& menu, const QString& picture = {})
{
    // The menu opens at the window's top-left corner. Processing events afterwards lets whatever
    // the opening set off be handled before a picture is saved or the caller checks entries,
    // timers or settings.
    menu.popup(window.mapToGlobal(QPoint(0, 0)));
    QCoreApplication::processEvents();
    if (!picture.isEmpty())
        SavePicture(menu, picture);
    // Hiding the menu and processing events again leaves no popup open, so the next command, menu
    // or key starts from a closed menu bar.
    menu.hide();
    QCoreApplication::processEvents();
}

/// The control changes the output received of one controller, as (channel, value) pairs.
std::vector<std::pair<int, int>> ControllerMessages(const RecordingSink& sink, int controller)
{
    // Each recorded message packs the status byte in its low 8 bits, the controller number in the
    // next byte and the value in the third. Only control changes (status 0xB0 to 0xBF) of the
    // asked controller are kept, in the order they were sent. Example: packed 0x002A07B5 gives
    // status 0xB5, so channel 5, controller 7 and value 42, and becomes (5, 42) when controller 7
    // is asked.
    std::vector<std::pair<int, int>> found;
    for (const SentMessage& m : sink.sent) {
        const std::uint32_t status = m.packed & 0xFFU;
        if ((status & 0xF0U) == 0xB0U && ((m.packed >> 8) & 0x7FU) == std::uint32_t(controller))
            found.emplace_back(int(status & 0x0FU), int((m.packed >> 16) & 0x7FU));
    }
    return found;
}

// Counts the paint events that reach the watched widget. The filter returns false, so every paint
// still goes on to the widget, and the owner sets paints back to zero before each step it
// measures.
class WidgetPaints final : public QObject
{
public:
    explicit WidgetPaints(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST(MainMenuEndToEnd, TheMidiResetEntriesSendTheirControllerToEveryChannel)
{
    Installation installation;
    // The fake devices' sink records every message the program sends to the MIDI output, and that
    // record is how the reset entries are observed.
    FakeDevices outputs(SteadyClock::Instance());
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    ProgramRun run(installation, prompts, {},
                   [&outputs](ProgramOptions& options) { options.MidiDevices = &outputs; });
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    // The expected list holds one message on each of the 16 channels, 0 to 15 in order, each with
    // value 0.
    std::vector<std::pair<int, int>> everyChannel;
    for (int channel = 0; channel < 16; ++channel)
        everyChannel.emplace_back(channel, 0);

    // Each command's object name is paired with the controller it must send, so both entries go
    // through the same checks.
    const struct
    {
        const char* entry;
        int controller;
    } entries[] = {{"ResetMIDIcontrollers1", kControllerResetAll},
                   {"MIDIallnotesoff1", kControllerAllNotesOff}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.entry);
        // The sink is cleared for each entry, so the second entry's count cannot be met by
        // messages the first one left.
        outputs.sink.sent.clear();
        QAction* action = window.CommandAction(QString::fromLatin1(e.entry));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(MenuOf(window, "Midi1Menu")->actions().contains(action));
        action->trigger();
        // The test waits until at least 16 messages of this controller have come, giving up at the
        // 5000 limit. The exact comparison after it then rules out extra, missing or reordered
        // channels and any nonzero value.
        EXPECT_TRUE(RunUntil(
            [&] { return ControllerMessages(outputs.sink, e.controller).size() >= 16; }, 5000));
        EXPECT_EQ(ControllerMessages(outputs.sink, e.controller), everyChannel);
    }
    EXPECT_TRUE(run.Close());
}

TEST(MainMenuEndToEnd, OpeningAnyTopMenuStopsAPendingAutomaticQuestion)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    // With automatic questions on, opening the chord exercise through Speed1 starts the timer that
    // asks the first question.
    run.program.App().ProgramSettings.AutoNewQuestion = true;
    window.Button(MainControl::Speed1)->click();
    ASSERT_NE(run.ChordWindow(), nullptr);
    const QTimer* automatic = window.AutoNewQuestTimer();
    ASSERT_TRUE(automatic->isActive()) << "the first question is on its way";
    for (const char* name :
         {"Filer1Menu", "velser2Menu", "View1Menu", "Tutor1Menu", "Midi1Menu", "Hjlp1Menu"}) {
        SCOPED_TRACE(name);
        QMenu* menu = MenuOf(window, name);
        ASSERT_NE(menu, nullptr);
        // Each menu opening stops the timer, so it is started again before every menu; without
        // this the later menus would pass with a timer that was already stopped.
        window.SetAutoNewQuestTimerEnabled(true);
        OpenAndClose(window, *menu);
        EXPECT_FALSE(automatic->isActive());
    }
    EXPECT_TRUE(run.Close());
}

TEST(MainMenuEndToEnd, KeyNamesRepaintTheStaffAndAreOffWhereNoKeyIsShown)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    TSettingsRec& settings = run.program.App().ProgramSettings;
    QAction* keyNames = window.Action(MainControl::Showkeyname1);
    ASSERT_NE(keyNames, nullptr);

    window.Button(MainControl::Speed1)->click();
    TAkkord* chords = run.ChordWindow();
    ASSERT_NE(chords, nullptr);
    // The MIDI menu is opened once before the enabled state is read, as a user would meet the
    // entry.
    OpenAndClose(window, *MenuOf(window, "Midi1Menu"));
    ASSERT_TRUE(keyNames->isEnabled()) << "the chords' staff shows a key signature";
    WidgetPaints paints(*chords->PaintBox1);
    QCoreApplication::processEvents();
    // Two flips turn the setting over and back, so it ends as it began. Each flip must reach both
    // the settings and the staff's sheet at once and cause at least one repaint of the staff's
    // paint box.
    for (int flip = 0; flip < 2; ++flip) {
        SCOPED_TRACE(flip);
        paints.paints = 0;
        const bool before = settings.ShowKeyName;
        keyNames->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(settings.ShowKeyName, !before);
        EXPECT_EQ(chords->Model().Sheet.ShowKeyName, !before) << "the staff takes it at once";
        EXPECT_GT(paints.paints, 0) << "and shows it";
    }

    // Scales name their notes themselves: the entry is off whatever the setup says, and a
    // trigger does nothing.
    window.Button(MainControl::SpeedButton7)->click();
    ASSERT_EQ(run.program.State().CurrentKind, ExerciseKind::Scales);
    OpenAndClose(window, *MenuOf(window, "Midi1Menu"));
    EXPECT_FALSE(keyNames->isEnabled());
    // The setting is read first, to show that triggering the disabled entry leaves it unchanged; a
    // disabled QAction ignores trigger.
    const bool before = settings.ShowKeyName;
    keyNames->trigger();
    EXPECT_EQ(settings.ShowKeyName, before);
    EXPECT_TRUE(run.Close());
}

TEST(MainMenuEndToEnd, TheRhythmMetronomeEntryShowsOnlyInARhythmExercise)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    QMenu* midi = MenuOf(window, "Midi1Menu");
    QAction* metronome = window.CommandAction(QStringLiteral("Rhythmwithmetronome1"));
    ASSERT_NE(metronome, nullptr);

    // Rhythm exercises (Speed4, Speed5) show the entry, while chords (Speed1) and the overview
    // hide it. The cases alternate, so visibility must change both ways, and it is read after the
    // MIDI menu has opened.
    const struct
    {
        MainControl button;
        bool shown;
    } cases[] = {{MainControl::Speed4, true},
                 {MainControl::Speed1, false},
                 {MainControl::Speed5, true},
                 {MainControl::Overview, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        window.Button(c.button)->click();
        OpenAndClose(window, *midi);
        EXPECT_EQ(metronome->isVisible(), c.shown);
    }
    // The test goes back to a rhythm exercise and fixes the window size, so the saved picture of
    // the open MIDI menu shows the entry the same way on every run.
    window.Button(MainControl::Speed4)->click();
    window.resize(1300, 760);
    OpenAndClose(window, *midi, QStringLiteral("main-menu-midi-rhythm.png"));
    const bool before = run.program.App().ProgramSettings.RhythmsWithMetronome;
    // One trigger flips both the stored setting and the entry's tick.
    metronome->trigger();
    EXPECT_EQ(run.program.App().ProgramSettings.RhythmsWithMetronome, !before);
    EXPECT_EQ(metronome->isChecked(), !before);
    EXPECT_TRUE(run.Close());
}

TEST(MainMenuEndToEnd, TheToolWindowsPopUpHidesAndShowsTheirWindowWithTheSettingsByte)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    TSettingsRec& settings = run.program.App().ProgramSettings;
    auto* score = window.findChild<QWidget*>(QStringLiteral("ToolWindow3"));
    ASSERT_NE(score, nullptr);

    // On the start menu only the main bar's entry works.
    std::unique_ptr<QMenu> popup(window.createPopupMenu());
    // createPopupMenu hands the caller a new menu each time. The unique_ptr owns it, so the later
    // reset deletes the start menu's pop-up.
    ASSERT_NE(popup, nullptr);
    QStringList names;
    for (QAction* action : popup->actions())
        names << action->objectName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Standard1"), QStringLiteral("Result1"),
                                  QStringLiteral("Speed7"), QStringLiteral("Extra1")}));
    // The main bar always shows: its entry is ticked and no switch.
    EXPECT_FALSE(popup->actions()[0]->isEnabled());
    EXPECT_TRUE(popup->actions()[0]->isChecked());
    EXPECT_FALSE(popup->actions()[1]->isEnabled());

    // Entering chords shows the score tool window, which enables its entry. A fresh pop-up is then
    // made, because the first one still holds the start menu's states.
    window.Button(MainControl::Speed1)->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(score->isVisibleTo(&window));
    popup.reset(window.createPopupMenu());
    QAction* result = popup->actions()[1];
    ASSERT_TRUE(result->isEnabled());
    EXPECT_TRUE(result->isChecked());
    popup->popup(window.mapToGlobal(QPoint(40, 40)));
    QCoreApplication::processEvents();
    SavePicture(*popup, QStringLiteral("main-menu-tool-popup.png"));
    popup->hide();

    // Triggering the entry hides the window, writes 0 into tool window 3's settings byte and
    // removes the tick; a second trigger writes 1 and shows the window again.
    result->trigger();
    EXPECT_EQ(settings.ToolWindows[3].Visible, 0);
    EXPECT_FALSE(score->isVisibleTo(&window));
    EXPECT_FALSE(result->isChecked());
    // Leaving and coming back keeps it hidden: the settings byte holds the user's choice.
    window.Button(MainControl::Speed2)->click();
    // After the round trip through Speed2 the window stays hidden, because the byte still holds 0.
    window.Button(MainControl::Speed1)->click();
    EXPECT_FALSE(score->isVisibleTo(&window));
    result->trigger();
    EXPECT_EQ(settings.ToolWindows[3].Visible, 1);
    EXPECT_TRUE(score->isVisibleTo(&window));
    EXPECT_TRUE(run.Close());
}

TEST(MainMenuEndToEnd, TheNoteIdentificationSubmenuSetsTheModeAndTicksItAsItOpens)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    TSettingsRec& settings = run.program.App().ProgramSettings;
    QMenu* submenu = MenuOf(window, "NoteIdentification1Menu");
    ASSERT_NE(submenu, nullptr);
    // Each array index is the mode value written to the settings: Absolute1 is 0, Anyoctave1 is 1
    // and Relative1 is 2.
    const char* modes[] = {"Absolute1", "Anyoctave1", "Relative1"};
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(modes[mode]);
        auto* entry = submenu->findChild<QAction*>(QString::fromLatin1(modes[mode]));
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        EXPECT_EQ(settings.NoteIdentification, mode);
    }
    // A mode the settings bring otherwise (a settings file, the dialog) is ticked as it opens.
    settings.NoteIdentification = 1;
    // Relative1 was triggered last, so its tick has to go when the menu opens with mode 1 set
    // directly in the settings.
    OpenAndClose(window, *submenu);
    EXPECT_TRUE(submenu->findChild<QAction*>(QStringLiteral("Anyoctave1"))->isChecked());
    EXPECT_FALSE(submenu->findChild<QAction*>(QStringLiteral("Relative1"))->isChecked());
    EXPECT_TRUE(run.Close());
}

TEST(MainMenuEndToEnd, TheExerciseClocksHintShowsTheRunningTimeOnlyInAnExercise)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    QLabel* clock = window.Label(MainControl::Label7);
    ASSERT_NE(clock, nullptr);
    // The help event is the one a hover sends. The hint is read from the label's tooltip after the
    // event has been handled, so each call shows the clock at that moment.
    const auto hover = [&] {
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), clock->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(clock, &help);
        return clock->toolTip();
    };
    EXPECT_TRUE(hover().isEmpty()) << "no exercise, no time";
    window.Button(MainControl::Speed1)->click();
    const QString hint = hover();
    EXPECT_TRUE(hint.startsWith(QStringLiteral("Duration: "))) << hint.toStdString();
    const QChar sep = TimeSeparator();
    // "Duration: " is ten characters long, so mid(10) is the time alone; two separators mean three
    // fields, such as 0:00:03 when the separator is a colon.
    EXPECT_EQ(hint.mid(10).count(sep), 2) << "hours, minutes and seconds: " << hint.toStdString();
    EXPECT_TRUE(run.Close());
}

TEST(MainMenuEndToEnd, TheTutorSetupWithoutAKindOpensTheFirstKindsSetup)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    ASSERT_FALSE(run.program.State().CurrentKind.has_value());
    // No user holds the tutor setup's right yet, so its button stays disabled: the command's
    // own handler is run as the button would run it.
    const CommandRow* tutorSetup = run.program.Commands().Find(QStringLiteral("Tutorsetup1"));
    ASSERT_NE(tutorSetup, nullptr);
    tutorSetup->Run();
    EXPECT_EQ(run.program.State().CurrentKind, ExerciseKind::ChordIdentification);
    EXPECT_EQ(run.program.State().CurrentView, MainView::ExerciseSetup);
    // Leaving the setup asks whether to keep it.
    prompts.defaultButton = PromptButton::No;
    // With No as the default button, closing answers the keep question by not keeping the setup.
    EXPECT_TRUE(run.Close());
}

} // namespace
} // namespace pv::test
