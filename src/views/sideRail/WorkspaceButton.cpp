#include "views/sideRail/WorkspaceButton.h"

#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Tasks.h"
#include "theme/AppTheme.h"
#include "views/sideRail/SideRailButtonList.h"
#include "views/sideRail/WorkspaceActions.h"
#include "views/sideRail/WorkspaceLook.h"
#include "widgets/contextMenu/ContextMenu.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace quillbay {

namespace {
constexpr int kMarkWidth = 12;
constexpr int kMarkHeight = 36;
constexpr int kMarkLeftOfButton = 16;
constexpr int kMarkBelowTop = 6;
constexpr qreal kMarkRadius = 4;
constexpr int kMarkAlpha = 200;
} // namespace

WorkspaceButton::WorkspaceButton(SideRailButtonList *list, QString folder, int index, bool active, QWidget *parent)
    : QAbstractButton(parent)
    , m_list(list)
    , m_folder(std::move(folder))
    , m_name(Paths::lastSegment(m_folder))
    , m_index(index)
    , m_active(active)
    , m_initials(WorkspaceLook::initials(m_name))
{
    setObjectName(QStringLiteral("WorkspaceButton"));
    setFixedSize(leftPadding + diameter, diameter);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_name);
    setText(m_initials);
    loadPicture();

    m_longPress = new QTimer(this);
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(longPressMilliseconds);
    connect(m_longPress, &QTimer::timeout, this, [this] {
        m_longPressed = true;
        setDown(false);
        showWorkspaceMenu(mapTo(window(), circle().center()));
    });
    connect(this, &QAbstractButton::clicked, this, &WorkspaceButton::loadWorkSpaceContent);
}

namespace {

// The square that covers a circle of `side` pixels, cut from the middle of the picture. The rail
// makes its buttons anew at every redraw: each version of a picture file is decoded once, and at
// about the size shown, which for a photo of many megapixels takes a fraction of the full read.
QPixmap coveringSquare(const QString &file, int side)
{
    static QCache<QString, QPixmap> cache(64);
    const QFileInfo info(file);
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(file)
                            .arg(info.lastModified().toMSecsSinceEpoch())
                            .arg(info.size())
                            .arg(side);
    if (const QPixmap *known = cache.object(key)) {
        return *known;
    }
    // The picture is read on the UI thread: a pipe under its name would hold the window.
    if (!isRegularFile(file)) {
        return {};
    }
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && full.width() > side && full.height() > side) {
        reader.setScaledSize(full.scaled(side, side, Qt::KeepAspectRatioByExpanding));
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    const QImage covering = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect square((covering.width() - side) / 2, (covering.height() - side) / 2, side, side);
    auto *pixmap = new QPixmap(QPixmap::fromImage(covering.copy(square)));
    cache.insert(key, pixmap);
    return *pixmap;
}

} // namespace

void WorkspaceButton::loadPicture()
{
    m_picture = WorkspaceLook::picture(m_folder);
    if (m_picture.isEmpty()) {
        return;
    }
    // Cut to the covering square at twice the size, so it stays sharp on dense screens.
    m_pixmap = coveringSquare(m_picture, diameter * 2);
    if (!m_pixmap.isNull()) {
        m_pixmap.setDevicePixelRatio(2.0);
    }
}

QRect WorkspaceButton::circle() const
{
    return QRect(leftPadding, 0, diameter, diameter);
}

QRect WorkspaceButton::activeMark() const
{
    return QRect(leftPadding - kMarkLeftOfButton, kMarkBelowTop, kMarkWidth, kMarkHeight);
}

bool WorkspaceButton::hitButton(const QPoint &position) const
{
    const QPointF offset = QPointF(position) - QRectF(circle()).center();
    return offset.x() * offset.x() + offset.y() * offset.y() <= (diameter / 2.0) * (diameter / 2.0);
}

void WorkspaceButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintFace(painter);
    if (m_active) {
        QColor mark = palette().color(QPalette::WindowText);
        mark.setAlpha(kMarkAlpha);
        QPainterPath bar;
        bar.addRoundedRect(QRectF(activeMark()), kMarkRadius, kMarkRadius);
        painter.fillPath(bar, mark);
    }
}

void WorkspaceButton::paintFace(QPainter &painter)
{
    const QRectF face = QRectF(circle()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Raised: a soft shadow just below the circle.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    painter.drawEllipse(face.translated(0, 1.5));
    painter.setBrush(customColors().buttonBackgroundColor);
    painter.drawEllipse(face);

    QPainterPath round;
    round.addEllipse(face);
    if (!m_pixmap.isNull()) {
        painter.save();
        painter.setClipPath(round);
        painter.drawPixmap(circle(), m_pixmap);
        painter.restore();
    } else {
        QFont font = this->font();
        font.setPixelSize(24);
        font.setBold(pictureFailed());
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(circle(), Qt::AlignCenter | Qt::TextSingleLine, m_initials);
    }
    if (isDown() || underMouse()) {
        painter.fillPath(round, QColor(255, 255, 255, isDown() ? 61 : 31));
    }
}

void WorkspaceButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && hitButton(event->position().toPoint())) {
        event->accept();
        showWorkspaceMenu(mapTo(window(), event->position().toPoint()));
        return;
    }
    m_longPressed = false;
    QAbstractButton::mousePressEvent(event);
    if (isDown()) {
        m_longPress->start();
    }
}

void WorkspaceButton::mouseReleaseEvent(QMouseEvent *event)
{
    m_longPress->stop();
    if (m_longPressed) {
        // The long press already opened the menu; letting go is not also a press.
        m_longPressed = false;
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void WorkspaceButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void WorkspaceButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

void WorkspaceButton::loadWorkSpaceContent()
{
    if (m_list) {
        WorkspaceActions::openWorkspace(m_list, m_folder, m_index);
    }
}

void WorkspaceButton::showWorkspaceMenu(QPoint position)
{
    if (!m_list) {
        return;
    }
    SideRailButtonList *list = m_list;
    const WorkspaceActions::Target target { m_folder, m_name, m_index };
    const auto run = [list](QCoro::Task<void> (*action)(SideRailButtonList *, WorkspaceActions::Target),
                         WorkspaceActions::Target chosen) { launch(list, action(list, chosen)); };
    ContextMenu::show(this, position,
        {
            ContextMenuItem(
                QStringLiteral("Delete"), [run, target] { run(&WorkspaceActions::deleteWorkspace, target); }),
            ContextMenuItem(
                QStringLiteral("Rename"), [run, target] { run(&WorkspaceActions::renameWorkSpace, target); }),
            ContextMenuDivider(),
            ContextMenuItem(
                QStringLiteral("Add Image"), [run, target] { run(&WorkspaceActions::addWorkspaceImage, target); }),
            ContextMenuItem(QStringLiteral("Remove Image"),
                [list, target] { WorkspaceActions::removeWorkspaceImage(list, target); }),
            ContextMenuItem(
                QStringLiteral("Yaml to JSON"), [list, target] { WorkspaceActions::yamlToJson(list, target); }),
        });
}

} // namespace quillbay
