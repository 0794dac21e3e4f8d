#include "cli/SyncCommandLine.h"

#include <QHash>

#include <optional>

namespace quillbay {

namespace {

const char *const usage = R"(Usage:
  quillbay-sync [--documents DIR] [--verbose] COMMAND

Commands:
  login --server URL --email EMAIL
                   Logs in and stores the account as the application does. The
                   password is read from standard input (one line) when it is not
                   a terminal, else asked for without echo; it is never given on
                   the command line.
  logout           Forgets the stored password, repository and token.
  status           Shows the account and every workspace's state.
  sync NAME        Synchronises the workspace with the server.
  sync --all       Synchronises every workspace that is here and on the server.
  upload NAME      Uploads the whole workspace to the server.
  download NAME    Downloads a workspace that is only on the server.
  remove-server NAME
                   Removes the workspace from the server (the local folder stays).

Options:
  --documents DIR  The documents folder that holds "Quillbay Workspaces" (else
                   QUILLBAY_DOCUMENTS, else the system's documents folder).
  --verbose        Also writes the sync client's log lines to standard error.
  --help           Shows this text.
  --version        Shows the version.

Every command but login and logout first logs in with the stored account.
Conflict copies made by a synchronisation are listed on standard output;
messages go to standard error.

Exit codes:
  0  everything asked was done
  1  an operation, or an entry of a synchronisation, failed
  2  the command line cannot be run as given
  3  not logged in, the server refused the login, or the stored password
     cannot be read
  4  the server cannot be reached
  5  the workspace is not on this computer or not on the server
  6  a synchronisation stopped because it would delete most of the workspace
)";

/** Options and whether they take a value. */
const QHash<QString, bool> &knownOptions()
{
    static const QHash<QString, bool> options {
        { QStringLiteral("documents"), true },
        { QStringLiteral("server"), true },
        { QStringLiteral("email"), true },
        { QStringLiteral("all"), false },
        { QStringLiteral("verbose"), false },
        { QStringLiteral("help"), false },
        { QStringLiteral("version"), false },
    };
    return options;
}

const QHash<QString, SyncRequest::Command> &commands()
{
    static const QHash<QString, SyncRequest::Command> names {
        { QStringLiteral("login"), SyncRequest::Command::Login },
        { QStringLiteral("logout"), SyncRequest::Command::Logout },
        { QStringLiteral("status"), SyncRequest::Command::Status },
        { QStringLiteral("sync"), SyncRequest::Command::Sync },
        { QStringLiteral("upload"), SyncRequest::Command::Upload },
        { QStringLiteral("download"), SyncRequest::Command::Download },
        { QStringLiteral("remove-server"), SyncRequest::Command::RemoveServer },
    };
    return names;
}

struct Parsed
{
    QHash<QString, QString> options;
    QStringList positional;
};

std::variant<Parsed, SyncUsageError> split(const QStringList &arguments)
{
    Parsed parsed;
    bool onlyPositional = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (onlyPositional || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            parsed.positional << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            onlyPositional = true;
            continue;
        }
        QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        std::optional<QString> value;
        if (const qsizetype equals = name.indexOf(QLatin1Char('=')); equals >= 0) {
            value = name.mid(equals + 1);
            name = name.left(equals);
        }
        if (name == QLatin1String("h")) {
            name = QStringLiteral("help");
        }
        if (name == QLatin1String("password") || name == QLatin1String("p")) {
            return SyncUsageError { QStringLiteral(
                "There is no password option: the password is read from standard input or asked for") };
        }
        const auto known = knownOptions().constFind(name);
        if (known == knownOptions().cend()) {
            return SyncUsageError { QStringLiteral("Unknown option: --%1").arg(name) };
        }
        if (*known) {
            if (!value) {
                if (i + 1 >= arguments.size()) {
                    return SyncUsageError { QStringLiteral("Option --%1 needs a value").arg(name) };
                }
                value = arguments.at(++i);
            }
        } else if (value) {
            return SyncUsageError { QStringLiteral("Option --%1 takes no value").arg(name) };
        }
        if (parsed.options.contains(name)) {
            return SyncUsageError { QStringLiteral("Option --%1 is given twice").arg(name) };
        }
        parsed.options.insert(name, value.value_or(QString()));
    }
    return parsed;
}

/** The options a command takes besides the common ones. */
QStringList optionsOf(SyncRequest::Command command)
{
    switch (command) {
    case SyncRequest::Command::Login:
        return { QStringLiteral("server"), QStringLiteral("email") };
    case SyncRequest::Command::Sync:
        return { QStringLiteral("all") };
    default:
        return {};
    }
}

} // namespace

QString syncUsageText()
{
    return QString::fromUtf8(usage);
}

std::variant<SyncRequest, SyncUsageError> parseSyncCommandLine(const QStringList &arguments)
{
    const auto splitResult = split(arguments);
    if (const auto *error = std::get_if<SyncUsageError>(&splitResult)) {
        return *error;
    }
    const Parsed &parsed = std::get<Parsed>(splitResult);

    SyncRequest request;
    request.documentsFolder = parsed.options.value(QStringLiteral("documents"));
    request.verbose = parsed.options.contains(QStringLiteral("verbose"));
    if (parsed.options.contains(QStringLiteral("help"))) {
        request.command = SyncRequest::Command::Help;
        return request;
    }
    if (parsed.options.contains(QStringLiteral("version"))) {
        request.command = SyncRequest::Command::Version;
        return request;
    }
    if (parsed.positional.isEmpty()) {
        return SyncUsageError { QStringLiteral("No command given") };
    }
    const QString commandName = parsed.positional.first();
    const auto command = commands().constFind(commandName);
    if (command == commands().cend()) {
        // Not repeated: what stands there may be a password typed in the wrong place.
        return SyncUsageError { QStringLiteral("Unknown command") };
    }
    request.command = *command;

    const QStringList allowed = optionsOf(request.command);
    for (auto it = parsed.options.cbegin(); it != parsed.options.cend(); ++it) {
        if (it.key() != QLatin1String("documents") && it.key() != QLatin1String("verbose")
            && !allowed.contains(it.key())) {
            return SyncUsageError { QStringLiteral("%1 takes no option --%2").arg(commandName, it.key()) };
        }
    }

    const QStringList rest = parsed.positional.mid(1);
    switch (request.command) {
    case SyncRequest::Command::Login:
        request.serverUrl = parsed.options.value(QStringLiteral("server"));
        request.email = parsed.options.value(QStringLiteral("email"));
        if (!parsed.options.contains(QStringLiteral("server")) || !parsed.options.contains(QStringLiteral("email"))) {
            return SyncUsageError { QStringLiteral("login needs --server URL and --email EMAIL") };
        }
        if (!rest.isEmpty()) {
            return SyncUsageError { QStringLiteral(
                "login takes no other arguments (the password is read from standard input or asked for)") };
        }
        break;
    case SyncRequest::Command::Sync:
        if (parsed.options.contains(QStringLiteral("all"))) {
            if (!rest.isEmpty()) {
                return SyncUsageError { QStringLiteral("sync takes either NAME or --all") };
            }
            request.command = SyncRequest::Command::SyncAll;
            break;
        }
        [[fallthrough]];
    case SyncRequest::Command::Upload:
    case SyncRequest::Command::Download:
    case SyncRequest::Command::RemoveServer:
        if (rest.size() != 1) {
            return SyncUsageError { QStringLiteral("%1 needs exactly one workspace NAME").arg(commandName) };
        }
        request.workspace = rest.first();
        if (request.workspace.isEmpty()) {
            return SyncUsageError { QStringLiteral("%1 needs exactly one workspace NAME").arg(commandName) };
        }
        break;
    default:
        if (!rest.isEmpty()) {
            return SyncUsageError { QStringLiteral("%1 takes no arguments").arg(commandName) };
        }
        break;
    }
    return request;
}

} // namespace quillbay
