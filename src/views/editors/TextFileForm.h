#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillbay {

/** How the lines of a text file end. */
enum class LineEnding
{
    Lf,
    CrLf,
    Cr,
};

/**
 * What an editor must keep of a text file's bytes that its text field does not: the line ending
 * and a leading byte-order mark. A file whose lines end in more than one way also keeps its
 * lines as read with their endings, so that lines the user did not touch keep theirs; new and
 * changed lines take the ending most of its lines have (a line feed on a tie with it).
 */
struct TextFileForm
{
    LineEnding lineEnding = LineEnding::Lf;
    bool byteOrderMark = false;
    /** Only for a file of mixed endings: its lines as read, and the ending after each but the last. */
    QStringList mixedLines;
    QList<LineEnding> mixedEndings;
};

/** The form of a file's bytes. */
TextFileForm textFileFormOf(const QByteArray &bytes);

/** The text with every CR LF and every lone CR made a line feed. */
QString withLineFeeds(QString text);

/**
 * What to write for a text held with line feeds: its lines ended and its start marked as the form
 * says. In a file of mixed endings, the unchanged lines before and after the edited stretch keep
 * the endings they had.
 */
QByteArray bytesInForm(const QString &text, const TextFileForm &form);

/** UTF-8 with the byte-order mark in front when the form has one; line endings as they are. */
QByteArray utf8WithMark(const QString &text, const TextFileForm &form);

} // namespace quillbay
