#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

namespace quillbay {

/**
 * Passes every change the file manager makes inside a synced workspace on to the sync server,
 * while a user is logged in: a new folder becomes a folder there, a new or saved file an upload,
 * a rename or a move a rename, a deletion a deletion. The calls are started and not waited for;
 * a failure is the sync client's to report.
 *
 * It follows the file manager's signals, so only changes made through the file manager are
 * sent. The synchronisation writes its downloads and deletions straight to the disk, which keeps
 * them from being sent back to the server they came from.
 *
 * Each change goes under the name of the workspace whose folder holds it (a local workspace in
 * the workspaces folder, or an imported one), never under another workspace's name. Not sent: a
 * change of a workspace folder itself, of its hash file or its sync record, and of a transfer's
 * ".tmp" file.
 *
 * One instance per process, made at start-up.
 */
class SyncMirroring : public QObject
{
    Q_OBJECT

public:
    static SyncMirroring &instance();

    /** The workspace a change at this path belongs to, as the sync server knows it. */
    struct Workspace
    {
        QString name;
        QString folder;
    };

    /**
     * The workspace whose folder holds the path, when a change there is worth sending: none for
     * a path outside every workspace, for a workspace folder itself, for its hash file and its
     * sync record, and for a ".tmp" file. Synced or not, logged in or not, does not matter here.
     */
    static std::optional<Workspace> workspaceOf(const QString &path);

Q_SIGNALS:
    /** The server took a change of the workspace, and its hash file was written anew (the
     *  sync badge follows it). */
    void changeSent(const QString &workspaceName);

private:
    SyncMirroring();

    void onCreated(const QString &path);
    void onSaved(const QString &path);
    void onRenamed(const QString &oldPath, const QString &newPath);
    void onDeleted(const QString &path, bool wasFolder);

    /** The workspace of the path when its change is to be sent now: logged in and synced. */
    std::optional<Workspace> mirroredWorkspaceOf(const QString &path);
    /** A new folder or file at the path, by what is there now. */
    void sendCreation(const QString &path, const Workspace &workspace);
    void sendDeletion(const QString &path, bool wasFolder, const Workspace &workspace);
    /** Starts the request without waiting; a failure goes on to the error hook. */
    void start(QCoro::Task<void> request, const QString &workspaceName);
    QCoro::Task<void> _send(QCoro::Task<void> request, QString workspaceName);
};

} // namespace quillbay
