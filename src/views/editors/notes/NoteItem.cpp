#include "views/editors/notes/NoteItem.h"

#include "theme/AppTheme.h"
#include "views/editors/notes/GrowingTextEdit.h"
#include "views/editors/notes/NoteState.h"
#include "widgets/common/IconGlyph.h"
#include "widgets/emoji/EmojiButton.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace quillbay {

namespace {
constexpr int kIconSize = 30;
constexpr int kIconWidth = 8 + kIconSize + 8; // a plain emoji button's width
constexpr int kNoIconGap = 8;
constexpr int kRightMargin = 8;
constexpr int kVerticalPadding = 14;
constexpr int kDeleteSide = 28;
constexpr int kEndButtonSize = 20;
constexpr int kPickerSide = kEndButtonSize + 16; // a standard emoji button's side
constexpr int kEndButtonsWidth = 4 + kDeleteSide + kPickerSide;
constexpr int kTextPixelSize = 14;
const QString kPickerEmoji = QStringLiteral("\U0001F60A");

int leftWidth(const QString &icon)
{
    return icon.isEmpty() ? kNoIconGap : kIconWidth;
}

int fieldWidth(const QString &icon, int cardWidth)
{
    return std::max(1, cardWidth - leftWidth(icon) - kRightMargin - kEndButtonsWidth);
}
} // namespace

NoteItem::NoteItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NoteItem"));

    m_icon = new EmojiButton(QString(), kIconSize, true, this);
    m_icon->setObjectName(QStringLiteral("NoteItemIcon"));
    connect(m_icon, &EmojiButton::clicked, this, [this] { Q_EMIT pickerRequested(m_index); });

    m_textArea = new QWidget(this);
    m_textArea->setObjectName(QStringLiteral("NoteItemTextArea"));
    m_textArea->installEventFilter(this);

    m_field = new GrowingTextEdit(m_textArea);
    m_field->setObjectName(QStringLiteral("NoteItemText"));
    m_field->setFont(textFont());
    m_field->installEventFilter(this);
    connect(m_field, &QPlainTextEdit::textChanged, this, &NoteItem::onTextEdited);

    m_delete = new QToolButton(m_textArea);
    m_delete->setObjectName(QStringLiteral("NoteItemDelete"));
    m_delete->setToolTip(QStringLiteral("Delete"));
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setAutoRaise(true);
    m_delete->setFocusPolicy(Qt::NoFocus);
    m_delete->setIconSize(QSize(kEndButtonSize, kEndButtonSize));
    m_delete->setFixedSize(kDeleteSide, kDeleteSide);
    connect(m_delete, &QToolButton::clicked, this, [this] { Q_EMIT deleteRequested(m_index); });

    m_picker = new EmojiButton(kPickerEmoji, kEndButtonSize, false, m_textArea);
    m_picker->setObjectName(QStringLiteral("NoteItemPicker"));
    m_picker->setToolTip(QStringLiteral("Choose icon"));
    connect(m_picker, &EmojiButton::clicked, this, [this] { Q_EMIT pickerRequested(m_index); });

    applyColors();
    refreshEndButtons();
}

QFont NoteItem::textFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(kTextPixelSize);
    return font;
}

int NoteItem::heightFor(const Note &note, int width)
{
    return heightFor(note, width, textFont());
}

int NoteItem::heightFor(const Note &note, int width, const QFont &font)
{
    const int text = GrowingTextEdit::heightForText(note.text, font, fieldWidth(note.icon, width));
    return std::max(minimumHeight, text + 2 * kVerticalPadding);
}

int NoteItem::estimatedHeightFor(const Note &note, int width, const GrowingTextEdit::TextMetrics &metrics)
{
    const int text = GrowingTextEdit::estimatedHeightForText(note.text, metrics, fieldWidth(note.icon, width));
    return std::max(minimumHeight, text + 2 * kVerticalPadding);
}

void NoteItem::bind(int index, const Note &note, NoteState *state)
{
    m_binding = true;
    if (state != m_state) {
        if (m_state) {
            m_state->hovered = false;
        }
        m_state = state;
        if (m_state) {
            m_state->hovered = m_textArea->underMouse();
        }
    }
    m_index = index;
    if (m_field->toPlainText() != note.text) {
        m_field->setPlainText(note.text);
    }
    if (note.icon != m_iconText) {
        m_iconText = note.icon;
        m_icon->setEmoji(note.icon);
        placeChildren();
    }
    m_binding = false;
    refreshEndButtons();
}

void NoteItem::unbind()
{
    if (m_state) {
        m_state->hovered = false;
    }
    m_state = nullptr;
    m_index = -1;
}

bool NoteItem::hasFocusWithin() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

bool NoteItem::showsEndButtons() const
{
    // An open picker covers the card and takes the pointer from it; the small button it opened
    // at stays, so the picker can be placed at it.
    const bool pickerAtButton = m_state && m_state->picker && m_state->picker->anchor() == m_picker;
    return (m_state && m_state->hovered) || pickerAtButton || m_field->hasFocus();
}

QWidget *NoteItem::pickerAnchor() const
{
    if (showsEndButtons() || m_iconText.isEmpty()) {
        return m_picker;
    }
    return m_icon;
}

void NoteItem::followPointer(const QWidget *underPointer)
{
    if (!m_state) {
        return;
    }
    const bool over = underPointer && (underPointer == m_textArea || m_textArea->isAncestorOf(underPointer));
    if (over != m_state->hovered) {
        m_state->hovered = over;
        refreshEndButtons();
    }
}

void NoteItem::onTextEdited()
{
    if (m_binding || m_index < 0) {
        return;
    }
    Q_EMIT noteChanged(m_index, Note { m_field->toPlainText(), m_iconText });
}

bool NoteItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textArea && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        if (m_state) {
            m_state->hovered = event->type() == QEvent::Enter;
        }
        refreshEndButtons();
    } else if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Losing the focus also ends the hover, so the buttons go away with the caret.
        if (event->type() == QEvent::FocusOut && m_state) {
            m_state->hovered = false;
        }
        // The focus flag changes after the event; look once it has.
        QMetaObject::invokeMethod(this, &NoteItem::refreshEndButtons, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void NoteItem::refreshEndButtons()
{
    const bool shown = showsEndButtons();
    m_delete->setVisible(shown);
    m_picker->setVisible(shown);
}

void NoteItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void NoteItem::placeChildren()
{
    const int left = leftWidth(m_iconText);
    m_icon->setVisible(!m_iconText.isEmpty());
    m_icon->move(0, 0);
    m_textArea->setGeometry(left, 0, std::max(0, width() - left - kRightMargin), height());
    const int fieldW = fieldWidth(m_iconText, width());
    const int textHeight = GrowingTextEdit::heightForText(m_field->toPlainText(), m_field->font(), fieldW);
    m_field->setGeometry(0, std::max(0, (height() - textHeight) / 2), fieldW, textHeight);
    const int buttonsLeft = fieldW + 4;
    m_delete->move(buttonsLeft, (minimumHeight - kDeleteSide) / 2);
    m_picker->move(buttonsLeft + kDeleteSide, (minimumHeight - kPickerSide) / 2);
}

void NoteItem::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
    }
}

void NoteItem::applyColors()
{
    const CustomColors colors = customColors();
    const QColor text = palette().color(QPalette::WindowText);
    QPalette fieldPalette = m_field->palette();
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    fieldPalette.setColor(QPalette::Text, text);
    m_field->setPalette(fieldPalette);
    m_field->viewport()->setAutoFillBackground(false);
    const QColor iconColor = colors.iconColor.isValid() ? colors.iconColor : text;
    m_delete->setIcon(glyphIcon(QStringLiteral("delete_outline"), iconColor, kEndButtonSize));
}

void NoteItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(customColors().containerColor2);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

} // namespace quillbay
