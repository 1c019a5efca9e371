// The whole program's settings dialog, first-run wizard, tips and links, used from the menus
// and buttons as a user would: a new language, font and answer sound in force at once and after
// a restart, learning from a MIDI keyboard, Cancel setting the devices back, the tips hidden and
// offered again, the wizard of a first start, the links, and a damaged settings record.
#include "ShellProgramRun.h"
#include "exercises/ui/AnswerSoundEffect.h"
#include "exercises/ui/TControlButton.h"
#include "music/data/SettingsFile.h"
#include "music/input/MidiIn.h"
#include "shell/settings/ProgramSettingsApplier.h"
#include "shell/settings/feature/SettingsFeatures.h"
#include "shell/settings/ui/TProgramSettings.h"
#include "shell/startmenu/ui/TMenuDialog.h"
#include "shell/tips/ui/TTipform.h"
#include "shell/wizard/ConfigWizardModel.h"
#include "shell/wizard/ui/TConfigWizard.h"
#include "support/MidiInFakes.h"
#include "support/SequencerFakes.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace pv {
namespace {

using test::Installation;
using test::ProgramRun;
using test::ScriptedPrompts;

/// A menu's entry or title: commands are the window's actions, shared with the tool buttons.
QAction* MenuAction(TPellivarkMain& window, const char* name)
{
    return window.findChild<QAction*>(QString::fromLatin1(name));
}

/// Opens Program settings from the MIDI menu; user acts on the dialog and closes it.
void OpenProgramSettings(ProgramRun& run, const std::function<void(TProgramSettings&)>& user)
{
    // Set by the dialog hook only when the Program settings dialog is the one run, so the test can
    // tell a menu entry that opened nothing from one that opened the dialog.
    bool opened = false;
    // The run's dialog hook stands in for the modal loop: it shows the dialog, lets the caller act
    // on it and returns the result that the caller's button click left behind.
    run.dialogs = [&](QDialog& dialog) {
        // Any other dialog is a failure and is rejected at once, so a wrong menu entry cannot
        // leave the test waiting in an unexpected modal dialog.
        if (dialog.objectName() != QStringLiteral("ProgramSettingsForm")) {
            ADD_FAILURE() << "another dialog: " << dialog.objectName().toStdString();
            return static_cast<int>(QDialog::Rejected);
        }
        opened = true;
        // The object name was checked first, so this downcast only ever sees the settings dialog.
        auto& settings = static_cast<TProgramSettings&>(dialog);
        settings.show();
        // Pending events are handled before the caller acts, so the dialog is laid out and filled
        // as a user would first see it.
        QApplication::processEvents();
        user(settings);
        return settings.result();
    };
    // The entry is looked up by its object name; Qt's findChild returns null when no action has
    // that name, which the next assertion turns into a failure.
    QAction* item = MenuAction(run.Window(), "Programsettings1");
    ASSERT_NE(item, nullptr);
    item->trigger();
    // The hook is cleared because it captures this function's locals by reference; a later dialog
    // must not reach a lambda whose frame is gone.
    run.dialogs = {};
    EXPECT_TRUE(opened);
}

/// The shipped English with a few texts of a second language after it (a later line wins).
void AddSecondLanguage(const Installation& installation, const QString& name)
{
    // The English file shipped with the installation is the base, so every text the second
    // language does not override stays readable.
    std::vector<std::uint8_t> bytes =
        installation.program.Read(QStringLiteral("Language/English.LAN"));
    // The keys are numbered texts: the assertions below show 5 is the File menu's title, 100 the
    // Program settings entry, 205 the first control button's caption and 5311 the first tip.
    const std::string extra = "\r\n5=&Datei\r\n100=&Einstellungen\r\n205=Neue Frage\r\n"
                              "5311=Klicke auf die Noten.\r\n";
    bytes.insert(bytes.end(), extra.begin(), extra.end());
    // The file's base name becomes the language's name in the settings dialog's list, as the
    // "Deutsch" choice below relies on.
    ASSERT_TRUE(installation.program.Write(
        QStringLiteral("Language/") + name + QStringLiteral(".LAN"), bytes));
}

void AddSounds(const Installation& installation)
{
    // The Media folder may not exist in a fresh installation, and files cannot be written into it
    // until it does.
    ASSERT_TRUE(QDir().mkpath(installation.program.File(QStringLiteral("Media"))));
    // Empty files are enough: the answer-sound list is filled from the names, and the chosen sound
    // is later stored and compared by base name without its extension.
    for (const char* name : {"Correct.wav", "Wrong.wav", "Bell.wav"})
        ASSERT_TRUE(installation.program.Write(QStringLiteral("Media/") + QString::fromLatin1(name),
                                               std::vector<std::uint8_t>{}));
}

void EnterChords(ProgramRun& run)
{
    // The Speed1 button of the main window opens the chord identification exercise; the state
    // check below proves the click was handled.
    run.Window().Button(MainControl::Speed1)->click();
    QApplication::processEvents();
    // Tests that look at the chord window need it to be open, so this stops the helper as soon as
    // the exercise is not the one expected.
    ASSERT_EQ(run.program.State().CurrentKind, ExerciseKind::ChordIdentification);
}

TEST(SettingsEndToEnd, ANewLanguageFontAndAnswerSoundAreInForceAtOnceAndAfterARestart)
{
    Installation installation;
    AddSecondLanguage(installation, QStringLiteral("Deutsch"));
    AddSounds(installation);
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann")};
    {
        ProgramRun run(installation, prompts);
        ASSERT_TRUE(run.started);
        EnterChords(run);
        // The English title is checked before the change, so the later German one proves the
        // switch and not a default.
        EXPECT_EQ(MenuAction(run.Window(), "Filer1")->text(), QStringLiteral("&File"));

        OpenProgramSettings(run, [&](TProgramSettings& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Program settings"));
            // Page 2 of the settings dialog holds the language list and the font button; page 3
            // holds the answer sounds.
            dialog.Pages()->setCurrentIndex(2);
            dialog.ComboBox10->setCurrentText(QStringLiteral("Deutsch"));
            // The font chooser is replaced so no system font dialog opens; it returns a fixed
            // family and a size of 12 that the checks below look for.
            dialog.SetFontChooser([](const FontSpec&) {
                return std::optional<FontSpec>(FontSpec{QStringLiteral("Liberation Serif"), 12, 0});
            });
            // BitBtn4 opens the font chooser that was just replaced.
            dialog.BitBtn4->click();
            dialog.Pages()->setCurrentIndex(3);
            dialog.ComboBox11->setCurrentText(QStringLiteral("Bell"));
            // BitBtn1 is OK: everything chosen is taken over by the program at once.
            dialog.BitBtn1->click();
        });

        // The main window's menus and the exercise window speak the new language now.
        EXPECT_EQ(MenuAction(run.Window(), "Filer1")->text(), QStringLiteral("&Datei"));
        EXPECT_EQ(MenuAction(run.Window(), "Programsettings1")->text(),
                  QStringLiteral("&Einstellungen..."));
        TAkkord* chords = run.ChordWindow();
        // Caption 0 of the chord window's control buttons comes from text 205, so it shows the
        // language reached the exercise window as well as the menus.
        EXPECT_EQ(chords->ControlButtons->Model().Captions[0], QStringLiteral("Neue Frage"));
        EXPECT_EQ(chords->font().family(), QStringLiteral("Liberation Serif"));
        EXPECT_EQ(chords->font().pointSize(), 12);
        EXPECT_EQ(run.Window().AnswerSounds().CorrectSound, QStringLiteral("Bell"));
        // Tip 0 is text 5311, which shows that the tips were reloaded from the new language file
        // too.
        EXPECT_EQ(run.program.Strings().StrTips[0], QStringLiteral("Klicke auf die Noten."));
        EXPECT_TRUE(run.program.StartMenuService().WelcomeLine()->contains(QStringLiteral("Ann")))
            << "the new welcome greets the user by name: "
            << run.program.StartMenuService().WelcomeLine()->toStdString();
        // The settings file is written only when the program closes, so its absence here proves
        // that everything seen so far came from memory.
        EXPECT_FALSE(QFileInfo::exists(installation.DataFile(QStringLiteral("Setting.dat"))))
            << "nothing is written before the program closes";
        test::SavePicture(run.Window(), QStringLiteral("settings-new-language.png"));
        EXPECT_TRUE(run.Close());
    }
    // A second run in the same installation reads the settings file that the first run's close
    // wrote; the same prompts answer its start.
    ProgramRun again(installation, prompts);
    ASSERT_TRUE(again.started);
    const TSettingsRec& settings = again.program.App().ProgramSettings;
    EXPECT_EQ(settings.Language, QStringLiteral("Deutsch"));
    EXPECT_EQ(settings.FontName, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(settings.RightSound, QStringLiteral("Bell"));
    // The menus come up in German without any dialog, which proves that the stored language is
    // loaded at start.
    EXPECT_EQ(MenuAction(again.Window(), "Filer1")->text(), QStringLiteral("&Datei"));
    EXPECT_EQ(again.ChordWindow()->ControlButtons->Model().Captions[0],
              QStringLiteral("Neue Frage"));
    EXPECT_EQ(again.Window().font().family(), QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(again.Close());
}

// A language chosen while the start menu is in sight speaks there at once: the welcome text and
// the description of the exercise under the pointer are the new language's, without the pointer
// having to move or the menu being shown again.
TEST(SettingsEndToEnd, TheStartMenuShowsTheNewLanguagesTextsAtOnce)
{
    Installation installation;
    {
        // The language file is built inline rather than with AddSecondLanguage, because this test
        // needs the start menu's texts 5212 and 5221 overridden instead of the exercise texts.
        std::vector<std::uint8_t> bytes =
            installation.program.Read(QStringLiteral("Language/English.LAN"));
        const std::string extra = "\r\n5=&Datei\r\n5212=Schritt fuer Schritt zum guten Gehoer.\r\n"
                                  "5221=Hoere einen Akkord und nenne ihn.\r\n";
        bytes.insert(bytes.end(), extra.begin(), extra.end());
        ASSERT_TRUE(installation.program.Write(QStringLiteral("Language/Deutsch.LAN"), bytes));
    }
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann")};
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    TMenuDialog& menu = run.program.StartMenu();
    ASSERT_TRUE(menu.isVisible());
    // The pointer rests on the chord button.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(menu.KindButton(ExerciseKind::ChordIdentification), &enter);
    ASSERT_EQ(menu.Model().HoverKind, KindNumber(ExerciseKind::ChordIdentification));
    // Before the change the hover text must not already be German, or the later check would prove
    // nothing.
    ASSERT_FALSE(menu.Model().HoverLines.join(QLatin1Char(' ')).contains(QStringLiteral("Hoere")));

    OpenProgramSettings(run, [](TProgramSettings& dialog) {
        dialog.Pages()->setCurrentIndex(2);
        dialog.ComboBox10->setCurrentText(QStringLiteral("Deutsch"));
        dialog.BitBtn1->click();
    });
    // The menu title proves the language was applied; any delay in the start menu is then the
    // start menu's own.
    ASSERT_EQ(MenuAction(run.Window(), "Filer1")->text(), QStringLiteral("&Datei"))
        << "the new language is in force";
    // Both the hover lines of the chord button and the menu's descriptions must be in the new
    // language, with no further Enter event sent.
    const auto shown = [&menu] {
        const StartMenuModel& model = menu.Model();
        return model.HoverLines.join(QLatin1Char(' ')).contains(QStringLiteral("Hoere")) &&
               model.Descriptions.contains(
                   QStringLiteral("Schritt fuer Schritt zum guten Gehoer."));
    };
    // RunUntil keeps handling events until the check holds, so a start menu that redraws on a
    // later event still passes; the message shows what it holds instead.
    EXPECT_TRUE(test::RunUntil(shown))
        << menu.Model().HoverLines.join(QLatin1Char(' ')).toStdString();
    test::SavePicture(menu, QStringLiteral("start-menu-after-language.png"));
}

TEST(SettingsEndToEnd, AKeyboardSetsTheControlThatHasTheFocusWhileTheDialogIsOpen)
{
    Installation installation;
    test::FakeMidiInDevices inputs;
    // One fake input port is listed, so the dialog has exactly one keyboard it can open.
    inputs.ports = std::vector<MidiInPortInfo>{{1, QStringLiteral("Keyboard")}};
    ScriptedPrompts prompts;
    // The options hook gives the program the fake MIDI input devices in place of the system's.
    ProgramRun run(installation, prompts, {},
                   [&inputs](ProgramOptions& options) { options.MidiInDevices = &inputs; });
    ASSERT_TRUE(run.started);
    EnterChords(run);
    // The exercise's input target is kept, to check that the dialog hands it back on close.
    const std::uint8_t before = run.program.MidiIn().Target();
    // Each played message is delivered from the fake port and then dispatched, so the dialog has
    // reacted before the next check.
    const auto play = [&](std::vector<std::uint8_t> bytes) {
        inputs.Play(bytes);
        run.program.MidiIn().DeliverPosted();
        QApplication::processEvents();
    };
    OpenProgramSettings(run, [&](TProgramSettings& dialog) {
        // While the dialog is open, MIDI input is routed to it and no longer to the exercise.
        EXPECT_EQ(run.program.MidiIn().Target(), kMidiInSettingsDialog);
        EXPECT_EQ(inputs.OpenName(), QStringLiteral("Keyboard")) << "opened to listen";
        // On a desktop the window manager makes the dialog active when it gets to it; a
        // control takes the keyboard's focus only then.
        dialog.activateWindow();
        // A control can take the keyboard focus only in the active window, so the test waits until
        // the window manager has activated the dialog.
        ASSERT_TRUE(test::RunUntil([&dialog] { return dialog.isActiveWindow(); }));
        dialog.ComboBox7->setFocus();
        QApplication::processEvents();
        // In MIDI, 0x99 is a note-on on channel 10, and the focused metronome list picks the entry
        // with the note's number, 42.
        play({0x99, 42, 100});
        EXPECT_EQ(dialog.ComboBox7->currentIndex(), 42) << "the metronome's note";
        // A note-on with velocity 0 counts as a key let go under MIDI, so the list keeps 42.
        play({0x90, 50, 0});
        EXPECT_EQ(dialog.ComboBox7->currentIndex(), 42) << "a key let go is no choice";

        dialog.ComboBox3->setFocus();
        QApplication::processEvents();
        // A program change to 19 picks the entry with that number in the focused voice list.
        play({0xC0, 19});
        EXPECT_EQ(dialog.ComboBox3->currentText(), QStringLiteral("19 - Church Organ"));

        dialog.Pages()->setCurrentIndex(4);
        // On page 4, CheckBox3 turns remote control on, which the stored MidiRemoteControl shows
        // below.
        dialog.CheckBox3->click();
        dialog.ControlNoteEdits[1]->setFocus();
        QApplication::processEvents();
        // Note 62 names itself D3 in the focused edit; under the same naming, 60 would be C3.
        play({0x90, 62, 80});
        EXPECT_EQ(dialog.ControlNoteEdits[1]->text(), QStringLiteral("D3"));
        dialog.BitBtn1->click();
    });
    const TSettingsRec& settings = run.program.App().ProgramSettings;
    // OK has stored each value the keyboard set, under the field of the control that had the
    // focus.
    EXPECT_EQ(settings.BeatSound.Note, 42);
    EXPECT_EQ(settings.PianoVoice.Program, 19);
    EXPECT_EQ(settings.RemoteNotes[1], 62);
    EXPECT_TRUE(settings.MidiRemoteControl);
    EXPECT_EQ(run.program.MidiIn().Target(), before) << "the exercise has its input back";
    EXPECT_TRUE(run.Close());
}

TEST(SettingsEndToEnd, NoMidiInputChosenStaysClosedAtTheNextStartAndAnotherKeyboardOpens)
{
    Installation installation;
    test::FakeMidiInDevices inputs;
    inputs.ports =
        std::vector<MidiInPortInfo>{{1, QStringLiteral("Keyboard")}, {2, QStringLiteral("Pads")}};
    const auto withInputs = [&inputs](ProgramOptions& options) { options.MidiInDevices = &inputs; };
    ScriptedPrompts prompts;
    // The text the device list shows for no device, used both to choose it and to compare the
    // stored name.
    const QString none = QStringLiteral("(no device)");
    // The dialog listens while it is open, so it opens the input that is stored.
    const auto inputWhileOpen = [&](ProgramRun& run, const QString& choice) {
        QString listening;
        QString shown;
        OpenProgramSettings(run, [&](TProgramSettings& dialog) {
            listening = inputs.OpenName();
            dialog.Pages()->setCurrentIndex(1);
            shown = dialog.ComboBox1->currentText();
            dialog.ComboBox1->setCurrentText(choice);
            // Choosing no device closes the input, so the open name becomes empty; any other
            // choice opens that port.
            EXPECT_EQ(inputs.OpenName(), choice == none ? QString() : choice) << "at once";
            if (choice == none)
                test::SavePicture(dialog, QStringLiteral("settings-no-midi-input.png"));
            dialog.BitBtn1->click();
        });
        return std::make_pair(listening, shown);
    };
    {
        ProgramRun run(installation, prompts, {}, withInputs);
        ASSERT_TRUE(run.started);
        EnterChords(run);
        // With no name stored yet, the first listed keyboard is opened and shown, although the
        // user then picks no device.
        EXPECT_EQ(inputWhileOpen(run, none),
                  std::make_pair(QStringLiteral("Keyboard"), QStringLiteral("Keyboard")))
            << "no name stored: the first keyboard listens and the list says so";
        // OK keeps the choice of no device, so nothing stays open after the dialog.
        EXPECT_TRUE(inputs.OpenName().isEmpty());
        EXPECT_TRUE(run.Close());
    }
    {
        ProgramRun run(installation, prompts, {}, withInputs);
        ASSERT_TRUE(run.started);
        // The stored choice is the list's own text for no device, not an empty name.
        EXPECT_EQ(run.program.App().ProgramSettings.MidiInDevice, none);
        EnterChords(run);
        // After the restart nothing listens and the list shows no device; choosing Pads opens it
        // before OK.
        EXPECT_EQ(inputWhileOpen(run, QStringLiteral("Pads")), std::make_pair(QString(), none))
            << "no device is still the choice after a restart";
        EXPECT_EQ(inputs.OpenName(), QStringLiteral("Pads"));
        EXPECT_TRUE(run.Close());
    }
    ProgramRun again(installation, prompts, {}, withInputs);
    ASSERT_TRUE(again.started);
    EnterChords(again);
    // The third start opens Pads at once, and the dialog shows it as the input in use.
    EXPECT_EQ(inputWhileOpen(again, QStringLiteral("Pads")),
              std::make_pair(QStringLiteral("Pads"), QStringLiteral("Pads")));
    EXPECT_TRUE(again.Close());
}

TEST(SettingsEndToEnd, CancelSetsBackTheDevicesAndVolumesChangedWhileTheDialogWasOpen)
{
    Installation installation;
    // Fake output devices, on the steady clock, record which port was opened and the MIDI volume
    // that was set.
    test::FakeDevices outputs(SteadyClock::Instance());
    ScriptedPrompts prompts;
    ProgramRun run(installation, prompts, {},
                   [&outputs](ProgramOptions& options) { options.MidiDevices = &outputs; });
    ASSERT_TRUE(run.started);
    const QString inForce = run.program.App().ProgramSettings.MidiOutDevice;
    // The fake devices offer Synth as the output in force at start.
    ASSERT_EQ(inForce, QStringLiteral("Synth"));
    const float waveLevel = run.program.AnswerSound().Volume();
    // The MIDI volume that the start set, kept to compare after Cancel.
    const std::optional<std::uint32_t> volume = outputs.volume;
    ASSERT_TRUE(volume.has_value()) << "the settings set the MIDI volume";
    OpenProgramSettings(run, [&](TProgramSettings& dialog) {
        dialog.Pages()->setCurrentIndex(1);
        dialog.ComboBox2->setCurrentText(QStringLiteral("Port A"));
        EXPECT_EQ(outputs.openedNames.back(), QStringLiteral("Port A")) << "opened at once";
        dialog.TrackBar4->setValue(40);
        // A level of 40 is written into both 16-bit halves of the volume value: 40 × 0x01000100 is
        // 0x28002800.
        EXPECT_EQ(*outputs.volume, 40U * 0x01000100U);
        dialog.Pages()->setCurrentIndex(3);
        dialog.TrackBar5->setValue(20);
        // TrackBar5 on page 3 lowers the answer sound's volume at once, before any OK.
        EXPECT_LT(run.program.AnswerSound().Volume(), waveLevel);
        test::SavePicture(dialog, QStringLiteral("settings-devices-changed.png"));
        // BitBtn2 is Cancel; the checks after it show that the port, the MIDI volume and the wave
        // volume are all set back.
        dialog.BitBtn2->click();
    });
    EXPECT_EQ(outputs.openedNames.back(), inForce);
    EXPECT_EQ(outputs.volume, volume);
    EXPECT_FLOAT_EQ(run.program.AnswerSound().Volume(), waveLevel);
    // Cancel also leaves the stored settings record with the device in force.
    EXPECT_EQ(run.program.App().ProgramSettings.MidiOutDevice, inForce);
    EXPECT_TRUE(run.Close());
}

TEST(SettingsEndToEnd, NoMidiInputChosenStaysNoneAcrossStartsAndAGoneDeviceKeepsItsName)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann")};
    prompts.defaultButton = PromptButton::No;
    // Each start gets its own fake input devices listing one port under the given name, and
    // returns the names the program opened during that run.
    const auto runWith = [&](const QString& port, const std::function<void(ProgramRun&)>& user) {
        test::FakeMidiInDevices inputs;
        inputs.ports = std::vector<MidiInPortInfo>{{1, port}};
        ProgramRun run(installation, prompts, {},
                       [&inputs](ProgramOptions& options) { options.MidiInDevices = &inputs; });
        if (!run.started) {
            ADD_FAILURE() << "the program did not start";
            // On a failed start the lambda still returns the opened names, so the checks after it
            // stay well defined.
            return inputs.opened;
        }
        EnterChords(run);
        user(run);
        EXPECT_TRUE(run.Close());
        return inputs.opened;
    };
    const QString none = QStringLiteral("(no device)");

    // The first start opens the only keyboard; the user turns MIDI input on and then chooses
    // no device.
    runWith(QStringLiteral("Keyboard"), [&](ProgramRun& run) {
        // The MIDIin1 menu entry toggles MIDI input, so it is triggered only when input is off.
        if (!run.program.App().ProgramSettings.MidiInputOn)
            MenuAction(run.Window(), "MIDIin1")->trigger();
        ASSERT_TRUE(run.program.App().ProgramSettings.MidiInputOn);
        OpenProgramSettings(run, [&](TProgramSettings& dialog) {
            dialog.Pages()->setCurrentIndex(1);
            EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("Keyboard"));
            dialog.ComboBox1->setCurrentText(none);
            // A name missing from the list would leave the old choice, so the choice of no device
            // is asserted before OK.
            ASSERT_EQ(dialog.ComboBox1->currentText(), none);
            dialog.BitBtn1->click();
        });
    });

    // Later starts with the keyboard still there open nothing, and the dialog says so.
    for (int start = 0; start < 2; ++start) {
        // The trace marks which of the two later starts a failure belongs to.
        SCOPED_TRACE(start);
        const std::vector<QString> opened =
            runWith(QStringLiteral("Keyboard"), [&](ProgramRun& run) {
                EXPECT_TRUE(run.program.App().ProgramSettings.MidiInputOn);
                OpenProgramSettings(run, [&](TProgramSettings& dialog) {
                    dialog.Pages()->setCurrentIndex(1);
                    EXPECT_EQ(dialog.ComboBox1->currentText(), none);
                    // Cancel is used here, so what the next start sees still comes from the choice
                    // stored in the first start.
                    dialog.BitBtn2->click();
                });
            });
        // The message is streamed only when the check fails, that is, when the vector is not
        // empty, so front() then has an element.
        EXPECT_TRUE(opened.empty()) << opened.front().toStdString();
    }

    // The keyboard chosen again is opened at the next start; when it is gone, nothing opens and
    // its name is kept for the day it comes back.
    runWith(QStringLiteral("Keyboard"), [&](ProgramRun& run) {
        OpenProgramSettings(run, [&](TProgramSettings& dialog) {
            dialog.Pages()->setCurrentIndex(1);
            // Choosing the keyboard again and pressing OK stores its name once more.
            dialog.ComboBox1->setCurrentText(QStringLiteral("Keyboard"));
            dialog.BitBtn1->click();
        });
    });
    // With the keyboard listed, the next start opens it.
    EXPECT_FALSE(runWith(QStringLiteral("Keyboard"), [](ProgramRun&) {}).empty());
    // With only another port listed, nothing opens, and the stored name stays the keyboard's.
    EXPECT_TRUE(runWith(QStringLiteral("Other"), [](ProgramRun& run) {
                    EXPECT_EQ(run.program.App().ProgramSettings.MidiInDevice,
                              QStringLiteral("Keyboard"));
                }).empty());
    // The name survives the start without the device, so the keyboard is still the stored choice.
    runWith(QStringLiteral("Keyboard"), [](ProgramRun& run) {
        EXPECT_EQ(run.program.App().ProgramSettings.MidiInDevice, QStringLiteral("Keyboard"));
    });
}

TEST(SettingsEndToEnd, TheDelayTestsSquareFlashesWithTheSequencersClicks)
{
    Installation installation;
    ScriptedPrompts prompts;
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    OpenProgramSettings(run, [&](TProgramSettings& dialog) {
        dialog.Pages()->setCurrentIndex(1);
        // The square's colour is read from the window role of its palette; white means no click is
        // being shown.
        const auto colour = [&dialog] { return dialog.Shape2->palette().color(QPalette::Window); };
        ASSERT_EQ(colour(), QColor(Qt::white));
        // BitBtn6 starts the delay test, and its caption turns into the stop text.
        dialog.BitBtn6->click();
        EXPECT_EQ(dialog.BitBtn6->text(), run.program.Strings().StrStop);
        // Each click's notification reaches the open dialog and the next click follows.
        EXPECT_TRUE(test::RunUntil([&] { return colour() == QColor(Qt::black); }));
        EXPECT_TRUE(test::RunUntil([&] { return colour() == QColor(Qt::white); }));
        // A second click stops the test and brings back its own caption.
        dialog.BitBtn6->click();
        EXPECT_EQ(dialog.BitBtn6->text(), run.program.Strings().StrDelayTest);
        dialog.BitBtn2->click();
    });
    // Once Cancel has closed the dialog, the program's model no longer counts it as open.
    EXPECT_FALSE(run.program.Model().SettingsDialogOpen);
    EXPECT_TRUE(run.Close());
}

TEST(SettingsEndToEnd, AHiddenTipLeavesItsWindowUntilTheSettingsOfferAllTipsAgain)
{
    Installation installation;
    ScriptedPrompts prompts;
    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    EnterChords(run);
    // SpeedButton10 of the chord window opens tip 0.
    QToolButton* staffTip = run.ChordWindow()->SpeedButton10;
    ASSERT_TRUE(staffTip->isVisible());

    QString shownText;
    // The tip dialog is run through the hook: its text is read, CheckBox1 hides this tip and
    // Button1 closes it.
    run.dialogs = [&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("Tipform"));
        auto& tip = static_cast<TTipform&>(dialog);
        tip.show();
        QApplication::processEvents();
        shownText = tip.Label1->text();
        test::SavePicture(tip, QStringLiteral("tip-in-the-program.png"));
        tip.CheckBox1->click();
        tip.Button1->click();
        return tip.result();
    };
    staffTip->click();
    run.dialogs = {};
    EXPECT_EQ(shownText, run.program.Strings().StrTips[0]);
    // A hidden tip also hides the button that opens it.
    EXPECT_FALSE(staffTip->isVisible());
    // Bit 0 of the tips mask belongs to tip 0; clearing it stores the tip as hidden.
    EXPECT_EQ(run.program.App().ProgramSettings.TipsMask & 1U, 0U);

    // Pushed setups keep it hidden; "Show all tips again" brings it back.
    run.Window().Button(MainControl::Speed2)->click();
    run.Window().Button(MainControl::Speed1)->click();
    EXPECT_FALSE(staffTip->isVisible());
    OpenProgramSettings(run, [](TProgramSettings& dialog) {
        dialog.Pages()->setCurrentIndex(2);
        // BitBtn7 on page 2 offers all tips again; after OK the mask is 255, every bit of its low
        // byte set.
        dialog.BitBtn7->click();
        dialog.BitBtn1->click();
    });
    EXPECT_EQ(run.program.App().ProgramSettings.TipsMask, 255U);
    EXPECT_TRUE(staffTip->isVisible());
    EXPECT_TRUE(run.Close());
}

TEST(SettingsEndToEnd, AFirstStartShowsTheWizardInTheLanguagesTextsAndKeepsItsChoices)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann")};
    std::vector<QString> pages;
    // Kept in a variable so the second start can swap it for a hook that fails on any dialog.
    std::function<int(QDialog&)> wizard = [&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("ConfigWizardForm"));
        auto& window = static_cast<TConfigWizard&>(dialog);
        window.show();
        QApplication::processEvents();
        // The first page's caption is kept, and the caption of the second after Next, to check the
        // page order.
        pages.push_back(window.Caption2->text());
        EXPECT_FALSE(window.ComboBox1->currentText().isEmpty()) << "the output in force";
        test::SavePicture(window, QStringLiteral("wizard-first-start-1.png"));
        // Button2 moves on; on the last page its caption is Finish and a second click ends the
        // wizard.
        window.Button2->click();
        QApplication::processEvents();
        pages.push_back(window.Caption1->text());
        EXPECT_EQ(window.Button2->text(), QStringLiteral("Finish"));
        // SpeedButton2 picks the instrument; the stored pairs below are compared with the
        // guitar's.
        window.SpeedButton2->click();
        test::SavePicture(window, QStringLiteral("wizard-first-start-2.png"));
        window.Button2->click();
        return window.result();
    };
    const auto offerWizard = [&](ProgramOptions& options) {
        options.OfferConfigWizard = true;
        // The wizard runs through the program's own dialog hook, since it opens during start,
        // before the test's run object hands dialogs to the test.
        options.RunDialog = [&wizard](QDialog& dialog) { return wizard(dialog); };
    };
    {
        ProgramRun run(installation, prompts, {}, offerWizard);
        ASSERT_TRUE(run.started);
        EXPECT_EQ(pages, (std::vector<QString>{QStringLiteral("Sound"),
                                               QStringLiteral("Your instrument")}));
        const int height = QGuiApplication::primaryScreen()->geometry().height();
        // The answer input pair that the guitar gives depends on the screen height, so the
        // expected value is worked out from the same height.
        const auto pair = AnswerInputPair(WizardInstrument::Guitar, height);
        const TSettingsRec& settings = run.program.App().ProgramSettings;
        // Kinds 1 to 10 each receive the instrument's pair.
        for (std::size_t kind = 1; kind <= 10; ++kind)
            EXPECT_EQ(settings.KindPairs[kind],
                      (std::array<std::uint8_t, 2>{pair.first, pair.second}))
                << kind;
        // Entry 0 is outside the range the wizard sets, and its first byte stays 1.
        EXPECT_EQ(settings.KindPairs[0][0], 1);
        EXPECT_TRUE(QFileInfo::exists(installation.DataFile(QStringLiteral("Setting.dat"))))
            << "the finished wizard's choices are stored";
        EXPECT_TRUE(run.Close());
    }
    // The next start is no first run and the wizard was finished: none is shown.
    wizard = [](QDialog& dialog) {
        ADD_FAILURE() << "a dialog: " << dialog.objectName().toStdString();
        return static_cast<int>(QDialog::Rejected);
    };
    ProgramRun again(installation, prompts, {}, offerWizard);
    ASSERT_TRUE(again.started);
    // A finished wizard is no longer pending at the next start.
    EXPECT_FALSE(again.program.Features().WizardPending());
    EXPECT_TRUE(again.Close());
}

/// A run of rows with dark ink in the start menu's text area: where it begins, how tall.
struct InkBand
{
    int Top;
    int Height;
};

/// The runs of rows with dark ink in the text area, top to bottom (its frame left out).
std::vector<InkBand> InkBands(const QImage& image)
{
    // Rows whose ink continues into the next row add to the current band; the first row without
    // ink closes it.
    std::vector<InkBand> bands;
    int run = 0;
    // Row 0, the last row and the two columns at each side are skipped, since they belong to the
    // frame.
    for (int y = 1; y < image.height() - 1; ++y) {
        bool ink = false;
        for (int x = 2; x < image.width() - 2 && !ink; ++x)
            ink = QColor(image.pixel(x, y)).lightness() < 110;
        if (ink) {
            ++run;
        } else if (run > 0) {
            // For example, ink on rows 10 to 22 and none on row 23 gives a band with its top at 10
            // and a height of 13.
            bands.push_back({y - run, run});
            run = 0;
        }
    }
    return bands;
}

TEST(SettingsEndToEnd, TheWelcomeTextReadsAsSeparateLinesBehindTheWizardAndOnceStarted)
{
    Installation installation;
    ScriptedPrompts prompts;
    prompts.texts = {QStringLiteral("Ann")};
    // The measure is built from the application's font at 10 points, bold, so it matches the size
    // the welcome text is drawn at.
    QFont textFont = QApplication::font();
    textFont.setPointSize(10);
    textFont.setBold(true);
    const int lineHeight = QFontMetrics(textFont).height();
    // Each line's ink stays within its own line, one line's height below the one before.
    const auto expectSeparateLines = [lineHeight](QWidget& area, const QString& picture) {
        SCOPED_TRACE(picture.toStdString());
        const std::vector<InkBand> bands = InkBands(area.grab().toImage());
        test::SavePicture(area, picture);
        // Fewer than four bands would mean the welcome text was not drawn or its lines ran
        // together.
        ASSERT_GE(bands.size(), 4U) << "the welcome text is drawn";
        std::vector<int> pitches;
        for (std::size_t k = 0; k < bands.size(); ++k) {
            // A band taller than one line means two lines' ink touches, that is, the lines were
            // written over each other.
            EXPECT_LE(bands[k].Height, lineHeight) << "lines written over each other";
            if (k > 0)
                pitches.push_back(bands[k].Top - bands[k - 1].Top);
        }
        // A line of small letters begins a little lower than one of capitals: the usual
        // distance from one line to the next is a whole line's height.
        std::sort(pitches.begin(), pitches.end());
        // The median of the sorted distances from each band's top to the next is used, so a single
        // low start of small letters cannot fail the check.
        EXPECT_GE(pitches[pitches.size() / 2], lineHeight - 2) << "lines drawn too close";
    };
    bool sawWizard = false;
    const auto offerWizard = [&](ProgramOptions& options) {
        options.OfferConfigWizard = true;
        options.RunDialog = [&](QDialog& dialog) {
            // The menu stands behind the wizard of a first start, not started yet.
            sawWizard = true;
            QWidget* area = nullptr;
            // The start menu can be a top-level window or a child of one, so both are searched; if
            // there are several, the last one found is used.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* menu = qobject_cast<TMenuDialog*>(top);
                if (menu == nullptr)
                    menu = top->findChild<TMenuDialog*>();
                if (menu != nullptr)
                    area = menu->PaintBox1();
            }
            EXPECT_NE(area, nullptr);
            if (area != nullptr)
                expectSeparateLines(*area, QStringLiteral("start-menu-behind-wizard.png"));
            // The wizard is rejected, so the run goes on without its choices and the menu is
            // checked again once started.
            dialog.reject();
            return static_cast<int>(QDialog::Rejected);
        };
    };
    ProgramRun run(installation, prompts, {}, offerWizard);
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(sawWizard);
    // The window is maximised and events are handled, so the menu's text is drawn at its final
    // size before it is grabbed.
    run.Window().showMaximized();
    QApplication::processEvents();
    expectSeparateLines(*run.program.StartMenu().PaintBox1(),
                        QStringLiteral("start-menu-started.png"));
    EXPECT_TRUE(run.Close());
}

class RecordingOpener final : public IDocumentOpener
{
public:
    // Every address asked for is recorded in order, and the answer is whatever opens holds.
    bool OpenDocument(const QString& address) override
    {
        opened.push_back(address);
        return opens;
    }
    std::vector<QString> opened;
    bool opens = true; ///< false: a desktop without a browser or mail program
};

TEST(SettingsEndToEnd, TheHelpMenusAndTheStartMenusLinksOpenThroughTheDesktop)
{
    Installation installation;
    RecordingOpener opener;
    ScriptedPrompts prompts;
    ProgramRun run(installation, prompts, {},
                   [&opener](ProgramOptions& options) { options.Links = &opener; });
    ASSERT_TRUE(run.started);
    EXPECT_EQ(MenuAction(run.Window(), "PellivarkWeb1")->text(),
              QStringLiteral("Pellivark on the &web..."));
    // Both Help entries are triggered in turn, and each should pass its address to the opener.
    MenuAction(run.Window(), "PellivarkWeb1")->trigger();
    MenuAction(run.Window(), "Reportbugsandsuggestions1")->trigger();
    QLabel* link = run.program.StartMenu().Label4();
    // A release of the left mouse button near the label's corner is what opens the label's link;
    // no press is needed for it.
    const QPointF at(2, 2);
    QMouseEvent release(QEvent::MouseButtonRelease, at, link->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(link, &release);
    // The start menu's link opens the same web address as the Help entry, in third place.
    EXPECT_EQ(opener.opened,
              (std::vector<QString>{QStringLiteral("https://www.pellivark.example"),
                                    QStringLiteral("mailto:support@pellivark.example"),
                                    QStringLiteral("https://www.pellivark.example")}));
    EXPECT_TRUE(run.Close());
}

// Without a browser or mail program nothing opens: the user is told, and shown the address to
// copy, for each of the links.
TEST(SettingsEndToEnd, ALinkTheDesktopCannotOpenIsToldWithItsAddress)
{
    Installation installation;
    RecordingOpener opener;
    opener.opens = false;
    ScriptedPrompts prompts;
    ProgramRun run(installation, prompts, {},
                   [&opener](ProgramOptions& options) { options.Links = &opener; });
    ASSERT_TRUE(run.started);
    // Info prompts shown at start are counted first, so that only the three caused by the links
    // are checked.
    const int before = prompts.Count(QStringLiteral("info"));
    MenuAction(run.Window(), "PellivarkWeb1")->trigger();
    MenuAction(run.Window(), "Reportbugsandsuggestions1")->trigger();
    QLabel* link = run.program.StartMenu().Label4();
    const QPointF at(2, 2);
    QMouseEvent release(QEvent::MouseButtonRelease, at, link->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(link, &release);
    ASSERT_EQ(prompts.Count(QStringLiteral("info")), before + 3);
    // The links' three messages are the last three prompts asked.
    const std::size_t first = prompts.asked.size() - 3;
    // Each message ends with a new line and the address to copy; the mail link is shown without
    // its mailto scheme.
    const char* const addresses[] = {"\nhttps://www.pellivark.example",
                                     "\nsupport@pellivark.example",
                                     "\nhttps://www.pellivark.example"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString& told = prompts.asked[first + i].text;
        EXPECT_TRUE(told.startsWith(run.program.Strings().StrLinkNotOpened)) << told.toStdString();
        EXPECT_TRUE(told.endsWith(QString::fromLatin1(addresses[i]))) << told.toStdString();
    }
    EXPECT_TRUE(run.Close());
}

TEST(SettingsEndToEnd, ADamagedRecordFillsAValidDialogAndALanguageThatCannotBeReadKeepsTheOld)
{
    Installation installation;
    ScriptedPrompts prompts;
    {
        // The first run writes the program's files and the settings record, which the damaged
        // record then replaces.
        ProgramRun run(installation, prompts);
        ASSERT_TRUE(run.started);
        EXPECT_TRUE(run.Close());
    }
    // The stored record damaged in every field the dialog shows.
    TSettingsRec damaged = DefaultSettings();
    damaged.UserId = 1;
    damaged.PianoVoice = {40, 300, 999, 200};
    damaged.ClapSound = {9, 500, 255, 300};
    damaged.BeatSound = {77, 129, 1000, 0xFFFF};
    damaged.OutputDelay = 70000;
    damaged.RhythmSpacing = 40;
    damaged.WaveOutVolume = 9999;
    damaged.MidiOutVolume = 0xFFFF;
    damaged.RemoteNotes = {200, 201, 202, 203, 204};
    damaged.MidiOutDevice = QStringLiteral("A port long gone");
    damaged.Language = QStringLiteral("Klingon");
    const auto bytes = EncodeSettingsRec(damaged);
    ASSERT_TRUE(installation.data.Write(QStringLiteral("Data/Setting.dat"),
                                        std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    // An empty language file that the dialog lists, removed later while the dialog is still open.
    ASSERT_TRUE(installation.program.Write(QStringLiteral("Language/Vanishing.LAN"),
                                           std::vector<std::uint8_t>{}));

    ProgramRun run(installation, prompts);
    ASSERT_TRUE(run.started);
    // A language with no file at start falls back to English.
    EXPECT_EQ(run.program.App().ProgramSettings.Language, QStringLiteral("English"));
    // The prompts of the start are cleared, so the error count below covers only what follows.
    prompts.asked.clear();
    OpenProgramSettings(run, [&](TProgramSettings& dialog) {
        // Each value beyond its range is shown at the end of the range its control allows, rather
        // than being rejected.
        EXPECT_EQ(dialog.UpDown1->value(), 16);
        EXPECT_EQ(dialog.ComboBox3->currentIndex(), 127);
        EXPECT_EQ(dialog.UpDown5->value(), 127);
        EXPECT_EQ(dialog.ComboBox6->currentIndex(), 127);
        EXPECT_EQ(dialog.UpDown4->value(), 16);
        // 70000 is 0x11170, whose low 16 bits are 0x1170, or 4464, and this is then held at 400.
        EXPECT_EQ(dialog.UpDown10->value(), 400) << "the low 16 bits of 70000, at most 400";
        EXPECT_EQ(dialog.TrackBar1->value(), 3);
        // Note 200 is held at 127, which shows as G8 in the naming where 62 is D3.
        EXPECT_EQ(dialog.ControlNoteEdits[0]->text(), QStringLiteral("G8"));
        // A device the system no longer lists leaves the output list with no row chosen.
        EXPECT_EQ(dialog.ComboBox2->currentIndex(), -1) << "a device no longer listed";
        EXPECT_EQ(dialog.ComboBox10->currentText(), QStringLiteral("English"));
        // The language file goes away while the dialog lists it.
        dialog.ComboBox10->setCurrentText(QStringLiteral("Vanishing"));
        // The file is removed after it was chosen and before OK, so loading it fails.
        EXPECT_TRUE(
            QFile::remove(installation.program.File(QStringLiteral("Language/Vanishing.LAN"))));
        dialog.BitBtn1->click();
    });
    // The failed load gives one error prompt; the menus and the item area keep English.
    EXPECT_EQ(prompts.Count(QStringLiteral("error")), 1) << "the loader says the file is missing";
    EXPECT_EQ(MenuAction(run.Window(), "Filer1")->text(), QStringLiteral("&File"));
    EXPECT_EQ(ItemAreaLanguage(run.program.Items()), QStringLiteral("English"));
    EXPECT_TRUE(run.program.StartMenuService().WelcomeLine().has_value())
        << "the start menu keeps its welcome text";

    const TSettingsRec& stored = run.program.App().ProgramSettings;
    // The record taken over by OK has every sound's fields within MIDI's ranges, those not shown
    // in the dialog included.
    for (const SoundRec* sound : {&stored.PianoVoice, &stored.GuitarVoice, &stored.ClapSound,
                                  &stored.BeatSound, &stored.FirstBeatSound}) {
        EXPECT_LE(sound->Channel, 15);
        EXPECT_LE(sound->Program, 127);
        EXPECT_LE(sound->Velocity, 127);
        EXPECT_LE(sound->Note, 127);
    }
    EXPECT_LE(stored.RhythmSpacing, 3);
    EXPECT_EQ(stored.OutputDelay, 400);
    for (const std::uint8_t note : stored.RemoteNotes)
        EXPECT_LE(note, 127);
    // The missing device's name stays stored, though the list could not show it.
    EXPECT_EQ(stored.MidiOutDevice, QStringLiteral("A port long gone")) << "kept for its return";
    EXPECT_TRUE(run.Close());
}

} // namespace
} // namespace pv
