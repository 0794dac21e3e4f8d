#include "views/settings/account/AccountWorkspaceTable.h"

#include "theme/AppTheme.h"
#include "views/settings/account/BusySpinner.h"
#include "views/settings/account/WorkspaceSyncPlace.h"
#include "views/settings/theme/ThemePageLook.h"
#include "views/settings/workspaces/WorkspaceAvatar.h"
#include "views/settings/workspaces/WorkspaceTable.h"
#include "widgets/common/IconGlyph.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillbay {

namespace {
constexpr int kRowHeight = 56;
constexpr int kIconSize = 20;
constexpr int kSpinnerSize = 32;
const char *const kActionProperty = "workspaceAction";
const char *const kNameProperty = "workspaceName";

bool isConfigFolder(const QString &name)
{
    return name == QLatin1String(AccountWorkspaceTable::configFolderName);
}
} // namespace

AccountWorkspaceTable::AccountWorkspaceTable(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AccountWorkspaceTable"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_spinnerRow = new QWidget(this);
    auto *spinnerLayout = new QHBoxLayout(m_spinnerRow);
    spinnerLayout->setContentsMargins(0, 24, 0, 24);
    m_spinner = new BusySpinner(kSpinnerSize, m_spinnerRow);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    column->addWidget(m_spinnerRow);

    m_empty = new QLabel(QStringLiteral("No workspaces found"), this);
    m_empty->setObjectName(QStringLiteral("NoWorkspacesText"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 24, 0, 24);
    column->addWidget(m_empty);

    // The settings' workspace table lends its frame and its style sheet, which it keys on
    // this object name: both tables look alike.
    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName(QStringLiteral("WorkspacesTable"));
    m_table->setHorizontalHeaderLabels({ QStringLiteral("Workspace"), QStringLiteral("Status"),
        QStringLiteral("Location"), QStringLiteral("Actions") });
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setShowGrid(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFocusPolicy(Qt::NoFocus);
    // Sideways the table scrolls by itself; downwards the page does.
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setWordWrap(false);
    m_table->viewport()->setAutoFillBackground(false);
    column->addWidget(m_table);

    applyLook();
    showBusy();
}

void AccountWorkspaceTable::applyLook()
{
    styleWorkspaceTable(m_table);
    // The rows' glyphs take the theme's colours when the page shows the rows again.
    m_spinner->setColor(ThemePageLook::current().primary);
}

void AccountWorkspaceTable::showBusy()
{
    // The spinner keeps the table's place, so the page does not jump while a workspace is worked on.
    if (!m_table->isHidden()) {
        m_spinnerRow->setMinimumHeight(m_table->height());
    } else if (!m_empty->isHidden()) {
        m_spinnerRow->setMinimumHeight(m_empty->height());
    }
    m_spinnerRow->show();
    m_empty->hide();
    m_table->hide();
}

bool AccountWorkspaceTable::isBusyShown() const
{
    return !m_spinnerRow->isHidden();
}

void AccountWorkspaceTable::showWorkspaces(
    const QStringList &local, const QStringList &server, const FolderLookup &folderOf)
{
    m_local = local;
    m_server = server;
    m_names = WorkspaceSyncPlaces::rows(local, server);
    m_spinnerRow->hide();
    m_empty->setVisible(m_names.isEmpty());
    m_table->setVisible(!m_names.isEmpty());

    m_table->clearContents();
    m_table->setRowCount(int(m_names.size()));
    for (int row = 0; row < m_names.size(); ++row) {
        const QString &name = m_names.at(row);
        const WorkspaceSyncPlace place = WorkspaceSyncPlaces::of(name, local, server);
        const std::optional<QString> folder
            = folderOf && place != WorkspaceSyncPlace::ServerOnly ? folderOf(name) : std::nullopt;
        for (int column = 0; column < m_table->columnCount(); ++column) {
            setWorkspaceTableText(m_table, row, column, QString());
            m_table->item(row, column)->setBackground(QColor::fromRgba(WorkspaceSyncPlaces::tint(place)));
        }
        m_table->item(row, LocationColumn)->setText(WorkspaceSyncPlaces::locationText(place));
        m_table->item(row, LocationColumn)->setForeground(QColor::fromRgba(WorkspaceSyncPlaces::color(place)));
        m_table->setCellWidget(row, WorkspaceColumn, workspaceCell(name, folder));
        m_table->setCellWidget(row, StatusColumn, statusCell(name));
        m_table->setCellWidget(row, ActionsColumn, actionsCell(name));
    }
    fitWorkspaceTableColumns(m_table, { WorkspaceColumn, StatusColumn, ActionsColumn });
    fitHeight();
}

QWidget *AccountWorkspaceTable::workspaceCell(const QString &name, const std::optional<QString> &folder)
{
    auto *cell = new QWidget;
    cell->setObjectName(QStringLiteral("WorkspaceCell"));
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new WorkspaceAvatar(folder.value_or(QString()), name, cell));
    auto *label = new QLabel(name, cell);
    label->setObjectName(QStringLiteral("WorkspaceName"));
    QFont font = label->font();
    font.setWeight(QFont::Medium);
    label->setFont(font);
    row->addWidget(label);
    row->addStretch(1);
    return cell;
}

QWidget *AccountWorkspaceTable::statusCell(const QString &name)
{
    const WorkspaceSyncPlace place = WorkspaceSyncPlaces::of(name, m_local, m_server);
    auto *cell = new QWidget;
    cell->setObjectName(QStringLiteral("StatusCell"));
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *icon = new QLabel(cell);
    icon->setObjectName(QStringLiteral("StatusIcon"));
    icon->setProperty("glyph", WorkspaceSyncPlaces::statusGlyph(place));
    icon->setPixmap(glyphPixmap(WorkspaceSyncPlaces::statusGlyph(place), customColors().iconColor, 18));
    row->addWidget(icon);
    auto *text = new QLabel(WorkspaceSyncPlaces::statusText(place), cell);
    text->setObjectName(QStringLiteral("StatusText"));
    row->addWidget(text);
    row->addStretch(1);
    return cell;
}

QWidget *AccountWorkspaceTable::actionsCell(const QString &name)
{
    const WorkspaceSyncPlace place = WorkspaceSyncPlaces::of(name, m_local, m_server);
    auto *cell = new QWidget;
    cell->setObjectName(QStringLiteral("ActionsCell"));
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    if (place == WorkspaceSyncPlace::ServerOnly) {
        QToolButton *download = actionButton(cell, name, QStringLiteral("download"), QStringLiteral("cloud_download"),
            QStringLiteral("Download from server"), QStringLiteral("Cannot download .config workspace"));
        connect(download, &QToolButton::clicked, this, [this, name] { Q_EMIT downloadRequested(name); });
        row->addWidget(download);
    }
    if (place == WorkspaceSyncPlace::LocalOnly) {
        QToolButton *upload = actionButton(cell, name, QStringLiteral("upload"), QStringLiteral("cloud_upload"),
            QStringLiteral("Upload to server"), QStringLiteral("Cannot upload .config workspace"));
        connect(upload, &QToolButton::clicked, this, [this, name] { Q_EMIT uploadRequested(name); });
        row->addWidget(upload);
    }
    if (place == WorkspaceSyncPlace::Both) {
        QToolButton *sync = actionButton(cell, name, QStringLiteral("sync"), QStringLiteral("sync"),
            QStringLiteral("Sync workspace"), QStringLiteral("Cannot sync .config workspace"));
        connect(sync, &QToolButton::clicked, this, [this, name] { Q_EMIT syncRequested(name); });
        row->addWidget(sync);
    }
    QToolButton *more = actionButton(cell, name, QStringLiteral("more"), QStringLiteral("more_vert"),
        QStringLiteral("More options"), QStringLiteral("Cannot edit .config workspace"));
    connect(more, &QToolButton::clicked, this, [this, name, more] { Q_EMIT moreRequested(name, more); });
    row->addWidget(more);
    row->addStretch(1);
    return cell;
}

QToolButton *AccountWorkspaceTable::actionButton(QWidget *parent, const QString &name, const QString &action,
    const QString &glyph, const QString &tooltip, const QString &refusedTooltip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("WorkspaceAction"));
    button->setProperty(kActionProperty, action);
    button->setProperty(kNameProperty, name);
    button->setIcon(glyphIcon(glyph, customColors().iconColor, kIconSize));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // The workspaces folder's own settings folder is listed like a workspace, but it is no
    // workspace: nothing may be sent, fetched or removed under its name.
    const bool refused = isConfigFolder(name);
    button->setEnabled(!refused);
    button->setToolTip(refused ? refusedTooltip : tooltip);
    return button;
}

QToolButton *AccountWorkspaceTable::actionButton(const QString &name, const QString &action) const
{
    const int row = int(m_names.indexOf(name));
    QWidget *cell = row >= 0 && !m_table->isHidden() ? m_table->cellWidget(row, ActionsColumn) : nullptr;
    if (!cell) {
        return nullptr;
    }
    for (QToolButton *button : cell->findChildren<QToolButton *>()) {
        if (button->property(kActionProperty).toString() == action) {
            return button;
        }
    }
    return nullptr;
}

QStringList AccountWorkspaceTable::shownActions(const QString &name) const
{
    QStringList actions;
    const int row = int(m_names.indexOf(name));
    QWidget *cell = row >= 0 && !m_table->isHidden() ? m_table->cellWidget(row, ActionsColumn) : nullptr;
    if (cell) {
        // The layout's order is the order on screen.
        for (int i = 0; i < cell->layout()->count(); ++i) {
            if (auto *button = qobject_cast<QToolButton *>(cell->layout()->itemAt(i)->widget())) {
                actions << button->property(kActionProperty).toString();
            }
        }
    }
    return actions;
}

QString AccountWorkspaceTable::cellText(int row, int column) const
{
    QWidget *cell = m_table->cellWidget(row, column);
    if (column == WorkspaceColumn || column == StatusColumn) {
        const QString child
            = column == WorkspaceColumn ? QStringLiteral("WorkspaceName") : QStringLiteral("StatusText");
        auto *label = cell ? cell->findChild<QLabel *>(child) : nullptr;
        return label ? label->text() : QString();
    }
    const QTableWidgetItem *item = m_table->item(row, column);
    return item ? item->text() : QString();
}

void AccountWorkspaceTable::fitHeight()
{
    int height = m_table->horizontalHeader()->sizeHint().height() + m_table->rowCount() * kRowHeight;
    int columns = 0;
    for (int column = 0; column < m_table->columnCount(); ++column) {
        columns += m_table->horizontalHeader()->sectionSize(column);
    }
    if (columns > m_table->width()) {
        height += m_table->horizontalScrollBar()->sizeHint().height();
    }
    m_table->setFixedHeight(height + 2);
}

void AccountWorkspaceTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitHeight();
}

} // namespace quillbay
