#pragma once
// "Pedido para Reposição de Estoque ": another store's open replenishment lines and customer orders, read over a
// branch connection, exported to a sheet or copied into the counter's work list.
#include "db/RecordSet.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace orvia::db {
class ConexaoFilial;
class Connection;
class RecordSetModel;
}  // namespace orvia::db

namespace orvia::orders {

class TForm_Pedido_Estoque : public QDialog {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TForm_Pedido_Estoque"); }
    explicit TForm_Pedido_Estoque(db::Connection& principal, QWidget* parent = nullptr);
    ~TForm_Pedido_Estoque() override;

    void Conectar();             // "Conectar": the store selected in the store grid
    void PesquisarCodigo();      // Enter in "Pesquisa Codigo:"
    void EscolherFaixa();        // double click on an upper row
    void ListarFaixa();          // the search button
    QString Planilha();          // the sheet button: the file written, or empty
    void ExportarParaPedido();   // "Exporta para Pedido"

    db::RecordSet& lojas() { return lojas_; }
    db::RecordSet& reposicao() { return reposicao_; }
    db::RecordSet& encomendas() { return encomendas_; }
    db::ConexaoFilial& conexao() { return *conexao_; }
    QTableView* GradeLojas() const { return gradeLojas_; }
    QTableView* GradeReposicao() const { return gradeRep_; }
    QTableView* GradeEncomendas() const { return gradeEnc_; }
    QLineEdit* E_Codigo() const { return eCodigo_; }
    QLineEdit* E_Inicial() const { return eInicial_; }
    QLineEdit* E_Final() const { return eFinal_; }
    QCheckBox* CheckInicial() const { return ckInicial_; }
    QCheckBox* CheckFinal() const { return ckFinal_; }
    QCheckBox* CheckEncomenda() const { return ckEncomenda_; }
    QLineEdit* E_Obs() const { return eObs_; }

private:
    void recarregar();
    int linhaAtual(QTableView* grade, const db::RecordSet& rs) const;

    db::Connection& principal_;
    std::unique_ptr<db::ConexaoFilial> conexao_;
    db::RecordSet lojas_, reposicao_, encomendas_;
    db::RecordSetModel *modeloRep_, *modeloEnc_;
    QTableView *gradeLojas_, *gradeRep_, *gradeEnc_;
    QLineEdit *eCodigo_, *eInicial_, *eFinal_, *eObs_;
    QCheckBox *ckInicial_, *ckFinal_, *ckEncomenda_;
    QLabel* lbObs_;
};

// "TForm_Cadastro_Filial": the chain's stores; a double click hands the row's CNPJ to `entregar` and closes.
class TForm_Cadastro_Filial : public QDialog {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TForm_Cadastro_Filial"); }
    TForm_Cadastro_Filial(db::Connection& conexao, std::function<void(const QString& cnpj)> entregar,
                          QWidget* parent = nullptr);
    void Escolher();
    db::RecordSet& linhas() { return rs_; }
    QTableView* Grade() const { return grade_; }

private:
    std::function<void(const QString&)> entregar_;
    db::RecordSet rs_;
    QTableView* grade_;
};

}  // namespace orvia::orders
