#pragma once

#include "platform/Connection.h"

#include <QList>
#include <QObject>
#include <QStringList>

// Every command run on a connection while the journal lives, in order, with its arguments as texts
// (NULL as ""), as the connection's executing signal reports them.
class CallJournal {
public:
    struct Call {
        QString source;
        QStringList args;
    };

    explicit CallJournal(platform::Connection &connection)
    {
        m_link = QObject::connect(&connection, &platform::Connection::executing,
                                  [this](const QString &source, const QVariantList &args) {
                                      Call call{source, {}};
                                      for (const QVariant &a : args)
                                          call.args << a.toString();
                                      calls << call;
                                  });
    }
    ~CallJournal() { QObject::disconnect(m_link); }
    CallJournal(const CallJournal &) = delete;
    CallJournal &operator=(const CallJournal &) = delete;

    // The calls of one command; with a mode, only those whose first argument is it.
    QList<Call> of(const QString &source, int mode = -1) const
    {
        QList<Call> found;
        for (const Call &c : calls)
            if (c.source == source && (mode < 0 || c.args.value(0) == QString::number(mode)))
                found << c;
        return found;
    }
    void clear() { calls.clear(); }

    QList<Call> calls;

private:
    QMetaObject::Connection m_link;
};
