#include "views/boardPanel/BoardPanel.h"

#include "platform/ServiceLocator.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace quillbay {

BoardPanel::BoardPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BoardPanel"));
    ServiceLocator::registerInstance<BoardPanel>(this);
    // Shut: it takes no space, so the divider sits beside the workspace panel.
    setFixedWidth(0);
}

void BoardPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), customColors().containerColor);
}

} // namespace quillbay
