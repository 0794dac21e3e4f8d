#include "views/editors/text/TxtEditor.h"
#include "common/TestSupport.h"
#include "models/BuiltInThemes.h"
#include "models/ThemeModel.h"
#include "theme/AppTheme.h"
#include "widgets/common/SnackBar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QToolButton>
#include <QtTest>

using namespace quillbay;
using namespace quillbay::test;

class TxtEditorTest : public QObject
{
    Q_OBJECT

private:
    static QPlainTextEdit *field(TxtEditor &editor) { return editor.findChild<QPlainTextEdit *>("TxtEditorText"); }
    static QToolButton *saveButton(TxtEditor &editor) { return editor.findChild<QToolButton *>("TxtEditorSave"); }

    /** Clicks save and waits for the outcome; the message the bar shows. */
    static SnackBar *clickSave(TxtEditor &editor)
    {
        QSignalSpy finished(&editor, &TxtEditor::saveFinished);
        QTest::mouseClick(saveButton(editor), Qt::LeftButton);
        if (!waitForSignals(finished)) {
            return nullptr;
        }
        return editor.window()->findChild<SnackBar *>("TxtEditorSnackBar");
    }

    QTemporaryDir m_dir;

private Q_SLOTS:
    void showsTheFileWithItsHeader()
    {
        const QString path = m_dir.filePath("notes.txt");
        writeTestFile(path, QStringLiteral("first line\nzweite Zeile ü\n").toUtf8());
        TxtEditor editor(path);
        editor.resize(600, 400);
        editor.show();

        QCOMPARE(field(editor)->toPlainText(), QStringLiteral("first line\nzweite Zeile ü\n"));
        QVERIFY(!field(editor)->isReadOnly());
        QCOMPARE(field(editor)->placeholderText(), QStringLiteral("..."));
        QCOMPARE(editor.findChild<QLabel *>("TxtEditorTitle")->text(), QStringLiteral("Editing: notes.txt"));
        QCOMPARE(saveButton(editor)->toolTip(), QStringLiteral("Save File"));
        QVERIFY(saveButton(editor)->isEnabled());
        QVERIFY(editor.isEditable());
    }

    void followsTheThemeAndKeepsTheText()
    {
        const QString path = m_dir.filePath("themed.txt");
        writeTestFile(path, "from disk");
        TxtEditor editor(path);
        editor.resize(400, 300);
        editor.show();
        field(editor)->setPlainText("typed, not saved");

        for (const ThemeModel &model : { BuiltInThemes::light(), BuiltInThemes::dark() }) {
            const ThemeData theme = AppTheme::lightTheme(model);
            setAppliedTheme(theme);
            qApp->setPalette(theme.palette);
            const QColor container = customColors().containerColor;
            QTRY_COMPARE(editor.grab().toImage().pixelColor(2, 2), container);
            QCOMPARE(editor.grab().toImage().pixelColor(2, 200), container);
        }
        QCOMPARE(field(editor)->toPlainText(), QStringLiteral("typed, not saved"));
    }

    void savesTypedTextToDisk()
    {
        const QString path = m_dir.filePath("typed.txt");
        writeTestFile(path, QStringLiteral("old ä").toUtf8());
        TxtEditor editor(path);
        editor.resize(600, 400);
        editor.show();

        QPlainTextEdit *text = field(editor);
        text->setFocus();
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, " and new");
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, "next line");

        SnackBar *bar = clickSave(editor);
        QVERIFY(bar);
        QCOMPARE(bar->message(), QStringLiteral("File saved!"));
        QVERIFY(!bar->isError());
        QCOMPARE(bar->duration(), 4000);
        QCOMPARE(readTestFile(path), QStringLiteral("old ä and new\nnext line").toUtf8());
        QCOMPARE(text->toPlainText(), QStringLiteral("old ä and new\nnext line"));
        QVERIFY(saveButton(editor)->isEnabled());
    }

    void keepsTheFormOfTheFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("saved"); // after typing a line at the end
        QTest::newRow("line feeds") << QByteArray("one\ntwo\n") << QByteArray("one\ntwo\nthree\n");
        QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n") << QByteArray("one\r\ntwo\r\nthree\r\n");
        QTest::newRow("CR") << QByteArray("one\rtwo\r") << QByteArray("one\rtwo\rthree\r");
        // Lines that were not touched keep their own endings; the new line takes the main one.
        QTest::newRow("mostly CR LF") << QByteArray("a\r\nb\r\nc\n") << QByteArray("a\r\nb\r\nc\nthree\r\n");
        QTest::newRow("mixed") << QByteArray("m1\r\nm2\nm3\r\n") << QByteArray("m1\r\nm2\nm3\r\nthree\r\n");
        QTest::newRow("mixed, no end of line")
            << QByteArray("m1\r\nm2\nm3\r\nlast") << QByteArray("m1\r\nm2\nm3\r\nlastthree\r\n");
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFone\r\n")
                                         << QByteArray("\xEF\xBB\xBFone\r\nthree\r\n");
        QTest::newRow("no-break space") << QStringLiteral("a\u00A0b\n").toUtf8()
                                        << QStringLiteral("a\u00A0b\nthree\n").toUtf8();
    }

    void keepsTheFormOfTheFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, saved);
        const QString path = m_dir.filePath("form.txt");
        writeTestFile(path, content);
        TxtEditor editor(path);
        editor.show();
        QVERIFY(!field(editor)->toPlainText().contains(u'\r'));
        QVERIFY(!field(editor)->toPlainText().startsWith(QChar(QChar::ByteOrderMark)));
        field(editor)->moveCursor(QTextCursor::End);
        QTest::keyClicks(field(editor), "three");
        QTest::keyClick(field(editor), Qt::Key_Return);
        QVERIFY(clickSave(editor));
        QCOMPARE(readTestFile(path), saved);
    }

    void marksUnsavedChangesInItsHeader()
    {
        const QString path = m_dir.filePath("marked.txt");
        writeTestFile(path, "from disk");
        TxtEditor editor(path);
        editor.show();
        auto *marker = editor.findChild<QLabel *>("TxtEditorUnsaved");
        QVERIFY(marker);
        QCOMPARE(marker->text(), QStringLiteral("Unsaved Changes"));
        QVERIFY(!marker->isVisible());

        QTest::keyClicks(field(editor), "typed ");
        QVERIFY(marker->isVisible());
        QVERIFY(marker->font().italic());
        QVERIFY(clickSave(editor));
        QVERIFY(!marker->isVisible());
        QCOMPARE(readTestFile(path), QByteArray("typed from disk"));
    }

    void editorsInOneWindowShareTheirMessageBar()
    {
        QWidget window;
        window.resize(600, 400);
        const QString first = m_dir.filePath("first.txt");
        const QString second = m_dir.filePath("second.txt");
        writeTestFile(first, "1");
        writeTestFile(second, "2");
        auto *editor = new TxtEditor(first, &window);
        window.show();
        QVERIFY(clickSave(*editor));
        delete editor;
        // The message outlives the editor that showed it.
        auto *bar = window.findChild<SnackBar *>("TxtEditorSnackBar");
        QVERIFY(bar);
        QCOMPARE(bar->message(), QStringLiteral("File saved!"));

        editor = new TxtEditor(second, &window);
        editor->show();
        field(*editor)->setPlainText("two");
        QVERIFY(clickSave(*editor));
        QCOMPARE(window.findChildren<SnackBar *>().size(), 1);
        QCOMPARE(readTestFile(second), QByteArray("two"));
    }

    void recreatesAFileDeletedBehindIt_data()
    {
        QTest::addColumn<bool>("existsAtStart");
        QTest::newRow("deleted while open") << true;
        QTest::newRow("missing when opened") << false;
    }

    void recreatesAFileDeletedBehindIt()
    {
        QFETCH(bool, existsAtStart);
        const QString path = m_dir.filePath(existsAtStart ? "deleted.txt" : "missing.txt");
        if (existsAtStart) {
            writeTestFile(path, "kept in the field");
        }
        TxtEditor editor(path);
        editor.show();
        QCOMPARE(field(editor)->toPlainText(), existsAtStart ? QStringLiteral("kept in the field") : QString());
        QVERIFY(editor.isEditable());
        QFile::remove(path);
        field(editor)->setPlainText("written again");

        SnackBar *bar = clickSave(editor);
        QVERIFY(bar);
        QCOMPARE(bar->message(), QStringLiteral("File saved!"));
        QCOMPARE(readTestFile(path), QByteArray("written again"));
    }

    void reportsAFailedSave_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("folder removed") << "folder";
        QTest::newRow("locked file and folder") << "locked";
    }

    void reportsAFailedSave()
    {
        QFETCH(QString, cause);
        if (cause == "locked") {
            QUILLBAY_SKIP_IF_ROOT();
        }
        QTemporaryDir dir;
        const QString folder = dir.filePath("sub");
        const QString path = folder + "/notes.txt";
        writeTestFile(path, "on disk");
        TxtEditor editor(path);
        editor.show();
        field(editor)->setPlainText("typed");
        if (cause == "folder") {
            QVERIFY(QDir(folder).removeRecursively());
        } else {
            QFile::setPermissions(path, QFile::ReadOwner);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        }

        SnackBar *bar = clickSave(editor);
        QVERIFY(bar);
        QVERIFY(bar->isError());
        QVERIFY2(bar->message().startsWith("Error saving file: Exception: "), qPrintable(bar->message()));
        QCOMPARE(field(editor)->toPlainText(), QStringLiteral("typed"));
        QVERIFY(saveButton(editor)->isEnabled());
        if (cause == "locked") {
            QCOMPARE(readTestFile(path), QByteArray("on disk"));
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        } else {
            QVERIFY(!QFileInfo::exists(folder));
        }
    }

    void neverSavesOverAFileItCouldNotRead_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not UTF-8") << "binary"
                                   << "The file is not UTF-8 text.";
        QTest::newRow("no read permission") << "locked"
                                            << "Exception: ";
    }

    void neverSavesOverAFileItCouldNotRead()
    {
        QFETCH(QString, cause);
        QFETCH(QString, reason);
        if (cause == "locked") {
            QUILLBAY_SKIP_IF_ROOT();
        }
        const QString path = m_dir.filePath(cause + ".txt");
        const QByteArray content("\x89PNG\r\n\x1a\n\xff\xfe binary", 16);
        writeTestFile(path, content);
        if (cause == "locked") {
            QFile::setPermissions(path, QFile::WriteOwner);
        }
        TxtEditor editor(path);
        editor.show();

        QVERIFY(!editor.isEditable());
        QVERIFY(field(editor)->isReadOnly());
        QVERIFY(field(editor)->toPlainText().startsWith("Cannot edit " + cause + ".txt: " + reason));
        QVERIFY(!saveButton(editor)->isEnabled());
        QSignalSpy finished(&editor, &TxtEditor::saveFinished);
        editor._saveFile();
        // Any write would run on the pool and report back through the event loop.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 0);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(readTestFile(path), content);
    }

    // A link that leads nowhere is no missing file to start afresh: saving would create the
    // link's target wherever it points.
    void aBrokenLinkIsNeverWrittenThrough()
    {
        const QString outside = m_dir.filePath("Outside");
        QVERIFY(QDir().mkpath(outside));
        const QString link = m_dir.filePath("broken.txt");
        QVERIFY(QFile::link(outside + "/created.txt", link));
        TxtEditor editor(link);
        editor.show();

        QVERIFY(!editor.isEditable());
        QVERIFY(field(editor)->isReadOnly());
        QVERIFY2(field(editor)->toPlainText().endsWith(": a link to something that does not exist"),
            qPrintable(field(editor)->toPlainText()));
        editor._saveFile();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(QDir(outside).isEmpty());
        QVERIFY(QFileInfo(link).isSymLink());
    }
};

QTEST_MAIN(TxtEditorTest)
#include "TxtEditorTest.moc"
