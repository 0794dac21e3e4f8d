#pragma once

#include "services/sync/SyncRecord.h"
#include "services/sync/WorkspaceListing.h"

#include <QByteArray>
#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QNetworkAccessManager;

namespace quillbay {

/** An HTTP answer read whole: its status, its body, and the body as text by its charset. */
struct HttpReply
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    /** The body decoded with the charset of the Content-Type header, Latin-1 when none is named. */
    QString text() const;
};

/**
 * The client of the sync server: one instance per process. Every request goes through
 * `SyncHttpClient` (the repository address, the bearer token, a time limit, the answer judged
 * by its status); this class holds the operations the rest of the application calls.
 *
 * Paths come in three forms: local (absolute, the platform's separator), relative (below the
 * workspace folder, no leading separator) and server ("{workspace}/{relative with /}").
 *
 * The operations are split by concern over several files: paths and the HTTP endpoints
 * (FileSyncService.cpp, FileSyncEndpoints.cpp), listings and the hash file
 * (FileSyncHashing.cpp), and the difference synchronisation (FileSyncDifferences.cpp).
 */
class FileSyncService : public QObject
{
    Q_OBJECT

public:
    static FileSyncService &instance();

    /** Completes when the file manager is initialised. */
    QCoro::Task<void> initialize();

    // Paths

    /** Re-reads the workspace list; "{workspaces folder}/{name}", else the first imported
     *  folder whose last segment is the name, else none. */
    std::optional<QString> getWorkspaceDirectory(const QString &workspaceName);
    QString _getRelativePath(const QString &localPath, const QString &workspaceName);
    QString _calculateServerPath(const QString &localPath, const QString &workspaceName);

    // Mirrored changes and the repository endpoints (each throws on failure)

    QCoro::Task<void> uploadFile(QString localPath, QString workspaceName);
    QCoro::Task<void> createDirectory(QString localPath, QString workspaceName);
    QCoro::Task<void> renameFile(QString oldLocalPath, QString newLocalPath, QString workspaceName);
    QCoro::Task<void> deleteFile(QString localPath, QString workspaceName);
    QCoro::Task<void> deleteDirectory(QString localPath, QString workspaceName);
    QCoro::Task<void> deleteServerWorkspace(QString workspaceName);
    /** The workspace names on the server, in its order; empty when logged out or on failure. */
    QCoro::Task<QStringList> fetchServerWorkspaces();
    /** The raw answer of a file download; throws on a transport failure or a status outside 2xx. */
    QCoro::Task<HttpReply> downloadFileEndpoint(QString workspaceName, QString relativeServerPath);
    /** The server's listing text of the workspace; none when logged out or on any failure. */
    QCoro::Task<std::optional<QString>> getServerWorkspaceHash(QString workspaceName);
    /** Downloads one file (relative path with "/") into the workspace folder, replacing the file.
     *  The bytes go to a ".tmp" file beside it first and are renamed into place once all arrived.
     *  With `modified` (the server entry's listing time) the file gets that modification time.
     *  A path that would leave the workspace is refused before anything is requested. */
    QCoro::Task<void> downloadFile(QString relativePath, QString workspaceName, QString modified = {});

    // Listings and the hash file

    QCoro::Task<QString> generateWorkspaceHash(QString workspaceName);
    QCoro::Task<void> updateWorkspaceHash(QString workspaceName);
    /** Lists the workspace and writes "{workspace}/.config/.workspace" from that listing. */
    QCoro::Task<void> _generateAndSaveWorkspaceHash(QString workspaceName);
    /** The hash file's members; none when the workspace or its hash file is missing. */
    std::optional<QVariantMap> getWorkspaceHashData(const QString &workspaceName);
    QCoro::Task<WorkspaceListing> _collectWorkspaceMetadata(QString workspaceName);
    QCoro::Task<WorkspaceListing> _collectWorkspaceMetadataWithSize(QString workspaceName);

    // Synchronisation

    /** True when the local and the server listing were equal; false otherwise, also after a
     *  synchronisation and after any failure. Never throws. */
    QCoro::Task<bool> compareWorkspaceHashes(QString workspaceName);
    /** Never throws. */
    QCoro::Task<void> _syncWorkspaceDifferences(QString workspaceName, QString localHash, QString serverText);

    /** Adds a confirmed fact to the workspace's record of the agreed server state. Never throws
     *  (a record that cannot be written is logged: the next synchronisation then compares
     *  without it and keeps both sides). Not a signal: moc would define it a second time. */
    void _recordConfirmed(const QString &workspaceName, const ConfirmedChange &change);

Q_SIGNALS:
    /** A synchronisation of the workspace began or ended (the badge and the account page follow it). */
    void syncStarted(const QString &workspaceName);
    void syncFinished(const QString &workspaceName);

private:
    FileSyncService();

    QNetworkAccessManager *network();

    QNetworkAccessManager *m_network = nullptr;
};

} // namespace quillbay
