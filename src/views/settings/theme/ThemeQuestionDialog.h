#pragma once

#include "widgets/dialogs/DialogOverlay.h"

#include <QCoroTask>

#include <optional>

class QLabel;

namespace quillbay {

/**
 * A question with a title, a sentence and two answers ("Discard" / "Save", "Cancel" /
 * "Delete"). The confirming answer gives true, the other one and Escape false, a click outside
 * none.
 */
class ThemeQuestionDialog : public DialogOverlay
{
    Q_OBJECT

public:
    static ThemeQuestionDialog *show(QWidget *host, const QString &title, const QString &text,
        const QString &cancelLabel, const QString &confirmLabel);
    /** Shows the question and waits for the answer, without an event loop of its own. */
    static QCoro::Task<std::optional<bool>> ask(
        QWidget *host, QString title, QString text, QString cancelLabel, QString confirmLabel);

    ~ThemeQuestionDialog() override;

    QLabel *textLabel() const { return m_text; }

Q_SIGNALS:
    void finished(std::optional<bool> answer);

protected:
    void dismiss() override { finish(std::nullopt); }
    void cancel() override { finish(false); }
    void confirm() override { finish(true); }

private:
    ThemeQuestionDialog(QWidget *host, const QString &title, const QString &text, const QString &cancelLabel,
        const QString &confirmLabel);
    void finish(std::optional<bool> answer);

    QLabel *m_text = nullptr;
};

} // namespace quillbay
