#pragma once
// The grid of the service screens: read-only rows of a record set, sorted by a click on a column
// title, and a row chosen with Enter or a double click.
#include "db/Connection.h"
#include "db/RecordSetModel.h"

#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QTableView>

namespace orvia::services {

class Grade : public QTableView {
    Q_OBJECT
public:
    explicit Grade(db::RecordSet* rs, QWidget* parent = nullptr);

    db::RecordSetModel* modelo() const { return model_; }
    // The shown fields with their titles, in this order.
    void colunas(const QList<QPair<QString, QString>>& camposETitulos);
    // The field is shown as money, "0.00" with the decimal comma.
    void dinheiro(const QString& campo);
    // Back to the rows' own order (after a reload the last title click no longer applies).
    void semOrdem();
    // The current row, or -1 when none is current.
    int linhaAtual() const;
    // Makes a row current and visible (nothing for a bad row).
    void irPara(int linha);

signals:
    void escolhido();      // Enter (with or without a current row) or a double click on a row
    void linhaMudou(int);  // the current row changed (click, arrows, sort)

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    db::RecordSetModel* model_;
};

// Loads the rows of a search of `texto` into the grid and moves to the first one. An empty text says `vazio`,
// no rows say "Nenhum registro encontrado com Descrição : " + the field's text; either way the focus goes back
// to the field and false comes back.
bool pesquisarNaGrade(QWidget* tela, Grade* grade, db::Connection& conexao, db::RecordSet& rs, QLineEdit* campo,
                      const QString& sql, const QString& texto, const QString& vazio);

// "0.00" with the decimal comma; empty for null.
QString textoDinheiro(const db::Value& v);

}  // namespace orvia::services
