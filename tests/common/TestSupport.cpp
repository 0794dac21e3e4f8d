#include "common/TestSupport.h"

#include "platform/Console.h"
#include "platform/DocumentsFolder.h"
#include "platform/NavigatorKey.h"
#include "platform/Paths.h"

#include <zlib.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <algorithm>

namespace quillbay::test {

ConsoleCapture::ConsoleCapture()
{
    Console::setSink([this](const QString &line) { m_lines << line; });
}

ConsoleCapture::~ConsoleCapture()
{
    Console::setSink({});
}

QStringList ConsoleCapture::linesStartingWith(const QString &prefix) const
{
    QStringList found;
    for (const QString &line : m_lines) {
        if (line.startsWith(prefix)) {
            found << line;
        }
    }
    return found;
}

MessageCapture::MessageCapture()
{
    navigatorKey().setPresenter(&m_owner, [this](const QString &message, bool isError) {
        m_messages.append({ message, isError });
    });
}

TestDocuments::TestDocuments()
{
    if (!m_dir.isValid()) {
        qFatal("cannot create a temporary documents folder");
    }
    setDocumentsFolderOverride(QDir::toNativeSeparators(m_dir.path()));
}

QString TestDocuments::workspacesFolder() const
{
    return Paths::join(QDir::toNativeSeparators(m_dir.path()), QStringLiteral("Quillbay Workspaces"));
}

void writeTestFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        qFatal("cannot write test file %s", qPrintable(path));
    }
}

void makeTree(const QString &root, const QStringList &entries)
{
    for (const QString &entry : entries) {
        const QString path = root + QLatin1Char('/') + entry;
        if (!entry.endsWith(QLatin1Char('/'))) {
            writeTestFile(path, "text\n");
        } else if (!QDir().mkpath(path)) {
            qFatal("cannot make test folder %s", qPrintable(path));
        }
    }
}

QByteArray readTestFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

QStringList filesBelow(const QString &folder)
{
    const QDir base(folder);
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << base.relativeFilePath(it.next());
    }
    files.sort();
    return files;
}

QMap<QString, QByteArray> treeBelow(const QString &folder)
{
    const QDir base(folder);
    QMap<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        tree.insert(base.relativeFilePath(path), it.fileInfo().isDir() ? QByteArray("<folder>") : readTestFile(path));
    }
    return tree;
}

void addLockedFolderRows()
{
    QTest::addColumn<int>("permissions");
    QTest::newRow("cannot be listed") << int(QFile::WriteOwner | QFile::ExeOwner);
    QTest::newRow("cannot be entered") << int(QFile::ReadOwner | QFile::WriteOwner);
}

QByteArray fixture(const QString &name)
{
    const QString path = QStringLiteral(QUILLBAY_FIXTURES_DIR "/") + name;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QTest::qFail(qPrintable(QStringLiteral("cannot read the fixture %1").arg(path)), __FILE__, __LINE__);
        return QByteArray();
    }
    return file.readAll();
}

namespace {

constexpr qsizetype kShownLines = 12;
constexpr qsizetype kShownColumns = 100;

/**
 * A long line cut down to the part around `column`, so the difference stays on screen; control
 * bytes (a carriage return, a tab) written as \xNN so that they show.
 */
QByteArray around(const QByteArray &line, qsizetype column)
{
    const qsizetype start = std::max<qsizetype>(0, column - kShownColumns / 2);
    QByteArray shown = start > 0 ? "..." : "";
    for (const char byte : line.mid(start, kShownColumns)) {
        const auto code = static_cast<unsigned char>(byte);
        shown += code < 0x20 || code == 0x7f ? "\\x" + QByteArray::number(code, 16).rightJustified(2, '0')
                                             : QByteArray(1, byte);
    }
    if (start + kShownColumns < line.size()) {
        shown += "...";
    }
    return shown;
}

qsizetype firstDifference(const QByteArray &a, const QByteArray &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < common && a[i] == b[i]) {
        ++i;
    }
    return i;
}

} // namespace

QByteArray describeDifference(const QByteArray &expected, const QByteArray &actual)
{
    if (expected == actual) {
        return QByteArray();
    }
    // A text that ends with a line break has an empty last line, so the two still differ there.
    const QList<QByteArray> expectedLines = expected.split('\n');
    const QList<QByteArray> actualLines = actual.split('\n');
    qsizetype first = 0;
    while (first < expectedLines.size() && first < actualLines.size() && expectedLines[first] == actualLines[first]) {
        ++first;
    }
    // Lines the two end with in common are not shown either.
    qsizetype expectedEnd = expectedLines.size();
    qsizetype actualEnd = actualLines.size();
    while (expectedEnd > first && actualEnd > first && expectedLines[expectedEnd - 1] == actualLines[actualEnd - 1]) {
        --expectedEnd;
        --actualEnd;
    }

    const QByteArray expectedLine = first < expectedLines.size() ? expectedLines[first] : QByteArray();
    const QByteArray actualLine = first < actualLines.size() ? actualLines[first] : QByteArray();
    const qsizetype column = firstDifference(expectedLine, actualLine);
    QByteArray text = "first difference at line " + QByteArray::number(first + 1) + ", column "
        + QByteArray::number(column + 1) + " (- expected, + actual):\n";
    const auto show = [&text, column, first](const QList<QByteArray> &lines, qsizetype end, const char *mark) {
        for (qsizetype i = first; i < end && i < first + kShownLines; ++i) {
            text += mark + around(lines[i], i == first ? column : 0) + "\n";
        }
        if (end - first > kShownLines) {
            text += mark + QByteArray("(") + QByteArray::number(end - first - kShownLines) + " more lines)\n";
        }
    };
    show(expectedLines, expectedEnd, "- ");
    show(actualLines, actualEnd, "+ ");
    if (expected.endsWith('\n') != actual.endsWith('\n')) {
        text += expected.endsWith('\n') ? "the expected bytes end with a line break, the actual ones do not\n"
                                        : "the actual bytes end with a line break, the expected ones do not\n";
    }
    return text;
}

bool compareWithGolden(const QByteArray &actual, const QString &goldenName, const char *file, int line)
{
    const QString path = QStringLiteral(QUILLBAY_FIXTURES_DIR "/") + goldenName;
    QFile goldenFile(path);
    if (!goldenFile.open(QIODevice::ReadOnly)) {
        QTest::qFail(qPrintable(QStringLiteral("cannot read the golden file %1").arg(path)), file, line);
        return false;
    }
    const QByteArray golden = goldenFile.readAll();
    if (golden == actual) {
        return true;
    }
    const QByteArray message
        = "bytes differ from the golden file " + path.toUtf8() + "\n" + describeDifference(golden, actual);
    QTest::qFail(message.constData(), file, line);
    return false;
}

namespace {

/** Locks a folder the way the tests do and sees whether that stops this process. */
bool probePermissions()
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        qFatal("cannot create a temporary folder");
    }
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QDir().mkpath(locked);
    QFile::setPermissions(locked, ownerReadOnly);
    QFile probe(QDir(locked).filePath(QStringLiteral("probe")));
    const bool written = probe.open(QIODevice::WriteOnly);
    probe.close();
    QFile::setPermissions(locked, QFile::WriteOwner | QFile::ExeOwner);
    const bool listed
        = QDir(locked).entryList(QDir::Files).contains(QStringLiteral("probe")) || QDir(locked).isReadable();
    QFile::setPermissions(locked, ownerAll);
    return !written && !listed;
}

} // namespace

bool permissionsAreEnforced()
{
    static const bool enforced = probePermissions();
    return enforced;
}

bool waitForSignals(QSignalSpy &spy, int count, int timeout)
{
    QDeadlineTimer deadline(timeout);
    while (spy.count() < count && !deadline.hasExpired()) {
        spy.wait(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
    return spy.count() >= count;
}

QByteArray gzipThenBase64(const QByteArray &bytes)
{
    z_stream stream {};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        qFatal("deflateInit2 failed");
    }
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(bytes.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
        qFatal("deflate failed");
    }
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out.toBase64();
}

} // namespace quillbay::test
