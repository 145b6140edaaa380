#pragma once
// The order lists of the back office: "Orçamento" (TForm_Pedido_Orc: today's cancelled orders, the items cancelled
// out of one, the credit report) and "Pedido " (TForm_Pedido_Orc2: reserved orders still open, released with
// "Enviar").
#include "orders/ListaPedidos.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace orvia::orders {

class TForm_Pedido_Orc : public QDialog {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TForm_Pedido_Orc"); }
    explicit TForm_Pedido_Orc(QWidget* parent = nullptr);
    static int abrir(QWidget* parent);

    void Pesquisar();          // the search button
    void PesquisarNumero();    // Enter in the number field
    void ItensCancelados(int linha);  // double click on a cancelled order
    void Relatorio();          // "Relatório de Creditos "

    ListaPedidos& abertos() { return abertos_; }
    ListaPedidos& concluidos() { return concluidos_; }
    ListaPedidos& cancelados() { return cancelados_; }
    db::RecordSet& itens() { return itens_; }
    QDateEdit* DataInicial() const { return dataI_; }
    QDateEdit* DataFinal() const { return dataF_; }
    QLineEdit* E_Numero() const { return eNumero_; }
    QTableView* Grade() const { return grade_; }
    QFrame* PainelItens() const { return painel_; }
    QLabel* Totais() const { return totais_; }

private:
    void mostrarTotais();

    ListaPedidos abertos_, concluidos_, cancelados_;
    db::RecordSet itens_;
    QDateEdit *dataI_, *dataF_;
    QLineEdit* eNumero_;
    QTableView* grade_;
    QFrame* painel_;
    QLabel* totais_;
};

class TForm_Pedido_Orc2 : public QDialog {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TForm_Pedido_Orc2"); }
    explicit TForm_Pedido_Orc2(QWidget* parent = nullptr);
    static int abrir(QWidget* parent);

    void Pesquisar();
    void Enviar();
    void Relatorio();

    ListaPedidos& abertos() { return abertos_; }
    ListaPedidos& extrato() { return extrato_; }
    ListaPedidos& cancelados() { return cancelados_; }
    ListaPedidos& concluidos() { return concluidos_; }
    QDateEdit* DataInicial() const { return dataI_; }
    QDateEdit* DataFinal() const { return dataF_; }
    QTableView* Grade() const { return grade_; }
    QCheckBox* CheckAsc() const { return asc_; }
    QLabel* Totais() const { return totais_; }

private:
    ListaPedidos abertos_, extrato_, cancelados_, concluidos_;
    QString cartaoBalcao_;
    QDateEdit *dataI_, *dataF_;
    QTableView *grade_, *gradeExtrato_;
    QCheckBox* asc_;
    QLabel* totais_;
};

}  // namespace orvia::orders
