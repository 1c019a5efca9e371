// Applying and storing the program settings against recording windows and devices.
#include "SettingsFixture.h"
#include "shell/commands/CommandRegistry.h"
#include "shell/settings/SettingsMenuCommands.h"

#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace pv::test {
namespace {

/// The ticks the MIDI menu's rows show for the settings in force.
std::map<QString, bool> MenuTicks(TSettingsRec& settings)
{
    // Records only the checked state each command reports, keyed by command id; enabled states are
    // dropped because only the menu ticks are compared.
    struct Ticks final : ICommandView
    {
        void ShowCommandEnabled(const QString&, bool) override {}
        void ShowCommandChecked(const QString& id, bool on) override { checked[id] = on; }
        std::map<QString, bool> checked;
    } view;
    // The commands are registered against the given settings, so the ticks read back reflect that
    // record and not the fixture's own copy.
    CommandRegistry registry;
    SettingsMenuCommands menu(settings, [] {});
    EXPECT_TRUE(menu.Register(registry));
    // The view is set before Refresh so that the states Refresh reports reach this recorder.
    registry.SetView(&view);
    registry.Refresh();
    std::map<QString, bool> ticks;
    // A command that never reported a checked state reads as false here, because
    // std::map::operator[] inserts a value-initialised bool.
    for (const char* id : {"Autonewquest1", "Showkeyname1", "MIDIin1"})
        ticks[QString::fromLatin1(id)] = view.checked[QString::fromLatin1(id)];
    return ticks;
}

using Applier = SettingsFixture;

// Live values and stored values come in different integer types; turning both into decimal text
// lets one comparison cover every field.
QString Text(std::int64_t n)
{
    return QString::number(n);
}

// The enum's underlying value, which is the byte form the live tool placement and the stored
// record hold.
std::uint8_t Code(ToolDock dock)
{
    return static_cast<std::uint8_t>(dock);
}

/// One stored field: a live value to keep, another to lose it to, where each side shows it.
struct StoredField
{
    // Shown by SCOPED_TRACE, so a failing field can be told apart among the many generated ones.
    std::string name;
    // Puts the value to keep into the live state; it differs from the default, which the test
    // checks against the stored record.
    std::function<void(Applier&)> setLive;
    // Overwrites the live value with a different one, so only a real apply from the stored record
    // can bring the kept value back.
    std::function<void(Applier&)> resetLive;
    // Reads the live value as text. The test captures it after every setter has run, then compares
    // against it after the apply.
    std::function<QString(Applier&)> live;
    // Reads the same field from a settings record, so both the default record and the stored
    // record can be checked.
    std::function<QString(const TSettingsRec&)> stored;
};

/// Every field the store takes from the live state, each with a value of its own that is not
/// its default.
std::vector<StoredField> StoredFields()
{
    std::vector<StoredField> fields;
    using Bounds = std::int32_t WindowBounds::*;
    // Pointers to members let one loop build the four main-window bound fields, paired by index
    // with the record's fields below.
    const std::array<std::pair<const char*, Bounds>, 4> bounds{
        {{"MainLeft", &WindowBounds::Left},
         {"MainTop", &WindowBounds::Top},
         {"MainWidth", &WindowBounds::Width},
         {"MainHeight", &WindowBounds::Height}}};
    using RecBounds = std::int32_t TSettingsRec::*;
    // These must stay in the same order as the bounds array above, since index k ties each live
    // field to its record field.
    const std::array<RecBounds, 4> recBounds{&TSettingsRec::MainLeft, &TSettingsRec::MainTop,
                                             &TSettingsRec::MainWidth, &TSettingsRec::MainHeight};
    for (std::size_t k = 0; k < bounds.size(); ++k) {
        const Bounds field = bounds[k].second;
        const RecBounds recField = recBounds[k];
        // Gives each bound its own value: k = 0..3 gives 101, 112, 123, 134. A field stored into
        // its neighbour's slot would then show up as a mismatch.
        const auto value = static_cast<std::int32_t>(101 + 11 * k);
        fields.push_back({bounds[k].first, [=](Applier& f) { f.ui.bounds.*field = value; },
                          [=](Applier& f) { f.ui.bounds.*field = -1; },
                          [=](Applier& f) { return Text(f.ui.bounds.*field); },
                          [=](const TSettingsRec& r) { return Text(r.*recField); }});
    }
    // Minimized is kept and Normal is the value it is lost to, so the stored state must differ
    // from the normal one.
    fields.push_back({"MainState", [](Applier& f) { f.ui.state = WindowShowState::Minimized; },
                      [](Applier& f) { f.ui.state = WindowShowState::Normal; },
                      [](Applier& f) { return Text(static_cast<int>(f.ui.state)); },
                      [](const TSettingsRec& r) { return Text(r.MainState); }});

    using ToolField = std::int32_t ToolWindowPlacement::*;
    const std::array<std::pair<const char*, ToolField>, 6> toolFields{{
        {"Left", &ToolWindowPlacement::Left},
        {"Top", &ToolWindowPlacement::Top},
        {"Width", &ToolWindowPlacement::Width},
        {"Height", &ToolWindowPlacement::Height},
        {"DockRow", &ToolWindowPlacement::DockRow},
        {"DockPos", &ToolWindowPlacement::DockPos},
    }};
    // Not one of them where the defaults have it: (1, 1, 1, 3, 3, 3).
    const std::array<ToolDock, kToolWindowCount> docks{ToolDock::Bottom,   ToolDock::Floating,
                                                       ToolDock::Bottom,   ToolDock::Top,
                                                       ToolDock::Floating, ToolDock::Top};
    for (std::size_t i = 0; i < kToolWindowCount; ++i) {
        for (std::size_t k = 0; k < toolFields.size(); ++k) {
            const auto [label, field] = toolFields[k];
            // Distinct values for every tool field: 7k stays below 100, so window 2's Height (k =
            // 3) is 1233 and cannot equal any other window's value.
            const auto value = static_cast<std::int32_t>(1000 + 100 * i + 7 * k);
            fields.push_back(
                {"ToolWindows[" + std::to_string(i) + "]." + label,
                 [=](Applier& f) { f.ui.tools[i].*field = value; },
                 [=](Applier& f) { f.ui.tools[i].*field = -5; },
                 [=](Applier& f) { return Text(f.ui.tools[i].*field); },
                 [=](const TSettingsRec& r) { return Text(r.ToolWindows[i].*field); }});
        }
        // Each dock value is chosen off its default, per the comment above, so the non-default
        // check on the stored record holds.
        const ToolDock dock = docks[i];
        // The reset value always differs from the kept one: Top is lost to Bottom, while Bottom
        // and Floating are lost to Top.
        const ToolDock other = dock == ToolDock::Top ? ToolDock::Bottom : ToolDock::Top;
        fields.push_back({"ToolWindows[" + std::to_string(i) + "].Dock",
                          [=](Applier& f) { f.ui.tools[i].Dock = Code(dock); },
                          [=](Applier& f) { f.ui.tools[i].Dock = Code(other); },
                          [=](Applier& f) { return Text(f.ui.tools[i].Dock); },
                          [=](const TSettingsRec& r) { return Text(r.ToolWindows[i].Dock); }});
    }

    const TSettingsRec defaults = DefaultSettings();
    for (std::size_t j = 0; j < kResultColumnCount; ++j) {
        // The inverse of the default flag, so the stored flag can only match if the live value
        // really reached the record.
        const bool shown = defaults.ResultColumns[j].Shown == 0;
        // Widths 33, 38, 43 and so on, one per column. The reset width of 0 differs from all of
        // them.
        const auto width = static_cast<std::int32_t>(33 + 5 * j);
        fields.push_back({"ResultColumns[" + std::to_string(j) + "].Shown",
                          [=](Applier& f) { f.ui.columns[j].Shown = shown; },
                          [=](Applier& f) { f.ui.columns[j].Shown = !shown; },
                          [=](Applier& f) { return Text(f.ui.columns[j].Shown ? 1 : 0); },
                          [=](const TSettingsRec& r) { return Text(r.ResultColumns[j].Shown); }});
        fields.push_back({"ResultColumns[" + std::to_string(j) + "].Width",
                          [=](Applier& f) { f.ui.columns[j].Width = width; },
                          [=](Applier& f) { f.ui.columns[j].Width = 0; },
                          [=](Applier& f) { return Text(f.ui.columns[j].Width); },
                          [=](const TSettingsRec& r) { return Text(r.ResultColumns[j].Width); }});
    }

    // value_or(-1) makes an unset ticked period read as -1, which no stored index will match.
    fields.push_back({"ResultPeriodIndex", [](Applier& f) { f.ui.tickedPeriod = 4; },
                      [](Applier& f) { f.ui.tickedPeriod = 0; },
                      [](Applier& f) { return Text(f.ui.tickedPeriod.value_or(-1)); },
                      [](const TSettingsRec& r) { return Text(r.ResultPeriodIndex); }});
    // The language is read from the item tables' header, not from a setting field, so storing must
    // take it from there.
    fields.push_back({"Language",
                      [](Applier& f) { SetItemAreaLanguage(f.items, QStringLiteral("Dansk")); },
                      [](Applier& f) { SetItemAreaLanguage(f.items, QStringLiteral("Svenska")); },
                      [](Applier& f) { return ItemAreaLanguage(f.items); },
                      [](const TSettingsRec& r) { return r.Language; }});
    fields.push_back({"MidiOutVolume", [](Applier& f) { f.midiOut.SetVolume(77); },
                      [](Applier& f) { f.midiOut.SetVolume(3); },
                      [](Applier& f) {
                          std::uint8_t v = 0;
                          // A volume that cannot be read turns into text that no stored number can
                          // equal, so the comparison then fails instead of passing by chance.
                          return f.midiOut.GetVolume(v) ? Text(v) : QStringLiteral("unknown");
                      },
                      [](const TSettingsRec& r) { return Text(r.MidiOutVolume); }});
    fields.push_back({"WaveOutVolume", [](Applier& f) { SetWaveOutVolume(f.waveOut, 55); },
                      [](Applier& f) { SetWaveOutVolume(f.waveOut, 200); },
                      [](Applier& f) {
                          std::uint8_t v = 0;
                          return GetWaveOutVolume(f.waveOut, v) ? Text(v)
                                                                : QStringLiteral("unknown");
                      },
                      [](const TSettingsRec& r) { return Text(r.WaveOutVolume); }});
    return fields;
}

TEST_F(Applier, EveryStoredFieldComesBackAfterStoreAndApply)
{
    ProgramSettingsApplier applier = MakeApplier();
    // Applying first opens the MIDI output, which the MIDI volume field needs before its setter
    // can take effect.
    ASSERT_TRUE(applier.ApplyProgramSettings().Ok()); // the MIDI output is open from here on
    const std::vector<StoredField> fields = StoredFields();
    for (const StoredField& field : fields)
        field.setLive(*this);
    // Expected values are taken only after every setter has run, so any setter that changes
    // another field's live value is already reflected.
    std::vector<QString> expected;
    for (const StoredField& field : fields)
        expected.push_back(field.live(*this));

    // Passing false stores into the current user's record; the template record is written only
    // when true is passed.
    ASSERT_TRUE(applier.StoreProgramSettings(false).Ok());
    const std::optional<TSettingsRec> stored = StoredRecord();
    ASSERT_TRUE(stored);
    for (const StoredField& field : fields)
        field.resetLive(*this);
    app.ProgramSettings = DefaultSettings();
    ASSERT_TRUE(applier.ApplyProgramSettings().Ok());

    for (std::size_t k = 0; k < fields.size(); ++k) {
        SCOPED_TRACE(fields[k].name);
        EXPECT_NE(fields[k].stored(DefaultSettings()), fields[k].stored(*stored))
            << "the value kept must not be the default";
        // A live value reading "none" is expected to be stored as "0"; every other value must
        // appear in the record exactly as the live state showed it.
        EXPECT_EQ(fields[k].stored(*stored),
                  expected[k] == QStringLiteral("none") ? QStringLiteral("0") : expected[k]);
        // The apply has to restore every live value that resetLive overwrote.
        EXPECT_EQ(fields[k].live(*this), expected[k]);
    }
}

TEST_F(Applier, FieldsThatOnlyApplyReachTheirWindowsAndDevices)
{
    TSettingsRec settings = DefaultSettings();
    settings.FontName = QStringLiteral("Liberation Serif");
    settings.FontSize = 13;
    // Font style bits go to the main font unchanged; the spread font is expected to equal the main
    // font.
    settings.FontStyle = 0b0101;
    settings.BackgroundColor = 0x00123456;
    settings.AutoNewQuestion = true;
    settings.ShowKeyName = false;
    settings.AutoNewQuestionDelay = 7;
    settings.TipsMask = 0x00A5;
    // 0x10000 + 250 has low 16 bits of 250, which is the only delay the sequencer should receive.
    settings.OutputDelay = 0x10000 + 250; // only the low 16 bits count
    // The low byte 0x34 is expected in the high byte of both 16-bit halves: 0x34003400.
    settings.WaveOutVolume = 0x1234;      // only the low byte counts
    settings.MidiOutDevice = QStringLiteral("Port A");
    // The MIDI volume is handled the same way: low byte 0x50 becomes 0x50005000.
    settings.MidiOutVolume = 0x0150;
    settings.MidiInputOn = true;
    settings.MidiInDevice = QStringLiteral("Keyboard");
    settings.RemoteNotes = {36, 38, 40, 41, 200};
    SaveAsUser(settings);
    // Note 99 is not among the remote notes, so its absence after the apply shows that the set was
    // replaced.
    controlNotes.set(99);

    ASSERT_TRUE(MakeApplier().ApplyProgramSettings().Ok());

    EXPECT_EQ(ui.mainFont, (FontSpec{QStringLiteral("Liberation Serif"), 13, 0b0101}));
    EXPECT_EQ(ui.spreadFont, ui.mainFont);
    EXPECT_EQ(ui.colour, 0x00123456U);
    EXPECT_EQ(MenuTicks(app.ProgramSettings),
              (std::map<QString, bool>{{QStringLiteral("Autonewquest1"), true},
                                       {QStringLiteral("Showkeyname1"), false},
                                       {QStringLiteral("MIDIin1"), true}}));
    // Each delay in this file maps to seconds × 1000 + 100 milliseconds: 7 gives 7100, 2 gives
    // 2100, 9 gives 9100.
    EXPECT_EQ(ui.timerInterval, 7100);
    EXPECT_EQ(ui.tipsMask, 0x00A5U);
    EXPECT_EQ(sequencer.delays, std::vector<std::uint16_t>{250});
    EXPECT_EQ(waveOut.packed, 0x34003400U);
    ASSERT_FALSE(devices.openedNames.empty());
    EXPECT_EQ(devices.openedNames.back(), QStringLiteral("Port A"));
    EXPECT_EQ(devices.volume, 0x50005000U);
    EXPECT_EQ(midiIn.selected, std::vector<QString>{QStringLiteral("Keyboard")});
    ControlNoteSet expectedNotes;
    for (const int note : {36, 38, 40, 41, 200})
        expectedNotes.set(static_cast<std::size_t>(note));
    EXPECT_EQ(controlNotes, expectedNotes) << "the set is replaced, not added to";
    // Each of these three steps must run exactly once during a single apply.
    EXPECT_EQ(std::count(log.begin(), log.end(), "MetroClick"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "SpeedButton12Click"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "ShowConfigWizard"), 1);
}

TEST_F(Applier, StepsRunInTheirOrderAndTheDocksUpdateOnlyInsideTheirBracket)
{
    TSettingsRec settings = DefaultSettings();
    settings.MidiInputOn = true;
    SaveAsUser(settings);

    ASSERT_TRUE(MakeApplier().ApplyProgramSettings().Ok());

    // All six tool windows are placed between the dock bracket calls. Then come the result
    // columns, fonts, colour, device steps and language steps, and the window bounds and state
    // near the end.
    const CallLog expected{"BeginDockUpdate",       "PlaceToolWindow",
                           "PlaceToolWindow",       "PlaceToolWindow",
                           "PlaceToolWindow",       "PlaceToolWindow",
                           "PlaceToolWindow",       "EndDockUpdate",
                           "SetResultColumn",       "SetResultColumn",
                           "SetResultColumn",       "SetResultColumn",
                           "SetResultColumn",       "SetResultColumn",
                           "SetResultColumn",       "SetResultColumn",
                           "SetMainWindowFont",     "ApplyFontToForms",
                           "ApplyColorToForms",     "MetroClick",
                           "SpeedButton12Click",    "SetAutoNewQuestTimerInterval",
                           "ApplyShownControls",    "SetOutputDelay",
                           "SetWaveOutVolume",      "ShowConfigWizard",
                           "LoadLanguageFile",      "SetHelpFile",
                           "MidiIn.AddPlaceholder", "MidiIn.SelectByName",
                           "SetMainWindowBounds",   "SetMainWindowState",
                           "ChooseStatisticsPeriod"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(ui.placedInsideDockUpdate);
    // A depth back at 0 shows that every BeginDockUpdate was matched by an EndDockUpdate.
    EXPECT_EQ(ui.dockDepth, 0);
}

TEST_F(Applier, DockCodeOutsideTheThreeLeavesTheBarWhereItIs)
{
    TSettingsRec settings = DefaultSettings();
    // Code 2 is not a dock code. Window 1 must keep its live Bottom dock, while its Left bound is
    // still applied.
    settings.ToolWindows[1].Dock = 2;
    settings.ToolWindows[1].Left = 321;
    // 0 is a valid code for Floating, unlike 2 and 255.
    settings.ToolWindows[2].Dock = 0;
    settings.ToolWindows[4].Dock = 255;
    SaveAsUser(settings);
    ui.tools[1].Dock = Code(ToolDock::Bottom);
    ui.tools[4].Dock = Code(ToolDock::Floating);

    ASSERT_TRUE(MakeApplier().ApplyProgramSettings().Ok());

    EXPECT_EQ(ui.tools[1].Dock, Code(ToolDock::Bottom));
    EXPECT_EQ(ui.tools[1].Left, 321) << "the bounds are applied all the same";
    EXPECT_EQ(ui.tools[2].Dock, Code(ToolDock::Floating));
    EXPECT_EQ(ui.tools[4].Dock, Code(ToolDock::Floating));
    // Windows 0 and 3 keep their default codes, 1 (Top) and 3 (Bottom).
    EXPECT_EQ(ui.tools[0].Dock, Code(ToolDock::Top));
    EXPECT_EQ(ui.tools[3].Dock, Code(ToolDock::Bottom));
}

TEST_F(Applier, ClosingMaximisedStoresTheStateAndKeepsTheLastNormalBounds)
{
    TSettingsRec settings = DefaultSettings();
    settings.MainLeft = 40;
    settings.MainTop = 50;
    settings.MainWidth = 800;
    settings.MainHeight = 600;
    settings.MainState = 0;
    SaveAsUser(settings);
    ProgramSettingsApplier applier = MakeApplier();
    ASSERT_TRUE(applier.ApplyProgramSettings().Ok());
    // The window is maximised at full-screen size after the apply. The store must record the
    // maximised state but keep the bounds last applied in the normal state.
    ui.state = WindowShowState::Maximized;
    ui.bounds = WindowBounds{0, 0, 1920, 1080};

    ASSERT_TRUE(applier.StoreProgramSettings(false).Ok());

    const std::optional<TSettingsRec> stored = StoredRecord();
    ASSERT_TRUE(stored);
    // 2 is the stored code for the maximised state, as this test expects.
    EXPECT_EQ(stored->MainState, 2);
    EXPECT_EQ(
        (WindowBounds{stored->MainLeft, stored->MainTop, stored->MainWidth, stored->MainHeight}),
        (WindowBounds{40, 50, 800, 600}));
}

TEST_F(Applier, MissingLanguageFileBecomesEnglishInTheSettingsAndTheItemHeader)
{
    TSettingsRec settings = DefaultSettings();
    // No file exists for this language, so the apply falls back to English in both the settings
    // and the item header.
    settings.Language = QStringLiteral("Klingon");
    SaveAsUser(settings);

    ASSERT_TRUE(MakeApplier().ApplyProgramSettings().Ok());

    EXPECT_EQ(app.ProgramSettings.Language, QStringLiteral("English"));
    EXPECT_EQ(ItemAreaLanguage(items), QStringLiteral("English"));
    ASSERT_EQ(languageLoads.size(), 1U);
    // Only the English file is loaded; the missing language is not attempted as a recorded load.
    EXPECT_EQ(languageLoads[0].first, LanguageFolder() + QStringLiteral("English.LAN"));
    EXPECT_EQ(languageLoads[0].second, 0xFF);
}

TEST_F(Applier, LanguageAndHelpFilesAreFoundWhateverTheCaseOfTheirNames)
{
    // The file names differ in case from the setting "Norsk". The paths expected below keep each
    // name exactly as it is on disk.
    PutLanguageFile(QStringLiteral("norsk.lan"));
    PutLanguageFile(QStringLiteral("NORSK.hlp"));
    TSettingsRec settings = DefaultSettings();
    settings.Language = QStringLiteral("Norsk");
    SaveAsUser(settings);

    ASSERT_TRUE(MakeApplier().ApplyProgramSettings().Ok());

    EXPECT_EQ(app.ProgramSettings.Language, QStringLiteral("Norsk"));
    EXPECT_EQ(ItemAreaLanguage(items), QStringLiteral("Norsk"));
    ASSERT_EQ(languageLoads.size(), 1U);
    EXPECT_EQ(languageLoads[0].first, LanguageFolder() + QStringLiteral("norsk.lan"));
    EXPECT_EQ(ui.helpFile, LanguageFolder() + QStringLiteral("NORSK.hlp"));
}

TEST_F(Applier, HelpFileFallsBackToEnglishOnlyWhenThatExists)
{
    const ProgramSettingsApplier applier = MakeApplier();
    // With no help file present, the path still names the requested language's own file.
    EXPECT_EQ(applier.HelpFilePath(QStringLiteral("Dansk")),
              LanguageFolder() + QStringLiteral("Dansk.HLP"))
        << "without any help file the language's own name stays";
    PutLanguageFile(QStringLiteral("English.HLP"));
    // Once an English help file exists, it is used in place of the missing Danish one.
    EXPECT_EQ(applier.HelpFilePath(QStringLiteral("Dansk")),
              LanguageFolder() + QStringLiteral("English.HLP"));
    PutLanguageFile(QStringLiteral("Dansk.HLP"));
    // The language's own help file wins as soon as it exists.
    EXPECT_EQ(applier.HelpFilePath(QStringLiteral("Dansk")),
              LanguageFolder() + QStringLiteral("Dansk.HLP"));
}

TEST_F(Applier, LanguageNameLongerThanTheItemHeaderIsKeptWhole)
{
    // 17 characters against a 15-character header, so the header holds only "Plattdeutsch-No".
    const QString longName = QStringLiteral("Plattdeutsch-Nord"); // 17 characters
    PutLanguageFile(longName + QStringLiteral(".LAN"));
    TSettingsRec settings = DefaultSettings();
    settings.Language = longName;
    SaveAsUser(settings);
    ProgramSettingsApplier applier = MakeApplier();

    ASSERT_TRUE(applier.ApplyProgramSettings().Ok());
    EXPECT_EQ(ItemAreaLanguage(items), longName.left(15));
    ASSERT_TRUE(applier.StoreProgramSettings(false).Ok());
    // The store keeps the whole name because the header still matches its first 15 characters.
    EXPECT_EQ(StoredRecord()->Language, longName);

    app.ProgramSettings = DefaultSettings();
    // Defaults are put in memory first, so the full name below can only come from the stored
    // record.
    ASSERT_TRUE(applier.ApplyProgramSettings().Ok());
    EXPECT_EQ(app.ProgramSettings.Language, longName) << "the next start finds its file";
    EXPECT_EQ(languageLoads.back().first, LanguageFolder() + longName + QStringLiteral(".LAN"));

    // Item tables of another language (a tutor's) change the header: that language is stored.
    SetItemAreaLanguage(items, QStringLiteral("Dansk"));
    ASSERT_TRUE(applier.StoreProgramSettings(false).Ok());
    EXPECT_EQ(StoredRecord()->Language, QStringLiteral("Dansk"));
}

TEST_F(Applier, StatisticsPeriodBeyondTheEntriesIsIgnored)
{
    struct Case
    {
        std::uint16_t index;
        std::vector<int> chosen;
    };
    // Six periods exist (checked below), so indices 0 to 5 are chosen and 6, 7 and 65535 choose
    // nothing.
    const Case cases[] = {{0, {0}}, {5, {5}}, {6, {}}, {7, {}}, {65535, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        TSettingsRec settings = DefaultSettings();
        settings.ResultPeriodIndex = c.index;
        SaveAsUser(settings);
        // The choices recorded by the previous case are cleared, so each case sees only its own.
        ui.chosenPeriods.clear();
        ASSERT_EQ(ui.periodCount, 6);

        ASSERT_TRUE(MakeApplier().ApplyProgramSettings().Ok());

        EXPECT_EQ(ui.chosenPeriods, c.chosen);
    }
}

TEST_F(Applier, MidiInputOffOpensNoInputAndLeavesTheControlNotes)
{
    TSettingsRec settings = DefaultSettings();
    settings.MidiInputOn = false;
    settings.MidiInDevice = QStringLiteral("Keyboard");
    SaveAsUser(settings);
    // Control notes set before the apply must survive unchanged when MIDI input is off.
    controlNotes.set(60);
    const ControlNoteSet before = controlNotes;

    ASSERT_TRUE(MakeApplier().ApplyProgramSettings().Ok());

    EXPECT_TRUE(midiIn.selected.empty());
    EXPECT_EQ(controlNotes, before);
    EXPECT_FALSE(MenuTicks(app.ProgramSettings)[QStringLiteral("MIDIin1")]);
    EXPECT_EQ(midiIn.placeholders, 1) << "the device list still gets its placeholder";
}

TEST_F(Applier, VolumeThatCannotBeReadIsNotStored)
{
    TSettingsRec settings = DefaultSettings();
    settings.MidiOutVolume = 123;
    settings.WaveOutVolume = 45;
    SaveAsUser(settings);
    ProgramSettingsApplier applier = MakeApplier();
    ASSERT_TRUE(applier.ApplyProgramSettings().Ok());
    // Both volumes are made unreadable after the apply, so the store must keep the values already
    // in the record.
    devices.volume.reset();
    waveOut.readable = false;

    ASSERT_TRUE(applier.StoreProgramSettings(false).Ok());

    EXPECT_EQ(StoredRecord()->MidiOutVolume, 123);
    EXPECT_EQ(StoredRecord()->WaveOutVolume, 45);
}

TEST_F(Applier, NoMidiOutputOpenStoresNoMidiVolume)
{
    TSettingsRec settings = DefaultSettings();
    settings.MidiOutVolume = 123;
    SaveAsUser(settings);
    // Opening the MIDI output fails. The prompt's default button answers the failure, and the
    // apply status is not checked.
    devices.openError = Fail(MidiOutError::OpenFailed, QStringLiteral("gone"));
    prompts.defaultButton = PromptButton::Ok;
    ProgramSettingsApplier applier = MakeApplier();
    static_cast<void>(applier.ApplyProgramSettings());
    ASSERT_FALSE(midiOut.IsOpen());

    ASSERT_TRUE(applier.StoreProgramSettings(false).Ok());

    // With no output open, the MIDI volume already in the record stays.
    EXPECT_EQ(StoredRecord()->MidiOutVolume, 123);
}

TEST_F(Applier, UserWithoutTheRightToOwnSettingsGetsTheTemplate)
{
    TSettingsRec own = DefaultSettings();
    own.AutoNewQuestionDelay = 9;
    SaveAsUser(own);
    TSettingsRec model = DefaultSettings();
    model.AutoNewQuestionDelay = 2;
    // User id 1 holds the template record: delay 2 applies without the settings right, and the
    // user's own 9 applies with it.
    SaveAsUser(model, 1);

    app.Rights.Settings = false;
    ASSERT_TRUE(MakeApplier().ApplyProgramSettings().Ok());
    EXPECT_EQ(ui.timerInterval, 2100);

    app.Rights.Settings = true;
    ASSERT_TRUE(MakeApplier().ApplyProgramSettings().Ok());
    EXPECT_EQ(ui.timerInterval, 9100);
}

TEST_F(Applier, StoringAsDefaultsWritesTheTemplateRecord)
{
    ProgramSettingsApplier applier = MakeApplier();
    ASSERT_TRUE(applier.ApplyProgramSettings().Ok());
    ui.state = WindowShowState::Normal;
    // These bounds must reach the template record, which the width check below confirms.
    ui.bounds = WindowBounds{7, 8, 900, 700};

    ASSERT_TRUE(applier.StoreProgramSettings(true).Ok());

    ASSERT_TRUE(StoredRecord(1));
    EXPECT_EQ(StoredRecord(1)->MainWidth, 900);
    // Storing as defaults leaves the current user's record unwritten.
    EXPECT_FALSE(StoredRecord(kUser)) << "the user's own record is not written";
}

TEST_F(Applier, StoringWithoutAUserWritesNothing)
{
    ProgramSettingsApplier applier = MakeApplier();
    ASSERT_TRUE(applier.ApplyProgramSettings().Ok());
    app.Users.CurrentUser.reset();

    const Status<DataError> stored = applier.StoreProgramSettings(false);

    ASSERT_FALSE(stored.Ok());
    // Without a current user the store fails with NoUser and creates no settings file.
    EXPECT_EQ(stored.Code(), DataError::NoUser);
    EXPECT_FALSE(QFileInfo::exists(data.SettingsFilePath()));
}

TEST_F(Applier, ChangedUserItemsAreWrittenOnlyWhenTheUserMayKeepThem)
{
    struct Case
    {
        bool changed;
        bool mayKeep;
        bool written;
    };
    // The chord file is written only when the items changed and the user may keep them; the
    // settings record is stored in all three cases.
    const Case cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "changed " << c.changed << ", may keep " << c.mayKeep);
        // The chord file from the previous case is removed, so its presence can only come from
        // this case's store.
        QFile::remove(data.ChordFilePath());
        ProgramSettingsApplier applier = MakeApplier();
        ASSERT_TRUE(applier.ApplyProgramSettings().Ok());
        ItemTable& chords = items.ChordIdentification;
        chords.Counts[59] = 3;
        chords.Items[59].Notes[0].Note = 60;
        chords.Items[59].Notes[1].Note = 63;
        chords.Items[59].Notes[2].Note = 67;
        chords.Names[59] = QStringLiteral("My minor");
        userItemsChanged = c.changed;
        app.Rights.OwnItems = c.mayKeep;

        ASSERT_TRUE(applier.StoreProgramSettings(false).Ok());

        EXPECT_EQ(QFileInfo::exists(data.ChordFilePath()), c.written);
        EXPECT_TRUE(StoredRecord()) << "the settings are stored in every case";
    }
}

TEST_F(Applier, ApplyingPutsTheBuiltInItemsAndTheUserItemsInPlace)
{
    // The tables are emptied first, so equality with the built-in tables proves the apply loaded
    // them.
    items = ItemTables{};
    ProgramSettingsApplier applier = MakeApplier();
    ASSERT_TRUE(applier.ApplyProgramSettings().Ok());
    EXPECT_EQ(items.ChordIdentification, BuiltInItemTables().ChordIdentification);

    items.ChordIdentification.Counts[59] = 2;
    items.ChordIdentification.Items[59].Notes[0].Note = 60;
    items.ChordIdentification.Items[59].Notes[1].Note = 66;
    items.ChordIdentification.Names[59] = QStringLiteral("Tritone pair");
    userItemsChanged = true;
    ASSERT_TRUE(applier.StoreProgramSettings(false).Ok());
    // The tables are emptied again. The next apply must lay the built-in items down and the stored
    // user item over them: slot 59 from the user, slot 0 built in.
    items = ItemTables{};

    ASSERT_TRUE(applier.ApplyProgramSettings().Ok());
    EXPECT_EQ(items.ChordIdentification.Counts[59], 2);
    EXPECT_EQ(items.ChordIdentification.Names[59], QStringLiteral("Tritone pair"));
    EXPECT_EQ(items.ChordIdentification.Counts[0],
              BuiltInItemTables().ChordIdentification.Counts[0]);
}

TEST_F(Applier, UnreadableSettingsFileAppliesTheDefaultsAndSaysSo)
{
    // A folder in the settings file's place makes the read fail. The apply then reports the
    // failure but applies the defaults: 0, 0, 640, 480, maximised.
    ASSERT_TRUE(QDir().mkpath(data.SettingsFilePath())); // a folder where the file should be

    const Status<DataError> applied = MakeApplier().ApplyProgramSettings();

    EXPECT_FALSE(applied.Ok());
    EXPECT_EQ(ui.bounds, (WindowBounds{0, 0, 640, 480}));
    EXPECT_EQ(ui.state, WindowShowState::Maximized);
    EXPECT_TRUE(devices.open) << "the MIDI output is chosen all the same";
}

TEST(ItemAreaLanguage, HeaderHoldsFifteenCharactersAndReadsNoFurther)
{
    ItemTables items;
    SetItemAreaLanguage(items, QStringLiteral("Español"));
    // Unused[0] holds the length and the characters follow it, so the fifth character ñ sits at
    // Unused[5].
    EXPECT_EQ(items.Unused[0], 7);
    EXPECT_EQ(items.Unused[5], 0xF1) << "Windows-1252";
    EXPECT_EQ(ItemAreaLanguage(items), QStringLiteral("Español"));

    // 19 characters are cut to the header's 15.
    SetItemAreaLanguage(items, QStringLiteral("ABCDEFGHIJKLMNOPQRS"));
    EXPECT_EQ(items.Unused[0], 15);
    EXPECT_EQ(ItemAreaLanguage(items), QStringLiteral("ABCDEFGHIJKLMNO"));

    // A length byte beyond the header is capped, so the read still stops at 15 characters.
    items.Unused[0] = 200; // damaged: longer than the header
    EXPECT_EQ(ItemAreaLanguage(items), QStringLiteral("ABCDEFGHIJKLMNO"));
}

TEST(DockOfCode, OnlyTheThreeDockCodesNameADock)
{
    // Codes 0, 1 and 3 map to Floating, Top and Bottom; 2, 4 and 255 give no dock.
    EXPECT_EQ(DockOfCode(0), ToolDock::Floating);
    EXPECT_EQ(DockOfCode(1), ToolDock::Top);
    EXPECT_EQ(DockOfCode(3), ToolDock::Bottom);
    for (const int code : {2, 4, 255})
        EXPECT_EQ(DockOfCode(static_cast<std::uint8_t>(code)), std::nullopt) << code;
}

} // namespace
} // namespace pv::test
