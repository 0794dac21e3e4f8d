#pragma once

#include <QImage>
#include <QWidget>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace quillbay {

struct ThemeModel;
struct ThemePageLook;

/** The 100 x 100 preview of a theme's background image. */
class BackgroundImageBox : public QWidget
{
    Q_OBJECT

public:
    enum class Shows
    {
        /** The theme has no background image: an outlined image icon. */
        NoImage,
        /** The image itself, scaled to cover the box. */
        Image,
        /** The theme names an image, but there is no file or it is not a picture. */
        BrokenImage
    };

    explicit BackgroundImageBox(QWidget *parent = nullptr);

    Shows shows() const { return m_shows; }
    void showNothing();
    /** Reads the file anew; an empty path or a file that is not a picture shows the broken icon. */
    void showFile(const QString &path);
    void setColors(const QColor &border, const QColor &icon);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Shows m_shows = Shows::NoImage;
    QImage m_image;
    QColor m_border;
    QColor m_icon;
};

/**
 * The editor's background image part: the heading, the preview box and the buttons "Set
 * Background Image" and, while the theme has an image, "Remove Background Image". The two
 * sit side by side and stack when the section is too narrow for both.
 */
class BackgroundImageSection : public QWidget
{
    Q_OBJECT

public:
    explicit BackgroundImageSection(QWidget *parent = nullptr);

    BackgroundImageBox *box() const { return m_box; }
    QPushButton *setButton() const { return m_set; }
    QPushButton *removeButton() const { return m_remove; }

    /** Shows the working copy's image state; `imageFile` is the store's file for it, or empty. */
    void refresh(const ThemeModel &workingCopy, const QString &imageFile);
    void applyLook(const ThemePageLook &look);

Q_SIGNALS:
    void setRequested();
    void removeRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_heading = nullptr;
    BackgroundImageBox *m_box = nullptr;
    QPushButton *m_set = nullptr;
    QPushButton *m_remove = nullptr;
    QBoxLayout *m_sideBySide = nullptr;
};

} // namespace quillbay
