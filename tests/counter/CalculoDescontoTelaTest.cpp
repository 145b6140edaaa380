// The discount calculator and the 2 % payment discount on the counter screen, on a copy of the demo store, with the
// keys a salesperson presses and the releases a manager leaves in LIB_VENDA.
#include "core/Settings.h"
#include "counter/ListaDav.h"
#include "counter/TFormBalcao_Orca.h"
#include "counter/TForm_CalculoDesconto.h"
#include "db/DataModule.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"
#include "BalcaoFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace orvia;
using namespace orvia::counter;
using orvia::db::TDM;
using orvia::ui::Session;

namespace {

// SetUp inserts it as CODIGO 9901. Its instalment price, 104.50, is what the calculator first
// shows as the item's minimum.
const QString kCem = QStringLiteral("2000000000015");        // 100.00 cash, 104.50 on instalments
const QString kCinquenta = QStringLiteral("2000000000022");  // 50.00

class CalculoDescontoTelaTest : public test::BalcaoFixture {
protected:
    // The two products are inserted before abrir(), so every test starts with the screen open on a
    // store that holds them.
    void SetUp() override {
        BalcaoFixture::SetUp();
        dm.conexao().execute(QStringLiteral(
            "insert into PRODUTOS (CODIGO, CODBARRAS, DESCRICAO, UNIDADES, ESTOQUE, CUSTO, PRECO, PRECO_PRAZO) "
            "values (9901, '2000000000015', 'PRODUTO DE CEM', 'PC', 50, 60, 100, 104.5)"));
        dm.conexao().execute(QStringLiteral(
            "insert into PRODUTOS (CODIGO, CODBARRAS, DESCRICAO, UNIDADES, ESTOQUE, CUSTO, PRECO, PRECO_PRAZO) "
            "values (9902, '2000000000022', 'PRODUTO DE CINQUENTA', 'PC', 50, 30, 50, 52)"));
        abrir();
    }
    // Makes row r the current item that the item calculator works on.
    void linhaAtual(int r) { tela->DBGrid1()->setCurrentIndex(tela->DBGrid1()->model()->index(r, 3)); }
    // Inserts an unused release (STATUS_LIB 'N'). An empty codBarras stores NULL, which gives a
    // release tied to no product. val is a value and per a percentage, chosen by tipo.
    void liberacao(const QString& cod, const QString& codBarras, const QString& tipo, double val, double per) {
        dm.conexao().execute(
            QStringLiteral("insert into LIB_VENDA (COD_LIB, GERENTE, COD_BARRAS, STATUS_LIB, I_TIPO_DESC, I_VAL_DESC, "
                           "I_PER_DESC) values (:COD, 'GERENTE', :BARRAS, 'N', :TIPO, :VAL, :PER)"),
            {{"COD", cod}, {"BARRAS", codBarras.isEmpty() ? db::Value() : db::Value(codBarras)}, {"TIPO", tipo},
             {"VAL", val}, {"PER", per}});
    }
    // Gives "STATUS/USER", for example "S/VENDEDOR" once used, or "N/" while unused.
    QString usoDe(const QString& cod) {
        const db::Row r = dm.conexao().queryRow(
            QStringLiteral("select STATUS_LIB, USUARIO_BAIXA from LIB_VENDA where COD_LIB = :COD"), {{"COD", cod}});
        return r.value(QStringLiteral("STATUS_LIB")).toString() + u'/' + r.value(QStringLiteral("USUARIO_BAIXA")).toString();
    }
    // Opens the calculator and drives it; false when it never appeared.
    bool calculadora(bool umItem, const std::function<void(QDialog*)>& passos) {
        bool apareceu = false;
        // Showing the dialog and making it the active window lets the key clicks and focus checks
        // inside passos behave as on screen. The runner returns whatever result the steps left.
        ui::ScreenHost::instance().setRunner([&](QDialog* d) {
            apareceu = true;
            d->show();
            QApplication::setActiveWindow(d);
            passos(d);
            return d->result();
        });
        // When the screen refuses, the runner is never called and apareceu stays false.
        TForm_CalculoDesconto::abrir(*tela, umItem);
        return apareceu;
    }
    static QLineEdit* campo(QDialog* d, const char* nome) { return d->findChild<QLineEdit*>(QString::fromLatin1(nome)); }
    static void enter(QDialog* d, const char* nome) { QTest::keyClick(campo(d, nome), Qt::Key_Return); }
    // Queues the code as the answer to the input box that F2 in E_Desc_Item opens.
    void codigo(QDialog* d, const QString& c) {
        msgs.inputs.push_back(c);
        QTest::keyClick(campo(d, "E_Desc_Item"), Qt::Key_F2);
    }
    double preco(int r) { return lista().value(r, campo::PRECO).toDouble(); }
};

}  // namespace

TEST_F(CalculoDescontoTelaTest, PaymentDiscountAsksGivesOnceAndReprices) {
    entrar(kCem, QStringLiteral("3"));
    entrar(kCinquenta);
    // The first call only asks the question; nothing is granted and the prices stay as they were.
    DescontoPagamento r = descontoPagamento(*tela, false);
    EXPECT_FALSE(r.concedido);
    EXPECT_EQ(msgs.last(), QStringLiteral("Confirma o desconto de 2% ?"));
    EXPECT_EQ(preco(0), 100.0);

    // Confirmed, the 2% is taken from every row: 100 becomes 98, with Desconto 3 x 2.00 = 6.00,
    // and 50 becomes 49. The total is 3 x 98 + 49 = 343.
    msgs.answers = {true};
    r = descontoPagamento(*tela, true);
    EXPECT_TRUE(r.concedido);
    EXPECT_EQ(r.pagamento, QStringLiteral("PIX"));
    EXPECT_EQ(preco(0), 98.0);
    EXPECT_EQ(lista().value(0, campo::Desconto).toDouble(), 6.0);
    EXPECT_EQ(preco(1), 49.0);
    EXPECT_EQ(tela->Edit6()->text(), QStringLiteral("343,00"));
    EXPECT_EQ(tela->estado().descontoPagamento, QStringLiteral("SIM"));
    EXPECT_EQ(tela->estado().Status_Desconto, QStringLiteral("1"));

    // A second payment discount is refused and leaves the prices as they are.
    r = descontoPagamento(*tela, false);
    EXPECT_FALSE(r.concedido);
    EXPECT_EQ(msgs.last(), QStringLiteral("Item ja foi Confirmado Acréscimo/Desconto!"));
    EXPECT_EQ(preco(0), 98.0);

    // Either calculator now refuses the discounted item.
    EXPECT_FALSE(calculadora(true, [](QDialog*) {}));
    EXPECT_EQ(msgs.last(), QStringLiteral("Item ja foi Confirmado Acréscimo/Desconto!"));
}

TEST_F(CalculoDescontoTelaTest, ItemReleaseByKeysIsConsumedOnce) {
    liberacao(QStringLiteral("T10"), kCem, QStringLiteral("%"), 0, 10);
    entrar(kCem);
    entrar(kCinquenta);
    linhaAtual(0);
    ASSERT_TRUE(calculadora(true, [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("% Calcular Desconto/Acrescimo"));
        EXPECT_EQ(campo(d, "E_Preco")->text(), QStringLiteral("100,00"));
        EXPECT_EQ(campo(d, "E_Minimo")->text(), QStringLiteral("104,50"));  // the instalment price
        EXPECT_EQ(campo(d, "E_A_D")->text(), QStringLiteral("A"));
        EXPECT_FALSE(campo(d, "E_Valor")->isVisible());
        // The spaces around the code are trimmed before the look-up.
        codigo(d, QStringLiteral(" T10 "));
        EXPECT_EQ(msgs.titles.last(), QStringLiteral("Autorização de Desconto"));
        // The released 10% fills the field with four decimals and locks it, switching the mode to
        // discount in percent.
        EXPECT_EQ(campo(d, "E_Desc_Item")->text(), QStringLiteral("10,0000"));
        EXPECT_TRUE(campo(d, "E_Desc_Item")->isReadOnly());
        EXPECT_EQ(campo(d, "E_A_D")->text() + campo(d, "E_PERC")->text(), QStringLiteral("D%"));
        enter(d, "E_Desc_Item");
        // 100.00 less 10% gives 90.00 as the new minimum.
        EXPECT_EQ(campo(d, "E_Minimo")->text(), QStringLiteral("90,00"));
        EXPECT_EQ(QApplication::focusWidget(), campo(d, "E_Minimo"));
        QTest::keyClick(campo(d, "E_Minimo"), Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), campo(d, "E_Desc_Item"));
        // Return in E_Minimo confirms and accepts the dialog.
        enter(d, "E_Minimo");
        EXPECT_EQ(d->result(), QDialog::Accepted);
    }));
    EXPECT_EQ(preco(0), 90.0);
    EXPECT_EQ(lista().value(0, campo::Soma).toDouble(), 90.0);
    EXPECT_EQ(lista().value(0, campo::COD_DESC).toString(), QStringLiteral("D"));
    // 90 + 50 = 140.
    EXPECT_EQ(tela->Edit6()->text(), QStringLiteral("140,00"));
    EXPECT_EQ(tela->estado().Codigo_Desconto, QStringLiteral("T10"));
    // Confirming consumes the release under the session user.
    EXPECT_EQ(usoDe(QStringLiteral("T10")), QStringLiteral("S/VENDEDOR"));

    // The same code on a new DAV: the look-up no longer finds it, so nothing happens and nothing is said.
    msgs.answers = {true};
    tela->CancelaOrcamento();
    entrar(kCem);
    linhaAtual(0);
    const int antes = msgs.shown.size();
    ASSERT_TRUE(calculadora(true, [&](QDialog* d) {
        codigo(d, QStringLiteral("T10"));
        EXPECT_EQ(campo(d, "E_A_D")->text(), QStringLiteral("A"));
        EXPECT_FALSE(campo(d, "E_Desc_Item")->isReadOnly());
        QTest::keyClick(campo(d, "E_Desc_Item"), Qt::Key_Escape);
    }));
    EXPECT_EQ(msgs.shown.size(), antes + 1);  // only the code's input box
    EXPECT_EQ(preco(0), 100.0);
}

TEST_F(CalculoDescontoTelaTest, ReleaseForAnotherProductRefusedForTheItemAcceptedForTheWholeDav) {
    liberacao(QStringLiteral("T10"), kCem, QStringLiteral("%"), 0, 10);
    entrar(kCinquenta);
    entrar(kCem);
    linhaAtual(0);
    ASSERT_TRUE(calculadora(true, [&](QDialog* d) {
        codigo(d, QStringLiteral("T10"));
        // The release is for the 100.00 product, but the current row is the 50.00 one, so the code
        // is refused and the mode stays "A".
        EXPECT_EQ(msgs.last(), QStringLiteral("Codigo de Liberação não confere!!"));
        EXPECT_EQ(campo(d, "E_A_D")->text(), QStringLiteral("A"));
        QTest::keyClick(d, Qt::Key_Escape);
    }));
    EXPECT_EQ(usoDe(QStringLiteral("T10")), QStringLiteral("N/"));

    // With umItem false the calculator works on the whole DAV total: 150.00, with 10% off giving
    // 135.00.
    ASSERT_TRUE(calculadora(false, [&](QDialog* d) {
        EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("LbPreco"))->text(), QStringLiteral("Total Pedido"));
        EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("LbMinimo"))->text(), QStringLiteral("Total Liquido"));
        EXPECT_EQ(campo(d, "E_Preco")->text(), QStringLiteral("150,00"));
        EXPECT_EQ(campo(d, "E_Minimo")->text(), QStringLiteral("150,00"));
        codigo(d, QStringLiteral("T10"));
        EXPECT_EQ(campo(d, "E_A_D")->text() + campo(d, "E_PERC")->text(), QStringLiteral("D%"));
        enter(d, "E_Desc_Item");
        EXPECT_EQ(campo(d, "E_Minimo")->text(), QStringLiteral("135,00"));
        enter(d, "E_Minimo");
    }));
    EXPECT_EQ(tela->E_Desconto()->text(), QStringLiteral("      0,00"));
    // The whole-DAV discount is spread over the rows: 50 becomes 45 and 100 becomes 90.
    EXPECT_EQ(preco(0), 45.0);
    EXPECT_EQ(preco(1), 90.0);
    EXPECT_EQ(tela->Edit6()->text(), QStringLiteral("135,00"));
    EXPECT_EQ(tela->estado().Status_Desconto, QStringLiteral("1"));
    EXPECT_EQ(usoDe(QStringLiteral("T10")), QStringLiteral("S/VENDEDOR"));

    // A second whole-DAV adjustment is refused.
    EXPECT_FALSE(calculadora(false, [](QDialog*) {}));
    EXPECT_EQ(msgs.last(), QStringLiteral("Item ja foi Confirmado Acréscimo/Desconto!"));
}

TEST_F(CalculoDescontoTelaTest, ReleaseUsedMeanwhileLeavesThePricesAndEscReprices) {
    // A release with no barcode, for use on a whole DAV.
    liberacao(QStringLiteral("T05"), QString(), QStringLiteral("%"), 0, 5);
    entrar(kCem);
    entrar(kCinquenta);
    ASSERT_TRUE(calculadora(false, [&](QDialog* d) {
        codigo(d, QStringLiteral("T05"));
        enter(d, "E_Desc_Item");
        // Another counter uses the release first.
        db::Connection outra(store.embeddedOptions());
        outra.open();
        // The other connection marks T05 used by "OUTRO" after the code was accepted but before
        // the confirmation.
        outra.call(QStringLiteral("BAIXA_LIB_VENDA"),
                   {{"COD_LIB", QStringLiteral("T05")}, {"USUARIO_BAIXA", QStringLiteral("OUTRO")}, {"STATUS_LIB", "S"}});
        // Confirming now fails, so no price, adjustment mark or Status_Desconto changes.
        enter(d, "E_Minimo");
        EXPECT_EQ(msgs.last(), QStringLiteral("Erro na conclusão do Desconto! "));
    }));
    EXPECT_EQ(preco(0), 100.0);
    EXPECT_EQ(preco(1), 50.0);
    EXPECT_EQ(lista().value(0, campo::I_ACR_DESC).toString(), QString());
    EXPECT_EQ(tela->estado().Status_Desconto, QStringLiteral("0"));
    EXPECT_EQ(usoDe(QStringLiteral("T05")), QStringLiteral("S/OUTRO"));

    // Leaving with Esc, nothing confirmed, still re-prices the list.
    lista().setValue(1, campo::PRECO, Decimal(4000, 2));
    linhaAtual(1);
    ASSERT_TRUE(calculadora(true, [&](QDialog* d) { QTest::keyClick(campo(d, "E_Desc_Item"), Qt::Key_Escape); }));
    // Leaving with Esc re-prices, so Soma becomes 40 and the total is 100 + 40 = 140.
    EXPECT_EQ(lista().value(1, campo::Soma).toDouble(), 40.0);
    EXPECT_EQ(tela->Edit6()->text(), QStringLiteral("140,00"));
}

TEST_F(CalculoDescontoTelaTest, FinalValueAndTheStandingCodeFromTheSettings) {
    entrar(kCem);
    entrar(kCinquenta);
    ASSERT_TRUE(calculadora(false, [&](QDialog* d) {
        // The "#" code switches to typing a final value in E_Valor, which takes the focus.
        codigo(d, QStringLiteral("#"));
        ASSERT_TRUE(campo(d, "E_Valor")->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), campo(d, "E_Valor"));
        // 160 is above the 150 total, so it is refused and no percentage is filled in.
        QTest::keyClicks(campo(d, "E_Valor"), QStringLiteral("160"));
        enter(d, "E_Valor");
        EXPECT_EQ(msgs.last(), QStringLiteral("Valor Final maior que o Preço!"));
        EXPECT_TRUE(campo(d, "E_Desc_Item")->text().isEmpty());
        campo(d, "E_Valor")->clear();
        // The point is typed as a comma. 137.50 of 150.00 is 12.50 off, which is 8.3333%.
        QTest::keyClicks(campo(d, "E_Valor"), QStringLiteral("137.5"));
        enter(d, "E_Valor");
        EXPECT_EQ(campo(d, "E_Desc_Item")->text(), QStringLiteral("8,3333"));
        enter(d, "E_Desc_Item");
        enter(d, "E_Minimo");
    }));
    EXPECT_EQ(tela->Edit6()->text(), QStringLiteral("137,50"));
    EXPECT_EQ(tela->estado().Status_Desconto2, QStringLiteral("1"));
    // VAL_ATUAL keeps the confirmed final total, 137.50.
    EXPECT_EQ(tela->estado().VAL_ATUAL, Decimal(13750, 2));

    // The standing code is the workstation's setting: "*" is then an unknown code.
    ASSERT_TRUE(settings::write(settings::kCodigoDescontoFixo, QStringLiteral("@")));
    msgs.answers = {true};
    tela->CancelaOrcamento();
    entrar(kCem);
    entrar(kCinquenta);
    ASSERT_TRUE(calculadora(false, [&](QDialog* d) {
        codigo(d, QStringLiteral("*"));
        EXPECT_EQ(campo(d, "E_A_D")->text(), QStringLiteral("A"));
        codigo(d, QStringLiteral("@"));
        // The standing code works by value: the mode shows "D$".
        EXPECT_EQ(campo(d, "E_A_D")->text() + campo(d, "E_PERC")->text(), QStringLiteral("D$"));
        QTest::keyClick(campo(d, "E_Desc_Item"), Qt::Key_F3);  // no percentage under the standing code
        EXPECT_EQ(campo(d, "E_PERC")->text(), QStringLiteral("$"));
        QTest::keyClicks(campo(d, "E_Desc_Item"), QStringLiteral("149,50"));
        enter(d, "E_Desc_Item");
        enter(d, "E_Minimo");
    }));
    EXPECT_EQ(tela->Edit6()->text(), QStringLiteral("149,50"));
    // COD_DESC on the second row shows that the whole-DAV adjustment marked the items as
    // confirmed.
    EXPECT_EQ(lista().value(1, campo::COD_DESC).toString(), QStringLiteral("D"));
}
