/*
 * Adds a batch of items to the work list in two phases. buscarLote looks up every code and checks
 * the quantity rules without touching the list. It gives a plan with one optional product per item
 * and the rows it left out, or stops at the first failure under SeAusente::Cancelar. aplicarLote
 * then writes the plan through adicionarLinha, carrying the running total forward. When repeats
 * are summed, it merges them via IndiceLinhas, and it reprices the whole list once at the end.
 */
#include "counter/LoteBalcao.h"

#include "core/Rounding.h"
#include "counter/ListaDav.h"
#include "db/RecordSet.h"

#include <QHash>

namespace orvia::counter {

namespace {

// The code a line carries for a product (as adicionarLinha writes it).
QString codigoDaLinha(const Produto& p) {
    return p.codBarras.trimmed().isEmpty() ? QString::number(p.codigo) : p.codBarras.trimmed();
}

// The lines of the list by product identity, so a batch of thousands finds repeats without walking the list for
// each row; the same identity rule as linhaDoProduto.
class IndiceLinhas {
public:
    // Built once before the loop, so each repeat check is a hash lookup rather than a walk of the
    // whole list.
    explicit IndiceLinhas(const db::RecordSet& lista) {
        for (int r = 0, n = lista.recordCount(); r < n; ++r) anotar(lista, r);
    }
    // Each map keeps only the first row for a key, matching the first-match scan of
    // linhaDoProduto. Rows added later must be noted too, or repeats within the batch are missed.
    void anotar(const db::RecordSet& lista, int r) {
        const db::Value codigo = lista.value(r, campo::Codigo);
        if (!codigo.isNull() && !porCodigo_.contains(codigo.toInt())) porCodigo_.insert(codigo.toInt(), r);
        const QString barras = lista.value(r, campo::CodBarras).toString().trimmed();
        if (!porBarras_.contains(barras)) porBarras_.insert(barras, r);
        if (codigo.isNull() && !semCodigo_.contains(barras)) semCodigo_.insert(barras, r);
    }
    int linha(const Produto& p) const {
        if (p.codigo != 0) {
            if (const auto it = porCodigo_.constFind(p.codigo); it != porCodigo_.cend()) return *it;
            // A coded product with no coded row can still match a row stored without a code, by
            // barcode, as linhaDoProduto does.
            return semCodigo_.value(codigoDaLinha(p), -1);
        }
        return porBarras_.value(codigoDaLinha(p), -1);
    }

private:
    QHash<int, int> porCodigo_;
    QHash<QString, int> porBarras_;
    QHash<QString, int> semCodigo_;
};

// Empty when the quantity passes the counter's rules for the product, else the rule's message.
QString regraQuantidade(const Produto& p, const Decimal& q) {
    // Whatever validaQuantidade reports, the batch reports it as the zero-quantity message.
    if (const QString m = validaQuantidade(q); !m.isEmpty()) return kMsgQuantidadeZero;
    const QString unidade = unidadeVenda(p.unidades);
    if (unidade.isEmpty()) return kMsgSemUnidade;
    return validaFracao(q, unidade);
}

// A null value counts as zero at 4 decimals.
Decimal decimal4(const db::Value& v) { return v.isNull() ? Decimal(0, 4) : v.toDecimal(4); }

}  // namespace

PlanoLote buscarLote(const QList<ItemLote>& itens, const BuscaProduto& busca, const OpcoesLote& opcoes) {
    PlanoLote plano;
    plano.produtos.reserve(itens.size());
    for (int i = 0; i < itens.size(); ++i) {
        const ItemLote& item = itens.at(i);
        // Codes are trimmed before the lookup. A lookup that throws leaves the plan unbuilt and
        // the list untouched.
        std::optional<Produto> p = busca(item.codigo.trimmed());
        QString motivo;
        if (!p) motivo = kMsgProdutoNaoEncontrado;
        else if (opcoes.regrasQuantidade) motivo = regraQuantidade(*p, item.quantidade);
        if (!motivo.isEmpty()) {
            plano.deixadas.append({i, item.origem, item.codigo, motivo});
            if (opcoes.ausente == SeAusente::Cancelar) {
                plano.falha = i;
                // Only the failing row stays in deixadas. The cleared products together with falha
                // make cancelado() true.
                plano.produtos.clear();
                return plano;
            }
            // A product that was found but broke a quantity rule is dropped here, so produtos
            // stays aligned by index with itens.
            p.reset();
        }
        plano.produtos.append(std::move(p));
    }
    return plano;
}

ResultadoLote aplicarLote(db::RecordSet& lista, const QList<ItemLote>& itens, const PlanoLote& plano,
                          const OpcoesLote& opcoes) {
    ResultadoLote r;
    r.deixadas = plano.deixadas;
    if (plano.cancelado()) {
        r.falha = plano.falha;
        return r;
    }
    if (lista.state() != db::EditState::Browse) lista.post();
    std::optional<IndiceLinhas> indice;
    if (opcoes.somarRepetidos) indice.emplace(lista);
    // The last row's Total is the running total that adicionarLinha wrote. An empty list starts
    // from zero.
    Decimal total = lista.isEmpty() ? Decimal(0, 2) : lista.value(lista.recordCount() - 1, campo::Total).toDecimal(2);

    for (int i = 0; i < plano.produtos.size() && i < itens.size(); ++i) {
        const std::optional<Produto>& p = plano.produtos.at(i);
        if (!p) continue;
        const ItemLote& item = itens.at(i);
        const Decimal q = ArredondaDecimal(item.quantidade, 3);
        if (indice) {
            if (const int existente = indice->linha(*p); existente >= 0) {
                // Only QUANTIDADE grows here. The line's totals are left to the single
                // Altera_Preco call after the loop.
                lista.setValue(existente, campo::QUANTIDADE, decimal4(lista.value(existente, campo::QUANTIDADE)) + q);
                ++r.somadas;
                continue;
            }
        }
        Decimal preco(0, 2);
        switch (opcoes.modo) {
        case ModoLote::Venda: preco = ArredondaDecimal(precoUnitario(*p, opcoes.statusPreco, opcoes.tabela), 2); break;
        case ModoLote::Pedido: preco = ArredondaDecimal(decimal4(item.preco), 2); break;
        // Every later re-pricing of the counter rounds a unit price to cents, so the cost line starts there too.
        case ModoLote::Custo: preco = ArredondaDecimal(decimal4(p->custo), 2); break;
        }
        const LinhaNova l = adicionarLinha(lista, *p, q, preco, total);
        total = l.total;
        if (opcoes.modo == ModoLote::Pedido) {
            // Overwrites the product's list price that adicionarLinha stored, so the line keeps
            // the price the DAV was saved with.
            lista.setValue(l.linha, campo::PRECO1, preco);
            lista.setValue(l.linha, campo::I_VAL_ACR_DESC, item.valDesc.isNull() ? db::Value(Decimal(0, 4)) : item.valDesc);
            lista.setValue(l.linha, campo::I_ACR_DESC, item.acrDesc);
            lista.setValue(l.linha, campo::I_TIPO_ACR_DESC, item.tipoDesc);
            lista.setValue(l.linha, campo::COD_DESC, item.codDesc);
            const QString aprovacao = item.statusAprovacao.isNull() ? QString() : item.statusAprovacao.toString().trimmed();
            // A null or blank stored approval falls back to "1", the value adicionarLinha sets.
            lista.setValue(l.linha, campo::Status_APROVACAO, aprovacao.isEmpty() ? QStringLiteral("1") : aprovacao);
        }
        if (!item.serie.trimmed().isEmpty()) lista.setValue(l.linha, campo::SERIE_GNF, item.serie);
        if (!item.obs1.isEmpty()) lista.setValue(l.linha, campo::OBS1, item.obs1);
        // Noting the new line lets a later row of the same batch add to it.
        if (indice) indice->anotar(lista, l.linha);
        ++r.novas;
    }
    r.aplicado = r.novas > 0 || r.somadas > 0;
    // Repricing runs only when a line was added or summed. An unchanged list keeps its totals and
    // files.
    if (r.aplicado) r.repreco = Altera_Preco(lista, Decimal(0, 2));
    return r;
}

}  // namespace orvia::counter
