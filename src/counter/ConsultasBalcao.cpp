/*
 * Reads what counter item entry needs from the database: products, kit components and reserved
 * stock. produto runs the sale procedure once for a single code. The busca methods instead return
 * closures that share one prepared statement, binding :param per code plus any fixed parameters.
 * Both routes build a Produto through produtoDe, which takes accessor lambdas so that a Row and a
 * RecordSet share one column mapping. componentesKit first finds the kit through the quick search,
 * then lists its composition by the barcode that search returned.
 */
#include "counter/ConsultasBalcao.h"

#include "db/Connection.h"
#include "db/RecordSet.h"

#include <memory>

namespace orvia::counter {

namespace {

// One row of a product look-up, whichever procedure returned it; `valor(nome)` reads a column, `tem(nome)` tells
// whether the procedure returns it.
template <typename Valor, typename Tem>
Produto produtoDe(Valor valor, Tem tem) {
    Produto p;
    p.codigo = valor(QStringLiteral("CODIGO")).toInt();
    // Only the barcode and ARTIGO are trimmed; the other text columns keep any surrounding blanks
    // the procedure returns.
    p.codBarras = valor(QStringLiteral("CODBARRAS")).toString().trimmed();
    p.descricao = valor(QStringLiteral("DESCRICAO")).toString();
    p.unidades = valor(QStringLiteral("UNIDADES")).toString();
    p.codFabricante = valor(QStringLiteral("COD_FABLICANTE")).toString();
    p.localizacao = valor(QStringLiteral("LOCALIZACAO")).toString();
    p.localizacao2 = valor(QStringLiteral("LOCALIZACAO2")).toString();
    p.farCodMedic = valor(QStringLiteral("FAR_COD_MEDIC")).toString();
    p.artigo = valor(QStringLiteral("ARTIGO")).toString().trimmed();
    // Prices, cost, stock and wholesale quantity are kept as the raw column values, to be
    // converted by whoever uses them.
    p.preco = valor(QStringLiteral("PRECO"));
    p.precoPrazo = valor(QStringLiteral("PRECO_PRAZO"));
    p.precoAtacado = valor(QStringLiteral("PRECO_ATACADO"));
    p.custo = valor(QStringLiteral("CUSTO"));
    p.estoque = valor(QStringLiteral("ESTOQUE"));
    p.quantAtacado = valor(QStringLiteral("QUANT_ATACADO"));
    // Not every procedure returns KIT or RESERVADO: a missing KIT means 0 components, and a
    // missing RESERVADO leaves reservado untouched.
    p.componentesKit = tem(QStringLiteral("KIT")) ? valor(QStringLiteral("KIT")).toInt() : 0;
    // Three decimals, the same scale reservado() uses.
    if (tem(QStringLiteral("RESERVADO"))) p.reservado = valor(QStringLiteral("RESERVADO")).toDecimal(3);
    return p;
}

// A look-up for a whole batch: the statement is prepared once and run for every code.
BuscaProduto buscaPreparada(db::Connection& c, const QString& sql, QList<std::pair<QString, QString>> fixos) {
    // The shared_ptr keeps the prepared statement alive for as long as any copy of the returned
    // function exists.
    auto st = std::make_shared<db::Statement>(c, sql);
    // fixos are bound the same way for every code, for example buscaPedido's DAV number as param2.
    return [st, fixos = std::move(fixos)](const QString& codigo) -> std::optional<Produto> {
        db::Params params{{QStringLiteral("param"), codigo}};
        // Params are rebuilt on each call, with :param first and the fixed values after it.
        for (const auto& [nome, valor] : fixos) params.add(nome, valor);
        const db::RecordSet rs = st->query(params);
        // Only row 0 is used; an empty result means no product for that code.
        if (rs.isEmpty()) return std::nullopt;
        // The accessors read row 0, and tem treats a fieldIndex of -1 as a column the procedure
        // does not return.
        return produtoDe([&rs](const QString& n) { return rs.value(0, n); },
                         [&rs](const QString& n) { return rs.fieldIndex(n) >= 0; });
    };
}

}  // namespace

std::optional<Produto> ConsultasBalcao::produto(const QString& codigo) {
    // Same procedure as buscaVenda, but run once here without keeping a prepared statement.
    const db::Row r = c_.queryRow(QStringLiteral("select  * from PROC_ESTOQUE_PDV6_A2B(:param)"),
                                  {{QStringLiteral("param"), codigo}});
    if (r.isEmpty()) return std::nullopt;
    // For a single Row, column presence is tested with contains.
    return produtoDe([&r](const QString& n) { return r.value(n); }, [&r](const QString& n) { return r.contains(n); });
}

BuscaProduto ConsultasBalcao::buscaVenda() {
    // No fixed parameters, so only :param is bound.
    return buscaPreparada(c_, QStringLiteral("select  * from PROC_ESTOQUE_PDV6_A2B(:param)"), {});
}

BuscaProduto ConsultasBalcao::buscaPedido(const QString& numeroDav) {
    return buscaPreparada(c_, QStringLiteral("select * from  PROC_PESQ_ESTOQUE_GERAL_AA1(:param,:param2)"),
                          {{QStringLiteral("param2"), numeroDav}});
}

BuscaProduto ConsultasBalcao::buscaCusto() {
    // Differs from buscaVenda only in the procedure called.
    return buscaPreparada(c_, QStringLiteral("select  * from PROC_ESTOQUE_PDV6_A(:param)"), {});
}

BuscaProduto ConsultasBalcao::buscaReposicao() {
    return buscaPreparada(c_, QStringLiteral("select  * from PROC_ESTOQUE_PDV6_A1B(:param)"), {});
}

QList<ComponenteKit> ConsultasBalcao::componentesKit(const QString& codBarrasKit) {
    // The status parameter is ATIVO, so only a product found under that status is treated as a kit
    // here.
    const db::Row kit =
        c_.queryRow(QStringLiteral("Select * From PESQ_RAPIDA_ESTOQUE_P1(:STATUSE,:PARAM,:PARAM2,:PARAM3)"),
                    {{QStringLiteral("STATUSE"), QStringLiteral("ATIVO")},
                     {QStringLiteral("PARAM"), codBarrasKit},
                     {QStringLiteral("PARAM2"), QStringLiteral("01")},
                     {QStringLiteral("PARAM3"), QString()}});
    // A product that is not found gives the same empty list as a kit with no components.
    if (kit.isEmpty()) return {};
    // The composition is keyed by the trimmed CODBARRAS that the search returned, not by the text
    // passed in.
    const db::RecordSet rs = c_.query(
        QStringLiteral("select CP_CODBARRAS, CP_QUANTI from COMPOSICAO_TOTAL where CP_CODIGO_PRO = :KIT "
                       "order by ORDEM, CP_CODBARRAS"),
        {{QStringLiteral("KIT"), kit.value(QStringLiteral("CODBARRAS")).toString().trimmed()}});
    QList<ComponenteKit> r;
    r.reserve(rs.recordCount());
    // Each component's barcode is trimmed and its quantity read at four decimals.
    for (int i = 0; i < rs.recordCount(); ++i)
        r.append({rs.value(i, QStringLiteral("CP_CODBARRAS")).toString().trimmed(),
                  rs.value(i, QStringLiteral("CP_QUANTI")).toDecimal(4)});
    return r;
}

Decimal ConsultasBalcao::reservado(const QString& codBarras) {
    const db::Row r = c_.queryRow(
        QStringLiteral("select CODBARRAS,QUANTIDADE from V_PRODUTO_RESERVADO where CODBARRAS=:COD"),
        {{QStringLiteral("COD"), codBarras}});
    // A missing row gives zero at scale 3, the same scale as a found quantity.
    return r.isEmpty() ? Decimal(0, 3) : r.value(QStringLiteral("QUANTIDADE")).toDecimal(3);
}

}  // namespace orvia::counter
