#include "orders/Comparacao.h"

#include "orders/Conferencia.h"

namespace orvia::orders {

// Codes are matched by trimmed text, and only the first separated row of a code counts; quantities
// of repeated codes are not summed. For example, 5 ordered and 3 separated gives status "P" with a
// new item "T" of 2; 5 or 7 separated gives "P" and no new item; no match gives "0" with a new
// item "N" of 5.
QList<ItemComparado> compararItens(const QList<ItemPedido>& pedido, const QList<ItemSeparado>& separados) {
    QList<ItemComparado> r;
    for (const ItemPedido& item : pedido) {
        ItemComparado c{item, QStringLiteral("0"), std::nullopt};
        const ItemSeparado* sep = nullptr;
        for (const ItemSeparado& s : separados)
            if (s.codigo.trimmed() == item.codigo.trimmed()) {
                sep = &s;
                break;
            }
        if (sep) {
            if (sep->quantidade < item.quantidade)
                c.novo = NovoItem{item.descricao, item.codigo, item.quantidade - sep->quantidade, QStringLiteral("T")};
            c.status = QStringLiteral("P");
        } else {
            c.novo = NovoItem{item.descricao, item.codigo, item.quantidade, QStringLiteral("N")};
        }
        r << c;
    }
    return r;
}

// The trimmed number is used for both the lookup and the insert, so " P10" and "P10" count as the
// same order; the ID comes from generator GEN_PED_COMPARACAO.
ResultadoComparacao adicionarSeparado(db::Connection& c, const QString& numero, const QString& usuario) {
    const QString n = numero.trimmed();
    if (!c.queryRow(QStringLiteral("select PEDIDO from PEDIDO_COMPARACAO where PEDIDO = :PED"), {{QStringLiteral("PED"), n}})
             .isEmpty())
        return ResultadoComparacao::JaAdicionado;
    c.execute(QStringLiteral("insert into PEDIDO_COMPARACAO (ID, PEDIDO, USUARIO) values (:ID, :PED, :USU)"),
              {{QStringLiteral("ID"), c.gerarCodigo(QStringLiteral("GEN_PED_COMPARACAO"))},
               {QStringLiteral("PED"), n},
               {QStringLiteral("USU"), usuario}});
    return ResultadoComparacao::Comparado;
}

ResultadoComparacao compararPedido(db::Connection& c, const QString& numero, const QString& usuario,
                                   const std::function<void(const QString& passo)>& antes) {
    const QString n = numero.trimmed();
    db::Transaction t(c);
    // Any existing comparison row for this number means it was already compared.
    if (!c.queryRow(QStringLiteral("select NUM_ORCA from PEDIDO_ITENS_COMPARACAO where NUM_ORCA = :PED"),
                    {{QStringLiteral("PED"), n}})
             .isEmpty())
        return ResultadoComparacao::JaAdicionado;
    // The items come in the order of CODIGO_ORC + 0, so k below numbers them in that order.
    const db::RecordSet itens = c.query(
        QStringLiteral("select NUM_ORCA, DESCRICAO, CODBARRAS, QUANTIDADE, COD_FABLICANTE from ORCAMENTO "
                       "where NUM_ORCA = :PED order by CODIGO_ORC + 0"),
        {{QStringLiteral("PED"), n}});
    // An order with no rows in ORCAMENTO returns SemItens without storing anything.
    if (itens.isEmpty()) return ResultadoComparacao::SemItens;
    // The view is read unfiltered and sorted by PEDIDO then CODIGO_ORC, so for a code separated in
    // several orders, the row that sorts first is the one matched.
    const db::RecordSet sep = c.query(
        QStringLiteral("select CODBARRAS, QUANTIDADE from V_ITENS_PED_SEPARADOS order by PEDIDO, CODIGO_ORC"));
    QList<ItemPedido> pedido;
    for (int i = 0; i < itens.recordCount(); ++i)
        pedido << ItemPedido{itens.value(i, QStringLiteral("DESCRICAO")).toString(),
                             itens.value(i, QStringLiteral("CODBARRAS")).toString().trimmed(),
                             itens.value(i, QStringLiteral("COD_FABLICANTE")).toString(),
                             itens.value(i, QStringLiteral("QUANTIDADE")).toDecimal(4)};
    QList<ItemSeparado> separados;
    for (int i = 0; i < sep.recordCount(); ++i)
        separados << ItemSeparado{sep.value(i, 0).toString().trimmed(), sep.value(i, 1).toDecimal(4)};

    // k is the item's 1-based position. Both labels share it, so item 3 reports "NOVO 3" and then
    // "ITEM 3", and its new-item row is stored before its comparison row.
    int k = 0;
    for (const ItemComparado& ic : compararItens(pedido, separados)) {
        ++k;
        if (ic.novo) {
            if (antes) antes(QStringLiteral("NOVO %1").arg(k));
            c.execute(QStringLiteral("insert into COMPARACAO_NOVO_PED (ID3, DESCRICAO, CODBARRAS2, QUANTIDADE2, STATUS) "
                                     "values (:ID, :DESCR, :COD, :QTD, :ST)"),
                      {{QStringLiteral("ID"), c.gerarCodigo(QStringLiteral("GEN_PED_ITEM_COMPA_PED"))},
                       {QStringLiteral("DESCR"), ic.novo->descricao},
                       {QStringLiteral("COD"), ic.novo->codigo},
                       {QStringLiteral("QTD"), ic.novo->quantidade},
                       {QStringLiteral("ST"), ic.novo->status}});
        }
        if (antes) antes(QStringLiteral("ITEM %1").arg(k));
        c.execute(QStringLiteral("insert into PEDIDO_ITENS_COMPARACAO (ID2, DESCRICAO, CODBARRAS2, QUANTIDADE2, "
                                 "COD_FABLICANTE, NUM_ORCA, USUARIO, STATUS) "
                                 "values (:ID, :DESCR, :COD, :QTD, :FAB, :PED, :USU, :ST)"),
                  {{QStringLiteral("ID"), c.gerarCodigo(QStringLiteral("GEN_PED_ITEM_COMPARACAO"))},
                   {QStringLiteral("DESCR"), ic.item.descricao},
                   {QStringLiteral("COD"), ic.item.codigo},
                   {QStringLiteral("QTD"), ic.item.quantidade},
                   {QStringLiteral("FAB"), ic.item.codFabricante},
                   {QStringLiteral("PED"), n},
                   {QStringLiteral("USU"), usuario},
                   {QStringLiteral("ST"), ic.status}});
    }
    t.commit();
    return ResultadoComparacao::Comparado;
}

// Every row of both tables is deleted, whatever the order number, since the tables hold a single
// comparison.
void excluirComparacao(db::Connection& c) {
    db::Transaction t(c);
    c.execute(QStringLiteral("delete from PEDIDO_ITENS_COMPARACAO"));
    c.execute(QStringLiteral("delete from COMPARACAO_NOVO_PED"));
    t.commit();
}

void excluirSeparado(db::Connection& c, int id) {
    // An ID that does not exist deletes nothing and raises no error here.
    c.execute(QStringLiteral("delete from PEDIDO_COMPARACAO where ID = :ID"), {{QStringLiteral("ID"), id}});
}

// For example, 2.5 gives "2,5", while 0 or a negative quantity gives "1".
QString quantidadeExportada(const Decimal& q) { return q.sign() > 0 ? textoQuantidade(q) : QStringLiteral("1"); }

}  // namespace orvia::orders
