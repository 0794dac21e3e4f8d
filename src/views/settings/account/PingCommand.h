#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillbay {

/** How the account page asks the system's "ping" whether the server's host answers. */
namespace PingCommand {

inline constexpr const char *program = "ping";

/**
 * The host of a server address: a leading "http://" and then a leading "https://" removed, and
 * from the first ":" on everything dropped. A path after the host stays ("host/sync").
 */
QString extractHostname(const QString &serverUrl);

/**
 * Why the host may not be handed to ping, or none when it may: an empty host, and one that
 * starts with "-", which ping would read as an option of its own.
 */
std::optional<QString> refusal(const QString &host);

/** "-c", "4" and the host: the program's whole argument list, run without a shell. */
QStringList arguments(const QString &host);

/** The first line of ping's output that contains "packets transmitted", or none. */
std::optional<QString> summaryLine(const QString &output);

} // namespace PingCommand

} // namespace quillbay
