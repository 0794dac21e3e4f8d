#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace quillbay {

/**
 * The application's one error type: a single message, plus the call stack where it was raised.
 * Shown as text it reads "Exception: {message}".
 */
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString &message);

    QString message() const { return m_message; }
    QString toString() const { return QStringLiteral("Exception: ") + m_message; }
    QString stackTrace() const { return m_stackTrace; }

private:
    QString m_message;
    QString m_stackTrace;
};

/** The text of any caught error: "Exception: {message}" for ours, what() for the rest. */
QString errorText(const std::exception &error);
QString errorText(const std::exception_ptr &error);

/** The stack recorded when an error was raised, or a note that none is known. */
QString errorStackTrace(const std::exception_ptr &error);

} // namespace quillbay
