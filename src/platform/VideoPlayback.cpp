#include "platform/VideoPlayback.h"

#include <QtGlobal>

namespace quillbay {

void initializeVideoPlayback()
{
#if defined(Q_OS_LINUX)
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) {
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    }
#endif
}

} // namespace quillbay
