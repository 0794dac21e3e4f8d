#include "widgets/fileTree/TreeRows.h"

#include "widgets/fileTree/FileTreeItem.h"
#include "widgets/fileTree/FolderTreeItem.h"
#include "widgets/fileTree/OtherEntryItem.h"
#include "widgets/fileTree/TreeFillQueue.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <utility>

namespace quillbay {

TreeRows::TreeRows(QWidget *list)
    : m_list(list)
{
}

void TreeRows::show(QList<FileTreeUtils::ListedEntry> entries, QString query, std::function<void()> done,
    std::shared_ptr<const TreeSearch::Result> search)
{
    // Every row now standing is a candidate for the new listing, in its present order.
    QList<Row> standing = std::exchange(m_placed, {});
    for (Row &row : m_previous) {
        if (row.widget) {
            standing.append(std::move(row));
        }
    }
    m_previous = std::move(standing);
    m_previousIndex.clear();
    for (qsizetype i = 0; i < m_previous.size(); ++i) {
        m_previousIndex.insert(m_previous.at(i).path, i);
    }
    ++m_generation;
    m_entries = std::move(entries);
    m_query = std::move(query);
    m_search = std::move(search);
    m_next = 0;
    m_done = std::move(done);
    _fillNextRows();
}

QWidget *TreeRows::_rowFor(const FileTreeUtils::ListedEntry &entry)
{
    QPointer<QWidget> row;
    if (const auto found = m_previousIndex.constFind(entry.path); found != m_previousIndex.constEnd()) {
        row = std::exchange(m_previous[*found].widget, nullptr);
        m_previousIndex.erase(found);
    }
    auto *folderRow = qobject_cast<FolderTreeItem *>(row.data());
    // An entry that changed kind since the last listing gets a fresh row.
    if (row
        && ((folderRow != nullptr) != entry.isFolder
            || (qobject_cast<OtherEntryItem *>(row.data()) != nullptr) != entry.isOther)) {
        delete row.data();
        folderRow = nullptr;
    }
    if (!row) {
        if (entry.isFolder) {
            folderRow = new FolderTreeItem(entry.path, m_list);
            row = folderRow;
        } else if (entry.isOther) {
            row = new OtherEntryItem(entry.path, m_list);
        } else {
            row = new FileTreeItem(entry.path, m_list);
        }
    }
    if (folderRow != nullptr) {
        folderRow->setQuery(m_query, m_search);
    }
    return row;
}

void TreeRows::_fillNextRows()
{
    const qsizetype end = std::min(m_entries.size(), m_next + rowsAtOnce);
    for (; m_next < end; ++m_next) {
        const FileTreeUtils::ListedEntry &entry = m_entries.at(m_next);
        QWidget *row = _rowFor(entry);
        row->show();
        m_placed.append(Row { entry.path, row });
    }
    _changed();
    if (m_next < m_entries.size()) {
        const int generation = m_generation;
        TreeFillQueue::instance().enqueue(m_list, [this, generation] {
            if (generation == m_generation) {
                _fillNextRows();
            }
        });
        return;
    }
    // What is left over belongs to entries that are gone.
    _dropPrevious();
    m_entries.clear();
    m_search.reset();
    m_next = 0;
    if (auto done = std::exchange(m_done, {})) {
        done();
    }
}

void TreeRows::_dropPrevious()
{
    for (const Row &row : std::as_const(m_previous)) {
        if (row.widget) {
            row.widget->hide();
            row.widget->deleteLater();
        }
    }
    m_previous.clear();
    m_previousIndex.clear();
}

void TreeRows::clear()
{
    ++m_generation;
    m_previous.append(std::exchange(m_placed, {}));
    _dropPrevious();
    m_entries.clear();
    m_next = 0;
    m_done = {};
    _changed();
}

QList<QWidget *> TreeRows::rows() const
{
    QList<QWidget *> result;
    result.reserve(m_placed.size() + m_previous.size());
    for (const QList<Row> *rows : { &m_placed, &m_previous }) {
        for (const Row &row : *rows) {
            if (row.widget) {
                result.append(row.widget);
            }
        }
    }
    return result;
}

QSize TreeRows::place(int indent, const QList<QWidget *> &below) const
{
    QList<QWidget *> column = rows();
    column.append(below);
    const int width = std::max(0, m_list->width() - indent);
    int y = 0;
    int widest = 0;
    for (QWidget *child : std::as_const(column)) {
        if (child == nullptr || child->isHidden()) {
            continue;
        }
        const QSize wish = child->sizeHint();
        const QRect box(indent, y, width, std::max(0, wish.height()));
        // Most children keep their place; leaving them alone spares a move and a repaint.
        if (child->geometry() != box) {
            child->setGeometry(box);
        }
        y += box.height();
        widest = std::max(widest, wish.width());
    }
    return { widest + indent, y };
}

void TreeRows::_changed() const
{
    // Placed at once, before anything is painted: new rows would otherwise show for a frame at
    // the top of the list.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_list, &request);
}

} // namespace quillbay
