#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QProgressBar;
class QTableWidget;
class QVBoxLayout;

namespace quillbay {

/**
 * The Workspaces section of the settings: the switch that shows configuration folders in the
 * side rail, and a table of every workspace the application knows (local folders, then the
 * imported paths not already among them) with its avatar, name, location, size and age. The
 * sizes and ages are measured off the UI thread once, when the page is made; until then a
 * progress indicator stands in the table's place. A workspace that cannot be measured (an
 * imported folder that is gone) shows "—" for both, and the rest of the table still loads.
 */
class WorkspacesSettings : public QWidget
{
    Q_OBJECT

public:
    enum Column
    {
        WorkspaceColumn,
        LocationColumn,
        SizeColumn,
        LastModifiedColumn,
        ActionsColumn,
    };

    explicit WorkspacesSettings(QWidget *parent = nullptr);
    ~WorkspacesSettings() override;

    /** "{n} B" below 1,024; then KB, MB and GB with one decimal, rounded: 1,536 gives "1.5 KB". */
    static QString _formatSize(qint64 bytes);
    /**
     * The age of `time` seen from `now`, in whole minutes, hours or days with the remainder
     * dropped: "Just now" (also for the future), "{m} minutes ago", "1 hour ago",
     * "{h} hours ago", "Yesterday", "{d} days ago".
     */
    static QString _formatLastModified(const QDateTime &time, const QDateTime &now);

    /** Where the ages are counted from; the system clock unless set. Redraws the table. */
    void setClock(std::function<QDateTime()> clock);

    bool isLoading() const { return m_loading; }
    bool showConfigFiles() const { return m_showConfigFiles; }
    /**
     * Shows and stores the switch's new value and redraws the side rail when it is shown, so
     * `.config` appears in it or leaves it at once. No value is ignored. The table stays.
     */
    void _updateShowConfigFiles(std::optional<bool> value);

    /** The table's folders in table order; empty while loading. */
    QStringList folders() const { return m_folders; }
    /** The text a cell shows: the name for the workspace column, else the cell's text. */
    QString cellText(int row, int column) const;

    QCheckBox *configSwitch() const { return m_switch; }
    QTableWidget *table() const { return m_table; }
    QProgressBar *loadingIndicator() const { return m_loadingIndicator; }

Q_SIGNALS:
    /** The table has been filled with the measured folders. */
    void loaded();

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyTheme();
    /** The theme's colours this page is drawn in, to tell a theme change from other palette news. */
    QString themeColors() const;
    QWidget *buildSwitchCard();
    QCoro::Task<void> _loadWorkspaces();
    void redraw();
    void fillTable();
    QWidget *workspaceCell(const QString &folder);

    std::function<QDateTime()> m_clock;
    bool m_loading = true;
    bool m_showConfigFiles = false;
    QStringList m_folders;
    QHash<QString, qint64> m_sizes;
    QHash<QString, QDateTime> m_lastModified;
    QSet<QString> m_unmeasured;

    QString m_appliedColors;
    QWidget *m_card = nullptr;
    QCheckBox *m_switch = nullptr;
    QProgressBar *m_loadingIndicator = nullptr;
    QWidget *m_loadingRow = nullptr;
    QTableWidget *m_table = nullptr;
};

} // namespace quillbay
