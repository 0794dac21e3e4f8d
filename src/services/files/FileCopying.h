#pragma once

#include <QCoroTask>
#include <QString>

namespace quillbay {

/**
 * Duplicating and pasting: copies of files and folders under names that are still free. The
 * copying itself runs off the UI thread. Every function throws `Exception` when it fails; what
 * was copied before a failure stays.
 */
namespace FileCopying {

/** `{folder}/{base}_copy{n}{extension}` for the first n = 1, 2, ... that nothing occupies. */
QString numberedCopy(const QString &folder, const QString &name);

/** Where a duplicate of `entity` goes: `{base}_copy{extension}` beside it, or the first free
 *  numbered copy when that is taken. */
QString duplicateTarget(const QString &entity);

/** Copies a folder with everything in it to `target` (see `TreeCopy::copyFolder`). */
QCoro::Task<void> copyDirectoryRecursively(QString source, QString target);

/** Copies an absolute file or folder to `duplicateTarget(entity)`; returns that path. */
QCoro::Task<QString> duplicate(QString entity);

/**
 * Copies the file or folder at the absolute `path` into the absolute `folder` under `name`, or
 * under its first free numbered copy when the name is taken; returns the new path. `name` must
 * be a plain name: it comes from the clipboard, which any program can write.
 */
QCoro::Task<QString> pasteEntry(QString folder, QString path, QString name, bool isDirectory);

} // namespace FileCopying

} // namespace quillbay
