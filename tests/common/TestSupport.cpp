#include "common/TestSupport.h"

#include "platform/Console.h"
#include "platform/DocumentsFolder.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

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

QByteArray readTestFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

} // namespace quillbay::test
