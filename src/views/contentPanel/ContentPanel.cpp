#include "views/contentPanel/ContentPanel.h"

#include "platform/ServiceLocator.h"
#include "theme/AppTheme.h"
#include "widgets/common/PanelPainting.h"

#include <QSizePolicy>

namespace quillbay {

ContentPanel::ContentPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ContentPanel"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ServiceLocator::registerInstance<ContentPanel>(this);
}

void ContentPanel::paintEvent(QPaintEvent *)
{
    paintRoundedPanel(this, customColors().containerColor1, 8);
}

} // namespace quillbay
