#pragma once

#include <QString>

namespace quillbay {

/**
 * The user's documents folder: the command-line override if one was given, else the
 * QUILLBAY_DOCUMENTS environment variable, else the platform's standard documents location.
 * Empty when none can be found.
 */
QString documentsFolder();

/** Set from `--documents DIR`; wins over the environment. */
void setDocumentsFolderOverride(const QString &folder);

} // namespace quillbay
