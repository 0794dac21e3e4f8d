#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace quillbay {

/**
 * The workspaces folder ("{documents}/Quillbay Workspaces") and the list of local workspaces
 * in it: finding or creating it, unpacking the getting-started workspace into a new one, and
 * listing its direct subfolders. The file manager owns the one instance.
 */
class WorkspacesFolder
{
public:
    /** Finds or creates the folder once; later calls do nothing. Throws on failure. */
    QCoro::Task<void> initialize();
    /** Finds or creates the folder (unpacking the getting-started workspace when it creates
     *  it), then lists the workspaces. Returns the folder's path. */
    QCoro::Task<QString> openOrCreate();
    /** Rebuilds both lists from the folder's direct subfolders, in listing order. */
    void fill();

    bool isInitialized() const { return m_initialized; }
    /** Throws (Internal) before the folder was found. */
    QString rootPath() const;
    QString documentsFolder() const { return m_documentsFolder; }
    QStringList folders() const { return m_folders; }
    QStringList names() const { return m_names; }

private:
    QString m_documentsFolder;
    QStringList m_folders;
    QStringList m_names;
    bool m_initialized = false;
};

} // namespace quillbay
