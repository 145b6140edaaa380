/*
 * Supports order checking without any window code. It defines the checking list's columns and
 * loads an order's rows from the procedure PROC_CUPOM_ORC5_CONF into that list, merged by code. It
 * counts the rows still pending and formats quantities the way a checker must type them. It
 * records a finished check through two stored procedures. The expected sequence is:
 * carregarConferencia fills a list built on layoutConferencia, linhasPendentes reports the rows
 * whose STATUS_CONF is not "S", and gravarConferencia stores the check once nothing is pending.
 */
#include "orders/Conferencia.h"

namespace orvia::orders {

QList<db::FieldDef> layoutConferencia() {
    using db::FieldType;
    return {
        {QStringLiteral("CODIGO"), FieldType::Integer},
        {QStringLiteral("CODBARRAS"), FieldType::Text, 128},
        {QStringLiteral("DESCRICAO"), FieldType::Text, 100},
        {QStringLiteral("NUM_ORCA"), FieldType::Text, 20},
        {QStringLiteral("QUANTIDADE"), FieldType::Decimal, 0, 4},
        {QStringLiteral("UNIDADES"), FieldType::Text, 20},
        {QStringLiteral("PRECO"), FieldType::Decimal, 0, 4},
        {QStringLiteral("COD_FABLICANTE"), FieldType::Text, 100},
        {QStringLiteral("USUARIO_CONF"), FieldType::Text, 20},
        {QStringLiteral("DATA_CONF"), FieldType::Date},
        {QStringLiteral("STATUS_CONF"), FieldType::Text, 1},
        {QStringLiteral("LOCALIZACAO"), FieldType::Text, 100},
        {QStringLiteral("NOME"), FieldType::Text, 100},
    };
}

QString textoQuantidade(const Decimal& q) { return q.trimmed().toString().replace(QLatin1Char('.'), QLatin1Char(',')); }

// The typed text is trimmed and compared as a string, so "2.0" and "2,0" do not match 2.
bool quantidadeConfere(const QString& digitado, const Decimal& q) { return digitado.trimmed() == textoQuantidade(q); }

// Carregado maps to an empty message.
QString mensagemCarga(CargaConferencia c) {
    switch (c) {
    case CargaConferencia::NaoEhPedido: return QStringLiteral("Não é um pedido Valido!");
    case CargaConferencia::ForaDeConferencia: return QStringLiteral("Pedido não esta em modulo de Conferencia!");
    case CargaConferencia::NaoEncontrado: return QStringLiteral("Nenhum Pedido Localizado");
    case CargaConferencia::JaConferido: return QStringLiteral("Este Pedido ja foi Confirmado!");
    case CargaConferencia::Carregado: break;
    }
    return {};
}

bool foraDeConferencia(db::Connection& c, const QString& numero) {
    return !c.queryRow(QStringLiteral("select NUM_ORCA_P from PEDIDO_ORCAMENTO where NUM_ORCA_P = :N "
                                      "and STATUS_CONFERIDO <> 'X'"),
                       {{QStringLiteral("N"), numero.trimmed()}})
                .isEmpty();
}

CargaConferencia carregarConferencia(db::Connection& c, const QString& numero, db::RecordSet& lista,
                                     db::RecordSet* linhasPedido) {
    // The "P" test runs on the untrimmed number, so a leading space fails as NaoEhPedido, while
    // the queries use the trimmed number.
    if (!numero.startsWith(QLatin1Char('P'))) return CargaConferencia::NaoEhPedido;
    if (foraDeConferencia(c, numero)) return CargaConferencia::ForaDeConferencia;
    db::RecordSet rs = c.query(QStringLiteral("select * from PROC_CUPOM_ORC5_CONF(:PARAM)"),
                               {{QStringLiteral("PARAM"), numero.trimmed()}});
    // The list is emptied only after both checks pass; on NaoEhPedido or ForaDeConferencia it
    // keeps its previous rows.
    lista.emptyDataSet();
    if (rs.isEmpty()) {
        if (linhasPedido) *linhasPedido = std::move(rs);
        return CargaConferencia::NaoEncontrado;
    }
    // The list must have CODBARRAS and QUANTIDADE fields, as layoutConferencia defines.
    const int iCod = lista.fieldIndex(QStringLiteral("CODBARRAS"));
    const int iQtd = lista.fieldIndex(QStringLiteral("QUANTIDADE"));
    for (int i = 0; i < rs.recordCount(); ++i) {
        // Rows the procedure already marks "S" are skipped, so only unchecked quantities are
        // loaded.
        if (rs.value(i, QStringLiteral("STATUS_CONF")).toString().trimmed() == QLatin1String("S")) continue;
        const QString codigo = rs.value(i, QStringLiteral("CODBARRAS")).toString().trimmed();
        const Decimal q = rs.value(i, QStringLiteral("QUANTIDADE")).toDecimal(4);
        int linha = -1;
        // The code is searched among the rows added so far; rows of code X with 2 and 1.5 end as
        // one row of 3.5.
        for (int j = 0; j < lista.recordCount() && linha < 0; ++j)
            if (lista.value(j, iCod).toString() == codigo) linha = j;
        if (linha >= 0) {
            lista.setValue(linha, iQtd, lista.value(linha, iQtd).toDecimal(4) + q);
            continue;
        }
        QList<db::Value> v;
        // The new row follows the list's own field order: the trimmed code, a null NOME,
        // STATUS_CONF "N", and every other field copied by name from the procedure's row.
        for (const db::FieldDef& f : lista.fields()) {
            if (f.name == QLatin1String("CODBARRAS")) v << db::Value(codigo);
            else if (f.name == QLatin1String("NOME")) v << db::Value();
            else if (f.name == QLatin1String("STATUS_CONF")) v << db::Value(QStringLiteral("N"));
            else v << rs.value(i, f.name);
        }
        lista.appendRow(v);
    }
    if (linhasPedido) *linhasPedido = std::move(rs);
    // Rows were found but all were "S", so nothing was added: the order counts as already checked.
    return lista.isEmpty() ? CargaConferencia::JaConferido : CargaConferencia::Carregado;
}

int linhasPendentes(const db::RecordSet& lista) {
    int n = 0;
    const int col = lista.fieldIndex(QStringLiteral("STATUS_CONF"));
    for (int i = 0; i < lista.recordCount(); ++i)
        if (lista.value(i, col).toString().trimmed() != QLatin1String("S")) ++n;
    return n;
}

QString mensagemPendentes(int n) {
    return QStringLiteral("Pedido ainda falta :") + QString::number(n) + QStringLiteral(" itens Para Conferir!");
}

void gravarConferencia(db::Connection& c, const QString& numero, const QString& conferente,
                       const std::function<void(const QString& passo)>& antes) {
    // Both procedure calls share this transaction, and the commit comes only after the second one.
    db::Transaction t(c);
    if (antes) antes(QStringLiteral("ATUALIZA_CONFERENCIA"));
    c.call(QStringLiteral("ATUALIZA_CONFERENCIA"),
           {{QStringLiteral("PEDIDO"), numero.trimmed()}, {QStringLiteral("USUARIO_CONF"), conferente}});
    if (antes) antes(QStringLiteral("ALTERA_PED_CONFERIDO"));
    c.call(QStringLiteral("ALTERA_PED_CONFERIDO"), {{QStringLiteral("NUM_ORCAA"), numero.trimmed()}});
    t.commit();
}

}  // namespace orvia::orders
