#include "theme/ThemeStyleSheet.h"

#include "models/ThemeModel.h"
#include "theme/AppTheme.h"

#include <QColor>

namespace quillbay {

namespace {
// Style sheets take alpha as 0 to 255 in rgba().
QString css(const QColor &colour)
{
    if (!colour.isValid()) {
        return QStringLiteral("transparent");
    }
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

QString css(const QColor &colour, int alpha)
{
    QColor faded = colour;
    faded.setAlpha(alpha * colour.alpha() / 255);
    return css(faded);
}

// A filled surface one step towards the text colour: hover and pressed states that work on
// both light and dark fills.
QColor towards(const QColor &from, const QColor &to, double amount)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * amount,
        from.greenF() + (to.greenF() - from.greenF()) * amount, from.blueF() + (to.blueF() - from.blueF()) * amount,
        from.alphaF());
}

QString buttons(const ThemeData &data)
{
    const ButtonStyle &filled = data.filledButton;
    // Text and outlined buttons stand on the window's surfaces in the accent colour; where the
    // accent fades into one of them, the nearest theme colour that reads on all is taken.
    ButtonStyle text = data.textButton;
    text.foreground = readableOn(data, text.foreground, textContrast);
    ButtonStyle outlined = data.outlinedButton;
    outlined.foreground = readableOn(data, outlined.foreground, textContrast);
    outlined.outline = readableOn(data, outlined.outline, markContrast);
    const QString shape = QStringLiteral("border-radius: %1px; padding: %2px %3px; font-size: %4px; font-weight: %5;");
    return QStringLiteral(R"(
QPushButton {
    background-color: %1;
    color: %2;
    border: none;
    %3
}
QPushButton:hover { background-color: %4; }
QPushButton:pressed { background-color: %5; }
QPushButton:disabled { background-color: %6; color: %7; }
QPushButton[variant="text"] {
    background-color: transparent;
    color: %8;
    border: none;
    %9
}
QPushButton[variant="text"]:hover { background-color: %10; }
QPushButton[variant="text"]:pressed { background-color: %11; }
QPushButton[variant="text"]:disabled { background-color: transparent; color: %12; }
QPushButton[variant="outlined"] {
    background-color: transparent;
    color: %13;
    border: 1px solid %14;
    %15
}
QPushButton[variant="outlined"]:hover { background-color: %16; }
QPushButton[variant="outlined"]:pressed { background-color: %17; }
QPushButton[variant="outlined"]:disabled { background-color: transparent; color: %12; border-color: %12; }
)")
        .arg(css(filled.background), css(filled.foreground),
            shape.arg(filled.cornerRadius)
                .arg(filled.paddingVertical)
                .arg(filled.paddingHorizontal)
                .arg(filled.fontSize)
                .arg(filled.fontWeight),
            css(towards(filled.background, filled.foreground, 0.08)),
            css(towards(filled.background, filled.foreground, 0.16)), css(filled.background, 0x61),
            css(filled.foreground, 0x61), css(text.foreground),
            shape.arg(text.cornerRadius)
                .arg(text.paddingVertical)
                .arg(text.paddingHorizontal)
                .arg(text.fontSize)
                .arg(text.fontWeight))
        .arg(css(text.foreground, 0x1F), css(text.foreground, 0x33), css(text.foreground, 0x61),
            css(outlined.foreground), css(outlined.outline),
            shape.arg(outlined.cornerRadius)
                .arg(outlined.paddingVertical)
                .arg(outlined.paddingHorizontal)
                .arg(outlined.fontSize)
                .arg(outlined.fontWeight),
            css(outlined.foreground, 0x1F), css(outlined.foreground, 0x33));
}

QString menusAndTips(const ThemeData &data, const ThemeModel &model)
{
    const QColor container = QColor::fromRgba(model.containerColor);
    return QStringLiteral(R"(
QMenu {
    background-color: %1;
    color: %2;
    border: 1px solid %3;
    border-radius: 8px;
    padding: 4px;
}
QMenu::item { background-color: transparent; padding: 6px 24px 6px 12px; border-radius: 4px; }
QMenu::item:selected { background-color: %4; }
QMenu::item:disabled { color: %5; }
QMenu::separator { height: 1px; background-color: %6; margin: 4px 8px; }
QMenu::icon { padding-left: 8px; }
QToolTip {
    background-color: %7;
    color: %2;
    border: 1px solid %6;
    border-radius: 4px;
    padding: 4px 8px;
}
)")
        .arg(css(container), css(data.textPrimary), css(data.textSecondary, 0x33), css(data.colorScheme.primary, 0x33),
            css(data.textSecondary, 0x99), css(data.dividerColor), css(data.colorScheme.surface));
}

QString inputs(const ThemeData &data, const ThemeModel &model)
{
    // Line edits take their text colours from the palette: a colour set here would also decide
    // their placeholder's, as half of it, which fades below what can be read.
    const QColor field = QColor::fromRgba(model.containerColor2);
    return QStringLiteral(R"(
QLineEdit {
    background-color: %1;
    border: 1px solid %3;
    border-radius: 8px;
    padding: 6px 10px;
    selection-background-color: %4;
    selection-color: %5;
}
QLineEdit:focus { border-color: %6; }
QLineEdit:disabled { color: %7; }
QToolButton {
    background-color: transparent;
    color: %2;
    border: none;
    border-radius: 6px;
    padding: 4px;
}
QToolButton:hover { background-color: %8; }
QToolButton:pressed { background-color: %9; }
QCheckBox, QRadioButton { color: %2; spacing: 8px; }
/* The combo box itself stays with the base style, which draws it from the palette: styling its
   frame here would also take away its arrow. */
QComboBox QAbstractItemView {
    background-color: %11;
    color: %2;
    border: 1px solid %3;
    selection-background-color: %12;
    selection-color: %2;
    outline: 0;
}
QProgressBar {
    background-color: %13;
    color: %2;
    border: none;
    border-radius: 3px;
    text-align: center;
}
QProgressBar::chunk { background-color: %6; border-radius: 3px; }
QHeaderView::section {
    background-color: %1;
    color: %2;
    border: none;
    border-bottom: 1px solid %10;
    padding: 6px 8px;
}
)")
        .arg(css(field), css(data.textPrimary), css(data.textSecondary, 0x55), css(data.colorScheme.primary, 0x80),
            css(data.textPrimary), css(data.colorScheme.primary), css(data.textSecondary, 0x99),
            css(data.textPrimary, 0x14), css(data.textPrimary, 0x26))
        .arg(css(data.dividerColor), css(QColor::fromRgba(model.containerColor)), css(data.colorScheme.primary, 0x33),
            css(data.textSecondary, 0x33));
}

QString scrollBars(const ThemeData &data)
{
    return QStringLiteral(R"(
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:vertical { background-color: %1; border-radius: 3px; min-height: 24px; margin: 0 1px; }
QScrollBar::handle:horizontal { background-color: %1; border-radius: 3px; min-width: 24px; margin: 1px 0; }
QScrollBar::handle:hover { background-color: %2; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QAbstractScrollArea::corner { background: transparent; }
QScrollArea { background: transparent; border: none; }
QScrollArea > #qt_scrollarea_viewport { background: transparent; }
)")
        .arg(css(data.iconColor, 0x66), css(data.iconColor, 0xA0));
}

QString surfaces(const ThemeData &data)
{
    return QStringLiteral(R"(
QFrame[role="divider"] { background-color: %1; border: none; }
QFrame[role="card"], QWidget#Card { background-color: %2; border: none; border-radius: 12px; }
QSplitter::handle { background-color: %1; }
QWidget#SnackBar { background-color: %3; border-radius: 8px; }
QWidget#SnackBar QLabel { color: %4; background: transparent; }
QWidget#SnackBar QPushButton { background-color: transparent; color: %5; border: none; padding: 4px 8px; }
)")
        .arg(css(data.dividerColor), css(data.cardColor), css(data.snackBarBackground), css(data.snackBarText),
            css(data.snackBarAction));
}
} // namespace

QString buildThemeStyleSheet(const ThemeData &data, const ThemeModel &model)
{
    return buttons(data) + menusAndTips(data, model) + inputs(data, model) + scrollBars(data) + surfaces(data);
}

} // namespace quillbay
