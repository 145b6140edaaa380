#pragma once
// "CFOPS": the store's table of fiscal operation codes. Kept here (new, edit, delete) and searched by code or
// description; a row chosen while the invoice screen is open becomes the note's CFOP and nature of operation.
#include "db/RecordSet.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace orvia::db {
class Connection;
}
namespace orvia::services {
class Grade;
}

namespace orvia::notas {

class ReceptorCfop;

class TForm_CFOPS : public QDialog {
    Q_OBJECT
public:
    // Lists every CFOP; a failure to read them is thrown to the opener. `nota` is the open invoice screen or
    // nullptr.
    TForm_CFOPS(db::Connection& conexao, ReceptorCfop* nota, QWidget* parent = nullptr);

    QLineEdit* DBE_CF_CODIGO_TRIB() const { return codigo_; }
    QLineEdit* DBE_CF_DESCRICAO() const { return descricao_; }
    QLineEdit* E_Codigo() const { return pesqCodigo_; }
    QLineEdit* E_Descricao() const { return pesqDescricao_; }
    services::Grade* DBGrid1() const { return grade_; }
    QPushButton* SpNovo() const { return novo_; }
    QPushButton* SpAlterar() const { return alterar_; }
    QPushButton* SpCancelar() const { return cancelar_; }
    QPushButton* SpSalvar() const { return salvar_; }
    QPushButton* SpExcluir() const { return excluir_; }
    const db::RecordSet& CDS_CFOP() const { return rs_; }

    void Novo();
    void Alterar();
    void Cancelar();
    void Salvar();
    void Excluir();
    void PesquisarCodigo();     // Enter in "Codigo CFOP F1:"
    void PesquisarDescricao();  // Enter in "Descrição F2:"
    void Escolher();            // double click or a key typed in the grid

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Habilita();
    void Desabilita();
    void mostrarRegistro();
    void irParaAtual();
    void pesquisar(QLineEdit* campo, const QString& filtro);

    db::Connection& conexao_;
    ReceptorCfop* nota_;
    db::RecordSet rs_;
    QLineEdit* codigo_;
    QLineEdit* descricao_;
    QLineEdit* pesqCodigo_;
    QLineEdit* pesqDescricao_;
    services::Grade* grade_;
    QPushButton* novo_;
    QPushButton* alterar_;
    QPushButton* cancelar_;
    QPushButton* salvar_;
    QPushButton* excluir_;
    QPushButton* sair_;
    QList<QPushButton*> navegacao_;
};

// Opens the CFOP list (once at a time; "Erro ao tentar exibir o formulário CFOPS!!" when it cannot be shown).
void abrirCfops(db::Connection& conexao, ReceptorCfop* nota, QWidget* parent);

}  // namespace orvia::notas
