#pragma once

#include <QColor>
#include <QSize>
#include <QString>

namespace quillbay::test {

/**
 * Writes a short Motion-JPEG AVI file: `frames` frames at `fps`, each a solid colour band that
 * moves across, so players without other codecs can still decode it. False when writing fails.
 */
bool writeTinyVideo(const QString &path, QSize size, int frames, int fps);

} // namespace quillbay::test
