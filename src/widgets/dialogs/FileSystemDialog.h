#pragma once

#include "models/FileType.h"
#include "widgets/dialogs/DialogOverlay.h"

#include <QCoroTask>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace quillbay {

/**
 * Asks for the name of a file or folder: an outlined field validated on every change (the error
 * under it, OK disabled while the name is unusable) and, with the type choice, a drop-down of
 * file types whose extension is appended on OK. Cancel and Escape give none, like a click outside.
 */
class FileSystemDialog : public DialogOverlay
{
    Q_OBJECT

public:
    struct Options
    {
        QString title;
        /** Shown in the empty field; "Name" when none. */
        std::optional<QString> hint;
        /** Put into the field at start (without its extension when `withType`). */
        std::optional<QString> initialName;
        /** Adds the file-type drop-down and the extension handling. */
        bool withType = false;
    };

    static FileSystemDialog *show(QWidget *host, const Options &options);
    /** Shows the dialog and waits for its result, without an event loop of its own. */
    static QCoro::Task<std::optional<QString>> ask(QWidget *host, Options options);

    ~FileSystemDialog() override;

    QLineEdit *field() const { return m_field; }
    /** The drop-down, null without the type choice. */
    QComboBox *typeChoice() const { return m_types; }
    /** The error under the field; empty when there is none. */
    QString errorText() const;
    /** The selected type; `unsupported` when the initial extension is of no selectable type. */
    FileType selectedType() const { return m_type; }

Q_SIGNALS:
    /** Emitted once, as the dialog closes: the final name (with extension), or none. */
    void finished(std::optional<QString> name);

protected:
    void dismiss() override { finish(std::nullopt); }
    void cancel() override { finish(std::nullopt); }
    void confirm() override;

private:
    FileSystemDialog(QWidget *host, const Options &options);
    void buildTypeChoice();
    void validate(const QString &text);
    void finish(std::optional<QString> result);

    QLineEdit *m_field = nullptr;
    QComboBox *m_types = nullptr;
    QLabel *m_error = nullptr;
    FileType m_type = FileType::text;
    bool m_withType = false;
    bool m_valid = true;
};

} // namespace quillbay
