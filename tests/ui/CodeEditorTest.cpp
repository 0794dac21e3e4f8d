#include "views/editors/code/CodeEditor.h"
#include "common/TestSupport.h"
#include "models/BuiltInThemes.h"
#include "models/ThemeModel.h"
#include "services/formatting/CodeLanguages.h"
#include "theme/AppTheme.h"
#include "utils/Json.h"
#include "views/editors/code/CodeLexers.h"
#include "widgets/common/SnackBar.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjson.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexeryaml.h>
#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QToolButton>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

using namespace quillbay;
using namespace quillbay::test;

Q_DECLARE_METATYPE(CodeGrammar)

class CodeEditorTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    static QComboBox *chooser(CodeEditor &editor) { return editor.findChild<QComboBox *>("CodeEditorLanguage"); }
    static QToolButton *formatButton(CodeEditor &editor) { return editor.findChild<QToolButton *>("CodeEditorFormat"); }
    static QToolButton *saveButton(CodeEditor &editor) { return editor.findChild<QToolButton *>("CodeEditorSave"); }
    static SnackBar *snackBar(CodeEditor &editor)
    {
        return editor.window()->findChild<SnackBar *>("CodeEditorSnackBar");
    }

    /** An editor for a new file with this content, shown and loaded. */
    std::unique_ptr<CodeEditor> open(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        writeTestFile(path, content);
        auto editor = std::make_unique<CodeEditor>(path);
        editor->resize(900, 600);
        editor->show();
        return waitForLoad(*editor) ? std::move(editor) : nullptr;
    }

    /** Clicks format and waits for the run to end; the message it showed. */
    static QString clickFormat(CodeEditor &editor)
    {
        QSignalSpy finished(&editor, &CodeEditor::formatFinished);
        QTest::mouseClick(formatButton(editor), Qt::LeftButton);
        if (finished.isEmpty() && !finished.wait(10000)) {
            return "(format did not end)";
        }
        return finished.first().at(1).toString();
    }

    /** Saves a picture of the widget under docs/screenshots when QUILLBAY_SCREENSHOTS names that folder. */
    static void screenshot(QWidget &widget, const QString &name)
    {
        const QString folder = qEnvironmentVariable("QUILLBAY_SCREENSHOTS");
        if (!folder.isEmpty()) {
            QVERIFY(widget.grab().save(QDir(folder).filePath("code-editor-" + name + ".png")));
        }
    }

    static bool waitForLoad(CodeEditor &editor)
    {
        QSignalSpy loaded(&editor, &CodeEditor::loadFinished);
        return editor.isLoaded() || loaded.wait(5000);
    }

    QString script(const QString &name, const QByteArray &body)
    {
        const QString path = m_dir.filePath(name);
        writeTestFile(path, "#!/bin/sh\n" + body + "\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    static FormatterSettings settingsWith(const QString &program, const QString &executable, int timeoutMs = 30000)
    {
        FormatterSettings settings = FormatterSettings::defaults();
        settings.programs.insert(program, executable);
        settings.timeoutMs = timeoutMs;
        return settings;
    }

    static bool processGone(const QString &pidFile)
    {
        const QByteArray pid = readTestFile(pidFile).trimmed();
        return !pid.isEmpty() && !QFileInfo::exists("/proc/" + QString::fromLatin1(pid));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The window's look, as the application applies it: the dark built-in theme.
        const ThemeData theme = AppTheme::darkTheme(BuiltInThemes::dark());
        setAppliedTheme(theme);
        qApp->setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
    }

    void opensWithTheLanguageOfItsExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("lexer"); // the lexer's language; empty for none
        QTest::newRow("upper-case python") << "script.PY"
                                           << "Python"
                                           << "Python";
        QTest::newRow("dockerfile without extension") << "Dockerfile"
                                                      << "Plain Text"
                                                      << "";
        QTest::newRow("unknown extension") << "notes.c"
                                           << "Plain Text"
                                           << "";
        QTest::newRow("c++") << "main.cpp"
                             << "C++"
                             << "C++";
        QTest::newRow("go on the c-family lexer") << "main.go"
                                                  << "Go"
                                                  << "Go";
        QTest::newRow("typescript") << "app.tsx"
                                    << "TypeScript"
                                    << "TypeScript";
        QTest::newRow("php on the html lexer") << "index.php"
                                               << "PHP"
                                               << "HTML";
        QTest::newRow("dockerfile extension") << "app.dockerfile"
                                              << "Dockerfile"
                                              << "Dockerfile";
    }

    void opensWithTheLanguageOfItsExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, language);
        QFETCH(QString, lexer);
        auto editor = open(name, "line one\nzwei ü\n");
        QVERIFY(editor);
        QCOMPARE(editor->loadError(), QString());
        QCOMPARE(editor->textController()->text(), QStringLiteral("line one\nzwei ü\n"));
        QCOMPARE(editor->currentLanguage(), language);
        QCOMPARE(chooser(*editor)->currentText(), language);
        QCOMPARE(editor->lexer() ? QString::fromLatin1(editor->lexer()->language()) : QString(), lexer);
        QCOMPARE(editor->findChild<QLabel *>("CodeEditorTitle")->text(), "Editing: " + name);
    }

    void headerAndGutter()
    {
        auto editor = open("layout.rs", "fn main() {\n}\n");
        QVERIFY(editor);
        QStringList items;
        for (int i = 0; i < chooser(*editor)->count(); ++i) {
            items << chooser(*editor)->itemText(i);
        }
        QCOMPARE(items, languageList());
        QCOMPARE(formatButton(*editor)->toolTip(), QStringLiteral("Format Code"));
        QCOMPARE(saveButton(*editor)->toolTip(), QStringLiteral("Save File"));
        QsciScintilla *view = editor->textController();
        QCOMPARE(view->marginWidth(0), 80);
        QVERIFY(view->marginLineNumbers(0));
        QCOMPARE(view->folding(), QsciScintilla::BoxedTreeFoldStyle);
        QVERIFY(view->marginWidth(2) > 0);
        QCOMPARE(view->lexer()->defaultPaper(), QColor::fromRgba(0xFF23241F));
        // The chooser comes before the format button, which comes before save.
        QVERIFY(chooser(*editor)->geometry().right() < formatButton(*editor)->geometry().left());
        QVERIFY(formatButton(*editor)->geometry().right() <= saveButton(*editor)->geometry().left());
    }

    void chooserChangesTheLexer_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("lexer");
        QTest::addColumn<QString>("keyword"); // one word of its first keyword set
        QTest::newRow("rust") << "Rust"
                              << "Rust"
                              << "fn";
        QTest::newRow("kotlin") << "Kotlin"
                                << "Kotlin"
                                << "fun";
        QTest::newRow("swift") << "Swift"
                               << "Swift"
                               << "guard";
        QTest::newRow("dart") << "Dart"
                              << "Dart"
                              << "late";
        QTest::newRow("dockerfile") << "Dockerfile"
                                    << "Dockerfile"
                                    << "FROM";
        QTest::newRow("javascript") << "JavaScript"
                                    << "JavaScript"
                                    << "function";
        QTest::newRow("plain text") << "Plain Text"
                                    << ""
                                    << "";
    }

    void chooserChangesTheLexer()
    {
        QFETCH(QString, choice);
        QFETCH(QString, lexer);
        QFETCH(QString, keyword);
        auto editor = open("choose.py", "x = 1\n");
        QVERIFY(editor);
        chooser(*editor)->setCurrentText(choice);
        QCOMPARE(editor->currentLanguage(), choice);
        QsciLexer *current = editor->textController()->lexer();
        QCOMPARE(current, editor->lexer());
        if (lexer.isEmpty()) {
            QVERIFY(!current);
            return;
        }
        QVERIFY(current);
        QCOMPARE(QString::fromLatin1(current->language()), lexer);
        QVERIFY(QString::fromLatin1(current->keywords(1)).split(' ').contains(keyword));
        QCOMPARE(current->defaultPaper(), QColor::fromRgba(Monokai::background));
        QCOMPARE(editor->textController()->text(), QStringLiteral("x = 1\n"));
    }

    // A lexer styles lazily, as far as the view has painted. The style numbers the previous
    // lexer left on the text below the view, or on all of it when the new language has no lexer,
    // name styles the new one never set up: they draw in the toolkit's default font on white.
    void everySwitchRestylesTheWholeText_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // Every language to the next one in the chooser, and every one back to plain text.
        const QStringList &languages = languageList();
        for (qsizetype i = 0; i < languages.size(); ++i) {
            const QString &from = languages.at(i);
            const QString &to = languages.at((i + 1) % languages.size());
            QTest::newRow(qPrintable(from + " to " + to)) << from << to;
            if (from != plainTextLanguage && to != plainTextLanguage) {
                QTest::newRow(qPrintable(from + " to Plain Text")) << from << plainTextLanguage;
            }
        }
    }

    void everySwitchRestylesTheWholeText()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        // Marks most languages style, repeated well past the bottom of the view.
        QByteArray block = "<div class=\"note\">\n# Title <?php echo 1; ?>\n// comment \"quoted\" 'x' 42\n"
                           "def f(): return {\"key\": [1, 2.5, true]} /* end */\n- item `code` $VAR\n</div>\n";
        QByteArray content;
        for (int i = 0; i < 60; ++i) {
            content += block;
        }
        auto editor = open("switch.txt", content);
        QVERIFY(editor);
        QsciScintilla *view = editor->textController();
        chooser(*editor)->setCurrentText(from);
        view->SendScintilla(QsciScintilla::SCI_COLOURISE, 0, -1);
        chooser(*editor)->setCurrentText(to);
        QCOMPARE(editor->currentLanguage(), to);

        // What the language gives the same text when it is the first one chosen.
        auto fresh = open("fresh.txt", content);
        QVERIFY(fresh);
        chooser(*fresh)->setCurrentText(to);
        QsciScintilla *reference = fresh->textController();
        reference->SendScintilla(QsciScintilla::SCI_COLOURISE, 0, -1);

        const QString codeFamily = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        const long background = long(qRed(Monokai::background)) | (long(qGreen(Monokai::background)) << 8)
            | (long(qBlue(Monokai::background)) << 16);
        const long length = view->SendScintilla(QsciScintilla::SCI_GETLENGTH);
        QSet<int> checkedStyles;
        for (long position = 0; position < length; ++position) {
            const int style = int(view->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, position));
            const int expected = int(reference->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, position));
            if (style != expected) {
                QFAIL(qPrintable(QStringLiteral("style %1 at %2 (line %3), expected %4")
                                     .arg(style)
                                     .arg(position)
                                     .arg(view->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position))
                                     .arg(expected)));
            }
            if (checkedStyles.contains(style)) {
                continue;
            }
            checkedStyles.insert(style);
            QCOMPARE(view->SendScintilla(QsciScintilla::SCI_STYLEGETBACK, style), background);
            char family[256] = {};
            view->SendScintilla(QsciScintilla::SCI_STYLEGETFONT, style, family);
            QCOMPARE(QString::fromUtf8(family), codeFamily);
        }
    }

    void monokaiColoursEveryLexer_data()
    {
        QTest::addColumn<CodeGrammar>("grammar");
        QTest::addColumn<int>("style");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("c++ keyword") << CodeGrammar::Cpp << int(QsciLexerCPP::Keyword) << QRgb(0xFFF92672);
        QTest::newRow("c++ comment") << CodeGrammar::Cpp << int(QsciLexerCPP::CommentLine) << QRgb(0xFF75715E);
        QTest::newRow("c++ number") << CodeGrammar::Cpp << int(QsciLexerCPP::Number) << QRgb(0xFFAE81FF);
        QTest::newRow("c++ string") << CodeGrammar::Cpp << int(QsciLexerCPP::DoubleQuotedString) << QRgb(0xFFE6DB74);
        QTest::newRow("c++ operator") << CodeGrammar::Cpp << int(QsciLexerCPP::Operator) << QRgb(0xFFF8F8F2);
        QTest::newRow("go types") << CodeGrammar::Go << int(QsciLexerCPP::GlobalClass) << QRgb(0xFFE6DB74);
        QTest::newRow("python class name")
            << CodeGrammar::Python << int(QsciLexerPython::ClassName) << QRgb(0xFFA6E22E);
        QTest::newRow("python comment") << CodeGrammar::Python << int(QsciLexerPython::Comment) << QRgb(0xFF75715E);
        QTest::newRow("json number") << CodeGrammar::JSON << int(QsciLexerJSON::Number) << QRgb(0xFFAE81FF);
        QTest::newRow("json property") << CodeGrammar::JSON << int(QsciLexerJSON::Property) << QRgb(0xFF66D9EF);
        QTest::newRow("json literal") << CodeGrammar::JSON << int(QsciLexerJSON::Keyword) << QRgb(0xFFAE81FF);
        QTest::newRow("json-ld keyword") << CodeGrammar::JSON << int(QsciLexerJSON::KeywordLD) << QRgb(0xFFF92672);
        QTest::newRow("yaml literal") << CodeGrammar::YAML << int(QsciLexerYAML::Keyword) << QRgb(0xFFAE81FF);
        QTest::newRow("html attribute") << CodeGrammar::HTMLTemplates << int(QsciLexerHTML::Attribute)
                                        << QRgb(0xFF66D9EF);
        QTest::newRow("html tag") << CodeGrammar::HTMLTemplates << int(QsciLexerHTML::Tag) << QRgb(0xFFF92672);
    }

    void monokaiColoursEveryLexer()
    {
        QFETCH(CodeGrammar, grammar);
        QFETCH(int, style);
        QFETCH(QRgb, colour);
        QObject owner;
        QsciLexer *lexer = createLexer(grammar, &owner);
        QVERIFY(lexer);
        applyMonokai(lexer, QFont());
        QCOMPARE(lexer->color(style), QColor::fromRgba(colour));
        QCOMPARE(lexer->paper(style), QColor::fromRgba(Monokai::background));
    }

    void everyGrammarHasALexer()
    {
        QObject owner;
        for (const LanguageMapEntry &entry : languageMap()) {
            QsciLexer *lexer = createLexer(entry.language.language, &owner);
            QVERIFY2(lexer, qPrintable(entry.extension));
        }
    }

    void highlightedCodeIsPainted_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QRgb>("keywordColour"); // a colour that must show in the painted view
        QTest::newRow("cpp") << "widget.cpp"
                             << QByteArray("#include <vector>\n\n// Sums the values.\nint sum(const std::vector<int> "
                                           "&values)\n{\n    int total = 0;\n    for (int v : values) {\n        "
                                           "total += v;\n    }\n    return total; /* 42 */\n}\n")
                             << QRgb(0xFFF92672);
        QTest::newRow("python") << "tool.py"
                                << QByteArray("import sys\n\n\nclass Greeter:\n    \"\"\"Says hello.\"\"\"\n\n    def "
                                              "greet(self, name):\n        # polite\n        return f\"Hello, "
                                              "{name}!\"\n\n\nprint(Greeter().greet(sys.argv[1]))\n")
                                << QRgb(0xFFA6E22E);
        QTest::newRow("json") << "package.json"
                              << QByteArray("{\n  \"name\": \"quillbay\",\n  \"version\": 3,\n  \"private\": true,\n  "
                                            "\"tags\": [\"notes\", \"files\"]\n}\n")
                              << QRgb(0xFFAE81FF);
    }

    void highlightedCodeIsPainted()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QRgb, keywordColour);
        QWidget window;
        window.resize(900, 520);
        const QString path = m_dir.filePath(name);
        writeTestFile(path, content);
        auto *editor = new CodeEditor(path, &window);
        editor->resize(window.size());
        window.show();
        QVERIFY(waitForLoad(*editor));
        QTRY_VERIFY([&] {
            const QImage image = editor->textController()->grab().toImage();
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (image.pixel(x, y) == keywordColour) {
                        return true;
                    }
                }
            }
            return false;
        }());
        screenshot(window, QTest::currentDataTag());
    }

    void formatsThroughTheButton_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("formatted"); // empty: text unchanged
        QTest::addColumn<QString>("message");
        QTest::newRow("json") << "data.json"
                              << "{\"a\":[1]}"
                              << "{\n  \"a\": [\n    1\n  ]\n}"
                              << "Code formatted successfully!";
        QTest::newRow("invalid json") << "broken.json"
                                      << "[1]"
                                      << ""
                                      << "Error formatting code: Exception: Invalid JSON: the top level is array, "
                                         "not an object";
        QTest::newRow("braces for go") << "main.go"
                                       << "func f() {\nreturn\n}"
                                       << "func f() {\n  return\n}"
                                       << "Code formatted successfully!";
        QTest::newRow("xml") << "a.xml"
                             << "<a><b/></a>"
                             << ""
                             << "Auto-formatting not available for XML";
        QTest::newRow("plain text") << "README"
                                    << "  text"
                                    << ""
                                    << "No formatting available for plain text";
    }

    void formatsThroughTheButton()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, formatted);
        QFETCH(QString, message);
        auto editor = open(name, code.toUtf8());
        QVERIFY(editor);
        QCOMPARE(clickFormat(*editor), message);
        QCOMPARE(editor->textController()->text(), formatted.isEmpty() ? code : formatted);
        QVERIFY(!editor->isFormatting());
        QCOMPARE(snackBar(*editor)->message(), message);
        QCOMPARE(snackBar(*editor)->isError(), formatted.isEmpty());
        QVERIFY(formatButton(*editor)->isEnabled());
    }

    // The editor opens and saves a JSON file of any size; formatting it must not refuse what the
    // editor holds (a reader's default bound is far smaller).
    void formatsAJsonFileLargerThanAReadersDefaultBound()
    {
        const QByteArray value(96, 'x');
        QByteArray code = "{";
        QByteArray formatted = "{\n";
        for (int member = 0; code.size() <= MaxJsonBytes; ++member) {
            const QByteArray entry = "\"k" + QByteArray::number(member) + "\":";
            code += (member > 0 ? "," : "") + entry + "\"" + value + "\"";
            formatted += (member > 0 ? ",\n  " : "  ") + entry + " \"" + value + "\"";
        }
        code += "}";
        formatted += "\n}";
        auto editor = open("large.json", code);
        QVERIFY(editor);
        QSignalSpy finished(editor.get(), &CodeEditor::formatFinished);
        QTest::mouseClick(formatButton(*editor), Qt::LeftButton);
        QVERIFY(!finished.isEmpty() || finished.wait(60000)); // a large text takes a while
        QCOMPARE(finished.first().at(1).toString(), QStringLiteral("Code formatted successfully!"));
        QVERIFY(editor->textController()->text().toUtf8() == formatted);
    }

    void formattingFollowsTheChosenLanguage()
    {
        auto editor = open("data.js", "{\"a\":1}");
        QVERIFY(editor);
        chooser(*editor)->setCurrentText("XML");
        QCOMPARE(clickFormat(*editor), QStringLiteral("Auto-formatting not available for XML"));
        chooser(*editor)->setCurrentText("JSON");
        QCOMPARE(clickFormat(*editor), QStringLiteral("Code formatted successfully!"));
        QCOMPARE(editor->textController()->text(), QStringLiteral("{\n  \"a\": 1\n}"));
    }

    void followsTheThemeAndKeepsTheText()
    {
        auto editor = open("themed.kt", "fun main() {}\n");
        QVERIFY(editor);
        editor->textController()->setText("typed, not saved");
        for (const ThemeModel &model : { BuiltInThemes::light(), BuiltInThemes::dark() }) {
            const ThemeData theme = AppTheme::build(model, model.isDark ? Brightness::Dark : Brightness::Light);
            setAppliedTheme(theme);
            qApp->setPalette(theme.palette);
            const QColor container = customColors().containerColor;
            QTRY_COMPARE(editor->grab().toImage().pixelColor(2, 2), container);
            QCOMPARE(editor->grab().toImage().pixelColor(2, 300), container);
        }
        QCOMPARE(editor->textController()->text(), QStringLiteral("typed, not saved"));
        // The code itself keeps its own colours in every theme.
        QCOMPARE(editor->lexer()->defaultPaper(), QColor::fromRgba(Monokai::background));
    }

    void missingClangFormatReindentsAndReportsSuccess()
    {
        auto editor = open("main.cc", "int main() {\nreturn 0;\n}\n");
        QVERIFY(editor);
        editor->setFormatterSettings(settingsWith("clang-format", m_dir.filePath("nowhere/clang-format")));
        QCOMPARE(clickFormat(*editor), QStringLiteral("Code formatted successfully!"));
        QCOMPARE(editor->textController()->text(), QStringLiteral("int main() {\n  return 0;\n}\n"));
    }

    void formatButtonCancelsARun()
    {
        const QString pidFile = m_dir.filePath("editor-cancel.pid");
        auto editor = open("slow.py", "x=1\n");
        QVERIFY(editor);
        editor->setFormatterSettings(
            settingsWith("black", script("slow-black", "echo $$ > '" + pidFile.toUtf8() + "'; exec sleep 60")));
        QSignalSpy finished(editor.get(), &CodeEditor::formatFinished);
        QTest::mouseClick(formatButton(*editor), Qt::LeftButton);
        QVERIFY(editor->isFormatting());
        QCOMPARE(formatButton(*editor)->toolTip(), QStringLiteral("Cancel Formatting"));
        QVERIFY(formatButton(*editor)->isEnabled());
        QTRY_VERIFY(!readTestFile(pidFile).isEmpty());
        // Typing goes on while it runs.
        editor->textController()->setText("x = 2\n");
        screenshot(*editor, "formatting");

        QTest::mouseClick(formatButton(*editor), Qt::LeftButton);
        QVERIFY(waitForSignals(finished));
        QCOMPARE(finished.first().at(1).toString(), QStringLiteral("Formatting cancelled"));
        QCOMPARE(finished.first().at(0).toBool(), false);
        QVERIFY(!editor->isFormatting());
        QCOMPARE(formatButton(*editor)->toolTip(), QStringLiteral("Format Code"));
        QCOMPARE(editor->textController()->text(), QStringLiteral("x = 2\n"));
        QTRY_VERIFY(processGone(pidFile));
    }

    void aFormatterThatDoesNotEndTimesOut()
    {
        auto editor = open("stuck.cpp", "int x;\n");
        QVERIFY(editor);
        editor->setFormatterSettings(settingsWith("clang-format", script("stuck-format", "exec sleep 60"), 300));
        QCOMPARE(clickFormat(*editor),
            QStringLiteral("Error formatting code: Exception: stuck-format did not finish within 0.3 s"));
        QVERIFY(snackBar(*editor)->isError());
        QCOMPARE(editor->textController()->text(), QStringLiteral("int x;\n"));
        QVERIFY(!editor->isFormatting());
    }

    void closingTheEditorEndsItsFormatter()
    {
        const QString pidFile = m_dir.filePath("editor-close.pid");
        auto editor = open("closing.py", "x=1\n");
        QVERIFY(editor);
        editor->setFormatterSettings(
            settingsWith("black", script("closing-black", "echo $$ > '" + pidFile.toUtf8() + "'; exec sleep 60")));
        QTest::mouseClick(formatButton(*editor), Qt::LeftButton);
        QTRY_VERIFY(!readTestFile(pidFile).isEmpty());
        editor.reset();
        QTRY_VERIFY(processGone(pidFile));
    }

    void failedReadShowsTheFileErrorPage_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: the file is missing
        QTest::addColumn<QString>("message");
        QTest::newRow("not UTF-8") << QByteArray("ok \xff\xfe bytes")
                                   << "Error reading file: Exception: The file is not UTF-8 text";
        QTest::newRow("missing") << QByteArray() << "Error reading file: Exception: ";
    }

    void failedReadShowsTheFileErrorPage()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const QString path = m_dir.filePath(QString("unreadable-%1.js").arg(QTest::currentDataTag()).replace(' ', '-'));
        if (!content.isEmpty()) {
            writeTestFile(path, content);
        }
        CodeEditor editor(path);
        editor.resize(600, 400);
        editor.show();
        QVERIFY(waitForLoad(editor));
        QVERIFY2(editor.loadError().startsWith(message), qPrintable(editor.loadError()));
        QStringList visibleLabels;
        for (QLabel *label : editor.findChildren<QLabel *>()) {
            if (label->isVisible()) {
                visibleLabels << label->text();
            }
        }
        QCOMPARE(visibleLabels, (QStringList { "File Error", editor.loadError() }));
        QVERIFY(!editor.textController()->isVisible());
        if (content.isEmpty()) {
            screenshot(editor, "file-error");
        }
        QVERIFY(!chooser(editor)->isVisible());
        QVERIFY(!saveButton(editor)->isVisible());
        // Nothing is written over the file.
        editor._saveFile();
        QCOMPARE(QFileInfo::exists(path), !content.isEmpty());
        if (!content.isEmpty()) {
            QCOMPARE(readTestFile(path), content);
        }
    }

    // While the file is still being read the view is empty: saving it then would empty the
    // file, and a format result or typing would be replaced by the text arriving.
    void nothingActsBeforeTheFileIsRead()
    {
        const QString path = m_dir.filePath("slow.go");
        const QByteArray content = "package main\n\nfunc main() {\nprintln(1)\n}\n";
        writeTestFile(path, content);
        HeldPool pool; // the file is read in the background: not yet, while the pool is held
        CodeEditor editor(path);
        editor.show();
        QVERIFY(!editor.isLoaded());
        QVERIFY(!saveButton(editor)->isEnabled());
        QVERIFY(!formatButton(editor)->isEnabled());
        QVERIFY(editor.textController()->isReadOnly());
        QSignalSpy saved(&editor, &CodeEditor::saveFinished);
        QSignalSpy formatted(&editor, &CodeEditor::formatFinished);
        editor._saveFile();
        editor._formatCode();
        QVERIFY(!editor.isFormatting());

        pool.open();
        QVERIFY(waitForLoad(editor));
        // Any write would run on the pool and report back through the event loop.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(saved.count(), 0);
        QCOMPARE(formatted.count(), 0);
        QCOMPARE(readTestFile(path), content);
        QCOMPARE(editor.textController()->text().toUtf8(), content);
        QVERIFY(saveButton(editor)->isEnabled());
        QVERIFY(formatButton(editor)->isEnabled());
        QVERIFY(!editor.textController()->isReadOnly());
    }

    void savesTheText()
    {
        auto editor = open("save.rb", "puts 1\n");
        QVERIFY(editor);
        editor->textController()->setText("puts 'größer'\n");
        QSignalSpy saved(editor.get(), &CodeEditor::saveFinished);
        QTest::mouseClick(saveButton(*editor), Qt::LeftButton);
        QVERIFY(waitForSignals(saved));
        QCOMPARE(saved.first().at(1).toString(), QStringLiteral("File saved!"));
        QCOMPARE(readTestFile(m_dir.filePath("save.rb")), QStringLiteral("puts 'größer'\n").toUtf8());
        QCOMPARE(snackBar(*editor)->duration(), 4000);
        QVERIFY(!snackBar(*editor)->isError());
    }

    void keepsTheFormOfTheFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("saved"); // after typing a line at the end
        QTest::newRow("line feeds") << QByteArray("one\ntwo\n") << QByteArray("one\ntwo\nthree\n");
        QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n") << QByteArray("one\r\ntwo\r\nthree\r\n");
        QTest::newRow("CR") << QByteArray("one\rtwo\r") << QByteArray("one\rtwo\rthree\r");
        // Each line keeps its own ending; the new one gets the one most lines have.
        QTest::newRow("mostly CR LF") << QByteArray("a\r\nb\r\nc\n") << QByteArray("a\r\nb\r\nc\nthree\r\n");
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFone\r\n")
                                         << QByteArray("\xEF\xBB\xBFone\r\nthree\r\n");
    }

    void keepsTheFormOfTheFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, saved);
        auto editor = open("form.py", content);
        QVERIFY(editor);
        QsciScintilla *view = editor->textController();
        QVERIFY(!view->text().startsWith(QChar(QChar::ByteOrderMark)));
        view->setFocus();
        view->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
        QTest::keyClicks(view, "three");
        QTest::keyClick(view, Qt::Key_Return);
        QSignalSpy finished(editor.get(), &CodeEditor::saveFinished);
        QTest::mouseClick(saveButton(*editor), Qt::LeftButton);
        QVERIFY(waitForSignals(finished));
        QCOMPARE(readTestFile(m_dir.filePath("form.py")), saved);
    }

    void formattedTextKeepsTheLineEndingsOfTheFile()
    {
        auto editor = open("crlf.json", "{\r\n\"a\": [1,\r\n2]}\r\n");
        QVERIFY(editor);
        QCOMPARE(clickFormat(*editor), QStringLiteral("Code formatted successfully!"));
        QSignalSpy finished(editor.get(), &CodeEditor::saveFinished);
        editor->_saveFile();
        QVERIFY(waitForSignals(finished));
        QCOMPARE(
            readTestFile(m_dir.filePath("crlf.json")), QByteArray("{\r\n  \"a\": [\r\n    1,\r\n    2\r\n  ]\r\n}"));
    }

    void marksUnsavedChangesInItsHeader()
    {
        auto editor = open("marked.go", "package main\n");
        QVERIFY(editor);
        auto *marker = editor->findChild<QLabel *>("CodeEditorUnsaved");
        QVERIFY(marker);
        QCOMPARE(marker->text(), QStringLiteral("Unsaved Changes"));
        QVERIFY(!marker->isVisible());

        editor->textController()->setFocus();
        QTest::keyClicks(editor->textController(), "// ");
        QVERIFY(marker->isVisible());
        QVERIFY(marker->font().italic());
        QSignalSpy finished(editor.get(), &CodeEditor::saveFinished);
        QTest::mouseClick(saveButton(*editor), Qt::LeftButton);
        QVERIFY(waitForSignals(finished));
        QVERIFY(!marker->isVisible());
        QCOMPARE(readTestFile(m_dir.filePath("marked.go")), QByteArray("// package main\n"));
    }

    void reportsAFailedSave()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("gone");
        const QString path = folder + "/x.sql";
        writeTestFile(path, "select 1;");
        CodeEditor editor(path);
        editor.show();
        QVERIFY(waitForLoad(editor));
        QVERIFY(QDir(folder).removeRecursively());
        QSignalSpy saved(&editor, &CodeEditor::saveFinished);
        editor._saveFile();
        QVERIFY(waitForSignals(saved));
        const QString message = saved.first().at(1).toString();
        QVERIFY2(message.startsWith("Error saving file: Exception: "), qPrintable(message));
        QCOMPARE(editor.textController()->text(), QStringLiteral("select 1;"));
    }
};

QTEST_MAIN(CodeEditorTest)
#include "CodeEditorTest.moc"
