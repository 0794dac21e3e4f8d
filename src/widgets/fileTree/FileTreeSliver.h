#pragma once

#include "widgets/fileTree/TreeList.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

namespace quillbay {

/**
 * The root list of a tree: one row per entry of its folder, sorted and filtered by the query.
 * Without a query the folder is read at once (one folder listing); a search walks the folder's
 * whole tree, so it runs off the UI thread and its rows arrive when it is done.
 */
class FileTreeSliver : public TreeList
{
    Q_OBJECT

public:
    FileTreeSliver(QString folder, QString query = {}, QWidget *parent = nullptr);

    QString folder() const { return m_folder; }
    QString query() const { return m_query; }
    void setFolder(QString folder);
    void setQuery(QString query);
    /** Both at once, listing once. */
    void setRoot(QString folder, QString query);
    /** Reads the folder again (and every expanded folder below it). */
    void reload();

    /** The entries now shown, in order. */
    QStringList files() const { return m_files; }
    bool isSearching() const { return m_searching; }

Q_SIGNALS:
    /** New rows are shown. */
    void listed();

private:
    QCoro::Task<void> _search(QString query, int generation);
    void _apply(QList<FileTreeUtils::ListedEntry> entries);

    QString m_folder;
    QString m_query;
    QStringList m_files;
    bool m_searching = false;
    int m_generation = 0;
};

} // namespace quillbay
