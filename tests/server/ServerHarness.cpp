#include "ServerHarness.h"

#include <QDir>
#include <QDirIterator>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <zlib.h>

namespace quillbay::test {

namespace {

QString serverProgram()
{
    return QStringLiteral(QUILLBAY_SERVER_EXECUTABLE);
}

HttpAnswer waitForAnswer(QNetworkReply *reply)
{
    if (!reply->isFinished()) {
        QSignalSpy finished(reply, &QNetworkReply::finished);
        finished.wait(30000);
    }
    HttpAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    reply->deleteLater();
    return answer;
}

} // namespace

ServerHarness::ServerHarness(QStringList extraServeArguments)
    : m_extraArguments(std::move(extraServeArguments))
    , m_network(std::make_unique<QNetworkAccessManager>())
{
}

ServerHarness::~ServerHarness()
{
    stop();
}

int ServerHarness::addUser(const QString &email, const QString &password, const QString &name)
{
    QProcess process;
    QStringList arguments { QStringLiteral("add-user"), QStringLiteral("--data"), m_data.path(), email };
    if (!name.isEmpty()) {
        arguments << QStringLiteral("--name") << name;
    }
    process.start(serverProgram(), arguments);
    process.write(password.toUtf8() + "\n");
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool ServerHarness::start()
{
    m_process.setStandardErrorFile(m_data.filePath(QStringLiteral("server.log")));
    m_process.start(serverProgram(),
        QStringList { QStringLiteral("serve"), QStringLiteral("--data"), m_data.path(), QStringLiteral("--listen"),
            QStringLiteral("127.0.0.1:0") }
            + m_extraArguments);
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(15000)) {
            qWarning("The server did not start: %s", serverLog().constData());
            return false;
        }
    }
    const QByteArray line = m_process.readLine().trimmed();
    if (!line.startsWith("Listening on http://127.0.0.1:")) {
        qWarning("Unexpected first line: %s", line.constData());
        return false;
    }
    m_port = line.mid(line.lastIndexOf(':') + 1).toInt();
    return m_port > 0;
}

void ServerHarness::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        m_process.waitForFinished(15000);
    }
}

QString ServerHarness::wsUrl(const QString &token) const
{
    return QStringLiteral("ws://127.0.0.1:%1/ws/file-transfer?token=%2").arg(m_port).arg(encoded(token));
}

QString ServerHarness::repositoryFolder(const QString &repositoryId) const
{
    return m_data.filePath(QStringLiteral("repositories/") + repositoryId);
}

QByteArray ServerHarness::serverLog() const
{
    QFile log(m_data.filePath(QStringLiteral("server.log")));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

QStringList ServerHarness::temporaryFiles() const
{
    return QDir(m_data.filePath(QStringLiteral("tmp"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
}

HttpAnswer ServerHarness::send(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body,
    const QMap<QByteArray, QByteArray> &headers)
{
    QNetworkRequest request(QUrl(baseUrl() + pathAndQuery, QUrl::StrictMode));
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        request.setRawHeader(it.key(), it.value());
    }
    return waitForAnswer(m_network->sendCustomRequest(request, method, body));
}

HttpAnswer ServerHarness::sendMultipart(const QString &pathAndQuery, const QString &token,
    const QMap<QString, QString> &fields, const QString &fileName, const QByteArray &content)
{
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        QHttpPart part;
        part.setHeader(
            QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(it.key()));
        part.setBody(it.value().toUtf8());
        multipart->append(part);
    }
    if (!fileName.isEmpty()) {
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(fileName));
        file.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
        file.setBody(content);
        multipart->append(file);
    }
    QNetworkRequest request(QUrl(baseUrl() + pathAndQuery, QUrl::StrictMode));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply *reply = m_network->post(request, multipart);
    multipart->setParent(reply);
    return waitForAnswer(reply);
}

int ServerHarness::rawRequestStatus(const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(m_port));
    if (!socket.waitForConnected(10000)) {
        return 0;
    }
    socket.write(request);
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000)) {
        answer += socket.readAll();
    }
    answer += socket.readAll();
    // "HTTP/1.1 400 Bad Request"
    return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
}

HttpAnswer ServerHarness::login(const QString &email, const QString &password)
{
    QJsonObject body { { QStringLiteral("email"), email }, { QStringLiteral("password"), password },
        { QStringLiteral("serverUrl"), baseUrl() } };
    return send("POST", QStringLiteral("/api/auth/login"), QJsonDocument(body).toJson(QJsonDocument::Compact),
        { { "Content-Type", "application/json; charset=utf-8" } });
}

Session ServerHarness::sessionFor(const QString &email, const QString &password)
{
    addUser(email, password);
    const HttpAnswer answer = login(email, password);
    const QJsonObject object = QJsonDocument::fromJson(answer.body).object();
    if (answer.status != 200) {
        qWarning("Login of %s failed: %d %s", qPrintable(email), answer.status, answer.body.constData());
    }
    return Session { object.value(QStringLiteral("token")).toString(),
        object.value(QStringLiteral("user")).toObject().value(QStringLiteral("repositoryId")).toString(), email };
}

HttpAnswer ServerHarness::upload(
    const Session &session, const QString &path, const QByteArray &content, const QString &modified)
{
    QMap<QString, QString> fields { { QStringLiteral("path"), path } };
    if (!modified.isEmpty()) {
        fields.insert(QStringLiteral("modified"), modified);
    }
    return sendMultipart(QStringLiteral("/api/%1/files?device=windows").arg(session.repositoryId), session.token,
        fields, path.section(QLatin1Char('/'), -1), content);
}

HttpAnswer ServerHarness::authorized(
    const Session &session, const QByteArray &method, const QString &pathAndQuery, const QByteArray &body)
{
    return send(method, pathAndQuery, body, { { "Authorization", "Bearer " + session.token.toUtf8() } });
}

std::optional<QJsonArray> ServerHarness::listing(const Session &session, const QString &workspace)
{
    const HttpAnswer answer
        = authorized(session, "GET", QStringLiteral("/api/workspaces/by-name?name=") + encoded(workspace));
    if (answer.status != 200) {
        return std::nullopt;
    }
    return QJsonDocument::fromJson(gunzip(QByteArray::fromBase64(answer.body))).array();
}

QByteArray ServerHarness::gunzip(const QByteArray &compressed)
{
    z_stream stream {};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        return {};
    }
    QByteArray out;
    char buffer[16384];
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - stream.avail_out));
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

QString ServerHarness::encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace quillbay::test
