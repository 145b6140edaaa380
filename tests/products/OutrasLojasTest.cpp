// The product search's windows that look beyond the store: stock by branch (every store asked at once), photos,
// stock updates and the supplier search, against store copies on the local server.
#include "core/Settings.h"
#include "db/ConexaoFilial.h"
#include "db/DataModule.h"
#include "products/EstoqueFiliais.h"
#include "products/TForm_Atualizacao_Estoque.h"
#include "products/TForm_FotoProduto.h"
#include "products/TForm_Nivel_EstFilial.h"
#include "products/TForm_PFornecedor.h"
#include "core/Paths.h"
#include "ui/Session.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace orvia;
using namespace orvia::products;

namespace {

// Barcode of the product whose stock, price and reservations the store copies are edited for.
const QString kPastilha = QStringLiteral("7898954000015");

// Parses a literal written with a dot as decimal separator, e.g. '12.345'.
Decimal dec(const char* t) { return *Decimal::parse(QString::fromLatin1(t)); }

TEST(EstoqueFiliais, QuantityAndPriceTexts) {
    struct Caso {
        const char *estoque, *reservado, *esperado;
    };
    // Stock less reserved, three decimals with the comma, padded to 12; a reservation above the stock is ignored.
    for (const Caso c : {Caso{"5", "2", "3,000       "}, Caso{"4", "7", "4,000       "}, Caso{"5", "5", "0,000       "},
                         Caso{"123456789.5", "0", "123456789,500"}}) {
        SCOPED_TRACE(c.estoque);
        // left(12) keeps the padded cases whole and trims the 13-character '123456789,500' to
        // '123456789,50', so the text is cut at 12 characters as well as padded to 12.
        const QString esperado = QString::fromLatin1(c.esperado).left(12);
        EXPECT_EQ(textoQuantidadeFilial(dec(c.estoque), dec(c.reservado)), esperado);
    }
    // The store's rounding: an exact half rounds to the even cent.
    EXPECT_EQ(textoPrecoFilial(dec("12.345")), QStringLiteral("12,34"));
    EXPECT_EQ(textoPrecoFilial(dec("12.355")), QStringLiteral("12,36"));
    EXPECT_EQ(textoPrecoFilial(dec("12.3451")), QStringLiteral("12,35"));
}

TEST(EstoqueFiliais, AnswersKeepTheListOrderUpToTheFirstFailure) {
    using S = RespostaLoja::Situacao;
    const QList<db::LojaRede> lojas{{"1", "A", "", ""}, {"2", "_B", "", ""}, {"3", "C", "", ""},
                                    {"4", "D", "", ""}, {"5", "E", "", ""},  {"6", "F", "", ""}};
    auto linha = [](const char* l) { return LinhaNivel{QString::fromLatin1(l), {}, {}, {}}; };
    // One answer per store, in lojas order: A answers with a row, _B is skipped, C is offline, D
    // answers without a row, E fails, and F answers after it. Only A's row survives, E is named as
    // the failing store, and F is dropped because it follows the failure.
    const QList<RespostaLoja> respostas{{S::Respondeu, linha("A")}, {S::Pulada, {}},          {S::ForaDoAr, {}},
                                        {S::Respondeu, {}},         {S::Falhou, {}},          {S::Respondeu, linha("F")}};
    const ResultadoNivel r = juntarRespostas(lojas, respostas);
    ASSERT_EQ(r.linhas.size(), 1);
    EXPECT_EQ(r.linhas[0].loja, QStringLiteral("A"));
    EXPECT_EQ(r.lojaComErro, QStringLiteral("E"));
    EXPECT_TRUE(r.algumaRespondeu);
}

class OutrasLojasTest : public ::testing::Test {
protected:
    void SetUp() override {
        ORVIA_REQUIRE_SERVER();
        // The password is supplied through the environment for this test only; TearDown removes
        // it.
        qputenv("ORVIA_DB_PASSWORD", test::serverPassword().toUtf8());
        a.serverOptions();
        b.serverOptions();
        db::TDM::setInstance(&dm);
        ui::Session s;
        s.usuario = QStringLiteral("VENDEDOR");
        // The session's store is '002', the code the stock test registers as '_OCULTA'.
        s.loja = QStringLiteral("002");
        ui::Session::definirAtual(s);
    }
    void TearDown() override {
        db::TDM::setInstance(nullptr);
        ui::Session::definirAtual(ui::Session{});
        qunsetenv("ORVIA_DB_PASSWORD");
    }
    // Polls the condition every 20 ms while processing events, giving up after 30 seconds; callers
    // assert the condition afterwards, so a timeout fails the test.
    static void esperar(const std::function<bool()>& pronto) {
        QElapsedTimer t;
        t.start();
        while (!pronto() && t.elapsed() < 30000) QTest::qWait(20);
    }

    test::TempStore loja;
    test::TempStore a;
    test::TempStore b;
    // Members are built in declaration order, so loja exists before the workstation takes its
    // database path; dm, declared last, is destroyed first.
    test::Workstation work{loja.databasePath()};
    test::ScriptedMessages msgs;
    db::TDM dm;
};

TEST_F(OutrasLojasTest, StockByBranchAsksEveryStoreAndKeepsTheListOrder) {
    {
        // Copies a and b get different stock, price and reservation for the same product, so each
        // store's row can be told apart.
        db::Connection c(a.serverOptions());
        c.open();
        c.execute(QStringLiteral("update PRODUTOS set ESTOQUE = 5, PRECO = 12.345 where CODBARRAS = :C"), {{QStringLiteral("C"), kPastilha}});
        c.execute(QStringLiteral("delete from PRODUTO_RESERVA where CODBARRAS = :C"), {{QStringLiteral("C"), kPastilha}});
        c.execute(QStringLiteral("insert into PRODUTO_RESERVA (CODBARRAS, QUANTIDADE) values (:C, 2)"), {{QStringLiteral("C"), kPastilha}});
        db::Connection d(b.serverOptions());
        d.open();
        d.execute(QStringLiteral("update PRODUTOS set ESTOQUE = 4, PRECO = 70 where CODBARRAS = :C"), {{QStringLiteral("C"), kPastilha}});
        d.execute(QStringLiteral("delete from PRODUTO_RESERVA where CODBARRAS = :C"), {{QStringLiteral("C"), kPastilha}});
        d.execute(QStringLiteral("insert into PRODUTO_RESERVA (CODBARRAS, QUANTIDADE) values (:C, 7)"), {{QStringLiteral("C"), kPastilha}});
    }
    db::Connection& c = dm.conexao();
    // ACESSO_LOJAS is emptied and refilled, so the walk sees exactly the six stores below.
    c.execute(QStringLiteral("delete from ACESSO_LOJAS"));
    const auto loja = [&](const char* codigo, const char* fantasia, const QString& ip, const QString& dir) {
        c.execute(QStringLiteral("insert into ACESSO_LOJAS (LOJA, FANTASIA, IP, DIRETORIO) values (:L, :F, :I, :D)"),
                  {{QStringLiteral("L"), QString::fromLatin1(codigo)}, {QStringLiteral("F"), QString::fromLatin1(fantasia)},
                   {QStringLiteral("I"), ip}, {QStringLiteral("D"), dir}});
    };
    const QString ip = QStringLiteral("127.0.0.1");
    loja("001", "DE VIRO MATRIZ CENTRAL", ip, a.databasePath());
    loja("002", "_OCULTA", ip, a.databasePath());
    loja("003", "FORA", QStringLiteral("127.0.0.1/1"), a.databasePath());
    loja("004", "SEGUNDA", ip, b.databasePath());
    loja("005", "QUEBRADA", ip, QStringLiteral("/nao/existe/loja.fdb"));
    loja("006", "DEPOIS", ip, b.databasePath());

    // What the window must show, in the list's own order: the hidden and the silent stores give no row, and the
    // walk ends at the broken one.
    QStringList esperado;
    QString quebrada;
    // Expected rows follow lojasDaRede's order, not insertion order. In copy a, 5 in stock less 2
    // reserved gives 3,000 at 12,34; in copy b, 7 reserved exceeds 4, so the row stays 4,000 at
    // 70,00. The name is shown cut to its first ten characters.
    for (const db::LojaRede& l : db::lojasDaRede(c)) {
        if (l.fantasia == QLatin1String("QUEBRADA")) break;
        if (l.fantasia == QLatin1String("DE VIRO MATRIZ CENTRAL")) esperado << QStringLiteral("DE VIRO MA|3,000       |12,34");
        if (l.fantasia == QLatin1String("SEGUNDA")) esperado << QStringLiteral("SEGUNDA|4,000       |70,00");
    }

    TForm_Nivel_EstFilial tela(c, kPastilha);
    tela.show();
    // The walk runs while the window's events are processed after show; concluido turns true when
    // it ends.
    esperar([&] { return tela.concluido(); });
    ASSERT_TRUE(tela.concluido());
    QStringList linhas;
    for (int i = 0; i < tela.lista().recordCount(); ++i)
        linhas << tela.lista().value(i, QStringLiteral("LOJA")).toString() + u'|' +
                      tela.lista().value(i, QStringLiteral("QTDE")).toString() + u'|' +
                      tela.lista().value(i, QStringLiteral("PRECO")).toString();
    EXPECT_EQ(linhas, esperado);
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Erro na loja: QUEBRADA")});
    EXPECT_EQ(tela.Status()->text(), QStringLiteral("Pesquisa Concluida!"));
    // Showing the window again does not walk again.
    tela.hide();
    tela.show();
    QTest::qWait(50);
    EXPECT_EQ(tela.lista().recordCount(), esperado.size());
    EXPECT_TRUE(QFile::exists(paths::programFile(QStringLiteral("NIV.xlm"))));
}

TEST_F(OutrasLojasTest, Photos) {
    QByteArray jpeg;
    {
        // A tiny red JPEG is stored in FOTO1 and FOTO3 only, so photo slots 0 and 2 are filled and
        // slot 1 is empty.
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QBuffer buf(&jpeg);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPEG");
        db::Connection c(a.serverOptions());
        c.open();
        c.execute(QStringLiteral("insert into FOTO_ESTOQUE (COD_BARRAS, DESCRICAO, FOTO1, FOTO3, OBS1) "
                                 "values (:C, 'PASTILHA', :F, :F3, 'lado esquerdo')"),
                  {{QStringLiteral("C"), kPastilha}, {QStringLiteral("F"), jpeg}, {QStringLiteral("F3"), jpeg}});
    }
    // The photo database is located through these settings, not through the store connection.
    settings::write(settings::kFotoServidor, QStringLiteral("127.0.0.1"));
    settings::write(settings::kFotoBanco, a.databasePath());
    {
        TForm_FotoProduto tela(kPastilha);
        tela.show();
        EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.shown.join(u'|').toStdString();
        EXPECT_TRUE(tela.temFoto(0));
        EXPECT_FALSE(tela.temFoto(1));
        EXPECT_TRUE(tela.temFoto(2));
        EXPECT_EQ(tela.DBE_DESCRICAO()->text(), QStringLiteral("PASTILHA"));
        EXPECT_FALSE(QFile::exists(paths::workFile(QStringLiteral("CFT.Ini"))));  // the parameters are not kept
        // A product without photos, typed in.
        tela.E_Localizar()->setText(QStringLiteral("7898954000022"));
        QTest::keyClick(tela.E_Localizar(), Qt::Key_Return);
        EXPECT_EQ(msgs.last(), QStringLiteral("Nenhum Arquivo encontrado!"));
        EXPECT_FALSE(tela.temFoto(0));
    }
    // The photo server down.
    msgs.shown.clear();
    // An unreachable server address must give exactly one message and no photo.
    settings::write(settings::kFotoServidor, QStringLiteral("127.0.0.1/1"));
    TForm_FotoProduto tela(kPastilha);
    tela.show();
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Servidor Indisponivel!")});
    EXPECT_FALSE(tela.temFoto(0));
}

TEST_F(OutrasLojasTest, SupplierSearchBindsWhatIsTypedAndHandsTheCnpjBack) {
    dm.conexao().execute(QStringLiteral(
        "insert into FORNECEDORES (NOME, FANTASIA, CNPJ, TELEFONE) values ('AUTO PECAS D''AVILA', 'DAVILA 100%', "
        "'11.222.333/0001-44', '1932514400')"));
    QString entregue;
    TForm_PFornecedor tela(dm.conexao(), [&](const QString& cnpj) { entregue = cnpj; });
    tela.show();
    QApplication::setActiveWindow(&tela);
    struct Caso {
        int tecla;
        TForm_PFornecedor::Campo campo;
        const char* texto;
        int linhas;
        const char* mensagem;
    };
    const Caso casos[] = {
        {Qt::Key_F1, TForm_PFornecedor::Nome, "D'AVILA", 1, ""},
        {Qt::Key_F2, TForm_PFornecedor::Fantasia, "100%", 1, ""},
        {Qt::Key_F2, TForm_PFornecedor::Fantasia, "pecas d'a", 1, ""},  // still found by its name
        {Qt::Key_F3, TForm_PFornecedor::Telefone, "3251", 1, ""},
        {Qt::Key_F4, TForm_PFornecedor::Cnpj, "11.222.333/0001-44", 1, ""},
        {Qt::Key_F1, TForm_PFornecedor::Nome, "X%Y'", 0, "Nenhum registro encontrado com nome de: X%Y'"},
        {Qt::Key_F1, TForm_PFornecedor::Nome, "", 0, "Entre com Nome ou Razão social"},
        {Qt::Key_F2, TForm_PFornecedor::Fantasia, "", 0, "Entre com Apelido ou Fantasia !"},
        {Qt::Key_F3, TForm_PFornecedor::Telefone, "", 0, "Entre com Telefone ! !"},
        {Qt::Key_F4, TForm_PFornecedor::Cnpj, "", 0, "Entre com CPF_CNPJ !"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        msgs.shown.clear();
        // The grid is emptied before each case, so any count seen afterwards comes from this
        // search alone.
        tela.linhas().setRows({});
        tela.campo(c.campo)->setText(QStringLiteral("antigo"));
        QTest::keyClick(&tela, static_cast<Qt::Key>(c.tecla));
        EXPECT_TRUE(tela.campo(c.campo)->text().isEmpty());  // the key clears its field and puts the focus there
        EXPECT_TRUE(tela.campo(c.campo)->hasFocus());
        QTest::keyClicks(tela.campo(c.campo), QString::fromUtf8(c.texto));
        QTest::keyClick(tela.campo(c.campo), Qt::Key_Return);
        if (*c.mensagem) {
            EXPECT_EQ(msgs.shown, QStringList{QString::fromUtf8(c.mensagem)});
        } else {
            EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.shown.join(u'|').toStdString();
        }
        // Row counts are checked only for cases expecting rows; for the failing cases the message
        // is what matters.
        if (c.linhas) {
            EXPECT_EQ(tela.linhas().recordCount(), c.linhas);
        }
    }
    // Empty code field.
    msgs.shown.clear();
    tela.campo(TForm_PFornecedor::Codigo)->clear();
    QTest::keyClick(tela.campo(TForm_PFornecedor::Codigo), Qt::Key_Return);
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Entre com codigo do Fornecedor !")});
    // Any key in the grid picks the row.
    tela.campo(TForm_PFornecedor::Nome)->setText(QStringLiteral("AVILA"));
    QTest::keyClick(tela.campo(TForm_PFornecedor::Nome), Qt::Key_Return);
    tela.Grade()->setFocus();
    // Any key pressed in the grid accepts the dialog and hands the selected row's CNPJ to the
    // callback.
    QTest::keyClick(tela.Grade(), Qt::Key_A);
    EXPECT_EQ(entregue, QStringLiteral("11.222.333/0001-44"));
    EXPECT_EQ(tela.result(), QDialog::Accepted);
}

TEST_F(OutrasLojasTest, StockUpdatesStartTodayAndSearchAgain) {
    db::RecordSet vazio;
    TForm_Atualizacao_Estoque tela(dm.conexao(), vazio);
    // The start date defaults to today.
    EXPECT_EQ(tela.DataInicial()->date(), QDate::currentDate());
    // Starting 30 years back widens the search; the rows that come back must be ordered by DATA2
    // ascending.
    tela.DataInicial()->setDate(QDate::currentDate().addYears(-30));
    tela.Pesquisar();
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.shown.join(u'|').toStdString();
    const db::RecordSet& rs = tela.linhas();
    for (int i = 1; i < rs.recordCount(); ++i)
        EXPECT_LE(rs.value(i - 1, QStringLiteral("DATA2")).toDate(), rs.value(i, QStringLiteral("DATA2")).toDate());
}

}  // namespace
