/*
 * Checks the settings dialog from the stored keys to the running program and to the watchdog it
 * can start. A panel reads the store when it is constructed, so values are stored before it is
 * made, and ReadProgramSettings fills the globals separately, as at program start. Apply writes
 * the keys together and then changes six globals; the watchdog button writes its own settings.ini
 * and starts a program, apart from the store. TestEnvironment comes first in the tests because it
 * supplies the folders and records the prompts.
 */
#include "FileSizeLimit.h"
#include "TestEnvironment.h"

#include "core/ProgramSettings.h"
#include "core/WriteLog.h"
#include "shell/frmControlPanel.h"
#include "shell/mdiMain.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "watchdog/MemIniFile.h"
#include "watchdog/TLzxApplication.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

namespace {
// The fallback text is a marker: a key that was never written reads as <missing>, while one stored
// empty reads as an empty text.
QString stored(const char *section, const char *key)
{
    return platform::GetSetting(kProgramTitle, QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<missing>"));
}

// Writes one key straight into the store, without the panel. Calls have to come before the panel
// is constructed to be seen by it.
void store(const char *section, const char *key, const QString &value)
{
    platform::SaveSetting(kProgramTitle, QString::fromLatin1(section), QString::fromLatin1(key), value);
}

// Opened without text mode, so carriage returns stay in the bytes and line endings can be
// compared. A file that cannot be opened gives the same empty result as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A stand-in watchdog beside the program: it notes each start with the number of its arguments.
void placeWatchdog(const QString &folder)
{
    // The script has to carry the exact file name that the panel looks for in the program folder.
    const QString path = folder + QStringLiteral("/lazarix");
    QFile f(path);
    // A failing QVERIFY leaves only this helper. The calling test goes on, though it is already
    // marked as failed.
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The script finds its own folder through $0, so the note lands beside it whatever the working
    // directory is. Appending gives one line for each start.
    f.write("#!/bin/sh\necho \"started $#\" >> \"$(dirname \"$0\")/starts.txt\"\n");
    f.close();
    // Without the execute permission the script could not be started.
    QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
}

QStringList startsOf(const QString &folder, int expected)
{
    // Waits for the expected number of lines, at most ten seconds, and then returns what there is.
    // It does not fail by itself, so the caller has to compare the result.
    const QString path = folder + QStringLiteral("/starts.txt");
    QStringList lines;
    QDeadlineTimer deadline(10000);
    // The watchdog runs as a process of its own and may not have written yet. Until then fileBytes
    // gives nothing, which splits into no lines, and waiting with qWait keeps events going.
    while ((lines = QString::fromLatin1(fileBytes(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)).size() < expected
           && !deadline.hasExpired())
        QTest::qWait(20);
    return lines;
}
} // namespace

class TestControlPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // Runs after each test, also after a failed one. The main window is a single shared
        // instance, so one left over would reach into the next test; deleting a null pointer does
        // nothing if none was made.
        delete mdiMain::loaded();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void anEmptyStoreShowsTheDefaults()
    {
        TestEnvironment env;
        frmControlPanel panel;
        panel.show();
        QCOMPARE(panel.windowTitle(), QStringLiteral("Control Panel"));
        QVERIFY(panel.isModal());
        QVERIFY(panel.optLAN->isChecked() && !panel.optFB->isChecked());
        // Only the OBR test name is on by default. Comparing each box with that one pointer covers
        // the others without listing them, and a box added later with another default would fail
        // here.
        for (QCheckBox *box : panel.findChildren<QCheckBox *>())
            QCOMPARE(box->isChecked(), box == panel.chkOBRTestName);
        QVERIFY(!panel.fraMove->isEnabled());
        // isHidden asks for the button's own state, so the answer does not depend on whether the
        // panel is on screen.
        QVERIFY(panel.cmdWatchDog->isHidden());
        // The three folder boxes fall back to the program folder, which differs from run to run,
        // so it is taken from the environment.
        const std::pair<QLineEdit *, QString> texts[] = {
            {panel.txtRequests, env.programFolder()}, {panel.txtResults, env.programFolder()},
            {panel.txtMoveDir, env.programFolder()},  {panel.txtHostName, "ZEV_LAB"},
            {panel.txtHostIP, ""},                     {panel.txtRequestPort, "1988"},
            {panel.txtResultPort, "1987"},             {panel.txtPIDPxName, "<LN>^<FN>^<MN>"},
            {panel.txtHL7Version, "2.3"},              {panel.txtMsgType, "ORM^O01"},
            {panel.txtMsgTypeACK, "ORM^O01"},          {panel.txtOrderControl, "NW"},
            {panel.txtMSHAppAckType, "AL"},            {panel.txtMSHAccAckType, "ER"},
            {panel.txtOBRActionCode, "A"},             {panel.txtPIDPatientId, "<HOSPNUM>"},
            {panel.txtOBRPlacerOrdNum, "<SAMPLEID>"},  {panel.txtOBRUniversalServiceId, "<CODE>"},
            {panel.txtOBRSpecimenReceivedDT, ""},      {panel.txtORCOrderingProvider, ""},
        };
        for (const auto &[box, text] : texts)
            QCOMPARE(box->text(), text);
        // Nothing is written by looking.
        QVERIFY(!QFile::exists(platform::settingsFile(kProgramTitle)));
    }

    // Each box shows the setting as the program reads it, so an Apply without a change keeps what
    // the program does.
    void theStoredValuesAsTheProgramReadsThem()
    {
        TestEnvironment env;
        // The switches are stored in different spellings: -1, 1 and True have to read as on, 0 and
        // false as off.
        store("Connection", "ConnectionMode", "-1");
        store("StartUp", "AutoStart", "1");
        store("Directory", "MoveFile", "True");
        store("OBR", "MultiOrder", "-1");
        store("OBR", "TestName", "0");
        store("SPM", "Active", "false");
        // The panel shows the stored text itself. The global made from this key holds a converted
        // form, which must not turn up in the box.
        store("OBR", "SpecimenReceivedDT", "<TransDate>");
        // The blanks at both ends have to survive reading and writing.
        store("Connection", "HostIP", " 10.0.0.7 ");
        frmControlPanel panel;
        QVERIFY(panel.optFB->isChecked());
        QVERIFY(!panel.cmdWatchDog->isHidden());
        QVERIFY(panel.chkMoveFile->isChecked() && panel.fraMove->isEnabled());
        QVERIFY(panel.chkMultiOrder->isChecked());
        QVERIFY(!panel.chkOBRTestName->isChecked() && !panel.chkSPM->isChecked());
        QCOMPARE(panel.txtOBRSpecimenReceivedDT->text(), QStringLiteral("<TransDate>"));
        QCOMPARE(panel.txtHostIP->text(), QStringLiteral(" 10.0.0.7 "));

        panel.cmdApply->click();
        // Apply rewrites the switches in one spelling, so True becomes 1 and false becomes 0. The
        // connection mode is the exception and keeps -1 for on.
        QCOMPARE(stored("Connection", "ConnectionMode"), QStringLiteral("-1"));
        QCOMPARE(stored("Directory", "MoveFile"), QStringLiteral("1"));
        QCOMPARE(stored("OBR", "MultiOrder"), QStringLiteral("1"));
        QCOMPARE(stored("SPM", "Active"), QStringLiteral("0"));
        QCOMPARE(stored("OBR", "SpecimenReceivedDT"), QStringLiteral("<TransDate>"));
        QCOMPARE(stored("Connection", "HostIP"), QStringLiteral(" 10.0.0.7 "));
    }

    void theBoxesShowAndEnableTheirParts()
    {
        TestEnvironment env;
        frmControlPanel panel;
        panel.show();
        panel.chkAutoStart->click();
        // isVisible is true only inside a shown window, so this test has to show the panel before
        // clicking.
        QVERIFY(panel.cmdWatchDog->isVisible());
        panel.chkAutoStart->click();
        QVERIFY(!panel.cmdWatchDog->isVisible());
        panel.chkMoveFile->click();
        // The box enables the frame, and the frame passes its state on to the widgets in it; the
        // text box needs no handling of its own.
        QVERIFY(panel.fraMove->isEnabled() && panel.txtMoveDir->isEnabled());
        panel.chkMoveFile->click();
        QVERIFY(!panel.fraMove->isEnabled());
    }

    void applySavesAllAndSetsSixInMemory()
    {
        TestEnvironment env;
        // Gives the globals their default values, against which the checks after Apply can tell
        // what changed at once and what did not.
        ProgramSettings::ReadProgramSettings();
        frmControlPanel panel;
        panel.show();
        panel.optFB->setChecked(true);
        // Every default is reversed, so the OBR test name goes off and all the others go on. A
        // switch that was not saved would then still show its default.
        for (QCheckBox *box : panel.findChildren<QCheckBox *>())
            box->setChecked(!box->isChecked());
        panel.txtHostName->setText(QStringLiteral("OTHER_LAB"));
        panel.txtHostIP->setText(QStringLiteral("lab-host"));
        // The panel does not check the port; it stores the text as typed. The same goes for the
        // folder below, which does not exist.
        panel.txtRequestPort->setText(QStringLiteral("not a port"));
        panel.txtHL7Version->setText(QStringLiteral(" 2.5 "));
        panel.txtMoveDir->setText(QStringLiteral("/no/such/folder"));

        panel.cmdApply->click();
        // The dialog ends as accepted only when the save succeeded; a failed one leaves it open.
        QCOMPARE(panel.result(), int(QDialog::Accepted));
        QVERIFY(!panel.isVisible());
        QCOMPARE(env.prompts.size(), 1);
        QCOMPARE(env.prompts[0].prompt, QStringLiteral("Restart the program for the changes to take effect."));
        QCOMPARE(env.prompts[0].buttons, int(platform::vbOKOnly | platform::vbInformation));
        QCOMPARE(env.prompts[0].title, QStringLiteral("Quorvel"));

        // The 41 keys, texts as typed; the window key of the other application is not among them.
        QSettings file(platform::settingsFile(kProgramTitle), QSettings::IniFormat);
        // Counting the keys in the file also catches a key that should not be there, which
        // comparing single values would miss.
        QCOMPARE(file.allKeys().size(), 41);
        // Stored as -1, whereas the ticked boxes below are stored as 1.
        QCOMPARE(stored("Connection", "ConnectionMode"), QStringLiteral("-1"));
        QCOMPARE(stored("StartUp", "AutoStart"), QStringLiteral("1"));
        QCOMPARE(stored("OBR", "TestName"), QStringLiteral("0"));
        QCOMPARE(stored("ORC", "PassCancelled"), QStringLiteral("1"));
        QCOMPARE(stored("Connection", "RequestPort"), QStringLiteral("not a port"));
        QCOMPARE(stored("MSH", "HL7Version"), QStringLiteral(" 2.5 "));
        QCOMPARE(stored("Directory", "MoveFileDir"), QStringLiteral("/no/such/folder"));
        QCOMPARE(stored("Directory", "Requests"), env.programFolder());
        QVERIFY(!QFile::exists(platform::settingsFile(QStringLiteral("Pelmor Forms"))));

        // Six at once; the host, the ports and the other switches wait for Main.
        QCOMPARE(strLISId, QStringLiteral("OTHER_LAB"));
        QVERIFY(bolMultiOrder && bolSendPV1 && bolNumericMsgCtrlId && bolUseNTE && bolPassCancelled);
        // The new host is in the store, but the global keeps its old value: the running program
        // goes on with the host, ports and modes it started with until the next start.
        QCOMPARE(strHostIP, QString());
        QCOMPARE(strRequestPort, QStringLiteral("1988"));
        QVERIFY(!bolFileMode && !bolSendSPM && !bolSendEVN && !bolAutoStart);
        QCOMPARE(strHL7Version, QStringLiteral("2.3"));

        // What Main reads next time.
        ProgramSettings::ReadProgramSettings();
        QVERIFY(bolFileMode && bolSendSPM && bolAutoStart);
        QCOMPARE(strHostIP, QStringLiteral("lab-host"));
    }

    // Every one of the 41 keys: what Apply stores reads back, in Main and in the next panel, as
    // the value the panel showed, also for texts an INI file treats specially.
    void everyKeyReadsBackAsApplied()
    {
        TestEnvironment env;
        // Commas, semicolons, quotes, backslashes, a leading @ and blanks at the ends all have a
        // meaning in an INI file or in QSettings, and have to be escaped to come back unchanged.
        // The texts true and @Variant must remain texts and not turn into other types.
        const QStringList awkward = {
            QStringLiteral("a, b"),          QStringLiteral("x;y"),           QStringLiteral("@at"),
            QStringLiteral("  spaced  "),    QStringLiteral("q\"uote"),       QStringLiteral("back\\slash"),
            QStringLiteral("#hash"),         QStringLiteral("k=v"),           QString(),
            QStringLiteral("\u00dcml\u00e4ut"), QStringLiteral("Lab(\"Dr\") & \", MD\""), QStringLiteral("<TransDate>"),
            QStringLiteral("true"),          QStringLiteral("@Variant(\\0\\0\\0\\x7f)"), QStringLiteral("[Section]"),
        };
        frmControlPanel panel;
        panel.optFB->setChecked(true);
        int n = 0;
        QList<QCheckBox *> boxes = panel.findChildren<QCheckBox *>();
        // On and off alternate, so two neighbouring boxes whose keys were exchanged would read
        // back wrong.
        for (QCheckBox *box : boxes)
            box->setChecked(n++ % 2 == 0);
        n = 0;
        const QList<QLineEdit *> edits = panel.findChildren<QLineEdit *>();
        // The fifteen texts are dealt out in turn and begin again after the last, so box 15 gets
        // the same text as box 0. There are more boxes than texts, so each text is used.
        for (QLineEdit *edit : edits)
            edit->setText(awkward[n++ % awkward.size()]);
        panel.cmdApply->click();
        QCOMPARE(panel.result(), int(QDialog::Accepted));

        // The globals are read first and then a second panel is built. Both take their values from
        // the store, so nothing can be left over from the first panel.
        ProgramSettings::ReadProgramSettings();
        frmControlPanel again;
        // Goes through the program's own table of settings. A key without a row gives <no row>,
        // which none of the texts used here equals, so the comparison fails with a clear message.
        const auto readBack = [](const char *section, const char *key) {
            const ProgramSettings::Row *row = ProgramSettings::Find(QString::fromLatin1(section), QString::fromLatin1(key));
            return row ? ProgramSettings::StoredText(*row) : QStringLiteral("<no row>");
        };
        // A row ties the box that was typed in to the same box of the new panel, its key and the
        // global it feeds. The global is null where it cannot be compared directly with the text.
        const std::tuple<QLineEdit *, QLineEdit *, const char *, const char *, const QString *> texts[] = {
            {panel.txtRequests, again.txtRequests, "Directory", "Requests", &strRequestDir},
            {panel.txtResults, again.txtResults, "Directory", "Results", &strResultDir},
            {panel.txtMoveDir, again.txtMoveDir, "Directory", "MoveFileDir", &strMoveFileDir},
            {panel.txtHostName, again.txtHostName, "Connection", "LISId", &strLISId},
            {panel.txtPV1Location, again.txtPV1Location, "PV1", "Location", &strPV1Location},
            {panel.txtPIDPxName, again.txtPIDPxName, "PID", "PxName", &strPxName},
            {panel.txtHL7Version, again.txtHL7Version, "MSH", "HL7Version", &strHL7Version},
            {panel.txtMsgType, again.txtMsgType, "MSH", "MessageType", &strMessageType},
            {panel.txtMsgTypeACK, again.txtMsgTypeACK, "MSH", "MessageTypeACK", &strMessageTypeACK},
            {panel.txtResultPort, again.txtResultPort, "Connection", "ResultPort", &strResultPort},
            {panel.txtRequestPort, again.txtRequestPort, "Connection", "RequestPort", &strRequestPort},
            {panel.txtHostIP, again.txtHostIP, "Connection", "HostIP", &strHostIP},
            {panel.txtOrderControl, again.txtOrderControl, "ORC", "OrderControl", &strOrderControl},
            {panel.txtMSHAppAckType, again.txtMSHAppAckType, "MSH", "AppAckType", &strAppAckType},
            {panel.txtMSHAccAckType, again.txtMSHAccAckType, "MSH", "AccAckType", &strAccAckType},
            {panel.txtOBRActionCode, again.txtOBRActionCode, "OBR", "SpecimenActionCode", nullptr},
            {panel.txtPIDPatientId, again.txtPIDPatientId, "PID", "PatientId", &strPatientIdTemplate},
            {panel.txtORCOrderStatus, again.txtORCOrderStatus, "ORC", "OrderStatus", &strOrderStatus},
            {panel.txtOBRPlacerOrdNum, again.txtOBRPlacerOrdNum, "OBR", "PlacerOrdNum", &strPlacerOrdNum},
            {panel.txtOBRUniversalServiceId, again.txtOBRUniversalServiceId, "OBR", "UniversalServiceId", &strUniversalServiceId},
            {panel.txtORCFillerOrdNum, again.txtORCFillerOrdNum, "ORC", "FillerOrdNum", &strFillerOrdNum},
            {panel.txtORCEntererLoc, again.txtORCEntererLoc, "ORC", "EntererLocation", &strEntererLocation},
            {panel.txtOBRSpecimenSource, again.txtOBRSpecimenSource, "OBR", "SpecimenSource", &strSpecimenSource},
            {panel.txtOBRSpecimenReceivedDT, again.txtOBRSpecimenReceivedDT, "OBR", "SpecimenReceivedDT", nullptr},
            {panel.txtOBROrderingProvider, again.txtOBROrderingProvider, "OBR", "OrderingProvider", &strOBROrderingProvider},
            {panel.txtORCOrderingProvider, again.txtORCOrderingProvider, "ORC", "OrderingProvider", &strORCOrderingProvider},
        };
        // Three comparisons for each key: the table, the new panel and the global. The section and
        // key go into the message, since the line alone would not tell which row failed.
        for (const auto &[typed, shown, section, key, global] : texts) {
            const QString what = QStringLiteral("%1/%2").arg(QLatin1String(section), QLatin1String(key));
            QVERIFY2(readBack(section, key) == typed->text(), qPrintable(what + QStringLiteral(" read back as ") + readBack(section, key)));
            QVERIFY2(shown->text() == typed->text(), qPrintable(what));
            if (global)
                QVERIFY2(*global == typed->text(), qPrintable(what));
        }
        // This global holds the column name made from the box text, not the text itself, so it is
        // compared after the same conversion.
        QCOMPARE(strSpecimenReceivedDT, ProgramSettings::ToColumnName(panel.txtOBRSpecimenReceivedDT->text()));

        // Two switches have no global listed and are compared only between the two panels.
        const std::tuple<QCheckBox *, QCheckBox *, const bool *> flags[] = {
            {panel.chkAutoStart, again.chkAutoStart, &bolAutoStart},
            {panel.chkAlarm, again.chkAlarm, &bolAlarmEnabled},
            {panel.chkMoveFile, again.chkMoveFile, &bolMoveFile},
            {panel.chkAutoReconnect, again.chkAutoReconnect, &bolAutoReconnect},
            {panel.chkMultiOrder, again.chkMultiOrder, &bolMultiOrder},
            {panel.chkPV1, again.chkPV1, &bolSendPV1},
            {panel.chkNumericMsgControlId, again.chkNumericMsgControlId, &bolNumericMsgCtrlId},
            {panel.chkMultiORC, again.chkMultiORC, &bolMultiORC},
            {panel.chkUseNTE, again.chkUseNTE, &bolUseNTE},
            {panel.chkSPM, again.chkSPM, &bolSendSPM},
            {panel.chkCancelled, again.chkCancelled, nullptr},
            {panel.chkUseLISCode, again.chkUseLISCode, &bolUseLISCode},
            {panel.chkEVN, again.chkEVN, &bolSendEVN},
            {panel.chkOBRTestName, again.chkOBRTestName, nullptr},
        };
        for (const auto &[ticked, shown, global] : flags) {
            QVERIFY2(shown->isChecked() == ticked->isChecked(), qPrintable(ticked->objectName()));
            if (global)
                QVERIFY2(*global == ticked->isChecked(), qPrintable(ticked->objectName()));
        }
        QVERIFY(bolFileMode && again.optFB->isChecked());
        // The tables have 26 texts and 14 switches, and the connection mode makes 41. A key added
        // to the panel has to be added to a table here too, along with this number.
        QCOMPARE(std::size(texts) + std::size(flags) + 1, std::size_t(41));
    }

    void cancelSavesNothing()
    {
        TestEnvironment env;
        // Sets the globals to known defaults, so that the later checks can see whether Cancel
        // touched them.
        ProgramSettings::ReadProgramSettings();
        frmControlPanel panel;
        panel.show();
        panel.txtHostName->setText(QStringLiteral("OTHER_LAB"));
        panel.chkUseNTE->setChecked(true);
        panel.cmdCancel->click();
        QCOMPARE(panel.result(), int(QDialog::Rejected));
        // The file does not exist at all, so Cancel wrote nothing, not even a default.
        QVERIFY(!QFile::exists(platform::settingsFile(kProgramTitle)));
        QCOMPARE(strLISId, QStringLiteral("ZEV_LAB"));
        QVERIFY(!bolUseNTE);
        QVERIFY(env.prompts.isEmpty());
    }

    void aStoreThatCannotBeWrittenKeepsThePanelOpen()
    {
        TestEnvironment env;
        ProgramSettings::ReadProgramSettings();
        QVERIFY(QDir().mkpath(platform::settingsFile(kProgramTitle)));  // a folder where the file goes
        frmControlPanel panel;
        panel.show();
        panel.txtHostName->setText(QStringLiteral("OTHER_LAB"));
        panel.cmdApply->click();
        QVERIFY(panel.isVisible());
        // The global still has the old id, so memory may be changed only after the store has been
        // written. Otherwise the program would run with a value that is gone at the next start.
        QCOMPARE(strLISId, QStringLiteral("ZEV_LAB"));
        QCOMPARE(env.prompts.size(), 1);
        QVERIFY(env.prompts[0].prompt.startsWith(QStringLiteral("The settings could not be saved: ")));
        // An exclamation box, unlike the information box after a successful Apply.
        QCOMPARE(env.prompts[0].buttons, int(platform::vbOKOnly | platform::vbExclamation));
        // The failure is written to the error log as well as shown.
        QVERIFY(QString::fromLatin1(fileBytes(LogFilePath(LogError))).contains(QStringLiteral("The settings could not be saved: ")));
    }

    // A store that fills up half-way through Apply keeps every earlier value: the 41 keys are
    // written in one step or not at all. A file-size limit stands in for a full disk.
    void aFailedApplyChangesNothing()
    {
        TestEnvironment env;
        const QString file = platform::settingsFile(kProgramTitle);
        // A temporary panel is enough, since the button works without the panel being shown. It
        // leaves a full file of 41 keys to compare with, and its restart prompt is cleared below.
        frmControlPanel(nullptr).cmdApply->click();  // the earlier Apply
        const QByteArray before = fileBytes(file);
        QCOMPARE(QSettings(file, QSettings::IniFormat).allKeys().size(), 41);
        env.prompts.clear();

        frmControlPanel panel;
        panel.show();
        // Changes every value, so a store that wrote key by key would certainly have altered the
        // file before running out of room. The long texts come to thousands of characters.
        for (QCheckBox *box : panel.findChildren<QCheckBox *>())
            box->setChecked(!box->isChecked());
        for (QLineEdit *edit : panel.findChildren<QLineEdit *>())
            edit->setText(QString(200, QLatin1Char('x')));
        {
            // Room for the first few changed keys, not for all of them.
            FileSizeLimit full(before.size() + 1000);
            panel.cmdApply->click();
        }
        QVERIFY(panel.isVisible());
        // Compared byte for byte, which also shows a file that was cut short or only reordered.
        QCOMPARE(fileBytes(file), before);
        // The settings file is the only one in the folder, so a failed write may not leave a
        // temporary file behind.
        QCOMPARE(QDir(env.settingsFolder()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
        QCOMPARE(env.prompts.size(), 1);
        QVERIFY(env.prompts[0].prompt.startsWith(QStringLiteral("The settings could not be saved: ")));
    }

    void withoutTheWatchdogNothingIsWritten()
    {
        TestEnvironment env;
        // With AutoStart on, the watchdog button is shown from the beginning.
        store("StartUp", "AutoStart", "1");
        frmControlPanel panel;
        panel.show();
        panel.cmdWatchDog->click();
        QCOMPARE(env.prompts.size(), 1);
        QCOMPARE(env.prompts[0].prompt,
                 QStringLiteral("Watchdog program (Lazarix.exe) does not exists. Make sure it is located in the same directory."));
        QCOMPARE(env.prompts[0].buttons, int(platform::vbOKOnly | platform::vbExclamation));
        QCOMPARE(env.prompts[0].title, QStringLiteral("Quorvel"));
        // The panel looks for the program before it writes, so no settings file is left for a
        // watchdog that is not there.
        QVERIFY(!QFile::exists(env.programFolder() + QStringLiteral("/settings.ini")));
        QVERIFY(panel.isVisible());
    }

    // The file replaces whatever was there, reads in the watchdog as one watched program, and
    // every press starts another watchdog, without arguments; the other settings are not saved.
    void theWatchdogIsRegisteredAndStarted()
    {
        TestEnvironment env;
        placeWatchdog(env.programFolder());
        const QString ini = env.programFolder() + QStringLiteral("/settings.ini");
        QFile old(ini);
        // The old file lists two watched programs. A writer that only updated keys would keep the
        // second one, and the watchdog would go on watching it.
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("[general]\r\nRestartGracePeriod=60\r\n[Application0]\r\nFileName=/usr/bin/other\r\n"
                  "[Application1]\r\nFileName=/usr/bin/third\r\n");
        old.close();

        frmControlPanel panel;
        panel.show();
        // Ticked but not applied. The check after the button press shows that starting the
        // watchdog does not save this or any other setting.
        panel.chkAutoStart->click();
        panel.cmdWatchDog->click();
        QVERIFY(env.prompts.isEmpty());
        QVERIFY(!QFile::exists(platform::settingsFile(kProgramTitle)));

        const QString program = env.programFolder() + QLatin1Char('/') + platform::programFileName();
        // The comparison is exact, including the blanks around some equals signs, the blanks at
        // the end of some lines and the CRLF endings. The path is bare in FileName and quoted in
        // Command.
        const QByteArray expected = "[general]\r\nRestartGracePeriod = 5\r\nAutorun = 1\r\n[Application0]\r\nFileName="
                                    + program.toLatin1() + "\r\nEnabled = 1\r\nCommand = \"" + program.toLatin1()
                                    + "\"\r\nCommandEnabled = 1 \r\nCrashNotResponding = 0 \r\nCrashNotRunning = 1 \r\n"
                                      "KillIfHanged = 1 \r\nDelayEnabled = 0 \r\nCrashDelay = 0 \r\n";
        QCOMPARE(fileBytes(ini), expected);

        // Read back with the watchdog's own reader, since the right bytes are of use only if that
        // side understands them.
        MemIniFile read;
        QVERIFY(read.LoadFromFile(ini));
        // The fallback of 60 differs from the written 5, so a key that was not found would show.
        // The false for Autorun serves the same purpose.
        QCOMPARE(read.ReadInteger(QStringLiteral("general"), QStringLiteral("RestartGracePeriod"), 60), 5);
        QVERIFY(read.ReadBool(QStringLiteral("general"), QStringLiteral("Autorun"), false));
        QCOMPARE(read.Sections(), (QStringList{QStringLiteral("general"), QStringLiteral("Application0")}));
        TLzxApplication app;
        ReadApplication(read, QStringLiteral("Application0"), app);
        QCOMPARE(app.FileName, program);
        // The quotes belong to the value and have to be there after reading.
        QCOMPARE(app.Command, QLatin1Char('"') + program + QLatin1Char('"'));
        QVERIFY(app.Enabled && app.CommandEnabled && app.CrashNotRunning && app.KillIfHanged);
        QVERIFY(!app.CrashNotResponding && !app.DelayEnabled);
        QCOMPARE(app.CrashDelay, 0);

        // The count of 0 shows that the watchdog was started without arguments.
        QCOMPARE(startsOf(env.programFolder(), 1), QStringList{QStringLiteral("started 0")});
        panel.cmdWatchDog->click();
        // The first line is still in the file, so two lines mean one more start and not a repeated
        // one.
        QCOMPARE(startsOf(env.programFolder(), 2).size(), 2);
        QCOMPARE(fileBytes(ini), expected);
    }

    // A settings file that the disk has no room for is reported, the old one kept and no watchdog
    // started: a watchdog that read a cut file would watch nothing or something else.
    void aWatchdogFileWithoutRoomChangesNothing()
    {
        TestEnvironment env;
        placeWatchdog(env.programFolder());
        const QString ini = env.programFolder() + QStringLiteral("/settings.ini");
        const QByteArray old = "[general]\r\nRestartGracePeriod=60\r\n";
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
        file.close();
        frmControlPanel panel;
        panel.show();
        {
            // The limit is lifted at the end of the block, before the old file is read and
            // compared.
            FileSizeLimit full(100);  // the new file has over 300 bytes
            panel.cmdWatchDog->click();
        }
        // The old contents are complete, so the new file may not be written over the old one
        // directly.
        QCOMPARE(fileBytes(ini), old);
        QCOMPARE(env.prompts.size(), 1);
        QVERIFY(env.prompts[0].prompt.startsWith(QStringLiteral("The watchdog settings file ") + ini + QStringLiteral(" could not be written: ")));
        // A start would show only after a moment, so the test waits before it concludes that there
        // was none.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(env.programFolder() + QStringLiteral("/starts.txt")));
    }

    // A program folder the code page cannot name is written behind a byte-order mark, so that
    // the watchdog watches this program and not another.
    void aFolderOutsideTheCodePage()
    {
        TestEnvironment env;
        // None of these characters exists in Latin-1, so the path cannot be written in a
        // single-byte form without losing the folder name.
        const QString folder = env.folder() + QStringLiteral("/\u5b9f\u9a13\u5ba4");
        QVERIFY(QDir().mkpath(folder));
        // The folder has to exist and be set as the program folder before the watchdog is placed,
        // because the panel looks for the watchdog there.
        platform::setProgramFolder(folder);
        placeWatchdog(folder);
        frmControlPanel panel;
        panel.cmdWatchDog->click();
        QVERIFY(env.prompts.isEmpty());
        const QByteArray bytes = fileBytes(folder + QStringLiteral("/settings.ini"));
        // The three bytes are the UTF-8 byte-order mark. It comes first in the file, directly
        // before the first section, and is written only when the path needs it; the test above
        // expects none.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF[general]\r\n"));
        MemIniFile read;
        QVERIFY(read.LoadFromFile(folder + QStringLiteral("/settings.ini")));
        TLzxApplication app;
        ReadApplication(read, QStringLiteral("Application0"), app);
        QCOMPARE(app.FileName, folder + QLatin1Char('/') + platform::programFileName());
        // The result is not needed. The call waits until the script has written its note, so that
        // it is not still at work in the folder when the test ends.
        startsOf(folder, 1);
    }

    void aSettingsFileThatCannotBeReplaced()
    {
        TestEnvironment env;
        placeWatchdog(env.programFolder());
        // A folder with something in it stands where the file should go. It can be neither opened
        // for writing nor replaced by a file.
        QVERIFY(QDir().mkpath(env.programFolder() + QStringLiteral("/settings.ini/inside")));
        frmControlPanel panel;
        panel.cmdWatchDog->click();
        QCOMPARE(env.prompts.size(), 1);
        QVERIFY(env.prompts[0].prompt.startsWith(QStringLiteral("The watchdog settings file ")));
        QTest::qWait(300);
        // The failed write also has to stop the start, or the watchdog would run without the
        // settings meant for it.
        QVERIFY(!QFile::exists(env.programFolder() + QStringLiteral("/starts.txt")));
    }

    // The folder browser: a chosen folder replaces the box's text, a cancelled one leaves it.
    void theBrowseButtons()
    {
        TestEnvironment env;
        const QString chosen = env.folder() + QStringLiteral("/outbound");
        QVERIFY(QDir().mkpath(chosen));
        frmControlPanel panel;
        panel.show();
        // Presses a browse button, answers the folder dialog and returns the title it had. An
        // empty result means that no such dialog came up.
        const auto browse = [&](QPushButton *button, bool choose) {
            QString caption;
            // Set before the click, because click() does not return while the dialog is open. The
            // timer then fires in the dialog's own event loop.
            QTimer::singleShot(0, [&] {
                // The cast gives null unless the active modal widget is a QFileDialog, so any
                // other window is left alone.
                auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                caption = dialog->windowTitle();
                if (!choose)
                    return dialog->reject();
                // Sets both the directory and the selected entry, so that the dialog has the
                // wanted folder whichever of the two it goes by.
                dialog->setDirectory(chosen);
                dialog->selectFile(chosen);
                // accept is protected in QFileDialog, so it is called by name through the
                // meta-object system.
                QMetaObject::invokeMethod(dialog, "accept");
            });
            button->click();
            return caption;
        };
        QCOMPARE(browse(panel.cmdBrowseOut, true), QStringLiteral("Select a Folder"));
        QCOMPARE(panel.txtRequests->text(), chosen);
        browse(panel.cmdBrowseIn, false);
        // The cancelled dialog leaves the default, which is the program folder.
        QCOMPARE(panel.txtResults->text(), env.programFolder());
        // Moving is off by default and its frame disabled. A disabled button ignores click(), so
        // the box is ticked first.
        panel.chkMoveFile->click();
        browse(panel.cmdBrowseMove, true);
        QCOMPARE(panel.txtMoveDir->text(), chosen);
    }

    void theSettingsMenuOpensThePanelModally()
    {
        TestEnvironment env;
        mdiMain &main = mdiMain::instance();
        main.show();
        bool seen = false;
        // The menu action does not return until the panel is closed, so the check and the closing
        // have to be scheduled beforehand.
        QTimer::singleShot(0, [&] {
            auto *panel = qobject_cast<frmControlPanel *>(QApplication::activeModalWidget());
            // The parent shows that the panel belongs to the main window and was opened by it.
            seen = panel && panel->parentWidget() == &main;
            if (panel)
                panel->cmdCancel->click();
        });
        main.mnuStartUp->trigger();
        // If the panel did not open, or opened without being modal, the cast gives null and seen
        // stays false.
        QVERIFY(seen);
        QCOMPARE(main.mnuStartUp->text(), QStringLiteral("Control Panel"));
    }
};

QTEST_MAIN(TestControlPanel)
#include "tst_controlpanel.moc"
