// What the workstations send on real sockets: result blocks on the engine's listener (spooled,
// acknowledged, logged) and answers on its client sockets (spooled, logged, not answered), in
// pieces and several at once, and what becomes of data that never makes a block.
#include "FakeWorkstation.h"
#include "LogText.h"
#include "SocketWorld.h"
#include "Undeletable.h"

#include "core/WriteLog.h"
#include "hl7/SegmentBuilders.h"
#include "platform/Clock.h"
#include "platform/Winsock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

using platform::Winsock;

const QString kAnalyzing = QStringLiteral("QUORVEL:  Analyzing the current data block for terminating characters...");

// A framed result message of one sample, each segment ended by CR.
QByteArray resultBlock(const QByteArray &controlId, const QByteArray &sample = "70001", const QByteArray &name = "Reyes^Maria")
{
    return "\x0bMSH|^~\\&|ZEVLAB|LAB|PELMOR|PELMOR|20260105101500||ORU^R01|" + controlId + "|P|2.3\r"
           "PID|1||H1||" + name + "\r"
           "OBR|1|" + sample + "||CBC\r"
           "OBX|1|NM|WBC||5.5|10^9/L|4.0-11.0|N|||F\r"
           "\x1c\r";
}

// A framed result of one glucose reading, its value the last field, ended by the given bytes (the
// CR, the FS and the CR after it, as a peer sends them).
QByteArray glucoseBlock(const QByteArray &controlId, const QByteArray &value, const QByteArray &end = "\r\x1c\r")
{
    return "\x0bMSH|^~\\&|ZEVLAB|LAB|PELMOR|PELMOR|20260105101500||ORU^R01|" + controlId + "|P|2.3\r"
           "PID|1||H1||Reyes^Maria\r"
           "OBR|1|70041||CHEM\r"
           "OBX|1|NM|GLU||" + value + end;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The socket world with workstation 0 selected: its client socket connected to the fake host, its
// listener connected to the fake workstation's result side.
struct Reception : SocketWorld {
    FakeWorkstation results;

    Reception() : SocketWorld(1)
    {
        platform::setFixedNow(QDateTime(QDate(2021, 3, 3), QTime(14, 30, 7)));
        arrSelectedWorkstation = {"Y", ""};
    }
    ~Reception() { platform::setFixedNow({}); }

    bool connectAll()
    {
        window().getLISWorkStations();
        bool connected = waitForState(client(0), Winsock::sckConnected);
        if (connected) {
            window().tmrListen_Timer(0);
            results.connectTo(resultPort);
            connected = waitForState(listener(0), Winsock::sckConnected) && QTest::qWaitFor([&] { return results.isConnected(); }, 5000);
        }
        if (!connected)
            qWarning().noquote() << "not connected; the window shows:" << text();
        return connected;
    }

    QStringList files() const { return QDir(resultDir).entryList({"*.hl7"}, QDir::Files, QDir::Name); }
    QByteArray file(const QString &name) const { return readFile(resultDir + QLatin1Char('/') + name); }
    int analyzed() { return static_cast<int>(text().count(kAnalyzing)); }
    QString peer() { return QStringLiteral("127.0.0.1 [") + QString::number(listener(0)->RemotePort()) + QStringLiteral("]:"); }
};

// The segments of a framed text as the tests read them: split on CR, framing bytes kept.
QList<QByteArray> segments(const QByteArray &text) { return text.split('\r'); }

} // namespace

class TestReception : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One result block on the listener: spooled under its MSH-10 with the apostrophe replaced,
    // acknowledged with AA under the same id, shown in that order, logged, and the order poll on.
    void aResultBlockIsSpooledAcknowledgedAndLogged()
    {
        Reception w;
        QVERIFY(w.connectAll());
        frmMessageWindow &win = w.window();
        win.tmrGetRequests->stop();
        const qsizetype shownBefore = w.text().size();

        w.results.send(resultBlock("R70001", "70001", "O'Brien^Maria"));
        QTRY_COMPARE(w.results.messages().size(), 1);

        const QByteArray spooled = resultBlock("R70001", "70001", "O`Brien^Maria");
        QCOMPARE(w.files(), QStringList{"R70001-03032021143007.hl7"});
        QCOMPARE(w.file(w.files().value(0)), spooled + "\r\n");

        const QByteArray ack = w.results.messages().at(0);
        QCOMPARE(segments(ack).size(), 4);  // MSH, MSA, FS and the empty rest
        QVERIFY2(ack.startsWith("\x0bMSH|^~\\&|PELMOR|PELMOR|ZEV_LAB|ZEV_LAB|20210303143005||ORM^O01|R70001|P|2.3|"), ack.constData());
        QCOMPARE(segments(ack).at(1), QByteArray("MSA|AA|R70001||||"));
        QVERIFY(ack.endsWith("\r\x1c\r"));
        QCOMPARE(strMsgCtrlID, QStringLiteral("R70001"));
        QCOMPARE(w.draws(), 0);

        // What the operator sees: the analyzing line, the file, the acknowledgement; not the block.
        const QString shown = w.text().mid(shownBefore);
        const QString ackSource = QStringLiteral("QUORVEL [") + QString::number(w.client(0)->LocalPort()) + QStringLiteral("]:  ");
        const QStringList lines = shown.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], kAnalyzing);
        QCOMPARE(lines[1], QStringLiteral("QUORVEL:  Successfully Generated - > ") + w.resultDir + QStringLiteral("/R70001-03032021143007.hl7"));
        QVERIFY(lines[2].startsWith(ackSource + QStringLiteral("<VT>MSH|^~\\&|PELMOR|")));
        QVERIFY(lines[2].endsWith(QStringLiteral("<CR>")));
        QCOMPARE(lines[3], ackSource + QStringLiteral("MSA|AA|R70001||||<CR>"));
        QCOMPARE(lines[4], ackSource + QStringLiteral("<FS><CR>"));

        const QString peerPort = QString::number(w.listener(0)->RemotePort());
        QVERIFY(logText(LogResult).contains(QStringLiteral("Sender: ") + w.peer() + QStringLiteral("\r\nReceiver: QUORVEL\r\nType: 2\r\nSocket: ")
                                            + peerPort + QStringLiteral("\r\n")));
        QVERIFY(logText(LogResult).contains(QString::fromLatin1(spooled)));
        QVERIFY(logText(LogGeneral).contains(QStringLiteral("Sender: QUORVEL\r\nReceiver: 127.0.0.1\r\nType: 4\r\nSocket: ") + w.result()
                                             + QStringLiteral("\r\n")));
        QVERIFY(logText(LogGeneral).contains(QString::fromLatin1(ack)));
        QVERIFY(win.tmrGetRequests->isActive());
        QVERIFY(logText(LogError).isEmpty());
    }

    // However the bytes are cut into reads, every block gives one file and one acknowledgement,
    // each after the last piece of its block.
    void blocksAcrossReads_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QList<int>>("blocksAfterPiece");  // complete blocks after each piece
        const QByteArray a = resultBlock("RA", "70011");
        const QByteArray b = resultBlock("RB", "70012");
        QTest::newRow("three pieces, FS in the last") << QList<QByteArray>{a.left(20), a.mid(20, 40), a.mid(60)} << QList<int>{0, 0, 1};
        QTest::newRow("two blocks in one read") << QList<QByteArray>{a + b} << QList<int>{2};
        QTest::newRow("FS and its CR in two reads")
            << QList<QByteArray>{a.chopped(1), "\r" + b} << QList<int>{1, 2};
        QTest::newRow("a block and the start of the next")
            << QList<QByteArray>{a + b.left(30), b.mid(30)} << QList<int>{1, 2};
        QTest::newRow("line feeds between blocks") << QList<QByteArray>{a + "\n", "\r\n" + b} << QList<int>{1, 2};
    }
    void blocksAcrossReads()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QList<int>, blocksAfterPiece);
        Reception w;
        QVERIFY(w.connectAll());
        const int before = w.analyzed();
        for (int p = 0; p < pieces.size(); ++p) {
            w.results.send(pieces[p]);
            QTRY_VERIFY(w.analyzed() >= before + p + 1);
            QTRY_COMPARE(w.results.messages().size(), blocksAfterPiece[p]);
            QCOMPARE(w.files().size(), blocksAfterPiece[p]);
        }
        const QStringList ids = QStringList{"RA", "RB"}.mid(0, blocksAfterPiece.last());
        for (int i = 0; i < ids.size(); ++i) {
            QCOMPARE(FakeWorkstation::messageControlId(w.results.messages().at(i)), ids[i].toLatin1());
            QCOMPARE(segments(w.results.messages().at(i)).at(1), "MSA|AA|" + ids[i].toLatin1() + "||||");
            // A block ends with its FS; the CR after it is its own when it came in the same read.
            const QByteArray block = resultBlock(ids[i].toLatin1(), i == 0 ? "70011" : "70012");
            const QByteArray spooled = w.file(ids[i] + QStringLiteral("-03032021143007.hl7"));
            QVERIFY2(spooled == block + "\r\n" || spooled == block.chopped(1) + "\r\n", spooled.constData());
        }
        QVERIFY(logText(LogError).isEmpty());
    }

    // A block without a control id: the file name starts with the hyphen, the acknowledgement's
    // MSH takes a new id from the counter and its MSA-2 stays empty. A control id that ends the
    // segment is taken without the segment's CR.
    void controlIds_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QString>("name");
        QTest::newRow("no CR at all") << QByteArray("\x0bMSH|^~\\&|A|B|C|D|1||ORU^R01\x1c\r") << QString();
        QTest::newRow("nine fields") << QByteArray("\x0bMSH|^~\\&|A|B|C|D|1||ORU^R01\rOBX|1\r\x1c\r") << QString();
        QTest::newRow("id ends the segment") << QByteArray("\x0bMSH|^~\\&|A|B|C|D|1||ORU^R01|R9\rOBX|1\r\x1c\r")
                                             << QStringLiteral("R9");
        QTest::newRow("id with a slash") << QByteArray("\x0bMSH|^~\\&|A|B|C|D|1||ORU^R01|R/9|P\r\x1c\r") << QStringLiteral("R/9");
    }
    void controlIds()
    {
        QFETCH(QByteArray, block);
        QFETCH(QString, name);
        Reception w;
        QVERIFY(w.connectAll());
        w.results.send(block);
        QTRY_COMPARE(w.results.messages().size(), 1);
        const QString fileName = QString(name).replace(QLatin1Char('/'), QLatin1Char('_')) + QStringLiteral("-03032021143007.hl7");
        QCOMPARE(w.files(), QStringList{fileName});
        // The message is spooled with its last segment ended by CR, also when the FS ended it.
        QByteArray spooled = block;
        if (!spooled.contains("\r\x1c"))
            spooled.replace("\x1c", "\r\x1c");
        QCOMPARE(w.file(fileName), spooled + "\r\n");
        const QByteArray ack = w.results.messages().at(0);
        QCOMPARE(segments(ack).at(1), "MSA|AA|" + name.toLatin1() + "||||");
        if (name.isEmpty()) {
            QCOMPARE(w.draws(), 1);
            QCOMPARE(FakeWorkstation::messageControlId(ack), strMsgCtrlID.toLatin1());
            QVERIFY(!strMsgCtrlID.isEmpty());
        } else {
            QCOMPARE(w.draws(), 0);
            QCOMPARE(FakeWorkstation::messageControlId(ack), name.toLatin1());
        }
    }

    // The workstation's answers on a client socket: spooled under their own MSH-10 once complete,
    // logged as received on the outbound port, never answered.
    void answersOnAClientSocket()
    {
        Reception w;
        QVERIFY(w.connectAll());
        frmMessageWindow &win = w.window();
        win.tmrGetRequests->stop();
        QSignalSpy arrivals(w.client(0), &Winsock::dataArrival);
        const QByteArray answer = "\x0bMSH|^~\\&|ZEVLAB|LAB|PELMOR|PELMOR|20260105101500||ACK|A1|P|2.3\rMSA|AA|C0000000000042\r\x1c\r";

        w.ws.sendOn(0, answer.left(25));
        QTRY_COMPARE(arrivals.size(), 1);
        QCoreApplication::processEvents();
        QVERIFY(w.files().isEmpty());
        w.ws.sendOn(0, answer.mid(25));
        QTRY_COMPARE(w.files(), QStringList{"A1-03032021143007.hl7"});
        QCOMPARE(w.file(w.files().value(0)), answer + "\r\n");
        QVERIFY(!w.text().contains(kAnalyzing));
        QVERIFY(logText(LogResult).contains(QStringLiteral("Receiver: QUORVEL via OUTBOUND PORT\r\nType: 2\r\nSocket: ") + w.hostPort()
                                            + QStringLiteral("\r\n")));
        QVERIFY(logText(LogResult).contains(QStringLiteral("Sender: 127.0.0.1 [") + w.hostPort() + QStringLiteral("]:\r\n")));
        QVERIFY(win.tmrGetRequests->isActive());
        // Nothing went back on the order connection, nor on the result side.
        QCoreApplication::processEvents();
        QVERIFY(w.ws.received(0).isEmpty());
        QVERIFY(w.results.messages().isEmpty());
    }

    // In file mode what arrives on a listener is left unread.
    void fileModeLeavesListenerDataUnread()
    {
        Reception w;
        QVERIFY(w.connectAll());
        bolFileMode = true;
        QSignalSpy arrivals(w.listener(0), &Winsock::dataArrival);
        const QByteArray block = resultBlock("RF");
        w.results.send(block);
        QTRY_VERIFY(!arrivals.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(w.listener(0)->BytesReceived(), qint64(block.size()));
        QVERIFY(w.files().isEmpty());
        QVERIFY(!w.text().contains(kAnalyzing));
        QVERIFY(w.results.messages().isEmpty());
    }

    // A block that cannot be spooled is not acknowledged (the workstation sends it again); it is
    // logged all the same, and the failure reported.
    void aBlockNotSpooledIsNotAcknowledged()
    {
        Reception w;
        QVERIFY(w.connectAll());
        Undeletable locked(w.resultDir);
        if (!locked.isSet())
            QSKIP("the file system cannot make a folder unwritable here");
        w.results.send(resultBlock("RX"));
        QTRY_VERIFY(w.text().contains(QStringLiteral("QUORVEL:  Error Generating HL7 File: Permission denied")));
        QTRY_VERIFY(logText(LogResult).contains(QString::fromLatin1(resultBlock("RX"))));
        locked.release();
        QVERIFY(w.files().isEmpty());
        // The next block goes through: the one before was never answered.
        w.results.send(resultBlock("RY"));
        QTRY_COMPARE(w.results.messages().size(), 1);
        QCOMPARE(FakeWorkstation::messageControlId(w.results.messages().at(0)), QByteArray("RY"));
        QCOMPARE(w.files(), QStringList{"RY-03032021143007.hl7"});
    }

    // Data that can never make a block is dropped and reported with what it held, not spooled or
    // answered: a connection that ends in the middle of a block, and a peer that sends more than
    // the engine holds without an end byte (its connection is closed; the listener listens again).
    void dataThatNeverMakesABlock()
    {
        Reception w;
        QVERIFY(w.connectAll());
        frmMessageWindow &win = w.window();
        const QString peer = w.peer();
        w.results.send(resultBlock("RC") + resultBlock("RD").left(40));
        QTRY_COMPARE(w.results.messages().size(), 1);
        w.results.closeConnections();
        const QString ended = QStringLiteral("The connection ended before the end of the data block! 40 bytes discarded.");
        QTRY_VERIFY(w.text().contains(peer + QStringLiteral(" ") + ended));
        QVERIFY(logText(LogError).contains(ended + QStringLiteral("\r\n") + QString::fromLatin1(resultBlock("RD").left(40))));
        QCOMPARE(w.files(), QStringList{"RC-03032021143007.hl7"});

        // Listening again, the next connection floods the listener without an end byte.
        QVERIFY(waitForState(w.listener(0), Winsock::sckClosing));
        win.tmrListen_Timer(0);
        QCOMPARE(w.listener(0)->State(), int(Winsock::sckListening));
        FakeWorkstation flood;
        flood.connectTo(w.resultPort);
        QVERIFY(waitForState(w.listener(0), Winsock::sckConnected));
        QTRY_VERIFY(flood.isConnected());
        const QByteArray chunk(1024 * 1024, 'x');
        for (int i = 0; i < 9; ++i)
            flood.send(chunk);
        QTRY_VERIFY_WITH_TIMEOUT(w.text().contains(QStringLiteral("No end of block after 8388608 bytes: the connection is closed!")), 30000);
        QCOMPARE(w.listener(0)->State(), int(Winsock::sckClosed));
        QTRY_COMPARE_WITH_TIMEOUT(flood.openConnectionCount(), 0, 30000);
        QCOMPARE(w.files(), QStringList{"RC-03032021143007.hl7"});
        win.tmrListen_Timer(0);
        QCOMPARE(w.listener(0)->State(), int(Winsock::sckListening));
    }

    // The workstation sends two blocks and closes; the listener timer ticks while the first block's
    // acknowledgement is being shown. The listener is not re-armed under the running handler: the
    // second block, complete in the socket, is spooled too, and the next tick listens again.
    void listenerTickWhileBlocksAreTaken()
    {
        Reception w;
        QVERIFY(w.connectAll());
        frmMessageWindow &win = w.window();
        int ticks = 0;
        connect(w.listener(0), &Winsock::peerClosed, &win, [&] {
            ++ticks;
            win.tmrListen_Timer(0);
        });
        w.results.send(resultBlock("RT1", "70031") + resultBlock("RT2", "70032"));
        w.results.closeConnections();
        QTRY_COMPARE(w.files().size(), 2);
        QCOMPARE(ticks, 1);
        QCOMPARE(w.files(), (QStringList{"RT1-03032021143007.hl7", "RT2-03032021143007.hl7"}));
        QCOMPARE(w.listener(0)->State(), int(Winsock::sckClosing));
        win.tmrListen_Timer(0);
        QCOMPARE(w.listener(0)->State(), int(Winsock::sckListening));
    }

    // Raw blocks as peers send them: every block that gets AA is stored whole, under the id the AA
    // carries. The framing bytes never reach a field, bytes before the VT are no part of the
    // message, and the spool name is a file the poll lists whatever the control id.
    void rawBlocksAreStoredAsAcknowledged_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QByteArray>("id");         // the AA's MSA-2
        QTest::addColumn<int>("discarded");        // bytes reported as belonging to no block
        const QByteArray longId(300, 'L');
        QTest::newRow("ordinary") << glucoseBlock("R1", "18") << QByteArray("R1") << 0;
        QTest::newRow("no CR before FS") << glucoseBlock("R1", "18", "\x1c\r") << QByteArray("R1") << 0;
        QTest::newRow("FS without CR") << glucoseBlock("R1", "18", "\x1c") << QByteArray("R1") << 0;
        QTest::newRow("bytes before VT") << "noise\r\n" + glucoseBlock("R1", "18") << QByteArray("R1") << 7;
        QTest::newRow("VT inside a field") << glucoseBlock("R1", "1\x0b" "8") << QByteArray("R1") << 0;
        QTest::newRow("NUL inside a field") << glucoseBlock("R1", QByteArray("1\0" "8", 3)) << QByteArray("R1") << 0;
        QTest::newRow("leading dot") << glucoseBlock(".A123", "18") << QByteArray(".A123") << 0;
        QTest::newRow("dots and slashes") << glucoseBlock("../../etc/x", "18") << QByteArray("../../etc/x") << 0;
        QTest::newRow("300 characters") << glucoseBlock(longId, "18") << longId << 0;
        QTest::newRow("multi-byte characters") << glucoseBlock(QByteArray(120, '\x80'), "18") << QByteArray(120, '\x80') << 0;
        QTest::newRow("only dots") << glucoseBlock("..", "18") << QByteArray("..") << 0;
    }
    void rawBlocksAreStoredAsAcknowledged()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, id);
        QFETCH(int, discarded);
        Reception w;
        QVERIFY(w.connectAll());
        strEmployeeCode = QStringLiteral("1001");
        w.results.send(raw);
        QTRY_COMPARE(w.results.messages().size(), 1);
        QCOMPARE(segments(w.results.messages().at(0)).at(1), "MSA|AA|" + id + "||||");
        QCOMPARE(w.files().size(), 1);
        QVERIFY(QFile::encodeName(w.files().at(0)).size() <= 255);
        QVERIFY(!w.files().at(0).startsWith(QLatin1Char('.')));
        const QString reported = QStringLiteral("Data before the start of the block! %1 bytes discarded.").arg(discarded);
        QCOMPARE(w.text().contains(reported), discarded > 0);
        QCOMPARE(logText(LogError).contains(reported), discarded > 0);

        w.window().tmrGetResult_Timer();
        QTRY_VERIFY(w.files().isEmpty());
        QCOMPARE(w.db.scalar("SELECT count(*) FROM laboratory.tblabinstrumentresult"), QStringLiteral("1"));
        QCOMPARE(w.db.scalar("SELECT SendingApplication || ' ' || PatientName || ' ' || Result "
                             "FROM laboratory.tblabinstrumentresult WHERE SampleId = '70041' AND TestCode = 'GLU'"),
                 QStringLiteral("ZEVLAB Reyes, Maria 18"));
        // Nothing was spooled outside the result folder.
        QDirIterator it(w.env.folder(), {"*.hl7"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QVERIFY2(!it.hasNext(), qPrintable(it.hasNext() ? it.next() : QString()));
    }

    // Without its result folder a block is neither spooled (anywhere) nor acknowledged, so the
    // workstation sends it again; once the folder is back, the block sent again is stored.
    void aBlockWithoutTheResultFolder()
    {
        Reception w;
        QVERIFY(w.connectAll());
        strEmployeeCode = QStringLiteral("1001");
        QVERIFY(QDir(w.resultDir).removeRecursively());
        w.results.send(glucoseBlock("R1", "17"));
        QTRY_VERIFY(w.text().contains(QStringLiteral("QUORVEL:  Error Generating HL7 File: Path not found")));
        QTRY_VERIFY(logText(LogResult).contains(QString::fromLatin1(glucoseBlock("R1", "17"))));
        QVERIFY(logText(LogError).contains(QStringLiteral("\r\n\r\nPath not found\r\n")));

        QVERIFY(QDir().mkpath(w.resultDir));
        w.results.send(glucoseBlock("R2", "18"));
        QTRY_COMPARE(w.results.messages().size(), 1);
        QCOMPARE(segments(w.results.messages().at(0)).at(1), QByteArray("MSA|AA|R2||||"));
        QDirIterator it(w.env.folder(), {"*.hl7"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QCOMPARE(it.next(), w.resultDir + QStringLiteral("/R2-03032021143007.hl7"));
        QVERIFY(!it.hasNext());
        w.window().tmrGetResult_Timer();
        QTRY_VERIFY(w.files().isEmpty());
        QCOMPARE(w.db.scalar("SELECT Result FROM laboratory.tblabinstrumentresult WHERE SampleId = '70041'"), QStringLiteral("18"));
    }

    // A workstation that acknowledges an order with no CR before the FS: its MSA-2 is the order's
    // id, without the FS, and the order is tagged.
    void anOrderAcknowledgedWithoutCRBeforeFSIsTagged()
    {
        Reception w;
        QVERIFY(w.connectAll());
        const QString id = QStringLiteral("C0000000001002");
        w.addBarcode(QStringLiteral("B1"), QStringLiteral("HF"), {{QStringLiteral("A"), QStringLiteral("ALB")}});
        w.db.exec(QStringLiteral("SELECT laboratory.lab_barcode_savemsgctrlid(?, 'B1', 'ZEV_LAB')"), {id});
        w.ws.sendOn(0, "\x0bMSH|^~\\&|ZEVLAB|LAB|PELMOR|PELMOR|20260105101500||ACK^O01|A1002|P|2.3\rMSA|AA|" + id.toLatin1()
                           + "\x1c\r");
        QTRY_COMPARE(w.files(), QStringList{"A1002-03032021143007.hl7"});
        w.window().tmrGetResult_Timer();
        QTRY_VERIFY(w.files().isEmpty());
        QCOMPARE(TaggingWindow::tagged, QStringList{id});
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT ReceivedByZEV FROM laboratory.tblabbarcodingMaster WHERE Barcode = 'B1'")),
                 QStringLiteral("Y"));
    }

    // The road of one result: sent to the listener, spooled, acknowledged, then stored by the
    // result-file poll and its file removed.
    void aResultReachesTheDatabase()
    {
        Reception w;
        QVERIFY(w.connectAll());
        strEmployeeCode = QStringLiteral("1001");
        w.results.send(resultBlock("R70021", "70021"));
        QTRY_COMPARE(w.results.messages().size(), 1);
        QCOMPARE(w.files().size(), 1);

        w.window().tmrGetResult_Timer();
        QTRY_VERIFY(w.files().isEmpty());
        QCOMPARE(w.db.scalar("SELECT Result FROM laboratory.tblabinstrumentresult WHERE SampleId = '70021'"), QStringLiteral("5.5"));
        QVERIFY(w.text().contains(QStringLiteral("Successfully Parsed HL7 File - > '") + w.resultDir + QStringLiteral("/R70021-03032021143007.hl7'")));
    }
};

QTEST_MAIN(TestReception)
#include "tst_reception.moc"
