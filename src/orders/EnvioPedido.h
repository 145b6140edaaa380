#pragma once
// Releasing an open order for payment ("Enviar") without its window.
#include "db/Connection.h"
#include "core/Settings.h"

#include <QString>

namespace orvia::orders {

inline const QString kMsgJaConfirmado = QStringLiteral("Este Pedido ja pode ter sido confirmado!");

// Whether the order was already sold (a row in ITENS_VENDAS) or concluded.
bool pedidoJaConfirmado(db::Connection& c, const QString& numero);

enum class ResultadoLiberacao { Liberado, JaConfirmado };

// Moves the order from open to concluded in its own transaction. When another workstation released it first
// (nothing left to change, or the server reports the conflict once the other station commits), the order is
// read again and JaConfirmado comes back. Other failures throw.
ResultadoLiberacao liberarPedido(db::Connection& c, const QString& numero);

}  // namespace orvia::orders
