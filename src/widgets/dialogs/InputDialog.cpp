#include "widgets/dialogs/InputDialog.h"

#include "platform/Paths.h"
#include "services/FileManager.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "widgets/dialogs/DialogResult.h"

namespace quillbay {

InputDialog::InputDialog(QWidget *host, const QString &title, const QString &hint)
    : DialogOverlay(host, title, QStringLiteral("OK"))
{
    setObjectName(QStringLiteral("InputDialog"));
    m_field = new QLineEdit(card());
    m_field->setPlaceholderText(hint);
    contentLayout()->addWidget(m_field);
    connect(m_field, &QLineEdit::returnPressed, this, &InputDialog::confirm);
}

InputDialog::~InputDialog()
{
    // Whoever waits for the answer hears of it even when the window goes away first.
    if (takeFinish()) {
        Q_EMIT finished(std::nullopt);
    }
}

InputDialog *InputDialog::show(QWidget *host, const QString &title, const QString &hint)
{
    auto *dialog = new InputDialog(host, title, hint);
    dialog->open(dialog->m_field);
    return dialog;
}

QCoro::Task<std::optional<QString>> InputDialog::ask(QWidget *host, QString title, QString hint)
{
    InputDialog *dialog = show(host, title, hint);
    std::optional<QString> result = co_await dialogResult(dialog, &InputDialog::finished);
    co_return result;
}

void InputDialog::confirm()
{
    const QString name = m_field->text().trimmed();
    if (name.isEmpty()) {
        return;
    }
    if (FileManager::hasSpecialCharacters(name)) {
        FileManager::showSnackBar(
            QStringLiteral("%1 contains special characters which are not allowed").arg(name), true);
        return;
    }
    // "." and ".." pass the character rule but would name the folder itself or its parent.
    if (!Paths::isPlainName(name)) {
        FileManager::showSnackBar(QStringLiteral("%1 cannot be used as a name").arg(name), true);
        return;
    }
    finish(name);
}

void InputDialog::finish(std::optional<QString> result)
{
    if (!takeFinish()) {
        return;
    }
    Q_EMIT finished(result);
    close();
}

} // namespace quillbay
