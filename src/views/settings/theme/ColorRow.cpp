#include "views/settings/theme/ColorRow.h"

#include "views/settings/theme/OutlinedField.h"
#include "views/settings/theme/ThemeColors.h"
#include "views/settings/theme/ThemePageLook.h"
#include "widgets/colorPicker/ColorSwatch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quillbay {

ColorRow::ColorRow(const QString &key, const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_key(key)
{
    setObjectName(QStringLiteral("ColorRow_%1").arg(key));
    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("ColorRowLabel"));
    m_swatch = new ColorSwatch(this);
    m_swatch->setObjectName(QStringLiteral("ColorSwatch"));
    m_swatch->setFixedSize(30, 30);
    m_swatch->setRadius(4);
    m_swatch->setClickable(true);
    m_swatch->setToolTip(QStringLiteral("Pick a colour"));
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("ArgbField"));
    m_field->setPlaceholderText(QStringLiteral("#AARRGGBB"));
    m_outlined = new OutlinedField(QStringLiteral("ARGB"), m_field, this);

    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(m_swatch, 0, Qt::AlignVCenter);
    line->addWidget(m_outlined, 1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(8);
    column->addWidget(m_label);
    column->addLayout(line);

    connect(m_swatch, &ColorSwatch::clicked, this, &ColorRow::swatchClicked);
    // Only what the user types counts; the text set from the colour itself must not echo back.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (const std::optional<Argb> color = ThemeColors::fromText(text)) {
            Q_EMIT colorTyped(*color);
        }
    });
}

QString ColorRow::label() const
{
    return m_label->text();
}

void ColorRow::setColor(Argb color)
{
    m_swatch->setColor(QColor::fromRgba(color));
    const QString text = ThemeColors::toText(color);
    if (m_field->text() != text) {
        m_field->setText(text);
    }
}

void ColorRow::applyLook(const ThemePageLook &look)
{
    m_label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(cssColor(look.textPrimary)));
    // The row stands in the editor box: half of `containerColor1` over the settings' colour.
    // The divider colour of the built-in themes fades into it, so edges take a theme colour
    // that shows there.
    QColor half = look.containerColor1;
    half.setAlphaF(half.alphaF() * 0.5f);
    const QColor box = composite(half, look.containerColor2);
    m_swatch->setBorderColor(look.inks.readableOn(look.divider, { box }, markContrast));
    m_outlined->setColors(look.inks.readableOn(look.textSecondary, { box }, markContrast), look.primary,
        look.inks.readableOn(look.textSecondary, { box }, textContrast));
    m_field->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; background: transparent; padding: 0px; color: %1; font-size: 13px; }")
            .arg(cssColor(look.textPrimary)));
}

} // namespace quillbay
