#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Acts on a modal search dialog while the code that showed it waits in its modal show: `inside`
// runs once the dialog has run its search; a dialog still open after it is cancelled, so that the
// show returns. A dialog that closes by itself never reaches `inside` (Ran() stays false).
template <class Dialog>
class WhileShown {
public:
    explicit WhileShown(std::function<void(Dialog &)> inside = {}) : m_inside(std::move(inside))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->Activated() || !dialog->isVisible())
                return;
            m_timer.stop();
            m_ran = true;
            if (m_inside)
                m_inside(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        m_timer.start();
    }
    bool Ran() const { return m_ran; }

private:
    std::function<void(Dialog &)> m_inside;
    QTimer m_timer;
    bool m_ran = false;
};
