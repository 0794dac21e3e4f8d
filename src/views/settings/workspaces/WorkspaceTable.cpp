#include "views/settings/workspaces/WorkspaceTable.h"

#include "theme/AppTheme.h"
#include "widgets/common/IconGlyph.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>

namespace quillbay {

namespace {
constexpr int kRowHeight = 56;
// Each cell's inner space on its left and right; widgets in cells are placed inside it too.
constexpr int kCellPadding = 12;

QString css(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}
} // namespace

QTableWidget *createWorkspaceTable(QWidget *parent)
{
    auto *table = new QTableWidget(0, 5, parent);
    table->setObjectName(QStringLiteral("WorkspacesTable"));
    table->setHorizontalHeaderLabels({ QStringLiteral("Workspace"), QStringLiteral("Location"), QStringLiteral("Size"),
        QStringLiteral("Last Modified"), QString() });
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setStretchLastSection(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setWordWrap(false);
    styleWorkspaceTable(table);
    table->viewport()->setAutoFillBackground(false);
    return table;
}

void styleWorkspaceTable(QTableWidget *table)
{
    const QPalette palette = QApplication::palette(table);
    table->setStyleSheet(QStringLiteral("#WorkspacesTable { background: transparent; color: %1; }"
                                        "#WorkspacesTable::item { border-bottom: 1px solid %2; padding: 0 %4px; }"
                                        "#WorkspacesTable QHeaderView::section { background: transparent;"
                                        " color: %3; font-weight: 600; padding: 8px 12px; border: none;"
                                        " border-bottom: 1px solid %2; }"
                                        "#WorkspacesTable QHeaderView { background: transparent; border: none; }")
                             .arg(css(palette.color(QPalette::WindowText)), css(palette.color(QPalette::Mid)),
                                 css(customColors().textSecondary))
                             .arg(kCellPadding));
}

void fitWorkspaceTableColumns(QTableWidget *table, std::initializer_list<int> widgetColumns)
{
    table->resizeColumnsToContents();
    QHeaderView *header = table->horizontalHeader();
    for (const int column : widgetColumns) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        int width = header->sectionSizeHint(column);
        for (int row = 0; row < table->rowCount(); ++row) {
            if (QWidget *cell = table->cellWidget(row, column)) {
                cell->ensurePolished();
                width = std::max(width, cell->sizeHint().width() + 2 * kCellPadding);
            }
        }
        header->resizeSection(column, width);
    }
}

void setWorkspaceTableText(QTableWidget *table, int row, int column, const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setItem(row, column, item);
}

QWidget *createMoreButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("WorkspaceMoreButton"));
    button->setIcon(glyphIcon(QStringLiteral("more_horiz"), customColors().iconColor, 20));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace quillbay
