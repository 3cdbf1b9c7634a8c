#include "SqlDialect.h"

#include <QRegularExpression>
#include <QStringList>

namespace platform {

Provider providerFromName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("sqlserver") || n == QLatin1String("odbc") || n == QLatin1String("sqloledb"))
        return Provider::SqlServer;
    return Provider::PostgreSQL;
}

QString providerName(Provider provider)
{
    return provider == Provider::SqlServer ? QStringLiteral("SQLServer") : QStringLiteral("PostgreSQL");
}

namespace SqlDialect {

bool IsQuery(const QString &source)
{
    static const QRegularExpression select(QStringLiteral("^\\s*select\\b"), QRegularExpression::CaseInsensitiveOption);
    return select.match(source).hasMatch();
}

namespace {
QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

const QRegularExpression &qualifiedName()
{
    static const QRegularExpression re(QStringLiteral("\\b([A-Za-z_][A-Za-z0-9_]*)\\.\\.([A-Za-z_][A-Za-z0-9_]*)"));
    return re;
}
} // namespace

QString CallText(Provider provider, const QString &procedure, int argCount)
{
    const QString name = procedure.trimmed();
    if (provider == Provider::SqlServer)
        return argCount > 0 ? QStringLiteral("{CALL %1(%2)}").arg(name, placeholders(argCount))
                            : QStringLiteral("{CALL %1}").arg(name);
    QString pgName;
    const QRegularExpressionMatch m = qualifiedName().match(name);
    if (m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == name.size())
        pgName = m.captured(1).toLower() + QLatin1Char('.') + m.captured(2).toLower();
    else
        pgName = name.toLower();
    return QStringLiteral("SELECT * FROM %1(%2)").arg(pgName, placeholders(argCount));
}

QString QueryText(Provider provider, const QString &query)
{
    if (provider == Provider::SqlServer)
        return query;
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = qualifiedName().globalMatch(query);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += query.mid(last, m.capturedStart() - last);
        out += m.captured(1).toLower() + QLatin1Char('.') + m.captured(2);
        last = m.capturedEnd();
    }
    out += query.mid(last);
    return out;
}

QString CommandText(Provider provider, const QString &source, int argCount)
{
    return IsQuery(source) ? QueryText(provider, source) : CallText(provider, source, argCount);
}

} // namespace SqlDialect
} // namespace platform
