// Storing quotes and orders: what each payment form writes, the instalment plan, all-or-nothing saves and
// concurrent counters.
#include "core/Clock.h"
#include "counter/GravacaoDav.h"
#include "counter/ListaDav.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/RecordSet.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSet>

using namespace orvia;
using namespace orvia::counter;

namespace {

// Parses a fixed decimal literal and dereferences the result directly, so it is only given
// literals that parse.
Decimal dec(const char* s) { return *Decimal::parse(QString::fromLatin1(s)); }

// Three lines as item entry leaves them (two products of the demo and a kilo of grease).
db::RecordSet listaDeTres() {
    // The three Soma values add up to the total in dav(): 71.04 + 47.46 + 55.13 = 173.63. The
    // grease line is 1.5 × 36.75 = 55.125, stored rounded to 55.13.
    db::RecordSet rs(camposLista());
    const struct {
        int codigo;
        const char* barras;
        const char* desc;
        const char* qtd;
        const char* preco;
        double soma;
    } linhas[] = {{1, "7898954000015", "PASTILHA FREIO DIANTEIRA", "1", "71.04", 71.04},
                  {5, "7898954000053", "FILTRO OLEO MOTOR", "2", "23.73", 47.46},
                  {15, "7898954000152", "GRAXA ROLAMENTO A GRANEL", "1.5", "36.75", 55.13}};
    int n = 0;
    for (const auto& l : linhas) {
        rs.append();
        rs.setFieldValue(QStringLiteral("Codigo"), l.codigo);
        rs.setFieldValue(QStringLiteral("CodBarras"), QString::fromLatin1(l.barras));
        rs.setFieldValue(QStringLiteral("Descricao"), QString::fromLatin1(l.desc));
        rs.setFieldValue(QStringLiteral("QUANTIDADE"), dec(l.qtd));
        rs.setFieldValue(QStringLiteral("PRECO"), dec(l.preco));
        rs.setFieldValue(QStringLiteral("PRECO1"), dec(l.preco));
        rs.setFieldValue(QStringLiteral("Soma"), l.soma);
        rs.setFieldValue(QStringLiteral("UNIDADES"), QStringLiteral("PC"));
        rs.setFieldValue(QStringLiteral("LINHA"), ++n);
        rs.post();
    }
    return rs;
}

DadosDav dav() {
    DadosDav d;
    // This must equal the sum of the Soma fields of listaDeTres(). The order tests check VAL_TOTAL
    // against it, and plano() splits it.
    d.total = dec("173.63");
    d.tipoDesc = QStringLiteral("$");
    d.vendedor = QStringLiteral("MARCIA");
    d.usuarioLogado = QStringLiteral("VENDEDOR");
    d.cpfCnpj = QStringLiteral("31874592691");
    // Orders truncate this name to 50 characters except for duplicata orders. Quotes keep all 58,
    // which the tests check with char_length and size.
    d.nome = QStringLiteral("JOSE CARLOS DA SILVA PEREIRA DOS SANTOS E ALBUQUERQUE NETO");  // 58 characters
    d.loja = QStringLiteral("002");
    d.ipEstacao = QStringLiteral("192.168.0.15");
    d.mensagem = QStringLiteral("ENTREGAR A TARDE");
    d.codigoDesconto = QStringLiteral("0");
    d.numOrcaAnterior = QStringLiteral("0");
    return d;
}

// Entry i is due in 30 × (n − i) days, so the plan runs from the farthest due date to the nearest.
// For n = 3 that is 90, 60 and 30 days with 57.87, 57.87 and 57.89. dividirTotal puts the 2
// leftover cents of 17363 / 3 on the last entry, the 30-day one.
Pagamento plano(FormaPagamento forma, int n) {
    Pagamento p;
    p.forma = forma;
    p.parcelas = n;
    const QList<Decimal> valores = dividirTotal(dav().total, n);
    for (int i = 0; i < n; ++i) p.plano.append({30 * (n - i), clock::today().addDays(30 * (n - i)), valores[i]});
    return p;
}

// contagens() counts these tables in this order. Two snapshots can then be compared element by
// element to prove that a failed save left every table as it was.
const char* const kTabelas[] = {"ORCAMENTO", "PEDIDO_ORCAMENTO", "GERACHEQUE", "PARCELA_DP", "REQUIZICAO",
                                "PARCELA_RQ", "DESC_PAGTO"};

class GravacaoDavTest : public ::testing::Test {
protected:
    // The connection to the embedded store is opened on first use and then reused for the rest of
    // the test, so every helper and save shares one connection.
    db::Connection& c() {
        if (!conexao) conexao = std::make_unique<db::Connection>(store.embeddedOptions());
        return *conexao;
    }
    // The where clause is appended only when one is given. Named parameters such as :N are bound
    // from p, and the count is read through the alias N.
    int contar(const QString& tabela, const QString& onde = {}, const db::Params& p = {}) {
        return c().queryRow(QStringLiteral("select count(*) as N from ") + tabela +
                                (onde.isEmpty() ? QString() : QStringLiteral(" where ") + onde),
                            p)
            .value(QStringLiteral("N"))
            .toInt();
    }
    QList<int> contagens() {
        QList<int> r;
        for (const char* t : kTabelas) r << contar(QString::fromLatin1(t));
        return r;
    }

    // store is declared before conexao, so it is destroyed after the connection that uses it.
    test::TempStore store;
    std::unique_ptr<db::Connection> conexao;
};

}  // namespace

TEST(PlanoParcelas, SplitsIntoCentsWithTheRemainderLast) {
    auto texto = [](const QList<Decimal>& v) {
        QStringList s;
        for (const Decimal& d : v) s << d.toString();
        return s.join(u' ');
    };
    // 10000 cents / 3 gives 3333 each with 1 cent left over, which goes to the last share: 33.34.
    EXPECT_EQ(texto(dividirTotal(dec("100"), 3)), QStringLiteral("33.33 33.33 33.34"));
    EXPECT_EQ(texto(dividirTotal(dec("100.01"), 2)), QStringLiteral("50.00 50.01"));
    // 5 cents / 3 gives 1 cent each with 2 left over, so the last share is 0.03.
    EXPECT_EQ(texto(dividirTotal(dec("0.05"), 3)), QStringLiteral("0.01 0.01 0.03"));
    EXPECT_EQ(texto(dividirTotal(dec("173.63"), 1)), QStringLiteral("173.63"));
    // Zero instalments give an empty list rather than a division by zero.
    EXPECT_TRUE(dividirTotal(dec("10"), 0).isEmpty());

    const QDate d = QDate(2026, 12, 13);
    // These three instalments sum to exactly 100.00. Each case below checks them against a
    // different total or instalment count.
    const QList<Parcela> tres = {{30, d, dec("33.33")}, {60, d, dec("33.33")}, {90, d, dec("33.34")}};
    struct Caso {
        QList<Parcela> plano;
        int n;
        const char* total;
        QString mensagem;
    } casos[] = {
        {tres, 3, "100.00", {}},
        {tres, 3, "100.004", {}},  // less than half a cent apart
        {tres, 3, "100.01", QStringLiteral("Valor das parcelas menor que o valor Total da venda !!")},
        {tres, 3, "99.99", QStringLiteral("Valor das parcelas maior que o valor Total da venda!!")},
        {tres.mid(0, 2) << Parcela{60, d, dec("33.34")}, 4, "100.00", QStringLiteral("Total de parcelas não esta correto !!")},
        {{}, 2, "0", QStringLiteral("Total de parcelas não esta correto !!")},
    };
    // validarPlano returns an empty string for a valid plan and otherwise the message. The total
    // is streamed so a failure shows which case broke. A total above the sum reports "menor", a
    // total below it reports "maior", and a count that differs from n reports the count message.
    for (const auto& c : casos) EXPECT_EQ(validarPlano(c.plano, c.n, dec(c.total)), c.mensagem) << c.total;
    // The instalment label puts a space before the slash and none after it.
    EXPECT_EQ(textoParcela(1, 3), QStringLiteral("1 /3"));
    // Order numbers are a letter followed by the sequence number zero-padded to seven digits;
    // parteNumerica reverses this.
    EXPECT_EQ(numeroDav(u'P', 12), QStringLiteral("P0000012"));
    EXPECT_EQ(parteNumerica(QStringLiteral("B0000333")), 333);
}

TEST_F(GravacaoDavTest, QuoteGetsANewNumberAndIsReplacedWhenSavedAgain) {
    const db::RecordSet lista = listaDeTres();
    // The number passed here has no B prefix, and the save still returns a fresh eight-character B
    // number.
    const QString numero = gravarOrcamento(c(), dav(), lista, QStringLiteral("0000333"));
    ASSERT_TRUE(numero.startsWith(u'B')) << numero.toStdString();
    EXPECT_EQ(numero.size(), 8);
    const db::Params p{{QStringLiteral("N"), numero}};
    // A quote writes one ORCAMENTO row per item line under its number.
    EXPECT_EQ(contar(QStringLiteral("ORCAMENTO"), QStringLiteral("NUM_ORCA = :N"), p), 3);
    EXPECT_EQ(contar(QStringLiteral("ORCAMENTO"), QStringLiteral("NUM_ORCA = :N and STATUS = 'N' and USUARIO = 'VENDEDOR'"), p), 3);
    // A quote keeps the whole customer name.
    EXPECT_EQ(contar(QStringLiteral("ORCAMENTO"), QStringLiteral("NUM_ORCA = :N and char_length(NOME) = 58"), p), 3);
    // A quote writes no order header.
    EXPECT_EQ(contar(QStringLiteral("PEDIDO_ORCAMENTO"), QStringLiteral("NUM_ORCA_P = :N"), p), 0);

    // Saving a two-line list under the existing number returns that same number and leaves two
    // rows, not five, so the old rows are replaced rather than added to.
    db::RecordSet menor = listaDeTres();
    menor.last();
    menor.deleteCurrent();
    EXPECT_EQ(gravarOrcamento(c(), dav(), menor, numero), numero);
    EXPECT_EQ(contar(QStringLiteral("ORCAMENTO"), QStringLiteral("NUM_ORCA = :N"), p), 2);
    // An empty number always draws a new one.
    EXPECT_NE(gravarOrcamento(c(), dav(), lista, QString()), numero);
}

TEST_F(GravacaoDavTest, EachPaymentFormStoresItsHeaderAndReceivables) {
    const db::RecordSet lista = listaDeTres();
    struct Caso {
        Pagamento pagamento;
        const char* forma;
        const char* loja;
        int cheques, duplicatas, requisicoes, descontos;
    } casos[] = {
        {{FormaPagamento::Dinheiro, {}, 0, true}, "Dinheiro", "IP192.168.0.15", 0, 0, 0, 1},
        {{FormaPagamento::Pix, {}, 0, false}, "PIX", "IP192.168.0.15", 0, 0, 0, 0},
        {{FormaPagamento::Cartao, {}, 0, true}, "Cartao", "IP192.168.0.15", 0, 0, 0, 0},
        {plano(FormaPagamento::Cheque, 3), "Cheque", "IP192.168.0.15", 3, 0, 0, 0},
        {plano(FormaPagamento::Duplicata, 3), "Duplicata", "192.168.0.15", 0, 3, 0, 0},
        {{FormaPagamento::Requisicao, {}, 0, false}, "Requi", "IP192.168.0.15", 0, 0, 1, 0},
    };
    // The duplicata order's number is kept to read its instalments back after the loop.
    QString pedidoDuplicata;
    for (const auto& k : casos) {
        const QString numero = gravarPedido(c(), dav(), lista, k.pagamento);
        ASSERT_TRUE(numero.startsWith(u'P'));
        if (k.pagamento.forma == FormaPagamento::Duplicata) pedidoDuplicata = numero;
        const db::Params p{{QStringLiteral("N"), numero}};
        const db::Row cab = c().queryRow(QStringLiteral("select * from PEDIDO_ORCAMENTO where NUM_ORCA_P = :N"), p);
        ASSERT_FALSE(cab.isEmpty()) << k.forma;
        EXPECT_EQ(cab.value(QStringLiteral("I_FORMA_PAG")).toString(), QString::fromLatin1(k.forma));
        EXPECT_EQ(cab.value(QStringLiteral("LOJA")).toString(), QString::fromLatin1(k.loja));
        EXPECT_EQ(cab.value(QStringLiteral("VAL_TOTAL")).toDecimal(2), dec("173.63"));
        EXPECT_EQ(cab.value(QStringLiteral("NOME")).toString().size(), k.pagamento.forma == FormaPagamento::Duplicata ? 58 : 50);
        // Every payment form still writes the three item rows under the order number.
        EXPECT_EQ(contar(QStringLiteral("ORCAMENTO"), QStringLiteral("NUM_ORCA = :N"), p), 3);
        EXPECT_EQ(contar(QStringLiteral("GERACHEQUE"), QStringLiteral("N_CUPOM = :N"), p), k.cheques) << k.forma;
        EXPECT_EQ(contar(QStringLiteral("PARCELA_DP"), QStringLiteral("DP_CUPOM = :N"), p), k.duplicatas) << k.forma;
        EXPECT_EQ(contar(QStringLiteral("PARCELA_RQ"), QStringLiteral("P_CUPOM = :N"), p), k.requisicoes) << k.forma;
        EXPECT_EQ(contar(QStringLiteral("DESC_PAGTO"), QStringLiteral("PEDIDO = :N"), p), k.descontos) << k.forma;
    }
    // The duplicatas of the order just saved (the demo store has duplicata orders of its own): first due first,
    // "1 /3", the remainder on the last, the days of the whole plan.
    const db::RecordSet dps = c().query(QStringLiteral(
        "select DP_QUANT_PARCELA, DP_VALOR_PARCELA, DP_OBS, DP_COD_DUPLICATA, DP_CUPOM from PARCELA_DP "
        "where DP_CUPOM = :N order by DP_DATA_VENCIMENTO"), db::Params{{QStringLiteral("N"), pedidoDuplicata}});
    // The rows are ordered by due date, so row 0 is due in 30 days and row 2 in 90.
    ASSERT_EQ(dps.recordCount(), 3);
    EXPECT_EQ(dps.value(0, 0).toString().trimmed(), QStringLiteral("1 /3"));
    // The plan was typed last due date first: its first row, due in 90 days, carries the remainder.
    EXPECT_EQ(dps.value(2, 1).toDecimal(2), dec("57.87"));
    // Row 0 comes from plano's last entry, which holds dividirTotal's two leftover cents: 5787 + 2
    // = 5789, that is 57.89.
    EXPECT_EQ(dps.value(0, 1).toDecimal(2), dec("57.89"));
    // DP_OBS lists the days of the whole plan, each followed by a slash, on every instalment.
    EXPECT_EQ(dps.value(0, 2).toString(), QStringLiteral("30/60/90/"));  // in due-date order
    // The duplicata code is the numeric part of the order number; for example, P0000012 gives 12.
    EXPECT_EQ(dps.value(0, 3).toInt64(), parteNumerica(dps.value(0, 4).toString()));
}

TEST_F(GravacaoDavTest, AFailureAtAnyStepStoresNothingOfTheDav) {
    const db::RecordSet lista = listaDeTres();
    Pagamento dinheiro{FormaPagamento::Dinheiro, {}, 0, true};
    const Pagamento formas[] = {plano(FormaPagamento::Duplicata, 3), plano(FormaPagamento::Cheque, 2),
                                {FormaPagamento::Requisicao, {}, 0, false}, dinheiro};
    const QList<int> antes = contagens();
    for (const Pagamento& p : formas) {
        // The steps of a good save, then the same save failing at each of them in turn.
        QStringList passos;
        // The first run only records the name of each step the save passes through. Those names
        // become the failure points below.
        gravarPedido(c(), dav(), lista, p, [&](const QString& s) { passos << s; });
        ASSERT_GE(passos.size(), 5) << passos.join(u',').toStdString();
        // The baseline is taken after the good save, because that save did store rows.
        const QList<int> base = contagens();
        for (const QString& falha : passos) {
            EXPECT_THROW(gravarPedido(c(), dav(), lista, p,
                                      [&](const QString& s) {
                                          // The hook throws when it reaches the chosen step,
                                          // simulating a database error at that exact point.
                                          if (s == falha) throw db::DbError(QStringLiteral("falha simulada"));
                                      }),
                         db::DbError)
                << falha.toStdString();
            // After every simulated failure no table has gained or lost a row, and no transaction
            // is left open on the shared connection.
            EXPECT_EQ(contagens(), base) << "after a failure at " << falha.toStdString();
            EXPECT_FALSE(c().inTransaction());
        }
    }
    // Quotes too, new and saved again.
    const QString b = gravarOrcamento(c(), dav(), lista, QString());
    const QList<int> base = contagens();
    for (const QString& falha : {QStringLiteral("exclusão"), QStringLiteral("item 2"), QStringLiteral("confirmação")}) {
        EXPECT_THROW(gravarOrcamento(c(), dav(), listaDeTres(), b,
                                     [&](const QString& s) {
                                         if (s == falha) throw db::DbError(QStringLiteral("falha simulada"));
                                     }),
                     db::DbError);
        EXPECT_EQ(contagens(), base) << falha.toStdString();
    }
    // Only the successful saves changed the tables, so the final counts differ from the first
    // snapshot.
    EXPECT_NE(antes, contagens());
}

// Several counters saving orders at once through the server: each gets its own numbers and no row is lost.
TEST(GravacaoConcorrente, FourCountersFiftyOrdersEach) {
    ORVIA_REQUIRE_SERVER();
    test::TempStore store;
    const db::ConnectOptions o = store.serverOptions();
    constexpr int kProcessos = 4;
    constexpr int kPedidos = 50;
    QList<QProcess*> processos;
    // Each child runs this same test binary filtered to Trabalhador. The environment variables
    // tell it which database to use and how many orders to save.
    for (int i = 0; i < kProcessos; ++i) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVIA_GRAVAR_PEDIDOS"), o.database);
        env.insert(QStringLiteral("ORVIA_GRAVAR_QUANTOS"), QString::number(kPedidos));
        p->setProcessEnvironment(env);
        // With merged channels, readAll() on failure shows both stdout and stderr of the child.
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=GravacaoConcorrente.Trabalhador")});
        processos << p;
    }
    for (QProcess* p : processos) {
        // Each child gets up to 240000 ms, four minutes, to save its orders.
        ASSERT_TRUE(p->waitForFinished(240000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
        delete p;
    }
    db::Connection c(o);
    const db::RecordSet pedidos = c.query(QStringLiteral(
        "select NUM_ORCA_P from PEDIDO_ORCAMENTO where NOME starting with 'CONCORRENTE'"));
    QSet<QString> numeros;
    // Collecting the numbers in a set removes duplicates, so a set the same size as the row count
    // proves that every order got a distinct number.
    for (int r = 0; r < pedidos.recordCount(); ++r) numeros.insert(pedidos.value(r, 0).toString());
    EXPECT_EQ(pedidos.recordCount(), kProcessos * kPedidos);
    EXPECT_EQ(numeros.size(), kProcessos * kPedidos);
    // Each order stores three item rows, so 4 × 50 orders give 600 ORCAMENTO rows.
    EXPECT_EQ(c.queryRow(QStringLiteral("select count(*) as N from ORCAMENTO o where exists (select 1 from "
                                        "PEDIDO_ORCAMENTO p where p.NUM_ORCA_P = o.NUM_ORCA and p.NOME starting "
                                        "with 'CONCORRENTE')"))
                  .value(QStringLiteral("N"))
                  .toInt(),
              kProcessos * kPedidos * 3);
    // Half of each child's 50 orders are duplicatas with 2 instalments: 4 × 50 / 2 × 2 = 200
    // PARCELA_DP rows.
    EXPECT_EQ(c.queryRow(QStringLiteral("select count(*) as N from PARCELA_DP d where exists (select 1 from "
                                        "PEDIDO_ORCAMENTO p where p.NUM_ORCA_P = d.DP_CUPOM and p.NOME starting "
                                        "with 'CONCORRENTE')"))
                  .value(QStringLiteral("N"))
                  .toInt(),
              kProcessos * kPedidos / 2 * 2);
}

// One of the counters above: runs only when started by that test.
TEST(GravacaoConcorrente, Trabalhador) {
    const QString banco = qEnvironmentVariable("ORVIA_GRAVAR_PEDIDOS");
    // Without the variable the test was not started by the parent test, so it does nothing.
    if (banco.isEmpty()) GTEST_SKIP() << "started by FourCountersFiftyOrdersEach";
    db::ConnectOptions o;
    o.database = banco;
    o.password = test::serverPassword();
    // Lock waits are allowed up to 30 seconds, since the four children write to the same tables at
    // once.
    o.lockTimeoutSeconds = 30;
    db::Connection c(o);
    const db::RecordSet lista = listaDeTres();
    DadosDav d = dav();
    // The PID makes each child's customer name distinct, while the CONCORRENTE prefix lets the
    // parent select only these orders.
    d.nome = QStringLiteral("CONCORRENTE %1").arg(QCoreApplication::applicationPid());
    const int n = qEnvironmentVariableIntValue("ORVIA_GRAVAR_QUANTOS");
    for (int i = 0; i < n; ++i) {
        // Every other order by duplicata, so receivables are written concurrently too.
        const Pagamento p = i % 2 ? plano(FormaPagamento::Duplicata, 2) : Pagamento{FormaPagamento::Dinheiro, {}, 0, true};
        ASSERT_NO_THROW(gravarPedido(c, d, lista, p)) << i;
    }
}

TEST_F(GravacaoDavTest, ReleasesAreSpentByTheOrderThatUsesThemOnly) {
    const db::RecordSet lista = listaDeTres();
    DadosDav d = dav();
    d.liberacaoCredito = QStringLiteral("CRED468");
    d.liberacaoDesconto = QStringLiteral("DESC05");
    const Pagamento p{FormaPagamento::Dinheiro, {}, 0, false};
    // A save that fails later in the transaction leaves both releases unused.
    EXPECT_THROW(gravarPedido(c(), d, lista, p,
                              [](const QString& s) {
                                  // The failure comes at the third item, after the releases have
                                  // been seen within the same transaction, so the rollback must
                                  // undo their use.
                                  if (s == QLatin1String("item 3")) throw db::DbError(QStringLiteral("falha simulada"));
                              }),
                 db::DbError);
    // The lookup procedures still return a row for each release, so neither was spent by the
    // failed save.
    EXPECT_FALSE(c().queryRow(QStringLiteral("select * from PROC_PESQ_LIB_CREDITO('CRED468')")).isEmpty());
    EXPECT_FALSE(c().queryRow(QStringLiteral("select * from PROC_PESQ_LIB_VENDA1('DESC05')")).isEmpty());

    const QString numero = gravarPedido(c(), d, lista, p);
    // The credit release now records the number of the order that spent it.
    EXPECT_EQ(c().queryRow(QStringLiteral("select PEDIDO, STATUS_LIB from LIB_CREDITO where CODIGO_LIB = 'CRED468'"))
                  .value(QStringLiteral("PEDIDO")).toString(),
              numero);
    // The discount release no longer shows up in its lookup once spent.
    EXPECT_TRUE(c().queryRow(QStringLiteral("select * from PROC_PESQ_LIB_VENDA1('DESC05')")).isEmpty());
    // Spent: a second order cannot use them, and stores nothing.
    const QList<int> antes = contagens();
    // Reusing the spent releases makes the whole save throw, and the table counts show that no
    // part of the order was written.
    EXPECT_THROW(gravarPedido(c(), d, lista, p), db::DbError);
    EXPECT_EQ(contagens(), antes);
}
