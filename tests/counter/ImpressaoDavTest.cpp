// The printed DAV: saved quotes and orders read back and laid out on the page grid, compared with the expected
// pages in esperado/ (the layout of record); the warranty note, the credit lines and the print queue.
//
// ORVIA_GRAVAR_ESPERADO=1 rewrites the expected pages from the current output (review them by eye afterwards).
#include "FonteTestes.h"
#include "counter/Garantia.h"
#include "counter/GravacaoDav.h"
#include "counter/ImpressaoDav.h"
#include "counter/ListaDav.h"
#include "core/Clock.h"
#include "core/Settings.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "print/DocumentoTexto.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace orvia;
using namespace orvia::counter;

namespace {

// Meant for test literals: the value is taken straight out of what Decimal::parse returns.
Decimal dec(const QString& s) { return *Decimal::parse(s); }

// Every field is text. An empty preco1 means "same as preco", and an empty serie leaves SERIE_GNF
// unset. Note that "  " is not empty, so it still sets a serial.
struct ItemLista {
    QString barras, descricao, unidades, qtd, preco, preco1, soma, serie;
};

// Builds one record per item in input order, with Codigo and LINHA both numbered from 1. A DAV
// saved from it keeps that order, so the sorting tests start from an unsorted list.
db::RecordSet lista(const QList<ItemLista>& itens) {
    db::RecordSet rs(camposLista());
    int n = 0;
    for (const ItemLista& it : itens) {
        rs.append();
        rs.setFieldValue(QStringLiteral("Codigo"), ++n);
        rs.setFieldValue(QStringLiteral("CodBarras"), it.barras);
        rs.setFieldValue(QStringLiteral("Descricao"), it.descricao);
        rs.setFieldValue(QStringLiteral("QUANTIDADE"), dec(it.qtd));
        rs.setFieldValue(QStringLiteral("PRECO"), dec(it.preco));
        // Only the discount test fills preco1. Everywhere else the list price equals the sale
        // price, which means no discount.
        rs.setFieldValue(QStringLiteral("PRECO1"), dec(it.preco1.isEmpty() ? it.preco : it.preco1));
        // Soma is stored as a double, unlike QUANTIDADE and the prices, which are stored as
        // Decimal.
        rs.setFieldValue(QStringLiteral("Soma"), it.soma.toDouble());
        rs.setFieldValue(QStringLiteral("UNIDADES"), it.unidades);
        rs.setFieldValue(QStringLiteral("LINHA"), n);
        if (!it.serie.isEmpty()) rs.setFieldValue(QStringLiteral("SERIE_GNF"), it.serie);
        rs.post();
    }
    return rs;
}

// Typed out of alphabetical order: the document sorts them by description.
QList<ItemLista> tresItens() {
    // The totals add up to the 173.63 the tests save: 2 x 23.73 = 47.46, plus 71.04, plus 1.5 x
    // 36.75 = 55.125 entered as 55.13.
    return {{"7898954000053", "FILTRO OLEO MOTOR", "PC", "2", "23.73", "", "47.46", ""},
            {"7898954000015", "PASTILHA FREIO DIANTEIRA", "JG", "1", "71.04", "", "71.04", ""},
            {"7898954000152", "GRAXA ROLAMENTO A GRANEL", "KG", "1.5", "36.75", "", "55.13", ""}};
}

// n items "PECA DE REPOSICAO 01" .. n, stored from the last to the first.
QList<ItemLista> itensNumerados(int n) {
    QList<ItemLista> r;
    // Goes from n down to 1. For n = 3 the items come out as 03, 02, 01, so the printed order has
    // to come from sorting by description.
    for (int i = n; i >= 1; --i) {
        // Pads the number to two digits, so descriptions sort alphabetically in the same order as
        // numerically up to 99.
        const QString nn = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        r.append({QStringLiteral("1000") + nn, QStringLiteral("PECA DE REPOSICAO ") + nn, QStringLiteral("UN"),
                  QStringLiteral("1"), QStringLiteral("%1.50").arg(i), {}, QStringLiteral("%1.50").arg(i), {}});
    }
    return r;
}

// The same header data is used for every saved DAV, and only the total varies. The message set
// here comes back on the order with " /" and the serial appended, as the warranty-note test
// checks.
DadosDav dadosDav(const QString& total) {
    DadosDav d;
    d.total = dec(total);
    d.tipoDesc = QStringLiteral("$");
    d.vendedor = QStringLiteral("MARCIA");
    d.usuarioLogado = QStringLiteral("MARCIA");
    d.cpfCnpj = QStringLiteral("31874592691");
    d.loja = QStringLiteral("002");
    d.ipEstacao = QStringLiteral("192.168.0.15");
    d.mensagem = QStringLiteral("ENTREGAR A TARDE");
    d.codigoDesconto = QStringLiteral("0");
    d.numOrcaAnterior = QStringLiteral("0");
    return d;
}

DadosLoja loja() {
    return {QStringLiteral("AUTO PECAS CENTRAL"), QStringLiteral("12.345.678/0001-90"),
            QStringLiteral("AV BRASIL 1500"), QStringLiteral("JARDIM CHAPADAO"), QStringLiteral("CAMPINAS"),
            QStringLiteral("(19)3232-1000")};
}

// The print time is fixed so that the page header does not depend on when the test runs.
const QTime kAgora(14, 30, 5);
const QDate kDataDav(2025, 3, 14);

QString esperadoPath(const QString& nome) {
    return QStringLiteral(ORVIA_TEST_SOURCE_DIR "/tests/counter/esperado/") + nome;
}

// The document against its expected pages, reporting the first line that differs.
void compararComEsperado(const print::DocumentoTexto& doc, const QString& nome) {
    // The trailing newline makes both splits end with an empty element, so a file written here
    // compares equal line for line.
    const QString atual = doc.comoTexto() + u'\n';
    const QString path = esperadoPath(nome);
    // When recording, the file is written first and then compared against itself, so the run
    // passes. QSaveFile only replaces the old file on commit, so an interrupted write leaves the
    // previous expected page in place.
    if (qEnvironmentVariable("ORVIA_GRAVAR_ESPERADO") == QLatin1String("1")) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(atual.toUtf8());
        ASSERT_TRUE(f.commit());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList esperado = QString::fromUtf8(f.readAll()).split(u'\n');
    const QStringList obtido = atual.split(u'\n');
    // Stops at the first differing line, reported 1-based. The size check below catches pages that
    // are longer or shorter but otherwise equal.
    for (int i = 0; i < std::min(esperado.size(), obtido.size()); ++i)
        ASSERT_EQ(obtido[i], esperado[i]) << nome.toStdString() << ", linha do arquivo " << i + 1;
    EXPECT_EQ(obtido.size(), esperado.size()) << nome.toStdString();
}

class ImpressaoDavTest : public ::testing::Test {
protected:
    // Opens the connection on first use, against the temporary store's embedded database. Every
    // later call in the test shares it.
    db::Connection& c() {
        if (!conexao) conexao = std::make_unique<db::Connection>(store.embeddedOptions());
        return *conexao;
    }
    // A saved DAV's date fixed, so that the pages do not depend on the day the test runs.
    void fixarData(const QString& numero) {
        c().execute(QStringLiteral("update ORCAMENTO set DATA_ORCAMENTO = :D where NUM_ORCA = :N"),
                    {{QStringLiteral("D"), kDataDav}, {QStringLiteral("N"), numero}});
    }
    // The release is tied to the same client document that dadosDav saves, with N_ORCAMENTO '0'
    // and status 'N'.
    void liberarCredito(const QString& codigo, const QString& valor) {
        c().execute(QStringLiteral("insert into LIB_CREDITO (CODIGO_LIB, N_ORCAMENTO, CPF_CNPJ, VALOR_CREDITO, "
                                   "STATUS_LIB) values (:C, '0', '31874592691', :V, 'N')"),
                    {{QStringLiteral("C"), codigo}, {QStringLiteral("V"), dec(valor)}});
    }
    // The DAV read back, its number replaced by a fixed one once checked (the numbering is the database's).
    DavImpresso ler(const QString& numero, const QString& titulo, const QString& pagamento) {
        // The house salesperson is passed in explicitly here, not read from the settings.
        DavImpresso d = lerDav(c(), numero, titulo, pagamento, QStringLiteral("KORI"));
        EXPECT_EQ(d.numero, numero);
        // Keeps the type letter and fixes the digits, for example "P0000045" becomes "P0000123",
        // so the expected pages do not depend on the database's numbering.
        d.numero = numero.left(1) + QStringLiteral("0000123");
        return d;
    }
    void montarEComparar(const DavImpresso& d, const QString& arquivo) {
        print::DocumentoTexto doc;
        montarDav(doc, d, loja(), kAgora);
        // Checks the page geometry before the text: 33 lines of 96 columns at 12 cpi, with no
        // accents.
        EXPECT_EQ(doc.config().linhas, 33);
        EXPECT_EQ(doc.config().colunas, 96);
        EXPECT_EQ(doc.config().cpi, 12);
        EXPECT_TRUE(doc.config().semAcentos);
        compararComEsperado(doc, arquivo);
    }

    // Declared before conexao, so the connection is destroyed before the store it points into.
    test::TempStore store;
    std::unique_ptr<db::Connection> conexao;
};

}  // namespace

TEST_F(ImpressaoDavTest, QuoteWithValidity) {
    const QString numero = gravarOrcamento(c(), dadosDav(QStringLiteral("173.63")), lista(tresItens()), {});
    fixarData(numero);
    // A quote's validity date is set by hand so the "Valido até" line is predictable.
    c().execute(QStringLiteral("update ORCAMENTO set DATA_VAL_ORC = :D where NUM_ORCA = :N"),
                {{QStringLiteral("D"), QDate(2025, 3, 24)}, {QStringLiteral("N"), numero}});
    const DavImpresso d = ler(numero, QStringLiteral("ORCAMENTO"), QStringLiteral("A VISTA"));
    EXPECT_EQ(d.validade, QStringLiteral("Valido até : 24/03/2025"));
    EXPECT_FALSE(d.credito.has_value());
    montarEComparar(d, QStringLiteral("orcamento_validade.txt"));
}

TEST_F(ImpressaoDavTest, OrderWithInstalmentsAndSerialNumbers) {
    QList<ItemLista> itens = tresItens();
    itens[1].serie = QStringLiteral("SN7781-A");
    // Whitespace alone still reaches SERIE_GNF, because lista only skips an empty string.
    itens[2].serie = QStringLiteral("  ");
    itens[0].serie = QStringLiteral("SN0042");
    Pagamento p;
    p.forma = FormaPagamento::Duplicata;
    p.parcelas = 3;
    // dividirTotal splits 173.63 into three values. Each instalment falls due 30, 60 and 90 days
    // from today.
    const QList<Decimal> valores = dividirTotal(dec(QStringLiteral("173.63")), 3);
    for (int i = 0; i < 3; ++i) p.plano.append({30 * (i + 1), clock::today().addDays(30 * (i + 1)), valores[i]});
    const QString numero = gravarPedido(c(), dadosDav(QStringLiteral("173.63")), lista(itens), p);
    fixarData(numero);

    const DavImpresso d = ler(numero, QStringLiteral("PEDIDO"), codigoPagamento(FormaPagamento::Duplicata));
    // This order carries serial numbers and its salesperson is not the house one, so the warranty
    // note is expected.
    EXPECT_EQ(d.garantia, kNotaGarantia);
    EXPECT_TRUE(d.validade.isEmpty());
    montarEComparar(d, QStringLiteral("pedido_duplicata.txt"));

    // The instalments and the payment form the order left behind.
    const db::RecordSet venc =
        c().query(QStringLiteral("select * from PROC_VENC_EXTRATO(:param)"), {{QStringLiteral("param"), numero}});
    // There is one row per instalment, in due order, each labelled by textoParcela with its index
    // and the count of 3.
    ASSERT_EQ(venc.recordCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(venc.value(i, QStringLiteral("EX_QUANT_PARCELA")).toString(), textoParcela(i + 1, 3));
        EXPECT_EQ(venc.value(i, QStringLiteral("EX_DATA_VENCIMENTO")).toDate(), clock::today().addDays(30 * (i + 1)));
        EXPECT_EQ(venc.value(i, QStringLiteral("EX_VALOR_PARCELA")).toDecimal(2), valores[i]);
        EXPECT_EQ(venc.value(i, QStringLiteral("EX_TIPO")).toString(), QStringLiteral("Duplicata"));
    }
    EXPECT_EQ(c().queryRow(QStringLiteral("select * from PROC_PEDIDO_PAG(:PARAM)"), {{QStringLiteral("PARAM"), numero}})
                  .value(QStringLiteral("I_FORMA_PAG"))
                  .toString(),
              QStringLiteral("Duplicata"));
    // The formatted quote's view: every item with its client's register columns.
    const db::RecordSet v = c().query(
        QStringLiteral("select OC.NUM_ORCA, OC.FANTASIA, OC.RG, OC.ESTADO, OC.CLASSIFICACAO, OC.REFERENCIA, "
                       "OC.CPF_CNPJ_CLI, OC.IE, P.UNIDADES, P.CLASS_FISCAL from V_CUPOM_ORCAMENTO3 OC "
                       "inner join PRODUTOS P on OC.CODBARRAS = P.CODBARRAS where (NUM_ORCA = :Param)"),
        {{QStringLiteral("Param"), numero}});
    // The view joined with PRODUTOS gives one row per item, three in all. The client columns come
    // from the register row matching the DAV's client document.
    ASSERT_EQ(v.recordCount(), 3);
    EXPECT_EQ(v.value(0, QStringLiteral("FANTASIA")).toString(), QStringLiteral("ZE CARLOS"));
    EXPECT_EQ(v.value(0, QStringLiteral("ESTADO")).toString(), QStringLiteral("SP"));
}

TEST_F(ImpressaoDavTest, WarrantyOrderOfTheHouse) {
    // The house salesperson passed by ler also saves this order, so no note is expected despite
    // the serial on the filter.
    DadosDav d = dadosDav(QStringLiteral("173.63"));
    d.vendedor = d.usuarioLogado = QStringLiteral("KORI");
    d.cpfCnpj = QStringLiteral("23.815.467/0002-76");  // a store of the chain sends the goods back
    d.obsGarantia = QStringLiteral("TROCA EM GARANTIA: PASTILHA COM RUIDO");
    QList<ItemLista> itens = tresItens();
    itens[0].serie = QStringLiteral("SN0042");
    const QString numero = gravarGarantia(c(), d, lista(itens));
    fixarData(numero);
    const DavImpresso dav = ler(numero, QStringLiteral("PEDIDO"), codigoPagamento(FormaPagamento::Garantia));
    EXPECT_TRUE(dav.garantia.isEmpty());  // the house salesperson's orders never carry the note
    montarEComparar(dav, QStringLiteral("pedido_garantia.txt"));
}

// The numbers work out as follows. Ten percent off 71.04 is 63.936, and 2 x 63.936 = 127.872. The
// grease is 1.2345 x 36.75 = 45.367875. The sum is 127.872 + 20 + 45.367875 = 193.239875, which
// rounds to the 193.24 total. The discount is 2 x 7.104 + 3.73 = 17.938, which rounds to 17.94.
TEST_F(ImpressaoDavTest, OrderWithDiscountsAndCredit) {
    // 10 % off the brake pads, 3.73 off the filter; the grease at its price, its total cut by the save's rounding.
    const QList<ItemLista> itens = {
        {"7898954000015", "PASTILHA FREIO DIANTEIRA", "JG", "2", "63.936", "71.04", "127.872", ""},
        {"7898954000053", "FILTRO OLEO MOTOR", "PC", "1", "20.00", "23.73", "20.00", ""},
        {"7898954000152", "GRAXA ROLAMENTO A GRANEL", "KG", "1.2345", "36.75", "", "45.367875", ""}};
    // A credit of 50 is below the order's total, so it stays on the document. The test at the end,
    // with a larger credit, is the contrasting case.
    liberarCredito(QStringLiteral("CRED50"), QStringLiteral("50.00"));
    DadosDav dados = dadosDav(QStringLiteral("193.24"));
    dados.desconto = dec(QStringLiteral("17.94"));
    dados.liberacaoCredito = QStringLiteral("CRED50");
    const QString numero = gravarPedido(c(), dados, lista(itens), Pagamento{});
    fixarData(numero);

    const DavImpresso d = ler(numero, QStringLiteral("PEDIDO"), codigoPagamento(FormaPagamento::Dinheiro));
    ASSERT_TRUE(d.credito.has_value());
    EXPECT_EQ(*d.credito, dec(QStringLiteral("50")));
    EXPECT_TRUE(d.garantia.isEmpty());
    montarEComparar(d, QStringLiteral("pedido_desconto_credito.txt"));
}

TEST_F(ImpressaoDavTest, PagesOf15And25Items) {
    struct Caso {
        int itens;
        const char* arquivo;
        int paginas;
    } casos[] = {{16, "dezesseis_itens.txt", 2}, {40, "quarenta_itens.txt", 2}, {15, nullptr, 1}, {41, nullptr, 3}};
    for (const Caso& k : casos) {
        double soma = 0;
        // The sum of i + 0.5 for i = 1 to 16 is 136 + 8 = 144.00, which is the total saved for the
        // 16-item case.
        for (int i = 1; i <= k.itens; ++i) soma += i + 0.5;
        const QString numero =
            gravarOrcamento(c(), dadosDav(QString::number(soma, 'f', 2)), lista(itensNumerados(k.itens)), {});
        fixarData(numero);
        const DavImpresso d = ler(numero, QStringLiteral("ORCAMENTO"), QStringLiteral("A VISTA"));
        ASSERT_EQ(d.itens.size(), k.itens);
        print::DocumentoTexto doc;
        montarDav(doc, d, loja(), kAgora);
        const QList<QStringList> paginas = doc.paginas();
        ASSERT_EQ(paginas.size(), k.paginas) << k.itens;
        // Only the last page shows the total.
        for (int p = 0; p + 1 < paginas.size(); ++p)
            EXPECT_EQ(paginas[p][28].mid(82), QStringLiteral("###,###.##")) << k.itens;
        EXPECT_EQ(paginas.last()[28].mid(65, 11), QStringLiteral("Valor Total")) << k.itens;
        if (k.arquivo) compararComEsperado(doc, QString::fromLatin1(k.arquivo));
    }
}

TEST_F(ImpressaoDavTest, WarrantyNoteOnlyForOrdersOutsideTheHouseOfTheSettings) {
    // The house salesperson is the workstation's CONTA_CASA/VENDEDOR, as on the counter: here not the default one.
    test::Workstation estacao{store.databasePath()};
    ASSERT_TRUE(settings::write(settings::kVendedorCasa, QStringLiteral("BALCAO1")));
    QList<ItemLista> itens = tresItens();
    itens[0].serie = QStringLiteral("SN0042");
    struct Caso {
        bool pedido;
        QString vendedor;
        QString garantia;
        QString mensagem;
    } casos[] = {
        {true, QStringLiteral("MARCIA"), kNotaGarantia, QStringLiteral("ENTREGAR A TARDE /SN0042")},
        {true, QStringLiteral("BALCAO1"), {}, QStringLiteral("ENTREGAR A TARDE ")},
        {true, QStringLiteral("KORI"), kNotaGarantia, QStringLiteral("ENTREGAR A TARDE /SN0042")},
        {false, QStringLiteral("MARCIA"), {}, QStringLiteral("ENTREGAR A TARDE ")},
    };
    for (const Caso& k : casos) {
        DadosDav dados = dadosDav(QStringLiteral("173.63"));
        dados.vendedor = dados.usuarioLogado = k.vendedor;
        const QString numero = k.pedido ? gravarPedido(c(), dados, lista(itens), Pagamento{})
                                        : gravarOrcamento(c(), dados, lista(itens), {});
        const QString titulo = k.pedido ? QStringLiteral("PEDIDO") : QStringLiteral("ORCAMENTO");
        const DavImpresso d = lerDav(c(), numero, titulo, QStringLiteral("DN"), vendedorDaCasa());
        EXPECT_EQ(d.usuario, k.vendedor);
        EXPECT_EQ(d.garantia, k.garantia) << numero.toStdString();
        EXPECT_EQ(d.mensagem, k.mensagem) << numero.toStdString();
        // The printed page says the same.
        QString cabecalho;
        // No printer and no warning callback are passed. The delivery callback only records the
        // first page's second line, where the note would be printed.
        ASSERT_TRUE(imprimirDav(c(), numero, titulo, QStringLiteral("DN"), loja(), {},
                                [&](print::DocumentoTexto& doc) { cabecalho = doc.paginas().first().value(1); }, {}));
        EXPECT_EQ(cabecalho.contains(kNotaGarantia), !k.garantia.isEmpty()) << cabecalho.toStdString();
    }
}

TEST_F(ImpressaoDavTest, PrintReportsAMissingDavAndACreditAboveTheTotal) {
    QStringList avisos;
    int entregues = 0;
    QStringList pagina;
    const auto avisar = [&](const QString& m) { avisos << m; };
    // The printer name given to imprimirDav has to reach the document's config.
    const auto entregar = [&](print::DocumentoTexto& doc) {
        ++entregues;
        pagina = doc.paginas().last();
        EXPECT_EQ(doc.config().impressora, QStringLiteral("LX300 BALCAO"));
    };

    // For a number that was never saved, the call returns false after exactly one warning, and
    // nothing is delivered.
    EXPECT_FALSE(imprimirDav(c(), QStringLiteral("P9999999"), QStringLiteral("PEDIDO"), QStringLiteral("DN"), loja(),
                             QStringLiteral("LX300 BALCAO"), entregar, avisar));
    EXPECT_EQ(avisos, QStringList{kDavNaoEncontrado});
    EXPECT_EQ(entregues, 0);

    // A release worth more than the order it was spent on: the document leaves the credit out and says so.
    liberarCredito(QStringLiteral("CRED999"), QStringLiteral("999.00"));
    DadosDav dados = dadosDav(QStringLiteral("173.63"));
    dados.liberacaoCredito = QStringLiteral("CRED999");
    const QString numero = gravarPedido(c(), dados, lista(tresItens()), Pagamento{});
    avisos.clear();
    EXPECT_TRUE(imprimirDav(c(), numero, QStringLiteral("PEDIDO"), QStringLiteral("DN"), loja(),
                            QStringLiteral("LX300 BALCAO"), entregar, avisar));
    EXPECT_EQ(avisos, QStringList{kCreditoInvalido});
    ASSERT_EQ(entregues, 1);
    EXPECT_EQ(pagina[28].mid(65, 11), QStringLiteral("Valor Total"));
    // The page writes amounts with a decimal comma.
    EXPECT_TRUE(pagina[28].endsWith(QStringLiteral(" 173,63")));
    EXPECT_EQ(pagina[29], QString());  // neither the credit lines nor the message line
    EXPECT_EQ(pagina[30], QString());
}

TEST_F(ImpressaoDavTest, QueueRowsForThePrintStation) {
    // The trailing space is trimmed, and the copies and destination stay null when not given. " 3
    // " is stored as "3", while "0" is kept rather than treated as missing.
    enfileirar(c(), QStringLiteral("P0000077 "));
    enfileirar(c(), QStringLiteral("P0000078"), QStringLiteral("0"), QStringLiteral(" 3 "));
    // Ordering by CODIGO returns the rows in insertion order.
    const db::RecordSet rs = c().query(QStringLiteral(
        "select PEDIDO, NUM_VIAS, DESTINO_DIMPRESSAO, DATA, HORA, IMPRESSO from PED_IMPRE order by CODIGO"));
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.value(0, QStringLiteral("PEDIDO")).toString(), QStringLiteral("P0000077"));
    EXPECT_TRUE(rs.value(0, QStringLiteral("NUM_VIAS")).isNull());
    EXPECT_TRUE(rs.value(0, QStringLiteral("DESTINO_DIMPRESSAO")).isNull());
    EXPECT_EQ(rs.value(1, QStringLiteral("NUM_VIAS")).toString(), QStringLiteral("0"));
    EXPECT_EQ(rs.value(1, QStringLiteral("DESTINO_DIMPRESSAO")).toString(), QStringLiteral("3"));
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(rs.value(r, QStringLiteral("DATA")).toDate(), clock::today());
        EXPECT_FALSE(rs.value(r, QStringLiteral("HORA")).isNull());
        EXPECT_EQ(rs.value(r, QStringLiteral("IMPRESSO")).toString(), QStringLiteral("N"));
    }

    // The preview queues orders, but neither technical reports nor quotes.
    const DadosDav dados = dadosDav(QStringLiteral("173.63"));
    Pagamento laudo;
    laudo.forma = FormaPagamento::Laudo;
    // A default Pagamento order goes to the queue. An order with the Laudo form and a quote do
    // not.
    EXPECT_TRUE(vaiParaFila(c(), gravarPedido(c(), dados, lista(tresItens()), Pagamento{})));
    EXPECT_FALSE(vaiParaFila(c(), gravarPedido(c(), dados, lista(tresItens()), laudo)));
    EXPECT_FALSE(vaiParaFila(c(), gravarOrcamento(c(), dados, lista(tresItens()), {})));
}
