#pragma once

#include <QList>
#include <QString>

#include <memory>

// A top-level window and the process that owns it.
struct TopLevelWindow {
    quint32 id = 0;
    qint64 pid = 0;
    bool taskbar = false;  // would show a taskbar button
    QString title;
};

class WindowSource {
public:
    virtual ~WindowSource() = default;
    // Every top-level window that names its process; empty without a display.
    virtual QList<TopLevelWindow> TopLevelWindows() = 0;
    // The hang test: whether the window's process answers within timeoutMs. A window that
    // cannot be asked (gone, no display, not taking part in the test) counts as answering.
    virtual bool Answers(quint32 window, int timeoutMs) = 0;
};

// The first taskbar window of a process, else its first window of any kind; null without one.
const TopLevelWindow *FirstWindowOf(const QList<TopLevelWindow> &windows, qint64 pid);

// Windows of the X display by _NET_WM_PID; the hang test is _NET_WM_PING. A connection of its
// own, so that it works whatever the watchdog's own windows are drawn on.
class XcbWindowSource : public WindowSource {
public:
    XcbWindowSource();
    ~XcbWindowSource() override;
    QList<TopLevelWindow> TopLevelWindows() override;
    bool Answers(quint32 window, int timeoutMs) override;

private:
    struct Display;
    Display *display();
    std::unique_ptr<Display> m_display;
    quint32 m_pingSerial = 0;
};
