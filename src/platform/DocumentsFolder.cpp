#include "platform/DocumentsFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace quillbay {

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString documentsFolder()
{
    QString folder = overrideFolder();
    if (folder.isEmpty()) {
        folder = qEnvironmentVariable("QUILLBAY_DOCUMENTS");
    }
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    if (folder.isEmpty()) {
        return QString();
    }
    return QDir::toNativeSeparators(QDir(folder).absolutePath());
}

void setDocumentsFolderOverride(const QString &folder)
{
    overrideFolder() = folder;
}

} // namespace quillbay
