#pragma once

#include <QString>

namespace platform {

// The two database engines the connection speaks to: the laboratory's SQL Server (through ODBC)
// and the PostgreSQL reference database of the tests and the demo.
enum class Provider { PostgreSQL, SqlServer };

// "PostgreSQL" (also the default for an empty or unknown text), "SQLServer" / "ODBC".
Provider providerFromName(const QString &name);
QString providerName(Provider provider);

// Renders the system's calls, written as on SQL Server, for a provider. A source that begins with
// SELECT is a plain query with "?" placeholders; anything else is a procedure name, qualified by
// its database ("Laboratory..Lab_Barcode_GetPatientInfo") or not ("sp_Pass_CheckLogIn", found in
// the connection's own database).
namespace SqlDialect {
bool IsQuery(const QString &source);
// PostgreSQL: SELECT * FROM laboratory.lab_barcode_x(?, ?); SQL Server: {CALL Laboratory..Lab_Barcode_X(?, ?)}
QString CallText(Provider provider, const QString &procedure, int argCount);
// PostgreSQL: database-qualified names "Db..Name" become "db.Name"; SQL Server: unchanged.
QString QueryText(Provider provider, const QString &query);
QString CommandText(Provider provider, const QString &source, int argCount);
} // namespace SqlDialect

} // namespace platform
