#include "services/PasswordSettings.h"
#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "services/PasswordCipher.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

using namespace quillbay;

/** The key file of the installation, with the environment variables unset. */
class PasswordSettingsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    static void expectPrintable(const QByteArray &value, int length)
    {
        QCOMPARE(value.size(), length);
        for (const char c : value) {
            QVERIFY2(c > ' ' && c <= '~', value.constData());
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Test mode plus a temporary home: nothing here touches the real configuration folder.
        qputenv("HOME", m_home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(QStringLiteral("PasswordSettingsTest"));
        qunsetenv("QUILLBAY_PASSWORD_KEY");
        qunsetenv("QUILLBAY_PASSWORD_IV");
        QVERIFY(PasswordSettings::keyFilePath().startsWith(m_home.path()));
    }

    void init() { QFile::remove(PasswordSettings::keyFilePath()); }

    void keyFileIsCreatedOnFirstUse()
    {
        const QString path = PasswordSettings::keyFilePath();
        QVERIFY(!QFile::exists(path));

        const PasswordSecrets first = PasswordSettings::load();
        QVERIFY(QFile::exists(path));
        expectPrintable(first.key, 32);
        expectPrintable(first.iv, 15);

        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QFileDevice::Permissions mode = QFile::permissions(path);
        QVERIFY(mode.testFlag(QFileDevice::ReadOwner) && mode.testFlag(QFileDevice::WriteOwner));
        QVERIFY(!(mode & others));
        QVERIFY(!mode.testFlag(QFileDevice::ExeOwner));

        // Later uses read the same values back.
        const PasswordSecrets again = PasswordSettings::load();
        QCOMPARE(again.key, first.key);
        QCOMPARE(again.iv, first.iv);

        // And they work as cipher settings.
        test::ConsoleCapture console;
        const QString stored = PasswordCipher::encrypt(QStringLiteral("pässword"));
        QVERIFY(!stored.isEmpty());
        QCOMPARE(PasswordCipher::decrypt(stored), QStringLiteral("pässword"));
        QCOMPARE(console.lines(), QStringList());
    }

    void everyInstallationGetsItsOwnKey()
    {
        const PasswordSecrets first = PasswordSettings::load();
        QFile::remove(PasswordSettings::keyFilePath());
        const PasswordSecrets second = PasswordSettings::load();
        QVERIFY(first.key != second.key);
        QVERIFY(first.iv != second.iv);
    }

    void brokenKeyFileIsKeptAndNotUsed_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("key=abc");
        QTest::newRow("not an object") << QByteArray("[]");
        QTest::newRow("key too short") << QByteArray(R"({"key":"short","iv":"Rb2%Xe7&Uo4!Ja9"})");
        QTest::newRow("IV missing") << QByteArray(R"({"key":"Wq4$Tz8!Hn3&Bd6*Gf1^Ys7%Lc2+Pv5="})");
        QTest::newRow("IV a number") << QByteArray(R"({"key":"Wq4$Tz8!Hn3&Bd6*Gf1^Ys7%Lc2+Pv5=","iv":15})");
    }

    void brokenKeyFileIsKeptAndNotUsed()
    {
        QFETCH(QByteArray, content);
        const QString path = PasswordSettings::keyFilePath();
        test::writeTestFile(path, content);

        QVERIFY_THROWS_EXCEPTION(Exception, PasswordSettings::load());
        test::ConsoleCapture console;
        QCOMPARE(PasswordCipher::encrypt(QStringLiteral("secret")), QString());
        QCOMPARE(console.linesStartingWith("Encryption error: ").size(), 1);
        // Replacing it would make every password stored with it unreadable for good.
        QCOMPARE(test::readTestFile(path), content);
    }

    void parsingKeyFileContent_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("valid");
        QTest::newRow("key and IV") << QByteArray(
            R"({"key":"Wq4$Tz8!Hn3&Bd6*Gf1^Ys7%Lc2+Pv5=","iv":"Rb2%Xe7&Uo4!Ja9"})")
                                    << true;
        QTest::newRow("unknown members ignored")
            << QByteArray(R"({"v":2,"key":"Wq4$Tz8!Hn3&Bd6*Gf1^Ys7%Lc2+Pv5=","iv":"Rb2%Xe7&Uo4!Ja9"})") << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("not JSON") << QByteArray("key=abc") << false;
        QTest::newRow("not an object") << QByteArray(R"(["Wq4$Tz8!Hn3&Bd6*Gf1^Ys7%Lc2+Pv5="])") << false;
        QTest::newRow("key null") << QByteArray(R"({"key":null,"iv":"Rb2%Xe7&Uo4!Ja9"})") << false;
        QTest::newRow("IV too long") << QByteArray(
            R"({"key":"Wq4$Tz8!Hn3&Bd6*Gf1^Ys7%Lc2+Pv5=","iv":"Rb2%Xe7&Uo4!Ja9x"})")
                                     << false;
        QTest::newRow("key not ASCII") << QByteArray(
            "{\"key\":\"\u00e9q4$Tz8!Hn3&Bd6*Gf1^Ys7%Lc2+Pv5=\",\"iv\":\"Rb2%Xe7&Uo4!Ja9\"}")
                                       << false;
        QTest::newRow("nested 100,000 deep")
            << QByteArray("[").repeated(100000) + QByteArray("]").repeated(100000) << false;
    }

    void parsingKeyFileContent()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, valid);
        try {
            const PasswordSecrets secrets = PasswordSettings::parseKeyFile(content, QStringLiteral("/etc/key.json"));
            QVERIFY(valid);
            QCOMPARE(secrets.key, QByteArray("Wq4$Tz8!Hn3&Bd6*Gf1^Ys7%Lc2+Pv5="));
            QCOMPARE(secrets.iv, QByteArray("Rb2%Xe7&Uo4!Ja9"));
        } catch (const Exception &error) {
            QVERIFY2(!valid, qPrintable(error.message()));
            // One message for every fault of the form, and never the values it holds.
            QCOMPARE(error.message(),
                QStringLiteral("Password key is not configured: /etc/key.json does not hold a valid key and IV"));
            QCOMPARE(error.kind(), ErrorKind::InvalidInput);
        }
    }

    void environmentWinsOverTheKeyFile()
    {
        const PasswordSecrets fromFile = PasswordSettings::load();
        qputenv("QUILLBAY_PASSWORD_KEY", "Wq4$Tz8!Hn3&Bd6*Gf1^Ys7%Lc2+Pv5=");
        qputenv("QUILLBAY_PASSWORD_IV", "Rb2%Xe7&Uo4!Ja9");
        const PasswordSecrets fromEnvironment = PasswordSettings::load();
        QCOMPARE(fromEnvironment.key, QByteArray("Wq4$Tz8!Hn3&Bd6*Gf1^Ys7%Lc2+Pv5="));
        QCOMPARE(fromEnvironment.iv, QByteArray("Rb2%Xe7&Uo4!Ja9"));
        QVERIFY(fromEnvironment.key != fromFile.key);

        // Values of the wrong length are "not configured", never a silent fall-back to the file.
        qputenv("QUILLBAY_PASSWORD_IV", "too short");
        QVERIFY_THROWS_EXCEPTION(Exception, PasswordSettings::load());
        qunsetenv("QUILLBAY_PASSWORD_IV");
        QVERIFY_THROWS_EXCEPTION(Exception, PasswordSettings::load());

        qunsetenv("QUILLBAY_PASSWORD_KEY");
        QCOMPARE(PasswordSettings::load().key, fromFile.key);
    }
};

QTEST_GUILESS_MAIN(PasswordSettingsTest)
#include "PasswordSettingsTest.moc"
