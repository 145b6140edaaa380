/*
 * Answers whether an order was already sold or concluded, and releases an open one through
 * ALTERA_STATUS_PED_ORCA in its own transaction; both trim the number first. A release that meets
 * a lock conflict reads STATUS_P back, so a release another station committed meanwhile comes back
 * as JaConfirmado rather than an error.
 */
#include "orders/EnvioPedido.h"

namespace orvia::orders {

bool pedidoJaConfirmado(db::Connection& c, const QString& numero) {
    const QString n = numero.trimmed();
    // Any item row under the number already answers true; the closing procedure is asked only when
    // there is none.
    if (!c.queryRow(QStringLiteral("select distinct(N_ORC) from ITENS_VENDAS where N_ORC = :OC"), {{QStringLiteral("OC"), n}})
             .isEmpty())
        return true;
    return !c.queryRow(QStringLiteral("select * from PROC_PEDIDO_ORC2_FECH(:PARAM, :PARAM2)"),
                       {{QStringLiteral("PARAM"), QStringLiteral("F")}, {QStringLiteral("PARAM2"), n}})
                .isEmpty();
}

ResultadoLiberacao liberarPedido(db::Connection& c, const QString& numero) {
    const QString n = numero.trimmed();
    try {
        db::Transaction t(c);
        const db::Row r = c.call(QStringLiteral("ALTERA_STATUS_PED_ORCA"), {{QStringLiteral("NUM_ORCA"), n}});
        t.commit();
        return r.value(QStringLiteral("LIBERADO")).toString() == QLatin1String("S") ? ResultadoLiberacao::Liberado
                                                                                     : ResultadoLiberacao::JaConfirmado;
    } catch (const db::DbError& e) {
        if (!e.isLockConflict()) throw;
        // The other station's release committed while this one waited: see what the order became.
        const db::Row r = c.queryRow(QStringLiteral("select STATUS_P from PEDIDO_ORCAMENTO where NUM_ORCA_P = :N"),
                                     {{QStringLiteral("N"), n}});
        // Any status other than open means the order moved on; a missing row or a still open order
        // rethrows the conflict.
        if (!r.isEmpty() && r.value(QStringLiteral("STATUS_P")).toString().trimmed() != QLatin1String("N"))
            return ResultadoLiberacao::JaConfirmado;
        throw;
    }
}

}  // namespace orvia::orders
