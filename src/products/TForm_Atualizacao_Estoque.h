#pragma once
// "Ultimas Atualizações": the products whose stock was updated in a date range.
#include "db/RecordSet.h"

#include <QDialog>

class QDateEdit;
class QTableView;

namespace orvia::db {
class Connection;
}

namespace orvia::products {

class TForm_Atualizacao_Estoque : public QDialog {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TForm_Atualizacao_Estoque"); }
    // Shows the rows the main window read (copied), until a search replaces them.
    TForm_Atualizacao_Estoque(db::Connection& conexao, const db::RecordSet& atualizacoes, QWidget* parent = nullptr);

    void Pesquisar();  // the search button

    db::RecordSet& linhas() { return rs_; }
    QDateEdit* DataInicial() const { return dataI_; }
    QDateEdit* DataFinal() const { return dataF_; }
    QTableView* Grade() const { return grade_; }

private:
    db::Connection& conexao_;
    db::RecordSet rs_;
    QDateEdit *dataI_, *dataF_;
    QTableView* grade_;
};

// Opens the window on the rows given (one at a time).
void abrirAtualizacoes(QWidget* parent, const db::RecordSet& atualizacoes);

}  // namespace orvia::products
