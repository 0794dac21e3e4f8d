#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace quillbay {

class SyncBadge;

/**
 * The top of the workspace panel: the workspace's name and, while one is loaded, the sync badge
 * (for a synced workspace) and a toolbar with a folder-copy button (no action yet), the search
 * toggle and the plus button, which opens the add menu at its own centre.
 *
 * The badge says how long ago the workspace's hash file was written, which every sync and every
 * change sent to the server does. It is checked again at every redraw of the panel and after
 * every sync of the workspace; nothing redraws it just because time passes.
 */
class WorkspaceHeader : public QWidget
{
    Q_OBJECT

public:
    explicit WorkspaceHeader(QWidget *parent = nullptr);

    /** Redraws from the panel's state. */
    void setState(const QString &name, bool isLoaded, bool isSearchVisible);

    QLabel *nameLabel() const { return m_name; }
    QToolButton *searchButton() const { return m_search; }
    QToolButton *addButton() const { return m_add; }
    SyncBadge *syncBadge() const { return m_badge; }

    bool isSynced() const { return m_synced; }
    /** When the workspace's hash file was last written, as far as the last check found. */
    std::optional<QDateTime> generatedAt() const { return m_generatedAt; }
    /** Whether a sync started from the badge is running. */
    bool isSyncRunning() const { return m_syncRunning; }

    /** Reads whether the workspace is synced and when its hash file was written; redraws the
     *  badge when either changed. A hash file that cannot be read is logged and changes nothing. */
    void _checkSyncStatus();
    QString _getSyncStatusText() const;
    QColor _getSyncStatusColor() const;
    /** Compares the workspace with the server and synchronises it, then checks the status
     *  again. Nothing while the workspace is not synced or a sync from the badge still runs. */
    QCoro::Task<void> _triggerSync();

Q_SIGNALS:
    void searchToggled();
    /** The plus button was pressed; `windowPoint` is its centre in window coordinates. */
    void addMenuRequested(QPoint windowPoint);

protected:
    /** A theme change installs a new palette: the icons are drawn again in its colours. */
    void changeEvent(QEvent *event) override;

private:
    void applyIcons();
    void redrawBadge();

    QString m_workspaceName;
    bool m_loaded = false;
    bool m_synced = false;
    std::optional<QDateTime> m_generatedAt;
    bool m_syncRunning = false;
    bool m_searchVisible = false;
    SyncBadge *m_badge = nullptr;
    QLabel *m_name = nullptr;
    QWidget *m_toolbar = nullptr;
    QToolButton *m_copy = nullptr;
    QToolButton *m_search = nullptr;
    QToolButton *m_add = nullptr;
};

} // namespace quillbay
