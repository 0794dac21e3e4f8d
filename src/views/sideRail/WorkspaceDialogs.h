#pragma once

#include "widgets/dialogs/DialogOverlay.h"

#include <QCoroTask>

#include <optional>

class QCheckBox;
class QLineEdit;

namespace quillbay {

/**
 * "Delete Workspace" for an imported workspace: removing it from the list, and with the check
 * box also its folder. "Delete" gives whether the box was checked; Cancel, Escape and a click
 * outside give none.
 */
class DeleteWorkspaceDialog : public DialogOverlay
{
    Q_OBJECT

public:
    static DeleteWorkspaceDialog *show(QWidget *host);
    /** The check box's state on "Delete"; none when the dialog closed otherwise. */
    static QCoro::Task<std::optional<bool>> ask(QWidget *host);

    ~DeleteWorkspaceDialog() override;

    QCheckBox *alsoDeleteFolder() const { return m_alsoDelete; }

Q_SIGNALS:
    void finished(std::optional<bool> alsoDeleteFolder);

protected:
    void dismiss() override { finish(std::nullopt); }
    void cancel() override { finish(std::nullopt); }
    void confirm() override;

private:
    explicit DeleteWorkspaceDialog(QWidget *host);
    void finish(std::optional<bool> answer);

    QCheckBox *m_alsoDelete = nullptr;
};

/**
 * "New Workspace": one field, focused at once. "Create" or Enter gives the trimmed name and
 * closes, unless it is empty: then nothing happens and the dialog stays.
 */
class NewWorkspaceDialog : public DialogOverlay
{
    Q_OBJECT

public:
    static NewWorkspaceDialog *show(QWidget *host);
    static QCoro::Task<std::optional<QString>> ask(QWidget *host);

    ~NewWorkspaceDialog() override;

    QLineEdit *field() const { return m_field; }

Q_SIGNALS:
    void finished(std::optional<QString> name);

protected:
    void dismiss() override { finish(std::nullopt); }
    void cancel() override { finish(std::nullopt); }
    void confirm() override;

private:
    explicit NewWorkspaceDialog(QWidget *host);
    void finish(std::optional<QString> name);

    QLineEdit *m_field = nullptr;
};

/** "Add Workspace": two tiles, "New Workspace" and "Import Folder"; no buttons. */
class AddWorkspaceDialog : public DialogOverlay
{
    Q_OBJECT

public:
    enum class Choice
    {
        NewWorkspace,
        ImportFolder
    };

    static constexpr int boxWidth = 300;
    static constexpr int tileSize = 120;

    static AddWorkspaceDialog *show(QWidget *host);
    /** The tile chosen; none when the dialog was closed by Escape or a click outside. */
    static QCoro::Task<std::optional<Choice>> ask(QWidget *host);

    ~AddWorkspaceDialog() override;

Q_SIGNALS:
    void finished(std::optional<AddWorkspaceDialog::Choice> choice);

protected:
    void dismiss() override { finish(std::nullopt); }
    void cancel() override { finish(std::nullopt); }
    void confirm() override { }

private:
    explicit AddWorkspaceDialog(QWidget *host);
    QWidget *makeTile(char16_t glyph, const QString &label, Choice choice);
    void finish(std::optional<Choice> choice);
};

} // namespace quillbay
