#pragma once
// "Entre com Usuário e número da conta": the administrator's door to the invoice layout editors. The user "ADM"
// with the administrator code shows "Mod1" ("Configura Nota") and "Mod2" ("Configura Nota de Produtos e
// Serviços"). The code is checked against the salted hash the store database keeps; until the store sets one with
// the database tool, the editors stay locked.
#include "db/Connection.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvia::notas {

class TForm_Usuariopdv : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Usuariopdv(db::Connection& conexao, QWidget* parent = nullptr);

    // Opens the dialog once at a time from the main window's "Config".
    static void abrir(QWidget* parent);

    // Enter in the password field.
    void Verificar();
    void Mod1();
    void Mod2();

    QLineEdit* Usuario() const { return usuario_; }
    QLineEdit* Senha() const { return senha_; }
    QPushButton* BotaoMod1() const { return mod1_; }
    QPushButton* BotaoMod2() const { return mod2_; }
    QLabel* AvisoBloqueio() const { return bloqueio_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    db::Connection& c_;
    QLineEdit* usuario_ = nullptr;
    QLineEdit* senha_ = nullptr;
    QPushButton* mod1_ = nullptr;
    QPushButton* mod2_ = nullptr;
    QLabel* bloqueio_ = nullptr;
};

}  // namespace orvia::notas
