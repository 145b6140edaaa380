// What importing an order sheet of 3,000 rows costs once the file is read: the rows taken from the sheet, every
// product looked up, the lines added, the list priced once and its snapshot written, on the counter screen itself
// (offscreen), against the same 3,000 look-ups through Firebird's bare interface in the same run. Through the local
// server when ORVIA_FB_PASSWORD is set, embedded otherwise. The ratio is reported, never checked.
#include "counter/ConsultasBalcao.h"
#include "counter/PlanilhasBalcao.h"
#include "counter/TFormBalcao_Orca.h"
#include "db/DataModule.h"
#include "sheets/Leitura.h"
#include "ui/Session.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"

#include "BareFirebird.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

using namespace orvia;
using orvia::bench::BareConnection;
using orvia::bench::BareStatement;
using orvia::bench::RatioReporter;

// Builds a sheet in main from the store's active products and times two things against it in one
// run. BM_ConsultasCruas looks up every sheet code through the bare interface, while BM_Importacao
// reads the sheet, builds the sale search and adds the batch to the screen. Both reach the state
// main owns through ctx, which must be set before any benchmark runs. The reporter's times then
// give the single ratio printed at the end.
constexpr int kLinhas = 3000;

// Owned by main's stack and reached through ctx; codigos and folha hold the same codes in the same
// row order, so both benchmarks do the same set of look-ups.
struct Contexto {
    QStringList codigos;  // the sheet's codes, row by row
    sheets::Folha folha;
    counter::TFormBalcao_Orca* tela = nullptr;
    std::unique_ptr<BareConnection> bare;
    std::unique_ptr<BareStatement> consulta;
};
Contexto* ctx = nullptr;

void BM_ConsultasCruas(benchmark::State& state) {
    for (auto _ : state) {
        for (const QString& c : ctx->codigos) {
            const QByteArray codigo = c.toUtf8();
            // A new transaction per code, committed after the read, so each of the 3,000 look-ups
            // pays its own begin and commit.
            Firebird::ITransaction* tra = ctx->bare->begin();
            ctx->consulta->setText(0, codigo);
            Firebird::IResultSet* cursor = ctx->consulta->open(tra);
            // Columns 2 and 3 are read only when a row came back, and DoNotOptimize keeps those
            // reads from being dropped; the cursor is closed either way.
            if (ctx->consulta->fetch(cursor)) {
                benchmark::DoNotOptimize(ctx->consulta->text(2));
                benchmark::DoNotOptimize(ctx->consulta->numeric4(3));
            }
            cursor->close(ctx->bare->st());
            tra->commit(ctx->bare->st());
        }
    }
}

void BM_Importacao(benchmark::State& state) {
    auto& t = *ctx->tela;
    for (auto _ : state) {
        // Clearing runs with the clock paused, so each iteration starts from an empty list without
        // counting the clearing.
        state.PauseTiming();
        t.Limpar();
        state.ResumeTiming();
        const counter::LeituraPedido leitura = counter::lerPedido(ctx->folha);
        // The search is built inside the timed part, so its cost counts as part of every import.
        const counter::BuscaProduto busca = counter::ConsultasBalcao(db::TDM::instance().conexao()).buscaVenda();
        counter::OpcoesLote opcoes;
        opcoes.ausente = counter::SeAusente::Pular;
        opcoes.somarRepetidos = true;
        opcoes.regrasQuantidade = true;
        const counter::ResultadoLote r = t.AdicionarLote(leitura.itens, busca, opcoes);
        // A batch that is not applied marks the benchmark as failed and stops it rather than
        // timing work that did not happen.
        if (!r.aplicado) {
            state.SkipWithError("a planilha não entrou");
            break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<char*> args;
    orvia::bench::initializeWithDefaults(argc, argv, args);

    test::TempStore store;
    const bool servidor = !qEnvironmentVariable("ORVIA_FB_PASSWORD").isEmpty();
    const db::ConnectOptions opcoes = servidor ? store.serverOptions() : store.embeddedOptions();
    if (servidor) qputenv("ORVIA_DB_PASSWORD", qgetenv("ORVIA_FB_PASSWORD"));
    std::printf("database: %s (%s)\n", qPrintable(opcoes.database), servidor ? "local server" : "embedded");
    test::Workstation work{opcoes.database};
    test::ScriptedMessages mensagens;
    db::TDM dm;
    db::TDM::setInstance(&dm);
    ui::Session s;
    s.usuario = QStringLiteral("VENDEDOR");
    s.flags[43] = QLatin1Char('S');
    ui::Session::definirAtual(s);

    // Products sold by the piece, no kits: every row enters; the codes repeat when the store has fewer products.
    const db::RecordSet produtos = dm.conexao().query(QStringLiteral(
        "select first 3000 CODBARRAS from PRODUTOS p where STATUS = 'ATIVO' and trim(coalesce(UNIDADES, '')) <> '' "
        "and not exists (select 1 from COMPOSICAO k where k.CP_CODIGO_PRO = p.CODBARRAS) order by CODIGO"));
    // With no product there is nothing to fill the sheet, and the modulo below would divide by
    // zero.
    if (produtos.isEmpty()) return 1;
    Contexto c;
    for (int i = 0; i < kLinhas; ++i) {
        // The modulo cycles through the products: with 1,200 of them, rows 0 to 599 of each cycle
        // get codes used three times and the rest twice.
        const QString codigo = produtos.value(i % produtos.recordCount(), 0).toString().trimmed();
        c.codigos << codigo;
        // Column 1 takes the code as text and column 4 the quantity 2 as a number, one row per
        // code from kPrimeiraLinhaPedido down.
        c.folha.definir(counter::kPrimeiraLinhaPedido + i, 1, {sheets::Celula::Tipo::Texto, codigo});
        c.folha.definir(counter::kPrimeiraLinhaPedido + i, 4, {sheets::Celula::Tipo::Numero, QStringLiteral("2")});
    }
    std::printf("%d rows, %d distinct products\n", kLinhas, int(std::min(produtos.recordCount(), kLinhas)));
    c.bare = std::make_unique<BareConnection>(opcoes);
    c.consulta = std::make_unique<BareStatement>(*c.bare, "select * from PROC_ESTOQUE_PDV6_A2B(?)");
    counter::TFormBalcao_Orca tela;
    tela.show();
    c.tela = &tela;
    ctx = &c;

    // Three fixed iterations each, since a single iteration already performs 3,000 look-ups.
    benchmark::RegisterBenchmark("BM_ConsultasCruas", BM_ConsultasCruas)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("BM_Importacao", BM_Importacao)->Unit(benchmark::kMillisecond)->Iterations(3);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto crua = reporter.timesOf("BM_ConsultasCruas"), imp = reporter.timesOf("BM_Importacao");
    if (crua.real > 0 && imp.real > 0)
        std::printf("\nRatio: import of %d rows (file reading apart) / %d bare look-ups: %.2fx (CPU %.2fx)   "
                    "[target <= 2.5x]\n",
                    kLinhas, kLinhas, imp.real / crua.real, imp.cpu / crua.cpu);
    tela.hide();
    // The bare statement is released before its connection, and the data module's instance is
    // cleared while dm still exists.
    c.consulta.reset();
    c.bare.reset();
    db::TDM::setInstance(nullptr);
    benchmark::Shutdown();
    return 0;
}
