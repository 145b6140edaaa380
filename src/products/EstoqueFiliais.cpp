/*
 * Asks one store of the chain for a product's stock and price, and merges the answers of several
 * stores in the store list's order. consultarLoja opens a branch connection of its own, runs the
 * stock procedure and the reservation view, and returns a RespostaLoja whose situacao records
 * whether the store was skipped, was unreachable, answered or failed. When a row exists it is
 * turned into a display line by the two text helpers. juntarRespostas reads the answers index by
 * index alongside the stores and stops at the first store that failed.
 */
#include "products/EstoqueFiliais.h"

#include "core/Formats.h"
#include "core/Rounding.h"
#include "db/Connection.h"

namespace orvia::products {

// A reservation larger than the stock is dropped whole, not capped. Stock 5 with 2 reserved shows
// 3, but stock 2 with 5 reserved shows 2. leftJustified with truncate set pads with blanks, or
// cuts, to exactly 12 characters.
QString textoQuantidadeFilial(const Decimal& estoque, const Decimal& reservado) {
    Decimal r = reservado;
    if ((estoque - r).sign() < 0) r = Decimal(0, 3);
    return fmt::formatQty(estoque - r).leftJustified(12, u' ', true);
}

// The price is rounded to two decimals before formatting, so formatMoney never sees the fourth
// decimal the query reads.
QString textoPrecoFilial(const Decimal& preco) { return fmt::formatMoney(ArredondaDecimal(preco, 2)); }

RespostaLoja consultarLoja(const db::LojaRede& loja, const QString& codBarras, const QString& arquivo) {
    RespostaLoja r;
    // A skipped store keeps the default Pulada situation and no row, and no connection is
    // attempted.
    if (loja.fantasia.startsWith(u'_')) return r;
    db::ConexaoFilial filial(arquivo);
    const db::ConexaoFilial::Resultado c = filial.conectar(loja);
    if (c == db::ConexaoFilial::Resultado::ForaDoAr) {
        r.situacao = RespostaLoja::Situacao::ForaDoAr;
        return r;
    }
    if (c != db::ConexaoFilial::Resultado::Conectado) {
        r.situacao = RespostaLoja::Situacao::Falhou;
        return r;
    }
    // Any exception from the connection or the queries marks the store as Falhou and drops a row
    // that was half built.
    try {
        db::Connection& con = filial.conexao();
        const db::Row estoque = con.queryRow(QStringLiteral("Select * From PROC_PESQ_ESTOQUE2_2(:STATUS_E,:param)"),
                                             {{QStringLiteral("STATUS_E"), QStringLiteral("ATIVO")},
                                              {QStringLiteral("param"), codBarras}});
        // The reservation is looked up with the trimmed barcode, while the stock procedure
        // receives it as given.
        const db::Row reserva =
            con.queryRow(QStringLiteral("select CODBARRAS,QUANTIDADE from V_PRODUTO_RESERVADO where CODBARRAS=:COD"),
                         {{QStringLiteral("COD"), codBarras.trimmed()}});
        r.situacao = RespostaLoja::Situacao::Respondeu;
        // An empty stock row still counts as an answer; the store just contributes no line.
        if (!estoque.isEmpty()) {
            const db::Value q = reserva.isEmpty() ? db::Value() : reserva.value(QStringLiteral("QUANTIDADE"));
            // No reservation row, or a null QUANTIDADE, counts as zero reserved.
            const Decimal reservado = q.isNull() ? Decimal(0, 3) : q.toDecimal(4);
            r.linha = LinhaNivel{loja.fantasia.trimmed().left(10),
                                 estoque.value(QStringLiteral("UNIDADES")).toString().trimmed(),
                                 textoQuantidadeFilial(estoque.value(QStringLiteral("ESTOQUE")).toDecimal(4), reservado),
                                 textoPrecoFilial(estoque.value(QStringLiteral("PRECO")).toDecimal(4))};
        }
    } catch (const std::exception&) {
        r.situacao = RespostaLoja::Situacao::Falhou;
        r.linha.reset();
    }
    return r;
}

ResultadoNivel juntarRespostas(const QList<db::LojaRede>& lojas, const QList<RespostaLoja>& respostas) {
    ResultadoNivel res;
    // The walk stops at the shorter of the two lists.
    for (int i = 0; i < lojas.size() && i < respostas.size(); ++i) {
        const RespostaLoja& r = respostas.at(i);
        // The first failing store ends the walk: later stores' rows are left out even when they
        // answered.
        if (r.situacao == RespostaLoja::Situacao::Falhou) {
            res.lojaComErro = lojas.at(i).fantasia;
            break;
        }
        // Pulada and ForaDoAr answers add no row and do not set algumaRespondeu.
        if (r.situacao != RespostaLoja::Situacao::Respondeu) continue;
        res.algumaRespondeu = true;
        if (r.linha) res.linhas.append(*r.linha);
    }
    return res;
}

}  // namespace orvia::products
