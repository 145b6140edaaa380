#pragma once
// "Pesquisa de Bancos": the banks by code or by whole name; a double click hands the code to the open duplicata
// screen's "Nº Banco/ Cobrador".
#include "db/RecordSet.h"

#include <QDialog>

class QLineEdit;

namespace orvia::db {
class Connection;
}
namespace orvia::services {
class Grade;
}

namespace orvia::recebiveis {

class TForm_PBanco : public QDialog {
    Q_OBJECT
public:
    explicit TForm_PBanco(db::Connection& conexao, QWidget* parent = nullptr);

    // Once at a time; "Erro ao tentar exibir o formulário!!" when it cannot be shown.
    static void abrir(QWidget* parent);

    void PesquisarCodigo();  // Enter in "Codigo  F1:"
    void PesquisarNome();    // Enter in "Nome Banco F2:"
    void Escolher();         // double click on a row

    QLineEdit* E_Codigo() const { return codigo_; }
    QLineEdit* E_Nome() const { return nome_; }
    services::Grade* DBGrid1() const { return grade_; }
    const db::RecordSet& Bancos() const { return rs_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void pesquisar(QLineEdit* campo, const QString& filtro, const QString& vazio);

    db::Connection& c_;
    db::RecordSet rs_;
    QLineEdit* codigo_;
    QLineEdit* nome_;
    services::Grade* grade_;
    bool carregado_ = false;
};

}  // namespace orvia::recebiveis
