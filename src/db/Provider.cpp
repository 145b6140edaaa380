#include "Provider.h"

#include <optional>

namespace orvia::db {

namespace {

void requireIdentifier(const QString& name) {
    if (!isPlainIdentifier(name)) throw DbError(QStringLiteral("Nome inválido para o banco: %1").arg(name));
}

QString notFound() { return QStringLiteral("Registro não encontrado ou alterado por outro usuário."); }

}  // namespace

Provider::Provider(Connection& connection, QString table, QStringList keyFields)
    : connection_(connection), table_(std::move(table)), keyFields_(std::move(keyFields)) {}

ApplyResult Provider::applyUpdates(RecordSet& rs) {
    requireIdentifier(table_);
    if (keyFields_.isEmpty()) throw DbError(QStringLiteral("Tabela %1 sem campos-chave para gravar.").arg(table_));

    QList<int> writeCols;
    const QStringList wanted = updateFields_.isEmpty() ? [&] {
        QStringList all;
        for (const FieldDef& f : rs.fields()) all.append(f.name);
        return all;
    }()
                                                       : updateFields_;
    for (const QString& name : wanted) {
        requireIdentifier(name);
        const int col = rs.fieldIndex(name);
        if (col < 0) throw DbError(QStringLiteral("Campo %1 não existe no conjunto de registros.").arg(name));
        writeCols.append(col);
    }
    QList<int> keyCols;
    for (const QString& name : keyFields_) {
        requireIdentifier(name);
        const int col = rs.fieldIndex(name);
        if (col < 0) throw DbError(QStringLiteral("Campo-chave %1 não existe no conjunto de registros.").arg(name));
        keyCols.append(col);
    }

    // The key as loaded; a null key value matches only null.
    auto whereClause = [&](const QList<Value>& keyValues, Params& p) {
        QStringList parts;
        for (int i = 0; i < keyCols.size(); ++i) {
            const QString name = rs.fields()[keyCols[i]].name;
            if (keyValues[i].isNull()) {
                parts.append(name + QStringLiteral(" is null"));
            } else {
                parts.append(name + QStringLiteral(" = ?"));
                p.add(keyValues[i]);
            }
        }
        return parts.join(QStringLiteral(" and "));
    };

    ApplyResult result;
    QList<quint64> appliedRows;
    std::optional<Transaction> own;
    if (!connection_.inTransaction()) own.emplace(connection_);

    for (const RowChange& change : rs.changes()) {
        const QList<Value>& base = change.original.isEmpty() ? change.values : change.original;
        QList<Value> keyValues;
        for (int col : keyCols) keyValues.append(base.value(col));
        try {
            int touched = 0;
            if (change.state == RowState::Inserted) {
                QStringList names, marks;
                Params p;
                for (int col : writeCols) {
                    names.append(rs.fields()[col].name);
                    marks.append(QStringLiteral("?"));
                    p.add(change.values.value(col));
                }
                touched = connection_.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                                                  .arg(table_, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                                              p);
            } else if (change.state == RowState::Modified) {
                QStringList sets;
                Params p;
                for (int col : writeCols) {
                    sets.append(rs.fields()[col].name + QStringLiteral(" = ?"));
                    p.add(change.values.value(col));
                }
                const QString where = whereClause(keyValues, p);
                touched = connection_.execute(
                    QStringLiteral("update %1 set %2 where %3").arg(table_, sets.join(QLatin1Char(',')), where), p);
            } else if (change.state == RowState::Deleted) {
                Params p;
                const QString where = whereClause(keyValues, p);
                touched = connection_.execute(QStringLiteral("delete from %1 where %2").arg(table_, where), p);
            } else {
                continue;
            }
            if (touched == 0) {
                result.failures.append({change.rowId, change.state, notFound()});
            } else {
                appliedRows.append(change.rowId);
            }
        } catch (const DbError& e) {
            // A failed statement leaves the transaction usable: the other rows still go in.
            result.failures.append({change.rowId, change.state, e.message()});
        }
    }

    if (own) {
        try {
            own->commit();
        } catch (const DbError& e) {
            // Nothing was written: every row that seemed applied has failed with the commit.
            for (quint64 id : appliedRows) result.failures.append({id, RowState::Unchanged, e.message()});
            return result;
        }
    }
    for (quint64 id : appliedRows) rs.mergeChange(id);
    result.applied = static_cast<int>(appliedRows.size());
    return result;
}

}  // namespace orvia::db
