#include "widgets/emoji/EmojiSelectionOverlay.h"

#include "theme/AppTheme.h"
#include "widgets/emoji/EmojiData.h"
#include "widgets/emoji/EmojiGrid.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quillbay {

namespace {
constexpr int kWindowMargin = 10;
constexpr int kPadding = 12;

QString rgba(const QColor &color, qreal alpha = -1)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(alpha < 0 ? color.alphaF() : alpha);
}
} // namespace

EmojiSelectionOverlay::EmojiSelectionOverlay(QWidget *anchor, QString currentEmoji, QStringList emojis)
    : QWidget(anchor ? anchor->window() : nullptr)
    , m_anchor(anchor)
    , m_current(std::move(currentEmoji))
    , m_offered(std::move(emojis))
    , m_filtered(m_offered)
{
    setObjectName(QStringLiteral("EmojiSelectionOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    buildPanel();
    applyTheme();
    if (parentWidget()) {
        parentWidget()->installEventFilter(this);
        setGeometry(parentWidget()->rect());
    }
    m_panel->hide();
}

void EmojiSelectionOverlay::buildPanel()
{
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("EmojiPanel"));
    auto *shadow = new QGraphicsDropShadowEffect(m_panel);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 90));
    m_panel->setGraphicsEffect(shadow);

    m_search = new QLineEdit(m_panel);
    m_search->setObjectName(QStringLiteral("EmojiSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search emojis..."));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, &EmojiSelectionOverlay::_onSearchChanged);

    auto *divider = new QFrame(m_panel);
    divider->setObjectName(QStringLiteral("EmojiDivider"));
    divider->setFixedHeight(1);

    m_grid = new EmojiGrid(m_current);
    m_grid->setEmojis(m_filtered);
    connect(m_grid, &EmojiGrid::chosen, this, &EmojiSelectionOverlay::emojiSelected);

    m_scroll = new QScrollArea(m_panel);
    m_scroll->setObjectName(QStringLiteral("EmojiScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_grid);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_grid->setAutoFillBackground(false);

    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(8);
    column->addWidget(m_search);
    column->addWidget(divider);
    column->addWidget(m_scroll, 1);
}

void EmojiSelectionOverlay::applyTheme()
{
    const CustomColors colors = customColors();
    const QPalette palette = this->palette();
    const QColor text = palette.color(QPalette::WindowText);
    const QColor accent = palette.color(QPalette::Highlight);
    m_panel->setStyleSheet(
        QStringLiteral("#EmojiPanel { background-color: %1; border: 1px solid %3; border-radius: 12px; }"
                       "#EmojiSearch { background-color: transparent; color: %2; border: 1px solid %3;"
                       " border-radius: 8px; padding: 6px 10px; font-size: 14px; }"
                       "#EmojiSearch:focus { border: 1px solid %4; }"
                       "#EmojiDivider { background-color: %3; }"
                       "#EmojiScroll, #EmojiScroll > QWidget > QWidget { background: transparent; }")
            .arg(rgba(colors.containerColor2), rgba(text), rgba(text, 0.18), rgba(accent)));
}

void EmojiSelectionOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    raise();
    // Measured once the frame the overlay appears in is laid out, as the anchor may still be
    // moving into place when the overlay is made.
    QTimer::singleShot(0, this, [this] {
        placePanel();
        m_search->setFocus(Qt::PopupFocusReason);
    });
}

void EmojiSelectionOverlay::placePanel()
{
    QWidget *host = parentWidget();
    if (!host || !m_anchor || !m_anchor->isVisible()) {
        m_placed = false;
        m_panel->hide();
        return;
    }
    const QRect anchor(m_anchor->mapTo(host, QPoint(0, 0)), m_anchor->size());
    const int width = std::min(panelWidth, host->width() - 2 * kWindowMargin);
    const int gridWidth = width - 2 * kPadding - m_scroll->verticalScrollBar()->sizeHint().width();
    const int wanted = 2 * kPadding + m_search->sizeHint().height() + 1 + 16 + m_grid->heightForWidth(gridWidth);
    const int height = std::min(panelMaxHeight, wanted);

    int left = anchor.right() + 1 - width;
    left = std::clamp(left, kWindowMargin, std::max(kWindowMargin, host->width() - kWindowMargin - width));
    int top = anchor.bottom() + 1 + anchorGap;
    if (anchor.bottom() + 1 + panelMaxHeight > host->height()) {
        top = anchor.top() - panelMaxHeight - anchorGap;
    }
    m_panel->setGeometry(left, top, width, height);
    m_panel->show();
    m_placed = true;
}

void EmojiSelectionOverlay::_onSearchChanged(const QString &text)
{
    m_query = text.toLower();
    if (m_query.isEmpty()) {
        m_filtered = m_offered;
    } else {
        // Names are searched, in table order, never the emoji characters themselves.
        m_filtered.clear();
        const QStringList &all = EmojiData::availableEmojis();
        const QStringList &names = EmojiData::names();
        for (int row = 0; row < all.size(); ++row) {
            if (names.at(row).contains(m_query)) {
                m_filtered.append(all.at(row));
            }
        }
    }
    m_grid->setEmojis(m_filtered);
}

void EmojiSelectionOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_placed || !m_panel->geometry().contains(event->position().toPoint())) {
        Q_EMIT closeRequested();
    }
}

void EmojiSelectionOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT closeRequested();
    }
    // Keys stop here, so the panels behind the picker never see them.
    event->accept();
}

bool EmojiSelectionOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        if (m_placed) {
            placePanel();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillbay
