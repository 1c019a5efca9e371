// The exercise windows made from the shell's services, with their texts.
#include "shell/main/feature/ExerciseWindowsFeature.h"

#include "exercises/ui/TAkkord.h"
#include "exercises/ui/TControlButton.h"
#include "exercises/ui/TIntervalSam.h"
#include "exercises/ui/TRhythmWindow.h"
#include "exercises/ui/TRytmeImit.h"
#include "exercises/ui/TRytmeKorr.h"
#include "exercises/ui/TRytmeLaes.h"
#include "music/base/Clock.h"
#include "music/base/ExerciseKindUi.h"
#include "music/ui/KeyStateTracker.h"
#include "shell/app/ShellServices.h"
#include "shell/language/LanguageTargets.h"
#include "shell/language/ui/WidgetTexts.h"
#include "shell/main/ui/ExerciseWindowSet.h"
#include "shell/settings/SettingsMenuCommands.h"
#include "shell/settings/SettingsProjections.h"
#include "shell/state/AppState.h"

#include <QPointer>
#include <QToolButton>

namespace pv {

namespace {

/// The object name of the exercise window of kind.
QString FormName(ExerciseKind kind)
{
    // The kind's form name from its UI table, made into a Qt name. It serves as the window's
    // object name and as the prefix of its text keys.
    return UiName(KindUi(kind).FormName);
}

// The sink forwards every key and setter to texts.Register. It holds texts by reference, so the
// language targets must outlive every use of the sink.
TextTargetSink SinkOf(LanguageTargets& texts)
{
    return [&texts](const QString& key, std::function<void(const QString&)> setter) {
        texts.Register(key, std::move(setter));
    };
}

} // namespace

// Every window is made here and put both in the main window's work area and in m_s.Exercises.
// RegisterTexts later finds the windows only through m_s.Exercises, so it must run after this
// constructor.
ExerciseWindowsFeature::ExerciseWindowsFeature(ShellServices& services,
                                               SettingsMenuCommands& settingsMenu)
    : m_s(services), m_settingsMenu(settingsMenu)
{
    MakeIdentificationWindows();
    MakeComparisonWindow();
    MakeRhythmWindows();
}

void ExerciseWindowsFeature::MakeIdentificationWindows()
{
    IExerciseHost* host = &m_s.Window.ExerciseHost();
    const TSettingsRec& settings = m_s.App.ProgramSettings;
    for (ExerciseKind kind : kExerciseKinds) {
        // Kinds without an identification mode are skipped here. Interval comparison and the
        // rhythm kinds get their own windows below.
        const std::optional<IdentificationMode> mode = ModeOfKind(kind);
        if (!mode)
            continue;
        auto* exercise = new TAkkord(*mode, m_s.App.Sessions.Of(kind), host, m_s.Strings);
        exercise->setObjectName(FormName(kind));
        exercise->SetMidiOut(m_s.MidiOut);
        exercise->SetPrompts(m_s.Prompts);
        exercise->SetKeyState(m_s.HeldKeys);
        exercise->SetNoteSpacing(m_s.App.Spacing);
        // The source holds the settings by reference, so each call reads the program settings as
        // they are then, not as they were when the window was made.
        exercise->SetPlaybackSettingsSource([&settings] { return ChordPlaybackOf(settings); });
        exercise->SetAnswerSound(&m_s.AnswerSound);
        // With the exercise as the connection's context, the connection ends when the window is
        // destroyed. The settings menu must outlive the window.
        QObject::connect(exercise, &TAkkord::PianoVoiceStepped, exercise,
                         [&menu = m_settingsMenu](PianoVoice voice) {
                             menu.KeepPianoVoice(voice.Program, voice.Velocity);
                         });
        // Both registrations are needed: the work area shows the window, and the set is how
        // routing, the model and the texts reach it.
        m_s.Window.SetExerciseWindow(kind, exercise);
        m_s.Exercises.SetWindow(kind, exercise);
    }
}

void ExerciseWindowsFeature::MakeComparisonWindow()
{
    constexpr ExerciseKind kComparison = ExerciseKind::IntervalComparison;
    auto* comparison =
        new TIntervalSam(m_s.App.Sessions.Of(kComparison), &m_s.Window.ExerciseHost(), m_s.Strings);
    comparison->setObjectName(FormName(kComparison));
    comparison->SetMidiOut(m_s.MidiOut);
    comparison->SetAnswerSound(&m_s.AnswerSound);
    m_s.Window.SetExerciseWindow(kComparison, comparison);
    m_s.Exercises.SetWindow(kComparison, comparison);
}

void ExerciseWindowsFeature::MakeRhythmWindows()
{
    IExerciseHost* host = &m_s.Window.ExerciseHost();
    ExerciseSessions& sessions = m_s.App.Sessions;
    // Each kind is paired with its window so the loop below can treat the three rhythm windows
    // alike through TRhythmWindow.
    const std::pair<ExerciseKind, TRhythmWindow*> windows[] = {
        {ExerciseKind::RhythmImitation, new TRytmeImit(sessions.Of(ExerciseKind::RhythmImitation),
                                                       host, m_s.Strings, m_s.Prompts)},
        {ExerciseKind::RhythmReading,
         new TRytmeLaes(sessions.Of(ExerciseKind::RhythmReading), host, m_s.Strings, m_s.Prompts)},
        {ExerciseKind::RhythmErrorDetection,
         new TRytmeKorr(sessions.Of(ExerciseKind::RhythmErrorDetection), host, m_s.Strings,
                        m_s.Prompts)},
    };
    // Each plays through the program's output.
    for (const auto& [kind, window] : windows) {
        window->setObjectName(FormName(kind));
        window->SetPlayback(&m_s.MidiOut, SteadyClock::Instance());
        window->SetAnswerSound(&m_s.AnswerSound);
        m_s.Window.SetExerciseWindow(kind, window);
        m_s.Exercises.SetWindow(kind, window);
        // Rhythm windows register their own texts as they are made. The caption lists of every
        // window are registered later in RegisterTexts.
        window->RegisterTexts(SinkOf(m_s.Texts));
    }
}

void ExerciseWindowsFeature::RegisterTexts()
{
    for (ExerciseKind kind : kExerciseKinds) {
        TExerciseBaseClass* exercise = m_s.Exercises.Window(kind);
        // A kind whose window is missing gets no caption list.
        if (exercise == nullptr)
            continue;
        // The QPointer becomes null when the window is destroyed, so a language change afterwards
        // leaves the setter doing nothing.
        QPointer<TExerciseBaseClass> target(exercise);
        // The key is the window's object name plus ".Captions", for example "<form>.Captions", as
        // a list of kButtonCount entries.
        m_s.Texts.RegisterList(
            exercise->objectName() + QStringLiteral(".Captions"),
            static_cast<int>(ControlStripModel::kButtonCount),
            [target](int index, const QString& text) {
                // An index outside 0..kButtonCount-1 is ignored, so a longer list than the strip
                // has buttons does not overrun Captions.
                if (!target || index < 0 || index >= ControlStripModel::kButtonCount)
                    return;
                target->ControlButtons->Model().Captions[static_cast<std::size_t>(index)] = text;
                // The caption goes into the strip's model, so the strip is repainted to show it.
                target->ControlButtons->update();
            });
    }
    RegisterIdentificationTexts();
}

void ExerciseWindowsFeature::RegisterIdentificationTexts()
{
    for (ExerciseKind kind : kExerciseKinds) {
        TAkkord* identification = m_s.Exercises.Identification(kind);
        if (identification == nullptr)
            continue;
        QPointer<TAkkord> prompted(identification);
        // The prompt a new question puts in the result line.
        m_s.Texts.Register(FormName(kind) + QStringLiteral(".QuestionTitle"),
                           [prompted](const QString& text) {
                               if (prompted)
                                   prompted->Model().QuestionTitle = text;
                           });
        // Every identification window is the same form: each takes the tools' hints.
        const QString hintForm = FormName(ExerciseKind::ChordIdentification);
        // The SpeedButton3 hint goes to three buttons. The SpeedButton5, 7 and 8 hints go to
        // play-style buttons 0, 1 and 2.
        const std::pair<const char*, std::vector<QToolButton*>> hints[] = {
            {"SpeedButton3",
             {identification->SpeedButton3, identification->SpeedButton2,
              identification->SpeedButton4}},
            {"SpeedButton6", {identification->SpeedButton6}},
            {"SpeedButton5", {identification->PlayStyleButtons[0]}},
            {"SpeedButton7", {identification->PlayStyleButtons[1]}},
            {"SpeedButton8", {identification->PlayStyleButtons[2]}},
        };
        for (const auto& hint : hints) {
            // A lambda cannot capture a structured binding in every compiler we build with.
            const std::vector<QToolButton*>& buttons = hint.second;
            m_s.Texts.Register(hintForm + QLatin1Char('.') + QLatin1String(hint.first) +
                                   QStringLiteral("#hint"),
                               [prompted, buttons](const QString& text) {
                                   // Only the window is checked. The button pointers copied into
                                   // the list are assumed to live as long as it does.
                                   if (!prompted)
                                       return;
                                   for (QToolButton* button : buttons)
                                       button->setToolTip(text);
                               });
        }
        // Only the chord progressions window takes the Label1 text, as its alteration caption.
        if (kind == ExerciseKind::ChordProgressions) {
            m_s.Texts.Register(FormName(kind) + QStringLiteral(".Label1"),
                               [prompted](const QString& text) {
                                   if (prompted)
                                       prompted->SetAlterationCaption(text);
                               });
        }
    }
}

} // namespace pv
