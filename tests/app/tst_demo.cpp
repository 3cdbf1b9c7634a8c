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
