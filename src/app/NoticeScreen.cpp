#include "app/NoticeScreen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillbay {

NoticeScreen::NoticeScreen(const QString &title, const QString &text, QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Quillbay"));
    resize(1280, 800);

    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("NoticeBox"));
    box->setFrameShape(QFrame::StyledPanel);
    // A fixed width lets the wrapped text report its true height.
    box->setFixedWidth(520);
    box->setAutoFillBackground(true);
    box->setBackgroundRole(QPalette::Base);

    auto *titleLabel = new QLabel(title, box);
    titleLabel->setObjectName(QStringLiteral("NoticeTitle"));
    QFont titleFont = titleLabel->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);

    auto *textLabel = new QLabel(text, box);
    textLabel->setObjectName(QStringLiteral("NoticeText"));
    textLabel->setWordWrap(true);
    textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);

    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(24, 24, 24, 16);
    boxLayout->setSpacing(16);
    boxLayout->addWidget(titleLabel);
    boxLayout->addWidget(textLabel);
    boxLayout->addLayout(m_buttons);

    // Stretches rather than an alignment flag centre the box: an aligned item loses its
    // height-for-width, and the wrapped text would be cut off.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(box);
    row->addStretch(1);
    auto *page = new QVBoxLayout(this);
    page->addStretch(1);
    page->addLayout(row);
    page->addStretch(1);
}

QPushButton *NoticeScreen::addButton(const QString &label)
{
    auto *button = new QPushButton(label, this);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    m_buttons->addWidget(button);
    return button;
}

} // namespace quillbay
