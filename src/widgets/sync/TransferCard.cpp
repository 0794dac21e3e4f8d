#include "widgets/sync/TransferCard.h"

#include "theme/AppTheme.h"
#include "utils/FileUtils.h"
#include "widgets/common/IconGlyph.h"
#include "widgets/common/PanelPainting.h"
#include "widgets/emoji/EmojiPainting.h"
#include "widgets/sync/TransferProgressBar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillbay {

namespace {
constexpr int kPadding = 12;
constexpr int kCloseIconSize = 16;
constexpr int kNameFontSize = 11;
constexpr double kTrackOpacity = 0.10;

const QString uploadGlyph = QStringLiteral("\U0001F4E4");
const QString downloadGlyph = QStringLiteral("\U0001F4E5");

/** The last part of a server path: what the card names the file by. */
QString lastPart(const QString &serverPath)
{
    return serverPath.section(QLatin1Char('/'), -1);
}

QString labelStyle(const QColor &color, int pixelSize, int weight)
{
    return QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
        .arg(color.name(QColor::HexArgb))
        .arg(pixelSize)
        .arg(weight);
}

QLabel *makeLabel(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

TransferCard::TransferCard(const QString &transferId, QWidget *parent)
    : QWidget(parent)
    , m_transferId(transferId)
{
    setObjectName(QStringLiteral("TransferCard"));

    m_glyph = makeLabel(QStringLiteral("TransferCardGlyph"), this);
    m_glyph->setFixedSize(glyphSize, glyphSize);
    m_title = makeLabel(QStringLiteral("TransferCardTitle"), this);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("TransferCardClose"));
    m_close->setAccessibleName(QStringLiteral("Close"));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setAutoRaise(true);
    m_close->setFixedSize(kCloseIconSize, kCloseIconSize);
    m_close->setIconSize(QSize(kCloseIconSize, kCloseIconSize));
    // Its own sheet, so the application's button padding cannot grow the icon's square.
    m_close->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; background: transparent; }"));
    connect(m_close, &QToolButton::clicked, this, [this] { Q_EMIT closeRequested(m_transferId); });

    m_name = makeLabel(QStringLiteral("TransferCardName"), this);
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_bar = new TransferProgressBar(this);
    m_bytes = makeLabel(QStringLiteral("TransferCardBytes"), this);
    m_percent = makeLabel(QStringLiteral("TransferCardPercent"), this);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    header->addWidget(m_glyph);
    header->addWidget(m_title, 1);
    header->addWidget(m_close);

    auto *figures = new QHBoxLayout;
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(8);
    figures->addWidget(m_bytes, 1);
    figures->addWidget(m_percent);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);
    column->addLayout(header);
    column->addSpacing(8);
    column->addWidget(m_name);
    column->addSpacing(8);
    column->addWidget(m_bar);
    column->addSpacing(6);
    column->addLayout(figures);

    applyTheme();
    setContent(m_content);
}

void TransferCard::setContent(const TransferCardContent &content)
{
    const bool directionChanged = content.isUpload != m_content.isUpload || m_glyph->pixmap().isNull();
    m_content = content;
    if (directionChanged) {
        _showGlyph();
    }
    m_title->setText(m_content.isUpload ? QStringLiteral("Uploading") : QStringLiteral("Downloading"));
    _showName();
    m_bar->setProgress(m_content.progress);
    m_bytes->setText(QStringLiteral("%1 / %2").arg(
        FileUtils::formatFileSize(m_content.bytesTransferred), FileUtils::formatFileSize(m_content.totalSize)));
    m_percent->setText(QStringLiteral("%1%").arg(m_content.progress));
}

void TransferCard::_showGlyph()
{
    m_glyph->setPixmap(emojiPixmap(m_content.isUpload ? uploadGlyph : downloadGlyph, glyphSize, devicePixelRatioF()));
}

void TransferCard::_showName()
{
    // One line, cut with an ellipsis to the width the card leaves it.
    const QString name = lastPart(m_content.fileName);
    const int width = m_name->width() > 0 ? m_name->width() : maximumWidth - 2 * kPadding;
    // Measured in the size its style sheet gives it, which the label takes only once polished.
    QFont font = m_name->font();
    font.setPixelSize(kNameFontSize);
    m_name->setText(QFontMetrics(font).elidedText(name, Qt::ElideRight, width));
    m_name->setToolTip(name);
}

void TransferCard::applyTheme()
{
    if (m_applyingTheme) {
        return;
    }
    m_applyingTheme = true;
    const CustomColors custom = customColors();
    const ThemeInks &inks = appliedInks();
    m_fill = custom.containerColor;
    const QColor surfaceText = palette().color(QPalette::WindowText);
    const QColor accent = palette().color(QPalette::Highlight);
    // The theme's own colours, unless one would not read on the card; then the nearest that does.
    const QColor text = inks.readableOn(surfaceText, { m_fill }, textContrast);
    const QColor percent = inks.readableOn(accent, { m_fill }, textContrast);
    const QColor icon = inks.readableOn(custom.iconColor, { m_fill }, markContrast);
    QColor track = surfaceText;
    track.setAlphaF(kTrackOpacity);

    m_title->setStyleSheet(labelStyle(text, 12, 600));
    m_name->setStyleSheet(labelStyle(text, kNameFontSize, 400));
    m_bytes->setStyleSheet(labelStyle(text, 10, 400));
    m_percent->setStyleSheet(labelStyle(percent, 10, 600));
    m_close->setIcon(glyphIcon(QStringLiteral("close"), icon, kCloseIconSize));
    m_bar->setColors(inks.readableOn(accent, { m_fill }, markContrast), track);
    _showName();
    update();
    m_applyingTheme = false;
}

void TransferCard::paintEvent(QPaintEvent *)
{
    paintRoundedPanel(this, m_fill, cornerRadius);
}

void TransferCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _showName();
}

void TransferCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        applyTheme();
    }
}

} // namespace quillbay
