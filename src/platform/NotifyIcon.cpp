#include "NotifyIcon.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QStyleHints>
#include <QSystemTrayIcon>

namespace platform {

namespace {
int &shownCount()
{
    static int count = 0;
    return count;
}

// An icon added without a picture shows as an empty square, as the shell shows it.
QIcon blankIcon()
{
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}
} // namespace

NotifyIcon::NotifyIcon(QObject *parent) : QObject(parent), m_tray(new QSystemTrayIcon(this))
{
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        activated(static_cast<int>(reason));
    });
}

NotifyIcon::~NotifyIcon() { setShown(false); }

int NotifyIcon::IconsShown() { return shownCount(); }

bool NotifyIcon::AreaAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

QString NotifyIcon::ShownTip() const { return m_shown ? m_tray->toolTip() : QString(); }

QIcon NotifyIcon::ShownIcon() const { return m_shown ? m_tray->icon() : QIcon(); }

void NotifyIcon::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    shownCount() += shown ? 1 : -1;
    m_tray->setVisible(shown);
}

bool NotifyIcon::Notify(int operation, const NotifyIconData &data)
{
    Q_EMIT Called(operation, data);
    switch (operation) {
    case NIM_ADD:
        if (m_shown)
            return false;
        m_id = data.id;
        m_reportsMouse = data.flags & NIF_MESSAGE;
        m_tray->setIcon(data.flags & NIF_ICON && !data.icon.isNull() ? data.icon : blankIcon());
        m_tray->setToolTip(data.flags & NIF_TIP ? data.tip.left(kNotifyTipLength) : QString());
        setShown(true);
        return true;
    case NIM_MODIFY:
        if (!m_shown || data.id != m_id)
            return false;
        if (data.flags & NIF_MESSAGE)
            m_reportsMouse = true;
        if (data.flags & NIF_ICON)
            m_tray->setIcon(data.icon.isNull() ? blankIcon() : data.icon);
        if (data.flags & NIF_TIP)
            m_tray->setToolTip(data.tip.left(kNotifyTipLength));
        return true;
    case NIM_DELETE:
        if (!m_shown || data.id != m_id)
            return false;
        setShown(false);
        return true;
    default:
        return false;
    }
}

// The desktop reports clicks, not button presses: a click is the button going down and up again,
// and a second click of the same button within the double-click time is a double click, as the
// shell reports it (down, up, double click, up). Desktops report a left double click themselves,
// some after the click of the second press, which then already counted as the double click; no
// desktop reports a right double click.
void NotifyIcon::activated(int reason)
{
    if (!m_shown || !m_reportsMouse)
        return;
    const auto click = [this](int down, int dblclk, int up) {
        const bool second = m_lastClick.isValid() && m_lastClickDown == down
                            && m_lastClick.elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval();
        if (second) {
            m_lastClick.invalidate();
            m_doubleClicked.start();
        } else {
            m_lastClick.start();
            m_lastClickDown = down;
        }
        Q_EMIT MouseMessage(second ? dblclk : down);
        Q_EMIT MouseMessage(up);
    };
    switch (static_cast<QSystemTrayIcon::ActivationReason>(reason)) {
    case QSystemTrayIcon::Trigger:
        click(WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP);
        break;
    case QSystemTrayIcon::Context:
        click(WM_RBUTTONDOWN, WM_RBUTTONDBLCLK, WM_RBUTTONUP);
        break;
    case QSystemTrayIcon::DoubleClick:
        if (m_doubleClicked.isValid()
            && m_doubleClicked.elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
            m_doubleClicked.invalidate();
            break;
        }
        m_lastClick.invalidate();
        Q_EMIT MouseMessage(WM_LBUTTONDBLCLK);
        Q_EMIT MouseMessage(WM_LBUTTONUP);
        break;
    default:
        break;
    }
}

} // namespace platform
