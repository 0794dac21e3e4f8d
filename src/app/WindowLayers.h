#pragma once

#include <QImage>
#include <QWidget>

namespace quillbay {

/**
 * The bottom layer: the theme's background picture scaled to cover the window and darkened by
 * the theme's background colour (per channel the darker of the two), so the colour caps the
 * picture's brightness.
 */
class BackgroundImageLayer : public QWidget
{
    Q_OBJECT

public:
    explicit BackgroundImageLayer(QWidget *parent);

    /** Reads the picture from disk anew (no cached copy), or clears it for an empty path. */
    void setImage(const QString &path, const QColor &background);
    bool hasImage() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QColor m_background;
};

/** The layer that holds the row of panels, filled with the theme's background colour unless the
 *  theme names a background picture. */
class MainLayer : public QWidget
{
    Q_OBJECT

public:
    explicit MainLayer(QWidget *parent);

    void setFill(const QColor &color)
    {
        m_fill = color;
        update();
    }
    /** Transparent when no fill is set. */
    bool isFilled() const { return m_fill.isValid(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
};

} // namespace quillbay
