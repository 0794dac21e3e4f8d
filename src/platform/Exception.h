#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace quillbay {

/**
 * What kind of failure an error is, so that callers can act on it without reading its text: a
 * sync step retries after `Network`, asks for a new login after `Authentication`, and stays
 * silent after `Cancelled`.
 */
enum class ErrorKind
{
    FileSystem, ///< a file or folder could not be read, written, created, renamed or deleted
    InvalidInput, ///< a name, a path, a setting or a file's content that is not acceptable
    Network, ///< the server could not be reached or the connection broke
    Authentication, ///< the server refused the login or the token
    ServerAnswer, ///< the server answered, but not with what was asked for
    Cancelled, ///< the work was given up on purpose (its owner went away, the user cancelled)
    Internal, ///< a fault of the program itself, or an error not raised by this application
};

/**
 * The application's one error type: a kind, a single message, and the call stack where it was
 * raised. Shown as text it reads "Exception: {message}". The message is written once, where the
 * error is raised; code that passes an error on does not wrap it in a second message.
 */
class Exception : public std::runtime_error
{
public:
    Exception(ErrorKind kind, const QString &message);

    ErrorKind kind() const { return m_kind; }
    QString message() const { return m_message; }
    QString toString() const { return QStringLiteral("Exception: ") + m_message; }
    QString stackTrace() const { return m_stackTrace; }

private:
    ErrorKind m_kind;
    QString m_message;
    QString m_stackTrace;
};

/** The text of any caught error: "Exception: {message}" for ours, what() for the rest. */
QString errorText(const std::exception &error);
QString errorText(const std::exception_ptr &error);

/** The message alone, without the "Exception: " prefix (what() for errors not raised by us). */
QString errorMessage(const std::exception_ptr &error);

/** The kind of any caught error; `Internal` for errors this application did not raise. */
ErrorKind errorKind(const std::exception_ptr &error);

/** The stack recorded when an error was raised, or a note that none is known. */
QString errorStackTrace(const std::exception_ptr &error);

} // namespace quillbay
