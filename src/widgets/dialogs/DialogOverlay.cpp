#include "widgets/dialogs/DialogOverlay.h"

#include "theme/AppTheme.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillbay {

namespace {
constexpr int kCardMinWidth = 340;
constexpr QRgb kBarrierColor = 0x8C000000; // black at alpha 140: dims without hiding the window

QString rgba(const QColor &color, int alpha = -1)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(alpha < 0 ? color.alpha() : alpha);
}
} // namespace

DialogOverlay::DialogOverlay(QWidget *host, const QString &title, const QString &confirmLabel)
    : QWidget(host ? host->window() : nullptr)
{
    setObjectName(QStringLiteral("DialogOverlay"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);

    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("DialogCard"));
    m_card->setMinimumWidth(kCardMinWidth);
    m_card->setMaximumWidth(520);

    m_title = new QLabel(title, m_card);
    m_title->setObjectName(QStringLiteral("DialogTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), m_card);
    m_cancel->setObjectName(QStringLiteral("DialogCancel"));
    m_confirm = new QPushButton(confirmLabel, m_card);
    m_confirm->setObjectName(QStringLiteral("DialogConfirm"));
    for (QPushButton *button : { m_cancel, m_confirm }) {
        button->setCursor(Qt::PointingHandCursor);
        // Outside a QDialog a button takes Return and Enter only when it is auto-default; without
        // it a button reached with Tab ignores them and the barrier swallows the key. There is no
        // QDialog default-button logic here, so Enter in a field still goes only to the field.
        button->setAutoDefault(true);
    }

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(16);
    column->addWidget(m_title);
    m_content = new QVBoxLayout;
    m_content->setSpacing(6);
    column->addLayout(m_content);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });
    if (parentWidget()) {
        parentWidget()->installEventFilter(this);
    }
    applyTheme();
}

void DialogOverlay::applyTheme()
{
    const CustomColors colors = customColors();
    const QPalette palette = this->palette();
    const QColor text = palette.color(QPalette::WindowText);
    const QColor accent = palette.color(QPalette::Highlight);
    // "Cancel" is text on the card in the accent colour: a theme colour that reads there when
    // the accent does not.
    const QColor cancelText = appliedInks().readableOn(accent, { colors.containerColor }, textContrast);
    // Line edits take their colours from the palette: a colour set here would also decide their
    // placeholder's, as half of it, which fades below what can be read.
    m_card->setStyleSheet(
        QStringLiteral("#DialogCard { background-color: %1; border: 1px solid %2; border-radius: 14px; }"
                       "#DialogTitle { color: %3; font-size: 16px; font-weight: 600; }"
                       "QLineEdit { background-color: %4; border: 1px solid %2; border-radius: 8px;"
                       " padding: 7px 10px; font-size: 14px; }"
                       "QLineEdit:focus { border: 1px solid %5; }"
                       "QLineEdit[invalid=\"true\"] { border: 1px solid #F44336; }"
                       "QComboBox { background-color: %4; color: %3; border: 1px solid %2; border-radius: 8px;"
                       " padding: 6px 8px; min-width: 96px; }"
                       "QComboBox::drop-down { border: none; width: 22px; }"
                       "#DialogError { color: #F44336; font-size: 12px; padding-left: 4px; }"
                       "QPushButton { border-radius: 8px; padding: 7px 18px; font-size: 14px; font-weight: 500; }"
                       "#DialogCancel { background-color: transparent; color: %9; border: none; }"
                       "#DialogCancel:hover { background-color: %6; }"
                       "#DialogConfirm { background-color: %5; color: %7; border: none; }"
                       "#DialogConfirm:disabled { background-color: %6; color: %8; }")
            .arg(rgba(colors.containerColor), rgba(text, 40), rgba(text), rgba(colors.containerColor2), rgba(accent),
                rgba(text, 28), rgba(palette.color(QPalette::HighlightedText)), rgba(text, 110), rgba(cancelText)));
}

void DialogOverlay::open(QWidget *focus)
{
    if (parentWidget()) {
        setGeometry(parentWidget()->rect());
    }
    QWidget *before = QApplication::focusWidget();
    if (before && before != this && !isAncestorOf(before)) {
        m_returnFocus = before;
    }
    show();
    raise();
    placeCard();
    (focus ? focus : this)->setFocus(Qt::OtherFocusReason);
}

void DialogOverlay::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_returnFocus && m_returnFocus->isVisible() && m_returnFocus->isEnabled()) {
        m_returnFocus->setFocus(Qt::OtherFocusReason);
    }
}

void DialogOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(kBarrierColor));
}

void DialogOverlay::resizeEvent(QResizeEvent *)
{
    placeCard();
}

void DialogOverlay::placeCard()
{
    m_card->adjustSize();
    const QSize size = m_card->size();
    m_card->move((width() - size.width()) / 2, (height() - size.height()) / 2);
}

void DialogOverlay::mousePressEvent(QMouseEvent *event)
{
    if (!m_card->geometry().contains(event->position().toPoint())) {
        dismiss();
    }
    event->accept();
}

void DialogOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    // Keys stop here, so the panels behind the barrier never see them.
    event->accept();
}

bool DialogOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillbay
