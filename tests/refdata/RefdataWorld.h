#pragma once

#include "CallJournal.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TestOperator.h"

#include "core/CurrentUser.h"

#include "platform/Prompt.h"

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
};

// The texts of one grid column, row by row ("" for a cell never written).
inline QStringList gridColumn(const QTableWidget *grid, int c)
{
    QStringList cells;
    for (int r = 0; r < grid->rowCount(); ++r)
        cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return cells;
}

inline QStringList gridHeaders(const QTableWidget *grid)
{
    QStringList texts;
    for (int c = 0; c < grid->columnCount(); ++c)
        texts << grid->horizontalHeaderItem(c)->text();
    return texts;
}

inline QList<int> gridWidths(const QTableWidget *grid)
{
    QList<int> px;
    for (int c = 0; c < grid->columnCount(); ++c)
        px << grid->columnWidth(c);
    return px;
}
