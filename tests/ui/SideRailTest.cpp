#include "ui/SideRailFixture.h"

/** The rail's list, its buttons' look and presses, the add dialogs, the pickers and the window. */
class SideRailTest : public SideRailFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpWorkspacesFolder(); }
    void init() { buildWindow(); }
    void cleanup() { closeWindow(); }

    void listsLocalThenImportedThenTheAddButton()
    {
        QCOMPARE(ServiceLocator::get<SideRailButtonList>(), list());
        const QStringList expected = localOrder() + QStringList { outside("imported two"), outside("imported one") };
        QCOMPARE(expected.size(), 5);
        QCOMPARE(shownFolders(), expected);
        for (int i = 0; i < buttons().size(); ++i) {
            WorkspaceButton *button = buttons().at(i);
            QCOMPARE(button->index(), i);
            QCOMPARE(button->name(), Paths::lastSegment(expected.at(i)));
            QCOMPARE(button->size(), QSize(56, 48));
            QVERIFY(!button->isActive());
            if (i > 0) {
                QCOMPARE(button->y() - buttons().at(i - 1)->y(), 48 + 8);
            }
        }
        QVERIFY(list()->addButton());
        QCOMPARE(list()->addButton()->glyphSize(), 32);
        QVERIFY(list()->addButton()->y() > buttons().last()->y() + 48);
        QCOMPARE(m_rail->width(), 60);
    }

    void importedPathsAreNeverFiltered()
    {
        AppConfigService::instance().addWorkspacePath(outside("gone"));
        AppConfigService::instance().addWorkspacePath("/");
        list()->redraw();
        QCOMPARE(shownFolders().mid(3),
            QStringList({ outside("imported two"), outside("imported one"), outside("gone"), "/" }));
        QCOMPARE(buttons().last()->name(), QString());
        QCOMPARE(buttons().last()->initials(), "U");
    }

    void configFolderOnlyWhenShown_data()
    {
        QTest::addColumn<bool>("show");
        QTest::newRow("hidden") << false;
        QTest::newRow("shown") << true;
    }
    void configFolderOnlyWhenShown()
    {
        QFETCH(bool, show);
        AppConfigService::instance().setShowConfigFiles(show);
        list()->redraw();
        QStringList expected = FileManager::instance().localWorkspaceFolders();
        if (!show) {
            expected.removeAll(local(".config"));
        }
        QCOMPARE(shownFolders().mid(0, expected.size()), expected);
        QCOMPARE(buttons().size(), expected.size() + 2);
        WorkspaceButton *config = buttonFor(local(".config"));
        QCOMPARE(config != nullptr, show);
        if (config) {
            QCOMPARE(config->initials(), ".");
        }
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two words") << "getting started"
                                   << "GS";
        QTest::newRow("one word") << "notes"
                                  << "N";
        QTest::newRow("empty") << ""
                               << "U";
        QTest::newRow("only spaces") << " \t "
                                     << "U";
        QTest::newRow("dot folder") << ".config"
                                    << ".";
        QTest::newRow("runs of space, third word dropped") << "  my \t big  plan "
                                                           << "MB";
        // A character beyond the first plane is two UTF-16 units: half of it would draw as garbage.
        QTest::newRow("a word starting with an emoji")
            << QString::fromUtf8("\xF0\x9F\x8C\xB1 garden") << QString::fromUtf8("\xF0\x9F\x8C\xB1G");
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(WorkspaceLook::initials(name), initials);
    }

    void pictureIsTheFirstPictureFileAndRemoveImageDeletesThemAll()
    {
        const QString config = Paths::join(local("beta"), ".config");
        writePicture(Paths::join(config, "a.png"), Qt::red);
        writePicture(Paths::join(config, "workspace_image.jpg"), Qt::blue);
        writeTestFile(Paths::join(config, ".workspace"), "{}");
        writeTestFile(Paths::join(config, "readme.txt"), "not a picture");
        list()->redraw();
        QString first;
        for (const QString &file : FileManager::instance().getFilesWithin(config)) {
            if (file.endsWith(".png") || file.endsWith(".jpg")) {
                first = file;
                break;
            }
        }
        WorkspaceButton *beta = buttonFor(local("beta"));
        QCOMPARE(beta->picture(), first);
        QVERIFY(!beta->pictureFailed());
        QCOMPARE(buttonFor(local("alpha"))->picture(), QString());

        QVERIFY(choose(beta, "Remove Image"));
        QTRY_COMPARE(buttonFor(local("beta"))->picture(), QString());
        QCOMPARE(filesBelow(config), QStringList({ ".workspace", "readme.txt" }));
    }

    // Pictures are decoded once per version of their file: one written over in place shows anew.
    void aPictureWrittenOverInPlaceShowsAnew()
    {
        const QString picture = Paths::join(local("beta"), ".config/workspace_image.png");
        const auto centreColour = [this] {
            WorkspaceButton *beta = buttonFor(local("beta"));
            return beta->grab().toImage().pixelColor(beta->circle().center() * beta->devicePixelRatioF());
        };
        // The button draws a faint tint over its picture, so the colours are compared by their
        // strongest channel.
        writePicture(picture, Qt::red);
        list()->redraw();
        QVERIFY2(centreColour().red() > 200 && centreColour().blue() < 80, qPrintable(centreColour().name()));
        writePicture(picture, Qt::blue);
        list()->redraw();
        QVERIFY2(centreColour().blue() > 200 && centreColour().red() < 80, qPrintable(centreColour().name()));
    }

    void aPictureThatCannotBeReadFallsBackToBoldInitials()
    {
        writeTestFile(Paths::join(local("gamma"), ".config/broken.PNG"), "not an image");
        list()->redraw();
        WorkspaceButton *gamma = buttonFor(local("gamma"));
        QCOMPARE(gamma->picture(), Paths::join(local("gamma"), ".config/broken.PNG"));
        QVERIFY(gamma->pictureFailed());
        QCOMPARE(gamma->initials(), "G");
    }

    void pressOpensTheWorkspaceAndMarksTheButton()
    {
        writeTestFile(Paths::join(local("gamma"), "notes.md"), "# notes");
        m_board->loadBoardFolders(local("gamma"));
        m_content->loadContent(Paths::join(local("gamma"), "notes.md"));
        const QString target = shownFolders().at(3);

        click(buttons().at(3));
        QCOMPARE(m_workspace->loadedFolder(), target);
        QCOMPARE(m_board->shownFolder(), QString());
        QCOMPARE(m_content->openFile(), QString());
        QCOMPARE(list()->activeIndex(), std::optional<int>(3));
        for (WorkspaceButton *button : buttons()) {
            QCOMPARE(button->isActive(), button->index() == 3);
        }
        QCOMPARE(buttons().at(3)->activeMark(), QRect(8 - 16, 6, 12, 36));

        // The bar shows at the rail's left edge, in the on-surface colour.
        const QImage shot = m_window->grab().toImage();
        const QPoint barPoint = buttons().at(3)->mapTo(m_window.get(), QPoint(1, 24));
        const QColor onSurface = m_rail->palette().color(QPalette::WindowText);
        const QColor seen = shot.pixelColor(barPoint * shot.devicePixelRatio());
        const QColor above = shot.pixelColor(buttons().at(3)->mapTo(m_window.get(), QPoint(1, 2)));
        QVERIFY2(qAbs(seen.lightness() - onSurface.lightness()) < 60, qPrintable(seen.name()));
        QVERIFY(seen != above);

        // A press outside the circle, in the corner of the widget, does nothing.
        QTest::mouseClick(buttons().at(0), Qt::LeftButton, {}, QPoint(9, 1));
        QCOMPARE(list()->activeIndex(), std::optional<int>(3));

        m_workspace->emptyWorkSpaceFolders();
        QCOMPARE(list()->activeIndex(), std::nullopt);
        for (WorkspaceButton *button : buttons()) {
            QVERIFY(!button->isActive());
        }
    }

    void openingASyncedWorkspaceComparesItWithoutWaiting()
    {
        AppConfigService::instance().setSyncedWorkspaces({ "beta" });
        ConsoleCapture console;
        const auto comparedLine = [](const QString &name) {
            // Logged out, a comparison ends without the server's listing and says so.
            return QStringLiteral("Server hash not available for workspace %1").arg(name);
        };
        // The rail keeps the file system's order.
        WorkspaceButton *alpha = nullptr;
        WorkspaceButton *beta = nullptr;
        for (WorkspaceButton *button : buttons()) {
            if (button->name() == "alpha") {
                alpha = button;
            } else if (button->name() == "beta") {
                beta = button;
            }
        }
        QVERIFY(alpha && beta);
        {
            // The comparison lists the workspace on the pool first; held, it cannot have ended.
            // (The presses go through the buttons' click: a mouse press paints at once, which
            // needs the pool too.)
            HeldPool pool;
            alpha->click();
            beta->click();
            QCOMPARE(m_workspace->loadedFolder(), local("beta"));
            QCOMPARE(list()->activeIndex(), std::optional<int>(beta->index()));
            QVERIFY(!console.lines().contains(comparedLine("beta")));
        }
        QTRY_COMPARE(console.lines().count(comparedLine("beta")), 1);
        // alpha is not synced: opened before beta, it started nothing.
        QVERIFY(!console.lines().contains(comparedLine("alpha")));
    }

    void theMarkStaysOnItsPosition()
    {
        click(buttons().at(1));
        QVERIFY(QDir().mkpath(local("aaa")));
        refresh();
        QCOMPARE(list()->activeIndex(), std::optional<int>(1));
        QVERIFY(buttons().at(1)->isActive());
    }

    void menuEntriesAndLongPress()
    {
        QMenu *menu = openMenu(buttons().at(0));
        QVERIFY(menu);
        QCOMPARE(rowsOf(menu), QStringList({ "Delete", "Rename", "---", "Add Image", "Remove Image", "Yaml to JSON" }));
        WorkspaceButton *first = buttons().at(0);
        const QPoint pointer = first->mapTo(m_window.get(), first->circle().center());
        QCOMPARE(menu->pos(), m_window->mapToGlobal(pointer));
        QPointer<QMenu> alive(menu);
        menu->close();
        QTRY_VERIFY(alive.isNull());

        // Held down: the menu opens at the button's centre, and letting go opens nothing.
        WorkspaceButton *second = buttons().at(1);
        QTest::mousePress(second, Qt::LeftButton, {}, QPoint(20, 10));
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QCOMPARE(menu->pos(), m_window->mapToGlobal(second->mapTo(m_window.get(), second->circle().center())));
        alive = menu;
        menu->close();
        QTRY_VERIFY(alive.isNull());
        QTest::mouseRelease(second, Qt::LeftButton, {}, QPoint(20, 10));
        QVERIFY(!m_workspace->hasWorkspace());
        QCOMPARE(list()->activeIndex(), std::nullopt);
    }

    void addWorkspaceOffersTwoTiles()
    {
        QTest::mouseClick(list()->addButton(), Qt::LeftButton);
        AddWorkspaceDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<AddWorkspaceDialog>(m_window.get())));
        QCOMPARE(dialog->titleLabel()->text(), "Add Workspace");
        QCOMPARE(dialog->card()->width(), 300);
        QStringList tiles;
        for (QToolButton *tile : dialog->findChildren<QToolButton *>("AddWorkspaceTile")) {
            tiles << tile->text();
            QCOMPARE(tile->size(), QSize(120, 120));
        }
        QCOMPARE(tiles, QStringList({ "New Workspace", "Import Folder" }));
        QVERIFY(!dialog->cancelButton()->isVisible());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!openDialog<AddWorkspaceDialog>(m_window.get()));
    }

    void newWorkspace_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("created"); // empty: nothing is made
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<QString>("message");
        QTest::newRow("trimmed") << "  fresh notes "
                                 << "fresh notes" << false << QString();
        QTest::newRow("existing name opens it") << "beta"
                                                << "beta" << false << QString();
        QTest::newRow("only spaces") << "   " << QString() << true << QString();
        QTest::newRow("separator") << "a/b" << QString() << false
                                   << "Failed to create workspace: Exception: Invalid name: \"a/b\" must not be empty, "
                                      "\".\", \"..\" or contain a path separator";
        QTest::newRow("parent folder") << ".." << QString() << false
                                       << "Failed to create workspace: Exception: Invalid name: \"..\" must not be "
                                          "empty, \".\", \"..\" or contain a path separator";
        // The file system's refusal, said in the window rather than only in the console.
        QTest::newRow("name too long") << QString(300, u'n') << QString() << false
                                       << "Failed to create workspace: Exception: Cannot create folder {root}/"
                + QString(300, u'n');
    }
    void newWorkspace()
    {
        QFETCH(QString, typed);
        QFETCH(QString, created);
        QFETCH(bool, staysOpen);
        QFETCH(QString, message);
        MessageCapture messages;
        const QStringList before = QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        click(buttonFor(local("alpha")));

        QTest::mouseClick(list()->addButton(), Qt::LeftButton);
        AddWorkspaceDialog *choice = nullptr;
        QTRY_VERIFY((choice = openDialog<AddWorkspaceDialog>(m_window.get())));
        QTest::mouseClick(
            buttonLabelled(choice, "New Workspace") ? nullptr : choice->findChildren<QToolButton *>().first(),
            Qt::LeftButton);
        NewWorkspaceDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<NewWorkspaceDialog>(m_window.get())));
        QVERIFY(!openDialog<AddWorkspaceDialog>(m_window.get()));
        QCOMPARE(dialog->titleLabel()->text(), "New Workspace");
        QCOMPARE(dialog->field()->placeholderText(), "Enter workspace name");
        QTRY_VERIFY(dialog->field()->hasFocus());
        QTest::keyClicks(dialog->field(), typed);
        QTest::mouseClick(buttonLabelled(dialog, "Create"), Qt::LeftButton);

        if (staysOpen) {
            QVERIFY(dialog->isVisible());
            QTest::mouseClick(buttonLabelled(dialog, "Cancel"), Qt::LeftButton);
        }
        QTRY_VERIFY(!openDialog<NewWorkspaceDialog>(m_window.get()));
        if (created.isEmpty()) {
            QCOMPARE(QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), before);
            QCOMPARE(m_workspace->loadedFolder(), local("alpha"));
            QTRY_COMPARE(messages.last().text, QString(message).replace("{root}", root()));
            QCOMPARE(messages.last().isError, !message.isEmpty());
            return;
        }
        QTRY_COMPARE(m_workspace->loadedFolder(), local(created));
        QVERIFY(buttonFor(local(created)));
        // The mark stays where it was.
        QCOMPARE(list()->activeIndex(), std::optional<int>(localOrder().indexOf(local("alpha"))));
    }

    void importFolderAddsItOnce()
    {
        m_pickers->folder = outside("project");
        QVERIFY(QDir().mkpath(m_pickers->folder));
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(list()->addButton(), Qt::LeftButton);
            AddWorkspaceDialog *choice = nullptr;
            QTRY_VERIFY((choice = openDialog<AddWorkspaceDialog>(m_window.get())));
            QTest::mouseClick(choice->findChildren<QToolButton *>().last(), Qt::LeftButton);
            QTRY_COMPARE(m_pickers->titles.size(), round + 1);
            QTRY_VERIFY(buttonFor(outside("project")));
        }
        QCOMPARE(m_pickers->titles, QStringList(2, "Select a folder to import as workspace"));
        QCOMPARE(shownFolders().count(outside("project")), 1);
        QCOMPARE(shownFolders().last(), outside("project"));
        QCOMPARE(AppConfigService::instance().getImportedWorkspacePaths().count(outside("project")), 1);
        QVERIFY(!m_workspace->hasWorkspace());
    }

    void theGearAsksForTheSettings()
    {
        QSignalSpy requested(m_rail->bottomList(), &BottomButtonList::settingsRequested);
        GlyphButton *gear = m_rail->bottomList()->settingsButton();
        QCOMPARE(gear->glyphSize(), 24);
        QVERIFY(gear->mapTo(m_rail, QPoint(0, gear->height())).y() <= m_rail->height() - 8);
        QTest::mouseClick(gear, Qt::LeftButton);
        QCOMPARE(requested.count(), 1);
    }

    void theRailScrollsWhenTooTall()
    {
        for (int i = 0; i < 14; ++i) {
            QVERIFY(QDir().mkpath(local(QStringLiteral("more %1").arg(i))));
        }
        refresh();
        QTRY_VERIFY(list()->scrollArea()->verticalScrollBar()->maximum() > 0);
    }

    void theDesktopPickersAnswerWithoutANestedLoop_data()
    {
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("accept");
        QTest::newRow("folder chosen") << false << true;
        QTest::newRow("folder cancelled") << false << false;
        QTest::newRow("image chosen") << true << true;
        QTest::newRow("image cancelled") << true << false;
    }
    void theDesktopPickersAnswerWithoutANestedLoop()
    {
        QFETCH(bool, image);
        QFETCH(bool, accept);
        const QString chosen = image ? outside("photo.png") : outside("imported one");
        if (image) {
            writePicture(chosen, Qt::red);
        }
        auto answer = std::make_shared<std::optional<QString>>();
        const auto pick
            = [](QWidget *parent, bool forImage, std::shared_ptr<std::optional<QString>> into) -> QCoro::Task<void> {
            DesktopFilePickers pickers;
            QString path;
            if (forImage) {
                path = co_await pickers.pickImageFile(parent);
            } else {
                path = co_await pickers.pickFolder(parent, "Pick one");
            }
            *into = path;
        };
        launch(m_window.get(), pick(m_rail, image, answer));
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<QFileDialog>(m_window.get())));
        QCOMPARE(dialog->fileMode(), image ? QFileDialog::ExistingFile : QFileDialog::Directory);
        if (!image) {
            QCOMPARE(dialog->windowTitle(), "Pick one");
        }
        QVERIFY(!answer->has_value());
        if (accept) {
            dialog->setDirectory(Paths::parentOf(chosen));
            dialog->selectFile(chosen);
            // Through the base: the file dialog keeps its own done() protected.
            static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
        } else {
            dialog->reject();
        }
        QTRY_VERIFY(answer->has_value());
        QCOMPARE(**answer, accept ? chosen : QString());
    }

    /** The real window lists the workspaces in its rail after its first frame. */
    void theWindowShowsTheRail()
    {
        closeWindow();
        writePicture(Paths::join(local("beta"), ".config/workspace_image.png"), QColor(0x3F, 0x8E, 0xD8));
        {
            QPainter painter;
            QImage image(96, 96, QImage::Format_ARGB32);
            QLinearGradient gradient(0, 0, 96, 96);
            gradient.setColorAt(0, QColor(0xFF, 0xB3, 0x47));
            gradient.setColorAt(1, QColor(0xD8, 0x3F, 0x87));
            painter.begin(&image);
            painter.fillRect(image.rect(), gradient);
            painter.setBrush(Qt::white);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPoint(62, 34), 14, 14);
            painter.end();
            QVERIFY(image.save(Paths::join(local("beta"), ".config/workspace_image.png")));
        }
        QVERIFY(QDir().mkpath(local("getting started")));
        ThemeService::instance().initialize();
        if (!ServiceLocator::isRegistered<ThemeService>()) {
            ServiceLocator::registerInstance<ThemeService>(&ThemeService::instance());
        }
        Quillbay window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *rail = window.findChild<SideRail *>();
        QVERIFY(rail);
        QTRY_VERIFY(rail->buttonList()->workspaceButtons().size() == 6);
        auto *beta = rail->buttonList()->workspaceButtons().at(localOrder().indexOf(local("beta")));
        QVERIFY(!beta->picture().isEmpty());
        QTest::mouseClick(beta, Qt::LeftButton, {}, beta->circle().center());
        QCOMPARE(ServiceLocator::get<WorkspacePanel>()->loadedFolder(), local("beta"));
        const QString shots = qEnvironmentVariable("QUILLBAY_SCREENSHOTS");
        if (!shots.isEmpty()) {
            QVERIFY(window.grab().save(Paths::join(shots, "side-rail.png")));
        }
        QTest::mouseClick(rail->buttonList()->addButton(), Qt::LeftButton);
        AddWorkspaceDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<AddWorkspaceDialog>(&window)));
        QCOMPARE(dialog->geometry(), window.rect());
        if (!shots.isEmpty()) {
            QVERIFY(window.grab().save(Paths::join(shots, "side-rail-add-workspace.png")));
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!openDialog<AddWorkspaceDialog>(&window));

        // The imported workspace's own delete question, in the window's theme; Escape closes it.
        DeleteWorkspaceDialog *remove = DeleteWorkspaceDialog::show(&window);
        if (!shots.isEmpty()) {
            QVERIFY(window.grab().save(Paths::join(shots, "side-rail-delete-workspace.png")));
        }
        QTest::keyClick(remove, Qt::Key_Escape);
        QTRY_VERIFY(!openDialog<DeleteWorkspaceDialog>(&window));
    }
};

QTEST_MAIN(SideRailTest)

#include "SideRailTest.moc"
