/*
 * Tests what the engine does after an order has gone out: tagging it as received when its
 * acknowledgement comes, untagging it on a timer, and sending a refused order again. AckFixture
 * first builds the state an earlier delivery leaves. A test then calls the window's handlers
 * directly or passes an acknowledgement text through HandleInput. Outcomes are read from the
 * journal of the engine's database calls, from the rows, and from the request files or the
 * messages at the fake workstation. Setup goes through db, which the journal does not record, so
 * exact comparisons of the journal see the engine's calls alone.
 */
#include "FakeWorkstation.h"
#include "LogText.h"
#include "OrderFixture.h"

#include "core/WriteLog.h"
#include "engine/WorkstationConnection.h"
#include "hl7/MessageDef.h"
#include "platform/Error.h"
#include "platform/Winsock.h"

#include <QTest>

namespace {

using Request = OrderFixture::Request;

// Spelled as the journal reports the source of a call, not as the lower-case PostgreSQL function
// that the setup SQL calls directly. Comparisons with it are exact, case included.
const QString kNotice = QStringLiteral("Laboratory..Lab_Barcode_RequestNotice");
// Has to match the engine's query text character for character, because the journal uses the text
// as the call's source. The id is its one argument, in place of the question mark.
const QString kReceivedQuery =
    QStringLiteral("SELECT Barcode, ReceivedByZEV FROM Laboratory..tblabbarcodingMaster WHERE ZEVMsgCtrlID = ?");

// An acknowledgement from the workstation as the result poll hands it to result storage.
QString ackOf(const QString &code, const QString &id, const QString &more = {})
{
    // Both values are filled in one step: ackOf("AA", "C9") gives a message with its own control
    // id "A-C9" and the segment "MSA|AA|C9". The extra segments come after MSA, so the
    // acknowledgement is handled before a failing note is reached.
    return QStringLiteral("MSH|^~\\&|ZEV|ZEV_LAB|||||ACK|A-%1|P|2.3\rMSA|%2|%1\r").arg(id, code) + more;
}

// A result line whose storage fails, so that result storage rolls the whole text back.
const QString kFailingNote = QStringLiteral("NTE|1||the note that cannot be stored\r");

// One line per call, in journal order, such as "Laboratory..Lab_Barcode_RequestNotice
// 7,C1,ZEV_LAB". Comparing the whole list therefore checks the number of calls, their order and
// their arguments at once, and an unexpected extra call fails the test.
QStringList callsAsText(const QList<CallJournal::Call> &calls)
{
    QStringList texts;
    for (const CallJournal::Call &c : calls)
        texts << c.source + QLatin1Char(' ') + c.args.join(QLatin1Char(','));
    return texts;
}

// Every mark of the journal as "mode:key", modes 14 and 4 only.
QStringList marksOf(const CallJournal &journal)
{
    // The key is the second argument: a request number gives a mark such as "14:A", a barcode one
    // such as "4:B1". value() yields an empty string for a call with fewer arguments, so the
    // queries in the journal are passed over.
    QStringList marks;
    for (const CallJournal::Call &c : journal.calls)
        if (c.source == kNotice && (c.args.value(0) == QLatin1String("14") || c.args.value(0) == QLatin1String("4")))
            marks << c.args.value(0) + QLatin1Char(':') + c.args.value(1);
    return marks;
}

// The world of the follow-up: the order road's fixture with orders already sent.
class AckFixture : public OrderFixture {
public:
    // The barcode's order as delivered earlier under the id: recorded, its requests marked sent.
    void sentEarlier(const QString &barcode, const QString &patient, const QList<Request> &requests, const QString &id)
    {
        // The rows must exist before the id is recorded and the requests are marked. Afterwards
        // ReceivedByZEV reads "N", until a tag or setReceived changes it. With an empty request
        // list the barcode is known under its id but has no request row, which resendStopsEarly
        // relies on.
        addBarcode(barcode, patient, requests);
        db.exec(QStringLiteral("SELECT laboratory.lab_barcode_savemsgctrlid(?, ?, 'ZEV_LAB')"), {id, barcode});
        db.exec(QStringLiteral("UPDATE laboratory.tblabmaster SET ZEVNotice = 14 WHERE Barcode = ?"), {barcode});
    }
    // The copy of an order in the request folder.
    void placeCopy(const QString &barcode)
    {
        // Uses the name the engine gives a request file, the barcode with ".hl7", so that the
        // removal after a tag finds it. The content is a dummy; the tests that use it check just
        // whether the file is there.
        QFile f(requestDir + QLatin1Char('/') + barcode + QStringLiteral(".hl7"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("MSH|copy\r\n");
    }
    bool copyExists(const QString &barcode) const
    {
        return QFile::exists(requestDir + QLatin1Char('/') + barcode + QStringLiteral(".hl7"));
    }
    QString received(const QString &barcode)
    {
        // SQL null is turned into the text "(null)" so that a test can tell it from an empty
        // value. setReceived makes the opposite conversion, so the same word works for writing and
        // reading.
        return db.scalar(QStringLiteral("SELECT COALESCE(ReceivedByZEV, '(null)') FROM laboratory.tblabbarcodingMaster "
                                        "WHERE Barcode = ?"),
                         {barcode});
    }
    void setReceived(const QString &barcode, const QString &value)
    {
        db.exec(QStringLiteral("UPDATE laboratory.tblabbarcodingMaster SET ReceivedByZEV = ? WHERE Barcode = ?"),
                {value == QLatin1String("(null)") ? QVariant() : QVariant(value), barcode});
    }
    // Orders of status X sent earlier, each under the id "C" and its barcode, and tagged.
    void sentAndTagged(const QStringList &barcodes)
    {
        // Barcode B1 gets the request B1A and the id CB1, the key under which a test can make its
        // untagging fail or acknowledge it. Status X together with "Y" puts the order on the list
        // that mode 9 returns.
        for (const QString &b : barcodes) {
            sentEarlier(b, QStringLiteral("HF"), {{b + QStringLiteral("A"), QStringLiteral("ALB"), "X"}},
                        QStringLiteral("C") + b);
            setReceived(b, QStringLiteral("Y"));
        }
    }
    // Makes the storage of every note fail.
    void failNotes()
    {
        // The replacement keeps the argument types of the function it replaces; with other types
        // PostgreSQL would add an overload and leave the existing one in place. A text without a
        // note is still stored normally.
        db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION laboratory.lab_barcode_saveinsflag(p_lisid text, p_sample text, "
                               "p_code text, p_note text DEFAULT '') RETURNS void LANGUAGE plpgsql AS $$ BEGIN "
                               "RAISE EXCEPTION 'the note cannot be stored'; END $$"));
    }
    // The untag timer as the order poll starts it.
    void startUntagTimer()
    {
        // From 0, thirty ticks just count and the thirty-first untags. Tests that set the counter
        // to 30 themselves skip that wait. The fixture set this timer's interval to an hour, so
        // ticks come from tickUntag unless a test shortens the interval.
        frmMessageWindow::intUntagTicks = 0;
        window().tmrUntagOrder->start();
    }
    void tickUntag(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            window().tmrUntagOrder_Timer();
    }
    // One workstation row, selected, its client socket connected to the fake workstation.
    void connectWorkstation(FakeWorkstation &ws)
    {
        // The connection is made through the event loop, so the state is polled until it is open.
        // The row is selected after that, which gives a following resend an open socket to write
        // to.
        QVERIFY(ws.listen());
        platform::Winsock *socket = window().ClientSocket(0);
        socket->Connect(QStringLiteral("127.0.0.1"), ws.port());
        QTRY_COMPARE(socket->State(), int(platform::Winsock::sckConnected));
        frmMessageWindow::intDeliveryRows = 1;
        window().Workstation(0)->Selected = true;
    }
};

// B is a profile with three members, placed in the middle so that a resend which expanded it into
// its members, or changed the row order, would show in the OBR segments.
const QList<Request> kABC{{QStringLiteral("A"), QStringLiteral("ALB"), QStringLiteral("X")},
                          {QStringLiteral("B"), QStringLiteral("PRO1"), QStringLiteral("X")},
                          {QStringLiteral("C"), QStringLiteral("BIL"), QStringLiteral("X")}};

} // namespace

// Each test function builds a new AckFixture for each data row, and its constructor resets the
// engine's global settings, the tick counter and the list of tagged ids. No test depends on
// another having run before it.
class TestAcknowledgements : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- Tagging ----

    void tagOrder_data()
    {
        QTest::addColumn<bool>("fileMode");
        QTest::addColumn<QString>("state");  // the barcode's row: "recorded" under the id, or ReceivedByZEV
        QTest::addColumn<bool>("removed");

        // In this row ReceivedByZEV is already "Y" but under a different id, so the mismatch of
        // the id alone must keep the copy.
        QTest::newRow("no row carries the id") << false << "other id" << false;
        QTest::newRow("received N") << false << "N" << false;
        QTest::newRow("received empty") << false << "" << false;
        QTest::newRow("received null") << false << "(null)" << false;
        QTest::newRow("recorded: received once tagged") << false << "recorded" << true;
        // The tag still sets the order received here; just the removal is left out, since the file
        // is what the workstation is to read.
        QTest::newRow("file mode: the file is the delivery") << true << "recorded" << false;
    }
    void tagOrder()
    {
        QFETCH(bool, fileMode);
        QFETCH(QString, state);
        QFETCH(bool, removed);
        AckFixture fx;
        bolFileMode = fileMode;
        const QString id = QStringLiteral("C0000000000042");
        fx.addBarcode(QStringLiteral("B1"), QStringLiteral("HF"), {{QStringLiteral("A"), QStringLiteral("ALB")}});
        if (state == QLatin1String("recorded")) {
            fx.db.exec(QStringLiteral("SELECT laboratory.lab_barcode_savemsgctrlid(?, 'B1', 'ZEV_LAB')"), {id});
        } else {
            // The row carries the id (or another one) but the id was never recorded, so the tag finds
            // no barcode to set received.
            fx.db.exec(QStringLiteral("UPDATE laboratory.tblabbarcodingMaster SET ZEVMsgCtrlID = ? WHERE Barcode = 'B1'"),
                       {state == QLatin1String("other id") ? QStringLiteral("C0000000000041") : id});
            // Set after the id, directly in the row. The tag cannot change this value, so the
            // query that follows it reads exactly what the data row asks for.
            fx.setReceived(QStringLiteral("B1"), state == QLatin1String("other id") ? QStringLiteral("Y") : state);
        }
        fx.placeCopy(QStringLiteral("B1"));
        frmMessageWindow &win = fx.window();

        win.TagOrder(id);

        // The tag runs first and the query reads its effect, which is why a recorded order goes
        // from "N" to "Y" and loses its copy within one call. Both calls are made in every data
        // row, file mode included.
        QCOMPARE(callsAsText(fx.journal.calls),
                 (QStringList{kNotice + QStringLiteral(" 7,") + id + QStringLiteral(",ZEV_LAB"),
                              kReceivedQuery + QLatin1Char(' ') + id}));
        QCOMPARE(fx.copyExists(QStringLiteral("B1")), !removed);
        QCOMPARE(win.Text().contains(QStringLiteral("Successfully Removed - > 'B1'")), removed);
        if (state == QLatin1String("recorded"))
            QCOMPARE(fx.received(QStringLiteral("B1")), QStringLiteral("Y"));
        // An id that matches no order is not treated as an error, so nothing may be logged.
        QVERIFY(logText(LogError).isEmpty());
    }

    // Inside result storage the tag joins its transaction, and the copy goes only with the commit.
    void tagWithinResultStorage()
    {
        AckFixture fx;
        bolFileMode = false;
        const QString id = QStringLiteral("C0000000000042");
        // Recorded but not yet received, so the "N" checked after the rollback can be told from
        // the "Y" that the tag wrote inside the transaction.
        fx.sentEarlier(QStringLiteral("B1"), QStringLiteral("HF"), {{QStringLiteral("A"), QStringLiteral("ALB")}}, id);
        fx.placeCopy(QStringLiteral("B1"));
        fx.failNotes();
        fx.window();

        QVERIFY(!objMessageDef().HandleInput(ackOf(QStringLiteral("AA"), id, kFailingNote),
                                             frmMessageWindow::Acknowledgements()));
        // Shows that the tag did run before the note failed. Without this check, the "N" and the
        // kept copy below would also fit a tag that was not reached at all.
        QCOMPARE(TaggingWindow::tagged, QStringList{id});
        QCOMPARE(fx.received(QStringLiteral("B1")), QStringLiteral("N"));
        QVERIFY(fx.copyExists(QStringLiteral("B1")));

        // The note function still fails, but this text has no NTE segment, so it commits. The
        // order is now set received and the copy goes.
        QVERIFY(objMessageDef().HandleInput(ackOf(QStringLiteral("CA"), id), frmMessageWindow::Acknowledgements()));
        QCOMPARE(fx.received(QStringLiteral("B1")), QStringLiteral("Y"));
        QVERIFY(!fx.copyExists(QStringLiteral("B1")));
        // Only the rolled-back note was reported.
        QCOMPARE(logText(LogError).count(QStringLiteral("Socket: QUORVEL")), 1);
    }

    // ---- Untagging ----

    // Orders of the statuses X and R and a V order, all tagged, and an X order never tagged; mode 9
    // lists the tagged X and R orders.
    void untagTimer_data()
    {
        QTest::addColumn<QStringList>("orders");  // barcode:status:tagged
        QTest::addColumn<QStringList>("untagged");
        QTest::newRow("two ids listed") << QStringList{"B1:X:Y", "B2:R:Y", "B3:V:Y", "B4:X:N"}
                                        << QStringList{"C0000000000001", "C0000000000002"};
        // An empty list still counts as a finished untagging: mode 9 is asked once, mode 8 not at
        // all, and the timer stops.
        QTest::newRow("no id listed") << QStringList{"B3:V:Y", "B4:X:N"} << QStringList{};
    }
    void untagTimer()
    {
        QFETCH(QStringList, orders);
        QFETCH(QStringList, untagged);
        AckFixture fx;
        for (const QString &o : orders) {
            const QStringList p = o.split(QLatin1Char(':'));
            // B1 becomes C0000000000001, the same form that counterId(1) gives. The barcodes in
            // the data need a single digit for this to hold.
            const QString id = QStringLiteral("C000000000000") + p[0].mid(1);
            fx.sentEarlier(p[0], QStringLiteral("HF"), {{p[0] + QStringLiteral("A"), QStringLiteral("ALB"), p[1]}}, id);
            fx.setReceived(p[0], p[2]);
        }
        fx.startUntagTimer();

        // Ticks one to thirty raise the counter from 0 to 30 without touching the database.
        fx.tickUntag(30);
        QVERIFY(fx.journal.calls.isEmpty());
        QCOMPARE(frmMessageWindow::intUntagTicks, qint16(30));
        QVERIFY(fx.window().tmrUntagOrder->isActive());

        // The thirty-first tick finds the counter at 30 and does the work: mode 9 without a key
        // for the list, then mode 8 for each id in the order listed. The counter stays at 30; it
        // is the start of the timer that sets it back.
        fx.tickUntag();
        QStringList expected{kNotice + QStringLiteral(" 9")};
        for (const QString &id : untagged)
            expected << kNotice + QStringLiteral(" 8,") + id + QStringLiteral(",ZEV_LAB");
        QCOMPARE(callsAsText(fx.journal.calls), expected);
        QVERIFY(!fx.window().tmrUntagOrder->isActive());
        QCOMPARE(frmMessageWindow::intUntagTicks, qint16(30));
        for (const QString &o : orders) {
            const QStringList p = o.split(QLatin1Char(':'));
            // Orders that were not listed must keep the value they were given, so B3 stays "Y"
            // although it is tagged.
            const bool wasUntagged = untagged.contains(QStringLiteral("C000000000000") + p[0].mid(1));
            QCOMPARE(fx.received(p[0]), wasUntagged ? QStringLiteral("N") : p[2]);
        }
    }

    // The timer's own ticks, at a short interval, untag and switch it off.
    void untagTimerRunsByItself()
    {
        AckFixture fx;
        // Replaces the hour set by the fixture, and has to come before startUntagTimer, which is
        // the first to open the window and start the timer.
        platform::setInterval(QStringLiteral("tmrUntagOrder"), 1);
        // Status M is listed for untagging as well, as the "N" below shows.
        fx.sentEarlier(QStringLiteral("B1"), QStringLiteral("HF"), {{QStringLiteral("A"), QStringLiteral("ALB"), "M"}},
                       QStringLiteral("C1"));
        fx.setReceived(QStringLiteral("B1"), QStringLiteral("Y"));
        fx.startUntagTimer();
        QTRY_VERIFY(!fx.window().tmrUntagOrder->isActive());
        QCOMPARE(fx.received(QStringLiteral("B1")), QStringLiteral("N"));
        // Waiting keeps the event loop running, so a timer that went on after its work would have
        // asked for the list again.
        QCOMPARE(fx.notices(9).size(), 1);
    }

    // A failing untag is reported; the ids before it stay untagged, the timer stays on and the next
    // tick tries again.
    void untagError()
    {
        AckFixture fx;
        fx.sentAndTagged({QStringLiteral("B1"), QStringLiteral("B2")});
        // The key of a mode 8 call is the message control id, here that of the second order. CB1
        // is thus untagged before the failure occurs.
        fx.noticeFault(8, QStringLiteral("CB2"), QStringLiteral("fail"));
        frmMessageWindow::intUntagTicks = 30;
        fx.window().tmrUntagOrder->start();

        fx.tickUntag();

        // B1 keeps its "N", so the untags are not undone together when a later one fails.
        QCOMPARE(fx.received(QStringLiteral("B1")), QStringLiteral("N"));
        QCOMPARE(fx.received(QStringLiteral("B2")), QStringLiteral("Y"));
        QVERIFY(fx.window().tmrUntagOrder->isActive());
        // Because the counter is still at 30, the next tick retries at once instead of counting
        // thirty ticks again.
        QCOMPARE(frmMessageWindow::intUntagTicks, qint16(30));
        QVERIFY(fx.window().tmrWarning->isActive());  // the connection-error hook
        QVERIFY(fx.window().Text().contains(QStringLiteral("QUORVEL:  ")));
        const QString errors = logText(LogError);
        QVERIFY2(errors.contains(QStringLiteral("request notice 8 of CB2 failed")), qPrintable(errors));
        QVERIFY(errors.startsWith(QStringLiteral("Sender: QUORVEL\r\nReceiver: QUORVEL\r\nType: 3\r\nSocket: QUORVEL\r\n")));

        // B1 is no longer tagged, so the second attempt has just CB2 left to untag. With that
        // done, the timer stops.
        fx.clearNoticeFaults();
        fx.tickUntag();
        QCOMPARE(fx.received(QStringLiteral("B2")), QStringLiteral("N"));
        QVERIFY(!fx.window().tmrUntagOrder->isActive());
    }

    // Ticks in the untagging's own yields start no second untagging; the untagging tick waits while
    // result storage holds its transaction open, whose rollback would take the untags along.
    void untagNeverOverlaps()
    {
        AckFixture fx;
        fx.failNotes();
        fx.sentAndTagged({QStringLiteral("B1"), QStringLiteral("B2")});
        frmMessageWindow::intUntagTicks = 30;
        fx.window().tmrUntagOrder->start();

        // Counts the yields that fall inside the open transaction. If there were none, the empty
        // list of mode 9 calls below would prove nothing about the waiting.
        int insideStorage = 0;
        {
            EveryYield tick([&] {
                insideStorage += ResultTransactionOpen() ? 1 : 0;
                fx.tickUntag();
            });
            // C9 belongs to no order, so the acknowledgement itself changes neither B1 nor B2, and
            // the failing note makes storage roll back. The closing brace then ends the extra
            // ticks before anything is checked.
            QVERIFY(!objMessageDef().HandleInput(ackOf(QStringLiteral("AA"), QStringLiteral("C9"), kFailingNote),
                                                 frmMessageWindow::Acknowledgements()));
        }
        QVERIFY(insideStorage > 0);
        QVERIFY(fx.notices(9).isEmpty());
        // The held-back tick must leave the timer on, otherwise the two orders would stay tagged
        // after the transaction has ended.
        QVERIFY(fx.window().tmrUntagOrder->isActive());

        int nested = 0;
        {
            EveryYield tick([&] {
                ++nested;
                fx.tickUntag();
            });
            // The outer tick does the work and yields; the ticks run in those yields must return
            // without effect. One mode 9 call and two mode 8 calls, for CB1 and CB2, are the count
            // of a single untagging.
            fx.tickUntag();
        }
        QVERIFY(nested > 0);
        QCOMPARE(fx.notices(9).size(), 1);
        QCOMPARE(fx.notices(8).size(), 2);
        QVERIFY(!fx.window().tmrUntagOrder->isActive());
    }

    // An acknowledgement stored while the untagging yields is newer than the list the untagging
    // read: its order stays tagged, the others are untagged.
    void anOrderAcknowledgedWhileUntaggingStaysTagged()
    {
        AckFixture fx;
        fx.sentAndTagged({QStringLiteral("B1"), QStringLiteral("B2")});
        frmMessageWindow::intUntagTicks = 30;
        fx.window().tmrUntagOrder->start();
        bool acknowledged = false;
        {
            // Repeats at each yield until storage succeeds, then does nothing more. The order
            // acknowledged is the last on the list, which leaves the untagging time to notice it
            // before its turn.
            EveryYield ack([&] {
                if (!acknowledged)
                    acknowledged = objMessageDef().HandleInput(ackOf(QStringLiteral("AA"), QStringLiteral("CB2")),
                                                               frmMessageWindow::Acknowledgements());
            });
            fx.tickUntag();
        }
        QVERIFY(acknowledged);
        QCOMPARE(fx.received(QStringLiteral("B1")), QStringLiteral("N"));
        QCOMPARE(fx.received(QStringLiteral("B2")), QStringLiteral("Y"));
        // Leaving an order out because of a newer acknowledgement is not a failure, so the timer
        // is switched off as after a full untagging.
        QVERIFY(!fx.window().tmrUntagOrder->isActive());
    }

    // ---- Resending ----

    void resendStopsEarly_data()
    {
        QTest::addColumn<bool>("known");
        QTest::newRow("no barcode sent under the id") << false;
        QTest::newRow("the barcode has no request row") << true;
    }
    void resendStopsEarly()
    {
        QFETCH(bool, known);
        AckFixture fx;
        // No requests are given, so the barcode B1 is found under C7 but has nothing to send. C8
        // is not found at all.
        fx.sentEarlier(QStringLiteral("B1"), QStringLiteral("HF"), {}, QStringLiteral("C7"));
        fx.window().ResendOrder(known ? QStringLiteral("C7") : QStringLiteral("C8"));
        QStringList expected{QStringLiteral("Laboratory..Lab_Barcode_GetMsgCtrlID ") + (known ? "C7" : "C8")};
        // Mode 11 asks for the request rows of the barcode. In both cases the exact list shows
        // that no new id is drawn and nothing is recorded or marked.
        if (known)
            expected << kNotice + QStringLiteral(" 11,B1,ZEV_LAB");
        QCOMPARE(callsAsText(fx.journal.calls), expected);
    }

    // Rows A, profile B and C: MSH with a new id, PID and ORC of A, one OBR per row numbered 1 to 3,
    // delivered, recorded and marked under the new id, then request-notice 4 with the barcode.
    void resend_data()
    {
        QTest::addColumn<bool>("fileMode");
        QTest::addColumn<QString>("patient");
        QTest::newRow("socket mode") << false << "HF";
        // Patient HU has a blank sex in the fixture's data.
        QTest::newRow("socket mode, sex U: not sent") << false << "HU";
        QTest::newRow("file mode: a new request file") << true << "HF";
    }
    void resend()
    {
        QFETCH(bool, fileMode);
        QFETCH(QString, patient);
        AckFixture fx;
        bolFileMode = fileMode;
        bolMultiOrder = bolMultiORC = bolUseNTE = bolSendEVN = bolSendPV1 = bolSendSPM = true;  // not consulted
        const bool sent = patient != QLatin1String("HU");
        // The id 777 is written by the setup without using the counter, so the resend draws the
        // first number, C0000000000001, and old and new id cannot be confused.
        fx.sentEarlier(QStringLiteral("B1"), patient, kABC, QStringLiteral("C0000000000777"));
        FakeWorkstation ws;
        if (!fileMode)
            fx.connectWorkstation(ws);

        fx.window().ResendOrder(QStringLiteral("C0000000000777"));

        const QString newId = counterId(1);
        QString message;
        if (fileMode) {
            message = fx.requestFile(QStringLiteral("B1"));
            QVERIFY(message.startsWith(QStringLiteral("MSH|")));
            QVERIFY(message.endsWith(QStringLiteral("\r\n\r\n")));
            // Writing the file counts as delivery, so the resend tags the new id itself. In socket
            // mode the tag waits for the workstation's acknowledgement, and the list stays empty.
            QCOMPARE(TaggingWindow::tagged, QStringList{newId});
            QCOMPARE(fx.received(QStringLiteral("B1")), QStringLiteral("Y"));
        } else {
            QVERIFY(fx.requestFile(QStringLiteral("B1")).isEmpty());  // a resend writes no copy
            // An expected message is waited for until it arrives. For an order that must not go
            // out, the short wait gives a stray message time to reach the workstation before the
            // count is checked.
            if (sent)
                QTRY_COMPARE(ws.messages().size(), 1);
            else
                QTest::qWait(50);
            QCOMPARE(ws.messages().size(), sent ? 1 : 0);
            if (sent) {
                message = QString::fromLatin1(ws.messages()[0]);
                QVERIFY(message.startsWith(QStringLiteral("\x0bMSH|")));
                QVERIFY(message.endsWith(QStringLiteral("\r\x1c\r")));
            }
            QVERIFY(TaggingWindow::tagged.isEmpty());
        }
        if (sent) {
            const QList<QStringList> segs = segmentsOf(message);
            // One ORC and no EVN, PV1, SPM or NTE, although all those options were switched on
            // above.
            QCOMPARE(idsOf(segs), QStringLiteral("MSH PID ORC OBR OBR OBR"));
            QCOMPARE(mshId(message), newId);
            QCOMPARE(fieldOf(segs, QStringLiteral("OBR"), 1), (QStringList{"1", "2", "3"}));
            // The second OBR is request B. It names the profile PRO1 itself, in the first
            // component of OBR-4, and not M1, M2 and M3.
            QCOMPARE(fieldOf(segs, QStringLiteral("OBR"), 4).value(1).section(QLatin1Char('^'), 0, 0),
                     QStringLiteral("PRO1"));
            QCOMPARE(fieldOf(segs, QStringLiteral("ORC"), 2), QStringList{"B1"});
            QVERIFY(fieldOf(segs, QStringLiteral("PID"), 5).value(0).startsWith(QStringLiteral("FEMALE")));
            QCOMPARE(callsAsText(fx.saved()),
                     QStringList{QStringLiteral("Laboratory..Lab_Barcode_SaveMsgCtrlID ") + newId + ",B1,ZEV_LAB"});
            // Mode 14 marks each request as sent, and mode 4 with the barcode closes the resend.
            // An order that is not sent gets mode 4 for each request instead and no record of an
            // id, but still the closing call.
            QCOMPARE(marksOf(fx.journal), (QStringList{"14:A", "14:B", "14:C", "4:B1"}));
        } else {
            QVERIFY(fx.saved().isEmpty());
            QCOMPARE(marksOf(fx.journal), (QStringList{"4:A", "4:B", "4:C", "4:B1"}));
        }
        // The id is drawn before it is known whether the order can go out, so an unsent order uses
        // up a number too.
        QCOMPARE(fx.draws(), 1);
        QVERIFY(logText(LogError).isEmpty());
    }

    // A refused order in file mode whose file cannot be written is not recorded as sent: result
    // storage keeps the acknowledgement for its next pass, which resends.
    void resendWithoutItsFile()
    {
        AckFixture fx;
        fx.sentEarlier(QStringLiteral("B1"), QStringLiteral("HF"), kABC, QStringLiteral("C5"));
        // A folder that does not exist makes opening the file fail. The fixture starts in file
        // mode, so no socket is involved.
        strRequestDir = fx.requestDir + QStringLiteral("/missing");
        fx.window();

        QVERIFY(!objMessageDef().HandleInput(ackOf(QStringLiteral("AE"), QStringLiteral("C5")),
                                             frmMessageWindow::Acknowledgements()));
        QVERIFY(fx.saved().isEmpty());
        QVERIFY(fx.notices(4).isEmpty());
        QVERIFY(logText(LogError).contains(QStringLiteral("The refused order B1 could not be written again.")));

        // The failed attempt recorded no new id, so B1 can still be found under C5 and the
        // repeated refusal leads to a resend. CE is handled as a refusal just like AE.
        strRequestDir = fx.requestDir;
        QVERIFY(objMessageDef().HandleInput(ackOf(QStringLiteral("CE"), QStringLiteral("C5")),
                                            frmMessageWindow::Acknowledgements()));
        QCOMPARE(fx.saved().size(), 1);
        QVERIFY(fx.requestFile(QStringLiteral("B1")).startsWith(QStringLiteral("MSH|")));
        QCOMPARE(lastMsgCtrlId(fx, QStringLiteral("B1")), mshId(fx.requestFile(QStringLiteral("B1"))));
    }

    // A resend in the middle of an order-poll delivery (between its record and its marks) leaves
    // the poll's order its own id, tag and request list.
    void resendDuringAPass()
    {
        AckFixture fx;
        // Already marked as sent, so the pass takes B1 alone and B0 goes out through the resend.
        fx.sentEarlier(QStringLiteral("B0"), QStringLiteral("HM"),
                       {{QStringLiteral("0A"), QStringLiteral("ALB")}, {QStringLiteral("0B"), QStringLiteral("BIL")}},
                       QStringLiteral("C0"));
        fx.addBarcode(QStringLiteral("B1"), QStringLiteral("HF"),
                      {{QStringLiteral("1A"), QStringLiteral("ALB")}, {QStringLiteral("1B"), QStringLiteral("CAL")}});
        bool resent = false;
        {
            EveryYield interrupt([&] {
                // One recorded id means that the pass has saved B1 but not finished it. The flag
                // is set before the call because the resend has yet to record its own id: if it
                // yields before that, the condition would hold again and start a second resend.
                if (!resent && fx.saved().size() == 1) {
                    resent = true;
                    fx.window().ResendOrder(QStringLiteral("C0"));
                }
            });
            fx.runPass();
        }
        QVERIFY(resent);
        const QString passId = mshId(fx.requestFile(QStringLiteral("B1")));
        const QString resendId = mshId(fx.requestFile(QStringLiteral("B0")));
        QVERIFY(passId != resendId);
        QCOMPARE(callsAsText(fx.saved()),
                 (QStringList{QStringLiteral("Laboratory..Lab_Barcode_SaveMsgCtrlID ") + passId + ",B1,ZEV_LAB",
                              QStringLiteral("Laboratory..Lab_Barcode_SaveMsgCtrlID ") + resendId + ",B0,ZEV_LAB"}));
        // Each id is tagged once and in the order of recording, so the pass did not pick up the id
        // drawn by the resend.
        QCOMPARE(TaggingWindow::tagged, (QStringList{passId, resendId}));
        QStringList marks = marksOf(fx.journal);
        // The marks of the two orders may interleave, so they are compared sorted. The sort is by
        // text, which puts "14:" before "4:".
        marks.sort();
        QCOMPARE(marks, (QStringList{"14:0A", "14:0B", "14:1A", "14:1B", "4:B0"}));
        QCOMPARE(lastMsgCtrlId(fx, QStringLiteral("B1")), passId);
        // Checks the rows as well as the calls: both requests of B1 carry the sent mark after the
        // interruption.
        QCOMPARE(fx.db.scalar(QStringLiteral("SELECT count(*) FROM laboratory.tblabmaster WHERE Barcode = 'B1' "
                                             "AND ZEVNotice = 14")),
                 QStringLiteral("2"));
    }

private:
    static QString lastMsgCtrlId(AckFixture &fx, const QString &barcode)
    {
        // Reads the id recorded last for the barcode directly from the row, without adding a call
        // to the journal.
        return fx.db.scalar(QStringLiteral("SELECT ZEVMsgCtrlID FROM laboratory.tblabbarcodingMaster WHERE Barcode = ?"),
                            {barcode});
    }
};

// Supplies the application object whose event loop the timers, sockets and waits need. The moc
// include after it is required because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestAcknowledgements)
#include "tst_acknowledgements.moc"
