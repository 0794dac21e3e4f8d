// The page's user actions. Each ends without a change when the store refuses: the store's
// failures are logged here and the page keeps its state.

#include "views/settings/theme/ThemeSettingsPage.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/Tasks.h"
#include "services/ThemeService.h"
#include "views/settings/theme/CreateThemeDialog.h"
#include "views/settings/theme/ThemeColors.h"
#include "views/settings/theme/ThemeQuestionDialog.h"
#include "views/sideRail/FilePickers.h"

#include <QTimer>

namespace quillbay {

namespace {
void logFailure(const QString &what, const std::exception &error)
{
    Console::log(QStringLiteral("Error %1: %2").arg(what, errorText(error)));
}

/** The theme as stored, or none (logged) when it cannot be read. */
std::optional<ThemeModel> loadStored(const QString &name)
{
    try {
        return ThemeService::instance().loadTheme(name);
    } catch (const std::exception &error) {
        logFailure(QStringLiteral("loading theme %1").arg(name), error);
        return std::nullopt;
    }
}
} // namespace

bool ThemeSettingsPage::makeCurrent(const ThemeModel &model)
{
    // Whatever is made current now supersedes a picked colour still waiting to be handed on.
    m_livePending = false;
    m_liveApply->stop();
    try {
        ThemeService::instance().setCurrentTheme(model);
        return true;
    } catch (const std::exception &error) {
        logFailure(QStringLiteral("applying theme %1").arg(model.name), error);
        return false;
    }
}

void ThemeSettingsPage::_loadThemes()
{
    // The store lists its folder at once, so there is no loading state to show in between.
    m_availableThemes = ThemeService::instance().getAvailableThemes();
    m_selectedName = ThemeService::instance().currentTheme().name;
    rebuildList();
}

void ThemeSettingsPage::_editTheme(const QString &name)
{
    const std::optional<ThemeModel> loaded = loadStored(name);
    if (!loaded) {
        return;
    }
    // Opening another theme while one is open drops the first one's unsaved changes.
    m_editedName = name;
    m_selectedName = name;
    m_workingCopy = loaded;
    redraw();
    makeCurrent(*loaded);
}

bool ThemeSettingsPage::_saveTheme()
{
    if (!m_workingCopy) {
        return false;
    }
    const ThemeModel saved = *m_workingCopy;
    try {
        ThemeService::instance().saveTheme(saved);
    } catch (const std::exception &error) {
        logFailure(QStringLiteral("saving theme %1").arg(saved.name), error);
        return false;
    }
    makeCurrent(saved);
    m_editedName.clear();
    m_workingCopy.reset();
    _loadThemes();
    return true;
}

bool ThemeSettingsPage::_cancelEdit()
{
    if (m_editedName.isEmpty()) {
        return false;
    }
    // The stored version undoes every live change since the file was last written.
    const std::optional<ThemeModel> stored = loadStored(m_editedName);
    if (!stored || !makeCurrent(*stored)) {
        return false;
    }
    m_editedName.clear();
    m_workingCopy.reset();
    redraw();
    return true;
}

QCoro::Task<void> ThemeSettingsPage::_handleThemeSelection(QString name)
{
    if (!m_editedName.isEmpty()) {
        const std::optional<bool> save = co_await whileAlive(this,
            ThemeQuestionDialog::ask(this, QStringLiteral("Unsaved Changes"),
                QStringLiteral("Do you want to save your changes before switching themes?"), QStringLiteral("Discard"),
                QStringLiteral("Save")));
        // A save or an undo that failed ends the switch too: the editor stays as it was.
        const bool closed = save == true ? _saveTheme() : _cancelEdit();
        if (!closed) {
            co_return;
        }
    }
    const std::optional<ThemeModel> chosen = loadStored(name);
    if (!chosen || !makeCurrent(*chosen)) {
        co_return;
    }
    m_selectedName = name;
    redraw();
}

QCoro::Task<void> ThemeSettingsPage::_deleteTheme(QString name)
{
    const std::optional<bool> remove = co_await whileAlive(this,
        ThemeQuestionDialog::ask(this, QStringLiteral("Delete Theme"),
            QStringLiteral("Are you sure you want to delete the theme \"%1\"?").arg(name), QStringLiteral("Cancel"),
            QStringLiteral("Delete")));
    if (remove != true) {
        co_return;
    }
    // The current theme stays as it is, even when it was this one.
    try {
        ThemeService::instance().deleteTheme(name);
    } catch (const std::exception &error) {
        logFailure(QStringLiteral("deleting theme %1").arg(name), error);
        co_return;
    }
    _loadThemes();
}

QCoro::Task<void> ThemeSettingsPage::_createNewTheme()
{
    const std::optional<NewThemeRequest> request
        = co_await whileAlive(this, CreateThemeDialog::ask(this, m_availableThemes));
    if (!request) {
        co_return;
    }
    if (ThemeService::instance().getAvailableThemes().contains(request->name)) {
        const std::optional<bool> replace = co_await whileAlive(this,
            ThemeQuestionDialog::ask(this, QStringLiteral("Replace Theme"),
                QStringLiteral("A theme named \"%1\" already exists. Do you want to replace it?").arg(request->name),
                QStringLiteral("Cancel"), QStringLiteral("Replace")));
        if (replace != true) {
            co_return;
        }
    }
    const std::optional<ThemeModel> base = loadStored(request->baseName);
    if (!base) {
        co_return;
    }
    // Every value of the base comes along, its image marker too; the image file itself does not.
    ThemeModel::Changes rename;
    rename.name = request->name;
    try {
        ThemeService::instance().saveTheme(base->copyWith(rename));
    } catch (const std::exception &error) {
        logFailure(QStringLiteral("creating theme %1").arg(request->name), error);
        co_return;
    }
    _loadThemes();
}

void ThemeSettingsPage::_updateThemeColor(const QString &key, Argb color)
{
    if (!m_workingCopy) {
        return;
    }
    m_workingCopy = ThemeColors::withColor(*m_workingCopy, key, color);
    redraw();
    makeCurrent(*m_workingCopy);
}

QCoro::Task<void> ThemeSettingsPage::_pickBackgroundImage()
{
    if (!m_workingCopy) {
        co_return;
    }
    const std::shared_ptr<FilePickers> pickers = m_pickers;
    const QString file = co_await whileAlive(this, pickers->pickImageFile(this));
    if (file.isEmpty() || !m_workingCopy) {
        co_return;
    }
    try {
        // Writes the working copy, unsaved colours and all, with the image marker.
        ThemeService::instance().setBackgroundImage(*m_workingCopy, file);
    } catch (const std::exception &error) {
        logFailure(QStringLiteral("setting the background image of %1").arg(m_workingCopy->name), error);
        co_return;
    }
    ThemeModel::Changes marker;
    marker.backgroundImagePath = QStringLiteral("background_image") + Paths::extension(file);
    m_workingCopy = m_workingCopy->copyWith(marker);
    redraw();
    makeCurrent(*m_workingCopy);
}

void ThemeSettingsPage::_removeBackgroundImage()
{
    if (!m_workingCopy) {
        return;
    }
    try {
        ThemeService::instance().removeBackgroundImage(*m_workingCopy);
    } catch (const std::exception &error) {
        logFailure(QStringLiteral("removing the background image of %1").arg(m_workingCopy->name), error);
        return;
    }
    ThemeModel::Changes clear;
    clear.clearBackgroundImage = true;
    m_workingCopy = m_workingCopy->copyWith(clear);
    redraw();
    makeCurrent(*m_workingCopy);
}

} // namespace quillbay
