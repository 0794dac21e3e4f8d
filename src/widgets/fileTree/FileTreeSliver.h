#pragma once

#include "widgets/fileTree/TreeList.h"

#include "services/files/TreeSearch.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QTimer;

namespace quillbay {

/**
 * The root list of a tree: one row per entry of its folder, sorted and filtered by the query.
 * Without a query the folder is read at once (one folder listing); a search walks the folder's
 * whole tree, so it runs off the UI thread and its rows arrive when it is done. One walk serves
 * a query: the folders it keeps show what it found without reading their folders again. A new
 * query stops the walk of the one before, unless it only adds to it (typing on), in which case
 * that walk's result is narrowed down in memory; so is a recent result of such a query. A
 * search that keeps nothing says "No matches".
 */
class FileTreeSliver : public TreeList
{
    Q_OBJECT

public:
    FileTreeSliver(QString folder, QString query = {}, QWidget *parent = nullptr);
    ~FileTreeSliver() override;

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
    /** The walk now running for a query, or null. */
    std::shared_ptr<const TreeSearch::Cancel> runningWalk() const { return m_walk; }
    /** "No matches" after a search that kept nothing; empty otherwise. */
    QString message() const;

    /** How long a search's result may stand in for reading the disk again while typing on. */
    static constexpr int reuseMilliseconds = 5000;
    /**
     * A query that changed by one character was typed: its walk starts at once, but the rows
     * wait until the typing has paused this long, instead of being built for every key (the
     * first key alone can keep thousands of rows). A pasted or cleared query shows at once.
     */
    static constexpr int typingPauseMilliseconds = 150;

Q_SIGNALS:
    /** New rows are shown. */
    void listed();

protected:
    QList<QWidget *> belowRows() const override;

private:
    void _refresh(bool mayReuse);
    /** Starts the walk the query needs, if a running or recent one cannot serve it. */
    void _walkFor(bool mayReuse);
    QCoro::Task<void> _search(QString folder, QString query, std::shared_ptr<TreeSearch::Cancel> cancel);
    QCoro::Task<void> _narrowTo(std::shared_ptr<const TreeSearch::Result> wider, int generation);
    void _showSearch(std::shared_ptr<const TreeSearch::Result> search);
    void _stopWalk();
    void _apply(QList<FileTreeUtils::ListedEntry> entries, std::shared_ptr<const TreeSearch::Result> search = {});

    QString m_folder;
    QString m_query;
    QStringList m_files;
    bool m_searching = false;
    int m_generation = 0;
    // The walk running, and the query it walks for.
    std::shared_ptr<TreeSearch::Cancel> m_walk;
    QString m_walkQuery;
    // The last search finished for this folder, while it is recent enough to narrow down.
    std::shared_ptr<const TreeSearch::Result> m_lastSearch;
    QElapsedTimer m_lastSearchAge;
    QLabel *m_noMatches = nullptr; // made on the first search that keeps nothing
    QTimer *m_typingPause = nullptr;
};

} // namespace quillbay
