#pragma once
// Applies the edits of a client-side record set (a grid the user changed) to one table in one batch.
// Every row is tried; the rows that fail are reported one by one and stay in the record set's change
// log, so the screen can show them and nothing is silently lost.
#include "db/Connection.h"
#include "db/RecordSet.h"

#include <QString>
#include <QStringList>

namespace orvia::db {

struct ApplyFailure {
    quint64 rowId = 0;
    RowState state = RowState::Unchanged;
    QString message;  // the server's text, or why the row was not found
};

struct ApplyResult {
    int applied = 0;
    QList<ApplyFailure> failures;
    bool ok() const { return failures.isEmpty(); }
};

class Provider {
public:
    // keyFields identify a row for updates and deletes (their values as loaded are used).
    Provider(Connection& connection, QString table, QStringList keyFields);

    // Only these fields are written (default: every field of the record set).
    void setUpdateFields(QStringList fields) { updateFields_ = std::move(fields); }

    // Runs in the connection's explicit transaction when there is one (the caller commits), otherwise
    // in one of its own committed at the end. Applied rows leave the change log; failed rows stay.
    ApplyResult applyUpdates(RecordSet& rs);

private:
    Connection& connection_;
    QString table_;
    QStringList keyFields_;
    QStringList updateFields_;
};

}  // namespace orvia::db
