/*
 * Turns the change log of a RecordSet into insert, update and delete statements on one table.
 * columns() resolves the write and key field names to column indexes once per batch. apply()
 * handles one row and returns a failure instead of throwing. applyUpdates() walks rs.changes()
 * inside the caller's transaction or one it owns, and merges only the rows that succeeded. Updates
 * compare the columns they write against a locked read of the row, so a value changed elsewhere is
 * reported as a conflict instead of being overwritten.
 */
#include "Provider.h"

namespace orvia::db {

namespace {

// Table and column names are pasted into the SQL text, so every one of them must pass
// isPlainIdentifier first.
void requireIdentifier(const QString& name) {
    if (!isPlainIdentifier(name)) throw DbError(QStringLiteral("Nome inválido para o banco: %1").arg(name));
}

QString notFound() { return QStringLiteral("Registro não encontrado ou alterado por outro usuário."); }

}  // namespace

Provider::Provider(Connection& connection, QString table, QStringList keyFields)
    : connection_(connection), table_(std::move(table)), keyFields_(std::move(keyFields)) {}

QString Provider::conflictMessage(const QStringList& fields) const {
    QStringList names;
    // A field without a label keeps its own name; one field gets the singular sentence, and
    // several are joined with commas.
    for (const QString& f : fields) names.append(labels_.value(f, f));
    if (names.size() == 1)
        return QStringLiteral("O campo %1 foi alterado em outra estação desde que o registro foi aberto. "
                              "Abra o registro de novo.")
            .arg(names.first());
    return QStringLiteral("Os campos %1 foram alterados em outra estação desde que o registro foi aberto. "
                          "Abra o registro de novo.")
        .arg(names.join(QStringLiteral(", ")));
}

Provider::Columns Provider::columns(const RecordSet& rs) const {
    requireIdentifier(table_);
    if (keyFields_.isEmpty()) throw DbError(QStringLiteral("Tabela %1 sem campos-chave para gravar.").arg(table_));
    Columns cols;
    QStringList wanted = updateFields_;
    // With no explicit update fields, every field of the record set is written, key fields
    // included.
    if (wanted.isEmpty())
        for (const FieldDef& f : rs.fields()) wanted.append(f.name);
    for (const QString& name : wanted) {
        requireIdentifier(name);
        const int col = rs.fieldIndex(name);
        if (col < 0) throw DbError(QStringLiteral("Campo %1 não existe no conjunto de registros.").arg(name));
        cols.write.append(col);
    }
    for (const QString& name : keyFields_) {
        requireIdentifier(name);
        const int col = rs.fieldIndex(name);
        if (col < 0) throw DbError(QStringLiteral("Campo-chave %1 não existe no conjunto de registros.").arg(name));
        cols.key.append(col);
    }
    return cols;
}

std::optional<ApplyFailure> Provider::applyChange(const RecordSet& rs, const RowChange& change) {
    // applyChange never commits, so it refuses to run outside an explicit transaction.
    if (!connection_.inTransaction())
        throw DbError(QStringLiteral("Gravação de %1 fora de uma transação.").arg(table_));
    return apply(rs, columns(rs), change);
}

std::optional<ApplyFailure> Provider::apply(const RecordSet& rs, const Columns& cols, const RowChange& change) {
    const QList<FieldDef>& fields = rs.fields();
    // An inserted row has no original values, so its current values serve as the base; modified
    // and deleted rows use their values as loaded.
    const QList<Value>& base = change.original.isEmpty() ? change.values : change.original;

    // The key as loaded; a null key value matches only null.
    auto whereClause = [&](Params& p) {
        QStringList parts;
        for (int col : cols.key) {
            const Value v = base.value(col);
            if (v.isNull()) {
                // A null key needs "is null", because "= ?" never matches null in SQL.
                parts.append(fields[col].name + QStringLiteral(" is null"));
            } else {
                parts.append(fields[col].name + QStringLiteral(" = ?"));
                p.add(v);
            }
        }
        return parts.join(QStringLiteral(" and "));
    };
    auto failure = [&](QString message, QStringList conflicts = {}) {
        // Every failure carries the row's id and state, so the screen can find the row, which is
        // still in the change log.
        return std::optional<ApplyFailure>(ApplyFailure{change.rowId, change.state, std::move(message), std::move(conflicts)});
    };

    try {
        int touched = 0;
        if (change.state == RowState::Inserted) {
            QStringList names, marks;
            Params p;
            for (int col : cols.write) {
                names.append(fields[col].name);
                marks.append(QStringLiteral("?"));
                // Each written column gets a ? marker, bound in the same order: columns A and B
                // give "insert into T (A,B) values (?,?)".
                p.add(change.values.value(col));
            }
            touched = connection_.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                                              .arg(table_, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                                          p);
        } else if (change.state == RowState::Modified) {
            QList<int> changed;
            // Only columns that differ from the loaded value are written. Comparing against the
            // loaded value, not the database, is what leaves another workstation's changes to
            // other columns in place.
            for (int col : cols.write)
                if (!(change.values.value(col) == base.value(col))) changed.append(col);

            // The row as it is now, locked until the end of the transaction, so nothing changes between
            // the comparison and the write. Without a changed column this only confirms the row is there.
            QStringList read;
            for (int col : changed) read.append(fields[col].name);
            // When nothing changed, the first key column is read only to check that the row still
            // exists, and no lock is taken.
            if (read.isEmpty()) read.append(fields[cols.key.first()].name);
            Params pr;
            const QString where = whereClause(pr);
            const RecordSet current = connection_.query(
                QStringLiteral("select %1 from %2 where %3%4")
                    .arg(read.join(QLatin1Char(',')), table_, where,
                         changed.isEmpty() ? QString() : QStringLiteral(" with lock")),
                pr);
            // No row means it was deleted, or its key was changed, since it was loaded.
            if (current.recordCount() == 0) return failure(notFound());
            if (changed.isEmpty()) return std::nullopt;

            QStringList conflicts;
            for (int i = 0; i < changed.size(); ++i) {
                const int col = changed[i];
                // Compared as the record set holds values (its types, CHAR padding gone), and left
                // alone when the other workstation wrote what this user wrote.
                const Value now = rs.conformed(col, current.value(0, i));
                // A column conflicts when its value now matches neither the loaded value nor the
                // new one. Loaded 5, user 7, database now 6 is a conflict; database now 7 is not.
                if (!(now == base.value(col)) && !(now == change.values.value(col)))
                    conflicts.append(fields[col].name);
            }
            if (!conflicts.isEmpty()) return failure(conflictMessage(conflicts), conflicts);

            QStringList sets;
            Params p;
            for (int col : changed) {
                sets.append(fields[col].name + QStringLiteral(" = ?"));
                p.add(change.values.value(col));
            }
            // The key markers are added to the same Params after the SET markers, matching their
            // order in the statement.
            const QString whereUpdate = whereClause(p);
            touched = connection_.execute(
                QStringLiteral("update %1 set %2 where %3").arg(table_, sets.join(QLatin1Char(',')), whereUpdate), p);
        } else if (change.state == RowState::Deleted) {
            Params p;
            const QString where = whereClause(p);
            touched = connection_.execute(QStringLiteral("delete from %1 where %2").arg(table_, where), p);
        } else {
            return std::nullopt;
        }
        // Zero affected rows means the key no longer matched when the statement ran.
        if (touched == 0) return failure(notFound());
        return std::nullopt;
    } catch (const DbError& e) {
        // A failed statement leaves the transaction usable: the caller may go on with other rows.
        return failure(e.message());
    }
}

ApplyResult Provider::applyUpdates(RecordSet& rs) {
    const Columns cols = columns(rs);

    ApplyResult result;
    QList<quint64> appliedRows;
    std::optional<Transaction> own;
    // A transaction is owned here only when the caller has none; otherwise the caller's
    // transaction is used and the caller commits.
    if (!connection_.inTransaction()) own.emplace(connection_);

    for (const RowChange& change : rs.changes()) {
        if (change.state == RowState::Unchanged) continue;
        // Failures are collected and the loop goes on, so one bad row does not stop the rest.
        if (auto f = apply(rs, cols, change)) {
            result.failures.append(*f);
        } else {
            appliedRows.append(change.rowId);
        }
    }

    if (own) {
        try {
            own->commit();
        } catch (const DbError& e) {
            // Nothing was written: every row that seemed applied has failed with the commit.
            for (quint64 id : appliedRows) result.failures.append({id, RowState::Unchanged, e.message(), {}});
            // The record set is left untouched, so every change stays in its log and can be tried
            // again.
            return result;
        }
    }
    // Only rows that applied leave the change log. When the transaction is the caller's, this
    // happens before the caller commits.
    for (quint64 id : appliedRows) rs.mergeChange(id);
    result.applied = static_cast<int>(appliedRows.size());
    return result;
}

}  // namespace orvia::db
