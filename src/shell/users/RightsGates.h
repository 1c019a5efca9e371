// Which of the user's rights shows or enables which command of the main window once the user
// is known.
#pragma once

#include "shell/commands/MainControls.h"
#include "shell/state/MainWindowState.h"
#include "shell/state/UserRights.h"

#include <cstdint>
#include <optional>
#include <span>

namespace pv {

/// What a right does to its control.
enum class RightGate : std::uint8_t
{
    Shows = 1,   ///< shown only with the right
    Enables = 2, ///< enabled only with the right
    ShowsAndEnables = 3,
};

struct RightGateRow
{
    MainControl Control;
    bool UserRights::*Right;
    RightGate Gate;
};

/// The commands the rights show and enable, in the order the window is told.
std::span<const RightGateRow> RightGateRows();

/// Shows and enables the commands of the rows as rights grant them; the other commands are
/// left as they are.
void ApplyRightGates(const UserRights& rights, IMainControls& controls);

/// The entry of a view in an exercise's view submenu as it opens.
struct ViewEntryGate
{
    bool Enabled = false;
    std::optional<bool> Shown; ///< nothing: it stays as it is
    bool operator==(const ViewEntryGate&) const = default;
};

/// The entry of view by the rights; while the tutor runs, the views that would change its
/// setup or leave its user are closed.
ViewEntryGate ViewEntryGateOf(MainView view, const UserRights& rights, bool tutorActive);

} // namespace pv
