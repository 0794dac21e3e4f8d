#include "platform/ServiceLocator.h"
#include "platform/Exception.h"

#include <QtTest>

#include <memory>

using namespace quillbay;

namespace {
class Panel : public QObject
{
};
class OtherPanel : public QObject
{
};
struct PlainService
{
    int value = 0;
};
} // namespace

class ServiceLocatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registersAndFindsByType()
    {
        Panel panel;
        QVERIFY(!ServiceLocator::isRegistered<Panel>());
        ServiceLocator::registerInstance<Panel>(&panel);
        QVERIFY(ServiceLocator::isRegistered<Panel>());
        QCOMPARE(ServiceLocator::get<Panel>(), &panel);
        QVERIFY(!ServiceLocator::isRegistered<OtherPanel>());
        QVERIFY_THROWS_EXCEPTION(Exception, ServiceLocator::get<OtherPanel>());
    }

    void aSecondLiveObjectOfATypeIsRefused()
    {
        auto first = std::make_unique<OtherPanel>();
        ServiceLocator::registerInstance<OtherPanel>(first.get());
        OtherPanel second;
        QVERIFY_THROWS_EXCEPTION(Exception, ServiceLocator::registerInstance<OtherPanel>(&second));
        QCOMPARE(ServiceLocator::get<OtherPanel>(), first.get());
    }

    void aDestroyedObjectLeavesNoEntry()
    {
        // Left over by the test above: destroyed with its unique_ptr.
        QVERIFY(!ServiceLocator::isRegistered<OtherPanel>());
        QVERIFY_THROWS_EXCEPTION(Exception, ServiceLocator::get<OtherPanel>());

        // A panel made after the first one was destroyed registers as if it were the first.
        auto panel = std::make_unique<OtherPanel>();
        ServiceLocator::registerInstance<OtherPanel>(panel.get());
        QCOMPARE(ServiceLocator::get<OtherPanel>(), panel.get());
        panel.reset();
        QVERIFY(!ServiceLocator::isRegistered<OtherPanel>());
    }

    void plainObjectsStayRegistered()
    {
        static PlainService service { 7 };
        ServiceLocator::registerInstance<PlainService>(&service);
        QCOMPARE(ServiceLocator::get<PlainService>()->value, 7);
        PlainService another;
        QVERIFY_THROWS_EXCEPTION(Exception, ServiceLocator::registerInstance<PlainService>(&another));
    }
};

QTEST_GUILESS_MAIN(ServiceLocatorTest)

#include "ServiceLocatorTest.moc"
