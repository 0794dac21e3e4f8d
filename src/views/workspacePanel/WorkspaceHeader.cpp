#include "views/workspacePanel/WorkspaceHeader.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/Tasks.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/sync/FileSyncService.h"
#include "services/sync/SyncMirroring.h"
#include "theme/AppTheme.h"
#include "theme/CustomColors.h"
#include "utils/TimeFormat.h"
#include "views/workspacePanel/SyncBadge.h"
#include "views/workspacePanel/SyncStatus.h"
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

    m_badge = new SyncBadge(this);
    m_badge->hide();
    column->addWidget(m_badge, 0, Qt::AlignLeft);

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
    connect(m_badge, &SyncBadge::clicked, this, [this] { launch(this, _triggerSync()); });
    // A sync started anywhere (the rail, the account page, the badge) rewrites the hash file, and
    // so does every change the server took.
    const auto recheck = [this](const QString &workspace) {
        if (m_loaded && workspace == m_workspaceName) {
            _checkSyncStatus();
        }
    };
    connect(&FileSyncService::instance(), &FileSyncService::syncFinished, this, recheck);
    connect(&SyncMirroring::instance(), &SyncMirroring::changeSent, this, recheck);
    setState(QString(), false, false);
}

void WorkspaceHeader::setState(const QString &name, bool isLoaded, bool isSearchVisible)
{
    if (name != m_workspaceName) {
        // The time belongs to the workspace it was read for: another workspace without a hash
        // file has no known sync time, not the previous one's.
        m_generatedAt.reset();
    }
    m_workspaceName = name;
    m_loaded = isLoaded;
    m_name->setText(name);
    m_toolbar->setVisible(isLoaded);
    m_searchVisible = isSearchVisible;
    applyIcons();
    _checkSyncStatus();
    redrawBadge();
}

void WorkspaceHeader::_checkSyncStatus()
{
    if (!m_loaded) {
        return;
    }
    const QString name = m_workspaceName;
    bool changed = false;
    try {
        const bool synced = AppConfigService::instance().getConfig().syncedWorkspaces.contains(name);
        if (synced != m_synced) {
            m_synced = synced;
            changed = true;
        }
        if (synced) {
            const auto hashData = FileSyncService::instance().getWorkspaceHashData(name);
            if (hashData && hashData->contains(QStringLiteral("generatedAt"))) {
                const QString text = hashData->value(QStringLiteral("generatedAt")).toString();
                const auto parsed = TimeFormat::parseIso(text);
                if (!parsed) {
                    throw Exception(ErrorKind::InvalidInput, QStringLiteral("Invalid date format: %1").arg(text));
                }
                if (!m_generatedAt || *m_generatedAt != *parsed) {
                    m_generatedAt = parsed;
                    changed = true;
                }
            }
        }
    } catch (...) {
        Console::log(QStringLiteral("Error getting sync status: %1").arg(errorText(std::current_exception())));
    }
    if (changed) {
        redrawBadge();
    }
}

QString WorkspaceHeader::_getSyncStatusText() const
{
    return SyncStatus::text(m_synced, m_generatedAt, QDateTime::currentDateTime());
}

QColor WorkspaceHeader::_getSyncStatusColor() const
{
    return QColor::fromRgba(SyncStatus::color(m_synced, m_generatedAt, QDateTime::currentDateTime()));
}

QCoro::Task<void> WorkspaceHeader::_triggerSync()
{
    if (!m_synced || m_syncRunning) {
        co_return;
    }
    const QString name = m_workspaceName;
    m_syncRunning = true;
    redrawBadge();
    try {
        co_await whileAlive(this, FileSyncService::instance().compareWorkspaceHashes(name));
        _checkSyncStatus();
    } catch (const Exception &error) {
        if (error.kind() == ErrorKind::Cancelled) {
            throw; // the header is gone: nothing of it may be touched
        }
        Console::log(QStringLiteral("Error syncing workspace: %1").arg(errorText(error)));
        FileManager::showSnackBar(QStringLiteral("Sync failed: %1").arg(errorText(error)), true);
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Error syncing workspace: %1").arg(errorText(error)));
        FileManager::showSnackBar(QStringLiteral("Sync failed: %1").arg(errorText(error)), true);
    }
    m_syncRunning = false;
    redrawBadge();
}

void WorkspaceHeader::redrawBadge()
{
    m_badge->setVisible(m_loaded && m_synced);
    m_badge->setStatus(_getSyncStatusText(), _getSyncStatusColor(), m_syncRunning);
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
