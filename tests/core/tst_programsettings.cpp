/*
 * Fills the settings store with chosen texts, runs ReadProgramSettings and checks the global
 * variables it sets. The reader works from a table of rows, each naming a section, a key, the
 * application title it is stored under and a pointer to its target variable. The tests use the
 * same table through Find, so they write a text where the reader will look for it and then read
 * the result through the row's pointer. Because the targets are globals, values survive from one
 * test to the next, and each check has to follow its own ReadProgramSettings call.
 */
#include "TestEnvironment.h"

#include "core/ProgramSettings.h"
#include "platform/Error.h"
#include "platform/Settings.h"

#include <QTest>

using namespace ProgramSettings;

class TestProgramSettings : public QObject {
    Q_OBJECT

    static void save(const char *section, const char *key, const QString &value)
    {
        platform::SaveSetting(kProgramTitle, QString::fromLatin1(section), QString::fromLatin1(key), value);
    }

private Q_SLOTS:
    // An absent entry must actively set the default. The variables are given other values first,
    // since a reader that skipped absent entries would otherwise pass on their initial values.
    void anEmptyStoreGivesTheDefaults()
    {
        TestEnvironment env;
        // Values a previous read left behind must all be replaced.
        bolFileMode = true;
        strLISId = QStringLiteral("OTHER");
        strRequestDir.clear();
        bolUseNTE = true;
        ReadProgramSettings();
        // The number of rows is pinned: adding or removing a setting means changing it here and
        // checking its default below.
        QCOMPARE(Rows().size(), 42);
        QCOMPARE(intAlwaysShowWindow, 1);
        QVERIFY(!bolAutoStart);
        QVERIFY(!bolFileMode);
        // The three folders have no constant default; they follow wherever the program folder is.
        QCOMPARE(strRequestDir, env.programFolder());
        QCOMPARE(strResultDir, env.programFolder());
        QCOMPARE(strMoveFileDir, env.programFolder());
        QVERIFY(!bolAlarmEnabled && !bolMoveFile && !bolAutoReconnect);
        QCOMPARE(strLISId, QStringLiteral("ZEV_LAB"));
        QVERIFY(!bolMultiOrder && !bolSendPV1 && !bolNumericMsgCtrlId && !bolMultiORC && !bolSendSPM);
        QVERIFY(!bolUseLISCode && !bolSendEVN && !bolUseNTE);
        QCOMPARE(strPxName, QStringLiteral("<LN>^<FN>^<MN>"));
        QCOMPARE(strHL7Version, QStringLiteral("2.3"));
        QCOMPARE(strMessageType, QStringLiteral("ORM^O01"));
        QCOMPARE(strMessageTypeACK, QStringLiteral("ORM^O01"));
        QCOMPARE(strResultPort, QStringLiteral("1987"));
        QCOMPARE(strRequestPort, QStringLiteral("1988"));
        QCOMPARE(strHostIP, QString());
        QCOMPARE(strOrderControl, QStringLiteral("NW"));
        QCOMPARE(strAppAckType, QStringLiteral("AL"));
        QCOMPARE(strAccAckType, QStringLiteral("ER"));
        QCOMPARE(strPV1Location, QString());
        QCOMPARE(strPatientIdTemplate, QStringLiteral("<HOSPNUM>"));
        QCOMPARE(strOrderStatus, QString());
        QCOMPARE(strPlacerOrdNum, QStringLiteral("<SAMPLEID>"));
        QCOMPARE(strUniversalServiceId, QStringLiteral("<CODE>"));
        QCOMPARE(strFillerOrdNum, QString());
        QCOMPARE(strEntererLocation, QString());
        QCOMPARE(strSpecimenSource, QString());
        QCOMPARE(strSpecimenReceivedDT, QString());
        QCOMPARE(strOBROrderingProvider, QString());
        QCOMPARE(strORCOrderingProvider, QString());
    }

    // The expected value is a QVariant so that one column can carry a bool, an int or a text,
    // matching the three kinds of target.
    void storedTextsAreReadByTheirKind_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("expected");
        auto add = [](const char *name, const char *section, const char *key, const char *stored, QVariant expected) {
            QTest::newRow(name) << QString::fromLatin1(section) << QString::fromLatin1(key) << QString::fromLatin1(stored) << expected;
        };
        // Any number other than zero selects file transfer, so both -1 and 1 count as true.
        add("mode -1 is file transfer", "Connection", "ConnectionMode", "-1", true);
        add("mode 1 is file transfer", "Connection", "ConnectionMode", "1", true);
        add("mode 0 is socket", "Connection", "ConnectionMode", "0", false);
        // This kind of flag takes the words True and False in any case, and also numbers.
        add("flag word True", "OBR", "MultiOrder", "True", true);
        add("flag word any case", "OBR", "MultiOrder", "tRuE", true);
        add("flag word False", "PV1", "Active", "FALSE", false);
        add("flag with blanks", "PV1", "Active", " 1 ", true);
        // A fraction is compared with zero as it stands, so 0.5 is true.
        add("flag fraction", "SPM", "Active", "0.5", true);
        add("flag by number 2", "StartUp", "AutoStart", "2", true);
        // This kind of flag is rounded to a whole number first: 0.4 becomes 0 and hence false,
        // where the kind above would give true.
        add("flag by number rounds to 0", "StartUp", "AutoStart", "0.4", false);
        add("integer", "LIS_MessageWindow", "AlwaysShowWindow", "0", 0);
        // A half goes to the even neighbour, so 2.5 gives 2 and not 3.
        add("integer rounds half to even", "LIS_MessageWindow", "AlwaysShowWindow", "2.5", 2);
        // The &H prefix marks hexadecimal: &H10 is 16.
        add("integer hex", "LIS_MessageWindow", "AlwaysShowWindow", "&H10", 16);
        // For a column name the angle brackets are dropped, so both spellings give the same
        // result. In a template, as in the PxName row, they mark the placeholders and stay.
        add("column name in brackets", "OBR", "SpecimenReceivedDT", "<TransDate>", QStringLiteral("TransDate"));
        add("column name bare", "OBR", "SpecimenReceivedDT", "TransDate", QStringLiteral("TransDate"));
        add("template kept", "PID", "PxName", "<LN>, <FN>", QStringLiteral("<LN>, <FN>"));
        add("text with blanks kept", "Connection", "LISId", " DUV ", QStringLiteral(" DUV "));
        // A stored empty text is a value, not an absent entry: the version stays empty instead of
        // becoming 2.3, and the folder below does not turn into the program folder.
        add("empty text kept", "MSH", "HL7Version", "", QString(""));
        add("empty folder kept", "Directory", "Requests", "", QString(""));
    }
    void storedTextsAreReadByTheirKind()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QVariant, expected);
        TestEnvironment env;
        const Row *r = Find(section, key);
        QVERIFY(r);
        // The title comes from the row because not every setting is stored under the program
        // title.
        platform::SaveSetting(r->app, section, key, stored);
        ReadProgramSettings();
        QVariant actual;
        // The target holds one of three pointer types, so at most one branch matches. get_if
        // returns a pointer to that pointer, hence the double dereference. With no match, actual
        // stays invalid and the comparison fails.
        if (auto *const *i = std::get_if<int *>(&r->target)) actual = **i;
        if (auto *const *b = std::get_if<bool *>(&r->target)) actual = **b;
        if (auto *const *s = std::get_if<QString *>(&r->target)) actual = **s;
        QCOMPARE(actual, expected);
    }

    // The rows cover each kind's refusals. The word True is refused by a flag read by number,
    // though the other flag kind takes it; 40000 would fit a 32-bit int, so the accepted range is
    // narrower than the variable.
    void anUnreadableTextNamesTheSetting_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("flag") << "Connection" << "ConnectionMode" << "file";
        QTest::newRow("empty flag") << "OBR" << "MultiOrder" << "";
        QTest::newRow("flag by number word") << "StartUp" << "AutoStart" << "True";
        QTest::newRow("integer overflow") << "LIS_MessageWindow" << "AlwaysShowWindow" << "40000";
        QTest::newRow("stored-only flag is checked too") << "OBR" << "TestName" << "yes";
    }
    void anUnreadableTextNamesTheSetting()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        TestEnvironment env;
        const Row *r = Find(section, key);
        QVERIFY(r);
        platform::SaveSetting(r->app, section, key, stored);
        try {
            ReadProgramSettings();
            // Reached when the text was accepted without an exception; QFAIL records the failure
            // and returns.
            QFAIL("no error");
        } catch (const platform::Error &e) {
            // The message must give section, key and the offending text in quotes, so that a user
            // can find the entry. For the empty flag this means two quotes side by side.
            QVERIFY2(e.description().contains(section) && e.description().contains(key)
                         && e.description().contains(QLatin1Char('"') + stored + QLatin1Char('"')),
                     qPrintable(e.description()));
        }
    }

    // The same section and key are stored under two titles in turn. The first copy must leave the
    // default 1 in place; the second must bring 0.
    void theWindowSettingLivesUnderTheFormsTitle()
    {
        TestEnvironment env;
        platform::SaveSetting(kProgramTitle, QStringLiteral("LIS_MessageWindow"), QStringLiteral("AlwaysShowWindow"), QStringLiteral("0"));
        ReadProgramSettings();
        QCOMPARE(intAlwaysShowWindow, 1);  // the program title's copy is not the one read
        platform::SaveSetting(kFormsApp, QStringLiteral("LIS_MessageWindow"), QStringLiteral("AlwaysShowWindow"), QStringLiteral("0"));
        // Reading again picks up the new text, so the settings are not cached between calls.
        ReadProgramSettings();
        QCOMPARE(intAlwaysShowWindow, 0);
    }
};

QTEST_GUILESS_MAIN(TestProgramSettings)
#include "tst_programsettings.moc"
