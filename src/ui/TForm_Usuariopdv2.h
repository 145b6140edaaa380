#pragma once
// The release dialog: a user with the right to do so lifts a block, by typing his name and password, by an
// answer to a remote request (counter only) or by his badge (order checking and charts). The dialog only says
// who released; what a release changes is the business of the screen that asked for it.
#include "core/Decimal.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace orvia::ui {

enum class Solicitante { Balcao, PesquisaCliente, ConferenciaPedido, Grafico };

struct PedidoLiberacao {
    Solicitante quem = Solicitante::Balcao;
    QString vendedor;  // counter: salesperson of the DAV
    Decimal valor{0, 2};  // counter: DAV total
    QString cpfCnpj;   // counter: customer
    QString nome;
    QString motivo;    // shown in "Motivo do Bloqueio"
    QString idSenha;   // counter: release request id
    bool focoNoMotivo = false;
    bool cracha = false;  // order checking and charts: "Motivo do Bloqueio" reads a badge
};

struct Liberacao {
    bool liberado = false;
    QString usuario;
};

class TForm_Usuariopdv2 : public QDialog {
    Q_OBJECT
public:
    // Timer periods in milliseconds; tests shorten them.
    struct Intervalos {
        int consulta = 10000;    // remote answer (counter)
        int conferencia = 3000;  // typed name and 4-character password checked without Enter
        int cracha = 1000;       // incomplete badge cleared after kTicksCracha periods
    };
    static constexpr int kTicksCracha = 5;
    static void definirIntervalos(const Intervalos& intervalos);
    static Intervalos intervalos();

    explicit TForm_Usuariopdv2(const PedidoLiberacao& pedido, QWidget* parent = nullptr);

    // Modal, one at a time; not released when the dialog was already open or could not be shown.
    static Liberacao liberar(const PedidoLiberacao& pedido, QWidget* parent);

    const Liberacao& resultado() const { return resultado_; }
    bool modoCracha() const { return modoCracha_; }

public slots:
    void Verificar();            // Enter in the password, click on the picture
    void ConsultarAprovacao();   // one poll for a manager's approval
    void ConferirDigitado();     // one period of the typed-pair timer
    void LerCracha();            // Enter in "Motivo do Bloqueio"
    void LimparCrachaIncompleto();  // one period of the badge timer

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void verificar(bool automatico);
    void liberarPara(const QString& usuario);
    void registrarPedido();
    void encerrarPedido();

    PedidoLiberacao pedido_;
    Liberacao resultado_;
    bool modoCracha_ = false;
    bool mostrado_ = false;
    bool pedidoAberto_ = false;  // the counter's request row exists and is not closed yet
    bool verificando_ = false;   // a message box of a check is on screen; timers wait
    bool recusado_ = false;      // the pair on screen was refused; only a change makes the timer try again
    int ticksCracha_ = 0;

    QLineEdit* usuario_ = nullptr;
    QLineEdit* senha_ = nullptr;
    QLineEdit* motivo_ = nullptr;
    QLabel* imagem_ = nullptr;
    QPushButton* sair_ = nullptr;
    QTimer* consulta_ = nullptr;
    QTimer* conferencia_ = nullptr;
    QTimer* cracha_ = nullptr;
};

}  // namespace orvia::ui
