#include "services/AppConfigService.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "services/FileManager.h"
#include "services/PasswordCipher.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace quillbay {

AppConfigService &AppConfigService::instance()
{
    // If the constructor throws (no workspaces folder yet), the next call tries again.
    static AppConfigService service;
    return service;
}

AppConfigService::AppConfigService()
    : m_configFilePath(
        Paths::join(Paths::join(FileManager::instance().getWorkSpaceRootPath(), QStringLiteral(".config")),
            QStringLiteral("config.json")))
{
}

AppConfig AppConfigService::getConfig()
{
    if (!QFileInfo::exists(m_configFilePath)) {
        const AppConfig defaults;
        saveConfig(defaults);
        return defaults;
    }
    AppConfig config = AppConfig::fromJson(readJsonFile(m_configFilePath));
    // Decrypted after the whole record was read, so a type error fails the read before the
    // cipher logs anything.
    config.token = decryptPassword(config.token);
    return config;
}

void AppConfigService::saveConfig(const AppConfig &config)
{
    if (!QFileInfo::exists(m_configFilePath)) {
        createFolderWithParents(Paths::parentOf(m_configFilePath));
        Console::log(QStringLiteral("Created directory: %1").arg(m_configFilePath));
    }
    AppConfig stored = config;
    stored.token = encryptPassword(config.token);
    const QByteArray bytes = stored.toJsonString().toUtf8();
    // A config.json that getConfig would refuse would stop the next start; it is not written.
    requireReadableSize(bytes, MaxJsonBytes, m_configFilePath);
    writeFileAtomically(m_configFilePath, bytes);
    Console::log(QStringLiteral("Wrote config to file: %1").arg(m_configFilePath));
}

void AppConfigService::setAccountSettings(const QString &email, const QString &password, const QString &repoId,
    const QString &serverUrl, const QString &token)
{
    AppConfig config = getConfig();
    config.email = email;
    config.fileshash = encryptPassword(password);
    config.repoId = repoId;
    config.serverUrl = serverUrl;
    config.token = token;
    saveConfig(config);
}

void AppConfigService::setSelectedTheme(const QString &name)
{
    AppConfig config = getConfig();
    config.selectedTheme = name;
    saveConfig(config);
}

void AppConfigService::addWorkspacePath(const QString &path)
{
    AppConfig config = getConfig();
    if (config.workspacePaths.contains(path)) {
        return;
    }
    config.workspacePaths << path;
    saveConfig(config);
}

void AppConfigService::removeWorkspacePath(const QString &path)
{
    AppConfig config = getConfig();
    config.workspacePaths.removeAll(path);
    saveConfig(config);
}

QStringList AppConfigService::getImportedWorkspacePaths()
{
    return getConfig().workspacePaths;
}

void AppConfigService::setSyncedWorkspaces(const QStringList &names)
{
    AppConfig config = getConfig();
    config.syncedWorkspaces = names;
    saveConfig(config);
}

void AppConfigService::addSyncedWorkspace(const QString &name)
{
    AppConfig config = getConfig();
    if (config.syncedWorkspaces.contains(name)) {
        return;
    }
    config.syncedWorkspaces << name;
    saveConfig(config);
}

void AppConfigService::removeSyncedWorkspace(const QString &name)
{
    AppConfig config = getConfig();
    if (!config.syncedWorkspaces.contains(name)) {
        return;
    }
    config.syncedWorkspaces.removeAll(name);
    saveConfig(config);
}

QStringList AppConfigService::getSyncedWorkspaces()
{
    return getConfig().syncedWorkspaces;
}

bool AppConfigService::getShowConfigFiles()
{
    return getConfig().showConfigFiles;
}

void AppConfigService::setShowConfigFiles(bool value)
{
    AppConfig config = getConfig();
    config.showConfigFiles = value;
    saveConfig(config);
}

QString AppConfigService::getDecryptedPassword()
{
    return decryptPassword(getConfig().fileshash);
}

QString AppConfigService::encryptPassword(const QString &password)
{
    return PasswordCipher::encrypt(password);
}

QString AppConfigService::decryptPassword(const QString &stored)
{
    return PasswordCipher::decrypt(stored);
}

QString AppConfigService::resetBrokenConfig()
{
    if (!QFileInfo::exists(m_configFilePath)) {
        return QString();
    }
    const QString base = m_configFilePath + QStringLiteral(".broken-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // QFile::rename never replaces an existing file, so a name taken in between only costs a retry.
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const QString target = attempt == 1 ? base : QStringLiteral("%1-%2").arg(base).arg(attempt);
        if (QFileInfo::exists(target)) {
            continue;
        }
        QFile file(m_configFilePath);
        if (file.rename(target)) {
            return target;
        }
        if (!QFileInfo::exists(target)) {
            throw Exception(ErrorKind::FileSystem,
                QStringLiteral("Cannot rename %1: %2").arg(m_configFilePath, file.errorString()));
        }
    }
    throw Exception(
        ErrorKind::FileSystem, QStringLiteral("Cannot rename %1: no free name beside it").arg(m_configFilePath));
}

} // namespace quillbay
