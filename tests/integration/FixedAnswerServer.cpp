#include "FixedAnswerServer.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QTemporaryDir>

namespace quillbay::test {

FixedAnswerServer::FixedAnswerServer(QByteArray answer, bool closeAfterAnswer, std::optional<QSslConfiguration> tls)
    : m_answer(std::move(answer))
    , m_closeAfterAnswer(closeAfterAnswer)
    , m_tls(tls.has_value())
{
    if (tls) {
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(*tls);
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    if (!m_server->listen(QHostAddress::LocalHost, 0)) {
        qFatal("cannot listen on loopback");
    }
    // QSslServer announces a connection only once its handshake is done.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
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

std::optional<QSslConfiguration> FixedAnswerServer::selfSignedTls()
{
    QTemporaryDir dir;
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
        { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
            QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
            QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
            QStringLiteral("-keyout"), dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
            dir.filePath(QStringLiteral("cert.pem")) });
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        return std::nullopt;
    }
    QFile certificateFile(dir.filePath(QStringLiteral("cert.pem")));
    QFile keyFile(dir.filePath(QStringLiteral("key.pem")));
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certificateFile.readAll(), QSsl::Pem));
    configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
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
