#pragma once

#include "services/formatting/FormatterProcess.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <memory>

namespace quillbay {

/** Where the formatters are found and how long one may run. */
struct FormatterSettings
{
    /** Where the outside formatters run; empty: the application's current folder. */
    QString workingDirectory;
    /**
     * The project's own node tool folder; npx runs there when it holds prettier, so that the
     * project's copy is found. Empty or without prettier: npx runs in `workingDirectory`.
     */
    QString nodeToolsFolder;
    /** A run that takes longer is stopped and reported as failed. */
    int timeoutMs = 30000;
    /** A program name ("clang-format") mapped to the executable started in its place. */
    QHash<QString, QString> programs;

    /** The executable started for the program name. */
    QString program(const QString &name) const { return programs.value(name, name); }

    /** The application's settings: the project's node tool folder and 30 seconds. */
    static FormatterSettings defaults();
};

/** What the format button does for a language. */
enum class FormatterChoice
{
    NoneForPlainText, ///< "Plain Text": nothing to format
    NotAvailable, ///< a language without a formatter (XML, HTML, CSS, ...)
    Dart,
    JsonText,
    JavaScript,
    Java,
    Python,
    Cpp,
    Braces, ///< the brace re-indenter, for PHP, Ruby, Go, Rust, Kotlin and Swift
};

FormatterChoice formatterFor(const QString &languageName);

/**
 * One format run. Each function gives the formatted text or throws `Exception`. The four with
 * an outside tool (C++, Java, JavaScript, Python) give their built-in re-indenter's result when
 * the tool is missing, cannot be started or exits with a code other than 0; they fail when it
 * gives output that is not UTF-8 text or runs past the time limit. Every function fails with a
 * `Cancelled` error once `cancellation` was cancelled.
 */
class CodeFormatter
{
public:
    explicit CodeFormatter(FormatterSettings settings = FormatterSettings::defaults(),
        std::shared_ptr<FormatCancellation> cancellation = {});

    /**
     * Formats `code` for the language; `file` is the edited file's full path (the Dart formatter
     * works on a sibling of it). Throws `Exception` (InvalidInput) for a language without a
     * formatter; callers ask `formatterFor` first.
     */
    QCoro::Task<QString> format(QString languageName, QString code, QString file) const;

    QCoro::Task<QString> formatCppCode(QString code) const;
    QCoro::Task<QString> formatJavaCode(QString code) const;
    QCoro::Task<QString> formatJavaScriptCode(QString code) const;
    QCoro::Task<QString> formatPythonCode(QString code) const;
    /**
     * Writes the code to "{file}.temp", runs "dart format" on it and reads it back; the temporary
     * file is removed on every outcome. Fails with "Failed to format Dart code: {error}", where a
     * failing tool gives "Exception: Dart format failed: {its error output}". A file of that name
     * that was there before is never written over.
     */
    QCoro::Task<QString> formatDartCode(QString code, QString file) const;

private:
    QCoro::Task<QString> formatThroughTool(
        ProcessRequest request, QString code, QString (*fallback)(const QString &)) const;
    QCoro::Task<QString> runDartOn(QString temporaryFile, QString code) const;
    ProcessRequest request(const QString &name, QStringList arguments) const;

    FormatterSettings m_settings;
    std::shared_ptr<FormatCancellation> m_cancellation;
};

/** Decodes strict UTF-8; throws `Exception` (InvalidInput, "{what} is not UTF-8 text") otherwise. */
QString decodeUtf8Strictly(const QByteArray &bytes, const QString &what);

} // namespace quillbay
