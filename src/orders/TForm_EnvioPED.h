#pragma once
// "Envio": the DAV loaded in the quote printing screen exported as a new order, with its duplicata instalments, to
// the central database named in IPX.Ini.
#include "counter/GravacaoDav.h"

#include <QDialog>
#include <memory>

class QProgressBar;
class QPushButton;

namespace orvia::db {
class ConexaoFilial;
class RecordSet;
}  // namespace orvia::db

namespace orvia::orders {

class TForm_EnvioPED : public QDialog {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TForm_EnvioPED"); }
    // `dav` and `parcelas` are the quote printing screen's loaded DAV and instalments; `origem` its number.
    TForm_EnvioPED(const db::RecordSet& dav, const db::RecordSet& parcelas, QString origem, QWidget* parent = nullptr);
    ~TForm_EnvioPED() override;

    void Enviar();  // "Enviar", or Enter anywhere
    bool enviando() const { return enviando_; }
    QString ultimoNumero() const { return numero_; }
    QPushButton* SpEnviar() const { return enviar_; }
    QProgressBar* Barra() const { return barra_; }

    // A test's hook run before each step of the send (see enviarPedido).
    static void definirAntesDoPasso(counter::AntesDoPasso antes);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void terminar(bool reabilitar);

    const db::RecordSet& dav_;
    const db::RecordSet& parcelas_;
    QString origem_;
    QString banco_;
    std::unique_ptr<db::ConexaoFilial> conexao_;
    QPushButton* enviar_;
    QProgressBar* barra_;
    bool enviando_ = false;
    QString numero_;
};

}  // namespace orvia::orders
