#include "Recordset.h"
#include "Clock.h"
#include "Error.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace platform {

Recordset::Recordset(QStringList columns, QVector<QVector<QVariant>> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows)), m_open(true)
{
}

void Recordset::Close()
{
    m_open = false;
    m_rows.clear();
    m_pos = 0;
}

QString Recordset::FieldName(int index) const
{
    if (index < 0 || index >= m_columns.size())
        throw Error(err::ItemNotFound,
                    QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return m_columns[index];
}

int Recordset::indexOf(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const QVector<QVariant> &Recordset::current() const
{
    if (!m_open)
        throw Error(err::ConnectionClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    if (m_pos < 0 || m_pos >= m_rows.size())
        throw Error(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                         "Requested operation requires a current record."));
    return m_rows[m_pos];
}

QVariant Recordset::Value(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw Error(err::ItemNotFound,
                    QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return current().value(i);
}

QVariant Recordset::Value(int index) const
{
    if (index < 0 || index >= m_columns.size())
        throw Error(err::ItemNotFound,
                    QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return current().value(index);
}

QString Recordset::Text(const QString &name) const { return fieldText(Value(name)); }

QString Recordset::Text(int index) const { return fieldText(Value(index)); }

QString fieldText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: return GeneralDateText(value.toDateTime());
    case QMetaType::QDate: return ShortDateText(value.toDate());
    case QMetaType::QTime: return LongTimeText(value.toTime());
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return value.toString();
    }
}

} // namespace platform
