#pragma once

// What the parts of the activity window name alike: the program as sender and display source, the
// request-notice procedure and its modes, and small helpers they all use. Private to the engine.

#include "core/ProgramName.h"

#include "platform/Error.h"
#include "platform/Intervals.h"
#include "platform/Recordset.h"

#include <QString>
#include <QTimer>

#include <exception>

namespace EngineNames {

using ProgramName::kQuorvel;
using ProgramName::kSource;

// The program as the display source of an event on one of its ports.
inline QString portSource(int port) { return QStringLiteral("QUORVEL [") + QString::number(port) + QStringLiteral("]:"); }

// The procedure that lists and marks the requests of the orders, by mode.
inline const QString kRequestNotice = QStringLiteral("Laboratory..Lab_Barcode_RequestNotice");

// The specimen source of an order whose request names none.
inline const QString kSpecimenSource = QStringLiteral("ORH");

// The modes of the request-notice procedure.
enum NoticeMode : int {
    NoticeNotSent = 4,             // handled without being sent
    NoticeTag = 7,                 // an acknowledged order is tagged
    NoticeUntag = 8,               // an order is untagged
    NoticeTagged = 9,              // the tagged orders
    NoticePendingBarcodes = 10,    // the barcodes waiting for an order
    NoticeRequestRows = 11,        // the request rows of a barcode
    NoticeSent = 14,               // a request sent, with the LIS id
    NoticeNurseOrders = 15,        // the nurse stations' point-of-care orders
    NoticeNurseOrderWritten = 16,  // a point-of-care order written out
};

// A field of the current row as text, by its name.
inline QString column(const platform::Recordset &rs, const char *name) { return rs.Text(QString::fromLatin1(name)); }

using platform::describe;

// A timer of the window, named as the interval table knows it, with its production interval
// unless the table sets another; off.
inline QTimer *NamedTimer(QObject *owner, const char *name, int productionMs)
{
    auto *timer = new QTimer(owner);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(platform::Interval(timer->objectName(), productionMs));
    return timer;
}

// Switching a timer on that already runs leaves its countdown as it is.
inline void switchOn(QTimer *timer)
{
    if (timer && !timer->isActive())
        timer->start();
}

inline void switchOff(QTimer *timer)
{
    if (timer)
        timer->stop();
}

// The error of a workstation position that has no row.
inline platform::Error subscriptOutOfRange() { return platform::Error(9, QStringLiteral("Subscript out of range")); }

} // namespace EngineNames
