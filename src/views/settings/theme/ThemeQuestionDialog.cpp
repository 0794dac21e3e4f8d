#include "views/settings/theme/ThemeQuestionDialog.h"

#include "views/settings/theme/ThemePageLook.h"
#include "widgets/dialogs/DialogResult.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillbay {

ThemeQuestionDialog::ThemeQuestionDialog(
    QWidget *host, const QString &title, const QString &text, const QString &cancelLabel, const QString &confirmLabel)
    : DialogOverlay(host, title, confirmLabel)
{
    setObjectName(QStringLiteral("ThemeQuestionDialog"));
    cancelButton()->setText(cancelLabel);
    m_text = new QLabel(text, card());
    m_text->setObjectName(QStringLiteral("DialogText"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    contentLayout()->addWidget(m_text);
    const ThemePageLook look = ThemePageLook::current();
    card()->setStyleSheet(card()->styleSheet()
        + QStringLiteral("#DialogText { color: %1; font-size: 14px; }").arg(cssColor(look.textPrimary)));
}

ThemeQuestionDialog::~ThemeQuestionDialog()
{
    if (takeFinish()) {
        Q_EMIT finished(std::nullopt);
    }
}

ThemeQuestionDialog *ThemeQuestionDialog::show(
    QWidget *host, const QString &title, const QString &text, const QString &cancelLabel, const QString &confirmLabel)
{
    auto *dialog = new ThemeQuestionDialog(host, title, text, cancelLabel, confirmLabel);
    dialog->open(dialog->confirmButton());
    return dialog;
}

QCoro::Task<std::optional<bool>> ThemeQuestionDialog::ask(
    QWidget *host, QString title, QString text, QString cancelLabel, QString confirmLabel)
{
    ThemeQuestionDialog *dialog = show(host, title, text, cancelLabel, confirmLabel);
    std::optional<bool> answer = co_await dialogResult(dialog, &ThemeQuestionDialog::finished);
    co_return answer;
}

void ThemeQuestionDialog::finish(std::optional<bool> answer)
{
    if (!takeFinish()) {
        return;
    }
    Q_EMIT finished(answer);
    close();
}

} // namespace quillbay
