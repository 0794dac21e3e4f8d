#pragma once

#include "models/ThemeModel.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace quillbay {

class ColorSwatch;
class OutlinedField;
struct ThemePageLook;

/**
 * One colour of the theme editor: its label, then a swatch of the colour (a click asks for the
 * colour dialog) and an "ARGB" field. Typing a complete "#AARRGGBB" into the field sends it at
 * once as `colorTyped`; other text is left alone and sends nothing.
 */
class ColorRow : public QWidget
{
    Q_OBJECT

public:
    ColorRow(const QString &key, const QString &label, QWidget *parent = nullptr);

    QString key() const { return m_key; }
    QString label() const;
    ColorSwatch *swatch() const { return m_swatch; }
    QLineEdit *field() const { return m_field; }

    /** Shows the colour in the swatch and, as "#aarrggbb", in the field. */
    void setColor(Argb color);
    void applyLook(const ThemePageLook &look);

Q_SIGNALS:
    void colorTyped(Argb color);
    void swatchClicked();

private:
    QString m_key;
    QLabel *m_label = nullptr;
    ColorSwatch *m_swatch = nullptr;
    QLineEdit *m_field = nullptr;
    OutlinedField *m_outlined = nullptr;
};

} // namespace quillbay
