/*
 * Maps the user's rights onto the main window's commands through one fixed table. ApplyRightGates
 * walks the rows and, by each row's gate bits, sets that control's visibility, its enablement or
 * both to the value of the right. ViewEntryGateOf separately decides for each view whether its
 * submenu entry is enabled and whether it is shown. A running tutor closes the setup and user
 * overview entries.
 */
#include "shell/users/RightsGates.h"

namespace pv {

namespace {

using R = UserRights;
using G = RightGate;

// Each row names a control, the bool member of UserRights that gates it, and which of the
// control's states that right drives. Several rows share one right, as TutorSetup, Refresh and
// Settings do.
constexpr RightGateRow kRows[] = {
    {MainControl::Gemopstning1, &R::Setup, G::Enables},
    {MainControl::SpeedButton10, &R::Tutor, G::Shows},
    {MainControl::Activatetutor1, &R::Tutor, G::ShowsAndEnables},
    {MainControl::Tutoreditor2, &R::TutorSetup, G::Shows},
    {MainControl::SpeedButton9, &R::TutorSetup, G::Shows},
    {MainControl::ImportExport, &R::ImportExport, G::ShowsAndEnables},
    {MainControl::SpeedButton11, &R::OtherUsers, G::Shows},
    {MainControl::N13, &R::Refresh, G::Shows},
    {MainControl::Refresh1, &R::Refresh, G::Shows},
    {MainControl::Midi1, &R::Settings, G::Shows},
    {MainControl::Userinfo1, &R::Settings, G::Shows},
};

bool Has(RightGate gate, RightGate part)
{
    // ShowsAndEnables is 3, the OR of Shows (1) and Enables (2), so it passes both tests in
    // ApplyRightGates.
    return (static_cast<unsigned>(gate) & static_cast<unsigned>(part)) != 0;
}

} // namespace

std::span<const RightGateRow> RightGateRows()
{
    return kRows;
}

void ApplyRightGates(const UserRights& rights, IMainControls& controls)
{
    for (const RightGateRow& row : kRows) {
        // Reads the row's bool through the pointer to member, so no right needs code of its own.
        const bool granted = rights.*row.Right;
        if (Has(row.Gate, RightGate::Shows))
            controls.SetVisible(row.Control, granted);
        if (Has(row.Gate, RightGate::Enables))
            controls.SetEnabled(row.Control, granted);
    }
}

ViewEntryGate ViewEntryGateOf(MainView view, const UserRights& rights, bool tutorActive)
{
    switch (view) {
    case MainView::Exercise:
        return {true, std::nullopt};
    case MainView::ExerciseSetup:
        return {!tutorActive && rights.Setup, std::nullopt};
    case MainView::Results:
        return {rights.Results, std::nullopt};
    case MainView::UserOverview:
        if (tutorActive)
            return {false, std::nullopt};
        // Both enabled and shown follow OtherUsers, so without that right the entry is hidden as
        // well as disabled.
        return {rights.OtherUsers, rights.OtherUsers};
    }
    // Reached only for a value outside the listed views; the default gate is disabled and leaves
    // visibility alone.
    return {};
}

} // namespace pv
