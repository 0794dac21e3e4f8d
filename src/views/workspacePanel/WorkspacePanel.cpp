#include "views/workspacePanel/WorkspacePanel.h"

#include "platform/ServiceLocator.h"
#include "theme/AppTheme.h"
#include "widgets/common/PanelPainting.h"

#include <algorithm>
#include <cmath>

namespace quillbay {

WorkspacePanel::WorkspacePanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WorkspacePanel"));
    ServiceLocator::registerInstance<WorkspacePanel>(this);
    applyWidth();
}

void WorkspacePanel::loadWorkSpaceFolders(QString folder)
{
    m_folder = folder;
    update();
    Q_EMIT workspaceChanged();
}

void WorkspacePanel::emptyWorkSpaceFolders()
{
    m_folder.clear();
    update();
    Q_EMIT workspaceChanged();
    Q_EMIT workspaceForgotten();
}

void WorkspacePanel::reloadWorkSpace()
{
    if (!hasWorkspace()) {
        return;
    }
    update();
    Q_EMIT workspaceChanged();
}

void WorkspacePanel::handleDragStart()
{
    update();
}

void WorkspacePanel::handleDragUpdate(double dx)
{
    m_width = std::clamp(m_width + dx, minimumPanelWidth, maximumPanelWidth);
    applyWidth();
}

void WorkspacePanel::handleDragEnd()
{
    update();
}

void WorkspacePanel::applyWidth()
{
    setFixedWidth(static_cast<int>(std::lround(m_width)));
}

void WorkspacePanel::paintEvent(QPaintEvent *)
{
    paintRoundedPanel(this, customColors().containerColor, 12);
}

} // namespace quillbay
