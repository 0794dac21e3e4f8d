#include "services/formatting/CodeFormatter.h"

#include "platform/Background.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "services/formatting/JsonFormatter.h"
#include "services/formatting/Reindenters.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringDecoder>

namespace quillbay {

namespace {

#ifdef QUILLBAY_NODE_TOOLS_DIR
const char *const kNodeToolsFolder = QUILLBAY_NODE_TOOLS_DIR;
#else
const char *const kNodeToolsFolder = "";
#endif

bool holdsPrettier(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo::exists(folder + QStringLiteral("/node_modules/.bin/prettier"));
}

} // namespace

FormatterSettings FormatterSettings::defaults()
{
    FormatterSettings settings;
    settings.nodeToolsFolder = QString::fromUtf8(kNodeToolsFolder);
    return settings;
}

FormatterChoice formatterFor(const QString &languageName)
{
    static const QHash<QString, FormatterChoice> choices {
        { QStringLiteral("Plain Text"), FormatterChoice::NoneForPlainText },
        { QStringLiteral("Dart"), FormatterChoice::Dart },
        { QStringLiteral("JSON"), FormatterChoice::JsonText },
        { QStringLiteral("JavaScript"), FormatterChoice::JavaScript },
        { QStringLiteral("TypeScript"), FormatterChoice::JavaScript },
        { QStringLiteral("Java"), FormatterChoice::Java },
        { QStringLiteral("Python"), FormatterChoice::Python },
        { QStringLiteral("C++"), FormatterChoice::Cpp },
        { QStringLiteral("PHP"), FormatterChoice::Braces },
        { QStringLiteral("Ruby"), FormatterChoice::Braces },
        { QStringLiteral("Go"), FormatterChoice::Braces },
        { QStringLiteral("Rust"), FormatterChoice::Braces },
        { QStringLiteral("Kotlin"), FormatterChoice::Braces },
        { QStringLiteral("Swift"), FormatterChoice::Braces },
    };
    return choices.value(languageName, FormatterChoice::NotAvailable);
}

QString decodeUtf8Strictly(const QByteArray &bytes, const QString &what)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        throw Exception(ErrorKind::InvalidInput, QStringLiteral("%1 is not UTF-8 text").arg(what));
    }
    return text;
}

CodeFormatter::CodeFormatter(FormatterSettings settings, std::shared_ptr<FormatCancellation> cancellation)
    : m_settings(std::move(settings))
    , m_cancellation(std::move(cancellation))
{
}

QCoro::Task<QString> CodeFormatter::format(QString languageName, QString code, QString file) const
{
    switch (formatterFor(languageName)) {
    case FormatterChoice::Dart:
        co_return co_await formatDartCode(code, file);
    case FormatterChoice::JsonText: {
        // Off the UI thread: the code editor formats files as large as it opens.
        const auto work = [code] { return formatJsonCode(code); };
        const QString formatted = co_await runInBackground(work);
        if (m_cancellation && m_cancellation->isCancelled()) {
            throwFormattingCancelled();
        }
        co_return formatted;
    }
    case FormatterChoice::JavaScript:
        co_return co_await formatJavaScriptCode(code);
    case FormatterChoice::Java:
        co_return co_await formatJavaCode(code);
    case FormatterChoice::Python:
        co_return co_await formatPythonCode(code);
    case FormatterChoice::Cpp:
        co_return co_await formatCppCode(code);
    case FormatterChoice::Braces:
        co_return basicJavaFormatting(code);
    case FormatterChoice::NoneForPlainText:
    case FormatterChoice::NotAvailable:
        break;
    }
    throw Exception(ErrorKind::InvalidInput, QStringLiteral("No formatter for %1").arg(languageName));
}

ProcessRequest CodeFormatter::request(const QString &name, QStringList arguments) const
{
    ProcessRequest request;
    request.program = m_settings.program(name);
    request.arguments = std::move(arguments);
    request.workingDirectory = m_settings.workingDirectory;
    request.timeoutMs = m_settings.timeoutMs;
    return request;
}

QCoro::Task<QString> CodeFormatter::formatThroughTool(
    ProcessRequest request, QString code, QString (*fallback)(const QString &)) const
{
    request.input = code.toUtf8();
    const ProcessResult result = co_await runFormatterProcess(request, m_cancellation);
    if (!result.succeeded()) {
        // A missing or failing tool is not the user's problem: the built-in layout stands in.
        co_return fallback(code);
    }
    const QString what = QString::fromLatin1("The output of %1").arg(Paths::lastSegment(request.program));
    co_return decodeUtf8Strictly(result.standardOutput, what);
}

// The requests are made before the co_await: GCC 12 cannot keep the string literals' temporaries
// of a co_await expression in the coroutine's frame.
QCoro::Task<QString> CodeFormatter::formatCppCode(QString code) const
{
    const ProcessRequest clangFormat
        = request(QString::fromLatin1("clang-format"), { QString::fromLatin1("--style=Google") });
    co_return co_await formatThroughTool(clangFormat, code, basicJavaFormatting);
}

QCoro::Task<QString> CodeFormatter::formatJavaCode(QString code) const
{
    const ProcessRequest java = request(
        QString::fromLatin1("java"), { QString::fromLatin1("-jar"), QString::fromLatin1("google-java-format.jar") });
    co_return co_await formatThroughTool(java, code, basicJavaFormatting);
}

QCoro::Task<QString> CodeFormatter::formatJavaScriptCode(QString code) const
{
    // Without a terminal npx would fetch a missing package from the registry and run it; told
    // not to, it fails and the built-in re-indenter takes over.
    ProcessRequest npx = request(QString::fromLatin1("npx"),
        { QString::fromLatin1("--no-install"), QString::fromLatin1("prettier"), QString::fromLatin1("--parser"),
            QString::fromLatin1("babel") });
    if (holdsPrettier(m_settings.nodeToolsFolder)) {
        npx.workingDirectory = m_settings.nodeToolsFolder;
    }
    co_return co_await formatThroughTool(npx, code, basicJavaScriptFormatting);
}

QCoro::Task<QString> CodeFormatter::formatPythonCode(QString code) const
{
    const ProcessRequest black
        = request(QString::fromLatin1("black"), { QString::fromLatin1("--quiet"), QString::fromLatin1("-") });
    co_return co_await formatThroughTool(black, code, basicPythonFormatting);
}

QCoro::Task<QString> CodeFormatter::formatDartCode(QString code, QString file) const
{
    try {
        const QString temporaryFile = file + QString::fromLatin1(".temp");
        co_return co_await runDartOn(temporaryFile, code);
    } catch (const Exception &error) {
        if (error.kind() == ErrorKind::Cancelled) {
            throw;
        }
        throw Exception(error.kind(), QStringLiteral("Failed to format Dart code: %1").arg(error.toString()));
    } catch (const std::exception &error) {
        throw Exception(ErrorKind::Internal, QStringLiteral("Failed to format Dart code: %1").arg(errorText(error)));
    }
}

QCoro::Task<QString> CodeFormatter::runDartOn(QString temporaryFile, QString code) const
{
    // The path goes to the tool as one argument of its own; being absolute, it cannot be read
    // as an option.
    Paths::requireAbsolute(temporaryFile);
    if (pathTaken(temporaryFile)) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("%1 already exists").arg(temporaryFile));
    }
    const auto removeTemporary = qScopeGuard([temporaryFile] { QFile::remove(temporaryFile); });
    writeFileAtomically(temporaryFile, code.toUtf8());
    const ProcessRequest dart = request(QString::fromLatin1("dart"), { QString::fromLatin1("format"), temporaryFile });
    const ProcessResult result = co_await runFormatterProcess(dart, m_cancellation);
    if (!result.started) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot start dart: %1").arg(result.startError));
    }
    if (!result.succeeded()) {
        throw Exception(ErrorKind::InvalidInput,
            QStringLiteral("Dart format failed: %1").arg(QString::fromUtf8(result.standardError).trimmed()));
    }
    const QByteArray formatted = readWholeFile(temporaryFile);
    co_return decodeUtf8Strictly(formatted, QString::fromLatin1("The formatted Dart code"));
}

} // namespace quillbay
