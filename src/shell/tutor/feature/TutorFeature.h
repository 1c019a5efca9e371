// The tutor made from the shell's services: its chooser, its dialogs and their texts, and its
// run, which the main window's model drives and which reaches back into the model and the
// exercise windows through its hooks.
#pragma once

#include "shell/tutor/ui/TutorDialogs.h"

#include <functional>
#include <memory>

#include <QPointer>

namespace pv {

class TChooseTutor;
class TutorRun;
struct MainWindowHandlers;
struct ShellServices;

class TutorFeature
{
public:
    explicit TutorFeature(ShellServices& services);
    ~TutorFeature();
    TutorFeature(const TutorFeature&) = delete;
    TutorFeature& operator=(const TutorFeature&) = delete;

    TutorRun& Run() { return *m_run; }
    /// The tutor chooser, modal: 1 when a tutor was chosen, 2 when none was. Unset: the
    /// chooser window.
    void SetChooseTutor(std::function<int()> chooseTutor)
    {
        m_chooseTutor = std::move(chooseTutor);
    }

    /// The run's hooks into the main window's model, once it exists, and the window's calls
    /// into the run.
    void Wire(MainWindowHandlers& handlers);
    /// The end and info dialogs' texts.
    void RegisterTexts();
    void RegisterChooserTexts();

    /// A scored answer: true when it ends the tutor's step, which then ends once the exercise
    /// has returned to the event loop.
    bool TutorTakesAnswer();

private:
    ShellServices& m_s;
    TutorDialogTexts m_texts;
    QPointer<TChooseTutor> m_chooser;
    std::function<int()> m_chooseTutor;
    std::unique_ptr<TutorDialogs> m_dialogs;
    std::unique_ptr<TutorRun> m_run;
    /// The end of a tutor step waits in the event loop.
    bool m_stepEndPosted = false;
};

} // namespace pv
