// Which of the user's rights shows or enables which command of the main window once the user
// is known.
#pragma once

#include "shell/commands/MainControls.h"
#include "shell/state/UserRights.h"

#include <cstdint>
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

} // namespace pv
