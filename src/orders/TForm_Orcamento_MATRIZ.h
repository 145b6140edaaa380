#pragma once
// "Envio orçamento Matriz": the counter's work list stored as a quote in the head office's database, numbered there.
#include "counter/GravacaoDav.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;

namespace orvia::counter {
class TFormBalcao_Orca;
}
namespace orvia::db {
class ConexaoFilial;
class Connection;
}  // namespace orvia::db

namespace orvia::orders {

class TForm_Orcamento_MATRIZ : public QDialog {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TForm_Orcamento_MATRIZ"); }
    TForm_Orcamento_MATRIZ(db::Connection& principal, counter::TFormBalcao_Orca& balcao, QWidget* parent = nullptr);
    ~TForm_Orcamento_MATRIZ() override;

    void Enviar();  // "Envio do orçamento Matriz"
    QLineEdit* E_Numero() const { return numero_; }
    QPushButton* SpEnviar() const { return enviar_; }

    static void definirAntesDoPasso(counter::AntesDoPasso antes);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    db::Connection& principal_;
    counter::TFormBalcao_Orca& balcao_;
    std::unique_ptr<db::ConexaoFilial> conexao_;
    QLineEdit* numero_;
    QPushButton* enviar_;
    bool enviando_ = false;
};

// Makes the counter's "Orçamento Matriz" and "Pedido de Compra Filiais" and the quote printing screen's store
// button and "Mult Loja" open their screens.
void instalarEnvioLojas();

}  // namespace orvia::orders
