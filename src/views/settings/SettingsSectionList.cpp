#include "views/settings/SettingsSectionList.h"

#include "theme/AppTheme.h"
#include "views/settings/DialogShape.h"

#include <QApplication>
#include <QCursor>

#include <QPainter>
#include <QSignalBlocker>

namespace quillbay {

namespace {
QString css(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}
} // namespace

SettingsSectionList::SettingsSectionList(const QStringList &titles, QWidget *parent)
    : QListWidget(parent)
{
    setObjectName(QStringLiteral("SettingsSectionList"));
    setFixedWidth(columnWidth);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    for (const QString &title : titles) {
        auto *item = new QListWidgetItem(title, this);
        item->setSizeHint(QSize(columnWidth, rowHeight));
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    applyTheme();
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) {
            Q_EMIT sectionPressed(row);
        }
    });
}

void SettingsSectionList::setSelectedIndex(int index)
{
    const QSignalBlocker quiet(this);
    setCurrentRow(index);
}

void SettingsSectionList::applyTheme()
{
    const QColor text = QApplication::palette(this).color(QPalette::WindowText);
    if (text == m_text) {
        return;
    }
    m_text = text;
    QColor hover = text;
    hover.setAlpha(20);
    // Rows keep clear of the divider line along the viewport's right edge; their fills are
    // painted below, inside the dialog's round corners.
    setStyleSheet(QStringLiteral("#SettingsSectionList { background: transparent; border: none; outline: 0; }"
                                 "#SettingsSectionList::item { color: %1; padding: 0 16px; margin-right: 1px;"
                                 " border: none; }"
                                 "#SettingsSectionList::item:hover, #SettingsSectionList::item:selected"
                                 " { background: transparent; color: %1; }")
                      .arg(css(text)));
    m_hover = hover;
    viewport()->setAutoFillBackground(false);
}

void SettingsSectionList::changeEvent(QEvent *event)
{
    QListWidget::changeEvent(event);
    // A theme change installs a new palette; the rows take its colours again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        applyTheme();
    }
}

void SettingsSectionList::paintEvent(QPaintEvent *event)
{
    {
        QPainter fills(viewport());
        fills.setRenderHint(QPainter::Antialiasing);
        fills.setClipPath(settingsDialogShape(viewport()));
        const QPoint pointer = viewport()->mapFromGlobal(QCursor::pos());
        for (int row = 0; row < count(); ++row) {
            const QRect box = visualItemRect(item(row)).adjusted(0, 0, -1, 0);
            if (row == currentRow()) {
                fills.fillRect(box, customColors().containerColor1);
                // The fill alone barely differs from the dialog in the built-in themes: a bar in
                // the accent (or a theme colour that shows where the accent does not) marks it.
                const QColor bar = appliedInks().readableOn(palette().color(QPalette::Highlight),
                    { composite(customColors().containerColor1, customColors().containerColor2),
                        customColors().containerColor2 },
                    markContrast);
                fills.fillRect(QRect(box.left(), box.top() + 4, selectionBarWidth, box.height() - 8), bar);
            } else if (viewport()->underMouse() && box.contains(pointer)) {
                fills.fillRect(box, m_hover);
            }
        }
    }
    QListWidget::paintEvent(event);
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Mid));
    const int x = viewport()->width() - 1;
    painter.drawLine(x, 0, x, viewport()->height());
}

} // namespace quillbay
