#include "utils/FileUtils.h"
#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "services/sync/FileTransferOverlayController.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <memory>

using namespace quillbay;
using namespace quillbay::test;

namespace {

/** A layer that writes down every event it is given, one text per event. */
class RecordingLayer : public TransferOverlayLayer
{
public:
    QStringList events;

    void addTransfer(const QString &fileName, const QString &transferId, const QString &type, qint64 totalSize) override
    {
        events << QStringLiteral("add %1 %2 %3 %4").arg(fileName, transferId, type).arg(totalSize);
    }
    void updateProgress(qint64 bytesTransferred, const QString &transferId, qint64 totalSize) override
    {
        events << QStringLiteral("progress %1 %2 %3").arg(transferId).arg(bytesTransferred).arg(totalSize);
    }
    void removeTransfer(const QString &transferId) override { events << QStringLiteral("remove ") + transferId; }
    void clearAllTransfers() override { events << QStringLiteral("clear"); }
};

void sendEveryEvent()
{
    FileTransferOverlayController::addTransfer(
        QStringLiteral("W/big.bin"), QStringLiteral("upload_W/big.bin"), QStringLiteral("upload"), 300);
    FileTransferOverlayController::updateProgress(100, QStringLiteral("upload_W/big.bin"), 300);
    FileTransferOverlayController::removeTransfer(QStringLiteral("upload_W/big.bin"));
    FileTransferOverlayController::clearAllTransfers();
}

} // namespace

/** The size texts and file steps of the transfer code, and the controller between it and the overlay. */
class FileUtilsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatFileSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0 B");
        QTest::newRow("bytes") << qint64(500) << QStringLiteral("500 B");
        QTest::newRow("below a KB") << qint64(1023) << QStringLiteral("1023 B");
        QTest::newRow("one KB") << qint64(1024) << QStringLiteral("1.0 KB");
        QTest::newRow("one and a half KB") << qint64(1536) << QStringLiteral("1.5 KB");
        QTest::newRow("below a MB") << qint64(1048575) << QStringLiteral("1024.0 KB");
        QTest::newRow("one MB") << qint64(1048576) << QStringLiteral("1.0 MB");
        QTest::newRow("ten MB") << qint64(10485760) << QStringLiteral("10.0 MB");
        QTest::newRow("below a GB") << qint64(1073741823) << QStringLiteral("1024.0 MB");
        QTest::newRow("one GB") << qint64(1073741824) << QStringLiteral("1.0 GB");
        QTest::newRow("two GB") << qint64(2147483648) << QStringLiteral("2.0 GB");
        QTest::newRow("beyond 32 bits") << qint64(5) * 1073741824 + 536870912 << QStringLiteral("5.5 GB");
        QTest::newRow("three million bytes") << qint64(3000000) << QStringLiteral("2.9 MB");
    }
    void formatFileSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(FileUtils::formatFileSize(bytes), text);
    }

    void transferIdJoinsTypeAndPath()
    {
        QCOMPARE(FileUtils::getTransferId(QStringLiteral("upload"), QStringLiteral("Notes/video.mp4")),
            QStringLiteral("upload_Notes/video.mp4"));
        QCOMPARE(FileUtils::getTransferId(QStringLiteral("download"), QStringLiteral("W/a b_c.bin")),
            QStringLiteral("download_W/a b_c.bin"));
    }

    void ensureParentDirectoriesCreatesEveryMissingParent()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/a/b/c/file.bin");
        FileUtils::ensureParentDirectories(file);
        QVERIFY(QFileInfo(dir.path() + QStringLiteral("/a/b/c")).isDir());
        QVERIFY(!QFileInfo::exists(file));
        // An existing parent is left as it is.
        writeTestFile(dir.path() + QStringLiteral("/a/keep.txt"), "keep");
        FileUtils::ensureParentDirectories(dir.path() + QStringLiteral("/a/other.bin"));
        QCOMPARE(readTestFile(dir.path() + QStringLiteral("/a/keep.txt")), QByteArray("keep"));
    }

    void ensureParentDirectoriesFailsWhereAFileTakesTheParentsName()
    {
        QTemporaryDir dir;
        writeTestFile(dir.path() + QStringLiteral("/a"), "a file, not a folder");
        QVERIFY_THROWS_EXCEPTION(
            Exception, FileUtils::ensureParentDirectories(dir.path() + QStringLiteral("/a/b/c.bin")));
    }

    void saveBase64ToFileWritesTheDecodedBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("hello world");
        QTest::newRow("every byte value") << [] {
            QByteArray all;
            for (int i = 0; i < 256; ++i) {
                all.append(static_cast<char>(i));
            }
            return all;
        }();
    }
    void saveBase64ToFileWritesTheDecodedBytes()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/deep/er/file.bin");
        FileUtils::saveBase64ToFile(bytes.toBase64(), file);
        QCOMPARE(readTestFile(file), bytes);
        // Replaces what was there, shorter or not.
        FileUtils::saveBase64ToFile(QByteArray("xy").toBase64(), file);
        QCOMPARE(readTestFile(file), QByteArray("xy"));
    }

    void saveBase64ToFileRefusesTextThatIsNotBase64()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/file.bin");
        writeTestFile(file, "old");
        QVERIFY_THROWS_EXCEPTION(Exception, FileUtils::saveBase64ToFile("not*base64!", file));
        QCOMPARE(readTestFile(file), QByteArray("old"));
    }

    void withoutALayerTheControllerOnlyLogs()
    {
        QCOMPARE(FileTransferOverlayController::overlayState(), nullptr);
        ConsoleCapture console;
        sendEveryEvent();
        QCOMPARE(console.lines(),
            QStringList({ QStringLiteral("FileTransferOverlayController: addTransfer called - upload W/big.bin"),
                QStringLiteral("FileTransferOverlayController: Overlay state is null!"),
                QStringLiteral("FileTransferOverlayController: Overlay state is null for updateProgress!"),
                QStringLiteral("FileTransferOverlayController: removeTransfer called - upload_W/big.bin"),
                QStringLiteral("FileTransferOverlayController: Overlay state is null for removeTransfer!"),
                QStringLiteral("FileTransferOverlayController: clearAllTransfers called"),
                QStringLiteral("FileTransferOverlayController: Overlay state is null for clearAllTransfers!") }));
    }

    void aRegisteredLayerGetsEveryEvent()
    {
        RecordingLayer first;
        RecordingLayer second;
        ConsoleCapture console;
        FileTransferOverlayController::setOverlayState(&first);
        FileTransferOverlayController::setOverlayState(&second);
        sendEveryEvent();
        // The later registration replaces the earlier one.
        QVERIFY(first.events.isEmpty());
        QCOMPARE(second.events,
            QStringList({ QStringLiteral("add W/big.bin upload_W/big.bin upload 300"),
                QStringLiteral("progress upload_W/big.bin 100 300"), QStringLiteral("remove upload_W/big.bin"),
                QStringLiteral("clear") }));
        QCOMPARE(console.lines(),
            QStringList({ QStringLiteral("FileTransferOverlayController: Setting overlay state"),
                QStringLiteral("FileTransferOverlayController: Setting overlay state"),
                QStringLiteral("FileTransferOverlayController: addTransfer called - upload W/big.bin"),
                QStringLiteral("FileTransferOverlayController: removeTransfer called - upload_W/big.bin"),
                QStringLiteral("FileTransferOverlayController: clearAllTransfers called") }));
    }

    void aDestroyedLayerIsNoLongerCalled()
    {
        auto layer = std::make_unique<RecordingLayer>();
        RecordingLayer earlier;
        FileTransferOverlayController::setOverlayState(&earlier);
        FileTransferOverlayController::setOverlayState(layer.get());
        // A layer that is not the registered one going away leaves the registration alone.
        {
            RecordingLayer passing;
        }
        QCOMPARE(FileTransferOverlayController::overlayState(), layer.get());
        layer.reset();
        QCOMPARE(FileTransferOverlayController::overlayState(), nullptr);
        ConsoleCapture console;
        sendEveryEvent(); // would reach freed memory if the controller still held the layer
        QVERIFY(console.lines().contains(QStringLiteral("FileTransferOverlayController: Overlay state is null!")));
        QVERIFY(earlier.events.isEmpty());
    }
};

QTEST_GUILESS_MAIN(FileUtilsTest)
#include "FileUtilsTest.moc"
