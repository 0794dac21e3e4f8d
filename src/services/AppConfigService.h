#pragma once

#include "models/AppConfig.h"

#include <QString>
#include <QStringList>

namespace quillbay {

/**
 * Reads and writes config.json in the workspaces folder's ".config" folder. The file is the
 * only copy: every read parses it again and every change reads it, replaces a few fields and
 * writes the whole record back (atomically). One instance per process; its path is fixed when
 * it is first used, which must be after the file manager has been initialised.
 *
 * A file that cannot be read or parsed, or whose members have the wrong types, makes
 * `getConfig` and every setter throw `Exception` with that error; the file is left as it is.
 */
class AppConfigService
{
public:
    /** Throws when the file manager has not been initialised yet. */
    static AppConfigService &instance();

    QString configFilePath() const { return m_configFilePath; }

    /** The stored record; when the file is missing, the defaults, which are then saved. */
    AppConfig getConfig();
    /**
     * Writes the record, creating the file and its folders when missing. A record larger than
     * `getConfig` reads back (`MaxJsonBytes`) throws and leaves the file as it was.
     */
    void saveConfig(const AppConfig &config);

    /** Stores the account; the password is encrypted into `fileshash`. */
    void setAccountSettings(const QString &email, const QString &password, const QString &repoId,
        const QString &serverUrl, const QString &token);
    void setSelectedTheme(const QString &name);

    /** Appends the path unless exactly this text is already listed (then nothing is written). */
    void addWorkspacePath(const QString &path);
    /** Drops every entry equal to the path; writes even when none was there. */
    void removeWorkspacePath(const QString &path);
    QStringList getImportedWorkspacePaths();

    void setSyncedWorkspaces(const QStringList &names);
    /** Appends the name unless it is listed already (then nothing is written). */
    void addSyncedWorkspace(const QString &name);
    /** Drops every entry equal to the name; nothing is written when it is not listed. */
    void removeSyncedWorkspace(const QString &name);
    QStringList getSyncedWorkspaces();

    bool getShowConfigFiles();
    void setShowConfigFiles(bool value);

    /** The stored form of a password or token, and back; see `PasswordCipher`. */
    static QString encryptPassword(const QString &password);
    static QString decryptPassword(const QString &stored);

    /** The stored password in the clear; the empty text when none is stored or it does not decrypt. */
    QString getDecryptedPassword();

    /**
     * Moves an unreadable config.json aside as "config.json.broken-{yyyyMMdd-HHmmss}" (with a
     * "-2", "-3" ... suffix when that name is taken; nothing is ever overwritten) and returns
     * the new path, or the empty text when there is no file. The next `getConfig` then starts
     * from the defaults. Throws `Exception` when the file cannot be renamed.
     */
    QString resetBrokenConfig();

private:
    AppConfigService();

    QString m_configFilePath;
};

} // namespace quillbay
