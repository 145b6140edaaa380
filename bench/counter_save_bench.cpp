// What saving a 100-item cash order costs through the counter's save (numbering, header, items, one transaction)
// against the same procedure calls made through Firebird's bare interface in one transaction, with every statement
// prepared once beforehand, in the same run. Through the local server when ORVIA_FB_PASSWORD is set, embedded
// otherwise. The ratio is reported, never checked.
#include "core/Clock.h"
#include "counter/GravacaoDav.h"
#include "counter/ListaDav.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "support/DbFixture.h"

#include "BareFirebird.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace orvia;
using orvia::bench::BareConnection;
using orvia::bench::BareStatement;
using orvia::bench::RatioReporter;
namespace campo = orvia::counter::campo;

constexpr int kItens = 100;

// Everything both benchmarks share, built once by main before anything is registered; both
// benchmarks reuse the same order data and list on every iteration.
struct Contexto {
    // Layer connection that gravarPedido saves through.
    std::unique_ptr<db::Connection> camada;
    // A second, separate connection to the same database, used only by the bare side.
    std::unique_ptr<BareConnection> bare;
    // Statements prepared once in main; each iteration only binds and executes them, so preparing
    // is never timed.
    std::unique_ptr<BareStatement> numero, cabecalho, item;
    // The order's item list, in the field layout camposLista gives, filled in main with up to
    // kItens products.
    db::RecordSet lista{counter::camposLista()};
    counter::DadosDav dav;
};
// Set by main only after every member of the Contexto is built; the benchmark functions
// dereference it without a check.
Contexto* ctx = nullptr;

// A value bound the way the layer binds it: numbers as NUMERIC(18,4), texts as variable text.
void ligar(BareStatement& s, unsigned i, const db::Value& v) {
    // A null goes in as SQL null whatever the value's type, before the type is looked at.
    if (v.isNull()) return s.setNull(i);
    switch (v.type()) {
    // Narrowed to a 32-bit ISC_LONG by the cast.
    case db::FieldType::Integer: return s.setInt(i, static_cast<ISC_LONG>(v.toInt64()));
    case db::FieldType::Decimal:
    // Decimal and Double both travel as a 64-bit count of ten-thousandths: 1234.56 becomes
    // 12345600 units at scale 4.
    case db::FieldType::Double: return s.setInt64(i, v.toDecimal(4).rescaled(4).units());
    case db::FieldType::Date: return s.setDate(i, v.toDate());
    // Every other type, text included, is bound as its string form in UTF-8.
    default: return s.setText(i, v.toString().toUtf8());
    }
}

// Each iteration saves a whole new cash order from the same header data and list. The database
// grows by one order per iteration, as it does on the bare side.
void BM_GravarPedidoCamada(benchmark::State& state) {
    counter::Pagamento p;
    p.forma = counter::FormaPagamento::Dinheiro;
    for (auto _ : state) benchmark::DoNotOptimize(counter::gravarPedido(*ctx->camada, ctx->dav, ctx->lista, p));
}

// Repeats the layer's work by hand in one transaction per order: the numbering procedure, the
// header call, one item call per list row, then commit.
void BM_GravarPedidoCru(benchmark::State& state) {
    const counter::DadosDav& d = ctx->dav;
    const db::RecordSet& l = ctx->lista;
    for (auto _ : state) {
        Firebird::ITransaction* tra = ctx->bare->begin();
        // The numbering procedure takes no inputs; its first output, read as int32, feeds
        // numeroDav with the 'P' prefix.
        ctx->numero->execute(tra);
        const QString numero = counter::numeroDav(u'P', ctx->numero->int32(0));
        const db::Value cab[] = {d.total, d.tipoDesc, d.vendedor, d.cpfCnpj, numero, d.desconto, d.total, d.desconto,
                                 QStringLiteral("IP") + d.ipEstacao, d.nome.left(50), QStringLiteral("Dinheiro"),
                                 db::Value(), d.codigoDesconto, d.numOrcaAnterior, db::Value()};
        // The 15 must match both the array above and the placeholders prepared in main; changing
        // one means changing all three.
        for (unsigned i = 0; i < 15; ++i) ligar(*ctx->cabecalho, i, cab[i]);
        ctx->cabecalho->execute(tra);
        // One procedure call per list row, so a full list makes 100 item calls in the same
        // transaction.
        for (int r = 0; r < l.recordCount(); ++r) {
            // The 31 item values, in PROC_INSERE_ORC_3C's parameter order. Soma goes through
            // double into a Decimal of scale 2, and ligar then binds it at scale 4: 25.9 becomes
            // 25.90, then 259000 units.
            const db::Value item[] = {
                l.value(r, campo::Codigo), l.value(r, campo::Descricao), l.value(r, campo::CodBarras),
                l.value(r, campo::PRECO), l.value(r, campo::QUANTIDADE),
                Decimal::fromDouble(l.value(r, campo::Soma).toDouble(), 2), d.total, d.tipoDesc, d.vendedor,
                d.cpfCnpj, numero, d.oficina, d.desconto, d.total, d.loja, d.nome.left(50),
                l.value(r, campo::COD_FABLICANTE), l.value(r, campo::LOCALIZACAO), l.value(r, campo::I_ACR_DESC),
                l.value(r, campo::I_TIPO_ACR_DESC), d.desconto, d.desconto, d.mensagem, db::Value(),
                l.value(r, campo::COD_DESC), l.value(r, campo::CUSTO), l.value(r, campo::PRECO1), db::Value(),
                l.value(r, campo::UNIDADES), db::Value(), l.value(r, campo::SERIE_GNF)};
            // 31 must agree with the array above and with the placeholders of the item statement.
            for (unsigned i = 0; i < 31; ++i) ligar(*ctx->item, i, item[i]);
            ctx->item->execute(tra);
        }
        tra->commit(ctx->bare->st());
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<char*> args;
    orvia::bench::initializeWithDefaults(argc, argv, args);

    test::TempStore store;
    // A non-empty password selects the local server; an empty or unset one selects embedded.
    const bool servidor = !qEnvironmentVariable("ORVIA_FB_PASSWORD").isEmpty();
    const db::ConnectOptions o = servidor ? store.serverOptions() : store.embeddedOptions();
    std::printf("database: %s (%s)\n", qPrintable(o.database), servidor ? "local server" : "embedded");
    Contexto c;
    c.camada = std::make_unique<db::Connection>(o);
    // Priced products, taken in code order, seed the list; "first 100" and kItens cap it at the
    // same count.
    const db::RecordSet produtos = c.camada->query(QStringLiteral(
        "select first 100 CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, LOCALIZACAO, UNIDADES, PRECO, CUSTO "
        "from PRODUTOS where PRECO > 0 order by CODIGO"));
    // Stops early when the store has fewer priced products; the printed ratio then reports the
    // smaller recordCount.
    for (int r = 0; r < produtos.recordCount() && r < kItens; ++r) {
        c.lista.append();
        c.lista.setFieldValue(QStringLiteral("Codigo"), produtos.value(r, 0));
        // Barcode and units are stored trimmed, unlike the other product columns.
        c.lista.setFieldValue(QStringLiteral("CodBarras"), produtos.value(r, 1).toString().trimmed());
        c.lista.setFieldValue(QStringLiteral("Descricao"), produtos.value(r, 2));
        c.lista.setFieldValue(QStringLiteral("COD_FABLICANTE"), produtos.value(r, 3));
        c.lista.setFieldValue(QStringLiteral("LOCALIZACAO"), produtos.value(r, 4));
        c.lista.setFieldValue(QStringLiteral("UNIDADES"), produtos.value(r, 5).toString().trimmed());
        // Quantity 2.0000 (20000 units at scale 4); Soma is twice the price to match, so a price
        // of 12.50 gives 25.0.
        c.lista.setFieldValue(QStringLiteral("QUANTIDADE"), Decimal(20000, 4));
        c.lista.setFieldValue(QStringLiteral("PRECO"), produtos.value(r, 6));
        c.lista.setFieldValue(QStringLiteral("PRECO1"), produtos.value(r, 6));
        c.lista.setFieldValue(QStringLiteral("CUSTO"), produtos.value(r, 7));
        c.lista.setFieldValue(QStringLiteral("Soma"), 2 * produtos.value(r, 6).toDouble());
        // LINHA numbers the rows from 1.
        c.lista.setFieldValue(QStringLiteral("LINHA"), r + 1);
        c.lista.post();
    }
    // Decimal(123456, 2) is 1234.56. These header fields stay fixed for every iteration of both
    // benchmarks.
    c.dav.total = Decimal(123456, 2);
    c.dav.tipoDesc = QStringLiteral("$");
    c.dav.vendedor = c.dav.usuarioLogado = QStringLiteral("VENDEDOR");
    c.dav.cpfCnpj = QStringLiteral("31874592691");
    c.dav.nome = QStringLiteral("JOSE CARLOS DA SILVA");
    c.dav.loja = QStringLiteral("002");
    c.dav.ipEstacao = QStringLiteral("10.0.0.7");
    c.dav.codigoDesconto = c.dav.numOrcaAnterior = QStringLiteral("0");

    // Opened with the same options as the layer connection, so both sides write to the same
    // database.
    c.bare = std::make_unique<BareConnection>(o);
    c.numero = std::make_unique<BareStatement>(*c.bare, "execute procedure INSERECODCUPOM_2");
    c.cabecalho = std::make_unique<BareStatement>(
        *c.bare, "execute procedure PROC_INSERE_PED3(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    c.item = std::make_unique<BareStatement>(
        *c.bare, "execute procedure PROC_INSERE_ORC_3C(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                 "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Only the header and item statements take text inputs; the numbering statement has none to
    // convert.
    for (BareStatement* s : {c.cabecalho.get(), c.item.get()}) s->textInputsAsVarying();
    ctx = &c;

    benchmark::RegisterBenchmark("BM_GravarPedidoCamada", BM_GravarPedidoCamada)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_GravarPedidoCru", BM_GravarPedidoCru)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the strings given to RegisterBenchmark exactly, or the ratio line is
    // not printed.
    const auto camada = reporter.timesOf("BM_GravarPedidoCamada");
    const auto cru = reporter.timesOf("BM_GravarPedidoCru");
    // Printed only when both medians are positive. The target is shown next to the ratio and never
    // enforced.
    if (camada.real > 0 && cru.real > 0)
        std::printf("\nSaving a %d-item order / the same calls through the bare interface: %.2fx (CPU of this thread "
                    "%.2fx)   [target <= 1.5x]\n",
                    c.lista.recordCount(), camada.real / cru.real, camada.cpu / cru.cpu);
    // The statements are released before the bare connection they were prepared on; the layer
    // connection lives until the Contexto goes out of scope.
    c.item.reset();
    c.cabecalho.reset();
    c.numero.reset();
    c.bare.reset();
    benchmark::Shutdown();
    return 0;
}
