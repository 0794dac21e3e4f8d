#include "services/files/TreeSearch.h"
#include "common/TestSupport.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace quillbay;

namespace {

// A small workspace with a link to a folder, a link to nothing and a pipe.
void makeWorkspace(const QString &root)
{
    test::makeTree(root, { "docs/deep/MyNotes.ns", "notes/shopping.txt", "readme.md", "Café/thé.txt", ".config/note.txt" });
    QVERIFY(QFile::link(root + "/docs", root + "/linked"));
    QVERIFY(QFile::link(root + "/nowhere", root + "/broken.txt"));
    QCOMPARE(::mkfifo(QFile::encodeName(root + "/pipe-note").constData(), 0600), 0);
}

const char *kindName(TreeSearch::EntryKind kind)
{
    switch (kind) {
    case TreeSearch::EntryKind::folder:
        return "folder";
    case TreeSearch::EntryKind::file:
        return "file";
    case TreeSearch::EntryKind::other:
        break;
    }
    return "other";
}

// Every kept entry as "{folder below the root} > {name}: {kind}", sorted; "{folder} >" for a
// folder kept with nothing in it.
QStringList describe(const TreeSearch::Result &result)
{
    QStringList lines;
    for (auto it = result.keptWithin.cbegin(); it != result.keptWithin.cend(); ++it) {
        const QString folder = QDir(result.root).relativeFilePath(it.key());
        if (it.value().isEmpty()) {
            lines.append(folder + " >");
        }
        for (const TreeSearch::Entry &entry : it.value()) {
            lines.append(
                QStringLiteral("%1 > %2: %3").arg(folder, Paths::lastSegment(entry.path), kindName(entry.kind)));
        }
    }
    lines.sort();
    return lines;
}

TreeSearch::Result searched(const QString &root, const QString &query)
{
    const TreeSearch::Cancel cancel;
    std::optional<TreeSearch::Result> result = TreeSearch::search(root, query, cancel);
    return result.value_or(TreeSearch::Result {});
}

} // namespace

class TreeSearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsMatchesAndTheFoldersOnTheWay_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("case does not matter, links are followed")
            << "NOTE"
            << QStringList { ". > .config: folder", ". > docs: folder", ". > linked: folder", ". > notes: folder",
                   ". > pipe-note: other", ".config > note.txt: file", "docs > deep: folder",
                   "docs/deep > MyNotes.ns: file", "linked > deep: folder", "linked/deep > MyNotes.ns: file",
                   "notes >" };
        QTest::newRow("not ASCII") << "THÉ" << QStringList { ". > Café: folder", "Café > thé.txt: file" };
        QTest::newRow("a link to nothing") << "broken" << QStringList { ". > broken.txt: other" };
        QTest::newRow("nothing") << "zzz" << QStringList { ". >" };
    }

    void keepsMatchesAndTheFoldersOnTheWay()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, kept);
        QTemporaryDir dir;
        makeWorkspace(dir.path());
        QCOMPARE(describe(searched(dir.path(), query)), kept);
    }

    // A link back to a folder above is not walked into again, so the walk ends.
    void aLinkLoopIsWalkedOnce()
    {
        QTemporaryDir dir;
        test::makeTree(dir.path(), { "a/x.md" });
        QVERIFY(QFile::link(dir.path(), dir.path() + "/a/up"));
        QCOMPARE(describe(searched(dir.path(), "x")), (QStringList { ". > a: folder", "a > x.md: file" }));
        QCOMPARE(describe(searched(dir.path(), "up")), (QStringList { ". > a: folder", "a > up: folder", "a/up >" }));
    }

    // Typing on narrows the result of the shorter query: the same as walking again.
    void narrowingGivesWhatAWalkGives_data()
    {
        QTest::addColumn<QString>("wider");
        QTest::addColumn<QString>("query");
        QTest::newRow("typing on") << "n"
                                   << "note";
        QTest::newRow("a folder kept by its name") << "o"
                                                   << "notes";
        QTest::newRow("to nothing") << "e"
                                    << "ezz";
        QTest::newRow("not ASCII") << "é"
                                   << "thé.";
    }

    void narrowingGivesWhatAWalkGives()
    {
        QFETCH(QString, wider);
        QFETCH(QString, query);
        QTemporaryDir dir;
        makeWorkspace(dir.path());
        const TreeSearch::Result first = searched(dir.path(), wider);
        QVERIFY(TreeSearch::canNarrow(first, query));
        QCOMPARE(describe(TreeSearch::narrow(first, query)), describe(searched(dir.path(), query)));
        QVERIFY(!TreeSearch::canNarrow(first, "x"));
    }

    void aCancelledWalkGivesNothingAndAMissingRootFails()
    {
        QTemporaryDir dir;
        makeWorkspace(dir.path());
        const int walks = TreeSearch::walksStarted();
        TreeSearch::Cancel cancel;
        cancel.cancel();
        QVERIFY(!TreeSearch::search(dir.path(), "note", cancel).has_value());
        QCOMPARE(TreeSearch::walksStarted(), walks + 1);
        const TreeSearch::Cancel keepGoing;
        QVERIFY_THROWS_EXCEPTION(std::exception, TreeSearch::search(dir.path() + "/gone", "note", keepGoing));
    }
};

QTEST_MAIN(TreeSearchTest)

#include "TreeSearchTest.moc"
