#pragma once

#include "widgets/fileTree/TreeList.h"

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace quillbay {

/**
 * The list under an expanded folder. Each `list` reads the folder off the UI thread, shows a
 * busy indicator meanwhile, and then shows the rows, "(Empty folder)" or "Error: {error}".
 * A listing that finishes after the list was asked again, or after the list went away, is
 * dropped.
 */
class NestedFileTree : public TreeList
{
    Q_OBJECT

public:
    NestedFileTree(QString folder, QWidget *parent = nullptr);

    /**
     * Lists the folder for the query: from `search` (the tree's walk for this query) when it read
     * this folder, which needs neither the disk nor a busy indicator, else from the disk.
     */
    void list(QString query, std::shared_ptr<const TreeSearch::Result> search = {});

    bool isListing() const { return m_listing; }
    /** The "(Empty folder)" or "Error: ..." text; empty while rows or the indicator show. */
    QString message() const;

Q_SIGNALS:
    /** A listing was applied (rows, empty text or error). */
    void listed();

protected:
    QList<QWidget *> belowRows() const override;

private:
    QCoro::Task<void> _listFiles(QString query, int generation);
    void _apply(const QList<FileTreeUtils::ListedEntry> &entries, const QString &error, const QString &query,
        const std::shared_ptr<const TreeSearch::Result> &search = {});
    void _showMessage(const QString &text, bool isError);
    void _showBusy(bool busy);

    QString m_folder;
    bool m_listing = false;
    int m_generation = 0;
    // Both made only while needed: a search opens thousands of lists at once.
    QProgressBar *m_busy = nullptr;
    QLabel *m_message = nullptr;
};

} // namespace quillbay
