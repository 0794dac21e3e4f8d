#include "common/TestSupport.h"
#include "common/WidgetTestSupport.h"
#include "models/FileType.h"
#include "platform/Tasks.h"
#include "widgets/dialogs/BoolDialog.h"
#include "widgets/dialogs/FileSystemDialog.h"
#include "widgets/dialogs/InputDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>

using namespace quillbay;
using namespace quillbay::test;

namespace {

using OptionalName = std::optional<QString>;

/** What a dialog's `finished` carried, once it came. */
template<typename T> struct Outcome
{
    bool arrived = false;
    T value;
};

QCoro::Task<void> askName(QWidget *host, std::shared_ptr<Outcome<OptionalName>> outcome)
{
    OptionalName name = co_await InputDialog::ask(host, QStringLiteral("New folder name"), QStringLiteral("Home"));
    outcome->value = name;
    outcome->arrived = true;
}

QCoro::Task<void> askFileName(
    QWidget *host, FileSystemDialog::Options options, std::shared_ptr<Outcome<OptionalName>> outcome)
{
    OptionalName name = co_await FileSystemDialog::ask(host, options);
    outcome->value = name;
    outcome->arrived = true;
}

QCoro::Task<void> askQuestion(QWidget *host, std::shared_ptr<Outcome<std::optional<bool>>> outcome)
{
    std::optional<bool> answer = co_await BoolDialog::ask(host, QStringLiteral("delete \"notes.md\"?"), "Yes");
    outcome->value = answer;
    outcome->arrived = true;
}

/** Types the text key by key; letters outside ASCII go as key events carrying their text. */
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(widget, ch.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

/** A click on the dimmed barrier, well away from the centred card. */
void clickBarrier(DialogOverlay *dialog)
{
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
}

} // namespace

class DialogsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_window;

    QWidget *host() const { return m_window.get(); }

private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 600);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    void overlayCoversTheWindowWithTheCardCentred()
    {
        QWidget *child = new QWidget(m_window.get());
        InputDialog *dialog = InputDialog::show(child, QStringLiteral("New folder name"), QStringLiteral("Home"));
        QCOMPARE(dialog->parentWidget(), host());
        QCOMPARE(dialog->geometry(), host()->rect());
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->card()->geometry().center(), host()->rect().center());
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("New folder name"));
        QVERIFY(dialog->field()->hasFocus());
        QCOMPARE(dialog->field()->placeholderText(), QStringLiteral("Home"));
        QCOMPARE(dialog->field()->text(), QString());

        host()->resize(1000, 700);
        QCOMPARE(dialog->geometry(), host()->rect());
        QCOMPARE(dialog->card()->geometry().center(), host()->rect().center());
    }

    void inputDialogSubmits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<OptionalName>("result"); // none: the dialog stays open
        QTest::addColumn<QString>("message");

        QTest::newRow("trimmed by Enter") << "  My Folder " << false << OptionalName("My Folder") << QString();
        QTest::newRow("by OK") << "work_2-b.x" << true << OptionalName("work_2-b.x") << QString();
        QTest::newRow("blank ignored") << "   " << false << OptionalName() << QString();
        QTest::newRow("letter outside ASCII") << QString::fromUtf8(
            "ä") << false << OptionalName() << QString::fromUtf8("ä contains special characters which are not allowed");
        QTest::newRow("separator") << " a/b " << true << OptionalName()
                                   << "a/b contains special characters which are not allowed";
        QTest::newRow("backslash") << "a\\b" << false << OptionalName()
                                   << "a\\b contains special characters which are not allowed";
        QTest::newRow("parent folder") << ".." << false << OptionalName() << ".. cannot be used as a name";
        QTest::newRow("this folder") << " . " << true << OptionalName() << ". cannot be used as a name";
    }
    void inputDialogSubmits()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byButton);
        QFETCH(OptionalName, result);
        QFETCH(QString, message);
        MessageCapture messages;
        auto outcome = std::make_shared<Outcome<OptionalName>>();
        launch(host(), askName(host(), outcome));
        auto *dialog = host()->findChild<InputDialog *>();
        QVERIFY(dialog);
        QPointer<InputDialog> alive(dialog);

        typeText(dialog->field(), typed);
        if (byButton) {
            QTest::mouseClick(buttonLabelled(dialog, "OK"), Qt::LeftButton);
        } else {
            QTest::keyClick(dialog->field(), Qt::Key_Return);
        }

        if (result) {
            QTRY_VERIFY(outcome->arrived);
            QCOMPARE(outcome->value, result);
            QTRY_VERIFY(alive.isNull());
        } else {
            QVERIFY(!outcome->arrived);
            QVERIFY(dialog->isVisible());
        }
        QCOMPARE(messages.last().text, message);
        QCOMPARE(messages.last().isError, !message.isEmpty());
    }

    void dialogsCloseWithoutName_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("how");
        for (const char *dialog : { "input", "file system" }) {
            for (const char *how : { "Cancel", "Escape", "barrier" }) {
                QTest::addRow("%s by %s", dialog, how) << QString(dialog) << QString(how);
            }
        }
    }
    void dialogsCloseWithoutName()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, how);
        auto outcome = std::make_shared<Outcome<OptionalName>>();
        if (dialog == "input") {
            launch(host(), askName(host(), outcome));
        } else {
            launch(host(), askFileName(host(), { QStringLiteral("Note name"), {}, {}, false }, outcome));
        }
        auto *overlay = host()->findChild<DialogOverlay *>();
        QVERIFY(overlay);
        QPointer<DialogOverlay> alive(overlay);
        QTest::keyClicks(overlay->findChild<QLineEdit *>(), "typed");

        if (how == "Cancel") {
            QTest::mouseClick(buttonLabelled(overlay, "Cancel"), Qt::LeftButton);
        } else if (how == "Escape") {
            QTest::keyClick(overlay->findChild<QLineEdit *>(), Qt::Key_Escape);
        } else {
            // A click on the card itself closes nothing.
            QTest::mouseClick(overlay->card(), Qt::LeftButton, {}, QPoint(2, 2));
            QVERIFY(!outcome->arrived);
            clickBarrier(overlay);
        }
        QTRY_VERIFY(outcome->arrived);
        QCOMPARE(outcome->value, OptionalName());
        QTRY_VERIFY(alive.isNull());
    }

    void boolDialogAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::newRow("Yes") << "Yes" << std::optional<bool>(true);
        QTest::newRow("Cancel") << "Cancel" << std::optional<bool>(false);
        QTest::newRow("Escape") << "Escape" << std::optional<bool>(false);
        QTest::newRow("barrier") << "barrier" << std::optional<bool>();
        // Reached with Tab, a button takes Return or Enter as a click, like a button anywhere else.
        QTest::newRow("Return on Yes") << "Return:Yes" << std::optional<bool>(true);
        QTest::newRow("Enter on Yes") << "Enter:Yes" << std::optional<bool>(true);
        QTest::newRow("Return on Cancel") << "Return:Cancel" << std::optional<bool>(false);
    }
    void boolDialogAnswers()
    {
        QFETCH(QString, how);
        QFETCH(std::optional<bool>, answer);
        auto outcome = std::make_shared<Outcome<std::optional<bool>>>();
        launch(host(), askQuestion(host(), outcome));
        auto *dialog = host()->findChild<BoolDialog *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("delete \"notes.md\"?"));
        QCOMPARE(dialog->findChildren<QPushButton *>().size(), 2);
        QVERIFY(dialog->findChildren<QLineEdit *>().isEmpty());

        if (how == "barrier") {
            clickBarrier(dialog);
        } else if (how == "Escape") {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else if (how.contains(u':')) {
            QPushButton *button = buttonLabelled(dialog, how.section(u':', 1));
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, how.startsWith(u"Enter") ? Qt::Key_Enter : Qt::Key_Return);
        } else {
            QTest::mouseClick(buttonLabelled(dialog, how), Qt::LeftButton);
        }
        QTRY_VERIFY(outcome->arrived);
        QCOMPARE(outcome->value, answer);
    }

    void buttonsCancelFirst()
    {
        BoolDialog *dialog = BoolDialog::show(host(), QStringLiteral("delete \"a\"?"), QStringLiteral("Yes"));
        QPushButton *cancel = buttonLabelled(dialog, "Cancel");
        QPushButton *yes = buttonLabelled(dialog, "Yes");
        QVERIFY(cancel && yes);
        QVERIFY(cancel->geometry().right() < yes->geometry().left());
        QVERIFY(yes->mapTo(dialog->card(), QPoint()).x() > dialog->card()->width() / 2);
    }

    void waitingCallerHearsWhenWindowCloses()
    {
        auto outcome = std::make_shared<Outcome<std::optional<bool>>>();
        launch(this, askQuestion(host(), outcome));
        m_window.reset();
        QTRY_VERIFY(outcome->arrived);
        QCOMPARE(outcome->value, std::optional<bool>());
    }

    void fileSystemDialogValidates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");

        const QString special = "Name contains special characters which are not allowed";
        QTest::newRow("plain") << "my file.md" << QString();
        QTest::newRow("blank passes") << "   " << QString();
        QTest::newRow("separator") << "a/b" << special;
        QTest::newRow("backslash") << "a\\b" << special;
        QTest::newRow("letter outside ASCII") << QString::fromUtf8("Grüße") << special;
        QTest::newRow("colon") << "a:b" << special;
        QTest::newRow("parent folder") << ".."
                                       << "Name cannot be \".\" or \"..\"";
        QTest::newRow("this folder") << " . "
                                     << "Name cannot be \".\" or \"..\"";
    }
    void fileSystemDialogValidates()
    {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        FileSystemDialog *dialog = FileSystemDialog::show(host(), { QStringLiteral("Note name"), "myFile", {}, false });
        QSignalSpy finished(dialog, &FileSystemDialog::finished);
        QVERIFY(dialog->field()->hasFocus());
        QCOMPARE(dialog->field()->placeholderText(), QStringLiteral("myFile"));

        typeText(dialog->field(), typed);
        QCOMPARE(dialog->errorText(), error);
        QCOMPARE(dialog->confirmButton()->isEnabled(), error.isEmpty());

        QTest::keyClick(dialog->field(), Qt::Key_Return);
        const bool submits = error.isEmpty() && !typed.trimmed().isEmpty();
        QCOMPARE(finished.count(), submits ? 1 : 0);
        if (submits) {
            QCOMPARE(finished.first().first().value<OptionalName>(), OptionalName(typed.trimmed()));
        }
    }

    void fileSystemDialogEmptyText()
    {
        FileSystemDialog *dialog = FileSystemDialog::show(host(), { QStringLiteral("New name"), {}, "x", false });
        QCOMPARE(dialog->field()->placeholderText(), QStringLiteral("Name"));
        QTest::keyClick(dialog->field(), Qt::Key_Backspace);
        QCOMPARE(dialog->errorText(), QStringLiteral("Name cannot be empty"));
        QVERIFY(!dialog->confirmButton()->isEnabled());
        QTest::keyClicks(dialog->field(), "y");
        QCOMPARE(dialog->errorText(), QString());
        QVERIFY(dialog->confirmButton()->isEnabled());
    }

    void initialNameIsNotValidatedBeforeAChange()
    {
        FileSystemDialog *dialog
            = FileSystemDialog::show(host(), { QStringLiteral("New name"), {}, "old name!", false });
        QSignalSpy finished(dialog, &FileSystemDialog::finished);
        QCOMPARE(dialog->field()->text(), QStringLiteral("old name!"));
        QCOMPARE(dialog->errorText(), QString());
        QVERIFY(dialog->confirmButton()->isEnabled());
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().value<OptionalName>(), OptionalName("old name!"));
    }

    void initialParentFolderNameIsNeverGiven()
    {
        FileSystemDialog *dialog = FileSystemDialog::show(host(), { QStringLiteral("New name"), {}, "..", false });
        QSignalSpy finished(dialog, &FileSystemDialog::finished);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(dialog->errorText(), QStringLiteral("Name cannot be \".\" or \"..\""));
    }

    void typeChoiceListsSelectableTypes()
    {
        FileSystemDialog *dialog = FileSystemDialog::show(host(), { QStringLiteral("New name"), {}, {}, true });
        QComboBox *types = dialog->typeChoice();
        QVERIFY(types);
        QStringList names;
        for (int i = 0; i < types->count(); ++i) {
            names << types->itemText(i);
        }
        QCOMPARE(names, QStringList({ "Markdown", "Text", "Image", "Test", "Video", "Notes", "Code" }));
        QCOMPARE(types->currentText(), QStringLiteral("Text"));
        // Its frame is styled, which takes the base style's arrow away: it shows one of its own.
        const QImage shown = types->grab().toImage();
        const QColor text = types->palette().color(QPalette::Text);
        int arrowPixels = 0;
        for (int y = 4; y < types->height() - 4; ++y) {
            for (int x = types->width() - 26; x < types->width() - 4; ++x) {
                const QColor pixel = shown.pixelColor(x * shown.devicePixelRatio(), y * shown.devicePixelRatio());
                const int distance = qAbs(pixel.red() - text.red()) + qAbs(pixel.green() - text.green())
                    + qAbs(pixel.blue() - text.blue());
                arrowPixels += distance < 60 ? 1 : 0;
            }
        }
        QVERIFY2(arrowPixels > 10, qPrintable(QString::number(arrowPixels)));

        FileSystemDialog *plain = FileSystemDialog::show(host(), { QStringLiteral("New name"), {}, {}, false });
        QCOMPARE(plain->typeChoice(), nullptr);
        QVERIFY(plain->findChildren<QComboBox *>().isEmpty());
    }

    void typeChoiceDecidesExtension_data()
    {
        QTest::addColumn<QString>("initialName");
        QTest::addColumn<QString>("shownType"); // empty: no selection
        QTest::addColumn<QString>("fieldText");
        QTest::addColumn<QString>("pick"); // type chosen in the drop-down, or empty
        QTest::addColumn<QString>("typed"); // replaces the field when set
        QTest::addColumn<QString>("result");

        QTest::newRow("note") << "notes.md"
                              << "Markdown"
                              << "notes"
                              << ""
                              << ""
                              << "notes.md";
        QTest::newRow("note as text") << "notes.md"
                                      << "Markdown"
                                      << "notes"
                                      << "Text"
                                      << ""
                                      << "notes.txt";
        QTest::newRow("jpg is an image") << "photo.jpg"
                                         << "Image"
                                         << "photo"
                                         << ""
                                         << ""
                                         << "photo.png";
        QTest::newRow("webm is a video") << "clip.webm"
                                         << "Video"
                                         << "clip"
                                         << ""
                                         << ""
                                         << "clip.mp4";
        QTest::newRow("json is code") << "data.json"
                                      << "Code"
                                      << "data"
                                      << ""
                                      << ""
                                      << "data.js";
        QTest::newRow("no selectable type") << "archive.zip"
                                            << ""
                                            << "archive"
                                            << ""
                                            << ""
                                            << "archive";
        QTest::newRow("no selectable type, picked") << "archive.zip"
                                                    << ""
                                                    << "archive"
                                                    << "Notes"
                                                    << ""
                                                    << "archive.ns";
        QTest::newRow("no dot") << "README"
                                << "Text"
                                << "README"
                                << ""
                                << ""
                                << "README.txt";
        QTest::newRow("only a leading dot") << ".env"
                                            << "Text"
                                            << ".env"
                                            << ""
                                            << ""
                                            << ".env.txt";
        QTest::newRow("last dot counts") << "a.tar.md"
                                         << "Markdown"
                                         << "a.tar"
                                         << ""
                                         << ""
                                         << "a.tar.md";
        QTest::newRow("typed") << ""
                               << "Text"
                               << ""
                               << "Notes"
                               << "My Notes"
                               << "My Notes.ns";
        QTest::newRow("typed with extension") << ""
                                              << "Text"
                                              << ""
                                              << "Notes"
                                              << "My Notes.ns"
                                              << "My Notes.ns";
        QTest::newRow("extension is case-sensitive") << ""
                                                     << "Text"
                                                     << ""
                                                     << "Markdown"
                                                     << "A.MD"
                                                     << "A.MD.md";
    }
    void typeChoiceDecidesExtension()
    {
        QFETCH(QString, initialName);
        QFETCH(QString, shownType);
        QFETCH(QString, fieldText);
        QFETCH(QString, pick);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        FileSystemDialog::Options options { QStringLiteral("New name"), {}, initialName, true };
        if (initialName.isEmpty()) {
            options.initialName.reset();
        }
        auto outcome = std::make_shared<Outcome<OptionalName>>();
        launch(host(), askFileName(host(), options, outcome));
        auto *dialog = host()->findChild<FileSystemDialog *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->field()->text(), fieldText);
        QCOMPARE(dialog->typeChoice()->currentText(), shownType);

        if (!pick.isEmpty()) {
            QTest::keyClicks(dialog->typeChoice(), pick);
            QCOMPARE(dialog->typeChoice()->currentText(), pick);
            QCOMPARE(dialog->field()->text(), fieldText); // choosing a type leaves the text alone
        }
        if (!typed.isEmpty()) {
            typeText(dialog->field(), typed);
        }
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(outcome->arrived);
        QCOMPARE(outcome->value, OptionalName(result));
    }
};

QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
