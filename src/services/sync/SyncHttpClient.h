#pragma once

#include "platform/Exception.h"
#include "services/sync/FileSyncService.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

class QHttpMultiPart;
class QNetworkAccessManager;

namespace quillbay {

/**
 * A request that never got a whole answer: no connection, a name that does not resolve, a
 * connection closed before the answer ended, a broken TLS handshake, or a server that stayed
 * silent past the time limit. The message is the network library's, or ours for the time limit.
 */
class TransportError : public Exception
{
public:
    enum class Cause
    {
        CouldNotConnect, ///< refused, unknown host, unreachable network
        TimedOut,
        Other, ///< closed or reset mid-answer, TLS, protocol
    };

    TransportError(Cause cause, const QString &message)
        : Exception(ErrorKind::Network, message)
        , m_cause(cause)
    {
    }
    Cause cause() const { return m_cause; }

private:
    Cause m_cause;
};

/** What one request to the server consists of; the body is bytes, a multipart form or nothing. */
struct HttpRequestSpec
{
    QByteArray method;
    QString url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    /** Taken over by `sendHttpRequest`, which deletes it with the reply. */
    QHttpMultiPart *multipart = nullptr;
};

namespace SyncHttp {

/** The time limit of a request when the configuration sets none. */
inline constexpr int DefaultRequestTimeoutSeconds = 60;

/** The configuration's `requestTimeoutSeconds`; the default when the configuration cannot be read. */
int requestTimeoutSeconds();

/** A value for a query string, every reserved character percent-encoded (" " as "%20", "+" as "%2B"). */
QString queryValue(const QString &value);
/** A name for one segment of a URL path ("/" encoded too). */
QString pathSegment(const QString &value);

/**
 * Sends the request and reads the whole answer, whatever its status. Throws `TransportError`
 * when no whole answer came, within the time limit of the configuration: the limit is on
 * silence, so a large transfer that keeps moving is not cut off. Redirects are not followed: the
 * bearer token must not travel to another address. An unknown method throws "Unsupported HTTP
 * method: {method}" before anything is sent.
 */
QCoro::Task<HttpReply> send(QNetworkAccessManager *network, HttpRequestSpec request);

/** "Server returned {status}: {body}" unless the status is 200 to 299. */
void requireSuccess(const HttpReply &reply);

} // namespace SyncHttp

} // namespace quillbay
