/*
 * Paints the start-up splash and hands over to the main window. Building the splash already loads
 * the main window, through Form_Load, so that work is done before the one-shot timer starts. When
 * the timer fires, the splash hides, queues its own deletion and shows the main window maximised.
 * The title is painted on a gradient, while the version is a label laid over it.
 */
#include "frmSplash.h"

#include "mdiMain.h"

#include "core/FormUnits.h"
#include "core/ProgramSettings.h"

#include "platform/Intervals.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

using FormUnits::px;

frmSplash::frmSplash()
    : QDialog(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    // The object's end is left to tmrLoad_Timer's deleteLater, so closing the dialog does not
    // delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(px(7485), px(5250));

    lblVersion = new QLabel(this);
    lblVersion->setTextFormat(Qt::PlainText);
    lblVersion->setAttribute(Qt::WA_TranslucentBackground);
    QPalette labelPalette = lblVersion->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::white);
    lblVersion->setPalette(labelPalette);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(6.75);
    lblVersion->setFont(font);

    tmrLoad = new QTimer(this);
    tmrLoad->setSingleShot(true);
    tmrLoad->setInterval(platform::Interval(QStringLiteral("tmrLoad"), 1000));
    connect(tmrLoad, &QTimer::timeout, this, &frmSplash::tmrLoad_Timer);

    // primaryScreen() is null when no screen is present; the splash then keeps its default
    // position.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Form_Load();
    tmrLoad->start();
}

frmSplash::~frmSplash() = default;

QString frmSplash::VersionText(const QString &major, const QString &minor, const QString &revision)
{
    // toInt() reads base 10, so leading zeros drop out ("010" gives 10), and a part that is not a
    // number becomes 0.
    return QStringLiteral("Quorvel %1.%2.%3").arg(major.toInt()).arg(minor.toInt()).arg(revision.toInt());
}

QString frmSplash::VersionText()
{
    return VersionText(QStringLiteral(QT_STRINGIFY(QUORVEL_VERSION_MAJOR)), QStringLiteral(QT_STRINGIFY(QUORVEL_VERSION_MINOR)),
                       QStringLiteral(QT_STRINGIFY(QUORVEL_VERSION_PATCH)));
}

void frmSplash::Form_Load()
{
    lblVersion->setText(VersionText());
    lblVersion->adjustSize();
    // Needs the size adjustSize() has just set: the label's bottom edge sits px(120) above the
    // splash's.
    lblVersion->move(px(120), height() - lblVersion->height() - px(120));
    // The first use of the main window loads it, and its own Load gives it the program title;
    // the version caption is set after that and stays.
    mdiMain::instance().setWindowTitle(VersionText());
}

void frmSplash::tmrLoad_Timer()
{
    tmrLoad->stop();
    // Hidden rather than closed: closing the only visible window would end the program before
    // the main window is shown.
    hide();
    // Deletion waits for the event loop, as this runs inside a slot of a timer the splash owns. It
    // also means the splash must be created with new.
    deleteLater();
    mdiMain::instance().showMaximized();
}

void frmSplash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, QColor(0x1C, 0x5C, 0xB5));
    fill.setColorAt(1, QColor(0x0A, 0x24, 0x50));
    painter.fillRect(rect(), fill);
    QFont title = font();
    title.setPointSize(32);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    // Raising the rectangle's bottom by px(900) lifts the centred title by half of that, px(450).
    painter.drawText(rect().adjusted(0, 0, 0, -px(900)), Qt::AlignCenter, kProgramTitle);
}
