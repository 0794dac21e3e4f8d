#include "app/QuillbayApplication.h"

#include "platform/Console.h"
#include "platform/Exception.h"

namespace quillbay {

QuillbayApplication::QuillbayApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool QuillbayApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        Console::log(errorText(error));
        Console::log(QStringLiteral("Stack trace: %1").arg(errorStackTrace(error)));
        return false;
    }
}

} // namespace quillbay
