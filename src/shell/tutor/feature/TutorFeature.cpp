/*
 * Builds the tutor from the shell's services: the chooser dialog, the end and info dialogs, and a
 * TutorRun given the services it reads and writes. Wire connects both ways: the main window's
 * handlers call into the run, and the run's hooks reach the main model and the exercise windows.
 * They hold references, so the model is only reached when a hook runs. An answer that ends a step
 * is handed to the event loop, and one flag keeps a single step end posted at a time. The text
 * registrations fill m_texts, the texts the dialogs were made with.
 */
#include "shell/tutor/feature/TutorFeature.h"

#include "exercises/items/ItemTables.h"
#include "exercises/ui/TExerciseBaseClass.h"
#include "shell/app/ShellServices.h"
#include "shell/language/LanguageTargets.h"
#include "shell/main/MainWindowHandlers.h"
#include "shell/main/MainWindowUi.h"
#include "shell/main/PellivarkMainModel.h"
#include "shell/main/ViewTags.h"
#include "shell/main/ui/ExerciseWindowSet.h"
#include "shell/state/AppState.h"
#include "shell/tutor/ChooseTutorModel.h"
#include "shell/tutor/TTutorDefine.h"
#include "shell/tutor/TutorRun.h"
#include "shell/tutor/TutorStepEnd.h"
#include "shell/tutor/ui/TChooseTutor.h"

#include <QMetaObject>
#include <QWidget>

namespace pv {

TutorFeature::TutorFeature(ShellServices& services) : m_s(services)
{
    QWidget& window = m_s.Window.Widget();
    // The chooser is parented to the main window, so Qt deletes it with that window; m_chooser is
    // a QPointer and turns null then, which the default chooser below checks.
    m_chooser = new TChooseTutor(m_s.App, m_s.Data, m_s.Tutor, m_s.Strings, &window);
    m_chooser->setObjectName(QStringLiteral("ChooseTutorForm"));
    m_chooser->SetHelp([&help = m_s.Help](int context) { help.ShowHelpTopic(context); });
    // The default way to choose a tutor, which SetChooseTutor can replace; with the chooser gone
    // it answers kNoTutorChosen.
    m_chooseTutor = [this] {
        return m_chooser ? m_chooser->ChooseTutorForCurrentUser(m_s.RunDialog) : kNoTutorChosen;
    };
    // The dialogs come before the run, which takes them by reference; declared in that order, the
    // run is destroyed first.
    m_dialogs = std::make_unique<TutorDialogs>(m_texts, &window, m_s.RunDialog);
    m_run = std::make_unique<TutorRun>(TutorRunServices{
        m_s.Tutor, m_s.Data, m_s.App, m_s.App.MainWindow, m_s.App.Setup, m_s.App.Sessions,
        m_s.Clock, m_s.Results, m_s.Window.Controls(), *m_dialogs, m_s.Prompts, m_s.Strings});
}

// Defaulted here, where TutorRun is a complete type, as the unique_ptr's deleter needs.
TutorFeature::~TutorFeature() = default;

void TutorFeature::Wire(MainWindowHandlers& handlers)
{
    handlers.ShowTutorProgress = [this] { m_run->ShowTutorProgress(); };
    handlers.TutorTakesAnswer = [this] { return TutorTakesAnswer(); };
    handlers.Panel2Click = [this] { m_run->Panel2Click(); };
    // Captured by reference, so every hook needs these services to outlive the run.
    const Later<PellivarkMainModel>& model = m_s.Model;
    ExerciseWindowSet& exercises = m_s.Exercises;
    AppState& app = m_s.App;
    m_s.Tutor.SetLoadedHook([&model, &app, &items = m_s.Items] {
        const std::optional<ExerciseKind> kind = app.MainWindow.CurrentKind;
        if (app.MainWindow.CurrentView != MainView::ExerciseSetup || !kind)
            return;
        // What the user set on the page is taken first: the refresh shows the tutor's items
        // and loses nothing. Taking the page back writes its items too, which are the ones
        // from before the tutor: the tutor's stay in force.
        const ItemTables tutorItems = items;
        model->Setup().TakeSetupFromDialog();
        items = tutorItems;
        model->Setup().ShowSetupDialog(*kind, false);
    });
    // In order: push the setup to the forms, stop one kind's exercise window, end the tutor
    // through the end-tutor tag, the right to change step, choose a tutor, and enable the tutor's
    // kinds.
    m_run->SetHooks({
        [&model] { model->Setup().PushSetupToForms(false); },
        [&exercises](ExerciseKind kind) {
            // A kind whose window does not exist has nothing playing to stop.
            if (TExerciseBaseClass* exercise = exercises.Window(kind))
                exercise->StopPlaying();
        },
        [&model] { model->Speed1Click(kEndTutorTag); },
        [&rights = app.Rights] { return rights.ChooseTutor; },
        [this] { return m_chooseTutor ? m_chooseTutor() : kNoStepChoice; },
        [&model] { (void)model->EnableTutorKinds(); },
    });
}

bool TutorFeature::TutorTakesAnswer()
{
    // False leaves the answer wholly to the exercise.
    if (!m_run->StepEnds())
        return false;
    // The step ends from the event loop, after the exercise that scored the answer has
    // carried it out and returned: the dialog, the store and the reset then never run while
    // the exercise is inside its own call, and never reach back into it there.
    if (!m_stepEndPosted) {
        // Set before posting: a second answer before the queued call runs posts nothing more but
        // still reports the step as ending.
        m_stepEndPosted = true;
        QMetaObject::invokeMethod(
            &m_s.Window.Widget(),
            [this] {
                // Cleared first so a later step can post its own end; TutorAfterAnswer checks
                // StepEnds again, since the tutor may have ended while waiting.
                m_stepEndPosted = false;
                (void)m_run->TutorAfterAnswer();
            },
            Qt::QueuedConnection);
    }
    return true;
}

void TutorFeature::RegisterTexts()
{
    // Each language key is paired with the TutorDialogTexts member its text goes into.
    const std::pair<const char*, QString TutorDialogTexts::*> texts[] = {
        {"EndTutorStepForm", &TutorDialogTexts::EndCaption},
        {"EndTutorStepForm.Label1", &TutorDialogTexts::EndLeadIn},
        {"EndTutorStepForm.BitBtn1", &TutorDialogTexts::NextStep},
        {"EndTutorStepForm.BitBtn2", &TutorDialogTexts::SameStep},
        {"EndTutorStepForm.BitBtn3", &TutorDialogTexts::PreviousStep},
        {"TutorStepInfoForm", &TutorDialogTexts::InfoCaption},
        {"TutorStepInfoForm.BitBtn1", &TutorDialogTexts::Ok},
        {"TutorStepInfoForm.BitBtn2", &TutorDialogTexts::ChangeStep},
    };
    for (const auto& [key, field] : texts) {
        // Each setter holds its own member pointer and writes this feature's m_texts.
        m_s.Texts.Register(QString::fromLatin1(key),
                           [this, member = field](const QString& text) { m_texts.*member = text; });
    }
}

void TutorFeature::RegisterChooserTexts()
{
    // The chooser may already be gone with its parent window.
    if (!m_chooser)
        return;
    LanguageTargets& texts = m_s.Texts;
    m_chooser->RegisterTextTargets(
        [&texts](const QString& key, std::function<void(const QString&)> setter) {
            texts.Register(key, std::move(setter));
        });
}

} // namespace pv
