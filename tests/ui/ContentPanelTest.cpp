#include "views/contentPanel/ContentPanel.h"
#include "platform/ServiceLocator.h"
#include "services/FileManager.h"
#include "theme/AppTheme.h"
#include "views/contentPanel/EditorRegistry.h"
#include "views/contentPanel/FollowsItsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quillbay;

Q_DECLARE_METATYPE(quillbay::FileType)

namespace {

const QColor kEditorColour(200, 30, 60);

/** A small editor that remembers its file and kind, and holds text the user typed. */
class TestEditor : public QPlainTextEdit
{
public:
    TestEditor(QString file, FileType kind, QWidget *parent)
        : QPlainTextEdit(parent)
        , m_file(std::move(file))
        , m_kind(kind)
    {
        setFrameShape(QFrame::NoFrame);
        QPalette colours = palette();
        colours.setColor(QPalette::Base, kEditorColour);
        setPalette(colours);
    }

    QString m_file;
    FileType m_kind = FileType::unsupported;
};

/** A test editor that can follow its file, remembering what it was told. */
class FollowingTestEditor : public TestEditor, public FollowsItsFile
{
public:
    using TestEditor::TestEditor;

    void followFileTo(const QString &file) override { m_file = file; }
    void forgetUnsavedText() override { m_forgot = true; }
    bool writeUnsavedText() override
    {
        events() << QStringLiteral("write %1").arg(m_file);
        return !m_writeFails;
    }

    /** What the test editors were asked to do, in order. */
    static QStringList &events()
    {
        static QStringList happened;
        return happened;
    }

    bool m_forgot = false;
    bool m_writeFails = false;
};

EditorFactory testEditorFor(FileType kind)
{
    // Test documents stand for the editors that keep unsaved text and follow their file.
    if (kind == FileType::test) {
        return [kind](const QString &file, QWidget *parent) {
            FollowingTestEditor::events() << QStringLiteral("make %1").arg(file);
            return new FollowingTestEditor(file, kind, parent);
        };
    }
    return [kind](const QString &file, QWidget *parent) { return new TestEditor(file, kind, parent); };
}

TestEditor *editorOf(const ContentPanel &panel)
{
    return dynamic_cast<TestEditor *>(panel.currentEditor());
}

} // namespace

/** The content panel: the open file, the editor chosen for it and its notifications. */
class ContentPanelTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ContentPanel> m_panel;

private Q_SLOTS:
    void initTestCase()
    {
        // Notes is left out on purpose: it stands for a kind whose editor is not there.
        for (FileType kind : { FileType::text, FileType::image, FileType::markdown, FileType::test, FileType::code }) {
            EditorRegistry::registerEditor(kind, testEditorFor(kind));
        }
    }

    void init()
    {
        m_panel = std::make_unique<ContentPanel>();
        m_panel->resize(600, 400);
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    }

    void cleanup() { m_panel.reset(); }

    void startsEmptyAndRegistered()
    {
        QVERIFY(m_panel->openFile().isEmpty());
        QVERIFY(!m_panel->chosenKind());
        QVERIFY(!m_panel->currentEditor());
        QCOMPARE(m_panel->message(), QString());
        QCOMPARE(ServiceLocator::get<ContentPanel>(), m_panel.get());
    }

    void registrationEndsWithThePanel()
    {
        QVERIFY_THROWS_EXCEPTION(Exception, ContentPanel());
        m_panel.reset();
        QVERIFY(!ServiceLocator::isRegistered<ContentPanel>());
        ContentPanel again;
        QCOMPARE(ServiceLocator::get<ContentPanel>(), &again);
    }

    void registryKnowsRegisteredKinds()
    {
        QVERIFY(EditorRegistry::hasEditor(FileType::text));
        QVERIFY(!EditorRegistry::hasEditor(FileType::notes));
        QVERIFY(!EditorRegistry::createEditor(FileType::notes, "/w/a.ns", nullptr));
        EditorRegistry::registerEditor(FileType::video, testEditorFor(FileType::video));
        QVERIFY(EditorRegistry::hasEditor(FileType::video));
        EditorRegistry::registerEditor(FileType::video, nullptr);
        QVERIFY(!EditorRegistry::hasEditor(FileType::video));
    }

    void opensByExtension_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<FileType>("kind");
        QTest::addColumn<bool>("hasEditor");
        QTest::addColumn<QString>("message");

        const QString unsupported = "Unsupported/Unknown File Type: Unsupported";
        QTest::newRow("text") << "/w/ws/read me.txt" << FileType::text << true << QString();
        QTest::newRow("markdown") << "/w/ws/a.md" << FileType::markdown << true << QString();
        QTest::newRow("test kind") << "/w/ws/a.test" << FileType::test << true << QString();
        QTest::newRow("upper-case extension") << "/w/ws/PHOTO.PNG" << FileType::image << true << QString();
        QTest::newRow("editor not there") << "/w/ws/a.ns" << FileType::notes << false << "(editor not built yet)";
        QTest::newRow("bmp") << "/w/ws/a.bmp" << FileType::unsupported << false << unsupported;
        QTest::newRow("zip") << "/w/ws/a.zip" << FileType::unsupported << false << unsupported;
        QTest::newRow("dot file") << "/w/ws/.config/.workspace" << FileType::unsupported << false << unsupported;
    }

    void opensByExtension()
    {
        QFETCH(QString, file);
        QFETCH(FileType, kind);
        QFETCH(bool, hasEditor);
        QFETCH(QString, message);

        QSignalSpy changed(m_panel.get(), &ContentPanel::contentChanged);
        m_panel->loadContent(file);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_panel->openFile(), file);
        QVERIFY(!m_panel->chosenKind());
        QCOMPARE(m_panel->shownKind(), kind);
        QCOMPARE(m_panel->message(), message);
        if (hasEditor) {
            TestEditor *editor = editorOf(*m_panel);
            QVERIFY(editor);
            QCOMPARE(editor->m_file, file);
            QCOMPARE(editor->m_kind, kind);
            QVERIFY(editor->isVisible());
        } else {
            QVERIFY(!m_panel->currentEditor());
            QVERIFY(!m_panel->findChild<TestEditor *>());
            auto *text = m_panel->findChild<QLabel *>("ContentPanelMessageText");
            QVERIFY(text && text->isVisible());
            QCOMPARE(text->text(), message);
        }
    }

    void openAsChoosesTheEditor_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<FileType>("kind");

        QTest::newRow("bmp as image") << "/w/ws/a.bmp" << FileType::image;
        QTest::newRow("dot file as code") << "/w/ws/.workspace" << FileType::code;
        QTest::newRow("markdown as test") << "/w/ws/a.md" << FileType::test;
    }

    void openAsChoosesTheEditor()
    {
        QFETCH(QString, file);
        QFETCH(FileType, kind);

        QSignalSpy changed(m_panel.get(), &ContentPanel::contentChanged);
        m_panel->loadContentAs(file, kind);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_panel->openFile(), file);
        QCOMPARE(m_panel->chosenKind(), kind);
        TestEditor *editor = editorOf(*m_panel);
        QVERIFY(editor);
        QCOMPARE(editor->m_kind, kind);
        QCOMPARE(editor->m_file, file);
        QCOMPARE(m_panel->message(), QString());

        // Another file opens by its own extension again.
        m_panel->loadContent("/w/ws/other.txt");
        QCOMPARE(changed.count(), 2);
        QVERIFY(!m_panel->chosenKind());
        QCOMPARE(editorOf(*m_panel)->m_kind, FileType::text);
    }

    void openAsAnUnbuiltKindSaysSo()
    {
        m_panel->loadContentAs("/w/ws/a.txt", FileType::notes);
        QCOMPARE(m_panel->chosenKind(), FileType::notes);
        QVERIFY(!m_panel->currentEditor());
        QCOMPARE(m_panel->message(), QStringLiteral("(editor not built yet)"));
    }

    void sameFileKeepsTheEditorAndItsState()
    {
        m_panel->loadContent("/w/ws/a.txt");
        QPointer<TestEditor> editor = editorOf(*m_panel);
        QVERIFY(editor);
        editor->setFocus();
        QTest::keyClicks(editor, "not saved yet");

        QSignalSpy changed(m_panel.get(), &ContentPanel::contentChanged);
        m_panel->loadContent("/w/ws/a.txt");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(editorOf(*m_panel), editor.data());
        QCOMPARE(editor->toPlainText(), QStringLiteral("not saved yet"));
    }

    void anotherFileOrKindGetsAFreshEditor_data()
    {
        QTest::addColumn<QString>("secondFile");
        QTest::addColumn<bool>("openAsImage");

        QTest::newRow("another file of the same kind") << "/w/ws/b.txt" << false;
        QTest::newRow("same name in another folder") << "/w/other/a.txt" << false;
        QTest::newRow("same file as another kind") << "/w/ws/a.txt" << true;
    }

    void anotherFileOrKindGetsAFreshEditor()
    {
        QFETCH(QString, secondFile);
        QFETCH(bool, openAsImage);

        m_panel->loadContent("/w/ws/a.txt");
        QPointer<TestEditor> first = editorOf(*m_panel);
        QVERIFY(first);
        QTest::keyClicks(first, "typed");

        if (openAsImage) {
            m_panel->loadContentAs(secondFile, FileType::image);
        } else {
            m_panel->loadContent(secondFile);
        }
        TestEditor *second = editorOf(*m_panel);
        QVERIFY(second);
        QVERIFY(second != first.data());
        QCOMPARE(second->m_file, secondFile);
        QVERIFY(second->toPlainText().isEmpty());
        QTRY_VERIFY(first.isNull());
    }

    // The next editor may read the file as soon as it is made: the one it replaces writes what
    // it holds before that, whatever replaces it.
    void anEditorWritesWhatItHoldsBeforeTheNextIsMade()
    {
        QStringList &events = FollowingTestEditor::events();
        events.clear();
        m_panel->loadContent("/w/ws/a.test");
        m_panel->loadContentAs("/w/ws/a.test", FileType::markdown);
        m_panel->loadContentAs("/w/ws/b.txt", FileType::test);
        m_panel->loadContent("/w/ws/c.zip");
        m_panel->loadContentAs("/w/ws/c.zip", FileType::test);
        m_panel->clearContent();
        QCOMPARE(events,
            (QStringList { "make /w/ws/a.test", "write /w/ws/a.test", "make /w/ws/b.txt", "write /w/ws/b.txt",
                "make /w/ws/c.zip", "write /w/ws/c.zip" }));
    }

    // An editor that cannot write what it holds is where that text lives: whatever is asked for
    // instead, it stays, with its file and the kind it was opened as, and the rows are told so.
    void anEditorThatCannotWriteStaysWithItsFile_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("nextKind"); // -1: by the extension
        QTest::newRow("another file") << "/w/ws/b.txt" << -1;
        QTest::newRow("same file as another kind") << "/w/ws/a.txt" << int(FileType::code);
        QTest::newRow("a file of no known kind") << "/w/ws/c.zip" << -1;
        QTest::newRow("a kind with no editor") << "/w/ws/b.txt" << int(FileType::notes);
        QTest::newRow("panel cleared") << QString() << -1;
    }

    void anEditorThatCannotWriteStaysWithItsFile()
    {
        QFETCH(QString, next);
        QFETCH(int, nextKind);
        m_panel->loadContentAs("/w/ws/a.txt", FileType::test);
        QPointer<FollowingTestEditor> editor = dynamic_cast<FollowingTestEditor *>(m_panel->currentEditor());
        QVERIFY(editor);
        editor->m_writeFails = true;

        QSignalSpy changed(m_panel.get(), &ContentPanel::contentChanged);
        if (next.isEmpty()) {
            m_panel->clearContent();
        } else if (nextKind < 0) {
            m_panel->loadContent(next);
        } else {
            m_panel->loadContentAs(next, FileType(nextKind));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_panel->currentEditor(), editor.data());
        QVERIFY(editor->isVisible());
        QCOMPARE(m_panel->openFile(), QStringLiteral("/w/ws/a.txt"));
        QCOMPARE(m_panel->chosenKind(), FileType::test);
        QCOMPARE(m_panel->message(), QString());

        editor->m_writeFails = false;
        m_panel->clearContent();
        QTRY_VERIFY(editor.isNull());
        QVERIFY(m_panel->openFile().isEmpty());
    }

    void notifiesAfterTheRedraw()
    {
        QList<bool> editorShownAtSignal;
        connect(m_panel.get(), &ContentPanel::contentChanged, this,
            [&] { editorShownAtSignal << (m_panel->currentEditor() != nullptr); });
        m_panel->loadContent("/w/ws/a.txt");
        m_panel->clearContent();
        QCOMPARE(editorShownAtSignal, (QList<bool> { true, false }));
    }

    void theOpenFileClosesWhenItGoes_data()
    {
        QTest::addColumn<QString>("open"); // below a fresh folder, like the entity and its new name
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("newName"); // empty: deleted
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("the file renamed") << "a.txt"
                                          << "a.txt"
                                          << "b.txt" << false;
        QTest::newRow("its folder renamed") << "dir/a.txt"
                                            << "dir"
                                            << "moved" << false;
        QTest::newRow("the file deleted") << "a.txt"
                                          << "a.txt"
                                          << "" << false;
        QTest::newRow("its folder deleted") << "dir/a.txt"
                                            << "dir"
                                            << "" << false;
        QTest::newRow("another file renamed") << "a.txt"
                                              << "c.txt"
                                              << "d.txt" << true;
        QTest::newRow("a folder whose name starts the same deleted") << "dirx/a.txt"
                                                                     << "dir"
                                                                     << "" << true;
    }

    void theOpenFileClosesWhenItGoes()
    {
        QFETCH(QString, open);
        QFETCH(QString, entity);
        QFETCH(QString, newName);
        QFETCH(bool, staysOpen);
        QTemporaryDir folder;
        for (const QString &file : { QStringLiteral("a.txt"), QStringLiteral("c.txt"), QStringLiteral("dir/a.txt"),
                 QStringLiteral("dirx/a.txt") }) {
            QVERIFY(QDir().mkpath(QFileInfo(folder.filePath(file)).path()));
            QFile created(folder.filePath(file));
            QVERIFY(created.open(QIODevice::WriteOnly));
        }
        m_panel->loadContent(folder.filePath(open));
        QVERIFY(m_panel->currentEditor());

        FileManager &files = FileManager::instance();
        if (newName.isEmpty()) {
            files.deleteFileSynced(folder.filePath(entity), folder.path(), folder.filePath(entity));
        } else {
            files.renameFileEntity(folder.filePath(entity), newName);
        }
        QCOMPARE(m_panel->openFile(), staysOpen ? folder.filePath(open) : QString());
        QCOMPARE(m_panel->currentEditor() != nullptr, staysOpen);
    }

    // An editor that can follow its file stays open on it when the file, or a folder holding
    // it, is renamed; when the file is deleted it is told to let its unsaved text go, then closed.
    void anEditorThatFollowsItsFileMovesWithIt_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("newName"); // empty: deleted
        QTest::addColumn<QString>("movedTo"); // empty: closed
        QTest::newRow("the file renamed") << "a.test"
                                          << "a.test"
                                          << "b.test"
                                          << "b.test";
        QTest::newRow("its folder renamed") << "dir/a.test"
                                            << "dir"
                                            << "moved"
                                            << "moved/a.test";
        QTest::newRow("the file deleted") << "a.test"
                                          << "a.test"
                                          << ""
                                          << "";
        QTest::newRow("its folder deleted") << "dir/a.test"
                                            << "dir"
                                            << ""
                                            << "";
    }

    void anEditorThatFollowsItsFileMovesWithIt()
    {
        QFETCH(QString, open);
        QFETCH(QString, entity);
        QFETCH(QString, newName);
        QFETCH(QString, movedTo);
        QTemporaryDir folder;
        for (const QString &file : { QStringLiteral("a.test"), QStringLiteral("dir/a.test") }) {
            QVERIFY(QDir().mkpath(QFileInfo(folder.filePath(file)).path()));
            QFile created(folder.filePath(file));
            QVERIFY(created.open(QIODevice::WriteOnly));
        }
        m_panel->loadContent(folder.filePath(open));
        QPointer<QWidget> shown = m_panel->currentEditor();
        auto *editor = dynamic_cast<FollowingTestEditor *>(shown.data());
        QVERIFY(editor);
        QSignalSpy changed(m_panel.get(), &ContentPanel::contentChanged);

        FileManager &files = FileManager::instance();
        if (newName.isEmpty()) {
            files.deleteFileSynced(folder.filePath(entity), folder.path(), folder.filePath(entity));
        } else {
            files.renameFileEntity(folder.filePath(entity), newName);
        }

        QCOMPARE(changed.count(), 1);
        if (movedTo.isEmpty()) {
            QVERIFY(shown); // deleted later, so what it was told can still be read
            QVERIFY(editor->m_forgot);
            QCOMPARE(m_panel->openFile(), QString());
            QVERIFY(!m_panel->currentEditor());
        } else {
            QCOMPARE(m_panel->currentEditor(), shown.data());
            QCOMPARE(editor->m_file, folder.filePath(movedTo));
            QCOMPARE(m_panel->openFile(), folder.filePath(movedTo));
            QVERIFY(!editor->m_forgot);
            // Opening the moved file again keeps the same editor.
            m_panel->loadContent(folder.filePath(movedTo));
            QCOMPARE(m_panel->currentEditor(), shown.data());
        }
    }

    void clearContentTwiceNotifiesTwice()
    {
        m_panel->loadContentAs("/w/ws/a.bmp", FileType::image);
        QPointer<QWidget> editor = m_panel->currentEditor();
        QVERIFY(editor);

        QSignalSpy changed(m_panel.get(), &ContentPanel::contentChanged);
        m_panel->clearContent();
        m_panel->clearContent();
        QCOMPARE(changed.count(), 2);
        QVERIFY(m_panel->openFile().isEmpty());
        QVERIFY(!m_panel->chosenKind());
        QVERIFY(!m_panel->shownKind());
        QVERIFY(!m_panel->currentEditor());
        QCOMPARE(m_panel->message(), QString());
        QTRY_VERIFY(editor.isNull());
    }

    void messageSitsBelowTheTopSpaceCentred()
    {
        m_panel->loadContent("/w/ws/a.zip");
        auto *text = m_panel->findChild<QLabel *>("ContentPanelMessageText");
        QVERIFY(text);
        QCOMPARE(text->mapTo(m_panel.get(), QPoint(0, 0)).y(), 50);
        QVERIFY(text->alignment() & Qt::AlignHCenter);
        // The label spans the panel, so its centred text sits in the panel's middle.
        QCOMPARE(text->width(), m_panel->width());
    }

    void boxAndEditorHaveRoundedCorners()
    {
        m_panel->loadContent("/w/ws/a.txt");
        QTRY_VERIFY(m_panel->currentEditor()->isVisible());
        const QImage shot = m_panel->grab().toImage();
        QCOMPARE(QColor(shot.pixel(shot.width() / 2, shot.height() / 2)), kEditorColour);
        // The corner pixel lies outside the rounded shape: neither the editor nor the box fill it.
        QVERIFY(QColor(shot.pixel(0, 0)) != kEditorColour);

        m_panel->clearContent();
        const QImage empty = m_panel->grab().toImage();
        QCOMPARE(QColor(empty.pixel(empty.width() / 2, empty.height() / 2)), customColors().containerColor1);
        QVERIFY(QColor(empty.pixel(0, 0)) != customColors().containerColor1);
    }
};

QTEST_MAIN(ContentPanelTest)
#include "ContentPanelTest.moc"
