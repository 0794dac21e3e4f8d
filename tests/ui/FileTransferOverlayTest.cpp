// The transfer cards in the window's bottom-right corner, driven through the controller as the
// transfer service drives them.

#include "widgets/sync/FileTransferOverlay.h"
#include "app/Quillbay.h"
#include "app/ThemeCrossFade.h"
#include "app/WindowLayers.h"
#include "common/TestSupport.h"
#include "platform/ServiceLocator.h"
#include "services/FileManager.h"
#include "services/ThemeService.h"
#include "services/sync/FileTransferOverlayController.h"
#include "theme/AppTheme.h"
#include "theme/ThemeInks.h"
#include "widgets/common/SnackBar.h"
#include "widgets/emoji/EmojiPainting.h"
#include "widgets/sync/TransferCard.h"
#include "widgets/sync/TransferProgressBar.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace quillbay;
using namespace quillbay::test;

namespace {

QString shownText(const TransferCard *card, const char *objectName)
{
    const auto *label = card->findChild<QLabel *>(QString::fromLatin1(objectName));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(objectName));
}

QImage pictureOf(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class FileTransferOverlayTest : public QObject
{
    Q_OBJECT

    TestDocuments m_documents;
    std::unique_ptr<Quillbay> m_window;

    ThemeService &themes() { return ThemeService::instance(); }
    FileTransferOverlay *overlay() const { return m_window->transferOverlay(); }

    void openWindow()
    {
        m_window = std::make_unique<Quillbay>();
        m_window->resize(1000, 700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    /** What the window shows, once the theme's cross-fade is over and pending layouts ran. */
    QImage windowPicture()
    {
        auto *fade = m_window->findChild<ThemeCrossFade *>();
        [&] { QVERIFY(QTest::qWaitFor([fade] { return !fade || !fade->isVisible(); }, 2000)); }();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        return m_window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    /** The cards in the window, top to bottom; cards being deleted are not among them. */
    QList<TransferCard *> shownCards() const
    {
        QList<TransferCard *> cards;
        for (TransferCard *card : m_window->findChildren<TransferCard *>()) {
            if (card->isVisible()) {
                cards << card;
            }
        }
        std::sort(cards.begin(), cards.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
        return cards;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCoro::waitFor(FileManager::instance().initialize());
        themes().initialize();
        if (!ServiceLocator::isRegistered<ThemeService>()) {
            ServiceLocator::registerInstance<ThemeService>(&themes());
        }
    }

    void init() { openWindow(); }

    void cleanup()
    {
        m_window.reset();
        themes().setCurrentTheme(themes().loadTheme("Dark"));
    }

    void theWindowRegistersItsLayerAboveThePanels()
    {
        m_window.reset();
        QCOMPARE(FileTransferOverlayController::overlayState(), nullptr);
        ConsoleCapture console;
        // Before there is a window, an event is only logged, and it is gone for good.
        FileTransferOverlayController::addTransfer("W/early.bin", "upload_W/early.bin", "upload", 100);
        QCOMPARE(console.lines().last(), QStringLiteral("FileTransferOverlayController: Overlay state is null!"));
        console.clear();
        openWindow();

        QVERIFY(overlay());
        QCOMPARE(FileTransferOverlayController::overlayState(), static_cast<TransferOverlayLayer *>(overlay()));
        QCOMPARE(console.linesStartingWith("FileTransferOverlay"),
            QStringList(
                { "FileTransferOverlay: initState called", "FileTransferOverlayController: Setting overlay state" }));
        // It covers the whole window, above the row of panels and below the transient messages.
        QCOMPARE(overlay()->geometry(), m_window->rect());
        const QObjectList layers = m_window->children();
        auto *mainLayer = m_window->findChild<MainLayer *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(layers.indexOf(mainLayer) < layers.indexOf(overlay()));
        QVERIFY(layers.indexOf(overlay()) < layers.indexOf(m_window->snackBar()));
        // Nothing to show yet: it takes no room from the panels.
        QVERIFY(!overlay()->isVisible());
        QVERIFY(overlay()->transferIds().isEmpty());
        QVERIFY(m_window->findChildren<TransferCard *>().isEmpty());
        m_window->resize(1100, 760);
        QCOMPARE(overlay()->geometry(), m_window->rect());
    }

    void aCardShowsTheTransfer_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<qint64>("totalSize");
        // Progress events in order, each with the bytes done and the total it brings.
        QTest::addColumn<QList<qint64>>("updateBytes");
        QTest::addColumn<QList<qint64>>("updateTotals");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<int>("progress");

        const QString up = QStringLiteral("\U0001F4E4");
        const QString down = QStringLiteral("\U0001F4E5");
        QTest::newRow("upload just added") << "upload"
                                           << "Notes/Video/holiday.mp4" << qint64(10485760) << QList<qint64>()
                                           << QList<qint64>() << "Uploading" << up << "holiday.mp4"
                                           << "0 B / 10.0 MB" << 0;
        QTest::newRow("upload after its first block") << "upload"
                                                      << "Notes/big.bin" << qint64(3000000) << QList<qint64>({ 65536 })
                                                      << QList<qint64>({ 3000000 }) << "Uploading" << up << "big.bin"
                                                      << "64.0 KB / 2.9 MB" << 2;
        QTest::newRow("download of three blocks, done")
            << "download"
            << "Work/Reports/q4.zip" << qint64(150000) << QList<qint64>({ 65536, 131072, 150000 })
            << QList<qint64>({ 150000, 150000, 150000 }) << "Downloading" << down << "q4.zip"
            << "146.5 KB / 146.5 KB" << 100;
        QTest::newRow("a half rounds up") << "download"
                                          << "W/half.txt" << qint64(200) << QList<qint64>({ 1 })
                                          << QList<qint64>({ 200 }) << "Downloading" << down << "half.txt"
                                          << "1 B / 200 B" << 1;
        QTest::newRow("99.5 rounds up to 100")
            << "upload"
            << "W/a" << qint64(200) << QList<qint64>({ 199 }) << QList<qint64>({ 200 }) << "Uploading" << up << "a"
            << "199 B / 200 B" << 100;
        QTest::newRow("below a half rounds down")
            << "upload"
            << "W/b" << qint64(1000) << QList<qint64>({ 4 }) << QList<qint64>({ 1000 }) << "Uploading" << up << "b"
            << "4 B / 1000 B" << 0;
        QTest::newRow("a new total counts from then on")
            << "upload"
            << "W/c" << qint64(1000) << QList<qint64>({ 500 }) << QList<qint64>({ 2000 }) << "Uploading" << up << "c"
            << "500 B / 2.0 KB" << 25;
        QTest::newRow("a total of 0 keeps the progress") << "download"
                                                         << "W/d" << qint64(1000) << QList<qint64>({ 500, 600 })
                                                         << QList<qint64>({ 1000, 0 }) << "Downloading" << down << "d"
                                                         << "600 B / 0 B" << 50;
        QTest::newRow("more than the total fills the bar, no further")
            << "download"
            << "W/e" << qint64(1000) << QList<qint64>({ 1500 }) << QList<qint64>({ 1000 }) << "Downloading" << down
            << "e"
            << "1.5 KB / 1000 B" << 100;
        QTest::newRow("a name without folders")
            << "upload"
            << "report.pdf" << qint64(1073741824) << QList<qint64>({ 1073741824 / 2 }) << QList<qint64>({ 1073741824 })
            << "Uploading" << up << "report.pdf"
            << "512.0 MB / 1.0 GB" << 50;
    }
    void aCardShowsTheTransfer()
    {
        QFETCH(QString, type);
        QFETCH(QString, fileName);
        QFETCH(qint64, totalSize);
        QFETCH(QList<qint64>, updateBytes);
        QFETCH(QList<qint64>, updateTotals);
        QFETCH(QString, title);
        QFETCH(QString, glyph);
        QFETCH(QString, name);
        QFETCH(QString, bytes);
        QFETCH(int, progress);

        const QString id = type + QLatin1Char('_') + fileName;
        FileTransferOverlayController::addTransfer(fileName, id, type, totalSize);
        for (qsizetype i = 0; i < updateBytes.size(); ++i) {
            FileTransferOverlayController::updateProgress(updateBytes[i], id, updateTotals[i]);
        }

        QCOMPARE(shownCards().size(), 1);
        TransferCard *card = shownCards().first();
        QCOMPARE(card, overlay()->card(id));
        QCOMPARE(shownText(card, "TransferCardTitle"), title);
        QCOMPARE(shownText(card, "TransferCardName"), name);
        QCOMPARE(shownText(card, "TransferCardBytes"), bytes);
        QCOMPARE(shownText(card, "TransferCardPercent"), QStringLiteral("%1%").arg(progress));
        QCOMPARE(card->findChild<TransferProgressBar *>()->progress(), progress);
        const QLabel *glyphLabel = card->findChild<QLabel *>("TransferCardGlyph");
        QCOMPARE(pictureOf(glyphLabel->pixmap()),
            pictureOf(emojiPixmap(glyph, TransferCard::glyphSize, card->devicePixelRatioF())));
        QVERIFY(card->findChild<QToolButton *>("TransferCardClose")->isVisible());

        const auto info = overlay()->transfer(id);
        QVERIFY(info);
        QCOMPARE(info->type, type);
        QCOMPARE(info->fileName, fileName);
        QCOMPARE(info->progress, progress);
        QCOMPARE(info->totalSize, updateTotals.isEmpty() ? totalSize : updateTotals.last());
    }

    void theConsoleFollowsEveryEvent()
    {
        ConsoleCapture console;
        FileTransferOverlayController::addTransfer("Notes/a.bin", "upload_Notes/a.bin", "upload", 3000000);
        FileTransferOverlayController::updateProgress(65536, "upload_Notes/a.bin", 3000000);
        FileTransferOverlayController::updateProgress(10, "download_Notes/other.bin", 100);
        FileTransferOverlayController::addTransfer("Notes/b.bin", "download_Notes/b.bin", "download", 20000000);
        FileTransferOverlayController::removeTransfer("upload_Notes/a.bin");
        FileTransferOverlayController::removeTransfer("upload_Notes/never.bin");
        FileTransferOverlayController::clearAllTransfers();

        QCOMPARE(console.lines(),
            QStringList({
                "FileTransferOverlayController: addTransfer called - upload Notes/a.bin",
                "FileTransferOverlay: Adding transfer - upload Notes/a.bin (3000000 bytes)",
                "FileTransferOverlay: Active transfers count: 1",
                "FileTransferOverlay: Updated progress for upload_Notes/a.bin - 2%",
                "FileTransferOverlay: Transfer not found for id: download_Notes/other.bin",
                "FileTransferOverlayController: addTransfer called - download Notes/b.bin",
                "FileTransferOverlay: Adding transfer - download Notes/b.bin (20000000 bytes)",
                "FileTransferOverlay: Active transfers count: 2",
                "FileTransferOverlayController: removeTransfer called - upload_Notes/a.bin",
                "FileTransferOverlay: Removing transfer upload_Notes/a.bin",
                "FileTransferOverlay: Active transfers count: 1",
                "FileTransferOverlayController: removeTransfer called - upload_Notes/never.bin",
                "FileTransferOverlay: Removing transfer upload_Notes/never.bin",
                "FileTransferOverlay: Active transfers count: 1",
                "FileTransferOverlayController: clearAllTransfers called",
                "FileTransferOverlay: Clearing all transfers",
            }));
    }

    void cardsStackInTheBottomRightCorner()
    {
        for (const char *name : { "W/one.bin", "W/two.bin", "W/three.bin" }) {
            FileTransferOverlayController::addTransfer(name, QStringLiteral("upload_") + name, "upload", 20000000);
        }
        FileTransferOverlayController::updateProgress(10000000, "upload_W/two.bin", 20000000);

        const auto checkColumn = [this](const QStringList &names) {
            const QList<TransferCard *> cards = shownCards();
            QCOMPARE(cards.size(), names.size());
            for (qsizetype i = 0; i < cards.size(); ++i) {
                QCOMPARE(shownText(cards[i], "TransferCardName"), names[i]);
                QCOMPARE(cards[i]->width(), TransferCard::maximumWidth);
                QCOMPARE(cards[i]->geometry().right() + 1, m_window->width() - FileTransferOverlay::edgeMargin);
                if (i > 0) {
                    QCOMPARE(cards[i]->y() - (cards[i - 1]->geometry().bottom() + 1), FileTransferOverlay::cardSpacing);
                }
            }
            QCOMPARE(cards.last()->geometry().bottom() + 1, m_window->height() - FileTransferOverlay::edgeMargin);
        };
        checkColumn({ "one.bin", "two.bin", "three.bin" });
        if (QTest::currentTestFailed()) {
            return;
        }

        // Added again under the same id: the card keeps its place and starts over.
        FileTransferOverlayController::addTransfer("W/two.bin", "upload_W/two.bin", "upload", 20000000);
        checkColumn({ "one.bin", "two.bin", "three.bin" });
        QCOMPARE(shownText(overlay()->card("upload_W/two.bin"), "TransferCardPercent"), QStringLiteral("0%"));
        QCOMPARE(
            overlay()->transferIds(), QList<QString>({ "upload_W/one.bin", "upload_W/two.bin", "upload_W/three.bin" }));

        // The others close up when one goes, and the column follows the window's corner.
        FileTransferOverlayController::removeTransfer("upload_W/two.bin");
        checkColumn({ "one.bin", "three.bin" });
        m_window->resize(1200, 780);
        checkColumn({ "one.bin", "three.bin" });
    }

    void theCloseIconDropsOnlyTheCard()
    {
        FileTransferOverlayController::addTransfer("W/a.bin", "upload_W/a.bin", "upload", 20000000);
        FileTransferOverlayController::addTransfer("W/b.bin", "download_W/b.bin", "download", 20000000);
        QPointer<TransferCard> closed = overlay()->card("upload_W/a.bin");
        QVERIFY(closed);

        QTest::mouseClick(closed->findChild<QToolButton *>("TransferCardClose"), Qt::LeftButton);
        QTRY_VERIFY(!closed);
        QCOMPARE(overlay()->transferIds(), QList<QString>({ "download_W/b.bin" }));
        QCOMPARE(shownCards().size(), 1);

        // The transfer goes on; what it reports later finds no card and makes none.
        ConsoleCapture console;
        FileTransferOverlayController::updateProgress(65536, "upload_W/a.bin", 20000000);
        QCOMPARE(console.lines(), QStringList({ "FileTransferOverlay: Transfer not found for id: upload_W/a.bin" }));
        QCOMPARE(shownCards().size(), 1);
        QCOMPARE(shownText(shownCards().first(), "TransferCardName"), QStringLiteral("b.bin"));
    }

    void noCardIsLeftOnceTransfersEnd_data()
    {
        QTest::addColumn<bool>("clearAll");
        QTest::newRow("each removed") << false;
        QTest::newRow("all cleared") << true;
    }
    void noCardIsLeftOnceTransfersEnd()
    {
        QFETCH(bool, clearAll);
        FileTransferOverlayController::addTransfer("W/a.bin", "upload_W/a.bin", "upload", 100);
        FileTransferOverlayController::addTransfer("W/b.bin", "download_W/b.bin", "download", 100);
        FileTransferOverlayController::updateProgress(100, "upload_W/a.bin", 100);
        QVERIFY(overlay()->isVisible());
        if (clearAll) {
            FileTransferOverlayController::clearAllTransfers();
        } else {
            FileTransferOverlayController::removeTransfer("upload_W/a.bin");
            FileTransferOverlayController::removeTransfer("download_W/b.bin");
        }
        QVERIFY(overlay()->transferIds().isEmpty());
        QVERIFY(!overlay()->isVisible());
        QTRY_VERIFY(m_window->findChildren<TransferCard *>().isEmpty());
        // The corner shows the panels again.
        const QPoint corner(m_window->width() - 40, m_window->height() - 40);
        QWidget *under = m_window->childAt(corner);
        QVERIFY(under);
        QVERIFY(under != overlay() && !overlay()->isAncestorOf(under));
    }

    void pressesBesideTheCardsReachThePanels()
    {
        FileTransferOverlayController::addTransfer("W/a.bin", "upload_W/a.bin", "upload", 100);
        TransferCard *card = overlay()->card("upload_W/a.bin");
        const QRect cardArea = card->geometry();
        QVERIFY(overlay()->isVisible());

        const QWidget *onCard = m_window->childAt(cardArea.center());
        QVERIFY(onCard == card || card->isAncestorOf(onCard));
        for (const QPoint beside : { QPoint(cardArea.left() - 40, cardArea.center().y()),
                 QPoint(cardArea.center().x(), cardArea.top() - 40), QPoint(200, 200) }) {
            const QWidget *under = m_window->childAt(beside);
            QVERIFY2(under, qPrintable(QStringLiteral("%1,%2").arg(beside.x()).arg(beside.y())));
            QVERIFY2(under != overlay() && !overlay()->isAncestorOf(under),
                qPrintable(QString::fromLatin1(under->metaObject()->className())));
        }
    }

    void aLongNameIsCutWithAnEllipsis()
    {
        const QString longName = QString(120, QLatin1Char('x')) + QStringLiteral(".mp4");
        FileTransferOverlayController::addTransfer("W/" + longName, "download_W/long", "download", 100);
        const auto *label = overlay()->card("download_W/long")->findChild<QLabel *>("TransferCardName");
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        QVERIFY(label->text().size() < longName.size());
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
        QCOMPARE(label->toolTip(), longName);
        QCOMPARE(label->height(), label->fontMetrics().height());
    }

    void cardsFollowTheTheme_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("Dark, then Light") << "Dark"
                                          << "Light";
        QTest::newRow("Light, then Dark") << "Light"
                                          << "Dark";
    }
    void cardsFollowTheTheme()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        themes().setCurrentTheme(themes().loadTheme(first));
        FileTransferOverlayController::addTransfer("W/a.bin", "upload_W/a.bin", "upload", 1000);
        FileTransferOverlayController::updateProgress(600, "upload_W/a.bin", 1000);

        for (const QString &theme : { first, second }) {
            themes().setCurrentTheme(themes().loadTheme(theme));
            const ThemeModel model = themes().loadTheme(theme);
            const QImage picture = windowPicture();
            TransferCard *card = overlay()->card("upload_W/a.bin");
            const QRect area = card->geometry();
            const QColor container = QColor::fromRgba(model.containerColor);
            // The card's padding, just inside its rounded corner.
            QCOMPARE(QColor(picture.pixel(area.left() + 10, area.top() + 4)), container);
            QCOMPARE(QColor(picture.pixel(area.right() - 10, area.bottom() - 3)), container);

            // The bar: filled in the accent (or the theme colour nearest it that shows on the card)
            // up to 60 %, then the faint track.
            const auto *bar = card->findChild<TransferProgressBar *>();
            const QPoint barAt = bar->mapTo(m_window.get(), QPoint(0, TransferProgressBar::barHeight / 2));
            const QColor filled(picture.pixel(barAt + QPoint(bar->width() * 3 / 10, 0)));
            const QColor track(picture.pixel(barAt + QPoint(bar->width() * 9 / 10, 0)));
            QVERIFY2(contrastRatio(filled, container) >= markContrast, qPrintable(filled.name()));
            QVERIFY(filled != track);
            QColor expectedTrack = QColor::fromRgba(model.textPrimary);
            expectedTrack.setAlphaF(0.10);
            const QColor trackShould = composite(expectedTrack, container);
            QVERIFY2(std::abs(track.red() - trackShould.red()) <= 2
                    && std::abs(track.green() - trackShould.green()) <= 2
                    && std::abs(track.blue() - trackShould.blue()) <= 2,
                qPrintable(track.name() + " " + trackShould.name()));
        }
    }
};

QTEST_MAIN(FileTransferOverlayTest)
#include "FileTransferOverlayTest.moc"
