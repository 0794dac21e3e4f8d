#include "app/ThemeCrossFade.h"

#include <QPainter>
#include <QVariantAnimation>

namespace quillbay {

ThemeCrossFade::ThemeCrossFade(QWidget *window)
    : QWidget(window)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("ThemeCrossFade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_animation->setDuration(durationMs);
    m_animation->setStartValue(1.0);
    m_animation->setEndValue(0.0);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        hide();
        m_before = QPixmap();
    });
    hide();
}

void ThemeCrossFade::start()
{
    QWidget *window = parentWidget();
    if (!window->isVisible()) {
        return;
    }
    m_animation->stop();
    // Hidden while the picture is taken, so a change during a running fade starts from what
    // the window shows beneath it.
    hide();
    m_before = window->grab();
    m_opacity = 1.0;
    setGeometry(window->rect());
    raise();
    show();
    m_animation->start();
}

bool ThemeCrossFade::isRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void ThemeCrossFade::paintEvent(QPaintEvent *)
{
    if (m_before.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(rect(), m_before);
}

} // namespace quillbay
