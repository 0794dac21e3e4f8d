#pragma once

#include <QApplication>

#include <memory>

namespace quillbay::bench {

/**
 * The application object of a benchmark of widgets, for `runBenchmarks`: a QApplication on the
 * offscreen platform, so nothing is drawn on a screen.
 */
inline std::unique_ptr<QCoreApplication> offscreenWidgetApplication(int &argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace quillbay::bench
