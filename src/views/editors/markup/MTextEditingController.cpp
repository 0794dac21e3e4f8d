#include "views/editors/markup/MTextEditingController.h"

#include "platform/Exception.h"

namespace quillbay {

QString TextSelection::toString() const
{
    return QStringLiteral("TextSelection(baseOffset: %1, extentOffset: %2)").arg(baseOffset).arg(extentOffset);
}

MTextEditingController::MTextEditingController(QObject *parent)
    : QObject(parent)
{
    m_restyler.reset(QString());
}

void MTextEditingController::setText(const QString &text)
{
    m_restyler.resetLazily(text);
    m_lastRestyled = MarkupRestyler::Restyled { 0, text.size(), true };
    const qsizetype size = text.size();
    if (m_selection.end() > size) {
        m_selection = TextSelection { size, size };
    }
    m_composing = TextRange {};
    Q_EMIT textReset();
    Q_EMIT valueChanged();
}

void MTextEditingController::replaceText(qsizetype position, qsizetype removed, const QString &inserted)
{
    m_lastRestyled = m_restyler.applyEdit(position, removed, inserted);
    const qsizetype size = text().size();
    if (m_selection.end() > size) {
        m_selection = TextSelection { size, size };
    }
    if (m_composing.isValid() && m_composing.end > size) {
        m_composing = TextRange {};
    }
    Q_EMIT valueChanged();
}

void MTextEditingController::setSelection(const TextSelection &selection)
{
    const qsizetype size = text().size();
    if (selection.baseOffset > size || selection.extentOffset > size) {
        throw Exception(
            ErrorKind::InvalidInput, QStringLiteral("invalid text selection: %1").arg(selection.toString()));
    }
    const bool insideComposing
        = m_composing.isValid() && selection.start() >= m_composing.start && selection.end() <= m_composing.end;
    if (!insideComposing) {
        m_composing = TextRange {};
    }
    m_selection = selection;
    Q_EMIT valueChanged();
}

void MTextEditingController::setComposing(const TextRange &composing)
{
    m_composing = composing.isValid() && composing.end <= text().size() ? composing : TextRange {};
    Q_EMIT valueChanged();
}

void MTextEditingController::setPreview(bool preview)
{
    if (m_preview == preview) {
        return;
    }
    m_preview = preview;
    Q_EMIT previewChanged(preview);
}

void MTextEditingController::setBaseStyle(const QTextCharFormat &style)
{
    m_baseStyle = style;
    m_restyler.setBaseStyle(style);
    m_lastRestyled = MarkupRestyler::Restyled { 0, text().size(), true };
    Q_EMIT textReset();
}

QList<MarkupSpan> MTextEditingController::buildTextSpan(const QTextCharFormat &style, bool withComposing) const
{
    const QString &value = text();
    if (!withComposing || !m_composing.isValid() || m_composing.end > value.size()) {
        return parseMarkup(value, style, m_preview).spans;
    }
    QList<MarkupSpan> spans = parseMarkup(value, 0, m_composing.start, style, m_preview).spans;
    QTextCharFormat composingStyle = style;
    composingStyle.setFontUnderline(true);
    if (m_composing.end > m_composing.start) {
        spans.append(MarkupSpan { m_composing.start, m_composing.end - m_composing.start, composingStyle, false });
    }
    spans.append(parseMarkup(value, m_composing.end, value.size(), style, m_preview).spans);
    return spans;
}

} // namespace quillbay
