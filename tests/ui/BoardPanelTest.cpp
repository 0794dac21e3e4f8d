#include "views/boardPanel/BoardPanel.h"
#include "platform/Paths.h"
#include "platform/ServiceLocator.h"
#include "services/FileManager.h"
#include "theme/AppTheme.h"
#include "views/contentPanel/ContentPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace quillbay;

namespace {

const QColor kBesideColour(20, 160, 90);

/** Stands for the folder's file tree: remembers the folder it was made for. */
class FolderView : public QLabel
{
public:
    FolderView(QString folder, QWidget *parent)
        : QLabel(folder, parent)
        , m_folder(std::move(folder))
    {
        setMinimumHeight(40);
    }

    QString m_folder;
};

} // namespace

/**
 * The board panel on its own in a row, with a widget beside it that shows whether the board
 * draws past its width, and the content panel it closes files of.
 */
class BoardPanelTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_row;
    BoardPanel *m_board = nullptr;
    ContentPanel *m_content = nullptr;

    FolderView *folderView() const
    {
        auto *scroll = m_board->findChild<QScrollArea *>("BoardScroll");
        return scroll && scroll->widget() ? scroll->widget()->findChild<FolderView *>() : nullptr;
    }

    QLabel *header() const { return m_board->findChild<QLabel *>("BoardHeader"); }

    QString folder(const QString &name) const { return Paths::join(Paths::join("/w", "ws"), name); }

private Q_SLOTS:
    void init()
    {
        BoardPanel::setFolderViewFactory(
            [](const QString &folder, QWidget *parent) { return new FolderView(folder, parent); });
        m_row = std::make_unique<QWidget>();
        auto *layout = new QHBoxLayout(m_row.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_board = new BoardPanel(m_row.get());
        auto *beside = new QWidget(m_row.get());
        beside->setAutoFillBackground(true);
        QPalette colours = beside->palette();
        colours.setColor(QPalette::Window, kBesideColour);
        beside->setPalette(colours);
        m_content = new ContentPanel(m_row.get());
        layout->addWidget(m_board);
        layout->addWidget(beside, 1);
        layout->addWidget(m_content, 1);
        m_row->resize(800, 400);
        m_row->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_row.get()));
    }

    void cleanup()
    {
        m_row.reset();
        BoardPanel::setFolderViewFactory(nullptr);
    }

    void startsShutAndRegistered()
    {
        QCOMPARE(ServiceLocator::get<BoardPanel>(), m_board);
        QVERIFY(!m_board->isOpen());
        QVERIFY(m_board->shownFolder().isEmpty());
        QCOMPARE(m_board->width(), 0);
        QVERIFY(!m_board->findChild<QWidget *>("BoardContent")->isVisible());
        m_row.reset();
        QVERIFY(!ServiceLocator::isRegistered<BoardPanel>());
    }

    void loadBoardFoldersOpensOnTheFolder()
    {
        const QString notes = folder("Notes");
        m_board->loadBoardFolders(notes);
        QVERIFY(m_board->isOpen());
        QCOMPARE(m_board->shownFolder(), notes);
        QCOMPARE(header()->text(), QStringLiteral("Notes"));
        QCOMPARE(header()->height(), 50);
        QVERIFY(header()->alignment() & Qt::AlignCenter);
        QCOMPARE(m_board->findChild<QWidget *>("BoardLine")->height(), 1);
        QTRY_COMPARE(m_board->width(), 200);

        FolderView *view = folderView();
        QVERIFY(view);
        QCOMPARE(view->m_folder, notes);
        QVERIFY(view->isVisible());
        // The view sits inside the padding of the scrolling area.
        QCOMPARE(view->pos(), QPoint(8, 8));
        QCOMPARE(view->width(), view->parentWidget()->width() - 16);
        // Below the view the body's colour shows, not the scroll area's own fill.
        const QImage shot = m_board->grab().toImage();
        QCOMPARE(shot.pixelColor(100, 300).rgb(), customColors().containerColor.rgb());
    }

    void anotherFolderGetsAFreshView()
    {
        m_board->loadBoardFolders(folder("A"));
        QPointer<FolderView> first = folderView();
        QVERIFY(first);
        m_board->loadBoardFolders(folder("A"));
        QCOMPARE(folderView(), first.data());

        m_board->loadBoardFolders(folder("B"));
        QCOMPARE(header()->text(), QStringLiteral("B"));
        QVERIFY(folderView());
        QCOMPARE(folderView()->m_folder, folder("B"));
        QTRY_VERIFY(first.isNull());
    }

    void bodyIsEmptyWithoutAFactory()
    {
        BoardPanel::setFolderViewFactory(nullptr);
        m_board->loadBoardFolders(folder("Notes"));
        QCOMPARE(header()->text(), QStringLiteral("Notes"));
        QVERIFY(!folderView());
        QTRY_COMPARE(m_board->width(), 200);
    }

    void toggleWithoutAFolderShowsAnEmptyBoard()
    {
        m_board->toggle();
        QVERIFY(m_board->isOpen());
        QTRY_COMPARE(m_board->width(), 200);
        QCOMPARE(header()->text(), QString());
        QVERIFY(!m_board->findChild<QScrollArea *>("BoardScroll")->widget());
        const QImage shot = m_board->grab().toImage();
        QCOMPARE(shot.pixelColor(100, 25).rgb(), customColors().containerColor.rgb());
        QCOMPARE(shot.pixelColor(100, 200).rgb(), customColors().containerColor.rgb());

        m_board->toggle();
        QVERIFY(!m_board->isOpen());
        QTRY_COMPARE(m_board->width(), 0);
        QVERIFY(!m_board->findChild<QWidget *>("BoardContent")->isVisible());
    }

    void toggleKeepsTheFolder()
    {
        m_board->loadBoardFolders(folder("Notes"));
        QTRY_COMPARE(m_board->width(), 200);
        m_board->toggle();
        QVERIFY(!m_board->isOpen());
        QCOMPARE(m_board->shownFolder(), folder("Notes"));
        QTRY_COMPARE(m_board->width(), 0);
        m_board->toggle();
        QVERIFY(m_board->isOpen());
        QCOMPARE(header()->text(), QStringLiteral("Notes"));
        QTRY_COMPARE(m_board->width(), 200);
    }

    void aChangeMidSlideTurnsBackFromTheCurrentWidth()
    {
        m_board->toggle();
        QTRY_VERIFY(m_board->width() > 0 && m_board->width() < 150);
        const int reached = m_board->width();
        m_board->toggle();
        // The slide back starts where the panel is, without a jump to the open width.
        QCOMPARE(m_board->width(), reached);
        QTRY_COMPARE(m_board->width(), 0);
    }

    void contentIsClippedWhileSliding()
    {
        m_board->loadBoardFolders(folder("Notes"));
        QTRY_VERIFY(m_board->width() > 20 && m_board->width() < 180);
        const int edge = m_board->width();
        const QImage shot = m_row->grab().toImage();
        // Right of the board's edge the neighbour shows, not the board's header or body.
        QCOMPARE(shot.pixelColor(edge + 2, 25).rgb(), kBesideColour.rgb());
        QCOMPARE(shot.pixelColor(edge + 2, 200).rgb(), kBesideColour.rgb());
        QTRY_COMPARE(m_board->width(), 200);
    }

    // The board follows what the file manager reports: a renamed or moved folder, or a folder
    // holding it, takes the board along; a deleted one leaves it showing nothing.
    void theShownFolderFollowsRenamesAndDeletions_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("renamedTo"); // empty: deleted
        QTest::addColumn<QString>("expected");
        QTest::newRow("itself renamed") << "Notes"
                                        << "Notes"
                                        << "Ideas"
                                        << "Ideas";
        QTest::newRow("a folder holding it moved") << "Notes/2026"
                                                   << "Notes"
                                                   << "Archive/Notes"
                                                   << "Archive/Notes/2026";
        QTest::newRow("itself deleted") << "Notes"
                                        << "Notes"
                                        << ""
                                        << "";
        QTest::newRow("a folder holding it deleted") << "Notes/2026"
                                                     << "Notes"
                                                     << ""
                                                     << "";
        QTest::newRow("a sibling with the same start renamed") << "Notes"
                                                               << "No"
                                                               << "Yes"
                                                               << "Notes";
    }

    void theShownFolderFollowsRenamesAndDeletions()
    {
        QFETCH(QString, shown);
        QFETCH(QString, entity);
        QFETCH(QString, renamedTo);
        QFETCH(QString, expected);
        m_board->loadBoardFolders(folder(shown));
        FileManager &files = FileManager::instance();
        if (renamedTo.isEmpty()) {
            Q_EMIT files.fileDeleted(folder(entity), true);
        } else {
            Q_EMIT files.fileRenamed(folder(entity), folder(renamedTo));
        }
        QCOMPARE(m_board->shownFolder(), expected.isEmpty() ? QString() : folder(expected));
        QCOMPARE(header()->text(), expected.isEmpty() ? QString() : Paths::lastSegment(folder(expected)));
        FolderView *view = folderView();
        QCOMPARE(view != nullptr, !expected.isEmpty());
        if (view) {
            QCOMPARE(view->m_folder, folder(expected));
        }
    }

    void emptyBoardFoldersShutsAndClosesTheFile()
    {
        m_board->loadBoardFolders(folder("Notes"));
        m_content->loadContent(folder("a.txt"));
        QTRY_COMPARE(m_board->width(), 200);

        QSignalSpy changed(m_content, &ContentPanel::contentChanged);
        m_board->emptyBoardFolders();
        QVERIFY(!m_board->isOpen());
        QVERIFY(m_board->shownFolder().isEmpty());
        QCOMPARE(header()->text(), QString());
        QCOMPARE(changed.count(), 1);
        QVERIFY(m_content->openFile().isEmpty());
        QTRY_COMPARE(m_board->width(), 0);
        QVERIFY(!folderView());
    }
};

QTEST_MAIN(BoardPanelTest)
#include "BoardPanelTest.moc"
