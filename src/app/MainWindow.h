#pragma once
// The main window "DAV Pedido/Orçamento ": the user's home for the whole run.
#include "app/Session.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QStatusBar;
class QTimer;

namespace orvia::app {

class TDM;

class TForm_Principal : public QDialog {
    Q_OBJECT
public:
    TForm_Principal(TDM& dm, const Session& session, QWidget* parent = nullptr);

    Session& sessao() { return session_; }
    const Session& sessao() const { return session_; }

    QStatusBar* StatusBar() const { return status_; }
    QLabel* LbPassword() const { return lbPassword_; }
    QPushButton* SpPassword() const { return spPassword_; }

    // The status bar's text for a session and a date.
    static QString textoStatus(const Session& session, const QDate& hoje);

    // "Password": the security-phrase dialog loop.
    void SpPasswordClick();

    // How the program ends after a blocked user; tests observe it.
    void setEncerrar(std::function<void()> encerrar) { encerrar_ = std::move(encerrar); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void mostrarIndicadorFrase(bool ativo);

    TDM& dm_;
    Session session_;
    QStatusBar* status_;
    QLabel* relogio_;
    QLabel* lbPassword_;
    QLabel* imgPassword_;
    QPushButton* spPassword_;
    QTimer* timer_;
    std::function<void()> encerrar_;
};

// The workstation's first non-loopback IPv4 address.
QString enderecoIpLocal();

}  // namespace orvia::app
