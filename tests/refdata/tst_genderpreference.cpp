/*
 * Tests ValidGenderPreference, which decides whether a new or edited reference range may stand
 * beside those stored for the same instrument and examination. Most tests write ranges with
 * store(), build the candidate with newGlucose(), then compare the returned flag with the recorded
 * message boxes or the journalled lookups. One RefdataWorld serves the whole class, so store()
 * empties the table first and init() empties the box list. One test points the global
 * objCurrentUser at a second database for two calls and must put it back before any check can
 * leave the function.
 */
#include "RefdataWorld.h"

#include "refdata/modGenderPreference.h"

#include <QTest>

namespace {
// The name under which the journal finds the lookups. Their first argument is a mode: the tests
// expect 0 for the lookup by instrument and examination, 1 by reference id and 2 by specimen.
const QString kLookup = QStringLiteral("Laboratory..Lab_Barcode_GetRefenceGender");

// Instrument 1 and 2, the examinations GLU and CREA, the specimens SER and PLA.
const char *const kRows = R"sql(
INSERT INTO laboratory.tblabsection (LabSectionID, LabSection) VALUES ('02', 'CLINICAL CHEMISTRY');
INSERT INTO laboratory.tblabexam (LabExamID, LabExam, LabSectionID) VALUES
  ('GLU', 'GLUCOSE', '02'), ('CREA', 'CREATININE', '02');
INSERT INTO laboratory.tblabinstrument (InstrumentId, InstrumentName) VALUES (1, 'ARCHEM'), (2, 'HEMALYS');
INSERT INTO laboratory.tblabspecimen (SpecimenId, Specimen) VALUES ('SER', 'SERUM'), ('PLA', 'PLASMA');
)sql";

// A code other than M or F, the blank one included, gives an empty name. A refusal that quotes the
// name then shows two blanks in a row, as in "with a  gender preference".
QString sexName(const QString &code)
{
    return code == QLatin1String("M") ? QStringLiteral("MALE") : code == QLatin1String("F") ? QStringLiteral("FEMALE") : QString();
}

// A new GLUCOSE range on ARCHEM.
GenderPreference newGlucose(const QString &sex, bool enableSex, const QString &specimen)
{
    // intSaveMode is not set here. Its default takes the path for a new range; a test of an edit
    // sets it to 1 itself.
    GenderPreference g;
    g.instrumentId = QStringLiteral("1");
    g.instrumentName = QStringLiteral("ARCHEM");
    g.examCode = QStringLiteral("GLU");
    g.examName = QStringLiteral("GLUCOSE");
    g.sexCode = sex;
    g.sexName = sexName(sex);
    g.enableSex = enableSex;
    g.specimenText = specimen;
    // The picked id starts equal to the typed text. Tests that need the two to differ overwrite it
    // afterwards.
    g.pickedSpecimenId = specimen;
    g.pickedBarcodeId = specimen.isEmpty() ? QString() : QStringLiteral("2");
    return g;
}
} // namespace

class TestGenderPreference : public QObject {
    Q_OBJECT

    // One world for the whole case: each test stores the ranges it needs.
    RefdataWorld *world = nullptr;

    // Stored ranges of the case, "sex/specimen" each (of GLUCOSE on ARCHEM unless "@2" follows,
    // then on HEMALYS; "CREA:" before it names the other examination).
    void store(const QStringList &ranges)
    {
        // Ranges left by the test or data row before would change the verdict, so the table is
        // emptied first. An empty list thus means that nothing is stored.
        world->db.exec(QStringLiteral("DELETE FROM laboratory.tblabreferencerange"));
        for (QString r : ranges) {
            QString exam = QStringLiteral("GLU");
            QString instrument = QStringLiteral("1");
            // "CREA:M/SER" becomes the examination CREA and the text "M/SER"; "M/SER@2" below
            // becomes instrument 2 and the same text. Both marks must be off before the split at
            // the slash.
            if (r.startsWith(QLatin1String("CREA:"))) {
                exam = QStringLiteral("CREA");
                r = r.mid(5);
            }
            if (r.endsWith(QLatin1String("@2"))) {
                instrument = QStringLiteral("2");
                r.chop(2);
            }
            // The split keeps empty parts: "/SER" gives a blank sex with SER, and "/" gives a
            // blank sex and a blank specimen.
            const QStringList parts = r.split(QLatin1Char('/'));
            // EnableSex follows from the sex: "F" for a blank one, "T" otherwise. That "F" is the
            // flag's value, not the sex code F. The instrument is bound as text, hence the cast to
            // integer.
            world->db.exec(QStringLiteral("INSERT INTO laboratory.tblabreferencerange (InstrumentId, ItemID, RefRange, MinVal, "
                                    "MaxVal, Sex, EnableSex, SpecimenId) VALUES (?::integer, ?, '1-2', '1', '2', ?, ?, ?)"),
                     {instrument, exam, parts[0], parts[0].isEmpty() ? "F" : "T", parts.value(1)});
        }
    }

private Q_SLOTS:
    void initTestCase() { world = new RefdataWorld(kRows); }
    void cleanupTestCase()
    {
        delete world;
        world = nullptr;
    }
    // Runs before each test function and also before each data row, so a count of one box means
    // one box from the current row.
    void init() { world->env.prompts.clear(); }

    void aNewRangeMeetsTheStoredOnes_data()
    {
        // The values streamed into each row must follow the order and types of these columns.
        // Plain literals fit the QString columns, since Qt Test turns them into QString.
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<bool>("enableSex");
        QTest::addColumn<QString>("specimen");
        QTest::addColumn<QString>("picked");  // the specimen id picked in the search dialog
        QTest::addColumn<QString>("refusal");  // "" when the save may go on

        const QString sameSex = QStringLiteral("Please specify a different gender preference.");
        const QString similar = QStringLiteral("You can't add the same exam with similar gender preference.");
        const QString editIt = QStringLiteral("You can edit the GLUCOSE exam under ARCHEM and change its gender preference.");
        // The text names both sexes whichever one is stored: the rows with F alone expect it too.
        const QString blank = QStringLiteral("You can't add GLUCOSE exam under ARCHEM with a blank preference. There is an "
                                             "existing exam with MALE / FEMALE gender preference.");
        const QString none;
        // Nothing stored for the instrument and examination.
        QTest::newRow("none, blank sex, Enable Sex ticked") << QStringList{} << "" << true << "SER" << "SER"
                                                            << "Please specify gender preference.";
        // With nothing stored, a blank sex is refused only while Enable Sex is ticked, so this row
        // differs from the one above in the flag alone.
        QTest::newRow("none, blank sex") << QStringList{} << "" << false << "SER" << "SER" << none;
        QTest::newRow("none, a sex") << QStringList{} << "M" << true << "" << "" << none;
        // Ranges of another examination or instrument do not count.
        QTest::newRow("others only") << QStringList{"M/SER@2", "CREA:M/SER"} << "M" << true << "SER" << "SER" << none;
        // One stored range.
        QTest::newRow("M beside M") << QStringList{"M/SER"} << "M" << true << "PLA" << "PLA" << sameSex;
        // Between two blank ranges the specimen decides, and the comparison heeds case: SER beside
        // SER is refused, while ser or PLA beside SER passes. For M beside M above, another
        // specimen does not help.
        QTest::newRow("blank beside blank, same specimen") << QStringList{"/SER"} << "" << false << "SER" << "SER" << similar;
        QTest::newRow("blank beside blank, specimen in other case") << QStringList{"/SER"} << "" << false << "ser" << "ser" << none;
        // The typed specimen text decides, not the id picked before it was changed.
        QTest::newRow("blank beside blank, same specimen typed, another picked")
            << QStringList{"/SER"} << "" << false << "SER" << "PLA" << similar;
        QTest::newRow("blank beside blank, other specimen") << QStringList{"/SER"} << "" << false << "PLA" << "PLA" << none;
        QTest::newRow("blank beside blank, no specimen") << QStringList{"/"} << "" << false << "" << "" << similar;
        QTest::newRow("F beside blank") << QStringList{"/SER"} << "F" << true << "SER" << "SER" << editIt;
        QTest::newRow("blank beside F") << QStringList{"F/SER"} << "" << false << "SER" << "SER" << blank;
        // The ticked box does not bring up "Please specify gender preference." here. Once one
        // sex-specific range is stored, the message about the blank preference comes instead.
        QTest::newRow("blank beside F, Enable Sex ticked") << QStringList{"F/SER"} << "" << true << "PLA" << "PLA" << blank;
        QTest::newRow("M beside F") << QStringList{"F/SER"} << "M" << true << "SER" << "SER" << none;
        // Several: the new sex must be none of theirs; two blanks are the same.
        QTest::newRow("F beside M and F") << QStringList{"M/SER", "F/SER"} << "F" << true << "SER" << "SER"
                                          << "GLUCOSE exam under ARCHEM with a FEMALE gender preference already exists!";
        QTest::newRow("blank beside M and F") << QStringList{"M/SER", "F/SER"} << "" << false << "SER" << "SER" << none;
        // With several ranges stored, the specimen no longer separates two blanks: URI matches
        // neither SER nor PLA, yet the range is refused.
        QTest::newRow("blank beside two blanks") << QStringList{"/SER", "/PLA"} << "" << false << "URI" << "URI"
                                                 << "GLUCOSE exam under ARCHEM with a  gender preference already exists!";
        // A sex beside a single blank range is refused, as in "F beside blank"; beside a blank and
        // another sex it passes.
        QTest::newRow("M beside blank and F") << QStringList{"/SER", "F/PLA"} << "M" << true << "SER" << "SER" << none;
    }
    void aNewRangeMeetsTheStoredOnes()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, sex);
        QFETCH(bool, enableSex);
        QFETCH(QString, specimen);
        QFETCH(QString, picked);
        QFETCH(QString, refusal);
        store(stored);
        GenderPreference g = newGlucose(sex, enableSex, specimen);
        // Replaces the id newGlucose() copied from the text, so a row can hold the typed SER with
        // the picked PLA.
        g.pickedSpecimenId = picked;
        const bool valid = ValidGenderPreference(g);
        QCOMPARE(valid, refusal.isEmpty());
        if (refusal.isEmpty()) {
            QVERIFY(world->env.prompts.isEmpty());
        } else {
            // A failed comparison leaves the function, so the count must be checked before the
            // first box is read.
            QCOMPARE(world->env.prompts.size(), 1);
            QCOMPARE(world->env.prompts[0].prompt, refusal);
            QCOMPARE(world->env.prompts[0].title, QStringLiteral("Message"));
            QCOMPARE(world->env.prompts[0].buttons, platform::vbInformation | platform::vbOKOnly);
        }
    }

    // What the lookups are sent: the new range's instrument, examination and sex with the picked
    // barcode and specimen; the lookup by specimen only where one sex-specific range stands.
    void theLookupsNameTheNewRange()
    {
        CallJournal journal(world->connection);
        store({"F/SER"});
        GenderPreference g = newGlucose(QStringLiteral("M"), true, QStringLiteral("SER"));
        // 7 and SER2 differ from the 2 and SER set by newGlucose(). The mode 0 call must therefore
        // carry the picked values, and the mode 2 call the typed SER.
        g.pickedBarcodeId = QStringLiteral("7");
        g.pickedSpecimenId = QStringLiteral("SER2");
        QVERIFY(ValidGenderPreference(g));
        QCOMPARE(journal.of(kLookup).size(), 2);
        QCOMPARE(journal.of(kLookup, 0).value(0).args, (QStringList{"0", "", "1", "GLU", "M", "7", "SER2"}));
        QCOMPARE(journal.of(kLookup, 2).value(0).args, (QStringList{"2", "", "1", "GLU", "M", "SER"}));

        // Forgets the two calls above, so that the count below is that of the next check alone.
        journal.clear();
        store({"/SER"});
        // M beside a single blank range is refused on the result of the first lookup, so the
        // lookup by specimen is not sent.
        QVERIFY(!ValidGenderPreference(g));
        QCOMPARE(journal.of(kLookup).size(), 1);
    }

    // Where the database reports a range of the new sex for the specimen, the new one is refused.
    // The lookup here (on a database of its own) finds the examination's ranges on any instrument.
    void theLookupBySpecimenDecides()
    {
        // The lookup function is replaced below. In the shared world that would change the answers
        // for the tests that run later.
        TestDatabase own;
        own.exec(QString::fromLatin1(kRows));
        own.exec(QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION laboratory.Lab_Barcode_GetRefenceGender(p_mode smallint, p_referenceid text DEFAULT '',
  p_instrumentid text DEFAULT '', p_itemid text DEFAULT '', p_sex text DEFAULT '', p_specimen text DEFAULT '',
  p_specimenid text DEFAULT '')
RETURNS TABLE ("Sex" varchar, "EnableSex" varchar, "SpecimenId" varchar) LANGUAGE sql STABLE AS $$
  SELECT r.Sex, r.EnableSex, r.SpecimenId FROM laboratory.tblabreferencerange r
   WHERE CASE p_mode WHEN 0 THEN r.InstrumentId::text = p_instrumentid AND r.ItemID = p_itemid
                     WHEN 2 THEN r.ItemID = p_itemid AND r.SpecimenId = p_specimen AND r.Sex = p_sex END
$$;
INSERT INTO laboratory.tblabreferencerange (InstrumentId, ItemID, Sex, SpecimenId) VALUES
  (1, 'GLU', 'F', 'SER'), (2, 'GLU', 'M', 'SER');
)sql"));
        platform::Connection connection;
        connection.Open(own.settings());
        TestOperator ownOperator(&connection);
        objCurrentUser = &ownOperator;
        // Mode 0 finds F/SER on instrument 1, which leaves M open; mode 2 then finds M/SER on
        // instrument 2, so the range is refused. For PLA mode 2 finds nothing and the range
        // passes.
        const bool taken = ValidGenderPreference(newGlucose(QStringLiteral("M"), true, QStringLiteral("SER")));
        const bool otherSpecimen = ValidGenderPreference(newGlucose(QStringLiteral("M"), true, QStringLiteral("PLA")));
        // Restored before the first check: a failing one returns at once, and objCurrentUser would
        // then point at a local object that no longer exists.
        objCurrentUser = &world->op;
        QVERIFY(!taken);
        QVERIFY(otherSpecimen);
        // Boxes land in the shared world whichever database is in use. One box for two calls means
        // the PLA range passed without any.
        QCOMPARE(world->env.prompts.size(), 1);
        QCOMPARE(world->env.prompts[0].prompt,
                 QStringLiteral("GLUCOSE exam under ARCHEM with a MALE gender preference already exists!"));
    }

    // An edit passes whatever is stored, after the two lookups of the edited range.
    void anEditPassesWithoutABox()
    {
        CallJournal journal(world->connection);
        store({"M/SER", "F/SER"});
        // As a new range this F would be refused beside M and F; only the save mode set below lets
        // it through.
        GenderPreference g = newGlucose(QStringLiteral("F"), true, QStringLiteral("SER"));
        g.intSaveMode = 1;
        g.referenceId = QStringLiteral("42");
        QVERIFY(ValidGenderPreference(g));
        QVERIFY(world->env.prompts.isEmpty());
        // Counts the calls of any procedure, so an edit may send nothing beyond these two.
        QCOMPARE(journal.calls.size(), 2);
        QCOMPARE(journal.calls[0].args, (QStringList{"1", "42"}));
        // Mode 0 again, but an edit sends no barcode or specimen: five arguments, where a new
        // range sends seven.
        QCOMPARE(journal.calls[1].args, (QStringList{"0", "", "1", "GLU", "F"}));
    }
};

// The class is declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(TestGenderPreference)
#include "tst_genderpreference.moc"
