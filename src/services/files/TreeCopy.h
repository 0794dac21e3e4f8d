#pragma once

#include <QString>

namespace quillbay {

/** Blocking copies of one file or of a folder with everything in it. */
namespace TreeCopy {

/** Copies a regular file byte for byte to a target that must not exist yet; anything that is
 *  not a regular file (a pipe, a device) is refused. */
void copyFile(const QString &source, const QString &target);

/**
 * Copies a folder's files and subfolders (links are left out) below `target`, which is created
 * with its parents. Fails when any folder inside cannot be listed or entered, rather than
 * leaving its contents out; what was copied before a failure stays. Copying a folder into one
 * of its own subfolders copies what was there and stops.
 */
void copyFolder(const QString &source, const QString &target);

} // namespace TreeCopy

} // namespace quillbay
