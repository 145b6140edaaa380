#pragma once
// "Tipo Serviço": the register of the service types the store sells, with their price, cost and ISS rate.
#include "db/Params.h"
#include "db/RecordSet.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace orvia::db {
class Connection;
}

namespace orvia::services {

class Grade;

class TForm_TServico : public QDialog {
    Q_OBJECT
public:
    // Lists every service type; a failure to read them is thrown to the opener.
    explicit TForm_TServico(db::Connection& conexao, QWidget* parent = nullptr);

    QLineEdit* DBE_COD_SERVICO() const { return codigo_; }
    QLineEdit* DBE_DESCRICAO_SERVICO() const { return descricao_; }
    QLineEdit* DBE_CUSTO_SERVICO() const { return custo_; }
    QLineEdit* DBE_VALOR() const { return valor_; }
    QLineEdit* DBE_SERV_ALIQUOTA() const { return aliquota_; }
    QLineEdit* E_Pesquisa() const { return pesquisa_; }
    Grade* DBGrid1() const { return grade_; }
    QPushButton* SpInserir() const { return inserir_; }
    QPushButton* SpAlterar() const { return alterar_; }
    QPushButton* SpCancelar() const { return cancelar_; }
    QPushButton* SpSalvar() const { return salvar_; }
    QPushButton* SpExcluir() const { return excluir_; }
    QPushButton* SpListar() const { return listar_; }
    QPushButton* SpImprimir() const { return imprimir_; }
    const db::RecordSet& CDS_TServico() const { return rs_; }

    void Inserir();
    void Alterar();
    void Cancelar();
    void Salvar();
    void Excluir();
    void ListarTodos();
    void Imprimir();
    void Pesquisar();  // Enter in "Pesquisa Descrição F4"

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Habilita();    // browsing
    void Desabilita();  // inserting, editing or deleting
    void mostrarRegistro();
    void gravarCampos();
    void irParaAtual();
    void carregar(const QString& sql, const db::Params& params = {});

    db::Connection& conexao_;
    db::RecordSet rs_;
    QLineEdit* codigo_;
    QLineEdit* descricao_;
    QLineEdit* custo_;
    QLineEdit* valor_;
    QLineEdit* aliquota_;
    QLineEdit* pesquisa_;
    Grade* grade_;
    QPushButton* inserir_;
    QPushButton* alterar_;
    QPushButton* cancelar_;
    QPushButton* salvar_;
    QPushButton* excluir_;
    QPushButton* listar_;
    QPushButton* imprimir_;
    QPushButton* sair_;
    QList<QPushButton*> navegacao_;
};

}  // namespace orvia::services
