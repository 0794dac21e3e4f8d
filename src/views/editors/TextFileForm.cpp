#include "views/editors/TextFileForm.h"

#include <algorithm>

namespace quillbay {

namespace {
const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

/** The lines of a text and the ending after each line but the last. */
void splitLines(const QString &text, QStringList &lines, QList<LineEnding> &endings)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r') {
            continue;
        }
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            endings.append(LineEnding::CrLf);
            ++i;
        } else {
            endings.append(c == u'\r' ? LineEnding::Cr : LineEnding::Lf);
        }
        start = i + 1;
    }
    lines.append(text.mid(start));
}

QString endingText(LineEnding ending)
{
    switch (ending) {
    case LineEnding::CrLf:
        return QStringLiteral("\r\n");
    case LineEnding::Cr:
        return QStringLiteral("\r");
    case LineEnding::Lf:
        break;
    }
    return QStringLiteral("\n");
}

/** The text with the endings of a mixed file: kept on the unchanged lines around the edit. */
QString withMixedEndings(const QString &text, const TextFileForm &form)
{
    const QStringList lines = text.split(u'\n');
    const QStringList &before = form.mixedLines;
    const qsizetype shorter = std::min(lines.size(), before.size());
    qsizetype same = 0;
    while (same < shorter && lines.at(same) == before.at(same)) {
        ++same;
    }
    qsizetype sameAtEnd = 0;
    while (sameAtEnd < shorter - same
        && lines.at(lines.size() - 1 - sameAtEnd) == before.at(before.size() - 1 - sameAtEnd)) {
        ++sameAtEnd;
    }
    const qsizetype shift = before.size() - lines.size();
    QString ended;
    ended.reserve(text.size() + lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ended += lines.at(i);
        if (i + 1 == lines.size()) {
            break;
        }
        // An unchanged line at the start keeps the ending that followed it, and one at the end the
        // ending before it, unless the start already kept that one: where lines were added, the
        // added ones take the file's main ending.
        qsizetype kept = -1;
        if (i < same) {
            kept = i;
        } else if (i >= lines.size() - sameAtEnd - 1 && i + shift >= same) {
            kept = i + shift;
        }
        const bool known = kept >= 0 && kept < form.mixedEndings.size();
        ended += endingText(known ? form.mixedEndings.at(kept) : form.lineEnding);
    }
    return ended;
}

} // namespace

TextFileForm textFileFormOf(const QByteArray &bytes)
{
    qsizetype lineFeeds = 0;
    qsizetype crLfs = 0;
    qsizetype carriageReturns = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\n') {
            ++lineFeeds;
        } else if (bytes.at(i) == '\r') {
            if (i + 1 < bytes.size() && bytes.at(i + 1) == '\n') {
                ++crLfs;
                ++i;
            } else {
                ++carriageReturns;
            }
        }
    }
    TextFileForm form;
    form.byteOrderMark = bytes.startsWith(kByteOrderMark);
    if (crLfs > lineFeeds && crLfs >= carriageReturns) {
        form.lineEnding = LineEnding::CrLf;
    } else if (carriageReturns > lineFeeds && carriageReturns > crLfs) {
        form.lineEnding = LineEnding::Cr;
    }
    const int kinds = int(lineFeeds > 0) + int(crLfs > 0) + int(carriageReturns > 0);
    if (kinds > 1) {
        QString text = QString::fromUtf8(bytes);
        if (text.startsWith(QChar(QChar::ByteOrderMark))) {
            text.remove(0, 1);
        }
        splitLines(text, form.mixedLines, form.mixedEndings);
    }
    return form;
}

QString withLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QByteArray bytesInForm(const QString &text, const TextFileForm &form)
{
    if (!form.mixedLines.isEmpty()) {
        return utf8WithMark(withMixedEndings(text, form), form);
    }
    QString ended = text;
    if (form.lineEnding == LineEnding::CrLf) {
        ended.replace(u'\n', QStringLiteral("\r\n"));
    } else if (form.lineEnding == LineEnding::Cr) {
        ended.replace(u'\n', u'\r');
    }
    return utf8WithMark(ended, form);
}

QByteArray utf8WithMark(const QString &text, const TextFileForm &form)
{
    // A decoded text has lost its mark; one still there is not doubled.
    const bool marked = text.startsWith(QChar(QChar::ByteOrderMark));
    return form.byteOrderMark && !marked ? kByteOrderMark + text.toUtf8() : text.toUtf8();
}

} // namespace quillbay
