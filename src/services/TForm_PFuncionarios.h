#pragma once
// "Pesquisa Funcionários": finds employees by name or CPF to pick the mechanic of a service line.
#include "db/RecordSet.h"
#include "services/Pesquisas.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;

namespace orvia::db {
class Connection;
}

namespace orvia::services {

class Grade;

class TForm_PFuncionarios : public QDialog {
    Q_OBJECT
public:
    TForm_PFuncionarios(db::Connection& conexao, Solicitante quem, QWidget* parent = nullptr);

    Solicitante solicitante() const { return quem_; }
    QLineEdit* E_Nome() const { return nome_; }
    QLineEdit* E_CPF() const { return cpf_; }
    Grade* DBGrid1() const { return grade_; }
    const db::RecordSet& SQLD_Funcionarios() const { return rs_; }

    const std::optional<FuncionarioEscolhido>& escolha() const { return escolha_; }

    void PesquisarNome();  // Enter in "Nome F1:"
    void PesquisarCPF();   // Enter in "CPF   F2:"
    void Escolher();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // One search field at a time is shown.
    void mostrarCampo(bool nome);
    void pesquisar(QLineEdit* campo, const QString& sql, const QString& vazio);

    db::Connection& conexao_;
    Solicitante quem_;
    db::RecordSet rs_;
    QLabel* lbNome_;
    QLineEdit* nome_;
    QLabel* lbCpf_;
    QLineEdit* cpf_;
    Grade* grade_;
    std::optional<FuncionarioEscolhido> escolha_;
};

}  // namespace orvia::services
