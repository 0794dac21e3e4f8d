#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>

namespace quillbay::bench {

/** Makes the program's application object; see `runBenchmarks`. */
using ApplicationFactory = std::function<std::unique_ptr<QCoreApplication>(int &argc, char **argv)>;

/**
 * The frame of every benchmark program: an application object (coroutines and the thread pool
 * resume through its event loop), a fresh temporary documents folder installed as the override,
 * console lines dropped so the table stays readable, then `prepare(documents)` and the
 * benchmarks themselves. Returns the exit code. The application object is a QCoreApplication
 * unless `makeApplication` gives another (widgets need a QApplication: WidgetBench.h).
 */
int runBenchmarks(int argc, char **argv, const std::function<void(const QString &documents)> &prepare,
    const ApplicationFactory &makeApplication = {});

} // namespace quillbay::bench
