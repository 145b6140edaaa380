// What bringing a stored DAV back and finding one cost. A batch of 500 items entering the counter's list (every
// look-up, the rows, the single re-pricing; the snapshot file apart) against the same 500 look-up calls through
// Firebird's bare interface, and against a batch of 50. The quote and order searches as the search screen sends
// them (procedure, rows into the record set) against the plain select that returns the same rows through the same
// connection, on stores of 10,000 and of 100,000 stored DAVs whose samples return the same rows. The figures are
// reported, never checked.
#include "counter/ConsultasBalcao.h"
#include "counter/ListaDav.h"
#include "counter/LoteBalcao.h"
#include "core/Clock.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "support/DbFixture.h"

#include "BareFirebird.h"
#include "RatioReporter.h"
#include "VolumeDavs.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace orvia;
using orvia::bench::BareConnection;
using orvia::bench::BareStatement;
using orvia::bench::RatioReporter;
using orvia::bench::geradorDavs;

// One generated store and its layer connection. store is declared first, so members are destroyed
// in reverse order and the connection goes before its store.
struct Loja {
    std::unique_ptr<test::TempStore> store;
    std::unique_ptr<db::Connection> c;
};

// pequena is filled with 10,000 DAVs and grande with 100,000; the bare connection and the product
// list both come from pequena.
struct Contexto {
    Loja pequena, grande;
    QList<counter::ItemLote> itens;  // 500 products in turn
    std::unique_ptr<BareConnection> bare;
    std::unique_ptr<BareStatement> consulta;
};
Contexto* ctx = nullptr;

// The batch the conversion hands the counter, its snapshot apart.
void BM_Lote(benchmark::State& state, int n) {
    // The first n of the 500 products: with n of 50, the batch is the first 50 of the same list.
    const QList<counter::ItemLote> itens = ctx->itens.mid(0, n);
    for (auto _ : state) {
        db::RecordSet lista(counter::camposLista());
        counter::ConsultasBalcao consultas(*ctx->pequena.c);
        const counter::BuscaProduto busca = consultas.buscaVenda();
        const counter::PlanoLote plano = counter::buscarLote(itens, busca, {});
        const counter::ResultadoLote r = counter::aplicarLote(lista, itens, plano, {});
        benchmark::DoNotOptimize(r.repreco.total);
    }
}

// The same look-ups as bare calls, each in its own transaction, as the layer runs them.
void BM_LoteCru(benchmark::State& state, int n) {
    // One transaction per code: begin, bind, open, read at most one row, close, commit. A code
    // with no row reads nothing but still pays the round trip.
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const QByteArray codigo = ctx->itens.at(i).codigo.toUtf8();
            Firebird::ITransaction* tra = ctx->bare->begin();
            ctx->consulta->setText(0, codigo);
            Firebird::IResultSet* cursor = ctx->consulta->open(tra);
            if (ctx->consulta->fetch(cursor)) {
                // Columns 2 and 3 are read through the same decoders the db benchmark uses.
                benchmark::DoNotOptimize(ctx->consulta->text(2));
                benchmark::DoNotOptimize(ctx->consulta->numeric4(3));
            }
            // The cursor is closed before its transaction is committed.
            cursor->close(ctx->bare->st());
            tra->commit(ctx->bare->st());
        }
    }
}

// One search as two statements over the same parameters; nome becomes part of the benchmark names.
struct Busca {
    const char* nome;
    QString tela;  // what the screen sends
    QString crua;  // the plain select of the same rows
    db::Params params;
};

// Dates are relative to clock::today(): quote searches cover the last 30 days, order searches the
// last 7.
QList<Busca> buscas() {
    const QDate hoje = clock::today();
    const QDate mes = hoje.addDays(-30);
    const QDate semana = hoje.addDays(-7);
    // One row per quote number, every other column collapsed with MAX. %1 takes an optional extra
    // condition, so orcamento_nome reads "where NOME starting with :PREFIXO and DATA_ORCAMENTO
    // between ...".
    const QString grupo = QStringLiteral(
        "select NUM_ORCA, MAX(DATA_ORCAMENTO) DATA_ORCAMENTO, MAX(VAL_TOTAL) VAL_TOTAL, MAX(CPF_CNPJ) CPF_CNPJ, "
        "MAX(NOME) NOME, MAX(USUARIO) USUARIO from ORCAMENTO where %1 DATA_ORCAMENTO between :DATAI and :DATAF and "
        "NUM_ORCA like :PARAM group by NUM_ORCA");
    // Orders are not grouped; %1 is filled the same way as above.
    const QString pedido = QStringLiteral(
        "select NUM_ORCA_P, HORA_VENDA, VAL_TOTAL, USUARIO, CPF_CNPJ_P, NOME from PEDIDO_ORCAMENTO where %1 "
        "DATA_PEDIDO between :DATAI and :DATAF and NUM_ORCA_P like :PARAM");
    // Four searches. Each screen procedure takes DATAI, DATAF and PARAM, and the name and seller
    // searches also take PARAM2.
    return {
        {"orcamento_data", QStringLiteral("select * from PROC_PESQ_ORCA_DATAA(:DATAI,:DATAF,:PARAM)"), grupo.arg(QString()),
         {{QStringLiteral("DATAI"), mes}, {QStringLiteral("DATAF"), hoje}, {QStringLiteral("PARAM"), QStringLiteral("B%")}}},
        {"orcamento_nome", QStringLiteral("select * from PROC_PESQ_ORCA_NOMEA(:DATAI,:DATAF,:PARAM,:PARAM2)"),
         grupo.arg(QStringLiteral("NOME starting with :PREFIXO and")),
         {{QStringLiteral("DATAI"), mes}, {QStringLiteral("DATAF"), hoje}, {QStringLiteral("PARAM"), QStringLiteral("B%")},
          {QStringLiteral("PARAM2"), QStringLiteral("JOSE CAR%")}}},
        {"pedido_data", QStringLiteral("select * from PROC_PESQ_PED_DATA(:DATAI,:DATAF,:PARAM)"), pedido.arg(QString()),
         {{QStringLiteral("DATAI"), semana}, {QStringLiteral("DATAF"), hoje}, {QStringLiteral("PARAM"), QStringLiteral("P%")}}},
        {"pedido_vendedor", QStringLiteral("select * from PROC_PESQ_PED_USUARIO(:DATAI,:DATAF,:PARAM,:PARAM2)"),
         pedido.arg(QStringLiteral("USUARIO starting with :PREFIXO and")),
         {{QStringLiteral("DATAI"), semana}, {QStringLiteral("DATAF"), hoje}, {QStringLiteral("PARAM"), QStringLiteral("P%")},
          {QStringLiteral("PARAM2"), QStringLiteral("VEND%")}}},
    };
}

// The screen side keeps its parameters as they are. The plain side renames PARAM2 to PREFIXO and
// drops its last character, so "VEND%" becomes "VEND"; PARAM keeps its "%" because the plain
// select still uses like.
db::Params semSufixo(const db::Params& p, bool crua) {
    if (!crua) return p;
    // The plain select takes the prefix itself; the procedure strips the trailing "%".
    db::Params r;
    for (const auto& [nome, valor] : p.items()) {
        if (nome == QLatin1String("PARAM2"))
            r.add(QStringLiteral("PREFIXO"), valor.toString().chopped(1));
        else
            r.add(nome, valor);
    }
    return r;
}

// Parameters are prepared once, outside the timed loop. Each iteration fills a fresh record set on
// the chosen store's connection, with the screen text or the plain text depending on crua.
void BM_Busca(benchmark::State& state, Loja* loja, Busca b, bool crua) {
    const db::Params p = semSufixo(b.params, crua);
    for (auto _ : state) {
        db::RecordSet rs;
        loja->c->queryInto(rs, crua ? b.crua : b.tela, p);
        benchmark::DoNotOptimize(rs.recordCount());
    }
}

// Replaces the store with a fresh temporary one, opens it embedded and runs the generator's script
// for n DAVs. The fill time is printed, not benchmarked, and it happens in main before any
// benchmark runs.
void encher(Loja& l, int n) {
    l.store = std::make_unique<test::TempStore>();
    l.c = std::make_unique<db::Connection>(l.store->embeddedOptions());
    l.c->open();
    QElapsedTimer t;
    t.start();
    l.c->executeRaw(geradorDavs(n));
    std::printf("%d DAVs in %.1f s\n", n, t.elapsed() / 1000.0);
}

void imprimirRazoes(const RatioReporter& r) {
    // Looks up the median times by registered name; a missing benchmark yields figures the checks
    // below treat as absent.
    auto us = [&](const std::string& nome) { return r.timesOf(nome); };
    std::printf("\nRatios (medians; real time, and in brackets the CPU time of this thread)\n");
    // These names must match the ones main registers: BM_Lote/50, BM_Lote/500 and BM_LoteCru/500.
    const auto l500 = us("BM_Lote/500"), c500 = us("BM_LoteCru/500"), l50 = us("BM_Lote/50");
    // Each ratio line is printed only when both of its figures are positive; the targets are
    // shown, never enforced.
    if (l500.real > 0 && c500.real > 0)
        std::printf("  500-item batch / 500 bare look-ups: %.2fx (%.2fx)   [target <= 2x]\n", l500.real / c500.real,
                    l500.cpu / c500.cpu);
    if (l500.real > 0 && l50.real > 0)
        std::printf("  500-item batch / 50-item batch: %.2fx (%.2fx)   [target <= 12x]\n", l500.real / l50.real,
                    l500.cpu / l50.cpu);
    // Calls buscas() again only to get the same four names main registered with.
    for (const Busca& b : buscas()) {
        const std::string n = b.nome;
        const auto t10 = us("BM_Tela_" + n + "/10000"), c10 = us("BM_Crua_" + n + "/10000");
        const auto t100 = us("BM_Tela_" + n + "/100000"), c100 = us("BM_Crua_" + n + "/100000");
        if (t100.real > 0 && c100.real > 0)
            std::printf("  %-16s screen / bare on 100,000: %.2fx (%.2fx)   [target <= 1.5x]\n", n.c_str(),
                        t100.real / c100.real, t100.cpu / c100.cpu);
        if (t100.real > 0 && t10.real > 0)
            std::printf("  %-16s screen 100,000 / 10,000: %.2fx (%.2fx)   [target <= 2x]\n", n.c_str(),
                        t100.real / t10.real, t100.cpu / t10.cpu);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<char*> args;
    orvia::bench::initializeWithDefaults(argc, argv, args);

    Contexto c;
    // Both stores are filled before anything is timed; the 100,000-DAV fill usually dominates
    // start-up.
    encher(c.pequena, 10000);
    encher(c.grande, 100000);
    // The first 500 active products with non-blank units; the barcode becomes the item code, and
    // every item has quantity 2.
    const db::RecordSet produtos = c.pequena.c->query(QStringLiteral(
        "select first 500 CODBARRAS from PRODUTOS p where STATUS = 'ATIVO' and trim(coalesce(UNIDADES, '')) <> '' "
        "order by CODIGO"));
    for (int i = 0; i < produtos.recordCount(); ++i) {
        counter::ItemLote item;
        item.codigo = produtos.value(i, 0).toString().trimmed();
        item.quantidade = Decimal(2, 0);
        c.itens << item;
    }
    // Both batch benchmarks index items up to 499, so a smaller demo store ends the run here with
    // status 1.
    if (c.itens.size() < 500) {
        std::fprintf(stderr, "the demo store has too few products (%lld)\n", static_cast<long long>(c.itens.size()));
        return 1;
    }
    c.bare = std::make_unique<BareConnection>(c.pequena.store->embeddedOptions());
    // The bare side calls the same look-up procedure the batch uses, with its single input left as
    // a placeholder.
    c.consulta = std::make_unique<BareStatement>(*c.bare, "select * from PROC_ESTOQUE_PDV6_A2B(?)");
    ctx = &c;

    // The batch runs with 50 and 500 items, the bare look-ups only with 500, which are the three
    // names imprimirRazoes reads.
    for (int n : {50, 500}) {
        const std::string sufixo = "/" + std::to_string(n);
        benchmark::RegisterBenchmark(("BM_Lote" + sufixo).c_str(), BM_Lote, n)->Unit(benchmark::kMicrosecond);
        if (n == 500)
            benchmark::RegisterBenchmark(("BM_LoteCru" + sufixo).c_str(), BM_LoteCru, n)->Unit(benchmark::kMicrosecond);
    }
    // Four searches, two stores and two sides make 16 benchmarks, named like
    // BM_Tela_pedido_data/100000.
    for (const Busca& b : buscas()) {
        for (auto [loja, tamanho] : {std::pair{&c.pequena, 10000}, std::pair{&c.grande, 100000}}) {
            const std::string sufixo = std::string(b.nome) + "/" + std::to_string(tamanho);
            benchmark::RegisterBenchmark(("BM_Tela_" + sufixo).c_str(), BM_Busca, loja, b, false)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("BM_Crua_" + sufixo).c_str(), BM_Busca, loja, b, true)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    imprimirRazoes(reporter);
    // The statement is released before the bare connection it was prepared on.
    c.consulta.reset();
    c.bare.reset();
    benchmark::Shutdown();
    return 0;
}
