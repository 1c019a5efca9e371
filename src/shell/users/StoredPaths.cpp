/*
 * Turns the paths a user record keeps into ones its short fields can hold, and back again.
 * StoredPathFor shortens a path that is too long by cutting off the first root it starts with.
 * ResolveStoredPath rebuilds a full path by trying the same roots in the same order.
 */
#include "shell/users/StoredPaths.h"

#include <QDir>
#include <QFileInfo>

namespace pv {

bool NamesNoFile(const QString& name)
{
    return name.isEmpty() || name == QStringLiteral("\\");
}

QString WithSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

std::optional<QString> StoredPathFor(const QString& path, const StoredPathRoots& roots)
{
    if (path.size() <= kStoredPathCapacity)
        return path;
    for (const QString& root : {roots.ProgramFolder, roots.SetupFolder, roots.DataFolder}) {
        if (root.isEmpty() || !path.startsWith(root))
            continue;
        // With a root that ends in a slash, as StoredPathRoots expects, the remainder has no
        // leading slash and joins straight back onto the root.
        const QString relative = path.mid(root.size());
        if (!relative.isEmpty() && relative.size() <= kStoredPathCapacity)
            return relative;
    }
    return std::nullopt;
}

QString ResolveStoredPath(const QString& stored, const StoredPathRoots& roots)
{
    if (NamesNoFile(stored))
        return {};
    QString path = stored;
    // Backslashes become slashes first, so a stored Windows-style path tests as absolute and joins
    // to a root in the same way.
    path.replace(u'\\', u'/');
    if (QDir::isAbsolutePath(path))
        return path;
    for (const QString& root : {roots.ProgramFolder, roots.SetupFolder, roots.DataFolder}) {
        if (!root.isEmpty() && QFileInfo(root + path).exists())
            return root + path;
    }
    return roots.ProgramFolder + path;
}

} // namespace pv
