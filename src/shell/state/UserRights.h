// What the logged-in user may do. Every user has the same fixed rights today; they are named so
// that each command's rule says which one it asks.
#pragma once

namespace pv {

struct UserRights
{
    bool Setup = false;        ///< the Exercise setup view and saving setups
    bool ChooseTutor = false;  ///< choosing a tutor when none starts, and changing the step
    bool OwnItems = false;     ///< defining items of one's own on the setup page and keeping them
    bool Settings = false;     ///< the MIDI menu, the user information, one's own settings kept
    bool Results = false;      ///< the Results view
    bool OtherUsers = false;   ///< the user overview and other users' results and data
    bool Tutor = false;        ///< the tutor button and menu entry
    bool TutorSetup = false;   ///< the tutor setup button and the tutor editor
    bool ImportExport = false; ///< the import/export menu entry
    bool Refresh = false;      ///< the refresh entries
    bool operator==(const UserRights&) const = default;
};

/// The rights every user has.
inline constexpr UserRights kFixedUserRights{
    .Setup = true,
    .ChooseTutor = true,
    .OwnItems = true,
    .Settings = true,
    .Results = true,
    .OtherUsers = false,
    .Tutor = true,
    .TutorSetup = false,
    .ImportExport = true,
    .Refresh = false,
};

} // namespace pv
