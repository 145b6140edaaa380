#pragma once
// The login screen "PRE_VENDA": the application's main form until a user is in.
#include "ui/Session.h"

#include <QCoreApplication>
#include <QWidget>
#include <functional>

class QLineEdit;
class QLabel;
class QPushButton;

namespace orvia::db {
class TDM;
}

namespace orvia::app {

using db::TDM;
using ui::Session;

class TForm_Login : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Login(TDM& dm, QWidget* parent = nullptr);

    // What a successful login does with the user's session; by default it shows the main window
    // modally and ends the program when it closes.
    void setAoEntrar(std::function<void(const Session&)> aoEntrar) { aoEntrar_ = std::move(aoEntrar); }
    // What closing the screen does; by default it ends the program.
    void setAoFechar(std::function<void()> aoFechar) { aoFechar_ = std::move(aoFechar); }

    QLineEdit* E_Usuario() const { return usuario_; }
    QLineEdit* E_Senha() const { return senha_; }
    QLabel* Imagem() const { return imagem_; }
    QPushButton* SpSair() const { return sair_; }

    // A login attempt with what the fields hold.
    void Entrar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TDM& dm_;
    QLineEdit* usuario_;
    QLineEdit* senha_;
    QLabel* imagem_;
    QPushButton* sair_;
    std::function<void(const Session&)> aoEntrar_;
    std::function<void()> aoFechar_ = [] { QCoreApplication::exit(0); };
};

}  // namespace orvia::app
