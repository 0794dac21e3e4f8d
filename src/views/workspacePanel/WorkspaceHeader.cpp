#include "views/workspacePanel/WorkspaceHeader.h"

#include "theme/AppTheme.h"
#include "theme/CustomColors.h"
#include "widgets/fileTree/TreeGlyphs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillbay {

namespace {

QToolButton *toolButton(QWidget *parent, const QString &name, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(28, 28);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

WorkspaceHeader::WorkspaceHeader(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WorkspaceHeader"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 4);
    column->setSpacing(6);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("WorkspaceName"));
    m_name->setTextFormat(Qt::PlainText);
    QFont font = m_name->font();
    font.setPixelSize(20);
    m_name->setFont(font);
    column->addWidget(m_name);

    m_toolbar = new QWidget(this);
    auto *row = new QHBoxLayout(m_toolbar);
    row->setContentsMargins(0, 0, 0, 0);
    m_copy = toolButton(m_toolbar, QStringLiteral("FolderCopyButton"), QStringLiteral("Folders"));
    m_search = toolButton(m_toolbar, QStringLiteral("SearchButton"), QStringLiteral("Search"));
    m_add = toolButton(m_toolbar, QStringLiteral("AddButton"), QStringLiteral("New"));
    // Spread evenly across the width.
    row->addStretch(1);
    row->addWidget(m_copy);
    row->addStretch(2);
    row->addWidget(m_search);
    row->addStretch(2);
    row->addWidget(m_add);
    row->addStretch(1);
    column->addWidget(m_toolbar);

    connect(m_search, &QToolButton::clicked, this, &WorkspaceHeader::searchToggled);
    connect(m_add, &QToolButton::clicked, this, [this] {
        if (!m_add->isVisible()) {
            return; // not laid out: nothing to measure
        }
        Q_EMIT addMenuRequested(m_add->mapTo(window(), m_add->rect().center()));
    });
    setState(QString(), false, false);
}

void WorkspaceHeader::setState(const QString &name, bool isLoaded, bool isSearchVisible)
{
    m_name->setText(name);
    m_toolbar->setVisible(isLoaded);
    m_searchVisible = isSearchVisible;
    applyIcons();
}

void WorkspaceHeader::applyIcons()
{
    const QColor iconColor = customColors().iconColor;
    m_copy->setIcon(TreeGlyphs::icon(TreeGlyphs::Glyph::folderCopy, iconColor));
    m_search->setIcon(
        TreeGlyphs::icon(m_searchVisible ? TreeGlyphs::Glyph::searchOff : TreeGlyphs::Glyph::search, iconColor));
    m_add->setIcon(TreeGlyphs::icon(TreeGlyphs::Glyph::plus, iconColor));
}

void WorkspaceHeader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyIcons();
    }
}

} // namespace quillbay
