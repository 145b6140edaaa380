#pragma once
// "Nivel de Estoque por Filial": the current product's stock and price in every store, each store asked at the same
// time from its own thread; the rows keep the store list's order.
#include "db/RecordSet.h"
#include "products/EstoqueFiliais.h"

#include <QDialog>
#include <memory>

class QLabel;
class QTableView;

namespace orvia::db {
class Connection;
}

namespace orvia::products {

class TForm_Nivel_EstFilial : public QDialog {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TForm_Nivel_EstFilial"); }
    // `principal` reads the store list; `codBarras` is the product search's current product.
    TForm_Nivel_EstFilial(db::Connection& principal, QString codBarras, QWidget* parent = nullptr);
    ~TForm_Nivel_EstFilial() override;

    // Starts the walk (the first showing does it; once per opening).
    void Pesquisar();
    bool concluido() const { return concluido_; }
    db::RecordSet& lista() { return lista_; }
    QLabel* Status() const { return status_; }
    QTableView* Grade() const { return grade_; }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    struct Walk;
    void terminar();

    db::Connection& principal_;
    QString codBarras_;
    db::RecordSet lista_;
    QLabel* status_;
    QTableView* grade_;
    std::shared_ptr<Walk> walk_;
    bool iniciado_ = false;
    bool concluido_ = false;
};

}  // namespace orvia::products
