#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QTableWidget;
class QToolButton;

namespace quillbay {

class BusySpinner;

/**
 * The account page's table of workspaces: one row per name known locally or on the server,
 * sorted, with the avatar and name, the status, the location and the row's action buttons,
 * tinted by where the workspace lives. While the page is busy a spinner stands in its place,
 * and with no names it says "No workspaces found". It never acts itself: its buttons ask the
 * page through its signals.
 */
class AccountWorkspaceTable : public QWidget
{
    Q_OBJECT

public:
    enum Column
    {
        WorkspaceColumn,
        StatusColumn,
        LocationColumn,
        ActionsColumn,
    };

    /** The name the file manager gives the workspaces folder's own settings folder. */
    static constexpr const char *configFolderName = ".config";

    /** Finds a workspace's folder for its avatar, none when it has no folder here. */
    using FolderLookup = std::function<std::optional<QString>(const QString &name)>;

    explicit AccountWorkspaceTable(QWidget *parent = nullptr);

    void showBusy();
    void showWorkspaces(const QStringList &local, const QStringList &server, const FolderLookup &folderOf);

    bool isBusyShown() const;
    /** The names of the rows, in row order. */
    QStringList names() const { return m_names; }
    QTableWidget *table() const { return m_table; }
    QLabel *emptyText() const { return m_empty; }
    /** The text of a status or location cell, or the name for the workspace column. */
    QString cellText(int row, int column) const;
    /**
     * The row's button for "download", "upload", "sync" or "more"; null when the row does not
     * show it.
     */
    QToolButton *actionButton(const QString &name, const QString &action) const;
    /** The names of the actions the row shows, in order. */
    QStringList shownActions(const QString &name) const;

    /** Takes the current theme's colours; rows made afterwards are drawn in them. */
    void applyLook();

Q_SIGNALS:
    void downloadRequested(const QString &name);
    void uploadRequested(const QString &name);
    void syncRequested(const QString &name);
    /** The workspace menu, to be opened at the button. */
    void moreRequested(const QString &name, QWidget *button);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *workspaceCell(const QString &name, const std::optional<QString> &folder);
    QWidget *statusCell(const QString &name);
    QWidget *actionsCell(const QString &name);
    QToolButton *actionButton(QWidget *parent, const QString &name, const QString &action, const QString &glyph,
        const QString &tooltip, const QString &refusedTooltip);
    /** Tall enough for every row, so the page scrolls instead of the table. */
    void fitHeight();

    BusySpinner *m_spinner = nullptr;
    QWidget *m_spinnerRow = nullptr;
    QLabel *m_empty = nullptr;
    QTableWidget *m_table = nullptr;
    QStringList m_names;
    QStringList m_local;
    QStringList m_server;
};

} // namespace quillbay
