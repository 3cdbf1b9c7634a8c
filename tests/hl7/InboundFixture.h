#pragma once

#include "ActivityRecorder.h"
#include "CallJournal.h"
#include "OperatorDatabase.h"
#include "TestEnvironment.h"

#include "core/ActivityWindow.h"
#include "core/CurrentUser.h"
#include "hl7/MessageDef.h"

#include "platform/Connection.h"
#include "platform/Error.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <memory>

using Call = CallJournal::Call;

// A test's database, the engine's connection to it through a test operator, a recording activity
// window and the journal of every call made on the connection.
class InboundFixture : public OperatorDatabase {
public:
    // The calls of one procedure, in order.
    QList<Call> callsOf(const QString &source) const { return journal.of(source); }
    // An examination of the laboratory, mapped to a code of a LIS id.
    void mapExam(const QString &itemId, const QString &examName, const QString &lisId, const QString &code)
    {
        db.exec(QStringLiteral("INSERT INTO laboratory.tblabexam(LabExamID, LabExam) VALUES (?, ?)"), {itemId, examName});
        db.exec(QStringLiteral("INSERT INTO laboratory.tbLabInstrumentExams(ItemID, InstrumentID, InstrumentExamName) "
                               "VALUES (?, ?, ?)"),
                {itemId, lisId, code});
    }
    // A sample of a patient with one request for an examination, under a charge slip.
    void addChargeSlip(const QString &sampleId, const QString &refNum, const QString &itemId)
    {
        db.exec(QStringLiteral("INSERT INTO laboratory.tbpatient(HospNum, LastName) VALUES ('H-' || ?, 'Reyes')"),
                {sampleId});
        db.exec(QStringLiteral("INSERT INTO laboratory.tblabbarcodingMaster(Barcode, SampleId, HospNum) "
                               "VALUES ('B-' || ?, ?, 'H-' || ?)"),
                {sampleId, sampleId, sampleId});
        db.exec(QStringLiteral("INSERT INTO laboratory.tblabmaster(RequestNum, Barcode, RefNum, HospNum, ItemID) "
                               "VALUES ('R-' || ?, 'B-' || ?, ?, 'H-' || ?, ?)"),
                {sampleId, sampleId, refNum, sampleId, itemId});
    }

    QStringList sources() const
    {
        QStringList s;
        for (const Call &c : journal.calls)
            s << c.source;
        return s;
    }

    // The acknowledgement actions result storage is handed: the recording window's follow-up.
    MessageDef::AcknowledgementActions acknowledgements()
    {
        return {[this](const QString &id) { window.TagOrder(id); },
                [this](const QString &id) { window.ResendOrder(id); }};
    }

    ActivityRecorder window;
    CallJournal journal{connection};
};
