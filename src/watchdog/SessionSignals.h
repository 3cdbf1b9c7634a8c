#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGHUP, the ways a Linux session or service manager ends the watchdog, delivered
// as a signal on the user-interface thread.
class SessionSignals : public QObject {
    Q_OBJECT
public:
    explicit SessionSignals(QObject *parent = nullptr);
    ~SessionSignals() override;

Q_SIGNALS:
    void Ending(int signalNumber);

private:
    QSocketNotifier *m_notifier = nullptr;
};
