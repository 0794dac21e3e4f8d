#pragma once

#include <QPoint>
#include <QWidget>

class QLineEdit;

namespace quillbay {

class WorkspaceBody;
class WorkspaceHeader;

/**
 * The column that shows the open workspace, and the owner of which workspace is loaded: the
 * side rail tells it to load one, deleting a workspace tells it to forget it, and every change on
 * disk started from the tree asks it to reload. Its width starts at 250 and follows the panel
 * divider, kept between 200 and 500 logical pixels. Registers itself in the service locator.
 */
class WorkspacePanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr double initialWidth = 250;
    static constexpr double minimumPanelWidth = 200;
    static constexpr double maximumPanelWidth = 500;

    explicit WorkspacePanel(QWidget *parent = nullptr);

    double panelWidth() const { return m_width; }

    /** The loaded workspace folder, or the empty text when none is loaded. */
    QString loadedFolder() const { return m_folder; }
    bool hasWorkspace() const { return !m_folder.isEmpty(); }

    /** Makes the folder the loaded workspace and redraws. */
    void loadWorkSpaceFolders(QString folder);
    /** Forgets the loaded workspace, redraws, and says so with `workspaceForgotten` (the rail
     *  then marks no button as active). */
    void emptyWorkSpaceFolders();
    /** Lists the loaded workspace from disk again; nothing when none is loaded. */
    void reloadWorkSpace();

    /** Opens a shut board panel and shuts an open one, then redraws. */
    void toogleBoardPanel();

    bool isSearchVisible() const { return m_searchVisible; }
    /** The search query: the field's text as typed. */
    QString searchQuery() const { return m_query; }

    WorkspaceHeader *header() const { return m_header; }
    QLineEdit *searchField() const { return m_searchField; }
    WorkspaceBody *body() const { return m_body; }

    void handleDragStart();
    void handleDragUpdate(double dx);
    void handleDragEnd();

Q_SIGNALS:
    /** The loaded workspace changed, was forgotten or must be listed again: views redraw. */
    void workspaceChanged();
    /** `emptyWorkSpaceFolders` ran. */
    void workspaceForgotten();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyWidth();
    void _redraw();
    void _toggleSearch();
    void _onSearchChanged(const QString &text);
    void _showAddContextMenu(QPoint windowPoint);

    double m_width = initialWidth;
    QString m_folder;
    bool m_searchVisible = false;
    QString m_query;
    WorkspaceHeader *m_header = nullptr;
    QLineEdit *m_searchField = nullptr;
    WorkspaceBody *m_body = nullptr;
};

} // namespace quillbay
