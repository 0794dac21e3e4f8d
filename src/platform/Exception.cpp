#include "platform/Exception.h"

#include "platform/StackTrace.h"

namespace quillbay {

Exception::Exception(const QString &message)
    : std::runtime_error(message.toStdString())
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
