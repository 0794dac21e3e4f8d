#include "views/settings/workspaces/WorkspacesSettings.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/ServiceLocator.h"
#include "platform/Tasks.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/WorkspaceStats.h"
#include "views/settings/SettingsText.h"
#include "views/settings/workspaces/WorkspaceAvatar.h"
#include "views/settings/workspaces/WorkspaceTable.h"
#include "views/sideRail/SideRailButtonList.h"

#include <QApplication>
#include "widgets/common/ThemedCheckBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quillbay {

namespace {
constexpr int kPadding = 24;
constexpr qint64 kKilo = 1024;
constexpr qint64 kMega = kKilo * 1024;
constexpr qint64 kGiga = kMega * 1024;

/** What a workspace that could not be measured shows for its size and its age: an em dash. */
QString unmeasuredText()
{
    return QString(QChar(0x2014));
}
} // namespace

WorkspacesSettings::WorkspacesSettings(QWidget *parent)
    : QWidget(parent)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("WorkspacesSettings"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);
    column->addWidget(buildSwitchCard(), 0, Qt::AlignLeft);
    column->addSpacing(24);
    QLabel *title = SettingsText::label(QStringLiteral("Local Workspaces"), SettingsText::Style::TitleLarge, this);
    title->setObjectName(QStringLiteral("LocalWorkspacesTitle"));
    column->addWidget(title, 0, Qt::AlignLeft);
    column->addSpacing(12);

    m_loadingRow = new QWidget(this);
    auto *loadingLayout = new QHBoxLayout(m_loadingRow);
    loadingLayout->setContentsMargins(0, 24, 0, 24);
    m_loadingIndicator = new QProgressBar(m_loadingRow);
    m_loadingIndicator->setObjectName(QStringLiteral("WorkspacesLoading"));
    // A range of nothing makes the bar run without a figure: the work has no known length.
    m_loadingIndicator->setRange(0, 0);
    m_loadingIndicator->setTextVisible(false);
    m_loadingIndicator->setFixedSize(160, 6);
    loadingLayout->addWidget(m_loadingIndicator, 0, Qt::AlignCenter);
    column->addWidget(m_loadingRow);

    m_table = createWorkspaceTable(this);
    column->addWidget(m_table, 1);
    column->addStretch(0);

    m_showConfigFiles = AppConfigService::instance().getShowConfigFiles();
    m_switch->setChecked(m_showConfigFiles);
    applyTheme();
    connect(m_switch, &QCheckBox::toggled, this, [this](bool checked) { _updateShowConfigFiles(checked); });
    redraw();
    launch(this, _loadWorkspaces());
}

WorkspacesSettings::~WorkspacesSettings() = default;

QWidget *WorkspacesSettings::buildSwitchCard()
{
    auto *card = new QFrame(this);
    m_card = card;
    card->setObjectName(QStringLiteral("ShowConfigCard"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(8);
    auto *box = new ThemedCheckBox(card);
    m_switch = box;
    m_switch->setObjectName(QStringLiteral("ShowConfigFilesSwitch"));
    m_switch->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(SettingsText::label(QStringLiteral("Show Config Files"), SettingsText::Style::TitleMedium, card));
    texts->addWidget(SettingsText::label(
        QStringLiteral("Display configuration folders in the workspace list"), SettingsText::Style::BodySmall, card));
    row->addLayout(texts);
    return card;
}

void WorkspacesSettings::applyTheme()
{
    const QColor fill = customColors().containerColor1;
    QColor outline = QApplication::palette(this).color(QPalette::WindowText);
    outline.setAlpha(24);
    m_card->setStyleSheet(QStringLiteral("#ShowConfigCard { background-color: %1; border: 1px solid %2;"
                                         " border-radius: 12px; }")
                              .arg(fill.name(QColor::HexArgb), outline.name(QColor::HexArgb)));
    if (auto *box = qobject_cast<ThemedCheckBox *>(m_switch)) {
        box->setSurround(composite(fill, customColors().containerColor2));
    }
    styleWorkspaceTable(m_table);
    m_appliedColors = themeColors();
}

QString WorkspacesSettings::themeColors() const
{
    return QApplication::palette(this).color(QPalette::WindowText).name(QColor::HexArgb)
        + customColors().iconColor.name(QColor::HexArgb) + customColors().containerColor1.name(QColor::HexArgb);
}

void WorkspacesSettings::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // On every theme change the window installs a new palette: the card, the table and its
    // buttons take the new colours, once per change of colours.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        if (themeColors() != m_appliedColors) {
            applyTheme();
            redraw();
        }
    }
}

QString WorkspacesSettings::_formatSize(qint64 bytes)
{
    if (bytes < kKilo) {
        return QStringLiteral("%1 B").arg(bytes);
    }
    const auto scaled = [bytes](qint64 unit, const char *name) {
        return QStringLiteral("%1 %2").arg(QString::number(double(bytes) / double(unit), 'f', 1), QLatin1String(name));
    };
    if (bytes < kMega) {
        return scaled(kKilo, "KB");
    }
    if (bytes < kGiga) {
        return scaled(kMega, "MB");
    }
    return scaled(kGiga, "GB");
}

QString WorkspacesSettings::_formatLastModified(const QDateTime &time, const QDateTime &now)
{
    const qint64 elapsed = time.secsTo(now);
    const qint64 minutes = elapsed / 60;
    const qint64 hours = elapsed / 3600;
    const qint64 days = elapsed / 86400;
    if (minutes < 1) {
        return QStringLiteral("Just now");
    }
    if (minutes < 60) {
        return QStringLiteral("%1 minutes ago").arg(minutes);
    }
    if (hours > 23) {
        return days == 1 ? QStringLiteral("Yesterday") : QStringLiteral("%1 days ago").arg(days);
    }
    return QStringLiteral("%1 hour%2 ago").arg(hours).arg(hours == 1 ? QString() : QStringLiteral("s"));
}

void WorkspacesSettings::setClock(std::function<QDateTime()> clock)
{
    m_clock = clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); };
    redraw();
}

void WorkspacesSettings::_updateShowConfigFiles(std::optional<bool> value)
{
    if (!value) {
        return;
    }
    try {
        AppConfigService::instance().setShowConfigFiles(*value);
    } catch (const std::exception &error) {
        // The switch goes back to what is stored, so it never shows a value the rail does not use.
        Console::log(QStringLiteral("Error saving showConfigFiles: %1").arg(errorText(error)));
        FileManager::showSnackBar(QStringLiteral("Failed to save the setting: %1").arg(errorText(error)), true);
        const QSignalBlocker blocker(m_switch);
        m_switch->setChecked(m_showConfigFiles);
        return;
    }
    m_showConfigFiles = *value;
    if (m_switch->isChecked() != *value) {
        const QSignalBlocker blocker(m_switch);
        m_switch->setChecked(*value);
    }
    if (ServiceLocator::isRegistered<SideRailButtonList>()) {
        SideRailButtonList *rail = ServiceLocator::get<SideRailButtonList>();
        if (rail->isVisible()) {
            rail->redraw();
        }
    }
}

QCoro::Task<void> WorkspacesSettings::_loadWorkspaces()
{
    m_loading = true;
    redraw();
    const FileManager &files = FileManager::instance();
    const QStringList local = files.isInitialized() ? files.localWorkspaceFolders() : QStringList();
    const QStringList folders
        = WorkspaceStats::tableFolders(local, AppConfigService::instance().getImportedWorkspacePaths());
    QHash<QString, qint64> sizes;
    QHash<QString, QDateTime> times;
    QSet<QString> unmeasured;
    // One folder after the other: the walks share one disk, and running them side by side
    // would only make each slower.
    for (const QString &folder : folders) {
        const std::optional<WorkspaceMeasures> measures = co_await whileAlive(this, WorkspaceStats::measure(folder));
        if (measures) {
            sizes.insert(folder, measures->size);
            times.insert(folder, measures->lastModified);
        } else {
            unmeasured.insert(folder);
        }
    }
    m_folders = folders;
    m_sizes = sizes;
    m_lastModified = times;
    m_unmeasured = unmeasured;
    m_loading = false;
    redraw();
    Q_EMIT loaded();
}

void WorkspacesSettings::redraw()
{
    m_loadingRow->setVisible(m_loading);
    m_table->setVisible(!m_loading);
    if (!m_loading) {
        fillTable();
    }
}

void WorkspacesSettings::fillTable()
{
    const QDateTime now = m_clock();
    m_table->clearContents();
    m_table->setRowCount(int(m_folders.size()));
    for (int row = 0; row < m_folders.size(); ++row) {
        const QString &folder = m_folders.at(row);
        const bool measured = !m_unmeasured.contains(folder);
        // Empty items under the two widget cells give those cells the row's line too.
        setWorkspaceTableText(m_table, row, WorkspaceColumn, QString());
        m_table->setCellWidget(row, WorkspaceColumn, workspaceCell(folder));
        setWorkspaceTableText(m_table, row, LocationColumn, folder);
        setWorkspaceTableText(
            m_table, row, SizeColumn, measured ? _formatSize(m_sizes.value(folder, 0)) : unmeasuredText());
        setWorkspaceTableText(m_table, row, LastModifiedColumn,
            measured ? _formatLastModified(m_lastModified.value(folder, now), now) : unmeasuredText());
        setWorkspaceTableText(m_table, row, ActionsColumn, QString());
        m_table->setCellWidget(row, ActionsColumn, createMoreButton(m_table));
    }
    fitWorkspaceTableColumns(m_table, { WorkspaceColumn, ActionsColumn });
}

QWidget *WorkspacesSettings::workspaceCell(const QString &folder)
{
    // The text after the last separator; an imported drive root has an empty name.
    const QString name = folder.mid(folder.lastIndexOf(Paths::separator()) + 1);
    auto *cell = new QWidget;
    cell->setObjectName(QStringLiteral("WorkspaceCell"));
    auto *row = new QHBoxLayout(cell);
    // The table gives every cell its inner padding; the avatar and the name keep 12 apart.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new WorkspaceAvatar(folder, name, cell));
    auto *label = new QLabel(name, cell);
    label->setObjectName(QStringLiteral("WorkspaceName"));
    row->addWidget(label);
    row->addStretch(1);
    return cell;
}

QString WorkspacesSettings::cellText(int row, int column) const
{
    if (column == WorkspaceColumn) {
        QWidget *cell = m_table->cellWidget(row, column);
        auto *label = cell ? cell->findChild<QLabel *>(QStringLiteral("WorkspaceName")) : nullptr;
        return label ? label->text() : QString();
    }
    const QTableWidgetItem *item = m_table->item(row, column);
    return item ? item->text() : QString();
}

} // namespace quillbay
