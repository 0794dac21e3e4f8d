#include "ui/SideRailFixture.h"

/** The workspace menu's actions, chosen by clicks and answered by typing. */
class SideRailMenuTest : public SideRailFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpWorkspacesFolder(); }
    void init() { buildWindow(); }
    void cleanup() { closeWindow(); }

    void deleteLocal_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("answer");
        QTest::newRow("open, yes") << true << "Yes";
        QTest::newRow("closed, yes") << false << "Yes";
        QTest::newRow("open, cancel") << true << "Cancel";
    }
    void deleteLocal()
    {
        QFETCH(bool, open);
        QFETCH(QString, answer);
        writeTestFile(Paths::join(local("beta"), "notes.md"), "# notes");
        if (open) {
            click(buttonFor(local("beta")));
            m_content->loadContent(Paths::join(local("beta"), "notes.md"));
            m_board->loadBoardFolders(local("beta"));
        } else {
            click(buttonFor(local("alpha")));
        }
        const QString loaded = m_workspace->loadedFolder();
        QVERIFY(choose(buttonFor(local("beta")), "Delete"));
        BoolDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<BoolDialog>(m_window.get())));
        QCOMPARE(dialog->titleLabel()->text(), "Are you sure buddy?");
        QTest::mouseClick(buttonLabelled(dialog, answer), Qt::LeftButton);

        const bool deleted = answer == "Yes";
        QTRY_COMPARE(buttonFor(local("beta")) == nullptr, deleted);
        QCOMPARE(QFileInfo::exists(local("beta")), !deleted);
        if (deleted && open) {
            QVERIFY(!m_workspace->hasWorkspace());
            QCOMPARE(m_board->shownFolder(), QString());
            QCOMPARE(m_content->openFile(), QString());
            QCOMPARE(list()->activeIndex(), std::nullopt);
        } else {
            QCOMPARE(m_workspace->loadedFolder(), loaded);
            QVERIFY(list()->activeIndex().has_value());
        }
    }

    void deletingKeepsAnOpenWorkspaceWhoseNameMerelyStartsTheSame()
    {
        QVERIFY(QDir().mkpath(local("alpha2")));
        refresh();
        click(buttonFor(local("alpha")));
        QVERIFY(choose(buttonFor(local("alpha2")), "Delete"));
        BoolDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<BoolDialog>(m_window.get())));
        QTest::mouseClick(buttonLabelled(dialog, "Yes"), Qt::LeftButton);
        QTRY_VERIFY(!QFileInfo::exists(local("alpha2")));
        QCOMPARE(m_workspace->loadedFolder(), local("alpha"));
        QVERIFY(buttonFor(local("alpha"))->isActive());
    }

    void deletingEmptiesABoardShowingAFolderInside()
    {
        QVERIFY(QDir().mkpath(Paths::join(local("gamma"), "drafts")));
        click(buttonFor(local("alpha")));
        m_board->loadBoardFolders(Paths::join(local("gamma"), "drafts"));
        QVERIFY(choose(buttonFor(local("gamma")), "Delete"));
        BoolDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<BoolDialog>(m_window.get())));
        QTest::mouseClick(buttonLabelled(dialog, "Yes"), Qt::LeftButton);
        QTRY_VERIFY(!QFileInfo::exists(local("gamma")));
        QCOMPARE(m_board->shownFolder(), QString());
        QCOMPARE(m_workspace->loadedFolder(), local("alpha"));
    }

    void deleteImported_data()
    {
        QTest::addColumn<bool>("alsoFolder");
        QTest::newRow("from the list only") << false;
        QTest::newRow("with the folder") << true;
    }
    void deleteImported()
    {
        QFETCH(bool, alsoFolder);
        writeTestFile(Paths::join(outside("imported one"), "keep.md"), "text");
        click(buttonFor(outside("imported one")));
        QVERIFY(choose(buttonFor(outside("imported one")), "Delete"));
        DeleteWorkspaceDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<DeleteWorkspaceDialog>(m_window.get())));
        QCOMPARE(dialog->titleLabel()->text(), "Delete Workspace");
        QVERIFY(labelTexts(dialog).contains("Do you want to remove this workspace from the list?"));
        QCOMPARE(dialog->alsoDeleteFolder()->text(), "Also delete the folder and its contents");
        QVERIFY(!dialog->alsoDeleteFolder()->isChecked());
        if (alsoFolder) {
            QTest::mouseClick(dialog->alsoDeleteFolder(), Qt::LeftButton);
            QVERIFY(dialog->alsoDeleteFolder()->isChecked());
        }
        QTest::mouseClick(buttonLabelled(dialog, "Delete"), Qt::LeftButton);

        QTRY_VERIFY(buttonFor(outside("imported one")) == nullptr);
        QCOMPARE(AppConfigService::instance().getImportedWorkspacePaths(), QStringList({ outside("imported two") }));
        QCOMPARE(QFileInfo::exists(Paths::join(outside("imported one"), "keep.md")), !alsoFolder);
        QCOMPARE(m_workspace->hasWorkspace(), !alsoFolder);
    }

    void cancellingTheImportedDeleteChangesNothing()
    {
        QVERIFY(choose(buttonFor(outside("imported two")), "Delete"));
        DeleteWorkspaceDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<DeleteWorkspaceDialog>(m_window.get())));
        QTest::mouseClick(dialog->alsoDeleteFolder(), Qt::LeftButton);
        QTest::mouseClick(buttonLabelled(dialog, "Cancel"), Qt::LeftButton);
        QTRY_VERIFY(!openDialog<DeleteWorkspaceDialog>(m_window.get()));
        QCOMPARE(AppConfigService::instance().getImportedWorkspacePaths().size(), 2);
        QVERIFY(QFileInfo::exists(outside("imported two")));
    }

    void rename_data()
    {
        QTest::addColumn<bool>("imported");
        QTest::newRow("local") << false;
        QTest::newRow("imported") << true;
    }
    void rename()
    {
        QFETCH(bool, imported);
        const QString folder = imported ? outside("imported two") : local("beta");
        const QString renamed = imported ? outside("renamed") : local("renamed");
        click(buttonFor(folder));
        writeTestFile(Paths::join(folder, "open.md"), "# open");
        m_content->loadContent(Paths::join(folder, "open.md"));
        const int index = *list()->activeIndex();
        QVERIFY(choose(buttonFor(folder), "Rename"));
        InputDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<InputDialog>(m_window.get())));
        QCOMPARE(dialog->titleLabel()->text(), "New folder name");
        QCOMPARE(dialog->field()->placeholderText(), Paths::lastSegment(folder));
        QTest::keyClicks(dialog->field(), " renamed ");
        QTest::keyClick(dialog->field(), Qt::Key_Return);

        QTRY_VERIFY(buttonFor(renamed));
        QVERIFY(!buttonFor(folder));
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(QFileInfo(renamed).isDir());
        QCOMPARE(m_workspace->loadedFolder(), renamed);
        // The open file's path is gone; an editor left on it would save to a folder that moved.
        QCOMPARE(m_content->openFile(), QString());
        if (imported) {
            QCOMPARE(AppConfigService::instance().getImportedWorkspacePaths(),
                QStringList({ renamed, outside("imported one") }));
            QCOMPARE(buttonFor(renamed)->index(), index);
            QVERIFY(buttonFor(renamed)->isActive());
        } else {
            QCOMPARE(AppConfigService::instance().getImportedWorkspacePaths().size(), 2);
        }
    }

    void renameRefusesANameWithASeparator()
    {
        MessageCapture messages;
        QVERIFY(choose(buttonFor(local("alpha")), "Rename"));
        InputDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<InputDialog>(m_window.get())));
        QTest::keyClicks(dialog->field(), "a/b");
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        QVERIFY(messages.last().isError);
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(buttonLabelled(dialog, "Cancel"), Qt::LeftButton);
        QTRY_VERIFY(!openDialog<InputDialog>(m_window.get()));
        QVERIFY(QFileInfo(local("alpha")).isDir());
        QVERIFY(!QFileInfo::exists(local("a")));
    }

    void addImageStoresThePickedFile_data()
    {
        QTest::addColumn<bool>("hasConfig");
        QTest::newRow("into an existing .config") << true;
        QTest::newRow("creating .config") << false;
    }
    void addImageStoresThePickedFile()
    {
        QFETCH(bool, hasConfig);
        if (hasConfig) {
            writeTestFile(Paths::join(local("alpha"), ".config/workspace_image.PNG"), "old");
        }
        m_pickers->image = outside("Holiday.PNG");
        writePicture(m_pickers->image, Qt::green);
        QVERIFY(choose(buttonFor(local("alpha")), "Add Image"));
        const QString stored = Paths::join(local("alpha"), ".config/workspace_image.PNG");
        QTRY_COMPARE(buttonFor(local("alpha"))->picture(), stored);
        QCOMPARE(readTestFile(stored), readTestFile(m_pickers->image));
        QVERIFY(!buttonFor(local("alpha"))->pictureFailed());
    }

    void addImageWithNothingPickedChangesNothing()
    {
        m_pickers->image.clear();
        QVERIFY(choose(buttonFor(local("alpha")), "Add Image"));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCoreApplication::processEvents();
        QVERIFY(!QFileInfo::exists(Paths::join(local("alpha"), ".config")));
    }

    void yamlToJsonConvertsAndOpens()
    {
        writeTestFile(Paths::join(local("gamma"), "ideas/list.yaml"), "- text: first\n  icon: \"💡\"\n");
        QSignalSpy changed(m_workspace, &WorkspacePanel::workspaceChanged);
        QVERIFY(choose(buttonFor(local("gamma")), "Yaml to JSON"));
        QCOMPARE(m_workspace->loadedFolder(), local("gamma"));
        QVERIFY(buttonFor(local("gamma"))->isActive());
        QTRY_VERIFY(QFileInfo::exists(Paths::join(local("gamma"), "ideas/list.ns")));
        QTRY_VERIFY(!QFileInfo::exists(Paths::join(local("gamma"), "ideas/list.yaml")));
        QCOMPARE(readTestFile(Paths::join(local("gamma"), "ideas/list.ns")),
            QString::fromUtf8("[{\"text\":\"first\",\"icon\":\"💡\"}]").toUtf8());
        // Opened at once, then listed again once the new note file exists.
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(m_workspace->loadedFolder(), local("gamma"));
    }
};

QTEST_MAIN(SideRailMenuTest)

#include "SideRailMenuTest.moc"
