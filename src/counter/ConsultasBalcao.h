#pragma once
// What the counter's item entry reads from the database: the product look-up, a kit's components and the stock that
// pending orders hold. No widgets; the screen shows what these return.
#include "core/Decimal.h"
#include "counter/LoteBalcao.h"
#include "counter/Precos.h"

#include <QList>
#include <QString>
#include <optional>

namespace orvia::db {
class Connection;
}

namespace orvia::counter {

// One component of a kit: the component's barcode and its quantity in one kit.
struct ComponenteKit {
    QString codBarras;
    Decimal quantidade;
};

class ConsultasBalcao {
public:
    explicit ConsultasBalcao(db::Connection& conexao) : c_(conexao) {}

    // The product of a typed code (barcode, then internal code, then maker's reference); nullopt when none.
    std::optional<Produto> produto(const QString& codigo);
    // Look-ups for a batch of items (LoteBalcao.h), each prepared once for the whole batch: the counter's own
    // look-up; a stored DAV's product with its line (barcode, DAV number); the product priced at cost.
    BuscaProduto buscaVenda();
    BuscaProduto buscaPedido(const QString& numeroDav);
    BuscaProduto buscaCusto();
    // The look-up of lines copied from another store's replenishment list.
    BuscaProduto buscaReposicao();
    // The components of an active kit, in the kit's order; empty when the product is not an active kit.
    QList<ComponenteKit> componentesKit(const QString& codBarrasKit);
    // The quantity pending orders hold of a product (by its barcode); 0 when none.
    Decimal reservado(const QString& codBarras);

private:
    db::Connection& c_;
};

}  // namespace orvia::counter
