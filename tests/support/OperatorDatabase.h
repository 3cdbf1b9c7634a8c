#pragma once

#include "TestDatabase.h"
#include "TestOperator.h"

#include "core/CurrentUser.h"

#include "platform/Connection.h"

// A test's database and the engine's connection to it, handed out by a test operator that is the
// process's operator object while this lives.
struct OperatorDatabase {
    OperatorDatabase()
    {
        connection.Open(db.settings());
        objCurrentUser = &op;
    }
    ~OperatorDatabase() { objCurrentUser = nullptr; }
    OperatorDatabase(const OperatorDatabase &) = delete;
    OperatorDatabase &operator=(const OperatorDatabase &) = delete;

    // Results of the test code "REFUSED" make the laboratory raise an error, so that a message can
    // be made to fail in its middle.
    void refuseResultsOfTestCodeREFUSED()
    {
        db.exec(QStringLiteral(
            "CREATE FUNCTION laboratory.t_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "  IF NEW.TestCode = 'REFUSED' THEN RAISE EXCEPTION 'Result % refused', NEW.TestCode; END IF; "
            "  RETURN NEW; END $$;"
            "CREATE TRIGGER t_refuse BEFORE INSERT ON laboratory.tblabinstrumentresult "
            "  FOR EACH ROW EXECUTE FUNCTION laboratory.t_refuse();"));
    }

    TestDatabase db;
    platform::Connection connection;
    TestOperator op{&connection};
};
