// The ten exercise windows behind the main window's interfaces.
#include "shell/main/ui/ExerciseWindowSet.h"

#include "exercises/setup/SetupOperations.h"
#include "exercises/ui/TAkkord.h"
#include "exercises/ui/TIntervalSam.h"
#include "exercises/ui/TRhythmWindow.h"

namespace pv {

namespace {

// KindNumber counts from 1, so the kind numbered 1 goes to slot 0 and the kind numbered 10 to slot
// 9. Every caller checks IsKnownKind first, so an unknown kind never indexes m_windows.
std::size_t Slot(ExerciseKind kind)
{
    return static_cast<std::size_t>(KindNumber(kind) - 1);
}

} // namespace

ExerciseWindowSet::ExerciseWindowSet(const SetupState& setup, const ItemTables& items,
                                     std::function<AkkordSettings()> settings)
    : m_setup(setup), m_items(items), m_settings(std::move(settings))
{
}

// Unknown kinds are ignored. Because the slot is a QPointer, a window deleted elsewhere later
// reads back as null.
void ExerciseWindowSet::SetWindow(ExerciseKind kind, TExerciseBaseClass* window)
{
    if (IsKnownKind(kind))
        m_windows[Slot(kind)] = window;
}

// Every typed accessor and command goes through here, so an unknown kind, an empty slot and a
// destroyed window all give null.
TExerciseBaseClass* ExerciseWindowSet::Window(ExerciseKind kind) const
{
    return IsKnownKind(kind) ? m_windows[Slot(kind)].data() : nullptr;
}

// qobject_cast gives null when the window is of another type, which lets ApplySetupToExercise try
// each window type in turn.
TAkkord* ExerciseWindowSet::Identification(ExerciseKind kind) const
{
    return qobject_cast<TAkkord*>(Window(kind));
}

TIntervalSam* ExerciseWindowSet::Comparison() const
{
    return qobject_cast<TIntervalSam*>(Window(ExerciseKind::IntervalComparison));
}

TRhythmWindow* ExerciseWindowSet::Rhythm(ExerciseKind kind) const
{
    return qobject_cast<TRhythmWindow*>(Window(kind));
}

void ExerciseWindowSet::EnterExercise(ExerciseKind kind)
{
    TExerciseBaseClass* window = Window(kind);
    // A kind without a window is neither entered nor reported to the entered callback.
    if (window == nullptr)
        return;
    window->EnterExercise();
    if (m_entered)
        m_entered(kind);
}

void ExerciseWindowSet::LeaveExercise(ExerciseKind kind)
{
    if (TExerciseBaseClass* window = Window(kind))
        window->LeaveExercise();
}

void ExerciseWindowSet::StopRhythm(ExerciseKind kind)
{
    if (TExerciseBaseClass* window = Window(kind))
        window->StopPlaying();
}

void ExerciseWindowSet::LoadSetupPage(ExerciseKind kind)
{
    if (m_loadPage)
        m_loadPage(kind);
}

void ExerciseWindowSet::StoreSetupPage(ExerciseKind kind)
{
    if (m_storePage)
        m_storePage(kind);
}

// The window's type picks the branch: identification first, then comparison for IntervalComparison
// only, then rhythm. A kind that matches none of them is left unchanged. The settings are read
// now, not stored, so each apply sees the current program settings.
void ExerciseWindowSet::ApplySetupToExercise(ExerciseKind kind, bool reset)
{
    if (TAkkord* window = Identification(kind)) {
        // m_settings is called unguarded, so the function given to the constructor must be
        // callable.
        window->Setup(m_setup.CurrentSetup, m_items, m_settings(), reset);
    } else if (kind == ExerciseKind::IntervalComparison) {
        if (TIntervalSam* comparison = Comparison()) {
            const AkkordSettings settings = m_settings();
            comparison->SetupIntervalCompare(
                m_setup.CurrentSetup, m_items,
                {settings.AutoNewQuestion, settings.AutoNewQuestionOnlyRight}, reset);
        }
    } else if (TRhythmWindow* rhythm = Rhythm(kind)) {
        // Without a rhythm settings function, the window gets default-constructed settings.
        rhythm->ApplyRhythmSetup(m_setup.CurrentSetup,
                                 m_rhythmSettings ? m_rhythmSettings() : RhythmExerciseSettings{},
                                 reset);
    }
}

void ExerciseWindowSet::ApplyProgramSettings()
{
    // The settings are read once and shared by every window in this pass.
    const AkkordSettings settings = m_settings();
    for (ExerciseKind kind : kExerciseKinds) {
        if (TAkkord* window = Identification(kind)) {
            window->Model().TakeProgramSettings(settings);
            // Read after TakeProgramSettings, so the view shows the value the model holds once the
            // settings are in.
            window->ShowKeyNames(window->Model().Sheet.ShowKeyName);
        } else if (TRhythmWindow* rhythm = Rhythm(kind)) {
            // Without the function, the rhythm models keep their current settings.
            if (m_rhythmSettings)
                rhythm->RhythmModel().SetSettings(m_rhythmSettings());
        }
    }
    // The comparison window takes only the two automatic-question flags of the identification
    // settings.
    if (TIntervalSam* comparison = Comparison())
        comparison->Model().TakeProgramSettings(
            {settings.AutoNewQuestion, settings.AutoNewQuestionOnlyRight});
}

void ExerciseWindowSet::SetChildCaptions(const QString& caption)
{
    for (const QPointer<TExerciseBaseClass>& window : m_windows) {
        if (window)
            window->setWindowTitle(caption);
    }
    // The sink gets the caption even when no window is registered.
    if (m_captions)
        m_captions(caption);
}

} // namespace pv
