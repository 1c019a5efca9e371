// The Answer Input menu in the whole program: the answer inputs a user picks show in the
// exercise and come back at the next start, the setup pages share one instrument, a setup that
// forces the answer inputs takes the entries away, and the window's size label and About.
#include "ShellProgramRun.h"
#include "exercises/ui/TChordOps.h"
#include "music/devices/AudioCapture.h"
#include "music/input/MidiIn.h"
#include "music/ui/TRangeBox.h"
#include "shell/answerinput/AnswerInputCommands.h"
#include "shell/answerinput/ui/ScorePanel.h"
#include "shell/startmenu/ui/TVelkommen.h"
#include "support/MidiInFakes.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTableView>
#include <QToolButton>

namespace pv::test {
namespace {

// Runs the whole program through ProgramRun, over a fresh Installation whose scripted prompts
// answer the user name. Each test clicks main-window buttons or fires menu entries and shortcuts,
// then checks the result in three places: the settings' KindPairs bytes, the exercise window or
// setup page shown, and the state of the menu entries. A test can start the program twice over the
// same installation to see settings come back from disk. Entries are found by their command id,
// the menu by its object name, and Shift keys are sent as shortcut overrides so that they reach
// the window's shortcuts as a real key press would. The last tests cover Exit, the size label,
// About and the score bar.
QAction* Entry(TPellivarkMain& window, AnswerEntry entry)
{
    return window.CommandAction(AnswerEntryId(entry));
}

/// The Answer Input menu opened as a click on the menu bar opens it.
QMenu* OpenAnswerMenu(TPellivarkMain& window)
{
    // Returns nullptr when no menu carries this object name. Callers assert on that before using
    // the menu.
    auto* menu = window.menuBar()->findChild<QMenu*>(QStringLiteral("Exercisesetup2Menu"));
    if (menu == nullptr)
        return nullptr;
    // The menu pops up at the window's top-left corner in screen coordinates. Events are then
    // processed so the popup is shown before the test reads or pictures it.
    menu->popup(window.mapToGlobal(QPoint(0, 0)));
    QCoreApplication::processEvents();
    return menu;
}

bool PressShifted(QWidget& window, int key)
{
    // Qt's internal key hook returns whether a shortcut took the key. Its 0 is the event
    // timestamp.
    return qt_sendShortcutOverrideEvent(&window, 0, key, Qt::ShiftModifier);
}

TEST(AnswerInputEndToEnd, PianoChosenInChordIdentificationShowsAndComesBackAtTheNextStart)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    {
        ProgramRun run(installation, prompts);
        ASSERT_TRUE(run.started);
        TPellivarkMain& window = run.Window();
        window.Button(MainControl::Speed1)->click();
        TAkkord* chords = run.ChordWindow();
        ASSERT_NE(chords, nullptr);
        ASSERT_EQ(window.ShownView(), chords);
        // KindPairs[1][0] is the answer-input byte for chord identification, and bit 2 in it
        // stands for the screen piano.
        const std::uint8_t before = run.program.App().ProgramSettings.KindPairs[1][0];
        ASSERT_EQ(before & 2, 0) << "the fresh settings answer without the piano";
        // Without the piano bit, the chord window keeps its piano panel hidden.
        EXPECT_FALSE(chords->Panel52->isVisibleTo(chords));

        QMenu* menu = OpenAnswerMenu(window);
        ASSERT_NE(menu, nullptr);
        // In an exercise view every answer entry is in the menu, visible and enabled.
        for (AnswerEntry entry : kAnswerEntries) {
            SCOPED_TRACE(AnswerEntryId(entry).toStdString());
            QAction* action = Entry(window, entry);
            ASSERT_NE(action, nullptr);
            EXPECT_TRUE(menu->actions().contains(action));
            EXPECT_TRUE(action->isEnabled());
            EXPECT_TRUE(action->isVisible());
        }
        EXPECT_TRUE(Entry(window, AnswerEntry::Notesheet1)->isChecked());
        EXPECT_TRUE(Entry(window, AnswerEntry::Answerbyname1)->isChecked());
        EXPECT_FALSE(Entry(window, AnswerEntry::Screenpiano1)->isChecked());
        // Chord identification takes notes, so the microphone and MIDI-in entries are enabled
        // here.
        EXPECT_TRUE(window.CommandAction(QStringLiteral("Microphone1"))->isEnabled());
        EXPECT_TRUE(window.CommandAction(QStringLiteral("MIDIin1"))->isEnabled());
        SavePicture(*menu, QStringLiteral("answerinput-menu-open.png"));
        menu->hide();

        // Shift+F8, the piano's key.
        EXPECT_TRUE(PressShifted(window, Qt::Key_F8));
        QCoreApplication::processEvents();
        // Shift+F8 only adds bit 2 and keeps the other bits: a byte of 9 would become 11.
        EXPECT_EQ(run.program.App().ProgramSettings.KindPairs[1][0], before | 2);
        EXPECT_TRUE(Entry(window, AnswerEntry::Screenpiano1)->isChecked());
        EXPECT_TRUE(chords->Panel52->isVisibleTo(chords)) << "the piano is there to answer on";
        EXPECT_EQ(chords->AnswerInput(), before | 2);
        // KindPairs[2][0] belongs to interval identification and does not follow chord
        // identification's change.
        EXPECT_EQ(run.program.App().ProgramSettings.KindPairs[2][0], before)
            << "interval identification keeps its own";
        SavePicture(window, QStringLiteral("answerinput-piano-chosen.png"));
        // Close must succeed and run must leave scope, so its settings are written before the
        // second start reads them.
        EXPECT_TRUE(run.Close());
    }
    // The second run starts over the same installation, so the piano bit comes back from the saved
    // settings.
    ProgramRun again(installation, prompts);
    ASSERT_TRUE(again.started);
    EXPECT_EQ(again.program.App().ProgramSettings.KindPairs[1][0] & 2, 2);
    again.Window().Button(MainControl::Speed1)->click();
    TAkkord* chords = again.ChordWindow();
    ASSERT_NE(chords, nullptr);
    EXPECT_TRUE(chords->Panel52->isVisibleTo(chords));
    EXPECT_TRUE(Entry(again.Window(), AnswerEntry::Screenpiano1)->isChecked());
    EXPECT_TRUE(again.Close());
}

TEST(AnswerInputEndToEnd, GuitarOnTheSetupPageOfOneKindIsThePageOfTheNextToo)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    TSettingsRec& settings = run.program.App().ProgramSettings;
    // KindPairs[1][1] holds the setup page's instrument. 8 is the staff here, which the checked
    // Notesheet entry below bears out.
    settings.KindPairs[1][1] = 8;
    window.Button(MainControl::Speed1)->click();
    // RunKonfig swaps the exercise view for the chord setup page.
    window.Button(MainControl::RunKonfig)->click();
    TChordOps& page = *run.program.ChordOps();
    ASSERT_EQ(window.ShownView(), &page);
    ASSERT_FALSE(page.SpeedButton1->isChecked()) << "the full rows, not the compact ones";

    QMenu* menu = OpenAnswerMenu(window);
    ASSERT_NE(menu, nullptr);
    // On the setup page, answering by name is hidden and disabled, and the microphone and MIDI-in
    // entries are turned off.
    EXPECT_FALSE(Entry(window, AnswerEntry::Answerbyname1)->isVisible());
    EXPECT_FALSE(Entry(window, AnswerEntry::Answerbyname1)->isEnabled());
    EXPECT_TRUE(Entry(window, AnswerEntry::Notesheet1)->isChecked());
    EXPECT_FALSE(window.CommandAction(QStringLiteral("Microphone1"))->isEnabled());
    EXPECT_FALSE(window.CommandAction(QStringLiteral("MIDIin1"))->isEnabled());
    SavePicture(*menu, QStringLiteral("answerinput-menu-setup-view.png"));
    menu->hide();

    // Choosing the guitar replaces the byte with 4 instead of adding a bit, so the staff entry
    // loses its tick.
    Entry(window, AnswerEntry::Guitar1)->trigger();
    EXPECT_EQ(settings.KindPairs[1][1], 4);
    EXPECT_TRUE(Entry(window, AnswerEntry::Guitar1)->isChecked());
    EXPECT_FALSE(Entry(window, AnswerEntry::Notesheet1)->isChecked()) << "one instrument only";
    EXPECT_EQ(page.View(), PageView::Guitar);
    EXPECT_EQ(page.PaintBox1->View(), RangeView::Guitar);
    // Guitar rows are 37 pixels high. The piano's rows, checked further down, are 24.
    EXPECT_EQ(page.DrawGrid1->verticalHeader()->defaultSectionSize(), 37);

    // The next kind's page: the guitar too.
    window.Button(MainControl::Speed2)->click();
    QCoreApplication::processEvents();
    // Speed2 moves to interval identification while the same setup page object stays shown.
    ASSERT_EQ(run.program.State().CurrentKind, ExerciseKind::IntervalIdentification);
    ASSERT_EQ(window.ShownView(), &page);
    // The page keeps the guitar because every kind's setup reads the single KindPairs[1][1] byte.
    EXPECT_EQ(page.View(), PageView::Guitar);
    EXPECT_EQ(page.PaintBox1->View(), RangeView::Guitar);
    EXPECT_TRUE(Entry(window, AnswerEntry::Guitar1)->isChecked());
    SavePicture(window, QStringLiteral("answerinput-setup-guitar.png"));

    // Shift+F8: the piano, with its shorter rows.
    ASSERT_TRUE(Entry(window, AnswerEntry::Screenpiano1)->isEnabled());
    EXPECT_TRUE(PressShifted(window, Qt::Key_F8));
    QCoreApplication::processEvents();
    // Even with interval identification current, the piano is written to KindPairs[1][1], the byte
    // the pages share.
    EXPECT_EQ(settings.KindPairs[1][1], 2);
    EXPECT_EQ(page.DrawGrid1->verticalHeader()->defaultSectionSize(), 24);
    EXPECT_EQ(settings.KindPairs[2][0], 9) << "the exercise's answer inputs are not touched";
    // Leaving the setup view offers the setup for saving; it is not kept.
    prompts.buttons = {PromptButton::No};
    EXPECT_TRUE(run.Close());
}

TEST(AnswerInputEndToEnd, ASetupThatForcesTheAnswerInputsTakesTheFourEntriesOnly)
{
    Installation installation;
    ExerciseSetup locked = DefaultExerciseSetup();
    // The setup file forces the staff by setting the 0x80 flag with 8. The session's lock holds
    // the 8 without the flag.
    locked.ChordIdentification.AnswerInput = 0x80 | 8; // the staff, forced
    ASSERT_TRUE(WriteSetupFile(installation.DefaultSetupPath(), locked));
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    window.Button(MainControl::Speed1)->click();
    TAkkord* chords = run.ChordWindow();
    ASSERT_NE(chords, nullptr);
    ASSERT_EQ(run.program.Sessions().Of(ExerciseKind::ChordIdentification).AnswerInputLock, 8);
    const std::uint8_t stored = run.program.App().ProgramSettings.KindPairs[1][0];

    QMenu* menu = OpenAnswerMenu(window);
    ASSERT_NE(menu, nullptr);
    // With the answer inputs forced, every answer entry is disabled.
    for (AnswerEntry entry : kAnswerEntries) {
        SCOPED_TRACE(AnswerEntryId(entry).toStdString());
        EXPECT_FALSE(Entry(window, entry)->isEnabled());
    }
    // The lock leaves the microphone and MIDI-in entries alone.
    EXPECT_TRUE(window.CommandAction(QStringLiteral("Microphone1"))->isEnabled());
    EXPECT_TRUE(window.CommandAction(QStringLiteral("MIDIin1"))->isEnabled());
    SavePicture(*menu, QStringLiteral("answerinput-menu-locked.png"));
    menu->hide();
    // The keys are refused as the entries are.
    PressShifted(window, Qt::Key_F8);
    // The refused key leaves both the stored byte and the chord window's forced input as they
    // were.
    QCoreApplication::processEvents();
    EXPECT_EQ(run.program.App().ProgramSettings.KindPairs[1][0], stored);
    EXPECT_EQ(chords->AnswerInput(), 8) << "the setup's staff stays";
    EXPECT_TRUE(run.Close());
}

TEST(AnswerInputEndToEnd, MicrophoneAndMidiKeyboardEntriesSwitchTheirInputs)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    // A fake MIDI-in device list with one port named Keyboard.
    FakeMidiInDevices keyboard;
    keyboard.ports = std::vector<MidiInPortInfo>{{0, QStringLiteral("Keyboard")}};
    // The options hook gives the run the fake ports and a capture that only takes fed samples, so
    // no real hardware is opened.
    ProgramRun run(installation, prompts, {}, [&keyboard](ProgramOptions& options) {
        options.MidiInDevices = &keyboard;
        options.MicCapture = [] { return MakeFeedOnlyCapture(); };
    });
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    TSettingsRec& settings = run.program.App().ProgramSettings;
    // The device name matches the fake port, so turning MIDI input on has a port to open.
    settings.MidiInDevice = QStringLiteral("Keyboard");
    ASSERT_FALSE(settings.MidiInputOn);
    window.Button(MainControl::Speed2)->click();
    ASSERT_EQ(run.program.State().CurrentKind, ExerciseKind::IntervalIdentification);

    // Shift+F11 turns the microphone button on and off, as a press of the button does; the
    // entry's tick shows whether the microphone listens, whichever of the two was used.
    QAction* microphone = window.CommandAction(QStringLiteral("Microphone1"));
    ASSERT_FALSE(window.IsDown(MainControl::SpeedButton3));
    EXPECT_FALSE(microphone->isChecked());
    EXPECT_TRUE(PressShifted(window, Qt::Key_F11));
    EXPECT_TRUE(window.IsDown(MainControl::SpeedButton3));
    EXPECT_TRUE(run.program.Model().MicrophoneOpen);
    EXPECT_TRUE(microphone->isChecked());
    // Triggering the ticked entry turns the button off again, the same as the key did.
    microphone->trigger();
    EXPECT_FALSE(window.IsDown(MainControl::SpeedButton3));
    EXPECT_FALSE(microphone->isChecked());
    window.Button(MainControl::SpeedButton3)->click();
    EXPECT_TRUE(window.IsDown(MainControl::SpeedButton3));
    EXPECT_TRUE(microphone->isChecked()) << "the button itself ticks the entry too";
    window.Button(MainControl::SpeedButton3)->click();
    EXPECT_FALSE(microphone->isChecked());

    // Shift+F12: the keyboard's notes go to the exercise in use, and nowhere once it is off.
    EXPECT_TRUE(PressShifted(window, Qt::Key_F12));
    EXPECT_TRUE(settings.MidiInputOn);
    EXPECT_TRUE(window.CommandAction(QStringLiteral("MIDIin1"))->isChecked());
    // While on, MIDI input has an exercise as its target. Off, it falls back to kMidiInNobody.
    EXPECT_EQ(run.program.MidiIn().Target(), 2);
    EXPECT_TRUE(PressShifted(window, Qt::Key_F12));
    EXPECT_FALSE(settings.MidiInputOn);
    EXPECT_EQ(run.program.MidiIn().Target(), kMidiInNobody);

    // The kinds that take no notes leave both entries off.
    window.Button(MainControl::Speed6)->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.CommandAction(QStringLiteral("MIDIin1"))->isEnabled());
    EXPECT_FALSE(window.CommandAction(QStringLiteral("Microphone1"))->isEnabled());
    EXPECT_FALSE(PressShifted(window, Qt::Key_F12));
    EXPECT_FALSE(settings.MidiInputOn);
    EXPECT_TRUE(run.Close());
}

TEST(AnswerInputEndToEnd, ExitAsksWhatClosingAsksAndCanBeCancelled)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    window.Button(MainControl::Speed1)->click();
    window.Button(MainControl::RunKonfig)->click();
    // A change of the user's own on the setup page.
    run.program.ChordOps()->Akk_OpCheck->click();
    // Exit2 is the menu's Exit entry.
    QAction* exit = window.CommandAction(QStringLiteral("Exit2"));
    ASSERT_NE(exit, nullptr);
    // Counts only the yes/no/cancel prompts, which is how the offer to save the changed setup is
    // asked.
    const auto asked = [&prompts] {
        return std::count_if(prompts.asked.begin(), prompts.asked.end(),
                             [](const AskedPrompt& p) { return p.kind == u"yesnocancel"; });
    };
    // Cancel refuses the exit, and the window stays open.
    prompts.buttons = {PromptButton::Cancel};
    exit->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(asked(), 1) << "the changed setup is offered for saving";
    EXPECT_TRUE(window.isVisible()) << "cancelled: the program runs on";
    // No discards the change, and the window then closes.
    prompts.buttons = {PromptButton::No};
    exit->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(asked(), 2);
    EXPECT_FALSE(window.isVisible());
}

TEST(AnswerInputEndToEnd, SizeLabelStepsThroughThreeSizesAndAboutShowsTheBuild)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    auto* label9 = window.findChild<QLabel*>(QStringLiteral("Label9"));
    ASSERT_NE(label9, nullptr);
    // Each click steps to the next size. The list ends on the first size, so a full cycle of three
    // is seen wrapping round.
    const QSize sizes[] = {{640, 480}, {800, 574}, {1024, 742}, {640, 480}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(size.width());
        const QPointF at(2, 2);
        // Only a release is sent, with no press before it. The label reacts to the release.
        QMouseEvent release(QEvent::MouseButtonRelease, at, label9->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label9, &release);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.size(), size);
        EXPECT_EQ(label9->text(), QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
    }

    window.CommandAction(QStringLiteral("OmPellivark1"))->trigger();
    QCoreApplication::processEvents();
    TVelkommen* about = run.program.AboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(about->Label11()->isVisible()) << "About shows the build";
    EXPECT_FALSE(about->Label11()->text().isEmpty());
    SavePicture(*about, QStringLiteral("answerinput-about.png"));
    // Panel1Click closes the About window, as a click on its panel does.
    about->Panel1Click();
    EXPECT_FALSE(about->isVisible());
    EXPECT_TRUE(run.Close());
}

TEST(AnswerInputEndToEnd, ScoreBarPlacesTextTotalAndGaugeSideBySide)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann Example")};
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TPellivarkMain& window = run.Window();
    // The window is made large enough that the score panel has room for one line.
    window.resize(1100, 760);
    // Two kinds with different score bars are checked with the same layout rules.
    for (MainControl kind : {MainControl::Speed1, MainControl::Speed4}) {
        SCOPED_TRACE(static_cast<int>(kind));
        window.Button(kind)->click();
        QCoreApplication::processEvents();
        ScorePanel* score = window.ScoreArea();
        ASSERT_NE(score, nullptr);
        ASSERT_TRUE(score->isVisible());
        const QRect text = window.Label15()->geometry();
        const QRect gauge = window.Gauge15()->geometry();
        EXPECT_GE(score->width(), 200);
        EXPECT_EQ(text.top(), gauge.top()) << "one line";
        EXPECT_LT(text.right(), gauge.left());
        EXPECT_LE(gauge.right(), score->width());
        const QLabel* total = window.Label(MainControl::Label4);
        // The total sits between text and gauge only when it is shown. A hidden total is not
        // checked.
        if (!total->isHidden()) {
            EXPECT_LT(text.right(), total->geometry().left());
            EXPECT_LT(total->geometry().right(), gauge.left());
        }
    }
    SavePicture(window, QStringLiteral("answerinput-score-rhythm.png"));
    EXPECT_TRUE(run.Close());
}

TEST(AnswerInputEndToEnd, ScorePanelNeedsLessWidthOnTwoLinesThanOnOne)
{
    // The least width follows the height: 200 on one line, 150 on two, and back.
    // The panel takes its controls over as children.
    auto* text = new QLabel;
    auto* total = new QLabel;
    auto* gauge = new QProgressBar;
    ScorePanel panel(*text, *total, *gauge,
                     [] { return std::optional(ExerciseKind::ChordIdentification); });
    struct Step
    {
        int height;
        int least;
    };
    // Heights 28 and 30 keep one line with a least width of 200, while 60 and 41 give two lines
    // and 150. Going back to 30 then checks the return to one line.
    for (const Step step : {Step{28, 200}, Step{60, 150}, Step{30, 200}, Step{41, 150}}) {
        SCOPED_TRACE(step.height);
        panel.resize(300, step.height);
        QCoreApplication::processEvents();
        EXPECT_EQ(panel.minimumSizeHint().width(), step.least);
        // The fixed minimum width must not stay above the hint after a switch to two lines.
        EXPECT_LE(panel.minimumWidth(), step.least) << "no least width left over";
    }
}

} // namespace
} // namespace pv::test
