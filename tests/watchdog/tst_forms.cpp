#include "WatchdogTestSupport.h"

#include "watchdog/TfmEditor.h"
#include "watchdog/TfmLog.h"
#include "watchdog/TfmMain.h"
#include "watchdog/TfmProcesses.h"
#include "watchdog/TfmSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QMenu>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// Runs f on the next modal window other than `current` once it is open; gives up with `owner`.
void whenModal(std::function<void(QWidget *)> f, QWidget *current = nullptr, QObject *owner = nullptr)
{
    auto *timer = new QTimer(owner);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, f, current] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == current)
            return;
        timer->stop();
        timer->deleteLater();
        f(modal);
    });
    timer->start();
}

// Answers the next message box, noting its title and text.
void answerBox(QStringList *seen, QWidget *current)
{
    whenModal(
        [seen](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            seen->append(box ? box->windowTitle() + QStringLiteral(": ") + box->text() : QStringLiteral("no box"));
            if (box)
                box->button(QMessageBox::Ok)->click();
        },
        current);
}

} // namespace

class TestForms : public QObject {
    Q_OBJECT

    FakePlatform m_fakes;
    QTemporaryDir m_dir;

    QString settingsPath() const { return m_dir.path() + QStringLiteral("/settings.ini"); }

    std::unique_ptr<TfmMain> window(int interval = 3600 * 1000)
    {
        return openWatchdog(m_fakes.platform(), settingsPath(), interval);
    }

    std::unique_ptr<TfmMain> windowWith(const QByteArray &file, int interval = 3600 * 1000)
    {
        writeFile(settingsPath(), file);
        return window(interval);
    }

private Q_SLOTS:
    void init()
    {
        m_fakes = FakePlatform();
        QFile::remove(settingsPath());
        qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toLocal8Bit());
    }

    // What the editor stores is what the settings file gives back, which trims every value.
    void editorRefusesWhatTheFileCannotHold_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("storedName");  // when accepted
        QTest::addColumn<QString>("storedCommand");
        const QString invalid = QStringLiteral("Error: Please enter a valid filename!");
        QTest::newRow("four characters") << "abcd" << "" << invalid << "" << "";
        QTest::newRow("five characters") << "abcde" << "" << "" << "abcde" << "";
        QTest::newRow("four characters and blanks") << "  abcd\t" << "" << invalid << "" << "";
        QTest::newRow("blanks around both")
            << " /a/b/c  " << "\t\"/a/b/c\" -x " << "" << "/a/b/c" << "\"/a/b/c\" -x";
        QTest::newRow("line break in the file name") << "/a/b\nc" << "" << invalid << "" << "";
        QTest::newRow("line break in the command")
            << "/a/b/c" << "x\r\ny" << "Error: Please enter a command without line breaks!" << "" << "";
    }

    void editorRefusesWhatTheFileCannotHold()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, command);
        QFETCH(QString, refusal);
        QFETCH(QString, storedName);
        QFETCH(QString, storedCommand);
        TLzxApplication app;
        app.Command = QStringLiteral("old");
        TfmEditor editor(nullptr);
        editor.AppRecord = &app;
        QStringList seen;
        whenModal([&](QWidget *) {
            editor.edFilename->setText(fileName);
            editor.edCommand->setText(command);
            if (!refusal.isEmpty())
                answerBox(&seen, &editor);
            editor.BitBtn1->click();
            if (editor.isVisible())
                editor.reject();
        });
        const int result = editor.exec();
        QCOMPARE(seen, refusal.isEmpty() ? QStringList{} : QStringList{refusal});
        QCOMPARE(result == QDialog::Accepted, refusal.isEmpty());
        QCOMPARE(app.FileName, storedName);
        QCOMPARE(app.Command, refusal.isEmpty() ? storedCommand : QStringLiteral("old"));
    }

    void editorFillsAndCopiesTheRecord()
    {
        TLzxApplication app;
        app.FileName = QStringLiteral("/opt/x/prog");
        app.Command = QStringLiteral("\"/opt/x/prog\" -a");
        app.CrashNotRunning = true;
        app.DelayEnabled = false;
        app.CrashDelay = 7;
        app.CommandEnabled = true;
        app.Enabled = false;
        app.Status.StatusText = QStringLiteral("kept");
        TfmEditor editor(nullptr);
        editor.AppRecord = &app;
        whenModal([&](QWidget *) {
            QCOMPARE(editor.edFilename->text(), app.FileName);
            QCOMPARE(editor.edRestartDelay->text(), QStringLiteral("7"));
            QVERIFY(!editor.edRestartDelay->isEnabled());  // follows "Wait" from the start
            QVERIFY(editor.edCommand->isEnabled());
            editor.cbDelayEnabled->setChecked(true);
            QVERIFY(editor.edRestartDelay->isEnabled());
            editor.cbCommandEnabled->setChecked(false);
            QVERIFY(!editor.edCommand->isEnabled());
            editor.edRestartDelay->setText(QString());
            editor.cbCrashNotResponding->setChecked(true);
            editor.cbKillIfHanged->setChecked(true);
            editor.BitBtn1->click();
        });
        QCOMPARE(editor.exec(), int(QDialog::Accepted));
        QVERIFY(app.DelayEnabled && app.CrashNotResponding && app.KillIfHanged && app.CrashNotRunning);
        QVERIFY(!app.CommandEnabled);
        QCOMPARE(app.CrashDelay, 0);  // an empty delay box is 0
        QVERIFY(!app.Enabled);
        QCOMPARE(app.Status.StatusText, QStringLiteral("kept"));
    }

    // Restoring the editor after the desktop minimised it is no new opening: what the operator
    // typed stays.
    void editorKeepsItsEditsWhenRestored()
    {
        TLzxApplication app;
        app.FileName = QStringLiteral("/opt/x/prog");
        TfmEditor editor(nullptr);
        editor.AppRecord = &app;
        whenModal([&](QWidget *) {
            editor.edFilename->setText(QStringLiteral("/opt/x/typed"));
            editor.cbDelayEnabled->setChecked(true);
            QShowEvent restored;
            QSpontaneKeyEvent::setSpontaneous(&restored);
            QCoreApplication::instance()->notify(&editor, &restored);  // sendEvent would clear the flag
            editor.BitBtn1->click();
        });
        QCOMPARE(editor.exec(), int(QDialog::Accepted));
        QCOMPARE(app.FileName, QStringLiteral("/opt/x/typed"));
        QVERIFY(app.DelayEnabled);
    }

    void takingAFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expectedCommand");
        QTest::newRow("empty command") << "" << "\"/new/prog\"";
        QTest::newRow("command runs the old file") << "\"/old/prog\"" << "\"/new/prog\"";
        QTest::newRow("a command of its own") << "\"/old/prog\" -x" << "\"/old/prog\" -x";
        QTest::newRow("the old file unquoted") << "/old/prog" << "/old/prog";
    }

    void takingAFile()
    {
        QFETCH(QString, command);
        QFETCH(QString, expectedCommand);
        TfmEditor editor(nullptr);
        editor.edFilename->setText(QStringLiteral("/old/prog"));
        editor.edCommand->setText(command);
        editor.TakeFile(QStringLiteral("/new/prog"));
        QCOMPARE(editor.edFilename->text(), QStringLiteral("/new/prog"));
        QCOMPARE(editor.edCommand->text(), expectedCommand);
    }

    void pickerListsProcessesWithTheirWindowTitles()
    {
        m_fakes.processes->running = {{30, QStringLiteral("/usr/bin/zeta"), nullptr},
                                      {10, QStringLiteral("/opt/alpha"), nullptr},
                                      {40, QStringLiteral("/usr/bin/Xvfb"), nullptr},
                                      {20, QStringLiteral("/opt/quorvel/quorvel"), nullptr},
                                      {50, QStringLiteral("/usr/bin/bash"), nullptr}};
        m_fakes.windows->windows = {{1, 20, false, QStringLiteral("hidden helper")},
                                    {2, 20, true, QStringLiteral("QUORVEL")},
                                    {3, 10, false, QStringLiteral("no taskbar")}};
        TfmProcesses picker(m_fakes.processes, m_fakes.windows);
        picker.RefreshProcessList();
        QStringList rows;
        for (int i = 0; i < picker.lvProcesses->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = picker.lvProcesses->topLevelItem(i);
            rows.append(item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|')
                        + item->data(0, TfmProcesses::ExePathRole).toString() + QLatin1Char('|')
                        + item->data(0, TfmProcesses::PidRole).toString());
        }
        // Sorted without regard to case.
        QCOMPARE(rows, (QStringList{"alpha||/opt/alpha|10", "bash||/usr/bin/bash|50",
                                    "quorvel|QUORVEL|/opt/quorvel/quorvel|20", "Xvfb||/usr/bin/Xvfb|40",
                                    "zeta||/usr/bin/zeta|30"}));

        // A click on the window-title heading does not re-sort the rows.
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QHeaderView *header = picker.lvProcesses->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        QCOMPARE(picker.lvProcesses->topLevelItem(4)->text(0), QStringLiteral("zeta"));

        // The selected position survives a refresh.
        picker.lvProcesses->setCurrentItem(picker.lvProcesses->topLevelItem(2));
        picker.RefreshProcessList();
        QCOMPARE(picker.lvProcesses->selectedItems().size(), 1);
        QCOMPARE(picker.lvProcesses->selectedItems().front()->text(0), QStringLiteral("quorvel"));
    }

    void pickingARunningApplication_data()
    {
        QTest::addColumn<int>("row");  // -1: none selected
        QTest::addColumn<bool>("escape");  // leave with Escape instead of "Select"
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("selected");
        QTest::newRow("a row") << 0 << false << "/opt/quorvel/quorvel" << "/opt/quorvel/quorvel";
        QTest::newRow("no row") << -1 << false << "/old/prog" << "";
        // The picker is reused: what an earlier pick chose does not outlive a Cancel.
        QTest::newRow("Escape after an earlier pick") << 0 << true << "/old/prog" << "";
    }

    void pickingARunningApplication()
    {
        QFETCH(int, row);
        QFETCH(bool, escape);
        QFETCH(QString, fileName);
        QFETCH(QString, selected);
        m_fakes.processes->running = {{20, QStringLiteral("/opt/quorvel/quorvel"), nullptr}};
        TfmProcesses picker(m_fakes.processes, m_fakes.windows);
        picker.SelectedFile = QStringLiteral("/earlier/pick");
        TfmEditor editor(&picker);
        editor.edFilename->setText(QStringLiteral("/old/prog"));
        whenModal([&](QWidget *) {
            whenModal(
                [&](QWidget *modal) {
                    QCOMPARE(modal, &picker);
                    QCOMPARE(picker.windowTitle(), QStringLiteral("Running Applications"));
                    picker.lvProcesses->clearSelection();
                    if (row >= 0)
                        picker.lvProcesses->setCurrentItem(picker.lvProcesses->topLevelItem(row));
                    if (escape)
                        QTest::keyClick(picker.lvProcesses, Qt::Key_Escape);
                    else
                        picker.findChild<QDialogButtonBox *>()->buttons().front()->click();  // "Select"
                },
                &editor);
            editor.Button1->click();
            editor.reject();
        });
        editor.exec();
        QVERIFY(!picker.isVisible());
        QCOMPARE(picker.SelectedFile, selected);
        QCOMPARE(editor.edFilename->text(), fileName);
    }

    void addOpensTheEditorOnANewEntry_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }

    void addOpensTheEditorOnANewEntry()
    {
        QFETCH(bool, ok);
        auto w = window();
        whenModal([&](QWidget *modal) {
            auto *editor = qobject_cast<TfmEditor *>(modal);
            QVERIFY(editor);
            QCOMPARE(editor->windowTitle(), QStringLiteral("Add New Application"));
            QVERIFY(editor->cbKillIfHanged->isChecked() && editor->cbCommandEnabled->isChecked()
                    && editor->cbCrashNotResponding->isChecked());
            QVERIFY(!editor->cbCrashNotRunning->isChecked() && !editor->cbDelayEnabled->isChecked());
            editor->edFilename->setText(QStringLiteral("/opt/new/prog"));
            if (ok)
                editor->BitBtn1->click();
            else
                editor->BitBtn2->click();
        });
        w->AddNewApplication->trigger();
        QCOMPARE(w->ItemCount(), ok ? 1 : 0);
        if (ok) {
            QCOMPARE(w->Item(0)->text(0), QStringLiteral("/opt/new/prog"));
            QCOMPARE(w->Item(0)->text(1), QStringLiteral("..."));
            QCOMPARE(w->Item(0)->checkState(0), Qt::Checked);
        }
    }

    // The status the entry had when the editor opened comes back with OK, whatever the checks
    // found meanwhile; the check box stays as it is.
    void editKeepsTheStatusOfItsOpening()
    {
        auto w = windowWith("[Application0]\r\nFileName=/x/app\r\nEnabled=1\r\nCrashNotRunning=1\r\n", 20);
        w->ListView1->setCurrentItem(w->Item(0));
        TAppStatus opened;
        whenModal([&](QWidget *modal) {
            auto *editor = qobject_cast<TfmEditor *>(modal);
            QCOMPARE(editor->windowTitle(), QStringLiteral("Edit Application Settings"));
            opened = editor->AppRecord->Status;
            QTRY_VERIFY(w->Item(0)->App.Status.Crashed);  // checks run meanwhile and find it crashed
            w->Item(0)->setCheckState(0, Qt::Unchecked);
            editor->edFilename->setText(QStringLiteral("/x/renamed"));
            editor->BitBtn1->click();
        });
        w->EditSelectedApplicationExecute();
        w->EndSession();
        QCOMPARE(w->Item(0)->text(0), QStringLiteral("/x/renamed"));
        QCOMPARE(w->Item(0)->App.Status.Crashed, opened.Crashed);
        QCOMPARE(w->Item(0)->App.Status.CrashTime, opened.CrashTime);
        QCOMPARE(w->Item(0)->App.Status.StatusText, opened.StatusText);
        QCOMPARE(w->Item(0)->checkState(0), Qt::Unchecked);
    }

    // With rows 2 and 0 selected, in that order, Edit opens row 0.
    void editTakesTheFirstSelectedRowInListOrder()
    {
        auto w = windowWith("[Application0]\r\nFileName=/a/one\r\n[Application1]\r\nFileName=/a/two\r\n"
                            "[Application2]\r\nFileName=/a/three\r\n");
        w->Item(2)->setSelected(true);
        w->Item(0)->setSelected(true);
        QString opened;
        whenModal([&](QWidget *modal) {
            opened = qobject_cast<TfmEditor *>(modal)->edFilename->text();
            modal->close();
        });
        w->EditSelectedApplication->trigger();
        QCOMPARE(opened, QStringLiteral("/a/one"));
    }

    void editWithoutSelectionDoesNothing()
    {
        auto w = windowWith("[Application0]\r\nFileName=/x/app\r\n");
        w->ListView1->clearSelection();
        bool opened = false;
        QObject watch;
        whenModal(
            [&](QWidget *modal) {
                opened = true;
                modal->close();
            },
            nullptr, &watch);
        w->EditSelectedApplicationExecute();
        QTest::qWait(50);
        QVERIFY(!opened);
    }

    void deleteRemovesEverySelectedRow()
    {
        auto w = windowWith("[Application0]\r\nFileName=/a/one\r\n[Application1]\r\nFileName=/a/two\r\n"
                            "[Application2]\r\nFileName=/a/three\r\n");
        w->Item(0)->setSelected(true);
        w->Item(2)->setSelected(true);
        w->DeleteSelected->trigger();
        QCOMPARE(w->ItemCount(), 1);
        QCOMPARE(w->Item(0)->text(0), QStringLiteral("/a/two"));
    }

    void showHideToggles()
    {
        auto w = window();
        w->show();
        w->ShowHide->trigger();
        QVERIFY(!w->isVisible());
        w->ShowHide->trigger();
        QVERIFY(w->isVisible());
        // Without a notification area a minimised window stays where the user can reach it.
        w->showMinimized();
        QTest::qWait(20);
        QVERIFY(w->isVisible());
    }

    // Each button's hint shows as its tip under the mouse and in the status bar.
    void toolBarButtonsWithTheirHints()
    {
        auto w = window();
        QStringList buttons;
        for (QAction *a : w->ToolBar1->actions())
            buttons.append(a->isSeparator() ? QStringLiteral("-")
                                            : a->text() + QLatin1Char('|') + a->toolTip() + QLatin1Char('|')
                                                  + a->statusTip());
        QCOMPARE(buttons, (QStringList{"Add|Add a new application to monitor|Add a new application to monitor",
                                       "Delete|Delete the selected items|Delete the selected items", "-",
                                       "Settings|Edit Lzx configuration|Edit Lzx configuration",
                                       "Show Log|Show the activity log|Show the activity log"}));
    }

    // The icon is asked for from the start even where no notification area runs yet (a
    // session's autostart comes before its panel), so that it appears once one does.
    void trayIconIsActiveFromTheStart()
    {
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        auto w = window();
        QVERIFY(w->JvTrayIcon1->isVisible());
        QCOMPARE(w->JvTrayIcon1->toolTip(), QStringLiteral("Lazarix"));
        QStringList menu;
        for (QAction *a : w->JvTrayIcon1->contextMenu()->actions())
            menu.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(menu, (QStringList{"Show/Hide", "-", "E&xit"}));
        QCOMPARE(w->JvTrayIcon1->contextMenu()->defaultAction(), w->ShowHide);
    }

    void settingsDialogAndAutorunAtClose()
    {
        auto w = window();
        const QString entry = m_dir.path() + QStringLiteral("/config/autostart/lazarix.desktop");
        const auto dialog = [&](bool autorun, const QString &grace, bool ok) {
            whenModal([&, autorun, grace, ok](QWidget *) {
                w->fmSettings->cbAutorun->setChecked(autorun);
                w->fmSettings->edGracePeriod->setText(grace);
                ok ? w->fmSettings->accept() : w->fmSettings->reject();
            });
            w->ShowSettingsDialog->trigger();
        };
        dialog(true, QStringLiteral("15"), true);
        QVERIFY(w->AutorunEnabled);
        QCOMPARE(w->GracePeriod, 15);
        dialog(false, QStringLiteral("99"), false);
        QCOMPARE(w->GracePeriod, 15);
        dialog(true, QString(), true);  // an empty box keeps the grace period
        QCOMPARE(w->GracePeriod, 15);
        QVERIFY(!QFile::exists(entry));  // written only when the watchdog closes

        QSignalSpy closed(w.get(), &TfmMain::Closed);
        w->show();
        w->close();
        QCOMPARE(closed.size(), 1);
        QVERIFY(QFile::exists(entry));
        QVERIFY(readFile(settingsPath()).startsWith("[general]\r\nRestartGracePeriod=15\r\nAutorun=1\r\n"));
        QVERIFY(w->ShuttingDown);
    }

    void logWindowHoldsTheLines()
    {
        auto w = window();
        w->AddLogLine(QStringLiteral("first"));
        w->AddLogLine(QStringLiteral("second"));
        QCOMPARE(logTexts(w->fmLog->Memo1->toPlainText()), (QStringList{"first", "second"}));
        QVERIFY(w->fmLog->Memo1->isReadOnly());
        w->ShowLog->trigger();
        QVERIFY(w->fmLog->isVisible());
    }
};

QTEST_MAIN(TestForms)
#include "tst_forms.moc"
