// The main window's decisions: view switching, the tutor turned on and off, the user rights,
// the first show and the close query.
#include "shell/main/PellivarkMainModel.h"

#include "music/base/ExerciseKindUi.h"
#include "music/data/SettingsFile.h"
#include "music/data/SharedFile.h"
#include "music/files/Folders.h"
#include "music/strings/UIStrings.h"
#include "shell/startup/StartSetup.h"
#include "shell/tutor/TutorEnd.h"
#include "shell/users/RightsGates.h"
#include "shell/users/UserLogIn.h"

#include <QDir>
#include <QFileInfo>

namespace pv {

namespace {

// Every bit set, so KindsWithResults is asked about each kind at once.
constexpr std::uint16_t kAllKinds = 0xFFFF;
// The fewest answers a kind needs before its results are offered for storing, whether the tutor
// ends or the window closes.
constexpr std::int32_t kMinimumToOffer = 5;
// Label1 is later sized from this width plus kLabel1Margin, 89 + 50 = 139.
constexpr int kBevel1Width = 89;
constexpr int kLabel1Margin = 50;
constexpr int kResultsPanelLeft = 160;

// Asked only after a store the user asked for has failed. Yes closes without the results, and any
// other answer keeps the window open.
const QString kCloseWithoutResults =
    QStringLiteral("Your results could not be stored.\n\n"
                   "Do you want to close Pellivark without them? Choose No to keep "
                   "the program open with your answers.");

// Kind numbers start at 1, so kind 1 is bit 0 (0x0001) and kind 10 is bit 9 (0x0200). The masks
// below hold one bit per kind in this layout.
std::uint16_t BitOf(ExerciseKind kind)
{
    return static_cast<std::uint16_t>(1U << (KindNumber(kind) - 1));
}

// False for the start menu, which has no kind.
bool InRhythmFamily(std::optional<ExerciseKind> kind)
{
    return kind && KindUi(*kind).Family == KindFamily::Rhythm;
}

/// The microphone hears the kind's answers as sung notes.
bool SingsNotes(std::optional<ExerciseKind> kind)
{
    // Kinds whose microphone hears taps are excluded, so only sung-note kinds get the microphone
    // display in tool window 1.
    return kind && KindFacts(*kind).MicrophoneAnswers && !KindFacts(*kind).MicrophoneHearsTaps;
}

// The start menu maps to 0, so slot 0 of kExerciseButtons and kExerciseMenuItems belongs to it and
// kind n uses slot n. EnableTutorKinds also passes this number to Speed1Click as a view tag.
int IndexOf(std::optional<ExerciseKind> kind)
{
    return kind ? KindNumber(*kind) : 0;
}

MainControl ExerciseButton(std::optional<ExerciseKind> kind)
{
    return kExerciseButtons[IndexOf(kind)];
}

MainControl ExerciseMenuItem(std::optional<ExerciseKind> kind)
{
    return kExerciseMenuItems[IndexOf(kind)];
}

} // namespace

// Both masks are built once here. Metronome kinds come from each kind's UI facts, and available
// kinds start as a fixed set that SetKindAvailable can change later.
PellivarkMainModel::PellivarkMainModel(MainModelServices services)
    : m_s(std::move(services)), m_setupOps(m_s.Setup, m_setupHost, m_s.Prompts, m_s.Strings)
{
    for (ExerciseKind kind : kExerciseKinds) {
        if (KindUi(kind).MetronomeAtStart)
            m_metronomeKinds = static_cast<std::uint16_t>(m_metronomeKinds | BitOf(kind));
    }
    // Kinds 1, 2, 7, 8 and 10 give the mask 0x0001 | 0x0002 | 0x0040 | 0x0080 | 0x0200 = 0x02C3.
    // Any other kind shows the not-available view in place of its window.
    for (int n : {1, 2, 7, 8, 10})
        m_availableKinds = static_cast<std::uint16_t>(m_availableKinds | (1U << (n - 1)));
    m_setupFolder = DefaultSetupFolder();
}

// A kind outside the known range is never available, whatever bits the mask holds.
bool PellivarkMainModel::KindAvailable(ExerciseKind kind) const
{
    return IsKnownKind(kind) && (m_availableKinds & BitOf(kind)) != 0;
}

// Unknown kinds are ignored, so the mask never gains a bit outside the known kinds.
void PellivarkMainModel::SetKindAvailable(ExerciseKind kind, bool available)
{
    if (!IsKnownKind(kind))
        return;
    m_availableKinds = available ? static_cast<std::uint16_t>(m_availableKinds | BitOf(kind))
                                 : static_cast<std::uint16_t>(m_availableKinds & ~BitOf(kind));
}

bool PellivarkMainModel::InMetronomeKinds(ExerciseKind kind) const
{
    return IsKnownKind(kind) && (m_metronomeKinds & BitOf(kind)) != 0;
}

QString PellivarkMainModel::DefaultSetupFolder() const
{
    // The user's own setups live with the user's data: the program folder holds the shipped
    // ones, which are never written.
    return WithSlash(m_s.Data.folders.DataFolder);
}

// Returns the model to its start-of-run state before the first show. Setup, view, kind and tutor
// go back to their defaults, and the first-show and rights flags are raised again so FormShow does
// its start-up work.
void PellivarkMainModel::Lusk()
{
    FirstShowPending = true;
    MicrophoneOpen = false;
    DeleteDialogMade = false;
    SettingsDialogOpen = false;
    ReportsMade = false;
    UserRightsApplied = false;
    m_s.Setup.SetupLoaded = false;
    m_s.Setup.SetupModified = false;
    m_s.State.CurrentKind = std::nullopt;
    m_s.State.CurrentView = MainView::Exercise;
    m_s.State.ClockRepaintKind = std::nullopt;
    m_s.State.TutorActive = false;
    // Reset to the data folder here. ApplyUserRights replaces it with the user's own folder once a
    // user is known.
    m_setupFolder = DefaultSetupFolder();
    // Decided once per run: the store marks the next run as not the first.
    if (m_decideFirstRun)
        FirstRun = m_decideFirstRun();

    // Without the data folder no user could ever be written, and the name would be asked at
    // every start.
    if (const std::optional<QString> failed = CreateDataFolders(m_s.Data.folders))
        m_s.Prompts.ShowError(QStringLiteral("The data folder could not be created:\n\n%1\n\n"
                                             "Users, settings and results cannot be stored.")
                                  .arg(QDir::toNativeSeparators(*failed)),
                              m_s.Strings.StrMessageTitle);

    // These stay off while the start menu is shown. Step 2 of SwitchView enables them by the
    // rights when the start menu is left, and step 6 turns them off again on return.
    for (MainControl c : {MainControl::RunKonfig, MainControl::SpeedButton5,
                          MainControl::SpeedButton11, MainControl::Activatetutor1})
        m_s.Ui.SetEnabled(c, false);
}

// The tutor tags change the wish before the tag is decoded, so SwitchView sees the new wish. A tag
// that decodes to no target changes only the wish and SpeedButton10.
void PellivarkMainModel::Speed1Click(int tag)
{
    if (tag == kTutorTag)
        SetTutorWanted(!m_s.State.TutorWanted);
    else if (tag == kEndTutorTag)
        SetTutorWanted(false);
    const std::optional<ViewTarget> target =
        DecodeViewTag(tag, m_s.State.CurrentKind, m_s.State.CurrentView);
    if (target)
        SwitchView(target->Kind, target->View);
}

void PellivarkMainModel::SwitchView(std::optional<ExerciseKind> newKind, MainView newView)
{
    // An unknown kind is refused before anything changes. A missing kind stands for the start
    // menu.
    if (newKind && !IsKnownKind(*newKind))
        return;
    MainWindowState& state = m_s.State;
    IMainWindowUi& ui = m_s.Ui;

    // 1. What changes.
    const bool tutorWanted =
        state.TutorWanted || (m_s.App.ProgramSettings.TutorActive && !state.TutorActive);
    // tutorWanted also counts the stored setting. With ProgramSettings.TutorActive set and the
    // tutor not yet running, the next switch starts it, even one that changes nothing else.
    const bool startTutor = tutorWanted && !state.TutorActive;
    const bool viewChanged = newView != state.CurrentView;
    const bool kindChanged = newKind != state.CurrentKind;
    // Kept before step 5 overwrites CurrentKind, because leaving and unticking need the old kind.
    const std::optional<ExerciseKind> oldKind = state.CurrentKind;
    // Choosing what is shown already, with the tutor as it is, leaves everything as it is.
    if (!viewChanged && !kindChanged && tutorWanted == state.TutorActive)
        return;
    // The same exercise under the tutor turned on or off is left and entered anew, so its
    // question and timers follow the setup that comes into force.
    const bool exerciseChanged = kindChanged || tutorWanted != state.TutorActive;
    // TurnTutorOn can call Speed1Click again, through EnableTutorKinds or its own fallback.
    // Comparing this counter in step 10 lets only one of the nested switches show the step's
    // information.
    const int stepInfoShowsBefore = m_stepInfoShows;

    // 2. Leaving an exercise or the start menu.
    if (kindChanged) {
        // With no old kind this unticks slot 0, the start menu's item.
        ui.SetChecked(ExerciseMenuItem(oldKind), false);
        // Leaving the start menu re-enables what step 6 or Lusk turned off. Each control follows
        // its right, so a user without the Results right still finds SpeedButton5 off.
        if (!oldKind) {
            ui.SetEnabled(MainControl::Restartexercise, true);
            ui.SetEnabled(MainControl::RunKonfig, Rights().Setup);
            ui.SetEnabled(MainControl::SpeedButton5, Rights().Results);
            ui.SetEnabled(MainControl::SpeedButton11, Rights().OtherUsers);
            m_s.StartMenu.StopIntro();
        }
    }

    // 3. Leaving the view.
    LeaveView(oldKind, viewChanged, exerciseChanged);

    // 4. The tutor ends: the user's own setup comes back.
    if (!tutorWanted && state.TutorActive)
        TutorOff(newKind);

    // 5. Commit.
    state.TutorActive = tutorWanted;
    // The commit comes after LeaveView and TutorOff, which read the old view and kind from the
    // state, and before EnterView, which reads the new ones.
    state.CurrentView = newView;
    state.CurrentKind = newKind;
    // The setting mirrors the state, so a run that ends with the tutor on resumes it at the next
    // start (see tutorWanted above).
    m_s.App.ProgramSettings.TutorActive = state.TutorActive;

    // 6. The exercise's caption, tick and button.
    if (kindChanged) {
        // Label3 copies the caption of the new kind's menu item, and for the start menu the text
        // of slot 0.
        ui.SetText(MainControl::Label3, ui.Text(ExerciseMenuItem(newKind)));
        ui.SetChecked(ExerciseMenuItem(newKind), true);
        ui.SetDown(ExerciseButton(newKind), true);
        // Returning to the start menu turns the setup, results and other-users buttons off
        // whatever the rights. Timer1 is enabled, and the score, tempo and metronome tool windows
        // are hidden.
        if (!newKind) {
            ui.SetEnabled(MainControl::Restartexercise, false);
            ui.SetText(MainControl::Label1, QString());
            ui.SetEnabled(MainControl::RunKonfig, false);
            ui.SetEnabled(MainControl::SpeedButton5, false);
            ui.SetEnabled(MainControl::SpeedButton11, false);
            ui.SetEnabled(MainControl::Timer1, true);
            for (int n : {3, 4, 5})
                ui.SetToolWindowVisible(n, false);
        }
    }

    // 7. The answer input menu.
    ui.AlignAnswerInputMenu(newKind);

    // 8. Entering the view.
    EnterView(viewChanged, exerciseChanged);

    // 9. The tutor starts.
    bool tutorStarted = false;
    // On failure TurnTutorOn has already cleared the wish and switched back to the exercise view
    // in a nested call.
    if (startTutor)
        tutorStarted = TurnTutorOn();

    // 10. The step's information, once per switch: a nested switch may have shown it.
    if (((state.TutorActive && kindChanged) || tutorStarted) &&
        m_stepInfoShows == stepInfoShowsBefore) {
        ++m_stepInfoShows;
        if (m_s.Tutor.ShowStepInfo()) {
            m_s.Tutor.ApplyTutorSteps();
            if (state.CurrentKind)
                ui.FocusExercise(*state.CurrentKind);
        }
    }
}

// Runs before the commit, so m_s.State.CurrentView is still the view being left.
void PellivarkMainModel::LeaveView(std::optional<ExerciseKind> oldKind, bool viewChanged,
                                   bool exerciseChanged)
{
    IMainWindowUi& ui = m_s.Ui;
    switch (m_s.State.CurrentView) {
    case MainView::Exercise:
        // Rhythm windows that are not available have no running exercise, so only available ones
        // are stopped.
        if (InRhythmFamily(oldKind) && KindAvailable(*oldKind))
            m_s.Windows.StopRhythm(*oldKind);
        m_s.Clock.StopExerciseClock(oldKind);
        // Switching kinds inside the exercise view keeps these controls, because EnterExerciseView
        // sets each of them again for the new kind.
        if (viewChanged) {
            ui.SetEnabled(MainControl::Overview, false);
            ui.SetVisible(MainControl::Label7, false);
            ui.SetEnabled(MainControl::Metro, false);
            for (MainControl c : {MainControl::ShowMetronome1, MainControl::Playmetronome1,
                                  MainControl::Autonewquest1, MainControl::MIDIremote1,
                                  MainControl::Showkeyname1, MainControl::NoteIdentification1})
                ui.SetVisible(c, false);
            ui.SetEnabled(MainControl::SpeedButton3, false);
            for (int n = 1; n <= 5; ++n)
                ui.SetToolWindowVisible(n, false);
        }
        // The window is left when the view changes or the exercise changes, the latter including
        // the tutor turned on or off for the same kind.
        if ((viewChanged || exerciseChanged) && oldKind && KindAvailable(*oldKind))
            m_s.Windows.LeaveExercise(*oldKind);
        // Both timers go off on every departure from the exercise view, even when the same
        // exercise is re-entered.
        ui.SetEnabled(MainControl::LightDisplaytime, false);
        ui.SetEnabled(MainControl::AnswerbuttonBlink, false);
        break;
    case MainView::ExerciseSetup:
        // The dialog's edits reach CurrentSetup first, so the comparison below sees them.
        m_setupOps.TakeSetupFromDialog();
        // The tutor's setups are never the user's: they must not become the setup the user
        // gets back, nor count as the user's change.
        if (viewChanged && !m_s.State.TutorActive) {
            SetupState& setup = m_s.Setup;
            // A change made on an earlier visit stays a change until it is saved.
            setup.SetupModified =
                setup.SetupModified || SetupChanged(setup.SavedSetup, setup.CurrentSetup);
            // From now on SavedSetup is what the user last left the setup page with. TutorOff
            // restores exactly this copy.
            setup.SavedSetup = setup.CurrentSetup;
            m_setupOps.PushSetupToForms(false);
        } else if (viewChanged) {
            m_setupOps.PushSetupToForms(false);
        }
        break;
    // Leaving the results only hides its own menu entries. EnterResultsView shows them again.
    case MainView::Results:
        ui.SetEnabled(MainControl::Refresh1, false);
        ui.SetVisible(MainControl::Resultsumations1, false);
        ui.SetVisible(MainControl::Deleteresults1, false);
        break;
    case MainView::UserOverview:
        break;
    }
}

// Unfinished tutor steps are ended before the setup is restored, so their results are handled
// under the tutor's setup. A kind needs kMinimumToOffer answers to be offered.
void PellivarkMainModel::TutorOff(std::optional<ExerciseKind> newKind)
{
    IMainWindowUi& ui = m_s.Ui;
    EndUnfinishedSteps(m_s.Tutor, m_s.Results, m_s.Clock, m_s.Sessions, kMinimumToOffer);
    m_s.Setup.CurrentSetup = m_s.Setup.SavedSetup;
    // The windows keep their own copy: without it they would run the tutor's last step under
    // the user's name.
    m_setupOps.PushSetupToForms(false);
    m_s.Tutor.Clear();
    m_s.Tutor.DropItemTablesBackup();
    ui.SetChecked(MainControl::Activatetutor1, false);
    for (MainControl c :
         {MainControl::SpeedButton2, MainControl::Hentstandardopstning1, MainControl::Gemopstning1,
          MainControl::Restartexercise, MainControl::Overview1})
        ui.SetEnabled(c, true);
    // TurnTutorOn left only kinds with tutor steps enabled, and every kind comes back here.
    SetExerciseButtonsEnabled(true);
    // With no kind, the start menu is next, so these stay off just as step 6 of SwitchView leaves
    // them.
    const bool withKind = newKind.has_value();
    ui.SetEnabled(MainControl::RunKonfig, Rights().Setup && withKind);
    ui.SetEnabled(MainControl::SpeedButton9, Rights().TutorSetup);
    ui.SetEnabled(MainControl::Tutoreditor2, Rights().TutorSetup);
    ui.SetEnabled(MainControl::SpeedButton5, Rights().Results && withKind);
    ui.SetEnabled(MainControl::SpeedButton11, Rights().OtherUsers && withKind);
    ui.SetText(MainControl::Label2, QString());
    ui.SetText(MainControl::Label6, QString());
    ui.SetToolWindowVisible(2, false);
    // Replaces the tutor's caption that TurnTutorOn gave the exercise windows with the setup
    // file's name.
    m_s.Windows.SetChildCaptions(SetupOperations::SetupCaption(m_s.Setup.SetupFileName));
}

// Keeps SpeedButton10's pressed look in step with the wish. Every change of the wish goes through
// here.
void PellivarkMainModel::SetTutorWanted(bool wanted)
{
    m_s.State.TutorWanted = wanted;
    m_s.Ui.SetDown(MainControl::SpeedButton10, wanted);
}

// Each button and its menu item are set together, so they never disagree.
void PellivarkMainModel::SetExerciseButtonsEnabled(bool on)
{
    for (ExerciseKind k : kExerciseKinds) {
        m_s.Ui.SetEnabled(ExerciseButton(k), on);
        m_s.Ui.SetEnabled(ExerciseMenuItem(k), on);
    }
}

// Reads the committed state, so it builds the new view for the new kind.
void PellivarkMainModel::EnterView(bool viewChanged, bool exerciseChanged)
{
    IMainWindowUi& ui = m_s.Ui;
    const std::optional<ExerciseKind> kind = m_s.State.CurrentKind;
    switch (m_s.State.CurrentView) {
    case MainView::Exercise:
        // Started with no kind for the start menu as well. The clock call below then clears the
        // shown time.
        m_s.Clock.StartExerciseClock(kind);
        if (!kind) {
            ui.ShowStartMenuMaximized();
            // The start menu times nothing: the last exercise's time must not stand beside it.
            m_s.Clock.UpdateExerciseTime();
        } else
            EnterExerciseView(*kind, viewChanged || exerciseChanged);
        ui.SetDown(MainControl::SpeedButton1, true);
        ui.SetEnabled(MainControl::Overview, true);
        break;
    case MainView::ExerciseSetup:
        // The setup view of the start menu has no page. Only Label1 and RunKonfig change.
        if (kind) {
            // While the tutor runs, the setup kept to come back to is the user's own.
            m_setupOps.ShowSetupDialog(*kind, viewChanged && !m_s.State.TutorActive);
            ui.ShowSetupPageMaximized(KindFacts(*kind).SetupBlock, *kind);
        }
        ui.SetText(MainControl::Label1, m_s.Strings.StrViewSetup);
        ui.SetDown(MainControl::RunKonfig, true);
        break;
    case MainView::Results:
        EnterResultsView();
        break;
    case MainView::UserOverview:
        break;
    }
}

// entering is false when the same exercise stays shown with only the tool windows refreshed, so
// its question is not restarted.
void PellivarkMainModel::EnterExerciseView(ExerciseKind kind, bool entering)
{
    IMainWindowUi& ui = m_s.Ui;
    const bool available = KindAvailable(kind);
    if (available)
        ui.ShowExerciseMaximized(kind);
    else
        ui.ShowNotAvailable(kind);
    ui.SetText(MainControl::Label1, m_s.State.TutorActive ? ui.Text(MainControl::Activatetutor1)
                                                          : m_s.Strings.StrViewExercise);
    ui.SetToolWindowVisible(2, m_s.State.TutorActive);
    for (int n : {3, 4, 5})
        ui.SetToolWindowVisible(n, true);
    // Entering the window that is shown already would start its question anew.
    if (available && entering)
        m_s.Windows.EnterExercise(kind);
    ui.SetEnabled(MainControl::SpeedButton3, KindFacts(kind).MicrophoneAnswers);
    // Melody dictation uses the metronome only when its setup holds rhythms. A nonzero Rhythms
    // sets its bit and zero clears it, on each entry, overriding the bit the constructor gave it.
    if (kind == ExerciseKind::MelodyDictation) {
        const std::uint16_t bit = BitOf(kind);
        m_metronomeKinds = m_s.Setup.CurrentSetup.Melody.Rhythms != 0
                               ? static_cast<std::uint16_t>(m_metronomeKinds | bit)
                               : static_cast<std::uint16_t>(m_metronomeKinds & ~bit);
    }
    const bool metronome = InMetronomeKinds(kind);
    ui.SetEnabled(MainControl::Metro, metronome);
    ui.SetEnabled(MainControl::SpeedButton12, metronome);
    ui.SetVisible(MainControl::ShowMetronome1, metronome);
    ui.SetVisible(MainControl::Playmetronome1, metronome);
    ui.SetVisible(MainControl::Showkeyname1, KindFacts(kind).IdentificationWindow);
    ui.SetVisible(MainControl::Autonewquest1, true);
    ui.SetVisible(MainControl::MIDIremote1, true);
    ui.SetVisible(MainControl::NoteIdentification1, KindUi(kind).NoteIdentificationMenu);
    // The visual metronome needs both a metronome kind and SpeedButton12 pressed. The microphone
    // display needs a sung-note kind with the microphone on, and either one opens tool window 1.
    const bool visualMetronome = metronome && ui.IsDown(MainControl::SpeedButton12);
    const bool microphone = SingsNotes(kind) && m_s.State.MicrophoneOn;
    ui.SetToolWindowVisible(1, visualMetronome || microphone);
    ui.SetVisible(MainControl::Label7, true);
    ui.SetVisible(MainControl::Label4, InRhythmFamily(kind));
    ui.LayoutScoreToolWindow();
    m_s.Clock.UpdateExerciseTime();
    SetTempoSlider();
    // MIDI input is retargeted to this kind only while it is switched on in the settings.
    if (m_s.App.ProgramSettings.MidiInputOn)
        m_s.MidiInput.StartMidiInput(kind);
}

// Running results are first put into the in-memory store, so the view includes answers not yet
// written. Kinds with no answers have their running count cleared.
void PellivarkMainModel::EnterResultsView()
{
    IMainWindowUi& ui = m_s.Ui;
    const std::optional<ExerciseKind> kind = m_s.State.CurrentKind;
    ui.SetText(MainControl::Label1, m_s.Strings.StrViewResults);
    ui.SetDown(MainControl::SpeedButton5, true);
    // A minimum of 1 here, against kMinimumToOffer elsewhere, means even a single answer is
    // included in the view.
    const std::uint16_t answered = m_s.Results.KindsWithResults(kAllKinds, 1);
    if (answered != 0)
        IgnoreResult(m_s.Results.StoreResults(answered, m_s.State.TutorActive, true),
                     "a store in memory writes no file");
    // A kind without answers has no running result: a copy left from before it was stored
    // would be shown again beside its stored record.
    for (ExerciseKind k : kExerciseKinds) {
        // The result slots are indexed from 0, so kind 1 uses slot 0 and kind 10 uses slot 9.
        if ((answered & BitOf(k)) == 0)
            m_s.Results.ExerciseResults[static_cast<std::size_t>(KindNumber(k) - 1)].Record.Count =
                0;
    }
    // Statistics are computed only when stale. StoredResultsChanged clears Computed to force this.
    if (const std::shared_ptr<TUserInfo>& shown = m_s.App.ResultUser(); shown && !shown->Computed)
        m_s.App.ComputeUserStatistics(m_s.Data, *shown, m_s.TutorTitle);
    // -1.0 asks for no start date. The start menu fills no view, but its item-button setting is
    // still applied.
    if (kind)
        ui.FillResultsView(*kind, -1.0);
    ui.SetResultsItemButtonsVisible(KindUi(kind).ResultItemButtons);
    ui.SetEnabled(MainControl::Refresh1, Rights().Refresh);
    ui.SetVisible(MainControl::Resultsumations1, true);
    ui.SetVisible(MainControl::Deleteresults1, true);
    ui.ShowResultsMaximized();
}

// Marks the shown user's statistics stale after stored results changed. They are recomputed at
// once only when the results view shows a kind, and otherwise on the next entry.
void PellivarkMainModel::StoredResultsChanged()
{
    const std::shared_ptr<TUserInfo>& shown = m_s.App.ResultUser();
    if (shown) {
        // The results held were read before the change; the statistics summed them.
        m_s.App.ResultFileChanged(m_s.Data, shown->Record.UserId);
        shown->Computed = false;
    }
    if (m_s.State.CurrentView != MainView::Results || !m_s.State.CurrentKind)
        return;
    if (shown)
        m_s.App.ComputeUserStatistics(m_s.Data, *shown, m_s.TutorTitle);
    m_s.Ui.FillResultsView(*m_s.State.CurrentKind, -1.0);
}

// Tries the current user's tutor file first, then the chooser if the rights allow it. On failure
// it clears the wish and returns to the exercise view; on success it locks the controls the tutor
// must not reach.
bool PellivarkMainModel::TurnTutorOn()
{
    IMainWindowUi& ui = m_s.Ui;
    const QString tutorFile =
        m_s.App.Users.CurrentUser ? m_s.App.Users.CurrentUser->Record.TutorFileName : QString();
    // A stored name that names no file is not passed to StartTutor, and the chooser fallback
    // applies instead.
    bool started = !NamesNoFile(tutorFile) && m_s.Tutor.StartTutor(tutorFile);
    if (!started && Rights().ChooseTutor) {
        m_s.App.SetResultUserToCurrent();
        started = m_s.Tutor.ChooseTutor();
    }
    if (!started) {
        // The message is shown only to users who could not choose a tutor themselves.
        if (!Rights().ChooseTutor)
            m_s.Prompts.ShowInfo(m_s.Strings.StrTutorMessage, m_s.Strings.StrProgramTitle);
        SetTutorWanted(false);
        // Back to the exercise view without the tutor.
        Speed1Click(kExerciseViewTag);
        return false;
    }
    m_s.Windows.SetChildCaptions(ui.Text(MainControl::Activatetutor1));
    SetTutorWanted(true);
    // Stored with false rather than the state's flag, which step 5 has already set: these answers
    // were given before the tutor started.
    const std::uint16_t offered = m_s.Results.KindsWithResults(kAllKinds, kMinimumToOffer);
    if (offered != 0 &&
        m_s.Prompts.AskYesNo(m_s.Strings.StrSaveResultsQuery, m_s.Strings.StrSaveResultsCaption) ==
            PromptButton::Yes)
        IgnoreResult(m_s.Results.StoreResults(offered, false, false),
                     "a store shows its own failure, and the answers stay to be stored later");
    m_s.Clock.ResetExerciseClock(std::nullopt);
    // May switch to another kind in a nested call when the current one has no tutor steps.
    EnableTutorKinds();
    for (MainControl c :
         {MainControl::SpeedButton2, MainControl::Hentstandardopstning1, MainControl::Gemopstning1,
          MainControl::Restartexercise, MainControl::Overview1, MainControl::RunKonfig,
          MainControl::SpeedButton9, MainControl::SpeedButton11, MainControl::Tutoreditor2})
        ui.SetEnabled(c, false);
    ui.SetChecked(MainControl::Activatetutor1, true);
    ui.SetToolWindowVisible(2, true);
    return true;
}

// Enables only kinds with tutor steps and clears their session results. If the current kind has no
// steps, or the start menu is shown, it switches to the first kind that has steps and returns
// false.
bool PellivarkMainModel::EnableTutorKinds()
{
    std::optional<ExerciseKind> firstWithSteps;
    for (ExerciseKind k : kExerciseKinds) {
        const bool steps = m_s.Tutor.StepCount(k) > 0;
        m_s.Ui.SetEnabled(ExerciseButton(k), steps);
        m_s.Ui.SetEnabled(ExerciseMenuItem(k), steps);
        if (steps && !firstWithSteps)
            firstWithSteps = k;
    }
    bool result = true;
    const std::optional<ExerciseKind> current = m_s.State.CurrentKind;
    if (!current || m_s.Tutor.StepCount(*current) < 1) {
        result = false;
        // When no kind has steps, the switch targets the current kind, and for the start menu that
        // is tag 0.
        const std::optional<ExerciseKind> target = firstWithSteps ? firstWithSteps : current;
        Speed1Click(IndexOf(target));
    }
    for (ExerciseKind k : kExerciseKinds) {
        if (m_s.Tutor.StepCount(k) > 0)
            m_s.Sessions.ResetResults(k);
    }
    m_s.Tutor.ShowTutorProgress();
    return result;
}

void PellivarkMainModel::ApplyUserRights()
{
    IMainWindowUi& ui = m_s.Ui;
    // Every user gets the same fixed rights, and the checks below read them through Rights().
    m_s.App.Rights = kFixedUserRights;
    // A user without a folder of their own (or whose folder is gone) keeps the default one:
    // an empty folder would mean the process's current folder.
    const QString userFolder =
        m_s.App.Users.CurrentUser ? m_s.App.Users.CurrentUser->Record.SetupFolder : QString();
    const QString resolved = ResolveStoredPath(userFolder);
    // An empty result would mean the process's current folder, a missing one cannot hold setups,
    // and a shipped folder is never written. Each of these falls back to the data folder.
    const bool usable = !resolved.isEmpty() && QFileInfo(resolved).isDir() &&
                        !IsShippedFile(m_s.Data.folders, resolved);
    m_setupFolder = usable ? WithSlash(resolved) : DefaultSetupFolder();
    ui.SetVisible(MainControl::N2, false);
    ui.SetVisible(MainControl::Reports1, true);
    ui.SetEnabled(MainControl::Reports1, true);
    ui.SetVisible(MainControl::Classmaintenance1, false);
    ui.SetEnabled(MainControl::Classmaintenance1, false);
    ui.SetWidth(MainControl::Bevel1, kBevel1Width);
    ApplyRightGates(Rights(), ui);
    // The results panel moves to x = 160 when the user chooser is shown, and to 0 otherwise.
    ui.SetResultsUserChooser(Rights().OtherUsers, Rights().OtherUsers ? kResultsPanelLeft : 0);
    ui.SetExportImportUserChooserEnabled(Rights().OtherUsers);
    ui.SetSetupChooserFolder(m_setupFolder);
    // Set so FormShow does not apply the rights again on later shows.
    UserRightsApplied = true;
    ui.SetWidth(MainControl::Label1, kBevel1Width + kLabel1Margin);
}

// Fills kind's view submenu as it opens. Texts, enabling and visibility follow the rights and the
// tutor, and only the view shown carries a tick.
void PellivarkMainModel::AkkordProgress1Click(ExerciseKind kind)
{
    if (!IsKnownKind(kind))
        return;
    IMainWindowUi& ui = m_s.Ui;
    const UIStringTable& s = m_s.Strings;
    const std::pair<MainView, QString> entries[] = {
        {MainView::Exercise, s.StrViewExercise},
        {MainView::ExerciseSetup, s.StrViewSetup},
        {MainView::Results, s.StrViewResults},
        {MainView::UserOverview, s.StrViewUserOverview},
    };
    for (const auto& [view, text] : entries) {
        ui.SetViewEntryText(kind, view, text);
        const ViewEntryGate gate = ViewEntryGateOf(view, Rights(), m_s.State.TutorActive);
        ui.SetViewEntryEnabled(kind, view, gate.Enabled);
        // A gate without Shown leaves the entry's visibility as it is.
        if (gate.Shown)
            ui.SetViewEntryVisible(kind, view, *gate.Shown);
    }
    // Only the view shown carries a tick, and only in the shown exercise's submenu.
    const bool shownKind = m_s.State.CurrentKind == kind;
    // The user overview is left out of this loop, so its entry's tick is never set here.
    for (MainView v : {MainView::Exercise, MainView::ExerciseSetup, MainView::Results})
        ui.SetViewEntryChecked(kind, v, shownKind && m_s.State.CurrentView == v);
}

void PellivarkMainModel::SetTempoSlider()
{
    const std::optional<ExerciseKind> kind = m_s.State.CurrentKind;
    // Kinds without a rhythm setup, and the start menu, show the default tempo from the program
    // settings.
    int tempo = m_s.App.ProgramSettings.DefaultTempo;
    if (kind)
        if (const RhythmSetup* rhythm = RhythmSetupOfKind(m_s.Setup.CurrentSetup, *kind))
            tempo = rhythm->Tempo;
    m_s.Ui.SetTempoPosition(tempo);
}

// Start-up runs only on the first show. Every show still hides the splash, and the rights are
// applied only if nothing has applied them yet.
void PellivarkMainModel::FormShow()
{
    if (FirstShowPending)
        FirstShow();
    if (!UserRightsApplied)
        ApplyUserRights();
    m_s.Ui.HideSplash();
}

// The order matters: the splash is hidden before any prompt, the user is logged in before the
// rights and the setup folder are read, and the start menu starts last, after every dialog.
void PellivarkMainModel::FirstShow()
{
    IMainWindowUi& ui = m_s.Ui;
    DataFiles& data = m_s.Data;
    AppState& app = m_s.App;
    FirstShowPending = false;
    UserRightsApplied = false;
    // The splash stays on top of every window: left up, it would cover the name prompt, the
    // setup chooser and any message the first show asks or shows.
    ui.HideSplash();

    // The user: the first start asks the name and writes the first record.
    const bool existed =
        LogInUser(data, app.Users, StoredRoots(),
                  {[this] { m_s.Settings.ApplyProgramSettings(); },
                   [this, &ui] { return ui.AskUserName(m_s.Strings.StrUserNamePrompt); }});
    const std::shared_ptr<TUserInfo>& user = app.Users.CurrentUser;
    app.SetResultUserToCurrent();
    ApplyUserRights();
    ui.AdaptButtonLook();

    m_s.Clock.ResetExerciseClock(std::nullopt);
    // The callback handed to LogInUser can also apply the settings. This call covers a user who
    // already existed.
    if (existed)
        m_s.Settings.ApplyProgramSettings();

    // The welcome line greets the user by name. A name of one part leaves a blank after it,
    // and a user without a name is greeted without one.
    if (const std::optional<QString> line = m_s.StartMenu.WelcomeLine()) {
        app.ComputeUserStatistics(data, *user, m_s.TutorTitle);
        // A name of only blanks trims to empty and leaves the welcome line unchanged.
        const QString name = user->DisplayName.trimmed();
        if (!name.isEmpty())
            m_s.StartMenu.SetWelcomeLine(*line + QStringLiteral(" ") + name);
    }

    ui.ShowStartMenuMaximized();

    const QString last = user ? ResolveStoredPath(user->Record.LastSetupFile) : QString();
    // If no start setup loads, the chooser is shown. If that loads nothing either, the default
    // setup is installed below, so a user who cancels still gets a setup.
    if (!LoadStartSetup(m_commandLineArgument, last, m_setupOps, m_s.Prompts, m_s.Strings))
        ui.ShowSetupChooser();
    if (!m_s.Setup.SetupLoaded)
        m_setupOps.InstallDefaultSetup();

    // The settings are saved only when the wizard closes with OK. A failed write is reported and
    // does not stop the start-up.
    if (m_s.Wizard.Pending() && m_s.Wizard.Show()) {
        const std::uint16_t userId = user->Record.UserId;
        ReportDataFailure(data, SaveSettings(data, app.ProgramSettings, userId),
                          data.strings.StrSettingsFile, data.SettingsFilePath());
    }

    m_s.StartMenu.Start();
}

// Returns false to keep the program open. Results are offered first, then a changed setup, and
// only after both are settled are the user record, the item tables and the settings written.
bool PellivarkMainModel::FormCloseQuery()
{
    DataFiles& data = m_s.Data;
    // 1. The results worth keeping.
    const std::uint16_t offered = m_s.Results.KindsWithResults(kAllKinds, kMinimumToOffer);
    if (offered != 0) {
        const PromptButton answer = m_s.Prompts.AskYesNoCancel(m_s.Strings.StrSaveResultsQuery,
                                                               m_s.Strings.StrSaveResultsCaption);
        // Anything other than Yes or No, such as Cancel, keeps the window open with nothing
        // stored.
        if (answer != PromptButton::Yes && answer != PromptButton::No)
            return false;
        if (answer == PromptButton::Yes) {
            // A successful store resets the clock. A failed one asks whether to close without the
            // results.
            if (m_s.Results.StoreResults(offered, m_s.State.TutorActive, false)) {
                m_s.Clock.ResetExerciseClock(std::nullopt);
            } else if (m_s.Prompts.AskYesNo(kCloseWithoutResults,
                                            m_s.Strings.StrSaveResultsCaption) !=
                       PromptButton::Yes) {
                // The failure has been shown; the answers stay for another try.
                return false;
            }
        }
    }

    // 2. A changed setup.
    if (!m_setupOps.AskSaveChangedSetup())
        return false;

    // 3. The user remembers the setup for the next start.
    if (const std::shared_ptr<TUserInfo>& user = m_s.App.Users.CurrentUser) {
        TUserRec& rec = user->Record;
        // No stored path means the name is too long for the record, and the previous LastSetupFile
        // is kept.
        if (const std::optional<QString> stored = StoredPathFor(m_s.Setup.SetupFileName))
            rec.LastSetupFile = *stored;
        else
            // Cut short it would name another file, or none.
            m_s.Prompts.ShowError(
                QStringLiteral("The name of the setup file is too long to be remembered for "
                               "the next start:\n\n%1")
                    .arg(QDir::toNativeSeparators(m_s.Setup.SetupFileName)),
                m_s.Strings.StrMessageTitle);
        // A user file that cannot be written keeps no one from closing, nor the settings
        // from being stored.
        ReportDataFailure(data, WriteUser(data, rec), data.strings.StrUserFile,
                          data.UserFilePath());
    }

    // 4. The user's item tables replace a tutor's.
    if (m_s.Tutor.ItemTablesBackedUp())
        m_s.Tutor.RestoreItemTables();

    // 5. The settings.
    if (Rights().Settings)
        m_s.Settings.StoreProgramSettings(false);
    return true;
}

// The setup commands' view of the main window.

bool PellivarkMainModel::SetupHost::TutorActive() const
{
    // SetupHost gives the setup operations access to the model's state and services through these
    // forwarders.
    return m_model.m_s.State.TutorActive;
}

bool PellivarkMainModel::SetupHost::SetupViewShown() const
{
    return m_model.m_s.State.CurrentView == MainView::ExerciseSetup;
}

std::optional<ExerciseKind> PellivarkMainModel::SetupHost::CurrentKind() const
{
    return m_model.m_s.State.CurrentKind;
}

QString PellivarkMainModel::SetupHost::SetupFolder() const
{
    // The folder set by ApplyUserRights, or the data folder before any user is known.
    return m_model.m_setupFolder;
}

bool PellivarkMainModel::SetupHost::IsShippedFile(const QString& path) const
{
    return pv::IsShippedFile(m_model.m_s.Data.folders, path);
}

void PellivarkMainModel::SetupHost::LoadSetupPage(ExerciseKind kind)
{
    m_model.m_s.Windows.LoadSetupPage(kind);
}

void PellivarkMainModel::SetupHost::StoreSetupPage(ExerciseKind kind)
{
    m_model.m_s.Windows.StoreSetupPage(kind);
}

void PellivarkMainModel::SetupHost::SetChildCaptions(const QString& caption)
{
    m_model.m_s.Windows.SetChildCaptions(caption);
}

void PellivarkMainModel::SetupHost::ApplySetupToExercise(ExerciseKind kind, bool reset)
{
    m_model.m_s.Windows.ApplySetupToExercise(kind, reset);
}

void PellivarkMainModel::SetupHost::SetTempoSlider()
{
    m_model.SetTempoSlider();
}

std::vector<ExerciseKind> PellivarkMainModel::SetupHost::KindsWithResults(int minimumAnswers)
{
    // The mask is converted to a list of kinds for the setup operations.
    return KindsOfMask(m_model.m_s.Results.KindsWithResults(kAllKinds, minimumAnswers));
}

void PellivarkMainModel::SetupHost::StoreResults(const std::vector<ExerciseKind>& kinds)
{
    // Stored under the current tutor flag, unlike TurnTutorOn, which stores the answers given
    // before the tutor.
    IgnoreResult(
        m_model.m_s.Results.StoreResults(MaskOfKinds(kinds), m_model.m_s.State.TutorActive, false),
        "a store shows its own failure, and the answers stay to be stored later");
}

void PellivarkMainModel::SetupHost::ResetExerciseClock(std::optional<ExerciseKind> kind)
{
    m_model.m_s.Clock.ResetExerciseClock(kind);
}

} // namespace pv
