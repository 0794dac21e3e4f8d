#pragma once

#include "services/files/WorkspacesFolder.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

namespace quillbay {

/**
 * Owns the workspaces folder ("{documents}/Quillbay Workspaces") and performs every change the
 * user makes to files and folders. One instance per process; the work itself is done by
 * `WorkspacesFolder`, `FolderListing`, `FileOperations` and `FileCopying`.
 *
 * Paths handed to the changes must be absolute: a path without a folder is refused with
 * "Not an absolute path: {path}" instead of being resolved against the working folder or the
 * root. Names that are joined to a folder (new workspaces, files, folders, rename targets) must
 * be plain names: a separator, "." or ".." is refused, so no operation leaves the folder it was
 * asked to work in.
 *
 * After each change it made on disk it emits one of `fileCreated`, `fileSaved`, `fileRenamed`
 * or `fileDeleted`; a change that failed emits nothing.
 */
class FileManager : public QObject
{
    Q_OBJECT

public:
    static FileManager &instance();

    // Set-up and listing

    /** Prepares the workspaces folder once; later calls do nothing. Throws on failure. */
    QCoro::Task<void> initialize();
    /** Finds or creates the workspaces folder (unpacking the getting-started workspace when it
     *  creates it), then lists the workspaces. Returns the folder's path. */
    QCoro::Task<QString> openOrCreateAppFolder();
    void fillWorkspaces();
    /** Initialises if needed, lists the workspaces again and emits `workspacesRefreshed`. */
    QCoro::Task<void> openAppFolder();

    bool isInitialized() const { return m_workspaces.isInitialized(); }
    /** Throws when not initialised. */
    QString getWorkSpaceRootPath() const;
    QString documentsFolder() const { return m_workspaces.documentsFolder(); }
    QStringList localWorkspaceFolders() const { return m_workspaces.folders(); }
    QStringList localWorkspaceNames() const { return m_workspaces.names(); }

    /** `{folder}/.config` when both exist, else the empty text. */
    QString getConfigFolder(const QString &folder) const;
    /** Direct entries that are regular files, in listing order (full paths). */
    QStringList getFilesWithin(const QString &folder) const;
    /** Every direct entry (files, folders, links), in listing order (full paths). */
    QStringList getAllWithin(const QString &folder) const;
    /** Sum of the lengths of all regular files below the folder, following links; 0 and a
     *  console line when anything fails. Runs off the UI thread. */
    QCoro::Task<qint64> getFolderSize(QString folder) const;

    // Changes; these throw the file system's error, except where noted.

    /** An existing folder of that name is not an error; anything else of that name is. */
    void addNewWorkspaceFolder(const QString &name);
    void addNewFolderWithin(const QString &folder, const QString &name);
    void addNewfileWithin(const QString &folder, const QString &name);
    /**
     * Writes the text in UTF-8 off the UI thread; a failure reaches the awaiting caller. Saves
     * of one file land in the order they were asked for (see `WriteOrder`).
     */
    QCoro::Task<void> saveFile(QString file, QString text);
    /**
     * Writes the text now, on the calling thread, and throws on failure. For an editor that is
     * closing: the editor that replaces it reads the file at once and must find the text there.
     */
    void saveFileNow(const QString &file, const QString &text);
    /**
     * Returns the renamed entity's new full path. Saves of it, or of files inside it, that are
     * asked for and not written yet land first, so none writes the old path afterwards; a move
     * does the same, and a delete makes them give way (see `FileOperations`).
     */
    QString renameFileEntity(const QString &entity, const QString &name);
    QString moveFileEntity(const QString &entity, const QString &newPath);
    void deleteFileSynced(const QString &entity, const QString &workspace, const QString &path);

    /** Catches its failures and reports them with `showSnackBar`. */
    QCoro::Task<void> duplicateFile(QString entity);
    /**
     * Copies one file or folder into `folder` under its `name`, or under "{base}_copy{n}{ext}"
     * when that is taken; returns the new path. Throws the file system's error. The clipboard's
     * paste is built on it.
     */
    QCoro::Task<QString> pasteEntry(QString folder, QString path, QString name, bool isDirectory);

    // Helpers shared with the dialogs and the rest of the application

    static bool hasSpecialCharacters(const QString &name);
    /** Whether anything, a dangling link included, occupies the path. */
    static bool pathTaken(const QString &path);
    /** The transient message at the bottom of the window (red for errors, green otherwise), or
     *  the console line "SnackBar: {message}" while the window cannot be reached. */
    static void showSnackBar(const QString &message, bool isError);

Q_SIGNALS:
    /** The workspace lists were rebuilt by `openAppFolder`; the side rail redraws on it. */
    void workspacesRefreshed();
    /** A workspace folder, folder, file, duplicate or pasted entry now exists at `path`. */
    void fileCreated(const QString &path);
    void fileSaved(const QString &path);
    /** A rename or a move. */
    void fileRenamed(const QString &oldPath, const QString &newPath);
    /** `wasFolder`: the path was a folder (and everything in it is gone too). */
    void fileDeleted(const QString &path, bool wasFolder);

private:
    FileManager() = default;

    WorkspacesFolder m_workspaces;
};

} // namespace quillbay
