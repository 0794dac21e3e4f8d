#include "views/sideRail/WorkspaceDialogs.h"

#include "theme/AppTheme.h"
#include "views/sideRail/GlyphButton.h"
#include "widgets/common/ThemedCheckBox.h"
#include "widgets/dialogs/DialogResult.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillbay {

namespace {

QString rgba(const QColor &color, int alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}

} // namespace

// Delete Workspace

DeleteWorkspaceDialog::DeleteWorkspaceDialog(QWidget *host)
    : DialogOverlay(host, QStringLiteral("Delete Workspace"), QStringLiteral("Delete"))
{
    setObjectName(QStringLiteral("DeleteWorkspaceDialog"));
    // Wide enough for the question on one line.
    card()->setMinimumWidth(420);
    auto *question = new QLabel(QStringLiteral("Do you want to remove this workspace from the list?"), card());
    question->setWordWrap(true);
    m_alsoDelete = new ThemedCheckBox(QStringLiteral("Also delete the folder and its contents"), card());
    m_alsoDelete->setCursor(Qt::PointingHandCursor);
    contentLayout()->addWidget(question);
    contentLayout()->addSpacing(16);
    contentLayout()->addWidget(m_alsoDelete);
}

DeleteWorkspaceDialog::~DeleteWorkspaceDialog()
{
    if (takeFinish()) {
        Q_EMIT finished(std::nullopt);
    }
}

DeleteWorkspaceDialog *DeleteWorkspaceDialog::show(QWidget *host)
{
    auto *dialog = new DeleteWorkspaceDialog(host);
    dialog->open(nullptr);
    return dialog;
}

QCoro::Task<std::optional<bool>> DeleteWorkspaceDialog::ask(QWidget *host)
{
    DeleteWorkspaceDialog *dialog = show(host);
    std::optional<bool> answer = co_await dialogResult(dialog, &DeleteWorkspaceDialog::finished);
    co_return answer;
}

void DeleteWorkspaceDialog::confirm()
{
    finish(m_alsoDelete->isChecked());
}

void DeleteWorkspaceDialog::finish(std::optional<bool> answer)
{
    if (!takeFinish()) {
        return;
    }
    Q_EMIT finished(answer);
    close();
}

// New Workspace

NewWorkspaceDialog::NewWorkspaceDialog(QWidget *host)
    : DialogOverlay(host, QStringLiteral("New Workspace"), QStringLiteral("Create"))
{
    setObjectName(QStringLiteral("NewWorkspaceDialog"));
    m_field = new QLineEdit(card());
    m_field->setPlaceholderText(QStringLiteral("Enter workspace name"));
    contentLayout()->addWidget(m_field);
    connect(m_field, &QLineEdit::returnPressed, this, &NewWorkspaceDialog::confirm);
}

NewWorkspaceDialog::~NewWorkspaceDialog()
{
    if (takeFinish()) {
        Q_EMIT finished(std::nullopt);
    }
}

NewWorkspaceDialog *NewWorkspaceDialog::show(QWidget *host)
{
    auto *dialog = new NewWorkspaceDialog(host);
    dialog->open(dialog->m_field);
    return dialog;
}

QCoro::Task<std::optional<QString>> NewWorkspaceDialog::ask(QWidget *host)
{
    NewWorkspaceDialog *dialog = show(host);
    std::optional<QString> name = co_await dialogResult(dialog, &NewWorkspaceDialog::finished);
    co_return name;
}

void NewWorkspaceDialog::confirm()
{
    const QString name = m_field->text().trimmed();
    if (name.isEmpty()) {
        return;
    }
    finish(name);
}

void NewWorkspaceDialog::finish(std::optional<QString> name)
{
    if (!takeFinish()) {
        return;
    }
    Q_EMIT finished(name);
    close();
}

// Add Workspace

AddWorkspaceDialog::AddWorkspaceDialog(QWidget *host)
    : DialogOverlay(host, QStringLiteral("Add Workspace"), QString())
{
    setObjectName(QStringLiteral("AddWorkspaceDialog"));
    cancelButton()->hide();
    confirmButton()->hide();
    card()->setMinimumWidth(boxWidth);
    card()->setFixedWidth(boxWidth);
    if (auto *column = qobject_cast<QVBoxLayout *>(card()->layout())) {
        column->setContentsMargins(8, 12, 8, 12);
        column->setSpacing(8);
    }

    const CustomColors colors = customColors();
    const QColor text = palette().color(QPalette::WindowText);
    const QColor outline = palette().color(QPalette::Mid);
    card()->setStyleSheet(card()->styleSheet()
        + QStringLiteral("#DialogCard { border-radius: 8px; }"
                         "#DialogTitle { font-size: 20px; font-weight: 700; }"
                         "#AddWorkspaceTile { background-color: %1; color: %2; border: 1px solid %3;"
                         " border-radius: 8px; font-size: 13px; padding: 10px 4px 12px 4px; }"
                         "#AddWorkspaceTile:hover { border: 1px solid %4; background-color: %5; }")
              .arg(rgba(colors.containerColor1, 255), rgba(text, 255), rgba(outline, 255),
                  rgba(palette().color(QPalette::Highlight), 255), rgba(colors.containerColor2, 255)));

    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(0);
    tiles->addStretch(1);
    tiles->addWidget(makeTile(Glyph::newFolder, QStringLiteral("New Workspace"), Choice::NewWorkspace));
    tiles->addStretch(1);
    tiles->addWidget(makeTile(Glyph::openFolder, QStringLiteral("Import Folder"), Choice::ImportFolder));
    tiles->addStretch(1);
    contentLayout()->addLayout(tiles);
}

QWidget *AddWorkspaceDialog::makeTile(char16_t glyph, const QString &label, Choice choice)
{
    auto *tile = new QToolButton(card());
    tile->setObjectName(QStringLiteral("AddWorkspaceTile"));
    tile->setText(label);
    tile->setIcon(glyphIcon(glyph, 48, customColors().iconColor));
    tile->setIconSize(QSize(48, 48));
    tile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tile->setFixedSize(tileSize, tileSize);
    tile->setCursor(Qt::PointingHandCursor);
    connect(tile, &QToolButton::clicked, this, [this, choice] { finish(choice); });
    return tile;
}

AddWorkspaceDialog::~AddWorkspaceDialog()
{
    if (takeFinish()) {
        Q_EMIT finished(std::nullopt);
    }
}

AddWorkspaceDialog *AddWorkspaceDialog::show(QWidget *host)
{
    auto *dialog = new AddWorkspaceDialog(host);
    dialog->open(nullptr);
    return dialog;
}

QCoro::Task<std::optional<AddWorkspaceDialog::Choice>> AddWorkspaceDialog::ask(QWidget *host)
{
    AddWorkspaceDialog *dialog = show(host);
    std::optional<Choice> choice = co_await dialogResult(dialog, &AddWorkspaceDialog::finished);
    co_return choice;
}

void AddWorkspaceDialog::finish(std::optional<Choice> choice)
{
    if (!takeFinish()) {
        return;
    }
    Q_EMIT finished(choice);
    close();
}

} // namespace quillbay
