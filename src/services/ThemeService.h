#pragma once

#include "models/ThemeModel.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace quillbay {

/**
 * The theme store: every theme lives in its own folder, "{workspaces}/.config/themes/{name}",
 * as theme.json beside an optional "background_image{ext}". Holds the current theme and emits
 * `currentThemeChanged` after each change of it. One instance per process.
 *
 * A theme name is used as a folder name, so it must be a plain name: one that is empty, "." or
 * "..", or that contains a path separator is refused with `Exception` and no operation reaches
 * outside the themes folder. File operations run synchronously; their failures reach the caller.
 */
class ThemeService : public QObject
{
    Q_OBJECT

public:
    static ThemeService &instance();

    /**
     * Creates the folders, writes the built-in "Dark" and "Light" themes (replacing what their
     * files held), loads the configured theme and emits `currentThemeChanged`. A selected theme
     * that cannot be loaded gives "Dark", which is then stored as selected. Throws when the
     * configuration file itself cannot be read, or when the folders or built-ins cannot be written.
     */
    void initialize();
    bool isInitialized() const { return m_initialized; }

    QString themesFolder() const { return m_themesFolder; }

    /**
     * The theme in the folder `name`, named after the folder whatever "name" its theme.json
     * holds. Throws "Theme {name} not found" when there is no theme.json, and the reader's
     * error for a bad one.
     */
    ThemeModel loadTheme(const QString &name) const;
    /** Writes theme.json, creating the theme's folder when missing. */
    void saveTheme(const ThemeModel &model) const;
    /** Deletes the theme's folder with everything in it; nothing when it does not exist. */
    void deleteTheme(const QString &name) const;
    /** The folders directly inside the themes folder, in listing order; files and links skipped. */
    QStringList getAvailableThemes() const;

    /** The current theme; the built-in "Dark" until `initialize` has run. */
    ThemeModel currentTheme() const { return m_currentTheme; }
    /** Stores the theme's name as the selected theme, makes it current and notifies. */
    void setCurrentTheme(const ThemeModel &model);

    /**
     * The theme's background image file ("background_image" with any extension, the first in
     * listing order), or the empty text: when the theme has no marker, its folder is missing
     * or holds no such file, or its name is not a plain name. Never throws.
     */
    QString getBackgroundImageFile(const ThemeModel &model) const;
    /** Copies the file in as the theme's only background image, saves the theme with the
     *  marker set, and updates the current theme when it has the same name. */
    void setBackgroundImage(const ThemeModel &model, const QString &file);
    /** When the theme has a marker: deletes its background image files, saves it without the
     *  marker, and updates the current theme when it has the same name. */
    void removeBackgroundImage(const ThemeModel &model);

Q_SIGNALS:
    void currentThemeChanged();

private:
    ThemeService();

    QString themeFolder(const QString &name) const;
    /** Deletes the folder's background image files, except `keep` when it is given. */
    void removeBackgroundImageFiles(const QString &folder, const QString &keep = QString()) const;

    QString m_themesFolder;
    ThemeModel m_currentTheme;
    bool m_initialized = false;
};

} // namespace quillbay
