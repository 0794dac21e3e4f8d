#include "app/QuillbayApplication.h"
#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "platform/Tasks.h"

#include <QCoroTimer>
#include <QTimer>
#include <QtTest>

using namespace quillbay;

namespace {

/** Throws from its event handler, as a faulty widget callback would. */
class ThrowingObject : public QObject
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User) {
            throw Exception(ErrorKind::Internal, QStringLiteral("handler broke"));
        }
        return QObject::event(event);
    }
};

QCoro::Task<void> failingTask()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw Exception(ErrorKind::Internal, QStringLiteral("task broke"));
}

} // namespace

/** Errors nothing handles are written to the console and the process goes on. */
class ErrorHooksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toolkitHookLogsErrorsFromEventHandlers()
    {
        test::ConsoleCapture console;
        ThrowingObject object;
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&object, &event);

        QCOMPARE(console.lines().size(), 2);
        QCOMPARE(console.lines().at(0), QStringLiteral("Exception: handler broke"));
        QVERIFY(console.lines().at(1).startsWith(QStringLiteral("Stack trace: ")));
        QVERIFY(console.lines().at(1).size() > QStringLiteral("Stack trace: ").size());

        // Still running: the next event is delivered as usual.
        bool delivered = false;
        QTimer::singleShot(0, &object, [&delivered] { delivered = true; });
        QTRY_VERIFY(delivered);
    }

    void platformHookLogsFailuresOfLaunchedTasks()
    {
        test::ConsoleCapture console;
        launch(this, failingTask());
        QTRY_COMPARE(console.lines().size(), 2);
        QCOMPARE(console.lines().at(0), QStringLiteral("Unhandled error: Exception: task broke"));
        QVERIFY(console.lines().at(1).startsWith(QStringLiteral("Stack trace: ")));
    }
};

int main(int argc, char *argv[])
{
    QuillbayApplication app(argc, argv);
    ErrorHooksTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ErrorHooksTest.moc"
