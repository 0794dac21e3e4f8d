#pragma once

#include "widgets/fileTree/FileTreeUtils.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace quillbay {

/**
 * The rows of one listing (the root list or a nested one) in a column layout: a folder row for a
 * folder, a file row for anything else. Rows are kept by path across listings, so a folder that
 * is still there keeps its expansion when the tree reads the disk again.
 */
class TreeRows
{
public:
    explicit TreeRows(QVBoxLayout *layout);

    /** A margin-less, gap-less column on `widget`, the layout both kinds of list hand in. */
    static QVBoxLayout *columnFor(QWidget *widget);

    /** Shows one row per entry, in order, each given the query. */
    void show(const QList<FileTreeUtils::ListedEntry> &entries, const QString &query);
    /** Removes every row. */
    void clear();
    QList<QWidget *> rows() const;

private:
    QVBoxLayout *m_layout = nullptr;
    QHash<QString, QPointer<QWidget>> m_rows;
};

} // namespace quillbay
