/*
 * Writes, deletes and looks up message files in real folders and compares names, bytes and
 * reports. Each test builds a Folders object first, which points the global folder settings at its
 * own folders and stops the clock; the test then alters a global where its case needs it. Request
 * files carry the caller's name and may be replaced, while result files add the time and a counter
 * so that none is overwritten. Outcomes are read from three places: the folder itself, the
 * recorded activity window and the error log.
 */
#include "ActivityRecorder.h"
#include "LogText.h"
#include "TestEnvironment.h"

#include "core/ProgramSettings.h"
#include "core/WriteLog.h"
#include "core/modFiles.h"
#include "platform/Ansi.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTest>

namespace {
// A file that cannot be opened gives an empty array, so a comparison with expected content fails
// instead of stopping the run. The file is opened without text mode, which keeps CR LF visible to
// the comparison.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Everything in a folder, hidden files included: no temporary file may be left behind.
QStringList everything(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// A test's folders: requests and results beside the program folder.
struct Folders {
    // The environment must stay the first member: members are built in the order of their
    // declaration, and both folder paths ask it for its folder.
    TestEnvironment env;
    ActivityRecorder window;
    QString requests = env.folder() + QStringLiteral("/requests");
    QString results = env.folder() + QStringLiteral("/results");
    Folders()
    {
        QDir().mkpath(requests);
        QDir().mkpath(results);
        strRequestDir = requests;
        strResultDir = results;
        // These settings are globals that outlive a test. The file mode test leaves bolFileMode
        // on, so every test sets both flags anew here.
        bolFileMode = false;
        bolAutoReconnect = false;
        // The stopped clock makes result names predictable: 5 January 2026, 09:07:03 appears in
        // them as 01052026090703, month first.
        platform::setFixedNow(QDateTime(QDate(2026, 1, 5), QTime(9, 7, 3)));
    }
};
} // namespace

class TestFileWriters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The second message is shorter than the first, so any bytes left over from the earlier file
    // would show in the comparison.
    void anOrderReplacesItsEarlierFile()
    {
        Folders f;
        QVERIFY(WriteRequestFile(QStringLiteral("MSH|first\rPID|long earlier message"), QStringLiteral("B100")));
        QVERIFY(WriteRequestFile(QStringLiteral("MSH|Pe\u00f1a"), QStringLiteral("B100")));
        const QString path = f.requests + QStringLiteral("/B100.hl7");
        // The n with tilde is the single byte F1 in the file. The literal is split after it
        // because the following a would otherwise be read as another hex digit.
        QCOMPARE(read(path), QByteArray("MSH|Pe\xf1" "a\r\n"));
        QCOMPARE(everything(f.requests), QStringList{QStringLiteral("B100.hl7")});
        QCOMPARE(f.window.lines.last(), QStringLiteral("QUORVEL: Successfully Generated - > ") + path);
    }

    // In socket mode a request folder that does not exist is no error: the file goes to the
    // program folder, without a warning.
    void socketModeFallsBackToTheProgramFolder()
    {
        Folders f;
        strRequestDir = f.env.folder() + QStringLiteral("/missing");
        QVERIFY(WriteRequestFile(QStringLiteral("MSH|x"), QStringLiteral("B7")));
        const QString path = f.env.programFolder() + QStringLiteral("/B7.hl7");
        QVERIFY(QFile::exists(path));
        // Deletion gets just the name, and strRequestDir still points nowhere, so it has to find
        // the same fallback folder as the write.
        DeleteRequestFile(QStringLiteral("B7"));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(f.window.lines.last(), QStringLiteral("QUORVEL: Successfully Removed - > 'B7'"));
        QVERIFY(!f.window.warning);
    }

    // In file mode there is no fallback. A missing folder makes the write return false, raise the
    // warning, and report in the window and the log.
    void fileModeWritesOnlyToItsFolder()
    {
        Folders f;
        bolFileMode = true;
        strRequestDir = f.env.folder() + QStringLiteral("/missing");
        QVERIFY(!WriteRequestFile(QStringLiteral("MSH|x"), QStringLiteral("B8")));
        QVERIFY(f.window.warning);
        QCOMPARE(f.window.lines, QStringList{QStringLiteral("QUORVEL: Error Generating HL7 File: Path not found")});
        QVERIFY(logText().contains(QStringLiteral("\r\n\r\nPath not found\r\n")));
        // The filter is needed because the error log just written lies in the program folder too.
        QVERIFY(everything(f.env.programFolder()).filter(QStringLiteral(".hl7")).isEmpty());

        // The written file is the delivery: removing it is not this program's business.
        strRequestDir = f.requests;
        QVERIFY(WriteRequestFile(QStringLiteral("MSH|x"), QStringLiteral("B8")));
        // The successful write has added its own line; without clearing, the check below could not
        // tell that the deletion stays silent.
        f.window.lines.clear();
        DeleteRequestFile(QStringLiteral("B8"));
        QVERIFY(QFile::exists(f.requests + QStringLiteral("/B8.hl7")));
        QVERIFY(f.window.lines.isEmpty());
    }

    // With automatic reconnection on, a failed deletion starts the reconnect timer just as a
    // connection error does.
    void deletingAFileThatIsGoneTakesTheHook()
    {
        Folders f;
        bolAutoReconnect = true;
        DeleteRequestFile(QStringLiteral("B9"));
        QVERIFY(f.window.warning);
        QVERIFY(f.window.reconnectTimer);
        // Just the last line is compared, since the reconnection announcements come before the
        // error text.
        QCOMPARE(f.window.lines.last(), QStringLiteral("QUORVEL: File not found"));
        QVERIFY(logText().contains(QStringLiteral("\r\n\r\nFile not found\r\n")));
    }

    void resultFileNames_data()
    {
        QTest::addColumn<QString>("controlId");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << "C123" << "C123-01052026090703.hl7";
        // An empty control id is accepted; the name then starts with the hyphen that precedes the
        // time.
        QTest::newRow("no MSH-10") << "" << "-01052026090703.hl7";
        QTest::newRow("separators") << "a\\b/c" << "a_b_c-01052026090703.hl7";
        // A name that starts with a dot would be hidden, and the poll lists no hidden file.
        QTest::newRow("leading dot") << ".A123" << "_A123-01052026090703.hl7";
        // Each separator becomes an underscore, and of the dots just the very first does:
        // ../../etc/x turns into _._.._etc_x.
        QTest::newRow("leading dots and separators") << "../../etc/x" << "_._.._etc_x-01052026090703.hl7";
        QTest::newRow("only dots") << ".." << "_.-01052026090703.hl7";
        QTest::newRow("only blanks") << "   " << "   -01052026090703.hl7";
        QTest::newRow("reserved") << "a:b*c?d\"e<f>g|h" << "a_b_c_d_e_f_g_h-01052026090703.hl7";
        // Control characters are replaced one for one, 7F included: two between a and b give two
        // underscores.
        QTest::newRow("controls") << QString::fromLatin1("a\x01\tb\x7f") << "a__b_-01052026090703.hl7";
    }
    void resultFileNames()
    {
        QFETCH(QString, controlId);
        QFETCH(QString, fileName);
        Folders f;
        QVERIFY(WriteResultFile(QStringLiteral("MSH|r"), controlId));
        QCOMPARE(everything(f.results), QStringList{fileName});
        QCOMPARE(read(f.results + QLatin1Char('/') + fileName), QByteArray("MSH|r\r\n"));
    }

    // The clock stands still, so three results with one id compete for one name. The first takes
    // it plain, the next two get -1 and -2.
    void aResultFileIsNeverReplaced()
    {
        Folders f;
        QVERIFY(WriteResultFile(QStringLiteral("first"), QStringLiteral("C1")));
        QVERIFY(WriteResultFile(QStringLiteral("second"), QStringLiteral("C1")));
        QVERIFY(WriteResultFile(QStringLiteral("third"), QStringLiteral("C1")));
        // The list is sorted by name, and a hyphen sorts before a dot, so the numbered files come
        // ahead of the plain one.
        QCOMPARE(everything(f.results), (QStringList{QStringLiteral("C1-01052026090703-1.hl7"), QStringLiteral("C1-01052026090703-2.hl7"),
                                                     QStringLiteral("C1-01052026090703.hl7")}));
        QCOMPARE(read(f.results + QStringLiteral("/C1-01052026090703.hl7")), QByteArray("first\r\n"));
        QCOMPARE(read(f.results + QStringLiteral("/C1-01052026090703-2.hl7")), QByteArray("third\r\n"));
    }

    // The poll reads only the result folder: a block spooled anywhere else would be acknowledged
    // and never stored. Without the folder nothing is written, and the failure is reported.
    void aMissingResultFolderIsAnError()
    {
        // File mode is off here, yet no fallback takes place: result files differ in this from
        // request files.
        Folders f;
        strResultDir = f.env.folder() + QStringLiteral("/gone");
        QVERIFY(!WriteResultFile(QStringLiteral("MSH|r"), QStringLiteral("C2")));
        QVERIFY(f.window.warning);
        QCOMPARE(f.window.lines, QStringList{QStringLiteral("QUORVEL: Error Generating HL7 File: Path not found")});
        QVERIFY(logText().contains(QStringLiteral("\r\n\r\nPath not found\r\n")));
        QVERIFY(everything(f.env.programFolder()).filter(QStringLiteral(".hl7")).isEmpty());
        QVERIFY(!QFileInfo::exists(strResultDir));
    }

    // A control id too long for a file name is cut on a character boundary and given a digest of
    // the whole id: the name fits the file system's 255 bytes, and ids that begin alike do not
    // share a name. The content keeps the whole id.
    void longControlIdsFitAndStayApart_data()
    {
        // In UTF-8 the four prefixes take 300, 400, 450 and 320 bytes, so each is past the limit
        // before the time and the extension are added.
        QTest::addColumn<QString>("prefix");
        QTest::newRow("ASCII") << QString(300, QLatin1Char('A'));
        QTest::newRow("two bytes a character") << QString(200, QChar(0x00e9));
        QTest::newRow("three bytes a character") << QString(150, QChar(0x20ac));
        QTest::newRow("four bytes a character") << QString::fromUtf8("\xf0\x9f\x98\x80").repeated(80);
    }
    void longControlIdsFitAndStayApart()
    {
        QFETCH(QString, prefix);
        Folders f;
        // The ending 2 comes twice on purpose: 1 and 2 must differ by their digest, and the
        // repeated 2 must then fall back on the counter.
        for (const QString &end : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2")})
            QVERIFY(WriteResultFile(QStringLiteral("MSH|") + prefix + end, prefix + end));
        const QStringList names = everything(f.results);
        QCOMPARE(names.size(), 3);
        for (const QString &name : names) {
            // The limit counts encoded bytes, not characters, hence the conversion to the file
            // system's encoding.
            QVERIFY2(QFile::encodeName(name).size() <= 255, qPrintable(name));
            // Ten UTF-16 units are five whole characters in the four-byte row, so the comparison
            // splits no surrogate pair.
            QVERIFY(name.startsWith(prefix.left(10)));
            QVERIFY(!name.contains(QChar::ReplacementCharacter));
            const QByteArray content = read(f.results + QLatin1Char('/') + name);
            // The expected text passes through the same code page conversion, so characters the
            // code page lacks compare alike on both sides.
            QVERIFY(content == platform::toAnsi(QStringLiteral("MSH|") + prefix + QStringLiteral("1\r\n"))
                    || content == platform::toAnsi(QStringLiteral("MSH|") + prefix + QStringLiteral("2\r\n")));
        }
        // The two ids of the same second and the same beginning: two digests, then a counter.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 3);
        QCOMPARE(names.filter(QStringLiteral("-01052026090703-1.hl7")).size(), 1);
    }

    // The slash becomes an underscore, so ../escaped is stored as .._escaped.hl7 inside the
    // folder. Unlike in result names, the leading dot stays. Deletion has to apply the same
    // mapping to find the file.
    void aRequestNameCannotLeaveItsFolder()
    {
        Folders f;
        QVERIFY(WriteRequestFile(QStringLiteral("MSH|x"), QStringLiteral("../escaped")));
        QCOMPARE(everything(f.requests), QStringList{QStringLiteral(".._escaped.hl7")});
        DeleteRequestFile(QStringLiteral("../escaped"));
        QVERIFY(everything(f.requests).isEmpty());
        QVERIFY(!QFile::exists(f.env.folder() + QStringLiteral("/escaped.hl7")));
    }

    void theFilesAreOrdinaryFiles()
    {
        // Readable as any file the user makes there: in file mode another program reads the order.
        Folders f;
        // A file made by plain QFile shows the permissions this user gets by default; the written
        // files are measured against it, not against a fixed mode.
        QFile plain(f.requests + QStringLiteral("/plain.txt"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QVERIFY(WriteRequestFile(QStringLiteral("MSH|x"), QStringLiteral("B2")));
        QVERIFY(WriteResultFile(QStringLiteral("MSH|r"), QStringLiteral("C3")));
        QCOMPARE(QFile::permissions(f.requests + QStringLiteral("/B2.hl7")), plain.permissions());
        QCOMPARE(QFile::permissions(f.results + QStringLiteral("/C3-01052026090703.hl7")), plain.permissions());
    }

    // A folder counts as existing too, and an empty path does not.
    void fileExists()
    {
        Folders f;
        QVERIFY(FileExists(f.requests));
        QVERIFY(!FileExists(f.requests + QStringLiteral("/none.hl7")));
        QVERIFY(!FileExists(QString()));
        QVERIFY(WriteRequestFile(QStringLiteral("x"), QStringLiteral("B1")));
        QVERIFY(FileExists(f.requests + QStringLiteral("/B1.hl7")));
    }
};

QTEST_GUILESS_MAIN(TestFileWriters)
#include "tst_filewriters.moc"
