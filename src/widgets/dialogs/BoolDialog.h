#pragma once

#include "widgets/dialogs/DialogOverlay.h"

#include <QCoroTask>

#include <optional>

namespace quillbay {

/**
 * A yes/cancel question: the question as the title, "Cancel" and the confirming button. The
 * confirming button gives true, Cancel and Escape false, a click outside none.
 */
class BoolDialog : public DialogOverlay
{
    Q_OBJECT

public:
    static BoolDialog *show(QWidget *host, const QString &question, const QString &confirmLabel);
    /** Shows the question and waits for its answer, without an event loop of its own. */
    static QCoro::Task<std::optional<bool>> ask(QWidget *host, QString question, QString confirmLabel);

    ~BoolDialog() override;

Q_SIGNALS:
    /** Emitted once, as the dialog closes. */
    void finished(std::optional<bool> answer);

protected:
    void dismiss() override { finish(std::nullopt); }
    void cancel() override { finish(false); }
    void confirm() override { finish(true); }

private:
    BoolDialog(QWidget *host, const QString &question, const QString &confirmLabel);
    void finish(std::optional<bool> answer);
};

} // namespace quillbay
