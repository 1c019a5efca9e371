#include "shell/tutor/TutorEnd.h"

#include "exercises/session/ExerciseSession.h"
#include "shell/results/ExerciseClock.h"
#include "shell/results/ResultBookkeeping.h"
#include "shell/tutor/TutorRun.h"

namespace pv {

std::uint16_t TutorStepKinds(const ITutor& tutor)
{
    std::vector<ExerciseKind> kinds;
    for (ExerciseKind k : kExerciseKinds) {
        if (tutor.StepCount(k) > 0)
            kinds.push_back(k);
    }
    return MaskOfKinds(kinds);
}

void EndUnfinishedSteps(const ITutor& tutor, ResultBookkeeping& results, ExerciseClock& clock,
                        ExerciseSessions& sessions, std::int32_t minimumToKeep)
{
    // The answers of a step left unfinished were given under the tutor's setup: they are the
    // step's run, stored under the tutor when there are enough to count, and never go on into
    // the user's own run, whose items and setup name they would not match. Only the kinds the
    // tutor has steps for ran under it; another kind still holds the user's own answers.
    const std::uint16_t stepKinds = TutorStepKinds(tutor);
    const std::uint16_t worthKeeping = results.KindsWithResults(stepKinds, minimumToKeep);
    if (worthKeeping != 0)
        IgnoreResult(results.StoreResults(worthKeeping, true, false),
                     "a failed store has been reported; the answers are the tutor's either way");
    for (ExerciseKind k : KindsOfMask(stepKinds)) {
        clock.ResetExerciseClock(k);
        sessions.ResetResults(k);
    }
}

} // namespace pv
