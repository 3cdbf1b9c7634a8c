/*
 * Holds the session and the connection as function-local statics, so every caller works on the
 * same two objects, and answers rights questions from that session; empty rights grant nothing.
 */
#include "modCurrentUser.h"

#include "platform/Connection.h"

CurrentUserSession &Session()
{
    static CurrentUserSession session;
    return session;
}

platform::Connection &SharedConnection()
{
    static platform::Connection *connection = new platform::Connection;
    return *connection;
}

bool Check_Rights(const QString &strProgRights)
{
    const QString &rights = Session().rights;
    if (strProgRights.isEmpty() || rights.isEmpty())
        return false;
    for (QChar wanted : strProgRights)
        if (rights.contains(wanted, Qt::CaseSensitive))
            return true;
    return false;
}
