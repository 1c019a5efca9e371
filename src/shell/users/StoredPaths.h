// The file names a user record keeps (the last setup, the tutor): its fields hold a short path,
// so a long one is kept relative to one of the program's folders and found there again.
#pragma once

#include <optional>

#include <QString>

namespace pv {

/// The longest path a user record's file name fields hold.
inline constexpr qsizetype kStoredPathCapacity = 151;

/// The folders a stored path may be relative to, tried in this order; each empty or ending in
/// a slash.
struct StoredPathRoots
{
    QString ProgramFolder;
    QString SetupFolder;
    QString DataFolder;
};

/// "" and "\" are how records say "no file".
bool NamesNoFile(const QString& name);
/// folder with a slash at its end (an empty folder stays empty).
QString WithSlash(QString folder);

/// The path a user record stores for path: itself when it fits, else relative to the first
/// root it lies in where that fits; nothing when it fits none.
std::optional<QString> StoredPathFor(const QString& path, const StoredPathRoots& roots);
/// The file a stored path names; empty for "" and "\" (no file). A relative path is looked up
/// in the roots in order; found in none, it is taken as the program folder's.
QString ResolveStoredPath(const QString& stored, const StoredPathRoots& roots);

} // namespace pv
