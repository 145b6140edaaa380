#pragma once
// Splits a database script into statements: ";" ends a statement unless "SET TERM" chose another
// terminator (procedure bodies use "^"); comments and quoted text never end one.
#include <QString>
#include <QStringList>

namespace orvia::db {

struct ScriptStatement {
    QString text;
    int line = 0;  // where the statement starts, for error messages
};

QList<ScriptStatement> splitScript(const QString& script);

}  // namespace orvia::db
