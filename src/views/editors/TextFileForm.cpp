#include "views/editors/TextFileForm.h"

namespace quillbay {

namespace {
const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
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
