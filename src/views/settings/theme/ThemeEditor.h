#pragma once

#include "models/ThemeModel.h"
#include "views/settings/theme/ThemePageLook.h"

#include <QList>
#include <QWidget>

class QFrame;
class QLabel;
class QVBoxLayout;

namespace quillbay {

class BackgroundImageSection;
class ColorRow;

/**
 * The box under the row of the theme being edited: the seven custom colours, the three base
 * colours and the background image section. It shows the working copy it is given and reports
 * what the user does; the page owns the working copy.
 */
class ThemeEditor : public QWidget
{
    Q_OBJECT

public:
    explicit ThemeEditor(QWidget *parent = nullptr);

    /** Shows every colour of the working copy and its image state. */
    void refresh(const ThemeModel &workingCopy, const QString &imageFile);
    void applyLook(const ThemePageLook &look);

    QList<ColorRow *> rows() const { return m_rows; }
    /** The row whose label is `label` ("Background"); null when there is none. */
    ColorRow *rowLabelled(const QString &label) const;
    ColorRow *rowFor(const QString &key) const;
    BackgroundImageSection *imageSection() const { return m_image; }

Q_SIGNALS:
    void colorTyped(QString key, Argb color);
    void swatchClicked(QString key);
    void setImageRequested();
    void removeImageRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *heading(const QString &text);
    QFrame *divider();
    void addRow(QVBoxLayout *column, const QString &key, const QString &label);

    QList<ColorRow *> m_rows;
    QList<QLabel *> m_headings;
    QList<QFrame *> m_dividers;
    BackgroundImageSection *m_image = nullptr;
    ThemePageLook m_look;
};

} // namespace quillbay
