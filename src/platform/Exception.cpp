#include "platform/Exception.h"

#include "platform/StackTrace.h"

namespace quillbay {

Exception::Exception(ErrorKind kind, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
    , m_message(message)
    , m_stackTrace(currentStackTrace())
{
}

QString errorText(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Exception *>(&error)) {
        return own->toString();
    }
    return QString::fromUtf8(error.what());
}

QString errorText(const std::exception_ptr &error)
{
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
    return QString();
}

QString errorMessage(const std::exception_ptr &error)
{
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const Exception &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
    return QString();
}

ErrorKind errorKind(const std::exception_ptr &error)
{
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const Exception &e) {
        return e.kind();
    } catch (...) {
    }
    return ErrorKind::Internal;
}

QString errorStackTrace(const std::exception_ptr &error)
{
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const Exception &e) {
        return e.stackTrace();
    } catch (...) {
    }
    return QStringLiteral("(not recorded)");
}

} // namespace quillbay
