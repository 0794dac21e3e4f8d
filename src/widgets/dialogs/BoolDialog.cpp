#include "widgets/dialogs/BoolDialog.h"

#include "widgets/dialogs/DialogResult.h"

namespace quillbay {

BoolDialog::BoolDialog(QWidget *host, const QString &question, const QString &confirmLabel)
    : DialogOverlay(host, question, confirmLabel)
{
    setObjectName(QStringLiteral("BoolDialog"));
}

BoolDialog::~BoolDialog()
{
    if (takeFinish()) {
        Q_EMIT finished(std::nullopt);
    }
}

BoolDialog *BoolDialog::show(QWidget *host, const QString &question, const QString &confirmLabel)
{
    auto *dialog = new BoolDialog(host, question, confirmLabel);
    dialog->open(nullptr);
    return dialog;
}

QCoro::Task<std::optional<bool>> BoolDialog::ask(QWidget *host, QString question, QString confirmLabel)
{
    BoolDialog *dialog = show(host, question, confirmLabel);
    std::optional<bool> answer = co_await dialogResult(dialog, &BoolDialog::finished);
    co_return answer;
}

void BoolDialog::finish(std::optional<bool> answer)
{
    if (!takeFinish()) {
        return;
    }
    Q_EMIT finished(answer);
    close();
}

} // namespace quillbay
