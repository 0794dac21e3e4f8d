// The emoji table, the picker's search, its tiles and where it opens.

#include "common/TestSupport.h"
#include "widgets/emoji/EmojiButton.h"
#include "widgets/emoji/EmojiData.h"
#include "widgets/emoji/EmojiGrid.h"
#include "widgets/emoji/EmojiSelectionOverlay.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace quillbay;

namespace {
QString emoji(char32_t codePoint)
{
    return QString::fromUcs4(&codePoint, 1);
}
} // namespace

class EmojiPickerTest : public QObject
{
    Q_OBJECT

private:
    /** A window with a button at `anchorTop`, and a picker for it, shown and placed. */
    struct Host
    {
        QWidget window;
        QPushButton *anchor = nullptr;
        EmojiSelectionOverlay *picker = nullptr;
    };

    static std::unique_ptr<Host> openPicker(QSize windowSize, QRect anchorGeometry, const QString &current = {})
    {
        auto host = std::make_unique<Host>();
        host->window.resize(windowSize);
        host->anchor = new QPushButton("anchor", &host->window);
        host->anchor->setGeometry(anchorGeometry);
        host->window.show();
        host->picker = new EmojiSelectionOverlay(host->anchor, current, EmojiData::availableEmojis());
        host->picker->show();
        return host;
    }

private Q_SLOTS:
    void tableHoldsItsRowsInOrder()
    {
        const QStringList &all = EmojiData::availableEmojis();
        QCOMPARE(all.size(), 174);
        QCOMPARE(EmojiData::names().size(), 174);
        // Hand-picked rows first, then the ranges in code-point order.
        QCOMPARE(all.first(), emoji(0x2705));
        QCOMPARE(all.at(54), emoji(0x1F5DC));
        QCOMPARE(all.at(55), emoji(0x1F9ED));
        QCOMPARE(all.at(56), emoji(0x1F9F1));
        QCOMPARE(all.last(), emoji(0x1FAF6));
        for (const QString &each : all) {
            QCOMPARE(each.toUcs4().size(), 1); // one code point, no variation selector
        }
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 174);
    }

    void namesAnEmojiOrNothing_data()
    {
        QTest::addColumn<QString>("emoji");
        QTest::addColumn<QString>("name");
        QTest::newRow("first row") << emoji(0x2705) << "check mark";
        QTest::newRow("simplified name") << emoji(0x1F50F) << "locked pen";
        QTest::newRow("hammer wrench") << emoji(0x1F6E0) << "hammer wrench";
        QTest::newRow("first of the ranges") << emoji(0x1F9ED) << "compass";
        QTest::newRow("non-ASCII name") << emoji(0x1FA85) << QString::fromUtf8("piñata");
        QTest::newRow("last row") << emoji(0x1FAF6) << "heart hands";
        QTest::newRow("placeholder is not in the table") << emoji(0x1F60A) << QString();
        QTest::newRow("with a variation selector") << emoji(0x2705) + QChar(0xFE0F) << QString();
    }

    void namesAnEmojiOrNothing()
    {
        QFETCH(QString, emoji);
        QFETCH(QString, name);
        const std::optional<QString> found = EmojiData::getName(emoji);
        QCOMPARE(found.has_value(), !name.isNull());
        if (found) {
            QCOMPARE(*found, name);
        }
    }

    void searchFiltersByNameInTableOrder_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("book") << "book"
                              << QStringList { emoji(0x1F4D1), emoji(0x1F4D4), emoji(0x1F4D5), emoji(0x1F4D9),
                                     emoji(0x1F4DA), emoji(0x1F4D3), emoji(0x1F4D6), emoji(0x1F4D7), emoji(0x1F4D8) };
        QTest::newRow("upper case is lowered")
            << "LOCKED" << QStringList { emoji(0x1F512), emoji(0x1F513), emoji(0x1F50F), emoji(0x1F510) };
        QTest::newRow("the emoji itself is not searched") << emoji(0x2705) << QStringList {};
        QTest::newRow("spaces are kept") << " bolt" << QStringList { emoji(0x1F529) };
        QTest::newRow("nothing matches") << "zzz" << QStringList {};
    }

    void searchFiltersByNameInTableOrder()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        auto host = openPicker({ 800, 600 }, { 600, 40, 80, 30 });
        // Key clicks can type ASCII only; an emoji is pasted.
        bool ascii = true;
        for (QChar c : query) {
            ascii = ascii && c.unicode() < 0x80;
        }
        if (ascii) {
            QTest::keyClicks(host->picker->searchField(), query);
        } else {
            host->picker->searchField()->insert(query);
        }
        QCOMPARE(host->picker->shownEmojis(), expected);
        // The "×" tile stays first whatever the search leaves.
        EmojiGrid *grid = host->picker->grid();
        QCOMPARE(grid->tileCount(), expected.size() + 1);
        QCOMPARE(grid->tileEmoji(0), QString());

        host->picker->searchField()->clear();
        QCOMPARE(host->picker->shownEmojis(), EmojiData::availableEmojis());
    }

    void tilesChooseTheirEmojiAndCrossChoosesNone()
    {
        auto host = openPicker({ 800, 600 }, { 600, 40, 80, 30 }, emoji(0x1F4DD));
        QSignalSpy selected(host->picker, &EmojiSelectionOverlay::emojiSelected);
        QTRY_VERIFY(host->picker->isPlaced());
        EmojiGrid *grid = host->picker->grid();
        QCOMPARE(grid->current(), emoji(0x1F4DD));

        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->tileRect(3).center());
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->tileRect(0).center());
        QCOMPARE(selected.size(), 2);
        QCOMPARE(selected.at(0).at(0).toString(), emoji(0x2611)); // tile 3 is the table's third emoji
        QCOMPARE(selected.at(1).at(0).toString(), QString());
    }

    void currentEmojiTileIsHighlighted_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("highlightedTile");
        QTest::newRow("no icon lights the cross") << QString() << 0;
        QTest::newRow("an emoji lights its tile") << emoji(0x1F4DD) << 4;
    }

    void currentEmojiTileIsHighlighted()
    {
        QFETCH(QString, current);
        QFETCH(int, highlightedTile);
        auto host = openPicker({ 800, 600 }, { 600, 40, 80, 30 }, current);
        QTRY_VERIFY(host->picker->isPlaced());
        EmojiGrid *grid = host->picker->grid();
        const QImage image = grid->grab().toImage();
        const QColor accent = grid->palette().color(QPalette::Highlight);
        // A corner of the tile, away from the glyph, shows the fill.
        const auto cornerOf = [&](int tile) { return image.pixelColor(grid->tileRect(tile).topLeft() + QPoint(9, 9)); };
        const QColor lit = cornerOf(highlightedTile);
        const QColor other = cornerOf(highlightedTile == 0 ? 1 : 0);
        QVERIFY2(lit != other, qPrintable(lit.name()));
        if (highlightedTile == 0) {
            QCOMPARE(lit, accent);
        }
    }

    void opensBelowOrAboveItsAnchor_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QRect>("panel");
        // Right edges level; 5 pixels below, or 305 above the anchor's top without room below.
        QTest::newRow("room below") << QSize(800, 600) << QRect(600, 40, 80, 30) << QRect(330, 75, 350, 300);
        QTest::newRow("near the bottom") << QSize(800, 600) << QRect(600, 520, 80, 30) << QRect(330, 215, 350, 300);
        QTest::newRow("narrow window") << QSize(300, 600) << QRect(200, 40, 80, 30) << QRect(10, 75, 280, 300);
    }

    void opensBelowOrAboveItsAnchor()
    {
        QFETCH(QSize, window);
        QFETCH(QRect, anchor);
        QFETCH(QRect, panel);
        auto host = openPicker(window, anchor);
        QTRY_VERIFY(host->picker->isPlaced());
        QCOMPARE(host->picker->geometry(), QRect(QPoint(0, 0), window));
        QCOMPARE(host->picker->panel()->geometry(), panel);
    }

    void clickOutsideThePanelCloses()
    {
        auto host = openPicker({ 800, 600 }, { 600, 40, 80, 30 });
        QSignalSpy closed(host->picker, &EmojiSelectionOverlay::closeRequested);
        QSignalSpy selected(host->picker, &EmojiSelectionOverlay::emojiSelected);
        QTRY_VERIFY(host->picker->isPlaced());
        // On the panel's empty margin: nothing happens.
        QTest::mouseClick(host->picker, Qt::LeftButton, {}, host->picker->panel()->geometry().topLeft() + QPoint(3, 3));
        QCOMPARE(closed.size(), 0);
        QTest::mouseClick(host->picker, Qt::LeftButton, {}, QPoint(20, 580));
        QCOMPARE(closed.size(), 1);
        QCOMPARE(selected.size(), 0);
    }

    void unmeasuredAnchorShowsNothingAndAnyClickCloses()
    {
        auto host = openPicker({ 800, 600 }, { 600, 40, 80, 30 });
        host->anchor->hide();
        QSignalSpy closed(host->picker, &EmojiSelectionOverlay::closeRequested);
        host->picker->placePanel();
        QVERIFY(!host->picker->isPlaced());
        QVERIFY(host->picker->panel()->isHidden());
        QTest::mouseClick(host->picker, Qt::LeftButton, {}, QPoint(400, 300));
        QCOMPARE(closed.size(), 1);
    }

    void emojiButtonSizes_data()
    {
        QTest::addColumn<bool>("plain");
        QTest::addColumn<int>("size");
        QTest::addColumn<QSize>("expected");
        QTest::addColumn<QPoint>("emojiCentre");
        // Plain: 8 pixels of margin left of the emoji, which is centred in the tap area.
        QTest::newRow("plain, 30") << true << 30 << QSize(46, 48) << QPoint(23, 24);
        QTest::newRow("icon button, 20") << false << 20 << QSize(36, 36) << QPoint(18, 18);
    }

    void emojiButtonSizes()
    {
        QFETCH(bool, plain);
        QFETCH(int, size);
        QFETCH(QSize, expected);
        QFETCH(QPoint, emojiCentre);
        EmojiButton button(emoji(0x1F4DD), size, plain);
        QCOMPARE(button.size(), expected);
        QSignalSpy clicked(&button, &EmojiButton::clicked);
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
        // The emoji is drawn in colour: some pixel is neither transparent nor grey.
        const QImage image = button.grab().toImage();
        bool coloured = false;
        for (int y = 0; y < image.height() && !coloured; ++y) {
            for (int x = 0; x < image.width() && !coloured; ++x) {
                const QColor c = image.pixelColor(x, y);
                coloured = c.alpha() > 0 && (std::abs(c.red() - c.blue()) > 40 || std::abs(c.red() - c.green()) > 40);
            }
        }
        QVERIFY(coloured);

        // Where the emoji sits, measured on a symmetric one: the large red square.
        button.setEmoji(emoji(0x1F7E5));
        const QImage square = button.grab().toImage();
        QRect painted;
        for (int y = 0; y < square.height(); ++y) {
            for (int x = 0; x < square.width(); ++x) {
                const QColor c = square.pixelColor(x, y);
                if (c.alpha() > 0 && c.red() - c.blue() > 80) {
                    painted |= QRect(x, y, 1, 1);
                }
            }
        }
        QVERIFY(!painted.isEmpty());
        const QPointF centre = QRectF(painted).center();
        QVERIFY2(std::abs(centre.x() - emojiCentre.x()) <= 1 && std::abs(centre.y() - emojiCentre.y()) <= 1,
            qPrintable(QStringLiteral("painted at %1,%2").arg(centre.x()).arg(centre.y())));
    }
};

QTEST_MAIN(EmojiPickerTest)

#include "EmojiPickerTest.moc"
