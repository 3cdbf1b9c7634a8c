// The block splitter fed bytes directly: what a read leaves complete, skipped or waiting.
#include "hl7/Mllp.h"

#include <QTest>

class TestMllp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nextBlock_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<QList<QByteArray>>("contents");  // the complete blocks' messages, in order
        QTest::addColumn<QList<QByteArray>>("skipped");   // what came before each block's VT
        QTest::addColumn<QByteArray>("left");             // what waits for the next read
        using L = QList<QByteArray>;
        QTest::newRow("one block") << QByteArray("\x0bMSH|1\r\x1c\r") << L{"MSH|1\r"} << L{""} << QByteArray();
        QTest::newRow("no CR before FS") << QByteArray("\x0bMSH|1\x1c\r") << L{"MSH|1"} << L{""} << QByteArray();
        // FS alone completes a block, so the message is delivered without waiting for the CR.
        QTest::newRow("CR after FS still to come") << QByteArray("\x0bMSH|1\r\x1c") << L{"MSH|1\r"} << L{""} << QByteArray();
        QTest::newRow("incomplete") << QByteArray("\x0bMSH|1\r") << L{} << L{} << QByteArray("\x0bMSH|1\r");
        // The literals are split because a hex escape takes every hex digit that follows: "\x0bA"
        // would be read as one escape, not as VT and "A".
        QTest::newRow("a block and the start of the next")
            << QByteArray("\x0b" "A\r\x1c\r\x0b" "B") << L{"A\r"} << L{""} << QByteArray("\x0b" "B");
        QTest::newRow("two blocks, line ends between")
            << QByteArray("\x0b" "A\x1c\r\r\n\x0b" "B\x1c\r") << L{"A", "B"} << L{"", "\r\n"} << QByteArray();
        QTest::newRow("bytes before VT") << QByteArray("noise\x0bMSH|1\x1c\r") << L{"MSH|1"} << L{"noise"} << QByteArray();
        // Without a VT, leading line ends are skipped and the rest up to FS still counts as a
        // message.
        QTest::newRow("no VT") << QByteArray("\r\nMSH|1\r\x1c\r") << L{"MSH|1\r"} << L{"\r\n"} << QByteArray();
        // The length 12 is given because the constructor would otherwise stop at the NUL.
        QTest::newRow("stray VT and NUL inside") << QByteArray("\x0bOB\x0bX|1\0|2\x1c\r", 12) << L{"OBX|1|2"} << L{""}
                                                 << QByteArray();
        // An empty block is still a block: one empty message is returned, not none.
        QTest::newRow("FS alone") << QByteArray("\x1c") << L{""} << L{""} << QByteArray();
    }
    // nextBlock removes what it returns from the buffer, so the loop ends once no complete block
    // remains, and the last comparison sees only the waiting bytes.
    void nextBlock()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(QList<QByteArray>, contents);
        QFETCH(QList<QByteArray>, skipped);
        QFETCH(QByteArray, left);
        QList<QByteArray> gotContents, gotSkipped;
        while (const std::optional<mllp::Block> block = mllp::nextBlock(buffer)) {
            gotContents << block->content;
            gotSkipped << block->skipped;
        }
        QCOMPARE(gotContents, contents);
        QCOMPARE(gotSkipped, skipped);
        QCOMPARE(buffer, left);
    }

    // The message keeps its own final CR; the frame adds VT before it and FS with CR after it.
    void frame() { QCOMPARE(mllp::frame(QStringLiteral("MSH|1\r")), QStringLiteral("\x0bMSH|1\r\x1c\r")); }
};

QTEST_APPLESS_MAIN(TestMllp)
#include "tst_mllp.moc"
