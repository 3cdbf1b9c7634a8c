#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

namespace platform {

// The one error type of the system: a number and a description, like the error object the
// procedures of the system test and log. Database, socket, script and file errors all travel
// as an Error, so every error path can show and log its description the same way.
class Error : public std::exception {
public:
    Error(long number, QString description, QString source = {});

    long number() const { return m_number; }
    const QString &description() const { return m_description; }
    const QString &source() const { return m_source; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    long m_number;
    QString m_description;
    QString m_source;
    QByteArray m_what;
};

// The description of a caught exception, as every error path shows and logs it: an Error's own
// description, any other exception's text.
QString describe(const std::exception &e);

// Error numbers the layers raise themselves.
namespace err {
constexpr long ObjectRequired = 91;          // "Object variable or With block variable not set"
constexpr long CantCreateObject = 429;       // "ActiveX component can't create object"
constexpr long NoSuchMember = 438;           // "Object doesn't support this property or method"
constexpr long TypeMismatch = 13;
constexpr long FileNotFound = 53;
constexpr long PermissionDenied = 70;
constexpr long PathNotFound = 76;
constexpr long FileIO = 75;
constexpr long ItemNotFound = 3265;          // field name or ordinal not in the recordset
constexpr long DatabaseError = -2147217900;  // a database error without a numeric native code
constexpr long DataOverflow = -2147217833;   // a value longer than its parameter
constexpr long ConnectionClosed = 3704;      // "Operation is not allowed when the object is closed."
}

} // namespace platform
