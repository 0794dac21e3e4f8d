#include "platform/Paths.h"
#include "platform/Exception.h"

#include <QtTest>

using namespace quillbay;

class PathsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void extensionAndBaseName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("base");
        const QString s = Paths::separator();
        QTest::newRow("simple") << "notes.md"
                                << ".md"
                                << "notes";
        QTest::newRow("two dots") << "notes.tar.md"
                                  << ".md"
                                  << "notes.tar";
        QTest::newRow("no dot") << "README"
                                << ""
                                << "README";
        QTest::newRow("leading dot only") << ".workspace"
                                          << ""
                                          << ".workspace";
        QTest::newRow("dot in folder, not in name") << "a.b" + s + "README"
                                                    << ""
                                                    << "README";
        QTest::newRow("trailing dot") << "name."
                                      << "."
                                      << "name";
        QTest::newRow("full path") << s + "x" + s + "y.config"
                                   << ".config"
                                   << "y";
    }

    void extensionAndBaseName()
    {
        QFETCH(QString, path);
        QFETCH(QString, extension);
        QFETCH(QString, base);
        QCOMPARE(Paths::extension(path), extension);
        QCOMPARE(Paths::baseName(path), base);
    }

    void segments()
    {
        const QString s = Paths::separator();
        const QString path = Paths::join(s + "docs" + s + "Quillbay Workspaces", "Ideas");
        QCOMPARE(path, s + "docs" + s + "Quillbay Workspaces" + s + "Ideas");
        QCOMPARE(Paths::lastSegment(path), QStringLiteral("Ideas"));
        QCOMPARE(Paths::parentOf(path), s + "docs" + s + "Quillbay Workspaces");
        QCOMPARE(Paths::lastSegment("plain"), QStringLiteral("plain"));
    }

    void plainNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("ordinary") << "my notes-1.md" << true;
        QTest::newRow("non-ASCII") << "été.md" << true;
        QTest::newRow("hidden") << ".config" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("climbing") << "../escape" << false;
    }

    void plainNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(Paths::isPlainName(name), plain);
        if (plain) {
            Paths::requirePlainName(name);
        } else {
            QVERIFY_THROWS_EXCEPTION(Exception, Paths::requirePlainName(name));
        }
    }

    void absolutePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("absolute");
        QTest::newRow("from the root") << "/home/me/notes.md" << true;
        QTest::newRow("the root") << "/" << true;
        QTest::newRow("bare name") << "notes.md" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("nested relative") << "Ideas/notes.md" << false;
        QTest::newRow("dot slash") << "./notes.md" << false;
        QTest::newRow("climbing") << "../notes.md" << false;
        QTest::newRow("home shorthand") << "~/notes.md" << false;
        // QFileInfo calls a resource path absolute; for files on disk it is not.
        QTest::newRow("resource") << ":/assets/Getting Started.zip" << false;
    }

    void absolutePaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, absolute);
        QCOMPARE(Paths::isAbsolute(path), absolute);
        if (absolute) {
            Paths::requireAbsolute(path);
            return;
        }
        try {
            Paths::requireAbsolute(path);
            QFAIL("a path that is not absolute was accepted");
        } catch (const Exception &error) {
            QCOMPARE(error.kind(), ErrorKind::InvalidInput);
            QCOMPARE(error.message(), "Not an absolute path: " + path);
        }
    }

    void tellsWhetherAPathLiesInsideAFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("inside");
        QTest::newRow("itself") << "/w/a"
                                << "/w/a" << true;
        QTest::newRow("below") << "/w/a/b/c"
                               << "/w/a" << true;
        QTest::newRow("a sibling with the same start") << "/w/ab"
                                                       << "/w/a" << false;
        QTest::newRow("the parent") << "/w"
                                    << "/w/a" << false;
        // Paths that name a folder may end in a separator (clipboard and drop texts do).
        QTest::newRow("itself, ending in a separator") << "/w/a/"
                                                       << "/w/a" << true;
        QTest::newRow("below a folder ending in a separator") << "/w/a/b"
                                                              << "/w/a/" << true;
        QTest::newRow("a sibling, ending in a separator") << "/w/ab/"
                                                          << "/w/a" << false;
        QTest::newRow("below the root") << "/w"
                                        << "/" << true;
        QTest::newRow("an empty path") << ""
                                       << "/w" << false;
        QTest::newRow("an empty folder") << "/w"
                                         << "" << false;
    }

    void tellsWhetherAPathLiesInsideAFolder()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(bool, inside);
        QCOMPARE(Paths::isSameOrInside(path, folder), inside);
    }
};

QTEST_GUILESS_MAIN(PathsTest)
#include "PathsTest.moc"
