#pragma once

#include <QString>

#include <functional>

namespace quillbay {

/**
 * The application's only log: one line at a time to standard error. It has no levels and no
 * file. Never pass a password or a token to it.
 */
namespace Console {

void log(const QString &line);

/** Replaces where lines go (tests capture them); an empty sink restores standard error. */
using Sink = std::function<void(const QString &line)>;
void setSink(Sink sink);

} // namespace Console

} // namespace quillbay
