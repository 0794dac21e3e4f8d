#include "views/settings/theme/ThemeListRow.h"

#include "widgets/common/IconGlyph.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>

namespace quillbay {

namespace {
constexpr int kIconSize = 20;
constexpr qreal kRadius = 4;
} // namespace

ThemeListRow::ThemeListRow(const QString &name, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
{
    setObjectName(QStringLiteral("ThemeListRow"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(44);
    m_radio = new QRadioButton(this);
    // The page decides what is selected: a click only asks, so the button never turns itself on.
    m_radio->setAutoExclusive(false);
    m_radio->setFocusPolicy(Qt::TabFocus);
    m_label = new QLabel(name, this);
    m_label->setObjectName(QStringLiteral("ThemeName"));
    m_edit = iconButton(QStringLiteral("EditTheme"), QStringLiteral("Edit"));
    m_delete = iconButton(QStringLiteral("DeleteTheme"), QStringLiteral("Delete"));
    m_save = iconButton(QStringLiteral("SaveTheme"), QStringLiteral("Save"));
    m_cancel = iconButton(QStringLiteral("CancelEdit"), QStringLiteral("Cancel"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(8);
    row->addWidget(m_radio);
    row->addWidget(m_label, 1);
    for (QToolButton *button : { m_save, m_cancel, m_edit, m_delete }) {
        row->addWidget(button);
    }

    connect(m_radio, &QRadioButton::clicked, this, [this] {
        m_radio->setChecked(m_selected);
        Q_EMIT selectRequested();
    });
    connect(m_edit, &QToolButton::clicked, this, &ThemeListRow::editRequested);
    connect(m_delete, &QToolButton::clicked, this, &ThemeListRow::deleteRequested);
    connect(m_save, &QToolButton::clicked, this, &ThemeListRow::saveRequested);
    connect(m_cancel, &QToolButton::clicked, this, &ThemeListRow::cancelRequested);
    showState();
}

QToolButton *ThemeListRow::iconButton(const QString &objectName, const QString &tip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

bool ThemeListRow::isDeletable(const QString &name)
{
    return name != QStringLiteral("Dark") && name != QStringLiteral("Light");
}

void ThemeListRow::setState(bool selected, bool editing)
{
    m_selected = selected;
    m_editing = editing;
    showState();
}

void ThemeListRow::showState()
{
    m_radio->setChecked(m_selected);
    QFont font = m_label->font();
    font.setBold(m_selected);
    m_label->setFont(font);
    m_save->setVisible(m_editing);
    m_cancel->setVisible(m_editing);
    m_edit->setVisible(!m_editing);
    m_delete->setVisible(!m_editing && isDeletable(m_name));
    applyInk();
    update();
}

void ThemeListRow::applyLook(const ThemePageLook &look)
{
    m_look = look;
    m_inkApplied = false;
    showState();
}

void ThemeListRow::applyInk()
{
    // Restyled only when the look or the selection changes: a live colour edit redraws every row.
    if (!m_look.primary.isValid() || (m_inkApplied && m_inkSelected == m_selected)) {
        return;
    }
    m_inkApplied = true;
    m_inkSelected = m_selected;
    // The selected row lies on the primary colour, which in the built-in themes is nearly the
    // icon colour: there the name, the ring and the icons take the colour meant for that fill.
    const QColor text = m_selected ? m_look.onPrimary : m_look.textPrimary;
    const QColor icons = m_selected ? m_look.onPrimary : m_look.iconColor;
    m_label->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(cssColor(text)));
    // A ring with a dot when on.
    m_radio->setStyleSheet(
        QStringLiteral("QRadioButton::indicator { width: 14px; height: 14px; border-radius: 9px; border: 2px solid %1;"
                       " background: transparent; }"
                       "QRadioButton::indicator:checked { background: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5,"
                       " fx: 0.5, fy: 0.5, stop: 0 %1, stop: 0.55 %1, stop: 0.65 transparent, stop: 1 transparent); }")
            .arg(cssColor(text)));
    m_edit->setIcon(glyphIcon(QStringLiteral("edit"), icons, kIconSize));
    // Green and red where they show on the row; on the accent of the selected row they rarely
    // do, and the theme colour that reads best there is taken.
    const QColor fill = m_selected ? m_look.primary : m_look.containerColor2;
    m_save->setIcon(glyphIcon(QStringLiteral("check"),
        m_look.inks.readableOn(QColor::fromRgba(ThemePageLook::saveGreen), { fill }, markContrast), kIconSize));
    m_cancel->setIcon(glyphIcon(QStringLiteral("close"),
        m_look.inks.readableOn(QColor::fromRgba(ThemePageLook::cancelRed), { fill }, markContrast), kIconSize));
    m_delete->setIcon(glyphIcon(QStringLiteral("delete"), icons, kIconSize));
}

void ThemeListRow::paintEvent(QPaintEvent *)
{
    if (!m_selected) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_look.primary);
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

void ThemeListRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A click anywhere on the row chooses it, as a click on its radio button does.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT selectRequested();
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace quillbay
