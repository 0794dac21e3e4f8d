#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

namespace quillbay {

/**
 * Owns the workspaces folder ("{documents}/Quillbay Workspaces") and performs every change the
 * user makes to files and folders. One instance per process.
 *
 * Names that are joined to a folder (new workspaces, files, folders, rename targets) must be
 * plain names: a separator, "." or ".." is refused, so no operation leaves the folder it was
 * asked to work in.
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

    bool isInitialized() const { return m_initialized; }
    /** Throws when not initialised. */
    QString getWorkSpaceRootPath() const;
    QString documentsFolder() const { return m_documentsFolder; }
    QStringList localWorkspaceFolders() const { return m_localWorkspaceFolders; }
    QStringList localWorkspaceNames() const { return m_localWorkspaceNames; }

    /** `{folder}/.config` when both exist, else the empty text. */
    QString getConfigFolder(const QString &folder) const;
    /** Direct entries that are regular files, in listing order (full paths). */
    QStringList getFilesWithin(const QString &folder) const;
    /** Every direct entry (files, folders, links), in listing order (full paths). */
    QStringList getAllWithin(const QString &folder) const;
    /** Sum of the lengths of all regular files below the folder, following links; 0 and a
     *  console line when anything fails. Runs off the UI thread. */
    QCoro::Task<qint64> getFolderSize(const QString &folder) const;

    // Changes; these throw the file system's error, except where noted.

    void addNewWorkspaceFolder(const QString &name);
    void addNewFolderWithin(const QString &folder, const QString &name);
    void addNewfileWithin(const QString &folder, const QString &name);
    QCoro::Task<void> saveFile(const QString &file, const QString &text);
    /** Returns the renamed entity's new full path. */
    QString renameFileEntity(const QString &entity, const QString &name);
    QString moveFileEntity(const QString &entity, const QString &newPath);
    void deleteFileSynced(const QString &entity, const QString &workspace, const QString &path);

    /** Catches its failures and reports them with `showSnackBar`. */
    QCoro::Task<void> duplicateFile(const QString &entity);
    /**
     * Copies one file or folder into `folder` under its `name`, or under "{base}_copy{n}{ext}"
     * when that is taken; returns the new path. Throws the file system's error. The clipboard's
     * paste is built on it.
     */
    QCoro::Task<QString> pasteEntry(const QString &folder, const QString &path, const QString &name, bool isDirectory);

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

private:
    FileManager() = default;

    QCoro::Task<void> createGettingStartedWorkspace(const QString &folder);
    QCoro::Task<void> _copyDirectoryRecursively(const QString &source, const QString &target);

    QString m_documentsFolder;
    QString m_workspacesFolder;
    QStringList m_localWorkspaceFolders;
    QStringList m_localWorkspaceNames;
    bool m_initialized = false;
};

} // namespace quillbay
