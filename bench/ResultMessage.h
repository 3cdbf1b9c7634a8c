/*
 * Builds one framed HL7 block as text and inserts the database rows that carry its codes. The two
 * halves agree only through shared values: testCode and kResults feed both the OBX segments and
 * the exam mapping, while CBC and the sample number 12345 are written out in each. Change them
 * together, or the message no longer matches its rows.
 */
#pragma once

// The result message of the inbound benchmarks and the reference rows it is stored against: a full
// blood count as a workstation sends it, MSH, PID, ORC, OBR and twenty OBX, each with a note.

#include "TestDatabase.h"

#include <QString>
#include <QStringList>

namespace bench {

constexpr int kResults = 20;

// Pads to two digits: 3 gives T03, 20 gives T20.
inline QString testCode(int n) { return QStringLiteral("T%1").arg(n, 2, 10, QLatin1Char('0')); }

// The control ID goes into MSH-10; a burst passes a different one for each block.
inline QString resultMessage(const QString &controlId = QStringLiteral("R0000000000001"))
{
    QStringList lines{
        QStringLiteral("\x0bMSH|^~\\&|ZEVLAB|LAB|PELMOR|PELMOR|20260105101500||ORU^R01|%1|P|2.3").arg(controlId),
        QStringLiteral("PID|1||H0001|ALT01|Reyes^Maria^Santos^^MS||19800101|F|||12 Mabini St^^Manila||5550101"),
        QStringLiteral("ORC|RE|12345|F12345||CM||||20260105091500|||VER01^Verifier||WARD3"),
        QStringLiteral("OBR|1|12345|F12345|CBC^Complete blood count|||20260105090000|||||||20260105093000||DR01^Cruz"
                       "||||||20260105101000|||F|||||||INTERP01||TECH01"),
    };
    for (int n = 1; n <= kResults; ++n) {
        lines << QStringLiteral("OBX|%1|NM|%2^Analyte %1||%3|10\\S\\9/L|4.0^11.0^normal|N|||F|||20260105100000||"
                                "TECH01^Technician|AUTO|ANALYSER1|20260105100500")
                     .arg(n)
                     .arg(testCode(n))
                     .arg(n % 3 == 0 ? QStringLiteral(".%1").arg(n) : QString::number(n * 1.5));
        lines << QStringLiteral("NTE|%1|L|Checked against the previous sample").arg(n);
    }
    // FS and the CR after it close the block that the VT before MSH opened, so blocks can be
    // joined end to end.
    lines << QStringLiteral("\x1c");
    return lines.join(QLatin1Char('\r')) + QLatin1Char('\r');
}

// The examinations of the message mapped for ZEV_LAB, and the sample's charge slip.
inline void addResultReferenceRows(TestDatabase &db)
{
    // One ItemID ties the exam's name to the code ZEV_LAB uses for it.
    const auto mapExam = [&db](const QString &itemId, const QString &examName, const QString &code) {
        db.exec(QStringLiteral("INSERT INTO laboratory.tblabexam(LabExamID, LabExam) VALUES (?, ?)"), {itemId, examName});
        db.exec(QStringLiteral("INSERT INTO laboratory.tbLabInstrumentExams(ItemID, InstrumentID, InstrumentExamName) "
                               "VALUES (?, 'ZEV_LAB', ?)"),
                {itemId, code});
    };
    mapExam(QStringLiteral("E-CBC"), QStringLiteral("COMPLETE BLOOD COUNT"), QStringLiteral("CBC"));
    for (int n = 1; n <= kResults; ++n)
        mapExam(QStringLiteral("E-%1").arg(n), QStringLiteral("ANALYTE %1").arg(n), testCode(n));
    db.exec(QStringLiteral("INSERT INTO laboratory.tbpatient(HospNum, LastName) VALUES ('H-12345', 'Reyes')"));
    db.exec(QStringLiteral("INSERT INTO laboratory.tblabbarcodingMaster(Barcode, SampleId, HospNum) "
                           "VALUES ('B-12345', '12345', 'H-12345')"));
    db.exec(QStringLiteral("INSERT INTO laboratory.tblabmaster(RequestNum, Barcode, RefNum, HospNum, ItemID) "
                           "VALUES ('R-12345', 'B-12345', 'CS001', 'H-12345', 'E-CBC')"));
}

} // namespace bench
