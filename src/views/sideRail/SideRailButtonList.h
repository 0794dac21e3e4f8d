#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace quillbay {

class AddWorkspaceButton;
class FilePickers;
class WorkspaceButton;

/**
 * The scrolling column of workspace buttons: the local workspaces (without `.config` unless the
 * configuration shows it), then the imported paths in their configured order, then the add
 * button, 8 pixels apart. It keeps which position was pressed last (the active index) and
 * redraws from the file manager's lists and the configuration. Registers itself in the service
 * locator; redraws when the file manager lists the workspaces again and clears the active index
 * when the workspace panel forgets its workspace.
 */
class SideRailButtonList : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 8;

    explicit SideRailButtonList(QWidget *parent = nullptr);
    ~SideRailButtonList() override;

    std::optional<int> activeIndex() const { return m_activeIndex; }
    /** Sets the active index (a position in the list, or none) and redraws. */
    void setActiveIndex(std::optional<int> index);
    /** Builds the buttons again from the file manager's lists and the configuration. */
    void redraw();

    /** The pickers the buttons ask with; shared so a running question keeps them. */
    std::shared_ptr<FilePickers> filePickers() const { return m_pickers; }
    void setFilePickers(std::shared_ptr<FilePickers> pickers);

    /** The workspace buttons in list order, for the window's tests and screenshots. */
    QList<WorkspaceButton *> workspaceButtons() const { return m_buttons; }
    AddWorkspaceButton *addButton() const { return m_addButton; }
    QScrollArea *scrollArea() const { return m_scroll; }

private:
    void followWorkspacePanel();
    QStringList localWorkspaces() const;

    std::optional<int> m_activeIndex;
    std::shared_ptr<FilePickers> m_pickers;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    QList<WorkspaceButton *> m_buttons;
    AddWorkspaceButton *m_addButton = nullptr;
    QPointer<QObject> m_followedPanel;
};

} // namespace quillbay
