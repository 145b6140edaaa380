/*
 * Keeps the label list as a record set bound to one file. abrir loads or creates it with the
 * six-field schema. Each changing method edits the record set in memory and then calls salvar,
 * which merges pending changes and writes the whole file. registros reads the rows back as
 * RegistroEtiqueta values for the layouts.
 */
#include "labels/ListaEtiquetas.h"

#include "core/Paths.h"
#include "core/Settings.h"
#include "db/RecordSetFile.h"

namespace orvia::labels {

using db::FieldDef;
using db::FieldType;

QList<FieldDef> ListaEtiquetas::campos() {
    return {
        {QStringLiteral("CodBarras"), FieldType::Text, 128},
        {QStringLiteral("DESCRICAO"), FieldType::Text, 50},
        {QStringLiteral("DESCRICAO2"), FieldType::Text, 50},
        {QStringLiteral("COD_FABLICANTE"), FieldType::Text, 100},
        {QStringLiteral("PRECO"), FieldType::Decimal, 0, 2},
        {QStringLiteral("CODIGO_EAN"), FieldType::Text, 100},
    };
}

QString ListaEtiquetas::arquivoPadrao() { return paths::programFile(QString::fromLatin1(settings::kLabelsFile)); }

void ListaEtiquetas::abrir(const QString& arquivo) {
    arquivo_ = arquivo;
    db::openOrCreate(rs_, arquivo_, campos());
    // A file whose field count differs from the schema has the schema's fields set on it again.
    if (rs_.fieldCount() != campos().size()) rs_.setFields(campos());
    rs_.mergeChanges();
    rs_.first();
}

bool ListaEtiquetas::salvar(QString* erro) {
    rs_.mergeChanges();
    return db::saveToFile(rs_, arquivo_, erro);
}

bool ListaEtiquetas::adicionar(const QList<RegistroEtiqueta>& novos, QString* erro) {
    if (novos.isEmpty()) return true;
    QList<QList<db::Value>> linhas;
    // Every row is rebuilt, old rows then new ones, and all are replaced in one setRows, so the
    // save below is a single write.
    linhas.reserve(rs_.recordCount() + novos.size());
    for (int i = 0; i < rs_.recordCount(); ++i) linhas.append(rs_.rowValues(i));
    for (const RegistroEtiqueta& r : novos)
        linhas.append({r.codBarras.left(128), r.descricao.left(50), r.descricao2.left(50), r.codFabricante.left(100),
                       r.preco, db::Value()});
    rs_.setRows(linhas);
    // The cursor ends on the last label added.
    rs_.last();
    return salvar(erro);
}

bool ListaEtiquetas::excluirAtual(QString* erro) {
    // With no current row, nothing is deleted, the file is not rewritten, and the result is still
    // true.
    if (rs_.currentRow() < 0) return true;
    if (!rs_.deleteCurrent()) {
        if (erro) *erro = rs_.lastError();
        return false;
    }
    return salvar(erro);
}

bool ListaEtiquetas::limpar(QString* erro) {
    rs_.emptyDataSet();
    return salvar(erro);
}

QList<RegistroEtiqueta> ListaEtiquetas::registros() const {
    QList<RegistroEtiqueta> r;
    r.reserve(rs_.recordCount());
    // Columns are looked up by name once, outside the loop; CODIGO_EAN is never read back.
    const int cCod = rs_.fieldIndex(QStringLiteral("CodBarras"));
    const int cD1 = rs_.fieldIndex(QStringLiteral("DESCRICAO"));
    const int cD2 = rs_.fieldIndex(QStringLiteral("DESCRICAO2"));
    const int cFab = rs_.fieldIndex(QStringLiteral("COD_FABLICANTE"));
    const int cPreco = rs_.fieldIndex(QStringLiteral("PRECO"));
    for (int i = 0; i < rs_.recordCount(); ++i)
        r.append({rs_.valueRef(i, cCod).toString(), rs_.valueRef(i, cD1).toString(), rs_.valueRef(i, cD2).toString(),
                  rs_.valueRef(i, cFab).toString(), rs_.valueRef(i, cPreco).toDecimal(2)});
    return r;
}

}  // namespace orvia::labels
