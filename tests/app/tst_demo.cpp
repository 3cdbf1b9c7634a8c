#include "platform/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {
const QString kSourceDir = qEnvironmentVariable("QUORVEL_SOURCE_DIR");

QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// The demo command as the README gives it, without the package installation and the build, in a
// demo folder of its own and with no display. It is ended as an operator ends it, and whatever
// a failed test leaves running is stopped.
class Demo {
public:
    explicit Demo(const QString &folder) : m_folder(folder)
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            e.remove(QString::fromLatin1(name));
        e.insert(QStringLiteral("QUORVEL_DEMO_DIR"), folder + QStringLiteral("/demo"));
        e.insert(QStringLiteral("QUORVEL_BUILD_DIR"), QDir(qEnvironmentVariable("QUORVEL_BIN_DIR") + QStringLiteral("/..")).absolutePath());
        e.insert(QStringLiteral("QUORVEL_PROGRAM_DIR"), folder + QStringLiteral("/program"));
        e.insert(QStringLiteral("QUORVEL_INTERVALS"), QStringLiteral("tmrLoad=50"));
        QDir().mkpath(folder + QStringLiteral("/program"));
        m_process.setProcessEnvironment(e);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(kSourceDir + QStringLiteral("/scripts/demo.sh"), {QStringLiteral("--no-install"), QStringLiteral("--no-build")});
    }
    ~Demo()
    {
        stop();
        // An engine that outlived its script.
        const qint64 pid = enginePid();
        if (pid > 0 && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath().endsWith(QStringLiteral("/quorvel")))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        cluster(QStringLiteral("discard"));
    }
    bool stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return true;
        m_process.terminate();
        return m_process.waitForFinished(30000);
    }
    QString output()
    {
        m_output += QString::fromLocal8Bit(m_process.readAll());
        return m_output;
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    // The exit code of a command of the database cluster script on the demo's cluster.
    int cluster(const QString &command) const
    {
        return QProcess::execute(kSourceDir + QStringLiteral("/scripts/pg-cluster.sh"),
                                 {command, m_folder + QStringLiteral("/demo/pg")});
    }
    // The demo database as the engine reaches it.
    platform::ServerSettings database() const
    {
        platform::ServerSettings s;
        s.server = QStringLiteral("127.0.0.1");
        s.port = fileText(m_folder + QStringLiteral("/demo/pg/port")).trimmed();
        s.catalog = QStringLiteral("quorvel");
        s.database = QStringLiteral("LABORATORY");
        s.user = QStringLiteral("postgres");
        return s;
    }
    // The engine's process, from its single-instance lock (0 when there is none).
    qint64 enginePid() const
    {
        return fileText(m_folder + QStringLiteral("/demo/config/quorvel.lock")).section(QLatin1Char('\n'), 0, 0).toLongLong();
    }

private:
    QString m_folder;
    QProcess m_process;
    QString m_output;
};
} // namespace

class TestDemo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sendsTheDemoOrdersAsFiles()
    {
        QTemporaryDir dir;
        const QString requests = dir.path() + QStringLiteral("/demo/requests");
        Demo demo(dir.path());

        // The pending barcodes with a status that asks for an order; 2600104's only request has "x".
        const QStringList barcodes{"2600101", "2600102", "2600103", "2600105"};
        for (const QString &barcode : barcodes)
            QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(requests + QLatin1Char('/') + barcode + QStringLiteral(".hl7")),
                                      qPrintable(demo.output()), 60000);
        for (const QString &barcode : barcodes) {
            const QString order = fileText(requests + QLatin1Char('/') + barcode + QStringLiteral(".hl7"));
            QVERIFY2(order.startsWith(QStringLiteral("MSH|^~\\&|PELMOR|PELMOR|ZEV_LAB|ZEV_LAB|")), qPrintable(order));
            QVERIFY(order.contains(QStringLiteral("\r\nORC|NW|") + barcode + QLatin1Char('|')));
        }
        QCOMPARE(QDir(requests).entryList(QDir::Files).size(), barcodes.size());
        // 2600103's patient has no sex: its file is written, but it is not logged as sent.
        const QString requestLog = dir.path() + QStringLiteral("/program/Quorvel_Request_Log.log");
        QTRY_COMPARE(fileText(requestLog).count(QString(81, QLatin1Char('='))), 3);
        QVERIFY(!fileText(requestLog).contains(QStringLiteral("|26000103|")));
        QVERIFY(demo.running());
        QCOMPARE(demo.cluster(QStringLiteral("running")), 0);
        QVERIFY(demo.output().contains(QStringLiteral("No display: Quorvel runs with the offscreen platform")));

        // The operator logged in by itself and the window stored the remembered password protected.
        const QString logIn = fileText(dir.path() + QStringLiteral("/demo/config/Quorvel Log-In.ini"));
        QVERIFY(logIn.contains(QStringLiteral("Mocha=1001")));
        QVERIFY2(!logIn.contains(QStringLiteral("demo123")), qPrintable(logIn));

        // The demo result for 2600101 comes back: stored under its sample id with the charge slip of
        // its requests and the laboratory's exam names, its notes kept, and its file removed.
        QTRY_VERIFY2_WITH_TIMEOUT(demo.output().contains(QStringLiteral("A result for barcode 2600101 is in")),
                                  qPrintable(demo.output()), 30000);
        platform::Connection db;
        db.Open(demo.database());
        const QString stored = QStringLiteral(
            "SELECT string_agg(TestCode || '=' || Result || ' ' || ExamName || ' ' || RefNum, ', ' ORDER BY TestCode) "
            "FROM laboratory.tblabinstrumentresult WHERE LISId = 'ZEV_LAB' AND SampleId = '26000101'");
        QTRY_COMPARE_WITH_TIMEOUT(db.OpenRecordset(stored).Text(0),
                                  QStringLiteral("CHOL=212 CHOLESTEROL CS260011, GLU=98 GLUCOSE (FBS) CS260011, "
                                                 "HDLC=48 HDL CHOLESTEROL CS260011, LDLC=135 LDL CHOLESTEROL CS260011, "
                                                 "TRIG=145 TRIGLYCERIDES CS260011"),
                                  30000);
        QCOMPARE(db.OpenRecordset(QStringLiteral("SELECT string_agg(Code || ':' || Note, ', ' ORDER BY Code) "
                                                 "FROM laboratory.tblabinstrumentflag WHERE SampleId = '26000101'"))
                     .Text(0),
                 QStringLiteral("CHOL:REPEATED, SAME RESULT, GLU:FASTING 10 HRS CONFIRMED"));
        db.Close();
        const QString results = dir.path() + QStringLiteral("/demo/results");
        QTRY_VERIFY(QDir(results).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(fileText(dir.path() + QStringLiteral("/program/Quorvel_Result_Log.log"))
                    .contains(QStringLiteral("\rOBX|1|NM|GLU^GLUCOSE||98|mg/dL|70^110|N|||F\rNTE|1||FASTING 10 HRS CONFIRMED\r")));

        // Ending the demo ends the engine and stops the database.
        const QString engine = QStringLiteral("/proc/%1").arg(demo.enginePid());
        QVERIFY(demo.enginePid() > 0 && QFile::exists(engine));
        QVERIFY(demo.stop());
        QTRY_VERIFY(!QFile::exists(engine));
        QCOMPARE(demo.cluster(QStringLiteral("running")), 1);
    }
};

QTEST_MAIN(TestDemo)
#include "tst_demo.moc"
