/*
 * Holds the operator object and fetches its connection anew at each call, so a replaced object
 * takes effect at once.
 */
#include "CurrentUser.h"

#include "platform/Connection.h"
#include "platform/Error.h"
#include "platform/ObjectFactory.h"

QPointer<QObject> objCurrentUser;

platform::Connection &SQLConnection()
{
    // The QPointer turns null when its object is destroyed, and the cast gives null for anything
    // but a Connection, so one test covers each case.
    auto *connection = objCurrentUser
                           ? qobject_cast<platform::Connection *>(
                                 platform::GetProperty(objCurrentUser.data(), "SQLConnection").value<QObject *>())
                           : nullptr;
    if (!connection)
        throw platform::Error(platform::err::ObjectRequired,
                              QStringLiteral("Object variable or With block variable not set"));
    return *connection;
}
