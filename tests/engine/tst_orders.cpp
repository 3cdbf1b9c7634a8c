/*
 * Runs the request pass of the activity window against a test database and checks what goes out
 * and what is recorded. OrderFixture queues barcodes with their request rows, runPass() performs a
 * pass, and the fixture's journal keeps the database calls made. A pass asks for waiting barcodes
 * (notice 10), reads the rows of a barcode (notice 11), builds messages under freshly drawn ids
 * and delivers the last one built, as a file or over the workstation sockets. Delivery records the
 * id and marks the requests, 14 as sent or 4 as not sent. Nurse orders take a path of their own
 * that ends in notice 16.
 */
#include "FakeWorkstation.h"
#include "LogText.h"
#include "OrderFixture.h"
#include "ReservedPort.h"

#include "core/WriteLog.h"
#include "engine/WorkstationConnection.h"
#include "hl7/MessageDef.h"
#include "hl7/SegmentBuilders.h"
#include "platform/ProgramFolder.h"
#include "platform/Winsock.h"

#include <QAction>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using Request = OrderFixture::Request;

// The order counts: a letter's index is the minute in the time of its row, and the expected marks
// are compared in this sequence.
const QStringList kThree{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
// One request per letter of kThree, in the same order. No status is given, and each such row
// builds a message. The prefix keeps the requests of several barcodes apart: "2" gives 2A, 2B and
// 2C.
QList<Request> threeRequests(const QString &prefix = {})
{
    return {{prefix + QStringLiteral("A"), QStringLiteral("ALB")},
            {prefix + QStringLiteral("B"), QStringLiteral("BIL")},
            {prefix + QStringLiteral("C"), QStringLiteral("CAL")}};
}

} // namespace

class TestOrders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- The message of one barcode ----

    void messageLayout_data()
    {
        QTest::addColumn<QStringList>("requests");  // request number and examination, "A:ALB"
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("segments");
        QTest::addColumn<QString>("obrSetIds");
        QTest::addColumn<QStringList>("obrTests");  // OBR-4
        QTest::addColumn<QString>("notes");         // NTE-1 and NTE-3
        QTest::addColumn<QString>("marked");

        const QString obr5 = QStringLiteral("MSH PID ORC OBR OBR OBR OBR OBR");
        // A profile spreads into one OBR per member and the set ids run on through them: ALB is 1,
        // M1 to M3 are 2 to 4, BIL is 5. The notes follow the same numbers, so the note of B comes
        // three times, yet request B is marked once.
        QTest::newRow("profile members numbered in turn")
            << QStringList{"A:ALB", "B:PRO1", "C:BIL"} << "NTE" << obr5 + " NTE NTE NTE NTE NTE" << "1,2,3,4,5"
            << QStringList{"ALB^ALBUMIN", "M1^LM1^PROFILE ONE", "M2^LM2^PROFILE ONE", "M3^LM3^PROFILE ONE",
                           "BIL^BILIRUBIN"}
            << "1 note A,2 note B,3 note B,4 note B,5 note C" << "A,B,C";
        // The same profile asked for twice is not merged: Q1 and Q2 come again under set ids 3 and
        // 4.
        QTest::newRow("two profiles in a row")
            << QStringList{"A:PRO2", "B:PRO2"} << "" << "MSH PID ORC OBR OBR OBR OBR" << "1,2,3,4"
            << QStringList{"Q1^LQ1^PROFILE TWO", "Q2^LQ2^PROFILE TWO", "Q1^LQ1^PROFILE TWO", "Q2^LQ2^PROFILE TWO"}
            << "" << "A,B";
        // PRO0 adds no OBR and leaves no gap in the set ids (ALB 1, BIL 2), but its request B is
        // marked with the others although it put nothing into the message.
        QTest::newRow("a profile without members")
            << QStringList{"A:ALB", "B:PRO0", "C:BIL"} << "" << "MSH PID ORC OBR OBR" << "1,2"
            << QStringList{"ALB^ALBUMIN", "BIL^BILIRUBIN"} << "" << "A,B,C";
        QTest::newRow("LIS codes") << QStringList{"A:ALB", "B:PRO2"} << "LISCode" << "MSH PID ORC OBR OBR OBR"
                                   << "1,2,3" << QStringList{"ALB^LALB", "LQ1", "LQ2"} << "" << "A,B";
        // The tests share one OBR-4, joined by ~. Their notes are numbered per request, 1 and 2,
        // and then the OBR's own note follows, numbered 1 again.
        QTest::newRow("one OBR for all tests, its note after the others")
            << QStringList{"A:ALB", "B:BIL"} << "NTE MultiOrder" << "MSH PID ORC OBR NTE NTE NTE" << "1"
            << QStringList{"ALB^LALB~BIL^LBIL"} << "1 note A,2 note B,1 note A" << "A,B";
        QTest::newRow("one OBR: profile members under the profile's name")
            << QStringList{"A:ALB", "B:PRO1"} << "MultiOrder" << "MSH PID ORC OBR" << "1"
            << QStringList{"ALB^LALB~M1^LPRO1~M2^LPRO1~M3^LPRO1"} << "" << "A,B";
        // With both options the LIS code stands on either side of the ^, and profile members go by
        // their own codes instead of the profile's name.
        QTest::newRow("one OBR with LIS codes")
            << QStringList{"A:ALB", "B:PRO1"} << "MultiOrder LISCode" << "MSH PID ORC OBR" << "1"
            << QStringList{"LALB^LALB~LM1^LM1~LM2^LM2~LM3^LM3"} << "" << "A,B";
        QTest::newRow("an ORC before each OBR") << QStringList{"A:ALB", "B:BIL"} << "MultiORC"
                                                << "MSH PID ORC OBR ORC OBR" << "1,2"
                                                << QStringList{"ALB^ALBUMIN", "BIL^BILIRUBIN"} << "" << "A,B";
        // With MultiORC an ORC comes with each separate OBR, and the joined OBR brings none, so
        // the two options together leave the message without any.
        QTest::newRow("one OBR and no ORC at all") << QStringList{"A:ALB", "B:BIL"} << "MultiOrder MultiORC"
                                                   << "MSH PID OBR" << "1" << QStringList{"ALB^LALB~BIL^LBIL"} << ""
                                                   << "A,B";
        QTest::newRow("every optional segment") << QStringList{"A:ALB"} << "EVN PV1 SPM"
                                                << "MSH EVN PID PV1 SPM ORC OBR" << "1" << QStringList{"ALB^ALBUMIN"}
                                                << "" << "A";
        // No workstation is selected: the copy in the request folder shows the message.
        QTest::newRow("framed for the sockets, without notes")
            << QStringList{"A:ALB", "B:BIL"} << "socket NTE" << "MSH PID ORC OBR OBR" << "1,2"
            << QStringList{"ALB^ALBUMIN", "BIL^BILIRUBIN"} << "" << "";
    }
    void messageLayout()
    {
        QFETCH(QStringList, requests);
        QFETCH(QString, options);
        QFETCH(QString, segments);
        QFETCH(QString, obrSetIds);
        QFETCH(QStringList, obrTests);
        QFETCH(QString, notes);
        QFETCH(QString, marked);

        OrderFixture fx;
        // An empty options column gives an empty list: the switches are then all off and file mode
        // is on, because "socket" is the word that turns it off.
        const QStringList opts = options.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bolUseNTE = opts.contains(QStringLiteral("NTE"));
        bolMultiOrder = opts.contains(QStringLiteral("MultiOrder"));
        bolMultiORC = opts.contains(QStringLiteral("MultiORC"));
        bolUseLISCode = opts.contains(QStringLiteral("LISCode"));
        bolSendEVN = opts.contains(QStringLiteral("EVN"));
        bolSendPV1 = opts.contains(QStringLiteral("PV1"));
        bolSendSPM = opts.contains(QStringLiteral("SPM"));
        bolFileMode = !opts.contains(QStringLiteral("socket"));
        frmMessageWindow::intDeliveryRows = 1;  // one workstation row, not selected
        QList<Request> rows;
        for (const QString &r : requests)
            rows << Request{r.section(QLatin1Char(':'), 0, 0), r.section(QLatin1Char(':'), 1, 1)};
        fx.addBarcode(QStringLiteral("B1"), QStringLiteral("HF"), rows);

        fx.runPass();

        const QString file = fx.requestFile(QStringLiteral("B1"));
        const QList<QStringList> segs = segmentsOf(file);
        QCOMPARE(idsOf(segs), segments);
        QCOMPARE(fieldOf(segs, QStringLiteral("OBR"), 1).join(QLatin1Char(',')), obrSetIds);
        QCOMPARE(fieldOf(segs, QStringLiteral("OBR"), 4), obrTests);
        QStringList nte;
        for (const QStringList &s : segs)
            if (s[0] == QLatin1String("NTE"))
                nte << s[1] + QLatin1Char(' ') + s[3];
        QCOMPARE(nte.join(QLatin1Char(',')), notes);
        if (bolFileMode) {
            QVERIFY(file.startsWith(QStringLiteral("MSH|")));
            QVERIFY(file.endsWith(QStringLiteral("\r\n\r\n")));  // the message's own and the file's
        } else {
            QVERIFY(file.startsWith(QStringLiteral("\x0bMSH|")));
            QVERIFY(file.endsWith(QStringLiteral("\r\x1c\r\r\n")));
            // chopped(2) takes off the CR LF that the file adds. What remains is the framed
            // message, from VT to FS CR, in which CR alone ends a segment.
            QVERIFY(!file.chopped(2).contains(QLatin1Char('\n')));
        }
        // For the socket row this is empty: the copy was written, but no selected workstation took
        // the order, so its requests stay unmarked.
        QCOMPARE(secondArgs(fx.notices(14)).join(QLatin1Char(',')), marked);
        QCOMPARE(fx.draws(), requests.size());  // every row of status V builds
    }

    // ---- Which rows build the message ----

    void statusesThatBuild_data()
    {
        // The rows show which statuses build a message (V, X, R and M, in exact case) and which of
        // them also start the untag timer (X, R and M, but not V).
        QTest::addColumn<QStringList>("statuses");  // of requests A, B
        QTest::addColumn<int>("draws");
        QTest::addColumn<QString>("delivered");     // the row whose build is delivered
        QTest::addColumn<bool>("untagRunning");     // the untag timer was counting before the pass
        QTest::addColumn<bool>("untag");

        QTest::newRow("V then X: the last build") << QStringList{"V", "X"} << 2 << "B" << false << true;
        QTest::newRow("X then V: the last build") << QStringList{"X", "V"} << 2 << "B" << false << true;
        QTest::newRow("R") << QStringList{"R"} << 1 << "A" << false << true;
        QTest::newRow("M") << QStringList{"M"} << 1 << "A" << false << true;
        QTest::newRow("V alone leaves the untagging") << QStringList{"V"} << 1 << "A" << false << false;
        QTest::newRow("x is not X") << QStringList{"x", "Y"} << 0 << "" << false << false;
        // B alone builds, so there is one draw and its message goes out. A is marked along with
        // it, because the delivery marks the barcode's rows and not just the one that built.
        QTest::newRow("x then V") << QStringList{"x", "V"} << 1 << "B" << false << false;
        QTest::newRow("X while the untag timer counts") << QStringList{"X"} << 1 << "A" << true << true;
    }
    void statusesThatBuild()
    {
        QFETCH(QStringList, statuses);
        QFETCH(int, draws);
        QFETCH(QString, delivered);
        QFETCH(bool, untagRunning);
        QFETCH(bool, untag);

        OrderFixture fx;
        QList<Request> rows;
        for (int i = 0; i < statuses.size(); ++i)
            rows << Request{kThree[i], i == 0 ? QStringLiteral("ALB") : QStringLiteral("BIL"), statuses[i]};
        fx.addBarcode(QStringLiteral("B1"), QStringLiteral("HF"), rows);
        if (untagRunning) {
            frmMessageWindow::intUntagTicks = 7;
            fx.window().tmrUntagOrder->start();
        }

        fx.runPass();

        QCOMPARE(fx.draws(), draws);
        QCOMPARE(fx.window().tmrUntagOrder->isActive(), untag);
        // A pass that starts the timer begins its count at 0, while one that finds it counting
        // leaves the count alone. The 7 set above is told apart from a fresh start for that
        // reason.
        if (untag)
            QCOMPARE(frmMessageWindow::intUntagTicks, untagRunning ? 7 : 0);
        const QString file = fx.requestFile(QStringLiteral("B1"));
        // A barcode in which no row builds leaves no trace: no file, no recorded id and neither
        // kind of mark.
        if (delivered.isEmpty()) {
            QVERIFY(file.isEmpty());
            QVERIFY(fx.saved().isEmpty());
            QVERIFY(fx.notices(14).isEmpty());
            QVERIFY(fx.notices(4).isEmpty());
            return;
        }
        // The delivered message is the build of its row (the ORC carries the row's time) under the
        // last id drawn, and the delivery records that id and marks every request of the barcode.
        const int minute = static_cast<int>(kThree.indexOf(delivered));
        // B has index 1, so its row's time is 20210301080100. Finding it in ORC-9 tells the build
        // of B from the build of A, which would carry 20210301080000.
        QCOMPARE(fieldOf(segmentsOf(file), QStringLiteral("ORC"), 9),
                 QStringList{QStringLiteral("2021030108%1").arg(minute, 2, 10, QLatin1Char('0')) + QStringLiteral("00")});
        // Each build draws an id. With V then X two are drawn, and the message carries the second;
        // the first is used up without being recorded.
        QCOMPARE(mshId(file), counterId(draws));
        QCOMPARE(fx.saved().size(), 1);
        QCOMPARE(fx.saved()[0].args, (QStringList{counterId(draws), QStringLiteral("B1"), QStringLiteral("ZEV_LAB")}));
        QCOMPARE(secondArgs(fx.notices(14)), kThree.mid(0, statuses.size()));
    }

    // ---- The pass ----

    void noPendingBarcode()
    {
        OrderFixture fx;
        mdiMain &main = mdiMain::instance();
        // The timer is stopped and Disconnect greyed beforehand, so that the checks at the end
        // show what the pass itself has switched on again.
        fx.window().tmrGetRequests->stop();
        main.Button(QStringLiteral("Disconnect"))->setEnabled(false);
        fx.runPass();
        // With nothing waiting, the single inquiry for barcodes is the whole traffic with the
        // database.
        QCOMPARE(fx.journal.calls.size(), 1);
        QCOMPARE(fx.journal.calls[0].source, QStringLiteral("Laboratory..Lab_Barcode_RequestNotice"));
        QCOMPARE(fx.journal.calls[0].args, (QStringList{"10", "", "ZEV_LAB"}));
        QVERIFY(fx.window().tmrGetRequests->isActive());
        QCOMPARE(fx.window().tmrGetRequests->interval(), platform::Interval(QStringLiteral("tmrGetRequests"), 4000));
        for (QAction *a : {main.Button(QStringLiteral("Disconnect")), main.Button(QStringLiteral("Exit")), main.mnuDisconnect, main.mnuExit})
            QVERIFY(a->isEnabled());
    }

    // A barcode whose rows cannot be read stops the pass: the barcode before it is delivered, the one
    // after it waits, the timer stays off and Disconnect and Exit stay greyed. A barcode that gives
    // no row is passed over.
    void barcodeFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("rows unreadable") << "fail";
        QTest::newRow("no rows") << "empty";
    }
    void barcodeFaults()
    {
        QFETCH(QString, fault);
        OrderFixture fx;
        // The fault is tied to notice 11 of B2, the reading of its rows. B1 before it and B3
        // behind it read normally and show how far the pass got.
        fx.noticeFault(11, QStringLiteral("B2"), fault);
        fx.addBarcode(QStringLiteral("B1"), QStringLiteral("HF"), threeRequests(QStringLiteral("1")));
        fx.addBarcode(QStringLiteral("B2"), QStringLiteral("HM"), threeRequests(QStringLiteral("2")));
        fx.addBarcode(QStringLiteral("B3"), QStringLiteral("HM"), threeRequests(QStringLiteral("3")));

        fx.runPass();

        QVERIFY(!fx.requestFile(QStringLiteral("B1")).isEmpty());
        QVERIFY(fx.requestFile(QStringLiteral("B2")).isEmpty());
        mdiMain &main = mdiMain::instance();
        if (fault == QLatin1String("fail")) {
            QCOMPARE(secondArgs(fx.notices(14)), (QStringList{"1A", "1B", "1C"}));
            QVERIFY(fx.requestFile(QStringLiteral("B3")).isEmpty());
            QVERIFY(!fx.window().tmrGetRequests->isActive());
            QVERIFY(!main.Button(QStringLiteral("Disconnect"))->isEnabled());
            QVERIFY(!main.mnuExit->isEnabled());
            QVERIFY(fx.window().tmrWarning->isActive());  // the connection-error hook
            // The description as shown, and in the error record right before the pass's own words.
            const QString shown = fx.window().Text();
            // The error line is found by its sender. QUORVEL, the colon and two blanks are 10
            // characters, so the description starts at + 10 and runs to the end of that line.
            const qsizetype at = shown.lastIndexOf(QStringLiteral("QUORVEL:  "));
            QVERIFY(at >= 0);
            const QString description = shown.mid(at + 10).section(QStringLiteral("\r\n"), 0, 0);
            QVERIFY2(description.contains(QStringLiteral("request notice 11 of B2 failed")), qPrintable(description));
            // The log joins the pass's own words directly to the description. Searching for both
            // in one string, with the rule behind them, shows that they stand in the same record.
            QVERIFY2(logText(LogError).contains(description + QStringLiteral("Sa Timer ng Requests, kaya naman.\r\n=====")),
                     qPrintable(logText(LogError)));
        } else {
            QCOMPARE(secondArgs(fx.notices(14)), (QStringList{"1A", "1B", "1C", "3A", "3B", "3C"}));
            QVERIFY(fx.window().tmrGetRequests->isActive());
            QVERIFY(main.Button(QStringLiteral("Disconnect"))->isEnabled());
        }
    }

    // Passes never overlap, and none starts inside result storage's transaction.
    void aTickDuringAPassStartsNoSecondPass()
    {
        OrderFixture fx;
        fx.addBarcode(QStringLiteral("B1"), QStringLiteral("HF"), threeRequests(QStringLiteral("1")));
        fx.addBarcode(QStringLiteral("B2"), QStringLiteral("HM"), threeRequests(QStringLiteral("2")));
        int ticks = 0;
        bool timerOff = false, greyed = true;
        {
            // The callback runs at the yields inside the pass and ends with this block, so the
            // checks after it are not disturbed.
            EveryYield tick([&] {
                // The first tick alone can tell whether the pass switched the timer off, because
                // the tick itself starts the timer again further down.
                if (++ticks == 1)
                    timerOff = !fx.window().tmrGetRequests->isActive();
                greyed = greyed && !mdiMain::instance().Button(QStringLiteral("Exit"))->isEnabled();
                // as the socket handlers do at the end of every arrival
                fx.window().tmrGetRequests->start();
                // The handler is called directly, without waiting for the timeout, so that a
                // second pass is attempted at each yield.
                fx.window().tmrGetRequests_Timer();
            });
            fx.runPass();
        }
        QVERIFY(ticks > 0);
        QVERIFY(timerOff);
        // An inner pass that got through would ask for barcodes again. One inquiry, two recorded
        // ids and 2 x 3 = 6 marks mean that each order went out once.
        QCOMPARE(fx.notices(10).size(), 1);
        QCOMPARE(fx.saved().size(), 2);
        QCOMPARE(fx.notices(14).size(), 6);
        QVERIFY(greyed);
        QVERIFY(mdiMain::instance().Button(QStringLiteral("Exit"))->isEnabled());

        // Clears the inquiry of the first half, so that any notice 10 found below comes from the
        // second.
        fx.journal.clear();
        int attempts = 0;
        {
            EveryYield tick([&] {
                // Attempts are made and counted while the transaction is open. Without the count
                // the test would also pass if no yield ever fell inside it.
                if (ResultTransactionOpen()) {
                    ++attempts;
                    fx.window().tmrGetRequests_Timer();
                }
            });
            QVERIFY(objMessageDef().HandleInput(QStringLiteral("MSH|^~\\&|ZEV|ZEV_LAB|||||ACK|A1|P|2.3\rMSA|AA|X1\r"),
                                                frmMessageWindow::Acknowledgements()));
        }
        QVERIFY(attempts > 0);
        QVERIFY(fx.notices(10).isEmpty());
        // The passes that were turned away did not disturb the acknowledgement: X1 was still
        // tagged.
        QCOMPARE(TaggingWindow::tagged.last(), QStringLiteral("X1"));
    }

    // ---- Each order delivered under its own id, sex and request list ----

    void ownIdAndRequestsWhileOthersBuildMessages_data()
    {
        QTest::addColumn<bool>("fileMode");
        QTest::newRow("file mode, messages built in the yields") << true;
        QTest::newRow("socket mode, acknowledgements built as they arrive") << false;
    }
    void ownIdAndRequestsWhileOthersBuildMessages()
    {
        QFETCH(bool, fileMode);
        OrderFixture fx;
        bolFileMode = fileMode;
        const QStringList barcodes{QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3")};
        fx.addBarcode(barcodes[0], QStringLiteral("HF"), threeRequests(QStringLiteral("1")));
        fx.addBarcode(barcodes[1], QStringLiteral("HM"), threeRequests(QStringLiteral("2")));
        fx.addBarcode(barcodes[2], QStringLiteral("HF"), threeRequests(QStringLiteral("3")));
        // A request of the patient of unknown sex, for the interfering GetPID; it waits for no system.
        fx.addBarcode(QStringLiteral("BU"), QStringLiteral("HU"), {{QStringLiteral("U1"), QStringLiteral("ALB"), QStringLiteral("")}});

        int interfering = 0;
        // Another handler's message: its MSH sets the current id, its PID the current sex.
        const auto buildAnother = [&] {
            // This overwrites the shared id and sex at points where an order is half delivered.
            // The pass must therefore hold on to its own order's values across a yield and not
            // read the shared ones again afterwards.
            ++interfering;
            GetMSH(strMessageTypeACK, QStringLiteral("ACK%1").arg(interfering));
            GetMSA(QStringLiteral("AA"), QStringLiteral("ACK%1").arg(interfering));
            GetPID(QStringLiteral("U1"));
        };

        FakeWorkstation ws;
        // A pointer, because the yields are needed in file mode alone. It is declared after the
        // counter and the callback it uses, so it is destroyed before them.
        std::unique_ptr<EveryYield> yields;
        if (fileMode) {
            yields = std::make_unique<EveryYield>(buildAnother);
        } else {
            // Two workstation rows: the answer to the first socket's copy arrives while its
            // requests are marked, before the second socket's copy is recorded.
            QVERIFY(ws.listen());
            ws.setAnswer([](const QByteArray &block) { return FakeWorkstation::acknowledgement(block); });
            frmMessageWindow &win = fx.window();
            // The argument is the highest row index, not a count: 1 gives rows 0 and 1.
            win.LoadWorkstationElements(1, true);
            for (int i = 0; i < 2; ++i) {
                platform::Winsock *socket = win.ClientSocket(i);
                // Cuts the window's own handlers off this socket. Otherwise they would handle the
                // answer too, and the message built in between would not be the test's alone.
                socket->disconnect(&win);  // the test reads what arrives
                QObject::connect(socket, &platform::Winsock::dataArrival, socket, [socket, &buildAnother] {
                    socket->GetData();
                    buildAnother();
                });
                socket->Connect(QStringLiteral("127.0.0.1"), ws.port());
                // The connection must stand before the pass, since a socket that is still
                // connecting refuses the order.
                QTRY_COMPARE(socket->State(), int(platform::Winsock::sckConnected));
            }
            frmMessageWindow::intDeliveryRows = 2;
            win.Workstation(0)->Selected = win.Workstation(1)->Selected = true;
        }

        fx.runPass();
        // Taken at once, because the wait below runs the event loop, where late answers can raise
        // the counter further.
        const int interferingDuringPass = interfering;

        const int targets = fileMode ? 1 : 2;
        // Three barcodes on two sockets make 6 messages; in file mode nothing goes over a socket.
        QTRY_COMPARE_WITH_TIMEOUT(ws.messages().size(), fileMode ? 0 : 6, 5000);
        QVERIFY2(interferingDuringPass > 0, "no other message was built during the pass");
        // The shared id now belongs to another message. If the delivery had read it late, the ids
        // compared below would begin with ACK instead of C.
        QVERIFY(strMsgCtrlID.startsWith(QStringLiteral("ACK")));
        QCOMPARE(fx.saved().size(), 3 * targets);
        // Every call of the delivery, in order: each id recorded with its own barcode, then that
        // barcode's own requests marked as sent (the interfering patient's sex is not theirs).
        QStringList deliveries;
        // Shortens the journal to entries such as B1=id for a recorded id and 14:1A for a mark.
        // Code 4 is kept as well, so an order judged by the other patient's sex would show up as a
        // wrong entry.
        for (const CallJournal::Call &c : fx.journal.calls) {
            if (c.source == QLatin1String("Laboratory..Lab_Barcode_SaveMsgCtrlID"))
                deliveries << c.args.value(1) + QLatin1Char('=') + c.args.value(0);
            else if (c.source == QLatin1String("Laboratory..Lab_Barcode_RequestNotice")
                     && (c.args.value(0) == QLatin1String("14") || c.args.value(0) == QLatin1String("4")))
                deliveries << c.args.value(0) + QLatin1Char(':') + c.args.value(1);
        }
        QStringList expected;
        // Each target adds one recorded id and three marks: 3 x 1 x 4 = 12 entries in file mode
        // and 3 x 2 x 4 = 24 on the sockets. The id is read from the message that really went out,
        // so what is recorded is held against what was sent.
        for (int b = 0; b < 3; ++b) {
            for (int t = 0; t < targets; ++t) {
                // messages(t) holds what arrived on connection t, in the order of the barcodes.
                const QString sent = fileMode ? fx.requestFile(barcodes[b]) : QString::fromLatin1(ws.messages(t)[b]);
                const QString id = mshId(sent);
                QVERIFY(id.startsWith(QLatin1Char('C')));
                expected << barcodes[b] + QLatin1Char('=') + id;
                for (const QString &r : kThree)
                    expected << QStringLiteral("14:%1%2").arg(b + 1).arg(r);
                if (fileMode)
                    QCOMPARE(TaggingWindow::tagged.value(b), id);
            }
        }
        QCOMPARE(deliveries, expected);
        // Every delivery is shown, whatever sex another handler's PID left behind.
        QCOMPARE(fx.window().Text().count(fileMode ? QStringLiteral("QUORVEL : MSH|") : QStringLiteral("]: <VT>MSH|")),
                 3 * targets);
        if (!fileMode)
            QVERIFY(TaggingWindow::tagged.isEmpty());  // tagged when the acknowledgement is applied
    }

    // ---- Delivery in file mode ----

    void fileModeDelivery_data()
    {
        QTest::addColumn<QString>("patient");
        QTest::addColumn<bool>("sent");
        QTest::newRow("sex F: recorded, tagged, marked sent") << "HF" << true;
        QTest::newRow("sex blank (U): marked not sent, nothing else") << "HU" << false;
    }
    void fileModeDelivery()
    {
        QFETCH(QString, patient);
        QFETCH(bool, sent);
        OrderFixture fx;
        fx.addBarcode(QStringLiteral("B1"), patient, threeRequests());

        fx.runPass();

        const QString file = fx.requestFile(QStringLiteral("B1"));
        QVERIFY(file.startsWith(QStringLiteral("MSH|")));  // the file is written either way
        const QString id = mshId(file);
        QCOMPARE(id, counterId(3));  // the build of the last row
        const QString shown = fx.window().Text();
        const QString request = logText(LogRequest);
        if (sent) {
            QCOMPARE(fx.saved().size(), 1);
            QCOMPARE(fx.saved()[0].args, (QStringList{id, "B1", "ZEV_LAB"}));
            QCOMPARE(TaggingWindow::tagged, QStringList{id});
            QCOMPARE(fx.notices(14).size(), 3);
            for (int i = 0; i < 3; ++i)
                QCOMPARE(fx.notices(14)[i].args, (QStringList{"14", kThree[i], "ZEV_LAB"}));
            QVERIFY(fx.notices(4).isEmpty());
            QVERIFY(shown.contains(QStringLiteral("\r\nQUORVEL : MSH|^~\\&|PELMOR|PELMOR|ZEV_LAB|ZEV_LAB|")));
            // A log record has one rule of 81 equals signs, so counting the rules counts the
            // deliveries logged.
            QCOMPARE(request.count(QString(81, QLatin1Char('='))), 1);
            QVERIFY(request.startsWith(QStringLiteral("Sender: QUORVEL\r\nReceiver: HOST\r\nType: 1\r\nSocket: HOST\r\n")));
            QVERIFY(request.contains(file.chopped(2)));  // the message, without the file's own line end
        } else {
            // With a blank sex the written file does not count as a delivery: no id is recorded or
            // tagged, nothing is shown or logged, and the requests get mark 4 in place of 14.
            QVERIFY(fx.saved().isEmpty());
            QVERIFY(TaggingWindow::tagged.isEmpty());
            QVERIFY(fx.notices(14).isEmpty());
            QCOMPARE(fx.notices(4).size(), 3);
            for (int i = 0; i < 3; ++i)
                QCOMPARE(fx.notices(4)[i].args, (QStringList{"4", kThree[i]}));
            QVERIFY(!shown.contains(QStringLiteral("QUORVEL :")));
            QVERIFY(request.isEmpty());
        }
    }

    void anUnwrittenFileIsNotDelivered()
    {
        OrderFixture fx;
        // Both barcodes fail at the writing of the file. B2 has a blank sex, so it also shows that
        // mark 4 is held back until its file exists.
        strRequestDir = fx.requestDir + QStringLiteral("/missing");
        fx.addBarcode(QStringLiteral("B1"), QStringLiteral("HF"), threeRequests(QStringLiteral("1")));
        fx.addBarcode(QStringLiteral("B2"), QStringLiteral("HU"), threeRequests(QStringLiteral("2")));

        fx.runPass();

        QCOMPARE(fx.draws(), 6);  // both were built
        QVERIFY(fx.saved().isEmpty());
        QVERIFY(TaggingWindow::tagged.isEmpty());
        QVERIFY(fx.notices(14).isEmpty());
        QVERIFY(fx.notices(4).isEmpty());
        QCOMPARE(fx.window().Text().count(QStringLiteral("Error Generating HL7 File: ")), 2);
        // A failed write leaves the poll running, whereas rows that cannot be read stop it.
        QVERIFY(fx.window().tmrGetRequests->isActive());
        // Offered again at the next pass, and delivered once the folder is there.
        strRequestDir = fx.requestDir;
        fx.runPass();
        QCOMPARE(fx.saved().size(), 1);
        // B1 accounts for three marks 14 and the one recorded id, B2 for three marks 4 and no id.
        QCOMPARE(fx.notices(14).size() + fx.notices(4).size(), 6);
    }

    // ---- Delivery on the workstation sockets ----

    void socketDelivery_data()
    {
        QTest::addColumn<QStringList>("sockets");    // per row: "open", "closed", "connecting" or "refused"
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("patient");
        QTest::addColumn<int>("sent");               // messages on the wire = ids recorded
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QString>("error");          // in the error log

        const QStringList sent3{"14:A", "14:B", "14:C"};
        const QString badState = QStringLiteral("Wrong protocol or connection state for the requested transaction or request");
        QTest::newRow("first open, second closed") << QStringList{"open", "closed"} << QStringList{"Y", "Y"} << "HF"
                                                   << 1 << sent3 << "";
        // Each open socket gets its own copy, records the id and marks the requests again, so the
        // marks come twice.
        QTest::newRow("two open sockets") << QStringList{"open", "open"} << QStringList{"Y", "Y"} << "HF" << 2
                                          << sent3 + sent3 << "";
        QTest::newRow("only the selected row") << QStringList{"open", "open"} << QStringList{"N", "Y"} << "HF" << 1
                                               << sent3 << "";
        QTest::newRow("no row selected") << QStringList{"open", "open"} << QStringList{} << "HF" << 0 << QStringList{}
                                         << "";
        QTest::newRow("sex U: nothing on the wire") << QStringList{"open"} << QStringList{"Y"} << "HU" << 0
                                                    << QStringList{"4:A", "4:B", "4:C"} << "";
        // A socket still connecting is not closed, so it is taken, and it refuses the order.
        QTest::newRow("a socket still connecting") << QStringList{"connecting"} << QStringList{"Y"} << "HF" << 0
                                                   << QStringList{} << badState;
        // A send refused on a later socket keeps what the earlier ones did; an earlier refusal ends
        // the delivery before the later sockets, and nothing is marked, so the order comes again.
        QTest::newRow("sent on the first, refused on the second")
            << QStringList{"open", "connecting"} << QStringList{"Y", "Y"} << "HF" << 1 << sent3 << badState;
        QTest::newRow("refused on the first, the second skipped")
            << QStringList{"connecting", "open"} << QStringList{"Y", "Y"} << "HF" << 0 << QStringList{} << badState;
        QTest::newRow("a socket whose connection failed") << QStringList{"refused"} << QStringList{"Y"} << "HF" << 0
                                                          << QStringList{} << badState;
        // No row is loaded and intDeliveryRows is 0, yet the delivery does not end silently: it
        // logs the subscript error and leaves the requests unmarked.
        QTest::newRow("no workstation ever loaded") << QStringList{} << QStringList{"Y"} << "HF" << 0
                                                    << QStringList{} << "Subscript out of range";
    }
    void socketDelivery()
    {
        QFETCH(QStringList, sockets);
        QFETCH(QStringList, selection);
        QFETCH(QString, patient);
        QFETCH(int, sent);
        QFETCH(QStringList, marks);
        QFETCH(QString, error);

        OrderFixture fx;
        bolFileMode = false;
        bolUseNTE = true;  // built, but not part of a framed order
        FakeWorkstation ws;
        // The silent host and the reserved port are declared out here so that they last until the
        // pass is over: one keeps a connection attempt pending, the other has it fail.
        SilentHost silent;
        const ReservedPort refusing;
        QVERIFY(ws.listen());
        frmMessageWindow &win = fx.window();
        if (!sockets.isEmpty())
            win.LoadWorkstationElements(static_cast<int>(sockets.size() - 1), true);
        for (int i = 0; i < sockets.size(); ++i) {
            platform::Winsock *socket = win.ClientSocket(i);
            socket->disconnect(&win);  // the test's peers answer nothing the window reads
            if (sockets[i] == QLatin1String("open")) {
                socket->Connect(QStringLiteral("127.0.0.1"), ws.port());
                // Open sockets are waited for. The connecting ones are not, because being
                // unfinished is the state under test.
                QTRY_COMPARE(socket->State(), int(platform::Winsock::sckConnected));
            } else if (sockets[i] == QLatin1String("connecting")) {
                QVERIFY(silent.port());
                socket->Connect(QStringLiteral("127.0.0.1"), silent.port());
            } else if (sockets[i] == QLatin1String("refused")) {
                socket->Connect(QStringLiteral("127.0.0.1"), refusing.number());
            }
        }
        frmMessageWindow::intDeliveryRows = static_cast<qint16>(sockets.size());
        // The loop runs over the rows the window has, which may differ from the columns of the
        // test row. Past the end of the list value(i) is empty, and the row stays unselected.
        for (int i = 0; i < win.WorkstationCount(); ++i)
            win.Workstation(i)->Selected = selection.value(i) == QLatin1String("Y");
        fx.addBarcode(QStringLiteral("B1"), patient, threeRequests());

        fx.runPass();

        // Gives the data time to arrive, and a surplus message time to show up, before exact
        // counts are compared.
        QTest::qWait(100);
        // The first socket must still be connecting after the pass; had it connected or failed
        // meanwhile, the refusal would have tested another state.
        if (sockets.value(0) == QLatin1String("connecting"))
            QCOMPARE(fx.window().ClientSocket(0)->State(), int(platform::Winsock::sckConnecting));
        QCOMPARE(ws.messages().size(), sent);
        QCOMPARE(fx.saved().size(), sent);
        QStringList made;
        // This groups the marks by code and not by time, which is enough because no test row
        // expects both codes.
        for (const CallJournal::Call &c : fx.notices(14) + fx.notices(4))
            made << c.args.value(0) + QLatin1Char(':') + c.args.value(1);
        QCOMPARE(made, marks);
        if (sent > 0) {
            const QString message = QString::fromLatin1(ws.messages()[0]);
            // A copy is written to the request folder in socket mode too, so the message on the
            // wire can be compared with that file less its own CR LF.
            QCOMPARE(message, fx.requestFile(QStringLiteral("B1")).chopped(2));  // as built, framed
            QVERIFY(!message.contains(QStringLiteral("NTE|")));
            QCOMPARE(fx.saved()[0].args, (QStringList{mshId(message), "B1", "ZEV_LAB"}));
            const QString port = QString::number(ws.port());
            QVERIFY(fx.window().Text().contains(QStringLiteral("QUORVEL [") + port + QStringLiteral("]: <VT>MSH|")));
            const QString request = logText(LogRequest);
            // One record per socket that took the message, so two open sockets give two.
            QCOMPARE(request.count(QString(81, QLatin1Char('='))), sent);
            QVERIFY(request.startsWith(QStringLiteral("Sender: QUORVEL\r\nReceiver: 127.0.0.1\r\nType: 1\r\nSocket: ") + port));
        } else {
            QVERIFY(logText(LogRequest).isEmpty());
            // No order shown (a refused socket's own error line may be there).
            QVERIFY(!fx.window().Text().contains(QStringLiteral("]: <VT>")));
        }
        QVERIFY(TaggingWindow::tagged.isEmpty());
        const QString errors = logText(LogError);
        if (error.isEmpty())
            QVERIFY(errors.isEmpty());
        else
            QVERIFY2(errors.contains(QStringLiteral("Socket: QUORVEL\r\n")) && errors.contains(error), qPrintable(errors));
        QVERIFY(fx.window().tmrGetRequests->isActive());  // the delivery reported its error itself
    }

    // ---- Point-of-care nurse orders ----

    void nurseOrders_data()
    {
        QTest::addColumn<bool>("fileMode");
        QTest::newRow("file mode") << true;
        QTest::newRow("socket mode: the file as well") << false;
    }
    void nurseOrders()
    {
        QFETCH(bool, fileMode);
        OrderFixture fx;
        bolFileMode = fileMode;
        // This is the LISId of the row inserted below. With it set, the pass takes up nurse orders
        // and does not ask for barcodes, as the missing notice 10 shows.
        strLISId = QStringLiteral("GLUC-POCT");
        fx.db.exec(QStringLiteral("INSERT INTO station.tbnurseorder (RefNo, HospNum, LISId, OrderDate, Hl7MSH, Hl7EVN, "
                                  "Hl7PID, Hl7PV1) VALUES ('N1', 'HF', 'GLUC-POCT', '2021-03-03 14:00', 'MSH|^~\\&|X', "
                                  "'EVN|O01', 'PID|1||HF', 'PV1|1|I')"));

        fx.runPass();

        // The four stored segments each end in CR, and one more CR LF closes the message. The file
        // then adds its own, so after the last segment come CR, CR LF, CR LF.
        const QString message = QStringLiteral("MSH|^~\\&|X\rEVN|O01\rPID|1||HF\rPV1|1|I\r\r\n");
        QCOMPARE(fx.requestFile(QStringLiteral("N1")), message + QStringLiteral("\r\n"));
        QCOMPARE(fx.notices(16).size(), 1);
        QCOMPARE(fx.notices(16)[0].args, (QStringList{"16", "N1"}));
        // A nurse order is settled by notice 16 alone: its id is not recorded and nothing is
        // tagged.
        QVERIFY(fx.saved().isEmpty());
        QVERIFY(fx.notices(10).isEmpty());
        // The sender is empty here. The blank at the start of each line is the one that otherwise
        // parts sender and text.
        QVERIFY(fx.window().Text().contains(QStringLiteral("\r\n MSH|^~\\&|X<CR>\r\n EVN|O01<CR>\r\n PID|1||HF<CR>\r\n PV1|1|I<CR>")));
        QVERIFY(logText(LogRequest).contains(QStringLiteral("Socket: HOST")));
        QVERIFY(logText(LogError).isEmpty());
        QVERIFY(TaggingWindow::tagged.isEmpty());
    }

    // A nurse order's file is its only delivery, also in socket mode, where a request file would
    // otherwise go to the program's folder when the request folder is missing: it waits instead.
    void aNurseOrderWithoutItsFolderWaits()
    {
        OrderFixture fx;
        bolFileMode = false;
        strLISId = QStringLiteral("GLUC-POCT");
        strRequestDir = fx.requestDir + QStringLiteral("/missing");
        fx.db.exec(QStringLiteral("INSERT INTO station.tbnurseorder (RefNo, HospNum, LISId, OrderDate, Hl7MSH, Hl7EVN, "
                                  "Hl7PID, Hl7PV1) VALUES ('N1', 'HF', 'GLUC-POCT', '2021-03-03 14:00', 'MSH|^~\\&|X', "
                                  "'EVN|O01', 'PID|1||HF', 'PV1|1|I')"));

        fx.runPass();

        // Without notice 16 the order stays open, which is what lets the second pass find it.
        QVERIFY(fx.notices(16).isEmpty());
        QVERIFY(!QFile::exists(platform::programFolder() + QStringLiteral("/N1.hl7")));
        QVERIFY(fx.window().Text().contains(QStringLiteral("Error Generating HL7 File: Path not found")));
        QVERIFY(logText(LogRequest).isEmpty());
        QVERIFY(fx.window().tmrGetRequests->isActive());

        // Nothing is inserted again: the same row goes out now that its folder exists.
        strRequestDir = fx.requestDir;
        fx.runPass();
        QCOMPARE(fx.notices(16).size(), 1);
        QVERIFY(!fx.requestFile(QStringLiteral("N1")).isEmpty());
    }
};

QTEST_MAIN(TestOrders)
#include "tst_orders.moc"
