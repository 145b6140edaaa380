// The quote printing screen and the quote and order search on a copy of the demo store, driven by the keys staff
// press: reprint, bring back to the counter, PDF, sheet, and the rights that bound them.
#include "core/Clock.h"
#include "core/Formats.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "counter/ListaDav.h"
#include "counter/TFormBalcao_Orca.h"
#include "db/DataModule.h"
#include "orders/ConfigPedidos.h"
#include "orders/ExportaPlanilha.h"
#include "orders/OrcamentoFormatado.h"
#include "orders/TForm_Cupom_Orc.h"
#include "sheets/Leitura.h"
#include "ui/AbrirArquivo.h"
#include "orders/TForm_Pesq_Orcamento.h"
#include "print/DocumentoTexto.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace orvia;
using namespace orvia::orders;

namespace {

const QString kVela = QStringLiteral("7898954000091");
const QString kFiltro = QStringLiteral("7898954000053");

class PedidosTest : public ::testing::Test {
protected:
    void SetUp() override {
        db::TDM::setInstance(&dm);
        sessao();
        registrarOrcamentoFormatado();
        TForm_Cupom_Orc::definirSaida([this](print::DocumentoTexto& doc, const QString& numero, QWidget*) {
            impressos << numero;
            textos << doc.comoTexto();
        });
        ui::definirAbridorArquivo([this](const QString& f) {
            abertos << f;
            return abre;
        });
        ui::ScreenHost::instance().setRunner([](QDialog* d) {
            d->reject();
            return d->result();
        });
    }
    void TearDown() override {
        tela.reset();
        balcao.reset();
        TForm_Cupom_Orc::definirSaida({});
        ui::definirAbridorArquivo({});
        ui::ScreenHost::instance().setRunner({});
        db::TDM::setInstance(nullptr);
        ui::Session::definirAtual(ui::Session{});
    }
    void sessao(bool a124 = false, bool a91 = false) {
        ui::Session s;
        s.usuario = QStringLiteral("VENDEDOR");
        s.loja = QStringLiteral("002");
        s.flags[43] = QLatin1Char('S');
        if (a124) s.flags[123] = QLatin1Char('S');
        if (a91) s.flags[90] = QLatin1Char('S');
        ui::Session::definirAtual(s);
    }
    void abrirBalcao() {
        balcao = std::make_unique<counter::TFormBalcao_Orca>();
        balcao->show();
    }
    void abrir(Solicitante s = Solicitante::Balcao) {
        tela = std::make_unique<TForm_Cupom_Orc>(s, balcao.get());
        tela->show();
        QApplication::setActiveWindow(tela.get());
    }
    void digitar(const QString& numero) {
        tela->E_NOrc()->setFocus();
        tela->E_NOrc()->setText(numero);
    }
    void tecla(int k) { QTest::keyClick(tela.get(), static_cast<Qt::Key>(k)); }
    void carregar(const QString& numero) {
        digitar(numero);
        tecla(Qt::Key_F2);
    }
    QStringList codigosBalcao() {
        QStringList r;
        for (int i = 0; i < balcao->lista().recordCount(); ++i)
            r << balcao->lista().value(i, counter::campo::CodBarras).toString();
        return r;
    }

    test::TempStore store;
    test::Workstation work{store.databasePath()};
    test::ScriptedMessages msgs;
    db::TDM dm;
    std::unique_ptr<counter::TFormBalcao_Orca> balcao;
    std::unique_ptr<TForm_Cupom_Orc> tela;
    QStringList impressos, textos, abertos;
    bool abre = true;
};

// Without A124 a list and an order reach back one week only; quotes of any age load by number.
TEST_F(PedidosTest, TheWeekFloorOfListsAndOrders) {
    struct Caso {
        bool a124;
        bool listaTemAntigo;
        bool pedidoAntigoCarrega;
    };
    for (const Caso c : {Caso{false, false, false}, Caso{true, true, true}}) {
        SCOPED_TRACE(c.a124 ? "com A124" : "sem A124");
        sessao(c.a124);
        abrir();
        tela->Data()->setDate(clock::today().addDays(-30));
        tecla(Qt::Key_F1);
        QStringList lista;
        for (int i = 0; i < tela->lista().recordCount(); ++i)
            lista << tela->lista().value(i, QStringLiteral("NUM_ORCA")).toString().trimmed();
        EXPECT_EQ(lista.contains(QStringLiteral("B0000020")), c.listaTemAntigo);
        EXPECT_TRUE(lista.contains(QStringLiteral("B0000002")));
        // The last row is selected and mirrored into the number field.
        EXPECT_EQ(tela->E_NOrc()->text(), lista.last());

        msgs.shown.clear();
        carregar(QStringLiteral("P0000020"));
        EXPECT_EQ(tela->carregado(), c.pedidoAntigoCarrega);
        EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.shown.join(QLatin1Char('|')).toStdString();
        carregar(QStringLiteral("B0000020"));
        EXPECT_TRUE(tela->carregado());
        tela.reset();
    }
}

// The number is bound: quotes and any text typed are data; the screen hands on the number the database returned.
TEST_F(PedidosTest, TheNumberIsBoundAndTheLoadedRowsNumberIsHandedOn) {
    abrir();
    carregar(QStringLiteral("B0000002' OR '1'='1"));
    EXPECT_FALSE(tela->carregado());
    EXPECT_EQ(msgs.last(), QStringLiteral("Orçamento/Pre venda não encontrado"));
    carregar(QStringLiteral("  B0000002 "));
    ASSERT_TRUE(tela->carregado());
    EXPECT_EQ(tela->numeroCarregado(), QStringLiteral("B0000002"));
    // Typing over the number after a load does not change what is loaded, and converting waits for a new load.
    tela->E_NOrc()->setFocus();
    QTest::keyClick(tela->E_NOrc(), Qt::Key_X);
    EXPECT_FALSE(tela->SpConverter()->isEnabled());
    EXPECT_EQ(tela->numeroCarregado(), QStringLiteral("B0000002"));
}

// F2: the payment code of each order's form, the total of per-item rounding, and a converted quote's total.
TEST_F(PedidosTest, LoadShowsPaymentCodeAndTotals) {
    abrir();
    struct Caso {
        const char* numero;
        const char* pg;
        const char* total;
        const char* convertido;
    };
    for (const Caso c : {Caso{"P0000012", "DN", "278,48", ""}, Caso{"P0000013", "CT", "937,20", ""},
                         Caso{"B0000021", "CT", "326,40", "326,40"}, Caso{"B0000001", "CT", "468,48", ""}}) {
        SCOPED_TRACE(c.numero);
        carregar(QString::fromLatin1(c.numero));
        ASSERT_TRUE(tela->carregado());
        EXPECT_EQ(tela->E_PG()->text(), QString::fromLatin1(c.pg));  // another form leaves the field as it was
        EXPECT_EQ(tela->Total()->text(), QString::fromLatin1(c.total));
        EXPECT_EQ(tela->TotalConvertido()->text(), QString::fromLatin1(c.convertido));
        EXPECT_EQ(tela->Total()->isVisibleTo(tela.get()), QString::fromLatin1(c.convertido).isEmpty());
    }
    // The instalments of an order on duplicata.
    carregar(QStringLiteral("P0000021"));
    EXPECT_EQ(tela->parcelas().recordCount(), 2);
}

// F3 and Enter print with or without a counter; only the copy of the payment code needs it.
TEST_F(PedidosTest, ReprintWithAndWithoutCounter) {
    abrir();
    digitar(QStringLiteral("P0000012"));
    QTest::keyClick(tela->E_NOrc(), Qt::Key_Return);
    ASSERT_EQ(impressos, QStringList{QStringLiteral("P0000012")});
    EXPECT_TRUE(textos.last().contains(QStringLiteral("PRE VENDA")));
    tecla(Qt::Key_F3);
    EXPECT_EQ(impressos.size(), 2);
    EXPECT_TRUE(textos.last().contains(QStringLiteral("PEDIDO")));
    EXPECT_TRUE(tela->E_PG()->text().isEmpty());  // an order's code is not left for the next one
    tela.reset();

    abrirBalcao();
    abrir();
    carregar(QStringLiteral("P0000013"));
    tecla(Qt::Key_F3);
    EXPECT_EQ(balcao->estado().PG, QStringLiteral("CT"));
    carregar(QStringLiteral("B0000002"));
    tecla(Qt::Key_F3);
    EXPECT_TRUE(textos.last().contains(QStringLiteral("ORCAMENTO")));

    // The cash desk's setting forbids it.
    settings::write(settings::kReimprimePedCaixa, QStringLiteral("1"));
    const int antes = impressos.size();
    tecla(Qt::Key_F3);
    EXPECT_EQ(impressos.size(), antes);
    EXPECT_EQ(msgs.last(), QStringLiteral("Caixa não autorizado para reimprimir Pedido/Orçamento"));
}

// A reprinted order shows the credit release it spent, read for the number printed, with or without the counter;
// the next DAV printed does not inherit it.
TEST_F(PedidosTest, ReprintShowsTheCreditTheOrderSpent) {
    dm.conexao().execute(QStringLiteral("insert into LIB_CREDITO (CODIGO_LIB, N_ORCAMENTO, CPF_CNPJ, VALOR_CREDITO, "
                                        "STATUS_LIB, PEDIDO) values ('CRED100', 'B0000009', '121', 100, 'S', 'P0000012')"));
    struct Caso {
        bool balcaoAberto;
        const char* numero;
        bool credito;
    };
    for (const Caso c : {Caso{false, "P0000012", true}, Caso{false, "P0000013", false}, Caso{true, "P0000012", true},
                         Caso{true, "P0000013", false}}) {
        SCOPED_TRACE(std::string(c.numero) + (c.balcaoAberto ? " com balcão" : " sem balcão"));
        if (c.balcaoAberto && !balcao) abrirBalcao();
        if (!tela) abrir();
        carregar(QString::fromLatin1(c.numero));
        ASSERT_TRUE(tela->carregado());
        tecla(Qt::Key_F3);
        ASSERT_FALSE(textos.isEmpty());
        const QString& t = textos.last();
        EXPECT_EQ(t.contains(QStringLiteral("Valor Credito")), c.credito) << t.toStdString();
        // 278.48 less the 100.00 spent.
        EXPECT_EQ(t.contains(QStringLiteral("178,48")), c.credito);
        textos.clear();
        if (!c.balcaoAberto && std::string(c.numero) == "P0000013") tela.reset();
    }
}

// "Pedido" keeps the quote's number, prices and adjustments and asks for a release; plain conversion prices again
// and marks every item not approved.
TEST_F(PedidosTest, ConversionAsOrderAgainstPlain) {
    abrirBalcao();
    abrir();
    carregar(QStringLiteral("P0000012"));  // stored at 69.62 with a discount mark
    QTest::mouseClick(tela->SpConverter(), Qt::LeftButton);
    ASSERT_EQ(codigosBalcao(), QStringList{QStringLiteral("7898954000015")});
    EXPECT_EQ(balcao->lista().value(0, counter::campo::PRECO).toDecimal(2), *fmt::parseDecimal(QStringLiteral("71.04")));
    EXPECT_EQ(balcao->lista().value(0, counter::campo::Status_APROVACAO).toString(), QStringLiteral("1"));
    EXPECT_EQ(balcao->estado().Status_Desconto3, QStringLiteral("0"));

    tela.reset();  // a child of the counter
    balcao.reset();
    abrirBalcao();
    abrir();
    tela->CheckPedido()->setChecked(true);
    carregar(QStringLiteral("B0000001"));
    QTest::mouseClick(tela->SpConverter(), Qt::LeftButton);
    EXPECT_EQ(codigosBalcao().size(), 2);
    EXPECT_EQ(balcao->Edit8()->text(), QStringLiteral("B0000001"));
    EXPECT_EQ(balcao->estado().NUM_ORCA_ANTERIOR, QStringLiteral("B0000001"));
    EXPECT_EQ(balcao->estado().Status_Desconto3, QStringLiteral("1"));
    EXPECT_EQ(balcao->E_Nome()->text(), QStringLiteral("LUCIANA CRISTINA LIMA VIEIRA"));
    EXPECT_EQ(balcao->estado().Total, *fmt::parseDecimal(QStringLiteral("468.48")));
    EXPECT_FALSE(balcao->BotaoTabela(counter::Tabela::B)->isEnabled());
}

// Convert, F6, F5, labels and "Mult Loja" act only on rows of the last load; otherwise the counter is untouched.
TEST_F(PedidosTest, CommandsActOnlyAfterALoadWithRows) {
    sessao(false, true);
    abrirBalcao();
    abrir();
    carregar(QStringLiteral("B9999999"));
    msgs.shown.clear();
    QTest::mouseClick(tela->SpConverter(), Qt::LeftButton);
    tecla(Qt::Key_F6);
    tecla(Qt::Key_F5);
    tela->Etiquetas();
    tela->MultLoja();
    EXPECT_TRUE(balcao->lista().isEmpty());
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Orçamento/Pre venda não encontrado")});
    EXPECT_FALSE(tela->isHidden());
}

// F6: only with A91, at the product's cost.
TEST_F(PedidosTest, CostConversionNeedsA91) {
    abrirBalcao();
    abrir();
    carregar(QStringLiteral("B0000020"));
    tecla(Qt::Key_F6);
    EXPECT_EQ(msgs.last(), QStringLiteral("Acesso não Autorizado para Usuário:VENDEDOR"));
    EXPECT_TRUE(balcao->lista().isEmpty());
    sessao(false, true);
    tecla(Qt::Key_F6);
    ASSERT_EQ(codigosBalcao().size(), 2);
    const int vela = codigosBalcao().indexOf(kVela);
    EXPECT_EQ(balcao->lista().value(vela, counter::campo::PRECO).toDecimal(2), *fmt::parseDecimal(QStringLiteral("12.90")));
}

// The "Mult Loja" code is a setting, typed hidden, never shown; with no code set nothing is accepted.
TEST_F(PedidosTest, MultLojaCodeIsASettingTypedHidden) {
    int envios = 0;
    TForm_Cupom_Orc::definirEnvio([&](QWidget*, const QString&) { ++envios; });
    abrir();
    carregar(QStringLiteral("B0000002"));
    msgs.inputs = {QStringLiteral("")};
    tela->MultLoja();
    EXPECT_EQ(msgs.last(), QStringLiteral("Senha nao Confere!"));
    settings::write(kCodigoMultLoja, QStringLiteral("735"));
    msgs.inputs = {QStringLiteral("111"), QStringLiteral("735")};
    tela->MultLoja();
    EXPECT_EQ(envios, 0);
    tela->MultLoja();
    EXPECT_EQ(envios, 1);
    for (bool oculto : msgs.hiddenInputs) EXPECT_TRUE(oculto);
    for (const QString& s : msgs.shown) EXPECT_FALSE(s.contains(QStringLiteral("735")));
    TForm_Cupom_Orc::definirEnvio({});
}

// The formatted quote: REL1.PDF in the working folder with the letterhead, the customer, the items and the total.
TEST_F(PedidosTest, FormattedQuotePdf) {
    abrir();
    carregar(QStringLiteral("B0000001"));
    QTest::mouseClick(tela->findChild<QPushButton*>(QStringLiteral("SpOrcamento")), Qt::LeftButton);
    const QString pdf = paths::workFile(kArquivoPdfOrcamento);
    ASSERT_TRUE(QFile::exists(pdf)) << msgs.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(abertos, QStringList{pdf});
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* esperado : {"Cnpj/Cpf:", "LUCIANA CRISTINA LIMA VIEIRA", "DISCO FREIO VENTILADO 256MM", "Total 468,48",
                                 "Vendedor VENDEDOR", "NCM", "Hora:", "Data:"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();

    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("1\\s*/\\s*1\\s*$"))));  // page of pages

    // Another store's letterhead needs its CNPJ, and only a store of the chain (site data) lends it.
    tela->CheckMultLoja()->setChecked(true);
    QTest::mouseClick(tela->findChild<QPushButton*>(QStringLiteral("SpOrcamento")), Qt::LeftButton);
    EXPECT_EQ(msgs.last(), QStringLiteral("Entre com CNPJ da loja"));
    settings::write(kCnpjLoja[1], QStringLiteral("23.815.467/0002-76"));
    auto textoCom = [&](const QString& cnpj) {
        tela->E_COF_CNPJ()->setText(cnpj);
        QTest::mouseClick(tela->findChild<QPushButton*>(QStringLiteral("SpOrcamento")), Qt::LeftButton);
        EXPECT_TRUE(tela->E_COF_CNPJ()->text().isEmpty());
        QProcess q;
        q.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        q.waitForFinished(20000);
        return QString::fromUtf8(q.readAllStandardOutput());
    };
    EXPECT_TRUE(textoCom(QStringLiteral("23.815.467/0002-76")).contains(QStringLiteral("taquaral@deviro.com.br")));
    const QString estranha = textoCom(QStringLiteral("11.111.111/0001-11"));
    EXPECT_FALSE(estranha.contains(QStringLiteral("Cnpj/Cpf:")));
    EXPECT_TRUE(estranha.contains(QStringLiteral("LUCIANA CRISTINA LIMA VIEIRA")));
}

// The export is a new file that stays; when nothing opens it a message names it.
TEST_F(PedidosTest, ExportIsNeverDiscarded) {
    abrir();
    carregar(QStringLiteral("B0000002"));
    const QString primeiro = tela->ExportarItens();
    ASSERT_FALSE(primeiro.isEmpty());
    EXPECT_EQ(abertos, QStringList{primeiro});
    abre = false;
    const QString segundo = tela->ExportarItens();
    ASSERT_FALSE(segundo.isEmpty());
    EXPECT_NE(segundo, primeiro);
    EXPECT_TRUE(QFile::exists(primeiro));
    EXPECT_TRUE(QFile::exists(segundo));
    EXPECT_TRUE(msgs.last().contains(QFileInfo(segundo).fileName()));
    // The sheet reads back: headings, each code as a text of its digits, each quantity as a number.
    QString erro;
    const std::optional<sheets::Folha> folha = sheets::lerPrimeiraFolha(segundo, &erro);
    ASSERT_TRUE(folha) << erro.toStdString();
    EXPECT_EQ(folha->texto(1, 1), QStringLiteral("CODIGO"));
    EXPECT_EQ(folha->texto(1, 3), QStringLiteral("QUANTIDADE"));
    ASSERT_GE(folha->ultimaLinha(), 2);
    for (int r = 2; r <= folha->ultimaLinha(); ++r) {
        EXPECT_EQ(folha->celula(r, 1).tipo, sheets::Celula::Tipo::Texto);
        EXPECT_EQ(folha->texto(r, 1).size(), 13);
        EXPECT_EQ(folha->celula(r, 3).tipo, sheets::Celula::Tipo::Numero);
    }
}

// The search: orders bounded by the week without A124, quotes not; by name; a double click hands the row's number
// back only while the counter is open.
TEST_F(PedidosTest, QuoteAndOrderSearch) {
    struct Caso {
        bool a124;
        bool pedidos;
        const char* esperado;
        bool presente;
    };
    for (const Caso c : {Caso{false, true, "P0000020", false}, Caso{true, true, "P0000020", true},
                         Caso{false, false, "B0000020", true}}) {
        sessao(c.a124);
        QStringList recebidos;
        TForm_Pesq_Orcamento pesq([&](const QString& n) { recebidos << n; });
        pesq.CheckOrcamento()->setChecked(!c.pedidos);
        pesq.DataInicial()->setDate(clock::today().addDays(-30));
        pesq.Pesquisar();
        QStringList achados;
        const QString campo = c.pedidos ? QStringLiteral("NUM_ORCA_P") : QStringLiteral("NUM_ORCA");
        for (int i = 0; i < pesq.linhas().recordCount(); ++i) achados << pesq.linhas().value(i, campo).toString().trimmed();
        EXPECT_EQ(achados.contains(QString::fromLatin1(c.esperado)), c.presente) << achados.join(QLatin1Char(',')).toStdString();
    }
    sessao();
    QStringList recebidos;
    TForm_Pesq_Orcamento pesq([&](const QString& n) { recebidos << n; });
    pesq.CheckOrcamento()->setChecked(true);
    pesq.DataInicial()->setDate(clock::today().addDays(-30));
    pesq.E_Nome()->setText(QStringLiteral("JOSE CAR"));
    pesq.Pesquisar();
    EXPECT_TRUE(pesq.E_Nome()->text().isEmpty());
    ASSERT_EQ(pesq.linhas().recordCount(), 2);  // B0000002 and B0000020
    pesq.Entregar(0);
    EXPECT_TRUE(recebidos.isEmpty());  // no counter
    abrirBalcao();
    pesq.Entregar(0);
    EXPECT_EQ(recebidos.size(), 1);
    EXPECT_TRUE(recebidos.first() == QStringLiteral("B0000002") || recebidos.first() == QStringLiteral("B0000020"));
    // An empty salesperson does nothing.
    const int antes = pesq.linhas().recordCount();
    pesq.PesquisarVendedor();
    EXPECT_EQ(pesq.linhas().recordCount(), antes);
    pesq.E_Vendedor()->setText(QStringLiteral("GER"));
    pesq.PesquisarVendedor();
    EXPECT_EQ(pesq.linhas().recordCount(), 1);  // B0000002 by GERENTE
}

}  // namespace
