// The counter screen on a copy of the demo store, driven with the keys a salesperson presses.
#include "clients/ClientRegister.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "counter/ListaDav.h"
#include "counter/TFormBalcao_Orca.h"
#include "db/DataModule.h"
#include "db/RecordSetFile.h"
#include "db/RecordSetJournal.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"
#include "BalcaoFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace orvia;
using namespace orvia::counter;
using orvia::db::TDM;
using orvia::ui::Session;

namespace {

// Demo products.
const QString kPastilha = QStringLiteral("7898954000015");  // PF-1120, 24 in stock, 6 reserved, 71.04
// In StockWarningsStillEnterTheItem it is entered with no quantity after the pads. In
// QuantityDialogWhenTheWorkstationAsksForIt an answer of 1,5 for it enters no row.
const QString kFluido = QStringLiteral("7898954000046");    // sold in kits of 3
const QString kFiltroOleo = QStringLiteral("7898954000053");  // internal code 5
// With all 4 units reserved its free stock is 0, which gives the "Estoque Zero" warning when the
// stock check is switched on.
const QString kBobina = QStringLiteral("7898954000114");    // 4 in stock, all reserved
const QString kOleo = QStringLiteral("7898954000121");      // LT, controlled
const QString kGraxa = QStringLiteral("7898954000152");     // KG
// Only 2 units are free, so asking for 3 gives the "maior que estoque" warning.
const QString kBateria = QStringLiteral("7898954000275");   // 11 in stock, 9 reserved
const QString kKitFreio = QStringLiteral("7898954009018");  // 1 x pads + 3 x fluid
const QString kKitCorreia = QStringLiteral("7898954009025");  // three parts, one of each
// produtoDeDez inserts it as CODIGO 9901 with cost 6, cash price 10 and instalment price 10.5, so
// table results on it are easy to check.
const QString kDez = QStringLiteral("2000000000015");       // added by the tests: 10.00 cash

// Adds row readers and a demo-product insert to BalcaoFixture, whose abrir(), entrar(), lista()
// and msgs the tests use to open the screen, type codes, read the DAV list and script or record
// the message boxes.
class BalcaoTelaTest : public test::BalcaoFixture {
protected:
    void fechar() {
        tela->reject();
        tela.reset();
    }
    // Each reader returns one field of row r of the DAV list. The tests compare these doubles
    // exactly, which works because Soma and PRECO come back already rounded to cents (2.5 x 36.75
    // reads as 91.88).
    QString codigo(int r) { return lista().value(r, campo::CodBarras).toString(); }
    double qtd(int r) { return lista().value(r, campo::QUANTIDADE).toDouble(); }
    double preco(int r) { return lista().value(r, campo::PRECO).toDouble(); }
    double soma(int r) { return lista().value(r, campo::Soma).toDouble(); }
    // Called before abrir() in the test that uses it, so the product is in the store when the
    // screen first looks it up.
    void produtoDeDez() {
        dm.conexao().execute(QStringLiteral(
            "insert into PRODUTOS (CODIGO, CODBARRAS, DESCRICAO, UNIDADES, ESTOQUE, CUSTO, PRECO, PRECO_PRAZO) "
            "values (9901, '2000000000015', 'PRODUTO DE DEZ', 'PC', 5, 6, 10, 10.5)"));
    }
};

}  // namespace

TEST_F(BalcaoTelaTest, EveryOpeningStartsFromAnEmptyList) {
    // Files left by an earlier run hold rows.
    db::RecordSet velha(camposLista());
    // One posted row with only CodBarras set is enough to make a non-empty list file.
    velha.append();
    velha.setFieldValue(QStringLiteral("CodBarras"), kPastilha);
    velha.post();
    // Both the current-list file and the last-closed-list file are seeded. The empty list after
    // abrir() shows that opening reads neither of them.
    ASSERT_TRUE(db::saveToFile(velha, paths::programFile(kArquivoLista)));
    ASSERT_TRUE(db::saveToFile(velha, paths::programFile(kArquivoUltimaLista)));

    abrir();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral(" DAV Pedido/Orçamento"));
    EXPECT_TRUE(lista().isEmpty());
    // With no item yet the DAV number is all zeros. The first item assigns the real number.
    EXPECT_EQ(tela->Edit8()->text(), QStringLiteral("000000"));
    EXPECT_EQ(tela->E_USUARIO()->text(), QStringLiteral("VENDEDOR"));
    EXPECT_FALSE(tela->SpOrcamento()->isVisible());
    EXPECT_FALSE(tela->Panel4()->isVisible());
    // Table A is ticked by default, so items enter at the plain cash price.
    EXPECT_TRUE(tela->CheckTabela(Tabela::A)->isChecked());
    EXPECT_EQ(tela->DBGrid1()->toolTip(), QStringLiteral("Doplo Click para acionar Desconto"));
    // Column 5 of the grid is the unit price. The tests select other columns only to pick a row.
    EXPECT_EQ(tela->DBGrid1()->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Preço(R$)"));
    // The switches the screen reads were written with their defaults.
    EXPECT_EQ(settings::read(settings::kQuant1), QStringLiteral("0"));
    EXPECT_TRUE(QFile::exists(work.filePath(QStringLiteral("CHAVE.Ini"))));
}

TEST_F(BalcaoTelaTest, ItemsByBarcodeCodeAndManufacturersCode) {
    abrir();
    // Called without a quantity, the item enters with quantity 1, as Edit2 shows below.
    entrar(kPastilha);
    ASSERT_EQ(lista().recordCount(), 1) << mostrados().toStdString();
    // The first item starts the DAV.
    EXPECT_EQ(tela->Edit8()->text(), QStringLiteral("0000333"));
    // With no customer chosen, the DAV takes the default consumer with document "121".
    EXPECT_EQ(tela->E_Nome()->text(), QStringLiteral("CONSUMIDOR"));
    EXPECT_EQ(tela->E_CPF_CNPJCli()->text(), QStringLiteral("121"));
    EXPECT_TRUE(tela->SpOrcamento()->isVisible());
    EXPECT_EQ(tela->Edit3()->text(), QStringLiteral("PASTILHA FREIO DIANTEIRA"));
    EXPECT_EQ(tela->Edit4()->text(), QStringLiteral("71,04"));
    EXPECT_EQ(tela->Edit2()->text(), QStringLiteral("1"));
    EXPECT_TRUE(tela->Edit1()->text().isEmpty());
    // LINHA numbering starts at 1 for the first item.
    EXPECT_EQ(lista().value(0, campo::LINHA).toInt(), 1);
    EXPECT_EQ(lista().value(0, campo::Status_APROVACAO).toString(), QStringLiteral("1"));
    // CUSTO is stored per unit, not multiplied by the quantity.
    EXPECT_EQ(lista().value(0, campo::CUSTO).toDouble(), 38.40);

    entrar(QStringLiteral("5"), QStringLiteral("2"));  // internal code of the oil filter
    entrar(QStringLiteral("VI-6E"), QStringLiteral("3"));  // manufacturer's code of the spark plug
    ASSERT_EQ(lista().recordCount(), 3) << mostrados().toStdString();
    EXPECT_EQ(lista().value(1, campo::Descricao).toString(), QStringLiteral("FILTRO OLEO MOTOR"));
    EXPECT_EQ(qtd(1), 2.0);
    // 2 x 23.73 = 47.46.
    EXPECT_EQ(soma(1), 47.46);
    EXPECT_EQ(lista().value(2, campo::Descricao).toString(), QStringLiteral("VELA IGNICAO RESISTIVA"));
    // 3 x 25.16 = 75.48.
    EXPECT_EQ(soma(2), 75.48);
    // 71.04 + 47.46 + 75.48 = 193.98. Edit6 and TotalLiquido show the sum with a comma decimal.
    EXPECT_EQ(tela->Edit6()->text(), QStringLiteral("193,98"));
    // The running DAV total is also stored on the last row's Total field.
    EXPECT_EQ(lista().value(2, campo::Total).toDouble(), 193.98);
    EXPECT_EQ(tela->TotalLiquido()->text(), QStringLiteral("193,98"));
    // Cost 38.40 + 2 x 11.30 + 3 x 12.90 = 99.70, shown with the coded-cost factor (2 by default).
    EXPECT_EQ(tela->E_CUSTO()->text(), QStringLiteral("199,40"));
    EXPECT_TRUE(msgs.shown.isEmpty()) << mostrados().toStdString();

    // The same code again, and a code nobody knows: a message and no row.
    entrar(kPastilha);
    entrar(QStringLiteral("NAO-EXISTE-99"));
    // Neither the repeated code nor the unknown one added a row; each left exactly one message, in
    // the order tried.
    EXPECT_EQ(lista().recordCount(), 3);
    EXPECT_EQ(msgs.shown, (QStringList{
        QStringLiteral("Produto ja existente na lista de vendas! Para alterar utilize o campo quantidade!"),
        QStringLiteral("Produto não encontrado !")}));

    // Each attempt leaves a snapshot of the list (the file and its journal of changes).
    db::RecordSet instantaneo;
    // Replaying the snapshot file with its journal must give the same three rows, even after the
    // two refused attempts.
    ASSERT_EQ(db::RecordSetJournal::restore(instantaneo, paths::programFile(kArquivoInstantaneo)),
              db::LoadResult::Loaded);
    EXPECT_EQ(instantaneo.recordCount(), 3);
}

TEST_F(BalcaoTelaTest, QuantityRules) {
    abrir();
    // entra says whether the case must add a row. mensagem is what mostrados() must return, empty
    // when no box is shown.
    struct Caso {
        QString codigo, quantidade, mensagem;
        bool entra;
    } casos[] = {
        {kGraxa, QStringLiteral("2,5"), {}, true},
        {kPastilha, QStringLiteral("2,5"), QStringLiteral("Este Produto não pode ser vendido menor que um!"), false},
        {kPastilha, QStringLiteral("0"), QStringLiteral("Quantidade zero! Adicione um valor valido."), false},
        {kPastilha, QStringLiteral("-1"), QStringLiteral("Quantidade zero! Adicione um valor valido."), false},
        {kOleo, QStringLiteral("-0,5"), {}, true},
    };
    for (const auto& c : casos) {
        // Cleared so each case is compared only with its own messages.
        msgs.shown.clear();
        const int antes = lista().recordCount();
        entrar(c.codigo, c.quantidade);
        EXPECT_EQ(lista().recordCount(), antes + (c.entra ? 1 : 0)) << c.quantidade.toStdString();
        EXPECT_EQ(mostrados(), c.mensagem);
    }
    // The grease was the first accepted case, so it is row 0.
    EXPECT_EQ(qtd(0), 2.5);
    EXPECT_EQ(soma(0), 91.88);  // 2.5 x 36.75 = 91.875

    // Enter in the quantity field changes the current item and re-prices the list.
    tela->DBGrid1()->setCurrentIndex(tela->DBGrid1()->model()->index(0, 4));
    tela->Edit2()->setFocus();
    tela->Edit2()->setText(QStringLiteral("4,25"));
    // Return in the quantity field applies the new quantity to the current row instead of entering
    // a new item.
    QTest::keyClick(tela->Edit2(), Qt::Key_Return);
    EXPECT_EQ(qtd(0), 4.25);
    EXPECT_EQ(soma(0), 156.19);  // 156.1875
    // After the change the quantity field is emptied and focus goes back to the code field for the
    // next item.
    EXPECT_TRUE(tela->Edit2()->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), tela->Edit1());
}

TEST_F(BalcaoTelaTest, QuantityDialogWhenTheWorkstationAsksForIt) {
    // With kQuant1 at "1", each entered code asks for the quantity in an input box; msgs.inputs
    // holds the scripted answer.
    settings::write(settings::kQuant1, QStringLiteral("1"));
    abrir();
    // Queued before entrar so the quantity box receives "3".
    msgs.inputs.push_back(QStringLiteral("3"));
    entrar(kPastilha);
    ASSERT_EQ(lista().recordCount(), 1);
    EXPECT_EQ(qtd(0), 3.0);
    EXPECT_EQ(msgs.titles.value(0), QStringLiteral("Quantidade de Produto"));

    msgs.inputs.push_back(QStringLiteral("1,5"));
    entrar(kFluido);
    // The refused answer leaves the list with only the pads row.
    EXPECT_EQ(lista().recordCount(), 1);
    EXPECT_EQ(msgs.shown.last(), QStringLiteral("Este Produto não pode ser vendido menor que um!"));
}

TEST_F(BalcaoTelaTest, StockWarningsStillEnterTheItem) {
    // kNivelEstoque "1" switches the stock checks on. Warnings are only messages, so all three
    // items still enter.
    settings::write(settings::kNivelEstoque, QStringLiteral("1"));
    abrir();
    entrar(kBobina);                          // 4 in stock, 4 reserved
    entrar(kBateria, QStringLiteral("3"));    // 11 in stock, 9 reserved
    entrar(kPastilha, QStringLiteral("18"));  // 24 in stock, 6 reserved: exactly enough
    EXPECT_EQ(lista().recordCount(), 3);
    EXPECT_EQ(msgs.shown, (QStringList{QStringLiteral("Estoque Zero"),
                                       QStringLiteral("Quantidade maior que estoque Atual")}));
}

TEST_F(BalcaoTelaTest, TablesBAndCRepriceAndClearAdjustments) {
    produtoDeDez();
    abrir();
    entrar(kDez, QStringLiteral("2"));
    entrar(kGraxa, QStringLiteral("2,345"));
    // A discount and an adjustment are put on row 0 so the test can see that changing the table
    // clears them.
    lista().setValue(0, campo::Desconto, 1.5);
    lista().setValue(0, campo::I_VAL_ACR_DESC, -5.0);
    tela->estado().VAL_ATUAL = Decimal(5000, 2);  // a target left by a whole-DAV adjustment

    // Clicking a table's button ticks its box, unticks the others, disables that button and
    // re-prices every row.
    QTest::mouseClick(tela->BotaoTabela(Tabela::B), Qt::LeftButton);
    EXPECT_TRUE(tela->CheckTabela(Tabela::B)->isChecked());
    EXPECT_FALSE(tela->CheckTabela(Tabela::A)->isChecked());
    EXPECT_FALSE(tela->BotaoTabela(Tabela::B)->isEnabled());
    // Table B uses the factor 1.101: 10.00 x 1.101 = 11.01, and 2 x 11.01 = 22.02.
    EXPECT_EQ(preco(0), 11.01);
    EXPECT_EQ(soma(0), 22.02);
    EXPECT_EQ(qtd(1), 2.345);            // never rounded by a table
    EXPECT_EQ(preco(1), 40.46);          // 36.75 x 1.101 = 40.46175
    EXPECT_EQ(soma(1), 94.88);           // 2.345 x 40.46 = 94.8787
    EXPECT_EQ(lista().value(0, campo::Desconto).toDouble(), 0.0);
    EXPECT_EQ(lista().value(0, campo::I_VAL_ACR_DESC).toDouble(), 0.0);
    // 22.02 + 94.88 = 116.90.
    EXPECT_EQ(tela->Edit6()->text(), QStringLiteral("116,90"));

    // Table C uses 1.201: 10.00 becomes 12.01, and 36.75 x 1.201 = 44.13675, rounded to 44.14.
    QTest::mouseClick(tela->BotaoTabela(Tabela::C), Qt::LeftButton);
    EXPECT_EQ(preco(0), 12.01);
    EXPECT_EQ(soma(1), 103.51);          // 2.345 x 44.14 = 103.5083

    // A ticked box prices the items entered from then on.
    QTest::mouseClick(tela->BotaoTabela(Tabela::A), Qt::LeftButton);
    EXPECT_EQ(preco(0), 10.00);
    // MarcarTabela only ticks B without re-pricing, so row 0 keeps its table A price while the
    // next item is priced at B.
    tela->MarcarTabela(Tabela::B);
    entrar(kPastilha);
    EXPECT_EQ(preco(2), 78.22);          // 71.04 x 1.101 = 78.21504
    EXPECT_EQ(preco(0), 10.00);
}

TEST_F(BalcaoTelaTest, KitSoldTwiceEntersItsComponents) {
    abrir();
    // The answer to the "Quantidade de Kit" box. The kit's 1 x pads + 3 x fluid becomes 2 pads and
    // 6 fluid.
    msgs.inputs.push_back(QStringLiteral("2"));
    entrar(kKitFreio);
    ASSERT_EQ(lista().recordCount(), 2) << mostrados().toStdString();
    EXPECT_EQ(codigo(0), kPastilha);
    EXPECT_EQ(qtd(0), 2.0);
    EXPECT_EQ(codigo(1), kFluido);
    EXPECT_EQ(qtd(1), 6.0);
    EXPECT_EQ(msgs.titles.value(0), QStringLiteral("Quantidade de Kit"));
    // STATUS_KIT is back to "0" once the kit's components are in.
    EXPECT_EQ(tela->estado().STATUS_KIT, QStringLiteral("0"));

    msgs.inputs.push_back(QString());  // empty answer: one kit
    entrar(kKitCorreia);
    // The two earlier rows plus one row for each of the three belt-kit parts.
    EXPECT_EQ(lista().recordCount(), 5);
    EXPECT_EQ(qtd(4), 1.0);
    // Only the components become rows; the kit's own barcode never does.
    EXPECT_EQ(lista().locate(QStringLiteral("CodBarras"), kKitFreio), -1);
}

TEST_F(BalcaoTelaTest, CancelItemAndCancelPurchaseAsk) {
    abrir();
    msgs.answers = {true};
    // On an empty list both cancels only report that there is nothing to cancel.
    tela->CancelaItem();
    EXPECT_EQ(msgs.shown.last(), QStringLiteral("Não existe Ítem na lista de compras para ser cancelado"));
    tela->CancelaOrcamento();
    EXPECT_EQ(msgs.shown.last(), QStringLiteral("Não existe compra para ser cancelado...! "));

    entrar(kPastilha);
    entrar(kFiltroOleo, QStringLiteral("2"));
    entrar(kGraxa, QStringLiteral("1"));
    // Removing the middle item re-prices the others; LINHA is not renumbered.
    tela->DBGrid1()->setCurrentIndex(tela->DBGrid1()->model()->index(1, 1));
    // The first confirmation is answered no, so the first cancel removes nothing. The second is
    // answered yes and removes the selected filter row.
    msgs.answers = {false, true};
    tela->CancelaItem();
    EXPECT_EQ(lista().recordCount(), 3);
    tela->CancelaItem();
    ASSERT_EQ(lista().recordCount(), 2);
    EXPECT_EQ(codigo(1), kGraxa);
    EXPECT_EQ(tela->Edit6()->text(), QStringLiteral("107,79"));  // 71.04 + 36.75
    // With two rows left the new oil gets LINHA 3, the same number the grease kept.
    entrar(kOleo);
    EXPECT_EQ(lista().value(2, campo::LINHA).toInt(), 3);
    EXPECT_EQ(lista().value(1, campo::LINHA).toInt(), 3);

    // Cancelling the purchase keeps the customer.
    tela->E_Nome()->setText(QStringLiteral("JOSE"));
    // Refusing the confirmation shows "Exclusão Cancelada ." and leaves all three rows.
    msgs.answers = {false};
    tela->CancelaOrcamento();
    EXPECT_EQ(msgs.shown.last(), QStringLiteral("Exclusão Cancelada ."));
    EXPECT_EQ(lista().recordCount(), 3);
    msgs.answers = {true};
    // A confirmed cancel empties the list, hides SpOrcamento and zeroes Total, but keeps the
    // customer name.
    tela->CancelaOrcamento();
    EXPECT_TRUE(lista().isEmpty());
    EXPECT_EQ(tela->E_Nome()->text(), QStringLiteral("JOSE"));
    EXPECT_FALSE(tela->SpOrcamento()->isVisible());
    EXPECT_TRUE(tela->estado().Total.isZero());

    // The only item cancelled: total back to zero.
    entrar(kPastilha);
    msgs.answers = {true};
    tela->CancelaItem();
    EXPECT_TRUE(lista().isEmpty());
    EXPECT_TRUE(tela->estado().Total.isZero());
}

TEST_F(BalcaoTelaTest, NewListBringsBackTheLastClosedListAtTodaysPrices) {
    abrir();
    // With no items to bring back, NovaLista only shows a message.
    tela->NovaLista();
    EXPECT_EQ(msgs.shown.last(), QStringLiteral("Nenhum item existente na Lista!: "));
    entrar(kPastilha, QStringLiteral("2"));
    entrar(kGraxa, QStringLiteral("1,5"));
    entrar(kFiltroOleo);
    QTest::keyClick(tela->DBGrid1(), Qt::Key_Escape);  // Esc in the grid closes at once
    EXPECT_FALSE(tela->isVisible());
    // Destroying the closed screen makes the next abrir() build a fresh one.
    tela.reset();

    // Between the two sessions the pads' price changes and the filter is deleted, so reloading
    // must re-read the store.
    dm.conexao().execute(QStringLiteral("update PRODUTOS set PRECO = 75 where CODBARRAS = :C"),
                         {{QStringLiteral("C"), kPastilha}});
    dm.conexao().execute(QStringLiteral("delete from PRODUTOS where CODBARRAS = :C"),
                         {{QStringLiteral("C"), kFiltroOleo}});
    msgs.shown.clear();
    abrir();
    EXPECT_TRUE(lista().isEmpty());
    // NovaLista reloads the last closed list by looking each code up again. The deleted filter
    // gives "não encontrado", the pads come back at 75 and the grease keeps its 1,5 quantity.
    tela->NovaLista();
    ASSERT_EQ(lista().recordCount(), 2) << mostrados().toStdString();
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Produto não encontrado !")});
    EXPECT_EQ(preco(0), 75.0);
    EXPECT_EQ(qtd(1), 1.5);
    // The reloaded list starts a DAV again, with the number shown before.
    EXPECT_EQ(tela->Edit8()->text(), QStringLiteral("0000333"));
    EXPECT_TRUE(tela->SpOrcamento()->isVisible());
}

TEST_F(BalcaoTelaTest, EscAsksBeforeClosing) {
    abrir();
    // Esc in the code field asks first. Answering no keeps the screen open; yes closes it, unlike
    // Esc in the grid.
    msgs.answers = {false};
    QTest::keyClick(tela->Edit1(), Qt::Key_Escape);
    EXPECT_EQ(msgs.shown.last(), QStringLiteral("Deseja Fechar o PDV?"));
    EXPECT_TRUE(tela->isVisible());
    msgs.answers = {true};
    QTest::keyClick(tela->Edit1(), Qt::Key_Escape);
    EXPECT_FALSE(tela->isVisible());
}

TEST_F(BalcaoTelaTest, EndOpensTheDeskCalculator) {
    abrir();
    QStringList abertos;
    // The runner records the dialog's title and returns 0 without running it, so the test never
    // blocks on the calculator.
    ui::ScreenHost::instance().setRunner([&](QDialog* d) {
        abertos << d->windowTitle();
        return 0;
    });
    QTest::keyClick(tela->Edit1(), Qt::Key_End);
    EXPECT_EQ(abertos, QStringList{QStringLiteral("Calculadora")});
}

TEST_F(BalcaoTelaTest, CustomerByCodeSearchAndRegister) {
    abrir();
    const db::Row jose = dm.conexao().queryRow(
        QStringLiteral("select CODIGOCLI, NOME, CPF_CNPJ_CLI from CLIENTES where CPF_CNPJ_CLI = '31874592691'"));
    tela->E_COD_CLIENTE()->setFocus();
    // Return on an empty customer code only shows a prompt.
    QTest::keyClick(tela->E_COD_CLIENTE(), Qt::Key_Return);
    EXPECT_EQ(msgs.shown.last(), QStringLiteral("Entre com Codigo do Cliente !"));
    // A known code fills the name and document and sends focus back to the code field.
    tela->E_COD_CLIENTE()->setText(jose.value(QStringLiteral("CODIGOCLI")).toString());
    QTest::keyClick(tela->E_COD_CLIENTE(), Qt::Key_Return);
    EXPECT_EQ(tela->E_Nome()->text(), jose.value(QStringLiteral("NOME")).toString());
    EXPECT_EQ(tela->E_CPF_CNPJCli()->text(), QStringLiteral("31874592691"));
    EXPECT_EQ(QApplication::focusWidget(), tela->Edit1());
    // An unknown code shows a message with the code and clears the name.
    tela->E_COD_CLIENTE()->setText(QStringLiteral("987654"));
    QTest::keyClick(tela->E_COD_CLIENTE(), Qt::Key_Return);
    EXPECT_EQ(msgs.shown.last(), QStringLiteral("Cliente com CODIGO não Cadastrado!!: 987654"));
    EXPECT_TRUE(tela->E_Nome()->text().isEmpty());

    // F9: the search hands the picked client back; F10 opens the register.
    QStringList abertos;
    // For a dialog with an E_CPF_CNPJ field, the runner types the CPF, searches, then picks the
    // grid's row with Return. Dialogs without that field are only recorded.
    ui::ScreenHost::instance().setRunner([&](QDialog* d) {
        abertos << d->objectName();
        if (auto* cpf = d->findChild<QLineEdit*>(QStringLiteral("E_CPF_CNPJ"))) {
            cpf->setText(QStringLiteral("52393849912"));
            QTest::keyClick(cpf, Qt::Key_Return);
            if (auto* grade = d->findChild<QTableView*>(QStringLiteral("DBGrid1"))) QTest::keyClick(grade, Qt::Key_Return);
        }
        // A dialog the Return keys already closed keeps its own result; any other is rejected so
        // the runner never leaves one open.
        if (d->isVisible()) d->reject();
        return d->result();
    });
    QTest::keyClick(tela->Edit1(), Qt::Key_F9);
    EXPECT_EQ(tela->E_CPF_CNPJCli()->text(), QStringLiteral("52393849912"));
    EXPECT_EQ(tela->E_Nome()->text(), QStringLiteral("EDSON LUIS CARDOSO"));
    QTest::keyClick(tela->Edit1(), Qt::Key_F10);
    // F9 opens the client search, and F10 opens the register named by TForm_Cliente::nomeTela().
    EXPECT_EQ(abertos, (QStringList{QStringLiteral("TForm_PCli"), clients::TForm_Cliente::nomeTela()}));
}

TEST(MotivoBloqueio, EachCodeBlocksItsPaymentForms) {
    // The order of formas matches the columns of bloqueia.
    const QString formas[] = {QStringLiteral("CH_PRE"), QStringLiteral("Requi"), QStringLiteral("Duplicata"),
                              QStringLiteral("Dinheiro")};
    struct Caso {
        const char* codigo;
        const char* motivo;
        bool bloqueia[4];  // cheque, requisição, duplicata, cash
    } casos[] = {
        {"1", "Cheque", {true, false, false, false}},
        {"2", "Requisição", {false, true, false, false}},
        {"3", "Duplicata", {false, false, true, false}},
        {"4", "Duplicata e Requisição", {false, true, true, false}},
        {"5", "Cheque e Requisição", {true, true, false, false}},
        {"6", "Cheque e Duplicata", {true, false, true, false}},
        {"S", "Outros", {true, true, true, true}},
        {"7", "Duplicata, Requisição e Cheque", {true, true, true, true}},
        {"N", "", {false, false, false, false}},
    };
    // Every code is checked against every form, 36 pairs in all.
    for (const auto& c : casos)
        for (int f = 0; f < 4; ++f)
            EXPECT_EQ(motivoBloqueio(QString::fromLatin1(c.codigo), formas[f]),
                      c.bloqueia[f] ? QString::fromUtf8(c.motivo) : QString())
                << c.codigo << " " << formas[f].toStdString();
}

TEST_F(BalcaoTelaTest, CustomerCheckBlocksControlsAndHouseAccount) {
    abrir();
    tela->E_CPF_CNPJCli()->setText(QStringLiteral("52393849912"));  // blocked for duplicatas
    // The block depends on the payment form in Tipo_Pag. The same customer is blocked for
    // Duplicata and not for Dinheiro.
    tela->estado().Tipo_Pag = QStringLiteral("Duplicata");
    tela->Consulta_CPF_CNPJ();
    EXPECT_EQ(tela->estado().CB_BLOQUEIO, QStringLiteral("S"));
    EXPECT_EQ(tela->estado().motivoLiberacao, QStringLiteral("Duplicata"));
    tela->estado().Tipo_Pag = QStringLiteral("Dinheiro");
    tela->Consulta_CPF_CNPJ();
    EXPECT_EQ(tela->estado().CB_BLOQUEIO, QStringLiteral("N"));

    // The document is accepted with its dots and dash.
    tela->E_CPF_CNPJCli()->setText(QStringLiteral("201.071.364-81"));  // may buy controlled products
    tela->Consulta_CPF_CNPJ();
    EXPECT_EQ(tela->estado().autorizacaoControlado, QStringLiteral("SIM"));
    // Switching to the default consumer clears the authorization and leaves the salesperson as
    // VENDEDOR.
    tela->E_CPF_CNPJCli()->setText(QStringLiteral("121"));
    tela->Consulta_CPF_CNPJ();
    EXPECT_TRUE(tela->estado().autorizacaoControlado.isEmpty());
    EXPECT_EQ(tela->E_USUARIO()->text(), QStringLiteral("VENDEDOR"));

    // One of the chain's stores buying: the house salesperson takes the sale.
    const QString loja = dm.conexao().queryRow(QStringLiteral("select first 1 CNPJ from ACESSO_LOJAS where CNPJ is not null"))
                             .value(QStringLiteral("CNPJ")).toString().trimmed();
    ASSERT_FALSE(loja.isEmpty());
    tela->E_CPF_CNPJCli()->setText(loja);
    tela->Consulta_CPF_CNPJ();
    // The sale passes to the house user, replacing VENDEDOR, without any message.
    EXPECT_EQ(tela->E_USUARIO()->text(), QStringLiteral("KORI"));
    EXPECT_TRUE(msgs.shown.isEmpty()) << mostrados().toStdString();
}

TEST_F(BalcaoTelaTest, ManualPriceRaiseAndTheDiscountCalculatorGuards) {
    abrir();
    int calculadoras = 0;
    // Counts the discount calculator's openings and rejects every dialog so none waits for input.
    ui::ScreenHost::instance().setRunner([&](QDialog* d) {
        if (d->objectName() == QLatin1String("TForm_CalculoDesconto")) ++calculadoras;
        d->reject();
        return d->result();
    });
    // With an empty list the calculator is refused with a message before it opens.
    tela->AbrirCalculadoraDesconto(true);
    EXPECT_EQ(msgs.last(), QStringLiteral("Não existe Item para calcular Desconto/Acréscimo!"));

    entrar(kPastilha, QStringLiteral("2"));
    tela->DBGrid1()->setCurrentIndex(tela->DBGrid1()->model()->index(0, 3));
    // The manual raise works on the selected row through the value panel.
    tela->AbrirAumentoManual();
    ASSERT_TRUE(tela->PainelValor()->isVisible());
    QLineEdit* valor = tela->EditValor();
    QTest::keyClicks(valor, QStringLiteral("70"));
    QTest::keyClick(valor, Qt::Key_Return);
    // 70 is below the limit price of the pads (71.04), so it is refused and the panel stays open.
    EXPECT_EQ(msgs.last(), QStringLiteral("Valor menor que o preço Limite!"));
    valor->clear();
    QTest::keyClicks(valor, QStringLiteral("80.5"));  // the point is typed as a comma
    EXPECT_EQ(valor->text(), QStringLiteral("80,5"));
    QTest::keyClick(valor, Qt::Key_Return);
    // The accepted price closes the panel, sets PRECO to 80.5 and Soma to 2 x 80.5, and marks the
    // row "A" in I_ACR_DESC.
    EXPECT_FALSE(tela->PainelValor()->isVisible());
    EXPECT_EQ(preco(0), 80.5);
    EXPECT_EQ(soma(0), 161.0);
    EXPECT_EQ(lista().value(0, campo::I_ACR_DESC).toString(), QStringLiteral("A"));

    // A key typed in the grid asks for the calculator and brings the focus back to the code.
    tela->DBGrid1()->setFocus();
    // Any typed key in the grid opens the discount calculator once; the runner rejects it.
    QTest::keyClick(tela->DBGrid1(), Qt::Key_5);
    EXPECT_EQ(calculadoras, 1);
    EXPECT_EQ(QApplication::focusWidget(), tela->Edit1());
    // COD_DESC "D" marks a confirmed discount. From then on the calculator is refused without
    // opening, as the unchanged count shows.
    lista().setValue(0, campo::COD_DESC, QStringLiteral("D"));
    tela->AbrirCalculadoraDesconto(true);
    EXPECT_EQ(msgs.last(), QStringLiteral("Ja foi ConfirmadoDesconto neste item!"));
    // A confirmed discount also freezes the quantity.
    tela->Edit2()->setText(QStringLiteral("3"));
    // The confirmed discount also keeps AlterarQuantidade from changing the quantity: it stays 2.
    tela->AlterarQuantidade();
    EXPECT_EQ(qtd(0), 2.0);
    EXPECT_EQ(calculadoras, 1);
    // aberturas() is shared by every screen in the process, so it is reset here to keep this
    // test's openings out of the others.
    TFormBalcao_Orca::aberturas() = {};
}
