#include "models/FileType.h"
#include "platform/Paths.h"

#include <QtTest>

using namespace quillbay;

Q_DECLARE_METATYPE(quillbay::FileType)

class FileTypeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindOfFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<FileType>("type");
        // Letter case and names without a usable extension
        QTest::newRow("upper-case image") << "photo.JPG" << FileType::image;
        QTest::newRow("upper-case video") << "clip.WEBM" << FileType::video;
        QTest::newRow("upper-case code") << "data.JSON" << FileType::code;
        QTest::newRow("mixed-case markdown") << "Notes.Md" << FileType::markdown;
        QTest::newRow("unknown extension") << "archive.zip" << FileType::unsupported;
        QTest::newRow("no extension") << "README" << FileType::unsupported;
        QTest::newRow("only a trailing dot") << "name." << FileType::unsupported;
        QTest::newRow("bmp is not an image kind") << "picture.bmp" << FileType::unsupported;
        QTest::newRow("yml is not listed") << "notes.yml" << FileType::unsupported;
        QTest::newRow("last extension counts") << "notes.tar.md" << FileType::markdown;
        QTest::newRow("md inside the name only") << "notes.md.bak" << FileType::unsupported;
        // A name whose only dot starts it has no extension; with a stem before it, it is code.
        QTest::newRow("hidden .workspace") << ".workspace" << FileType::unsupported;
        QTest::newRow("hidden .config") << ".config" << FileType::unsupported;
        QTest::newRow("x.workspace") << "x.workspace" << FileType::code;
        QTest::newRow("y.config") << "y.config" << FileType::code;
        QTest::newRow("dot in a folder name") << "a.md" + Paths::separator() + "README" << FileType::unsupported;
        QTest::newRow("full path") << Paths::separator() + "w" + Paths::separator() + "clip.mp4" << FileType::video;
    }

    void kindOfFileName()
    {
        QFETCH(QString, name);
        QFETCH(FileType, type);
        QCOMPARE(FileTypeExtension::fromFileName(name), type);
    }

    void extensionTable_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<FileType>("type");
        QTest::newRow(".test") << ".test" << FileType::test;
        QTest::newRow(".md") << ".md" << FileType::markdown;
        QTest::newRow(".txt") << ".txt" << FileType::text;
        QTest::newRow(".ns") << ".ns" << FileType::notes;
        QTest::newRow(".mp4") << ".mp4" << FileType::video;
        QTest::newRow(".webm") << ".webm" << FileType::video;
        QTest::newRow(".jpg") << ".jpg" << FileType::image;
        QTest::newRow(".jpeg") << ".jpeg" << FileType::image;
        QTest::newRow(".png") << ".png" << FileType::image;
        QTest::newRow(".jfif") << ".jfif" << FileType::image;
        QTest::newRow(".gif") << ".gif" << FileType::image;
        QTest::newRow(".js") << ".js" << FileType::code;
        QTest::newRow(".xml") << ".xml" << FileType::code;
        QTest::newRow(".java") << ".java" << FileType::code;
        QTest::newRow(".css") << ".css" << FileType::code;
        QTest::newRow(".html") << ".html" << FileType::code;
        QTest::newRow(".config") << ".config" << FileType::code;
        QTest::newRow(".workspace") << ".workspace" << FileType::code;
        QTest::newRow(".json") << ".json" << FileType::code;
        QTest::newRow("empty") << "" << FileType::unsupported;
        QTest::newRow("without its dot") << "md" << FileType::unsupported;
        QTest::newRow("upper-case .TEST") << ".TEST" << FileType::test;
        QTest::newRow("prefix of a listed one") << ".htm" << FileType::unsupported;
    }

    void extensionTable()
    {
        QFETCH(QString, extension);
        QFETCH(FileType, type);
        QCOMPARE(FileTypeExtension::fromExtension(extension), type);
    }

    void namesAndDefaultExtensions_data()
    {
        QTest::addColumn<FileType>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("markdown") << FileType::markdown << "Markdown"
                                  << ".md";
        QTest::newRow("text") << FileType::text << "Text"
                              << ".txt";
        QTest::newRow("image") << FileType::image << "Image"
                               << ".png";
        QTest::newRow("test") << FileType::test << "Test"
                              << ".test";
        QTest::newRow("video") << FileType::video << "Video"
                               << ".mp4";
        QTest::newRow("notes") << FileType::notes << "Notes"
                               << ".ns";
        QTest::newRow("unsupported") << FileType::unsupported << "Unsupported"
                                     << "";
        QTest::newRow("code") << FileType::code << "Code"
                              << ".js";
    }

    void namesAndDefaultExtensions()
    {
        QFETCH(FileType, type);
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QCOMPARE(FileTypeExtension::displayName(type), name);
        QCOMPARE(FileTypeExtension::defaultExtension(type), extension);
        // A new file named with the default extension opens as the kind it was created as.
        if (type != FileType::unsupported) {
            QCOMPARE(FileTypeExtension::fromFileName("new" + extension), type);
        }
    }

    void selectableTypesLeaveOutUnsupported()
    {
        const QList<FileType> expected { FileType::markdown, FileType::text, FileType::image, FileType::test,
            FileType::video, FileType::notes, FileType::code };
        QCOMPARE(FileTypeExtension::selectableTypes(), expected);
    }
};

QTEST_APPLESS_MAIN(FileTypeTest)
#include "FileTypeTest.moc"
