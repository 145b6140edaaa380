#pragma once
// Applies the edits of a client-side record set (a grid the user changed) to one table in one batch.
// Every row is tried; the rows that fail are reported one by one and stay in the record set's change
// log, so the screen can show them and nothing is silently lost.
//
// An edited row writes only the columns the user changed, so a column another workstation changed
// meanwhile (a client blocked from the search while the register had him open) keeps that change. A
// column both changed is refused: its value in the database is no longer the one the screen loaded.
#include "db/Connection.h"
#include "db/RecordSet.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvia::db {

struct ApplyFailure {
    quint64 rowId = 0;
    RowState state = RowState::Unchanged;
    QString message;  // the server's text, why the row was not found, or the columns changed elsewhere
    // Columns the user changed that another workstation changed too since the row was loaded.
    QStringList conflicts;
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
    // How the screen names a field in a conflict message ("TELEFONE" -> "Telefone"); the field's own
    // name otherwise.
    void setFieldLabels(QHash<QString, QString> labels) { labels_ = std::move(labels); }

    // Runs in the connection's explicit transaction when there is one (the caller commits), otherwise
    // in one of its own committed at the end. Applied rows leave the change log; failed rows stay.
    ApplyResult applyUpdates(RecordSet& rs);

    // Applies one entry of rs.changes() in the connection's explicit transaction, which the caller
    // must have started, and leaves `rs` as it is: the caller merges the change once it has committed.
    // Nothing when applied; the failure otherwise.
    std::optional<ApplyFailure> applyChange(const RecordSet& rs, const RowChange& change);

    // The message of a conflict on these fields.
    QString conflictMessage(const QStringList& fields) const;

private:
    struct Columns {
        QList<int> write;
        QList<int> key;
    };
    Columns columns(const RecordSet& rs) const;
    std::optional<ApplyFailure> apply(const RecordSet& rs, const Columns& cols, const RowChange& change);

    Connection& connection_;
    QString table_;
    QStringList keyFields_;
    QStringList updateFields_;
    QHash<QString, QString> labels_;
};

}  // namespace orvia::db
