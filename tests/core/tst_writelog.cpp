/*
 * Checks the log writer byte by byte: which file a record goes to, how the record is laid out and
 * when nothing is written. Each test works in the program folder of its own environment, so the
 * files found there are those the test caused. Records are appended, and the type number selects
 * the file as well as appearing in the record.
 */
#include "TestEnvironment.h"

#include "core/WriteLog.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestWriteLog : public QObject {
    Q_OBJECT

    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    // Pins the whole layout. The hour has no leading zero and is followed by AM or PM, and a line
    // of 81 equals signs closes the record.
    void aRecordByteForByte()
    {
        TestEnvironment env;
        platform::setFixedNow(QDateTime(QDate(2026, 12, 25), QTime(9, 5, 7)));
        WriteLog(QStringLiteral("QUORVEL"), QStringLiteral("QUORVEL is now ready for communication..."), LogError,
                 QStringLiteral("QUORVEL"), QStringLiteral("LAB"));
        const QByteArray expected = "Sender: QUORVEL\r\n"
                                    "Receiver: LAB\r\n"
                                    "Type: 3\r\n"
                                    "Socket: QUORVEL\r\n"
                                    "Date / Time: 12/25/2026 9:05:07 AM\r\n"
                                    "Description: \r\n"
                                    "\r\n"
                                    "QUORVEL is now ready for communication...\r\n"
                                    + QByteArray(81, '=') + "\r\n";
        QCOMPARE(read(env.programFolder() + QStringLiteral("/Quorvel_Error_Log.log")), expected);

        // A second record is appended right behind the first; midnight shows the date alone.
        platform::setFixedNow(QDateTime(QDate(2026, 12, 26), QTime(0, 0, 0)));
        // At exactly midnight the time is left out, so anything that reads the log must accept a
        // date standing alone.
        WriteLog(QStringLiteral("S"), QStringLiteral("x"), LogError, QStringLiteral("K"), QStringLiteral("R"));
        const QByteArray both = read(env.programFolder() + QStringLiteral("/Quorvel_Error_Log.log"));
        QVERIFY(both.startsWith(expected));
        QVERIFY(both.mid(expected.size()).startsWith("Sender: S\r\nReceiver: R\r\nType: 3\r\nSocket: K\r\nDate / Time: 12/26/2026\r\n"));
    }

    // Types 1 to 3 have files of their own. Every other number tested, 0 and 99 included, lands in
    // the general log, and the record still shows the number as given.
    void typesChooseTheFile_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("file");
        QTest::newRow("1") << 1 << "Quorvel_Request_Log.log";
        QTest::newRow("2") << 2 << "Quorvel_Result_Log.log";
        QTest::newRow("3") << 3 << "Quorvel_Error_Log.log";
        QTest::newRow("4") << 4 << "Quorvel_Log.log";
        QTest::newRow("0") << 0 << "Quorvel_Log.log";
        QTest::newRow("99") << 99 << "Quorvel_Log.log";
    }
    void typesChooseTheFile()
    {
        QFETCH(int, type);
        QFETCH(QString, file);
        TestEnvironment env;
        WriteLog(QStringLiteral("S"), QStringLiteral("t"), type, QStringLiteral("K"), QStringLiteral("R"));
        // Comparing the whole listing also shows that no second log file was created.
        QCOMPARE(QDir(env.programFolder()).entryList(QDir::Files), QStringList{file});
        QVERIFY(read(env.programFolder() + QLatin1Char('/') + file).contains("Type: " + QByteArray::number(type) + "\r\n"));
    }

    // Blanks alone count as no text. The check is that not even an empty file appears.
    void blankTextsWriteNothing()
    {
        TestEnvironment env;
        WriteLog(QStringLiteral("S"), QStringLiteral("   "), LogError, QStringLiteral("K"), QStringLiteral("R"));
        WriteLog(QStringLiteral("S"), QString(), LogGeneral, QStringLiteral("K"), QStringLiteral("R"));
        QVERIFY(QDir(env.programFolder()).entryList(QDir::Files).isEmpty());
        // The counterpart: one visible character is enough for a record, which shows that the
        // emptiness above did not come from the setup.
        WriteLog(QStringLiteral("S"), QStringLiteral("."), LogGeneral, QStringLiteral("K"), QStringLiteral("R"));
        QCOMPARE(QDir(env.programFolder()).entryList(QDir::Files).size(), 1);
    }

    void textLinesAndCodePageAreKept()
    {
        TestEnvironment env;
        // The text ends with its own line break, which is kept. Together with the one the record
        // adds, this gives an empty line before the equals signs.
        WriteLog(QStringLiteral("S"), QStringLiteral("MSH|^~\\&\r\nPID|1||Pe\u00f1a\r\n"), LogResult, QStringLiteral("K"),
                 QStringLiteral("R"));
        const QByteArray text = read(env.programFolder() + QStringLiteral("/Quorvel_Result_Log.log"));
        QVERIFY(text.contains("Description: \r\n\r\nMSH|^~\\&\r\nPID|1||Pe\xF1" "a\r\n\r\n" + QByteArray(81, '=') + "\r\n"));
    }

    void anUnwritableFileDoesNotThrow()
    {
        TestEnvironment env;
        // Opening a folder for writing fails for any user, whereas removed permissions would not
        // stop a privileged one.
        QDir(env.programFolder()).mkdir(QStringLiteral("Quorvel_Error_Log.log"));  // a folder in the file's place
        // There is nothing to compare: the test passes if the call returns, because an exception
        // leaving it would fail the test.
        WriteLog(QStringLiteral("S"), QStringLiteral("lost"), LogError, QStringLiteral("K"), QStringLiteral("R"));
    }
};

QTEST_GUILESS_MAIN(TestWriteLog)
#include "tst_writelog.moc"
