#pragma once

#include <QStringList>
#include <QTemporaryDir>

namespace quillbay::test {

/** Collects console lines while it lives, instead of writing them to standard error. */
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture &) = delete;
    ConsoleCapture &operator=(const ConsoleCapture &) = delete;

    QStringList lines() const { return m_lines; }
    /** Lines that start with the prefix. */
    QStringList linesStartingWith(const QString &prefix) const;
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
};

/**
 * A fresh temporary documents folder for the whole test process, installed as the documents
 * folder override. Services are process-wide, so one test executable uses one documents folder.
 */
class TestDocuments
{
public:
    TestDocuments();
    QString path() const { return m_dir.path(); }
    /** `{documents}/Quillbay Workspaces`. */
    QString workspacesFolder() const;

private:
    QTemporaryDir m_dir;
};

/** Writes a file with every missing parent folder; fails the running test on error. */
void writeTestFile(const QString &path, const QByteArray &content);
QByteArray readTestFile(const QString &path);

} // namespace quillbay::test
