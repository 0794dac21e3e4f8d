#pragma once

#include "cli/SyncExitCode.h"

#include <QString>
#include <QStringList>

#include <variant>

namespace quillbay {

/** One run of quillbay-sync as its command line asks for it. */
struct SyncRequest
{
    enum class Command
    {
        Help,
        Version,
        Login,
        Logout,
        Status,
        Sync,
        SyncAll,
        Upload,
        Download,
        RemoveServer,
    };

    Command command = Command::Help;
    /** The workspace of sync, upload, download and remove-server. */
    QString workspace;
    /** Of login. */
    QString serverUrl;
    QString email;
    /** The documents folder given with --documents, as given (empty: the environment decides). */
    QString documentsFolder;
    /** The services' console lines go to standard error as well. */
    bool verbose = false;
};

/** A command line that cannot be run: one line for standard error, and the usage follows. */
struct SyncUsageError
{
    QString message;
};

/**
 * Reads the arguments after the program's name. Nothing read is ever repeated in a message
 * except option and command names: a stray argument may be a password typed where it does not
 * belong.
 */
std::variant<SyncRequest, SyncUsageError> parseSyncCommandLine(const QStringList &arguments);

/** The text of --help. */
QString syncUsageText();

} // namespace quillbay
