// Item entry on the counter as a new salesperson meets it: whatever code is typed, the line is the product's, so the
// stock check, the duplicate check, kits, the saved rows and the restored list all find the product.
#include "core/Paths.h"
#include "core/Settings.h"
#include "counter/ListaDav.h"
#include "counter/TFormBalcao_Orca.h"
#include "db/DataModule.h"
#include "db/RecordSetFile.h"
#include "ui/ScreenHost.h"
#include "BalcaoFixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

using namespace orvia;
using namespace orvia::counter;

namespace {

const QString kPastilha = QStringLiteral("7898954000015");  // internal code 1, 71.04, 24 in stock, 6 reserved
const QString kFluido = QStringLiteral("7898954000046");    // 3 of them in each brake kit
const QString kFiltro = QStringLiteral("7898954000053");    // internal code 5, 23.73
const QString kVela = QStringLiteral("7898954000091");      // internal code 9, maker's reference VI-6E
const QString kGraxa = QStringLiteral("7898954000152");     // internal code 15, sold by the kilo
const QString kKitFreio = QStringLiteral("7898954009018");  // 1 x pads + 3 x fluid
const QString kJose = QStringLiteral("31874592691");

// Each test works on the fixture's counter screen through abrir() and entrar(), and reads the item
// list through lista(), msgs and the fixture's database module dm.
class EntradaItemTest : public test::BalcaoFixture {
protected:
    // The base SetUp runs first. Every dialog the screen host runs is then rejected at once and
    // its result returned, so a prompt never waits for a click that a test cannot give.
    void SetUp() override {
        BalcaoFixture::SetUp();
        ui::ScreenHost::instance().setRunner([](QDialog* d) {
            d->reject();
            return d->result();
        });
    }
    QString codigo(int r) { return lista().value(r, campo::CodBarras).toString(); }
    // Reads the quantity at four decimals, so a kilo quantity such as 2,345 can be compared with
    // Decimal(2345, 3).
    Decimal qtd(int r) { return lista().value(r, campo::QUANTIDADE).toDecimal(4); }
    // Column 4 is only a cell to select. What matters is that row r becomes the grid's current
    // line, which Edit2 and the manual raise act on.
    void linhaAtual(int r) { tela->DBGrid1()->setCurrentIndex(tela->DBGrid1()->model()->index(r, 4)); }
    // Reads the stored rows of the quote by number. They come ordered by CODBARRAS and trimmed, so
    // the filter (…053), the spark plug (…091) and the grease (…152) come back in that order
    // whatever order they were typed in.
    QStringList codigosGravados(const QString& numero) {
        const db::RecordSet rs = dm.conexao().query(
            QStringLiteral("select CODBARRAS from ORCAMENTO where NUM_ORCA = :N order by CODBARRAS"),
            {{QStringLiteral("N"), numero}});
        QStringList r;
        for (int i = 0; i < rs.recordCount(); ++i) r << rs.value(i, 0).toString().trimmed();
        return r;
    }
};

}  // namespace

// The same two products are typed three ways: by barcode, by internal code and by maker's
// reference. The first one has a quantity of 2, with the stock level setting written as "1". In
// every pass F2 must reach the payment panel.
TEST_F(EntradaItemTest, AnOrderTypedByCodeOrReferencePassesTheStockCheck) {
    settings::write(settings::kNivelEstoque, QStringLiteral("1"));
    const struct {
        const char* filtro;
        const char* vela;
    } casos[] = {{"7898954000053", "7898954000091"}, {"5", "9"}, {"FO-220", "VI-6E"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.filtro);
        // Cleared on every pass, so mostrados() reports only this pass's messages.
        msgs.shown.clear();
        abrir();
        entrar(QString::fromLatin1(c.filtro), QStringLiteral("2"));
        entrar(QString::fromLatin1(c.vela));
        ASSERT_EQ(lista().recordCount(), 2) << mostrados().toStdString();
        // The lines carry the product's barcode and internal code, never the text typed.
        EXPECT_EQ(codigo(0), kFiltro);
        EXPECT_EQ(lista().value(0, campo::Codigo).toInt(), 5);
        EXPECT_EQ(codigo(1), kVela);
        EXPECT_EQ(lista().value(1, campo::Codigo).toInt(), 9);
        tela->E_CPF_CNPJCli()->setText(kJose);
        tela->E_Nome()->setText(QStringLiteral("JOSE CARLOS DA SILVA"));
        // The single true answers the confirmation that F2 asks. A hidden Panel4 and a visible
        // payment panel mean that no stock complaint stopped the order.
        msgs.answers = {true};
        QTest::keyClick(tela->Edit1(), Qt::Key_F2);
        EXPECT_TRUE(tela->Panel4()->isHidden()) << tela->Panel4Texto()->toPlainText().toStdString();
        EXPECT_FALSE(tela->PainelPagamento()->isHidden()) << mostrados().toStdString();
        // Destroys the screen, so the next pass's abrir() starts from an empty list.
        tela.reset();
    }
}

TEST_F(EntradaItemTest, AQuoteStoresTheProductsBarcodesWhateverWasTyped) {
    abrir();
    entrar(QStringLiteral("5"));
    entrar(QStringLiteral("VI-6E"));
    entrar(QStringLiteral("15"), QStringLiteral("1,5"));
    ASSERT_EQ(lista().recordCount(), 3) << mostrados().toStdString();
    tela->E_Nome()->setText(QStringLiteral("JOAO DA OFICINA"));
    // F1 saves the quote: the true answers its confirmation and "A VISTA" fills the one text
    // prompt. The number it gets must start with 'B'.
    msgs.answers = {true};
    msgs.inputs = {QStringLiteral("A VISTA")};
    QTest::keyClick(tela->Edit1(), Qt::Key_F1);
    const QString numero = tela->ultimoDav();
    ASSERT_TRUE(numero.startsWith(u'B')) << mostrados().toStdString();
    EXPECT_EQ(codigosGravados(numero), (QStringList{kFiltro, kVela, kGraxa}));
}

// The filter is typed by barcode, then by internal code, then by reference. The second and third
// entries each raise the duplicate message, hence two messages and one line.
TEST_F(EntradaItemTest, OneProductUnderTwoCodesIsOneLine) {
    abrir();
    entrar(kFiltro);
    entrar(QStringLiteral("5"));
    entrar(QStringLiteral("FO-220"));
    EXPECT_EQ(lista().recordCount(), 1);
    EXPECT_EQ(msgs.shown.size(), 2);
    EXPECT_EQ(msgs.shown.value(0),
              QStringLiteral("Produto ja existente na lista de vendas! Para alterar utilize o campo quantidade!"));
}

// The lambda marks both lines as surcharged, sets the target VAL_ATUAL to 100.00 and re-prices.
// The list is 71.04 + 23.73 = 94.77, and the pads take the difference: 100.00 − 23.73 = 76.27.
TEST_F(EntradaItemTest, AChangeToTheListEndsTheWholeDavTarget) {
    // Pads 71.04 + filter 23.73 with a whole-DAV surcharge to 100.00: the pads' line absorbs the cents.
    auto ajustado = [this] {
        abrir();
        entrar(kPastilha);
        entrar(kFiltro);
        for (int r = 0; r < 2; ++r) lista().setValue(r, campo::I_ACR_DESC, QStringLiteral("A"));
        tela->estado().VAL_ATUAL = Decimal(10000, 2);
        tela->Altera_Preco();
        EXPECT_EQ(tela->Edit6()->text(), QStringLiteral("100,00"));
    };
    // The filter's quantity to 2: 76.27 + 2 x 23.73, not a cut of the pads back to 100.00.
    ajustado();
    linhaAtual(1);
    tela->Edit2()->setText(QStringLiteral("2"));
    QTest::keyClick(tela->Edit2(), Qt::Key_Return);
    // The target is no longer held: 76.27 + 2 × 23.73 = 123.73, and VAL_ATUAL goes back to zero.
    EXPECT_EQ(tela->Edit6()->text(), QStringLiteral("123,73"));
    EXPECT_EQ(lista().value(0, campo::PRECO).toDecimal(4), Decimal(7627, 2));
    EXPECT_TRUE(tela->estado().VAL_ATUAL.isZero());
    tela.reset();

    // A manual raise of the filter to 30.00: 76.27 + 30.00.
    ajustado();
    linhaAtual(1);
    tela->AbrirAumentoManual();
    tela->EditValor()->setText(QStringLiteral("30,00"));
    QTest::keyClick(tela->EditValor(), Qt::Key_Return);
    EXPECT_EQ(tela->Edit6()->text(), QStringLiteral("106,27"));
    EXPECT_TRUE(tela->estado().VAL_ATUAL.isZero());
}

// The pads are already on the list. The "2" answers the kit's quantity prompt, so two kits add 2
// pads and 6 fluids: the pads' line grows to 3, and only the fluid makes a new line.
TEST_F(EntradaItemTest, AKitAddsToAComponentAlreadyOnTheList) {
    abrir();
    entrar(kPastilha);
    msgs.inputs.push_back(QStringLiteral("2"));
    entrar(kKitFreio);
    ASSERT_EQ(lista().recordCount(), 2) << mostrados().toStdString();
    EXPECT_EQ(codigo(0), kPastilha);
    EXPECT_EQ(qtd(0), Decimal(3, 0));
    EXPECT_EQ(codigo(1), kFluido);
    EXPECT_EQ(qtd(1), Decimal(6, 0));
    EXPECT_FALSE(mostrados().contains(QStringLiteral("Produto ja existente"))) << mostrados().toStdString();
    EXPECT_EQ(tela->Edit6()->text(), tela->TotalLiquido()->text());
}

// The first screen is closed with reject while holding 2,345 kg of grease and one filter. The
// second screen types the filter again with quantity 2. NovaLista then merges the two lists by
// product: filter 2 + 1 = 3 and grease 2.345, with three decimals kept.
TEST_F(EntradaItemTest, NewListKeepsThreeDecimalsAndMergesByProduct) {
    abrir();
    entrar(kGraxa, QStringLiteral("2,345"));
    entrar(kFiltro);
    tela->reject();
    tela.reset();

    abrir();
    entrar(QStringLiteral("5"), QStringLiteral("2"));  // the filter again, by its internal code
    tela->NovaLista();
    ASSERT_EQ(lista().recordCount(), 2) << mostrados().toStdString();
    EXPECT_EQ(codigo(0), kFiltro);
    EXPECT_EQ(qtd(0), Decimal(3, 0));
    EXPECT_EQ(codigo(1), kGraxa);
    EXPECT_EQ(qtd(1), Decimal(2345, 3));
    EXPECT_EQ(tela->Edit6()->text(), tela->TotalLiquido()->text());
}

// Neither a double click nor F2 on the description cell opens an editor, and the text stays the
// product's own.
TEST_F(EntradaItemTest, TheGridEditsNoCell) {
    abrir();
    entrar(kPastilha);
    QAbstractItemModel* m = tela->DBGrid1()->model();
    tela->DBGrid1()->setCurrentIndex(m->index(0, 3));  // the description
    QTest::mouseDClick(tela->DBGrid1()->viewport(), Qt::LeftButton, {},
                       tela->DBGrid1()->visualRect(m->index(0, 3)).center());
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F2);
    EXPECT_EQ(tela->DBGrid1()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(lista().value(0, campo::Descricao).toString(), QStringLiteral("PASTILHA FREIO DIANTEIRA"));
}

// The connections file is renamed aside and the open connection is closed, so entry fails. Each
// failure, the item entry and the customer code lookup, adds exactly one message and changes
// nothing. After the file is restored, the same product goes on the list.
TEST_F(EntradaItemTest, ADatabaseFailureDuringEntryIsAMessageAndTheScreenGoesOn) {
    abrir();
    entrar(kPastilha);
    // The connection is lost and the next opening finds no database.
    const QString ini = paths::workFile(QString::fromLatin1(settings::kConnectionsIni));
    // Must succeed, or the failure path would not be exercised. The rename on the restore step
    // undoes it.
    ASSERT_TRUE(QFile::rename(ini, ini + QStringLiteral(".fora")));
    dm.conexao().close();
    msgs.shown.clear();
    entrar(kFiltro);
    EXPECT_EQ(msgs.shown.size(), 1) << mostrados().toStdString();
    EXPECT_EQ(lista().recordCount(), 1);
    tela->E_COD_CLIENTE()->setText(QStringLiteral("1"));
    QTest::keyClick(tela->E_COD_CLIENTE(), Qt::Key_Return);
    EXPECT_EQ(msgs.shown.size(), 2);

    ASSERT_TRUE(QFile::rename(ini + QStringLiteral(".fora"), ini));
    entrar(kFiltro);
    EXPECT_EQ(lista().recordCount(), 2) << mostrados().toStdString();
}

// At 1024×768, after a short wait for layout, the clock label must be visible and wide enough for
// its text. The name field, less 8 pixels, must fit the whole customer name.
TEST_F(EntradaItemTest, ClockAndCustomerNameShowWholeAt1024x768) {
    abrir();
    tela->resize(1024, 768);
    const QString nome = QStringLiteral("OFICINA MECANICA BOA VIAGEM LTDA");
    tela->E_Nome()->setText(nome);
    QTest::qWait(20);
    auto* hora = tela->findChild<QLabel*>(QStringLiteral("L_Hora"));
    ASSERT_NE(hora, nullptr);
    EXPECT_GE(hora->contentsRect().width(), hora->fontMetrics().horizontalAdvance(hora->text())) << hora->text().toStdString();
    EXPECT_TRUE(hora->isVisible());
    EXPECT_GE(tela->E_Nome()->width() - 8, tela->E_Nome()->fontMetrics().horizontalAdvance(nome));
}
