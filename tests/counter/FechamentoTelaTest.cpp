// Closing a DAV on the counter screen with the keys: quotes, orders by each payment form, the checks that block a
// sale and the release that lifts them, and what a failed or half-finished save leaves.
#include "core/Clock.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "counter/Descontos.h"
#include "counter/ListaDav.h"
#include "db/DbError.h"
#include "counter/TFormBalcao_Orca.h"
#include "db/DataModule.h"
#include "db/RecordSetFile.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"
#include "ui/TForm_Usuariopdv2.h"
#include "BalcaoFixture.h"
#include "counter/ImpressaoBalcao.h"
#include "print/ImpressoraTexto.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

using namespace orvia;
using namespace orvia::counter;
using orvia::db::TDM;
using orvia::ui::Session;

namespace {

// The stock and reservation figures are what the stock test below relies on: 24 in stock minus 6
// reserved leaves 18 that an order may take.
const QString kPastilha = QStringLiteral("7898954000015");  // 71.04, 24 in stock, 6 reserved
const QString kFiltro = QStringLiteral("7898954000053");    // 23.73
// The customer most tests use, with room on the limit and nothing overdue, so no release dialog
// opens for a sale to them.
const QString kJose = QStringLiteral("31874592691");        // limit 1500.00, nothing overdue
const QString kBruna = QStringLiteral("92196085294");       // a duplicata overdue by 20 days
// The open amount is already over the limit, so any credit sale leaves less credit than the
// purchase and has to be released.
const QString kLuciana = QStringLiteral("52958632202");     // limit 300.00, 370.00 open

// Drives the counter screen through its keys and buttons against the fixture's demo database, with
// scripted answers in msgs and a dialog runner that records release reasons.
class FechamentoTelaTest : public test::BalcaoFixture {
protected:
    void SetUp() override {
        BalcaoFixture::SetUp();
        // Release dialogs are recorded and closed without a release unless a test says otherwise.
        ui::ScreenHost::instance().setRunner([this](QDialog* d) {
            // Only release dialogs have an E_Motivo field, so motivos collects the reason of each
            // release asked for, in order.
            if (auto* m = d->findChild<QLineEdit*>(QStringLiteral("E_Motivo"))) motivos << m->text();
            // With liberar set, the manager's user and password are typed and Return is pressed,
            // which lets the dialog accept itself when the credentials pass.
            if (liberar) {
                d->findChild<QLineEdit*>(QStringLiteral("E_Usuario"))->setText(QStringLiteral("GERENTE"));
                auto* senha = d->findChild<QLineEdit*>(QStringLiteral("E_Senha"));
                senha->setText(QStringLiteral("9876"));
                QTest::keyClick(senha, Qt::Key_Return);
            }
            // A dialog that did not close itself is rejected, so by default every release is
            // refused and the blocked step stops.
            if (d->isVisible()) d->reject();
            // The screen receives the dialog's own result, accepted or rejected, as if exec() had
            // returned it.
            return d->result();
        });
    }
    // Fills the customer's document and name the way an operator would before closing the DAV.
    void cliente(const QString& cpf, const QString& nome) {
        tela->E_CPF_CNPJCli()->setText(cpf);
        tela->E_Nome()->setText(nome);
    }
    void tecla(Qt::Key k) {
        // Once the payment panel is up, Edit1 is disabled and the keys are handled by the grid, so
        // the key goes wherever the screen is listening.
        QWidget* alvo = tela->Edit1()->isEnabled() ? static_cast<QWidget*>(tela->Edit1()) : tela->DBGrid1();
        QTest::keyClick(alvo, k);
    }
    // The field must have focus and the text must be set before Return, because the screen reacts
    // to Enter on that field.
    void digitarEnter(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->setText(texto);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // The query must name its count column C and bind the DAV number as :N.
    int contar(const QString& sql, const QString& numero) {
        return dm.conexao().queryRow(sql, {{QStringLiteral("N"), numero}}).value(QStringLiteral("C")).toInt();
    }
    // Reads the stored order header for a DAV number, or an empty row if the header was never
    // written.
    db::Row pedido(const QString& numero) {
        return dm.conexao().queryRow(QStringLiteral("select * from PEDIDO_ORCAMENTO where NUM_ORCA_P = :N"),
                                     {{QStringLiteral("N"), numero}});
    }
    // Reasons typed into release dialogs, in the order they were asked for.
    QStringList motivos;
    // When false, every release dialog is refused.
    bool liberar = false;
};

}  // namespace

TEST_F(FechamentoTelaTest, QuoteWithF1) {
    abrir();
    entrar(kPastilha);
    entrar(kFiltro, QStringLiteral("2"));
    // F1 without a customer name is refused before anything is asked.
    tecla(Qt::Key_F1);
    EXPECT_EQ(msgs.last(), QStringLiteral("Entre com o Nome do Cliente! "));
    tela->E_Nome()->setText(QStringLiteral("JOAO DA OFICINA"));  // a walk-in customer with a name is fine
    // The single false answer declines the quote confirmation, so the quote is cancelled and both
    // items stay on the screen.
    msgs.answers = {false};
    tecla(Qt::Key_F1);
    EXPECT_EQ(msgs.last(), QStringLiteral("Orçamento Cancelado ."));
    EXPECT_EQ(lista().recordCount(), 2);

    msgs.answers = {true};
    // The input becomes the quote's payment wording, stored with each item row.
    msgs.inputs = {QStringLiteral("30/60 DIAS NO BOLETO")};
    tecla(Qt::Key_F1);
    // A quote's number starts with B and an order's with P, which is how each test tells what was
    // saved.
    const QString numero = tela->ultimoDav();
    ASSERT_TRUE(numero.startsWith(u'B')) << mostrados().toStdString();
    // Two items entered, so two item rows with status N carry the quote number.
    EXPECT_EQ(contar(QStringLiteral("select count(*) as C from ORCAMENTO where NUM_ORCA = :N and STATUS = 'N'"), numero), 2);
    // Saved: the screen is clear for the next customer and the snapshot is gone.
    EXPECT_TRUE(lista().isEmpty());
    // The DAV number field goes back to its zero mask once the DAV is saved.
    EXPECT_EQ(tela->Edit8()->text(), QStringLiteral("000000"));
    // The snapshot file kept while a DAV is open is removed after the save.
    EXPECT_FALSE(QFile::exists(paths::programFile(kArquivoInstantaneo)));
}

TEST_F(FechamentoTelaTest, CashOrderWithTheKeys) {
    QStringList impressos;
    // Records each printed DAV as number and kind, so the test can check exactly one DAV print.
    aoImprimir = [&](const print::DocumentoTexto& d, const print::ChamadaDispositivo& c) {
        impressos << davImpresso(d, c);
    };
    abrir();
    entrar(kPastilha);
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    tecla(Qt::Key_F3);  // nothing while the payment panel is down
    EXPECT_TRUE(msgs.shown.isEmpty());
    // F2 asks to confirm the salesperson, and this answer accepts, which opens the payment panel.
    msgs.answers = {true};  // "Confirma o Vendedor: VENDEDOR"
    tecla(Qt::Key_F2);
    EXPECT_EQ(msgs.last(), QStringLiteral("Confirma o Vendedor: VENDEDOR"));
    ASSERT_FALSE(tela->PainelPagamento()->isHidden());
    EXPECT_FALSE(tela->Edit1()->isEnabled());
    // Opening the payment panel gives the DAV a password whose text starts with S.
    EXPECT_TRUE(tela->estado().ID_SENHA.startsWith(u'S'));

    msgs.answers = {true};
    // F3 is sent to the grid because Edit1 is disabled while the panel is up; the answer confirms
    // the cash payment.
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F3);
    EXPECT_EQ(msgs.shown.at(msgs.shown.size() - 1), QStringLiteral("Confirma o Pedido com pagamento  !Dinheiro"));
    const QString numero = tela->ultimoDav();
    ASSERT_TRUE(numero.startsWith(u'P')) << mostrados().toStdString();
    const db::Row cab = pedido(numero);
    EXPECT_EQ(cab.value(QStringLiteral("I_FORMA_PAG")).toString(), QStringLiteral("Dinheiro"));
    // A cash order stores its LOJA with an IP prefix, while the duplicata order below stores it
    // without one.
    EXPECT_EQ(cab.value(QStringLiteral("LOJA")).toString(), QStringLiteral("IP10.0.0.7"));
    // One unit at 71.04, so the header total is the item's price.
    EXPECT_EQ(cab.value(QStringLiteral("VAL_TOTAL")).toDouble(), 71.04);
    EXPECT_EQ(impressos, QStringList{numero + QStringLiteral(" PEDIDO")});
    EXPECT_TRUE(lista().isEmpty());
    // After the save the panel closes and item entry is open again for the next customer.
    EXPECT_TRUE(tela->PainelPagamento()->isHidden());
    EXPECT_TRUE(tela->Edit1()->isEnabled());
}

TEST_F(FechamentoTelaTest, DuplicataPlanOfThreeAddsUpToTheTotal) {
    abrir();
    // A product priced at exactly 100 makes the instalment arithmetic easy to follow.
    dm.conexao().execute(QStringLiteral("insert into PRODUTOS (CODIGO, CODBARRAS, DESCRICAO, UNIDADES, ESTOQUE, PRECO) "
                                        "values (9902, '2000000000022', 'PRODUTO DE CEM', 'PC', 5, 100)"));
    entrar(QStringLiteral("2000000000022"));
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    msgs.answers = {true};
    tecla(Qt::Key_F2);
    // F7 opens the instalment panel for a duplicata.
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F7);
    ASSERT_FALSE(tela->PainelParcelas()->isHidden());
    EXPECT_EQ(tela->PainelParcelas()->title(), QStringLiteral("Duplicata"));

    // Zero instalments is refused and nothing is calculated.
    digitarEnter(tela->E_Num(), QStringLiteral("0"));
    EXPECT_EQ(msgs.last(), QStringLiteral("Numero de Parcelas inválido!!"));
    digitarEnter(tela->E_Num(), QStringLiteral("3"));
    // 100 / 3 = 33.333…, shown as 33,33 with the screen's four decimals.
    EXPECT_EQ(tela->E_ValorParcela()->text(), QStringLiteral("33,3300"));
    // Each Enter on the day field adds one instalment due that many days out.
    for (const char* dias : {"30", "60", "90"}) digitarEnter(tela->E_Dia(), QString::fromLatin1(dias));
    // Once three days are entered the plan is complete, and a fourth is refused.
    digitarEnter(tela->E_Dia(), QStringLiteral("120"));
    EXPECT_EQ(msgs.last(), QStringLiteral("Total de parcelas ja foi Calculado !!"));
    ASSERT_EQ(tela->plano().recordCount(), 3);

    msgs.answers = {true};
    // SpFinaliza2 finishes the duplicata plan; the answer confirms the order.
    QTest::mouseClick(tela->findChild<QPushButton*>(QStringLiteral("SpFinaliza2")), Qt::LeftButton);
    EXPECT_EQ(msgs.last(), QStringLiteral("Confirma o Pedido com pagamento Duplicata !")) << mostrados().toStdString();
    const QString numero = tela->ultimoDav();
    ASSERT_TRUE(numero.startsWith(u'P'));
    const db::RecordSet parcelas = dm.conexao().query(
        QStringLiteral("select DP_VALOR_PARCELA, DP_QUANT_PARCELA from PARCELA_DP where DP_CUPOM = :N "
                       "order by DP_DATA_VENCIMENTO"),
        {{QStringLiteral("N"), numero}});
    ASSERT_EQ(parcelas.recordCount(), 3);
    // The first two instalments carry the rounded share of 33.33 each.
    EXPECT_EQ(parcelas.value(0, 0).toDouble(), 33.33);
    EXPECT_EQ(parcelas.value(1, 0).toDouble(), 33.33);
    // The last instalment takes the remainder so the plan adds up: 100 - 2 × 33.33 = 33.34.
    EXPECT_EQ(parcelas.value(2, 0).toDouble(), 33.34);
    // The instalment count is stored as "n /total", here the third of three.
    EXPECT_EQ(parcelas.value(2, 1).toString().trimmed(), QStringLiteral("3 /3"));
    EXPECT_EQ(pedido(numero).value(QStringLiteral("LOJA")).toString(), QStringLiteral("10.0.0.7"));
    EXPECT_TRUE(tela->PainelParcelas()->isHidden());
    // The instalment plan file is removed once the order is saved.
    EXPECT_FALSE(QFile::exists(paths::programFile(QString::fromLatin1(settings::kInstalmentsFile))));
}

TEST_F(FechamentoTelaTest, BlocksNeedAManagersRelease) {
    abrir();
    entrar(kPastilha);
    // A walk-in customer cannot buy on credit.
    msgs.answers = {true};
    // A customer without a document cannot take a requisition.
    tela->E_Nome()->setText(QStringLiteral("BALCAO"));
    tecla(Qt::Key_F2);
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F8);
    EXPECT_EQ(msgs.last(), QStringLiteral("CPF/CNPJ do cliente Inválido!"));

    // Over the credit limit: refused without a release.
    cliente(kLuciana, QStringLiteral("LUCIANA"));
    // The customer changes while the payment panel stays open, and F8 tries the requisition again.
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F8);
    // 370.00 open against a 300.00 limit leaves less than the 71.04 purchase, so a release is
    // asked for and the runner refuses it.
    EXPECT_TRUE(motivos.contains(QStringLiteral("Crédito Menor que o valor da compra"))) << motivos.join('|').toStdString();
    EXPECT_TRUE(tela->ultimoDav().isEmpty());

    // An overdue duplicata blocks a duplicata sale until a manager releases it.
    motivos.clear();
    cliente(kBruna, QStringLiteral("BRUNA"));
    // The same open panel now takes a duplicata of one instalment at 30 days.
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F7);
    digitarEnter(tela->E_Num(), QStringLiteral("1"));
    digitarEnter(tela->E_Dia(), QStringLiteral("30"));
    QTest::mouseClick(tela->findChild<QPushButton*>(QStringLiteral("SpFinaliza2")), Qt::LeftButton);
    // A duplicata overdue by 20 days blocks the sale, and the refused release leaves nothing
    // stored.
    EXPECT_TRUE(motivos.contains(QStringLiteral("Duplicata Vencida!"))) << motivos.join('|').toStdString();
    EXPECT_TRUE(tela->ultimoDav().isEmpty());

    // The plan entered above is still there, so clicking finish again only needs the release and
    // the order confirmation.
    liberar = true;
    msgs.answers = {true};
    QTest::mouseClick(tela->findChild<QPushButton*>(QStringLiteral("SpFinaliza2")), Qt::LeftButton);
    EXPECT_TRUE(tela->ultimoDav().startsWith(u'P')) << mostrados().toStdString();
}

TEST_F(FechamentoTelaTest, AFailedSaveKeepsTheListAndAFailureAfterItDoesNotSayFailed) {
    abrir();
    entrar(kPastilha);
    entrar(kFiltro);
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    // The next order number collides with an order already stored: the header fails.
    const int antes = dm.conexao().queryRow(QStringLiteral("select count(*) as C from ORCAMENTO")).value(QStringLiteral("C")).toInt();
    const QString existente = dm.conexao().queryRow(QStringLiteral("select max(NUM_ORCA_P) as M from PEDIDO_ORCAMENTO"))
                                  .value(QStringLiteral("M")).toString();
    // mid(1) drops the P of the highest stored order number; the generator is restarted so its
    // next number falls on that stored order.
    dm.conexao().executeRaw(QStringLiteral("alter sequence GEN_CUPOM_2 restart with %1").arg(existente.mid(1).toInt() - 1));
    // The two answers confirm the salesperson on F2 and the card payment on F6.
    msgs.answers = {true, true};
    tecla(Qt::Key_F2);
    // F6 pays by card.
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F6);
    EXPECT_EQ(msgs.last(), QStringLiteral("Erro no Pedido! "));
    // The failed header leaves both items on the screen so the operator can try again.
    EXPECT_EQ(lista().recordCount(), 2);
    // No item rows are written for the failed header.
    EXPECT_EQ(dm.conexao().queryRow(QStringLiteral("select count(*) as C from ORCAMENTO")).value(QStringLiteral("C")).toInt(), antes);

    // Stored, then the printer fails: the order is reported stored and the screen moves on.
    aoImprimir = [](const print::DocumentoTexto&, const print::ChamadaDispositivo&) {
        throw std::runtime_error("impressora desligada");
    };
    // The salesperson is already confirmed, so one answer is enough for the second F6; the test
    // needs the generator to have moved past the colliding number.
    msgs.answers = {true};
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F6);
    const QString numero = tela->ultimoDav();
    ASSERT_TRUE(numero.startsWith(u'P')) << mostrados().toStdString();
    EXPECT_FALSE(pedido(numero).isEmpty());
    // The order is reported as stored along with the printer's own error text, rather than as a
    // failed order.
    EXPECT_EQ(msgs.last(), QStringLiteral("Pedido %1 gravado, mas não foi impresso: impressora desligada").arg(numero));
    // The screen is cleared even though printing failed, because the order is stored.
    EXPECT_TRUE(lista().isEmpty());
}

TEST_F(FechamentoTelaTest, OrderStockCheckCountsWhatOrdersHold) {
    // Level 1 turns on the stock check when the order is closed.
    settings::write(settings::kNivelEstoque, QStringLiteral("1"));
    abrir();
    // 19 units asked against 18 left after the reserved 6, so the order is over by one.
    entrar(kPastilha, QStringLiteral("19"));  // 24 in stock, 6 held by orders: 18 left
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    msgs.answers = {true};
    tecla(Qt::Key_F2);
    ASSERT_FALSE(tela->Panel4()->isHidden());
    // Panel4 lists each item short of stock by its code.
    EXPECT_TRUE(tela->Panel4Texto()->toPlainText().contains(QStringLiteral("|CODIGO|:") + kPastilha));
    // The payment panel does not open while an item is short.
    EXPECT_TRUE(tela->PainelPagamento()->isHidden());

    // The current cell picks which row AlterarQuantidade changes.
    tela->DBGrid1()->setCurrentIndex(tela->DBGrid1()->model()->index(0, 4));
    tela->Edit2()->setText(QStringLiteral("18"));
    // 18 units now fit exactly in what is left, so the second F2 opens the payment panel.
    tela->AlterarQuantidade();
    tecla(Qt::Key_F2);
    EXPECT_TRUE(tela->Panel4()->isHidden());
    EXPECT_FALSE(tela->PainelPagamento()->isHidden()) << mostrados().toStdString();
}

TEST_F(FechamentoTelaTest, ChequesAreBlockedByCodeSixLikeTheOtherChequeCodes) {
    abrir();
    entrar(kPastilha);
    // This customer is blocked for cheques and duplicatas, the blocking code the test name calls
    // six.
    cliente(QStringLiteral("17777786890"), QStringLiteral("HELENA CRISTINA PRADO"));  // blocked: cheques and duplicatas
    msgs.answers = {true};
    tecla(Qt::Key_F2);
    // F4 opens the instalment panel for cheques.
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F4);
    ASSERT_FALSE(tela->PainelParcelas()->isHidden());
    EXPECT_EQ(tela->PainelParcelas()->title(), QStringLiteral("Cheque"));
    digitarEnter(tela->E_Num(), QStringLiteral("1"));
    digitarEnter(tela->E_Dia(), QStringLiteral("30"));
    // SpFinaliza1 finishes the cheque plan, as SpFinaliza2 does for duplicatas.
    QTest::mouseClick(tela->findChild<QPushButton*>(QStringLiteral("SpFinaliza1")), Qt::LeftButton);
    // The block asks for a release with the reason "Cheque e Duplicata", and the runner refuses
    // it.
    EXPECT_TRUE(motivos.contains(QStringLiteral("Cheque e Duplicata"))) << motivos.join('|').toStdString();
    EXPECT_TRUE(tela->ultimoDav().isEmpty());
    // After the refusal the DAV stays marked as blocked.
    EXPECT_EQ(tela->estado().CB_BLOQUEIO, QStringLiteral("S"));
}

TEST_F(FechamentoTelaTest, CashDiscountLeavesOnlyCashAndIsRecordedWithTheOrder) {
    abrir();
    entrar(kPastilha);  // 71.04
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    msgs.answers = {true};
    tecla(Qt::Key_F2);
    // The answer accepts the 2% cash discount offered by SpDescDinheiro.
    msgs.answers = {true};  // "Confirma o desconto de 2% ?"
    QTest::mouseClick(tela->BotaoPagamento(QStringLiteral("SpDescDinheiro")), Qt::LeftButton);
    // 2% of 71.04 is 1.4208; 71.04 - 1.4208 = 69.6192, stored as 69.62.
    EXPECT_EQ(tela->lista().value(0, campo::PRECO).toDouble(), 69.62);  // 71.04 - 1.4208, to the cent
    EXPECT_EQ(tela->estado().descontoPagamento, QStringLiteral("SIM"));
    // With the cash discount applied, each payment form other than cash is disabled.
    for (const char* b : {"SpCartao", "SpCheque", "SpDuplicata", "SpRequisicao", "SpPix", "SpGarantia", "SpLaudo"})
        EXPECT_FALSE(tela->BotaoPagamento(QString::fromLatin1(b))->isEnabled()) << b;
    EXPECT_TRUE(tela->BotaoPagamento(QStringLiteral("SpDinheiro"))->isEnabled());
    // With card disabled, F6 saves nothing.
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F6);  // card is closed now
    EXPECT_TRUE(tela->ultimoDav().isEmpty());

    msgs.answers = {true};
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F3);
    const QString numero = tela->ultimoDav();
    ASSERT_TRUE(numero.startsWith(u'P')) << mostrados().toStdString();
    // One discount row with a 2% margin is stored under the order's number.
    EXPECT_EQ(contar(QStringLiteral("select count(*) as C from DESC_PAGTO where PEDIDO = :N and MARGEM_DESCONTO = 2"), numero), 1);
    // The header total is the discounted price, not the 71.04 list price.
    EXPECT_EQ(pedido(numero).value(QStringLiteral("VAL_TOTAL")).toDouble(), 69.62);
    // The next DAV starts with every payment form open again.
    EXPECT_TRUE(tela->BotaoPagamento(QStringLiteral("SpCartao"))->isEnabled());
}

TEST_F(FechamentoTelaTest, AStoredOrderIsPreviewedAndQueuedForThePrintStation) {
    // Automatic printing on, with destination 07 and the print-station code set, so the order is
    // also queued.
    settings::write(settings::kImprimeAutomatico, QStringLiteral("1"));
    settings::write(settings::kImprimeDestino, QStringLiteral("07"));
    settings::write(settings::kImpCodigo, QStringLiteral("1"));
    QStringList previas;
    // The sink takes the place of real output; for previews it keeps the second line of the first
    // page, where the DAV title and number appear.
    print::setSaidaTextoSink([&](const print::DocumentoTexto& doc, const print::ChamadaDispositivo& c, QString*) {
        if (c.dispositivo == print::Dispositivo::Previa) previas << doc.paginas().value(0).value(1);
        return true;
    });
    abrir();
    entrar(kPastilha);
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    // Three answers in order: the salesperson, the cash payment and whether to print.
    msgs.answers = {true, true, true};  // salesperson, payment, "Confirma para imprimir?"
    tecla(Qt::Key_F2);
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F3);
    // The sink is reset right away so later tests print to the fixture's handler again.
    print::setSaidaTextoSink({});
    const QString numero = tela->ultimoDav();
    ASSERT_TRUE(numero.startsWith(u'P')) << mostrados().toStdString();
    ASSERT_EQ(previas.size(), 1);
    // The title keeps its fixed padding before the number, so the spacing is part of the check.
    EXPECT_TRUE(previas.first().contains(QStringLiteral("DOCUMENTO AUXILIAR DE VENDA PEDIDO     ") + numero))
        << previas.first().toStdString();
    EXPECT_EQ(msgs.last(), QStringLiteral("Confirma para imprimir?"));
    // Queued twice: by the after-save step (number only) and from the preview (no copies, the destination).
    const db::RecordSet fila = dm.conexao().query(
        QStringLiteral("select NUM_VIAS, DESTINO_DIMPRESSAO from PED_IMPRE where PEDIDO = :N order by CODIGO"),
        {{QStringLiteral("N"), numero}});
    // Two queue rows are expected for one order, ordered by their CODIGO.
    ASSERT_EQ(fila.recordCount(), 2);
    // The after-save step stores no number of copies.
    EXPECT_TRUE(fila.value(0, 0).isNull());
    EXPECT_EQ(fila.value(1, 0).toString(), QStringLiteral("0"));
    // The destination is padded in its column, so it is trimmed before comparing.
    EXPECT_EQ(fila.value(1, 1).toString().trimmed(), QStringLiteral("07"));
}

TEST_F(FechamentoTelaTest, TwentyFourDuplicatasKeepEveryDayOfThePlan) {
    abrir();
    dm.conexao().execute(QStringLiteral("insert into PRODUTOS (CODIGO, CODBARRAS, DESCRICAO, UNIDADES, ESTOQUE, PRECO) "
                                        "values (9902, '2000000000022', 'PRODUTO DE CEM', 'PC', 5, 100)"));
    entrar(QStringLiteral("2000000000022"));
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    msgs.answers = {true};
    tecla(Qt::Key_F2);
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F7);
    digitarEnter(tela->E_Num(), QStringLiteral("24"));
    // 100 / 24 = 4.1666…, taken as 4.16 for each instalment but the last.
    EXPECT_EQ(tela->E_ValorParcela()->text(), QStringLiteral("4,1600"));
    QString dias;
    for (int i = 1; i <= 24; ++i) {
        // Days 30, 60, … 720 are entered one by one, and the same days are joined with a trailing
        // slash each to match what is stored.
        digitarEnter(tela->E_Dia(), QString::number(30 * i));
        dias += QString::number(30 * i) + u'/';
    }
    ASSERT_EQ(tela->plano().recordCount(), 24);
    // The last instalment takes the remainder: 100 - 23 × 4.16 = 100 - 95.68 = 4.32.
    EXPECT_EQ(tela->plano().value(23, QStringLiteral("VAL_PARC")).toDecimal(2), Decimal(432, 2));  // 100 - 23 x 4.16

    msgs.answers = {true};
    QTest::mouseClick(tela->findChild<QPushButton*>(QStringLiteral("SpFinaliza2")), Qt::LeftButton);
    const QString numero = tela->ultimoDav();
    ASSERT_TRUE(numero.startsWith(u'P')) << mostrados().toStdString();
    const db::RecordSet parcelas = dm.conexao().query(
        QStringLiteral("select DP_VALOR_PARCELA, DP_OBS from PARCELA_DP where DP_CUPOM = :N order by DP_DATA_VENCIMENTO"),
        {{QStringLiteral("N"), numero}});
    ASSERT_EQ(parcelas.recordCount(), 24);
    EXPECT_EQ(parcelas.value(0, 0).toDecimal(2), Decimal(416, 2));
    EXPECT_EQ(parcelas.value(23, 0).toDecimal(2), Decimal(432, 2));
    // The last instalment's observation holds all 24 days, none dropped however long the list
    // gets.
    EXPECT_EQ(parcelas.value(23, 1).toString(), dias);
}

TEST_F(FechamentoTelaTest, StoredRowsCarryTheDiscountTypeAndThePaymentForm) {
    abrir();
    entrar(kPastilha);
    // The second item runs the screen's after-item steps once more, which is where the discount
    // type could be lost.
    entrar(kFiltro);  // a second entry: the housekeeping after each item must leave the discount type alone
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    msgs.answers = {true};
    msgs.inputs = {QStringLiteral("30/60 DIAS NO BOLETO")};
    tecla(Qt::Key_F1);
    const QString orcamento = tela->ultimoDav();
    ASSERT_TRUE(orcamento.startsWith(u'B')) << mostrados().toStdString();

    entrar(kPastilha);
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    // Two answers: the salesperson and the PIX payment.
    msgs.answers = {true, true};
    tecla(Qt::Key_F2);
    QTest::mouseClick(tela->BotaoPagamento(QStringLiteral("SpPix")), Qt::LeftButton);
    EXPECT_EQ(msgs.last(), QStringLiteral("Confirma o Pedido com pagamento  !PIX"));
    // The local name pedido hides the member function, so the header reads below go through
    // this->pedido.
    const QString pedido = tela->ultimoDav();
    ASSERT_TRUE(pedido.startsWith(u'P')) << mostrados().toStdString();
    // Every stored DAV here carries the $ discount type.
    EXPECT_EQ(this->pedido(pedido).value(QStringLiteral("TIPO_DESC")).toString().trimmed(), QStringLiteral("$"));
    EXPECT_EQ(this->pedido(pedido).value(QStringLiteral("I_FORMA_PAG")).toString(), QStringLiteral("PIX"));

    struct Caso {
        QString numero, tipoDesc, forma;
        int itens;
    } casos[] = {{orcamento, QStringLiteral("$"), QStringLiteral("30/60 DIAS NO B"), 2},
                 {pedido, QStringLiteral("$"), QStringLiteral("PIX"), 1}};
    for (const Caso& c : casos) {
        const db::RecordSet rs = dm.conexao().query(
            QStringLiteral("select TIPO_DESC, I_FORMA_PAG from ORCAMENTO where NUM_ORCA = :N"), {{QStringLiteral("N"), c.numero}});
        ASSERT_EQ(rs.recordCount(), c.itens) << c.numero.toStdString();
        for (int r = 0; r < rs.recordCount(); ++r) {
            EXPECT_EQ(rs.value(r, 0).toString().trimmed(), c.tipoDesc) << c.numero.toStdString();
            EXPECT_EQ(rs.value(r, 1).toString(), c.forma) << c.numero.toStdString();
        }
    }
}

TEST_F(FechamentoTelaTest, RequisitionAndChequeOrdersThroughTheScreen) {
    // A requisition: one receivable of the whole total, due in 30 days.
    abrir();
    entrar(kPastilha);
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    // A customer code is set too, so the check after the save covers code, name and document.
    tela->E_COD_CLIENTE()->setText(QStringLiteral("17"));
    // Two answers: the salesperson and the requisition confirmation.
    msgs.answers = {true, true};
    tecla(Qt::Key_F2);
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F8);
    EXPECT_EQ(msgs.last(), QStringLiteral("Confirma o Pedido com pagamentoRequisição?"));
    const QString requisicao = tela->ultimoDav();
    ASSERT_TRUE(requisicao.startsWith(u'P')) << mostrados().toStdString();
    // The requisition is stored in the header under the short form "Requi".
    EXPECT_EQ(pedido(requisicao).value(QStringLiteral("I_FORMA_PAG")).toString(), QStringLiteral("Requi"));
    const db::Row rq = dm.conexao().queryRow(
        QStringLiteral("select VALOR_PARCELA, QUANT_PARCELA, DATA_VENCIMENTO from PARCELA_RQ where P_CUPOM = :N"),
        {{QStringLiteral("N"), requisicao}});
    // One receivable for the whole 71.04.
    EXPECT_EQ(rq.value(QStringLiteral("VALOR_PARCELA")).toDecimal(2), Decimal(7104, 2));
    // Due 30 days from the clock's today.
    EXPECT_EQ(rq.value(QStringLiteral("DATA_VENCIMENTO")).toDate(), clock::today().addDays(30));
    // The screen is clear for the next customer: code, name and document alike.
    EXPECT_TRUE(tela->E_COD_CLIENTE()->text().isEmpty());
    EXPECT_TRUE(tela->E_Nome()->text().isEmpty());
    EXPECT_TRUE(tela->E_CPF_CNPJCli()->text().isEmpty());

    // Cheques: two, the second closing the total.
    entrar(kPastilha);
    // 71.04 + 23.73 = 94.77, the total the cheques must reach.
    entrar(kFiltro);  // 94.77
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    msgs.answers = {true};
    tecla(Qt::Key_F2);
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F4);
    ASSERT_EQ(tela->PainelParcelas()->title(), QStringLiteral("Cheque"));
    digitarEnter(tela->E_Num(), QStringLiteral("2"));
    // 94.77 / 2 = 47.385, taken as 47.38 for the first cheque.
    EXPECT_EQ(tela->E_ValorParcela()->text(), QStringLiteral("47,3800"));
    digitarEnter(tela->E_Dia(), QStringLiteral("30"));
    digitarEnter(tela->E_Dia(), QStringLiteral("60"));
    msgs.answers = {true};
    QTest::mouseClick(tela->findChild<QPushButton*>(QStringLiteral("SpFinaliza1")), Qt::LeftButton);
    EXPECT_EQ(msgs.last(), QStringLiteral("Confirma o Pedido com pagamento  !Cheque")) << mostrados().toStdString();
    const QString cheque = tela->ultimoDav();
    ASSERT_TRUE(cheque.startsWith(u'P')) << mostrados().toStdString();
    EXPECT_EQ(pedido(cheque).value(QStringLiteral("I_FORMA_PAG")).toString(), QStringLiteral("Cheque"));
    const db::RecordSet cheques = dm.conexao().query(
        QStringLiteral("select VALOR_CHEQUE, QUANTCHEQUE from GERACHEQUE where N_CUPOM = :N order by DATA_DEPOSITO"),
        {{QStringLiteral("N"), cheque}});
    ASSERT_EQ(cheques.recordCount(), 2);
    EXPECT_EQ(cheques.value(0, 0).toDecimal(2), Decimal(4738, 2));
    // The second cheque closes the total: 94.77 - 47.38 = 47.39, and carries "2 /2".
    EXPECT_EQ(cheques.value(1, 0).toDecimal(2), Decimal(4739, 2));
    EXPECT_EQ(cheques.value(1, 1).toString().trimmed(), QStringLiteral("2 /2"));
}

TEST_F(FechamentoTelaTest, AControlledProductNeedsTheCustomersAuthorisationOrARelease) {
    // FAR_COD_MEDIC makes this product a controlled one.
    dm.conexao().execute(QStringLiteral(
        "insert into PRODUTOS (CODIGO, CODBARRAS, DESCRICAO, UNIDADES, ESTOQUE, PRECO, FAR_COD_MEDIC) "
        "values (9903, '2000000000039', 'SOLVENTE CONTROLADO', 'LT', 10, 50, 'IBAMA-0042')"));
    abrir();
    entrar(QStringLiteral("2000000000039"));
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    // Two answers: the salesperson and the cash payment.
    msgs.answers = {true, true};
    tecla(Qt::Key_F2);
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F3);
    // Exactly one release is asked for, with the controlled-product reason, and the refusal leaves
    // nothing stored.
    EXPECT_EQ(motivos, QStringList{QStringLiteral("CNPJ Não Autorizado pelo IBAMA!")});
    EXPECT_TRUE(tela->ultimoDav().isEmpty());

    // A manager's release lets this order through.
    liberar = true;
    msgs.answers = {true};
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F3);
    ASSERT_TRUE(tela->ultimoDav().startsWith(u'P')) << mostrados().toStdString();

    // A customer authorised for controlled products needs no release at all.
    dm.conexao().execute(QStringLiteral("update CLIENTES set NOME_REF1 = 'SIM' where CPF_CNPJ_CLI = :C"),
                         {{QStringLiteral("C"), kJose}});
    liberar = false;
    motivos.clear();
    entrar(QStringLiteral("2000000000039"));
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    msgs.answers = {true, true};
    tecla(Qt::Key_F2);
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F3);
    // No release dialog at all for the authorised customer.
    EXPECT_TRUE(motivos.isEmpty()) << motivos.join('|').toStdString();
    EXPECT_TRUE(tela->ultimoDav().startsWith(u'P')) << mostrados().toStdString();
}

TEST_F(FechamentoTelaTest, AnItemEnteredWithoutStockNeedsAReleaseForTheOrder) {
    settings::write(settings::kNivelEstoque, QStringLiteral("1"));
    // Stock zero at entry, with the order stock check on.
    dm.conexao().execute(QStringLiteral("insert into PRODUTOS (CODIGO, CODBARRAS, DESCRICAO, UNIDADES, ESTOQUE, PRECO) "
                                        "values (9904, '2000000000046', 'PECA SEM ESTOQUE', 'PC', 0, 40)"));
    abrir();
    entrar(QStringLiteral("2000000000046"));
    // The line is taken in spite of zero stock, with a warning.
    EXPECT_EQ(msgs.last(), QStringLiteral("Estoque Zero"));
    // The goods arrived meanwhile: the order's own stock check passes, the line still went in without stock.
    dm.conexao().execute(QStringLiteral("update PRODUTOS set ESTOQUE = 5 where CODIGO = 9904"));
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    msgs.answers = {true};
    tecla(Qt::Key_F2);
    EXPECT_TRUE(msgs.shown.contains(QStringLiteral("Possue item com Estoque zero! Solicite autorização")));
    // One release is asked for, with reason "Estoque zero", and the runner refuses it.
    EXPECT_EQ(motivos, QStringList{QStringLiteral("Estoque zero")});
    // The refusal keeps the payment panel closed and hands the commands back to item entry.
    EXPECT_TRUE(tela->PainelPagamento()->isHidden());
    EXPECT_TRUE(tela->Edit1()->isEnabled());  // the commands are open again

    liberar = true;
    msgs.answers = {true};
    tecla(Qt::Key_F2);
    EXPECT_FALSE(tela->PainelPagamento()->isHidden()) << mostrados().toStdString();
    // After the release the DAV is no longer marked as blocked.
    EXPECT_EQ(tela->estado().CB_BLOQUEIO, QStringLiteral("N"));
}

TEST_F(FechamentoTelaTest, AQueueFailureStillPrintsAndEachStepSaysWhatFailed) {
    // The print-station code is set so the order is queued after the save.
    settings::write(settings::kImpCodigo, QStringLiteral("1"));
    QStringList impressos;
    // The print station's queue refuses every order, with the server's own message.
    dm.conexao().executeRaw(QStringLiteral("CREATE EXCEPTION E_TESTE_FILA 'fila indisponível'"));
    dm.conexao().executeRaw(QStringLiteral(
        "CREATE TRIGGER TESTE_FILA FOR PED_IMPRE BEFORE INSERT AS BEGIN EXCEPTION E_TESTE_FILA; END"));
    QString recusa;
    try {
        // Queueing a dummy number directly captures the server's refusal text exactly as the
        // screen will see it.
        enfileirar(dm.conexao(), QStringLiteral("P0"));
    } catch (const db::DbError& e) {
        recusa = e.message();
    }
    ASSERT_TRUE(recusa.contains(QStringLiteral("fila indisponível"))) << recusa.toStdString();
    // Records each print by title, so the test can see that the order still printed once.
    aoImprimir = [&](const print::DocumentoTexto&, const print::ChamadaDispositivo& c) { impressos << c.titulo; };
    abrir();
    entrar(kPastilha);
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    msgs.answers = {true, true};
    tecla(Qt::Key_F2);
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F3);
    const QString numero = tela->ultimoDav();
    ASSERT_TRUE(numero.startsWith(u'P')) << mostrados().toStdString();
    // The order is printed even though queueing failed.
    EXPECT_EQ(impressos, QStringList{numero});
    // The message names the failed step, queueing, and appends the server's text.
    EXPECT_TRUE(msgs.shown.contains(
        QStringLiteral("Pedido %1 gravado, mas não entrou na fila de impressão: ").arg(numero) + recusa))
        << mostrados().toStdString();
    EXPECT_TRUE(lista().isEmpty());
}

TEST_F(FechamentoTelaTest, AnUnknownDiscountReleaseIsRefusedWithItsReason) {
    abrir();
    entrar(kPastilha);
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    // Marks the DAV as carrying a discount that needs a release, with approval status 2 on its
    // only row.
    tela->estado().Status_Desconto3 = QStringLiteral("1");  // the DAV carries a discount that needs a release
    lista().setValue(0, campo::Status_APROVACAO, QStringLiteral("2"));
    // The release code typed is one that matches no release.
    msgs.inputs = {QStringLiteral("NAOEXISTE")};
    tecla(Qt::Key_F2);
    EXPECT_EQ(msgs.last(), kMsgLiberacaoDesconhecida);
    // The refused release keeps the panel closed and item entry open.
    EXPECT_TRUE(tela->PainelPagamento()->isHidden());
    EXPECT_TRUE(tela->Edit1()->isEnabled());
}

TEST_F(FechamentoTelaTest, ClosingHandlersShowAServerFailureAndTheScreenGoesOn) {
    abrir();
    entrar(kPastilha);
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    msgs.answers = {true};
    tecla(Qt::Key_F2);
    // The server fails in the middle of each handler: where the handler first shows something.
    const QString perdida = QStringLiteral("conexão com o servidor perdida");
    // Every message except the error's own text throws, so each handler fails at the first thing
    // it shows and only the error display goes through.
    msgs.onShow = [perdida](const QString& texto) {
        if (texto != perdida) throw db::DbError(perdida);
    };
    // Each of these buttons shows something early in its handler, so each one hits the injected
    // failure.
    for (const char* botao : {"SpDescDinheiro", "SpDescPix", "SpGarantia", "SpLaudo"}) {
        // Cleared each time so last() is the message of this button.
        msgs.shown.clear();
        QTest::mouseClick(tela->BotaoPagamento(QString::fromLatin1(botao)), Qt::LeftButton);
        EXPECT_EQ(msgs.last(), QStringLiteral("conexão com o servidor perdida")) << botao;
    }
    // Removed so the order below shows its messages normally.
    msgs.onShow = {};
    // Still usable: the order goes through.
    msgs.answers = {true};
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F3);
    EXPECT_TRUE(tela->ultimoDav().startsWith(u'P')) << mostrados().toStdString();
}

TEST_F(FechamentoTelaTest, AHostileQuoteNumberReplacesOnlyItsOwnRows) {
    abrir();
    // The demo store already has item rows; the test checks that they all survive.
    const int outros = dm.conexao().queryRow(QStringLiteral("select count(*) as C from ORCAMENTO")).value(QStringLiteral("C")).toInt();
    ASSERT_GT(outros, 0);
    entrar(kPastilha);
    cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
    // A quote loaded for editing under a number that, pasted into the delete, would match every row.
    const QString hostil = QStringLiteral("B0' or ''='");
    // Setting Edit8 makes the save replace the DAV under this number instead of taking a new one.
    tela->Edit8()->setText(hostil);
    // The second pass replaces the first pass's rows, which is where a bad delete would take other
    // rows with it.
    for (int vez = 0; vez < 2; ++vez) {
        msgs.answers = {true};
        msgs.inputs = {QStringLiteral("A VISTA")};
        tecla(Qt::Key_F1);
        ASSERT_EQ(tela->ultimoDav(), hostil) << mostrados().toStdString();
        entrar(kPastilha);
        cliente(kJose, QStringLiteral("JOSE CARLOS DA SILVA"));
        tela->Edit8()->setText(hostil);
    }
    // One item row is left under the number after two saves.
    EXPECT_EQ(contar(QStringLiteral("select count(*) as C from ORCAMENTO where NUM_ORCA = :N"), hostil), 1);
    // Every other row is still there, plus the one item of this quote.
    EXPECT_EQ(dm.conexao().queryRow(QStringLiteral("select count(*) as C from ORCAMENTO")).value(QStringLiteral("C")).toInt(),
              outros + 1);
}

TEST_F(FechamentoTelaTest, ReadOnlyFieldsLookReadOnly) {
    abrir();
    // The palette's Window colour marks read-only fields and Base marks editable ones; the test
    // needs them to differ.
    const QColor janela = QApplication::palette(tela->E_Nome()).color(QPalette::Window);
    const QColor editavel = QApplication::palette(tela->E_Nome()).color(QPalette::Base);
    ASSERT_NE(janela, editavel);
    for (QLineEdit* e : tela->findChildren<QLineEdit*>()) {
        // Only the screen's E fields are checked; the E_L_ fields belong to the technical-report
        // panel.
        if (!e->objectName().startsWith(u'E') || e->objectName().startsWith(QLatin1String("E_L_"))) continue;
        EXPECT_EQ(e->palette().color(QPalette::Base), e->isReadOnly() ? janela : editavel)
            << e->objectName().toStdString();
    }
    // The customer document field has the read-only look.
    EXPECT_EQ(tela->E_CPF_CNPJCli()->palette().color(QPalette::Base), janela);
    // The look follows the field when the screen changes it.
    tela->Edit2()->setReadOnly(true);
    EXPECT_EQ(tela->Edit2()->palette().color(QPalette::Base), janela);
    tela->Edit2()->setReadOnly(false);
    EXPECT_EQ(tela->Edit2()->palette().color(QPalette::Base), editavel);
}
