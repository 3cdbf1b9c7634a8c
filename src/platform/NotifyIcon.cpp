#include "NotifyIcon.h"

#include <QPixmap>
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

// The desktop reports clicks, not button presses: a click is the button going down and up again.
void NotifyIcon::activated(int reason)
{
    if (!m_shown || !m_reportsMouse)
        return;
    switch (static_cast<QSystemTrayIcon::ActivationReason>(reason)) {
    case QSystemTrayIcon::Trigger:
        Q_EMIT MouseMessage(WM_LBUTTONDOWN);
        Q_EMIT MouseMessage(WM_LBUTTONUP);
        break;
    case QSystemTrayIcon::DoubleClick:
        Q_EMIT MouseMessage(WM_LBUTTONDBLCLK);
        break;
    case QSystemTrayIcon::Context:
        Q_EMIT MouseMessage(WM_RBUTTONDOWN);
        Q_EMIT MouseMessage(WM_RBUTTONUP);
        break;
    default:
        break;
    }
}

} // namespace platform
