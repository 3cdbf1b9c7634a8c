/*
 * Checks the password cipher against fixed answers, by round trips and with other modes and keys,
 * and checks where its key comes from. The two helpers bind mode and key, so most tests differ in
 * the text alone. Stored passwords are compared in enciphered form, so a changed answer here would
 * lock out existing operators.
 */
#include "TestEnvironment.h"

#include "login/Encryption.h"

#include "platform/Ansi.h"
#include "platform/Error.h"
#include "platform/Settings.h"

#include <QTest>

namespace {
const QString kKey = QStringLiteral("MAPLEGROVEDUN");
QString encipher(const QString &text) { return Crypt_Text(QStringLiteral("E"), kKey, text); }
QString decipher(const QString &text) { return Crypt_Text(QStringLiteral("D"), kKey, text); }
} // namespace

class TestCrypt : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Known answers, worked out by hand from the chain, so the stored passwords keep matching.
    void knownAnswers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("enciphered");
        QTest::newRow("empty: the initial value alone") << "" << "A7";
        QTest::newRow("demo operator, a value below 16") << "demo123" << "A741E7 5382C191E";
        QTest::newRow("equal characters differ") << "aaaa" << "A744E4163B";
        QTest::newRow("15 characters give 32") << "ABCDEFGHIJKLMNO" << "A7A5A6B9B1B3BE54D34BD058F171F2 3";
        QTest::newRow("16 characters give 34") << "abcdefghijklmnop" << "A744E71B33DD 338EF F3CE3 53CE716D6";
        QTest::newRow("blanks inside are kept") << "my pass 1" << "A75890E01D3BE9 F60C7";
        QTest::newRow("code page above 127") << QStringLiteral("\u20ac\u00e9") << "A765 E";
        QTest::newRow("outside the code page counts as ?") << QStringLiteral("\u0416") << "A7AB";
    }
    void knownAnswers()
    {
        QFETCH(QString, text);
        QFETCH(QString, enciphered);
        QCOMPARE(encipher(text), enciphered);
        // One pair for the initial value and one for each character: 7 characters give 2 + 2 * 7 =
        // 16. A blank in the output counts as half of a pair, so trimming it would break the
        // length.
        QCOMPARE(encipher(text).size(), 2 + 2 * text.size());
    }

    // The chain runs modulo 255, so code 0 and code 255 encipher alike; every other code comes back.
    void roundTripOverTheCodePage()
    {
        QString all;
        for (int code = 1; code <= 255; ++code)
            all += platform::ansiChar(code);
        QCOMPARE(decipher(encipher(all)), all);
        for (int code = 1; code <= 255; ++code) {
            // Three equal characters put the same code at three places in the chain, where each
            // meets a different preceding value.
            const QString one(platform::ansiChar(code));
            QCOMPARE(decipher(encipher(one + one + one)), one + one + one);
        }
        // The loss happens on the way in: a character outside the code page comes back as a
        // question mark, its neighbour unchanged.
        QCOMPARE(decipher(encipher(QStringLiteral("\u0416x"))), QStringLiteral("?x"));
    }

    void otherModesAndKeys()
    {
        // An unknown mode gives an empty string and no error, and the mode is case-sensitive: "e"
        // is not "E".
        QCOMPARE(Crypt_Text(QStringLiteral("X"), kKey, QStringLiteral("abc")), QString());
        QCOMPARE(Crypt_Text(QStringLiteral("e"), kKey, QStringLiteral("abc")), QString());
        QCOMPARE(Crypt_Text(QStringLiteral("E"), QStringLiteral("KEY"), QStringLiteral("pass")), QStringLiteral("A753F13CE4"));
        try {
            Crypt_Text(QStringLiteral("E"), QString(), QStringLiteral("abc"));
            // Reached only when no error was thrown. An empty key must raise error 5 rather than
            // return text.
            QFAIL("an empty key enciphered");
        } catch (const platform::Error &e) {
            QCOMPARE(e.number(), 5L);
        }
    }

    void keyComesFromTheLibrarySettings()
    {
        TestEnvironment env;
        // Nothing is stored yet, so this is the built-in default. The second read must see the
        // saved value, which rules out a key cached at the first call.
        QCOMPARE(CipherKey(), kKey);
        platform::SaveSetting(QStringLiteral("Quorvel Log-In"), QStringLiteral("Security"), QStringLiteral("CipherKey"),
                              QStringLiteral("KEY"));
        QCOMPARE(CipherKey(), QStringLiteral("KEY"));
    }
};

QTEST_GUILESS_MAIN(TestCrypt)
#include "tst_crypt.moc"
