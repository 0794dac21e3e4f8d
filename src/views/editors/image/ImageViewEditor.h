#pragma once

#include <QCoroTask>
#include <QImage>
#include <QWidget>

namespace quillbay {

/**
 * Shows an image file scaled to fit inside the area less an 8-pixel padding, aspect ratio kept.
 * Until the file is known to exist and be an image it shows the error view: a light grey fill
 * with a broken-image icon and "Unable to load image", in fixed colours.
 */
class ImageViewEditor : public QWidget
{
    Q_OBJECT

public:
    static constexpr int padding = 8;

    explicit ImageViewEditor(QString file, QWidget *parent = nullptr);

    QString file() const { return m_file; }
    /** Whether the image is shown (false while the error view is). */
    bool showsImage() const { return !m_image.isNull(); }
    /** Whether the latest (re)load has answered; `loaded` is sent at the same moment. */
    bool isLoaded() const { return m_loaded; }
    /** Where the image is drawn in the widget; empty while the error view shows. */
    QRect imageRect() const;

    /** Asks again whether the file exists and shows the image or the error view accordingly. */
    void reload();

Q_SIGNALS:
    /** The check and decoding have answered; `shown` tells whether the image is on screen. */
    void loaded(bool shown);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    /** Answers whether the file exists, without blocking the window. */
    QCoro::Task<bool> _checkFileExists();
    QCoro::Task<void> load();

    QString m_file;
    QImage m_image;
    QWidget *m_errorView = nullptr;
    int m_generation = 0;
    bool m_loaded = false;
};

} // namespace quillbay
