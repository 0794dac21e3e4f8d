#pragma once

#include "widgets/dialogs/DialogOverlay.h"

#include <QCoroTask>
#include <QStringList>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace quillbay {

/** What "Create" gives: the new theme's name (trimmed) and the theme it starts from. */
struct NewThemeRequest
{
    QString name;
    QString baseName;

    bool operator==(const NewThemeRequest &) const = default;
};

/**
 * Asks for a new theme: a "Theme Name" field, a "Base Theme" drop-down of the given names
 * starting at "Dark", "Cancel" and "Create". A name that cannot name a theme folder (empty after
 * trimming, "." or "..", or holding a path separator) is refused under the field and the dialog
 * stays open. Cancel, Escape and a click outside give none.
 */
class CreateThemeDialog : public DialogOverlay
{
    Q_OBJECT

public:
    static CreateThemeDialog *show(QWidget *host, const QStringList &themeNames);
    static QCoro::Task<std::optional<NewThemeRequest>> ask(QWidget *host, QStringList themeNames);

    /** Why the typed name cannot name a theme, or the empty text when it can. */
    static QString nameProblem(const QString &typed);

    ~CreateThemeDialog() override;

    QLineEdit *nameField() const { return m_name; }
    QComboBox *baseChoice() const { return m_base; }
    /** The refusal under the field; hidden while there is none. */
    QLabel *errorLabel() const { return m_error; }

Q_SIGNALS:
    void finished(std::optional<NewThemeRequest> request);

protected:
    void dismiss() override { finish(std::nullopt); }
    void cancel() override { finish(std::nullopt); }
    void confirm() override;

private:
    CreateThemeDialog(QWidget *host, const QStringList &themeNames);
    void finish(std::optional<NewThemeRequest> request);

    QLineEdit *m_name = nullptr;
    QComboBox *m_base = nullptr;
    QLabel *m_error = nullptr;
};

} // namespace quillbay
