// The metronome's part of the program.
#include "shell/metronome/feature/MetronomeFeature.h"

#include "exercises/ui/TRhythmWindow.h"
#include "music/base/ExerciseKindUi.h"
#include "shell/app/ShellServices.h"
#include "shell/main/MainWindowHandlers.h"
#include "shell/main/PellivarkMainModel.h"
#include "shell/main/ui/ExerciseWindowSet.h"

namespace pv {

// The model predicate reads services.Model on each call and returns false while there is no model.
// The tempo callback sends rhythm tempos to SetRhythmTempo below.
MetronomeFeature::MetronomeFeature(ShellServices& services, ISequencer& sequencer)
    : m_s(services),
      m_controls(MetronomeContext{services.Window.Controls(), services.App.ProgramSettings,
                                  sequencer, services.App.MainWindow,
                                  [&model = services.Model](ExerciseKind kind) {
                                      return model && model->InMetronomeKinds(kind);
                                  },
                                  [this](int tempo) { SetRhythmTempo(tempo); }})
{
}

// The main window's handlers pass false, so they show the stored settings again without flipping
// them. Only the command rows flip.
void MetronomeFeature::Wire(MainWindowHandlers& handlers)
{
    handlers.MetroClick = [this] { m_controls.MetroClick(false); };
    handlers.SpeedButton12Click = [this] { m_controls.SpeedButton12Click(false); };
    handlers.TrackBar1Change = [this](int position) { m_controls.TrackBar1Change(position); };
}

bool MetronomeFeature::Register()
{
    return m_controls.Register(m_s.Commands);
}

// The tempo goes to every rhythm-engine window that exists, not only to the current kind's window.
void MetronomeFeature::SetRhythmTempo(int tempo)
{
    for (const ExerciseKind kind : kExerciseKinds) {
        if (KindUi(kind).Tempo != KindTempo::RhythmEngines)
            continue;
        if (TRhythmWindow* rhythm = m_s.Exercises.Rhythm(kind))
            rhythm->SetTempo(tempo);
    }
}

} // namespace pv
