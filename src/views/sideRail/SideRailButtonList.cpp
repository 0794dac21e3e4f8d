#include "views/sideRail/SideRailButtonList.h"

#include "platform/Paths.h"
#include "platform/ServiceLocator.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "views/sideRail/AddWorkspaceButton.h"
#include "views/sideRail/FilePickers.h"
#include "views/sideRail/WorkspaceButton.h"
#include "views/workspacePanel/WorkspacePanel.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quillbay {

SideRailButtonList::SideRailButtonList(QWidget *parent)
    : QWidget(parent)
    , m_pickers(std::make_shared<DesktopFilePickers>())
{
    setObjectName(QStringLiteral("SideRailButtonList"));
    ServiceLocator::registerInstance<SideRailButtonList>(this);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("SideRailScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rail is too narrow for a bar beside the buttons; the wheel and the trackpad scroll it.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_scroll->viewport()->setAutoFillBackground(false);

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("SideRailButtons"));
    m_content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(spacing);
    m_scroll->setWidget(m_content);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    connect(&FileManager::instance(), &FileManager::workspacesRefreshed, this, &SideRailButtonList::redraw);
    followWorkspacePanel();
    redraw();
}

SideRailButtonList::~SideRailButtonList() = default;

void SideRailButtonList::followWorkspacePanel()
{
    if (!ServiceLocator::isRegistered<WorkspacePanel>()) {
        return;
    }
    WorkspacePanel *panel = ServiceLocator::get<WorkspacePanel>();
    if (m_followedPanel == panel) {
        return;
    }
    m_followedPanel = panel;
    connect(panel, &WorkspacePanel::workspaceForgotten, this, [this] { setActiveIndex(std::nullopt); });
}

void SideRailButtonList::setActiveIndex(std::optional<int> index)
{
    m_activeIndex = index;
    redraw();
}

void SideRailButtonList::setFilePickers(std::shared_ptr<FilePickers> pickers)
{
    m_pickers = pickers ? std::move(pickers) : std::make_shared<DesktopFilePickers>();
}

QStringList SideRailButtonList::localWorkspaces() const
{
    const FileManager &files = FileManager::instance();
    if (!files.isInitialized()) {
        return {};
    }
    const bool showConfig = AppConfigService::instance().getShowConfigFiles();
    QStringList folders;
    for (const QString &folder : files.localWorkspaceFolders()) {
        if (showConfig || Paths::lastSegment(folder) != QLatin1String(".config")) {
            folders << folder;
        }
    }
    return folders;
}

void SideRailButtonList::redraw()
{
    // The panel may be made after the rail; its signal is taken up at the first redraw after.
    followWorkspacePanel();
    // A redraw can come from inside a button's own click: the old buttons go once it returns.
    for (WorkspaceButton *button : std::as_const(m_buttons)) {
        button->hide();
        m_column->removeWidget(button);
        button->deleteLater();
    }
    m_buttons.clear();
    if (m_addButton) {
        m_addButton->hide();
        m_column->removeWidget(m_addButton);
        m_addButton->deleteLater();
        m_addButton = nullptr;
    }
    while (QLayoutItem *item = m_column->takeAt(0)) {
        delete item;
    }

    const QStringList local = localWorkspaces();
    const QStringList imported = FileManager::instance().isInitialized()
        ? AppConfigService::instance().getImportedWorkspacePaths()
        : QStringList();
    int index = 0;
    for (const QStringList *group : { &local, &imported }) {
        for (const QString &folder : *group) {
            auto *button = new WorkspaceButton(this, folder, index, m_activeIndex == index, m_content);
            m_column->addWidget(button, 0, Qt::AlignLeft);
            m_buttons << button;
            ++index;
        }
    }
    m_addButton = new AddWorkspaceButton(this, m_content);
    auto *addRow = new QHBoxLayout;
    addRow->setContentsMargins(WorkspaceButton::leftPadding, 0, 0, 0);
    addRow->addWidget(m_addButton, 0, Qt::AlignLeft);
    // The add button's circle sits in the middle of the column of workspace buttons.
    addRow->insertSpacing(0, (WorkspaceButton::diameter - m_addButton->width()) / 2);
    m_column->addLayout(addRow);
    m_column->addStretch(1);
    // Placed and shown now rather than at the next layout pass, so a redraw shows at once.
    m_column->activate();
    for (WorkspaceButton *button : std::as_const(m_buttons)) {
        button->show();
    }
    m_addButton->show();
}

} // namespace quillbay
