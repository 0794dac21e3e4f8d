#pragma once

#include <QByteArray>
#include <QList>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <optional>

namespace quillbay::test {

/**
 * A loopback TCP server for answers the real server never gives: a status it has no reason to
 * send, a body that breaks the rules, a connection closed mid-answer, or no answer at all.
 * Each connection gets the fixed bytes once the request's headers (and a declared body) arrived;
 * with empty bytes it stays silent and keeps the connection open; with `closeAfterAnswer` it
 * closes right after writing. What each request looked like is kept for the test to inspect.
 *
 * `selfSignedTls()` makes a certificate for 127.0.0.1 with the openssl program, for tests of
 * HTTPS: none when the program is missing.
 */
class FixedAnswerServer : public QObject
{
    Q_OBJECT

public:
    /** With `tls`, it speaks HTTPS with that certificate and key. */
    explicit FixedAnswerServer(
        QByteArray answer, bool closeAfterAnswer = true, std::optional<QSslConfiguration> tls = std::nullopt);

    /** A whole HTTP/1.1 answer with Content-Length and Connection: close. */
    static QByteArray httpAnswer(
        int status, const QByteArray &reason, const QByteArray &body, const QByteArray &contentType = "text/plain");

    QString baseUrl() const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? "https" : "http").arg(m_server->serverPort());
    }
    /** The raw requests received so far (headers and body). */
    QList<QByteArray> requests() const { return m_requests; }

    /** A fresh self-signed certificate and key for 127.0.0.1 (made with the openssl program). */
    static std::optional<QSslConfiguration> selfSignedTls();

private:
    void serve(QTcpSocket *socket);

    QByteArray m_answer;
    bool m_closeAfterAnswer;
    bool m_tls = false;
    std::unique_ptr<QTcpServer> m_server;
    QList<QByteArray> m_requests;
};

} // namespace quillbay::test
