#pragma once
// Writing a DAV into another store's database: an order exported with its duplicata instalments, and a quote stored
// at the head office. Each runs in one transaction at the target; a failure rolls it back and throws. No widgets.
#include "core/Decimal.h"
#include "core/Settings.h"
#include "counter/GravacaoDav.h"

#include <QString>
#include <functional>

namespace orvia::db {
class Connection;
class RecordSet;
}  // namespace orvia::db

namespace orvia::orders {

// The trade name of the store the head-office quote goes to.
inline constexpr settings::Key kFantasiaMatriz{settings::kChaveIni, false, "MATRIZ", "FANTASIA", "DE VIRO"};

// An amount cut to cents as the target receives it: times 100, plus 0.0009, fraction dropped, divided by 100
// (1.157 -> 1.15; a price held as 1.149999... -> 1.15).
Decimal cortaCentavos(const Decimal& valor);

// What the order export takes besides the DAV.
struct DadosEnvioPedido {
    QString lojaSessao;  // the store code of the main window (the instalments' LOJA)
    QString origem;      // the source DAV's number ("Origem:" of the instalments)
};

// Exports the DAV rows (as the quote printing screen loaded them) and, when the first instalment is a "Duplicata",
// its instalments, under a new order number of the target; returns that number. `progresso` is told each row
// stored (1, 2, ...); `antes` runs before each step ("numeração", "item k", "parcela k", "confirmação").
QString enviarPedido(db::Connection& alvo, const db::RecordSet& dav, const db::RecordSet& parcelas,
                     const DadosEnvioPedido& dados, const std::function<void(int)>& progresso = {},
                     const counter::AntesDoPasso& antes = {});

// Stores the counter's work list as a quote at the head office; returns its "B" number. `numerado` is told the
// number as soon as it is drawn (the screen shows it).
QString enviarOrcamentoMatriz(db::Connection& alvo, const counter::DadosDav& dav, const db::RecordSet& lista,
                              const std::function<void(const QString&)>& numerado = {},
                              const counter::AntesDoPasso& antes = {});

}  // namespace orvia::orders
