#include "views/boardPanel/BoardPanel.h"

#include "platform/Paths.h"
#include "platform/ServiceLocator.h"
#include "services/FileManager.h"
#include "theme/AppTheme.h"
#include "views/contentPanel/ContentPanel.h"

#include <QEasingCurve>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace quillbay {

namespace {

FolderViewFactory &folderViewFactory()
{
    static FolderViewFactory factory;
    return factory;
}

/** A widget filled with the theme's container colour at the given opacity. */
class ContainerFill : public QWidget
{
public:
    explicit ContainerFill(QWidget *parent, qreal opacity = 1.0)
        : QWidget(parent)
        , m_opacity(opacity)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QColor color = customColors().containerColor;
        color.setAlphaF(color.alphaF() * m_opacity);
        QPainter(this).fillRect(rect(), color);
    }

private:
    qreal m_opacity = 1.0;
};

/** The folder's name, centred on the container colour. */
class BoardHeader : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter(this).fillRect(rect(), customColors().containerColor);
        QLabel::paintEvent(event);
    }
};

} // namespace

BoardPanel::BoardPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BoardPanel"));

    // The content keeps the open width and is clipped by the panel while it slides, so nothing
    // is squeezed or drawn outside the panel.
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("BoardContent"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new BoardHeader(m_content);
    m_header->setObjectName(QStringLiteral("BoardHeader"));
    m_header->setFixedHeight(headerHeight);
    m_header->setAlignment(Qt::AlignCenter);
    column->addWidget(m_header);

    auto *line = new ContainerFill(m_content, 0.5);
    line->setObjectName(QStringLiteral("BoardLine"));
    line->setFixedHeight(1);
    column->addWidget(line);

    auto *body = new ContainerFill(m_content);
    body->setObjectName(QStringLiteral("BoardBody"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(body);
    m_scroll->setObjectName(QStringLiteral("BoardScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    bodyLayout->addWidget(m_scroll);
    column->addWidget(body, 1);

    m_slide = new QVariantAnimation(this);
    m_slide->setDuration(slideMilliseconds);
    // The usual ease-in-out: slow at both ends, the cubic Bezier through (0.42, 0) and (0.58, 1).
    QEasingCurve easeInOut(QEasingCurve::BezierSpline);
    easeInOut.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    m_slide->setEasingCurve(easeInOut);
    connect(
        m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) { _applyWidth(value.toInt()); });

    // Shut: it takes no space, so the divider sits beside the workspace panel.
    _applyWidth(0);
    _redraw();
    ServiceLocator::registerInstance<BoardPanel>(this);

    // The shown folder follows a rename or a move of itself or of a folder holding it; deleted,
    // it is no longer shown, instead of a tree that can only say it cannot be listed.
    FileManager &files = FileManager::instance();
    connect(&files, &FileManager::fileRenamed, this, [this](const QString &from, const QString &to) {
        if (Paths::isSameOrInside(m_shownFolder, from)) {
            m_shownFolder = to + m_shownFolder.mid(from.size());
            _redraw();
        }
    });
    connect(&files, &FileManager::fileDeleted, this, [this](const QString &entity) {
        if (Paths::isSameOrInside(m_shownFolder, entity)) {
            m_shownFolder.clear();
            _redraw();
        }
    });
}

void BoardPanel::loadBoardFolders(QString folder)
{
    m_isOpen = true;
    _slideTo(openWidth);
    m_shownFolder = std::move(folder);
    _redraw();
}

void BoardPanel::toggle()
{
    m_isOpen = !m_isOpen;
    _slideTo(m_isOpen ? openWidth : 0);
    _redraw();
}

void BoardPanel::emptyBoardFolders()
{
    m_isOpen = false;
    m_shownFolder.clear();
    _slideTo(0);
    _redraw();
    if (ServiceLocator::isRegistered<ContentPanel>()) {
        ServiceLocator::get<ContentPanel>()->clearContent();
    }
}

QString BoardPanel::headerText() const
{
    return m_shownFolder.isEmpty() ? QString() : Paths::lastSegment(m_shownFolder);
}

void BoardPanel::setFolderViewFactory(FolderViewFactory factory)
{
    folderViewFactory() = std::move(factory);
}

void BoardPanel::_slideTo(int target)
{
    m_slide->stop();
    if (width() == target) {
        return;
    }
    m_slide->setStartValue(width());
    m_slide->setEndValue(target);
    m_slide->start();
}

void BoardPanel::_applyWidth(int width)
{
    setFixedWidth(width);
    // Hidden when shut, so nothing of it can take the focus or a click.
    m_content->setVisible(width > 0);
}

void BoardPanel::_redraw()
{
    m_header->setText(headerText());
    if (m_shownFolder == m_viewFolder) {
        return;
    }
    // Another folder: a fresh view of it. Deleted later, since the click that asked for it may
    // come from a row inside the old view.
    if (QWidget *old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_folderView = nullptr;
    m_viewFolder = m_shownFolder;
    if (m_shownFolder.isEmpty()) {
        return;
    }
    auto *padded = new QWidget;
    padded->setObjectName(QStringLiteral("BoardFolderArea"));
    auto *layout = new QVBoxLayout(padded);
    layout->setContentsMargins(bodyPadding, bodyPadding, bodyPadding, bodyPadding);
    if (const FolderViewFactory &factory = folderViewFactory()) {
        m_folderView = factory(m_shownFolder, padded);
    }
    if (m_folderView) {
        layout->addWidget(m_folderView);
    }
    layout->addStretch(1);
    m_scroll->setWidget(padded);
    // The scroll area turns the fill on; the body's own colour is to show through.
    padded->setAutoFillBackground(false);
}

void BoardPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_content->setGeometry(0, 0, openWidth, height());
}

} // namespace quillbay
