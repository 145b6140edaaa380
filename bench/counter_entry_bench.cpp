// What entering an item on the counter costs: Enter in the product code field up to the new row in the list and its
// snapshot on disk (every write a real Enter does), on the counter screen itself (offscreen), against the bare
// look-up call through Firebird's interface in the same run; the 10th entry against the 500th; the whole snapshot
// rewritten at the same list sizes (what the journal saves an entry from, and what folding it costs now and then);
// and the re-pricing of lists of 100 and 1,000 items. Through the local server when ORVIA_FB_PASSWORD is set,
// embedded otherwise. The ratios are reported, never checked.
#include "counter/ListaDav.h"
#include "counter/Precos.h"
#include "counter/TFormBalcao_Orca.h"
#include "core/Paths.h"
#include "db/DataModule.h"
#include "db/RecordSetFile.h"
#include "ui/Session.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"

#include "BareFirebird.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace orvia;
using orvia::bench::BareConnection;
using orvia::bench::BareStatement;
using orvia::bench::RatioReporter;

struct Contexto {
    db::ConnectOptions opcoes;
    QStringList codigos;  // ordinary products, in a fixed order
    counter::TFormBalcao_Orca* tela = nullptr;
    std::unique_ptr<BareConnection> bare;
    std::unique_ptr<BareStatement> consulta;
};
Contexto* ctx = nullptr;

constexpr int kTamanhos[] = {10, 500};
constexpr int kRodizio = 40;  // codes entered in turn after the prefilled rows

// The list holds `n - 1` items: the entry being measured is the n-th.
void prepararLista(int n) {
    auto& t = *ctx->tela;
    if (t.lista().recordCount() == n - 1) return;
    t.Limpar();
    for (int i = 0; i < n - 1; ++i) {
        t.Edit1()->setText(ctx->codigos.at(i));
        t.EntrarItem();
    }
}

void BM_ConsultaCrua(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        const QByteArray codigo = ctx->codigos.at(i++ % ctx->codigos.size()).toUtf8();
        Firebird::ITransaction* tra = ctx->bare->begin();
        ctx->consulta->setText(0, codigo);
        Firebird::IResultSet* cursor = ctx->consulta->open(tra);
        if (ctx->consulta->fetch(cursor)) {
            benchmark::DoNotOptimize(ctx->consulta->text(2));
            benchmark::DoNotOptimize(ctx->consulta->numeric4(3));
        }
        cursor->close(ctx->bare->st());
        tra->commit(ctx->bare->st());
    }
}

// The same look-up through the data layer, as the screen makes it.
void BM_ConsultaCamada(benchmark::State& state) {
    int i = 0;
    db::Connection& c = db::TDM::instance().conexao();
    for (auto _ : state) {
        const db::Row r = c.queryRow(QStringLiteral("select  * from PROC_ESTOQUE_PDV6_A2B(:param)"),
                                     {{QStringLiteral("param"), ctx->codigos.at(i++ % ctx->codigos.size())}});
        benchmark::DoNotOptimize(r.values.size());
    }
}

void BM_Entrada(benchmark::State& state, int n) {
    prepararLista(n);
    auto& t = *ctx->tela;
    int i = 0;
    for (auto _ : state) {
        t.Edit1()->setText(ctx->codigos.at(n - 1 + (i++ % kRodizio)));
        if (t.EntrarItem() != counter::TFormBalcao_Orca::Entrada::Adicionado) {
            state.SkipWithError("item não entrou");
            break;
        }
        state.PauseTiming();
        t.lista().last();
        t.lista().deleteCurrent();
        state.ResumeTiming();
    }
}

// The whole list written again, as the snapshot was after every entry before it kept a journal.
void BM_Instantaneo(benchmark::State& state, int n) {
    prepararLista(n + 1);
    const QString arquivo = paths::programFile(counter::kArquivoInstantaneo);
    for (auto _ : state) db::saveToFile(ctx->tela->lista(), arquivo);
}

void BM_Repreco(benchmark::State& state, int n) {
    db::RecordSet lista(counter::camposLista());
    for (int i = 0; i < n; ++i) {
        lista.append();
        lista.setFieldValue(QStringLiteral("CodBarras"), QString::number(1000000 + i));
        lista.setFieldValue(QStringLiteral("QUANTIDADE"), Decimal(10000 + (i % 7) * 2500, 4));
        lista.setFieldValue(QStringLiteral("PRECO"), Decimal(123456 + i * 37, 4));
        lista.setFieldValue(QStringLiteral("PRECO1"), Decimal(123456 + i * 37, 4));
        lista.setFieldValue(QStringLiteral("ESTOQUE"), double(i % 5));
        lista.post();
    }
    for (auto _ : state) benchmark::DoNotOptimize(counter::Altera_Preco(lista, Decimal()).total);
}

void imprimirRazoes(const RatioReporter& r) {
    auto us = [&](const std::string& nome) { return r.timesOf(nome); };
    const auto crua = us("BM_ConsultaCrua");
    std::printf("\nRatios (medians; real time, and in brackets the CPU time of this thread)\n");
    if (const auto camada = us("BM_ConsultaCamada"); camada.real > 0 && crua.real > 0)
        std::printf("  look-up through the data layer / bare: %.2fx (%.2fx)\n", camada.real / crua.real,
                    camada.cpu / crua.cpu);
    for (int n : kTamanhos) {
        const auto e = us("BM_Entrada/" + std::to_string(n));
        const auto f = us("BM_Instantaneo/" + std::to_string(n));
        if (crua.real <= 0 || e.real <= 0) continue;
        if (f.real > 0) std::printf("  whole snapshot of %3d rows rewritten: %.0f us\n", n, f.real);
        std::printf("  entry of item %3d, snapshot included / bare look-up: %.2fx (%.2fx)   [target <= 2x]\n", n,
                    e.real / crua.real, e.cpu / crua.cpu);
    }
    const auto e10 = us("BM_Entrada/10"), e500 = us("BM_Entrada/500");
    if (e10.real > 0 && e500.real > 0)
        std::printf("  500th entry / 10th entry, snapshots included: %.2fx (%.2fx)   [target <= 1.5x]\n",
                    e500.real / e10.real, e500.cpu / e10.cpu);
    const auto f10 = us("BM_Instantaneo/10"), f500 = us("BM_Instantaneo/500");
    if (f10.real > 0 && f500.real > 0)
        std::printf("  whole snapshot of 500 rows / of 10 rows: %.1fx (no longer written per entry)\n",
                    f500.real / f10.real);
    const auto r100 = us("BM_Repreco/100"), r1000 = us("BM_Repreco/1000");
    if (r100.real > 0 && r1000.real > 0)
        std::printf("  re-pricing 1,000 items / 100 items: %.2fx (%.2fx)   [target <= 12x]\n", r1000.real / r100.real,
                    r1000.cpu / r100.cpu);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<char*> args;
    orvia::bench::initializeWithDefaults(argc, argv, args);

    test::TempStore store;
    const bool servidor = !qEnvironmentVariable("ORVIA_FB_PASSWORD").isEmpty();
    Contexto c;
    c.opcoes = servidor ? store.serverOptions() : store.embeddedOptions();
    if (servidor) qputenv("ORVIA_DB_PASSWORD", qgetenv("ORVIA_FB_PASSWORD"));
    std::printf("database: %s (%s)\n", qPrintable(c.opcoes.database), servidor ? "local server" : "embedded");
    test::Workstation work{c.opcoes.database};
    test::ScriptedMessages mensagens;
    db::TDM dm;
    db::TDM::setInstance(&dm);
    ui::Session s;
    s.usuario = QStringLiteral("VENDEDOR");
    s.flags[43] = QLatin1Char('S');
    ui::Session::definirAtual(s);

    const db::RecordSet produtos = dm.conexao().query(QStringLiteral(
        "select first 600 CODBARRAS from PRODUTOS p where STATUS = 'ATIVO' and trim(coalesce(UNIDADES, '')) <> '' "
        "and not exists (select 1 from COMPOSICAO k where k.CP_CODIGO_PRO = p.CODBARRAS) order by CODIGO"));
    for (int i = 0; i < produtos.recordCount(); ++i) c.codigos << produtos.value(i, 0).toString().trimmed();
    if (c.codigos.size() < 500 + kRodizio) {
        std::fprintf(stderr, "the demo store has too few products (%lld)\n", static_cast<long long>(c.codigos.size()));
        return 1;
    }
    c.bare = std::make_unique<BareConnection>(c.opcoes);
    c.consulta = std::make_unique<BareStatement>(*c.bare, "select * from PROC_ESTOQUE_PDV6_A2B(?)");
    counter::TFormBalcao_Orca tela;
    tela.show();
    c.tela = &tela;
    ctx = &c;

    benchmark::RegisterBenchmark("BM_ConsultaCrua", BM_ConsultaCrua)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_ConsultaCamada", BM_ConsultaCamada)->Unit(benchmark::kMicrosecond);
    const auto nome = [](const char* base, int n) { return std::string(base) + "/" + std::to_string(n); };
    for (int n : kTamanhos) {
        benchmark::RegisterBenchmark(nome("BM_Entrada", n).c_str(), BM_Entrada, n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(nome("BM_Instantaneo", n).c_str(), BM_Instantaneo, n)
            ->Unit(benchmark::kMicrosecond);
    }
    for (int n : {100, 1000})
        benchmark::RegisterBenchmark(nome("BM_Repreco", n).c_str(), BM_Repreco, n)->Unit(benchmark::kMicrosecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    imprimirRazoes(reporter);
    tela.hide();
    c.consulta.reset();
    c.bare.reset();
    db::TDM::setInstance(nullptr);
    benchmark::Shutdown();
    return 0;
}
