// The sales-target chart: its points worked out without widgets, what the month's procedures return on the
// demo store, and the screen drawing them for the salesperson found.
#include "charts/GraficoVendas.h"
#include "charts/TForm_Grafico.h"
#include "core/Clock.h"
#include "db/DataModule.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"
#include "ui/Session.h"

#include <gtest/gtest.h>

#include <QChart>
#include <QLineSeries>

using namespace orvia;
using namespace orvia::charts;

namespace {

// Turns a decimal literal written in the test into a Decimal.
Decimal d(const char* t) { return *Decimal::parse(QString::fromLatin1(t)); }

// Every value is rescaled to two places, so 3100/31 comes out as "100.00" and a quotient such as
// 100/28 + 1 shows as "4.57".
QStringList texto(const QList<Decimal>& v) {
    QStringList s;
    for (const Decimal& x : v) s.append(x.rescaled(2).toString());
    return s;
}

// calcularSeries starts the running sales at 1 and adds each day's sum on that day. The running
// total holds until the last sale day and is 0 after it. The target series is 1 plus meta times
// day over days. For example, with meta 3100 over 31 days, day 1 is 1 + 100 = 101 and day 31 is
// 3101.
TEST(SeriesGrafico, SalesAccumulateFromOneAndTheTargetGrowsEvenly) {
    struct Caso {
        const char* nome;
        QList<VendaDia> vendas;
        const char* meta;
        int dias;
        QStringList vendasEsperadas;  // first days, then every later day is 0
        QStringList metaEsperada;     // first and last points
    };
    // With no sales at all, every point is 0, day 1 included. With meta 100 over 28 days, day 1 is
    // 1 + 3.5714 = 4.57.
    const Caso casos[] = {
        {"dias 3 e 5, mês de 31", {{3, d("10")}, {5, d("20")}}, "3100", 31,
         {"1.00", "1.00", "11.00", "11.00", "31.00", "0.00"}, {"101.00", "3101.00"}},
        {"sem meta, mês de 28", {{1, d("2.5")}}, "0", 28, {"3.50", "0.00"}, {"1.00", "1.00"}},
        {"meta em dízima", {}, "100", 28, {"0.00"}, {"4.57", "101.00"}},
        {"venda no último dia", {{31, d("7")}}, "0", 31, {"1.00"}, {"1.00", "1.00"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const SeriesGrafico s = calcularSeries(c.vendas, d(c.meta), c.dias);
        ASSERT_EQ(s.vendas.size(), c.dias);
        ASSERT_EQ(s.meta.size(), c.dias);
        const QStringList v = texto(s.vendas);
        for (int i = 0; i < c.vendasEsperadas.size(); ++i) EXPECT_EQ(v[i], c.vendasEsperadas[i]) << "dia " << i + 1;
        // A sale on day 31 keeps every earlier day at 1, so day 30 (v[29]) is 1.00 and day 31 is 1
        // + 7 = 8.00.
        if (QString::fromLatin1(c.nome) == QLatin1String("venda no último dia")) {
            EXPECT_EQ(v.last(), QStringLiteral("8.00"));
            EXPECT_EQ(v[29], QStringLiteral("1.00"));
        } else {
            for (int i = c.vendasEsperadas.size(); i < c.dias; ++i) EXPECT_EQ(v[i], QStringLiteral("0.00")) << "dia " << i + 1;
        }
        const QStringList m = texto(s.meta);
        EXPECT_EQ(m.first(), c.metaEsperada[0]);
        EXPECT_EQ(m.last(), c.metaEsperada[1]);
    }
    // The title joins the salesperson and the Portuguese month-year with two spaces between them.
    EXPECT_EQ(tituloGrafico(QStringLiteral("VENDEDOR"), QDate(2026, 3, 9)), QStringLiteral("Venda mensal do Vendedor: VENDEDOR  Março-2026"));
}

class Grafico : public ::testing::Test {
protected:
    void SetUp() override { db::TDM::setInstance(&dm); }
    // The salesperson look-up is put back to one that finds nobody, so a lambda set by one test
    // does not leak into the next.
    void TearDown() override {
        TForm_Grafico::localizarVendedor() = [](QWidget*) { return QString(); };
        db::TDM::setInstance(nullptr);
    }
    db::Connection& con() { return dm.conexao(); }
    // Inserts one order with the salesperson, date, total and status that lerMes filters on.
    void pedido(const char* num, const char* usuario, const QDate& dia, const char* total, const char* status) {
        con().execute(QStringLiteral("insert into PEDIDO_ORCAMENTO (NUM_ORCA_P, USUARIO, DATA_PEDIDO, VAL_TOTAL, STATUS_P) "
                                     "values (:N, :U, :D, :T, :S)"),
                      {{QStringLiteral("N"), num}, {QStringLiteral("U"), usuario}, {QStringLiteral("D"), dia},
                       {QStringLiteral("T"), d(total)}, {QStringLiteral("S"), status}});
    }
    test::TempStore store{false};
    test::Workstation work{store.databasePath()};
    test::ScriptedMessages msgs;
    db::TDM dm;
};

// The month is February 2026 up to the 10th. Status "N" and "F" both count, so day 3 sums P1 and
// P2 to 15.15. Cancelled orders, orders of another month, orders after today and orders of another
// user are left out.
TEST_F(Grafico, TheMonthIsReadPerDayWithoutCancelledOrdersAndDrawn) {
    const QDate hoje(2026, 2, 10);
    pedido("P1", "ANA", QDate(2026, 2, 3), "10.10", "N");
    pedido("P2", "ANA", QDate(2026, 2, 3), "5.05", "F");
    pedido("P3", "ANA", QDate(2026, 2, 5), "1000", "C");  // cancelled
    pedido("P4", "ANA", QDate(2026, 2, 5), "20", "N");
    pedido("P5", "ANA", QDate(2026, 1, 31), "999", "N");  // last month
    pedido("P6", "ANA", QDate(2026, 2, 11), "999", "N");  // after today
    pedido("P7", "BETO", QDate(2026, 2, 4), "999", "N");
    con().execute(QStringLiteral("insert into META_VENDEDOR (USUARIO, MES, ANO, VALOR_META) values ('ANA', 2, 2026, 2800)"));
    // The salesperson is given in lower case and still matches the orders and target stored as
    // "ANA".
    const LeituraMes l = lerMes(con(), QStringLiteral("ana"), hoje);
    EXPECT_EQ(l.meta, d("2800"));
    ASSERT_EQ(l.vendas.size(), 2);
    EXPECT_EQ(l.vendas[0].dia, 3);
    EXPECT_EQ(l.vendas[0].soma, d("15.15"));
    EXPECT_EQ(l.vendas[1].dia, 5);
    EXPECT_EQ(l.vendas[1].soma, d("20"));
    // A salesperson with no row in META_VENDEDOR gets a target of 0.
    EXPECT_EQ(lerMes(con(), QStringLiteral("BETO"), hoje).meta, d("0"));

    clock::followServerDate(hoje);
    TForm_Grafico tela(con());
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Grafico Comisão "));
    // An empty salesperson stops GerarGrafico with a message instead of drawing.
    TForm_Grafico::localizarVendedor() = [](QWidget*) { return QString(); };
    tela.GerarGrafico();
    EXPECT_EQ(msgs.last(), QStringLiteral("Entre com o Vendedor!"));
    TForm_Grafico::localizarVendedor() = [](QWidget*) { return QStringLiteral("ANA"); };
    tela.GerarGrafico();
    EXPECT_EQ(tela.grafico()->title(), QStringLiteral("Venda mensal do Vendedor: ANA  Fevereiro-2026"));
    // February 2026 has 28 days, so there are 28 points.
    ASSERT_EQ(tela.serieVendas()->count(), 28);
    EXPECT_EQ(tela.serieVendas()->name(), QStringLiteral("Vendas"));
    EXPECT_EQ(tela.serieMeta()->name(), QStringLiteral("Meta"));
    // Point index 2 is day 3: 1 + 15.15 = 16.15. Day 5 adds 20, giving 36.15. Day 6 comes after
    // the last sale, so it is 0.
    EXPECT_DOUBLE_EQ(tela.serieVendas()->at(2).y(), 16.15);
    EXPECT_DOUBLE_EQ(tela.serieVendas()->at(4).y(), 36.15);
    EXPECT_DOUBLE_EQ(tela.serieVendas()->at(5).y(), 0);
    // The last target point is 1 + 2800.
    EXPECT_DOUBLE_EQ(tela.serieMeta()->at(27).y(), 2801);
}

}  // namespace
