// Who works with the program: the user of this start, made on the very first one.
#pragma once

#include "shell/users/StoredPaths.h"

#include <functional>

#include <QString>

namespace pv {

struct DataFiles;
struct UserLists;

/// The longest full name a user record holds.
inline constexpr qsizetype kFullNameCapacity = 31;

/// What logging in asks beyond the data files.
struct UserLogInSteps
{
    /// The settings come into force for the new user before the name is asked.
    std::function<void()> ApplySettings;
    /// The name prompt; empty when the user gave none.
    std::function<QString()> AskName;
};

/// The user of this start becomes `CurrentUser`: read from the user file, or on the first
/// start made from the default record (the shipped setup as its last), named as the user
/// answers and written; a write that fails is reported and the user works on. True when the
/// user was there already.
bool LogInUser(DataFiles& data, UserLists& users, const StoredPathRoots& roots,
               const UserLogInSteps& steps);

} // namespace pv
