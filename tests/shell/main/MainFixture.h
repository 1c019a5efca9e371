// The main window's model over recording fakes of its widgets and services, the real clock and
// result bookkeeping, and a temporary program and data folder.
#pragma once

#include "exercises/setup/SetupFile.h"
#include "shell/commands/ControlsFixture.h"
#include "shell/main/PellivarkMainModel.h"
#include "shell/results/ResultsFixture.h"

#include <map>
#include <ostream>
#include <tuple>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
// A list prints as its entries joined by " | ", so {"a", "b"} shows as a | b in a failure message.
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << list.join(QStringLiteral(" | ")).toStdString();
}

namespace pv::test {

// Setters store the latest value in fields or maps for the test to read. Actions append a line to
// the shared journal, so their order against the other fakes' calls can be checked. The text and
// down members used by MainFixture come from RecordingControlsOf.
class RecordingUi final : public RecordingControlsOf<IMainWindowUi>
{
public:
    explicit RecordingUi(Journal& journal) : log(journal) {}

    // Stays -1 until the model sets a tempo, so a test can tell "never set" from any position.
    void SetTempoPosition(int t) override { tempo = t; }
    void SetViewEntryText(ExerciseKind k, MainView v, const QString& t) override
    {
        // Keyed by kind and view, and the last write wins; the enabled, visible and checked maps
        // work the same way.
        entryText[{k, v}] = t;
    }
    void SetViewEntryEnabled(ExerciseKind k, MainView v, bool on) override
    {
        entryEnabled[{k, v}] = on;
    }
    void SetViewEntryVisible(ExerciseKind k, MainView v, bool on) override
    {
        entryVisible[{k, v}] = on;
    }
    void SetViewEntryChecked(ExerciseKind k, MainView v, bool on) override
    {
        entryChecked[{k, v}] = on;
    }
    void ShowStartMenuMaximized() override { log.Add(QStringLiteral("ui.StartMenu")); }
    void ShowExerciseMaximized(ExerciseKind k) override
    {
        log.Add(QStringLiteral("ui.Exercise"), k);
    }
    void ShowNotAvailable(ExerciseKind k) override
    {
        log.Add(QStringLiteral("ui.NotAvailable"), k);
    }
    void ShowSetupPageMaximized(SetupBlockType page, ExerciseKind k) override
    {
        // The page's numeric value becomes part of the line, so a page with value 2 logs
        // "ui.SetupPage2".
        log.Add(QStringLiteral("ui.SetupPage%1").arg(static_cast<int>(page)), k);
    }
    void ShowResultsMaximized() override { log.Add(QStringLiteral("ui.Results")); }
    void FillResultsView(ExerciseKind k, double from) override
    {
        log.Add(QStringLiteral("ui.FillResults"), k);
        // Besides the journal line, the start value is kept so a test can check where the results
        // view was filled from.
        filledFrom = from;
    }
    void SetResultsItemButtonsVisible(bool on) override { resultsItemButtons = on; }
    void SetResultsUserChooser(bool shown, int left) override
    {
        // Defaults are true and -1, so a call that hides the chooser or places the panel shows up
        // as a change.
        resultsChooser = shown;
        resultsPanelLeft = left;
    }
    void SetExportImportUserChooserEnabled(bool on) override { exportChooser = on; }
    void SetSetupChooserFolder(const QString& folder) override { chooserFolder = folder; }
    void ShowSetupChooser() override
    {
        log.Add(QStringLiteral("ui.SetupChooser"));
        // Runs after the log line, so a test can act from inside the chooser, before
        // ShowSetupChooser returns to the model.
        if (onChooser)
            onChooser();
    }
    void LayoutScoreToolWindow() override {}
    void AlignAnswerInputMenu(std::optional<ExerciseKind>) override {}
    void FocusExercise(ExerciseKind k) override { log.Add(QStringLiteral("ui.Focus"), k); }
    // Logs the question, keeps the prompt for checking, and answers with userName, which is "Ann"
    // unless a test changes it.
    QString AskUserName(const QString& prompt) override
    {
        log.Add(QStringLiteral("ui.AskUserName"));
        askedPrompt = prompt;
        return userName;
    }
    void AdaptButtonLook() override {}
    void HideSplash() override { log.Add(QStringLiteral("ui.HideSplash")); }

    // A reference to the fixture's journal. MainFixture declares log before the fakes, so it is
    // constructed first and outlives them.
    Journal& log;
    std::map<std::tuple<ExerciseKind, MainView>, QString> entryText;
    std::map<std::tuple<ExerciseKind, MainView>, bool> entryEnabled, entryVisible, entryChecked;
    int tempo = -1;
    double filledFrom = 0;
    bool resultsItemButtons = false;
    bool resultsChooser = true;
    int resultsPanelLeft = -1;
    bool exportChooser = true;
    QString chooserFolder;
    QString userName = QStringLiteral("Ann");
    QString askedPrompt;
    std::function<void()> onChooser;
};

class RecordingWindows final : public IExerciseWindows
{
public:
    explicit RecordingWindows(Journal& journal) : log(journal) {}
    void EnterExercise(ExerciseKind k) override { log.Add(QStringLiteral("win.Enter"), k); }
    void LeaveExercise(ExerciseKind k) override { log.Add(QStringLiteral("win.Leave"), k); }
    void StopRhythm(ExerciseKind k) override { log.Add(QStringLiteral("win.StopRhythm"), k); }
    void LoadSetupPage(ExerciseKind k) override { log.Add(QStringLiteral("win.LoadPage"), k); }
    void StoreSetupPage(ExerciseKind k) override
    {
        // Logs first, then runs onStorePage if a test set it, so the hook's own effects follow the
        // store line in the journal.
        log.Add(QStringLiteral("win.StorePage"), k);
        if (onStorePage)
            onStorePage(k);
    }
    // Applying a setup leaves no trace in the journal, so tests cannot count these calls.
    void ApplySetupToExercise(ExerciseKind, bool) override {}
    void SetChildCaptions(const QString& caption) override { captions = caption; }
    Journal& log;
    QString captions;
    std::function<void(ExerciseKind)> onStorePage;
};

class RecordingStartMenu final : public IStartMenu
{
public:
    explicit RecordingStartMenu(Journal& journal) : log(journal) {}
    void Start() override { log.Add(QStringLiteral("menu.Start")); }
    void StopIntro() override { log.Add(QStringLiteral("menu.StopIntro")); }
    // Empty until SetWelcomeLine is called, then returns the last line given.
    std::optional<QString> WelcomeLine() const override { return welcome; }
    void SetWelcomeLine(const QString& line) override { welcome = line; }
    Journal& log;
    std::optional<QString> welcome;
};

/// A tutor with a step count per kind that starts or is chosen as told.
class ScriptedTutor final : public ITutor
{
public:
    explicit ScriptedTutor(Journal& journal) : log(journal) {}
    bool StartTutor(const QString& file) override
    {
        log.Add(QStringLiteral("tutor.Start ") + file);
        // Logs the file after a space and answers with starts, which is false unless a test sets
        // it; ChooseTutor works the same way with chosen.
        return starts;
    }
    bool ChooseTutor() override
    {
        log.Add(QStringLiteral("tutor.Choose"));
        return chosen;
    }
    void Clear() override { log.Add(QStringLiteral("tutor.Clear")); }
    int StepCount(ExerciseKind k) const override
    {
        const auto it = steps.find(k);
        // Kinds not in steps have 0 steps.
        return it == steps.end() ? 0 : it->second;
    }
    void ShowTutorProgress() override {}
    bool ShowStepInfo() override
    {
        log.Add(QStringLiteral("tutor.StepInfo"));
        // Step info always reports success.
        return true;
    }
    void ApplyTutorSteps() override { log.Add(QStringLiteral("tutor.ApplySteps")); }
    bool ItemTablesBackedUp() const override { return backedUp; }
    void RestoreItemTables() override
    {
        log.Add(QStringLiteral("tutor.RestoreItems"));
        // Restoring logs and clears the backup flag. Dropping the backup clears it without a log
        // line, so the journal tells a restore from a drop.
        backedUp = false;
    }
    void DropItemTablesBackup() override { backedUp = false; }
    Journal& log;
    bool starts = false;
    bool chosen = false;
    bool backedUp = false;
    std::map<ExerciseKind, int> steps;
};

class RecordingMidiIn final : public IMidiInputStart
{
public:
    explicit RecordingMidiIn(Journal& journal) : log(journal) {}
    void StartMidiInput(ExerciseKind k) override { log.Add(QStringLiteral("midi.Start"), k); }
    Journal& log;
};

class RecordingSettings final : public IProgramSettingsService
{
public:
    explicit RecordingSettings(Journal& journal) : log(journal) {}
    void ApplyProgramSettings() override { log.Add(QStringLiteral("settings.Apply")); }
    void StoreProgramSettings(bool asDefaults) override
    {
        // Logs "settings.Store 1" when storing as defaults and "settings.Store 0" otherwise.
        log.Add(QStringLiteral("settings.Store %1").arg(asDefaults ? 1 : 0));
    }
    Journal& log;
};

class ScriptedWizard final : public IConfigWizard
{
public:
    explicit ScriptedWizard(Journal& journal) : log(journal) {}
    bool Pending() const override { return pending; }
    bool Show() override
    {
        log.Add(QStringLiteral("wizard.Show"));
        // Showing clears pending, so Pending() reads false afterwards and the wizard is not shown
        // twice. The answer is ok, false by default.
        pending = false;
        return ok;
    }
    Journal& log;
    bool pending = false;
    bool ok = false;
};

class MainFixture : public ResultsFixture
{
protected:
    // Sets texts, settings and captions first, then runs Lusk, ApplyUserRights and clears
    // FirstShowPending. It empties the journal last, so each test starts with no lines from
    // construction.
    MainFixture()
    {
        texts.StrViewExercise = QStringLiteral("Exercise");
        texts.StrViewSetup = QStringLiteral("Exercise setup");
        texts.StrViewResults = QStringLiteral("Results");
        texts.StrViewUserOverview = QStringLiteral("User overview");
        texts.StrUserNamePrompt = QStringLiteral("Your name:");
        texts.StrTutorMessage = QStringLiteral("No tutor");
        texts.StrProgramTitle = QStringLiteral("Pellivark");
        texts.StrFileNotFound = QStringLiteral("File does not exist:");
        texts.StrSetupFileInvalid = QStringLiteral("Not a setup file");
        texts.StrSaveSetupQuery = QStringLiteral("Save the changed setup?");
        texts.StrUserFile = QStringLiteral("User file");
        // The setup starts with no file name.
        setup.SetupFileName.clear();
        // The built-in settings start the tutor at the first switch; these tests press its
        // button when they want it.
        app.ProgramSettings.TutorActive = false;
        ui.text[MainControl::AkkordID1] = QStringLiteral("Chord identification");
        ui.text[MainControl::IntervalID1] = QStringLiteral("Interval identification");
        ui.text[MainControl::Activatetutor1] = QStringLiteral("Tutor");
        // The recording windows stand in for the windows that mirror the sessions.
        for (ExerciseKind k : kExerciseKinds)
            sessions.Of(k).SetResetListener([this, k] { log.Add(QStringLiteral("win.Reset"), k); });
        model.Lusk();
        model.ApplyUserRights();
        model.FirstShowPending = false;
        log.lines.clear();
    }

    /// Switches as a click on a control with tag does, and returns what the fakes wrote.
    QStringList Click(int tag)
    {
        // Clearing before the click makes the returned lines exactly what this one click caused.
        log.lines.clear();
        model.Speed1Click(tag);
        return log.lines;
    }
    /// The tutor button pressed down, then clicked.
    QStringList ClickTutor()
    {
        ui.down[MainControl::SpeedButton10] = true;
        return Click(kTutorTag);
    }
    // The name is appended to dir.Path() as given, with no separator added.
    QString ProgramFile(const QString& name) const { return dir.Path() + name; }
    bool WriteSetup(const QString& path, const ExerciseSetup& s = DefaultExerciseSetup()) const
    {
        // Writes the default setup unless one is given, and reports only whether the write
        // succeeded.
        return WriteSetupFile(path, s).Ok();
    }

    // Members are constructed in declaration order: the journal first, then the fakes that hold
    // it, then the model that takes the fakes.
    Journal log;
    RecordingUi ui{log};
    RecordingWindows windows{log};
    RecordingStartMenu startMenu{log};
    ScriptedTutor scriptedTutor{log};
    RecordingMidiIn midiIn{log};
    RecordingSettings settings{log};
    ScriptedWizard wizard{log};
    // Built last, from the fakes above and the fixture's sessions, prompts, texts and bookkeeping.
    // The final {} leaves that service at its default.
    PellivarkMainModel model{MainModelServices{ui,
                                               windows,
                                               sessions,
                                               startMenu,
                                               scriptedTutor,
                                               midiIn,
                                               settings,
                                               wizard,
                                               prompts,
                                               texts,
                                               data,
                                               app,
                                               state,
                                               setup,
                                               exerciseClock,
                                               book,
                                               {}}};
};

} // namespace pv::test
