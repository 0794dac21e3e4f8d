#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace quillbay::test {

/**
 * A loopback TCP server for answers the real server never gives: a status it has no reason to
 * send, a body that breaks the rules, a connection closed mid-answer, or no answer at all.
 * Each connection gets the fixed bytes once the request's headers (and a declared body) arrived;
 * with empty bytes it stays silent and keeps the connection open; with `closeAfterAnswer` it
 * closes right after writing. What each request looked like is kept for the test to inspect.
 */
class FixedAnswerServer : public QObject
{
    Q_OBJECT

public:
    explicit FixedAnswerServer(QByteArray answer, bool closeAfterAnswer = true);

    /** A whole HTTP/1.1 answer with Content-Length and Connection: close. */
    static QByteArray httpAnswer(
        int status, const QByteArray &reason, const QByteArray &body, const QByteArray &contentType = "text/plain");

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    /** The raw requests received so far (headers and body). */
    QList<QByteArray> requests() const { return m_requests; }

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    QByteArray m_answer;
    bool m_closeAfterAnswer;
    QList<QByteArray> m_requests;
};

} // namespace quillbay::test
