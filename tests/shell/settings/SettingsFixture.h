// A main window, MIDI devices and a sequencer that remember what the settings did to them,
// over a data folder of real files with a language folder beside it.
#pragma once

#include "music/files/DataFixture.h"
#include "music/input/WaveOutVolume.h"
#include "music/sequencer/MidiOut.h"
#include "shell/settings/ProgramSettingsApplier.h"
#include "support/FakeClock.h"
#include "support/SequencerFakes.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>

namespace pv::test {

/// What the settings did, in the order they did it.
using CallLog = std::vector<std::string>;

// Stands in for the main window. Each setter appends its own name to the shared log and keeps the
// value it got, so a test can check both the order of calls and what was applied. The getters read
// those same fields back without logging.
class FakeSettingsUi final : public IProgramSettingsUi
{
public:
    // Every tool window starts docked at Top. That gives PlaceToolWindow a dock to keep when a
    // placement carries a code that DockOfCode rejects.
    explicit FakeSettingsUi(CallLog& log) : m_log(log)
    {
        for (ToolWindowPlacement& tool : tools)
            tool.Dock = static_cast<std::uint8_t>(ToolDock::Top);
    }

    void BeginDockUpdate() override
    {
        m_log.push_back("BeginDockUpdate");
        // Counts how deeply Begin/End pairs are nested. An End without a Begin takes it below
        // zero.
        ++dockDepth;
    }
    void EndDockUpdate() override
    {
        m_log.push_back("EndDockUpdate");
        --dockDepth;
    }
    void PlaceToolWindow(int index, const ToolWindowPlacement& place) override
    {
        m_log.push_back("PlaceToolWindow");
        // Stays true only while every placement happens at depth exactly 1. Once one placement
        // lands outside a pair, or inside a nested pair, it stays false for the rest of the test.
        placedInsideDockUpdate = placedInsideDockUpdate && dockDepth == 1;
        // at() throws std::out_of_range for an index outside kToolWindowCount.
        ToolWindowPlacement& tool = tools.at(static_cast<std::size_t>(index));
        const std::uint8_t kept = tool.Dock;
        tool = place;
        // A window knows nothing of the settings' visible flag.
        tool.Visible = 0;
        // Takes the whole placement except its dock when the code is not a dock DockOfCode knows.
        // For example, the first placement with an unknown code leaves the window at Top from the
        // constructor.
        if (!DockOfCode(place.Dock))
            tool.Dock = kept;
    }
    ToolWindowPlacement ToolWindowPlaceOf(int index) const override
    {
        return tools.at(static_cast<std::size_t>(index));
    }
    void SetResultColumn(int index, const ResultColumn& column) override
    {
        m_log.push_back("SetResultColumn");
        // As with the tool windows, an index outside kResultColumnCount throws instead of writing.
        columns.at(static_cast<std::size_t>(index)) = column;
    }
    ResultColumn ResultColumnOf(int index) const override
    {
        return columns.at(static_cast<std::size_t>(index));
    }
    void SetMainWindowFont(const FontSpec& font) override
    {
        m_log.push_back("SetMainWindowFont");
        mainFont = font;
    }
    void ApplyFontToForms(const FontSpec& font) override
    {
        m_log.push_back("ApplyFontToForms");
        spreadFont = font;
    }
    void ApplyColorToForms(std::uint32_t value) override
    {
        m_log.push_back("ApplyColorToForms");
        colour = value;
    }
    // These two only log; the tests look at their order among the other calls.
    void MetroClick() override { m_log.push_back("MetroClick"); }
    void SpeedButton12Click() override { m_log.push_back("SpeedButton12Click"); }
    void SetAutoNewQuestTimerInterval(int milliseconds) override
    {
        m_log.push_back("SetAutoNewQuestTimerInterval");
        timerInterval = milliseconds;
    }
    void ApplyShownControls(std::uint32_t mask) override
    {
        m_log.push_back("ApplyShownControls");
        tipsMask = mask;
    }
    void SetHelpFile(const QString& path) override
    {
        m_log.push_back("SetHelpFile");
        helpFile = path;
    }
    void SetMainWindowBounds(const WindowBounds& value) override
    {
        m_log.push_back("SetMainWindowBounds");
        bounds = value;
    }
    WindowBounds MainWindowBounds() const override { return bounds; }
    void SetMainWindowState(WindowShowState value) override
    {
        m_log.push_back("SetMainWindowState");
        state = value;
    }
    WindowShowState MainWindowState() const override { return state; }
    // Six periods unless a test changes periodCount first.
    int StatisticsPeriodCount() const override { return periodCount; }
    std::optional<int> TickedStatisticsPeriod() const override { return tickedPeriod; }
    void ChooseStatisticsPeriod(int index) override
    {
        m_log.push_back("ChooseStatisticsPeriod");
        chosenPeriods.push_back(index);
        // Ticks the chosen period as well, so a later TickedStatisticsPeriod returns it. Every
        // choice also stays in chosenPeriods in order.
        tickedPeriod = index;
    }

    std::array<ToolWindowPlacement, kToolWindowCount> tools{};
    int dockDepth = 0;
    // Starts true, so it is also true when nothing was placed at all.
    bool placedInsideDockUpdate = true;
    std::array<ResultColumn, kResultColumnCount> columns{};
    FontSpec mainFont;
    // Empty until ApplyFontToForms is called, which lets a test tell "never applied" from
    // "applied". The same holds for colour and tipsMask.
    std::optional<FontSpec> spreadFont;
    std::optional<std::uint32_t> colour;
    int timerInterval = 0;
    std::optional<std::uint32_t> tipsMask;
    QString helpFile;
    WindowBounds bounds;
    WindowShowState state = WindowShowState::Normal;
    int periodCount = 6;
    std::optional<int> tickedPeriod;
    std::vector<int> chosenPeriods;

private:
    // Each fake keeps a reference to the log, so it must not outlive it. In SettingsFixture, log
    // is declared before the fakes and so is built first.
    CallLog& m_log;
};

class FakeMidiIn final : public IMidiInputSelection
{
public:
    explicit FakeMidiIn(CallLog& log) : m_log(log) {}
    void AddPlaceholder() override
    {
        m_log.push_back("MidiIn.AddPlaceholder");
        ++placeholders;
    }
    // Every name succeeds and is recorded in the order asked.
    bool SelectByName(QString& name) override
    {
        m_log.push_back("MidiIn.SelectByName");
        selected.push_back(name);
        return true;
    }
    int placeholders = 0;
    std::vector<QString> selected;

private:
    CallLog& m_log;
};

class RecordingWizard final : public IConfigWizardMaker
{
public:
    explicit RecordingWizard(CallLog& log) : m_log(log) {}
    void ShowConfigWizard() override { m_log.push_back("ShowConfigWizard"); }

private:
    CallLog& m_log;
};

/// Takes the output delay; everything else is not the settings' business.
class DelaySequencer final : public ISequencer
{
public:
    explicit DelaySequencer(CallLog& log) : m_log(log) {}
    void QueueMidi(SequencerQueue, std::uint32_t) override {}
    void QueueWait(SequencerQueue, std::uint32_t) override {}
    void QueueNotify(SequencerQueue, QObject*, std::uint16_t) override {}
    void Stop() override {}
    void SetOutput(IMidiSink*) override {}
    void Start() override {}
    bool SetTempo(std::uint32_t) override { return true; }
    void SetMetronome(bool) override {}
    // Each delay is appended, so a test sees repeated sets and not only the last one.
    void SetOutputDelay(std::uint16_t ms) override
    {
        m_log.push_back("SetOutputDelay");
        delays.push_back(ms);
    }
    std::vector<std::uint16_t> delays;

private:
    CallLog& m_log;
};

/// A wave output that logs its volume changes and may be unable to tell its volume.
class FakeWaveOut final : public IWaveOutVolume
{
public:
    explicit FakeWaveOut(CallLog& log) : m_log(log) {}
    bool SetVolume(std::uint32_t value) override
    {
        m_log.push_back("SetWaveOutVolume");
        packed = value;
        return true;
    }
    std::optional<std::uint32_t> Volume() const override
    {
        // Once readable is false, no value is returned, whatever SetVolume stored.
        return readable ? std::optional<std::uint32_t>(packed) : std::nullopt;
    }
    // Starts with every bit set, so a read before any SetVolume returns that value.
    std::uint32_t packed = 0xFFFFFFFFU;
    bool readable = true;

private:
    CallLog& m_log;
};

// The id the fixture gives its current user. SaveAsUser and StoredRecord also use it as their
// default.
inline constexpr std::uint16_t kUser = 5;

class SettingsFixture : public DataFixture
{
public: // the field tables reach the live state from outside the tests
    SettingsFixture()
    {
        // The language folder has to exist before the two empty language files can be opened for
        // writing in it.
        QDir().mkpath(LanguageFolder());
        PutLanguageFile(QStringLiteral("English.LAN"));
        PutLanguageFile(QStringLiteral("Dansk.LAN"));
        app.Users.CurrentUser = std::make_shared<TUserInfo>();
        app.Users.CurrentUser->Record.UserId = kUser;
        // Every right granted; a test takes away the one it is about.
        app.Rights = UserRights{true, true, true, true, true, true, true, true, true, true};
    }

    QString LanguageFolder() const { return dir.Path() + QStringLiteral("Language/"); }
    void PutLanguageFile(const QString& name) const
    {
        QFile file(LanguageFolder() + name);
        // Opening for writing creates an empty file. A failing ASSERT here returns from this
        // helper only, so the calling test goes on with the failure recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }
    void RemoveLanguageFile(const QString& name) const
    {
        // Fails when the file is not there to remove.
        ASSERT_TRUE(QFile::remove(LanguageFolder() + name)) << name.toStdString();
    }

    ProgramSettingsApplier MakeApplier()
    {
        // The two lambdas capture this, so the applier must not outlive the fixture. The first
        // reads userItemsChanged at each call, so a test may flip it after making the applier.
        return ProgramSettingsApplier(ProgramSettingsContext{
            data, app, items, SettingsEnvironment{LanguageFolder(), 1033, false}, ui, midiOut,
            waveOut, sequencer, midiIn, wizard, controlNotes, [this] { return userItemsChanged; },
            [this](const QString& fileName, std::uint8_t flags) {
                log.push_back("LoadLanguageFile");
                languageLoads.push_back({fileName, flags});
                // A language load always succeeds; only its file name and flags are kept.
                return true;
            }});
    }

    /// Writes settings as the user's record of Setting.dat, as an earlier run left them.
    void SaveAsUser(const TSettingsRec& settings, std::uint16_t user = kUser)
    {
        // SaveSettings is handed app.ProgramSettings, which is why the record is put there first.
        app.ProgramSettings = settings;
        ASSERT_TRUE(SaveSettings(data, app.ProgramSettings, user).Ok());
    }

    /// The record of user in Setting.dat, read back from the file.
    std::optional<TSettingsRec> StoredRecord(std::uint16_t user = kUser)
    {
        const std::vector<std::uint8_t> bytes = Bytes(data.SettingsFilePath());
        // Walks the file in whole records of kSettingsRecSize bytes, and a trailing partial record
        // is never read. A file two and a half records long yields two candidates.
        for (std::size_t at = 0; at + kSettingsRecSize <= bytes.size(); at += kSettingsRecSize) {
            std::optional<TSettingsRec> rec =
                DecodeSettingsRec(std::span(bytes).subspan(at, kSettingsRecSize));
            // Records that fail to decode are skipped. The first record with a matching UserId
            // wins.
            if (rec && rec->UserId == user)
                return rec;
        }
        // Also returned for an empty file.
        return std::nullopt;
    }

    AppState app;
    CallLog log;
    // Members are built in declaration order, so log, clock and sequencer exist before the objects
    // that take them.
    FakeSettingsUi ui{log};
    FakeClock clock;
    FakeDevices devices{clock};
    DelaySequencer sequencer{log};
    TMidiOut midiOut{devices, sequencer, prompts, strings};
    FakeWaveOut waveOut{log};
    FakeMidiIn midiIn{log};
    RecordingWizard wizard{log};
    ControlNoteSet controlNotes;
    ItemTables items;
    bool userItemsChanged = false;
    std::vector<std::pair<QString, std::uint8_t>> languageLoads;
};

} // namespace pv::test
