#include "app/Application.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QtTest>

using namespace quillbay;

/**
 * Runs with a German environment (LANG and LC_ALL, set by tests/CMakeLists.txt): after the
 * application's start the default locale is English (United States) all the same.
 */
class LocaleStartUpTest : public QObject
{
    Q_OBJECT

public:
    explicit LocaleStartUpTest(int startExitCode)
        : m_startExitCode(startExitCode)
    {
    }

private:
    int m_startExitCode;

private Q_SLOTS:
    void environmentAsksForGerman()
    {
        // Without this the test below could not tell a fixed locale from the environment's own.
        QCOMPARE(QLocale::system().name(), QStringLiteral("de_DE"));
        QCOMPARE(m_startExitCode, 0);
    }

    void defaultLocaleIsUnitedStatesEnglish()
    {
        const QLocale locale;
        QCOMPARE(locale.name(), QStringLiteral("en_US"));
        QCOMPARE(locale.language(), QLocale::English);
        QCOMPARE(locale.territory(), QLocale::UnitedStates);
    }

    void textsTakeTheUnitedStatesForm_data()
    {
        QTest::addColumn<QString>("formatted");
        QTest::addColumn<QString>("expected");
        const QLocale locale;
        QTest::newRow("decimal and group separators") << locale.toString(1234567.5, 'f', 1) << "1,234,567.5";
        QTest::newRow("integer") << locale.toString(-48000) << "-48,000";
        QTest::newRow("short date") << locale.toString(QDate(2024, 5, 1), QLocale::ShortFormat) << "5/1/24";
        QTest::newRow("month name") << locale.monthName(3) << "March";
        QTest::newRow("argument numbers") << QStringLiteral("%L1").arg(2500.25) << "2,500.25";
    }

    void textsTakeTheUnitedStatesForm()
    {
        QFETCH(QString, formatted);
        QFETCH(QString, expected);
        QCOMPARE(formatted, expected);
    }
};

int main(int argc, char *argv[])
{
    // The application's own entry point, as main() calls it; "--version" ends it before it needs a
    // window, and the locale it chose stays the process's default.
    char program[] = "quillbay";
    char version[] = "--version";
    char *arguments[] = { program, version, nullptr };
    int count = 2;
    const int startExitCode = runQuillbay(count, arguments);

    QApplication app(argc, argv);
    LocaleStartUpTest test(startExitCode);
    return QTest::qExec(&test, argc, argv);
}

#include "LocaleStartUpTest.moc"
