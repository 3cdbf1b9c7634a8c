#include "frmLogViewer.h"

#include "mdiMain.h"

#include "core/ConnectionError.h"
#include "core/CurrentUser.h"
#include "core/FormUnits.h"
#include "core/MessageScreen.h"
#include "core/ServerClock.h"
#include "core/WriteLog.h"
#include "hl7/MessageLayout.h"

#include "platform/Ansi.h"
#include "platform/Connection.h"
#include "platform/Error.h"
#include "platform/VbText.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QToolButton>

using FormUnits::fontOf;
using FormUnits::px;

namespace {

const QColor kBand(0x00, 0x80, 0x00);  // &H00008000&

QPointer<frmLogViewer> &theViewer()
{
    static QPointer<frmLogViewer> viewer;
    return viewer;
}

QLabel *bandLabel(const QString &text, QWidget *band, const QColor &colour)
{
    auto *label = new QLabel(text, band);
    label->setTextFormat(Qt::PlainText);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}

// Upper case character by character, so that positions in the text stay where they were.
QString upperInPlace(QString s)
{
    for (QChar &c : s)
        c = c.toUpper();
    return s;
}

// A log file's whole text; its errors read as the file functions' own.
QString readLogFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(path))
            throw platform::Error(platform::err::FileNotFound, QStringLiteral("File not found"));
        if (file.error() == QFileDevice::PermissionsError)
            throw platform::Error(platform::err::PermissionDenied, QStringLiteral("Permission denied"));
        throw platform::Error(platform::err::FileIO, QStringLiteral("Path/File access error"));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw platform::Error(platform::err::FileIO, QStringLiteral("Path/File access error"));
    return platform::fromAnsi(bytes);
}
} // namespace

frmLogViewer &frmLogViewer::Show()
{
    if (frmLogViewer *open = theViewer()) {
        if (open->m_subWindow)
            open->m_subWindow->showMaximized();
        return *open;
    }
    auto *viewer = new frmLogViewer;
    theViewer() = viewer;
    mdiMain &main = mdiMain::instance();
    viewer->m_subWindow =
        main.mdiArea()->addSubWindow(viewer, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    viewer->m_subWindow->setAttribute(Qt::WA_DeleteOnClose);
    connect(main.mdiArea(), &QMdiArea::subWindowActivated, viewer, [viewer](QMdiSubWindow *w) {
        if (w && w == viewer->m_subWindow)
            viewer->Form_Activate();
    });
    main.installEventFilter(viewer);
    viewer->m_subWindow->showMaximized();
    viewer->Form_Load();
    return *viewer;
}

frmLogViewer *frmLogViewer::Loaded() { return theViewer().data(); }

void frmLogViewer::UnloadViewer()
{
    if (frmLogViewer *open = theViewer())
        open->cmdClose_Click();
}

frmLogViewer::frmLogViewer()
{
    setWindowTitle(QStringLiteral("Log Viewer"));

    fraHeader = new QFrame(this);
    fraHeader->setGeometry(0, 0, px(11000), px(585));
    fraHeader->setAutoFillBackground(true);
    QPalette band = fraHeader->palette();
    band.setColor(QPalette::Window, kBand);
    fraHeader->setPalette(band);

    auto *image = new QLabel(fraHeader);
    image->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(px(480), px(480)));
    image->setGeometry(px(60), px(60), px(480), px(480));
    for (int i = 1; i >= 0; --i) {
        // Element 1 is the black shadow, 30 twips behind the white title.
        QLabel *title = bandLabel(QStringLiteral("Log Viewer"), fraHeader, i == 0 ? Qt::white : Qt::black);
        title->setFont(fontOf(QStringLiteral("Arial"), 9.75, true));
        title->adjustSize();
        title->move(px(600) + (i == 1 ? px(30) : 0), px(165) + (i == 1 ? px(30) : 0));
        lblHeader[i] = title;
    }

    QLabel *logLabel = bandLabel(QStringLiteral("Log"), fraHeader, Qt::white);
    logLabel->adjustSize();
    logLabel->move(px(3180) - logLabel->width() - px(90), px(165));
    cbMessageType = new QComboBox(fraHeader);
    cbMessageType->setObjectName(QStringLiteral("cbMessageType"));
    cbMessageType->addItems({QStringLiteral("Outgoing"), QStringLiteral("Incoming"), QStringLiteral("Errors"),
                             QStringLiteral("Connection")});
    cbMessageType->setCurrentIndex(-1);
    cbMessageType->setGeometry(px(3180), px(120), px(2205), cbMessageType->sizeHint().height());

    QLabel *keywordLabel = bandLabel(QStringLiteral("Keyword"), fraHeader, Qt::white);
    keywordLabel->adjustSize();
    keywordLabel->move(px(7020) - keywordLabel->width() - px(90), px(165));
    txtKeyword = new QLineEdit(fraHeader);
    txtKeyword->setObjectName(QStringLiteral("txtKeyword"));
    txtKeyword->setFont(fontOf(QStringLiteral("Verdana"), 9.75));
    txtKeyword->setGeometry(px(7020), px(120), px(2745), txtKeyword->sizeHint().height());

    cmdView = new QToolButton(fraHeader);
    cmdView->setObjectName(QStringLiteral("cmdView"));
    cmdView->setToolTip(QStringLiteral("View Log"));
    cmdView->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdView->setGeometry(px(9810), px(150), px(375), px(345));

    cmdClose = new QPushButton(QStringLiteral("&Close"), fraHeader);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(px(10000), px(120), px(915), px(345));

    rtbHL7 = new QPlainTextEdit(this);
    rtbHL7->setObjectName(QStringLiteral("rtbHL7"));
    rtbHL7->setReadOnly(true);
    rtbHL7->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    rtbHL7->setGeometry(0, px(570), px(11000), px(5000));

    dtDate = new QDateEdit(this);
    dtDate->setObjectName(QStringLiteral("dtDate"));
    dtDate->hide();
    cboTime = new QComboBox(this);
    cboTime->setObjectName(QStringLiteral("cboTime"));
    cboTime->hide();
    auto *lblTime = new QLabel(QStringLiteral("Time (24 Hrs.)"), this);
    lblTime->hide();

    connect(cbMessageType, &QComboBox::activated, this, [this](int index) { LoadLogFile(index + 1); });
    connect(cmdView, &QToolButton::clicked, this, &frmLogViewer::cmdView_Click);
    connect(txtKeyword, &QLineEdit::returnPressed, this, &frmLogViewer::cmdView_Click);
    connect(txtKeyword, &QLineEdit::textChanged, this, [this] { m_searchPos = 1; });
    connect(cmdClose, &QPushButton::clicked, this, &frmLogViewer::cmdClose_Click);
}

frmLogViewer::~frmLogViewer() { Form_Unload(); }

void frmLogViewer::Form_Load()
{
    ArrangeControls();
    // The hour and its date from one reading of the server's clock: two readings either side of
    // midnight would pair the old day's last hour with the new day's date.
    const QString now = GetServerDateTime(0);
    if (now.isEmpty())
        return;  // the database could not answer and the program was ended
    // Read as a clock face, in no time zone: a local change of summer time must not move it.
    const QDateTime at(QDate::fromString(now.left(8), QStringLiteral("yyyyMMdd")),
                       QTime::fromString(now.mid(8), QStringLiteral("HHmmss")), Qt::UTC);
    LoadHours(FormatServerDateTime(at, 5));
    dtDate->setDate(QDate::fromString(FormatServerDateTime(at, 4), QStringLiteral("M/d/yyyy")));
    LoadCommMessages();
    if (rtbHL7->isVisible())
        rtbHL7->setFocus();
}

void frmLogViewer::Form_Activate()
{
    if (rtbHL7->isVisible())
        rtbHL7->setFocus();
}

void frmLogViewer::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void frmLogViewer::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (theViewer() == this)
        theViewer() = nullptr;
    mdiMain *main = mdiMain::loaded();
    if (!main)
        return;
    main->removeEventFilter(this);
    main->SetCommand(main->mnuCommLog, QStringLiteral("Logs"), true);
    if (main->mnuMsgWindow->isEnabled())
        main->SetCommand(main->mnuMsgWindow, QStringLiteral("Messages"), false);
}

void frmLogViewer::cmdClose_Click()
{
    if (m_subWindow)
        m_subWindow->close();  // closes this window first, which runs the unload
    else
        close();
}

bool frmLogViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mdiMain::loaded() && event->type() == QEvent::Resize)
        ArrangeControls();
    return QWidget::eventFilter(watched, event);
}

// The controls follow the main window's size (in twips: W and H).
void frmLogViewer::ArrangeControls()
{
    const std::optional<QSize> main = SpanMainWindow(mdiMain::loaded(), fraHeader, rtbHL7, 2600);
    if (!main)
        return;
    cmdClose->move(main->width() - px(1200), cmdClose->y());
}

void frmLogViewer::LoadHours(const QString &serverHour)
{
    cboTime->clear();
    for (int hour = 0; hour < 24; ++hour)
        cboTime->addItem(QString::number(hour));
    cboTime->setCurrentIndex(cboTime->findText(serverHour));
}

void frmLogViewer::LoadCommMessages()
{
    const QString hour = dtDate->date().toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char(' ') + cboTime->currentText();
    const QString from = hour + QStringLiteral(":00:00");
    const QString to = hour + QStringLiteral(":59:59");
    mdiMain &main = mdiMain::instance();
    try {
        platform::Recordset rs =
            SQLConnection().OpenRecordset(QStringLiteral("Laboratory..Lab_Barcode_GetCommMessages"), {from, to});
        if (rs.RecordCount() <= 0) {
            rtbHL7->clear();
        } else {
            main.pbLoad->setValue(0);
            main.pbLoad->setMaximum(rs.RecordCount());
            rtbHL7->clear();
            main.fraLoad->show();
            for (; !rs.IsEOF(); rs.MoveNext()) {
                AppendMessage(rs.Text(QStringLiteral("Sender")), rs.Text(QStringLiteral("Message")));
                main.pbLoad->setValue(rs.AbsolutePosition());
            }
            main.fraLoad->hide();
        }
        rs.Close();
    } catch (const platform::Error &e) {
        // The viewer stays open with the reason in place of the messages.
        main.fraLoad->hide();
        rtbHL7->setPlainText(e.description());
        WriteErrorLog(e.description());
    }
}

// Laid out as the activity window shows a message, but at once and with its line feeds kept.
void frmLogViewer::AppendMessage(const QString &Sender, const QString &Message)
{
    QTextCursor cursor(rtbHL7->document());
    cursor.movePosition(QTextCursor::End);
    for (const QString &line : MessageLayout::Lines(Sender, Message)) {
        if (!rtbHL7->document()->isEmpty())
            cursor.insertText(QStringLiteral("\n"));
        cursor.insertText(MessageLayout::BoxText(line));
    }
    rtbHL7->setTextCursor(cursor);
}

void frmLogViewer::LoadLogFile(int logType)
{
    rtbHL7->clear();
    try {
        const QString text = readLogFile(LogFilePath(logType));
        if (rtbHL7->isVisible()) {
            rtbHL7->setFocus();
            rtbHL7->setPlainText(MessageLayout::BoxText(text));
        }
    } catch (const platform::Error &e) {
        rtbHL7->setPlainText(e.description());
    }
}

// Searches the shown text from the search position on, without regard to case. A match is
// selected and the next search starts one character after its start, so that every keyword
// length moves on; no match selects nothing and sends the next search back to the top. An empty
// keyword stays at the top.
void frmLogViewer::cmdView_Click()
{
    rtbHL7->setFocus();
    const QString keyword = txtKeyword->text();
    const qsizetype q = vb::InStr(m_searchPos, upperInPlace(rtbHL7->toPlainText()), upperInPlace(keyword));
    QTextCursor cursor = rtbHL7->textCursor();
    if (q > 0) {
        cursor.setPosition(static_cast<int>(q - 1));
        cursor.setPosition(static_cast<int>(q - 1 + keyword.size()), QTextCursor::KeepAnchor);
        m_searchPos = keyword.isEmpty() ? 1 : q + 1;
    } else {
        cursor.clearSelection();
        m_searchPos = 1;
    }
    rtbHL7->setTextCursor(cursor);
}
