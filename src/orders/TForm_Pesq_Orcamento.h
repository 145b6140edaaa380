#pragma once
// "Pesquisa Pedido/Orçamento": saved quotes or orders by date range, customer name or salesperson; a double click
// hands the DAV back to the quote printing screen, which loads and prints it.
#include "db/RecordSet.h"

#include <QDate>
#include <QDialog>
#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace orvia::db {
class RecordSetModel;
}

namespace orvia::orders {

class TForm_Pesq_Orcamento : public QDialog {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TForm_Pesq_Orcamento"); }
    // Receives the number of the DAV picked (the row's own NUM_ORCA / NUM_ORCA_P).
    using Receptor = std::function<void(const QString& numero)>;

    explicit TForm_Pesq_Orcamento(Receptor receptor, QWidget* parent = nullptr);
    ~TForm_Pesq_Orcamento() override;

    // The first day an order search may reach for the logged-in user (quotes have no floor).
    static QDate inicioPermitido(const QDate& pedido, bool pedidos);

    // Commands.
    void Pesquisar();          // date and name
    void PesquisarVendedor();  // salesperson; nothing when "Vendedor" is empty
    void LocalizarHora();      // "Localizar hora orçamento"
    void Entregar(int linha);  // double click: hands the row's number back while the counter is open

    bool pedidos() const;
    db::RecordSet& linhas() { return linhas_; }
    QDateEdit* DataInicial() const { return dataI_; }
    QDateEdit* DataFinal() const { return dataF_; }
    QLineEdit* E_Nome() const { return eNome_; }
    QLineEdit* E_Vendedor() const { return eVendedor_; }
    QCheckBox* CheckPedido() const { return checkPedido_; }
    QCheckBox* CheckOrcamento() const { return checkOrcamento_; }
    QLabel* Hora() const { return hora_; }
    QTableView* Grade() const { return grade_; }

private:
    void buscar(const QString& procedimento, const QString& filtro);
    void mostrarColunas();

    Receptor receptor_;
    db::RecordSet linhas_;
    db::RecordSetModel* modelo_ = nullptr;
    QDateEdit *dataI_, *dataF_;
    QLineEdit *eNome_, *eVendedor_;
    QCheckBox *checkPedido_, *checkOrcamento_;
    QLabel* hora_;
    QTableView* grade_;
};

}  // namespace orvia::orders
