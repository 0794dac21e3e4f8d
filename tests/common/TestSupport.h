#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QFileDevice>
#include <QFuture>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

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
 * Collects the transient messages the services show through navigatorKey() while it lives, as
 * the window's snack bar would show them. It installs itself as the presenter when it is made;
 * once it is gone the key has no presenter again (unless another one was installed since).
 */
class MessageCapture
{
public:
    struct Message
    {
        QString text;
        bool isError = false;
    };

    MessageCapture();
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    QList<Message> messages() const { return m_messages; }
    /** The latest message; an empty one (no text, not an error) when none was shown. */
    Message last() const { return m_messages.isEmpty() ? Message {} : m_messages.last(); }
    void clear() { m_messages.clear(); }

private:
    // Bounds the presenter's life: the key lets go of the presenter when this is destroyed.
    QObject m_owner;
    QList<Message> m_messages;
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
/** A listing in the sync server's form: gzip (with its wrapper) of the bytes, then base64. */
QByteArray gzipThenBase64(const QByteArray &bytes);

/** Makes the entries below `root`: those ending in "/" as folders, the rest as files of a line of text. */
void makeTree(const QString &root, const QStringList &entries);

/**
 * Every file below `folder`, hidden ones too, as paths relative to it with "/" between the parts,
 * sorted. Folders themselves are not listed; a symbolic link to a file is, one to a folder is
 * neither listed nor entered.
 */
QStringList filesBelow(const QString &folder);

/**
 * Everything below `folder`, hidden entries too, keyed by the path relative to it with "/" between
 * the parts (as filesBelow gives it): a file maps to its bytes, a folder to "<folder>". A symbolic
 * link is listed by what it points to (a file's bytes, or "<folder>") but a linked folder is not
 * entered; a pipe or a dangling link is not listed. Two trees compare equal when they hold the same
 * folders and the same files with the same bytes.
 */
QMap<QString, QByteArray> treeBelow(const QString &folder);

/** Read, write and enter for the owner: what a locked file or folder is given back afterwards. */
inline constexpr QFileDevice::Permissions ownerAll
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
/** Read and enter, but no write, for the owner: a folder nothing can be created in. */
inline constexpr QFileDevice::Permissions ownerReadOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;

/**
 * For the `_data()` function of a test that locks a folder on the way through a walk: an int
 * column "permissions" (to give that folder) with a row for a folder that cannot be listed and one
 * for a folder that cannot be entered. Give the folder test::ownerAll again afterwards.
 */
void addLockedFolderRows();

/** The bytes of `tests/fixtures/{name}`; fails the running test when it cannot be read. */
QByteArray fixture(const QString &name);

/**
 * A readable account of how `actual` differs from `expected`, for a failure message: the first
 * differing line and column, then the differing lines of each ("- " expected, "+ " actual), long
 * lines cut down to the part around the difference. Empty when the two are equal.
 */
QByteArray describeDifference(const QByteArray &expected, const QByteArray &actual);

/**
 * Compares bytes with the golden file `tests/fixtures/{goldenName}`, exactly (golden files keep
 * the written form, without an added final newline). On a mismatch it fails the running test at
 * `file`:`line` with a line diff that points at the first differing column, and returns false.
 * Use it through QUILLBAY_COMPARE_GOLDEN, which also leaves the test function.
 */
bool compareWithGolden(const QByteArray &actual, const QString &goldenName, const char *file, int line);

/**
 * Holds the thread pool's only thread until `open()` (or the end of the scope), so that work
 * handed to the pool in between cannot have run yet, while work done in the call itself already
 * has. For tests of what shows while background work is still on its way.
 */
class HeldPool
{
public:
    HeldPool()
        : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        m_holder = QtConcurrent::run([this] {
            m_started.release();
            m_gate.acquire();
        });
        m_started.acquire();
    }
    ~HeldPool()
    {
        open();
        m_holder.waitForFinished();
        QThreadPool::globalInstance()->setMaxThreadCount(m_threads);
    }
    HeldPool(const HeldPool &) = delete;
    HeldPool &operator=(const HeldPool &) = delete;

    void open()
    {
        if (!m_opened) {
            m_opened = true;
            m_gate.release();
        }
    }

private:
    int m_threads;
    QSemaphore m_started;
    QSemaphore m_gate;
    QFuture<void> m_holder;
    bool m_opened = false;
};

/**
 * Whether `spy` has caught `count` emissions, waiting up to `timeout` milliseconds for the rest.
 * Work that is already done when it is awaited finishes inside the call that started it, so on a
 * busy machine the signal may come before any wait; `QSignalSpy::wait` alone would wait for one
 * more.
 */
bool waitForSignals(QSignalSpy &spy, int count = 1, int timeout = 5000);

/**
 * Whether file permissions stop this process: false for root and for a process whose
 * capabilities override them, where a locked folder locks nothing. Found out once by trying.
 */
bool permissionsAreEnforced();

/**
 * Runs a task to its end and gives what it threw (null when it succeeded). `QCoro::waitFor`
 * never returns for a task that throws, so tests that expect a failure wait through this.
 */
template<typename T> std::exception_ptr waitForFailure(QCoro::Task<T> &&task)
{
    // A task cannot carry an exception_ptr as its value: QCoro keeps its own in the same slot.
    struct Outcome
    {
        std::exception_ptr error;
    };
    QCoro::Task<T> running = std::move(task);
    const auto catching = [](QCoro::Task<T> &awaited) -> QCoro::Task<Outcome> {
        try {
            co_await awaited;
        } catch (...) {
            co_return Outcome { std::current_exception() };
        }
        co_return Outcome {};
    };
    return QCoro::waitFor(catching(running)).error;
}

} // namespace quillbay::test

/** Fails the test function, with a readable diff, unless `actual` equals the golden file. */
#define QUILLBAY_COMPARE_GOLDEN(actual, goldenName)                                                                    \
    do {                                                                                                               \
        if (!quillbay::test::compareWithGolden((actual), (goldenName), __FILE__, __LINE__)) {                          \
            return;                                                                                                    \
        }                                                                                                              \
    } while (false)

/**
 * Skips the test function (or data row) when file permissions cannot bite, as for root. For tests
 * of locked files and folders; scripts/test runs the suite again as an unprivileged user so they
 * run. With QUILLBAY_REQUIRE_PERMISSIONS set (that pass sets it) the skip is a failure instead.
 */
#define QUILLBAY_SKIP_IF_ROOT()                                                                                        \
    do {                                                                                                               \
        if (!quillbay::test::permissionsAreEnforced()) {                                                               \
            if (qEnvironmentVariableIsSet("QUILLBAY_REQUIRE_PERMISSIONS")) {                                           \
                QFAIL("file permissions do not stop this process, yet this run must test locked files");               \
            }                                                                                                          \
            QSKIP("running as root (or with rights that override file permissions): a locked folder locks nothing; "   \
                  "scripts/test runs the suite again as an unprivileged user");                                        \
        }                                                                                                              \
    } while (false)
