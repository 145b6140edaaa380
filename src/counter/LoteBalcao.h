#pragma once
// A batch of items entering the counter's work list at once: a stored DAV brought back (as is, as an order, at
// cost), a sheet read in, a replenishment list. Every product is looked up before the list is touched, so a failed
// look-up leaves the list as it was; then the rows are added and the list is priced again once.
#include "core/Decimal.h"
#include "counter/Precos.h"
#include "db/Value.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace orvia::db {
class RecordSet;
}

namespace orvia::counter {

// How the batch prices its rows.
enum class ModoLote {
    Venda,   // today's price of the counter's price type and table; each row marked not approved
    Pedido,  // the price and the adjustments the DAV was stored with (ItemLote's stored values)
    Custo,   // the product's cost as unit price
};

// What a product that is not found (or a row that breaks the quantity rules) does to the batch.
enum class SeAusente {
    Cancelar,  // nothing is added
    Pular,     // the row is left out and reported
};

// One row of a batch.
struct ItemLote {
    QString codigo;  // the code to look up (barcode, internal code or maker's reference, as the look-up reads it)
    Decimal quantidade{1, 0};
    QString serie;  // SERIE_GNF of the row, when it carries serial numbers
    QString obs1;   // OBS1 of the row
    int origem = -1;  // the caller's number for the row (a sheet's row), reported with a row left out
    // The stored line, for ModoLote::Pedido: PRECO, I_VAL_DESC, I_ACR_DESC, I_TIPO_DESC, COD_DESC, Status_APROVACAO.
    db::Value preco, valDesc, acrDesc, tipoDesc, codDesc, statusAprovacao;
};

struct OpcoesLote {
    ModoLote modo = ModoLote::Venda;
    SeAusente ausente = SeAusente::Cancelar;
    // A product already on the list, or twice in the batch, adds its quantity to that line.
    bool somarRepetidos = false;
    // The counter's quantity rules of a typed entry (no zero, fractions only by KG, MT and LT, a unit of sale).
    bool regrasQuantidade = false;
    QChar statusPreco = kPrecoVista;  // the counter's price type (Venda)
    Tabela tabela = Tabela::A;        // the counter's price table (Venda)
};

// A row that did not enter the list, and why.
struct LinhaDeixada {
    int indice = -1;  // position in the batch
    int origem = -1;  // ItemLote::origem
    QString codigo;
    QString motivo;  // the message the rule or the look-up gives
};

// The look-up of one code: the product, or nullopt when there is none. A server failure throws (db::DbError) and
// the batch stops before the list is touched.
using BuscaProduto = std::function<std::optional<Produto>(const QString& codigo)>;

// The look-ups of a batch, made before anything changes.
struct PlanoLote {
    QList<std::optional<Produto>> produtos;  // one per item; nullopt for a row left out
    QList<LinhaDeixada> deixadas;
    int falha = -1;  // with SeAusente::Cancelar: the first item that stopped the batch
    bool cancelado() const { return falha >= 0; }
};

// What the batch did to the list.
struct ResultadoLote {
    bool aplicado = false;  // the list changed; false leaves the list and its files as they were
    bool erro = false;      // a server failure or a file that could not be written (its message was shown)
    int falha = -1;         // the item whose look-up stopped the batch (SeAusente::Cancelar)
    QList<LinhaDeixada> deixadas;
    int novas = 0;    // lines added
    int somadas = 0;  // rows that added to a line already there
    Repreco repreco;  // the list's totals after the single re-pricing
};

inline const QString kMsgProdutoNaoEncontrado = QStringLiteral("Produto não encontrado !");

// Looks every item up (nothing else); a look-up that throws propagates.
PlanoLote buscarLote(const QList<ItemLote>& itens, const BuscaProduto& busca, const OpcoesLote& opcoes);
// Adds the planned rows to the list and prices it again once (a batch ends any whole-DAV target). The plan must not
// be cancelled.
ResultadoLote aplicarLote(db::RecordSet& lista, const QList<ItemLote>& itens, const PlanoLote& plano,
                          const OpcoesLote& opcoes);

}  // namespace orvia::counter
