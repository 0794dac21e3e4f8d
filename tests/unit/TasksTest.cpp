// Coroutines tied to their owners: a task whose owner is destroyed while it waits never runs
// its code after the wait, and ends without an "Unhandled error" line.

#include "platform/Tasks.h"
#include "common/TestSupport.h"
#include "platform/Background.h"
#include "platform/Exception.h"

#include <QCoroTimer>
#include <QSemaphore>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <memory>

using namespace quillbay;

namespace {

QCoro::Task<int> answerAfter(std::chrono::milliseconds delay, int answer)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await timer;
    co_return answer;
}

QCoro::Task<void> failAfterAWait()
{
    co_await answerAfter(std::chrono::milliseconds(1), 0);
    throw Exception(ErrorKind::Network, QStringLiteral("the server went away"));
}

/** Stands for a widget whose coroutine writes into its own members after a wait. */
class Owner : public QObject
{
public:
    explicit Owner(bool *resumed)
        : m_resumed(resumed)
    {
    }

    QCoro::Task<void> work(std::chrono::milliseconds delay)
    {
        const int answer = co_await whileAlive(this, answerAfter(delay, 42));
        m_result = answer;
        *m_resumed = true;
    }

    // The work waits for the gate, so the owner can be destroyed while it runs: finished at
    // once, the await would go on without suspending.
    QCoro::Task<void> workInBackground(std::shared_ptr<QSemaphore> gate)
    {
        const auto compute = [gate] {
            gate->acquire();
            return 7;
        };
        const int answer = co_await whileAlive(this, runInBackground(compute));
        m_result = answer;
        *m_resumed = true;
    }

    // The same, with work that fails: the owner must not be touched on the way out either, as
    // a caller that catches the failure would do.
    QCoro::Task<void> failingInBackground(std::shared_ptr<QSemaphore> gate)
    {
        const auto compute = [gate]() -> int {
            gate->acquire();
            throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot list folder /gone"));
        };
        try {
            const int answer = co_await whileAlive(this, runInBackground(compute));
            m_result = answer;
        } catch (const Exception &error) {
            if (error.kind() == ErrorKind::Cancelled) {
                throw;
            }
            *m_resumed = true;
        }
    }

    int result() const { return m_result; }

private:
    bool *m_resumed = nullptr;
    int m_result = 0;
};

} // namespace

class TasksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aLiveOwnerGetsTheResult()
    {
        bool resumed = false;
        Owner owner(&resumed);
        QCoro::waitFor(owner.work(std::chrono::milliseconds(1)));
        QVERIFY(resumed);
        QCOMPARE(owner.result(), 42);
    }

    void aDestroyedOwnerIsNeverResumedInto_data()
    {
        QTest::addColumn<QString>("awaiting");
        QTest::newRow("awaiting a task") << "task";
        QTest::newRow("awaiting background work") << "background";
        QTest::newRow("awaiting background work that fails") << "failing";
    }

    void aDestroyedOwnerIsNeverResumedInto()
    {
        QFETCH(QString, awaiting);
        test::ConsoleCapture console;
        bool resumed = false;
        auto owner = std::make_unique<Owner>(&resumed);
        Owner *raw = owner.get();
        const auto gate = std::make_shared<QSemaphore>();
        launch(raw,
            awaiting == "task"          ? raw->work(std::chrono::milliseconds(20))
                : awaiting == "failing" ? raw->failingInBackground(gate)
                                        : raw->workInBackground(gate));
        owner.reset();
        gate->release();

        // Let the awaited work finish and the guarded coroutine run to its end.
        bool later = false;
        QTimer::singleShot(60, [&later] { later = true; });
        QTRY_VERIFY(later);
        QVERIFY(!resumed);
        QVERIFY2(console.lines().isEmpty(), qPrintable(console.lines().join(QLatin1Char('\n'))));
    }

    void whileAliveEndsWithACancelledError()
    {
        bool resumed = false;
        auto owner = std::make_unique<Owner>(&resumed);
        QCoro::Task<void> running = owner->work(std::chrono::milliseconds(5));
        owner.reset();
        const std::exception_ptr failure = test::waitForFailure(std::move(running));
        QVERIFY(failure);
        QCOMPARE(errorKind(failure), ErrorKind::Cancelled);
        QVERIFY(!resumed);
    }

    void launchReportsOtherFailuresWithTheirKind()
    {
        test::ConsoleCapture console;
        QObject owner;
        launch(&owner, failAfterAWait());
        QTRY_COMPARE(console.lines().size(), 2);
        QCOMPARE(console.lines().at(0), QStringLiteral("Unhandled error: Exception: the server went away"));

        const std::exception_ptr failure = test::waitForFailure(failAfterAWait());
        QCOMPARE(errorKind(failure), ErrorKind::Network);
        QCOMPARE(errorMessage(failure), QStringLiteral("the server went away"));
    }

    void foreignErrorsAreInternal()
    {
        const std::exception_ptr failure = std::make_exception_ptr(std::runtime_error("bad"));
        QCOMPARE(errorKind(failure), ErrorKind::Internal);
        QCOMPARE(errorText(failure), QStringLiteral("bad"));
    }
};

QTEST_GUILESS_MAIN(TasksTest)

#include "TasksTest.moc"
