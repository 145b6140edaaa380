#pragma once
// The points of the sales-target chart, worked out without widgets: the salesperson's accumulated sales per
// day of the month and the month's target spread evenly over its days.
#include "core/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>

namespace orvia::db {
class Connection;
}

namespace orvia::charts {

struct VendaDia {
    int dia = 0;  // day of the month, ascending
    Decimal soma{0, 4};
};

struct SeriesGrafico {
    QList<Decimal> vendas;  // point i is day i + 1
    QList<Decimal> meta;
};

// Sales line: a running total that starts at 1; a day with sales adds them and plots the total, a day
// without sales before the last day with sales plots the total, every day after it plots 0.
// Target line: starts at 1 and grows by target / days each day, so day j plots 1 + target * j / days.
SeriesGrafico calcularSeries(const QList<VendaDia>& vendas, const Decimal& meta, int diasNoMes);

// "Venda mensal do Vendedor: " + salesperson + "  " + month name + "-" + year.
QString tituloGrafico(const QString& vendedor, const QDate& dia);
QString nomeMes(int mes);

// What the chart reads for a salesperson's month up to `hoje`: the target and the day sums.
struct LeituraMes {
    Decimal meta{0, 4};
    QList<VendaDia> vendas;
};
LeituraMes lerMes(db::Connection& conexao, const QString& vendedor, const QDate& hoje);

}  // namespace orvia::charts
