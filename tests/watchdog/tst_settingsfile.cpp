#include "FileSizeLimit.h"
#include "WatchdogTestSupport.h"

#include "watchdog/Autorun.h"
#include "watchdog/TfmMain.h"

#include <QDir>
#include <QStringEncoder>
#include <QTest>
#include <QTreeWidget>

#include <memory>

// The settings file as the watchdog reads and writes it, and as the engine's control panel
// writes it to register itself.
class TestSettingsFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    FakePlatform m_fakes;

    QString settingsPath() const { return m_dir.path() + QStringLiteral("/settings.ini"); }

    std::unique_ptr<TfmMain> openWindow()
    {
        return openWatchdog(m_fakes.platform(), settingsPath());
    }

    static QString describe(const TLzxApplication &a)
    {
        return QStringLiteral("%1|%2|%3|%4%5%6%7%8|%9")
            .arg(a.FileName)
            .arg(int(a.Enabled))
            .arg(a.Command)
            .arg(int(a.CommandEnabled))
            .arg(int(a.CrashNotResponding))
            .arg(int(a.CrashNotRunning))
            .arg(int(a.KillIfHanged))
            .arg(int(a.DelayEnabled))
            .arg(a.CrashDelay);
    }

    static QStringList entries(const TfmMain &w)
    {
        QStringList list;
        for (int i = 0; i < w.ItemCount(); ++i) {
            const TLzxListItem *item = w.Item(i);
            QString d = describe(item->App);
            if (item->checkState(0) != (item->App.Enabled ? Qt::Checked : Qt::Unchecked))
                d += QStringLiteral(" check box differs");
            if (item->text(0) != item->App.FileName || item->text(1) != QStringLiteral("..."))
                d += QStringLiteral(" captions differ");
            list.append(d);
        }
        return list;
    }

private Q_SLOTS:
    void init()
    {
        QFile::remove(settingsPath());
        qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toLocal8Bit());
    }

    void reads_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("grace");
        QTest::addColumn<bool>("autorun");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("names without regard to case")
            << QByteArray("[GENERAL]\r\nrestartgraceperiod=7\r\nAUTORUN=1\r\n[Application0]\r\nfilename=/a/b\r\n"
                          "ENABLED=1\r\ncommand=x\r\n")
            << 7 << true << QStringList{"/a/b|1|x|00000|0"};
        QTest::newRow("application sections by name, exact case, in file order")
            << QByteArray("[MyApplication1]\nFileName=/x\n[xApplicationy]\nFileName=/y\n[application2]\n"
                          "FileName=/z\n[Application]\nFileName=/w\n")
            << 60 << false << QStringList{"/x|0||00000|0", "/y|0||00000|0", "/w|0||00000|0"};
        QTest::newRow("values trimmed, not integers give the default")
            << QByteArray("[general]\nRestartGracePeriod=abc\nAutorun=yes\n[Application0]\n  FileName = /x y  \n"
                          "Enabled=yes\nCrashDelay=\nCommandEnabled=2\nKillIfHanged= -1\nDelayEnabled=1.0\n"
                          "CrashNotRunning=one\n")
            << 60 << false << QStringList{"/x y|0||10010|0"};
        QTest::newRow("a missing or empty FileName drops the section")
            << QByteArray("[Application0]\nEnabled=1\n[Application1]\nFileName=\n[Application2]\nFileName=/ok\n")
            << 60 << false << QStringList{"/ok|0||00000|0"};
        QTest::newRow("comments, lines before sections and lines without =")
            << QByteArray("FileName=/before\n;[Application9]\n[Application0]\n; FileName=/comment\n"
                          "noequals\nFileName=/real\n")
            << 60 << false << QStringList{"/real|0||00000|0"};
        QTest::newRow("quotes and later = kept in the value")
            << QByteArray("[Application0]\nFileName=/a b/c\nCommand = \"/a b/c\" --x=1 \n")
            << 60 << false << QStringList{"/a b/c|0|\"/a b/c\" --x=1|00000|0"};
        QTest::newRow("a repeated section adds to the first; the first key wins")
            << QByteArray("[Application0]\nFileName=/one\nCrashDelay=3\nCrashDelay=4\n[Application0]\nEnabled=1\n")
            << 60 << false << QStringList{"/one|1||00000|3"};
        QTest::newRow("lines ended by CR alone")
            << QByteArray("[general]\rRestartGracePeriod=9\r[Application0]\rFileName=/cr\r")
            << 9 << false << QStringList{"/cr|0||00000|0"};
    }

    void reads()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, grace);
        QFETCH(bool, autorun);
        QFETCH(QStringList, expected);
        QVERIFY(writeFile(settingsPath(), file));
        auto w = openWindow();
        QCOMPARE(entries(*w), expected);
        QCOMPARE(w->GracePeriod, grace);
        QCOMPARE(w->AutorunEnabled, autorun);
    }

    void missingFileGivesAnEmptyList()
    {
        auto w = openWindow();
        QCOMPARE(w->ItemCount(), 0);
        QCOMPARE(w->GracePeriod, 60);
        QCOMPARE(w->AutorunEnabled, false);
        QVERIFY(!w->LoadSettings(settingsPath()));
    }

    // The 13 lines the engine's control panel writes register it as one checked entry.
    void controlPanelBlockLoadsAsOneCheckedEntry()
    {
        const QByteArray block = "[general]\r\n"
                                 "RestartGracePeriod = 5\r\n"
                                 "Autorun = 1\r\n"
                                 "[Application0]\r\n"
                                 "FileName=/opt/quorvel/quorvel\r\n"
                                 "Enabled = 1\r\n"
                                 "Command = \"/opt/quorvel/quorvel\"\r\n"
                                 "CommandEnabled = 1 \r\n"
                                 "CrashNotResponding = 0 \r\n"
                                 "CrashNotRunning = 1 \r\n"
                                 "KillIfHanged = 1 \r\n"
                                 "DelayEnabled = 0 \r\n"
                                 "CrashDelay = 0 \r\n";
        QVERIFY(writeFile(settingsPath(), block));
        auto w = openWindow();
        QCOMPARE(entries(*w), QStringList{"/opt/quorvel/quorvel|1|\"/opt/quorvel/quorvel\"|10110|0"});
        QCOMPARE(w->Item(0)->checkState(0), Qt::Checked);
        QCOMPARE(w->GracePeriod, 5);
        QVERIFY(w->AutorunEnabled);

        // Not running: it is started by its quoted path, the remaining instances ended first.
        w->CheckApplications();
        QCOMPARE(m_fakes.launcher->started, QStringList{"\"/opt/quorvel/quorvel\""});
        QCOMPARE(w->Item(0)->text(1), QStringLiteral("Crashed (Executing command)"));
        m_fakes.launcher->started.clear();
    }

    void savesTheWholeFileInItsOwnLayout()
    {
        QVERIFY(writeFile(settingsPath(), "; written by hand\r\n"
                                          "[general]\r\nRestartGracePeriod=12\r\nAutorun=0\r\nUnknown=1\r\n"
                                          "[Other]\r\nKey=Value\r\n"
                                          "[Application7]\r\nFileName=/first\r\nEnabled=1\r\nCrashDelay=15\r\n"
                                          "DelayEnabled=1\r\nCommand=\"/first\" -a\r\nExtra=drop me\r\n"
                                          "[Application3]\r\nCommand=orphan\r\n"
                                          "[XApplication]\r\nFileName=second\r\nEnabled=1\r\nKillIfHanged=1\r\n"));
        auto w = openWindow();
        QCOMPARE(w->ItemCount(), 2);
        w->Item(1)->setCheckState(0, Qt::Unchecked);  // the check box is what is saved
        w->Item(0)->App.Status.StatusText = QStringLiteral("never stored");
        QVERIFY(w->SaveSettings(settingsPath()));
        const QByteArray expected = "[general]\r\nRestartGracePeriod=12\r\nAutorun=0\r\n\r\n"
                                    "[Application0]\r\nFileName=/first\r\nEnabled=1\r\nCommand=\"/first\" -a\r\n"
                                    "CommandEnabled=0\r\nCrashNotResponding=0\r\nCrashNotRunning=0\r\n"
                                    "KillIfHanged=0\r\nDelayEnabled=1\r\nCrashDelay=15\r\n\r\n"
                                    "[Application1]\r\nFileName=second\r\nEnabled=0\r\nCommand=\r\n"
                                    "CommandEnabled=0\r\nCrashNotResponding=0\r\nCrashNotRunning=0\r\n"
                                    "KillIfHanged=1\r\nDelayEnabled=0\r\nCrashDelay=0\r\n\r\n";
        QCOMPARE(readFile(settingsPath()), expected);
        // Nothing but the file itself is left in the folder.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*settings*")}, QDir::Files | QDir::Hidden),
                 QStringList{"settings.ini"});
    }

    void encodings_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("writtenStart");

        const QByteArray body = "[Application0]\r\nFileName=";
        QTest::newRow("ANSI stays ANSI") << body + "/caf\xE9\r\n" << QString::fromUtf8("/café")
                                         << QByteArray("[general]");
        QTest::newRow("UTF-8 with a mark is written ANSI")
            << "\xEF\xBB\xBF" + body + "/caf\xC3\xA9\r\n" << QString::fromUtf8("/café") << QByteArray("[general]");
        QTest::newRow("UTF-16 keeps its mark")
            << QByteArray("\xFF\xFE") + QStringEncoder(QStringConverter::Utf16LE)(QString::fromLatin1(body) + QString::fromUtf8("/Ωmega\r\n"))
            << QString::fromUtf8("/Ωmega") << QByteArray("\xFF\xFE[\0g\0", 6);
        QTest::newRow("UTF-16 big-endian keeps its mark")
            << QByteArray("\xFE\xFF") + QStringEncoder(QStringConverter::Utf16BE)(QString::fromLatin1(body) + QString::fromUtf8("/x\r\n"))
            << QStringLiteral("/x") << QByteArray("\xFE\xFF\0[", 4);
        QTest::newRow("beyond the code page is kept as UTF-8 with a mark")
            << "\xEF\xBB\xBF" + body + "/\xCE\xA9mega\r\n" << QString::fromUtf8("/Ωmega")
            << QByteArray("\xEF\xBB\xBF[general]");
    }

    void encodings()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, writtenStart);
        QVERIFY(writeFile(settingsPath(), file));
        {
            auto w = openWindow();
            QCOMPARE(w->ItemCount(), 1);
            QCOMPARE(w->Item(0)->App.FileName, fileName);
            QVERIFY(w->SaveSettings(settingsPath()));
        }
        const QByteArray written = readFile(settingsPath());
        QVERIFY2(written.startsWith(writtenStart), written.toHex().constData());
        if (fileName == QString::fromUtf8("/café") && !written.startsWith("\xFF"))
            QVERIFY(written.contains("FileName=/caf\xE9\r\n"));
        auto again = openWindow();
        QCOMPARE(again->Item(0)->App.FileName, fileName);
    }

    void autorunEntryFollowsTheSavedValue()
    {
        auto w = openWindow();
        w->AutorunEnabled = true;
        QVERIFY(w->SaveSettings(settingsPath()));
        const QString entry = m_dir.path() + QStringLiteral("/config/autostart/lazarix.desktop");
        QCOMPARE(AutostartEntryPath(), entry);
        const QByteArray desktop = readFile(entry);
        QVERIFY2(desktop.contains("\nExec=\"/opt/quorvel/lazarix\" /hide\n"), desktop.constData());
        QVERIFY(desktop.startsWith("[Desktop Entry]\n"));
        QVERIFY(readFile(settingsPath()).contains("Autorun=1\r\n"));

        w->AutorunEnabled = false;
        QVERIFY(w->SaveSettings(settingsPath()));
        QVERIFY(!QFile::exists(entry));
    }

    // A disk without room for the file: the save fails and the file stays as it was, not cut
    // short; the autostart entry is not left half written either.
    void aSaveWithoutRoomKeepsTheFile()
    {
        const QByteArray old = "[general]\r\nRestartGracePeriod=12\r\n\r\n[Application0]\r\nFileName=/first\r\nEnabled=1\r\n";
        QVERIFY(writeFile(settingsPath(), old));
        auto w = openWindow();
        QCOMPARE(w->ItemCount(), 1);
        {
            FileSizeLimit full(old.size());  // the whole layout is longer
            QVERIFY(!w->SaveSettings(settingsPath()));
            QVERIFY(!WriteAutostartEntry(true, QStringLiteral("/opt/quorvel/lazarix")));
        }
        QCOMPARE(readFile(settingsPath()), old);
        QVERIFY(!QFile::exists(AutostartEntryPath()));
    }

    void saveIntoAMissingFolderWritesNothing()
    {
        auto w = openWindow();
        const QString path = m_dir.path() + QStringLiteral("/missing/settings.ini");
        QVERIFY(!w->SaveSettings(path));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
