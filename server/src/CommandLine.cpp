#include "CommandLine.h"

#include "FolderContentStore.h"
#include "ServerError.h"
#include "SqliteRecordStore.h"
#include "SyncServer.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#ifndef QUILLBAY_SERVER_VERSION
#define QUILLBAY_SERVER_VERSION "0.0.0"
#endif

namespace quillbayserver {

namespace {

constexpr const char *kUsage = R"(Usage:
  quillbay-server serve --data DIR [--listen HOST:PORT] [options]
  quillbay-server add-user --data DIR EMAIL [--name NAME]
  quillbay-server --help
  quillbay-server --version

serve      Runs the sync server. DIR holds the account database and the files.
           --listen HOST:PORT     address to listen on (default 127.0.0.1:8080);
                                  port 0 takes a free port. The first line printed
                                  is "Listening on http://HOST:PORT".
           --max-upload-mib N     largest file one upload may carry (default 2048)
           --max-zip-entries N    most entries in an uploaded workspace ZIP (default 100000)
           --max-zip-mib N        most bytes a workspace ZIP may unpack to (default 2048)
           --token-days N         days a login token stays valid (default 30)
           --threads N            worker threads (default 64)
add-user   Adds an account with its own repository. The password is read from
           standard input (one line), never from the command line.
)";

/** A command line that cannot be run as given: exit code 2, with the usage on request. */
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/** The arguments after the command: options with their values, and the rest in order. */
struct Arguments
{
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> positional;

    std::optional<std::string> option(const std::string &name) const
    {
        for (const auto &[key, value] : options) {
            if (key == name) {
                return value;
            }
        }
        return std::nullopt;
    }
};

Arguments parseArguments(int argc, char **argv, const std::vector<std::string> &known)
{
    Arguments arguments;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--", 0) != 0) {
            arguments.positional.push_back(argument);
            continue;
        }
        if (std::find(known.begin(), known.end(), argument) == known.end()) {
            throw UsageError("Unknown option: " + argument);
        }
        if (i + 1 >= argc) {
            throw UsageError("Option " + argument + " needs a value");
        }
        arguments.options.emplace_back(argument, argv[++i]);
    }
    return arguments;
}

std::filesystem::path dataFolder(const Arguments &arguments)
{
    const auto data = arguments.option("--data");
    if (!data || data->empty()) {
        throw UsageError("--data DIR is required");
    }
    std::filesystem::create_directories(*data);
    return *data;
}

std::int64_t positiveNumber(const Arguments &arguments, const std::string &name, std::int64_t fallback)
{
    const auto text = arguments.option(name);
    if (!text) {
        return fallback;
    }
    if (text->empty() || text->size() > 12 || text->find_first_not_of("0123456789") != std::string::npos
        || std::stoll(*text) <= 0) {
        throw UsageError(name + " needs a positive whole number, got: " + *text);
    }
    return std::stoll(*text);
}

std::string readPassword()
{
    const bool terminal = isatty(STDIN_FILENO);
    termios saved {};
    if (terminal) {
        std::cerr << "Password: " << std::flush;
        tcgetattr(STDIN_FILENO, &saved);
        termios silent = saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    std::string password;
    std::getline(std::cin, password);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::cerr << std::endl;
    }
    if (!password.empty() && password.back() == '\r') {
        password.pop_back();
    }
    return password;
}

int addUser(int argc, char **argv)
{
    const Arguments arguments = parseArguments(argc, argv, { "--data", "--name" });
    if (arguments.positional.size() != 1) {
        throw UsageError("add-user needs exactly one EMAIL");
    }
    const auto folder = dataFolder(arguments);
    SqliteRecordStore records(folder / "accounts.sqlite");
    Accounts accounts(records, 1);
    const UserRecord user = accounts.addUser(arguments.positional.front(), arguments.option("--name"), readPassword());
    std::cout << "Added user " << user.email << " with repository " << user.repositoryId << std::endl;
    return 0;
}

int serve(int argc, char **argv)
{
    const Arguments arguments = parseArguments(argc, argv,
        { "--data", "--listen", "--max-upload-mib", "--max-zip-entries", "--max-zip-mib", "--token-days",
            "--threads" });
    if (!arguments.positional.empty()) {
        throw UsageError("Unexpected argument: " + arguments.positional.front());
    }
    constexpr std::int64_t mib = 1024 * 1024;
    ServerSettings settings;
    settings.dataFolder = dataFolder(arguments);
    settings.listen = arguments.option("--listen").value_or(settings.listen);
    settings.maxUploadBytes = positiveNumber(arguments, "--max-upload-mib", settings.maxUploadBytes / mib) * mib;
    settings.maxZipEntries = positiveNumber(arguments, "--max-zip-entries", settings.maxZipEntries);
    settings.maxZipUnpackedBytes = positiveNumber(arguments, "--max-zip-mib", settings.maxZipUnpackedBytes / mib) * mib;
    settings.tokenLifetimeSeconds = positiveNumber(arguments, "--token-days", 30) * 24 * 3600;
    settings.threads = static_cast<int>(positiveNumber(arguments, "--threads", settings.threads));

    // Blocked before the worker threads start, so only the wait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    SqliteRecordStore records(settings.dataFolder / "accounts.sqlite");
    FolderContentStore content(settings.dataFolder / "repositories", settings.dataFolder / "tmp");
    SyncServer server(settings, records, content);
    server.start();
    const std::string host = settings.listen.substr(0, settings.listen.rfind(':'));
    std::cout << "Listening on http://" << host << ':' << server.port() << std::endl;
    int received = 0;
    sigwait(&stopSignals, &received);
    std::cout << "Stopping" << std::endl;
    server.stop();
    return 0;
}

} // namespace

int runCommandLine(int argc, char **argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "--help" || command == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (command == "--version") {
            std::cout << "quillbay-server " << QUILLBAY_SERVER_VERSION << std::endl;
            return 0;
        }
        if (command == "serve") {
            return serve(argc, argv);
        }
        if (command == "add-user") {
            return addUser(argc, argv);
        }
        std::cerr << (command.empty() ? "No command given" : "Unknown command: " + command) << "\n\n" << kUsage;
        return 2;
    } catch (const UsageError &error) {
        std::cerr << "Error: " << error.what() << "\nSee quillbay-server --help" << std::endl;
        return 2;
    } catch (const std::exception &error) {
        std::cerr << "Error: " << error.what() << std::endl;
        return 1;
    }
}

} // namespace quillbayserver
