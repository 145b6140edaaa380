#pragma once
// "Pesquisa Tipos de Serviços:": finds service types by description or stock code and hands the
// chosen one to the screen that asked.
#include "db/RecordSet.h"
#include "services/Pesquisas.h"

#include <QDialog>
#include <optional>

class QLineEdit;

namespace orvia::db {
class Connection;
}

namespace orvia::services {

class Grade;

class TForm_PTServico : public QDialog {
    Q_OBJECT
public:
    TForm_PTServico(db::Connection& conexao, Solicitante quem, QWidget* parent = nullptr);

    Solicitante solicitante() const { return quem_; }
    QLineEdit* E_Codigo() const { return codigo_; }
    QLineEdit* E_Descricao() const { return descricao_; }
    Grade* DBGrid1() const { return grade_; }
    const db::RecordSet& SQLD_PTServico() const { return rs_; }

    // The row chosen, once the screen has closed with one.
    const std::optional<TipoServicoEscolhido>& escolha() const { return escolha_; }

    void PesquisarCodigo();     // Enter in "Codigo  F1:"
    void PesquisarDescricao();  // Enter in "Descrição  F2:"
    void Escolher();            // Enter or double click in the grid

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pesquisar(QLineEdit* campo, const QString& sql, const QString& parametro);

    db::Connection& conexao_;
    Solicitante quem_;
    db::RecordSet rs_;
    QLineEdit* codigo_;
    QLineEdit* descricao_;
    Grade* grade_;
    std::optional<TipoServicoEscolhido> escolha_;
};

}  // namespace orvia::services
