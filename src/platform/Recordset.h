#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace platform {

// All rows of one read, fetched at once, with a current-row cursor. Fields are found by name
// without regard to case; a NULL stays told apart from an empty text (IsNull), and Text() reads
// it as "".
class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList columns, QVector<QVector<QVariant>> rows);

    bool isOpen() const { return m_open; }
    void Close();

    int RecordCount() const { return m_open ? static_cast<int>(m_rows.size()) : -1; }
    bool IsEOF() const { return !m_open || m_pos >= m_rows.size(); }
    bool BOF() const { return !m_open || m_rows.isEmpty() || m_pos < 0; }
    void MoveFirst() { m_pos = 0; }
    void MoveNext() { if (m_pos < m_rows.size()) ++m_pos; }
    int AbsolutePosition() const { return static_cast<int>(m_pos) + 1; }

    int FieldCount() const { return static_cast<int>(m_columns.size()); }
    QString FieldName(int index) const;
    bool HasField(const QString &name) const { return indexOf(name) >= 0; }

    // The current row's field. Throws Error 3265 for an unknown name or index, and 3021 when
    // there is no current row.
    QVariant Value(const QString &name) const;
    QVariant Value(int index) const;
    bool IsNull(const QString &name) const { return Value(name).isNull(); }
    QString Text(const QString &name) const;  // NULL reads as ""
    QString Text(int index) const;

    const QStringList &columns() const { return m_columns; }
    const QVector<QVector<QVariant>> &rows() const { return m_rows; }

private:
    int indexOf(const QString &name) const;
    const QVector<QVariant> &current() const;

    QStringList m_columns;
    QVector<QVector<QVariant>> m_rows;
    qsizetype m_pos = 0;
    bool m_open = false;
};

// Text form of a field value as the callers read it: NULL gives "", a date or time the
// system's general date form (GeneralDateText), anything else its plain text.
QString fieldText(const QVariant &value);

} // namespace platform
