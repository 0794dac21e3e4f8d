#include "widgets/fileTree/TreeRows.h"

#include "widgets/fileTree/FileTreeItem.h"
#include "widgets/fileTree/FolderTreeItem.h"

#include <QSet>
#include <QVBoxLayout>

namespace quillbay {

QVBoxLayout *TreeRows::columnFor(QWidget *widget)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

TreeRows::TreeRows(QVBoxLayout *layout)
    : m_layout(layout)
{
}

void TreeRows::show(const QList<FileTreeUtils::ListedEntry> &entries, const QString &query)
{
    QWidget *parent = m_layout->parentWidget();
    QHash<QString, QPointer<QWidget>> kept;
    int index = 0;
    for (const auto &[path, isFolder] : entries) {
        QPointer<QWidget> row = m_rows.take(path);
        auto *folderRow = qobject_cast<FolderTreeItem *>(row.data());
        // An entry that changed kind since the last listing gets a fresh row.
        if (row && (folderRow != nullptr) != isFolder) {
            delete row.data();
            folderRow = nullptr;
        }
        if (!row) {
            if (isFolder) {
                folderRow = new FolderTreeItem(path, parent);
                row = folderRow;
            } else {
                row = new FileTreeItem(path, parent);
            }
        }
        if (folderRow != nullptr) {
            folderRow->setQuery(query);
        }
        m_layout->insertWidget(index++, row);
        row->show();
        kept.insert(path, row);
    }
    clear();
    m_rows = std::move(kept);
}

void TreeRows::clear()
{
    for (const QPointer<QWidget> &row : std::as_const(m_rows)) {
        if (row) {
            row->hide();
            row->deleteLater();
        }
    }
    m_rows.clear();
}

QList<QWidget *> TreeRows::rows() const
{
    QSet<const QWidget *> live;
    for (const QPointer<QWidget> &row : m_rows) {
        live.insert(row.data());
    }
    QList<QWidget *> result;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (QWidget *widget = m_layout->itemAt(i)->widget(); widget != nullptr && live.contains(widget)) {
            result.append(widget);
        }
    }
    return result;
}

} // namespace quillbay
