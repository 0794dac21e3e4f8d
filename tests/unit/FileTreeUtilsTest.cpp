#include "widgets/fileTree/FileTreeUtils.h"
#include "common/TestSupport.h"
#include "platform/Paths.h"

#include <QDir>
#include <QtTest>

using namespace quillbay;

namespace {

QStringList namesOf(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths) {
        names.append(Paths::lastSegment(path));
    }
    return names;
}

} // namespace

class FileTreeUtilsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortsFoldersFirstByCodeUnits_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("a folder before a file")
            << QStringList { "alpha.md", "Zeta/" } << QStringList { "Zeta", "alpha.md" };
        QTest::newRow("upper case first") << QStringList { "a.md", "B.md" } << QStringList { "B.md", "a.md" };
        QTest::newRow("folders by code unit")
            << QStringList { "alpha/", "Zeta/", "_x/" } << QStringList { "Zeta", "_x", "alpha" };
        QTest::newRow("the extension counts")
            << QStringList { "n.txt", "n.md", "n" } << QStringList { "n", "n.md", "n.txt" };
        QTest::newRow("non-ASCII after ASCII") << QStringList { "é.md", "z.md" } << QStringList { "z.md", "é.md" };
    }

    void sortsFoldersFirstByCodeUnits()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, order);
        QTemporaryDir dir;
        test::makeTree(dir.path(), entries);
        QStringList paths;
        for (const QString &entry : entries) {
            paths.append(dir.path() + QLatin1Char('/') + QString(entry).remove(QLatin1Char('/')));
        }
        QCOMPARE(namesOf(FileTreeUtils::sortAndFilterEntities(paths, QString(), false)), order);
    }

    // Enough entries that their kinds are read on several threads: the order and the search
    // must not depend on it.
    void sortsABigListingTheSameWay_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("kept");
        QStringList all;
        for (int i = 0; i < 40; ++i) {
            all.append(QStringLiteral("Dir%1").arg(i, 3, 10, QLatin1Char('0')));
        }
        for (int i = 0; i < 5000; ++i) {
            all.append(QStringLiteral("f%1.md").arg(i, 4, 10, QLatin1Char('0')));
        }
        QStringList search;
        for (int i = 4900; i < 5000; ++i) {
            search.append(QStringLiteral("f%1.md").arg(i));
        }
        QTest::newRow("everything") << QString() << all;
        QTest::newRow("a search") << QStringLiteral("F49") << search;
    }

    void sortsABigListingTheSameWay()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, kept);
        QTemporaryDir dir;
        QStringList paths;
        for (int i = 4999; i >= 0; --i) {
            paths.append(dir.path() + QStringLiteral("/f%1.md").arg(i, 4, 10, QLatin1Char('0')));
            if (i % 125 == 0) { // the folders between the files
                paths.append(dir.path() + QStringLiteral("/Dir%1").arg(i / 125, 3, 10, QLatin1Char('0')));
            }
        }
        paths.append(dir.path() + QStringLiteral("/.config"));
        QStringList entries;
        for (const QString &path : std::as_const(paths)) {
            const bool isFolder = !path.endsWith(QStringLiteral(".md"));
            entries.append(Paths::lastSegment(path) + (isFolder ? QStringLiteral("/") : QString()));
        }
        test::makeTree(dir.path(), entries);
        QCOMPARE(namesOf(FileTreeUtils::sortAndFilterEntities(paths, query, false)), kept);
    }

    void hidesConfigFoldersUnlessShown_data()
    {
        QTest::addColumn<bool>("showConfigFiles");
        QTest::addColumn<QStringList>("shown");
        // The last ".config" is a file inside "file": files of that name always stay.
        QTest::newRow("hidden") << false << QStringList { ".configs", ".hidden", ".config" };
        QTest::newRow("shown") << true << QStringList { ".config", ".configs", ".hidden", ".config" };
    }

    void hidesConfigFoldersUnlessShown()
    {
        QFETCH(bool, showConfigFiles);
        QFETCH(QStringList, shown);
        QTemporaryDir dir;
        test::makeTree(dir.path(), { ".config/", ".configs/", ".hidden/", "file/.config" });
        const QString root = dir.path();
        const QStringList entries { root + "/file/.config", root + "/.hidden", root + "/.config", root + "/.configs" };
        QCOMPARE(namesOf(FileTreeUtils::sortAndFilterEntities(entries, QString(), showConfigFiles)), shown);
    }

    void filtersRecursivelyIgnoringCase_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("kept");
        // Root entries: docs/ (deep/mynotes.ns inside), notes/ (only shopping.txt), readme.md, a.txt
        QTest::newRow("a deep match keeps its folder") << "NOTE" << QStringList { "docs", "notes" };
        QTest::newRow("by extension") << "md" << QStringList { "readme.md" };
        QTest::newRow("in a file below") << "shop" << QStringList { "notes" };
        QTest::newRow("nothing") << "zzz" << QStringList {};
        QTest::newRow("the query is not trimmed") << " a" << QStringList {};
    }

    void filtersRecursivelyIgnoringCase()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, kept);
        QTemporaryDir dir;
        test::makeTree(dir.path(), { "docs/deep/mynotes.ns", "notes/shopping.txt", "readme.md", "a.txt" });
        const QString root = dir.path();
        const QStringList entries { root + "/a.txt", root + "/docs", root + "/notes", root + "/readme.md" };
        QCOMPARE(namesOf(FileTreeUtils::sortAndFilterEntities(entries, query, false)), kept);
    }

    void dropsFoldersThatCannotBeListedDuringASearch()
    {
        QUILLBAY_SKIP_IF_ROOT();
        QTemporaryDir dir;
        test::makeTree(dir.path(), { "locked/match.md", "open/match.md" });
        QFile::setPermissions(dir.path() + "/locked", QFileDevice::Permissions());
        const QStringList kept = FileTreeUtils::filterEntitiesRecursively(
            { dir.path() + "/locked", dir.path() + "/open" }, QStringLiteral("match"));
        QFile::setPermissions(dir.path() + "/locked", test::ownerAll);
        QCOMPARE(namesOf(kept), QStringList { "open" });
    }
};

QTEST_MAIN(FileTreeUtilsTest)

#include "FileTreeUtilsTest.moc"
