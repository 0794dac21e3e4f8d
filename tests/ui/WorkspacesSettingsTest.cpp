#include "views/settings/workspaces/WorkspacesSettings.h"
#include "app/Quillbay.h"
#include "common/TestSupport.h"
#include "common/WidgetTestSupport.h"
#include "platform/Paths.h"
#include "platform/ServiceLocator.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/ThemeService.h"
#include "views/settings/SettingsSectionList.h"
#include "views/settings/SettingsView.h"
#include "views/settings/workspaces/WorkspaceAvatar.h"
#include "views/sideRail/SideRail.h"
#include "views/sideRail/SideRailButtonList.h"
#include "views/sideRail/WorkspaceButton.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QTableWidget>
#include <QThreadPool>
#include <QtTest>

#include <memory>

using namespace quillbay;
using namespace quillbay::test;

namespace {

/** A fixed "now" for the ages, away from any change of summer time. */
const QDateTime &fixedNow()
{
    static const QDateTime now(QDate(2026, 3, 2), QTime(12, 0));
    return now;
}

} // namespace

/** The workspaces page: its table, its texts for sizes and ages, its switch and its avatars. */
class WorkspacesSettingsTest : public QObject
{
    Q_OBJECT

    TestDocuments m_documents;

    QString root() const { return m_documents.workspacesFolder(); }
    QString local(const QString &name) const { return Paths::join(root(), name); }
    QString outside(const QString &name) const
    {
        return Paths::join(Paths::join(m_documents.path(), "elsewhere"), name);
    }

    /** A page with the fixed clock, once it has loaded its table. */
    std::unique_ptr<WorkspacesSettings> loadedPage()
    {
        auto page = std::make_unique<WorkspacesSettings>();
        page->setClock([] { return fixedNow(); });
        QSignalSpy loaded(page.get(), &WorkspacesSettings::loaded);
        if (page->isLoading() && !loaded.wait()) {
            return nullptr;
        }
        return page;
    }

    static int rowOf(const WorkspacesSettings &page, const QString &folder)
    {
        return int(page.folders().indexOf(folder));
    }

    static void writeFile(const QString &path, qint64 bytes, const QDateTime &modified)
    {
        QDir().mkpath(Paths::parentOf(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(QByteArray(bytes, 'q')) == bytes);
        // Written out first: a flush at closing would stamp the file with the real time again.
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    static void refresh() { QCoro::waitFor(FileManager::instance().openAppFolder()); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(root()));
        QCoro::waitFor(FileManager::instance().initialize());
        ThemeService::instance().initialize();
        if (!ServiceLocator::isRegistered<ThemeService>()) {
            ServiceLocator::registerInstance<ThemeService>(&ThemeService::instance());
        }
    }

    void init()
    {
        // Everything but the configuration folder goes, so each test lists only its own folders.
        for (const QString &folder : FileManager::instance().localWorkspaceFolders()) {
            if (Paths::lastSegment(folder) != ".config") {
                QVERIFY(QDir(folder).removeRecursively());
            }
        }
        QDir(outside({})).removeRecursively();
        AppConfig config;
        AppConfigService::instance().saveConfig(config);
        refresh();
    }

    void formatSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << "0 B";
        QTest::newRow("just below a kilobyte") << qint64(1023) << "1023 B";
        QTest::newRow("one kilobyte") << qint64(1024) << "1.0 KB";
        QTest::newRow("one and a half") << qint64(1536) << "1.5 KB";
        QTest::newRow("rounded down") << qint64(1075) << "1.0 KB";
        QTest::newRow("rounded up") << qint64(1126) << "1.1 KB";
        QTest::newRow("just below a megabyte") << qint64(1048575) << "1024.0 KB";
        QTest::newRow("one megabyte") << qint64(1048576) << "1.0 MB";
        QTest::newRow("just below a gigabyte") << qint64(1073741823) << "1024.0 MB";
        QTest::newRow("one gigabyte") << qint64(1073741824) << "1.0 GB";
        QTest::newRow("five billion") << qint64(5000000000) << "4.7 GB";
        QTest::newRow("two terabytes") << qint64(2) * 1024 * 1024 * 1024 * 1024 << "2048.0 GB";
    }
    void formatSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(WorkspacesSettings::_formatSize(bytes), text);
    }

    void formatLastModified_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("now") << qint64(0) << "Just now";
        QTest::newRow("59 seconds") << qint64(59) << "Just now";
        QTest::newRow("in the future") << qint64(-7200) << "Just now";
        QTest::newRow("one minute") << qint64(60) << "1 minutes ago";
        QTest::newRow("90 seconds") << qint64(90) << "1 minutes ago";
        QTest::newRow("59 minutes") << qint64(59 * 60) << "59 minutes ago";
        QTest::newRow("just below an hour") << qint64(3599) << "59 minutes ago";
        QTest::newRow("60 minutes") << qint64(3600) << "1 hour ago";
        QTest::newRow("just below two hours") << qint64(7199) << "1 hour ago";
        QTest::newRow("two hours") << qint64(7200) << "2 hours ago";
        QTest::newRow("just below a day") << qint64(86399) << "23 hours ago";
        QTest::newRow("one day") << qint64(86400) << "Yesterday";
        QTest::newRow("25 hours") << qint64(25 * 3600) << "Yesterday";
        QTest::newRow("just below two days") << qint64(2 * 86400 - 1) << "Yesterday";
        QTest::newRow("two days") << qint64(2 * 86400) << "2 days ago";
        QTest::newRow("49 hours") << qint64(49 * 3600) << "2 days ago";
        QTest::newRow("a year") << qint64(365 * 86400) << "365 days ago";
    }
    void formatLastModified()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, text);
        QCOMPARE(WorkspacesSettings::_formatLastModified(fixedNow().addSecs(-secondsAgo), fixedNow()), text);
    }

    void theTableShowsSizeAndAge_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("age");
        QTest::newRow("1.5 KB, 90 seconds") << qint64(1536) << qint64(90) << "1.5 KB"
                                            << "1 minutes ago";
        QTest::newRow("1023 B, 59 minutes") << qint64(1023) << qint64(59 * 60) << "1023 B"
                                            << "59 minutes ago";
        QTest::newRow("an hour") << qint64(10) << qint64(3600) << "10 B"
                                 << "1 hour ago";
        QTest::newRow("25 hours") << qint64(2048) << qint64(25 * 3600) << "2.0 KB"
                                  << "Yesterday";
        QTest::newRow("1 MB, 49 hours") << qint64(1048576) << qint64(49 * 3600) << "1.0 MB"
                                        << "2 days ago";
    }
    void theTableShowsSizeAndAge()
    {
        QFETCH(qint64, bytes);
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, size);
        QFETCH(QString, age);
        // Two files: the sizes add up and the newer one gives the age.
        writeFile(Paths::join(local("measured"), "old.md"), bytes / 2, fixedNow().addDays(-400));
        writeFile(Paths::join(local("measured"), "sub/new.md"), bytes - bytes / 2, fixedNow().addSecs(-secondsAgo));
        refresh();
        const auto page = loadedPage();
        QVERIFY(page);
        const int row = rowOf(*page, local("measured"));
        QVERIFY(row >= 0);
        QCOMPARE(page->cellText(row, WorkspacesSettings::SizeColumn), size);
        QCOMPARE(page->cellText(row, WorkspacesSettings::LastModifiedColumn), age);
    }

    void anEmptyWorkspaceIsZeroBytesAndAsOldAsTheEpoch()
    {
        QVERIFY(QDir().mkpath(local("empty/folders only")));
        refresh();
        const auto page = loadedPage();
        QVERIFY(page);
        const int row = rowOf(*page, local("empty"));
        QVERIFY(row >= 0);
        const qint64 days = QDateTime(QDate(1970, 1, 1), QTime(0, 0)).secsTo(fixedNow()) / 86400;
        QCOMPARE(page->cellText(row, WorkspacesSettings::SizeColumn), "0 B");
        QCOMPARE(page->cellText(row, WorkspacesSettings::LastModifiedColumn), QStringLiteral("%1 days ago").arg(days));
    }

    void listsLocalFoldersThenImportedPathsOnce()
    {
        for (const char *name : { "alpha", "beta" }) {
            QVERIFY(QDir().mkpath(local(name)));
        }
        QVERIFY(QDir().mkpath(outside("imported")));
        AppConfigService::instance().addWorkspacePath(outside("imported"));
        AppConfigService::instance().addWorkspacePath(local("beta"));
        AppConfigService::instance().addWorkspacePath(outside("other"));
        AppConfigService::instance().setShowConfigFiles(false);
        refresh();
        const auto page = loadedPage();
        QVERIFY(page);
        // `.config` is listed whatever the switch says.
        const QStringList localFolders = FileManager::instance().localWorkspaceFolders();
        QVERIFY(localFolders.contains(local(".config")));
        const QStringList expected = localFolders + QStringList { outside("imported"), outside("other") };
        QCOMPARE(page->folders(), expected);
        QTableWidget *table = page->table();
        QCOMPARE(table->rowCount(), expected.size());
        QCOMPARE(table->columnCount(), 5);
        QStringList headings;
        for (int column = 0; column < 5; ++column) {
            headings << table->horizontalHeaderItem(column)->text();
        }
        QCOMPARE(headings, QStringList({ "Workspace", "Location", "Size", "Last Modified", "" }));
        for (int row = 0; row < expected.size(); ++row) {
            QCOMPARE(page->cellText(row, WorkspacesSettings::WorkspaceColumn), Paths::lastSegment(expected.at(row)));
            QCOMPARE(page->cellText(row, WorkspacesSettings::LocationColumn), expected.at(row));
            QVERIFY(table->cellWidget(row, WorkspacesSettings::ActionsColumn));
        }
    }

    void showsProgressUntilLoaded()
    {
        QVERIFY(QDir().mkpath(local("alpha")));
        refresh();
        // Until the pool is let go the measuring cannot have finished, however fast the machine.
        test::HeldPool pool;
        WorkspacesSettings page;
        page.resize(900, 600);
        page.show();
        QVERIFY(page.isLoading());
        QVERIFY(page.loadingIndicator()->isVisible());
        QVERIFY(!page.table()->isVisible());
        QVERIFY(page.folders().isEmpty());
        QSignalSpy loaded(&page, &WorkspacesSettings::loaded);
        pool.open();
        QVERIFY(loaded.wait());
        QVERIFY(!page.isLoading());
        QVERIFY(!page.loadingIndicator()->isVisible());
        QVERIFY(page.table()->isVisible());
        QVERIFY(page.folders().contains(local("alpha")));
    }

    void aWorkspaceThatCannotBeMeasuredShowsADash()
    {
        writeFile(Paths::join(local("alpha"), "a.md"), 1536, fixedNow().addSecs(-90));
        QVERIFY(QDir().mkpath(outside("present")));
        AppConfigService::instance().addWorkspacePath(outside("deleted"));
        AppConfigService::instance().addWorkspacePath(outside("present"));
        refresh();
        ConsoleCapture console;
        const auto page = loadedPage();
        QVERIFY(page);
        const QString dash(QChar(0x2014));
        const int gone = rowOf(*page, outside("deleted"));
        QVERIFY(gone >= 0);
        QCOMPARE(page->cellText(gone, WorkspacesSettings::WorkspaceColumn), "deleted");
        QCOMPARE(page->cellText(gone, WorkspacesSettings::SizeColumn), dash);
        QCOMPARE(page->cellText(gone, WorkspacesSettings::LastModifiedColumn), dash);
        // The folders after it are measured as usual.
        const int present = rowOf(*page, outside("present"));
        QCOMPARE(present, gone + 1);
        QCOMPARE(page->cellText(present, WorkspacesSettings::SizeColumn), "0 B");
        const int alpha = rowOf(*page, local("alpha"));
        QCOMPARE(page->cellText(alpha, WorkspacesSettings::SizeColumn), "1.5 KB");
        QCOMPARE(page->cellText(alpha, WorkspacesSettings::LastModifiedColumn), "1 minutes ago");
        QCOMPARE(console.linesStartingWith("Error measuring workspace " + outside("deleted") + ": ").size(), 1);
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two words, as typed") << "my notes"
                                             << "mn";
        QTest::newRow("capitals kept") << "Getting started"
                                       << "Gs";
        QTest::newRow("one word") << "notes"
                                  << "n";
        QTest::newRow("three words") << "a b c"
                                     << "ab";
        QTest::newRow("an emoji first, whole") << QStringLiteral("\U0001F4DA books") << QStringLiteral("\U0001F4DAb");
        QTest::newRow("runs of white space") << "  one \t\n two  "
                                             << "ot";
        QTest::newRow("empty") << ""
                               << "U";
        QTest::newRow("only spaces") << "   "
                                     << "U";
        QTest::newRow("configuration folder") << ".config"
                                              << ".";
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(WorkspaceAvatar::initials(name), initials);
    }

    void avatarsShowThePictureOrTheInitials()
    {
        QVERIFY(QDir().mkpath(local("my notes")));
        QImage image(40, 20, QImage::Format_ARGB32);
        image.fill(QColor(0x3F, 0x8E, 0xD8));
        QVERIFY(QDir().mkpath(local("pictured/.config")));
        QVERIFY(image.save(Paths::join(local("pictured/.config"), "face.png")));
        writeTestFile(Paths::join(local("pictured/.config"), "notes.txt"), "not a picture");
        writeTestFile(Paths::join(local("broken/.config"), "face.png"), "not an image at all");
        refresh();
        const auto page = loadedPage();
        QVERIFY(page);
        const auto avatar = [&page](const QString &folder) {
            QWidget *cell = page->table()->cellWidget(rowOf(*page, folder), WorkspacesSettings::WorkspaceColumn);
            return cell ? cell->findChild<WorkspaceAvatar *>() : nullptr;
        };
        QVERIFY(avatar(local("my notes")));
        QCOMPARE(avatar(local("my notes"))->shownInitials(), "mn");
        QVERIFY(avatar(local("my notes"))->pictureFile().isEmpty());
        QCOMPARE(avatar(local("pictured"))->pictureFile(), Paths::join(local("pictured/.config"), "face.png"));
        QCOMPARE(avatar(local("pictured"))->size(), QSize(32, 32));
        QVERIFY(avatar(local("broken"))->pictureFile().isEmpty());
        QCOMPARE(avatar(local("broken"))->shownInitials(), "b");

        // The picture covers the circle and leaves its corners clear.
        QImage drawn(avatar(local("pictured"))->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        avatar(local("pictured"))->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(QColor(drawn.pixel(drawn.width() / 2, drawn.height() / 2)), QColor(0x3F, 0x8E, 0xD8));
        QCOMPARE(qAlpha(drawn.pixel(0, 0)), 0);
    }

    void theSwitchWritesTheConfigurationAndRedrawsTheRail()
    {
        QVERIFY(QDir().mkpath(local("alpha")));
        AppConfigService::instance().setShowConfigFiles(false);
        refresh();
        QWidget window;
        window.resize(1000, 700);
        auto *row = new QHBoxLayout(&window);
        auto *rail = new SideRail(&window);
        auto *page = new WorkspacesSettings(&window);
        row->addWidget(rail);
        row->addWidget(page, 1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Waiting for the window may already have let the measuring finish.
        QTRY_VERIFY(!page->isLoading());
        const auto railFolders = [rail] {
            QStringList folders;
            for (WorkspaceButton *button : rail->buttonList()->workspaceButtons()) {
                folders << button->folder();
            }
            return folders;
        };
        const auto storedValue = [this] {
            const QJsonObject config
                = QJsonDocument::fromJson(readTestFile(Paths::join(local(".config"), "config.json"))).object();
            return config.value("showConfigFiles");
        };
        QVERIFY(!page->configSwitch()->isChecked());
        QVERIFY(!railFolders().contains(local(".config")));
        const QStringList tableBefore = page->folders();

        QTest::mouseClick(page->configSwitch(), Qt::LeftButton);
        QVERIFY(page->configSwitch()->isChecked());
        QVERIFY(page->showConfigFiles());
        QCOMPARE(storedValue(), QJsonValue(true));
        QVERIFY(railFolders().contains(local(".config")));
        QCOMPARE(page->folders(), tableBefore);
        QVERIFY(!page->isLoading());

        QTest::mouseClick(page->configSwitch(), Qt::LeftButton);
        QCOMPARE(storedValue(), QJsonValue(false));
        QVERIFY(!railFolders().contains(local(".config")));

        // No value changes nothing.
        page->_updateShowConfigFiles(std::nullopt);
        QCOMPARE(storedValue(), QJsonValue(false));
        QVERIFY(!page->configSwitch()->isChecked());
    }

    void aSwitchValueThatCannotBeStoredIsTakenBack()
    {
        AppConfigService::instance().setShowConfigFiles(false);
        WorkspacesSettings page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QString configFile = AppConfigService::instance().configFilePath();
        // A folder where the configuration file belongs: it can be neither read nor replaced.
        QVERIFY(QFile::remove(configFile));
        QVERIFY(QDir().mkpath(configFile));
        const auto restore = qScopeGuard([configFile] {
            QDir(configFile).removeRecursively();
            AppConfigService::instance().saveConfig(AppConfig());
        });
        ConsoleCapture console;
        MessageCapture messages;

        QTest::mouseClick(page.configSwitch(), Qt::LeftButton);
        QVERIFY(!page.configSwitch()->isChecked());
        QVERIFY(!page.showConfigFiles());
        QCOMPARE(console.linesStartingWith("Error saving showConfigFiles: ").size(), 1);
        QVERIFY(messages.last().isError);
        QVERIFY(messages.last().text.startsWith("Failed to save the setting: Exception: "));
        QVERIFY(QFileInfo(configFile).isDir());
    }

    void theSwitchStartsFromTheConfiguration()
    {
        AppConfigService::instance().setShowConfigFiles(true);
        WorkspacesSettings page;
        QVERIFY(page.configSwitch()->isChecked());
        QVERIFY(page.showConfigFiles());
    }

    void aPageClosedWhileMeasuringStopsQuietly()
    {
        for (int i = 0; i < 5; ++i) {
            writeFile(Paths::join(local(QStringLiteral("w%1").arg(i)), "a.md"), 100, fixedNow());
        }
        refresh();
        ConsoleCapture console;
        std::unique_ptr<WorkspacesSettings> closed;
        {
            test::HeldPool pool; // so the closed page is still measuring when it goes
            closed = std::make_unique<WorkspacesSettings>();
            QVERIFY(closed->isLoading());
        }
        WorkspacesSettings kept;
        closed.reset();
        // The kept page measures every folder after the closed page's first measurement was
        // handed back, so by its end the closed page's task has resumed and stopped.
        QTRY_VERIFY(!kept.isLoading());
        QCOMPARE(kept.folders().size(), FileManager::instance().localWorkspaceFolders().size());
        QVERIFY(console.linesStartingWith("Unhandled error").isEmpty());
    }

    void theWorkspacesSectionInTheWindow()
    {
        writeFile(
            Paths::join(local("Getting Started"), "Welcome.md"), 5400, QDateTime::currentDateTime().addSecs(-300));
        writeFile(Paths::join(local("my notes"), "ideas.ns"), 230000, QDateTime::currentDateTime().addDays(-1));
        writeFile(Paths::join(local("recipes"), "bread.md"), 2 * 1024 * 1024 + 300000,
            QDateTime::currentDateTime().addSecs(-3 * 3600));
        QImage image(64, 64, QImage::Format_ARGB32);
        QLinearGradient gradient(0, 0, 64, 64);
        gradient.setColorAt(0, QColor(0xFF, 0xB3, 0x47));
        gradient.setColorAt(1, QColor(0xD8, 0x3F, 0x87));
        {
            QPainter painter(&image);
            painter.fillRect(image.rect(), gradient);
        }
        QVERIFY(QDir().mkpath(local("recipes/.config")));
        QVERIFY(image.save(Paths::join(local("recipes/.config"), "workspace_image.png")));
        writeFile(Paths::join(outside("Projects"), "plan.md"), 800, QDateTime::currentDateTime().addDays(-12));
        AppConfigService::instance().addWorkspacePath(outside("Projects"));
        AppConfigService::instance().addWorkspacePath(outside("Old archive"));
        refresh();

        Quillbay window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SettingsView *view = SettingsView::open(&window);
        SettingsSectionList *list = view->sectionList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(7)).center());
        auto *page = qobject_cast<WorkspacesSettings *>(view->currentPage());
        QVERIFY(page);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->folders().mid(page->folders().size() - 2),
            QStringList({ outside("Projects"), outside("Old archive") }));
        QCOMPARE(page->cellText(rowOf(*page, local("recipes")), WorkspacesSettings::SizeColumn), "2.3 MB");
        QCOMPARE(page->cellText(rowOf(*page, outside("Old archive")), WorkspacesSettings::SizeColumn),
            QString(QChar(0x2014)));
        const QString shots = qEnvironmentVariable("QUILLBAY_SCREENSHOTS");
        if (!shots.isEmpty()) {
            // Wide enough for every column of the table.
            view->resizeDialogBy(QPoint(300, 100));
            QVERIFY(window.grab().save(Paths::join(shots, "settings-workspaces.png")));
        }
    }
};

QTEST_MAIN(WorkspacesSettingsTest)
#include "WorkspacesSettingsTest.moc"
