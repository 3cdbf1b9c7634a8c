#pragma once

#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QString>

class QSystemTrayIcon;

namespace platform {

// The notification-area icon of one owner, as the shell's icon calls know it: add, modify and
// delete with a record of what to show, and the mouse messages of the icon numbered as the shell
// numbers them. Carried out by QSystemTrayIcon.
enum NotifyIconOperation : int { NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2 };
enum NotifyIconFlag : unsigned { NIF_MESSAGE = 1, NIF_ICON = 2, NIF_TIP = 4 };
enum NotifyIconMouseMessage : int {
    WM_MOUSEMOVE = 512,
    WM_LBUTTONDOWN = 513,
    WM_LBUTTONUP = 514,
    WM_LBUTTONDBLCLK = 515,
    WM_RBUTTONDOWN = 516,
    WM_RBUTTONUP = 517,
    WM_RBUTTONDBLCLK = 518,
};

// The tip field's size: a longer text is cut to it.
constexpr int kNotifyTipLength = 64;

struct NotifyIconData {
    quint32 id = 0;       // the owner's number for its icon
    unsigned flags = 0;   // which of the fields below count (NIF_ICON, NIF_TIP; NIF_MESSAGE: report the mouse)
    QIcon icon;
    QString tip;
};

class NotifyIcon : public QObject {
    Q_OBJECT

public:
    explicit NotifyIcon(QObject *parent = nullptr);
    ~NotifyIcon() override;  // the icon leaves the area with its owner

    // Add puts the icon into the area (false when it is there already); modify and delete act on
    // the icon of the same id that is there (false otherwise, and nothing changes).
    bool Notify(int operation, const NotifyIconData &data);

    // What the area shows of this owner.
    bool IsShown() const { return m_shown; }
    quint32 ShownId() const { return m_id; }
    QString ShownTip() const;
    QIcon ShownIcon() const;

    // Icons of the process in the area now.
    static int IconsShown();
    // Whether the desktop has a notification area at all; without one an added icon is not seen.
    static bool AreaAvailable();

Q_SIGNALS:
    // A mouse message on the icon (WM_MOUSEMOVE to WM_RBUTTONDBLCLK), while the icon was added or
    // modified with NIF_MESSAGE.
    void MouseMessage(int message);
    // Every call, before it is carried out (the call journal of tests).
    void Called(int operation, const platform::NotifyIconData &data);

private:
    void setShown(bool shown);
    void activated(int reason);

    QSystemTrayIcon *m_tray = nullptr;
    bool m_shown = false;
    bool m_reportsMouse = false;
    quint32 m_id = 0;
    // The last single click (its button's down message) and the last double click made of two.
    QElapsedTimer m_lastClick;
    int m_lastClickDown = 0;
    QElapsedTimer m_doubleClicked;
};

} // namespace platform
