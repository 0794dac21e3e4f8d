#pragma once

namespace quillbay {

/**
 * The video player's one-time set-up, done before any window exists: pins the media backend
 * (GStreamer on Linux) unless the user chose another one through QT_MEDIA_BACKEND.
 */
void initializeVideoPlayback();

} // namespace quillbay
