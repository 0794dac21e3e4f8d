#pragma once

#include <QColor>

class QWidget;

namespace quillbay {

/** Fills the widget's whole rectangle with a rounded shape in the colour (antialiased). */
void paintRoundedPanel(QWidget *widget, const QColor &color, qreal radius);

} // namespace quillbay
