#include "app/Quillbay.h"

#include "app/AutoLoginFailureCard.h"
#include "app/ThemeCrossFade.h"
#include "app/WindowLayers.h"
#include "platform/NavigatorKey.h"
#include "platform/ServiceLocator.h"
#include "platform/Tasks.h"
#include "services/FileManager.h"
#include "services/ThemeService.h"
#include "theme/AppTheme.h"
#include "views/boardPanel/BoardPanel.h"
#include "views/contentPanel/ContentPanel.h"
#include "views/editors/BuiltInEditors.h"
#include "views/settings/SettingsView.h"
#include "views/sideRail/BottomButtonList.h"
#include "views/sideRail/SideRail.h"
#include "views/workspacePanel/WorkspacePanel.h"
#include "widgets/fileTree/FileTreeSliver.h"
#include "widgets/PanelDivider.h"
#include "widgets/common/SnackBar.h"
#include "widgets/sync/FileTransferOverlay.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>

namespace quillbay {

namespace {
constexpr int kRowMargin = 8;
constexpr int kRailGap = 8;
} // namespace

Quillbay::Quillbay(QWidget *parent)
    : QWidget(parent)
    , m_themeService(ServiceLocator::get<ThemeService>())
    , m_theme(m_themeService->currentTheme())
{
    setObjectName(QStringLiteral("Quillbay"));
    setWindowTitle(QStringLiteral("Quillbay"));
    setMinimumSize(960, 600);
    resize(1280, 800);

    m_backgroundLayer = new BackgroundImageLayer(this);
    m_mainLayer = new MainLayer(this);
    registerBuiltInEditors();
    _buildDesktopLayout();
    // Made after the layers it covers, so its cards sit above them; the transient messages and
    // the dialogs opened later come above the cards.
    m_transferOverlay = new FileTransferOverlay(this);
    m_snackBar = new SnackBar(this);
    m_crossFade = new ThemeCrossFade(this);

    connect(m_themeService, &ThemeService::currentThemeChanged, this, &Quillbay::_onThemeChanged);
    navigatorKey().setPresenter(
        this, [this](const QString &message, bool isError) { m_snackBar->showMessage(message, isError); });
    redraw();
}

Quillbay::~Quillbay() = default;

void Quillbay::_buildDesktopLayout()
{
    // Built once: a redraw restyles these panels but never creates them again, so they keep their
    // state and their registrations in the service locator.
    auto *row = new QHBoxLayout(m_mainLayer);
    row->setContentsMargins(0, kRowMargin, 0, kRowMargin);
    row->setSpacing(0);

    m_sideRail = new SideRail(m_mainLayer);
    m_workspacePanel = new WorkspacePanel(m_mainLayer);
    m_boardPanel = new BoardPanel(m_mainLayer);
    m_divider = new PanelDivider(m_mainLayer);
    m_contentPanel = new ContentPanel(m_mainLayer);
    // The board shows the tree's root list for its folder, without a search; it lists again
    // whenever the workspace panel does.
    BoardPanel::setFolderViewFactory([](const QString &folder, QWidget *parent) -> QWidget * {
        auto *tree = new FileTreeSliver(folder, QString(), parent);
        if (ServiceLocator::isRegistered<WorkspacePanel>()) {
            QObject::connect(ServiceLocator::get<WorkspacePanel>(), &WorkspacePanel::workspaceChanged, tree,
                &FileTreeSliver::reload);
        }
        return tree;
    });

    row->addWidget(m_sideRail);
    row->addSpacing(kRailGap);
    row->addWidget(m_workspacePanel);
    row->addWidget(m_boardPanel);
    row->addWidget(m_divider);
    row->addWidget(m_contentPanel, 1);
    // The content panel keeps an empty margin on its right.
    row->addSpacing(kRowMargin);

    connect(m_sideRail->bottomList(), &BottomButtonList::settingsRequested, this, [this] { SettingsView::open(this); });

    // The divider's movements act on whatever workspace panel is registered at the time.
    connect(
        m_divider, &PanelDivider::dragStarted, this, [] { ServiceLocator::get<WorkspacePanel>()->handleDragStart(); });
    connect(m_divider, &PanelDivider::dragUpdated, this,
        [](double dx) { ServiceLocator::get<WorkspacePanel>()->handleDragUpdate(dx); });
    connect(m_divider, &PanelDivider::dragEnded, this, [] { ServiceLocator::get<WorkspacePanel>()->handleDragEnd(); });
}

void Quillbay::showAutoLoginFailure(const QString &error)
{
    if (m_autoLoginDismissed || m_autoLoginCard) {
        return;
    }
    m_autoLoginCard = new AutoLoginFailureCard(error, this);
    connect(m_autoLoginCard, &AutoLoginFailureCard::continued, this, &Quillbay::_dismissAutoLoginError);
    m_autoLoginCard->open();
    // Transfers that run meanwhile keep their cards in view, and transient messages stay
    // readable above the card.
    m_transferOverlay->raise();
    m_snackBar->raise();
}

void Quillbay::_dismissAutoLoginError()
{
    m_autoLoginDismissed = true;
    if (m_autoLoginCard) {
        m_autoLoginCard->hide();
        m_autoLoginCard->deleteLater();
        m_autoLoginCard = nullptr;
    }
}

void Quillbay::redraw()
{
    const ThemeData themeData = AppTheme::currentTheme(m_theme, m_themeService->getBackgroundImageFile(m_theme));
    setAppliedTheme(themeData);
    qApp->setPalette(themeData.palette);
    qApp->setStyleSheet(themeData.styleSheet);
    setPalette(themeData.palette);

    const bool namesImage = m_theme.backgroundImagePath.has_value();
    const QString imageFile = namesImage ? m_themeService->getBackgroundImageFile(m_theme) : QString();
    m_backgroundLayer->setImage(imageFile, QColor::fromRgba(m_theme.background));
    // A theme that names a picture leaves the main layer clear, even when the file is gone; the
    // window's own background colour shows instead.
    m_mainLayer->setFill(namesImage ? QColor() : QColor::fromRgba(m_theme.background));
    // The bar keeps its red or green whatever the theme; only its text follows the theme.
    m_snackBar->setTextColor(QColor::fromRgba(m_theme.textPrimary));
    update();
}

void Quillbay::_onThemeChanged()
{
    // The connection ends with the window, so reaching here means the window still exists.
    m_theme = m_themeService->currentTheme();
    m_crossFade->start();
    redraw();
}

void Quillbay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_backgroundLayer->setGeometry(rect());
    m_mainLayer->setGeometry(rect());
}

void Quillbay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_firstFrameScheduled) {
        return;
    }
    m_firstFrameScheduled = true;
    // The theme may have changed while the window was hidden.
    m_theme = m_themeService->currentTheme();
    redraw();
    // Once the first frame is up, list the workspaces again so the rail shows what is on disk now.
    QTimer::singleShot(0, this, [this] { launch(this, FileManager::instance().openAppFolder()); });
}

void Quillbay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor window = palette().color(QPalette::Window);
    painter.fillRect(rect(), window.alpha() > 0 ? window : QColor::fromRgba(m_theme.background));
    if (!m_firstFrameAnnounced) {
        m_firstFrameAnnounced = true;
        // Queued, so that whoever listens acts after this frame has reached the screen.
        QTimer::singleShot(0, this, [this] {
            m_firstFramePainted = true;
            Q_EMIT firstFramePainted();
        });
    }
}

} // namespace quillbay
