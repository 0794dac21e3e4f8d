#pragma once

#include <QCheckBox>

namespace quillbay {

/**
 * A check box that draws its box in the theme: an outline in a theme colour that shows on the
 * fill around it when unchecked, filled with the accent and a check mark that reads on it when
 * checked. The platform style draws the unchecked box in colours taken from the window, which
 * vanish on the cards and dialogs of the built-in themes.
 */
class ThemedCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

    /** The colour around the box, which its outline must stand out from; the palette's base
     *  colour (the dialogs' and panels' colour) until set. */
    void setSurround(const QColor &surround);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_surround;
};

} // namespace quillbay
