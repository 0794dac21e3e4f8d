#include "views/settings/theme/ThemeSettingsPage.h"
#include "app/Quillbay.h"
#include "app/ThemeCrossFade.h"
#include "app/WindowLayers.h"
#include "common/TestSupport.h"
#include "platform/Paths.h"
#include "platform/ServiceLocator.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "services/ThemeService.h"
#include "theme/AppTheme.h"
#include "views/settings/theme/BackgroundImageSection.h"
#include "views/settings/theme/ColorRow.h"
#include "views/settings/theme/CreateThemeDialog.h"
#include "views/settings/theme/ThemeColors.h"
#include "views/settings/theme/ThemeEditor.h"
#include "views/settings/theme/ThemeListRow.h"
#include "views/settings/theme/ThemeQuestionDialog.h"
#include "views/sideRail/FilePickers.h"
#include "widgets/colorPicker/ColorPicker.h"
#include "widgets/colorPicker/ColorPickerDialog.h"
#include "widgets/colorPicker/ColorPickerParts.h"
#include "widgets/colorPicker/ColorSwatch.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace quillbay;

namespace {

/** Answers "Set Background Image" with the file the test chose. */
class TestPickers : public FilePickers
{
public:
    QString image;

    QCoro::Task<QString> pickImageFile(QWidget *) override
    {
        QString answer = image; // a copy: co_return moves what it names
        co_return answer;
    }
    QCoro::Task<QString> pickFolder(QWidget *, QString) override { co_return QString(); }
};

/** The card the settings view puts the page on: the theme's container colour, rounded. */
class PageHost : public QWidget
{
public:
    explicit PageHost(QWidget *parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(customColors().containerColor);
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

template<typename Dialog> Dialog *openDialog(QWidget *window)
{
    for (Dialog *dialog : window->findChildren<Dialog *>()) {
        if (dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void type(QLineEdit *field, const QString &text)
{
    field->selectAll();
    QTest::keyClicks(field, text);
}

} // namespace

/** The theme page inside a real window, with the theme store live. */
class ThemeSettingsPageTest : public QObject
{
    Q_OBJECT

private:
    test::TestDocuments m_documents;
    std::unique_ptr<Quillbay> m_window;
    ThemeSettingsPage *m_page = nullptr;
    std::shared_ptr<TestPickers> m_pickers;

    ThemeService &themes() { return ThemeService::instance(); }
    QString themeFolder(const QString &name) { return Paths::join(themes().themesFolder(), name); }

    ThemeModel saveCopy(const QString &base, const QString &name)
    {
        ThemeModel model = themes().loadTheme(base);
        model.name = name;
        themes().saveTheme(model);
        return model;
    }

    /** Builds the page again so it lists what is on disk now. */
    void rebuildPage()
    {
        delete m_page->parentWidget();
        auto *host = new PageHost(m_window.get());
        host->setGeometry(m_window->rect().adjusted(200, 60, -200, -60));
        m_page = new ThemeSettingsPage(host);
        m_page->setFilePickers(m_pickers);
        auto *layout = new QVBoxLayout(host);
        layout->setContentsMargins(24, 20, 24, 20);
        layout->addWidget(m_page);
        host->show();
        host->raise();
    }

    ThemeEditor *openEditor(const QString &name)
    {
        ThemeListRow *row = m_page->rowFor(name);
        if (!row) {
            return nullptr;
        }
        click(row->editButton());
        return m_page->editor();
    }

    QLineEdit *field(const QString &label)
    {
        ColorRow *row = m_page->editor() ? m_page->editor()->rowLabelled(label) : nullptr;
        return row ? row->field() : nullptr;
    }

    QStringList checkedRadios() const
    {
        QStringList names;
        for (ThemeListRow *row : m_page->rows()) {
            if (row->radio()->isChecked()) {
                names << row->name();
            }
        }
        return names;
    }

    QColor layerFill() { return m_window->findChild<MainLayer *>()->grab().toImage().pixelColor(2, 2); }

private Q_SLOTS:
    void initTestCase()
    {
        QCoro::waitFor(FileManager::instance().initialize());
        themes().initialize();
        if (!ServiceLocator::isRegistered<ThemeService>()) {
            ServiceLocator::registerInstance<ThemeService>(&themes());
        }
    }

    void init()
    {
        for (const QString &name : themes().getAvailableThemes()) {
            if (ThemeListRow::isDeletable(name)) {
                themes().deleteTheme(name);
            }
        }
        themes().setCurrentTheme(themes().loadTheme("Dark"));
        m_pickers = std::make_shared<TestPickers>();
        m_window = std::make_unique<Quillbay>();
        m_window->resize(1280, 800);
        auto *host = new PageHost(m_window.get());
        m_page = new ThemeSettingsPage(host);
        rebuildPage();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        m_window.reset();
        m_page = nullptr;
    }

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

    void colourPickerKeepsEveryChannel_data()
    {
        QTest::addColumn<QRgb>("color");
        QTest::newRow("opaque colour") << QRgb(0xFF60648D);
        QTest::newRow("translucent white") << QRgb(0xD7FFFFFF);
        QTest::newRow("clear black") << QRgb(0x00000000);
        QTest::newRow("half red") << QRgb(0x80FF0000);
    }
    void colourPickerKeepsEveryChannel()
    {
        QFETCH(QRgb, color);
        ColorPicker picker;
        picker.setColor(QColor::fromRgba(color));
        QCOMPARE(picker.color().rgba(), color);
        QCOMPARE(picker.swatch()->color().rgba(), color);

        // The alpha slider's left end is fully clear and keeps the colour's hue and value.
        QSignalSpy changed(&picker, &ColorPicker::colorChanged);
        picker.resize(picker.sizeHint());
        ColorSlider *alpha = picker.alphaSlider();
        QTest::mouseClick(alpha, Qt::LeftButton, {}, alpha->pointFor(0).toPoint() - QPoint(6, 0));
        if (qAlpha(color) == 0) {
            QCOMPARE(changed.count(), 0);
        } else {
            QCOMPARE(changed.count(), 1);
            QCOMPARE(changed.first().first().value<QColor>().alpha(), 0);
            QCOMPARE(picker.color().rgba() & 0x00FFFFFFu, color & 0x00FFFFFFu);
        }
    }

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
    }
};

QTEST_MAIN(ThemeSettingsPageTest)

#include "ThemeSettingsPageTest.moc"
