#pragma once
// "Grafico Comisão ": a salesperson's sales of the current month, day by day, against the month's target.
#include "charts/GraficoVendas.h"

#include <QDialog>
#include <functional>

class QRadioButton;

class QChart;
class QChartView;
class QLineSeries;

namespace orvia::db {
class Connection;
}

namespace orvia::charts {

class TForm_Grafico : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Grafico(db::Connection& conexao, QWidget* parent = nullptr);
    static void abrir(QWidget* parent);

    // Who the chart is for: the seller identification dialog; tests replace it. Empty = none.
    static std::function<QString(QWidget*)>& localizarVendedor();

    void GerarGrafico();
    void Imprimir();

    QChart* grafico() const;
    QLineSeries* serieVendas() const { return vendas_; }
    QLineSeries* serieMeta() const { return meta_; }
    QRadioButton* Horizontal() const { return horizontal_; }
    QString vendedor() const { return vendedor_; }

private:
    db::Connection& conexao_;
    QChartView* vista_;
    QLineSeries* vendas_;
    QLineSeries* meta_;
    QRadioButton* horizontal_;
    QRadioButton* vertical_;
    QString vendedor_;
};

}  // namespace orvia::charts
