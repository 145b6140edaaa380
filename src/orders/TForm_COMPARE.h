#pragma once
// "Compare": a new order set against the orders whose goods were already separated; what is still missing becomes
// a new work list on the counter screen that opened it.
#include "db/RecordSet.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace orvia::counter {
class TFormBalcao_Orca;
}

namespace orvia::orders {

class TForm_COMPARE : public QDialog {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TForm_COMPARE"); }
    explicit TForm_COMPARE(counter::TFormBalcao_Orca* balcao, QWidget* parent = nullptr);
    static int abrir(counter::TFormBalcao_Orca* balcao);

    // Commands.
    void Pesquisar();          // the search button
    void PesquisarNumero();    // Enter in "Pedido"
    void Adicionar();          // the selected DAV becomes a separated order
    void Comparar();           // the selected DAV is compared
    void ExcluirSeparado();    // "Excluir" on "Pedidos"
    void ExcluirComparacao();  // "Excluir" on "Pedido para comparar"
    void Atualizar();          // refresh
    void ExportarPedido();     // "Exportar Pedido"

    db::RecordSet& davs() { return davs_; }
    db::RecordSet& separados() { return separados_; }
    db::RecordSet& itensSeparados() { return itensSeparados_; }
    db::RecordSet& itensComparacao() { return itensComparacao_; }
    db::RecordSet& novosItens() { return novos_; }
    QLineEdit* E_Pedido() const { return ePedido_; }
    QDateEdit* Data() const { return data_; }
    QTableView* GradeDavs() const { return gradeDavs_; }
    QTableView* GradeSeparados() const { return gradeSeparados_; }

private:
    QString davSelecionado() const;

    counter::TFormBalcao_Orca* balcao_;
    db::RecordSet davs_, separados_, itensSeparados_, itensComparacao_, novos_;
    QLineEdit* ePedido_;
    QDateEdit* data_;
    QTabWidget* abas_;
    QTableView *gradeDavs_, *gradeSeparados_;
};

}  // namespace orvia::orders
