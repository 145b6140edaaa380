#pragma once
// "Pesquisa Funcionarios Vendedores.": the users listed as salespeople, one of whom the asking screen
// writes on its documents.
#include "db/RecordSet.h"
#include "services/Pesquisas.h"

#include <QColor>
#include <QDialog>
#include <optional>

namespace orvia::db {
class Connection;
}

namespace orvia::services {

class Grade;

class TForm_PesqFuncionario : public QDialog {
    Q_OBJECT
public:
    TForm_PesqFuncionario(db::Connection& conexao, Solicitante quem, QWidget* parent = nullptr);

    Solicitante solicitante() const { return quem_; }
    Grade* DBGrid1() const { return grade_; }
    const db::RecordSet& SQLD_Vendedores() const { return rs_; }

    const std::optional<VendedorEscolhido>& escolha() const { return escolha_; }

    // Lists the salespeople (done when the screen is first shown).
    void Listar();
    void Escolher();

    // Background of the rows with an odd record number (the first, the third...).
    static QColor corLinhaImpar();

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Connection& conexao_;
    Solicitante quem_;
    db::RecordSet rs_;
    Grade* grade_;
    bool listado_ = false;
    std::optional<VendedorEscolhido> escolha_;
};

}  // namespace orvia::services
