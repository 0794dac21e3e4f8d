#include "services/ThemeService.h"

#include "models/BuiltInThemes.h"
#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace quillbay {

namespace {
constexpr QLatin1String BackgroundImageName("background_image");

QString themeFile(const QString &folder)
{
    return Paths::join(folder, QStringLiteral("theme.json"));
}

// Direct regular files of a folder whose name without its extension is "background_image".
QStringList backgroundImageFiles(const QString &folder)
{
    QStringList found;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        if (Paths::baseName(entry.fileName()) == BackgroundImageName) {
            found << Paths::join(folder, entry.fileName());
        }
    }
    return found;
}

// Where names differ only in letter case, a file system that ignores case holds one file under
// both names: the picture just written must not be deleted as an "old" one.
bool isSameFile(const QString &first, const QString &second)
{
    std::error_code error;
    return std::filesystem::equivalent(
        QFileInfo(first).filesystemFilePath(), QFileInfo(second).filesystemFilePath(), error);
}
} // namespace

ThemeService &ThemeService::instance()
{
    static ThemeService service;
    return service;
}

ThemeService::ThemeService()
    : m_currentTheme(BuiltInThemes::dark())
{
}

void ThemeService::initialize()
{
    const QString configFolder = Paths::join(FileManager::instance().getWorkSpaceRootPath(), QStringLiteral(".config"));
    m_themesFolder = Paths::join(configFolder, QStringLiteral("themes"));
    createFolderWithParents(configFolder);
    createFolderWithParents(m_themesFolder);

    saveTheme(BuiltInThemes::dark());
    saveTheme(BuiltInThemes::light());

    // An unreadable configuration is not a theme problem: let it reach the caller.
    const AppConfig config = AppConfigService::instance().getConfig();
    try {
        m_currentTheme = loadTheme(config.selectedTheme);
    } catch (const std::exception &error) {
        Console::log(
            QStringLiteral("Could not load theme %1, using Dark: %2").arg(config.selectedTheme, errorText(error)));
        m_currentTheme = loadTheme(QStringLiteral("Dark"));
        AppConfigService::instance().setSelectedTheme(QStringLiteral("Dark"));
    }
    m_initialized = true;
    Q_EMIT currentThemeChanged();
}

QString ThemeService::themeFolder(const QString &name) const
{
    Paths::requirePlainName(name);
    if (m_themesFolder.isEmpty()) {
        throw Exception(ErrorKind::Internal, QStringLiteral("The theme store has not been initialised"));
    }
    return Paths::join(m_themesFolder, name);
}

ThemeModel ThemeService::loadTheme(const QString &name) const
{
    const QString file = themeFile(themeFolder(name));
    if (!QFileInfo(file).isFile()) {
        throw Exception(ErrorKind::InvalidInput, QStringLiteral("Theme %1 not found").arg(name));
    }
    // The folder is the theme's identity: a copied folder keeps the old name inside its
    // theme.json, and taking that name would select and save a theme without a folder.
    ThemeModel model = ThemeModel::fromJson(readJsonFile(file));
    model.name = name;
    return model;
}

void ThemeService::saveTheme(const ThemeModel &model) const
{
    const QString folder = themeFolder(model.name);
    createFolderWithParents(folder);
    writeJsonFile(themeFile(folder), model.toJson());
}

void ThemeService::deleteTheme(const QString &name) const
{
    const QString folder = themeFolder(name);
    const QFileInfo info(folder);
    if (info.isSymLink()) {
        // Only the link goes; what it points to is not part of the themes folder.
        if (!QFile::remove(folder)) {
            throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot delete %1").arg(folder));
        }
        return;
    }
    if (!info.exists()) {
        return;
    }
    if (!QDir(folder).removeRecursively()) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot delete %1").arg(folder));
    }
}

QStringList ThemeService::getAvailableThemes() const
{
    if (m_themesFolder.isEmpty()) {
        return QStringList();
    }
    return QDir(m_themesFolder)
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::NoSort);
}

void ThemeService::setCurrentTheme(const ThemeModel &model)
{
    // Stored first: when the configuration cannot be written, nothing has changed.
    AppConfigService::instance().setSelectedTheme(model.name);
    m_currentTheme = model;
    Q_EMIT currentThemeChanged();
}

QString ThemeService::getBackgroundImageFile(const ThemeModel &model) const
{
    if (!model.backgroundImagePath || m_themesFolder.isEmpty() || !Paths::isPlainName(model.name)) {
        return QString();
    }
    const QString folder = Paths::join(m_themesFolder, model.name);
    if (!QFileInfo(folder).isDir()) {
        return QString();
    }
    const QStringList files = backgroundImageFiles(folder);
    return files.isEmpty() ? QString() : files.first();
}

void ThemeService::removeBackgroundImageFiles(const QString &folder, const QString &keep) const
{
    for (const QString &file : backgroundImageFiles(folder)) {
        if (!keep.isEmpty() && (file == keep || isSameFile(file, keep))) {
            continue;
        }
        if (!QFile::remove(file)) {
            throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot delete %1").arg(file));
        }
    }
}

void ThemeService::setBackgroundImage(const ThemeModel &model, const QString &file)
{
    const QString folder = themeFolder(model.name);
    // Read before anything changes: the chosen file may be one of the theme's pictures.
    const QByteArray image = readWholeFile(file);
    createFolderWithParents(folder);
    const QString extension = Paths::extension(QFileInfo(file).fileName());
    const QString target = Paths::join(folder, BackgroundImageName + extension);
    // The new picture is in place before the old ones go, so a failed copy keeps the old one.
    writeFileAtomically(target, image);
    removeBackgroundImageFiles(folder, target);

    const ThemeModel updated = model.copyWith({ .backgroundImagePath = QString(BackgroundImageName) });
    saveTheme(updated);
    if (model.name == m_currentTheme.name) {
        m_currentTheme = updated;
        Q_EMIT currentThemeChanged();
    }
}

void ThemeService::removeBackgroundImage(const ThemeModel &model)
{
    const QString folder = themeFolder(model.name);
    if (!model.backgroundImagePath) {
        return;
    }
    if (QFileInfo(folder).isDir()) {
        removeBackgroundImageFiles(folder);
    }
    const ThemeModel updated = model.copyWith({ .clearBackgroundImage = true });
    saveTheme(updated);
    if (model.name == m_currentTheme.name) {
        m_currentTheme = updated;
        Q_EMIT currentThemeChanged();
    }
}

} // namespace quillbay
