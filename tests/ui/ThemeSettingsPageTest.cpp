#include "ui/ThemeSettingsFixture.h"

/** The theme list and the editor: its rows, live colours, the colour dialog, saving and the background image. */
class ThemeSettingsPageTest : public ThemeSettingsFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpStore(); }
    void init() { buildWindow(); }
    void cleanup() { closeWindow(); }

    void listsEveryThemeWithItsIcons()
    {
        saveCopy("Light", "Mine");
        rebuildPage();
        QCOMPARE(m_page->availableThemes(), themes().getAvailableThemes());
        QCOMPARE(m_page->rows().size(), 3);
        QCOMPARE(m_page->selectedName(), QString("Dark"));
        QCOMPARE(checkedRadios(), QStringList { "Dark" });
        for (ThemeListRow *row : m_page->rows()) {
            QVERIFY(row->editButton()->isVisibleTo(row));
            QCOMPARE(row->deleteButton()->isVisibleTo(row), row->name() == "Mine");
            QVERIFY(!row->saveButton()->isVisibleTo(row));
            QVERIFY(!row->cancelButton()->isVisibleTo(row));
            QCOMPARE(row->findChild<QLabel *>("ThemeName")->font().bold(), row->name() == "Dark");
        }
        QVERIFY(!m_page->editor());

        // While a theme is open its row offers save and cancel instead.
        ThemeEditor *editor = openEditor("Mine");
        QVERIFY(editor);
        ThemeListRow *mine = m_page->rowFor("Mine");
        QVERIFY(mine->saveButton()->isVisibleTo(mine));
        QVERIFY(mine->cancelButton()->isVisibleTo(mine));
        QVERIFY(!mine->deleteButton()->isVisibleTo(mine));
        QVERIFY(!mine->editButton()->isVisibleTo(mine));
        QCOMPARE(checkedRadios(), QStringList { "Mine" });
        QStringList labels;
        for (ColorRow *row : editor->rows()) {
            labels << row->label();
        }
        QCOMPARE(labels,
            QStringList({ "Container Color", "Container Color 1", "Container Color 2", "Button Background",
                "Icon Color", "Primary Text", "Secondary Text", "Highlighted Text Color", "Highlighted Details Color",
                "Background" }));
        QCOMPARE(field("Container Color 1")->text(), QString("#d7ffffff"));
        QCOMPARE(field("Background")->placeholderText(), QString("#AARRGGBB"));
    }

    void theSelectedRowDrawsInTheColourMeantForItsFill_data()
    {
        QTest::addColumn<QString>("current");
        QTest::newRow("Dark") << "Dark";
        QTest::newRow("Light") << "Light";
    }
    void theSelectedRowDrawsInTheColourMeantForItsFill()
    {
        QFETCH(QString, current);
        // The most opaque pixel of an icon: the colour it is drawn in.
        const auto ink = [](const QToolButton *button) {
            const QImage image = button->icon().pixmap(button->iconSize()).toImage();
            QColor strongest(Qt::transparent);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (image.pixelColor(x, y).alpha() > strongest.alpha()) {
                        strongest = image.pixelColor(x, y);
                    }
                }
            }
            return strongest.rgb();
        };
        saveCopy("Dark", "Mine");
        themes().setCurrentTheme(themes().loadTheme(current));
        rebuildPage();
        const ThemePageLook look = ThemePageLook::current();
        QVERIFY(look.onPrimary.rgb() != look.iconColor.rgb());
        for (ThemeListRow *row : m_page->rows()) {
            const bool selected = row->name() == current;
            const QColor expected = selected ? look.onPrimary : look.iconColor;
            QCOMPARE(ink(row->editButton()), expected.rgb());
            if (row->name() == "Mine") {
                QCOMPARE(ink(row->deleteButton()), expected.rgb());
            }
            const QColor text = selected ? look.onPrimary : look.textPrimary;
            QCOMPARE(row->findChild<QLabel *>("ThemeName")->palette().color(QPalette::WindowText).rgb(), text.rgb());
        }
        // Choosing another row moves the colours with the fill.
        click(m_page->rowFor("Mine"));
        QTRY_COMPARE(ink(m_page->rowFor("Mine")->editButton()), ThemePageLook::current().onPrimary.rgb());
        QCOMPARE(ink(m_page->rowFor(current)->editButton()), ThemePageLook::current().iconColor.rgb());
    }

    void typingBlackIntoBackgroundChangesTheWindowAndCloseRestores()
    {
        const ThemeModel stored = themes().loadTheme("Dark");
        QVERIFY(openEditor("Dark"));
        QLineEdit *background = field("Background");
        QCOMPARE(background->text(), ThemeColors::toText(stored.background));

        type(background, "#ff00000");
        QCOMPARE(m_window->theme().background, stored.background);
        QTest::keyClicks(background, "0");
        QCOMPARE(m_window->theme().background, 0xFF000000u);
        QTRY_VERIFY(!m_window->findChild<ThemeCrossFade *>()->isVisible());
        QCOMPARE(layerFill(), QColor(Qt::black));
        // Live only: the file keeps the stored colour.
        QCOMPARE(themes().loadTheme("Dark").background, stored.background);

        click(m_page->rowFor("Dark")->cancelButton());
        QCOMPARE(m_window->theme(), stored);
        QVERIFY(!m_page->editor());
        QTRY_VERIFY(!m_window->findChild<ThemeCrossFade *>()->isVisible());
        QCOMPARE(layerFill().rgba(), stored.background);
    }

    void colourFieldTakesOnlyCompleteValues_data()
    {
        // "applied": the colour that ends up applied, empty when the stored one stays.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("applied");
        QTest::addColumn<QString>("shown");
        QTest::newRow("upper case, shown lower case") << "#FF00FF00"
                                                      << "#ff00ff00"
                                                      << "#ff00ff00";
        QTest::newRow("leading zeros kept") << "#0000000a"
                                            << "#0000000a"
                                            << "#0000000a";
        QTest::newRow("one digit short") << "#ff00ff0"
                                         << ""
                                         << "#ff00ff0";
        // Typed key by key, the first nine characters are a colour of their own; the tenth is ignored.
        QTest::newRow("one digit too many") << "#ff00ff001"
                                            << "#ff00ff00"
                                            << "#ff00ff001";
        QTest::newRow("no hash") << "ff00ff000"
                                 << ""
                                 << "ff00ff000";
        QTest::newRow("not hexadecimal") << "#ff00ff0g"
                                         << ""
                                         << "#ff00ff0g";
        QTest::newRow("a sign") << "#-f00ff00"
                                << ""
                                << "#-f00ff00";
        QTest::newRow("a prefix") << "#0x00ff00"
                                  << ""
                                  << "#0x00ff00";
        QTest::newRow("a space") << "# f00ff00"
                                 << ""
                                 << "# f00ff00";
    }
    void colourFieldTakesOnlyCompleteValues()
    {
        QFETCH(QString, typed);
        QFETCH(QString, applied);
        QFETCH(QString, shown);
        saveCopy("Dark", "Mine");
        rebuildPage();
        const ThemeModel stored = themes().loadTheme("Mine");
        QVERIFY(openEditor("Mine"));
        type(field("Primary Text"), typed);
        const Argb expected = applied.isEmpty() ? stored.textPrimary : applied.mid(1).toUInt(nullptr, 16);
        QCOMPARE(m_page->workingCopy()->textPrimary, expected);
        QCOMPARE(themes().currentTheme().textPrimary, expected);
        QCOMPARE(field("Primary Text")->text(), shown);
        QCOMPARE(m_page->editor()->rowLabelled("Primary Text")->swatch()->color().rgba(), expected);
        // Only that one colour changed.
        QCOMPARE(ThemeColors::withColor(stored, "textPrimary", expected), *m_page->workingCopy());
    }

    void colourDialogAppliesLiveAndCancelRestores_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("kept");
        QTest::newRow("Cancel") << "Cancel" << false;
        QTest::newRow("Escape") << "Escape" << false;
        QTest::newRow("OK") << "OK" << true;
        QTest::newRow("click outside") << "outside" << true;
    }
    void colourDialogAppliesLiveAndCancelRestores()
    {
        QFETCH(QString, ending);
        QFETCH(bool, kept);
        const ThemeModel stored = themes().loadTheme("Dark");
        QVERIFY(openEditor("Dark"));
        // Text that is not a colour yet comes back on Cancel as it was.
        type(field("Background"), "#ff");
        ColorRow *row = m_page->editor()->rowLabelled("Background");
        click(row->swatch());
        auto *dialog = openDialog<ColorPickerDialog>(m_window.get());
        QVERIFY(dialog);
        QCOMPARE(dialog->picker()->color().rgba(), stored.background);
        QCOMPARE(dialog->picker()->area()->size(), QSize(300, 150));
        QVERIFY(dialog->findChildren<QLineEdit *>().isEmpty());
        QVERIFY(dialog->findChildren<QSpinBox *>().isEmpty());
        QVERIFY(dialog->findChildren<QDoubleSpinBox *>().isEmpty());

        // Bottom-left of the area is black; the top-right corner the pure hue.
        SaturationValueArea *area = dialog->picker()->area();
        QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(299, 0));
        const Argb picked = dialog->picker()->color().rgba();
        QVERIFY(picked != stored.background);
        QCOMPARE(QColor::fromRgba(picked).hsvSaturation(), 255);
        QCOMPARE(QColor::fromRgba(picked).value(), 255);
        QCOMPARE(m_window->theme().background, picked);
        QCOMPARE(field("Background")->text(), ThemeColors::toText(picked));

        if (ending == "Cancel") {
            click(dialog->cancelButton());
        } else if (ending == "Escape") {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else if (ending == "OK") {
            click(dialog->confirmButton());
        } else {
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
        }
        QTRY_VERIFY(!openDialog<ColorPickerDialog>(m_window.get()));
        QCOMPARE(m_window->theme().background, kept ? picked : stored.background);
        QCOMPARE(m_page->workingCopy()->background, kept ? picked : stored.background);
        QCOMPARE(field("Background")->text(), kept ? ThemeColors::toText(picked) : QString("#ff"));
        QCOMPARE(themes().loadTheme("Dark"), stored);
    }

    void aDragInTheColourDialogReachesTheWindowCoalesced_data()
    {
        QTest::addColumn<bool>("okAtOnce");
        QTest::newRow("dialog left open") << false;
        QTest::newRow("OK straight after the drag") << true;
    }
    void aDragInTheColourDialogReachesTheWindowCoalesced()
    {
        QFETCH(bool, okAtOnce);
        const ThemeModel stored = themes().loadTheme("Dark");
        QVERIFY(openEditor("Dark"));
        click(m_page->editor()->rowLabelled("Background")->swatch());
        auto *dialog = openDialog<ColorPickerDialog>(m_window.get());
        QVERIFY(dialog);
        SaturationValueArea *area = dialog->picker()->area();
        QSignalSpy applied(&themes(), &ThemeService::currentThemeChanged);

        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(10, 140));
        const Argb first = dialog->picker()->color().rgba();
        for (int x = 40; x < 300; x += 40) {
            QTest::mouseMove(area, QPoint(x, 140 - x / 3));
        }
        const Argb last = dialog->picker()->color().rgba();
        QVERIFY(last != first);
        // The editor follows every move; the window, and with it the configuration, only the first.
        QCOMPARE(field("Background")->text(), ThemeColors::toText(last));
        QCOMPARE(m_page->workingCopy()->background, last);
        QCOMPARE(applied.count(), 1);
        QCOMPARE(m_window->theme().background, first);

        if (okAtOnce) {
            QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(280, 47));
            click(dialog->confirmButton());
            QCOMPARE(applied.count(), 2);
        }
        QTRY_COMPARE(m_window->theme().background, last);
        QCOMPARE(themes().currentTheme().background, last);
        QCOMPARE(applied.count(), 2);
        QCOMPARE(AppConfigService::instance().getConfig().selectedTheme, QString("Dark"));
        QCOMPARE(themes().loadTheme("Dark"), stored);
        if (!okAtOnce) {
            QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(280, 47));
            click(dialog->cancelButton());
            QCOMPARE(m_window->theme().background, stored.background);
            // Nothing gathered before Cancel turns up after it.
            QTRY_VERIFY(!openDialog<ColorPickerDialog>(m_window.get()));
            QCOMPARE(themes().currentTheme().background, stored.background);
        }
    }

    void saveWritesTheWorkingCopy()
    {
        saveCopy("Dark", "Mine");
        rebuildPage();
        QVERIFY(openEditor("Mine"));
        type(field("Icon Color"), "#ff00ff00");
        click(m_page->rowFor("Mine")->saveButton());
        QCOMPARE(themes().loadTheme("Mine").iconColor, 0xFF00FF00u);
        QCOMPARE(themes().currentTheme().iconColor, 0xFF00FF00u);
        QVERIFY(!m_page->editor());
        QTRY_VERIFY(m_page->rowFor("Mine"));
        QCOMPARE(checkedRadios(), QStringList { "Mine" });
    }

    void backgroundImageSetAndRemoved_data()
    {
        QTest::addColumn<bool>("isPicture");
        QTest::newRow("a picture") << true;
        QTest::newRow("a file that is not a picture") << false;
    }
    void backgroundImageSetAndRemoved()
    {
        QFETCH(bool, isPicture);
        saveCopy("Dark", "Mine");
        rebuildPage();
        QVERIFY(openEditor("Mine"));
        BackgroundImageSection *section = m_page->editor()->imageSection();
        QCOMPARE(section->box()->shows(), BackgroundImageBox::Shows::NoImage);
        QVERIFY(!section->removeButton()->isVisibleTo(section));
        type(field("Icon Color"), "#ff00ff00");

        const QString file = Paths::join(m_documents.path(), isPicture ? "sunset.PNG" : "notes.png");
        if (isPicture) {
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(Qt::white);
            QVERIFY(picture.save(file, "PNG"));
        } else {
            test::writeTestFile(file, "not a picture");
        }
        m_pickers->image = file;
        click(section->setButton());
        QTRY_VERIFY(m_page->workingCopy()->backgroundImagePath.has_value());
        section = m_page->editor()->imageSection();
        QCOMPARE(*m_page->workingCopy()->backgroundImagePath,
            QString(isPicture ? "background_image.PNG" : "background_image.png"));
        QCOMPARE(section->box()->shows(),
            isPicture ? BackgroundImageBox::Shows::Image : BackgroundImageBox::Shows::BrokenImage);
        QVERIFY(section->removeButton()->isVisibleTo(section));
        QCOMPARE(m_window->findChild<BackgroundImageLayer *>()->hasImage(), isPicture);
        // The image change writes the unsaved colours too.
        QCOMPARE(themes().loadTheme("Mine").iconColor, 0xFF00FF00u);
        QVERIFY(themes().loadTheme("Mine").backgroundImagePath.has_value());

        click(section->removeButton());
        QVERIFY(!m_page->workingCopy()->backgroundImagePath.has_value());
        QCOMPARE(section->box()->shows(), BackgroundImageBox::Shows::NoImage);
        QVERIFY(!section->removeButton()->isVisibleTo(section));
        QVERIFY(!m_window->findChild<BackgroundImageLayer *>()->hasImage());
        QCOMPARE(test::filesBelow(themeFolder("Mine")), QStringList { "theme.json" });
    }

    void aNewThemeFromAPicturedBaseShowsTheBrokenImage()
    {
        ThemeModel pictured = saveCopy("Dark", "Pictured");
        pictured.backgroundImagePath = "background_image";
        themes().saveTheme(pictured);
        test::writeTestFile(Paths::join(themeFolder("Pictured"), "background_image.png"), "");
        ThemeModel copy = pictured;
        copy.name = "Copy";
        themes().saveTheme(copy);
        rebuildPage();
        QVERIFY(openEditor("Copy"));
        QCOMPARE(m_page->editor()->imageSection()->box()->shows(), BackgroundImageBox::Shows::BrokenImage);
        QVERIFY(!m_window->findChild<BackgroundImageLayer *>()->hasImage());
    }
    void screenshots()
    {
        const QString shots = qEnvironmentVariable("QUILLBAY_SCREENSHOTS");
        if (shots.isEmpty()) {
            QSKIP("set QUILLBAY_SCREENSHOTS to a folder to write the screenshots");
        }
        saveCopy("Dark", "Midnight");
        saveCopy("Light", "Paper");
        rebuildPage();
        QVERIFY(openEditor("Midnight"));
        type(field("Highlighted Details Color"), "#ff3d5a80");
        QTRY_VERIFY(!m_window->findChild<ThemeCrossFade *>()->isVisible());
        QVERIFY(m_window->grab().save(Paths::join(shots, "theme-editor.png")));

        click(m_page->editor()->rowLabelled("Background")->swatch());
        auto *dialog = openDialog<ColorPickerDialog>(m_window.get());
        QVERIFY(dialog);
        QTest::mouseClick(dialog->picker()->area(), Qt::LeftButton, {}, QPoint(210, 120));
        QTRY_VERIFY(!m_window->findChild<ThemeCrossFade *>()->isVisible());
        QVERIFY(m_window->grab().save(Paths::join(shots, "theme-color-dialog.png")));
        click(dialog->cancelButton());
        QTRY_VERIFY(!openDialog<ColorPickerDialog>(m_window.get()));

        // The background image section, with a picture set.
        const QString file = Paths::join(m_documents.path(), "dusk.png");
        QImage picture(160, 100, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient sky(0, 0, 0, 100);
        sky.setColorAt(0, QColor(0x2B, 0x3A, 0x67));
        sky.setColorAt(1, QColor(0xE0, 0x8E, 0x5A));
        painter.fillRect(picture.rect(), sky);
        painter.end();
        QVERIFY(picture.save(file));
        m_pickers->image = file;
        click(m_page->editor()->imageSection()->setButton());
        QTRY_COMPARE(m_page->editor()->imageSection()->box()->shows(), BackgroundImageBox::Shows::Image);
        auto *scroll = m_page->findChild<QScrollArea *>();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QTRY_VERIFY(!m_window->findChild<ThemeCrossFade *>()->isVisible());
        QVERIFY(m_window->grab().save(Paths::join(shots, "theme-editor-background.png")));
        click(m_page->rowFor("Midnight")->saveButton());

        // The new-theme dialog over the Light theme, with a refused name.
        click(m_page->rowFor("Light")->radio());
        click(m_page->createButton());
        auto *create = openDialog<CreateThemeDialog>(m_window.get());
        QVERIFY(create);
        QTest::keyClicks(create->nameField(), "../Evening");
        click(create->confirmButton());
        QTRY_VERIFY(!m_window->findChild<ThemeCrossFade *>()->isVisible());
        QVERIFY(m_window->grab().save(Paths::join(shots, "theme-create-dialog.png")));
        click(create->cancelButton());
    }
};

QTEST_MAIN(ThemeSettingsPageTest)

#include "ThemeSettingsPageTest.moc"
