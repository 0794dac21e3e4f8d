#include "services/sync/SyncPaths.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace quillbay::SyncPaths {

QString refusalOf(const QString &serverPath)
{
    if (serverPath.isEmpty()) {
        return QStringLiteral("the path is empty");
    }
    if (serverPath.contains(QChar(u'\0'))) {
        return QStringLiteral("the path holds a NUL character");
    }
    if (serverPath.contains(QLatin1Char('\\'))) {
        return QStringLiteral("the path holds a backslash");
    }
    if (serverPath.startsWith(QLatin1Char('/'))
        || (serverPath.size() >= 2 && serverPath.at(1) == QLatin1Char(':') && serverPath.at(0).isLetter())) {
        return QStringLiteral("the path is absolute");
    }
    const QStringList parts = serverPath.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty()) {
            return QStringLiteral("the path has an empty part");
        }
        if (part == QLatin1String("..")) {
            return QStringLiteral("the path leads out of its folder");
        }
        if (part == QLatin1String(".")) {
            return QStringLiteral("the path has a \".\" part");
        }
    }
    return {};
}

bool staysInside(const QString &workspaceFolder, const QString &localPath, bool entryItself)
{
    const QString root = QFileInfo(workspaceFolder).canonicalFilePath();
    if (root.isEmpty() || !Paths::isSameOrInside(localPath, workspaceFolder)) {
        return false;
    }
    if (entryItself && QFileInfo(localPath).isSymLink()) {
        const QString target = QFileInfo(localPath).canonicalFilePath();
        if (target.isEmpty() || !Paths::isSameOrInside(target, root) || target == root) {
            return false;
        }
    }
    // The entry itself may be a link (it is then moved or replaced, not followed), so the
    // check starts at its folder and walks up to the nearest part that exists.
    QString existing = Paths::parentOf(localPath);
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        if (!Paths::isSameOrInside(existing, workspaceFolder) || existing == workspaceFolder) {
            return false;
        }
        existing = Paths::parentOf(existing);
    }
    const QString resolved = QFileInfo(existing).canonicalFilePath();
    return !resolved.isEmpty() && Paths::isSameOrInside(resolved, root);
}

QString conflictCopyName(const QString &fileName, const QDateTime &time)
{
    return QStringLiteral("%1 (conflict %2)%3")
        .arg(Paths::baseName(fileName), time.toString(QStringLiteral("yyyy-MM-dd HHmmss")), Paths::extension(fileName));
}

QString localForm(const QString &relativePath)
{
    return QDir::toNativeSeparators(relativePath);
}

} // namespace quillbay::SyncPaths
