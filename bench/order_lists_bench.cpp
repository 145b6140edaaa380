// What the order lists and the loading of an order for checking cost. Each list as the screens read it (its first
// page with the whole list's totals, in one statement) against the plain select that returns the same rows through
// the same connection; loading an order for checking (the header check and the order's rows folded into the
// checking list) against the two bare statements. On stores of 10,000 and of 100,000 stored DAVs whose samples (the
// last week, today) return the demo's rows at both sizes. The figures are reported, never checked.
#include "core/Clock.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "orders/Conferencia.h"
#include "orders/ListaPedidos.h"
#include "support/DbFixture.h"

#include "RatioReporter.h"
#include "VolumeDavs.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace orvia;
using namespace orvia::orders;
using orvia::bench::RatioReporter;

// The connection is declared after the store, so it is destroyed before the store it points into.
struct Loja {
    std::unique_ptr<test::TempStore> store;
    std::unique_ptr<db::Connection> c;
};
// These are emptied at the end of main, before the benchmark library shuts down and while the
// application object still exists.
Loja pequena, grande;

// The name goes into the benchmark names and the printed ratios. The filter drives the screen's
// list, and crua with params is the plain select of the same rows.
struct Amostra {
    const char* nome;
    FiltroLista filtro;
    QString crua;  // the plain select of the same rows
    db::Params params;
};

// The dates are taken from clock::today each time this is called. It is called again in
// imprimirRazoes, where only the names are used.
QList<Amostra> amostras() {
    const QDate hoje = clock::today(), semana = hoje.addDays(-7);
    const QString cabecalho = QStringLiteral("select * from PEDIDO_ORCAMENTO where STATUS_P = :S and ");
    // Shared by the open-orders and number samples: status N, from a week ago to today.
    const db::Params semanaN{{QStringLiteral("S"), QStringLiteral("N")}, {QStringLiteral("I"), semana}, {QStringLiteral("F"), hoje}};
    // %1 becomes ">" or "=". Each row not marked S adds 1. For example, rows with S and null give
    // 0 + 1 = 1, so the order is still waiting; an order whose rows are all S sums to 0 and counts
    // as checked.
    const QString conferencia = QStringLiteral(
        "select min(CODIGO_ORC) CODIGO_ORC, NUM_ORCA, max(DATA_ORCAMENTO) DATA_ORCAMENTO, max(USUARIO) USUARIO, "
        "max(NOME) NOME from ORCAMENTO where DATA_ORCAMENTO between :I and :F and left(NUM_ORCA, 1) = 'P' "
        "group by NUM_ORCA having sum(iif(coalesce(STATUS_CONF, 'N') = 'S', 0, 1)) %1 0");
    return {
        {"abertos", {FonteLista::Status, QStringLiteral("N"), semana, hoje, {}},
         cabecalho + QStringLiteral("DATA_PEDIDO between :I and :F"), semanaN},
        {"cancelados", {FonteLista::Cancelados, QStringLiteral("C"), hoje, hoje, {}},
         cabecalho + QStringLiteral("DATA_CANCEL between :I and :F"),
         {{QStringLiteral("S"), QStringLiteral("C")}, {QStringLiteral("I"), hoje}, {QStringLiteral("F"), hoje}}},
        {"numero", {FonteLista::Numero, QStringLiteral("N"), semana, hoje, QStringLiteral("P00009")},
         cabecalho + QStringLiteral("NUM_ORCA_P starting with 'P00009' and DATA_PEDIDO between :I and :F"), semanaN},
        {"aguardando", {FonteLista::Conferencia, QStringLiteral("N"), semana, hoje, {}}, conferencia.arg(QStringLiteral(">")),
         {{QStringLiteral("I"), semana}, {QStringLiteral("F"), hoje}}},
        {"conferidos", {FonteLista::Conferencia, QStringLiteral("S"), semana, hoje, {}}, conferencia.arg(QStringLiteral("=")),
         {{QStringLiteral("I"), semana}, {QStringLiteral("F"), hoje}}},
    };
}

// One list object is reused, and each iteration repeats the search. totalBruto is read so the
// result counts as used.
void BM_Lista(benchmark::State& state, Loja* loja, Amostra a) {
    ListaPedidos lista(*loja->c);
    for (auto _ : state) {
        lista.pesquisar(a.filtro);
        benchmark::DoNotOptimize(lista.totalBruto());
    }
}

// Builds a fresh record set on each iteration and runs the plain select through the same
// connection as the screen.
void BM_ListaCrua(benchmark::State& state, Loja* loja, Amostra a) {
    for (auto _ : state) {
        db::RecordSet rs;
        loja->c->queryInto(rs, a.crua, a.params);
        benchmark::DoNotOptimize(rs.recordCount());
    }
}

// The record set is built once with the checking layout and passed in again on each iteration.
void BM_Carga(benchmark::State& state, Loja* loja) {
    db::RecordSet lista(layoutConferencia());
    for (auto _ : state) {
        benchmark::DoNotOptimize(carregarConferencia(*loja->c, QStringLiteral("P0000901"), lista));
    }
}

// The two bare statements: the header check by number, then the procedure that returns the order's
// rows.
void BM_CargaCrua(benchmark::State& state, Loja* loja) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(loja->c->queryRow(
            QStringLiteral("select NUM_ORCA_P from PEDIDO_ORCAMENTO where NUM_ORCA_P = :N and STATUS_CONFERIDO <> 'X'"),
            {{QStringLiteral("N"), QStringLiteral("P0000901")}}));
        db::RecordSet rs;
        loja->c->queryInto(rs, QStringLiteral("select * from PROC_CUPOM_ORC5_CONF(:PARAM)"),
                           {{QStringLiteral("PARAM"), QStringLiteral("P0000901")}});
        benchmark::DoNotOptimize(rs.recordCount());
    }
}

// Makes a new temporary store, opens an embedded connection and runs the generated script for n
// DAVs. It prints the fill time in seconds, so 12345 ms prints as 12.3 s.
void encher(Loja& l, int n) {
    l.store = std::make_unique<test::TempStore>();
    l.c = std::make_unique<db::Connection>(l.store->embeddedOptions());
    l.c->open();
    QElapsedTimer t;
    t.start();
    l.c->executeRaw(bench::geradorDavs(n));
    std::printf("%d DAVs in %.1f s\n", n, t.elapsed() / 1000.0);
}

// For each sample it prints the screen/bare ratio on the 100,000 store and the screen's 100,000 /
// 10,000 ratio. Each line is printed only when both runs have a positive time.
void imprimirRazoes(const RatioReporter& r) {
    std::printf("\nRatios (medians; real time, and in brackets the CPU time of this thread)\n");
    auto linha = [&](const std::string& n, const std::string& tela, const std::string& crua) {
        const auto t10 = r.timesOf(tela + "/10000"), t100 = r.timesOf(tela + "/100000");
        const auto c100 = r.timesOf(crua + "/100000");
        if (t100.real > 0 && c100.real > 0)
            std::printf("  %-12s screen / bare on 100,000: %.2fx (%.2fx)   [target <= 1.5x]\n", n.c_str(),
                        t100.real / c100.real, t100.cpu / c100.cpu);
        if (t100.real > 0 && t10.real > 0)
            std::printf("  %-12s screen 100,000 / 10,000: %.2fx (%.2fx)   [target <= 2x]\n", n.c_str(),
                        t100.real / t10.real, t100.cpu / t10.cpu);
    };
    // The names built here must match the ones registered in main.
    for (const Amostra& a : amostras()) linha(a.nome, std::string("BM_Lista_") + a.nome, std::string("BM_ListaCrua_") + a.nome);
    linha("carga", "BM_Carga", "BM_CargaCrua");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<char*> args;
    orvia::bench::initializeWithDefaults(argc, argv, args);
    encher(pequena, 10000);
    encher(grande, 100000);
    // Both stores are filled before any benchmark is registered, so filling is never timed.
    for (auto [loja, tamanho] : {std::pair{&pequena, 10000}, std::pair{&grande, 100000}}) {
        const std::string sufixo = "/" + std::to_string(tamanho);
        for (const Amostra& a : amostras()) {
            benchmark::RegisterBenchmark((std::string("BM_Lista_") + a.nome + sufixo).c_str(), BM_Lista, loja, a)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark((std::string("BM_ListaCrua_") + a.nome + sufixo).c_str(), BM_ListaCrua, loja, a)
                ->Unit(benchmark::kMicrosecond);
        }
        benchmark::RegisterBenchmark(("BM_Carga" + sufixo).c_str(), BM_Carga, loja)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_CargaCrua" + sufixo).c_str(), BM_CargaCrua, loja)->Unit(benchmark::kMicrosecond);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    imprimirRazoes(reporter);
    // Destroys the connections and temporary stores before the benchmark library shuts down and
    // before the application object is destroyed.
    pequena = {};
    grande = {};
    benchmark::Shutdown();
    return 0;
}
