#include "frmMessageWindow.h"

#include "EngineNames.h"
#include "EngineSignals.h"

#include "core/ConnectionError.h"
#include "core/FormUnits.h"
#include "core/MessageScreen.h"
#include "core/ProgramFrame.h"
#include "core/ProgramSettings.h"
#include "hl7/MessageDef.h"
#include "hl7/MessageLayout.h"

#include "platform/Error.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "platform/Winsock.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSoundEffect>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <functional>

using FormUnits::fontOf;
using FormUnits::px;

namespace {
using namespace EngineNames;
// A box holding more than this many characters is emptied.
constexpr qsizetype kTextLimit = 15999;

const QColor kBand(0x1C, 0x5C, 0xB5);  // &H00B55C1C& (blue, green, red)

// A frame that reports a click on itself or on the pictures and labels it holds.
class ClickFrame final : public QFrame {
public:
    using QFrame::QFrame;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        if (onClick && rect().contains(event->position().toPoint()))
            onClick();
    }
};

void setColours(QWidget *w, const QColor &text, const QColor &background)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Button, background);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}
} // namespace

void frmMessageWindow::Install()
{
    setActivityWindowFactory([]() -> ActivityWindow * { return new frmMessageWindow; });
}

frmMessageWindow &frmMessageWindow::Instance()
{
    auto *window = dynamic_cast<frmMessageWindow *>(&MessageWindow());
    if (!window)
        throw platform::Error(platform::err::ObjectRequired, QStringLiteral("Object variable or With block variable not set"));
    return *window;
}

frmMessageWindow::frmMessageWindow()
{
    setWindowTitle(QStringLiteral("Activity Window"));

    fraHeader = new QFrame(this);
    fraHeader->setGeometry(0, 0, px(9825), px(585));
    setColours(fraHeader, Qt::white, kBand);
    for (int i = 1; i >= 0; --i) {
        // Element 1 is the black shadow, 30 twips behind the white title.
        QLabel *label = new QLabel(QStringLiteral("Connectivity Events"), fraHeader);
        label->setTextFormat(Qt::PlainText);
        label->setFont(fontOf(QStringLiteral("Tahoma"), 14.25, true));
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, i == 0 ? Qt::white : Qt::black);
        label->setPalette(p);
        label->adjustSize();
        label->move(px(120) + (i == 1 ? px(30) : 0), px(90) + (i == 1 ? px(30) : 0));
        lblHeader[i] = label;
    }

    chkShow = new QCheckBox(QStringLiteral("Always show when connected"), fraHeader);
    chkShow->setFont(fontOf(QStringLiteral("Tahoma"), 8.25));
    setColours(chkShow, Qt::white, kBand);
    // A substitute for a missing Tahoma may need more room than the design gave the caption.
    chkShow->setGeometry(0, px(180), qMax(px(2505), chkShow->sizeHint().width()), px(255));
    connect(chkShow, &QCheckBox::clicked, this, &frmMessageWindow::chkShow_Click);

    cmdHide = new QToolButton(fraHeader);
    cmdHide->setToolTip(QStringLiteral("Hide Window"));
    cmdHide->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton));
    cmdHide->setGeometry(0, px(120), px(375), px(330));
    connect(cmdHide, &QToolButton::clicked, this, &frmMessageWindow::cmdHide_Click);

    rtbHL7 = new QPlainTextEdit(this);
    rtbHL7->setReadOnly(true);
    rtbHL7->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    rtbHL7->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setColours(rtbHL7, Qt::green, Qt::black);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(9.75);
    // Every line of the activity is laid out once: a fixed-width font needs no shaping (no kerning
    // nor ligatures), and shaping is most of the cost of a line.
    fixed.setStyleStrategy(QFont::PreferNoShaping);
    rtbHL7->setFont(fixed);
    rtbHL7->setGeometry(0, px(570), px(9825), px(5025));
    rtbHL7->installEventFilter(this);
    rtbHL7->setUndoRedoEnabled(false);  // read-only: an undo history would only grow
    m_append = QTextCursor(rtbHL7->document());
    m_frame = new QTimer(this);
    m_frame->setSingleShot(true);
    connect(m_frame, &QTimer::timeout, this, &frmMessageWindow::ReleasePainting);

    auto *picture = new ClickFrame(this);
    picture->setGeometry(0, 0, px(2805), px(3555));
    setColours(picture, Qt::yellow, Qt::black);
    picture->onClick = [this] { pctReconnect_Click(); };
    auto *image = new QLabel(picture);
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(128, 128));
    image->setAlignment(Qt::AlignCenter);
    image->setGeometry(0, px(150), px(2805), px(3555) - px(945) - px(150));
    auto *caption = new QLabel(QStringLiteral("Click Me or Press F5 to Re-establish Connection."), picture);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(fontOf(QStringLiteral("Arial"), 11.25, true));
    setColours(caption, Qt::yellow, Qt::black);
    caption->setAlignment(Qt::AlignCenter);
    caption->setWordWrap(true);
    caption->setGeometry(px(15), px(3555) - px(945), px(2775), px(945));
    picture->hide();
    pctReconnect = picture;

    tmrGetRequests = NamedTimer(this, "tmrGetRequests", 4000);
    connect(tmrGetRequests, &QTimer::timeout, this, &frmMessageWindow::tmrGetRequests_Timer);
    tmrGetResult = NamedTimer(this, "tmrGetResult", 5000);
    connect(tmrGetResult, &QTimer::timeout, this, &frmMessageWindow::tmrGetResult_Timer);
    // Workstation row 0 exists with the window, its sockets and timers as on the form.
    LoadWorkstationElements(0, true);
    tmrUntagOrder = NamedTimer(this, "tmrUntagOrder", 1000);
    connect(tmrUntagOrder, &QTimer::timeout, this, &frmMessageWindow::tmrUntagOrder_Timer);
    tmrReconnectServer = NamedTimer(this, "tmrReconnectServer", 3000);
    connect(tmrReconnectServer, &QTimer::timeout, this, &frmMessageWindow::tmrReconnectServer_Timer);
    tmrAlarm = NamedTimer(this, "tmrAlarm", 2000);
    connect(tmrAlarm, &QTimer::timeout, this, &frmMessageWindow::tmrAlarm_Timer);
    tmrWarning = NamedTimer(this, "tmrWarning", 500);
    connect(tmrWarning, &QTimer::timeout, this, &frmMessageWindow::tmrWarning_Timer);
}

frmMessageWindow::~frmMessageWindow()
{
    // A window deleted without its unload: its sockets, children that go after this destructor,
    // must not run a handler on the half-destroyed window.
    for (platform::Winsock *socket : findChildren<platform::Winsock *>()) {
        socket->disconnect(this);
        socket->Close();
    }
    activityWindowDestroyed(this);
}

void frmMessageWindow::Load()
{
    // A child window of the main window, shown in its top left corner as it is created.
    if (QMdiArea *area = FrameArea()) {
        m_subWindow = area->addSubWindow(this, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        m_subWindow->setAttribute(Qt::WA_DeleteOnClose);
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            if (w && w == m_subWindow)
                Form_Activate();
        });
        area->window()->installEventFilter(this);
        m_subWindow->move(0, 0);
        m_subWindow->show();
    }

    try {
        ArrangeControls();
        FitToMainWindow();
        StartTimers();
        chkShow->setChecked(intAlwaysShowWindow != 0);
        flResults.setPath(strResultDir);
        flRequests.setPath(strRequestDir);
        if (rtbHL7->isVisible())
            rtbHL7->setFocus();
    } catch (const platform::Error &e) {
        DisplayMessage(kSource, e.description());
        WriteErrorLog(e.description());
    }
}

void frmMessageWindow::Form_Activate()
{
    fraHeader->lower();
    ArrangeControls();
    if (rtbHL7->isVisible())
        rtbHL7->setFocus();
}

void frmMessageWindow::Unload()
{
    if (m_unloading)
        return;
    if (m_subWindow) {
        m_subWindow->close();  // closes this window first, which runs the unload
    } else {
        Form_Unload();
        deleteLater();
    }
}

void frmMessageWindow::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void frmMessageWindow::Form_Unload()
{
    if (m_unloading)
        return;
    m_unloading = true;
    if (bolConnected)
        DisconnectToWorkStation();
    for (QTimer *timer : findChildren<QTimer *>())
        timer->stop();
    for (platform::Winsock *socket : findChildren<platform::Winsock *>())
        socket->Close();
    if (m_alarmSound)
        m_alarmSound->stop();
    if (QWidget *main = LoadedFrame())
        main->removeEventFilter(this);
    // The next use creates a new window, even before this one is deleted.
    activityWindowDestroyed(this);
}

void frmMessageWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ArrangeControls();
}

bool frmMessageWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == rtbHL7 && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
        pctReconnect_Click();
        return true;
    }
    if (event->type() == QEvent::Resize && watched == LoadedFrame()) {
        ArrangeControls();
        FitToMainWindow();
    }
    return QWidget::eventFilter(watched, event);
}

// The controls follow the main window's size (in twips: W and H), each step on its own.
void frmMessageWindow::ArrangeControls()
{
    const std::optional<QSize> main = SpanMainWindow(LoadedFrame(), fraHeader, rtbHL7, 2250);
    if (!main)
        return;
    const int W = main->width();
    cmdHide->move(W - px(650), cmdHide->y());
    // Clear of the hide button also when a wider substitute font made the box wider.
    chkShow->move(qMin(W - px(3300), cmdHide->x() - chkShow->width() - 2), chkShow->y());
    pctReconnect->move(W - px(3500), pctReconnect->y());
    pctReconnect->move(pctReconnect->x(), rtbHL7->y() + px(800));
}

// The child window takes the size that shows all its controls.
void frmMessageWindow::FitToMainWindow()
{
    if (!m_subWindow)
        return;
    const QSize content(rtbHL7->x() + rtbHL7->width(), rtbHL7->y() + rtbHL7->height());
    m_subWindow->resize(content + (m_subWindow->size() - size()));
}

// ---- The activity text ----

void frmMessageWindow::HoldPainting()
{
    if (m_held)
        return;
    m_held = true;
    const QScreen *screen = rtbHL7->screen();
    const qreal rate = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60;
    rtbHL7->setUpdatesEnabled(false);
    // One edit of the document for the frame: the lines added meanwhile are laid out once, at its end.
    m_append.beginEditBlock();
    m_frame->start(qMax(1, qRound(1000 / rate)));
}

// The frame has run: the box lays out and shows what it holds now, in one repaint.
void frmMessageWindow::ReleasePainting()
{
    if (!m_held)
        return;
    m_held = false;
    m_append.endEditBlock();
    // Scrolled while the box does not paint, so that the scroll copies nothing the repaint redoes.
    if (m_scrollPending)
        ScrollToEnd();
    rtbHL7->setUpdatesEnabled(true);
}

// The caret follows the text added at the end by itself; it is put back there only when the
// operator has placed it elsewhere.
void frmMessageWindow::CaretToEnd()
{
    const QTextCursor caret = rtbHL7->textCursor();
    if (caret.position() == m_append.position() && !caret.hasSelection())
        return;
    if (m_held)
        m_append.endEditBlock();
    rtbHL7->setTextCursor(m_append);
    if (m_held)
        m_append.beginEditBlock();
}

void frmMessageWindow::ScrollToEnd()
{
    m_scrollPending = m_held;
    if (!m_scrollPending)
        rtbHL7->ensureCursorVisible();
}

// The box takes the text; past the limit it is emptied at once, the line that crossed it with it.
void frmMessageWindow::SetText(const QString &text)
{
    HoldPainting();
    m_text = text.size() > kTextLimit ? QString() : text;
    m_append.select(QTextCursor::Document);
    m_append.insertText(MessageLayout::BoxText(m_text));
    CaretToEnd();
}

// A line is added at the end of the box without laying out again what is above it.
void frmMessageWindow::AppendLine(const QString &line)
{
    if (m_text.isEmpty()) {
        SetText(line);
        return;
    }
    // The box shows line breaks for CR LF and for a CR alone; the added text starts with CR LF, so
    // what it shows does not depend on the text before it.
    const QString added = QStringLiteral("\r\n") + line;
    if (m_text.size() + added.size() > kTextLimit) {
        SetText(m_text + added);
        return;
    }
    HoldPainting();
    m_text += added;
    // Placed without moving by lines: a move by lines would lay out the block it leaves.
    const int end = rtbHL7->document()->characterCount() - 1;
    if (m_append.position() != end)
        m_append.setPosition(end);
    m_append.insertText(MessageLayout::BoxText(added));
    CaretToEnd();
}

void frmMessageWindow::DisplayMessage(const QString &MsgSource, const QString &Message)
{
    if (Message.isEmpty())
        return;
    const QStringList pieces = Message.split(QLatin1Char('\r'));
    const qsizetype n = pieces.size() - 1;
    if (n == 0) {
        AppendLine(MsgSource + QLatin1Char(' ') + Message);
        ScrollToEnd();
        return;
    }
    // Every piece followed by a CR is its own line; what follows the last CR is not shown. Other
    // handlers run between the lines, and one of them may destroy this window.
    QPointer<frmMessageWindow> self(this);
    for (qsizetype i = 0; i < n; ++i) {
        QCoreApplication::processEvents();
        if (!self)
            return;
        QString piece = MessageLayout::ShownPiece(pieces[i]);
        QCoreApplication::processEvents();
        if (!self)
            return;
        if (!m_text.isEmpty())
            piece.remove(QLatin1Char('\n'));
        AppendLine(MsgSource + QLatin1Char(' ') + piece);
    }
    ScrollToEnd();
}

// ---- Timers, warning and alarm ----

void frmMessageWindow::StartTimers()
{
    if (bolFileMode) {
        tmrGetRequests->start();
        tmrGetResult->start();
        Q_EMIT EngineSignals::instance().pollsStartedInFileMode();
    }
    tmrGetResult->start();
}

void frmMessageWindow::StartResultPoll() { switchOn(tmrGetResult); }

void frmMessageWindow::StartOrderPoll() { switchOn(tmrGetRequests); }

void frmMessageWindow::EnableDisconnectExit(bool enabled) { Q_EMIT EngineSignals::instance().passRunning(!enabled); }

void frmMessageWindow::SetAlarm(bool on)
{
    if (on != tmrAlarm->isActive())
        on ? tmrAlarm->start() : tmrAlarm->stop();
}

void frmMessageWindow::StartReconnectServer()
{
    if (!tmrReconnectServer->isActive())
        tmrReconnectServer->start();
}

void frmMessageWindow::Show_Warning_Symbol(bool blnEnable)
{
    if (blnEnable != tmrWarning->isActive())
        blnEnable ? tmrWarning->start() : tmrWarning->stop();
    pctReconnect->setVisible(blnEnable);
}

void frmMessageWindow::tmrWarning_Timer() { pctReconnect->setVisible(pctReconnect->isHidden()); }

void frmMessageWindow::tmrAlarm_Timer()
{
    // Played asynchronously: the call returns at once. Without the file the system's own sound;
    // without a sound device nothing is heard and nothing is reported.
    const QString wave = platform::programFolder() + QStringLiteral("/ringout.wav");
    if (!QFileInfo::exists(wave)) {
        QApplication::beep();
        return;
    }
    if (!m_alarmSound)
        m_alarmSound = new QSoundEffect(this);
    const QUrl source = QUrl::fromLocalFile(wave);
    if (m_alarmSound->source() != source)
        m_alarmSound->setSource(source);
    m_alarmSound->play();
}

// ---- Controls ----

void frmMessageWindow::chkShow_Click()
{
    const QString value = chkShow->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    try {
        platform::SaveSetting(kFormsApp, QStringLiteral("LIS_MessageWindow"), QStringLiteral("AlwaysShowWindow"), value);
        intAlwaysShowWindow = value.toInt();
    } catch (const platform::Error &e) {
        DisplayMessage(kSource, e.description());
        WriteErrorLog(e.description());
    }
}

void frmMessageWindow::cmdHide_Click() { Q_EMIT EngineSignals::instance().hideRequested(); }
