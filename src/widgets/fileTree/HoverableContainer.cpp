#include "widgets/fileTree/HoverableContainer.h"

#include "theme/AppTheme.h"
#include "theme/CustomColors.h"
#include "widgets/fileTree/TreeItemUtils.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>

namespace quillbay {

HoverableContainer::HoverableContainer(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setAcceptDrops(true);
    setFixedHeight(rowHeight);
    setCursor(Qt::PointingHandCursor);
}

void HoverableContainer::setSelected(bool selected)
{
    if (m_selected != selected) {
        m_selected = selected;
        update();
    }
}

void HoverableContainer::setHighlighted(bool highlighted)
{
    if (m_highlighted != highlighted) {
        m_highlighted = highlighted;
        update();
    }
}

QColor HoverableContainer::currentFill() const
{
    const QColor selected = customColors().containerColor1;
    if (m_selected) {
        return selected;
    }
    if (m_hovered || m_highlighted) {
        QColor hover = selected;
        hover.setAlpha(100);
        return hover;
    }
    return Qt::transparent;
}

void HoverableContainer::paintFill(QPainter &painter) const
{
    const QColor fill = currentFill();
    if (fill.alpha() == 0 && !m_selected) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(shape, fill);
    if (m_selected) {
        // The fill barely differs from the panel in the built-in themes: a bar in the accent, or
        // in a theme colour that shows where the accent does not, marks the open row.
        const CustomColors colors = customColors();
        const QColor bar = appliedInks().readableOn(palette().color(QPalette::Highlight),
            { colors.containerColor, composite(fill, colors.containerColor) }, markContrast);
        painter.setClipPath(shape);
        painter.fillRect(QRect(0, 0, selectionBarWidth, height()), bar);
    }
    painter.restore();
}

void HoverableContainer::paintIcon(QPainter &painter, const QIcon &icon, int x, int size) const
{
    icon.paint(&painter, QRect(x, (height() - size) / 2, size, size));
}

void HoverableContainer::paintName(QPainter &painter, const QString &name, int left, int right) const
{
    const QRect box(left, 0, std::max(0, right - left), height());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(
        box, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(name, Qt::ElideRight, box.width()));
}

int HoverableContainer::nameWidth(const QString &name) const
{
    if (m_measuredWidth < 0 || name != m_measuredName) {
        m_measuredName = name;
        m_measuredWidth = fontMetrics().horizontalAdvance(name);
    }
    return m_measuredWidth;
}

void HoverableContainer::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        m_measuredWidth = -1;
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void HoverableContainer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFill(painter);
}

void HoverableContainer::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // When a menu closes, the window system hands an enter to the widget it last saw the pointer
    // on, which is this row, wherever the pointer went meanwhile.
    if (m_checkEnters && !rect().contains(mapFromGlobal(QCursor::pos()))) {
        return;
    }
    m_checkEnters = false;
    m_hovered = true;
    update();
    onHoverChanged(true);
}

void HoverableContainer::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_checkEnters = false;
    m_hovered = false;
    update();
    onHoverChanged(false);
}

void HoverableContainer::openMenu(QPoint windowPoint)
{
    onRightClick(windowPoint);
    // The pointer goes into the menu, so this row may see no leave until the menu closes.
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        connect(menu, &QMenu::aboutToHide, this, [this] {
            m_checkEnters = true;
            dropHoverUnlessPointerInside();
            QTimer::singleShot(0, this, &HoverableContainer::dropHoverUnlessPointerInside);
        });
    }
}

void HoverableContainer::dropHoverUnlessPointerInside()
{
    if (m_hovered && !m_dragHover && !rect().contains(mapFromGlobal(QCursor::pos()))) {
        m_hovered = false;
        update();
        onHoverChanged(false);
    }
}

void HoverableContainer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        openMenu(mapTo(window(), event->position().toPoint()));
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_dragging = false;
        m_pressPoint = event->position().toPoint();
        if (m_longPress == nullptr) {
            m_longPress = new QTimer(this);
            m_longPress->setSingleShot(true);
            m_longPress->setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
            connect(m_longPress, &QTimer::timeout, this, [this] {
                // Held without moving: the menu instead of a click.
                m_pressed = false;
                openMenu(mapTo(window(), rect().center()));
            });
        }
        m_longPress->start();
    }
    event->accept();
}

void HoverableContainer::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || m_dragging || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    if ((event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance()) {
        return;
    }
    m_dragging = true;
    m_pressed = false;
    if (m_longPress != nullptr) {
        m_longPress->stop();
    }
    onDragStart(m_pressPoint);
}

void HoverableContainer::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_longPress != nullptr) {
        m_longPress->stop();
    }
    const bool click = m_pressed && !m_dragging && event->button() == Qt::LeftButton;
    m_pressed = false;
    m_dragging = false;
    if (click && rect().contains(event->position().toPoint())) {
        onClick(event->modifiers());
    }
    event->accept();
}

bool HoverableContainer::acceptsData(const QMimeData *mime) const
{
    if (const auto entity = TreeItemUtils::entityOf(mime)) {
        return acceptsEntity(*entity);
    }
    return !TreeItemUtils::desktopPathsOf(mime).isEmpty();
}

void HoverableContainer::dragEnterEvent(QDragEnterEvent *event)
{
    // A row dragged over this one counts as the pointer resting on it (Qt sends no enter events
    // during a drag), so a folder still opens under a dragged row.
    if (TreeItemUtils::entityOf(event->mimeData()) && !m_hovered) {
        m_hovered = true;
        m_dragHover = true;
        update();
        onHoverChanged(true);
    }
    if (acceptsData(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void HoverableContainer::endDragHover()
{
    if (m_dragHover) {
        m_dragHover = false;
        m_hovered = false;
        update();
        onHoverChanged(false);
    }
}

void HoverableContainer::dragMoveEvent(QDragMoveEvent *event)
{
    if (!acceptsData(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (!TreeItemUtils::entityOf(event->mimeData())) {
        setHighlighted(true);
        onDesktopDragMoved();
    }
}

void HoverableContainer::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
    endDragHover();
    if (m_highlighted) {
        setHighlighted(false);
        onDesktopDragLeft();
    }
}

void HoverableContainer::dropEvent(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    endDragHover();
    if (!acceptsData(mime)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setHighlighted(false);
    if (const auto entity = TreeItemUtils::entityOf(mime)) {
        onEntityDropped(*entity);
    } else {
        onDesktopDropped(TreeItemUtils::desktopPathsOf(mime));
    }
}

} // namespace quillbay
