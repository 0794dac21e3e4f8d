#pragma once

// The window and workspaces the side rail's tests share.

#include "app/Quillbay.h"
#include "common/TestSupport.h"
#include "common/WidgetTestSupport.h"
#include "platform/Paths.h"
#include "platform/ServiceLocator.h"
#include "platform/Tasks.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/ThemeService.h"
#include "views/boardPanel/BoardPanel.h"
#include "views/contentPanel/ContentPanel.h"
#include "views/sideRail/AddWorkspaceButton.h"
#include "views/sideRail/BottomButtonList.h"
#include "views/sideRail/FilePickers.h"
#include "views/sideRail/GlyphButton.h"
#include "views/sideRail/SideRail.h"
#include "views/sideRail/SideRailButtonList.h"
#include "views/sideRail/WorkspaceButton.h"
#include "views/sideRail/WorkspaceDialogs.h"
#include "views/sideRail/WorkspaceLook.h"
#include "views/workspacePanel/WorkspacePanel.h"
#include "widgets/dialogs/BoolDialog.h"
#include "widgets/dialogs/InputDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace quillbay;

namespace quillbay::test {

/** Answers the rail's pickers with what the test set, and remembers what was asked. */
class TestPickers : public FilePickers
{
public:
    QString image;
    QString folder;
    QStringList titles;

    // Copies: QCoro moves what `co_return` names, which would empty the members.
    QCoro::Task<QString> pickImageFile(QWidget *) override
    {
        QString answer = image;
        co_return answer;
    }
    QCoro::Task<QString> pickFolder(QWidget *, QString title) override
    {
        titles << title;
        QString answer = folder;
        co_return answer;
    }
};

inline void writePicture(const QString &path, QColor colour)
{
    QDir().mkpath(Paths::parentOf(path));
    QImage image(64, 40, QImage::Format_ARGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "PNG"));
}

inline QStringList rowsOf(const QMenu *menu)
{
    QStringList rows;
    for (const QAction *action : menu->actions()) {
        rows << (action->isSeparator() ? QStringLiteral("---") : action->text());
    }
    return rows;
}

template<typename Dialog> Dialog *openDialog(QWidget *window)
{
    for (Dialog *dialog : window->findChildren<Dialog *>()) {
        if (dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

} // namespace quillbay::test

using namespace quillbay::test;

/**
 * The rail beside real workspace, board and content panels in one window, over a workspaces
 * folder with three local workspaces (and the hidden `.config`) and two imported folders.
 */
class SideRailFixture : public QObject
{
protected:
    TestDocuments m_documents;
    std::unique_ptr<QWidget> m_window;
    SideRail *m_rail = nullptr;
    WorkspacePanel *m_workspace = nullptr;
    BoardPanel *m_board = nullptr;
    ContentPanel *m_content = nullptr;
    std::shared_ptr<TestPickers> m_pickers;

    QString root() const { return m_documents.workspacesFolder(); }
    QString local(const QString &name) const { return Paths::join(root(), name); }
    QString outside(const QString &name) const
    {
        return Paths::join(Paths::join(m_documents.path(), "elsewhere"), name);
    }
    SideRailButtonList *list() const { return m_rail->buttonList(); }
    QList<WorkspaceButton *> buttons() const { return list()->workspaceButtons(); }

    WorkspaceButton *buttonFor(const QString &folder) const
    {
        for (WorkspaceButton *button : buttons()) {
            if (button->folder() == folder) {
                return button;
            }
        }
        return nullptr;
    }

    QStringList shownFolders() const
    {
        QStringList folders;
        for (WorkspaceButton *button : buttons()) {
            folders << button->folder();
        }
        return folders;
    }

    /** The local workspaces in the file manager's order, `.config` left out. */
    QStringList localOrder() const
    {
        QStringList folders = FileManager::instance().localWorkspaceFolders();
        folders.removeAll(local(".config"));
        return folders;
    }

    void click(WorkspaceButton *button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->circle().center()); }

    QMenu *openMenu(WorkspaceButton *button)
    {
        QTest::mousePress(button, Qt::RightButton, {}, button->circle().center());
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !QTest::qWaitForWindowExposed(menu)) {
            return nullptr;
        }
        return menu;
    }

    /** Opens the button's menu and clicks the entry. */
    bool choose(WorkspaceButton *button, const QString &label)
    {
        QMenu *menu = openMenu(button);
        if (!menu) {
            return false;
        }
        for (QAction *action : menu->actions()) {
            if (action->text() == label) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return true;
            }
        }
        return false;
    }

    void refresh() { QCoro::waitFor(FileManager::instance().openAppFolder()); }

    void setUpWorkspacesFolder()
    {
        // An existing workspaces folder: no getting-started workspace is unpacked into it.
        QVERIFY(QDir().mkpath(root()));
        QCoro::waitFor(FileManager::instance().initialize());
    }

    void buildWindow()
    {
        QDir(root()).removeRecursively();
        QDir(outside({})).removeRecursively();
        for (const char *name : { "alpha", "beta", "gamma" }) {
            QVERIFY(QDir().mkpath(local(name)));
        }
        QVERIFY(QDir().mkpath(outside("imported one")));
        QVERIFY(QDir().mkpath(outside("imported two")));
        AppConfig config;
        config.workspacePaths = { outside("imported two"), outside("imported one") };
        AppConfigService::instance().saveConfig(config);
        refresh();

        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 600);
        auto *row = new QHBoxLayout(m_window.get());
        row->setContentsMargins(0, 8, 0, 8);
        m_rail = new SideRail(m_window.get());
        m_workspace = new WorkspacePanel(m_window.get());
        m_board = new BoardPanel(m_window.get());
        m_content = new ContentPanel(m_window.get());
        row->addWidget(m_rail);
        row->addWidget(m_workspace);
        row->addWidget(m_board);
        row->addWidget(m_content, 1);
        m_pickers = std::make_shared<TestPickers>();
        m_rail->setFilePickers(m_pickers);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void closeWindow()
    {
        m_window.reset();
        m_pickers.reset();
    }
};
