#include "views/sideRail/FilePickers.h"

#include "widgets/dialogs/DialogResult.h"

#include <QFileDialog>
#include <QPointer>

namespace quillbay {

namespace {

/** Carries a file dialog's answer; also answers (empty) when the dialog is destroyed unanswered. */
class PickerAnswer : public QObject
{
    Q_OBJECT

public:
    explicit PickerAnswer(QFileDialog *dialog)
    {
        connect(dialog, &QFileDialog::finished, this, [this, dialog](int result) {
            const QStringList files = dialog->selectedFiles();
            Q_EMIT answered(result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString());
        });
        connect(dialog, &QObject::destroyed, this, [this] { Q_EMIT answered(QString()); });
    }

Q_SIGNALS:
    void answered(QString path);
};

QCoro::Task<QString> ask(QFileDialog *dialog)
{
    const QPointer<QFileDialog> guard(dialog);
    PickerAnswer answer(dialog);
    auto result = dialogResult(&answer, &PickerAnswer::answered);
    dialog->open();
    QString path = co_await result;
    if (guard) {
        guard->deleteLater();
    }
    co_return path;
}

} // namespace

FilePickers::~FilePickers() = default;

QCoro::Task<QString> DesktopFilePickers::pickImageFile(QWidget *parent)
{
    auto *dialog = new QFileDialog(parent ? parent->window() : nullptr);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.bmp *.PNG *.JPG *.JPEG *.GIF *.BMP)"));
    QString path = co_await ask(dialog);
    co_return path;
}

QCoro::Task<QString> DesktopFilePickers::pickFolder(QWidget *parent, QString title)
{
    auto *dialog = new QFileDialog(parent ? parent->window() : nullptr, title);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    QString path = co_await ask(dialog);
    co_return path;
}

} // namespace quillbay

#include "FilePickers.moc"
