#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace quillbay {

class FileTreeSliver;
class WorkspaceDropArea;

/**
 * Everything below the header: "(No workspace loaded)", or a scrolling list with the tree's
 * root list followed by the drop area that fills the rest of the height. The drop area opens
 * the background menu on a right click, takes tree rows (moved to the workspace root) and
 * desktop files (copied in), and shows "(Empty folder)" for a workspace without entries.
 */
class WorkspaceBody : public QWidget
{
    Q_OBJECT

public:
    explicit WorkspaceBody(QWidget *parent = nullptr);

    /** Redraws for the folder (empty: none loaded) and the query; the tree reads the disk again. */
    void setState(const QString &folder, const QString &query);

    FileTreeSliver *tree() const { return m_tree; }
    QWidget *dropArea() const;
    QScrollArea *scrollArea() const { return m_scroll; }
    /** The shown placeholder ("(No workspace loaded)", "(Empty folder)"); empty when none. */
    QString placeholderText() const;
    /** Set while desktop files move over the drop area. */
    bool isDesktopDragOver() const;

    /** The background menu: the three new-item entries, a divider and "Paste", for the root. */
    void onRightClick(QPoint windowPoint);

private:
    QString m_folder;
    QLabel *m_noWorkspace = nullptr;
    QScrollArea *m_scroll = nullptr;
    FileTreeSliver *m_tree = nullptr;
    WorkspaceDropArea *m_dropArea = nullptr;
};

} // namespace quillbay
