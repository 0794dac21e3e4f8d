#pragma once

#include "widgets/fileTree/TreeRows.h"

#include <QList>
#include <QSize>
#include <QWidget>

namespace quillbay {

/**
 * What the root list and the nested lists share: their rows, stacked by hand in one pass per turn
 * of the event loop (see `TreeRows`), and a size that is exactly the column's. The left contents
 * margin is the column's indent.
 */
class TreeList : public QWidget
{
    Q_OBJECT

public:
    explicit TreeList(QWidget *parent = nullptr);

    QSize sizeHint() const override { return m_columnSize; }
    /**
     * The whole column's height: a list is never squeezed, its scroll area scrolls instead. Not
     * its width: a long name would make the list wider than the panel and push every folder's
     * arrow out of view; rows cut their names to the width they get.
     */
    QSize minimumSizeHint() const override { return { contentsMargins().left(), m_columnSize.height() }; }

    QList<QWidget *> rows() const { return m_rows.rows(); }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    /** Widgets stacked below the rows, top first (a busy bar, a message). */
    virtual QList<QWidget *> belowRows() const { return {}; }
    /** Places the column again now; for changes to the widgets below the rows. */
    void placeColumn();

    TreeRows m_rows;

private:
    QSize m_columnSize { 0, 0 };
};

} // namespace quillbay
