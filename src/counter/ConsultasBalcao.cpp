#include "counter/ConsultasBalcao.h"

#include "db/Connection.h"

namespace orvia::counter {

std::optional<Produto> ConsultasBalcao::produto(const QString& codigo) {
    const db::Row r = c_.queryRow(QStringLiteral("select  * from PROC_ESTOQUE_PDV6_A2B(:param)"),
                                  {{QStringLiteral("param"), codigo}});
    if (r.isEmpty()) return std::nullopt;
    Produto p;
    p.codigo = r.value(QStringLiteral("CODIGO")).toInt();
    p.codBarras = r.value(QStringLiteral("CODBARRAS")).toString().trimmed();
    p.descricao = r.value(QStringLiteral("DESCRICAO")).toString();
    p.unidades = r.value(QStringLiteral("UNIDADES")).toString();
    p.codFabricante = r.value(QStringLiteral("COD_FABLICANTE")).toString();
    p.localizacao = r.value(QStringLiteral("LOCALIZACAO")).toString();
    p.localizacao2 = r.value(QStringLiteral("LOCALIZACAO2")).toString();
    p.farCodMedic = r.value(QStringLiteral("FAR_COD_MEDIC")).toString();
    p.artigo = r.value(QStringLiteral("ARTIGO")).toString().trimmed();
    p.preco = r.value(QStringLiteral("PRECO"));
    p.precoPrazo = r.value(QStringLiteral("PRECO_PRAZO"));
    p.precoAtacado = r.value(QStringLiteral("PRECO_ATACADO"));
    p.custo = r.value(QStringLiteral("CUSTO"));
    p.estoque = r.value(QStringLiteral("ESTOQUE"));
    p.quantAtacado = r.value(QStringLiteral("QUANT_ATACADO"));
    p.componentesKit = r.contains(QStringLiteral("KIT")) ? r.value(QStringLiteral("KIT")).toInt() : 0;
    if (r.contains(QStringLiteral("RESERVADO"))) p.reservado = r.value(QStringLiteral("RESERVADO")).toDecimal(3);
    return p;
}

QList<ComponenteKit> ConsultasBalcao::componentesKit(const QString& codBarrasKit) {
    const db::Row kit =
        c_.queryRow(QStringLiteral("Select * From PESQ_RAPIDA_ESTOQUE_P1(:STATUSE,:PARAM,:PARAM2,:PARAM3)"),
                    {{QStringLiteral("STATUSE"), QStringLiteral("ATIVO")},
                     {QStringLiteral("PARAM"), codBarrasKit},
                     {QStringLiteral("PARAM2"), QStringLiteral("01")},
                     {QStringLiteral("PARAM3"), QString()}});
    if (kit.isEmpty()) return {};
    const db::RecordSet rs = c_.query(
        QStringLiteral("select CP_CODBARRAS, CP_QUANTI from COMPOSICAO_TOTAL where CP_CODIGO_PRO = :KIT "
                       "order by ORDEM, CP_CODBARRAS"),
        {{QStringLiteral("KIT"), kit.value(QStringLiteral("CODBARRAS")).toString().trimmed()}});
    QList<ComponenteKit> r;
    r.reserve(rs.recordCount());
    for (int i = 0; i < rs.recordCount(); ++i)
        r.append({rs.value(i, QStringLiteral("CP_CODBARRAS")).toString().trimmed(),
                  rs.value(i, QStringLiteral("CP_QUANTI")).toDecimal(4)});
    return r;
}

Decimal ConsultasBalcao::reservado(const QString& codBarras) {
    const db::Row r = c_.queryRow(
        QStringLiteral("select CODBARRAS,QUANTIDADE from V_PRODUTO_RESERVADO where CODBARRAS=:COD"),
        {{QStringLiteral("COD"), codBarras}});
    return r.isEmpty() ? Decimal(0, 3) : r.value(QStringLiteral("QUANTIDADE")).toDecimal(3);
}

}  // namespace orvia::counter
