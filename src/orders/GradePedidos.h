#pragma once
// What the order-list screens share: a grid over a paged list (striped rows, a title click re-reads the list in
// that column's order, the next page read as the grid scrolls to its end), the totals line, the credit report.
#include "orders/ListaPedidos.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

class QLabel;
class QTableView;
class QWidget;

namespace orvia::db {
class RecordSetModel;
}

namespace orvia::orders {

using Colunas = QList<QPair<QString, QString>>;  // field, title

// The grid of a list, with its columns (field and title) in order.
QTableView* gradeLista(QWidget* parent, ListaPedidos& lista, const Colunas& colunas, const QString& nome);
// A grid over a plain record set (items), striped.
QTableView* gradeItens(QWidget* parent, db::RecordSet& linhas, const Colunas& colunas, const QString& nome);
// "Total Bruto: ... Desconto: ... Líquido: ..." of a list.
QString textoTotais(const ListaPedidos& lista);

inline const QString kRelCredito = QStringLiteral("Rp_PD_Credito");
// The credit report's layout (a list of the credits spent, the period in its heading).
void registrarRelatorioCredito();
// "Relatório de Creditos ": the credits spent by the orders of the period; "Nenum registro encontrado!!." when none.
void relatorioCredito(QWidget* parent, const QDate& inicio, const QDate& fim);

}  // namespace orvia::orders
