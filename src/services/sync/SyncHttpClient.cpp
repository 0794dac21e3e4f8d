#include "services/sync/SyncHttpClient.h"

#include "models/AppConfig.h"
#include "services/AppConfigService.h"

#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <memory>

namespace quillbay {

namespace {

/** The charset parameter of a Content-Type value, or empty. */
QByteArray charsetOf(const QByteArray &contentType)
{
    for (const QByteArray &parameter : contentType.split(';').mid(1)) {
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset") {
            continue;
        }
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
            value = value.mid(1, value.size() - 2);
        }
        return value;
    }
    return {};
}

bool isTransportFailure(QNetworkReply::NetworkError error)
{
    // Errors below 200 are the connection's and the proxy's; 301 and 399 a protocol the
    // library could not speak. The rest stand for an HTTP status that did arrive.
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        || error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

TransportError::Cause causeOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return TransportError::Cause::CouldNotConnect;
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        // Nothing here aborts a reply but the transfer time limit.
        return TransportError::Cause::TimedOut;
    default:
        return TransportError::Cause::Other;
    }
}

} // namespace

QString HttpReply::text() const
{
    const QByteArray charset = charsetOf(contentType);
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) {
            return decoder.decode(body);
        }
    }
    return QString::fromLatin1(body);
}

namespace SyncHttp {

int requestTimeoutSeconds()
{
    try {
        return AppConfigService::instance().getConfig().requestTimeoutSeconds;
    } catch (const std::exception &) {
        // A configuration that cannot be read fails the request elsewhere with its own message;
        // the limit still holds.
        return DefaultRequestTimeoutSeconds;
    }
}

QString queryValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString pathSegment(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QCoro::Task<HttpReply> send(QNetworkAccessManager *network, HttpRequestSpec spec)
{
    std::unique_ptr<QHttpMultiPart> multipart(spec.multipart);
    const QByteArray method = spec.method.toUpper();
    if (method != "GET" && method != "POST" && method != "PUT" && method != "DELETE") {
        throw Exception(
            ErrorKind::Internal, QStringLiteral("Unsupported HTTP method: %1").arg(QString::fromLatin1(spec.method)));
    }
    // Our query values are encoded already; StrictMode keeps QUrl from decoding or re-encoding them.
    const QUrl url(spec.url, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        throw Exception(ErrorKind::InvalidInput, QStringLiteral("Invalid server address: %1").arg(spec.url));
    }
    QNetworkRequest request(url);
    for (const auto &[name, value] : spec.headers) {
        request.setRawHeader(name, value);
    }
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const int timeoutSeconds = requestTimeoutSeconds();
    request.setTransferTimeout(timeoutSeconds * 1000);

    QNetworkReply *raw = nullptr;
    if (method == "GET") {
        raw = network->get(request);
    } else if (method == "DELETE") {
        raw = network->deleteResource(request);
    } else if (multipart) {
        raw = method == "POST" ? network->post(request, multipart.get()) : network->put(request, multipart.get());
    } else {
        raw = method == "POST" ? network->post(request, spec.body) : network->put(request, spec.body);
    }
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        raw, [](QNetworkReply *done) { done->deleteLater(); });
    if (multipart) {
        // The reply reads the form while it sends; they go together.
        multipart.release()->setParent(raw);
    }
    co_await reply.get();

    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportFailure(error) || !status.isValid()) {
        const TransportError::Cause cause = causeOf(error);
        if (cause == TransportError::Cause::TimedOut) {
            throw TransportError(cause,
                QStringLiteral("The server did not answer within %1 seconds: %2")
                    .arg(timeoutSeconds)
                    .arg(url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)));
        }
        throw TransportError(cause, reply->errorString());
    }
    HttpReply answer;
    answer.status = status.toInt();
    answer.body = reply->readAll();
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    co_return answer;
}

void requireSuccess(const HttpReply &reply)
{
    if (reply.status < 200 || reply.status > 299) {
        const ErrorKind kind
            = reply.status == 401 || reply.status == 403 ? ErrorKind::Authentication : ErrorKind::ServerAnswer;
        throw Exception(kind, QStringLiteral("Server returned %1: %2").arg(reply.status).arg(reply.text()));
    }
}

} // namespace SyncHttp

} // namespace quillbay
