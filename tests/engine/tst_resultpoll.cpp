// The result-file poll on real folders and the reference database: what a tick reads, stores,
// shows, logs, deletes and moves, and what it leaves for the next tick.
#include "CloseEngineWindows.h"
#include "LogText.h"
#include "OperatorDatabase.h"
#include "TestEnvironment.h"
#include "Undeletable.h"
#include "WaveFile.h"

#include "core/ProgramSettings.h"
#include "core/WriteLog.h"
#include "core/modMain.h"
#include "engine/frmMessageWindow.h"
#include "hl7/MessageDef.h"
#include "platform/Intervals.h"
#include "shell/mdiMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QSoundEffect>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

const QString kSaveResult = QStringLiteral("Laboratory..sp_InstrumentSaveDLHemaResult");

// A result message for one sample: one OBX of the test code and a note on it, each segment ended by eol.
QByteArray resultFile(const QString &sample, const QString &test, const QByteArray &note = "checked",
                      const QByteArray &eol = "\r")
{
    const QList<QByteArray> lines = {
        "MSH|^~\\&|ZEVLAB|LAB|PELMOR|PELMOR|20260105101500||ORU^R01|R" + sample.toLatin1() + "|P|2.3",
        "PID|1||H1||Reyes^Maria",
        "OBR|1|" + sample.toLatin1() + "||CBC",
        "OBX|1|NM|" + test.toLatin1() + "||5.5|10^9/L|4.0-11.0|N|||F",
        "NTE|1||" + note,
    };
    return lines.join(eol) + eol;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestResultPoll : public QObject {
    Q_OBJECT

    std::unique_ptr<OperatorDatabase> fx;
    std::unique_ptr<TestEnvironment> env;
    QHash<QString, int> stored;          // result-procedure calls by sample
    std::function<void(const QString &)> duringCall;  // runs as each database call begins
    QString in, archive;

    frmMessageWindow &window() { return frmMessageWindow::Instance(); }
    QString inbound(const QString &name) const { return in + QLatin1Char('/') + name; }
    void tick() { window().tmrGetResult_Timer(); }
    bool disconnectExitEnabled()
    {
        mdiMain &main = mdiMain::instance();
        return main.Button(QStringLiteral("Disconnect"))->isEnabled() && main.Button(QStringLiteral("Exit"))->isEnabled() && main.mnuDisconnect->isEnabled()
               && main.mnuExit->isEnabled();
    }
    QStringList inboundFiles() const { return QDir(in).entryList({"*.hl7"}, QDir::Files); }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<OperatorDatabase>();
        connect(&fx->connection, &platform::Connection::executing, this, [this](const QString &source, const QVariantList &args) {
            if (source == kSaveResult)
                ++stored[args.value(2).toString()];
            if (duringCall)
                duringCall(source);
        });
        fx->refuseResultsOfTestCodeREFUSED();
        fx->db.setServerTime(QDateTime(QDate(2026, 1, 5), QTime(7, 4, 9)));
        // The tests tick by hand.
        platform::setInterval(QStringLiteral("tmrGetResult"), 3600 * 1000);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        in = env->folder() + QStringLiteral("/in");
        archive = env->folder() + QStringLiteral("/archive");
        QVERIFY(QDir().mkpath(in));
        mdiMain::Install();
        frmMessageWindow::Install();
        strResultDir = in;
        strRequestDir = env->programFolder();
        strMoveFileDir = archive;
        bolMoveFile = false;
        bolFileMode = false;
        bolAutoReconnect = false;
        bolAlarmEnabled = false;
        intAlwaysShowWindow = 1;
        strLISId = QStringLiteral("ZEV_LAB");
        strEmployeeCode = QStringLiteral("1001");
        stored.clear();
        duringCall = {};
    }
    void cleanup()
    {
        duringCall = {};
        closeEngineWindows();
        env.reset();
    }

    // CR LF ends reach the storage as CR, an apostrophe as a grave accent, the bytes as
    // Windows-1252; the file itself goes unchanged into the archive, over an older file of its name.
    void aFileIsStoredShownLoggedAndArchived()
    {
        bolMoveFile = true;
        QVERIFY(QDir().mkpath(archive));
        QVERIFY(writeFile(archive + "/r1.hl7", "an older file"));
        const QByteArray bytes = resultFile("70001", "WBC", "O'Brien \x80 5", "\r\n");
        QVERIFY(writeFile(inbound("r1.hl7"), bytes));

        tick();
        QCOMPARE(stored.value("70001"), 1);
        QCOMPARE(fx->db.scalar("SELECT Note FROM laboratory.tblabinstrumentflag WHERE SampleId = '00070001'"),
                 QStringLiteral("O`Brien \u20ac 5"));
        QCOMPARE(fx->db.scalar("SELECT Result FROM laboratory.tblabinstrumentresult WHERE SampleId = '70001'"),
                 QStringLiteral("5.5"));
        QVERIFY(inboundFiles().isEmpty());
        QCOMPARE(readFile(archive + "/r1.hl7"), bytes);

        const QString text = window().Text();
        QVERIFY2(text.startsWith("QUORVEL:  Successfully Parsed HL7 File - > '" + inbound("r1.hl7") + "'\r\n"
                                 "HOST : MSH|^~\\&|ZEVLAB|LAB|PELMOR|PELMOR|20260105101500||ORU^R01|R70001|P|2.3<CR>\r\n"
                                 "HOST : PID|1||H1||Reyes^Maria<CR>\r\n"),
                 qPrintable(text));
        QVERIFY(text.endsWith("HOST : NTE|1||O`Brien \u20ac 5<CR>"));
        QVERIFY(logText(LogResult).contains("\r\n\r\nMSH|^~\\&|ZEVLAB|LAB|PELMOR|PELMOR|20260105101500||ORU^R01|R70001|P|2.3"
                                            "\rPID|1||H1||Reyes^Maria\rOBR|1|70001||CBC\r"));
        QVERIFY(disconnectExitEnabled());
        QVERIFY(window().tmrGetResult->isActive());
    }

    // Whatever the segments end with, storage sees each of them ended by CR alone: the LF of a
    // CR LF goes and a lone LF ends its segment, also in a file that mixes the two.
    void segmentEnds_data()
    {
        QTest::addColumn<QList<QByteArray>>("eols");  // after MSH, PID, OBR, OBX and NTE
        QTest::newRow("CR") << QList<QByteArray>(5, "\r");
        QTest::newRow("CR LF") << QList<QByteArray>(5, "\r\n");
        QTest::newRow("LF") << QList<QByteArray>(5, "\n");
        QTest::newRow("CR LF and lone LF") << QList<QByteArray>{"\r\n", "\n", "\r\n", "\n", "\r\n"};
        QTest::newRow("lone LF and CR LF") << QList<QByteArray>{"\n", "\r\n", "\n", "\r\n", "\n"};
        QTest::newRow("FS without CR at the end") << QList<QByteArray>{"\r", "\r", "\r", "\r", "\x1c"};
        QTest::newRow("FS CR at the end") << QList<QByteArray>{"\r", "\r", "\r", "\r", QByteArray("\x1c\r")};
        QTest::newRow("NUL before a CR") << QList<QByteArray>{"\r", "\r", "\r", "\r", QByteArray("\0\r", 2)};
    }
    void segmentEnds()
    {
        QFETCH(QList<QByteArray>, eols);
        const QList<QByteArray> segments = resultFile("70013", "WBC", "plain").split('\r');
        QByteArray bytes;
        for (int i = 0; i < eols.size(); ++i)
            bytes += segments[i] + eols[i];
        QVERIFY(writeFile(inbound("s.hl7"), bytes));
        tick();
        QCOMPARE(stored.value("70013"), 1);
        QVERIFY(inboundFiles().isEmpty());
        QCOMPARE(fx->db.scalar("SELECT SendingApplication || ' ' || PatientName || ' ' || Result || ' ' || Unit "
                               "FROM laboratory.tblabinstrumentresult WHERE SampleId = '70013'"),
                 "ZEVLAB Reyes, Maria 5.5 10^9/L");
        QCOMPARE(fx->db.scalar("SELECT Note FROM laboratory.tblabinstrumentflag WHERE SampleId = '00070013'"), "plain");
        // The file as it was read: its line ends made CR, without its NUL bytes.
        QVERIFY(logText(LogResult).contains(QByteArray(bytes).replace('\0', "").replace("\r\n", "\r").replace('\n', '\r')));
        fx->db.exec("DELETE FROM laboratory.tblabinstrumentflag WHERE SampleId = '00070013'");
        fx->db.exec("DELETE FROM laboratory.tblabinstrumentresult WHERE SampleId = '70013'");
    }

    // A file that fails stays for every later tick; the ones after it go on.
    void aFailedFileStaysAndIsTriedAgain()
    {
        QVERIFY(writeFile(inbound("a.hl7"), resultFile("70002", "REFUSED")));
        QVERIFY(writeFile(inbound("b.hl7"), resultFile("70003", "WBC")));

        tick();
        QCOMPARE(inboundFiles(), QStringList{"a.hl7"});
        QCOMPARE(stored.value("70002"), 1);
        QCOMPARE(stored.value("70003"), 1);
        QVERIFY(window().Text().contains("Result REFUSED refused"));
        QVERIFY(!window().Text().contains("Error Reading HL7 File"));
        QVERIFY(!window().Text().contains("Successfully Parsed HL7 File - > '" + inbound("a.hl7")));
        QVERIFY(window().Text().contains("Successfully Parsed HL7 File - > '" + inbound("b.hl7") + "'"));
        QVERIFY(disconnectExitEnabled());

        tick();
        QCOMPARE(stored.value("70002"), 2);
        QCOMPARE(stored.value("70003"), 1);

        fx->db.exec("ALTER TABLE laboratory.tblabinstrumentresult DISABLE TRIGGER t_refuse");
        tick();
        fx->db.exec("ALTER TABLE laboratory.tblabinstrumentresult ENABLE TRIGGER t_refuse");
        QVERIFY(inboundFiles().isEmpty());
        QCOMPARE(stored.value("70002"), 3);
        QCOMPARE(fx->db.scalar("SELECT count(*) FROM laboratory.tblabinstrumentresult WHERE SampleId = '70002'"), "1");
    }

    // A file stored but not removed is never stored again: the later ticks retry its removal only,
    // taking the error path each time until the removal succeeds.
    void aStoredFileThatStaysIsNotStoredAgain_data()
    {
        QTest::addColumn<bool>("move");
        QTest::addColumn<QString>("description");
        QTest::newRow("delete refused") << false << "Permission denied";
        QTest::newRow("archive folder missing") << true << "Path not found";
    }
    void aStoredFileThatStaysIsNotStoredAgain()
    {
        QFETCH(bool, move);
        QFETCH(QString, description);
        bolMoveFile = move;
        const QString path = inbound("c.hl7");
        QVERIFY(writeFile(path, resultFile("70004", "WBC")));
        Undeletable locked(path);
        if (!move && !locked.isSet())
            QSKIP("the file system cannot make a file undeletable here");
        if (move)
            locked.release();

        const QString errorLine = "QUORVEL:  Error Reading HL7 File " + path;
        for (int n = 1; n <= 2; ++n) {
            tick();
            QCOMPARE(stored.value("70004"), 1);
            QCOMPARE(inboundFiles(), QStringList{"c.hl7"});
            QCOMPARE(window().Text().count(errorLine), n);
            QCOMPARE(logText().count("\r\n\r\n" + description + "\r\n"), n);
            QVERIFY(window().tmrWarning->isActive());
            QVERIFY(window().tmrGetResult->isActive());
            QVERIFY(!disconnectExitEnabled());
        }
        // Shown once: the later ticks did not parse it again.
        QCOMPARE(window().Text().count("Successfully Parsed HL7 File"), 1);

        if (move)
            QVERIFY(QDir().mkpath(archive));
        else
            locked.release();
        tick();
        QVERIFY(inboundFiles().isEmpty());
        QCOMPARE(stored.value("70004"), 1);
        QCOMPARE(QFileInfo::exists(archive + "/c.hl7"), move);
        QCOMPARE(window().Text().count(errorLine), 2);
        QVERIFY(disconnectExitEnabled());
    }

    // A new file under the name of one that could not be removed is a file of its own.
    void aNewFileOfTheSameNameIsStored()
    {
        bolMoveFile = true;
        QVERIFY(writeFile(inbound("d.hl7"), resultFile("70005", "WBC")));
        tick();
        QCOMPARE(stored.value("70005"), 1);

        QVERIFY(QFile::remove(inbound("d.hl7")));
        QVERIFY(writeFile(inbound("d.hl7"), resultFile("70006", "WBC")));
        tick();
        QCOMPARE(stored.value("70005"), 1);
        QCOMPARE(stored.value("70006"), 1);

        QVERIFY(QDir().mkpath(archive));
        tick();
        QCOMPARE(stored.value("70006"), 1);
        QVERIFY(inboundFiles().isEmpty());
        QVERIFY(readFile(archive + "/d.hl7").contains("R70006"));
    }

    // A file written anew under the same name while the storage of the old one yields is not
    // removed with it: the next tick stores the new one.
    void aFileRewrittenWhileItIsStoredStays_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("delete") << false;
        QTest::newRow("move") << true;
    }
    void aFileRewrittenWhileItIsStoredStays()
    {
        QFETCH(bool, move);
        bolMoveFile = move;
        QVERIFY(QDir().mkpath(archive));
        const QString path = inbound("w.hl7");
        QVERIFY(writeFile(path, resultFile("70016", "WBC")));
        bool rewritten = false;
        duringCall = [&](const QString &source) {
            if (source == kSaveResult && !rewritten)
                rewritten = writeFile(path, resultFile("70017", "WBC"));
        };
        tick();
        QVERIFY(rewritten);
        QCOMPARE(stored.value("70016"), 1);
        QCOMPARE(inboundFiles(), QStringList{"w.hl7"});
        QVERIFY(!QFileInfo::exists(archive + "/w.hl7"));

        tick();
        QCOMPARE(stored.value("70016"), 1);
        QCOMPARE(stored.value("70017"), 1);
        QVERIFY(inboundFiles().isEmpty());
        QCOMPARE(QFileInfo::exists(archive + "/w.hl7"), move);
    }

    // Every tick without the folder sounds the alarm, raises the warning, shows and logs the line;
    // the first tick with the folder back hides the warning and reads the files.
    void aMissingFolderIsReportedAtEveryTick()
    {
        QVERIFY(writeSilentWave(env->programFolder() + "/ringout.wav"));
        frmMessageWindow &win = window();
        QVERIFY(QDir(in).removeRecursively());
        const QString line = "Results directory is missing ---> " + in;
        for (int n = 1; n <= 2; ++n) {
            tick();
            QCOMPARE(win.Text().count("QUORVEL:  " + line), n);
            QCOMPARE(logText().count("\r\n\r\n" + line + "\r\n"), n);
            QVERIFY(win.tmrWarning->isActive());
            QVERIFY(!win.pctReconnect->isHidden());
            QVERIFY(win.tmrGetResult->isActive());
        }
        auto *sound = win.findChild<QSoundEffect *>();
        QVERIFY(sound);
        QCOMPARE(sound->source(), QUrl::fromLocalFile(env->programFolder() + "/ringout.wav"));

        QVERIFY(QDir().mkpath(in));
        QVERIFY(writeFile(inbound("e.hl7"), resultFile("70007", "WBC")));
        tick();
        QVERIFY(!win.tmrWarning->isActive());
        QVERIFY(win.pctReconnect->isHidden());
        QCOMPARE(stored.value("70007"), 1);
        QVERIFY(inboundFiles().isEmpty());
        QCOMPARE(win.Text().count(line), 2);
    }

    // A folder missing when the window loads: the poll waits for that folder and never takes the
    // files of the folder the list was left in.
    void aFolderMissingAtLoadIsWaitedFor()
    {
        const QString elsewhere = env->folder() + "/current";
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(writeFile(elsewhere + "/stray.hl7", resultFile("70008", "WBC")));
        const QString before = QDir::currentPath();
        QDir::setCurrent(elsewhere);
        QVERIFY(QDir(in).removeRecursively());
        frmMessageWindow &win = window();
        QDir::setCurrent(before);
        QVERIFY(win.Text().contains("Path not found"));

        tick();
        QVERIFY(win.Text().contains("Results directory is missing ---> " + in));
        QVERIFY(QFileInfo::exists(elsewhere + "/stray.hl7"));

        QVERIFY(QDir().mkpath(in));
        QVERIFY(writeFile(inbound("f.hl7"), resultFile("70009", "WBC")));
        tick();
        QCOMPARE(win.flResults.Path(), in);
        QCOMPARE(stored.value("70009"), 1);
        QCOMPARE(stored.value("70008"), 0);
        QVERIFY(QFileInfo::exists(elsewhere + "/stray.hl7"));
    }

    void anEmptyFolderShowsNothingAndEnablesDisconnectAndExit()
    {
        frmMessageWindow &win = window();
        mdiMain &main = mdiMain::instance();
        for (QAction *a : {main.Button(QStringLiteral("Disconnect")), main.Button(QStringLiteral("Exit")), main.mnuDisconnect, main.mnuExit})
            a->setEnabled(false);
        tick();
        QVERIFY(disconnectExitEnabled());
        QCOMPARE(win.Text(), QString());
        QVERIFY(win.tmrGetResult->isActive());
        QVERIFY(win.pctReconnect->isHidden());
    }

    // A window unloaded while its pass stores a file: the file is still removed, and the next
    // window's poll neither stores it again nor misses the file after it.
    void aWindowUnloadedInItsPassLeavesNothingHalfDone()
    {
        QVERIFY(writeFile(inbound("i1.hl7"), resultFile("70014", "WBC")));
        QVERIFY(writeFile(inbound("i2.hl7"), resultFile("70015", "WBC")));
        QPointer<frmMessageWindow> first(&window());
        bool unloaded = false;
        duringCall = [&](const QString &source) {
            if (source == QLatin1String("BeginTrans") && !unloaded) {
                unloaded = true;
                first->Unload();
            }
        };
        tick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QCOMPARE(stored.value("70014"), 1);
        QCOMPARE(inboundFiles(), QStringList{"i2.hl7"});

        tick();  // a new window
        QCOMPARE(stored.value("70014"), 1);
        QCOMPARE(stored.value("70015"), 1);
        QVERIFY(inboundFiles().isEmpty());
    }

    // A tick inside a running pass (here as the file's transaction begins), or while result
    // storage holds its transaction open, stores nothing: the files wait for the next tick.
    void aTickThatWouldNestWaits()
    {
        frmMessageWindow &win = window();
        QVERIFY(writeFile(inbound("g.hl7"), resultFile("70010", "WBC")));
        bool greyed = false;
        int nested = 0;
        duringCall = [&](const QString &source) {
            if (source != QLatin1String("BeginTrans") || nested++ > 0)
                return;
            greyed = !disconnectExitEnabled();
            win.tmrGetResult->start();
            tick();
        };
        tick();
        QCOMPARE(nested, 1);
        QVERIFY(greyed);
        QCOMPARE(stored.value("70010"), 1);
        QVERIFY(inboundFiles().isEmpty());
        QVERIFY(!win.Text().contains("Error Reading HL7 File"));
        QVERIFY(disconnectExitEnabled());

        QVERIFY(writeFile(inbound("h.hl7"), resultFile("70011", "WBC")));
        nested = 0;
        duringCall = [&](const QString &source) {
            if (source == kSaveResult && nested++ == 0)
                tick();
        };
        QVERIFY(objMessageDef().HandleInput(QString::fromLatin1(resultFile("70012", "WBC")),
                                            frmMessageWindow::Acknowledgements()));
        QCOMPARE(nested, 1);
        QCOMPARE(stored.value("70011"), 0);
        QCOMPARE(inboundFiles(), QStringList{"h.hl7"});
        tick();
        QCOMPARE(stored.value("70011"), 1);
        QVERIFY(inboundFiles().isEmpty());
    }
};

QTEST_MAIN(TestResultPoll)
#include "tst_resultpoll.moc"
