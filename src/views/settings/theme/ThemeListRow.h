#pragma once

#include "views/settings/theme/ThemePageLook.h"

#include <QWidget>

class QLabel;
class QRadioButton;
class QToolButton;

namespace quillbay {

/**
 * One theme in the page's list: a radio button, the name (bold when selected, the row then
 * filled with the accent colour) and, on the right, either the check and close icons of the
 * open editor or the pencil and, except for the built-in themes, the delete icon. The row only
 * reports clicks; the page decides what they do and then tells the row its state.
 */
class ThemeListRow : public QWidget
{
    Q_OBJECT

public:
    ThemeListRow(const QString &name, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    bool isSelected() const { return m_selected; }
    bool isEditing() const { return m_editing; }
    void setState(bool selected, bool editing);
    void applyLook(const ThemePageLook &look);

    QRadioButton *radio() const { return m_radio; }
    QToolButton *editButton() const { return m_edit; }
    QToolButton *deleteButton() const { return m_delete; }
    QToolButton *saveButton() const { return m_save; }
    QToolButton *cancelButton() const { return m_cancel; }

    /** Whether a theme of this name can be deleted: every one but "Dark" and "Light". */
    static bool isDeletable(const QString &name);

Q_SIGNALS:
    void selectRequested();
    void editRequested();
    void deleteRequested();
    void saveRequested();
    void cancelRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QToolButton *iconButton(const QString &objectName, const QString &tip);
    void showState();
    void applyInk();

    QString m_name;
    bool m_selected = false;
    bool m_editing = false;
    ThemePageLook m_look;
    bool m_inkApplied = false;
    bool m_inkSelected = false;
    QRadioButton *m_radio = nullptr;
    QLabel *m_label = nullptr;
    QToolButton *m_edit = nullptr;
    QToolButton *m_delete = nullptr;
    QToolButton *m_save = nullptr;
    QToolButton *m_cancel = nullptr;
};

} // namespace quillbay
