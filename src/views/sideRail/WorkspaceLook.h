#pragma once

#include <QString>

namespace quillbay {

/** What a workspace button shows: its initials and its picture. */
namespace WorkspaceLook {

/**
 * The name upper-cased, white-space runs collapsed and trimmed ("Untitled" when nothing is left),
 * then the first character of each of the first two words: "getting started" gives "GS".
 */
QString initials(const QString &name);

/** The same without the upper-casing: "getting started" gives "gs" (the settings' table). */
QString initialsAsWritten(const QString &name);

/** Whether the file's extension, lower-cased, is that of a picture the rail shows. */
bool isPictureFile(const QString &path);

/** The first picture file, in listing order, directly inside `{folder}/.config`; empty when none. */
QString picture(const QString &folder);

} // namespace WorkspaceLook

} // namespace quillbay
