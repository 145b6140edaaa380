#pragma once
// Desk calculator opened from the counter with the End key. The engine knows nothing of widgets so the
// arithmetic can be checked key by key; the dialog only turns buttons and typing into keys.
#include <QDialog>
#include <QString>

class QLineEdit;

namespace orvia::ui {

class MotorCalculadora {
public:
    enum class Tecla {
        D0, D1, D2, D3, D4, D5, D6, D7, D8, D9,
        Virgula, Soma, Subtrai, Multiplica, Divide, Igual, Porcento,
        Limpa,          // C: everything, including an error
        LimpaEntrada,   // CE: only the number being typed
        Apaga,          // backspace
        TrocaSinal,
    };

    // A floating decimal (m * 10^e) kept to 18 significant digits, so 0,1 + 0,2 is exactly 0,3.
    struct Numero {
        __int128 m = 0;
        int e = 0;
    };

    void pressionar(Tecla tecla);
    // Characters a keyboard sends: digits, ',' or '.', + - * / x, '=' and '%'. False when not a key here.
    bool digitar(QChar c);

    QString visor() const;
    // The shown value without thousands dots ("1234,5"), for pasting elsewhere; empty after an error.
    QString valorTexto() const;
    bool emErro() const { return erro_; }

private:
    enum class Op { Nenhuma, Soma, Subtrai, Multiplica, Divide };

    void digito(int d);
    void virgula();
    void operador(Op op);
    void igual();
    void porcento();
    void limpar();
    void limparEntrada();
    void apagar();
    void trocarSinal();

    Numero atual() const;
    void mostrar(const Numero& n);  // a computed value becomes the shown one, or an error
    // False (and the error shown) on a division by zero.
    bool aplicar(Op op, const Numero& a, const Numero& b, Numero& resultado);

    Numero valor_{};          // shown value when not typing
    QString entrada_;         // digits and comma as typed, without sign
    bool negativo_ = false;   // sign of the entry being typed
    bool digitando_ = false;
    bool operandoNovo_ = false;  // a number was entered after the pending operator
    Numero acumulador_{};
    Op pendente_ = Op::Nenhuma;
    Op ultimaOp_ = Op::Nenhuma;  // what a repeated "=" does again
    Numero ultimoOperando_{};
    bool erro_ = false;
};

class CalculadoraMesa : public QDialog {
    Q_OBJECT
public:
    explicit CalculadoraMesa(QWidget* parent = nullptr);

    // Modal, through the screen host: one calculator at a time.
    static void abrir(QWidget* parent);

    const MotorCalculadora& motor() const { return motor_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pressionar(MotorCalculadora::Tecla tecla);
    void copiar();

    MotorCalculadora motor_;
    QLineEdit* visor_ = nullptr;
};

}  // namespace orvia::ui
