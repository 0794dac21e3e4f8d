#pragma once

#include "widgets/dialogs/DialogOverlay.h"

#include <QCoroTask>

#include <optional>

class QLineEdit;

namespace quillbay {

/**
 * Asks for one name: a single field showing the hint while empty, "Cancel" and "OK". OK or Enter
 * gives the trimmed name unless it is empty (ignored) or not a usable name (refused with a red
 * transient message, the dialog stays open). Cancel, Escape and a click outside give none.
 */
class InputDialog : public DialogOverlay
{
    Q_OBJECT

public:
    /** Shows the dialog over the window of `host`; the result comes as `finished`. */
    static InputDialog *show(QWidget *host, const QString &title, const QString &hint);
    /** Shows the dialog and waits for its result, without an event loop of its own. */
    static QCoro::Task<std::optional<QString>> ask(QWidget *host, QString title, QString hint);

    ~InputDialog() override;

    QLineEdit *field() const { return m_field; }

Q_SIGNALS:
    /** Emitted once, as the dialog closes: the trimmed name, or none. */
    void finished(std::optional<QString> name);

protected:
    void dismiss() override { finish(std::nullopt); }
    void cancel() override { finish(std::nullopt); }
    void confirm() override;

private:
    InputDialog(QWidget *host, const QString &title, const QString &hint);
    void finish(std::optional<QString> result);

    QLineEdit *m_field = nullptr;
};

} // namespace quillbay
