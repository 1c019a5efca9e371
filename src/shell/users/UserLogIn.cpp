/*
 * Reads the existing user from the user file. When none is there, it builds a default record,
 * points it at the shipped setup, names it through the prompt and writes it; a failed write is
 * only reported.
 */
#include "shell/users/UserLogIn.h"

#include "music/data/UserFile.h"

namespace pv {

bool LogInUser(DataFiles& data, UserLists& users, const StoredPathRoots& roots,
               const UserLogInSteps& steps)
{
    if (ReadUser(data, users, 1, QString(), true))
        return true;
    std::shared_ptr<TUserInfo>& user = users.CurrentUser;
    if (!user)
        user = std::make_shared<TUserInfo>();
    TUserRec rec = DefaultUser();
    const QString shipped = QStringLiteral("Default_level.qib");
    // If even the relative form does not fit, the bare file name is kept, and ResolveStoredPath
    // later looks it up in the roots.
    rec.LastSetupFile = StoredPathFor(roots.ProgramFolder + shipped, roots).value_or(shipped);
    user->Record = rec;
    if (steps.ApplySettings)
        steps.ApplySettings();
    const QString name = steps.AskName ? steps.AskName() : QString();
    user->Record.FullName = name.left(kFullNameCapacity);
    ReportDataFailure(data, WriteUser(data, user->Record), data.strings.StrUserFile,
                      data.UserFilePath());
    return false;
}

} // namespace pv
