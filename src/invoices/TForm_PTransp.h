#pragma once
// "Pesquisa Transportadodoras": finds carriers by name, trade name, telephone, CPF/CNPJ or code; the row chosen
// (Enter or a double click) is copied onto the open invoice's carrier columns.
#include "db/RecordSet.h"

#include <QDialog>

class QLineEdit;

namespace orvia::db {
class Connection;
}
namespace orvia::services {
class Grade;
}

namespace orvia::notas {

class ReceptorTransportadora;

class TForm_PTransp : public QDialog {
    Q_OBJECT
public:
    // The grid starts empty. `nota` is the open invoice screen or nullptr.
    TForm_PTransp(db::Connection& conexao, ReceptorTransportadora* nota, QWidget* parent = nullptr);

    QLineEdit* E_Nome() const { return nome_; }
    QLineEdit* E_Fantasia() const { return fantasia_; }
    QLineEdit* E_Telefone() const { return telefone_; }
    QLineEdit* E_CpfCnpj() const { return cpfCnpj_; }
    QLineEdit* E_Codigo() const { return codigo_; }
    services::Grade* DBGrid1() const { return grade_; }
    const db::RecordSet& SQLD_Transp() const { return rs_; }

    void PesquisarNome();      // "Nome/ Razão social F1:"
    void PesquisarFantasia();  // "Apelido/Fantasia F2:"
    void PesquisarTelefone();  // "Telefone F3:"
    void PesquisarCpfCnpj();   // "CPF/CNPJ F4:"
    void PesquisarCodigo();    // "Codigo F5:"
    void Escolher();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pesquisar(QLineEdit* campo, const QString& filtro, const QString& vazio, bool numero = false);

    db::Connection& conexao_;
    ReceptorTransportadora* nota_;
    db::RecordSet rs_;
    QLineEdit* nome_;
    QLineEdit* fantasia_;
    QLineEdit* telefone_;
    QLineEdit* cpfCnpj_;
    QLineEdit* codigo_;
    services::Grade* grade_;
};

// Opens the carrier search (once at a time; "Erro ao tentar exibir o formulário!!" when it cannot be shown).
void abrirTransportadoras(db::Connection& conexao, ReceptorTransportadora* nota, QWidget* parent);

}  // namespace orvia::notas
