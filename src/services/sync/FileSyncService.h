#pragma once

#include "services/sync/SyncPlan.h"
#include "services/sync/SyncRecord.h"
#include "services/sync/WorkspaceListing.h"
#include "services/sync/WorkspaceZip.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace quillbay {

struct HttpBody;
struct HttpConfig;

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
 * What one synchronisation of a workspace did, for callers that must tell success from failure
 * (the command-line client). The window only logs: its synchronisation never fails.
 */
struct SyncOutcome
{
    /** Why the synchronisation ended before it was done, if it did. */
    enum class Stop
    {
        None,
        ServerHasNoListing, ///< the server gave no listing (it does not know the workspace, or failed)
        DeletesTooMuch, ///< the mass-delete guard stopped it before anything was deleted
        AlreadyRunning, ///< another synchronisation of the workspace was running
        Failed, ///< a failure outside the single entries (decoding, the hash file...)
    };

    /** The local and the server listing were equal: nothing needed doing. */
    bool inSync = false;
    Stop stop = Stop::None;
    /** One line for the user when it stopped: the guard's message, or the error. */
    QString stopMessage;
    /** "{path}: {error}" for every entry that could not be brought into line. */
    QStringList failedItems;
    /** The local paths of the conflict copies made (the local bytes of a file both sides changed). */
    QStringList conflictCopies;

    bool succeeded() const { return stop == Stop::None && failedItems.isEmpty(); }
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
 * (FileSyncHashing.cpp), the difference synchronisation (FileSyncDifferences.cpp), large files over
 * the transfer channel (FileSyncLargeFiles.cpp) and whole workspaces (FileSyncWholeWorkspace.cpp).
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
    /** The platform's separator becomes "/" (a no-op where that is the separator). */
    static QString _normalizePathForServer(const QString &path);
    static QString _normalizePathFromServer(const QString &path);

    // Mirrored changes and the repository endpoints (each throws on failure)

    QCoro::Task<void> uploadFile(QString localPath, QString workspaceName);
    QCoro::Task<void> createDirectory(QString localPath, QString workspaceName);
    QCoro::Task<void> renameFile(QString oldLocalPath, QString newLocalPath, QString workspaceName);
    QCoro::Task<void> deleteFile(QString localPath, QString workspaceName);
    QCoro::Task<void> deleteDirectory(QString localPath, QString workspaceName);
    QCoro::Task<void> deleteServerWorkspace(QString workspaceName);
    /** The workspace names on the server, in its order; empty when logged out or on failure. */
    QCoro::Task<QStringList> fetchServerWorkspaces();
    /** The same list for callers that must tell an empty server from a failure: throws when
     *  logged out or when the list cannot be had. */
    QCoro::Task<QStringList> listServerWorkspaces();
    /** The raw answer of a file download; throws on a transport failure or a status outside 2xx. */
    QCoro::Task<HttpReply> downloadFileEndpoint(QString workspaceName, QString relativeServerPath);
    /** The server's listing text of the workspace; none when logged out or on any failure. */
    QCoro::Task<std::optional<QString>> getServerWorkspaceHash(QString workspaceName);
    /** Downloads one file (relative path with "/") into the workspace folder, replacing the file.
     *  The bytes go to a ".tmp" file beside it first and are renamed into place once all arrived.
     *  With `modified` (the server entry's listing time) the file gets that modification time.
     *  A path that would leave the workspace is refused before anything is requested. */
    QCoro::Task<void> downloadFile(QString relativePath, QString workspaceName, QString modified = {});

    /**
     * The checks every download makes before anything is asked or written (FileSyncEndpoints.cpp).
     * `_confinedLocalPath` gives the local path of a relative path with "/", and throws "Refused a
     * path that leaves the workspace: ..." when it is empty, absolute, holds "." or "..", an
     * empty part, a backslash or NUL, or when the nearest folder of it that exists lies outside
     * the workspace folder once links are followed.
     */
    static QString _confinedLocalPath(const QString &workspaceFolder, const QString &relativePath);
    /** Throws like `_confinedLocalPath` for a path that could leave the workspace (no disk access). */
    static void _requireConfinedPath(const QString &relativePath);
    /**
     * Gives a finished download's temporary file the time of `modified` (a listing time; one
     * that is not a time is ignored with a console line) and renames it over the target in one
     * step, so the target never holds part of a file. True when the time was set.
     */
    static bool _placeDownloaded(const QString &temporary, const QString &target, const QString &modified);

    // Large files over the transfer channel, and whole workspaces

    /**
     * Sends the file over the WebSocket transfer channel. On any failure it shows "WebSocket
     * upload failed for {localPath}, falling back to HTTP: {error}" as an error message and
     * sends it with `uploadFile`, whose failure is passed on. The hash file is not rewritten
     * after a channel upload.
     */
    QCoro::Task<void> uploadFileWithWebSocket(QString localPath, QString workspaceName);
    /** The file manager's upload of a duplicated or pasted file: over the channel when the file
     *  on disk is larger than 9.5 MiB (9,961,472 bytes), else `uploadFile`. */
    QCoro::Task<void> uploadBySize(QString localPath, QString workspaceName);
    /**
     * Fetches one file over the channel into "{target}.download.tmp" and renames it into place
     * with the server's `modified`. On any failure it logs "WebSocket download failed for
     * {relativePath}, falling back to HTTP: {error}" and fetches the same path with
     * `downloadFile`, whose failure is passed on. `relativePath` is in the platform's form;
     * `localPath`, when given, must be the file's place in the workspace folder.
     */
    QCoro::Task<void> _downloadFileWithWebSocket(
        QString workspaceName, QString relativePath, QString localPath, QString modified = {});
    /**
     * Fetches every entry of the server's listing into "{workspaces folder}/{workspaceName}",
     * large files over the channel, then refreshes the workspace list and writes the hash file.
     * A failing entry is logged and skipped; a workspace the server does not list fails before
     * any file is written.
     */
    QCoro::Task<void> downloadWorkspace(QString workspaceName);
    /** Sends the workspace as one ZIP of at most 9 MiB, then its other files over the channel. */
    QCoro::Task<void> uploadWorkspaceAsZip(QString workspaceName);
    /** `downloadWorkspace` and `uploadWorkspaceAsZip` with the entries that failed and the
     *  conflict copies made (`inSync` and `stop` stay unset); a failure of the whole passes on. */
    QCoro::Task<SyncOutcome> downloadWorkspaceWithOutcome(QString workspaceName);
    QCoro::Task<SyncOutcome> uploadWorkspaceWithOutcome(QString workspaceName);
    QCoro::Task<WorkspaceZip> _createWorkspaceZipWithSizeLimit(QString workspaceFolder, QString workspaceName);
    /** Sends each file over the channel, one after another; logs failures and never throws. */
    QCoro::Task<void> _uploadLargeFilesViaWebSocket(QList<LargeFileRecord> largeFiles, QString workspaceName);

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
    /** `compareWorkspaceHashes` with what it did: why it stopped, the entries that failed and the
     *  conflict copies made. Never throws. */
    QCoro::Task<SyncOutcome> synchronizeWorkspace(QString workspaceName);
    /** Never throws. */
    QCoro::Task<void> _syncWorkspaceDifferences(QString workspaceName, QString localHash, QString serverText);
    /** One entry of a synchronisation, to the server or from it. Neither throws: a failure is
     *  logged and the synchronisation goes on with the next entry. */
    QCoro::Task<void> _uploadItemWithSizeCheck(QString workspaceName, QString relativePath, ListingEntry entry);
    QCoro::Task<void> _downloadItemWithSizeCheck(QString workspaceName, QString relativePath, ListingEntry entry);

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

    // The HTTP layer (FileSyncService.cpp)

    /** Throws "Not logged in or no repository name" unless the login service holds a token and
     *  the configuration a repository id. */
    HttpConfig _getHttpConfig();
    /** "{server}/api/{repository}{pathAndQuery}" with the bearer token, judged by
     *  `_executeHttpRequest`. Methods other than GET, POST, PUT and DELETE (in any case) throw. */
    QCoro::Task<HttpReply> _buildHttpRequest(QByteArray method, QString pathAndQuery, QString description, HttpBody body);
    QCoro::Task<HttpReply> _sendRepositoryRequest(QByteArray method, QString pathAndQuery, HttpBody body);
    /** Runs the send; a status outside 200 to 299 throws "Server returned {status}: {body}". Every
     *  failure is logged as "Error in {description}: {error}" and passed on. */
    QCoro::Task<HttpReply> _executeHttpRequest(std::function<QCoro::Task<HttpReply>()> send, QString description);
    /** Runs the operation, then rewrites the workspace's hash file; a failure of either is logged
     *  like `_executeHttpRequest`'s and passed on (the hash file stays when the request failed). */
    QCoro::Task<void> _executeWithHashUpdate(
        std::function<QCoro::Task<void>()> operation, QString workspaceName, QString description);
    static void _handleError(const QString &description, const std::exception &error);
    /** A repository request whose success is a fact the record keeps. */
    QCoro::Task<void> _confirmedRequest(QByteArray method, QString pathAndQuery, QString description, HttpBody body,
        QString workspaceName, ConfirmedChange change);
    /** A confirmed request followed by the hash update: what every mirrored change sends. */
    QCoro::Task<void> _mirroredRequest(QByteArray method, QString pathAndQuery, QString description,
        QString outerDescription, HttpBody body, QString workspaceName, ConfirmedChange change);
    /** Checks the file, builds the form (with the file's "modified") and sends it. */
    QCoro::Task<void> _uploadRequest(QString localPath, QString workspaceName, QString serverPath);

    /** One file of `downloadWorkspace`, to its confined `localPath`; local bytes that may
     *  differ from the server's are kept as a conflict copy beside it. Throws on failure. */
    QCoro::Task<void> _downloadWorkspaceFile(QString workspaceName, QString localPath, ListingEntry entry);

    QNetworkAccessManager *network();

    // The steps of a difference synchronisation (FileSyncDifferences.cpp, FileSyncTransfers.cpp)

    /** The record of a synchronisation that runs: confirmed facts go into it and it is written
     *  once when the synchronisation ends, instead of once per transferred entry. */
    struct RecordInSync
    {
        QString workspaceFolder;
        SyncRecord record;
        /** Paths confirmed while it ran, whose record entries the end of the run leaves alone. */
        QSet<QString> confirmed;
    };

    QCoro::Task<int> _runSyncPlan(QString workspaceName, QString workspaceFolder, SyncPlan plan);
    QCoro::Task<void> _trashDeletedOnServer(QString workspaceName, QString workspaceFolder, ListingEntry entry);
    /** A file both sides changed: equal bytes only align the time; different ones keep the
     *  local bytes as a conflict copy beside the file and take the server's copy. */
    QCoro::Task<void> _resolveBothChanged(
        QString workspaceName, QString workspaceFolder, SyncPlan::Change change, QDateTime syncTime);
    /** Downloads an entry only while the local side is still as the plan saw it (`expected`, or
     *  absent when none), so no local bytes the record does not vouch for are replaced. */
    QCoro::Task<void> _downloadVouched(
        QString workspaceName, QString workspaceFolder, ListingEntry entry, std::optional<ListingEntry> expected);
    void _finishRecordInSync(const QString &workspaceName, const SyncPlan &plan, const WorkspaceListing &local);
    /** Writes the record of the run and lets it go. */
    void _saveRecordInSync(const QString &workspaceName);
    /** Keeps the workspace's record in memory while a whole-workspace transfer confirms its
     *  entries one by one, so it is read and written once instead of once for every file. False
     *  when a synchronisation holds it already (the confirmations then go to that one). */
    bool _holdRecord(const QString &workspaceName, const QString &workspaceFolder);
    /** The workspace's folder: the one a running synchronisation uses, else `getWorkspaceDirectory`. */
    std::optional<QString> _workspaceFolderOf(const QString &workspaceName);

    /** What running synchronisations and whole-workspace transfers did so far
     *  (FileSyncOutcomes.cpp); the failures of single entries and the conflict copies are noted
     *  where they happen. Nothing is noted for a workspace without such a run (mirrored changes
     *  use the same transfers). */
    void _noteItemFailure(const QString &workspaceName, const QString &path, const QString &error);
    void _noteConflictCopy(const QString &workspaceName, const QString &localPath);
    void _noteStop(const QString &workspaceName, SyncOutcome::Stop stop, const QString &message);

    QHash<QString, RecordInSync> m_recordsInSync;
    QHash<QString, SyncOutcome> m_outcomesInSync;

    QNetworkAccessManager *m_network = nullptr;
};

} // namespace quillbay
