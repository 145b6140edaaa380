// The invoice screen's two receivable commands open the receivable screens, and a duplicata saved there records
// the invoice's payment in the same transaction as its instalments (one shared connection, as in the program).
#include "core/Clock.h"
#include "db/DataModule.h"
#include "invoices/saida/TForm_Notafiscal6.h"
#include "receivables/Instalacao.h"
#include "receivables/TForm_Duplicata2.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvia;

namespace {

// The test runs the two commands through a scripted dialog runner and then checks the note row
// directly on the same connection.
TEST(NotaFiscalRecebiveis, DuplicataAndChequeCommandsOpenTheirScreensAndTheSaveRecordsThePayment) {
    test::TempStore store;
    test::Workstation work{store.databasePath()};
    test::ScriptedMessages msgs;
    ui::Session s;
    s.usuario = QStringLiteral("GERENTE");
    s.loja = QStringLiteral("001");
    s.flags = QString(ui::Session::kFlagCount, QLatin1Char('S'));
    ui::Session::definirAtual(s);
    recebiveis::instalarRecebiveis();
    // The form and the final query share this connection, so the check at the end sees what the
    // save wrote.
    db::Connection& c = db::TDM::instance().conexao();
    {
        notas::TForm_Notafiscal6 nota(c, s);
        nota.show();
        nota.PesqNumero()->setText(QStringLiteral("121"));
        nota.PesquisarNumero();
        // This is an ASSERT because every later step depends on note 121 having been loaded.
        ASSERT_EQ(nota.cabecalho().value(QStringLiteral("N_NUM")).toInt(), 121);

        QStringList abertas;
        // The runner replaces modal execution: it records each dialog's object name and only
        // drives the duplicata screen.
        ui::ScreenHost::instance().setRunner([&](QDialog* d) {
            abertas << d->objectName();
            if (auto* dp = qobject_cast<recebiveis::TForm_Duplicata2*>(d)) {
                // Each instalment keeps its value, and its due date falls i-1 months after a fixed
                // base date.
                dp->definirPedirVencimento([](QWidget*, int i, const Decimal& v, bool) {
                    return recebiveis::RespostaVencimento{true, false, v, QDate(2027, 1, 10).addMonths(i - 1), {}};
                });
                dp->Inserir();
                dp->campo(QStringLiteral("Nº Parcelas:"))->setText(QStringLiteral("2"));
                dp->CalculaParcela();
                // This queues a yes for the question the save asks.
                msgs.answers = {true};
                dp->Salvar();
            }
            return 0;
        });
        nota.Duplicatas();
        nota.Cheques();
        // The runner is cleared before any EXPECT can fail, so later screens run normally.
        ui::ScreenHost::instance().setRunner({});
        EXPECT_EQ(abertas, (QStringList{QStringLiteral("TForm_Duplicata2"), QStringLiteral("TForm_Cheque3")}));
        EXPECT_EQ(msgs.shown.last(), QStringLiteral("Lançamento efetuado com sucesso!!"));
        // The form's own header already shows two instalments, without a new search.
        EXPECT_EQ(nota.cabecalho().value(QStringLiteral("N_NUMPARCELAS")).toInt(), 2);
    }
    const db::Row r = c.queryRow(QStringLiteral("select N_NUMPARCELAS, N_TIPO_PAGAMENTO from N_NOTAFISCAL where N_NUM = 121"));
    EXPECT_EQ(r.value(QStringLiteral("N_NUMPARCELAS")).toInt(), 2);
    EXPECT_EQ(r.value(QStringLiteral("N_TIPO_PAGAMENTO")).toString(), QStringLiteral("DP_Simples 2 /2"));
    // No transaction is left open, so the save committed its instalments and the payment together.
    EXPECT_FALSE(c.inTransaction());
    c.close();
    // The empty session is restored so that later tests do not inherit this user.
    ui::Session::definirAtual(ui::Session{});
}

}  // namespace
