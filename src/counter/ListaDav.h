#pragma once
// The DAV work list: the counter's record set of items, its totals and its local files.
#include "core/Decimal.h"
#include "db/RecordSet.h"

#include <QList>
#include <QString>

namespace orvia::counter {

// Field positions of the work list, in its layout's order (the screen and the pricing read by position).
namespace campo {
enum : int {
    Codigo,
    CodBarras,
    COD_FABLICANTE,
    Descricao,
    QUANTIDADE,
    PRECO,
    PRECO1,
    CUSTO,
    Soma,
    SOMA_BRU,
    Total,
    LIQUIDO,
    Desconto,
    I_ACR_DESC,
    I_TIPO_ACR_DESC,
    I_VAL_ACR_DESC,
    COD_DESC,
    LINHA,
    UNIDADES,
    Status_APROVACAO,
    LOCALIZACAO,
    LOCALIZACAO2,
    ESTOQUE,
    OBS1,
    IBAMA,
    QUANT_ATACADO,
    Status_Atacado,
    ARTIGO,
    SERIE_GNF,
};
}  // namespace campo

// The work list's fields (`ClientDataSet1`).
QList<db::FieldDef> camposLista();
// The layout a saved list is read back with (`ClientDataSet2`).
QList<db::FieldDef> camposListaSalva();

// Files of the program folder: the open list, the snapshot after each entry, the list left when the screen closed.
inline const QString kArquivoLista = QStringLiteral("Orcamento.xlm");
inline const QString kArquivoInstantaneo = QStringLiteral("Orcamento2.xml");
inline const QString kArquivoUltimaLista = QStringLiteral("Orcamento2.xlm");

// The list's totals, kept as exact sums so that a new line can be added without walking the list again.
struct Agregados {
    qint64 custo8 = 0;        // quantity x unit cost, in units of 1e-8
    bool custoNulo = true;    // no line with a cost yet
    Decimal totalLiquido{0, 2};  // sum of the line totals
    qint64 bruto4 = 0;        // gross line totals, in units of 1e-4
    Decimal totalAcrDesc{0, 2};  // sum of the adjustment amounts

    Decimal totalCusto() const;  // to the cent
    Decimal totalBruto() const;  // to the cent
    // Adds one line of the list.
    void somar(const db::RecordSet& lista, int linha);
};
Agregados agregados(const db::RecordSet& lista);

// The cost shown to staff in code: the list's cost times the factor of the setting (CHAVE.Ini), to the cent.
Decimal custoCodificado(const Decimal& totalCusto);
// The same with the factor already read (the screen reads it once when it opens, not on every item).
Decimal fatorCusto();
Decimal custoCodificado(const Decimal& totalCusto, const Decimal& fator);

struct Produto;
struct TotaisLinha;

// The line that holds a product, by the product's identity (its internal code, or its barcode when it has no code),
// whatever code was typed for it; -1 when the product is not on the list.
int linhaDoProduto(const db::RecordSet& lista, const Produto& p);

// One new line of the list: the product as looked up, its quantity and unit price.
struct LinhaNova {
    int linha = -1;          // the row added
    Decimal liquido{0, 2};   // its total
    Decimal bruto{0, 2};     // its gross total
    Decimal total{0, 2};     // the list's running total with it
};
// Adds a product as the look-up returned it: the line carries the product's barcode and internal code (never the
// text typed), so every later step (stock check, duplicate check, reservations, save, print) finds the product.
// `totalAntes` is the list's running total before the line. The one way a line enters the list.
LinhaNova adicionarLinha(db::RecordSet& lista, const Produto& p, const Decimal& quantidade, const Decimal& preco,
                         const Decimal& totalAntes, const QString& statusAtacado = {});

}  // namespace orvia::counter
