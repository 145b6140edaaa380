// Listing one client's duplicatas and cheques as the receivable screens do (both views by the CPF/CNPJ key,
// ordered by date, into record sets) against the same two selects through Firebird's bare interface, on stores of
// 20,000 and 200,000 receivables, in the same run. Targets: the listing within 1.5x the bare selects, and at most
// 2x from the small store to the large one. Reported, never checked. Through the local server when
// ORVIA_FB_PASSWORD is set, embedded otherwise.
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "db/Schema.h"
#include "receivables/Recebiveis.h"

#include <benchmark/benchmark.h>
#include "BareFirebird.h"
#include "RatioReporter.h"

#include <QElapsedTimer>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace Firebird;
using orvia::bench::BareConnection;
using orvia::bench::BareStatement;
using orvia::bench::fbMessage;
using orvia::bench::RatioReporter;

// The two store sizes, each with its own database file and its own pair of benchmarks; index 0 is
// read as the small store and index 1 as the large one for the growth ratio.
const int kTamanhos[] = {20000, 200000};
// The key count is tamanho / kPorCliente: 20,000 gives 2,000 keys, and the generator's 10,000
// passes with MOD(I, 2000) land on each key five times, each pass writing one instalment and one
// cheque.
constexpr int kPorCliente = 10;  // five instalments and five cheques per client, whatever the store's size

// Half duplicata instalments, half cheques; client keys "9" + ten digits.
QString gerador(int n) {
    // One EXECUTE BLOCK fills both tables on the server in a single statement. %1 is n / 2 passes
    // and %2 is the key count. Due dates are MOD(I * 7, 720) - 360 days from today, so I = 1 gives
    // 353 days back, with issue dates 30 days earlier. I / 5 in integer division gives five
    // consecutive passes the same document code.
    return QStringLiteral(R"(EXECUTE BLOCK AS
    DECLARE I INTEGER = 1;
    DECLARE CPF VARCHAR(18);
    DECLARE D DATE;
BEGIN
    WHILE (I <= %1) DO
    BEGIN
        CPF = '9' || LPAD(MOD(I, %2), 10, '0');
        D = DATEADD(MOD(I * 7, 720) - 360 DAY TO CURRENT_DATE);
        INSERT INTO PARCELA_DP (DP_COD_DUPLICATA, DP_QUANT_PARCELA, DP_VALOR_PARCELA, DP_DATA_VENCIMENTO,
                                DP_BAIXA_PARCELA, DP_CPF_CNPJ_DP, DP_USUARIO, DP_TIPO_DUPLICATA, DP_CUPOM,
                                DP_COD_BANCO, DP_N_NOTA, LOJA, DP_DATA_EMISSAO)
        VALUES (:I / 5, (MOD(:I, 5) + 1) || ' /5', 50 + MOD(:I * 13, 500), :D, 'N', :CPF, 'VOL', 'DP_Simples',
                'V' || LPAD(:I, 9, '0'), '341', 'V' || (:I / 5), '001', DATEADD(-30 DAY TO :D));
        INSERT INTO GERACHEQUE (CODIGOCOMPRA, CPF_CNPJ, NUM_CHEQUE, QUANTCHEQUE, VALOR_CHEQUE, DATA_DEPOSITO,
                                BAIXACHEQUE, USUARIO, N_CUPOM, NOME_BANCO, CODIGO_BANCO, G_LOJA, DATA_EMISSAO, N_NOTA)
        VALUES (:I / 5, :CPF, 500000 + :I / 5, (MOD(:I, 5) + 1) || ' /5', 40 + MOD(:I * 17, 400), :D, 'N', 'VOL',
                'V' || LPAD(:I, 9, '0'), 'BANCO RIO CLARO', '341', '001', DATEADD(-30 DAY TO :D), 'V' || (:I / 5));
        I = I + 1;
    END
END)")
        .arg(n / 2)
        .arg(n / kPorCliente);
}

// Everything one store's two benchmarks need. The registered lambdas hold a raw pointer to it, so
// it must stay alive until the run ends, and both bare statements are built on bare.
struct Loja {
    int tamanho = 0;
    orvia::db::ConnectOptions options;
    std::unique_ptr<orvia::db::Connection> conexao;
    std::unique_ptr<BareConnection> bare;
    std::unique_ptr<BareStatement> duplicatas;
    std::unique_ptr<BareStatement> cheques;
};

// Picks the i-th client: i * 7919 modulo the key count jumps across the keys and always lands on
// one the generator wrote, padded to ten digits the same way. With 20,000 receivables, i = 1 gives
// 7919 % 2000 = 1919, so "90000001919".
QString cliente(int i, int tamanho) {
    return QStringLiteral("9%1").arg((i * 7919) % (tamanho / kPorCliente), 10, 10, QLatin1Char('0'));
}

// main looks up the reporter's times through this same function, so registration and reporting use
// identical names.
std::string nome(const char* lado, int tamanho) { return std::string("receivables list/") + lado + "/" + std::to_string(tamanho); }

void registrar(Loja* l) {
    benchmark::RegisterBenchmark(nome("layer", l->tamanho).c_str(), [l](benchmark::State& state) {
        orvia::db::RecordSet dp;
        orvia::db::RecordSet ch;
        int i = 0;
        for (auto _ : state) {
            // Both benchmarks start at i = 0 and step the same way, so they list the same clients
            // in the same order.
            const QString cpf = cliente(i++, l->tamanho);
            orvia::recebiveis::listarDuplicatas(*l->conexao, dp, orvia::recebiveis::FiltroDuplicata::CpfCnpj, cpf);
            orvia::recebiveis::listarCheques(*l->conexao, ch, cpf);
            benchmark::DoNotOptimize(dp.recordCount() + ch.recordCount());
        }
    })->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark(nome("bare", l->tamanho).c_str(), [l](benchmark::State& state) {
        // A Firebird error ends only this benchmark, marked with its message, not the program.
        try {
            int i = 0;
            for (auto _ : state) {
                const QByteArray cpf = cliente(i++, l->tamanho).toUtf8();
                int linhas = 0;
                // The duplicatas select runs first, then the cheques select. Each begins and
                // commits its own transaction here, and rows are counted across both.
                for (BareStatement* s : {l->duplicatas.get(), l->cheques.get()}) {
                    // The layer's own transaction parameters (read-write, read committed), so the ratio is the listing's work.
                    ITransaction* tra = l->bare->begin();
                    s->setText(0, cpf);
                    IResultSet* cursor = s->open(tra);
                    while (s->fetch(cursor)) ++linhas;
                    cursor->close(l->bare->st());
                    tra->commit(l->bare->st());
                }
                benchmark::DoNotOptimize(linhas);
            }
        } catch (const FbException& e) {
            state.SkipWithError(fbMessage(e).c_str());
        }
    })->Unit(benchmark::kMicrosecond)->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    orvia::bench::initializeWithDefaults(argc, argv, args);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    orvia::bench::PastasDeBancos pastas;
    if (!pastas.validas()) return 1;
    if (!pastas.servidor()) std::fprintf(stderr, "ORVIA_FB_PASSWORD is not set: the listing runs embedded\n");
    // Lives until main returns, which outlasts the benchmark run that uses the pointers handed to
    // registrar.
    Loja lojas[2];
    try {
        for (int k = 0; k < 2; ++k) {
            Loja& loja = lojas[k];
            loja.tamanho = kTamanhos[k];
            const QString arquivo = pastas.caminho(QStringLiteral("recebiveis%1.fdb").arg(loja.tamanho));
            orvia::db::ConnectOptions o;
            o.database = arquivo;
            orvia::db::schema::createStoreDatabase(o, false);
            {
                orvia::db::Connection c(o);
                QElapsedTimer t;
                t.start();
                c.executeRaw(gerador(loja.tamanho));
                // Statistics of both indexes are recomputed after the bulk load, so plans for the
                // timed selects are chosen against the loaded data.
                c.executeRaw(QStringLiteral("SET STATISTICS INDEX IX_PARCELA_DP_CHAVE_VENC"));
                c.executeRaw(QStringLiteral("SET STATISTICS INDEX IX_GERACHEQUE_CHAVE_DEP"));
                std::printf("%d receivables in %.1f s\n", loja.tamanho, t.elapsed() / 1000.0);
            }
            orvia::bench::setForcedWrites(arquivo, true);
            // The timed connections use pastas.opcoes rather than o, so the layer and the bare
            // connection go the same way, server or embedded.
            loja.options = pastas.opcoes(arquivo);
            loja.conexao = std::make_unique<orvia::db::Connection>(loja.options);
            loja.conexao->open();
            loja.bare = std::make_unique<BareConnection>(loja.options);
            // Both select texts are built once per store here, outside the timed loops, on that
            // store's bare connection.
            loja.duplicatas = std::make_unique<BareStatement>(
                *loja.bare, "select * from V_LANC_DUPLICATAS1 where DP_CPF_CHAVE = ? order by DP_DATA_VENCIMENTO asc");
            loja.cheques = std::make_unique<BareStatement>(
                *loja.bare, "select * from V_CH_CADASTRADO where CPF_CHAVE = ? order by DATA_DEPOSITO asc");
        }
    } catch (const orvia::db::DbError& e) {
        std::fprintf(stderr, "preparing the stores: %s\n", e.what());
        return 1;
    } catch (const FbException& e) {
        std::fprintf(stderr, "preparing the stores: %s\n", fbMessage(e).c_str());
        return 1;
    }
    for (Loja& l : lojas) registrar(&l);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const Loja& l : lojas) {
        // A ratio is printed only when both times are positive, so nothing divides by zero. A real
        // layer time of 300 µs against 250 µs bare prints 1.20x. A layer time of 400 µs gives
        // 1.60x and "above target".
        const auto bare = reporter.timesOf(nome("bare", l.tamanho));
        const auto layer = reporter.timesOf(nome("layer", l.tamanho));
        if (bare.real > 0 && layer.real > 0)
            std::printf("ratio layer/bare (%d receivables): real %.2fx  cpu %.2fx  target 1.5x%s\n", l.tamanho,
                        layer.real / bare.real, layer.cpu / bare.cpu, layer.real / bare.real > 1.5 ? "  above target" : "");
    }
    // Growth compares the layer's times on the two stores: 180 µs on the small store and 420 µs on
    // the large one gives 2.33x, above the 2x target.
    const auto pequeno = reporter.timesOf(nome("layer", kTamanhos[0]));
    const auto grande = reporter.timesOf(nome("layer", kTamanhos[1]));
    if (pequeno.real > 0 && grande.real > 0)
        std::printf("growth 200,000 / 20,000 (layer): real %.2fx  cpu %.2fx  target 2x%s\n", grande.real / pequeno.real,
                    grande.cpu / pequeno.cpu, grande.real / pequeno.real > 2 ? "  above target" : "");
    // Statements are released before the bare connection they were built on, and the layer
    // connection last.
    for (Loja& l : lojas) {
        l.duplicatas.reset();
        l.cheques.reset();
        l.bare.reset();
        l.conexao.reset();
    }
    return 0;
}
