#include "views/sideRail/AddWorkspaceButton.h"

#include "platform/Tasks.h"
#include "views/sideRail/SideRailButtonList.h"
#include "views/sideRail/WorkspaceActions.h"
#include "views/sideRail/WorkspaceDialogs.h"

namespace quillbay {

AddWorkspaceButton::AddWorkspaceButton(SideRailButtonList *list, QWidget *parent)
    : GlyphButton(Glyph::add, iconSize, parent)
    , m_list(list)
{
    setObjectName(QStringLiteral("AddWorkspaceButton"));
    setToolTip(QStringLiteral("Add Workspace"));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_list) {
            launch(m_list, chooseAndRun(m_list));
        }
    });
}

void AddWorkspaceButton::addNewWorkspace(const QString &name)
{
    if (m_list) {
        launch(m_list, WorkspaceActions::addNewWorkspace(m_list, name));
    }
}

QCoro::Task<void> AddWorkspaceButton::chooseAndRun(SideRailButtonList *list)
{
    // This button is made afresh on every redraw; the list, which outlives it, owns the work.
    const std::optional<AddWorkspaceDialog::Choice> choice = co_await whileAlive(list, AddWorkspaceDialog::ask(list));
    if (!choice) {
        co_return;
    }
    if (*choice == AddWorkspaceDialog::Choice::ImportFolder) {
        co_await WorkspaceActions::importFolder(list);
        co_return;
    }
    const std::optional<QString> name = co_await whileAlive(list, NewWorkspaceDialog::ask(list));
    if (name) {
        co_await WorkspaceActions::addNewWorkspace(list, *name);
    }
}

} // namespace quillbay
