// The sales chart's month on a store with 1,000,000 order lines: what the screen reads (the target and the day
// sums, both procedures through the db layer, into the chart's points) against the bare aggregate query of the same
// day sums through Firebird's interface, in the same run (target 1.5x). Reported, never checked. Through the local
// server when ORVIA_FB_PASSWORD is set, embedded otherwise.
#include "charts/GraficoVendas.h"
#include "db/Connection.h"
#include "db/Schema.h"

#include <benchmark/benchmark.h>
#include "BareFirebird.h"
#include "RatioReporter.h"

#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace {

using namespace Firebird;
using orvia::bench::BareConnection;
using orvia::bench::BareStatement;
using orvia::bench::fbMessage;
using orvia::bench::RatioReporter;

constexpr int kLinhas = 1000000;
// June 2025, so the layer reads a 30-day month and the bare query binds 2025-06-01 to 2025-06-30.
const QDate kHoje(2025, 6, 30);  // a whole month read: 30 days

// 40 salespeople, orders spread over two years (about 1,000 a month each), one in 20 cancelled.
QString gerador() {
    // H scrambles the row number so salesperson, day, value and status vary from row to row:
    // salespeople V00 to V39, days 0 to 729 after 2024-07-01, values 5.00 to 2004.99. For example,
    // I = 1 gives H / 7 = 379205108, and MOD 40 = 28, so the row goes to V28.
    return QStringLiteral(R"(EXECUTE BLOCK AS
    DECLARE I INTEGER = 1;
    DECLARE H BIGINT;
BEGIN
    WHILE (I <= %1) DO
    BEGIN
        H = MOD(I * 2654435761, 4294967296);
        INSERT INTO PEDIDO_ORCAMENTO (CODIGO_PED, NUM_ORCA_P, USUARIO, DATA_PEDIDO, VAL_TOTAL, STATUS_P)
        VALUES (:I, 'P' || LPAD(:I, 7, '0'), 'V' || LPAD(MOD(:H / 7, 40), 2, '0'),
                DATEADD(MOD(:H / 11, 730) DAY TO DATE '2024-07-01'), 5 + MOD(:H / 13, 200000) / 100.00,
                IIF(MOD(:H / 17, 20) = 0, 'C', 'N'));
        I = I + 1;
    END
END)")
        .arg(kLinhas);
}

// Owns both sides of the pair. The statement keeps a reference to the bare connection, so it must
// be reset first (see the end of main).
struct Loja {
    orvia::db::ConnectOptions options;
    std::unique_ptr<orvia::db::Connection> conexao;
    std::unique_ptr<BareConnection> bare;
    std::unique_ptr<BareStatement> soma;
};

// Both lambdas keep the raw pointer, so the Loja must stay alive until RunSpecifiedBenchmarks
// returns.
void registrar(Loja* l) {
    benchmark::RegisterBenchmark("chart month/layer", [l](benchmark::State& state) {
        for (auto _ : state) {
            const orvia::charts::LeituraMes m = orvia::charts::lerMes(*l->conexao, QStringLiteral("V07"), kHoje);
            // 30 points for June, built from the day sums and the target.
            const orvia::charts::SeriesGrafico s = orvia::charts::calcularSeries(m.vendas, m.meta, kHoje.daysInMonth());
            benchmark::DoNotOptimize(s.vendas.size());
        }
    })->Unit(benchmark::kMicrosecond)->UseRealTime();
    // Each iteration pays the full bare round trip: a read-only transaction, the bindings, opening
    // the cursor, fetching every day and committing.
    benchmark::RegisterBenchmark("chart month/bare", [l](benchmark::State& state) {
        try {
            for (auto _ : state) {
                ITransaction* tra = l->bare->beginReadOnly();
                // The VARCHAR layout with its length prefix holds only because textInputsAsVarying
                // ran after the prepare.
                l->soma->setText(0, QByteArrayLiteral("V07"));
                l->soma->setDate(1, QDate(kHoje.year(), kHoje.month(), 1));
                l->soma->setDate(2, kHoje);
                IResultSet* cursor = l->soma->open(tra);
                int dias = 0;
                // One row per day with non-cancelled sales, so dias is at most 30.
                while (l->soma->fetch(cursor)) {
                    benchmark::DoNotOptimize(l->soma->date(0));
                    benchmark::DoNotOptimize(l->soma->numeric4(1));
                    ++dias;
                }
                cursor->close(l->bare->st());
                tra->commit(l->bare->st());
                benchmark::DoNotOptimize(dias);
            }
        } catch (const FbException& e) {
            state.SkipWithError(fbMessage(e).c_str());
        }
    })->Unit(benchmark::kMicrosecond)->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    // args holds the argv that the library now points into, so it must outlive the run.
    orvia::bench::initializeWithDefaults(argc, argv, args);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    orvia::bench::PastasDeBancos pastas;
    if (!pastas.validas()) return 1;
    if (!pastas.servidor()) std::fprintf(stderr, "ORVIA_FB_PASSWORD is not set: the chart runs embedded\n");
    Loja loja;
    try {
        const QString arquivo = pastas.caminho(QStringLiteral("vendas.fdb"));
        orvia::db::ConnectOptions o;
        o.database = arquivo;
        orvia::db::schema::createStoreDatabase(o, false);
        {
            orvia::db::Connection c(o);
            QElapsedTimer t;
            t.start();
            c.executeRaw(gerador());
            // Gives lerMes a target for V07 in June 2025.
            c.executeRaw(QStringLiteral("INSERT INTO META_VENDEDOR (USUARIO, MES, ANO, VALOR_META) VALUES ('V07', 6, 2025, 150000)"));
            // Recomputes the index selectivity after the bulk load, so the optimizer plans as it
            // would on a database with this data.
            c.executeRaw(QStringLiteral("SET STATISTICS INDEX IX_PEDIDO_ORC_USUARIO_DATA"));
            std::printf("%d order lines in %.1f s\n", kLinhas, t.elapsed() / 1000.0);
        }
        // Runs on the embedded path before opcoes, which removes that file when the run goes
        // through the server.
        orvia::bench::setForcedWrites(arquivo, true);
        loja.options = pastas.opcoes(arquivo);
        loja.conexao = std::make_unique<orvia::db::Connection>(loja.options);
        loja.conexao->open();
        loja.bare = std::make_unique<BareConnection>(loja.options);
        loja.soma = std::make_unique<BareStatement>(
            *loja.bare,
            "select DATA_PEDIDO, sum(VAL_TOTAL) from PEDIDO_ORCAMENTO where USUARIO = ? and DATA_PEDIDO between ? and ? "
            "and COALESCE(STATUS_P, 'N') <> 'C' group by DATA_PEDIDO order by DATA_PEDIDO");
        // Rebuilds the input metadata and buffer, so it has to come before any set call.
        loja.soma->textInputsAsVarying();
    } catch (const orvia::db::DbError& e) {
        std::fprintf(stderr, "preparing the store: %s\n", e.what());
        return 1;
    } catch (const FbException& e) {
        std::fprintf(stderr, "preparing the store: %s\n", fbMessage(e).c_str());
        return 1;
    }
    registrar(&loja);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto bare = reporter.timesOf("chart month/bare");
    const auto layer = reporter.timesOf("chart month/layer");
    // Prints only when both sides ran. For example, layer 300 us over bare 150 us gives 2.00x,
    // which is marked above target.
    if (bare.real > 0 && layer.real > 0)
        std::printf("\nratio layer/bare (chart month, 1M lines): real %.2fx  cpu %.2fx  target 1.5x%s\n",
                    layer.real / bare.real, layer.cpu / bare.cpu, layer.real / bare.real > 1.5 ? "  above target" : "");
    // Releases the statement before its attachment detaches, then closes the layer connection.
    loja.soma.reset();
    loja.bare.reset();
    loja.conexao.reset();
    return 0;
}
