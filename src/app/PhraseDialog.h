#pragma once
// "Frase de Segurança": asks the security phrase that unlocks the privileged commands.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace orvia::ui {
class Session;
}

namespace orvia::app {

using ui::Session;

class TForm_Frase : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Frase(Session& session, QWidget* parent = nullptr);
    QLineEdit* E_Frase() const { return frase_; }

private:
    void Confirma();
    void Cancela();
    void keyPressEvent(QKeyEvent* event) override;

    Session& session_;
    QLineEdit* frase_;
    QPushButton* confirma_;
    QPushButton* cancela_;
};

}  // namespace orvia::app
