#include "utils/FileUtils.h"

#include "platform/Exception.h"
#include "platform/FileIO.h"

#include <QDir>
#include <QFileInfo>

namespace quillbay::FileUtils {

QString formatFileSize(qint64 bytes)
{
    constexpr qint64 kilo = 1024;
    constexpr qint64 mega = kilo * 1024;
    constexpr qint64 giga = mega * 1024;
    const auto inUnit = [bytes](qint64 unit, const char *name) {
        return QString::number(static_cast<double>(bytes) / static_cast<double>(unit), 'f', 1) + QLatin1Char(' ')
            + QLatin1String(name);
    };
    if (bytes < kilo) {
        return QStringLiteral("%1 B").arg(bytes);
    }
    if (bytes < mega) {
        return inUnit(kilo, "KB");
    }
    if (bytes >= giga) {
        return inUnit(giga, "GB");
    }
    return inUnit(mega, "MB");
}

QString getTransferId(const QString &type, const QString &path)
{
    return type + QLatin1Char('_') + path;
}

void ensureParentDirectories(const QString &filePath)
{
    const QString parent = QFileInfo(filePath).absolutePath();
    if (!QFileInfo(parent).isDir()) {
        createFolderWithParents(parent);
    }
}

void saveBase64ToFile(const QByteArray &base64, const QString &filePath)
{
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        throw Exception(ErrorKind::InvalidInput, QStringLiteral("Invalid base64 data for %1").arg(filePath));
    }
    ensureParentDirectories(filePath);
    writeFileAtomically(filePath, *decoded);
}

} // namespace quillbay::FileUtils
