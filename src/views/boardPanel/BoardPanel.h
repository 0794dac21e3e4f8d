#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QVariantAnimation;

namespace quillbay {

/** Makes the view of one folder's files shown in the board's body, as a child of `parent`. */
using FolderViewFactory = std::function<QWidget *(const QString &folder, QWidget *parent)>;

/**
 * The column beside the workspace panel that slides open to show a second tree rooted at one
 * folder, with the folder's name as its header; shut at start. Every change slides from the
 * current width, so a change during a slide turns it round smoothly.
 */
class BoardPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int openWidth = 200;
    static constexpr int slideMilliseconds = 300;
    static constexpr int headerHeight = 50;
    static constexpr int bodyPadding = 8;

    explicit BoardPanel(QWidget *parent = nullptr);

    /** Opens the board on `folder`, sliding open if it is not open already. */
    void loadBoardFolders(QString folder);
    /** Opens a shut board and shuts an open one; the shown folder stays. */
    void toggle();
    /** Shuts the board, forgets its folder and closes the content panel's file. */
    void emptyBoardFolders();

    bool isOpen() const { return m_isOpen; }
    /** The folder the board shows; empty when none. */
    QString shownFolder() const { return m_shownFolder; }
    /** The header's text: the shown folder's last path segment, or empty. */
    QString headerText() const;

    /**
     * Sets what builds the body's view of the shown folder, for boards opened from now on; an
     * empty factory leaves the body empty.
     */
    static void setFolderViewFactory(FolderViewFactory factory);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _slideTo(int width);
    void _redraw();
    void _applyWidth(int width);

    bool m_isOpen = false;
    QString m_shownFolder;
    QString m_viewFolder; ///< the folder the body's view was made for
    QVariantAnimation *m_slide = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_header = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_folderView = nullptr;
};

} // namespace quillbay
