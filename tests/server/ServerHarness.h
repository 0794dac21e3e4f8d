#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QMap>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace quillbay::test {

/** An HTTP answer read whole. */
struct HttpAnswer
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};

/** A logged-in account: its token and repository id. */
struct Session
{
    QString token;
    QString repositoryId;
    QString email;
};

/**
 * The real quillbay-server process on a free loopback port, with its data folder in a temporary
 * directory, and a small HTTP client for it. Everything the server logs goes to a file that tests
 * can read (serverLog) to check that nothing secret is written.
 */
class ServerHarness
{
public:
    explicit ServerHarness(QStringList extraServeArguments = {});
    ~ServerHarness();

    /** Adds an account through the command line, the password on standard input; the exit code. */
    int addUser(const QString &email, const QString &password, const QString &name = {});
    /** Starts serving; false (with a test failure message) when it does not come up. */
    bool start();
    void stop();

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QString wsUrl(const QString &token) const;
    QString dataFolder() const { return m_data.path(); }
    /** The server process's id while it runs (to pause it with a signal), else 0. */
    qint64 processId() const { return m_process.processId(); }
    /** The folder that holds one repository's workspaces. */
    QString repositoryFolder(const QString &repositoryId) const;
    QByteArray serverLog() const;
    /** Files left in the server's temporary folder. */
    QStringList temporaryFiles() const;

    HttpAnswer send(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {},
        const QMap<QByteArray, QByteArray> &headers = {});
    /** A multipart upload with the given fields and one file part (none when fileName is empty). */
    HttpAnswer sendMultipart(const QString &pathAndQuery, const QString &token, const QMap<QString, QString> &fields,
        const QString &fileName, const QByteArray &content);
    /**
     * Writes the bytes as they are to the server's port and reads until it closes the connection:
     * for requests an HTTP client would normalise first (dot segments). Only the status is read.
     */
    int rawRequestStatus(const QByteArray &request);
    HttpAnswer login(const QString &email, const QString &password);
    /** Adds the account if needed and logs in; fails the test when that does not work. */
    Session sessionFor(const QString &email, const QString &password = QStringLiteral("pass word"));

    /** POST Repo/files with the fields the client sends, and an optional "modified". */
    HttpAnswer upload(
        const Session &session, const QString &path, const QByteArray &content, const QString &modified = {});
    HttpAnswer authorized(
        const Session &session, const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {});
    /** The by-name listing decoded from base64 and gzip; none when the answer is not 200. */
    std::optional<QJsonArray> listing(const Session &session, const QString &workspace);

    static QByteArray gunzip(const QByteArray &compressed);
    /** Percent-encodes a query value the way the client does. */
    static QString encoded(const QString &value);

private:
    QTemporaryDir m_data;
    QStringList m_extraArguments;
    QProcess m_process;
    int m_port = 0;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace quillbay::test
