#include "platform/Locale.h"

namespace quillbay {

QLocale applicationLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

void useApplicationLocale()
{
    QLocale::setDefault(applicationLocale());
}

} // namespace quillbay
