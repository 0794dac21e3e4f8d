#include "services/PasswordCipher.h"
#include "common/TestSupport.h"
#include "models/AppConfig.h"
#include "services/AppConfigService.h"
#include "services/PasswordSettings.h"

#include <QtTest>

using namespace quillbay;

namespace {
// The test environment's key and IV (set for every test executable).
const char *const TestKey = "Wq4$Tz8!Hn3&Bd6*Gf1^Ys7%Lc2+Pv5=";
const char *const TestIv = "Rb2%Xe7&Uo4!Ja9";

/** Sets the two variables for the life of the object and restores the test values after. */
class SecretsOverride
{
public:
    SecretsOverride(const QByteArray &key, const QByteArray &iv)
    {
        qputenv("QUILLBAY_PASSWORD_KEY", key);
        qputenv("QUILLBAY_PASSWORD_IV", iv);
    }
    ~SecretsOverride()
    {
        qputenv("QUILLBAY_PASSWORD_KEY", TestKey);
        qputenv("QUILLBAY_PASSWORD_IV", TestIv);
    }
    SecretsOverride(const SecretsOverride &) = delete;
    SecretsOverride &operator=(const SecretsOverride &) = delete;
};
} // namespace

/*
 * The expected texts were produced with the OpenSSL command line from the PKCS#7-padded bytes:
 *   openssl enc -aes-256-ctr -K 57713424547a3821486e33264264362a4766315e597337254c63322b5076353d \
 *       -iv 5262322558653726556f34214a613900 | base64
 * (the key's 32 bytes; the IV's 15 bytes followed by one zero byte).
 */
class PasswordCipherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(qgetenv("QUILLBAY_PASSWORD_KEY"), QByteArray(TestKey));
        QCOMPARE(qgetenv("QUILLBAY_PASSWORD_IV"), QByteArray(TestIv));
    }

    void matchesOpenSsl_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("stored");
        QTest::newRow("short") << "secret"
                               << "r7W/8WteY5wQBkkFqSjCNQ==";
        QTest::newRow("15 bytes: one pad byte") << "fifteen-bytes!!"
                                                << "urm692tPB7t4dTdq0APpPg==";
        QTest::newRow("16 bytes: a whole pad block") << "sixteen bytes!!!"
                                                     << "r7mk92tPB7Z4dTdq0APpHsuTk4/nRdw6a5EIU0lyM+4=";
        QTest::newRow("non-ASCII") << QStringLiteral("pässwörd€ 🔑") << "rBN48H1dqiBoaKGNDwI4oE8SjZH5W8IkdY8WTVdsLfA=";
        QTest::newRow("three counter blocks") << "a token that spans three counter blocks!"
                                              << "vfCo7GVPB7ZuZCJ7g1G4XrXwo+ufJ6lPW+J3NjcWRoxchW6rNbxXfoSUM0Oh5gZ6";
    }

    void matchesOpenSsl()
    {
        QFETCH(QString, password);
        QFETCH(QString, stored);
        test::ConsoleCapture console;
        QCOMPARE(AppConfigService::encryptPassword(password), stored);
        QCOMPARE(AppConfigService::decryptPassword(stored), password);
        QCOMPARE(console.lines(), QStringList());
    }

    void roundTripsAndLengths_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("base64Length");
        QTest::newRow("one byte") << "x" << 24;
        QTest::newRow("15 bytes") << "123456789012345" << 24;
        QTest::newRow("16 bytes") << "1234567890123456" << 44;
        // 8 two-byte characters are 16 UTF-8 bytes: the length counts bytes, not characters.
        QTest::newRow("16 UTF-8 bytes") << QStringLiteral("éééééééé") << 44;
        QTest::newRow("CJK and emoji") << QStringLiteral("密码🔐パスワード") << 44;
        QTest::newRow("spaces and quotes") << QStringLiteral(" \"quoted\" \\ ") << 24;
        QTest::newRow("long") << QString(100, QLatin1Char('p')) << 152;
    }

    void roundTripsAndLengths()
    {
        QFETCH(QString, password);
        QFETCH(int, base64Length);
        const QString stored = AppConfigService::encryptPassword(password);
        QCOMPARE(stored.size(), base64Length);
        QVERIFY(stored != password);
        QCOMPARE(AppConfigService::decryptPassword(stored), password);
    }

    void emptyTextMapsToItself()
    {
        test::ConsoleCapture console;
        QCOMPARE(AppConfigService::encryptPassword(QString()), QString());
        QCOMPARE(AppConfigService::decryptPassword(QString()), QString());
        QCOMPARE(console.lines(), QStringList());
    }

    void padBlockOnlyDecryptsToEmpty()
    {
        // Sixteen bytes of value 16: valid padding around nothing.
        QCOMPARE(AppConfigService::decryptPassword("zMDMkx46eYYKHFMfszLYLw=="), QString());
    }

    void rejectsBadStoredText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not Base64") << "not base64!"
                                    << "not valid Base64";
        QTest::newRow("inner space") << "r7W/8Wte Y5wQBkkFqSjCNQ=="
                                     << "not valid Base64";
        QTest::newRow("non-ASCII") << QStringLiteral("r7W/8WteY5wQBkkFqSjCNQ=é") << "not valid Base64";
        QTest::newRow("5 bytes") << "r7iz8Xo="
                                 << "16-byte blocks";
        QTest::newRow("pad byte zero") << "prWu7C5aCPI6bjp7xgzmPw=="
                                       << "Invalid or corrupted pad block";
        QTest::newRow("pad byte 17") << "rLG4o3pFBrZ2bTFoxgzmLg=="
                                     << "Invalid or corrupted pad block";
        QTest::newRow("pad bytes differ") << "sbmk5moKGfd+aCphxAzJPQ=="
                                          << "Invalid or corrupted pad block";
        QTest::newRow("token stored unencrypted") << "eyJhbGciOiJIUzI1NiJ9"
                                                  << "16-byte blocks";
    }

    void rejectsBadStoredText()
    {
        QFETCH(QString, stored);
        QFETCH(QString, reason);
        test::ConsoleCapture console;
        QCOMPARE(AppConfigService::decryptPassword(stored), QString());
        const QStringList lines = console.linesStartingWith("Decryption error: ");
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(reason), qPrintable(lines.first()));
        QCOMPARE(console.lines().size(), 1);
    }

    void invalidUtf8BecomesReplacementCharacter()
    {
        // "ab", the byte 0xFF, then thirteen pad bytes of value 13.
        QCOMPARE(AppConfigService::decryptPassword("vbIjjgMnZJsXAU4Cri/FMg=="), QStringLiteral("ab\uFFFD"));
    }

    void explicitSecretsMatchTheSettings()
    {
        const PasswordSecrets secrets { QByteArray(TestKey), QByteArray(TestIv) };
        const QByteArray encrypted = PasswordCipher::encryptBytes("secret", secrets);
        QCOMPARE(encrypted.toBase64(), QByteArray("r7W/8WteY5wQBkkFqSjCNQ=="));
        QCOMPARE(PasswordCipher::decryptBytes(encrypted, secrets), QByteArray("secret"));
        // Another key gives another text, and the original does not come back with it.
        const PasswordSecrets other { QByteArray(32, 'k'), QByteArray(TestIv) };
        QVERIFY(PasswordCipher::encryptBytes("secret", other) != encrypted);
    }

    void notConfiguredFailsQuietly_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("iv");
        QTest::newRow("key too short") << QByteArray(31, 'k') << QByteArray(TestIv);
        QTest::newRow("key too long") << QByteArray(33, 'k') << QByteArray(TestIv);
        QTest::newRow("IV of 16") << QByteArray(TestKey) << QByteArray(16, 'v');
        QTest::newRow("empty key") << QByteArray() << QByteArray(TestIv);
        QTest::newRow("non-ASCII key") << QStringLiteral("é").toUtf8() + QByteArray(30, 'k') << QByteArray(TestIv);
        QTest::newRow("control character") << QByteArray(31, 'k') + '\n' << QByteArray(TestIv);
    }

    void notConfiguredFailsQuietly()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, iv);
        SecretsOverride override(key, iv);
        test::ConsoleCapture console;
        QCOMPARE(AppConfigService::encryptPassword("secret"), QString());
        QCOMPARE(AppConfigService::decryptPassword("r7W/8WteY5wQBkkFqSjCNQ=="), QString());
        QCOMPARE(console.linesStartingWith("Encryption error: ").size(), 1);
        QCOMPARE(console.linesStartingWith("Decryption error: ").size(), 1);
        QVERIFY(console.lines().join('\n').contains("not configured"));
        // The secret itself never reaches the console.
        QVERIFY(!console.lines().join('\n').contains(QString::fromUtf8(key.isEmpty() ? QByteArray("\x01") : key)));
    }

    void otherKeyCannotReadStoredPassword()
    {
        SecretsOverride override(QByteArray(32, 'k'), QByteArray(TestIv));
        test::ConsoleCapture console;
        // Under this key the decrypted bytes do not end in valid padding.
        QCOMPARE(AppConfigService::decryptPassword("r7W/8WteY5wQBkkFqSjCNQ=="), QString());
        QCOMPARE(console.linesStartingWith("Decryption error: ").size(), 1);
    }
};

QTEST_GUILESS_MAIN(PasswordCipherTest)
#include "PasswordCipherTest.moc"
