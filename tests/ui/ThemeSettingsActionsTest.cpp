#include "ui/ThemeSettingsFixture.h"

/** Creating, deleting and switching themes, with their questions, and themes that fail to load. */
class ThemeSettingsActionsTest : public ThemeSettingsFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpStore(); }
    void init() { buildWindow(); }
    void cleanup() { closeWindow(); }

    void creatingFromLightCopiesItUnderTheNewName()
    {
        const ThemeModel current = themes().currentTheme();
        click(m_page->createButton());
        auto *dialog = openDialog<CreateThemeDialog>(m_window.get());
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QString("Create New Theme"));
        QCOMPARE(dialog->nameField()->placeholderText(), QString("Enter theme name"));
        QCOMPARE(dialog->baseChoice()->currentText(), QString("Dark"));
        QCOMPARE(dialog->confirmButton()->text(), QString("Create"));
        QTest::keyClicks(dialog->nameField(), "Mine");
        dialog->baseChoice()->setCurrentText("Light");
        click(dialog->confirmButton());

        QTRY_VERIFY(m_page->rowFor("Mine"));
        ThemeModel expected = themes().loadTheme("Light");
        expected.name = "Mine";
        QCOMPARE(themes().loadTheme("Mine"), expected);
        QCOMPARE(themes().currentTheme(), current);
        QCOMPARE(m_page->selectedName(), current.name);
        QVERIFY(!m_page->rowFor("Mine")->radio()->isChecked());
        QVERIFY(m_page->editedName().isEmpty());
        QCOMPARE(test::filesBelow(themeFolder("Mine")), QStringList { "theme.json" });
    }

    void creatingRefusesNamesThatCannotNameAFolder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "Enter a name for the theme";
        QTest::newRow("only spaces") << "   "
                                     << "Enter a name for the theme";
        QTest::newRow("slash") << "a/b"
                               << "A theme name cannot contain / or \\";
        QTest::newRow("backslash") << "a\\b"
                                   << "A theme name cannot contain / or \\";
        QTest::newRow("climbing out") << "../x"
                                      << "A theme name cannot contain / or \\";
        QTest::newRow("dot") << "."
                             << "\".\" and \"..\" cannot be used as theme names";
        QTest::newRow("dot dot, padded") << " .. "
                                         << "\".\" and \"..\" cannot be used as theme names";
    }
    void creatingRefusesNamesThatCannotNameAFolder()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const QStringList before = test::filesBelow(Paths::parentOf(themes().themesFolder()));
        click(m_page->createButton());
        auto *dialog = openDialog<CreateThemeDialog>(m_window.get());
        QVERIFY(dialog);
        QTest::keyClicks(dialog->nameField(), typed);
        QTest::keyClick(dialog->nameField(), Qt::Key_Return);
        QVERIFY(dialog->errorLabel()->isVisible());
        QCOMPARE(dialog->errorLabel()->text(), message);
        QCOMPARE(openDialog<CreateThemeDialog>(m_window.get()), dialog);
        click(dialog->confirmButton());
        QCOMPARE(openDialog<CreateThemeDialog>(m_window.get()), dialog);
        // Typing again takes the refusal away; a usable name then goes through.
        QTest::keyClicks(dialog->nameField(), "x");
        QVERIFY(!dialog->errorLabel()->isVisible());
        click(dialog->cancelButton());
        QTRY_VERIFY(!openDialog<CreateThemeDialog>(m_window.get()));
        QCOMPARE(test::filesBelow(Paths::parentOf(themes().themesFolder())), before);
        QCOMPARE(m_page->rows().size(), 2);
    }

    void creatingTrimsTheName()
    {
        click(m_page->createButton());
        auto *dialog = openDialog<CreateThemeDialog>(m_window.get());
        QVERIFY(dialog);
        QTest::keyClicks(dialog->nameField(), "  Evening  ");
        click(dialog->confirmButton());
        QTRY_VERIFY(m_page->rowFor("Evening"));
        QCOMPARE(themes().loadTheme("Evening").primary, themes().loadTheme("Dark").primary);
    }

    void creatingOverAnExistingThemeAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("Cancel") << "Cancel" << false;
        QTest::newRow("click outside") << "outside" << false;
        QTest::newRow("Replace") << "Replace" << true;
    }
    void creatingOverAnExistingThemeAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, replaced);
        ThemeModel mine = saveCopy("Dark", "Mine");
        mine.background = 0xFF123456;
        themes().saveTheme(mine);
        rebuildPage();

        click(m_page->createButton());
        auto *dialog = openDialog<CreateThemeDialog>(m_window.get());
        QVERIFY(dialog);
        QTest::keyClicks(dialog->nameField(), "Mine");
        dialog->baseChoice()->setCurrentText("Light");
        click(dialog->confirmButton());
        ThemeQuestionDialog *question = nullptr;
        QTRY_VERIFY((question = openDialog<ThemeQuestionDialog>(m_window.get())));
        QCOMPARE(question->titleLabel()->text(), QString("Replace Theme"));
        QCOMPARE(question->textLabel()->text(),
            QString("A theme named \"Mine\" already exists. Do you want to replace it?"));
        if (answer == "Cancel") {
            click(question->cancelButton());
        } else if (answer == "Replace") {
            click(question->confirmButton());
        } else {
            QTest::mouseClick(question, Qt::LeftButton, {}, QPoint(4, 4));
        }
        QTRY_VERIFY(!openDialog<ThemeQuestionDialog>(m_window.get()));
        ThemeModel light = themes().loadTheme("Light");
        light.name = "Mine";
        QTRY_COMPARE(themes().loadTheme("Mine"), replaced ? light : mine);
    }

    void deletingTheCurrentThemeKeepsItsColours()
    {
        const ThemeModel mine = saveCopy("Light", "Mine");
        rebuildPage();
        click(m_page->rowFor("Mine")->radio());
        QCOMPARE(themes().currentTheme(), mine);
        QCOMPARE(checkedRadios(), QStringList { "Mine" });

        // Cancel first: nothing goes.
        click(m_page->rowFor("Mine")->deleteButton());
        ThemeQuestionDialog *question = nullptr;
        QTRY_VERIFY((question = openDialog<ThemeQuestionDialog>(m_window.get())));
        QCOMPARE(question->titleLabel()->text(), QString("Delete Theme"));
        QCOMPARE(question->textLabel()->text(), QString("Are you sure you want to delete the theme \"Mine\"?"));
        QCOMPARE(question->cancelButton()->text(), QString("Cancel"));
        QCOMPARE(question->confirmButton()->text(), QString("Delete"));
        click(question->cancelButton());
        QTRY_VERIFY(!openDialog<ThemeQuestionDialog>(m_window.get()));
        QVERIFY(QFileInfo(themeFolder("Mine")).isDir());

        click(m_page->rowFor("Mine")->deleteButton());
        QTRY_VERIFY((question = openDialog<ThemeQuestionDialog>(m_window.get())));
        click(question->confirmButton());
        QTRY_VERIFY(!m_page->rowFor("Mine"));
        QVERIFY(!QFileInfo::exists(themeFolder("Mine")));
        QCOMPARE(m_page->rows().size(), 2);
        QCOMPARE(checkedRadios(), QStringList());
        QCOMPARE(m_window->theme(), mine);
        QCOMPARE(themes().currentTheme(), mine);

        // The next start falls back to Dark.
        themes().initialize();
        QCOMPARE(themes().currentTheme().name, QString("Dark"));
        QCOMPARE(AppConfigService::instance().getConfig().selectedTheme, QString("Dark"));
    }

    void switchingWithUnsavedChangesAsks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Save") << "Save" << true;
        QTest::newRow("Discard") << "Discard" << false;
        QTest::newRow("click outside") << "outside" << false;
    }
    void switchingWithUnsavedChangesAsks()
    {
        QFETCH(QString, answer);
        QFETCH(bool, saved);
        const ThemeModel mine = saveCopy("Dark", "Mine");
        rebuildPage();
        QVERIFY(openEditor("Mine"));
        type(field("Background"), "#ff123456");
        QCOMPARE(themes().currentTheme().background, 0xFF123456u);

        click(m_page->rowFor("Light")->radio());
        ThemeQuestionDialog *question = openDialog<ThemeQuestionDialog>(m_window.get());
        QVERIFY(question);
        QCOMPARE(question->titleLabel()->text(), QString("Unsaved Changes"));
        QCOMPARE(question->textLabel()->text(), QString("Do you want to save your changes before switching themes?"));
        QCOMPARE(question->cancelButton()->text(), QString("Discard"));
        QCOMPARE(question->confirmButton()->text(), QString("Save"));
        // Nothing moves while the question waits.
        QCOMPARE(checkedRadios(), QStringList { "Mine" });
        if (answer == "Save") {
            click(question->confirmButton());
        } else if (answer == "Discard") {
            click(question->cancelButton());
        } else {
            QTest::mouseClick(question, Qt::LeftButton, {}, QPoint(4, 4));
        }
        QTRY_COMPARE(themes().currentTheme().name, QString("Light"));
        QCOMPARE(themes().loadTheme("Mine").background, saved ? 0xFF123456u : mine.background);
        QCOMPARE(m_page->selectedName(), QString("Light"));
        QCOMPARE(checkedRadios(), QStringList { "Light" });
        QVERIFY(!m_page->editor());
        QVERIFY(m_page->editedName().isEmpty());
        QCOMPARE(m_window->theme().name, QString("Light"));
    }

    void switchingWithoutAnOpenEditorDoesNotAsk()
    {
        click(m_page->rowFor("Light")->radio());
        QVERIFY(!openDialog<ThemeQuestionDialog>(m_window.get()));
        QCOMPARE(themes().currentTheme(), themes().loadTheme("Light"));
        QCOMPARE(AppConfigService::instance().getConfig().selectedTheme, QString("Light"));
        QCOMPARE(checkedRadios(), QStringList { "Light" });
        // The page takes the new look too: the selected row is filled with Light's accent.
        ThemeListRow *light = m_page->rowFor("Light");
        QCOMPARE(light->grab().toImage().pixel(light->width() / 2, 1), themes().loadTheme("Light").primary);
    }

    void aFolderWhoseFileHoldsAnotherNameIsSelectedByItsFolder()
    {
        ThemeModel inside = themes().loadTheme("Light");
        inside.name = "Ocean";
        test::writeTestFile(Paths::join(themeFolder("Sea"), "theme.json"), QByteArray::fromStdString(inside.toJson().dump()));
        rebuildPage();

        click(m_page->rowFor("Sea")->radio());
        QCOMPARE(AppConfigService::instance().getConfig().selectedTheme, QString("Sea"));
        QCOMPARE(m_page->selectedName(), QString("Sea"));
        QCOMPARE(checkedRadios(), QStringList { "Sea" });

        QVERIFY(openEditor("Sea"));
        type(field("Background"), "#ff123456");
        click(m_page->rowFor("Sea")->saveButton());
        QTRY_VERIFY(!m_page->editor());
        QCOMPARE(themes().loadTheme("Sea").background, 0xFF123456u);
        QVERIFY(!QFileInfo::exists(themeFolder("Ocean")));
        QCOMPARE(m_page->availableThemes().count("Sea"), 1);
        QCOMPARE(checkedRadios(), QStringList { "Sea" });
    }

    void aThemeThatFailsToLoadChangesNothing()
    {
        test::writeTestFile(Paths::join(themeFolder("Broken"), "theme.json"), "{\"name\":");
        rebuildPage();
        const ThemeModel current = themes().currentTheme();
        QVERIFY(m_page->rowFor("Broken"));

        click(m_page->rowFor("Broken")->editButton());
        QVERIFY(!m_page->editor());
        QVERIFY(m_page->editedName().isEmpty());
        click(m_page->rowFor("Broken")->radio());
        QCOMPARE(themes().currentTheme(), current);
        QCOMPARE(m_page->selectedName(), current.name);
        QCOMPARE(checkedRadios(), QStringList { current.name });

        // With an editor open, the switch asks, undoes the edit, and then stops at the broken theme.
        QVERIFY(openEditor("Light"));
        type(field("Background"), "#ff123456");
        click(m_page->rowFor("Broken")->radio());
        ThemeQuestionDialog *question = openDialog<ThemeQuestionDialog>(m_window.get());
        QVERIFY(question);
        click(question->cancelButton());
        QTRY_VERIFY(!m_page->editor());
        QCOMPARE(themes().currentTheme(), themes().loadTheme("Light"));
        QCOMPARE(checkedRadios(), QStringList { "Light" });

        // A base that cannot be read makes no new theme.
        const QStringList before = themes().getAvailableThemes();
        ConsoleCapture console;
        click(m_page->createButton());
        auto *dialog = openDialog<CreateThemeDialog>(m_window.get());
        QVERIFY(dialog);
        QTest::keyClicks(dialog->nameField(), "Mine");
        dialog->baseChoice()->setCurrentText("Broken");
        QCOMPARE(dialog->baseChoice()->currentText(), QString("Broken"));
        click(dialog->confirmButton());
        // The action has run to its end once it has logged the failed load.
        QTRY_COMPARE(console.linesStartingWith("Error loading theme Broken: ").size(), 1);
        QVERIFY(!openDialog<CreateThemeDialog>(m_window.get()));
        QCOMPARE(themes().getAvailableThemes(), before);
        QVERIFY(!QFileInfo::exists(themeFolder("Mine")));
    }
};

QTEST_MAIN(ThemeSettingsActionsTest)

#include "ThemeSettingsActionsTest.moc"
