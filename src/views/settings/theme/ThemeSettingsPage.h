#pragma once

#include "models/ThemeModel.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QFrame;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace quillbay {

class ColorPickerDialog;
class FilePickers;
class ThemeEditor;
class ThemeListRow;

/**
 * The settings page of themes: choose the current theme, create one from another, delete one,
 * and edit ten of a theme's colours and its background image. Every change is applied at once
 * by making the working copy the store's current theme, so the whole window follows it; the
 * theme's file is written only by the check icon, by "Save" when switching away, and by
 * setting or removing an image. A store operation that fails ends the action without a change.
 */
class ThemeSettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit ThemeSettingsPage(QWidget *parent = nullptr);
    ~ThemeSettingsPage() override;

    /** Where the image for "Set Background Image" comes from; the desktop's picker until set. */
    void setFilePickers(std::shared_ptr<FilePickers> pickers);

    QStringList availableThemes() const { return m_availableThemes; }
    /** The name whose radio button is on. */
    QString selectedName() const { return m_selectedName; }
    /** The theme open in the editor; empty when the editor is closed. */
    QString editedName() const { return m_editedName; }
    /** The open theme with its unsaved changes. */
    std::optional<ThemeModel> workingCopy() const { return m_workingCopy; }

    QList<ThemeListRow *> rows() const { return m_rows; }
    ThemeListRow *rowFor(const QString &name) const;
    /** The open editor, or null. */
    ThemeEditor *editor() const { return m_editor; }
    QPushButton *createButton() const { return m_create; }

    /** How often, at most, a drag in the colour dialog hands its colour to the whole window. */
    static constexpr int liveApplyIntervalMs = 100;

protected:
    /** Leaving the page (another section, or the settings closing) undoes unsaved edits. */
    void closeEvent(QCloseEvent *event) override;

private:
    void _loadThemes();
    QCoro::Task<void> _createNewTheme();
    void _editTheme(const QString &name);
    /** True when the editor closed; false when there was nothing to save or the store refused. */
    bool _saveTheme();
    /** True when the editor closed with the stored version current again. */
    bool _cancelEdit();
    QCoro::Task<void> _deleteTheme(QString name);
    QCoro::Task<void> _handleThemeSelection(QString name);
    void _updateThemeColor(const QString &key, Argb color);
    QCoro::Task<void> _pickBackgroundImage();
    void _removeBackgroundImage();

    void buildFrame();
    void rebuildList();
    /** Shows the state: radio buttons, icons, the editor under its row and its values. */
    void redraw();
    void applyLook();
    void openColorDialog(const QString &key);
    void closeEditor();
    /** Makes the model the store's current theme; false (logged) when that failed. */
    bool makeCurrent(const ThemeModel &model);
    /** A colour from the picker: shown in the editor at once, handed to the store coalesced. */
    void pickColor(const QString &key, Argb color);
    void applyPendingLive();

    std::shared_ptr<FilePickers> m_pickers;
    QStringList m_availableThemes;
    QString m_selectedName;
    QString m_editedName;
    std::optional<ThemeModel> m_workingCopy;

    QLabel *m_title = nullptr;
    QPushButton *m_create = nullptr;
    QFrame *m_divider = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_list = nullptr;
    QList<ThemeListRow *> m_rows;
    ThemeEditor *m_editor = nullptr;
    QPointer<ColorPickerDialog> m_colorDialog;
    QTimer *m_liveApply = nullptr;
    bool m_livePending = false;
};

} // namespace quillbay
