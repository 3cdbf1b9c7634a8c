/*
 * Runs the log viewer inside a real main window against a test database and checks what its
 * widgets show. Each test builds a World, fills the message table or the log files, opens the
 * viewer through the menu action and then reads the widgets back. The message tests must insert
 * their rows before opening, because the viewer loads as it opens. The search tests replace the
 * loaded text with their own, so they do not depend on the database contents. The main window is
 * shared through mdiMain::instance(), so World deletes it at the end and no state passes from one
 * test to the next.
 */
#include "LogText.h"
#include "OperatorDatabase.h"
#include "TestEnvironment.h"

#include "core/WriteLog.h"
#include "shell/frmLogViewer.h"
#include "shell/mdiMain.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

namespace {
// One test's world: its own settings, program folder and database, whose clock stands at nine
// thirty on Christmas Day 2026, and the main window shown.
struct World {
    // Declared before the database so that it is built first and destroyed last; the destructor
    // body below runs while both still exist.
    TestEnvironment env;
    OperatorDatabase fx;
    World()
    {
        fx.db.setServerTime(QDateTime(QDate(2026, 12, 25), QTime(9, 30, 0)));
        mdiMain::instance().resize(900, 700);
        mdiMain::instance().show();
        mdiMain::instance().activateWindow();
        // The window must be active, not just visible: hasFocus() is true only inside the active
        // window, and several tests check it.
        QVERIFY(QTest::qWaitForWindowActive(&mdiMain::instance()));
    }
    ~World()
    {
        // One test deletes the main window itself, so this relies on loaded() giving null by then;
        // deleting null does nothing.
        delete mdiMain::loaded();
        // Objects given to deleteLater() would otherwise wait for an event loop that a test
        // function does not return to.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void message(const char *at, const QVariant &sender, const QString &text)
    {
        // The time is bound as text and cast in SQL. The sender is a QVariant so that an invalid
        // one can stand for a missing sender.
        fx.db.exec(QStringLiteral("INSERT INTO laboratory.tblabcommmessage (MessageDate, Sender, Message) VALUES (?::timestamp, ?, ?)"),
                   {QString::fromLatin1(at), sender, text});
    }
    // The viewer as the main window's "Communication Logs" opens it.
    frmLogViewer &open()
    {
        // trigger() runs the connected slot before it returns, so the viewer can be fetched at
        // once. A disabled action ignores it, so this works only while no viewer is open.
        mdiMain::instance().mnuCommLog->trigger();
        frmLogViewer *viewer = frmLogViewer::Loaded();
        Q_ASSERT(viewer);
        return *viewer;
    }
};

// The selection as (start, length); (cursor position, 0) when nothing is selected.
std::pair<int, int> selection(const frmLogViewer &v)
{
    // selectionStart() is the smaller end whichever way the text was selected. Positions count
    // from 0, while SearchPosition() counts from 1.
    const QTextCursor c = v.rtbHL7->textCursor();
    return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}
} // namespace

class TestLogViewer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensOnTheMessagesOfTheServersHour()
    {
        World w;
        // The rows at 08:59:59 and 10:00:00 frame the hour: 09:00:00 belongs to it, 10:00:00 no
        // longer does.
        w.message("2026-12-25 08:59:59", "EARLY", "before the hour");
        w.message("2026-12-25 09:00:00", "S", "\x0bMSH|^~\\&|ZEV\rPID|1||H1\r\x1c\r");
        w.message("2026-12-25 09:10:00", "T", "no CR\nbut a line feed");
        w.message("2026-12-25 09:20:00", QVariant(), "no sender");
        w.message("2026-12-25 09:30:00", "U", QString());
        w.message("2026-12-25 09:59:59", "V", "A\rB");
        w.message("2026-12-25 10:00:00", "LATE", "after the hour");

        frmLogViewer &v = w.open();
        mdiMain &main = mdiMain::instance();
        QCOMPARE(v.windowTitle(), QStringLiteral("Log Viewer"));
        QMdiSubWindow *sub = main.mdiArea()->subWindowList().value(0);
        QVERIFY(sub && sub->widget() == &v && sub->isMaximized());
        QCOMPARE(v.dtDate->date(), QDate(2026, 12, 25));
        QCOMPARE(v.cboTime->count(), 24);
        QCOMPARE(v.cboTime->itemText(23), QStringLiteral("23"));
        QCOMPARE(v.cboTime->currentText(), QStringLiteral("9"));
        // The date and hour hold their values even though both controls are hidden.
        QVERIFY(v.dtDate->isHidden() && v.cboTime->isHidden());
        // A message is cut at its carriage returns and each piece gets the sender in front. Text
        // after the last one is dropped, so "A\rB" leaves only "V A<CR>", but a message with none,
        // like T's, is shown whole. The row with the null text adds no line.
        QCOMPARE(v.rtbHL7->toPlainText(), QStringLiteral("S <VT>MSH|^~\\&|ZEV<CR>\n"
                                                         "S PID|1||H1<CR>\n"
                                                         "S <FS><CR>\n"
                                                         "T no CR\nbut a line feed\n"
                                                         " no sender\n"
                                                         "V A<CR>"));
        // The bar counts rows, not lines: the five messages of the hour include the one that shows
        // nothing.
        QCOMPARE(main.pbLoad->maximum(), 5);
        QCOMPARE(main.pbLoad->value(), 5);
        QVERIFY(main.fraLoad->isHidden());
        QVERIFY(v.rtbHL7->hasFocus());
        // While it is open the main window offers the activity window in its place, not the logs.
        QVERIFY(!main.mnuCommLog->isEnabled() && !main.Button(QStringLiteral("Logs"))->isEnabled());
        QVERIFY(main.mnuMsgWindow->isEnabled() && main.Button(QStringLiteral("Messages"))->isEnabled());
    }

    void anHourWithoutMessagesIsEmpty()
    {
        World w;
        w.message("2026-12-25 10:00:00", "LATE", "after the hour");
        frmLogViewer &v = w.open();
        QCOMPARE(v.rtbHL7->toPlainText(), QString());
        QVERIFY(mdiMain::instance().fraLoad->isHidden());
    }

    // Opened as the server's clock passes midnight: the hour and its date come from one reading,
    // so the viewer shows the last hour of the old day, not the same hour of the new one.
    void opensAtMidnight()
    {
        World w;
        w.message("2026-12-25 23:30:00", "S", "last order of the day");
        // The sequence makes the first reading 23:59:59 and every later one midnight of the next
        // day. It is installed just before opening, so that the viewer's reading is the first. A
        // second reading for the date would give the 26th, where hour 23 has no message.
        w.fx.db.exec(QStringLiteral(R"sql(
CREATE SEQUENCE public.test_clock_reads;
CREATE OR REPLACE FUNCTION public.getdate() RETURNS timestamp LANGUAGE sql VOLATILE AS $$
  SELECT CASE WHEN nextval('public.test_clock_reads') = 1 THEN timestamp '2026-12-25 23:59:59'
              ELSE timestamp '2026-12-26 00:00:00' END
$$;
)sql"));
        frmLogViewer &v = w.open();
        QCOMPARE(v.dtDate->date(), QDate(2026, 12, 25));
        QCOMPARE(v.cboTime->currentText(), QStringLiteral("23"));
        QCOMPARE(v.rtbHL7->toPlainText(), QStringLiteral("S last order of the day"));
    }

    // The viewer stays, with the reason, and the program goes on.
    void aFailingProcedure()
    {
        World w;
        w.fx.db.exec(QStringLiteral("DROP FUNCTION laboratory.Lab_Barcode_GetCommMessages"));
        frmLogViewer &v = w.open();
        QVERIFY(w.env.endCalls.isEmpty());
        // Checked before the log, because contains() is true for an empty string.
        QVERIFY(!v.rtbHL7->toPlainText().isEmpty());
        QVERIFY(logText().contains(v.rtbHL7->toPlainText()));
        QVERIFY(mdiMain::instance().fraLoad->isHidden());
        QVERIFY(frmLogViewer::Loaded());
    }

    void theLogFiles()
    {
        World w;
        // The two entries go to different logs: the LogRequest one is read back under choice 0,
        // the one with flag 0 under choice 3.
        WriteLog(QStringLiteral("QUORVEL"), QStringLiteral("MSH|order\r\nPID|one"), LogRequest, QStringLiteral("ws"), QStringLiteral("ZEV"));
        WriteLog(QStringLiteral("QUORVEL"), QStringLiteral("connected \u00e9"), 0, QStringLiteral("ws"), QStringLiteral("ZEV"));
        frmLogViewer &v = w.open();
        QCOMPARE(v.cbMessageType->count(), 4);
        const QStringList choices{"Outgoing", "Incoming", "Errors", "Connection"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(v.cbMessageType->itemText(i), choices[i]);

        auto choose = [&](int index) {
            v.cbMessageType->setCurrentIndex(index);
            // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the
            // user, so it is emitted by hand.
            Q_EMIT v.cbMessageType->activated(index);
            return v.rtbHL7->toPlainText();
        };
        QString outgoing = logText(LogRequest);
        // The text widget gives back plain line feeds, so the file's line ends are converted
        // before comparing.
        outgoing.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(choose(0), outgoing);
        QVERIFY(outgoing.contains(QStringLiteral("\nMSH|order\nPID|one\n")));
        QVERIFY(choose(3).contains(QStringLiteral("\nconnected \u00e9\n")));
        // Nothing was written to these two logs, so the viewer shows a message in place of the
        // text.
        QCOMPARE(choose(1), QStringLiteral("File not found"));
        QCOMPARE(choose(2), QStringLiteral("File not found"));
    }

    // "xxABxxab": the keyword "ab" at 3 and at 7.
    void theKeywordSearchWalksThroughTheText()
    {
        World w;
        frmLogViewer &v = w.open();
        v.rtbHL7->setPlainText(QStringLiteral("xxABxxab"));
        QTest::keyClicks(v.txtKeyword, QStringLiteral("ab"));
        // (start, length) of the selection; (-1, 0): nothing selected.
        const QList<std::pair<int, int>> walk{{2, 2}, {6, 2}, {-1, 0}, {2, 2}};
        for (int i = 0; i < walk.size(); ++i) {
            // Return and the button take turns, which shows that both advance the same position.
            if (i % 2)
                v.cmdView->click();
            else
                QTest::keyClick(v.txtKeyword, Qt::Key_Return);
            if (walk[i].first < 0)
                QVERIFY(!v.rtbHL7->textCursor().hasSelection());
            else
                QCOMPARE(selection(v), walk[i]);
            QVERIFY(v.rtbHL7->hasFocus());
        }
        QCOMPARE(v.SearchPosition(), 4);
        // A new keyword searches from the top again.
        QTest::keyClick(v.txtKeyword, Qt::Key_Backspace);
        QCOMPARE(v.SearchPosition(), 1);
        v.cmdView->click();
        QCOMPARE(selection(v), (std::pair<int, int>{2, 1}));
    }

    // Each View starts one character after the start of the previous match, whatever the
    // keyword's length. The starts of the selections in turn; -1: nothing selected.
    void everyKeywordLengthMovesOn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QList<int>>("starts");
        QTest::newRow("one character") << "xaxA" << "a" << QList<int>{1, 3, -1, 1};
        // After the match at 0 the search resumes at 1 and finds "aaa" again; resuming behind the
        // match would skip it. From 2 only "aa" is left, so the third search misses and the fourth
        // starts over.
        QTest::newRow("a keyword that overlaps itself") << "aaaa" << "aaa" << QList<int>{0, 1, -1, 0};
    }
    void everyKeywordLengthMovesOn()
    {
        QFETCH(QString, text);
        QFETCH(QString, keyword);
        QFETCH(QList<int>, starts);
        World w;
        frmLogViewer &v = w.open();
        v.rtbHL7->setPlainText(text);
        v.txtKeyword->setText(keyword);
        QList<int> seen;
        for (int i = 0; i < starts.size(); ++i) {
            v.cmdView->click();
            seen.append(v.rtbHL7->textCursor().hasSelection() ? selection(v).first : -1);
        }
        QCOMPARE(seen, starts);
    }

    void searchesFromTheTop_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("next");  // where the search after the second starts
        QTest::newRow("no keyword") << "" << "" << 0 << 0 << 1;
        // "B" is found at 3, the fourth character, so the next search starts at the fifth.
        QTest::newRow("one character after a miss") << "zz" << "B" << 3 << 1 << 5;
    }
    void searchesFromTheTop()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(int, next);
        World w;
        frmLogViewer &v = w.open();
        v.rtbHL7->setPlainText(QStringLiteral("xxABxxab"));
        v.txtKeyword->setText(first);
        v.cmdView->click();
        // Without the block, the change of text would itself reset the position and hide what the
        // first search left behind.
        v.txtKeyword->blockSignals(true);  // the same position as after the first search
        v.txtKeyword->setText(second);
        v.txtKeyword->blockSignals(false);
        v.cmdView->click();
        QCOMPARE(selection(v), (std::pair<int, int>{start, length}));
        QCOMPARE(v.SearchPosition(), next);
    }

    void closingGivesTheLogsBack()
    {
        World w;
        mdiMain &main = mdiMain::instance();
        frmLogViewer *v = &w.open();
        // QPointer turns null when the viewer is destroyed, so it can be tested afterwards, unlike
        // v.
        QPointer<frmLogViewer> gone(v);
        v->cmdClose->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!gone && !frmLogViewer::Loaded());
        QVERIFY(main.mdiArea()->subWindowList().isEmpty());
        QVERIFY(main.mnuCommLog->isEnabled() && main.Button(QStringLiteral("Logs"))->isEnabled());
        QVERIFY(!main.mnuMsgWindow->isEnabled() && !main.Button(QStringLiteral("Messages"))->isEnabled());

        // Opened again, it loads afresh; a "Message Window" greyed meanwhile stays greyed.
        main.Button(QStringLiteral("Logs"))->trigger();
        QVERIFY(frmLogViewer::Loaded());
        // With the menu entry already disabled, unloading must leave the button alone. It is
        // enabled by hand here, so a viewer that disabled it regardless, as after the first close,
        // would be noticed.
        main.mnuMsgWindow->setEnabled(false);
        main.Button(QStringLiteral("Messages"))->setEnabled(true);
        frmLogViewer::UnloadViewer();
        QVERIFY(main.Button(QStringLiteral("Messages"))->isEnabled());
    }

    void theControlsFollowTheMainWindow()
    {
        World w;
        frmLogViewer &v = w.open();
        mdiMain &main = mdiMain::instance();
        main.resize(1200, 800);
        // Lets pending resize and layout events reach the viewer before its controls are measured.
        QCoreApplication::processEvents();
        // The divisions are whole-number ones: 200 / 15 is 13, 2600 / 15 is 173 and 1200 / 15 is
        // 80. A main window of 1200 by 800 thus gives a text 1187 wide and 627 high, with the
        // close button at 1120.
        QCOMPARE(v.fraHeader->width(), main.width() - 200 / 15);
        QCOMPARE(v.rtbHL7->width(), main.width() - 200 / 15);
        QCOMPARE(v.rtbHL7->height(), main.height() - 2600 / 15);
        QCOMPARE(v.cmdClose->x(), main.width() - 1200 / 15);
        // Closing the main window with the viewer open leaves nothing behind.
        QPointer<frmLogViewer> gone(&v);
        delete &main;
        QVERIFY(!gone && !frmLogViewer::Loaded());
    }
};

QTEST_MAIN(TestLogViewer)
#include "tst_logviewer.moc"
