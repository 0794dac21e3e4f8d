#pragma once

#include <QString>

namespace quillbay {

/** Where quillbay-sync writes: messages to standard error, results to standard output. */
namespace SyncOutput {

/** One message line on standard error. */
void message(const QString &line);
/** One result line on standard output. */
void result(const QString &line);

} // namespace SyncOutput

} // namespace quillbay
