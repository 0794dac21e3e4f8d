#pragma once

#include <QString>

#include <functional>

namespace quillbay::bench {

/**
 * The frame of every benchmark program: an application object (coroutines and the thread pool
 * resume through its event loop), a fresh temporary documents folder installed as the override,
 * console lines dropped so the table stays readable, then `prepare(documents)` and the
 * benchmarks themselves. Returns the exit code.
 */
int runBenchmarks(int argc, char **argv, const std::function<void(const QString &documents)> &prepare);

} // namespace quillbay::bench
