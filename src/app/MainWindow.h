#pragma once
// The main window "DAV Pedido/Orçamento ": the user's home for the whole run.
#include "db/RecordSet.h"
#include "ui/Session.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QStatusBar;
class QTableView;
class QTimer;
class QFrame;
class QMenuBar;

namespace orvia::db {
class TDM;
class RecordSetModel;
}  // namespace orvia::db

namespace orvia::app {

using db::TDM;
using ui::Session;

class TForm_Principal : public QDialog {
    Q_OBJECT
public:
    TForm_Principal(TDM& dm, const Session& session, QWidget* parent = nullptr);
    ~TForm_Principal() override;

    Session& sessao() { return session_; }
    const Session& sessao() const { return session_; }

    // Showing: clock, birthdays, messages, stock updates, agenda, status bar. Any failure shows
    // "Erro ao finalizar conexão!!" and ends the program. Runs once, when the window first shows.
    bool Mostrar();

    // The status bar's text for a session and a date.
    static QString textoStatus(const Session& session, const QDate& hoje);

    // Commands.
    void SpClienteClick();
    void SpPedidoClick();
    void SpNotaFiscalClick();
    void SpPasswordClick();
    void WhatsAppClick();
    void CorTelaClick();
    void ServicosClick();

    // What the commands open; the subsystems register their screens here as they land, tests watch them.
    struct Aberturas {
        std::function<void(QWidget*)> cadastroClientes;
        std::function<void(QWidget*)> balcao;
        std::function<void(QWidget*)> notasSaida;
        std::function<void(const QString& url)> abrirEndereco;
        std::function<void(const db::RecordSet& mensagens)> mensagensDoDia;
        std::function<void(const db::RecordSet& atualizacoes)> ultimasAtualizacoes;
        // Messaging and charts: "Agenda", "Email", "Internet", "Intranet", "Mapa Roteiro", "Graf Vendedor".
        std::function<void(QWidget*)> agenda, email, internet, intranet, mapa, grafico;
        // "Config": the administrator dialog of the invoice layout editors.
        std::function<void(QWidget*)> configNota;
        // Orders: "Orçamento", "Pedidos Reservados" (A116), "Conferir Pedido" (A119).
        std::function<void(QWidget*)> pedidoOrc, pedidosReservados, conferePedido;
        std::function<void(QWidget*)> etiquetas;  // "Etiqueta" > "Etiqueta Gera codigo EAN"
        // "Controle de Serviços" (right A46).
        std::function<void(QWidget*)> servicos;
    };
    static Aberturas& aberturas();

    // How the program ends (blocked user, failed showing); tests observe it.
    void setEncerrar(std::function<void()> encerrar) { encerrar_ = std::move(encerrar); }

    QStatusBar* StatusBar() const { return status_; }
    QLabel* LbPassword() const { return lbPassword_; }
    QPushButton* SpPassword() const { return spPassword_; }
    QFrame* PainelAniversario() const { return painelAniversario_; }
    QLabel* LbCompromissos() const { return lbQtdCompromissos_; }
    QFrame* PainelBotoes() const { return painelBotoes_; }
    const db::RecordSet& aniversariantes() const { return aniversario_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void mostrarIndicadorFrase(bool ativo);
    void pintarPainel(const QColor& cor);
    QPushButton* botao(const QString& texto, const QString& nome, void (TForm_Principal::*acao)());

    TDM& dm_;
    Session session_;
    bool mostrado_ = false;
    QString watsapp_;
    QFrame* painelBotoes_;
    QStatusBar* status_;
    QLabel* relogio_;
    QLabel* logo_;
    QLabel* lbPassword_;
    QLabel* imgPassword_;
    QPushButton* spPassword_;
    QFrame* painelAniversario_;
    QTableView* gradeAniversario_;
    QList<QWidget*> agenda_;
    QLabel* lbQtdCompromissos_;
    QLabel* lbUsuarioAgenda_;
    QTimer* timer_;
    db::RecordSet aniversario_;
    db::RecordSetModel* modeloAniversario_ = nullptr;
    std::function<void()> encerrar_;
};

// The workstation's first non-loopback IPv4 address.
QString enderecoIpLocal();

// The colour of a decimal colour number as the stores' settings keep it (blue, green, red from the high byte down).
QColor corDeNumero(qlonglong numero);
qlonglong numeroDeCor(const QColor& cor);

// The messaging address with the web scheme added when it has none.
QString enderecoWeb(const QString& endereco);

}  // namespace orvia::app
