#pragma once
// Order comparison without its window: a new order set against the goods already separated for other orders. One
// comparison is held for the whole installation (the tables have no owner column).
#include "core/Decimal.h"
#include "db/Connection.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace orvia::orders {

struct ItemPedido {
    QString descricao, codigo, codFabricante;
    Decimal quantidade{0, 4};
};
struct ItemSeparado {
    QString codigo;
    Decimal quantidade{0, 4};
};
struct NovoItem {
    QString descricao, codigo;
    Decimal quantidade{0, 4};
    QString status;  // "T" the part still missing, "N" nothing of it separated
};
struct ItemComparado {
    ItemPedido item;
    QString status;  // "P" the code is among the separated items, "0" it is not
    std::optional<NovoItem> novo;
};

// Each item against the first separated item of the same code.
QList<ItemComparado> compararItens(const QList<ItemPedido>& pedido, const QList<ItemSeparado>& separados);

inline const QString kMsgJaAdicionado = QStringLiteral("Pedido ja foi adicionado!");
// What a failed comparison says: nothing of it was kept, so the order may be compared again.
inline const QString kMsgErroComparacao = QStringLiteral("Erro ao comparar o pedido. Nada foi gravado.");

enum class ResultadoComparacao { Comparado, JaAdicionado, SemItens };

// Stores an order as separated (PEDIDO_COMPARACAO) unless it already is.
ResultadoComparacao adicionarSeparado(db::Connection& c, const QString& numero, const QString& usuario);
// Compares an order with the separated items and stores its comparison items and new items, all in one
// transaction. `antes` runs before each row is stored ("ITEM 1", "NOVO 1", ...); a failure rolls back and throws.
ResultadoComparacao compararPedido(db::Connection& c, const QString& numero, const QString& usuario,
                                   const std::function<void(const QString& passo)>& antes = {});
// "Excluir" on the compared order: every comparison item and every new item, in one transaction.
void excluirComparacao(db::Connection& c);
// "Excluir" on a separated order.
void excluirSeparado(db::Connection& c, int id);

// What "Exportar Pedido" types into the counter's quantity field: the quantity in its shortest form, "1" for none.
QString quantidadeExportada(const Decimal& quantidade);

}  // namespace orvia::orders
