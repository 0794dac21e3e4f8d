#include "widgets/contextMenu/ContextMenu.h"
#include "common/WidgetTestSupport.h"

#include <QMenu>
#include <QPointer>

#include <memory>

using namespace quillbay;

namespace {

QStringList rowsOf(const QMenu *menu)
{
    QStringList rows;
    for (const QAction *action : menu->actions()) {
        rows << (action->isSeparator() ? QStringLiteral("---") : action->text());
    }
    return rows;
}

QAction *actionLabelled(QMenu *menu, const QString &label)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == label) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

class ContextMenuTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_window;
    QStringList m_ran;

    QList<ContextMenuItem> entries()
    {
        return {
            { "New note", [this] { m_ran << "New note"; } },
            { "New folder", [this] { m_ran << "New folder"; } },
            ContextMenuDivider(),
            { "Move", {} },
            ContextMenuDivider(),
            { "Delete: notes.md", [this] { m_ran << "Delete"; } },
        };
    }

    /** Shows the menu at a point of the window and waits until it is on screen. */
    QMenu *showMenu(QPoint at)
    {
        QMenu *menu = ContextMenu::show(m_window.get(), at, entries());
        if (!QTest::qWaitForWindowExposed(menu)) {
            return nullptr;
        }
        return menu;
    }

private Q_SLOTS:
    void init()
    {
        m_ran.clear();
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 600);
        m_window->move(0, 0);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    void entriesInOrderWithDividers()
    {
        std::unique_ptr<QMenu> menu(ContextMenu::build(nullptr, entries()));
        QCOMPARE(
            rowsOf(menu.get()), QStringList({ "New note", "New folder", "---", "Move", "---", "Delete: notes.md" }));
        QVERIFY(!menu->isVisible());
    }

    void triggeringRunsOnlyThatEntry()
    {
        std::unique_ptr<QMenu> menu(ContextMenu::build(nullptr, entries()));
        actionLabelled(menu.get(), "New folder")->trigger();
        QCOMPARE(m_ran, QStringList({ "New folder" }));
        actionLabelled(menu.get(), "Move")->trigger(); // no action: nothing runs, nothing breaks
        QCOMPARE(m_ran, QStringList({ "New folder" }));
    }

    void shownAtTheWindowPoint()
    {
        const QPoint at(120, 80);
        QMenu *menu = showMenu(at);
        QVERIFY(menu);
        QCOMPARE(menu->parentWidget(), m_window.get());
        QCOMPARE(menu->pos(), m_window->mapToGlobal(at));
        QVERIFY(menu->isVisible());
        QVERIFY(menu->testAttribute(Qt::WA_DeleteOnClose));
    }

    void choosingClosesThenRuns_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("ran");
        QTest::newRow("with action") << "Delete: notes.md" << QStringList({ "Delete" });
        QTest::newRow("without action") << "Move" << QStringList();
    }
    void choosingClosesThenRuns()
    {
        QFETCH(QString, label);
        QFETCH(QStringList, ran);
        QMenu *menu = showMenu(QPoint(40, 40));
        QVERIFY(menu);
        QPointer<QMenu> alive(menu);
        QAction *action = actionLabelled(menu, label);
        QVERIFY(action);
        bool openWhileRunning = true;
        QObject::connect(action, &QAction::triggered, this, [&] { openWhileRunning = menu->isVisible(); });

        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        QTRY_VERIFY(alive.isNull());
        QVERIFY(!openWhileRunning);
        QCOMPARE(m_ran, ran);
    }

    void dividerCannotBeChosen()
    {
        QMenu *menu = showMenu(QPoint(40, 40));
        QVERIFY(menu);
        QAction *divider = menu->actions().at(2);
        QVERIFY(divider->isSeparator());
        QPointer<QMenu> alive(menu);
        QSignalSpy triggered(menu, &QMenu::triggered);
        // Hovering the line highlights nothing, and a click on it chooses nothing.
        QTest::mouseMove(menu, menu->actionGeometry(divider).center());
        QCOMPARE(menu->activeAction(), nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(divider).center());
        QCOMPARE(triggered.count(), 0);
        QVERIFY(m_ran.isEmpty());
        if (alive) {
            alive->close();
        }
    }

    void clickOutsideClosesRunningNothing()
    {
        QMenu *menu = showMenu(QPoint(40, 40));
        QVERIFY(menu);
        QPointer<QMenu> alive(menu);
        QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(menu->width() + 50, menu->height() + 50));
        QTRY_VERIFY(alive.isNull());
        QVERIFY(m_ran.isEmpty());
    }

    void rowsAreCompact()
    {
        QMenu *menu = showMenu(QPoint(40, 40));
        QVERIFY(menu);
        QCOMPARE(menu->actionGeometry(menu->actions().first()).height(), 24);
        menu->close();
    }
};

QTEST_MAIN(ContextMenuTest)
#include "ContextMenuTest.moc"
