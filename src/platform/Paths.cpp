#include "platform/Paths.h"

#include "platform/Exception.h"

#include <QDir>

#include <filesystem>

namespace quillbay::Paths {

QString separator()
{
    return QString(QDir::separator());
}

QString join(const QString &folder, const QString &name)
{
    return folder + separator() + name;
}

QString lastSegment(const QString &path)
{
    const qsizetype at = path.lastIndexOf(separator());
    return at < 0 ? path : path.mid(at + 1);
}

QString parentOf(const QString &path)
{
    const qsizetype at = path.lastIndexOf(separator());
    return at < 0 ? QString() : path.left(at);
}

bool isSameOrInside(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty()) {
        return false;
    }
    const auto trimmed = [](const QString &text) {
        QString result = text;
        while (result.size() > 1 && result.endsWith(separator())) {
            result.chop(separator().size());
        }
        return result;
    };
    const QString plainPath = trimmed(path);
    const QString plainFolder = trimmed(folder);
    if (plainPath == plainFolder) {
        return true;
    }
    const QString prefix = plainFolder.endsWith(separator()) ? plainFolder : plainFolder + separator();
    return plainPath.startsWith(prefix);
}

QString extension(const QString &path)
{
    const QString name = lastSegment(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? QString() : name.mid(dot);
}

QString baseName(const QString &path)
{
    const QString name = lastSegment(path);
    return name.left(name.size() - extension(name).size());
}

bool isPlainName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return false;
    }
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(separator());
}

void requirePlainName(const QString &name)
{
    if (!isPlainName(name)) {
        throw Exception(ErrorKind::InvalidInput,
            QStringLiteral("Invalid name: \"%1\" must not be empty, \".\", \"..\" or "
                           "contain a path separator")
                .arg(name));
    }
}

bool isAbsolute(const QString &path)
{
    return std::filesystem::path(path.toStdU16String()).is_absolute();
}

void requireAbsolute(const QString &path)
{
    if (!isAbsolute(path)) {
        throw Exception(ErrorKind::InvalidInput, QStringLiteral("Not an absolute path: %1").arg(path));
    }
}

} // namespace quillbay::Paths
