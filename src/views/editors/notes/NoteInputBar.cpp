#include "views/editors/notes/NoteInputBar.h"

#include "theme/AppTheme.h"
#include "views/editors/notes/GrowingTextEdit.h"
#include "views/editors/notes/NoteItem.h"
#include "widgets/emoji/EmojiButton.h"
#include "widgets/emoji/EmojiPainting.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace quillbay {

const QString NoteInputBar::placeholderIcon = QStringLiteral("\U0001F60A");

namespace {
constexpr int kBarRadius = 12;
constexpr int kOutlineRadius = 8;
constexpr int kPadding = 8;
constexpr int kLabelPixelSize = 12;
constexpr int kPickerFontSize = 20;
constexpr int kPickerSide = 40;
const QString kLabel = QStringLiteral("Add new Note");

/** The outlined frame of the field, with its label set into the top border. */
class OutlinedFrame : public QWidget
{
public:
    explicit OutlinedFrame(GrowingTextEdit *field, QWidget *parent)
        : QWidget(parent)
        , m_field(field)
    {
        setObjectName(QStringLiteral("NoteInputOutline"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool focused = m_field && m_field->hasFocus();
        const QColor text = palette().color(QPalette::WindowText);
        QColor border = focused ? palette().color(QPalette::Highlight) : text;
        if (!focused) {
            border.setAlphaF(0.38);
        }
        QFont labelFont = font();
        labelFont.setPixelSize(kLabelPixelSize);
        const QFontMetrics metrics(labelFont);
        const int labelTop = metrics.height() / 2;
        const QRectF box = QRectF(rect()).adjusted(0.5, labelTop + 0.5, -0.5, -0.5);
        const qreal labelLeft = 12;
        const qreal labelWidth = metrics.horizontalAdvance(kLabel) + 8;

        // The border is drawn with a gap where the label sits.
        QPainterPath outline;
        outline.addRoundedRect(box, kOutlineRadius, kOutlineRadius);
        QPainterPath gap;
        gap.addRect(QRectF(labelLeft - 1, 0, labelWidth, labelTop * 2 + 2));
        QPainterPath clip;
        clip.addRect(QRectF(rect()));
        painter.setClipPath(clip.subtracted(gap));
        painter.setPen(QPen(border, focused ? 2 : 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
        painter.setClipping(false);

        QColor labelColor = focused ? palette().color(QPalette::Highlight) : text;
        if (!focused) {
            labelColor.setAlphaF(0.7);
        }
        painter.setFont(labelFont);
        painter.setPen(labelColor);
        painter.drawText(
            QRectF(labelLeft + 3, 0, labelWidth, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, kLabel);
    }

private:
    GrowingTextEdit *m_field = nullptr;
};
} // namespace

NoteInputBar::NoteInputBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NoteInputBar"));

    m_chosenIcon = new EmojiButton(placeholderIcon, 30, true, this);
    m_chosenIcon->setObjectName(QStringLiteral("NoteInputChosenIcon"));
    m_chosenIcon->setToolTip(QStringLiteral("Choose icon"));
    connect(m_chosenIcon, &EmojiButton::clicked, this, &NoteInputBar::chosenIconClicked);
    m_noIconGap = new QWidget(this);
    m_noIconGap->setFixedSize(kPadding, 1);

    m_field = new GrowingTextEdit;
    m_field->setObjectName(QStringLiteral("NoteInputField"));
    m_field->setFont(NoteItem::textFont());
    m_field->setPlaceholderText(QStringLiteral("Press Enter to add, Shift+Enter for new line"));
    // The label is drawn into the outline; screen readers get it as the field's name.
    m_field->setAccessibleName(kLabel);
    m_field->setTabChangesFocus(true);
    m_field->installEventFilter(this);

    auto *outline = new OutlinedFrame(m_field, this);
    m_outline = outline;
    m_field->setParent(outline);
    m_pickerButton = new QToolButton(outline);
    m_pickerButton->setObjectName(QStringLiteral("NoteInputPicker"));
    m_pickerButton->setToolTip(QStringLiteral("Choose icon"));
    m_pickerButton->setCursor(Qt::PointingHandCursor);
    m_pickerButton->setAutoRaise(true);
    m_pickerButton->setFocusPolicy(Qt::NoFocus);
    m_pickerButton->setFixedSize(kPickerSide, kPickerSide);
    m_pickerButton->setFont(emojiFont(kPickerFontSize));
    m_pickerButton->setText(placeholderIcon);
    connect(m_pickerButton, &QToolButton::clicked, this, &NoteInputBar::pickerButtonClicked);

    const int labelRoom = QFontMetrics(font()).height() / 2 + 2;
    auto *fieldRow = new QHBoxLayout(outline);
    fieldRow->setContentsMargins(14, labelRoom + 10, 4, 8);
    fieldRow->setSpacing(4);
    fieldRow->addWidget(m_field, 1, Qt::AlignVCenter);
    fieldRow->addWidget(m_pickerButton, 0, Qt::AlignVCenter);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, kPadding, kPadding, kPadding);
    row->setSpacing(0);
    row->addWidget(m_chosenIcon, 0, Qt::AlignVCenter);
    row->addWidget(m_noIconGap);
    row->addWidget(outline, 1);

    setChosenIcon(placeholderIcon);
    applyColors();
}

void NoteInputBar::setChosenIcon(const QString &icon)
{
    const bool showsIcon = !icon.isEmpty() && icon != placeholderIcon;
    m_chosenIcon->setEmoji(showsIcon ? icon : QString());
    m_chosenIcon->setVisible(showsIcon);
    m_noIconGap->setVisible(!showsIcon);
    // With no icon chosen the button still needs something to show, or nothing would tell
    // where icons are chosen; the placeholder means "no icon" as well.
    m_pickerButton->setText(icon.isEmpty() ? placeholderIcon : icon);
}

void NoteInputBar::setMaximumFieldHeight(int height)
{
    m_field->setMaximumContentHeight(height);
}

bool NoteInputBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_outline->update();
    }
    return QWidget::eventFilter(watched, event);
}

void NoteInputBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
    }
}

void NoteInputBar::applyColors()
{
    QPalette fieldPalette = m_field->palette();
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    fieldPalette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    m_field->setPalette(fieldPalette);
    m_field->viewport()->setAutoFillBackground(false);
    update();
}

void NoteInputBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(customColors().containerColor2);
    painter.drawRoundedRect(QRectF(rect()), kBarRadius, kBarRadius);
}

} // namespace quillbay
