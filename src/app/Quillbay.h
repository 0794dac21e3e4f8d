#pragma once

#include "models/ThemeModel.h"

#include <QWidget>

namespace quillbay {

class AutoLoginFailureCard;
class BackgroundImageLayer;
class BoardPanel;
class ContentPanel;
class FileTransferOverlay;
class MainLayer;
class PanelDivider;
class SideRail;
class SnackBar;
class ThemeCrossFade;
class ThemeService;
class WorkspacePanel;

/**
 * The application's one window: the theme's background (colour, or picture darkened by it),
 * the row of panels, the transfer cards above them, and the top layer with the transient
 * messages. It follows the theme store: every change re-applies the application theme and
 * redraws, keeping the same panels.
 */
class Quillbay : public QWidget
{
    Q_OBJECT

public:
    explicit Quillbay(QWidget *parent = nullptr);
    ~Quillbay() override;

    /** Re-applies the application theme built from the current theme and repaints. */
    void redraw();

    SnackBar *snackBar() const { return m_snackBar; }
    FileTransferOverlay *transferOverlay() const { return m_transferOverlay; }

    /**
     * Covers the window with the card that says the login with the stored credentials failed,
     * with the failure's text. Once the user dismissed it, it does not come back in this run.
     */
    void showAutoLoginFailure(const QString &error);
    /** The card while it shows, else null. */
    AutoLoginFailureCard *autoLoginFailureCard() const { return m_autoLoginCard; }
    /** "Continue" on the card: removes it for the rest of the run. */
    void _dismissAutoLoginError();
    /** True once `firstFramePainted` has been sent. */
    bool hasPaintedFirstFrame() const { return m_firstFramePainted; }
    const ThemeModel &theme() const { return m_theme; }

Q_SIGNALS:
    /** Sent once, right after the window painted itself for the first time. */
    void firstFramePainted();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _buildDesktopLayout();
    void _onThemeChanged();

    ThemeService *m_themeService = nullptr;
    ThemeModel m_theme;
    BackgroundImageLayer *m_backgroundLayer = nullptr;
    MainLayer *m_mainLayer = nullptr;
    SnackBar *m_snackBar = nullptr;
    FileTransferOverlay *m_transferOverlay = nullptr;
    ThemeCrossFade *m_crossFade = nullptr;
    SideRail *m_sideRail = nullptr;
    WorkspacePanel *m_workspacePanel = nullptr;
    BoardPanel *m_boardPanel = nullptr;
    PanelDivider *m_divider = nullptr;
    ContentPanel *m_contentPanel = nullptr;
    AutoLoginFailureCard *m_autoLoginCard = nullptr;
    bool m_autoLoginDismissed = false;
    bool m_firstFrameScheduled = false;
    bool m_firstFrameAnnounced = false;
    bool m_firstFramePainted = false;
};

} // namespace quillbay
