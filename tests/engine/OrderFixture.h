#pragma once

#include "CallJournal.h"
#include "CloseEngineWindows.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TestOperator.h"

#include "core/CurrentUser.h"
#include "core/ProgramSettings.h"
#include "core/modMain.h"
#include "engine/frmMessageWindow.h"
#include "shell/mdiMain.h"

#include "platform/Intervals.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTimer>

#include <functional>

// ---- Reading the messages and the calls of the order road ----

// A message's segments, without the framing and the line ends, each split into its fields.
inline QList<QStringList> segmentsOf(QString message)
{
    message.remove(QLatin1Char('\n')).remove(QLatin1Char('\x0b')).remove(QLatin1Char('\x1c'));
    QList<QStringList> segments;
    for (const QString &s : message.split(QLatin1Char('\r'), Qt::SkipEmptyParts))
        segments << s.split(QLatin1Char('|'));
    return segments;
}

inline QString idsOf(const QList<QStringList> &segments)
{
    QStringList ids;
    for (const QStringList &s : segments)
        ids << s[0];
    return ids.join(QLatin1Char(' '));
}

// Field n of every segment of a type (MSH counted from MSH-2 at 1, as the others from 1).
inline QStringList fieldOf(const QList<QStringList> &segments, const QString &id, int n)
{
    QStringList values;
    for (const QStringList &s : segments)
        if (s[0] == id)
            values << s.value(id == QLatin1String("MSH") ? n - 1 : n);
    return values;
}

inline QString mshId(const QString &message) { return fieldOf(segmentsOf(message), QStringLiteral("MSH"), 10).value(0); }

inline QStringList secondArgs(const QList<CallJournal::Call> &calls)
{
    QStringList values;
    for (const CallJournal::Call &c : calls)
        values << c.args.value(1);
    return values;
}

inline QString counterId(int n) { return QStringLiteral("C%1").arg(n, 13, 10, QLatin1Char('0')); }

// Runs f at every pass of the event loop while it lives: what another handler does in a yield.
class EveryYield {
public:
    explicit EveryYield(std::function<void()> f)
    {
        QObject::connect(&m_timer, &QTimer::timeout, std::move(f));
        m_timer.start(0);
    }

private:
    QTimer m_timer;
};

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
        frmMessageWindow::intDeliveryRows = 0;
        arrSelectedWorkstation.clear();
        TaggingWindow::tagged.clear();
        mdiMain::Install();
        setActivityWindowFactory([]() -> ActivityWindow * { return new TaggingWindow; });
        db.exec(QString::fromLatin1(kOrderRoadData));
        db.setServerTime(QDateTime(QDate(2021, 3, 3), QTime(14, 30, 5)));
        // The main window's Load asks the server clock: the journal starts after it.
        mdiMain::instance();
        journal.clear();
    }
    ~OrderFixture()
    {
        closeEngineWindows();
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

    // Request-notice calls in a mode with a key fail ("fail") or give no row ("empty") from now on;
    // every other call goes to the real procedure.
    void noticeFault(int mode, const QString &key, const QString &action)
    {
        if (!m_faultInstalled) {
            db.exec(QStringLiteral(R"sql(
CREATE TABLE public.test_fault (mode smallint, key text, action text NOT NULL, PRIMARY KEY (mode, key));
ALTER FUNCTION laboratory.lab_barcode_requestnotice(smallint, text, text) RENAME TO lab_barcode_requestnotice_real;
CREATE FUNCTION laboratory.lab_barcode_requestnotice(p_mode smallint, p_key text DEFAULT '', p_lisid text DEFAULT '')
RETURNS TABLE ("Barcode" varchar, "RequestNum" varchar, "ItemID" varchar, "InstrumentExamName" varchar,
               "Profile" smallint, "ZEVCommStat" varchar, "SectionID" varchar, "ZEVMsgCtrlID" varchar,
               "Hl7MSH" varchar, "Hl7EVN" varchar, "Hl7PID" varchar, "Hl7PV1" varchar, "RefNo" varchar)
LANGUAGE plpgsql AS $$
DECLARE v_action text;
BEGIN
  SELECT action INTO v_action FROM public.test_fault WHERE mode = p_mode AND key = p_key;
  IF v_action = 'fail' THEN RAISE EXCEPTION 'request notice % of % failed', p_mode, p_key; END IF;
  IF v_action = 'empty' THEN RETURN; END IF;
  RETURN QUERY SELECT * FROM laboratory.lab_barcode_requestnotice_real(p_mode, p_key, p_lisid);
END $$;
)sql"));
            m_faultInstalled = true;
        }
        db.exec(QStringLiteral("INSERT INTO public.test_fault VALUES (?, ?, ?) ON CONFLICT (mode, key) DO UPDATE "
                               "SET action = EXCLUDED.action"),
                {mode, key, action});
    }
    void clearNoticeFaults() { db.exec(QStringLiteral("DELETE FROM public.test_fault")); }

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
    bool m_faultInstalled = false;
};
