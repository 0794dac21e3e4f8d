#include "MarkdownEditorFixture.h"
#include "views/editors/BuiltInEditors.h"
#include "views/editors/markdown/MarkdownEditor.h"

#include <QDesktopServices>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>

using namespace quillbay;
using namespace quillbay::test;

namespace {

/** Stands in for the system's browser: counts every address something tried to open. */
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

} // namespace

/** The Markdown editor's rendered preview: GitHub-flavoured Markdown, selectable, links inert. */
class MarkdownPreviewTest : public QObject
{
    Q_OBJECT

private:
    MarkdownTestFolder m_files;

private Q_SLOTS:
    void initTestCase() { registerBuiltInEditors(); }

    void previewRendersGitHubMarkdown()
    {
        const QByteArray markdown = "# Title\n\n"
                                    "| Name | Count |\n|------|-------|\n| pens | 3 |\n\n"
                                    "- [x] done\n- [ ] open\n\n"
                                    "~~gone~~ and [a link](https://example.com/page)\n";
        MarkdownEditor editor(m_files.fileWith("gfm.test", markdown), nullptr);
        QVERIFY(showActive(editor));
        QTest::mouseClick(headerButton(editor, "MarkdownEditorModeToggle"), Qt::LeftButton);
        MarkdownPreview *view = preview(editor);
        QVERIFY(view->isVisible());
        QTextDocument *document = view->document();

        QTextTable *table = nullptr;
        // Check marks on every block, so one left on a paragraph outside the list shows too.
        QStringList checks;
        bool struck = false;
        QString href;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (!table) {
                table = QTextCursor(block).currentTable();
            }
            if (block.blockFormat().marker() == QTextBlockFormat::MarkerType::Checked) {
                checks << "checked:" + block.text();
            } else if (block.blockFormat().marker() == QTextBlockFormat::MarkerType::Unchecked) {
                checks << "open:" + block.text();
            }
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                struck = struck || (format.fontStrikeOut() && it.fragment().text() == "gone");
                if (format.isAnchor()) {
                    href = format.anchorHref();
                }
            }
        }
        QVERIFY(table);
        QCOMPARE(table->rows(), 2);
        QCOMPARE(table->columns(), 2);
        QCOMPARE(table->cellAt(1, 0).firstCursorPosition().block().text(), QStringLiteral("pens"));
        QCOMPARE(checks, QStringList({ "checked:done", "open:open" }));
        QVERIFY(struck);
        QCOMPARE(href, QStringLiteral("https://example.com/page"));
        QVERIFY(!document->toPlainText().contains("|"));
    }

    void aByteOrderMarkDoesNotHideTheFirstLinesMarks_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("with a byte-order mark") << QByteArray("\xEF\xBB\xBF# Title\n\ntext\n");
        QTest::newRow("without one") << QByteArray("# Title\n\ntext\n");
    }

    void aByteOrderMarkDoesNotHideTheFirstLinesMarks()
    {
        QFETCH(QByteArray, content);
        MarkdownEditor editor(m_files.fileWith("marked.test", content), nullptr);
        QVERIFY(showActive(editor));
        QTest::mouseClick(headerButton(editor, "MarkdownEditorModeToggle"), Qt::LeftButton);
        const QTextBlock first = preview(editor)->document()->firstBlock();
        QCOMPARE(first.text(), QStringLiteral("Title"));
        QCOMPARE(first.blockFormat().headingLevel(), 1);
    }

    void previewTextIsSelectableAndLinksAreInert()
    {
        UrlRecorder recorder;
        for (const char *scheme : { "http", "https", "file" }) {
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
        }
        MarkdownEditor editor(
            m_files.fileWith("links.test", "[open me](https://example.com)\n\n[local](other.test)\n"), nullptr);
        QVERIFY(showActive(editor));
        editor._toggleEditMode();
        MarkdownPreview *view = preview(editor);
        const QString before = view->document()->toPlainText();

        // Click the middle of each link, and press Enter and Tab as a keyboard user would.
        for (int block = 0; block < view->document()->blockCount(); ++block) {
            QTextCursor cursor(view->document()->findBlockByNumber(block));
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 2);
            const QPoint point = view->cursorRect(cursor).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
        }
        QTest::keyClick(view, Qt::Key_Tab);
        QTest::keyClick(view, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(recorder.opened.isEmpty());
        QCOMPARE(view->document()->toPlainText(), before);
        QVERIFY(view->isReadOnly());

        // The rendered text selects like any text.
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(view->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n'), before);
        for (const char *scheme : { "http", "https", "file" }) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }
};

QTEST_MAIN(MarkdownPreviewTest)
#include "MarkdownPreviewTest.moc"
