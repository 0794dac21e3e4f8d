#include "app/AutoLoginFailureCard.h"

#include "theme/AppTheme.h"
#include "theme/CustomColors.h"
#include "theme/ThemeInks.h"
#include "widgets/common/IconGlyph.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillbay {

namespace {
constexpr int kMargin = 32;
constexpr int kPadding = 24;
constexpr int kIconSize = 48;
constexpr int kCardWidth = 420;

QString rgba(const QColor &color, int alpha = -1)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(alpha < 0 ? color.alpha() : alpha);
}
} // namespace

AutoLoginFailureCard::AutoLoginFailureCard(const QString &error, QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("AutoLoginFailureCard"));
    setFocusPolicy(Qt::StrongFocus);

    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("AutoLoginCard"));
    m_card->setFixedWidth(kCardWidth);

    m_icon = new QLabel(m_card);
    m_icon->setObjectName(QStringLiteral("AutoLoginIcon"));
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setPixmap(glyphPixmap(QStringLiteral("error"), QColor::fromRgba(errorRed), kIconSize));
    m_icon->setFixedHeight(kIconSize);

    m_title = new QLabel(QStringLiteral("Auto-Login Failed"), m_card);
    m_title->setObjectName(QStringLiteral("AutoLoginTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    m_title->setFont(titleFont);

    m_message = new QLabel(QStringLiteral("Failed to login with stored credentials:\n\n%1").arg(error), m_card);
    m_message->setObjectName(QStringLiteral("AutoLoginMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    QFont messageFont = m_message->font();
    messageFont.setPixelSize(14);
    m_message->setFont(messageFont);

    m_continue = new QPushButton(QStringLiteral("Continue"), m_card);
    m_continue->setObjectName(QStringLiteral("AutoLoginContinue"));
    m_continue->setCursor(Qt::PointingHandCursor);
    m_continue->setAutoDefault(true);
    // Raised: the button floats a little above the card.
    auto *shadow = new QGraphicsDropShadowEffect(m_continue);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 90));
    m_continue->setGraphicsEffect(shadow);

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);
    column->addWidget(m_icon);
    column->addSpacing(16);
    column->addWidget(m_title);
    column->addSpacing(16);
    column->addWidget(m_message);
    column->addSpacing(24);
    column->addWidget(m_continue, 0, Qt::AlignHCenter);

    connect(m_continue, &QPushButton::clicked, this, [this] {
        hide();
        Q_EMIT continued();
    });
    if (window) {
        window->installEventFilter(this);
    }
    applyTheme();
}

void AutoLoginFailureCard::applyTheme()
{
    const CustomColors colors = customColors();
    const QPalette palette = this->palette();
    const QColor text = palette.color(QPalette::WindowText);
    const QColor accent = palette.color(QPalette::Highlight);
    m_card->setStyleSheet(
        QStringLiteral("#AutoLoginCard { background-color: %1; border: 1px solid %2; border-radius: 14px; }"
                       "#AutoLoginTitle, #AutoLoginMessage { color: %3; background: transparent; }"
                       "#AutoLoginContinue { background-color: %4; color: %5; border: none; border-radius: 8px;"
                       " padding: 8px 28px; font-size: 14px; font-weight: 500; }"
                       "#AutoLoginContinue:hover { background-color: %6; }")
            .arg(rgba(colors.containerColor), rgba(text, 40), rgba(text), rgba(accent),
                rgba(appliedInks().bestOn(accent)), rgba(accent.lighter(112))));
}

void AutoLoginFailureCard::open()
{
    if (parentWidget()) {
        setGeometry(parentWidget()->rect());
    }
    show();
    raise();
    placeCard();
    m_continue->setFocus(Qt::OtherFocusReason);
}

void AutoLoginFailureCard::placeCard()
{
    // The card keeps 32 pixels from the window's edges, even in a narrow window.
    m_card->setFixedWidth(std::max(0, std::min(kCardWidth, width() - 2 * kMargin)));
    m_card->adjustSize();
    const QSize size = m_card->size();
    m_card->move((width() - size.width()) / 2, std::max(kMargin, (height() - size.height()) / 2));
}

void AutoLoginFailureCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, barrierAlpha));
}

void AutoLoginFailureCard::resizeEvent(QResizeEvent *)
{
    placeCard();
}

void AutoLoginFailureCard::mousePressEvent(QMouseEvent *event)
{
    // The barrier takes the click: nothing beneath it answers until "Continue".
    event->accept();
}

void AutoLoginFailureCard::keyPressEvent(QKeyEvent *event)
{
    // Keys stop here too, so the panels behind the card never see them.
    event->accept();
}

bool AutoLoginFailureCard::focusNextPrevChild(bool)
{
    // Tab stays on the card: the panels behind it are out of reach until "Continue".
    return true;
}

void AutoLoginFailureCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyTheme();
    }
}

bool AutoLoginFailureCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillbay
