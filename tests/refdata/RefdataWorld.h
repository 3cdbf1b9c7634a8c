#pragma once

#include "CallJournal.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TestOperator.h"

#include "core/CurrentUser.h"

#include "platform/Prompt.h"

#include <QComboBox>
#include <QStringList>
#include <QTableWidget>

// One test's world for the reference-data forms: settings, program folder and answered boxes of
// its own, a database with the given rows, the forms' connection with the journal of its calls.
struct RefdataWorld {
    TestEnvironment env;
    TestDatabase db;
    platform::Connection connection;
    TestOperator op{&connection};
    CallJournal journal{connection};

    explicit RefdataWorld(const char *rows)
    {
        if (rows)
            db.exec(QString::fromLatin1(rows));
        connection.Open(db.settings());
        objCurrentUser = &op;
    }
    ~RefdataWorld() { objCurrentUser = nullptr; }

    // Every box shown, as "caption|buttons|text".
    QStringList prompts() const
    {
        QStringList shown;
        for (const platform::PromptRequest &p : env.prompts)
            shown << QStringLiteral("%1|%2|%3").arg(p.title).arg(p.buttons).arg(p.prompt);
        return shown;
    }

    // The calls of one procedure, each as its arguments joined with ",".
    QStringList calls(const QString &source) const
    {
        QStringList found;
        for (const CallJournal::Call &c : journal.of(source))
            found << c.args.join(QLatin1Char(','));
        return found;
    }

    QString stored(const char *sql) { return db.scalar(QString::fromLatin1(sql)); }
};

constexpr int kQuestion = platform::vbQuestion | platform::vbYesNo;
constexpr int kExclamation = platform::vbExclamation;
constexpr int kInformation = platform::vbInformation;
constexpr int kCritical = platform::vbCritical;

// A box as prompts() gives it.
inline QString box(const char *title, int buttons, const QString &prompt)
{
    return QStringLiteral("%1|%2|%3").arg(QString::fromLatin1(title)).arg(buttons).arg(prompt);
}

// The texts of one grid column, row by row ("" for a cell never written).
inline QStringList column(const QTableWidget *grid, int c)
{
    QStringList cells;
    for (int r = 0; r < grid->rowCount(); ++r)
        cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return cells;
}

inline QList<int> columnWidths(const QTableWidget *grid)
{
    QList<int> widths;
    for (int c = 0; c < grid->columnCount(); ++c)
        widths << grid->columnWidth(c);
    return widths;
}

inline QStringList headers(const QTableWidget *grid)
{
    QStringList texts;
    for (int c = 0; c < grid->columnCount(); ++c)
        texts << grid->horizontalHeaderItem(c)->text();
    return texts;
}

// The texts of a list's items.
inline QStringList items(const QComboBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}
