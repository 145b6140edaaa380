// What saving one invoice line costs through the invoice record's save (the line computed, written, and the header
// totals recomputed and written, in one transaction) against the same statements through Firebird's bare interface
// in one transaction, each prepared once beforehand, in the same run. Through the local server when
// ORVIA_FB_PASSWORD is set, embedded otherwise. The ratio is reported, never checked.
#include "invoices/saida/NotasSaida.h"
#include "support/DbFixture.h"

#include "BareFirebird.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

using namespace orvia;
using orvia::bench::BareConnection;
using orvia::bench::BareStatement;
using orvia::bench::RatioReporter;

// Holds the state that main and the benchmark functions share through ctx. There is one layer
// connection and one bare connection, both opened with the same options. The five bare statements
// are prepared once on the bare connection.
struct Contexto {
    std::unique_ptr<db::Connection> camada;
    std::unique_ptr<notas::GravacaoNota> gravacao;
    std::unique_ptr<BareConnection> bare;
    std::unique_ptr<BareStatement> cab, itens, servicos, item, totais;
    int nota = 0;
    notas::Registro linha;       // the line as the layer saves it
    notas::Registro cabecalho;   // the header totals as the layer writes them
};
// Stays null until main has prepared every statement. It is set before any benchmark is
// registered, so the loops never see it null.
Contexto* ctx = nullptr;

// Binds one value to parameter i. A null sets a null. An integer is narrowed to ISC_LONG. A
// decimal or double is passed as an int64 at scale 4, so 12.5 becomes 125000. A date is bound as a
// date. Any other value is bound as UTF-8 text.
void ligar(BareStatement& s, unsigned i, const db::Value& v) {
    if (v.isNull()) return s.setNull(i);
    switch (v.type()) {
    case db::FieldType::Integer: return s.setInt(i, static_cast<ISC_LONG>(v.toInt64()));
    case db::FieldType::Decimal:
    case db::FieldType::Double: return s.setInt64(i, v.toDecimal(4).rescaled(4).units());
    case db::FieldType::Date: return s.setDate(i, v.toDate());
    default: return s.setText(i, v.toString().toUtf8());
    }
}

// Opens a cursor, fetches and discards every row, then closes the cursor. This makes the bare path
// read each select to its end within the given transaction.
void lerTudo(BareStatement& s, Firebird::ITransaction* tra) {
    Firebird::IResultSet* cursor = s.open(tra);
    while (s.fetch(cursor)) {
    }
    cursor->close(ctx->bare->st());
}

// Saves a copy of the stored line. The quantity alternates between 2 (i even) and 3 (i odd), so
// consecutive saves write different values.
void BM_GravarLinhaCamada(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        notas::Registro l = ctx->linha;
        l["I_QTDE"] = Decimal(2 + (i++ % 2), 0);
        benchmark::DoNotOptimize(ctx->gravacao->gravarItem(ctx->nota, l));
    }
}

// In one transaction per iteration: read the header, the items and the services by note number,
// update the line, update the header totals, then commit.
void BM_GravarLinhaCru(benchmark::State& state) {
    const QStringList& ci = notas::colunasItem();
    const QStringList& ct = notas::colunasTotais();
    for (auto _ : state) {
        Firebird::ITransaction* tra = ctx->bare->begin();
        for (BareStatement* s : {ctx->cab.get(), ctx->itens.get(), ctx->servicos.get()}) {
            ligar(*s, 0, ctx->nota);
            lerTudo(*s, tra);
        }
        unsigned k = 0;
        // Parameters are bound in the order of colunasItem, then I_COD_ITEM, then the note. This
        // matches the update text built from listaSet in main.
        for (const QString& c : ci) ligar(*ctx->item, k++, ctx->linha.value(c));
        ligar(*ctx->item, k++, ctx->linha.value("I_COD_ITEM"));
        ligar(*ctx->item, k++, ctx->nota);
        ctx->item->execute(tra);
        k = 0;
        for (const QString& c : ct) ligar(*ctx->totais, k++, ctx->cabecalho.value(c));
        ligar(*ctx->totais, k++, ctx->nota);
        ctx->totais->execute(tra);
        tra->commit(ctx->bare->st());
    }
}

// Joins the columns as "X = ?, Y = ?", keeping the list's order. The positional binding above
// relies on that order.
QByteArray listaSet(const QStringList& cols) {
    QStringList p;
    for (const QString& c : cols) p << c + QStringLiteral(" = ?");
    return p.join(QStringLiteral(", ")).toUtf8();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<char*> args;
    orvia::bench::initializeWithDefaults(argc, argv, args);

    test::TempStore store;
    // A non-empty ORVIA_FB_PASSWORD selects the local server; otherwise the store is opened
    // embedded.
    const bool servidor = !qEnvironmentVariable("ORVIA_FB_PASSWORD").isEmpty();
    const db::ConnectOptions o = servidor ? store.serverOptions() : store.embeddedOptions();
    std::printf("database: %s (%s)\n", qPrintable(o.database), servidor ? "local server" : "embedded");
    Contexto c;
    c.camada = std::make_unique<db::Connection>(o);
    c.gravacao = std::make_unique<notas::GravacaoNota>(*c.camada);
    c.gravacao->loja = QStringLiteral("001");
    c.gravacao->usuario = QStringLiteral("GERENTE");
    // Note 121 must exist in the fixture store, since its first line is taken below.
    c.nota = c.camada->queryRow(QStringLiteral("select N_COD_NOTA from N_NOTAFISCAL where N_NUM = 121")).value("N_COD_NOTA").toInt();
    c.linha = notas::lerItens(*c.camada, c.nota).first();
    // One untimed save runs before the header is read. This way cabecalho holds the totals as the
    // layer writes them, and the bare update writes those same values.
    c.gravacao->gravarItem(c.nota, c.linha);
    c.cabecalho = notas::lerCabecalho(*c.camada, c.nota);

    c.bare = std::make_unique<BareConnection>(o);
    c.cab = std::make_unique<BareStatement>(*c.bare, "select * from N_NOTAFISCAL where N_COD_NOTA = ?");
    c.itens = std::make_unique<BareStatement>(
        *c.bare, "select * from N_ITENS_NOTA where I_N_COD_NOTA = ? order by I_ORDEM, I_COD_ITEM");
    c.servicos = std::make_unique<BareStatement>(
        *c.bare, "select * from N_SERVICO_NOTA where S_N_COD_NOTA = ? order by S_COD_SERVICO");
    const QByteArray item = "update N_ITENS_NOTA set " + listaSet(notas::colunasItem()) +
                            " where I_COD_ITEM = ? and I_N_COD_NOTA = ?";
    c.item = std::make_unique<BareStatement>(*c.bare, item.constData());
    const QByteArray totais = "update N_NOTAFISCAL set " + listaSet(notas::colunasTotais()) + " where N_COD_NOTA = ?";
    c.totais = std::make_unique<BareStatement>(*c.bare, totais.constData());
    for (BareStatement* s : {c.item.get(), c.totais.get()}) s->textInputsAsVarying();
    // Set only after every statement above is prepared, so the benchmarks find it complete.
    ctx = &c;

    benchmark::RegisterBenchmark("BM_GravarLinhaCamada", BM_GravarLinhaCamada)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_GravarLinhaCru", BM_GravarLinhaCru)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto camada = reporter.timesOf("BM_GravarLinhaCamada");
    const auto cru = reporter.timesOf("BM_GravarLinhaCru");
    if (camada.real > 0 && cru.real > 0)
        std::printf("\nSaving an invoice line with the header totals / the same statements through the bare interface: "
                    "%.2fx (CPU of this thread %.2fx)   [target <= 1.5x]\n",
                    camada.real / cru.real, camada.cpu / cru.cpu);
    // The statements are released before the bare connection they were prepared on.
    for (auto* s : {&c.cab, &c.itens, &c.servicos, &c.item, &c.totais}) s->reset();
    c.bare.reset();
    benchmark::Shutdown();
    return 0;
}
