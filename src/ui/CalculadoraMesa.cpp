/*
 * A desk calculator dialog and its engine. Numbers are a decimal mantissa `m` (an __int128) with a
 * power-of-ten exponent `e`, kept at 18 significant digits with trailing zeros moved into the
 * exponent. MotorCalculadora keeps the number being typed as text (entrada_, negativo_,
 * digitando_), a pending operator with its accumulator, and the last operation and operand so that
 * "=" can repeat. It also has an error state that only C leaves. The dialog turns button clicks
 * and key presses into engine keys and redraws the display from visor() after each one; the
 * display groups thousands with "." and writes decimals after ",".
 */
#include "CalculadoraMesa.h"

#include "ui/ScreenHost.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvia::ui {

namespace {

using Numero = MotorCalculadora::Numero;
using Int = __int128;

// Two 18-digit mantissas multiply to under 10^36, which still fits in an __int128 (about 1.7 ×
// 10^38).
constexpr int kDigitos = 18;          // significant digits kept between operations
constexpr int kDecimaisVisor = 10;
// Counts integer digits of the shown value; mostrar() turns anything longer into the error state.
constexpr int kInteirosVisor = 15;    // beyond this the result is an error, as on a paper-roll machine
// Digits accepted while typing a number, integer and decimal digits together.
constexpr int kDigitosEntrada = 15;

// Fits an __int128 only up to n = 38; reduzir() never asks for more.
Int potencia10(int n) {
    Int p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

Int absoluto(Int v) { return v < 0 ? -v : v; }

// Zero has 0 digits, which normalizar() relies on to leave a zero mantissa alone.
int contarDigitos(Int v) {
    v = absoluto(v);
    int n = 0;
    while (v > 0) {
        v /= 10;
        ++n;
    }
    return n;
}

// Integer division rounded half away from zero.
Int dividirArredondando(Int a, Int d) {
    // C++ truncates toward zero, so the remainder carries the dividend's sign. 7/2 gives q 3, r 1,
    // and 2 ≥ 2 makes it 4; -7/2 gives q -3, r -1, and becomes -4.
    Int q = a / d;
    const Int r = a % d;
    if (absoluto(r) * 2 >= absoluto(d)) q += ((a < 0) != (d < 0)) ? -1 : 1;
    return q;
}

// Drops digits by a power of ten; past what an __int128 can hold the number is simply below precision.
Int reduzir(Int m, int casas) { return casas > 38 ? 0 : dividirArredondando(m, potencia10(casas)); }

Numero normalizar(Numero n) {
    // Zero returns early: 0 % 10 is 0, so the loop below would never end on it.
    if (n.m == 0) return {};
    // A 20-digit mantissa has an excess of 2: it is divided by 100 with rounding and the exponent
    // goes up by 2, so the value keeps its size.
    const int excesso = contarDigitos(n.m) - kDigitos;
    if (excesso > 0) {
        n.m = reduzir(n.m, excesso);
        n.e += excesso;
    }
    // For example, nineteen 9s reduced by one digit round up to 10^18; stripping its zeros leaves
    // m 1 with e raised by 18.
    while (n.m % 10 == 0) {  // also absorbs a carry that rounded up to 10^18
        n.m /= 10;
        ++n.e;
    }
    return n;
}

Numero somar(Numero a, Numero b) {
    // A zero operand returns the other as it is, which skips aligning exponents.
    if (a.m == 0) return b;
    if (b.m == 0) return a;
    // References into the local copies, so scaling alto changes only this call's copy.
    Numero& alto = a.e >= b.e ? a : b;
    Numero& baixo = a.e >= b.e ? b : a;
    const int diferenca = alto.e - baixo.e;
    // Line both up on one exponent, scaling the larger up as far as 37 digits; whatever of the smaller
    // lies below that is far beyond the 18 digits kept.
    const int folga = 37 - contarDigitos(alto.m);
    if (diferenca <= folga) {
        alto.m *= potencia10(diferenca);
        return normalizar({alto.m + baixo.m, baixo.e});
    }
    // The gap is too wide: alto is raised by the full slack, and baixo is rounded down by the rest
    // of the gap so both share exponent alto.e − folga.
    alto.m *= potencia10(folga);
    return normalizar({alto.m + reduzir(baixo.m, diferenca - folga), alto.e - folga});
}

// Relies on both mantissas having at most 18 digits, as normalizar() and the 15-digit entry
// ensure, so the product cannot overflow.
Numero multiplicar(const Numero& a, const Numero& b) { return normalizar({a.m * b.m, a.e + b.e}); }

// The divisor must not be zero.
Numero dividir(Numero a, const Numero& b) {
    if (a.m == 0) return {};
    // The dividend is scaled to 37 digits so the quotient keeps enough of them. 1/3 becomes 10^36
    // / 3, that is 36 threes at e -36, which normalizes to 18 threes at e -18.
    const int k = 37 - contarDigitos(a.m);
    return normalizar({dividirArredondando(a.m * potencia10(k), b.m), a.e - k - b.e});
}

Numero negar(Numero n) { return {-n.m, n.e}; }

// The shown form: at most 10 decimals, rounded.
Numero paraVisor(Numero n) {
    // 0.123456789012 (m 123456789012, e -12) is reduced by two digits to 1234567890 at e -10.
    if (n.e < -kDecimaisVisor) {
        n.m = reduzir(n.m, -kDecimaisVisor - n.e);
        n.e = -kDecimaisVisor;
    }
    // A value that rounds away entirely at 10 decimals is shown as a plain zero.
    return n.m == 0 ? Numero{} : n;
}

QString agrupar(const QString& inteiros) {
    QString r;
    for (int i = 0; i < inteiros.size(); ++i) {
        // A dot goes before each position where a multiple of three digits remains: "1234567"
        // becomes "1.234.567".
        if (i > 0 && (inteiros.size() - i) % 3 == 0) r += QLatin1Char('.');
        r += inteiros.at(i);
    }
    return r;
}

QString formatar(const Numero& valor, bool milhares) {
    const Numero n = paraVisor(valor);
    QString digitos;
    // The digits come from the absolute mantissa, last digit first; the sign is added at the end,
    // and zero becomes "0".
    for (Int v = absoluto(n.m); v > 0; v /= 10) digitos.prepend(QChar(u'0' + int(v % 10)));
    if (digitos.isEmpty()) digitos = QStringLiteral("0");
    QString inteiros;
    QString decimais;
    if (n.e >= 0) {
        inteiros = digitos + QString(n.e, u'0');
    } else {
        const int casas = -n.e;
        // The digits are left-padded so at least one integer digit remains: m 5 at e -3 becomes
        // "0005", which splits into "0" and "005", shown as 0,005.
        if (digitos.size() <= casas) digitos = QString(casas - digitos.size() + 1, u'0') + digitos;
        inteiros = digitos.left(digitos.size() - casas);
        decimais = digitos.mid(digitos.size() - casas);
        while (decimais.endsWith(u'0')) decimais.chop(1);
    }
    // valorTexto() passes false, so a copied value has no thousands dots.
    QString texto = milhares ? agrupar(inteiros) : inteiros;
    if (!decimais.isEmpty()) texto += QLatin1Char(',') + decimais;
    return n.m < 0 ? QLatin1Char('-') + texto : texto;
}

}  // namespace

// ---- engine ----

bool MotorCalculadora::digitar(QChar c) {
    // Only ASCII digits count; other Unicode digits reach the switch and return false.
    if (c.isDigit() && c.unicode() < 128) {
        digito(c.digitValue());
        return true;
    }
    switch (c.unicode()) {
    // Both the comma and the point start the decimals, so either keypad key works.
    case u',':
    case u'.': virgula(); return true;
    case u'+': operador(Op::Soma); return true;
    case u'-': operador(Op::Subtrai); return true;
    case u'*':
    case u'x':
    case u'X': operador(Op::Multiplica); return true;
    case u'/': operador(Op::Divide); return true;
    case u'=': igual(); return true;
    case u'%': porcento(); return true;
    default: return false;
    }
}

void MotorCalculadora::pressionar(Tecla tecla) {
    switch (tecla) {
    case Tecla::Virgula: virgula(); break;
    case Tecla::Soma: operador(Op::Soma); break;
    case Tecla::Subtrai: operador(Op::Subtrai); break;
    case Tecla::Multiplica: operador(Op::Multiplica); break;
    case Tecla::Divide: operador(Op::Divide); break;
    case Tecla::Igual: igual(); break;
    case Tecla::Porcento: porcento(); break;
    case Tecla::Limpa: limpar(); break;
    case Tecla::LimpaEntrada: limparEntrada(); break;
    case Tecla::Apaga: apagar(); break;
    case Tecla::TrocaSinal: trocarSinal(); break;
    // Digit keys are D0 plus the digit, as the dialog builds them, so the offset from D0 is the
    // digit.
    default: digito(int(tecla) - int(Tecla::D0)); break;
    }
}

QString MotorCalculadora::visor() const {
    if (erro_) return QStringLiteral("Erro");
    // While typing, the entry is shown as typed, with only the integer part grouped, so a trailing
    // "1,50" or "3," stays visible; a finished value goes through formatar() instead.
    if (!digitando_) return formatar(valor_, true);
    const qsizetype virg = entrada_.indexOf(u',');
    QString texto = agrupar(virg < 0 ? entrada_ : entrada_.left(virg));
    if (virg >= 0) texto += entrada_.mid(virg);
    return negativo_ ? QLatin1Char('-') + texto : texto;
}

QString MotorCalculadora::valorTexto() const { return erro_ ? QString() : formatar(atual(), false); }

// Each digit after the comma lowers the exponent: "12,5" becomes m 125 at e -1. The 15-digit entry
// limit keeps m small.
MotorCalculadora::Numero MotorCalculadora::atual() const {
    if (!digitando_) return valor_;
    Numero n;
    bool decimais = false;
    for (QChar c : entrada_) {
        if (c == u',') {
            decimais = true;
            continue;
        }
        n.m = n.m * 10 + c.digitValue();
        if (decimais) --n.e;
    }
    if (negativo_) n.m = -n.m;
    return normalizar(n);
}

void MotorCalculadora::digito(int d) {
    if (erro_) return;
    // The first digit after a result or an operator starts a fresh entry and marks it as a new
    // operand for operador() and igual().
    if (!digitando_) {
        entrada_ = QStringLiteral("0");
        negativo_ = false;
        digitando_ = true;
        operandoNovo_ = true;
    }
    // A lone "0" is replaced rather than extended, so typing 0 then 7 gives "7", and repeated
    // zeros stay "0".
    if (entrada_ == QStringLiteral("0")) {
        entrada_ = QString::number(d);
        return;
    }
    int digitos = 0;
    for (QChar c : entrada_) digitos += c.isDigit() ? 1 : 0;
    const qsizetype virg = entrada_.indexOf(u',');
    // Keystrokes past 15 digits, or past 10 decimals, are dropped silently.
    const bool decimaisCheios = virg >= 0 && entrada_.size() - virg - 1 >= kDecimaisVisor;
    if (digitos < kDigitosEntrada && !decimaisCheios) entrada_ += QChar(u'0' + d);
}

void MotorCalculadora::virgula() {
    if (erro_) return;
    if (!digitando_) {
        entrada_ = QStringLiteral("0,");
        negativo_ = false;
        digitando_ = true;
        operandoNovo_ = true;
    } else if (!entrada_.contains(u',')) {
        entrada_ += u',';
    }
}

void MotorCalculadora::operador(Op op) {
    if (erro_) return;
    // With no pending operator, the current number becomes the accumulator. With one pending and a
    // new operand typed, the pending operation runs first, so "2 + 3 ×" makes the accumulator 5. A
    // division by zero leaves the error state and stops here.
    if (pendente_ == Op::Nenhuma)
        acumulador_ = atual();
    else if (operandoNovo_ && !aplicar(pendente_, acumulador_, atual(), acumulador_))
        return;
    // Two operators in a row: the second one replaces the first.
    pendente_ = op;
    // After an operator the display shows the running total, not the operand just typed.
    valor_ = acumulador_;
    digitando_ = false;
    operandoNovo_ = false;
}

void MotorCalculadora::igual() {
    if (erro_) return;
    Numero resultado = atual();
    if (pendente_ != Op::Nenhuma) {
        // "5 + =" uses the first number again as the second.
        ultimaOp_ = pendente_;
        // When no operand was typed after the operator, the accumulator serves as the operand: "5
        // + =" gives 10. That operation and operand are remembered, so the next "=" gives 15.
        ultimoOperando_ = operandoNovo_ ? atual() : acumulador_;
        pendente_ = Op::Nenhuma;
        if (!aplicar(ultimaOp_, acumulador_, ultimoOperando_, resultado)) return;
    } else if (ultimaOp_ != Op::Nenhuma) {
        // A repeated "=" applies the remembered operation to the value now shown, or to a newly
        // typed number.
        if (!aplicar(ultimaOp_, atual(), ultimoOperando_, resultado)) return;
    }
    mostrar(resultado);
    // The result becomes the accumulator, so an operator pressed next continues from it.
    acumulador_ = valor_;
}

// Percent completes the pending operation the way a desk machine does: 200 + 10 % is 220, 200 x 10 % is 20,
// 200 / 10 % is 2000; alone it is the number over a hundred.
void MotorCalculadora::porcento() {
    if (erro_) return;
    const Numero x = atual();
    const Numero cem{100, 0};
    Numero resultado;
    switch (pendente_) {
    // With no pending operator, only the current number is divided by 100: "50 %" gives 0,5.
    case Op::Nenhuma: resultado = dividir(x, cem); break;
    case Op::Multiplica: resultado = dividir(multiplicar(acumulador_, x), cem); break;
    case Op::Soma:
    // Addition and subtraction take x percent of the accumulator: 200 + 10 % adds 20. These cannot
    // fail, so the result of aplicar() is not checked.
    case Op::Subtrai: aplicar(pendente_, acumulador_, dividir(multiplicar(acumulador_, x), cem), resultado); break;
    case Op::Divide:
        // The divisor becomes x/100, so 200 / 10 % is 200 / 0,1 = 2000; 0 % divides by zero and
        // leaves the error state.
        if (!aplicar(Op::Divide, acumulador_, dividir(x, cem), resultado)) return;
        break;
    }
    // Percent closes the chain: a following "=" has nothing to repeat.
    pendente_ = Op::Nenhuma;
    ultimaOp_ = Op::Nenhuma;
    mostrar(resultado);
    acumulador_ = valor_;
}

// Assigning a fresh engine resets every field, including the error flag.
void MotorCalculadora::limpar() { *this = MotorCalculadora(); }

// CE zeroes only the entry; the pending operator and the accumulator stay. Marking the entry as a
// new operand makes the zero count as what was typed.
void MotorCalculadora::limparEntrada() {
    if (erro_) return;
    entrada_ = QStringLiteral("0");
    negativo_ = false;
    digitando_ = true;
    operandoNovo_ = true;
}

void MotorCalculadora::apagar() {
    // A shown result or the error state is left untouched.
    if (erro_ || !digitando_) return;  // a result is not edited digit by digit
    entrada_.chop(1);
    // Emptying the entry, or deleting back to a single "0", brings it to "0" and drops the minus
    // sign; "0," deleted becomes "0".
    if (entrada_.isEmpty() || entrada_ == QStringLiteral("0")) {
        entrada_ = QStringLiteral("0");
        negativo_ = false;
    }
}

void MotorCalculadora::trocarSinal() {
    if (erro_) return;
    if (digitando_) {
        // A zero entry takes no sign, so "-0" is never shown.
        if (atual().m != 0) negativo_ = !negativo_;
        return;
    }
    // A result with its sign changed is a number the user gave, as if typed.
    valor_ = negar(valor_);
    // Marking the operand as new makes the next operator or "=" use the negated value instead of
    // repeating the accumulator.
    operandoNovo_ = true;
}

void MotorCalculadora::mostrar(const Numero& n) {
    digitando_ = false;
    operandoNovo_ = false;
    const Numero visivel = paraVisor(n);
    // The integer digits of the rounded value are its digit count plus its exponent: m 1 at e 15
    // has 16, so it is an error. On error, valor_ keeps its previous value, but the display shows
    // "Erro".
    if (visivel.m != 0 && contarDigitos(visivel.m) + visivel.e > kInteirosVisor) {
        erro_ = true;
        return;
    }
    // The full-precision value is kept; rounding to 10 decimals happens only when it is formatted.
    valor_ = n;
}

bool MotorCalculadora::aplicar(Op op, const Numero& a, const Numero& b, Numero& resultado) {
    switch (op) {
    case Op::Soma: resultado = somar(a, b); break;
    case Op::Subtrai: resultado = somar(a, negar(b)); break;
    case Op::Multiplica: resultado = multiplicar(a, b); break;
    case Op::Divide:
        if (b.m == 0) {
            erro_ = true;  // only C leaves this state
            return false;
        }
        resultado = dividir(a, b);
        break;
    // With no operation, the result is simply the second operand.
    case Op::Nenhuma: resultado = b; break;
    }
    return true;
}

// ---- dialog ----

CalculadoraMesa::CalculadoraMesa(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Calculadora"));
    // The buttons and the display never take focus, so every key typed reaches the dialog.
    setFocusPolicy(Qt::StrongFocus);

    visor_ = new QLineEdit(this);
    visor_->setObjectName(QStringLiteral("Visor"));
    visor_->setReadOnly(true);
    visor_->setFocusPolicy(Qt::NoFocus);
    visor_->setAlignment(Qt::AlignRight);
    QFont fonte = visor_->font();
    // The display font is twice the dialog's default point size.
    fonte.setPointSize(fonte.pointSize() * 2);
    visor_->setFont(fonte);
    visor_->setText(motor_.visor());

    auto* grade = new QGridLayout;
    auto botao = [&](const QString& nome, const QString& rotulo, int linha, int coluna, int colunas = 1) {
        auto* b = new QPushButton(rotulo, this);
        b->setObjectName(nome);
        b->setFocusPolicy(Qt::NoFocus);
        // No button becomes the dialog's default, so Enter reaches keyPressEvent() as "=" and does
        // not click a button.
        b->setAutoDefault(false);
        b->setMinimumHeight(36);
        grade->addWidget(b, linha, coluna, 1, colunas);
        return b;
    };
    using T = MotorCalculadora::Tecla;
    auto tecla = [&](const QString& nome, const QString& rotulo, T t, int linha, int coluna, int colunas = 1) {
        connect(botao(nome, rotulo, linha, coluna, colunas), &QPushButton::clicked, this, [this, t] { pressionar(t); });
    };
    tecla(QStringLiteral("BtLimpa"), QStringLiteral("C"), T::Limpa, 0, 0);
    tecla(QStringLiteral("BtLimpaEntrada"), QStringLiteral("CE"), T::LimpaEntrada, 0, 1);
    tecla(QStringLiteral("BtApaga"), QStringLiteral("←"), T::Apaga, 0, 2);
    tecla(QStringLiteral("BtPorcento"), QStringLiteral("%"), T::Porcento, 0, 3);
    for (int d = 1; d <= 9; ++d)
        tecla(QStringLiteral("Bt%1").arg(d), QString::number(d), T(int(T::D0) + d), 3 - (d - 1) / 3, (d - 1) % 3);
    tecla(QStringLiteral("BtDivide"), QStringLiteral("÷"), T::Divide, 1, 3);
    tecla(QStringLiteral("BtMultiplica"), QStringLiteral("×"), T::Multiplica, 2, 3);
    tecla(QStringLiteral("BtSubtrai"), QStringLiteral("−"), T::Subtrai, 3, 3);
    tecla(QStringLiteral("BtTrocaSinal"), QStringLiteral("±"), T::TrocaSinal, 4, 0);
    tecla(QStringLiteral("Bt0"), QStringLiteral("0"), T::D0, 4, 1);
    tecla(QStringLiteral("BtVirgula"), QStringLiteral(","), T::Virgula, 4, 2);
    tecla(QStringLiteral("BtSoma"), QStringLiteral("+"), T::Soma, 4, 3);
    // Copiar spans the first two columns of the last row, and "=" spans the other two.
    connect(botao(QStringLiteral("BtCopiar"), QStringLiteral("Copiar"), 5, 0, 2), &QPushButton::clicked, this,
            &CalculadoraMesa::copiar);
    tecla(QStringLiteral("BtIgual"), QStringLiteral("="), T::Igual, 5, 2, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(visor_);
    layout->addLayout(grade);
}

void CalculadoraMesa::abrir(QWidget* parent) {
    ScreenHost::instance().open(QStringLiteral("CalculadoraMesa"), [parent] { return new CalculadoraMesa(parent); });
}

void CalculadoraMesa::pressionar(MotorCalculadora::Tecla tecla) {
    motor_.pressionar(tecla);
    // The display is redrawn after every key, so it always matches the engine's state.
    visor_->setText(motor_.visor());
}

void CalculadoraMesa::copiar() {
    // In the error state nothing is copied; otherwise the value goes to the clipboard without
    // thousands dots.
    if (!motor_.emErro()) QGuiApplication::clipboard()->setText(motor_.valorTexto());
}

void CalculadoraMesa::keyPressEvent(QKeyEvent* event) {
    using T = MotorCalculadora::Tecla;
    // The copy shortcut is handled before any other key.
    if (event->matches(QKeySequence::Copy)) {
        copiar();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: pressionar(T::Igual); return;
    case Qt::Key_Backspace: pressionar(T::Apaga); return;
    case Qt::Key_Delete: pressionar(T::LimpaEntrada); return;
    // Escape goes to QDialog, which closes the dialog.
    case Qt::Key_Escape: QDialog::keyPressEvent(event); return;
    default: break;
    }
    const QString texto = event->text();
    // A single printable character without Ctrl or Alt goes to the engine first. "c" or "C" is not
    // an engine character (unlike "x" for ×), so it falls through and clears everything.
    if (texto.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (motor_.digitar(texto.at(0))) {
            visor_->setText(motor_.visor());
            return;
        }
        if (texto.at(0).toUpper() == u'C') {
            pressionar(T::Limpa);
            return;
        }
    }
    // Any key not handled above goes to QDialog's default handling.
    QDialog::keyPressEvent(event);
}

}  // namespace orvia::ui
