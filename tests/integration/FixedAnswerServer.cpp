#include "FixedAnswerServer.h"

#include <QHostAddress>

namespace quillbay::test {

FixedAnswerServer::FixedAnswerServer(QByteArray answer, bool closeAfterAnswer)
    : m_answer(std::move(answer))
    , m_closeAfterAnswer(closeAfterAnswer)
{
    if (!m_server.listen(QHostAddress::LocalHost, 0)) {
        qFatal("cannot listen on loopback");
    }
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            m_requests.append(QByteArray());
            const qsizetype index = m_requests.size() - 1;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, index] {
                m_requests[index] += socket->readAll();
                const QByteArray &request = m_requests[index];
                const qsizetype headerEnd = request.indexOf("\r\n\r\n");
                if (headerEnd < 0 || socket->property("answered").toBool()) {
                    return;
                }
                qsizetype declared = 0;
                for (const QByteArray &line : request.left(headerEnd).split('\n')) {
                    if (line.toLower().startsWith("content-length:")) {
                        declared = line.mid(15).trimmed().toLongLong();
                    }
                }
                if (request.size() - headerEnd - 4 >= declared) {
                    socket->setProperty("answered", true);
                    serve(socket);
                }
            });
        }
    });
}

QByteArray FixedAnswerServer::httpAnswer(
    int status, const QByteArray &reason, const QByteArray &body, const QByteArray &contentType)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + contentType
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

void FixedAnswerServer::serve(QTcpSocket *socket)
{
    if (m_answer.isEmpty()) {
        return;
    }
    socket->write(m_answer);
    if (m_closeAfterAnswer) {
        socket->disconnectFromHost();
    }
}

} // namespace quillbay::test
