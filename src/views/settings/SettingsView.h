#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace quillbay {

class SettingsResizeHandle;
class SettingsSectionList;
class SettingsTabBar;

/**
 * The settings dialog over the window: a transparent barrier (a click on it outside the dialog
 * closes the view, so does Escape) with a rounded dialog centred on it, 70 % of the window at
 * first and resized with the grip in its bottom-right corner. At 600 pixels of width and more
 * the section titles stand in a 200-pixel column beside the page, below that in a row of tabs
 * above it. Each opening starts afresh at General; a page is made anew whenever its section is
 * selected. The dialog never grows past the window: when the window shrinks, so does the dialog.
 * While the view is open the keyboard stays with it or with a dialog above it, so Escape closes
 * it after an inner dialog has closed too. The view deletes itself when it closes.
 */
class SettingsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double initialShare = 0.7;
    static constexpr int minWidth = 400;
    static constexpr int minHeight = 300;
    static constexpr int desktopWidth = 600;
    static constexpr int pagePadding = 16;

    /** Shows a fresh view over the host's window, or gives the one already open there. */
    static SettingsView *open(QWidget *host);

    int selectedIndex() const { return m_selected; }
    /** Selects a section by its position in the list and shows a fresh page for it; the section
     *  already shown keeps its page. */
    void select(int index);
    /** The dialog's width and height; empty until the view is first laid out. */
    QSize dialogSize() const { return m_size.value_or(QSize()); }
    /**
     * Adds the movement to the dialog's size, then keeps the width between 400 and the window's
     * width and the height between 300 and the window's height. In a window smaller than those
     * limits the window's own size wins, so the dialog never reaches past its edges.
     */
    void resizeDialogBy(QPoint delta);
    bool isDesktopLayout() const { return m_desktop; }

    QWidget *dialog() const { return m_dialog; }
    SettingsSectionList *sectionList() const { return m_list; }
    SettingsTabBar *tabBar() const { return m_tabs; }
    SettingsResizeHandle *resizeHandle() const { return m_handle; }
    /** The selected section's page. */
    QWidget *currentPage() const { return m_page; }

Q_SIGNALS:
    /** Sent once, when the view closes; it is deleted right after. */
    void closed();

protected:
    explicit SettingsView(QWidget *window);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void redraw();
    /** Shrinks the dialog to the window when the window has become smaller than it. */
    void keepWithinWindow();
    /** Takes the keyboard back when it has gone behind the barrier (an inner dialog closed). */
    void reclaimFocus();
    bool isAboveMe(const QWidget *widget) const;
    void placeDialog();
    void applyLayout();

    int m_selected = 0;
    std::optional<QSize> m_size;
    bool m_desktop = true;
    QWidget *m_dialog = nullptr;
    QBoxLayout *m_body = nullptr;
    SettingsSectionList *m_list = nullptr;
    SettingsTabBar *m_tabs = nullptr;
    QScrollArea *m_pageScroll = nullptr;
    QWidget *m_pageHost = nullptr;
    QVBoxLayout *m_pageLayout = nullptr;
    QPointer<QWidget> m_page;
    SettingsResizeHandle *m_handle = nullptr;
    bool m_closed = false;
};

} // namespace quillbay
