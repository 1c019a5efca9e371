// What the end of the tutor leaves of the steps it ran.
#pragma once

#include <cstdint>

namespace pv {

class ExerciseClock;
class ExerciseSessions;
class ITutor;
class ResultBookkeeping;

/// The kinds the loaded tutor has steps for, as a mask (bit k-1: kind k).
std::uint16_t TutorStepKinds(const ITutor& tutor);

/// The tutor ends: the answers given in its unfinished steps are stored under the tutor when a
/// kind has at least minimumToKeep of them, and those kinds' runs start over.
void EndUnfinishedSteps(const ITutor& tutor, ResultBookkeeping& results, ExerciseClock& clock,
                        ExerciseSessions& sessions, std::int32_t minimumToKeep);

} // namespace pv
