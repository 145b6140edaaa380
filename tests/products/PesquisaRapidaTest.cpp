// The quick product search on copies of the demo store: every key against the database, the word index kept by the
// register's triggers, the pages, the hand-overs to the counter and the purchase status at the head office.
#include "core/Paths.h"
#include "counter/ListaDav.h"
#include "counter/TFormBalcao_Orca.h"
#include "db/ConexaoFilial.h"
#include "db/DataModule.h"
#include "db/RecordSetModel.h"
#include "products/PesquisaRapida.h"
#include "products/TForm_PRapida.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <functional>

// Readable failures for texts and lists of texts.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace orvia;
using namespace orvia::products;
using orvia::counter::TFormBalcao_Orca;
using orvia::db::TDM;
using orvia::ui::Session;

namespace {

const QString kPastilha = QStringLiteral("7898954000015");   // PASTILHA FREIO DIANTEIRA, PF-1120, 71.04
const QString kPastilhaTras = QStringLiteral("7898954000022");  // separated for quotation at the head office
const QString kFluido = QStringLiteral("7898954000046");     // wholesale 24.28 from 12
const QString kFiltroOleo = QStringLiteral("7898954000053");  // internal code 5
const QString kCorreia = QStringLiteral("7898954000176");     // in an open quotation
const QString kBateria = QStringLiteral("7898954000275");     // bought
const QString kBrinde = QStringLiteral("7898954000305");      // price 0
const QString kKitFreio = QStringLiteral("7898954009018");  // 1 x front pads + 3 x brake fluid

// Collects one column from every row already fetched, in row order, trimmed, so that comparisons
// with plain codes are not thrown off by padding in fixed-width fields.
QStringList coluna(db::RecordSet& rs, const QString& nome) {
    QStringList r;
    for (int i = 0; i < rs.recordCount(); ++i) r << rs.value(i, nome).toString().trimmed();
    return r;
}

// The shared fixture for the database and screen tests. Each test gets its own temporary copy of
// the demo store, a workstation pointed at it, scripted message boxes and a data module that is
// registered as the process-wide instance while the test runs.
class Base : public ::testing::Test {
protected:
    // The session user and store have to be set before any search or screen runs, because later
    // tests read them back from what was written, for example the replenishment rows in
    // PEDIDO_ESTOQUE.
    void SetUp() override {
        TDM::setInstance(&dm);
        Session s;
        s.usuario = QStringLiteral("VENDEDOR");
        s.loja = QStringLiteral("002");
        Session::definirAtual(s);
    }
    // Clears the global instance and the session so that nothing from one test reaches the next,
    // which opens a fresh store copy.
    void TearDown() override {
        TDM::setInstance(nullptr);
        Session::definirAtual(Session{});
    }
    db::Connection& con() { return dm.conexao(); }

    // Members are built in declaration order: the store copy exists before the workstation takes
    // its database path, and the data module comes last so it connects to a configured
    // workstation.
    test::TempStore store;
    test::Workstation work{store.databasePath()};
    test::ScriptedMessages msgs;
    TDM dm;
};

// ---- the keys against the database -------------------------------------------------------------

class PesquisaSql : public Base {};

// Runs each search key against the demo register and checks three things: the expected product is
// found, every row satisfies the key's own condition, and rows come back sorted by description.
// The battery gets a complementary text first so that the InfComplementar case has something to
// find.
TEST_F(PesquisaSql, EveryKeyFindsWhatItsFieldNames) {
    con().execute(QStringLiteral("update PRODUTOS set INF_ADICIONAL2 = 'GARANTIA DE 90 DIAS' where CODBARRAS = :C"),
                  {{QStringLiteral("C"), kBateria}});
    // One row of the table of cases. The key and its one or two texts drive the search, deveTer
    // must appear among the codes, valida is applied to every returned row, and porDescricao turns
    // off the order check for keys whose rows are not ordered by description.
    struct Caso {
        Chave chave;
        QString texto, texto2;
        QString deveTer;                                  // a code the search must find
        std::function<bool(db::RecordSet&, int)> valida;  // what every row must satisfy
        bool porDescricao = true;
    };
    // Builds a per-row check that a column contains the text, ignoring case. The column and text
    // pointers are captured by value, so the returned lambda stays valid after this one returns.
    const auto contem = [](const char* col, const char* t) {
        return [=](db::RecordSet& rs, int i) {
            return rs.value(i, QString::fromLatin1(col)).toString().contains(QString::fromLatin1(t), Qt::CaseInsensitive);
        };
    };
    // Same as contem, but requires the column to start with the text, which matches the prefix
    // semantics of the description, brand and location keys.
    const auto comeca = [](const char* col, const char* t) {
        return [=](db::RecordSet& rs, int i) {
            return rs.value(i, QString::fromLatin1(col)).toString().startsWith(QString::fromLatin1(t), Qt::CaseInsensitive);
        };
    };
    // The padded code case expects the spaces around the barcode to be trimmed and exactly one
    // row. The "5" case expects the oil filter, whose internal code is 5, to be found by
    // Chave::Codigo as well. Lower-case "diesel" expects a case-insensitive match on APLICACAO.
    const Caso casos[] = {
        {Chave::Codigo, QStringLiteral("  ") + kPastilha + QStringLiteral(" "), {}, kPastilha,
         [](db::RecordSet& rs, int) { return rs.recordCount() == 1; }},
        {Chave::Codigo, QStringLiteral("5"), {}, kFiltroOleo, [](db::RecordSet& rs, int) { return rs.recordCount() == 1; }},
        {Chave::Referencia, QStringLiteral("1120"), {}, kPastilha, contem("COD_FABLICANTE", "1120")},
        {Chave::Descricao, QStringLiteral(" PASTILHA FREIO DIANT "), {}, kPastilha, comeca("DESCRICAO", "PASTILHA FREIO DIANT")},
        {Chave::Marca, QStringLiteral("FREIOMAX"), {}, kPastilha, comeca("MARCA", "FREIOMAX"), false},
        {Chave::Localizacao, QStringLiteral("B-01"), {}, kFiltroOleo, comeca("LOCALIZACAO", "B-01"), false},
        {Chave::Aplicacao, QStringLiteral("diesel"), {}, QStringLiteral("7898954000138"), contem("APLICACAO", "DIESEL")},
        {Chave::InfAdicional, QStringLiteral("LOGISTICA"), {}, kBateria, contem("INF_ADICIONAL", "LOGISTICA")},
        {Chave::CodigoFornecedor, QStringLiteral(" F001 "), {}, kPastilha,
         [](db::RecordSet& rs, int i) { return rs.value(i, QStringLiteral("CNPJ")).toString() == "41.782.093/0001-30"; }},
        {Chave::FornecedorDescricao, QStringLiteral("FREIOMAX"), QStringLiteral("PASTILHA "), kPastilha,
         [](db::RecordSet& rs, int i) {
             return rs.value(i, QStringLiteral("CNPJ")).toString() == "41.782.093/0001-30" &&
                    rs.value(i, QStringLiteral("DESCRICAO")).toString().contains("PASTILHA");
         }},
        {Chave::DescricaoAplicacao, QStringLiteral("FREIO"), QStringLiteral("SEDAN"), kPastilhaTras,
         [](db::RecordSet& rs, int i) {
             return rs.value(i, QStringLiteral("DESCRICAO")).toString().contains("FREIO") &&
                    rs.value(i, QStringLiteral("APLICACAO")).toString().contains("SEDAN");
         }},
        {Chave::InfComplementar, QStringLiteral("90 DIAS"), {}, kBateria, contem("INF_ADICIONAL2", "90 DIAS")},
    };
    for (const Caso& c : casos) {
        // A page size of 100000 fetches the whole result in the first page, so the row checks and
        // the order check below see every match and not just the first page.
        PesquisaProdutos p(con(), 100000);
        p.pesquisar(parametros(c.chave, c.texto, c.texto2));
        db::RecordSet& rs = p.linhas();
        // The failure label joins the key's mode name with the typed text, so a failing assertion
        // names the case it came from.
        const std::string nome = (modo(c.chave) + QLatin1Char(' ') + c.texto).toStdString();
        EXPECT_TRUE(coluna(rs, QStringLiteral("CODBARRAS")).contains(c.deveTer)) << nome;
        QStringList descricoes;
        for (int i = 0; i < rs.recordCount(); ++i) {
            EXPECT_TRUE(c.valida(rs, i)) << nome << " row " << i;
            // Every row offered by a search must carry a price.
            EXPECT_EQ(rs.value(i, QStringLiteral("PRECO")).isNull(), false) << nome;
        }
        // Brand and location results are not ordered by description, so those two cases skip this
        // check.
        if (c.porDescricao) {
            const QStringList d = coluna(rs, QStringLiteral("DESCRICAO"));
            QStringList ordenadas = d;
            // Sorts a copy case-insensitively and compares it with the rows as returned. Equality
            // means the query already returned them in description order; stable_sort keeps equal
            // descriptions in their original order, so ties do not cause false failures.
            std::stable_sort(ordenadas.begin(), ordenadas.end(),
                             [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
            EXPECT_EQ(d, ordenadas) << nome;
        }
    }
    // Inactive products are never offered.
    con().execute(QStringLiteral("update PRODUTOS set STATUS = 'INATIVO' where CODBARRAS = :C"), {{QStringLiteral("C"), kPastilha}});
    // After the pads are marked inactive, the same exact-code search must return zero rows.
    PesquisaProdutos p(con());
    EXPECT_EQ(p.pesquisar(parametros(Chave::Codigo, kPastilha)), 0);
}

// Each text carries quotes or SQL fragments. Every key must accept it without throwing and find
// nothing, which holds only if the text is bound as a value and not spliced into the statement.
TEST_F(PesquisaSql, TypedTextIsNeverPartOfTheStatement) {
    const QString maliciosos[] = {QStringLiteral("D'AGUA"), QStringLiteral("X' OR '1'='1"), QStringLiteral("%'; --")};
    for (const QString& t : maliciosos)
        for (int k = 0; k < kChaves; ++k) {
            PesquisaProdutos p(con());
            EXPECT_NO_THROW(p.pesquisar(parametros(static_cast<Chave>(k), t, t))) << t.toStdString() << " " << k;
            EXPECT_EQ(p.linhas().recordCount(), 0) << t.toStdString() << " " << k;
        }
    // The supplier lookup by name must also accept an apostrophe, and it matches regardless of
    // case: lower-case "filtros" resolves to supplier code F002.
    EXPECT_NO_THROW(procurarFornecedor(con(), QStringLiteral("D'AGUA")));
    EXPECT_EQ(procurarFornecedor(con(), QStringLiteral("filtros")).codigoEstoque, QStringLiteral("F002"));
}

// Checks that the word table kept by the register's triggers follows inserts, description changes,
// code changes and deletes, and that the maintenance rewrite leaves it equivalent.
TEST_F(PesquisaSql, WordIndexFollowsTheRegister) {
    // mudar selects the word search instead of the plain prefix search on the description; the
    // page of 1000 returns everything in one go.
    const auto achados = [this](const QString& texto, bool mudar) {
        PesquisaProdutos p(con(), 1000);
        p.pesquisar(parametros(Chave::Descricao, texto, {}, mudar));
        return coluna(p.linhas(), QStringLiteral("CODBARRAS"));
    };
    con().execute(QStringLiteral(
        "insert into PRODUTOS (CODBARRAS, DESCRICAO, UNIDADES, PRECO) values ('2000000000011', 'XPTOCHOQUE DIANTEIRO', 'PC', 10)"));
    con().execute(QStringLiteral(
        "insert into PRODUTOS (CODBARRAS, DESCRICAO, UNIDADES, PRECO) values ('2000000000028', 'SUPORTE/XPTOCHOQUE TRAS', 'PC', 10)"));
    // Without mudar only descriptions that begin with XPTO match, so the one that starts
    // "SUPORTE/" is left out.
    EXPECT_EQ(achados(QStringLiteral("XPTO"), false), QStringList{"2000000000011"});
    // With mudar the slash counts as a word boundary, so both match. They come in description
    // order: "SUPORTE/…" sorts before "XPTOCHOQUE…", which puts 028 first.
    EXPECT_EQ(achados(QStringLiteral("XPTO"), true), (QStringList{"2000000000028", "2000000000011"}));
    // Two lower-case words must both begin words of the description. Only the rear one has a word
    // starting with "TRAS".
    EXPECT_EQ(achados(QStringLiteral("xptochoque tras"), true), QStringList{"2000000000028"});

    // Rewriting the description must drop its old words from the index and add the new ones.
    con().execute(QStringLiteral("update PRODUTOS set DESCRICAO = 'SUPORTE MOTOR' where CODBARRAS = '2000000000028'"));
    EXPECT_EQ(achados(QStringLiteral("XPTOCHOQUE"), true), QStringList{"2000000000011"});
    EXPECT_EQ(achados(QStringLiteral("MOTOR"), true).contains("2000000000028"), true);
    // Changing the barcode must move the index rows to the new code, and deleting the product must
    // remove them.
    con().execute(QStringLiteral("update PRODUTOS set CODBARRAS = '2000000000035' where CODBARRAS = '2000000000011'"));
    EXPECT_EQ(achados(QStringLiteral("XPTOCHOQUE"), true), QStringList{"2000000000035"});
    con().execute(QStringLiteral("delete from PRODUTOS where CODBARRAS = '2000000000035'"));
    EXPECT_TRUE(achados(QStringLiteral("XPTOCHOQUE"), true).isEmpty());
    // The demo register was indexed by the schema step.
    EXPECT_TRUE(achados(QStringLiteral("DIANTEIRA"), true).contains(kPastilha));

    // The maintenance rewrite in word order finds the same, with every row once.
    const auto palavras = [this] {
        // Counts the index rows (N), distinct word-and-code pairs (D), and rows whose stored
        // description equals the product's current one (IGUAIS). When all three are equal, no
        // entry is duplicated and none is stale.
        return con().queryRow(QStringLiteral("select count(*) as N, count(distinct W.PALAVRA || W.CODBARRAS) as D, "
                                             "sum(iif(W.DESCRICAO = P.DESCRICAO, 1, 0)) as IGUAIS from "
                                             "PRODUTOS_PALAVRAS W join PRODUTOS P on P.CODBARRAS = W.CODBARRAS"));
    };
    const db::Row antes = palavras();
    const QStringList pastilhas = achados(QStringLiteral("PASTILHA"), true);
    // The maintenance procedure rewrites the whole word table. Afterwards the three counts must
    // still equal the original row count, and a search must return the same list in the same
    // order.
    con().execute(QStringLiteral("EXECUTE PROCEDURE REORGANIZA_PALAVRAS"));
    const db::Row depois = palavras();
    for (const char* c : {"N", "D", "IGUAIS"})
        EXPECT_EQ(depois.value(QLatin1String(c)).toInt(), antes.value(QStringLiteral("N")).toInt()) << c;
    EXPECT_EQ(achados(QStringLiteral("PASTILHA"), true), pastilhas);
    EXPECT_FALSE(pastilhas.isEmpty());
}

// Pages of 5 over a prefix search must add up, after buscarTudo, to exactly the active rows the
// plain count finds, with no duplicates.
TEST_F(PesquisaSql, PagesAddUpToTheWholeResult) {
    // The expected total is counted straight from PRODUTOS with the same prefix and the active
    // status the search applies.
    const int total = con().queryRow(QStringLiteral("select count(*) as N from PRODUTOS where DESCRICAO starting with "
                                                    "'FILTRO' and STATUS = 'ATIVO'"))
                          .value(QStringLiteral("N"))
                          .toInt();
    // More than 12 rows guarantees at least three pages of 5, so the later pages are actually
    // exercised.
    ASSERT_GT(total, 12);
    PesquisaProdutos p(con(), 5);
    // The first call returns only one page, and temMais stays true until buscarTudo has read the
    // rest.
    EXPECT_EQ(p.pesquisar(parametros(Chave::Descricao, QStringLiteral("FILTRO"))), 5);
    EXPECT_TRUE(p.temMais());
    p.buscarTudo();
    EXPECT_FALSE(p.temMais());
    const QStringList codigos = coluna(p.linhas(), QStringLiteral("CODBARRAS"));
    EXPECT_EQ(codigos.size(), total);
    // A set of the codes must be the same size as the total, which rules out rows fetched twice at
    // page boundaries.
    EXPECT_EQ(QSet<QString>(codigos.begin(), codigos.end()).size(), total);

    // Through the word table: products of the same description, read across page boundaries, each once and in order.
    for (int i = 0; i < 7; ++i)
        con().execute(QStringLiteral("insert into PRODUTOS (CODBARRAS, DESCRICAO, UNIDADES, PRECO) values "
                                     "(:C, 'ANEL VEDAXPTO', 'PC', 1)"),
                      {{QStringLiteral("C"), QStringLiteral("29000000000%1").arg(i)}});
    // An eighth product with the same description but inactive must not appear, so exactly the
    // seven active codes 2900000000000 to 2900000000006 are expected.
    con().execute(QStringLiteral("insert into PRODUTOS (CODBARRAS, DESCRICAO, UNIDADES, PRECO, STATUS) values "
                                 "('2900000000099', 'ANEL VEDAXPTO', 'PC', 1, 'INATIVO')"));
    PesquisaProdutos w(con(), 3);
    // "VEDAX" begins the word VEDAXPTO. With pages of 3, the seven rows with equal descriptions
    // span three pages (3 + 3 + 1) and must come back once each, in code order.
    EXPECT_EQ(w.pesquisar(parametros(Chave::Descricao, QStringLiteral("VEDAX"), {}, true)), 3);
    w.buscarTudo();
    QStringList esperado;
    for (int i = 0; i < 7; ++i) esperado << QStringLiteral("29000000000%1").arg(i);
    EXPECT_EQ(coluna(w.linhas(), QStringLiteral("CODBARRAS")), esperado);
}

// ---- purchase status ----------------------------------------------------------------------------

TEST_F(PesquisaSql, PurchaseStatusMessages) {
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const auto em = [](int dias) { return QDate::currentDate().addDays(-dias).toString(QStringLiteral("dd/MM/yyyy")); };
    // The trailing space on the code is expected to be ignored. The second argument picks the
    // label wording: with true the quantity line reads "Quantidade:", with false it reads
    // "Quant:", as the two quotation checks show. em(n) formats the date n days before today.
    EXPECT_EQ(situacaoCompra(con(), kPastilhaTras + QStringLiteral(" "), true),
              QStringLiteral("Item separado para cotação!\n\rData :") + em(2));
    EXPECT_EQ(situacaoCompra(con(), kCorreia, false),
              QStringLiteral("Produto já encontra em cotação!!\n\rNº da Cotação:C0000012\n\rData da Cotação:") + em(5) +
                  QStringLiteral("\n\rQuant:30"));
    // The same open quotation asked with the other flag differs only in its quantity label.
    EXPECT_TRUE(situacaoCompra(con(), kCorreia, true).endsWith(QStringLiteral("\n\rQuantidade:30")));
    EXPECT_EQ(situacaoCompra(con(), kBateria, true),
              QStringLiteral("Produto já foi Comprado!!\n\rNº da Cotação/Pedido:C0000009\n\rData da Compra:") + em(9) +
                  QStringLiteral("\n\rQuantidade:12"));
    // A product with no quotation, separation or purchase gets the fixed not-found text.
    EXPECT_EQ(situacaoCompra(con(), kPastilha, false), QStringLiteral("Item não encontrado em processo de Compras!"));
    Q_UNUSED(hoje);
    // The NCM message puts the code between the same "\n\r" separators the purchase messages use.
    EXPECT_EQ(mensagemNcm(con(), kPastilha), QStringLiteral("NCM !!\n\rNº:87083090\n\r"));
}

// ---- the screen ---------------------------------------------------------------------------------

class TelaTest : public Base {
protected:
    // The screen and the counter are destroyed before the base teardown clears the data module
    // instance and the session, so both go away while those are still set.
    void TearDown() override {
        tela.reset();
        balcao.reset();
        Base::TearDown();
    }
    // The counter has to be open before the search screen in the tests that check hand-overs,
    // because the screen delivers its picks to it.
    void abrirBalcao() {
        balcao = std::make_unique<TFormBalcao_Orca>();
        balcao->show();
    }
    void abrir() {
        tela = std::make_unique<TForm_PRapida>();
        tela->show();
        // Making the screen the active window is what lets the focus checks, which rely on
        // hasFocus, report the widget that has keyboard focus.
        QApplication::setActiveWindow(tela.get());
    }
    // Sets the text in one step instead of typing it key by key, so only the Return that follows
    // triggers the field's search.
    void digitar(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->setText(texto);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // Selects the row first, so a handler that reads the current index sees the intended row, then
    // reports the double click.
    void duploClique(QTableView* g, int linha = 0) {
        const QModelIndex i = g->model()->index(linha, 0);
        g->setCurrentIndex(i);
        emit g->doubleClicked(i);  // what the view reports for a double click on the row
    }
    // "Closed" here means hidden with an accepted result; a screen merely hidden by Delete or Esc
    // does not count.
    bool fechada() const { return !tela->isVisible() && tela->result() == QDialog::Accepted; }

    std::unique_ptr<TFormBalcao_Orca> balcao;
    std::unique_ptr<TForm_PRapida> tela;
};

// With the runner replaced, the counter's stock search opens a dialog that is recorded and
// rejected at once instead of running modally. The name it had shows which screen the counter
// asked for.
TEST_F(TelaTest, CounterOpensTheSearchThroughTheScreenHost) {
    instalarPesquisaRapida();
    abrirBalcao();
    QString aberta;
    ui::ScreenHost::instance().setRunner([&](QDialog* d) {
        aberta = d->objectName();
        d->reject();
        return d->result();
    });
    balcao->PesquisaEstoque();
    // The runner and the counter's opening hook are both reset, so later tests open screens
    // normally.
    ui::ScreenHost::instance().setRunner({});
    counter::TFormBalcao_Orca::aberturas().pesquisaEstoque = {};
    EXPECT_EQ(aberta, QStringLiteral("TForm_PRapida"));
}

TEST_F(TelaTest, KeysSearchFromTheirFields) {
    abrir();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Pesquisa de produtos no Estoque"));
    // The description field holds the focus as soon as the screen opens.
    EXPECT_TRUE(tela->campo(Chave::Descricao)->hasFocus());

    // An empty field says so and keeps the focus.
    QTest::keyClick(tela->campo(Chave::Descricao), Qt::Key_F1);
    EXPECT_TRUE(tela->campo(Chave::Referencia)->hasFocus());
    QTest::keyClick(tela->campo(Chave::Referencia), Qt::Key_Return);
    EXPECT_EQ(msgs.last(), QStringLiteral("Entre com o codigo de Fabrica"));
    EXPECT_TRUE(tela->campo(Chave::Referencia)->hasFocus());

    // F1 searches inside the reference and puts the focus in the grid.
    QTest::keyClicks(tela->campo(Chave::Referencia), QStringLiteral("pf-11"));
    // Typed lower-case text is expected to show up in capitals.
    EXPECT_EQ(tela->campo(Chave::Referencia)->text(), QStringLiteral("PF-11"));
    QTest::keyClick(tela->campo(Chave::Referencia), Qt::Key_Return);
    // A found reference moves the focus to the grid and fills the detail fields and the supplier
    // label from the current row.
    ASSERT_GE(tela->pesquisa().linhas().recordCount(), 2);
    EXPECT_TRUE(tela->DBGrid1()->hasFocus());
    EXPECT_EQ(tela->DBE_COD_FABLICANTE()->text().left(5), QStringLiteral("PF-11"));
    EXPECT_FALSE(tela->LbFornecedor()->text().isEmpty());

    // F2 keeps the focus in its field; nothing found names the text.
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F2);
    // A description that matches nothing produces a message that quotes the typed text. A match
    // leaves the focus in the field and shows the expected row first.
    digitar(tela->campo(Chave::Descricao), QStringLiteral("XYZW"));
    EXPECT_EQ(msgs.last(), QStringLiteral("Nenhum registro encontrado com nome de: XYZW"));
    digitar(tela->campo(Chave::Descricao), QStringLiteral("PASTILHA FREIO D"));
    EXPECT_TRUE(tela->campo(Chave::Descricao)->hasFocus());
    EXPECT_EQ(tela->pesquisa().linhas().value(0, QStringLiteral("CODBARRAS")).toString(), kPastilha);

    // Brand finds nothing without a message.
    const int antes = msgs.shown.size();
    QTest::keyClick(tela->campo(Chave::Descricao), Qt::Key_F3);
    digitar(tela->campo(Chave::Marca), QStringLiteral("NAOEXISTE"));
    EXPECT_EQ(msgs.shown.size(), antes);
    EXPECT_TRUE(tela->pesquisa().linhas().isEmpty());

    // F7 moves on to F8 with Enter; Enter in F8 searches both.
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F7);
    // Return in the first field of F7 only moves the focus to its second field. Return in the
    // second field runs the search on both.
    digitar(tela->campo(Chave::DescricaoAplicacao), QStringLiteral("FREIO"));
    EXPECT_TRUE(tela->segundoCampo(Chave::DescricaoAplicacao)->hasFocus());
    digitar(tela->segundoCampo(Chave::DescricaoAplicacao), QStringLiteral("SEDAN"));
    EXPECT_GT(tela->pesquisa().linhas().recordCount(), 0);

    // F9 looks the supplier up by name; F10 then searches its products.
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F9);
    // The supplier's name is looked up without regard to case. On success the code field and the
    // supplier label are filled, and the second field then searches that supplier's products by
    // description.
    digitar(tela->campo(Chave::FornecedorDescricao), QStringLiteral("filtral"));
    EXPECT_EQ(tela->campo(Chave::CodigoFornecedor)->text(), QStringLiteral("F002"));
    EXPECT_EQ(tela->LbFornecedor()->text(), QStringLiteral("FILTRAL FILTROS AUTOMOTIVOS SA"));
    digitar(tela->segundoCampo(Chave::FornecedorDescricao), QStringLiteral("FILTRO AR MOTOR"));
    EXPECT_EQ(coluna(tela->pesquisa().linhas(), QStringLiteral("CODBARRAS")), QStringList{"7898954000060"});

    // Del closes from a field being typed in.
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F2);
    QTest::keyClicks(tela->campo(Chave::Descricao), QStringLiteral("ABC"));
    // Delete typed into a field that is being edited closes the screen.
    QTest::keyClick(tela->campo(Chave::Descricao), Qt::Key_Delete);
    EXPECT_FALSE(tela->isVisible());
}

TEST_F(TelaTest, PriceColumnAndPanelFollowTheCountersTable) {
    abrirBalcao();
    // The counter's price table is set before the screen opens, because the screen reads it when
    // it opens to pick its price column, label and panel colour.
    balcao->estado().tabela = counter::Tabela::B;
    abrir();
    EXPECT_EQ(tela->LbTabela()->text(), QStringLiteral("B"));
    EXPECT_EQ(tela->PainelLateral()->palette().color(QPalette::Window), QColor(0, 210, 105));
    digitar(tela->campo(Chave::Codigo), kPastilha);
    QStringList visiveis;
    for (int c = 0; c < tela->modelo()->columnCount(); ++c)
        if (!tela->DBGrid1()->isColumnHidden(c)) visiveis << tela->modelo()->headerData(c, Qt::Horizontal).toString();
    // With table B, only one price column is shown. Its header "Preço " has a trailing space, and
    // the value comes from PRECOB: 78,22 for the pads.
    EXPECT_EQ(visiveis, (QStringList{"Codigo", "Referencia", "Descrição", "Preço ", "Estoque"}));
    const int col = tela->modelo()->columnOfField(QStringLiteral("PRECOB"));
    EXPECT_EQ(tela->modelo()->data(tela->modelo()->index(0, col)).toString(), QStringLiteral("78,22"));
    // Releasing the mouse on the grid puts the prices from all three tables in the tooltip,
    // written with decimal commas.
    QTest::mouseRelease(tela->DBGrid1()->viewport(), Qt::LeftButton);
    EXPECT_EQ(tela->DBGrid1()->toolTip(), QStringLiteral(" A... 71,04 B... 78,22 C... 85,32"));
}

TEST_F(TelaTest, OrdinaryItemGoesToTheCounterWithItsQuantity) {
    abrirBalcao();
    abrir();
    digitar(tela->campo(Chave::Codigo), kPastilha);
    // The scripted input answers the quantity prompt raised by the double click. "2" then enters
    // the pads as one counter line with quantity 2.
    msgs.inputs.push_back(QStringLiteral("2"));
    duploClique(tela->DBGrid1());
    EXPECT_TRUE(fechada());
    ASSERT_FALSE(msgs.titles.isEmpty());
    EXPECT_EQ(msgs.titles.last(), QStringLiteral("Quantidade de Produto"));
    ASSERT_EQ(balcao->lista().recordCount(), 1) << msgs.shown.join('|').toStdString();
    EXPECT_EQ(balcao->lista().value(0, counter::campo::CodBarras).toString(), kPastilha);
    EXPECT_EQ(balcao->lista().value(0, counter::campo::QUANTIDADE).toDouble(), 2.0);

    // A zero price is refused and the screen stays.
    abrir();
    // A product priced zero is refused on double click with a message. The screen stays open so
    // the user can pick again.
    digitar(tela->campo(Chave::Codigo), kBrinde);
    duploClique(tela->DBGrid1());
    EXPECT_EQ(msgs.last(), QStringLiteral("Preço do produto com valor zero!!"));
    EXPECT_TRUE(tela->isVisible());

    // Another key leaves code and quantity in the counter's fields without entering the item.
    digitar(tela->campo(Chave::Codigo), kFiltroOleo);
    // Another key in the grid hands over only the code and the quantity to the counter's edit
    // fields. The "3.5" typed is shown as "3,5", and the item list still holds just the earlier
    // line.
    msgs.inputs.push_back(QStringLiteral("3.5"));
    QTest::keyClick(tela->DBGrid1(), Qt::Key_A);
    EXPECT_TRUE(fechada());
    EXPECT_EQ(balcao->Edit1()->text(), kFiltroOleo);
    EXPECT_EQ(balcao->Edit2()->text(), QStringLiteral("3,5"));
    EXPECT_EQ(balcao->lista().recordCount(), 1);
}

TEST_F(TelaTest, KitIsHandedOverAsItsComponents) {
    abrirBalcao();
    abrir();
    // A kit shows its composition panel with its two components and their total.
    digitar(tela->campo(Chave::Codigo), kKitFreio);
    ASSERT_EQ(tela->pesquisa().linhas().recordCount(), 1);
    EXPECT_TRUE(tela->PainelComposicao()->isVisible());
    EXPECT_EQ(tela->kitAtual().recordCount(), 2);
    EXPECT_EQ(tela->LbTotalKit()->text(), QStringLiteral("151,98"));  // 71.04 + 3 x 26.98

    // The prompt asks for the number of kits. With 2 kits, each component goes in as its own line:
    // the pads at 2 × 1 = 2 and the fluid at 2 × 3 = 6, and the counter marks the sale as a kit.
    msgs.inputs.push_back(QStringLiteral("2.0"));
    duploClique(tela->DBGrid1());
    EXPECT_TRUE(fechada());
    ASSERT_FALSE(msgs.titles.isEmpty());
    EXPECT_EQ(msgs.titles.first(), QStringLiteral("Quantidade de Kit"));
    ASSERT_EQ(balcao->lista().recordCount(), 2) << msgs.shown.join('|').toStdString();
    EXPECT_EQ(balcao->lista().value(0, counter::campo::CodBarras).toString(), kPastilha);
    EXPECT_DOUBLE_EQ(balcao->lista().value(0, counter::campo::QUANTIDADE).toDouble(), 2);
    EXPECT_EQ(balcao->lista().value(1, counter::campo::CodBarras).toString(), kFluido);
    EXPECT_DOUBLE_EQ(balcao->lista().value(1, counter::campo::QUANTIDADE).toDouble(), 6);
    EXPECT_EQ(balcao->estado().STATUS_KIT, QStringLiteral("1"));

    // An ordinary product hides the panel.
    abrir();
    digitar(tela->campo(Chave::Codigo), kPastilha);
    EXPECT_FALSE(tela->PainelComposicao()->isVisible());
}

TEST_F(TelaTest, InstalmentAndWholesalePicks) {
    abrirBalcao();
    abrir();
    digitar(tela->campo(Chave::Codigo), kFluido);
    // The second grid: the instalment price, confirmed later in the counter.
    msgs.inputs.push_back(QStringLiteral("4"));
    duploClique(tela->DBGrid2());
    EXPECT_TRUE(fechada());
    EXPECT_EQ(balcao->Edit1()->text(), kFluido);
    EXPECT_EQ(balcao->Edit2()->text(), QStringLiteral("4"));
    EXPECT_EQ(balcao->estado().Status_PRECO, counter::kPrecoPrazo);
    EXPECT_EQ(balcao->estado().NN, QStringLiteral("1"));
    EXPECT_TRUE(balcao->lista().isEmpty());

    // Wholesale below the minimum of 12 is refused and the screen stays.
    abrir();
    digitar(tela->campo(Chave::Codigo), kFluido);
    EXPECT_EQ(tela->DBE_PRECO_ATACADO()->text(), QStringLiteral("24,28"));
    msgs.inputs.push_back(QStringLiteral("5"));
    QTest::mouseDClick(tela->DBE_PRECO_ATACADO(), Qt::LeftButton);
    EXPECT_EQ(msgs.last(), QStringLiteral("Quantidade no atacado menor que o minimo Permitido!!"));
    EXPECT_TRUE(tela->isVisible());
    EXPECT_NE(balcao->estado().Status_PRECO, counter::kPrecoAtacado);

    // 12 meets the minimum exactly. The counter gets the quantity, the wholesale price type, the
    // minimum as a Decimal with no decimals, and its wholesale flag.
    msgs.inputs.push_back(QStringLiteral("12"));
    QTest::mouseDClick(tela->DBE_PRECO_ATACADO(), Qt::LeftButton);
    EXPECT_TRUE(fechada());
    EXPECT_EQ(balcao->Edit2()->text(), QStringLiteral("12"));
    EXPECT_EQ(balcao->estado().Status_PRECO, counter::kPrecoAtacado);
    EXPECT_EQ(balcao->estado().QTDE_ATACADO, Decimal(12, 0));
    EXPECT_EQ(balcao->estado().Status_Atacado, QStringLiteral("1"));

    // A product without a wholesale price.
    abrir();
    // The pads have no wholesale price, so picking wholesale for them is refused with its own
    // message.
    digitar(tela->campo(Chave::Codigo), kPastilha);
    QTest::mouseDClick(tela->DBE_PRECO_ATACADO(), Qt::LeftButton);
    EXPECT_EQ(msgs.last(), QStringLiteral("Preço do produto atacado com valor zero!!"));
}

TEST_F(TelaTest, ServiceOrderAndInvoiceReceivers) {
    // A local receiver stands in for the service order screen and records the single item it is
    // handed.
    struct Os : ReceptorOrdemServico {
        ItemOrdemServico item;
        void receberItem(const ItemOrdemServico& i) override { item = i; }
    } os;
    // A local receiver stands in for the invoice screen. It always reports that it is taking an
    // item and records the manufacturer's reference and the code.
    struct Nf : ReceptorNotaFiscal {
        std::optional<QString> fab, cod;
        bool recebendoItem() const override { return true; }
        void receberProduto(const std::optional<QString>& f, const std::optional<QString>& c) override {
            fab = f;
            cod = c;
        }
    } nf;
    // The receiver is registered globally and cleared right after the pick, so later tests go back
    // to the counter.
    TForm_PRapida::definirOrdemServico(&os);
    abrir();
    digitar(tela->campo(Chave::Codigo), kPastilha);
    msgs.inputs.push_back(QStringLiteral("1.5"));
    duploClique(tela->DBGrid1());
    TForm_PRapida::definirOrdemServico(nullptr);
    EXPECT_TRUE(fechada());
    EXPECT_EQ(os.item.E_COD_ESTOQUE, kPastilha);
    EXPECT_EQ(os.item.E_Codigo, QStringLiteral("1"));
    EXPECT_EQ(os.item.E_Quant, QStringLiteral("1,5"));
    EXPECT_EQ(os.item.E_Val_Unit, QStringLiteral("71,04"));
    // Quantity 1,5 at unit price 71,04 gives 1,5 × 71,04 = 106,56 for the line value. Every field
    // arrives as display text with decimal commas.
    EXPECT_EQ(os.item.E_Valor, QStringLiteral("106,56"));

    // The invoice takes a zero-price product from a key, not from a double click.
    TForm_PRapida::definirNotaFiscal(&nf);
    abrir();
    digitar(tela->campo(Chave::Codigo), kBrinde);
    duploClique(tela->DBGrid1());
    EXPECT_EQ(msgs.last(), QStringLiteral("Preço do produto com valor zero!!"));
    EXPECT_FALSE(nf.cod);
    // For the invoice, Return on the grid takes even a zero-price product that the double click
    // had just refused.
    QTest::keyClick(tela->DBGrid1(), Qt::Key_Return);
    TForm_PRapida::definirNotaFiscal(nullptr);
    EXPECT_TRUE(fechada());
    EXPECT_EQ(nf.cod, kBrinde);
    EXPECT_EQ(nf.fab, QStringLiteral("BR-CHAV"));
}

TEST_F(TelaTest, ReplenishmentAndCustomerOrder) {
    // The session user is switched to the buyer, so that is the user the replenishment rows are
    // written under.
    Session s = Session::atual();
    s.usuario = QStringLiteral("COMPRADOR");
    Session::definirAtual(s);
    abrir();
    digitar(tela->campo(Chave::Codigo), kPastilha);
    // The first Compras call finds no replenishment line for the item and creates one for 6. The
    // message checked is the next to last shown, not the last.
    msgs.inputs = {QStringLiteral("6")};
    tela->Compras();
    EXPECT_EQ(msgs.shown.at(msgs.shown.size() - 2), QStringLiteral("Não consta este item no Compras!"));
    // The second call finds the existing 6 and asks to add to it. The scripted yes brings the line
    // to 6 + 4 = 10.
    msgs.inputs = {QStringLiteral("4")};
    msgs.answers = {true};
    tela->Compras();
    EXPECT_EQ(msgs.last(), QStringLiteral("6 :Itens ja existe no Compras! Deseja acrescentar?"));
    // An order for a customer takes a quantity and a text, and the text ends up in OBS1 of a
    // second row.
    msgs.inputs = {QStringLiteral("1"), QStringLiteral("CLIENTE JOAO")};
    tela->Encomenda();
    // Sorting by CODIGO_PE puts the replenishment row, status N, first and the customer order,
    // status E, second.
    const db::RecordSet rs = con().query(QStringLiteral(
        "select STATUS, QUANT_PEDIDO, USUARIO, LOJA, NOME_RAZAO, OBS1 from PEDIDO_ESTOQUE order by CODIGO_PE"));
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.value(0, 0).toString(), QStringLiteral("N"));
    EXPECT_EQ(rs.value(0, 1).toDouble(), 10.0);
    EXPECT_EQ(rs.value(0, 2).toString(), QStringLiteral("COMPRADOR"));
    EXPECT_EQ(rs.value(0, 3).toString(), QStringLiteral("002"));
    EXPECT_EQ(rs.value(0, 4).toString(), QStringLiteral("DE VIRO TAQUARAL"));
    EXPECT_EQ(rs.value(1, 0).toString(), QStringLiteral("E"));
    EXPECT_EQ(rs.value(1, 5).toString(), QStringLiteral("CLIENTE JOAO"));
}

// ---- purchase status over the branch connection ------------------------------------------------

class CompraMatrizTest : public ::testing::Test {
protected:
    // A fixture with two separate store copies, the branch and the head office, both served
    // through a database server. The purchase status has to be read over the connection to the
    // head office.
    void SetUp() override {
        // The server requirement is checked first, before any store, workstation or environment
        // variable is set up.
        ORVIA_REQUIRE_SERVER();
        // The server password goes through the environment for the duration of the test and is
        // removed in TearDown.
        qputenv("ORVIA_DB_PASSWORD", test::serverPassword().toUtf8());
        loja.serverOptions();
        matriz.serverOptions();
        // The workstation reaches the branch's database through the server on localhost instead of
        // opening the file.
        work = std::make_unique<test::Workstation>(QStringLiteral("localhost:") + loja.databasePath());
        TDM::setInstance(&dm);
        Session s;
        s.usuario = QStringLiteral("VENDEDOR");
        // The store code is padded with spaces, unlike the base fixture's "002". The head office
        // lookup is still expected to work.
        s.loja = QStringLiteral(" 002 ");
        Session::definirAtual(s);
    }
    void TearDown() override {
        tela.reset();
        TDM::setInstance(nullptr);
        Session::definirAtual(Session{});
        qunsetenv("ORVIA_DB_PASSWORD");
    }
    // Points store 001's access row at the given address and at the head office copy's path. The
    // screen reads this row to reach the head office.
    void apontarMatriz(const QString& ip) {
        dm.conexao().execute(QStringLiteral("update ACESSO_LOJAS set IP = :IP, DIRETORIO = :D where LOJA = '001'"),
                             {{QStringLiteral("IP"), ip}, {QStringLiteral("D"), matriz.databasePath()}});
    }

    test::TempStore loja;
    test::TempStore matriz;
    std::unique_ptr<test::Workstation> work;
    test::ScriptedMessages msgs;
    TDM dm;
    std::unique_ptr<TForm_PRapida> tela;
};

TEST_F(CompraMatrizTest, BranchAsksTheHeadOfficesDatabase) {
    // Only the head office's copy knows this quotation; the store's own copy has none of the demo's process rows.
    {
        // The block closes this connection to the head office before the screen opens its own.
        db::Connection m(matriz.serverOptions());
        m.execute(QStringLiteral("insert into COTACAO_ITEM (C_COD_COTACAO, C_CODBARRAS, C_QUANTIDADE, C_DATA_COTACAO) "
                                 "values ('C0000077', :C, 8, '2024-03-01')"),
                  {{QStringLiteral("C"), kPastilha}});
    }
    // Removing every local quotation leaves the head office's copy as the only source of the
    // expected answer.
    dm.conexao().execute(QStringLiteral("delete from COTACAO_ITEM"));
    apontarMatriz(QStringLiteral("127.0.0.1"));
    tela = std::make_unique<TForm_PRapida>();
    tela->show();
    tela->pesquisa().pesquisar(parametros(Chave::Codigo, kPastilha));
    tela->DBGrid1()->setCurrentIndex(tela->modelo()->index(0, 0));
    tela->situacaoCompra();
    EXPECT_EQ(msgs.last(), QStringLiteral("Produto já encontra em cotação!!\n\rNº da Cotação:C0000077\n\r"
                                          "Data da Cotação:01/03/2024\n\rQuant:8"));
    // The head office connection stays open after the check, and a COT.Ini file is left in the
    // work directory.
    EXPECT_TRUE(tela->conexaoMatriz().conectado());  // kept for the next check
    EXPECT_TRUE(QFile::exists(paths::workFile(QStringLiteral("COT.Ini"))));
}

TEST_F(CompraMatrizTest, UnreachableHeadOffice) {
    // The address points at a place where no server answers. The check must end in the single
    // offline message and leave the connection closed.
    apontarMatriz(QStringLiteral("127.0.0.1/1"));
    tela = std::make_unique<TForm_PRapida>();
    tela->show();
    tela->pesquisa().pesquisar(parametros(Chave::Codigo, kPastilha));
    tela->DBGrid1()->setCurrentIndex(tela->modelo()->index(0, 0));
    tela->situacaoCompra();
    // Exactly one message is expected, so no second error may follow the offline notice.
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Servidor Off Line! Verificar a conexão.")});
    EXPECT_FALSE(tela->conexaoMatriz().conectado());
}

}  // namespace

// Any screen that takes picks the way the counter does receives them through the receiver, without the counter.
class ReceptorGravado : public ReceptorBalcao {
public:
    // Reports table C to the screen, which shows that letter in its label.
    counter::Tabela tabelaBalcao() const override { return counter::Tabela::C; }
    // Records each hand-over as one line of text. The price type is written as a character and the
    // entry flag as 0 or 1.
    void receberProduto(const QString& codBarras, const QString& quantidade, QChar tipoPreco, bool entrar) override {
        recebidos << QStringLiteral("%1 %2 %3 %4").arg(codBarras, quantidade, tipoPreco).arg(entrar);
    }
    void receberAtacado(const QString& codBarras, const QString& quantidade, const Decimal& minimo) override {
        recebidos << QStringLiteral("atacado %1 %2 %3").arg(codBarras, quantidade, minimo.trimmed().toString());
    }
    // Records each component as code, "x" and quantity, followed by the number of kits, all with
    // trailing zeros trimmed.
    void receberKit(const QList<counter::ComponenteKit>& componentes, const Decimal& kits) override {
        QStringList partes;
        for (const auto& c : componentes) partes << c.codBarras + u'x' + c.quantidade.trimmed().toString();
        recebidos << QStringLiteral("kit %1 x %2").arg(partes.join(u' '), kits.trimmed().toString());
    }
    QStringList recebidos;
};

// With a receiver registered in place of the counter, the four pick paths (ordinary, instalment,
// wholesale and kit) reach it in order and no counter is opened.
TEST_F(TelaTest, PicksReachTheReceiverInPlaceOfTheCounter) {
    ReceptorGravado receptor;
    TForm_PRapida::definirBalcao(&receptor);
    abrir();
    EXPECT_EQ(tela->LbTabela()->text(), QStringLiteral("C"));
    digitar(tela->campo(Chave::Codigo), kPastilha);
    msgs.inputs.push_back(QStringLiteral("2.5"));
    duploClique(tela->DBGrid1());
    abrir();
    digitar(tela->campo(Chave::Codigo), kFluido);
    msgs.inputs.push_back(QStringLiteral("4"));
    duploClique(tela->DBGrid2());
    abrir();
    digitar(tela->campo(Chave::Codigo), kFluido);
    msgs.inputs.push_back(QStringLiteral("12"));
    QTest::mouseDClick(tela->DBE_PRECO_ATACADO(), Qt::LeftButton);
    abrir();
    digitar(tela->campo(Chave::Codigo), kKitFreio);
    msgs.inputs.push_back(QStringLiteral("2"));
    duploClique(tela->DBGrid1());
    TForm_PRapida::definirBalcao(nullptr);
    // The ordinary pick arrives with type '0' and enters at once (1). The instalment pick has type
    // '1' and is not entered (0). Wholesale carries the minimum 12. The kit arrives as its
    // components, pads ×1 and fluid ×3, times 2 kits.
    EXPECT_EQ(receptor.recebidos,
              (QStringList{kPastilha + QStringLiteral(" 2,5 0 1"), kFluido + QStringLiteral(" 4 1 0"),
                           QStringLiteral("atacado ") + kFluido + QStringLiteral(" 12 12"),
                           QStringLiteral("kit ") + kPastilha + QStringLiteral("x1 ") + kFluido +
                               QStringLiteral("x3 x 2")}));
}

// ---- text inside words, the rarest word, the order of a column ----------------------------------

namespace {
// An empty reference is written as a null value, not an empty text. Price defaults to 10.
void inserir(db::Connection& c, const QString& codigo, const QString& descricao, const QString& referencia = {},
             double preco = 10) {
    c.execute(QStringLiteral("insert into PRODUTOS (CODBARRAS, DESCRICAO, COD_FABLICANTE, UNIDADES, PRECO) "
                             "values (:C, :D, :R, 'PC', :P)"),
              {{QStringLiteral("C"), codigo},
               {QStringLiteral("D"), descricao},
               {QStringLiteral("R"), referencia.isEmpty() ? db::Value() : db::Value(referencia)},
               {QStringLiteral("P"), preco}});
}
}  // namespace

// Checks that rows the word index can supply come first in description order, and that rows
// matching only inside a word follow from the scan in code order, without repeats.
TEST_F(PesquisaSql, RowsTheIndexCannotGiveComeAfterItsOwn) {
    inserir(con(), QStringLiteral("2000000000011"), QStringLiteral("PARAXCHOQ DIANTEIRO"), QStringLiteral("ZK-77120"));
    inserir(con(), QStringLiteral("2000000000028"), QStringLiteral("XCHOQ TRASEIRO"), QStringLiteral("ZK-120"));
    inserir(con(), QStringLiteral("2000000000035"), QStringLiteral("SUPORTE XCHOQUEIRA"));
    // Pages of one row and a scan of twenty products per request: the stretches, their stops and the page
    // boundaries all show.
    const auto todos = [this](Chave chave, const QString& texto, bool mudar, int* primeiraPagina = nullptr) {
        // The page holds one row, and the scan reads twenty products per request. primeiraPagina
        // receives the size of the first page.
        PesquisaProdutos p(con(), 1, 20);
        const int n = p.pesquisar(parametros(chave, texto, {}, mudar));
        if (primeiraPagina) *primeiraPagina = n;
        p.buscarTudo();
        return coluna(p.linhas(), QStringLiteral("CODBARRAS"));
    };
    int primeira = 0;
    // The index's rows in description order, then the scan's in code order, each once.
    EXPECT_EQ(todos(Chave::Descricao, QStringLiteral("XCHOQ"), true, &primeira),
              (QStringList{"2000000000035", "2000000000028", "2000000000011"}));
    EXPECT_EQ(primeira, 1);
    // Only inside a word: the first search goes on scanning until it finds a row.
    EXPECT_EQ(todos(Chave::Descricao, QStringLiteral("ARAXCHO"), true, &primeira), QStringList{"2000000000011"});
    EXPECT_EQ(primeira, 1);
    EXPECT_TRUE(todos(Chave::Descricao, QStringLiteral("QQZZXX"), true).isEmpty());
    // The reference the same way: a word of it through the index, a text inside a word by the scan.
    EXPECT_EQ(todos(Chave::Referencia, QStringLiteral("ZK-120"), false), QStringList{"2000000000028"});
    EXPECT_EQ(todos(Chave::Referencia, QStringLiteral("7120"), false), QStringList{"2000000000011"});
    // "120" is a word of 028's reference, found through the index, and sits inside 011's "77120",
    // found by the scan. The index row must come first, and neither may repeat.
    const QStringList ambos = todos(Chave::Referencia, QStringLiteral("120"), false);
    EXPECT_LT(ambos.indexOf(QStringLiteral("2000000000028")), ambos.indexOf(QStringLiteral("2000000000011")));
    EXPECT_GE(ambos.indexOf(QStringLiteral("2000000000028")), 0);
    EXPECT_EQ(QSet<QString>(ambos.begin(), ambos.end()).size(), ambos.size());
    // The reference words follow the register.
    con().execute(QStringLiteral("update PRODUTOS set COD_FABLICANTE = 'QW-5501' where CODBARRAS = '2000000000028'"));
    EXPECT_EQ(todos(Chave::Referencia, QStringLiteral("QW-55"), false), QStringList{"2000000000028"});
    EXPECT_TRUE(todos(Chave::Referencia, QStringLiteral("ZK-120"), false).isEmpty());

    // A text of several words goes through its rarest one, whatever the order typed.
    for (int i = 0; i < 4; ++i)
        inserir(con(), QStringLiteral("200000000010%1").arg(i), QStringLiteral("JOGO DE JUNTAS %1").arg(i));
    const auto rara = [this](const char* texto) {
        return con()
            .queryRow(QStringLiteral("select PALAVRA from PALAVRA_MAIS_RARA(:T, 'D')"),
                      {{QStringLiteral("T"), QString::fromLatin1(texto)}})
            .value(QStringLiteral("PALAVRA"))
            .toString();
    };
    // The rarest word is chosen whatever its position in the text. 'D' selects the description's
    // words.
    EXPECT_EQ(rara("DE XCHOQ"), QStringLiteral("XCHOQ"));
    EXPECT_EQ(rara("XCHOQ DE"), QStringLiteral("XCHOQ"));
    EXPECT_EQ(rara("CHOQ XCHOQ"), QStringLiteral("XCHOQ"));  // a word no index entry begins with is passed over
    EXPECT_EQ(todos(Chave::Descricao, QStringLiteral("DE JUNTAS 2"), true), QStringList{"2000000000102"});
}

// Only the word that opens a text can sit inside a longer word: a word after a separator begins a word of every
// match. When such a word begins no indexed word nothing can match, and when the index is read by one it gives every
// match, so neither search reads the register (a reference that does not exist but holds "ZK" read all of it).
TEST_F(PesquisaSql, AWordAfterASeparatorSettlesTheSearchThroughTheIndex) {
    inserir(con(), QStringLiteral("2000000000011"), QStringLiteral("PARAXCHOQ DIANTEIRO"), QStringLiteral("XQW-77931"));
    inserir(con(), QStringLiteral("2000000000028"), QStringLiteral("XCHOQ TRASEIRO"), QStringLiteral("XQW-93155"));
    inserir(con(), QStringLiteral("2000000000035"), QStringLiteral("SUPORTE XCHOQUEIRA"), QStringLiteral("AXQW-93155"));
    struct Caso {
        const char* texto;
        const char* tabela;
        const char* palavra;  // "" for none
        const char* completa;
        const char* nenhum;
    };
    for (const Caso& k : {Caso{"XQW-93155", "R", "93155", "S", "N"},     // the word after "-" reaches every match
                          Caso{"XQW-NAOEXISTE", "R", "", "S", "S"},      // a common word beside one found nowhere
                          Caso{"NAOEXISTE-93155", "R", "93155", "S", "N"},
                          Caso{"-XQW", "R", "XQW", "S", "N"},            // a separator opens the text
                          Caso{"7931", "R", "", "N", "N"},               // only inside a word: the scan's
                          Caso{"XCHOQ", "D", "XCHOQ", "N", "N"},
                          Caso{"PARAXCHOQ QQZZXX", "D", "", "S", "S"}}) {
        // For each text and table, the procedure returns the word used to read the index (empty
        // for none). COMPLETA says whether the index alone settles the result, and NENHUM whether
        // nothing can match.
        const db::Row r = con().queryRow(QStringLiteral("select * from PALAVRA_DA_PESQUISA(:T, :B)"),
                                         {{QStringLiteral("T"), QString::fromLatin1(k.texto)},
                                          {QStringLiteral("B"), QString::fromLatin1(k.tabela)}});
        EXPECT_EQ(r.value(QStringLiteral("PALAVRA")).toString(), QString::fromLatin1(k.palavra)) << k.texto;
        EXPECT_EQ(r.value(QStringLiteral("COMPLETA")).toString(), QString::fromLatin1(k.completa)) << k.texto;
        EXPECT_EQ(r.value(QStringLiteral("NENHUM")).toString(), QString::fromLatin1(k.nenhum)) << k.texto;
    }
    const auto todos = [this](Chave chave, const QString& texto) {
        PesquisaProdutos p(con(), 1);
        p.pesquisar(parametros(chave, texto, {}, true));
        p.buscarTudo();
        return coluna(p.linhas(), QStringLiteral("CODBARRAS"));
    };
    // The same rows as the pattern on the whole register: "AXQW-93155" holds "XQW-93155" inside its first word.
    EXPECT_EQ(todos(Chave::Referencia, QStringLiteral("XQW-93155")), (QStringList{"2000000000035", "2000000000028"}));
    // One word found nowhere after a separator settles the search as empty.
    EXPECT_TRUE(todos(Chave::Referencia, QStringLiteral("XQW-NAOEXISTE")).isEmpty());
    EXPECT_EQ(todos(Chave::Referencia, QStringLiteral("QW-93")), (QStringList{"2000000000035", "2000000000028"}));
    EXPECT_EQ(todos(Chave::Descricao, QStringLiteral("XCHOQ TRAS")), QStringList{"2000000000028"});
    EXPECT_TRUE(todos(Chave::Descricao, QStringLiteral("PARAXCHOQ QQZZXX")).isEmpty());
    // Inside a word only, found by the scan in code order, the inactive products left out.
    con().execute(QStringLiteral("update PRODUTOS set STATUS = 'INATIVO' where CODBARRAS = '2000000000035'"));
    EXPECT_EQ(todos(Chave::Referencia, QStringLiteral("QW-93")), QStringList{"2000000000028"});
    EXPECT_EQ(todos(Chave::Descricao, QStringLiteral("HOQ")), (QStringList{"2000000000011", "2000000000028"}));
}

// Checks that each sortable column gives, page by page and in total, the same order as a plain
// ORDER BY on that column with the code as tie-breaker.
TEST_F(PesquisaSql, AColumnsOrderIsTheOrderOfThePagedQuery) {
    for (int i = 0; i < 9; ++i)
        inserir(con(), QStringLiteral("29000000000%1").arg(i), QStringLiteral("ANEL ORDXPTO %1").arg(8 - i), {},
                10 + (i * 7) % 9);
    // The reference order for a column. Ties are broken by CODBARRAS, which the search must match.
    const auto esperado = [this](const char* ordem) {
        QStringList r;
        const db::RecordSet rs = con().query(QStringLiteral("select CODBARRAS from PRODUTOS where DESCRICAO starting "
                                                            "with 'ANEL ORDXPTO' order by ") +
                                             QLatin1String(ordem) + QStringLiteral(", CODBARRAS"));
        for (int i = 0; i < rs.recordCount(); ++i) r << rs.value(i, 0).toString().trimmed();
        return r;
    };
    struct Caso {
        Chave chave;
        const char* texto;
        bool mudar;
    };
    // Runs both the prefix search and the word search for every order, so the index's kept orders
    // are compared with the plain query's.
    const auto conferir = [&](const char* quando) {
        for (const Caso& k : {Caso{Chave::Descricao, "ANEL ORDXPTO", false}, Caso{Chave::Descricao, "ORDXPTO", true}})
            for (const auto& [ordem, sql] :
                 {std::pair{Ordem::Preco, "PRECO"}, std::pair{Ordem::Codigo, "CODBARRAS"},
                  std::pair{Ordem::Descricao, "DESCRICAO"}, std::pair{Ordem::Referencia, "COD_FABLICANTE"},
                  std::pair{Ordem::PrecoB, "PRECOB"}, std::pair{Ordem::PrecoC, "PRECOC"},
                  std::pair{Ordem::Estoque, "ESTOQUE"}}) {
                PesquisaProdutos p(con(), 4);
                p.pesquisar(parametros(k.chave, QString::fromLatin1(k.texto), {}, k.mudar));
                // One page read in the new order, the rest as the grid scrolls: together, the whole result sorted.
                EXPECT_EQ(p.ordenar(ordem), 4) << quando << k.texto << " " << sql;
                EXPECT_EQ(coluna(p.linhas(), QStringLiteral("CODBARRAS")), esperado(sql).mid(0, 4))
                    << quando << k.texto << " " << sql;
                p.buscarTudo();
                EXPECT_EQ(coluna(p.linhas(), QStringLiteral("CODBARRAS")), esperado(sql)) << quando << k.texto << " " << sql;
            }
    };
    conferir("as registered: ");
    // The orders the word index keeps follow every change of the register: prices, stock, reference and a
    // description written again.
    con().execute(QStringLiteral("update PRODUTOS set PRECO = 30 - PRECO, PRECOB = mod(CODIGO * 5, 7), "
                                 "PRECOC = mod(CODIGO * 3, 4), ESTOQUE = mod(CODIGO * 7, 5), "
                                 "COD_FABLICANTE = 'R' || mod(CODIGO * 2, 5) where DESCRICAO starting with 'ANEL ORDXPTO'"));
    con().execute(QStringLiteral("update PRODUTOS set DESCRICAO = 'ANEL ORDXPTO 0A', PRECO = 1 "
                                 "where CODBARRAS = '2900000000004'"));
    conferir("after the changes: ");
    // A text that begins several words sorts their matches: the same orders.
    inserir(con(), QStringLiteral("2900000000099"), QStringLiteral("ANEL ORDXPTOZ 9"), {}, 15);
    conferir("two words: ");
    // Only the grid's own columns are orders; nothing else reaches the database.
    EXPECT_EQ(ordemDaColuna(QStringLiteral("PRECOB")), Ordem::PrecoB);
    EXPECT_FALSE(ordemDaColuna(QStringLiteral("PRECO; DROP TABLE PRODUTOS")).has_value());
    EXPECT_FALSE(ordemDaColuna(QStringLiteral("CUSTO")).has_value());
}

// A text that begins several words with thousands of entries among them is read in a column's order straight from
// the register, each product checked against the text: the same rows, in the same order, as the sorted search.
TEST_F(PesquisaSql, ATextBeginningManyWordsKeepsEveryColumnsOrder) {
    con().executeRaw(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 2100) DO BEGIN "
        "INSERT INTO PRODUTOS (CODBARRAS, DESCRICAO, UNIDADES, PRECO, ESTOQUE, STATUS) VALUES "
        "(2800000000000 + :I, 'PINO QZXW' || MOD(:I, 3) || ' ' || :I, 'PC', MOD(:I * 7, 13), MOD(:I * 5, 11), "
        "IIF(MOD(:I, 50) = 0, 'INATIVO', 'ATIVO')); I = I + 1; END END"));
    // Inside a word: found by the scan after the index's rows, never among them.
    inserir(con(), QStringLiteral("2800000009999"), QStringLiteral("PINOAQZXW9"), {}, 0);
    const auto esperado = [this](const char* ordem) {
        QStringList r;
        const db::RecordSet rs = con().query(
            QStringLiteral("select CODBARRAS from PRODUTOS where DESCRICAO starting with 'PINO QZXW' and STATUS = "
                           "'ATIVO' order by ") + QLatin1String(ordem) + QStringLiteral(", CODBARRAS"));
        for (int i = 0; i < rs.recordCount(); ++i) r << rs.value(i, 0).toString().trimmed();
        return r << QStringLiteral("2800000009999");
    };
    for (const auto& [ordem, sql] : {std::pair{Ordem::Preco, "PRECO"}, std::pair{Ordem::Estoque, "ESTOQUE"},
                                     std::pair{Ordem::Codigo, "CODBARRAS"}}) {
        PesquisaProdutos p(con(), 700);
        // The order is given to the search itself. The first page of 700 must already be the first
        // 700 of the sorted result, and buscarTudo must complete the rest.
        p.pesquisar(parametros(Chave::Descricao, QStringLiteral("QZXW"), {}, true), ordem);
        EXPECT_EQ(coluna(p.linhas(), QStringLiteral("CODBARRAS")), esperado(sql).mid(0, 700)) << sql;
        p.buscarTudo();
        EXPECT_EQ(coluna(p.linhas(), QStringLiteral("CODBARRAS")), esperado(sql)) << sql;
    }
}

// ---- the server failing under the screen's handlers ---------------------------------------------

TEST_F(TelaTest, ServerErrorsBecomeMessagesAndTheScreenGoesOn) {
    abrir();
    QTest::keyClick(tela->campo(Chave::Descricao), Qt::Key_F1);
    digitar(tela->campo(Chave::Referencia), QStringLiteral("PF-11"));
    const int antes = tela->pesquisa().linhas().recordCount();
    ASSERT_GT(antes, 0);
    // Then the word look-up and the replenishment list fail, as a server that refuses them would.
    con().executeRaw(QStringLiteral("CREATE EXCEPTION E_TESTE_PESQUISA 'servidor recusou a pesquisa'"));
    con().executeRaw(QStringLiteral("ALTER PROCEDURE PALAVRA_DA_PESQUISA (TEXTO VARCHAR(1000), TABELA CHAR(1)) "
                                    "RETURNS (PALAVRA VARCHAR(50), COMPLETA CHAR(1), NENHUM CHAR(1)) "
                                    "AS BEGIN EXCEPTION E_TESTE_PESQUISA; SUSPEND; END"));
    con().executeRaw(QStringLiteral(
        "ALTER PROCEDURE FILTRO_PED_ESTOQUE (PARAM VARCHAR(128)) RETURNS (CODIGO_PE INTEGER, CODIGO_BARRAS "
        "VARCHAR(128), DESCRICAO VARCHAR(100), QUANT_PEDIDO NUMERIC(18,4), STATUS CHAR(1), DATA DATE) "
        "AS BEGIN EXCEPTION E_TESTE_PESQUISA; SUSPEND; END"));
    const auto falhou = [this] { return msgs.last().contains(QStringLiteral("servidor recusou a pesquisa")); };

    // A column title clicked: the search again in that order, which fails; the rows stay.
    ASSERT_NO_THROW(emit tela->DBGrid1()->horizontalHeader()->sectionClicked(3));
    EXPECT_TRUE(falhou());
    EXPECT_EQ(tela->pesquisa().linhas().recordCount(), antes);
    // Enter in F1: the server's message, the rows as they were, the focus back in the field.
    msgs.shown.clear();
    QTest::keyClick(tela->DBGrid1(), Qt::Key_F1);
    // A new reference search that fails keeps the screen open, keeps the old rows and puts the
    // focus back in the field.
    digitar(tela->campo(Chave::Referencia), QStringLiteral("VI-6"));
    EXPECT_TRUE(falhou());
    EXPECT_TRUE(tela->isVisible());
    EXPECT_EQ(tela->pesquisa().linhas().recordCount(), antes);
    EXPECT_TRUE(tela->campo(Chave::Referencia)->hasFocus());
    // F2 with "Mudar Pesquisa" the same way.
    tela->MudarPesquisa()->setChecked(true);
    msgs.shown.clear();
    digitar(tela->campo(Chave::Descricao), QStringLiteral("FREIO"));
    EXPECT_TRUE(falhou());
    tela->MudarPesquisa()->setChecked(false);
    // A side button that reads the replenishment list.
    digitar(tela->campo(Chave::Codigo), kPastilha);
    msgs.shown.clear();
    // The replenishment button reads the failing list. The error must become a message.
    ASSERT_NO_THROW(tela->Compras());
    EXPECT_TRUE(falhou());

    // The screen still searches and sorts.
    digitar(tela->campo(Chave::Descricao), QStringLiteral("PASTILHA FREIO D"));
    EXPECT_EQ(tela->pesquisa().linhas().value(0, QStringLiteral("CODBARRAS")).toString(), kPastilha);
    emit tela->DBGrid1()->horizontalHeader()->sectionClicked(3);  // "Preço ", sorted by the database
    EXPECT_GT(tela->pesquisa().linhas().recordCount(), 0);
    EXPECT_EQ(tela->pesquisa().ordem(), Ordem::Preco);
    EXPECT_TRUE(tela->isVisible());
}

// Esc in the two-field keys' fields (F8 and F10) and in F9 leaves the screen open. Up in F10's
// second field closes it, and Esc in an ordinary field closes it.
TEST_F(TelaTest, EscStaysInTheFieldsWhereUpCloses) {
    abrir();
    QTest::keyClick(tela->campo(Chave::Descricao), Qt::Key_F8);
    QTest::keyClick(tela->segundoCampo(Chave::DescricaoAplicacao), Qt::Key_Escape);
    EXPECT_TRUE(tela->isVisible());
    QTest::keyClick(tela->segundoCampo(Chave::DescricaoAplicacao), Qt::Key_F9);
    QTest::keyClick(tela->campo(Chave::FornecedorDescricao), Qt::Key_Escape);
    EXPECT_TRUE(tela->isVisible());
    QTest::keyClick(tela->campo(Chave::FornecedorDescricao), Qt::Key_F10);
    QTest::keyClick(tela->segundoCampo(Chave::FornecedorDescricao), Qt::Key_Escape);
    EXPECT_TRUE(tela->isVisible());
    EXPECT_TRUE(tela->segundoCampo(Chave::FornecedorDescricao)->hasFocus());
    // Up closes there; Esc closes from the other fields.
    QTest::keyClick(tela->segundoCampo(Chave::FornecedorDescricao), Qt::Key_Up);
    EXPECT_FALSE(tela->isVisible());
    abrir();
    QTest::keyClick(tela->campo(Chave::Descricao), Qt::Key_Escape);
    EXPECT_FALSE(tela->isVisible());
}

// ---- layout -------------------------------------------------------------------------------------

TEST_F(TelaTest, CodesAndDescriptionsShowWholeAt1024x768) {
    // A long description makes the width check for the description column meaningful.
    con().execute(QStringLiteral("update PRODUTOS set DESCRICAO = 'AMORTECEDOR DIANTEIRO PRESSURIZADO LADO ESQUERDO X' "
                                 "where CODBARRAS = :C"),
                  {{QStringLiteral("C"), kPastilha}});
    // Tables A and C give different price columns. Each gets a fresh counter and screen, both
    // released at the end of the iteration.
    for (const counter::Tabela t : {counter::Tabela::A, counter::Tabela::C}) {
        abrirBalcao();
        balcao->estado().tabela = t;
        abrir();
        const QRect tela1024(0, 0, 1024, 768);
        // The whole window, frame included, must fit a 1024×768 display.
        EXPECT_LE(tela->frameGeometry().width(), tela1024.width());
        EXPECT_LE(tela->frameGeometry().height(), tela1024.height());
        // A reference search for "-" must return more than 5 rows, so the width check covers many
        // values.
        digitar(tela->campo(Chave::Referencia), QStringLiteral("-"));
        ASSERT_GT(tela->pesquisa().linhas().recordCount(), 5);
        QTableView* g = tela->DBGrid1();
        const QFontMetrics fm = g->fontMetrics();
        for (const char* campo : {"CODBARRAS", "COD_FABLICANTE", "DESCRICAO", "ESTOQUE"}) {
            const int c = tela->modelo()->columnOfField(QString::fromLatin1(campo));
            ASSERT_GE(c, 0) << campo;
            for (int r = 0; r < g->model()->rowCount(); ++r) {
                const QString texto = g->model()->index(r, c).data().toString();
                // Each listed column must be at least 6 pixels wider than its widest value in the
                // grid's own font, so no code, reference, description or stock figure is cut off.
                EXPECT_GE(g->columnWidth(c), fm.horizontalAdvance(texto) + 6) << campo << " " << texto.toStdString();
            }
        }
        // The grid ends inside the screen: nothing lies beyond its right edge.
        int soma = 0;
        // Adds up the visible columns' widths only. The total must fit the viewport, so no column
        // runs past the right edge.
        for (int c = 0; c < g->model()->columnCount(); ++c) soma += g->isColumnHidden(c) ? 0 : g->columnWidth(c);
        EXPECT_LE(soma, g->viewport()->width());
        tela.reset();
        balcao.reset();
    }
}
