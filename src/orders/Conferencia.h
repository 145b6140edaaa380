#pragma once
// Order checking without its windows: which orders may be checked, the checking list built from the order's rows,
// the quantity a checker must type, and the one transaction that records a finished check.
#include "core/Decimal.h"
#include "db/Connection.h"
#include "db/RecordSet.h"

#include <QString>
#include <functional>

namespace orvia::orders {

// The checking list's file in the program folder.
inline const QString kArquivoConferencia = QStringLiteral("CONFPED.xlm");

// CODIGO, CODBARRAS, DESCRICAO, NUM_ORCA, QUANTIDADE, UNIDADES, PRECO, COD_FABLICANTE, USUARIO_CONF, DATA_CONF,
// STATUS_CONF, LOCALIZACAO, NOME; indexed on CODBARRAS.
QList<db::FieldDef> layoutConferencia();

// A quantity as the checker must type it: the shortest form with the decimal comma ("2", "1,5").
QString textoQuantidade(const Decimal& quantidade);
// Whether the typed text is that quantity ("2,0" is not 2).
bool quantidadeConfere(const QString& digitado, const Decimal& quantidade);

enum class CargaConferencia {
    Carregado,
    NaoEhPedido,       // "Não é um pedido Valido!"
    ForaDeConferencia, // "Pedido não esta em modulo de Conferencia!"
    NaoEncontrado,     // "Nenhum Pedido Localizado"
    JaConferido,       // "Este Pedido ja foi Confirmado!"
};
QString mensagemCarga(CargaConferencia c);

// Whether the order's header says it is out of checking (a state other than "X"; no header or no state is
// checkable). The number is bound, never part of the statement.
bool foraDeConferencia(db::Connection& c, const QString& numero);

// Loads an order into the (emptied) list: one row per distinct code, the unchecked rows' quantities summed.
// `linhasPedido` receives the order's rows as the procedure returned them (for the seller shown).
CargaConferencia carregarConferencia(db::Connection& c, const QString& numero, db::RecordSet& lista,
                                     db::RecordSet* linhasPedido = nullptr);

// Rows whose STATUS_CONF is not "S".
int linhasPendentes(const db::RecordSet& lista);
// "Pedido ainda falta :" + n + " itens Para Conferir!"
QString mensagemPendentes(int n);

// Records the check in one transaction: ATUALIZA_CONFERENCIA then ALTERA_PED_CONFERIDO. `antes` runs before each
// ("ATUALIZA_CONFERENCIA", "ALTERA_PED_CONFERIDO"); a failure rolls back and throws.
void gravarConferencia(db::Connection& c, const QString& numero, const QString& conferente,
                       const std::function<void(const QString& passo)>& antes = {});

}  // namespace orvia::orders
