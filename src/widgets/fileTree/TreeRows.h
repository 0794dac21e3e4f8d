#pragma once

#include "widgets/fileTree/FileTreeUtils.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace quillbay {

/**
 * The rows of one listing (the root list or a nested one), stacked in a column on the list
 * widget: a folder row for a folder, a file row for anything else. Rows are kept by path across
 * listings, so a folder that is still there keeps its expansion when the tree reads the disk
 * again.
 *
 * The column is placed by hand instead of by a layout. A shown child makes its parent's layout
 * run over every item at once, so filling a folder of ten thousand files, or the thousands of
 * lists a search opens, cost time in the square of the rows. Here each change of the rows sends
 * one layout request to the list, which places its children in one pass (`place`); children
 * whose height changes post theirs. A long listing is put in a few hundred rows at a time
 * through the tree's fill queue.
 */
class TreeRows
{
public:
    /** Rows made in one go; the rest wait for the fill queue. */
    static constexpr int rowsAtOnce = 300;

    /** Rows are made as children of `list`, which calls `place` on its layout requests. */
    explicit TreeRows(QWidget *list);

    /**
     * Shows one row per entry, in order, each given the query, then calls `done`: at once for a
     * short listing, after the last slice for a long one. A later `show` or `clear` drops what
     * an earlier one still had to do, and its `done`.
     */
    void show(QList<FileTreeUtils::ListedEntry> entries, QString query, std::function<void()> done = {},
        std::shared_ptr<const TreeSearch::Result> search = {});
    /** Removes every row. */
    void clear();
    /** Whether rows of the last listing are still to be made. */
    bool isFilling() const { return m_next < m_entries.size(); }
    /** The rows in the order they stand. */
    QList<QWidget *> rows() const;

    /**
     * Stacks the rows and then `below` (busy bar, message) from the top of the list, `indent`
     * from its left edge and as wide as the rest of it, and returns the size the column needs:
     * the widest child's wish plus the indent, and the sum of the heights.
     */
    QSize place(int indent, const QList<QWidget *> &below) const;

private:
    void _fillNextRows();
    QWidget *_rowFor(const FileTreeUtils::ListedEntry &entry);
    void _dropPrevious();
    void _changed() const;

    struct Row
    {
        QString path;
        QPointer<QWidget> widget;
    };

    QWidget *m_list = nullptr;
    // Rows of the listing being shown, in order, and rows of the one before that it has not
    // placed again yet (they stand below the new ones until the listing is complete; a row
    // taken over is cleared there).
    QList<Row> m_placed;
    QList<Row> m_previous;
    QHash<QString, qsizetype> m_previousIndex;
    QList<FileTreeUtils::ListedEntry> m_entries;
    QString m_query;
    std::shared_ptr<const TreeSearch::Result> m_search;
    qsizetype m_next = 0;
    int m_generation = 0;
    std::function<void()> m_done;
};

} // namespace quillbay
