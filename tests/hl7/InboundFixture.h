#pragma once

#include "ActivityRecorder.h"
#include "OperatorDatabase.h"
#include "TestEnvironment.h"

#include "core/ActivityWindow.h"
#include "core/CurrentUser.h"

#include "platform/Connection.h"
#include "platform/Error.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <memory>

// One call of the engine's connection, as its journal signal reports it.
struct Call {
    QString source;
    QStringList args;
};

// A test's database, the engine's connection to it through a test operator, a recording activity
// window and the journal of every call made on the connection.
class InboundFixture : public OperatorDatabase {
public:
    InboundFixture()
    {
        QObject::connect(&connection, &platform::Connection::executing,
                         [this](const QString &source, const QVariantList &args) {
                             Call c{source, {}};
                             for (const QVariant &a : args)
                                 c.args << a.toString();
                             calls << c;
                         });
    }

    // The calls of one procedure, in order.
    QList<Call> callsOf(const QString &source) const
    {
        QList<Call> found;
        for (const Call &c : calls)
            if (c.source == source)
                found << c;
        return found;
    }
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
        for (const Call &c : calls)
            s << c.source;
        return s;
    }

    ActivityRecorder window;
    QList<Call> calls;
};
