#include "views/settings/SettingsView.h"

#include "theme/AppTheme.h"
#include "views/settings/DialogShape.h"
#include "views/settings/SettingsPages.h"
#include "views/settings/SettingsResizeHandle.h"
#include "views/settings/SettingsSectionList.h"
#include "views/settings/SettingsTabBar.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>

namespace quillbay {

namespace {

constexpr int kShadowRings = 10;

QStringList sectionTitles()
{
    QStringList titles;
    for (const SettingsSection &section : settingsSections()) {
        titles << section.title;
    }
    return titles;
}

/** The dialog's body: rounded, in the theme's `containerColor2`; presses inside stay inside. */
class SettingsDialogFrame : public QWidget
{
public:
    explicit SettingsDialogFrame(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("SettingsDialog"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = settingsDialogShape(this);
        painter.fillPath(shape, customColors().containerColor2);
        // A faint outline keeps the dialog apart from panels of nearly the same colour.
        QColor outline = palette().color(QPalette::WindowText);
        outline.setAlpha(36);
        painter.setPen(QPen(outline, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(
            QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), settingsDialogRadius, settingsDialogRadius);
    }
    // Without this a press on the dialog's own background would reach the barrier and close it.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
};

} // namespace

SettingsView *SettingsView::open(QWidget *host)
{
    QWidget *window = host ? host->window() : nullptr;
    if (window) {
        for (SettingsView *view : window->findChildren<SettingsView *>(Qt::FindDirectChildrenOnly)) {
            if (!view->m_closed) {
                return view;
            }
        }
    }
    auto *view = new SettingsView(window);
    if (window) {
        view->setGeometry(window->rect());
    }
    view->show();
    view->raise();
    view->redraw();
    view->setFocus(Qt::OtherFocusReason);
    return view;
}

SettingsView::SettingsView(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("SettingsView"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);

    m_dialog = new SettingsDialogFrame(this);
    const QStringList titles = sectionTitles();
    m_list = new SettingsSectionList(titles, m_dialog);
    m_tabs = new SettingsTabBar(titles, m_dialog);
    // A page taller than the dialog scrolls; one that fits fills the space below or beside the
    // titles, so a table inside it can take the rest of the height.
    m_pageScroll = new QScrollArea(m_dialog);
    m_pageScroll->setObjectName(QStringLiteral("SettingsPageScroll"));
    m_pageScroll->setFrameShape(QFrame::NoFrame);
    m_pageScroll->setWidgetResizable(true);
    // Pages take the width they are given; what is wider inside them (the workspaces table)
    // scrolls sideways on its own.
    m_pageScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pageScroll->viewport()->setAutoFillBackground(false);
    m_pageHost = new QWidget;
    m_pageHost->setObjectName(QStringLiteral("SettingsPageHost"));
    m_pageScroll->setWidget(m_pageHost);
    // The scroll area fills the widget it is given; the dialog's own colour shows through here.
    m_pageHost->setAutoFillBackground(false);
    m_pageLayout = new QVBoxLayout(m_pageHost);
    m_pageLayout->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);

    m_body = new QBoxLayout(QBoxLayout::LeftToRight, m_dialog);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    m_body->addWidget(m_list);
    m_body->addWidget(m_tabs);
    m_body->addWidget(m_pageScroll, 1);

    m_handle = new SettingsResizeHandle(m_dialog);
    connect(m_handle, &SettingsResizeHandle::dragged, this, &SettingsView::resizeDialogBy);
    connect(m_list, &SettingsSectionList::sectionPressed, this, &SettingsView::select);
    connect(m_tabs, &SettingsTabBar::sectionPressed, this, &SettingsView::select);
    if (parentWidget()) {
        parentWidget()->installEventFilter(this);
    }
    // An inner dialog takes the keyboard while it is open; when it goes, the keyboard would
    // stay with whatever the window offers next, behind the barrier, and Escape would miss.
    connect(qApp, &QApplication::focusChanged, this, &SettingsView::reclaimFocus, Qt::QueuedConnection);
    select(0);
}

bool SettingsView::isAboveMe(const QWidget *widget) const
{
    // Find the widget's ancestor among this view's siblings; later siblings are stacked higher.
    const QWidget *top = widget;
    while (top && top->parentWidget() != parentWidget()) {
        top = top->parentWidget();
    }
    if (!top || top == this || !top->isVisible() || !parentWidget()) {
        return false;
    }
    const QObjectList &siblings = parentWidget()->children();
    return siblings.indexOf(const_cast<QWidget *>(top)) > siblings.indexOf(const_cast<SettingsView *>(this));
}

void SettingsView::reclaimFocus()
{
    if (m_closed || !isVisible() || QApplication::activePopupWidget()) {
        return;
    }
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus->window() != window()) {
        return; // another window, such as a file picker, has the keyboard
    }
    if (focus && focus->isVisible() && (focus == this || isAncestorOf(focus) || isAboveMe(focus))) {
        return;
    }
    setFocus(Qt::OtherFocusReason);
}

void SettingsView::select(int index)
{
    const QList<SettingsSection> &sections = settingsSections();
    if (index < 0 || index >= sections.size()) {
        return;
    }
    // Pressing the section that is shown keeps its page; any other makes a fresh one, so a
    // page left and selected again starts afresh.
    if (index == m_selected && m_page) {
        return;
    }
    m_selected = index;
    m_list->setSelectedIndex(index);
    m_tabs->setSelectedIndex(index);
    m_list->viewport()->update();
    if (m_page) {
        // Closed rather than only hidden, so a page can drop what it has not saved.
        m_page->close();
        m_page->deleteLater();
    }
    m_page = sections.at(index).createPage(m_pageHost);
    m_pageLayout->addWidget(m_page);
    m_page->show();
}

void SettingsView::resizeDialogBy(QPoint delta)
{
    if (!m_size) {
        return;
    }
    const QSize window = parentWidget() ? parentWidget()->size() : size();
    const auto limit = [](int value, int lowest, int highest) { return std::min(std::max(value, lowest), highest); };
    m_size = QSize(limit(m_size->width() + delta.x(), minWidth, window.width()),
        limit(m_size->height() + delta.y(), minHeight, window.height()));
    redraw();
}

void SettingsView::keepWithinWindow()
{
    if (!m_size || !parentWidget()) {
        return;
    }
    // A smaller window takes the dialog with it, so its edges and its grip stay in reach; a
    // larger one leaves it as it is.
    const QSize window = parentWidget()->size();
    const QSize within = m_size->boundedTo(window);
    if (within != *m_size) {
        m_size = within;
        redraw();
    }
}

void SettingsView::redraw()
{
    if (!m_size && parentWidget()) {
        const QSize window = parentWidget()->size();
        m_size = QSize(qRound(window.width() * initialShare), qRound(window.height() * initialShare));
    }
    placeDialog();
    applyLayout();
}

void SettingsView::placeDialog()
{
    const QSize size = m_size.value_or(QSize(minWidth, minHeight));
    m_dialog->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    m_handle->move(m_dialog->width() - m_handle->width(), m_dialog->height() - m_handle->height());
    m_handle->raise();
    update();
}

void SettingsView::applyLayout()
{
    // The content fills the dialog, so the dialog's width is the width the layouts choose by.
    m_desktop = m_dialog->width() >= desktopWidth;
    m_body->setDirection(m_desktop ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_list->setVisible(m_desktop);
    m_tabs->setVisible(!m_desktop);
    m_body->activate();
    m_handle->raise();
}

void SettingsView::paintEvent(QPaintEvent *)
{
    // The barrier itself stays clear; only a soft shadow just around the dialog is drawn on it.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF dialog = QRectF(m_dialog->geometry());
    for (int ring = 1; ring <= kShadowRings; ++ring) {
        QPainterPath path;
        path.addRoundedRect(dialog.adjusted(-ring, -ring + 2, ring, ring + 2), settingsDialogRadius + ring,
            settingsDialogRadius + ring);
        painter.fillPath(path, QColor(0, 0, 0, 14 - ring));
    }
}

void SettingsView::mousePressEvent(QMouseEvent *event)
{
    if (!m_dialog->geometry().contains(event->position().toPoint())) {
        close();
    }
    event->accept();
}

void SettingsView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Keys stop here, so the panels behind the barrier never see them.
    event->accept();
}

void SettingsView::resizeEvent(QResizeEvent *)
{
    placeDialog();
}

bool SettingsView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        keepWithinWindow();
    } else if (watched == parentWidget() && event->type() == QEvent::ChildRemoved) {
        // An inner dialog has gone; the focus it held may have gone with it.
        QMetaObject::invokeMethod(this, &SettingsView::reclaimFocus, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsView::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        m_closed = true;
        if (m_page) {
            m_page->close();
        }
        Q_EMIT closed();
    }
    event->accept();
}

} // namespace quillbay
