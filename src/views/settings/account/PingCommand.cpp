#include "views/settings/account/PingCommand.h"

namespace quillbay::PingCommand {

QString extractHostname(const QString &serverUrl)
{
    QString host = serverUrl;
    const QString plain = QStringLiteral("http://");
    const QString secure = QStringLiteral("https://");
    if (host.startsWith(plain)) {
        host.remove(0, plain.size());
    }
    if (host.startsWith(secure)) {
        host.remove(0, secure.size());
    }
    const qsizetype colon = host.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        host.truncate(colon);
    }
    return host;
}

std::optional<QString> refusal(const QString &host)
{
    if (host.isEmpty()) {
        return QStringLiteral("No host in the server URL");
    }
    if (host.startsWith(QLatin1Char('-'))) {
        return QStringLiteral("Not a host name: %1").arg(host);
    }
    return std::nullopt;
}

QStringList arguments(const QString &host)
{
    return { QStringLiteral("-c"), QStringLiteral("4"), host };
}

std::optional<QString> summaryLine(const QString &output)
{
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.contains(QLatin1String("packets transmitted"))) {
            // A line ending in "\r\n" keeps no carriage return in the message.
            return line.trimmed();
        }
    }
    return std::nullopt;
}

} // namespace quillbay::PingCommand
