#pragma once

#include "CallJournal.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TestOperator.h"

#include "core/CurrentUser.h"
#include "core/ProgramSettings.h"
#include "core/mdiMain.h"
#include "core/modMain.h"
#include "engine/frmMessageWindow.h"

#include "platform/Intervals.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>

// The engine's own activity window, recording the ids the delivery tags before the tag runs.
class TaggingWindow final : public frmMessageWindow {
public:
    static inline QStringList tagged;
    void TagOrder(const QString &msgCtrlId) override
    {
        tagged << msgCtrlId;
        frmMessageWindow::TagOrder(msgCtrlId);
    }
};

// The examinations, profiles and patients of the order road. Requests name their examination:
// plain ALB, BIL, CAL; profiles PRO1 (M1, M2, M3), PRO2 (Q1, Q2) and PRO0 (no member), each mapped
// to an "L"-prefixed code of ZEV_LAB. Patients HF (sex F), HM (M) and HU (blank).
inline const char *const kOrderRoadData = R"sql(
INSERT INTO laboratory.tblabsection (LabSectionID, LabSection) VALUES ('CH', 'CHEMISTRY');
INSERT INTO laboratory.tblabexam (LabExamID, LabExam, LabSectionID, IsProfile) VALUES
  ('ALB', 'ALBUMIN', 'CH', 0), ('BIL', 'BILIRUBIN', 'CH', 0), ('CAL', 'CALCIUM', 'CH', 0),
  ('M1', 'MEMBER ONE', 'CH', 0), ('M2', 'MEMBER TWO', 'CH', 0), ('M3', 'MEMBER THREE', 'CH', 0),
  ('Q1', 'QUERY ONE', 'CH', 0), ('Q2', 'QUERY TWO', 'CH', 0),
  ('PRO1', 'PROFILE ONE', 'CH', 1), ('PRO2', 'PROFILE TWO', 'CH', 1), ('PRO0', 'EMPTY PROFILE', 'CH', 1);
INSERT INTO laboratory.tblabprofile (ProfileID, ItemID, SortOrder) VALUES
  ('PRO1', 'M1', 1), ('PRO1', 'M2', 2), ('PRO1', 'M3', 3), ('PRO2', 'Q1', 1), ('PRO2', 'Q2', 2);
INSERT INTO laboratory.tbLabInstrumentExams (ItemID, InstrumentID, InstrumentExamName, Profile)
  SELECT LabExamID, 'ZEV_LAB', 'L' || LabExamID, IsProfile FROM laboratory.tblabexam;
INSERT INTO laboratory.tbpatient (HospNum, LastName, FirstName, Sex) VALUES
  ('HF', 'FEMALE', 'ANNA', 'F'), ('HM', 'MALE', 'BEN', 'M'), ('HU', 'UNKNOWN', 'CHRIS', '');
)sql";

// A test's world for the order road: its own settings and folders, a database with the data
// above, the engine's connection to it with the journal of every call, and the engine's activity
// window in file mode. The polls' timers are slowed down so that only the test runs passes.
class OrderFixture {
public:
    struct Request {
        QString requestNum;
        QString itemId;
        QString status = QStringLiteral("V");
    };

    OrderFixture()
    {
        connection.Open(db.settings());
        connection.setCommandTimeout(120);
        objCurrentUser = &op;
        for (const char *timer : {"tmrGetRequests", "tmrGetResult", "tmrUntagOrder", "tmrConnect", "tmrListen", "tmrTimer"})
            platform::setInterval(QString::fromLatin1(timer), 3600000);
        ProgramSettings::ReadProgramSettings();  // the defaults of an empty store
        bolFileMode = true;
        requestDir = env.folder() + QStringLiteral("/requests");
        resultDir = env.folder() + QStringLiteral("/results");
        QDir().mkpath(requestDir);
        QDir().mkpath(resultDir);
        strRequestDir = requestDir;
        strResultDir = resultDir;
        frmMessageWindow::intUntagTicks = 0;
        frmMessageWindow::arrSectionID.clear();
        arrSelectedWorkstation.clear();
        TaggingWindow::tagged.clear();
        setActivityWindowFactory([]() -> ActivityWindow * { return new TaggingWindow; });
        db.exec(QString::fromLatin1(kOrderRoadData));
        db.setServerTime(QDateTime(QDate(2021, 3, 3), QTime(14, 30, 5)));
    }
    ~OrderFixture()
    {
        if (MessageWindowExists())
            frmMessageWindow::Instance().Unload();
        delete mdiMain::loaded();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setActivityWindowFactory({});
        objCurrentUser = nullptr;
    }
    OrderFixture(const OrderFixture &) = delete;
    OrderFixture &operator=(const OrderFixture &) = delete;

    frmMessageWindow &window() { return frmMessageWindow::Instance(); }
    void runPass() { window().tmrGetRequests_Timer(); }

    // A specimen of a patient with its requests, pending for ZEV_LAB; each request was made a
    // minute after the one before (the order in which the barcodes are offered) and carries the
    // note "note <request number>".
    void addBarcode(const QString &barcode, const QString &hospNum, const QList<Request> &requests)
    {
        db.exec(QStringLiteral("INSERT INTO laboratory.tblabbarcodingMaster (Barcode, SampleId, HospNum) "
                               "VALUES (?, 'S' || ?, ?)"),
                {barcode, barcode, hospNum});
        for (const Request &r : requests) {
            db.exec(QStringLiteral("INSERT INTO laboratory.tblabmaster (RequestNum, Barcode, HospNum, ItemID, SectionID, "
                                   "TransDate, RequestDate, NurseRemarks, ZEVCommStat) VALUES (?, ?, ?, ?, 'CH', "
                                   "timestamp '2021-03-01 08:00' + ? * interval '1 minute', "
                                   "timestamp '2021-03-01 08:00' + ? * interval '1 minute', 'note ' || ?, ?)"),
                    {r.requestNum, barcode, hospNum, r.itemId, m_minute, m_minute, r.requestNum, r.status});
            ++m_minute;
        }
    }

    // The request file of a barcode as written ("" when there is none).
    QString requestFile(const QString &name) const
    {
        QFile f(requestDir + QLatin1Char('/') + name + QStringLiteral(".hl7"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    QList<CallJournal::Call> notices(int mode) const
    {
        return journal.of(QStringLiteral("Laboratory..Lab_Barcode_RequestNotice"), mode);
    }
    QList<CallJournal::Call> saved() const { return journal.of(QStringLiteral("Laboratory..Lab_Barcode_SaveMsgCtrlID")); }
    // The message control ids drawn from the database counter.
    int draws() const { return static_cast<int>(journal.of(QStringLiteral("Laboratory..Lab_Barcode_IncrementControlID")).size()); }

    TestEnvironment env;
    TestDatabase db;
    platform::Connection connection;
    TestOperator op{&connection};
    CallJournal journal{connection};
    QString requestDir;
    QString resultDir;

private:
    int m_minute = 0;
};
