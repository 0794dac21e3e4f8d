#include "views/settings/SettingsView.h"
#include "app/Quillbay.h"
#include "common/TestSupport.h"
#include "common/WidgetTestSupport.h"
#include "models/BuiltInThemes.h"
#include "platform/Paths.h"
#include "platform/ServiceLocator.h"
#include "services/FileManager.h"
#include "services/ThemeService.h"
#include "views/settings/PlaceholderPage.h"
#include "views/settings/SettingsResizeHandle.h"
#include "views/settings/SettingsSectionList.h"
#include "views/settings/SettingsTabBar.h"
#include "views/settings/account/AccountSettings.h"
#include "views/settings/theme/ColorRow.h"
#include "views/settings/theme/ThemeEditor.h"
#include "views/settings/theme/ThemeListRow.h"
#include "views/settings/theme/ThemeSettingsPage.h"
#include "views/settings/workspaces/WorkspacesSettings.h"
#include "views/sideRail/BottomButtonList.h"
#include "views/sideRail/GlyphButton.h"
#include "views/sideRail/SideRail.h"
#include "widgets/colorPicker/ColorPickerDialog.h"
#include "widgets/colorPicker/ColorSwatch.h"
#include "widgets/dialogs/DialogOverlay.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPointer>
#include <QRadioButton>
#include <QTableWidget>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using namespace quillbay;
using namespace quillbay::test;

/** The settings dialog in the real window: opening, sections, pages, resizing, closing. */
class SettingsViewTest : public QObject
{
    Q_OBJECT

    TestDocuments m_documents;
    std::unique_ptr<Quillbay> m_window;

    SettingsView *openFromTheGear()
    {
        GlyphButton *gear = m_window->findChild<SideRail *>()->bottomList()->settingsButton();
        QTest::mouseClick(gear, Qt::LeftButton);
        return m_window->findChild<SettingsView *>();
    }

    /** Presses the grip, moves the pointer by `delta` in one movement and lets go. */
    static void dragHandle(SettingsView *view, QPoint delta)
    {
        SettingsResizeHandle *handle = view->resizeHandle();
        const QPoint start = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        QTest::mouseMove(handle, start + delta);
        // The grip has moved with the dialog's corner; it lets go wherever the pointer is.
        QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(handle->mapToGlobal(start) + delta));
    }

    static QStringList sectionTitlesOf(SettingsView *view)
    {
        QStringList titles;
        for (int i = 0; i < view->sectionList()->count(); ++i) {
            titles << view->sectionList()->item(i)->text();
        }
        return titles;
    }

    static void pressRow(SettingsView *view, int index)
    {
        SettingsSectionList *list = view->sectionList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(index)).center());
    }

    static QString cssColor(const QColor &color)
    {
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(color.alpha());
    }

    static void saveShot(QWidget *window, const char *name)
    {
        const QString shots = qEnvironmentVariable("QUILLBAY_SCREENSHOTS");
        if (!shots.isEmpty()) {
            QVERIFY(window->grab().save(Paths::join(shots, QString::fromLatin1(name))));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(m_documents.workspacesFolder()));
        QCoro::waitFor(FileManager::instance().initialize());
        ThemeService::instance().initialize();
        if (!ServiceLocator::isRegistered<ThemeService>()) {
            ServiceLocator::registerInstance<ThemeService>(&ThemeService::instance());
        }
    }

    void init()
    {
        m_window = std::make_unique<Quillbay>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup() { m_window.reset(); }

    void theGearOpensTheDialogAtGeneral()
    {
        SettingsView *view = openFromTheGear();
        QVERIFY(view);
        QVERIFY(view->isVisible());
        QCOMPARE(view->geometry(), m_window->rect());
        QCOMPARE(view->dialogSize(), QSize(896, 560));
        QCOMPARE(view->dialog()->size(), QSize(896, 560));
        QCOMPARE(view->dialog()->geometry().center(), m_window->rect().center());
        QCOMPARE(view->selectedIndex(), 0);
        auto *page = qobject_cast<PlaceholderPage *>(view->currentPage());
        QVERIFY(page);
        QCOMPARE(page->title(), "General Settings");
        QCOMPARE(labelTexts(page), QStringList({ "General Settings", "General settings ..." }));
        QVERIFY(view->isDesktopLayout());
        QCOMPARE(view->sectionList()->width(), 200);
        QCOMPARE(view->sectionList()->currentRow(), 0);
        QVERIFY(!view->tabBar()->isVisible());
        // The page sits right of the column, 16 pixels in.
        QCOMPARE(page->mapTo(view->dialog(), QPoint(0, 0)), QPoint(200 + 16, 16));
        saveShot(m_window.get(), "settings-desktop.png");
        // A second press of the gear cannot reach the rail under the barrier; asking again gives
        // the same dialog rather than a second one.
        QCOMPARE(SettingsView::open(m_window.get()), view);
        QCOMPARE(m_window->findChildren<SettingsView *>().size(), 1);
    }

    void theBarrierLeavesTheWindowUndimmed()
    {
        const QImage before = m_window->grab().toImage();
        SettingsView *view = openFromTheGear();
        QVERIFY(view);
        const QImage after = m_window->grab().toImage();
        const QPoint corner(m_window->width() - 20, 20);
        QVERIFY(!view->dialog()->geometry().contains(corner));
        QCOMPARE(after.pixel(corner), before.pixel(corner));
    }

    void eachSectionShowsItsPage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("texts");
        const QString line = QString(9, QChar(0x2500));
        QTest::newRow("General") << 0 << "General" << QStringList { "General Settings", "General settings ..." };
        QTest::newRow("Preferences") << 1 << "Preferences" << QStringList { "Preferences", "Preferences settings ..." };
        QTest::newRow("Language") << 3 << "Language" << QStringList { "Language Settings", "Language settings ..." };
        QTest::newRow("Notifications") << 4 << "Notifications"
                                       << QStringList { "Notification Settings", "Notification settings ..." };
        QTest::newRow("Security") << 5 << "Security" << QStringList { "Security Settings", "Security settings ..." };
        QTest::newRow("first separator") << 6 << line << QStringList {};
        QTest::newRow("Devices") << 9 << "Devices" << QStringList { "Device Settings", "Device settings ..." };
        QTest::newRow("second separator") << 10 << line << QStringList {};
        QTest::newRow("Release Notes") << 11 << "Release Notes" << QStringList { "Release Notes", "Release notes ..." };
        QTest::newRow("Advanced") << 12 << "Advanced" << QStringList { "Advanced Settings", "Advanced settings ..." };
        QTest::newRow("About") << 13 << "About" << QStringList { "About", "Quillbay", "Version 0.2.1" };
    }
    void eachSectionShowsItsPage()
    {
        QFETCH(int, index);
        QFETCH(QString, title);
        QFETCH(QStringList, texts);
        SettingsView *view = openFromTheGear();
        QVERIFY(view);
        QCOMPARE(view->sectionList()->count(), 14);
        QCOMPARE(view->sectionList()->item(index)->text(), title);
        pressRow(view, index);
        QCOMPARE(view->selectedIndex(), index);
        QCOMPARE(view->sectionList()->currentRow(), index);
        QCOMPARE(labelTexts(view->currentPage()), texts);
        QVERIFY(view->currentPage()->isVisible());
    }

    void appearanceShowsTheThemePage()
    {
        SettingsView *view = openFromTheGear();
        QVERIFY(view);
        QCOMPARE(view->sectionList()->item(2)->text(), QStringLiteral("Appearance"));
        pressRow(view, 2);
        auto *page = qobject_cast<ThemeSettingsPage *>(view->currentPage());
        QVERIFY(page);
        QVERIFY(page->isVisible());
        QVERIFY(page->availableThemes().contains(QStringLiteral("Light")));
    }

    void syncShowsTheAccountPage()
    {
        SettingsView *view = openFromTheGear();
        QVERIFY(view);
        QCOMPARE(view->sectionList()->item(8)->text(), QStringLiteral("Sync"));
        pressRow(view, 8);
        auto *page = qobject_cast<AccountSettings *>(view->currentPage());
        QVERIFY(page);
        QVERIFY(page->isVisible());
        QCOMPARE(labelTexts(page).value(0), QStringLiteral("Sync Settings"));
    }

    void leavingTheThemeEditorUndoesUnsavedColours_data()
    {
        QTest::addColumn<QString>("leaving");
        QTest::newRow("click outside") << "outside";
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("another section") << "section";
    }
    void leavingTheThemeEditorUndoesUnsavedColours()
    {
        QFETCH(QString, leaving);
        ThemeService &themes = ThemeService::instance();
        themes.setCurrentTheme(themes.loadTheme("Dark"));
        const ThemeModel stored = themes.loadTheme("Dark");
        QPointer<SettingsView> view = openFromTheGear();
        QVERIFY(view);
        pressRow(view, 2);
        auto *page = qobject_cast<ThemeSettingsPage *>(view->currentPage());
        QVERIFY(page);
        QTest::mouseClick(page->rowFor("Dark")->editButton(), Qt::LeftButton);
        QVERIFY(page->editor());
        QLineEdit *background = page->editor()->rowLabelled("Background")->field();
        background->selectAll();
        QTest::keyClicks(background, "#ff000000");
        QCOMPARE(m_window->theme().background, 0xFF000000u);

        QPointer<QWidget> left = page;
        if (leaving == "outside") {
            QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 5));
            QTRY_VERIFY(!view);
        } else if (leaving == "Escape") {
            QTest::keyClick(view, Qt::Key_Escape);
            QTRY_VERIFY(!view);
        } else {
            pressRow(view, 0);
            QTRY_VERIFY(!left);
        }
        QCOMPARE(themes.currentTheme(), stored);
        QCOMPARE(m_window->theme(), stored);
        QCOMPARE(themes.loadTheme("Dark"), stored);
    }

    void placeholderSpacing()
    {
        SettingsView *view = openFromTheGear();
        QVERIFY(view);
        pressRow(view, 13);
        const QList<QLabel *> labels = view->currentPage()->findChildren<QLabel *>();
        QCOMPARE(labels.size(), 3);
        QCOMPARE(labels.at(1)->y() - labels.at(0)->geometry().bottom() - 1, 16);
        QCOMPARE(labels.at(2)->y() - labels.at(1)->geometry().bottom() - 1, 8);
        QCOMPARE(labels.at(0)->font().pixelSize(), 22);
        for (QLabel *label : labels) {
            QCOMPARE(label->x(), 0);
        }
    }

    void selectingASectionAgainMakesAFreshPage()
    {
        SettingsView *view = openFromTheGear();
        QVERIFY(view);
        pressRow(view, 7);
        auto *page = qobject_cast<WorkspacesSettings *>(view->currentPage());
        QVERIFY(page);
        // The measuring may have finished while the press was handled.
        QTRY_VERIFY(!page->isLoading());
        const QString added = Paths::join(m_documents.workspacesFolder(), "added later");
        QVERIFY(QDir().mkpath(added));
        QCoro::waitFor(FileManager::instance().openAppFolder());
        QVERIFY(!page->folders().contains(added));
        QPointer<QWidget> old = page;
        pressRow(view, 0);
        pressRow(view, 7);
        QTRY_VERIFY(!old);
        page = qobject_cast<WorkspacesSettings *>(view->currentPage());
        QVERIFY(page);
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(page->folders().contains(added));
        QVERIFY(QDir(added).removeRecursively());
        QCoro::waitFor(FileManager::instance().openAppFolder());
    }

    void theGripResizesWithinLimits_data()
    {
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("a little") << QPoint(-50, 30) << QSize(846, 590);
        QTest::newRow("far beyond the window") << QPoint(3000, 2000) << QSize(1280, 800);
        QTest::newRow("far inwards") << QPoint(-3000, -2000) << QSize(400, 300);
        QTest::newRow("wider, lower") << QPoint(200, -400) << QSize(1096, 300);
    }
    void theGripResizesWithinLimits()
    {
        QFETCH(QPoint, delta);
        QFETCH(QSize, expected);
        SettingsView *view = openFromTheGear();
        QVERIFY(view);
        dragHandle(view, delta);
        QCOMPARE(view->dialogSize(), expected);
        QCOMPARE(view->dialog()->size(), expected);
        QCOMPARE(view->dialog()->geometry().center(), m_window->rect().center());
        const QRect grip = view->resizeHandle()->geometry();
        QCOMPARE(grip.size(), QSize(24, 24));
        QCOMPARE(grip.bottomRight(), view->dialog()->rect().bottomRight());
    }

    void theGripShowsTheDiagonalCursor()
    {
        SettingsView *view = openFromTheGear();
        QVERIFY(view);
        QCOMPARE(view->resizeHandle()->cursor().shape(), Qt::SizeFDiagCursor);
        QVERIFY(view->resizeHandle()->isVisible());
    }

    void movementsAddUp()
    {
        SettingsView *view = openFromTheGear();
        QVERIFY(view);
        SettingsResizeHandle *handle = view->resizeHandle();
        QPoint pointer = handle->mapToGlobal(handle->rect().center());
        QTest::mousePress(handle, Qt::LeftButton, {}, handle->mapFromGlobal(pointer));
        for (const QPoint step : { QPoint(10, 5), QPoint(-30, 20), QPoint(4, -1) }) {
            pointer += step;
            QTest::mouseMove(handle, handle->mapFromGlobal(pointer));
        }
        QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(pointer));
        QCOMPARE(view->dialogSize(), QSize(896 - 16, 560 + 24));
    }

    void narrowerThan600ShowsTheTabs()
    {
        SettingsView *view = openFromTheGear();
        QVERIFY(view);
        pressRow(view, 9);
        QPointer<QWidget> page = view->currentPage();
        dragHandle(view, QPoint(600 - 896, 0));
        QCOMPARE(view->dialogSize().width(), 600);
        QVERIFY(view->isDesktopLayout());
        QVERIFY(view->sectionList()->isVisible());

        dragHandle(view, QPoint(-1, 0));
        QVERIFY(!view->isDesktopLayout());
        QVERIFY(!view->sectionList()->isVisible());
        SettingsTabBar *tabs = view->tabBar();
        QVERIFY(tabs->isVisible());
        QCOMPARE(tabs->geometry(), QRect(0, 0, 599, 60));
        QCOMPARE(tabs->selectedIndex(), 9);
        QCOMPARE(view->selectedIndex(), 9);
        QCOMPARE(view->currentPage(), page.data());
        QCOMPARE(page->mapTo(view->dialog(), QPoint(0, 0)), QPoint(16, 60 + 16));
        QCOMPARE(tabs->count(), 14);
        QVERIFY(tabs->rect().contains(tabs->tabRect(9)));
        saveShot(m_window.get(), "settings-narrow.png");

        // The arrow at the end scrolls the row until the last title is in sight.
        for (int press = 0; press < 20 && tabs->tabRect(13).right() > tabs->width() - 1; ++press) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(tabs->width() - 5, tabs->height() / 2));
        }
        QCOMPARE(tabs->tabRect(13).right(), tabs->width() - 1);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(13).center());
        QCOMPARE(view->selectedIndex(), 13);
        QCOMPARE(labelTexts(view->currentPage()), QStringList({ "About", "Quillbay", "Version 0.2.1" }));

        dragHandle(view, QPoint(1, 0));
        QVERIFY(view->isDesktopLayout());
        QVERIFY(view->sectionList()->isVisible());
        QVERIFY(!tabs->isVisible());
        QCOMPARE(view->sectionList()->currentRow(), 13);
    }

    void aClickOutsideCloses()
    {
        SettingsView *view = openFromTheGear();
        QVERIFY(view);
        QPointer<SettingsView> guard = view;
        QSignalSpy closed(view, &SettingsView::closed);
        // A press on the dialog itself, away from its rows and its grip, keeps it open.
        const QPoint inside = view->dialog()->mapTo(view, QPoint(view->dialog()->width() / 2, 4));
        QTest::mouseClick(view, Qt::LeftButton, {}, inside);
        QTest::mouseClick(view->dialog(), Qt::LeftButton, {}, QPoint(view->dialog()->width() / 2, 4));
        QVERIFY(guard);
        QCOMPARE(closed.count(), 0);
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(closed.count(), 1);
        QTRY_VERIFY(!guard);
    }

    void escapeCloses()
    {
        QPointer<SettingsView> view = openFromTheGear();
        QVERIFY(view);
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY(!view);
    }

    /** Escape as a person presses it: to whatever has the keyboard, or the window when nothing has. */
    void pressEscape()
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : m_window.get(), Qt::Key_Escape);
    }

    static DialogOverlay *openOverlay(QWidget *window)
    {
        for (DialogOverlay *overlay : window->findChildren<DialogOverlay *>()) {
            if (overlay->isVisible()) {
                return overlay;
            }
        }
        return nullptr;
    }

    void escapeClosesAfterAnInnerDialog_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("answer");
        QTest::newRow("create, Cancel") << "create"
                                        << "cancel";
        QTest::newRow("create, Escape") << "create"
                                        << "escape";
        QTest::newRow("delete, Delete") << "delete"
                                        << "confirm";
        QTest::newRow("delete, click outside") << "delete"
                                               << "outside";
        QTest::newRow("colour dialog, OK") << "colour"
                                           << "confirm";
        QTest::newRow("colour dialog, Cancel") << "colour"
                                               << "cancel";
        QTest::newRow("unsaved changes, Discard") << "unsaved"
                                                  << "cancel";
        QTest::newRow("unsaved changes, Save") << "unsaved"
                                               << "confirm";
    }
    void escapeClosesAfterAnInnerDialog()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, answer);
        ThemeService &themes = ThemeService::instance();
        themes.setCurrentTheme(themes.loadTheme("Dark"));
        ThemeModel spare = themes.loadTheme("Dark");
        spare.name = "Spare";
        themes.saveTheme(spare);
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

        QPointer<SettingsView> view = openFromTheGear();
        QVERIFY(view);
        pressRow(view, 2);
        auto *page = qobject_cast<ThemeSettingsPage *>(view->currentPage());
        QVERIFY(page);
        if (dialog == "create") {
            QTest::mouseClick(page->createButton(), Qt::LeftButton);
        } else if (dialog == "delete") {
            QTest::mouseClick(page->rowFor("Spare")->deleteButton(), Qt::LeftButton);
        } else {
            QTest::mouseClick(page->rowFor("Spare")->editButton(), Qt::LeftButton);
            QVERIFY(page->editor());
            if (dialog == "colour") {
                ColorSwatch *swatch = page->editor()->rowLabelled("Background")->swatch();
                QTest::mouseClick(swatch, Qt::LeftButton, {}, swatch->rect().center());
            } else {
                QTest::mouseClick(page->rowFor("Light")->radio(), Qt::LeftButton);
            }
        }
        QPointer<DialogOverlay> overlay = openOverlay(m_window.get());
        QVERIFY(overlay);
        QVERIFY(overlay->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == overlay);
        if (answer == "cancel") {
            QTest::mouseClick(overlay->cancelButton(), Qt::LeftButton);
        } else if (answer == "confirm") {
            QTest::mouseClick(overlay->confirmButton(), Qt::LeftButton);
        } else if (answer == "escape") {
            pressEscape();
        } else {
            QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(3, 3));
        }
        QTRY_VERIFY(!overlay);
        QVERIFY(view);
        QVERIFY(!openOverlay(m_window.get()));

        pressEscape();
        QTRY_VERIFY(!view);
        themes.deleteTheme("Spare");
        themes.setCurrentTheme(themes.loadTheme("Dark"));
    }

    void theTabRowScrollsWithWholeTitles()
    {
        SettingsView *view = openFromTheGear();
        QVERIFY(view);
        pressRow(view, 13);
        dragHandle(view, QPoint(500 - 896, 0));
        QVERIFY(!view->isDesktopLayout());
        SettingsTabBar *tabs = view->tabBar();
        QVERIFY(tabs->isVisible());
        const QStringList titles = sectionTitlesOf(view);
        int total = 0;
        for (int i = 0; i < tabs->count(); ++i) {
            // The title is drawn inside its box, a few pixels in from either side.
            QCOMPARE(tabs->shownTitle(i, tabs->tabRect(i).width() - 12), titles.at(i));
            if (i > 0) {
                QCOMPARE(tabs->tabRect(i).left(), tabs->tabRect(i - 1).right() + 1);
            }
            total += tabs->tabRect(i).width();
        }
        QVERIFY(total > tabs->width());
        // The selected title is brought into sight when the tabs appear.
        QVERIFY(tabs->rect().contains(tabs->tabRect(13)));
        QVERIFY(tabs->tabRect(0).right() < 0);

        // The wheel scrolls the row back to the first title, which a press then selects.
        for (int turn = 0; turn < 40 && tabs->tabRect(0).left() < 0; ++turn) {
            const QPointF at(tabs->width() / 2.0, tabs->height() / 2.0);
            QWheelEvent wheel(at, tabs->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            QApplication::sendEvent(tabs, &wheel);
        }
        QCOMPARE(tabs->tabRect(0).left(), 0);
        QVERIFY(tabs->tabRect(13).left() > tabs->width());
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(view->selectedIndex(), 1);
        QCOMPARE(labelTexts(view->currentPage()), QStringList({ "Preferences", "Preferences settings ..." }));
    }

    void theDialogStaysWithinAShrinkingWindow()
    {
        SettingsView *view = openFromTheGear();
        QVERIFY(view);
        dragHandle(view, QPoint(3000, 2000));
        QCOMPARE(view->dialogSize(), QSize(1280, 800));
        m_window->resize(m_window->minimumSize());
        QTRY_COMPARE(view->geometry(), m_window->rect());
        QVERIFY(m_window->width() < 1280 && m_window->height() < 800);
        QCOMPARE(view->dialogSize(), m_window->size());
        QCOMPARE(view->dialog()->size(), m_window->size());
        QVERIFY(view->rect().contains(view->dialog()->geometry()));
        const QRect grip(view->resizeHandle()->mapTo(view, QPoint(0, 0)), view->resizeHandle()->size());
        QVERIFY(view->rect().contains(grip));
        // The grip still answers: dragging it inwards makes the dialog smaller.
        dragHandle(view, QPoint(-100, -60));
        QCOMPARE(view->dialogSize(), m_window->size() - QSize(100, 60));
    }

    void openingAgainStartsAfresh()
    {
        QPointer<SettingsView> view = openFromTheGear();
        QVERIFY(view);
        pressRow(view, 12);
        dragHandle(view, QPoint(-200, -100));
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!view);

        m_window->resize(1000, 700);
        view = openFromTheGear();
        QVERIFY(view);
        QCOMPARE(view->selectedIndex(), 0);
        QCOMPARE(view->sectionList()->currentRow(), 0);
        QCOMPARE(labelTexts(view->currentPage()), QStringList({ "General Settings", "General settings ..." }));
        QCOMPARE(view->dialogSize(), QSize(700, 490));
    }

    void pressingTheShownSectionKeepsItsPage()
    {
        SettingsView *view = openFromTheGear();
        QVERIFY(view);
        pressRow(view, 7);
        QPointer<QWidget> page = view->currentPage();
        pressRow(view, 7);
        QCOMPARE(view->currentPage(), page.data());
        dragHandle(view, QPoint(-400, 0));
        QVERIFY(!view->isDesktopLayout());
        QTest::mouseClick(view->tabBar(), Qt::LeftButton, {}, view->tabBar()->tabRect(7).center());
        QCOMPARE(view->currentPage(), page.data());
        QVERIFY(page);
    }

    void inAWindowBelowTheLimitsTheWindowWins()
    {
        QWidget small;
        small.resize(350, 250);
        small.show();
        QVERIFY(QTest::qWaitForWindowExposed(&small));
        QPointer<SettingsView> view = SettingsView::open(&small);
        QCOMPARE(view->dialogSize(), QSize(245, 175));
        QVERIFY(!view->isDesktopLayout());
        dragHandle(view, QPoint(1, 1));
        QCOMPARE(view->dialogSize(), QSize(350, 250));
        dragHandle(view, QPoint(-100, -100));
        QCOMPARE(view->dialogSize(), QSize(350, 250));
    }

    void theOpenDialogFollowsAThemeChange()
    {
        SettingsView *view = openFromTheGear();
        QVERIFY(view);
        pressRow(view, 7);
        auto *page = qobject_cast<WorkspacesSettings *>(view->currentPage());
        QVERIFY(page);
        QTRY_VERIFY(!page->isLoading());
        const auto titleColor = [page] {
            return page->findChild<QLabel *>("LocalWorkspacesTitle")->palette().color(QPalette::WindowText);
        };
        const QColor darkText = titleColor();
        QCOMPARE(darkText, QApplication::palette().color(QPalette::WindowText));
        QVERIFY(view->sectionList()->styleSheet().contains(cssColor(darkText)));

        ThemeService::instance().setCurrentTheme(BuiltInThemes::light());
        const QColor lightText = QApplication::palette().color(QPalette::WindowText);
        QVERIFY(lightText != darkText);
        QCOMPARE(titleColor(), lightText);
        QVERIFY(view->sectionList()->styleSheet().contains(cssColor(lightText)));
        QVERIFY(page->table()->styleSheet().contains(cssColor(lightText)));
        ThemeService::instance().setCurrentTheme(BuiltInThemes::dark());
        QCOMPARE(titleColor(), darkText);
    }

    void theBarrierFollowsTheWindow()
    {
        SettingsView *view = openFromTheGear();
        QVERIFY(view);
        m_window->resize(1100, 760);
        QTRY_COMPARE(view->geometry(), m_window->rect());
        // The dialog keeps its size; only a drag changes it.
        QCOMPARE(view->dialogSize(), QSize(896, 560));
        QCOMPARE(view->dialog()->geometry().center(), m_window->rect().center());
    }
};

QTEST_MAIN(SettingsViewTest)
#include "SettingsViewTest.moc"
