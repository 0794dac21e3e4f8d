#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "services/formatting/CodeFormatter.h"
#include "services/formatting/CodeLanguages.h"
#include "services/formatting/JsonFormatter.h"
#include "services/formatting/Reindenters.h"
#include "utils/Json.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace quillbay;
using namespace quillbay::test;

Q_DECLARE_METATYPE(FormatterChoice)

namespace {

using Reindenter = QString (*)(const QString &);

QString messageOf(const std::exception_ptr &error)
{
    return error ? errorMessage(error) : QStringLiteral("(no error)");
}

/** Whether the process with this id has ended (and was reaped). */
bool processGone(const QString &pidFile)
{
    const QByteArray pid = readTestFile(pidFile).trimmed();
    return !pid.isEmpty() && !QFileInfo::exists(QStringLiteral("/proc/%1").arg(QString::fromLatin1(pid)));
}

} // namespace

class CodeFormattingTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    /** An executable shell script in the test folder standing in for a formatter. */
    QString script(const QString &name, const QByteArray &body)
    {
        const QString path = m_dir.filePath(name);
        writeTestFile(path, "#!/bin/sh\n" + body + "\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    static CodeFormatter formatterWith(const QString &program, const QString &executable, int timeoutMs = 30000,
        std::shared_ptr<FormatCancellation> cancellation = {})
    {
        FormatterSettings settings = FormatterSettings::defaults();
        settings.programs.insert(program, executable);
        settings.timeoutMs = timeoutMs;
        return CodeFormatter(settings, std::move(cancellation));
    }

private Q_SLOTS:
    void languageComesFromTheExtension_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("language"); // empty: plain text
        QTest::newRow("upper-case extension") << "/w/script.PY"
                                              << "Python";
        QTest::newRow("no extension") << "/w/Dockerfile"
                                      << "";
        QTest::newRow("dockerfile extension") << "/w/app.dockerfile"
                                              << "Dockerfile";
        QTest::newRow("tsx") << "/w/view.tsx"
                             << "TypeScript";
        QTest::newRow("jsx") << "/w/view.jsx"
                             << "JavaScript";
        QTest::newRow("hpp") << "/w/a.hpp"
                             << "C++";
        QTest::newRow("htm") << "/w/index.htm"
                             << "HTML";
        QTest::newRow("sass") << "/w/a.sass"
                              << "CSS";
        QTest::newRow("yml") << "/w/ci.yml"
                             << "YAML";
        QTest::newRow("zsh") << "/w/rc.zsh"
                             << "Shell";
        QTest::newRow("last extension counts") << "/w/notes.tar.md"
                                               << "Markdown";
        QTest::newRow("unknown") << "/w/archive.zip"
                                 << "";
        QTest::newRow("dot file") << "/w/.workspace"
                                  << "";
        QTest::newRow("c is not in the table") << "/w/main.c"
                                               << "";
    }

    void languageComesFromTheExtension()
    {
        QFETCH(QString, file);
        QFETCH(QString, language);
        const std::optional<CodeLanguage> found = languageForFile(file);
        QCOMPARE(found ? found->name : QString(), language);
    }

    void tablesHoldEveryLanguage()
    {
        QCOMPARE(languageMap().size(), 34);
        QCOMPARE(languageList().size(), 22);
        QCOMPARE(languageList().first(), QStringLiteral("Plain Text"));
        QCOMPARE(languageList().last(), QStringLiteral("Dockerfile"));
        // Every language of the table can be chosen, and every choice but plain text has a grammar.
        for (const LanguageMapEntry &entry : languageMap()) {
            QVERIFY2(languageList().contains(entry.language.name), qPrintable(entry.language.name));
        }
        for (const QString &name : languageList().mid(1)) {
            QVERIFY2(grammarForLanguageName(name), qPrintable(name));
        }
        QVERIFY(!grammarForLanguageName(plainTextLanguage));
        QCOMPARE(grammarForLanguageName("HTML"), CodeGrammar::HTMLTemplates);
        QCOMPARE(grammarForLanguageName("TypeScript"), CodeGrammar::TypeScript);
    }

    void eachLanguageHasItsFormatter_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<FormatterChoice>("choice");
        QTest::newRow("plain") << "Plain Text" << FormatterChoice::NoneForPlainText;
        QTest::newRow("dart") << "Dart" << FormatterChoice::Dart;
        QTest::newRow("json") << "JSON" << FormatterChoice::JsonText;
        QTest::newRow("js") << "JavaScript" << FormatterChoice::JavaScript;
        QTest::newRow("ts") << "TypeScript" << FormatterChoice::JavaScript;
        QTest::newRow("java") << "Java" << FormatterChoice::Java;
        QTest::newRow("python") << "Python" << FormatterChoice::Python;
        QTest::newRow("c++") << "C++" << FormatterChoice::Cpp;
        for (const char *braces : { "PHP", "Ruby", "Go", "Rust", "Kotlin", "Swift" }) {
            QTest::newRow(braces) << braces << FormatterChoice::Braces;
        }
        for (const char *none : { "XML", "HTML", "CSS", "YAML", "Markdown", "SQL", "Shell", "Dockerfile" }) {
            QTest::newRow(none) << none << FormatterChoice::NotAvailable;
        }
    }

    void eachLanguageHasItsFormatter()
    {
        QFETCH(QString, language);
        QFETCH(FormatterChoice, choice);
        QCOMPARE(formatterFor(language), choice);
    }

    void reindenters_data()
    {
        QTest::addColumn<int>("variant"); // 0 braces, 1 JavaScript, 2 Python
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");

        QTest::newRow("braces nest") << 0 << "a {\nb {\nc\n}\n}"
                                     << "a {\n  b {\n    c\n  }\n}";
        QTest::newRow("close and open on one line") << 0 << "if (x) {\na\n} else {\nb\n}"
                                                    << "if (x) {\n  a\n} else {\n  b\n}";
        QTest::newRow("old indentation replaced") << 0 << "\t\tx {\n        y\n   }"
                                                  << "x {\n  y\n}";
        QTest::newRow("CRLF becomes LF") << 0 << "a {\r\nb\r\n}\r\n"
                                         << "a {\n  b\n}\n";
        QTest::newRow("blank lines emptied") << 0 << "a {\n   \nb"
                                             << "a {\n\n  b";
        QTest::newRow("stray closing stays at 0") << 0 << "}\n}\nx"
                                                  << "}\n}\nx";
        QTest::newRow("level above 10 kept until a close") << 0 << QString("x{\n").repeated(12) + "y\n}\nz" << [] {
            QString lines;
            for (int level = 0; level < 12; ++level) {
                lines += QString(level * 2, ' ') + "x{\n";
            }
            return lines + QString(24, ' ') + "y\n" + QString(20, ' ') + "}\n" + QString(20, ' ') + "z";
        }();
        QTest::newRow("brackets ignored by braces") << 0 << "[\nx\n]"
                                                    << "[\nx\n]";

        QTest::newRow("js brackets") << 1 << "a = [\n1,\n]"
                                     << "a = [\n  1,\n]";
        QTest::newRow("js one level a line") << 1 << "f([{\nx\n}])"
                                             << "f([{\n  x\n}])";
        QTest::newRow("js nested") << 1 << "{\n[\n{\nx\n}\n]\n}"
                                   << "{\n  [\n    {\n      x\n    }\n  ]\n}";
        QTest::newRow("js CRLF") << 1 << "[\r\n1\r\n]"
                                 << "[\n  1\n]";

        QTest::newRow("python block") << 2 << "if x:\ny"
                                      << "if x:\n    y";
        QTest::newRow("python else back to 0") << 2 << "if x:\ny\nelse:\nz"
                                               << "if x:\n    y\nelse:\n    z";
        QTest::newRow("python elif and except") << 2 << "if a:\nb\nelif c:\nd\ntry:\ne\nexcept E:\nf"
                                                << "if a:\n    b\nelif c:\n    d\n    try:\n        e\n    except "
                                                   "E:\n        f";
        QTest::newRow("python comment does not open") << 2 << "# note:\nx"
                                                      << "# note:\nx";
        QTest::newRow("python never dedents otherwise") << 2 << "def f():\nreturn 1\nx = 2"
                                                        << "def f():\n    return 1\n    x = 2";
        QTest::newRow("python trailing newline") << 2 << "for i in r:\np(i)\n"
                                                 << "for i in r:\n    p(i)\n";
    }

    void reindenters()
    {
        QFETCH(int, variant);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        const Reindenter reindent[] = { basicJavaFormatting, basicJavaScriptFormatting, basicPythonFormatting };
        QCOMPARE(reindent[variant](code), expected);
    }

    void formatsJson_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty object") << "{}"
                                      << "{}";
        QTest::newRow("members keep their order") << R"({"z":1,"a":[true,null,{"k":"ü"}],"m":{},"e":[]})"
                                                  << "{\n  \"z\": 1,\n  \"a\": [\n    true,\n    null,\n    {\n      "
                                                     "\"k\": \"ü\"\n    }\n  ],\n  \"m\": {},\n"
                                                     "  \"e\": []\n}";
        QTest::newRow("already laid out") << "{\n  \"a\": 1\n}"
                                          << "{\n  \"a\": 1\n}";
    }

    void formatsJson()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(formatJsonCode(code), expected);
    }

    // The code editor opens a file of any size, so its formatter must not refuse one the
    // editor holds; a reader's default bound is far below that.
    void formatsJsonLargerThanTheDefaultReaderBound()
    {
        const QString value(MaxJsonBytes + 1024, QLatin1Char('x'));
        const QString code = QStringLiteral("{\"big\":\"%1\",\"after\":[1]}").arg(value);
        QCOMPARE(
            formatJsonCode(code), QStringLiteral("{\n  \"big\": \"%1\",\n  \"after\": [\n    1\n  ]\n}").arg(value));
    }

    void refusesInvalidJson_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("array at the top") << "[1, 2]"
                                          << "Invalid JSON: the top level is array, not an object";
        QTest::newRow("syntax error") << "{\"a\": }"
                                      << "Invalid JSON: syntax error at byte 7";
        QTest::newRow("empty") << ""
                               << "Invalid JSON: the text is empty";
        QTest::newRow("number at the top") << "3"
                                           << "Invalid JSON: the top level is number, not an object";
    }

    void refusesInvalidJson()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        try {
            formatJsonCode(code);
            QFAIL("formatted invalid JSON");
        } catch (const Exception &error) {
            QCOMPARE(error.message(), message);
            QCOMPARE(error.kind(), ErrorKind::InvalidInput);
        }
    }

    void realClangFormatAndBlack_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("clang-format") << "C++"
                                      << "clang-format"
                                      << "int main(){return 0;}"
                                      << "int main() { return 0; }";
        QTest::newRow("black") << "Python"
                               << "black"
                               << "x=[1,2]\nif x :\n  print( 'a' )\n"
                               << "x = [1, 2]\nif x:\n    print(\"a\")\n";
    }

    void realClangFormatAndBlack()
    {
        QFETCH(QString, language);
        QFETCH(QString, program);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        if (QStandardPaths::findExecutable(program).isEmpty()) {
            QSKIP(qPrintable(program + " is not installed"));
        }
        const CodeFormatter formatter;
        QCOMPARE(QCoro::waitFor(formatter.format(language, code, m_dir.filePath("file"))), expected);
    }

    void realPrettierFromTheProjectFolder()
    {
        const FormatterSettings settings = FormatterSettings::defaults();
        if (!QFileInfo::exists(settings.nodeToolsFolder + "/node_modules/.bin/prettier")) {
            QSKIP("prettier is not installed in tools/node (scripts/install-tools)");
        }
        const CodeFormatter formatter(settings);
        QCOMPARE(QCoro::waitFor(formatter.format("TypeScript", "const a = {b:1}", m_dir.filePath("a.ts"))),
            QStringLiteral("const a = { b: 1 };\n"));
    }

    void missingOrFailingToolFallsBack_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("executable"); // empty: a program that does not exist
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        const QString braces = "a {\nb\n}";
        const QString bracesDone = "a {\n  b\n}";
        QTest::newRow("no clang-format") << "C++"
                                         << "clang-format"
                                         << "" << braces << bracesDone;
        QTest::newRow("failing clang-format") << "C++"
                                              << "clang-format"
                                              << "exit 3" << braces << bracesDone;
        QTest::newRow("no java") << "Java"
                                 << "java"
                                 << "" << braces << bracesDone;
        QTest::newRow("no npx") << "JavaScript"
                                << "npx"
                                << ""
                                << "x = [\n1\n]"
                                << "x = [\n  1\n]";
        QTest::newRow("failing npx") << "TypeScript"
                                     << "npx"
                                     << "echo oops >&2; exit 1"
                                     << "[\n1\n]"
                                     << "[\n  1\n]";
        QTest::newRow("no black") << "Python"
                                  << "black"
                                  << ""
                                  << "if x:\ny"
                                  << "if x:\n    y";
        QTest::newRow("crashing black") << "Python"
                                        << "black"
                                        << "kill -9 $$"
                                        << "if x:\ny"
                                        << "if x:\n    y";
    }

    void missingOrFailingToolFallsBack()
    {
        QFETCH(QString, language);
        QFETCH(QString, program);
        QFETCH(QString, executable);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        const QString path = executable.isEmpty() ? m_dir.filePath("not-installed/" + program)
                                                  : script(program + "-fails", executable.toUtf8());
        const CodeFormatter formatter = formatterWith(program, path);
        QCOMPARE(QCoro::waitFor(formatter.format(language, code, m_dir.filePath("file"))), expected);
    }

    void realJavaWithoutTheJarFallsBack()
    {
        if (QStandardPaths::findExecutable("java").isEmpty()) {
            QSKIP("java is not installed");
        }
        FormatterSettings settings = FormatterSettings::defaults();
        settings.workingDirectory = m_dir.path(); // holds no google-java-format.jar
        const CodeFormatter formatter(settings);
        QCOMPARE(
            QCoro::waitFor(formatter.formatJavaCode("class A {\nint x;\n}")), QStringLiteral("class A {\n  int x;\n}"));
    }

    // npx runs prettier only from the project's tool folder or the path, and never fetches and
    // runs a package from the registry when it is missing there.
    void npxIsToldNeverToInstall()
    {
        const QString arguments = m_dir.filePath("npx-arguments.txt");
        const QString tool = script("npx-recorder", ("printf '%s\\n' \"$@\" > '" + arguments + "'; cat").toUtf8());
        const CodeFormatter formatter = formatterWith("npx", tool);
        QCOMPARE(QCoro::waitFor(formatter.formatJavaScriptCode("a = 1;\n")), QStringLiteral("a = 1;\n"));
        QCOMPARE(readTestFile(arguments), QByteArray("--no-install\nprettier\n--parser\nbabel\n"));
    }

    void toolOutputIsTakenAsUtf8()
    {
        const QString tool = script("upper", "tr a-z A-Z");
        const CodeFormatter formatter = formatterWith("clang-format", tool);
        QCOMPARE(QCoro::waitFor(formatter.formatCppCode("größe {}")), QStringLiteral("GRößE {}"));
    }

    void outputThatIsNotUtf8Fails()
    {
        const QString tool = script("binary", "cat >/dev/null; printf '\\377\\376x'");
        const CodeFormatter formatter = formatterWith("black", tool);
        const std::exception_ptr error = waitForFailure(formatter.formatPythonCode("x=1"));
        QCOMPARE(messageOf(error), QStringLiteral("The output of binary is not UTF-8 text"));
    }

    void aToolThatDoesNotEndIsStopped()
    {
        const QString pidFile = m_dir.filePath("timeout.pid");
        const QString tool = script("sleeper", "echo $$ > '" + pidFile.toUtf8() + "'; exec sleep 60");
        const CodeFormatter formatter = formatterWith("clang-format", tool, 200);
        const std::exception_ptr error = waitForFailure(formatter.formatCppCode("int x;"));
        QCOMPARE(messageOf(error), QStringLiteral("sleeper did not finish within 0.2 s"));
        QVERIFY(errorKind(error) != ErrorKind::Cancelled);
        QTRY_VERIFY(processGone(pidFile));
    }

    void aRunCanBeCancelled()
    {
        const QString pidFile = m_dir.filePath("cancel.pid");
        const QString tool = script("waiter", "echo $$ > '" + pidFile.toUtf8() + "'; exec sleep 60");
        const auto cancellation = std::make_shared<FormatCancellation>();
        const CodeFormatter formatter = formatterWith("black", tool, 30000, cancellation);
        QCoro::Task<QString> running = formatter.formatPythonCode("x = 1");
        QTRY_VERIFY(!readTestFile(pidFile).isEmpty());
        cancellation->cancel();
        const std::exception_ptr error = waitForFailure(std::move(running));
        QCOMPARE(errorKind(error), ErrorKind::Cancelled);
        QCOMPARE(messageOf(error), QStringLiteral("Formatting was cancelled"));
        QTRY_VERIFY(processGone(pidFile));

        // Once cancelled, nothing more is started.
        const std::exception_ptr again = waitForFailure(formatter.formatCppCode("int x;"));
        QCOMPARE(errorKind(again), ErrorKind::Cancelled);
    }

    void dartFormatting_data()
    {
        QTest::addColumn<QString>("tool"); // empty: dart is not installed
        QTest::addColumn<QString>("result"); // empty: a failure is expected
        QTest::addColumn<QString>("message");
        QTest::newRow("rewrites the file") << "test \"$1\" = format && printf 'void main() {}\\n' > \"$2\""
                                           << "void main() {}\n"
                                           << "";
        QTest::newRow("tool fails") << "echo 'Could not format because the source could not be parsed.' >&2; exit 65"
                                    << ""
                                    << "Failed to format Dart code: Exception: Dart format failed: Could not format "
                                       "because the source could not be parsed.";
        QTest::newRow("no dart") << ""
                                 << ""
                                 << "Failed to format Dart code: Exception: Cannot start dart: ";
    }

    void dartFormatting()
    {
        QFETCH(QString, tool);
        QFETCH(QString, result);
        QFETCH(QString, message);
        const QString file = m_dir.filePath("main.dart");
        writeTestFile(file, "on disk");
        const QString executable = tool.isEmpty()
            ? m_dir.filePath("not-installed/dart")
            : script("dart-" + QString(QTest::currentDataTag()).replace(' ', '-'), tool.toUtf8());
        const CodeFormatter formatter = formatterWith("dart", executable);
        QCoro::Task<QString> running = formatter.formatDartCode("void main(){}", file);
        if (result.isEmpty()) {
            const std::exception_ptr error = waitForFailure(std::move(running));
            QVERIFY2(messageOf(error).startsWith(message), qPrintable(messageOf(error)));
        } else {
            QCOMPARE(QCoro::waitFor(std::move(running)), result);
        }
        QVERIFY(!QFileInfo::exists(file + ".temp"));
        QCOMPARE(readTestFile(file), QByteArray("on disk"));
    }

    void dartNeverWritesOverAnExistingSibling()
    {
        const QString file = m_dir.filePath("kept.dart");
        writeTestFile(file + ".temp", "the user's own file");
        const CodeFormatter formatter = formatterWith("dart", script("dart-ok", "exit 0"));
        const std::exception_ptr error = waitForFailure(formatter.formatDartCode("x", file));
        QCOMPARE(messageOf(error), "Failed to format Dart code: Exception: " + file + ".temp already exists");
        QCOMPARE(readTestFile(file + ".temp"), QByteArray("the user's own file"));
    }
};

QTEST_GUILESS_MAIN(CodeFormattingTest)
#include "CodeFormattingTest.moc"
