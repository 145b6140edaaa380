#pragma once
// The formatted quote printed as PDF: its query, its letterhead and its page layout.
#include <QMap>
#include <QString>

namespace orvia::db {
class Connection;
}

namespace orvia::orders {

// The quote's rows with the product's unit, fiscal class and ICMS rate (:Param = the DAV number). The ICMS rate
// comes from the product register when the register has the column; before it does, the column is empty.
QString consultaOrcamentoFormatado(db::Connection& c);
// The letterhead parameters (EMP_*): the own store's register, or, for another store of the chain, its row of
// N_EMPRESA when the CNPJ is one the settings know (else the letterhead stays empty).
void cabecalhoOrcamento(db::Connection& c, bool outraLoja, const QString& cnpj, QMap<QString, QString>& parametros);
// Registers the report layouts (with and without the ICMS column).
void registrarOrcamentoFormatado();

}  // namespace orvia::orders
