#include "views/settings/theme/ThemeEditor.h"

#include "views/settings/theme/BackgroundImageSection.h"
#include "views/settings/theme/ColorRow.h"
#include "views/settings/theme/ThemeColors.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quillbay {

namespace {
constexpr int kPadding = 8;
constexpr int kAccentWidth = 3;
} // namespace

ThemeEditor::ThemeEditor(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ThemeEditor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding + kAccentWidth, kPadding, kPadding, kPadding);
    column->setSpacing(4);

    column->addWidget(heading(QStringLiteral("Custom Colors")));
    for (const ThemeColorRowInfo &row : ThemeColors::customRows()) {
        addRow(column, row.key, row.label);
    }
    column->addWidget(divider());
    column->addWidget(heading(QStringLiteral("Base Theme Colors")));
    for (const ThemeColorRowInfo &row : ThemeColors::baseRows()) {
        addRow(column, row.key, row.label);
    }
    column->addWidget(divider());
    m_image = new BackgroundImageSection(this);
    column->addWidget(m_image);

    connect(m_image, &BackgroundImageSection::setRequested, this, &ThemeEditor::setImageRequested);
    connect(m_image, &BackgroundImageSection::removeRequested, this, &ThemeEditor::removeImageRequested);
}

QLabel *ThemeEditor::heading(const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("EditorHeading"));
    m_headings << label;
    return label;
}

QFrame *ThemeEditor::divider()
{
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("EditorDivider"));
    line->setFixedHeight(1);
    m_dividers << line;
    return line;
}

void ThemeEditor::addRow(QVBoxLayout *column, const QString &key, const QString &label)
{
    auto *row = new ColorRow(key, label, this);
    m_rows << row;
    column->addWidget(row);
    connect(row, &ColorRow::colorTyped, this, [this, key](Argb color) { Q_EMIT colorTyped(key, color); });
    connect(row, &ColorRow::swatchClicked, this, [this, key] { Q_EMIT swatchClicked(key); });
}

void ThemeEditor::refresh(const ThemeModel &workingCopy, const QString &imageFile)
{
    for (ColorRow *row : m_rows) {
        if (const std::optional<Argb> color = ThemeColors::color(workingCopy, row->key())) {
            row->setColor(*color);
        }
    }
    m_image->refresh(workingCopy, imageFile);
}

void ThemeEditor::applyLook(const ThemePageLook &look)
{
    m_look = look;
    for (QLabel *label : m_headings) {
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: bold; padding: 4px 0px;")
                                 .arg(cssColor(look.textPrimary)));
    }
    for (QFrame *line : m_dividers) {
        line->setStyleSheet(QStringLiteral("background-color: %1; border: none;").arg(cssColor(look.divider)));
    }
    for (ColorRow *row : m_rows) {
        row->applyLook(look);
    }
    m_image->applyLook(look);
    update();
}

ColorRow *ThemeEditor::rowLabelled(const QString &label) const
{
    for (ColorRow *row : m_rows) {
        if (row->label() == label) {
            return row;
        }
    }
    return nullptr;
}

ColorRow *ThemeEditor::rowFor(const QString &key) const
{
    for (ColorRow *row : m_rows) {
        if (row->key() == key) {
            return row;
        }
    }
    return nullptr;
}

void ThemeEditor::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor fill = m_look.containerColor1;
    fill.setAlphaF(fill.alphaF() * 0.5);
    painter.fillRect(rect(), fill);
    painter.fillRect(QRect(0, 0, kAccentWidth, height()), m_look.primary);
}

} // namespace quillbay
