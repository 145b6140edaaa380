/*
 * Checks how instalment due dates are proposed and how the due-date dialog behaves. A table of
 * cases feeds `vencimentoProposto`, and each case carries its own reason. The dialog tests put a
 * runner on `ScreenHost`. While `TForm_Data::pedir` is running, the runner shows the dialog, runs
 * the test's steps on it, and then returns the dialog's result. Any other dialog opened from it is
 * only recorded by class name. The clock is fixed on 2025-11-15, so the dialog's proposal for
 * instalment 3 can be known in advance.
 */
#include "ui/TForm_Data.h"

#include "core/Clock.h"
#include "ui/CalculadoraMesa.h"
#include "ui/ScreenHost.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace orvia;
using orvia::ui::ScreenHost;
using orvia::ui::TForm_Data;
using orvia::ui::Vencimento;

namespace {

// One table row: today's date in ISO form, the instalment number, the expected due date in ISO
// form, and the reason printed when the row fails.
struct CasoVencimento {
    const char* hoje;
    int parcela;
    const char* esperado;
    const char* porque;
};

class Proposta : public ::testing::TestWithParam<CasoVencimento> {};

// Parses `yyyy-MM-dd` with `Qt::ISODate`, so every date in the table must be written that way.
QDate dia(const char* iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

TEST_P(Proposta, Data) {
    const CasoVencimento& c = GetParam();
    // The reason is streamed into the failure message, so a failing row says which rule it covers.
    EXPECT_EQ(ui::vencimentoProposto(dia(c.hoje), c.parcela), dia(c.esperado)) << c.porque;
}

// The rows cover short months, leap years, year rollover, weekend moves and the month-end cut. In
// one row, 2025-11-15 plus 3 months is 2026-02-15, a Sunday, so the expected date is the 16th.
INSTANTIATE_TEST_SUITE_P(Vencimento, Proposta, ::testing::Values(
    CasoVencimento{"2025-03-10", 1, "2025-04-10", "a weekday stays"},
    CasoVencimento{"2025-01-31", 1, "2025-02-28", "cut to the end of a short month"},
    CasoVencimento{"2024-01-31", 1, "2024-02-28", "29 February of a leap year is cut to the 28th"},
    CasoVencimento{"2024-02-29", 12, "2025-02-28", "a leap day a year later"},
    CasoVencimento{"2025-12-20", 1, "2026-01-20", "December to January of the next year"},
    CasoVencimento{"2025-11-15", 3, "2026-02-16", "past December to the right month; Sunday + 1"},
    CasoVencimento{"2025-06-10", 14, "2026-08-10", "more than a year ahead"},
    CasoVencimento{"2025-02-15", 1, "2025-03-17", "Saturday + 2"},
    CasoVencimento{"2026-01-28", 1, "2026-03-02", "a Saturday on 28 February moves into March"},
    CasoVencimento{"2025-07-31", 1, "2025-09-01", "Sunday the 31st moves into the next month"},
    CasoVencimento{"2025-08-31", 2, "2025-10-30", "the 31st becomes the 30th"},
    CasoVencimento{"2025-01-31", 2, "2025-03-30", "the cut comes after the weekend move, even onto a Sunday"}));

// Drives the dialog that pedir() shows; the runner also sees any screen opened from it.
class DataTest : public ::testing::Test {
protected:
    // Fixing "now" makes the dialog propose 16/02/2026 for instalment 3, the same result as the
    // matching table row.
    void SetUp() override { clock::setFixedNow(QDateTime(QDate(2025, 11, 15), QTime(9, 0))); }
    // The runner and the fixed clock are cleared so later tests get the real host behaviour and
    // the real time.
    void TearDown() override {
        ScreenHost::instance().setRunner({});
        clock::setFixedNow({});
    }
    // The steps run inside the runner, while `TForm_Data::pedir` is still waiting, so they act on
    // the live dialog. `pedir` returns the value it builds after the runner hands back the dialog
    // code.
    Vencimento pedir(bool comBoleto, const std::function<void(TForm_Data*)>& passos) {
        ScreenHost::instance().setRunner([this, passos](QDialog* d) {
            // Only the date dialog is driven. Any other dialog is never shown, and its result is
            // returned as it stands.
            if (auto* tela = qobject_cast<TForm_Data*>(d)) {
                tela->show();
                // The dialog is made the active window so key clicks and the focus checks reach
                // it.
                QApplication::setActiveWindow(tela);
                passos(tela);
                // A dialog the steps left open is rejected here, so `pedir` still returns;
                // `aberta` records that this happened.
                if (tela->isVisible()) {  // never leave the test on an open screen
                    aberta = true;
                    tela->done(QDialog::Rejected);
                }
            } else {
                // The class name is recorded so a test can assert which screen was opened from the
                // dialog.
                outras.append(d->metaObject()->className());
            }
            return d->result();
        });
        // Asks for instalment 3 with value 1234.5; the expected label "3" and field text "1234,50"
        // come from these arguments.
        return TForm_Data::pedir(3, 1234.5, comBoleto, nullptr);
    }
    // Looks a field up by object name; it returns null if no such child exists.
    static QLineEdit* campo(TForm_Data* t, const char* nome) {
        return t->findChild<QLineEdit*>(QString::fromLatin1(nome));
    }

    // Captures every message the dialog shows, in `shown`, and supplies scripted yes/no answers
    // from `answers`.
    test::ScriptedMessages msgs;
    bool aberta = false;  // still open when the steps ended
    QStringList outras;
};

TEST_F(DataTest, ProposesTheDateAndConfirmsWithF1) {
    bool focoNoCalendario = false;
    bool boletoVisivel = false;
    QString parcela, valor, dataProposta, dataEscolhida;
    const Vencimento v = pedir(true, [&](TForm_Data* t) {
        EXPECT_EQ(t->windowTitle(), QStringLiteral("Data de Vencimento "));
        auto* calendario = t->findChild<QCalendarWidget*>(QStringLiteral("Calendario"));
        // Focus can sit on a widget inside the calendar rather than on the calendar itself, so
        // both cases count.
        focoNoCalendario = calendario->isAncestorOf(QApplication::focusWidget()) ||
                           QApplication::focusWidget() == calendario;
        parcela = t->findChild<QLabel*>(QStringLiteral("L_Parcela"))->text();
        valor = campo(t, "E_Valor")->text();
        dataProposta = campo(t, "E_Data")->text();
        boletoVisivel = campo(t, "E_Boleto")->isVisible();
        // A day picked on the calendar with the keyboard (Enter = double click) goes to the date field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        dataEscolhida = campo(t, "E_Data")->text();
        QTest::keyClicks(campo(t, "E_Boleto"), QStringLiteral("00190.00009"));
        QTest::keyClick(campo(t, "E_Boleto"), Qt::Key_F1);
    });
    EXPECT_FALSE(aberta);
    EXPECT_TRUE(focoNoCalendario);
    EXPECT_TRUE(boletoVisivel);
    EXPECT_EQ(parcela, QStringLiteral("3"));
    // The value is shown with a decimal comma and two decimal places.
    EXPECT_EQ(valor, QStringLiteral("1234,50"));
    EXPECT_EQ(dataProposta, QStringLiteral("16/02/2026"));
    EXPECT_EQ(dataEscolhida, QStringLiteral("17/02/2026"));
    EXPECT_TRUE(v.confirmado);
    EXPECT_FALSE(v.cancelouTudo);
    EXPECT_DOUBLE_EQ(v.valor, 1234.5);
    EXPECT_EQ(v.data, QDate(2026, 2, 17));
    EXPECT_EQ(v.boleto, QStringLiteral("00190.00009"));
    // The shown messages are joined so a failure lists every unexpected message.
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.shown.join(QLatin1Char('|')).toStdString();
}

TEST_F(DataTest, F1WantsAValueAndTakesItWithoutThousandsSeparators) {
    QString focoDepoisDoAviso;
    const Vencimento v = pedir(false, [&](TForm_Data* t) {
        QLineEdit* valor = campo(t, "E_Valor");
        valor->clear();
        // F1 is pressed on the calendar while the value is empty; this must warn and move focus
        // back to `E_Valor`.
        QTest::keyClick(t->findChild<QCalendarWidget*>(QStringLiteral("Calendario")), Qt::Key_F1);
        focoDepoisDoAviso = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        // Typed "." becomes the decimal comma; a pasted grouped amount loses its dots.
        QTest::keyClicks(valor, QStringLiteral("87.5"));
        EXPECT_EQ(valor->text(), QStringLiteral("87,5"));
        valor->setText(QStringLiteral("1.234,56"));
        QTest::keyClick(valor, Qt::Key_F1);
    });
    // Only the first F1 warns, because the second one has a value to accept.
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Entre com o valor da parcela!!")});
    EXPECT_EQ(focoDepoisDoAviso, QStringLiteral("E_Valor"));
    EXPECT_TRUE(v.confirmado);
    EXPECT_DOUBLE_EQ(v.valor, 1234.56);
    // No date was picked, so the proposed date for instalment 3 is confirmed.
    EXPECT_EQ(v.data, QDate(2026, 2, 16));
    EXPECT_TRUE(v.boleto.isEmpty());
}

TEST_F(DataTest, EscAsksAndOnlyYesStopsTheInstalments) {
    // Answers are used in order: the first Esc gets No and the dialog stays open, the second gets
    // Yes.
    msgs.answers = {false, true};
    bool abertaDepoisDoNao = false;
    const Vencimento v = pedir(true, [&](TForm_Data* t) {
        QTest::keyClick(campo(t, "E_Valor"), Qt::Key_Escape);
        abertaDepoisDoNao = t->isVisible();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);  // the calendar has the focus
    });
    EXPECT_EQ(msgs.shown, (QStringList{QStringLiteral("Deseja Cancelar?..."), QStringLiteral("Deseja Cancelar?...")}));
    EXPECT_TRUE(abertaDepoisDoNao);
    EXPECT_FALSE(aberta);
    EXPECT_TRUE(v.cancelouTudo);
    EXPECT_FALSE(v.confirmado);
}

TEST_F(DataTest, CalculatorButtonOpensTheCalculator) {
    pedir(false, [&](TForm_Data* t) {
        QTest::mouseClick(t->findChild<QPushButton*>(QStringLiteral("SpCalculadora")), Qt::LeftButton);
    });
    // The click opens the calculator through the host, and the runner records its class name
    // without showing it.
    EXPECT_EQ(outras, QStringList{QStringLiteral("orvia::ui::CalculadoraMesa")});
}

}  // namespace
