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

namespace {

// What a caught error says of itself: our own error, another standard error, or nothing known
// (no error, or one that is not a std::exception). Rethrowing is the only way into an
// exception_ptr.
struct CaughtError
{
    const Exception *own = nullptr;
    const std::exception *standard = nullptr;
    bool unknown = false;
};

template<typename Reader> auto readCaught(const std::exception_ptr &error, Reader reader)
{
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const Exception &e) {
        return reader(CaughtError { &e, &e });
    } catch (const std::exception &e) {
        return reader(CaughtError { nullptr, &e });
    } catch (...) {
        return reader(CaughtError { nullptr, nullptr, true });
    }
    return reader(CaughtError {});
}

} // namespace

QString errorText(const std::exception_ptr &error)
{
    return readCaught(error, [](const CaughtError &caught) {
        if (caught.standard) {
            return errorText(*caught.standard);
        }
        return caught.unknown ? QStringLiteral("unknown error") : QString();
    });
}

QString errorMessage(const std::exception_ptr &error)
{
    return readCaught(error, [](const CaughtError &caught) {
        if (caught.own) {
            return caught.own->message();
        }
        if (caught.standard) {
            return QString::fromUtf8(caught.standard->what());
        }
        return caught.unknown ? QStringLiteral("unknown error") : QString();
    });
}

ErrorKind errorKind(const std::exception_ptr &error)
{
    return readCaught(
        error, [](const CaughtError &caught) { return caught.own ? caught.own->kind() : ErrorKind::Internal; });
}

QString errorStackTrace(const std::exception_ptr &error)
{
    return readCaught(error, [](const CaughtError &caught) {
        return caught.own ? caught.own->stackTrace() : QStringLiteral("(not recorded)");
    });
}

} // namespace quillbay
