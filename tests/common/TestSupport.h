#pragma once

#include <QCoroTask>
#include <QStringList>
#include <QTemporaryDir>

#include <exception>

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

/**
 * Runs a task to its end and gives what it threw (null when it succeeded). `QCoro::waitFor`
 * never returns for a task that throws, so tests that expect a failure wait through this.
 */
template<typename T>
std::exception_ptr waitForFailure(QCoro::Task<T> &&task)
{
    // A task cannot carry an exception_ptr as its value: QCoro keeps its own in the same slot.
    struct Outcome {
        std::exception_ptr error;
    };
    QCoro::Task<T> running = std::move(task);
    const auto catching = [](QCoro::Task<T> &awaited) -> QCoro::Task<Outcome> {
        try {
            co_await awaited;
        } catch (...) {
            co_return Outcome {std::current_exception()};
        }
        co_return Outcome {};
    };
    return QCoro::waitFor(catching(running)).error;
}

} // namespace quillbay::test
