#include "services/sync/ChannelDownload.h"

#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "utils/FileUtils.h"

#include <filesystem>
#include <system_error>

namespace quillbay {

ChannelDownload::ChannelDownload(QString targetPath, qint64 totalSize, qint64 memoryLimit)
    : m_targetPath(std::move(targetPath))
    , m_totalSize(totalSize)
{
    if (m_targetPath.isEmpty() || totalSize <= memoryLimit) {
        return;
    }
    FileUtils::ensureParentDirectories(m_targetPath);
    requireWritableFilePath(m_targetPath);
    const QString temporary = temporaryPathFor(m_targetPath);
    requireWritableFilePath(temporary);
    auto file = std::make_unique<QFile>(temporary);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw Exception(
            ErrorKind::FileSystem, QStringLiteral("Cannot write %1: %2").arg(temporary, file->errorString()));
    }
    m_file = std::move(file);
}

ChannelDownload::~ChannelDownload()
{
    if (!m_finished) {
        discard();
    }
}

QString ChannelDownload::temporaryPathFor(const QString &targetPath)
{
    return targetPath + QStringLiteral(".download.tmp");
}

void ChannelDownload::append(const QByteArray &data)
{
    if (m_received + data.size() > m_totalSize) {
        throw Exception(
            ErrorKind::ServerAnswer, QStringLiteral("More data than announced (%1 bytes) arrived").arg(m_totalSize));
    }
    if (m_file) {
        if (m_file->write(data) != data.size()) {
            throw Exception(ErrorKind::FileSystem,
                QStringLiteral("Cannot write %1: %2").arg(m_file->fileName(), m_file->errorString()));
        }
    } else {
        m_bytes.append(data);
    }
    m_received += data.size();
}

QByteArray ChannelDownload::finish(const QString &path)
{
    if (m_received != m_totalSize) {
        throw Exception(ErrorKind::ServerAnswer,
            QStringLiteral("Download of %1 ended after %2 of %3 bytes").arg(path).arg(m_received).arg(m_totalSize));
    }
    if (m_targetPath.isEmpty()) {
        m_finished = true;
        return std::exchange(m_bytes, {});
    }
    if (!m_file) {
        FileUtils::ensureParentDirectories(m_targetPath);
        writeFileAtomically(m_targetPath, m_bytes);
        m_bytes = {};
        m_finished = true;
        return {};
    }
    const QString temporary = m_file->fileName();
    if (!m_file->flush()) {
        throw Exception(
            ErrorKind::FileSystem, QStringLiteral("Cannot write %1: %2").arg(temporary, m_file->errorString()));
    }
    m_file->close();
    // A rename within one folder replaces the old file in one step.
    std::error_code error;
    std::filesystem::rename(temporary.toStdU16String(), m_targetPath.toStdU16String(), error);
    if (error) {
        throw Exception(ErrorKind::FileSystem,
            QStringLiteral("Cannot write %1: %2").arg(m_targetPath, QString::fromStdString(error.message())));
    }
    m_file.reset();
    m_finished = true;
    return {};
}

void ChannelDownload::discard()
{
    if (m_file) {
        m_file->close();
        m_file->remove();
        m_file.reset();
    }
    m_bytes = {};
}

} // namespace quillbay
