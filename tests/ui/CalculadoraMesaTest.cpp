/*
 * Tests the desk calculator at two levels. MotorCalculadora is driven alone through teclar by
 * parameterized cases that compare its display text, which uses a comma for decimals and dots for
 * thousands. The CalculadoraMesa dialog is driven by real keyboard and mouse events. abrir runs a
 * modal loop until the dialog closes, so a polling timer does the typing from inside that loop.
 * ScreenHost tracks the dialog as open while it runs.
 */
#include "ui/CalculadoraMesa.h"
#include "ui/ScreenHost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using orvia::ui::CalculadoraMesa;
using orvia::ui::MotorCalculadora;
using orvia::ui::ScreenHost;

namespace {

// Keys as typed, plus C = clear all, E = clear entry, < = backspace, ~ = sign change.
QString teclar(const char* sequencia) {
    // digitar returns false for a character it does not take, so a typo in a case string fails the
    // test.
    MotorCalculadora m;
    for (QChar c : QString::fromUtf8(sequencia)) {
        using T = MotorCalculadora::Tecla;
        switch (c.unicode()) {
        case u'C': m.pressionar(T::Limpa); break;
        case u'E': m.pressionar(T::LimpaEntrada); break;
        case u'<': m.pressionar(T::Apaga); break;
        case u'~': m.pressionar(T::TrocaSinal); break;
        // Digits, ",", ".", the four operators, "=" and "%" all go through digitar.
        default: EXPECT_TRUE(m.digitar(c)) << "not a key: " << c.toLatin1();
        }
    }
    return m.visor();
}

struct Caso {
    const char* teclas;
    const char* visor;
};

class Calculo : public ::testing::TestWithParam<Caso> {};

TEST_P(Calculo, Visor) { EXPECT_EQ(teclar(GetParam().teclas), QString::fromUtf8(GetParam().visor)); }

// "0,1+0,2" shows exactly 0,3, with no binary rounding noise. Divisions show ten decimals,
// rounded.
INSTANTIATE_TEST_SUITE_P(Aritmetica, Calculo, ::testing::Values(
    Caso{"", "0"},
    Caso{"0,1+0,2=", "0,3"},
    Caso{"0,1*3-0,3=", "0"},
    Caso{"1,1*1,1=", "1,21"},
    Caso{"2+3*4=", "20"},          // left to right, no precedence
    Caso{"2+*3=", "6"},            // a second operator replaces the first
    Caso{"-5=", "-5"},
    Caso{"1000000*1000=", "1.000.000.000"},
    Caso{"1/3=", "0,3333333333"},
    Caso{"2/3=", "0,6666666667"},  // rounded, not cut
    Caso{"1/3*3=", "1"},
    Caso{"0,0000000001/10=", "0"}));

// Repeated "=" reapplies the last operator and operand: 10-2 gives 8, then 6, then 4. In "5+=" the
// shown 5 stands in as the missing operand, giving 10.
INSTANTIATE_TEST_SUITE_P(IgualRepetido, Calculo, ::testing::Values(
    Caso{"10-2===", "4"},
    Caso{"2*3==", "18"},
    Caso{"5+=", "10"},
    Caso{"2+3=10=", "13"}));       // a new number after "=" takes the last operation

// For + and -, % takes the entry as a percent of the first operand: 200+10% is 200+20. For * and
// /, it divides the entry by 100: 200*0,1=20 and 200/0,1=2.000.
INSTANTIATE_TEST_SUITE_P(Porcento, Calculo, ::testing::Values(
    Caso{"200+10%", "220"},
    Caso{"200-10%", "180"},
    Caso{"200*10%", "20"},
    Caso{"200/10%", "2.000"},
    Caso{"50%", "0,5"},
    Caso{"200+10%=", "220"}));

// Entry keeps at most 15 integer digits (the 16th is dropped) and 10 decimals. A second comma is
// ignored, "." acts as the decimal key and leading zeros vanish.
INSTANTIATE_TEST_SUITE_P(Entrada, Calculo, ::testing::Values(
    Caso{"1234567,5", "1.234.567,5"},
    Caso{"1,50", "1,50"},          // as typed until computed
    Caso{"1,50=", "1,5"},
    Caso{"1,2,3", "1,23"},
    Caso{".5", "0,5"},
    Caso{"007", "7"},
    Caso{"1234567890123456", "123.456.789.012.345"},
    Caso{"0,12345678901", "0,1234567890"}));

INSTANTIATE_TEST_SUITE_P(ApagarELimpar, Calculo, ::testing::Values(
    Caso{"123<", "12"},
    Caso{"5~<", "0"},
    Caso{"12+3=<", "15"},          // a result is not edited digit by digit
    Caso{"12+34E5=", "17"},        // CE drops only the number being typed
    Caso{"12+34C5=", "5"}));

// In "9=~+1=" the result 9 is negated to -9, then -9+1 gives -8. Zero takes no sign.
INSTANTIATE_TEST_SUITE_P(Sinal, Calculo, ::testing::Values(
    Caso{"5~", "-5"},
    Caso{"5~~", "5"},
    Caso{"0~", "0"},
    Caso{"3+5~=", "-2"},
    Caso{"9=~+1=", "-8"}));

// Results beyond 15 integer digits give Erro: 999999999999999+1 is 1.000.000.000.000.000, with 16
// digits.
INSTANTIATE_TEST_SUITE_P(Erros, Calculo, ::testing::Values(
    Caso{"1/0=", "Erro"},
    Caso{"8/0%", "Erro"},
    Caso{"1/0=5+2=", "Erro"},      // nothing but C leaves the error
    Caso{"1/0=E<~", "Erro"},
    Caso{"1/0=C7", "7"},
    Caso{"999999999999999+1=", "Erro"},
    Caso{"100000000*100000000=", "Erro"}));

TEST(CalculadoraMesa, TypedOnTheKeyboardCopiedAndClosedWithEsc) {
    QGuiApplication::clipboard()->clear();
    QPointer<CalculadoraMesa> aberta;
    QString visorDigitado, visorCe, visorFinal;
    int reaberta = 0;
    bool abertaDuranteUso = false;
    bool focoNaCalculadora = false;
    bool fechouComEsc = false;
    QTimer robo;
    robo.setInterval(20);
    int espera = 0;
    // Polls every 20 ms. After the dialog appears it waits up to 50 ticks (about one second) for
    // it to take focus, then goes ahead anyway.
    QObject::connect(&robo, &QTimer::timeout, [&] {
        auto* d = qobject_cast<CalculadoraMesa*>(QApplication::activeModalWidget());
        if (!d) return;
        // The window system hands the focus over a moment after the dialog shows.
        if (QApplication::focusWidget() != d && ++espera < 50) return;
        robo.stop();
        aberta = d;
        abertaDuranteUso = ScreenHost::instance().isOpen(QStringLiteral("CalculadoraMesa"));
        // If this opened a second dialog, it would block here inside the timer callback.
        CalculadoraMesa::abrir(nullptr);  // a second one must not open
        ++reaberta;
        auto* visor = d->findChild<QLineEdit*>(QStringLiteral("Visor"));
        // Keys go wherever focus is, as they would at the counter.
        focoNaCalculadora = QApplication::focusWidget() == d;
        QWidget* alvo = QApplication::focusWidget() ? QApplication::focusWidget() : d;
        // "1234,5+10" then backspace leaves "1". Typing "2" makes the entry 12.
        QTest::keyClicks(alvo, QStringLiteral("1234,5+10"));
        QTest::keyClick(alvo, Qt::Key_Backspace);
        QTest::keyClicks(alvo, QStringLiteral("2"));
        visorDigitado = visor->text();
        // Delete acts as CE and drops only the entry. Then 1234,5+5,5 with Return gives 1.240.
        QTest::keyClick(alvo, Qt::Key_Delete);
        visorCe = visor->text();
        QTest::keyClicks(alvo, QStringLiteral("5,5"));
        QTest::keyClick(alvo, Qt::Key_Return);
        visorFinal = visor->text();
        // Copying writes the bare number, "1240", without thousands dots.
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("BtCopiar")), Qt::LeftButton);
        QTest::keyClick(alvo, Qt::Key_Escape);
        fechouComEsc = !d->isVisible();
        if (!fechouComEsc) d->reject();  // never leave the test hanging on a modal loop
    });
    robo.start();
    CalculadoraMesa::abrir(nullptr);

    EXPECT_TRUE(abertaDuranteUso);
    EXPECT_TRUE(focoNaCalculadora);
    EXPECT_TRUE(fechouComEsc);
    EXPECT_EQ(reaberta, 1);
    EXPECT_EQ(visorDigitado, QStringLiteral("12"));
    EXPECT_EQ(visorCe, QStringLiteral("0"));
    EXPECT_EQ(visorFinal, QStringLiteral("1.240"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1240"));
    // The QPointer turns null once the closed dialog deletes itself.
    EXPECT_TRUE(aberta.isNull()) << "closed and freed";
    EXPECT_FALSE(ScreenHost::instance().isOpen(QStringLiteral("CalculadoraMesa")));
}

TEST(CalculadoraMesa, ButtonsAreKeys) {
    // Built directly rather than through abrir, so no modal loop runs. Buttons 7, ×, 6, = and sign
    // change give 42, then -42.
    CalculadoraMesa d;
    for (const char* nome : {"Bt7", "BtMultiplica", "Bt6", "BtIgual", "BtTrocaSinal"})
        QTest::mouseClick(d.findChild<QPushButton*>(QString::fromLatin1(nome)), Qt::LeftButton);
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("Visor"))->text(), QStringLiteral("-42"));
}

}  // namespace
