#pragma once
// "Pesquisa de Fornecedores": finds a supplier by name, trade name, phone, CNPJ or code and hands its CNPJ back.
#include "db/RecordSet.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QTableView;

namespace orvia::db {
class Connection;
class RecordSetModel;
}  // namespace orvia::db

namespace orvia::products {

class TForm_PFornecedor : public QDialog {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TForm_PFornecedor"); }
    enum Campo { Nome, Fantasia, Telefone, Cnpj, Codigo, kCampos };

    // `entregar` receives the chosen supplier's CNPJ (the product search's supplier field).
    TForm_PFornecedor(db::Connection& conexao, std::function<void(const QString& cnpj)> entregar,
                      QWidget* parent = nullptr);

    void Pesquisar(Campo campo);  // Enter in a field
    void Escolher();              // double click or a key in the grid

    QLineEdit* campo(Campo c) const { return campos_[c]; }
    QTableView* Grade() const { return grade_; }
    db::RecordSet& linhas() { return rs_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    db::Connection& conexao_;
    std::function<void(const QString&)> entregar_;
    db::RecordSet rs_;
    db::RecordSetModel* modelo_;
    QLineEdit* campos_[kCampos] = {};
    QTableView* grade_;
};

}  // namespace orvia::products
