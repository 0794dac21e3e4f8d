#include "views/settings/theme/BackgroundImageSection.h"

#include "models/ThemeModel.h"
#include "platform/FileIO.h"
#include "views/settings/theme/ThemePageLook.h"
#include "widgets/common/IconGlyph.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace quillbay {

namespace {
constexpr int kBoxSize = 100;
constexpr qreal kRadius = 4;
} // namespace

BackgroundImageBox::BackgroundImageBox(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BackgroundImageBox"));
    setFixedSize(kBoxSize, kBoxSize);
}

void BackgroundImageBox::showNothing()
{
    m_shows = Shows::NoImage;
    m_image = QImage();
    update();
}

void BackgroundImageBox::showFile(const QString &path)
{
    m_image = isRegularFile(path) ? QImage(path) : QImage();
    m_shows = m_image.isNull() ? Shows::BrokenImage : Shows::Image;
    update();
}

void BackgroundImageBox::setColors(const QColor &border, const QColor &icon)
{
    m_border = border;
    m_icon = icon;
    update();
}

void BackgroundImageBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, kRadius, kRadius);
    if (m_shows == Shows::Image) {
        painter.save();
        painter.setClipPath(shape);
        // Cover: fill the box, keep the proportions, crop what overflows.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(frame.center().x() - scaled.width() / 2, frame.center().y() - scaled.height() / 2,
            scaled.width(), scaled.height());
        painter.drawImage(target, m_image);
        painter.restore();
    } else {
        const QString glyph
            = m_shows == Shows::NoImage ? QStringLiteral("crop_original") : QStringLiteral("broken_image");
        const int size = 40;
        painter.drawPixmap(QPoint((width() - size) / 2, (height() - size) / 2), glyphPixmap(glyph, m_icon, size));
    }
    painter.setPen(QPen(m_border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

BackgroundImageSection::BackgroundImageSection(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BackgroundImageSection"));
    m_heading = new QLabel(QStringLiteral("Background Image"), this);
    m_box = new BackgroundImageBox(this);
    m_set = new QPushButton(QStringLiteral("Set Background Image"), this);
    m_remove = new QPushButton(QStringLiteral("Remove Background Image"), this);
    for (QPushButton *button : { m_set, m_remove }) {
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
    }

    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    buttons->addWidget(m_set);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    m_sideBySide = new QBoxLayout(QBoxLayout::LeftToRight);
    m_sideBySide->setContentsMargins(0, 0, 0, 0);
    m_sideBySide->setSpacing(4);
    m_sideBySide->addWidget(m_box, 0, Qt::AlignTop | Qt::AlignLeft);
    m_sideBySide->addLayout(buttons);
    m_sideBySide->addStretch(1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_heading);
    column->addLayout(m_sideBySide);

    connect(m_set, &QPushButton::clicked, this, &BackgroundImageSection::setRequested);
    connect(m_remove, &QPushButton::clicked, this, &BackgroundImageSection::removeRequested);
}

void BackgroundImageSection::refresh(const ThemeModel &workingCopy, const QString &imageFile)
{
    const bool marked = workingCopy.backgroundImagePath.has_value();
    if (marked) {
        m_box->showFile(imageFile);
    } else {
        m_box->showNothing();
    }
    m_remove->setVisible(marked);
}

void BackgroundImageSection::applyLook(const ThemePageLook &look)
{
    m_heading->setStyleSheet(
        QStringLiteral("color: %1; font-size: 16px; font-weight: 500;").arg(cssColor(look.textPrimary)));
    m_box->setColors(look.divider, look.iconColor);
}

void BackgroundImageSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int needed = kBoxSize + m_sideBySide->spacing() + m_set->sizeHint().width();
    const auto direction = width() < needed ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (m_sideBySide->direction() != direction) {
        m_sideBySide->setDirection(direction);
    }
}

} // namespace quillbay
