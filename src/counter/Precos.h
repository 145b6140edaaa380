#pragma once
// Prices and quantities of the counter's work list: the unit price of a product under the price type and the
// price table, the quantity rules, and the re-pricing of the whole list. No widgets: the counter screen calls these
// and shows what they return.
#include "core/Decimal.h"
#include "db/Value.h"

#include <QString>
#include <optional>

namespace orvia::db {
class RecordSet;
}

namespace orvia::counter {

// Table A sells at the price of the price type; B and C add 10.1 % and 20.1 % to the cash price.
enum class Tabela { A, B, C };
QChar letraTabela(Tabela t);

// Price type of an entry: '0' cash price, '1' instalment price, '2' wholesale price.
inline constexpr QChar kPrecoVista = u'0';
inline constexpr QChar kPrecoPrazo = u'1';
inline constexpr QChar kPrecoAtacado = u'2';

// One row of the product look-up.
struct Produto {
    int codigo = 0;
    QString codBarras;
    QString descricao;
    QString unidades;
    QString codFabricante;
    QString localizacao;
    QString localizacao2;
    QString farCodMedic;
    QString artigo;
    db::Value preco, precoPrazo, precoAtacado, custo, estoque, quantAtacado;  // null when the column is null
    int componentesKit = 0;  // components when the product is a kit (0 for an ordinary product)
    std::optional<Decimal> reservado;  // stock pending orders hold, when the look-up reports it
};

// Messages of the quantity rules.
inline const QString kMsgQuantidadeZero = QStringLiteral("Quantidade zero! Adicione um valor valido.");
inline const QString kMsgMenorQueUm = QStringLiteral("Este Produto não pode ser vendido menor que um!");
inline const QString kMsgSemUnidade = QStringLiteral("Este Produto não tem Unidade de Medida !/PC/CX/MT etc");

// The quantity typed in a field ("2,5", "2.5", "" = 1); nullopt when it is not a number.
std::optional<Decimal> lerQuantidade(const QString& texto);
// Empty when the quantity is accepted: anything but 0 and values of -1 or less (so -0.5 passes).
QString validaQuantidade(const Decimal& q);
// The unit of sale as the rules read it: the first two characters of the trimmed unit.
QString unidadeVenda(const QString& unidades);
// Fractions are sold only by the kilo, the metre and the litre; empty when accepted.
QString validaFracao(const Decimal& q, const QString& unidadeVenda);

// The price of the price type, 0 when null.
Decimal precoDoTipo(const Produto& p, QChar statusPreco);
// Unit price of a new item: the price of the price type, or under table B/C the cash price with the table's
// factor. A product without a price above 0 for its type sells at 0 (the free gifts of the register), unless table
// B or C can price it from its cash price.
Decimal precoUnitario(const Produto& p, QChar statusPreco, Tabela tabela);
// The table price of a base price, rounded to cents from the exact product (10.00 -> B 11.01, C 12.01).
Decimal precoNaTabela(const Decimal& precoBase, Tabela tabela);

// Totals of one line: net = quantity x unit price and gross = quantity x base price, both rounded to cents.
struct TotaisLinha {
    Decimal quantidade;  // 3 decimals
    Decimal liquido;     // 2 decimals
    Decimal bruto;       // 2 decimals
};
TotaisLinha totaisLinha(const Decimal& quantidade, const Decimal& preco, const Decimal& precoBase);

// What the re-pricing leaves for the screen.
struct Repreco {
    Decimal total{0, 2};       // list total
    Decimal somaUltimo{0, 2};  // total of the last line (the item display)
    bool controlado = false;   // some item is under environmental control ("IBAMA")
    bool semEstoque = false;   // some item had no stock when entered
    bool ajustado = false;     // the whole-DAV adjustment moved the first line to the target total
};
// Recomputes every line's totals and the running totals (`Altera_Preco`). The quantity is never changed and every
// line total is rounded to cents under any table. When a target total was set for the whole DAV (`alvo` above 0)
// and every line carries an adjustment, the first line absorbs the difference, unless that would leave it at or
// below zero.
Repreco Altera_Preco(db::RecordSet& lista, const Decimal& alvo);
// The table buttons: every line priced again from its base price under the table, adjustments cleared.
void aplicarTabela(db::RecordSet& lista, Tabela tabela);

// The manual price raise of one line: empty when done, else the message to show.
inline const QString kMsgEntreValor = QStringLiteral("Entre com o Valor !!");
inline const QString kMsgValorMenor = QStringLiteral("Valor menor que o preço Limite!");
QString aumentoManual(db::RecordSet& lista, int linha, const QString& valorTexto);

}  // namespace orvia::counter
