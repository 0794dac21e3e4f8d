#include "views/workspacePanel/WorkspacePanel.h"

#include "platform/Paths.h"
#include "platform/ServiceLocator.h"
#include "services/FileManager.h"
#include "theme/AppTheme.h"
#include "theme/CustomColors.h"
#include "views/boardPanel/BoardPanel.h"
#include "views/workspacePanel/WorkspaceBody.h"
#include "views/workspacePanel/WorkspaceHeader.h"
#include "widgets/common/PanelPainting.h"
#include "widgets/contextMenu/CommonContextMenuItems.h"
#include "widgets/fileTree/TreeGlyphs.h"
#include "widgets/fileTree/TreeItemUtils.h"

#include <QAction>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillbay {

WorkspacePanel::WorkspacePanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WorkspacePanel"));
    ServiceLocator::registerInstance<WorkspacePanel>(this);
    applyWidth();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 6);
    column->setSpacing(4);
    m_header = new WorkspaceHeader(this);
    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("WorkspaceSearch"));
    m_searchField->setPlaceholderText(QStringLiteral("Search..."));
    m_searchField->setClearButtonEnabled(true); // shown only while there is text
    m_searchField->addAction(
        TreeGlyphs::icon(TreeGlyphs::Glyph::search, customColors().iconColor), QLineEdit::LeadingPosition);
    m_searchField->setFocusPolicy(Qt::ClickFocus);
    m_searchField->hide();
    auto *searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(10, 0, 10, 4);
    searchRow->addWidget(m_searchField);
    m_body = new WorkspaceBody(this);
    column->addWidget(m_header);
    column->addLayout(searchRow);
    column->addWidget(m_body, 1);

    connect(m_header, &WorkspaceHeader::searchToggled, this, &WorkspacePanel::_toggleSearch);
    connect(m_header, &WorkspaceHeader::addMenuRequested, this, &WorkspacePanel::_showAddContextMenu);
    connect(m_searchField, &QLineEdit::textChanged, this, &WorkspacePanel::_onSearchChanged);
    _redraw();
}

void WorkspacePanel::_redraw()
{
    m_header->setState(hasWorkspace() ? Paths::lastSegment(m_folder) : QString(), hasWorkspace(), m_searchVisible);
    m_searchField->setVisible(m_searchVisible);
    m_body->setState(m_folder, m_query);
    update();
}

void WorkspacePanel::_toggleSearch()
{
    m_searchVisible = !m_searchVisible;
    if (!m_searchVisible) {
        // Hiding the search always removes the filter.
        m_searchField->clear();
        m_query.clear();
    }
    _redraw();
}

void WorkspacePanel::_onSearchChanged(const QString &text)
{
    if (text == m_query) {
        return;
    }
    m_query = text;
    _redraw();
}

void WorkspacePanel::_showAddContextMenu(QPoint windowPoint)
{
    if (!hasWorkspace()) {
        FileManager::showSnackBar(QStringLiteral("Please load a workspace first"), false);
        return;
    }
    ContextMenu::show(this, windowPoint,
        CommonContextMenuItems::getNewItemMenuItems(
            this, [] { TreeItemUtils::reloadWorkspace(); }, m_folder));
}

void WorkspacePanel::toogleBoardPanel()
{
    if (ServiceLocator::isRegistered<BoardPanel>()) {
        ServiceLocator::get<BoardPanel>()->toggle();
    }
    _redraw();
}

void WorkspacePanel::loadWorkSpaceFolders(QString folder)
{
    m_folder = folder;
    _redraw();
    Q_EMIT workspaceChanged();
}

void WorkspacePanel::emptyWorkSpaceFolders()
{
    m_folder.clear();
    _redraw();
    Q_EMIT workspaceChanged();
    Q_EMIT workspaceForgotten();
}

void WorkspacePanel::reloadWorkSpace()
{
    if (!hasWorkspace()) {
        return;
    }
    _redraw();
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
