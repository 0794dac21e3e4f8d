#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace quillbay {

/**
 * The bytes of one download over the channel while its frames arrive. A download larger than
 * the memory limit that has a target file goes straight to "{target}.download.tmp" beside it;
 * every other one is collected in memory. Nothing reaches the target's own name before
 * `finish`, and a download that is dropped removes its temporary file.
 */
class ChannelDownload
{
public:
    /** Opens the temporary file when one is needed; throws `Exception` when it cannot. */
    ChannelDownload(QString targetPath, qint64 totalSize, qint64 memoryLimit);
    ~ChannelDownload();
    ChannelDownload(const ChannelDownload &) = delete;
    ChannelDownload &operator=(const ChannelDownload &) = delete;

    static QString temporaryPathFor(const QString &targetPath);

    qint64 totalSize() const { return m_totalSize; }
    qint64 received() const { return m_received; }
    bool writesToFile() const { return m_file != nullptr; }

    /** Adds a frame's bytes; throws when they go past the announced size or cannot be written. */
    void append(const QByteArray &data);

    /**
     * Checks that exactly the announced size arrived, then puts the file in place (target
     * given) or hands the bytes over. Throws, and keeps nothing, when the size is wrong.
     */
    QByteArray finish(const QString &path);

private:
    void discard();

    QString m_targetPath;
    qint64 m_totalSize = 0;
    qint64 m_received = 0;
    QByteArray m_bytes;
    std::unique_ptr<QFile> m_file;
    bool m_finished = false;
};

} // namespace quillbay
