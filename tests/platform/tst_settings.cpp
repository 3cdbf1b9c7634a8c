/*
 * Checks the settings store, which keeps an INI file for each application, and the protection of
 * texts with a key file in the same folder. Each test body makes a TestEnvironment first and works
 * in the folder it supplies. Values must come back unchanged, a missing value must stay distinct
 * from an empty one, and a write that fails must surface as an Error. The failure tests provoke
 * this with a size limit, with file modes and with a plain file where a folder is needed.
 */
#include "FileSizeLimit.h"
#include "TestEnvironment.h"

#include "platform/DataProtection.h"
#include "platform/Error.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

using namespace platform;

class TestSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valuesRoundTripExactly_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "ZEV_LAB";
        QTest::newRow("empty") << "";
        QTest::newRow("comma list") << "a, b";
        QTest::newRow("comma tight") << "a,b,c";
        QTest::newRow("semicolon") << "x;y";
        QTest::newRow("quotes") << "\"quoted\" and 'single'";
        QTest::newRow("leading and trailing blanks") << "  padded  ";
        QTest::newRow("template") << "<LN>^<FN>^<MN>";
        QTest::newRow("backslashes") << "C:\\lab\\out\\";
        QTest::newRow("equals and hash") << "a=b #c";
        QTest::newRow("line break") << "first\r\nsecond";
        // The literal is split before the "a" because a hex escape takes in as many hex digits as
        // follow; joined, the "a" would become part of the escape.
        QTest::newRow("non-latin") << QString::fromUtf8("Pe\xC3\xB1" "a \xE2\x82\xAC");
        QTest::newRow("formula") << "If IsNull(Lab(\"Doctor\")) Then FormatElement = \"\" Else FormatElement = Lab(\"Doctor\")";
    }
    void valuesRoundTripExactly()
    {
        QFETCH(QString, value);
        TestEnvironment env;
        SaveSetting(QStringLiteral("Quorvel"), QStringLiteral("PID"), QStringLiteral("PxName"), value);
        // The default differs from each value in the table, so a lost entry shows up as "dflt".
        // For the "empty" row this also proves that a stored empty text is not replaced by the
        // default.
        QCOMPARE(GetSetting(QStringLiteral("Quorvel"), QStringLiteral("PID"), QStringLiteral("PxName"), QStringLiteral("dflt")), value);
        // A new reader of the file (another process, a later run) sees the same.
        QCOMPARE(ReadSetting(QStringLiteral("Quorvel"), QStringLiteral("PID"), QStringLiteral("PxName")).value(), value);
    }

    void missingIsToldFromEmpty()
    {
        TestEnvironment env;
        // ReadSetting answers with an optional: no value means that the key is absent, while
        // GetSetting covers that case with the caller's default.
        QVERIFY(!ReadSetting(QStringLiteral("Quorvel"), QStringLiteral("MSH"), QStringLiteral("HL7Version")));
        QCOMPARE(GetSetting(QStringLiteral("Quorvel"), QStringLiteral("MSH"), QStringLiteral("HL7Version"), QStringLiteral("2.3")),
                 QStringLiteral("2.3"));
        SaveSetting(QStringLiteral("Quorvel"), QStringLiteral("MSH"), QStringLiteral("HL7Version"), QString());
        // Once saved, an empty text is a present value, so the optional is filled and the default
        // "2.3" no longer applies.
        QCOMPARE(ReadSetting(QStringLiteral("Quorvel"), QStringLiteral("MSH"), QStringLiteral("HL7Version")), std::optional<QString>(QString()));
        QCOMPARE(GetSetting(QStringLiteral("Quorvel"), QStringLiteral("MSH"), QStringLiteral("HL7Version"), QStringLiteral("2.3")), QString());
    }

    void applicationsAreFilesOfTheirOwnAndDeleteRemoves()
    {
        TestEnvironment env;
        SaveSetting(QStringLiteral("PELMOR Current User"), QStringLiteral("Connection"), QStringLiteral("Server"), QStringLiteral("LAB1"));
        // Same section and key under another application: were the two stores mixed, the read
        // below would give "other" instead of "LAB1".
        SaveSetting(QStringLiteral("Quorvel"), QStringLiteral("Connection"), QStringLiteral("Server"), QStringLiteral("other"));
        QVERIFY(QFileInfo::exists(env.settingsFolder() + QStringLiteral("/PELMOR Current User.ini")));
        QCOMPARE(GetSetting(QStringLiteral("PELMOR Current User"), QStringLiteral("Connection"), QStringLiteral("Server")), QStringLiteral("LAB1"));
        DeleteSetting(QStringLiteral("PELMOR Current User"), QStringLiteral("Connection"), QStringLiteral("Server"));
        QVERIFY(!ReadSetting(QStringLiteral("PELMOR Current User"), QStringLiteral("Connection"), QStringLiteral("Server")));
        QCOMPARE(GetSetting(QStringLiteral("Quorvel"), QStringLiteral("Connection"), QStringLiteral("Server")), QStringLiteral("other"));
        SaveSetting(QStringLiteral("Quorvel"), QStringLiteral("Flavor"), QStringLiteral("Mocha"), QStringLiteral("1"));
        // Without a key the delete takes the whole section, so Mocha goes although it is not
        // named.
        DeleteSetting(QStringLiteral("Quorvel"), QStringLiteral("Flavor"));
        QVERIFY(!ReadSetting(QStringLiteral("Quorvel"), QStringLiteral("Flavor"), QStringLiteral("Mocha")));
    }

    // A delete that the disk has no room to write is reported, and the store stays whole: it is
    // not cut short.
    void aDeleteWithoutRoomKeepsTheStore()
    {
        TestEnvironment env;
        QList<Setting> many;
        for (int i = 0; i < 20; ++i)
            many.append({QStringLiteral("Connection"), QStringLiteral("Key%1").arg(i), QStringLiteral("value %1").arg(i)});
        // The values alone come to 10 x 7 + 10 x 8 = 150 characters, and to 143 without Key0, so
        // the store cannot be written again within the limit of 100 set below.
        SaveSettings(QStringLiteral("Quorvel"), many);
        QFile file(settingsFile(QStringLiteral("Quorvel")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        {
            FileSizeLimit full(100);
            QVERIFY_THROWS_EXCEPTION(Error, DeleteSetting(QStringLiteral("Quorvel"), QStringLiteral("Connection"), QStringLiteral("Key0")));
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // A failed delete must not leave a partly written helper file beside the store either.
        QCOMPARE(QDir(env.settingsFolder()).entryList(QDir::Files), QStringList{QStringLiteral("Quorvel.ini")});
    }

    void aStoreThatCannotBeWrittenIsReported()
    {
        // Root is not held back by permission bits, so the save below would succeed and the test
        // would fail for no reason.
        if (geteuid() == 0)
            QSKIP("root writes through file modes");
        TestEnvironment env;
        SaveSetting(QStringLiteral("Quorvel"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1"));
        QFile::setPermissions(settingsFile(QStringLiteral("Quorvel")), QFile::ReadOwner);
        // Both ways of saving are closed: the file's mode stops writing in place, and a folder
        // without write permission stops creating a new file or renaming one over the old.
        QFile::setPermissions(env.settingsFolder(), QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY_THROWS_EXCEPTION(Error, SaveSetting(QStringLiteral("Quorvel"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("2")));
        // Entries of a folder can be removed only while it is writable, so the permission is given
        // back before the environment is torn down.
        QFile::setPermissions(env.settingsFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void aFileInTheWayIsReported()
    {
        TestEnvironment env;
        // The store's folder is a plain file: nothing can be saved under it.
        QFile blocker(env.folder() + QStringLiteral("/blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // No folder can be created below a regular file, whatever the user's rights, so this
        // failure needs no skip for root.
        setSettingsFolder(blocker.fileName() + QStringLiteral("/config"));
        QVERIFY_THROWS_EXCEPTION(Error, SaveSetting(QStringLiteral("Quorvel"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1")));
    }

    void protectedTextsComeBackAndHideTheSecret()
    {
        TestEnvironment env;
        const QString secret = QStringLiteral("s3cr;et'}\"");
        const QString stored = protect(secret);
        QVERIFY(!stored.contains(QStringLiteral("s3cr")));
        // Decoding skips characters foreign to Base64, so a successful decode proves little; only
        // equality after encoding again shows that the stored text is pure Base64.
        QCOMPARE(QByteArray::fromBase64(stored.toLatin1()).toBase64(), stored.toLatin1());  // Base64
        QCOMPARE(unprotect(stored), secret);
        QVERIFY(protect(secret) != stored);  // a new nonce each time
        QCOMPARE(unprotect(protect(QString())), QString());

        const QString key = env.settingsFolder() + QStringLiteral("/protect.key");
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(key).constData(), &st), 0);
        // The mask drops the file type bits; what is left must be read and write for the owner and
        // nothing for group or others.
        QCOMPARE(st.st_mode & 0777, 0600u);
    }

    void valuesThatDoNotUnprotectStandAsTheyAre_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain password") << "sa_password";
        QTest::newRow("empty") << "";
        // Well-formed Base64 gets past the decoding step, so this row fails only when the content
        // is opened.
        QTest::newRow("base64 of something else") << "aGVsbG8gd29ybGQ=";
        QTest::newRow("not base64") << "***";
    }
    void valuesThatDoNotUnprotectStandAsTheyAre()
    {
        QFETCH(QString, stored);
        TestEnvironment env;
        // A text that cannot be opened is handed back unchanged and without an error, so callers
        // can pass values that were stored in the clear.
        QCOMPARE(unprotect(stored), stored);
    }

    void anotherUsersKeyDoesNotOpenIt()
    {
        TestEnvironment env;
        const QString stored = protect(QStringLiteral("pw"));
        QFile::remove(env.settingsFolder() + QStringLiteral("/protect.key"));
        QCOMPARE(unprotect(stored), stored);  // a fresh key cannot open it
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
