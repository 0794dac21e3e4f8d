#include "widgets/common/SnackBar.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>

namespace quillbay {

namespace {
constexpr int kMargin = 16;
constexpr int kMaxWidth = 640;
constexpr int kFadeMs = 150;
} // namespace

SnackBar::SnackBar(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_hideTimer(new QTimer(this))
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_fade(new QPropertyAnimation(m_opacity, "opacity", this))
{
    setObjectName(QStringLiteral("SnackBar"));
    setAttribute(Qt::WA_StyledBackground, false);
    setCursor(Qt::PointingHandCursor);

    m_label->setObjectName(QStringLiteral("SnackBarText"));
    m_label->setWordWrap(true);
    setTextColor(m_textColor);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(m_label);

    setGraphicsEffect(m_opacity);
    m_fade->setDuration(kFadeMs);

    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &QTimer::timeout, this, &SnackBar::fadeOut);
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        if (m_opacity->opacity() <= 0.0) {
            hide();
        }
    });

    parent->installEventFilter(this);
    hide();
}

void SnackBar::setTextColor(const QColor &color)
{
    m_textColor = color;
    // The label's own style sheet, so the application's style sheet cannot colour it differently.
    m_label->setStyleSheet(QStringLiteral("color: rgba(%1, %2, %3, %4); font-size: 14px; background: transparent;")
                               .arg(color.red())
                               .arg(color.green())
                               .arg(color.blue())
                               .arg(color.alpha()));
}

void SnackBar::showMessage(const QString &message, bool isError)
{
    m_isError = isError;
    m_label->setText(message);
    placeAtBottom();
    raise();
    show();
    update();

    m_fade->stop();
    m_fade->setStartValue(m_opacity->opacity() < 1.0 && isVisible() ? m_opacity->opacity() : 0.0);
    m_fade->setEndValue(1.0);
    m_fade->start();
    m_hideTimer->start(m_durationMs);
}

QString SnackBar::message() const
{
    return isVisible() ? m_label->text() : QString();
}

void SnackBar::fadeOut()
{
    m_fade->stop();
    m_fade->setStartValue(m_opacity->opacity());
    m_fade->setEndValue(0.0);
    m_fade->start();
}

void SnackBar::placeAtBottom()
{
    const QWidget *host = parentWidget();
    const int width = std::min(kMaxWidth, host->width() - 2 * kMargin);
    m_label->setFixedWidth(width - 32);
    adjustSize();
    const int height = sizeHint().height();
    setGeometry((host->width() - width) / 2, host->height() - height - kMargin, width, height);
}

void SnackBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(path, QColor::fromRgba(m_isError ? errorColor : successColor));
}

void SnackBar::mousePressEvent(QMouseEvent *)
{
    m_hideTimer->stop();
    fadeOut();
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        placeAtBottom();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillbay
