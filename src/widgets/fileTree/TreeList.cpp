#include "widgets/fileTree/TreeList.h"

#include <QEvent>

namespace quillbay {

TreeList::TreeList(QWidget *parent)
    : QWidget(parent)
    , m_rows(this)
{
}

bool TreeList::event(QEvent *event)
{
    // Rows that came or went, and children whose height changed (an opened folder), all ask
    // through a layout request; without a layout of its own the list answers it here.
    if (event->type() == QEvent::LayoutRequest) {
        placeColumn();
    }
    return QWidget::event(event);
}

void TreeList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeColumn();
}

void TreeList::placeColumn()
{
    const QSize size = m_rows.place(contentsMargins().left(), belowRows());
    if (size != m_columnSize) {
        m_columnSize = size;
        updateGeometry();
    }
}

} // namespace quillbay
