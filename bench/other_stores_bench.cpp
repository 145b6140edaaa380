// Sending to another store and asking every store for its stock, in the same run as their baselines:
// - a 100-item DAV exported as an order (with two duplicata instalments) and a 100-item head-office quote, each
//   against the same procedure calls through Firebird's bare interface in one transaction, every statement
//   prepared once;
// - the stock-by-branch walk over three stores (one with a large register) against each store asked alone.
// Through the local server (the stores are other databases there); needs ORVIA_FB_PASSWORD. Ratios are reported,
// never checked.
#include "core/Clock.h"
#include "core/Settings.h"
#include "counter/GravacaoDav.h"
#include "counter/ListaDav.h"
#include "core/Paths.h"
#include "db/ConexaoFilial.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "orders/EnvioLojas.h"
#include "products/EstoqueFiliais.h"
#include "support/DbFixture.h"

#include "BareFirebird.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace orvia;
using orvia::bench::BareConnection;
using orvia::bench::BareStatement;
using orvia::bench::RatioReporter;
namespace campo = orvia::counter::campo;

// Caps the number of product rows read into the DAV and the list.
constexpr int kItens = 100;
// The barcode asked of each store in the stock walk.
const QString kPastilha = QStringLiteral("7898954000015");

// Holds the state shared with the benchmark functions through ctx. The layer connection and the
// bare connection both open the target store. dav and parcelas feed the order export; lista and
// dados feed the head-office quote; lojas lists the three stores for the walk.
struct Contexto {
    std::unique_ptr<db::Connection> camada;
    std::unique_ptr<BareConnection> bare;
    std::unique_ptr<BareStatement> numeroP, numeroB, item3se, parcela, item3c, apaga, forma;
    db::RecordSet dav, parcelas;
    db::RecordSet lista{counter::camposLista()};
    counter::DadosDav dados;
    QList<db::LojaRede> lojas;
};
// Set in main once every statement is prepared, before anything is registered.
Contexto* ctx = nullptr;

// Works as in the save benchmark, plus timestamps. Decimals and doubles go as int64 units at scale
// 4, so 617.28 is bound as 6172800.
void ligar(BareStatement& s, unsigned i, const db::Value& v) {
    if (v.isNull()) return s.setNull(i);
    switch (v.type()) {
    case db::FieldType::Integer: return s.setInt(i, static_cast<ISC_LONG>(v.toInt64()));
    case db::FieldType::Decimal:
    case db::FieldType::Double: return s.setInt64(i, v.toDecimal(4).rescaled(4).units());
    case db::FieldType::Date: return s.setDate(i, v.toDate());
    case db::FieldType::Timestamp: return s.setTimestamp(i, v.toDateTime());
    default: return s.setText(i, v.toString().toUtf8());
    }
}

// Exports the prepared DAV to store "002" with origin "P0000012" through the layer on each
// iteration.
void BM_EnvioPedidoCamada(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(orders::enviarPedido(*ctx->camada, ctx->dav, ctx->parcelas,
                                                      {QStringLiteral("002"), QStringLiteral("P0000012")}));
}

// Runs everything in one transaction. INSERECODCUPOM_2 yields the counter, read from output column
// 0 and turned into a "P" number. Then one PROC_INSERE_ORC_3SE runs per DAV row and one
// INSERE_PARCELA_DP1 per instalment, followed by a commit.
void BM_EnvioPedidoCru(benchmark::State& state) {
    const db::RecordSet& d = ctx->dav;
    for (auto _ : state) {
        Firebird::ITransaction* tra = ctx->bare->begin();
        ctx->numeroP->execute(tra);
        const qint64 atual = ctx->numeroP->int32(0);
        const QString numero = counter::numeroDav(u'P', atual);
        for (int r = 0; r < d.recordCount(); ++r) {
            // The 25 values match the 25 placeholders of the prepared call: the literal NULL sits
            // between the 23rd and 24th placeholders, and empty db::Value entries bind nulls.
            const db::Value v[] = {d.value(r, QStringLiteral("CODIGO")), d.value(r, QStringLiteral("DESCRICAO")),
                                   d.value(r, QStringLiteral("CODBARRAS")), d.value(r, QStringLiteral("PRECO")),
                                   d.value(r, QStringLiteral("QUANTIDADE")), d.value(r, QStringLiteral("SOMA")),
                                   d.value(r, QStringLiteral("VAL")), db::Value(), d.value(r, QStringLiteral("USUARIO")),
                                   d.value(r, QStringLiteral("CPF_CNPJ")), numero, db::Value(), db::Value(), db::Value(),
                                   db::Value(), d.value(r, QStringLiteral("NOME")), db::Value(), db::Value(),
                                   db::Value(), db::Value(), db::Value(), db::Value(), db::Value(), db::Value(),
                                   db::Value()};
            for (unsigned i = 0; i < 25; ++i) ligar(*ctx->item3se, i, v[i]);
            ctx->item3se->execute(tra);
        }
        for (int p = 0; p < ctx->parcelas.recordCount(); ++p) {
            // The instalment columns are read as 0, 2, 1, 3: quantity label, value, due date,
            // type. These follow the field order set in main. The 12 values match the 12
            // placeholders of the call.
            const db::Value v[] = {atual, ctx->parcelas.value(p, 0), ctx->parcelas.value(p, 2),
                                   ctx->parcelas.value(p, 1), d.value(0, QStringLiteral("CPF_CNPJ")),
                                   d.value(0, QStringLiteral("USUARIO")), ctx->parcelas.value(p, 3), numero,
                                   QStringLiteral("Origem:P0000012"), QStringLiteral("002"),
                                   d.value(0, QStringLiteral("DATA_ORCAMENTO")), QDateTime::currentDateTime()};
            for (unsigned i = 0; i < 12; ++i) ligar(*ctx->parcela, i, v[i]);
            ctx->parcela->execute(tra);
        }
        tra->commit(ctx->bare->st());
    }
}

// Sends the head-office quote from dados and the list through the layer on each iteration.
void BM_OrcamentoMatrizCamada(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(orders::enviarOrcamentoMatriz(*ctx->camada, ctx->dados, ctx->lista));
}

// The "B" number is taken in a transaction of its own and committed before the item transaction
// begins. That second transaction deletes any rows with that number, inserts one
// PROC_INSERE_ORC_3C per list row, sets the payment terms on every row of the number, and commits.
void BM_OrcamentoMatrizCru(benchmark::State& state) {
    const counter::DadosDav& d = ctx->dados;
    const db::RecordSet& l = ctx->lista;
    for (auto _ : state) {
        Firebird::ITransaction* num = ctx->bare->begin();
        ctx->numeroB->execute(num);
        num->commit(ctx->bare->st());
        const QString numero = counter::numeroDav(u'B', ctx->numeroB->int32(0));
        Firebird::ITransaction* tra = ctx->bare->begin();
        ligar(*ctx->apaga, 0, numero);
        ctx->apaga->execute(tra);
        for (int r = 0; r < l.recordCount(); ++r) {
            // The 31 values match the 31 placeholders. Soma is read as a double and rounded to 2
            // places, so 2 × 12.345 gives 24.69.
            const db::Value item[] = {
                l.value(r, campo::Codigo), l.value(r, campo::Descricao), l.value(r, campo::CodBarras),
                l.value(r, campo::PRECO), l.value(r, campo::QUANTIDADE),
                Decimal::fromDouble(l.value(r, campo::Soma).toDouble(), 2), d.total, d.tipoDesc, d.usuarioLogado,
                d.cpfCnpj, numero, d.oficina, d.desconto, d.total, d.loja, d.nome,
                l.value(r, campo::COD_FABLICANTE), l.value(r, campo::LOCALIZACAO), l.value(r, campo::I_ACR_DESC),
                l.value(r, campo::I_TIPO_ACR_DESC), l.value(r, campo::I_VAL_ACR_DESC), d.desconto, d.mensagem,
                db::Value(), l.value(r, campo::COD_DESC), l.value(r, campo::CUSTO), l.value(r, campo::PRECO1),
                db::Value(), l.value(r, campo::UNIDADES), QStringLiteral("N"), l.value(r, campo::SERIE_GNF)};
            for (unsigned i = 0; i < 31; ++i) ligar(*ctx->item3c, i, item[i]);
            ctx->item3c->execute(tra);
        }
        ligar(*ctx->forma, 0, d.termosPagamento);
        ligar(*ctx->forma, 1, numero);
        ctx->forma->execute(tra);
        tra->commit(ctx->bare->st());
    }
}

// The walk: every store at once, each from its own thread, as the window does.
void BM_NivelFiliais(benchmark::State& state) {
    // r is sized before the threads start, so each thread writes only its own slot i. The threads
    // capture i by value, and all are joined before r is touched. Thread creation is inside the
    // timed loop.
    for (auto _ : state) {
        std::vector<products::RespostaLoja> r(ctx->lojas.size());
        std::vector<std::thread> t;
        for (int i = 0; i < ctx->lojas.size(); ++i)
            t.emplace_back([&r, i] { r[i] = products::consultarLoja(ctx->lojas[i], kPastilha, QStringLiteral("CX.Ini")); });
        for (std::thread& x : t) x.join();
        benchmark::DoNotOptimize(r);
    }
}

void BM_NivelUmaLoja(benchmark::State& state) {
    // range(0) picks the store by index 0 to 2. Index 2 is the store with the large register.
    const db::LojaRede& loja = ctx->lojas[static_cast<int>(state.range(0))];
    for (auto _ : state) benchmark::DoNotOptimize(products::consultarLoja(loja, kPastilha, QStringLiteral("CX.Ini")));
}

// Builds a field definition from a name, a type and a scale that defaults to 0.
db::FieldDef campoDef(const char* n, db::FieldType t, int scale = 0) {
    db::FieldDef f;
    f.name = QString::fromLatin1(n);
    f.type = t;
    f.scale = scale;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<char*> args;
    orvia::bench::initializeWithDefaults(argc, argv, args);
    // Without the password the run exits with status 1, because the stores live on the local
    // server.
    if (qEnvironmentVariable("ORVIA_FB_PASSWORD").isEmpty()) {
        std::fprintf(stderr, "ORVIA_FB_PASSWORD is needed: the stores are databases on the local server\n");
        return 1;
    }
    // The same password is also placed in ORVIA_DB_PASSWORD, before any store is opened.
    qputenv("ORVIA_DB_PASSWORD", qgetenv("ORVIA_FB_PASSWORD"));
    // The working and program folders both point at a temporary directory, which is removed when
    // trabalho goes out of scope at the end of main.
    QTemporaryDir trabalho;
    paths::setWorkingFolder(trabalho.path());
    paths::setProgramFolder(trabalho.path());

    // alvo is the target of the export and the quote. The other three stores are walked for stock.
    test::TempStore alvo, lojaA, lojaB, lojaGrande;
    const db::ConnectOptions o = alvo.serverOptions();
    // The test stores are built without forced writes already.
    for (test::TempStore* s : {&lojaA, &lojaB, &lojaGrande}) s->serverOptions();
    // The large register: 200,000 more products.
    {
        // This connection is scoped so it closes once the 200,000 rows are in. The barcodes are
        // "8" plus i padded to 12 digits, so i = 42 gives "8000000000042".
        db::Connection g(lojaGrande.serverOptions());
        g.open();
        g.executeRaw(QStringLiteral(
            "execute block as declare i integer = 0; begin while (i < 200000) do begin "
            "insert into PRODUTOS (CODBARRAS, DESCRICAO, PRECO, ESTOQUE) values "
            "('8' || lpad(cast(:i as varchar(12)), 12, '0'), 'PRODUTO ' || :i, 10, 1); i = i + 1; end end"));
        std::printf("large register filled\n");
    }
    Contexto c;
    for (test::TempStore* s : {&lojaA, &lojaB, &lojaGrande})
        c.lojas.append({QStringLiteral("00%1").arg(c.lojas.size() + 1), QStringLiteral("LOJA %1").arg(c.lojas.size() + 1),
                        QStringLiteral("127.0.0.1"), s->databasePath()});

    c.camada = std::make_unique<db::Connection>(o);
    c.camada->open();
    // Reads up to 100 products with a positive price. The loop below stops at whichever is fewer,
    // this count or kItens.
    const db::RecordSet produtos = c.camada->query(QStringLiteral(
        "select first 100 CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, LOCALIZACAO, UNIDADES, PRECO, CUSTO "
        "from PRODUTOS where PRECO > 0 order by CODIGO"));
    using T = db::FieldType;
    // The field order here must match the appendRow order below and the names read in
    // BM_EnvioPedidoCru.
    c.dav.setFields({campoDef("CODIGO", T::Integer), campoDef("CODBARRAS", T::Text), campoDef("DESCRICAO", T::Text),
                     campoDef("PRECO", T::Decimal, 4), campoDef("QUANTIDADE", T::Decimal, 4),
                     campoDef("SOMA", T::Decimal, 4), campoDef("VAL", T::Decimal, 4), campoDef("USUARIO", T::Text),
                     campoDef("CPF_CNPJ", T::Text), campoDef("NOME", T::Text), campoDef("DATA_ORCAMENTO", T::Date)});
    c.parcelas.setFields({campoDef("EX_QUANT_PARCELA", T::Text), campoDef("EX_DATA_VENCIMENTO", T::Date),
                          campoDef("EX_VALOR_PARCELA", T::Decimal, 4), campoDef("EX_TIPO", T::Text)});
    for (int r = 0; r < produtos.recordCount() && r < kItens; ++r) {
        // The price is read at 2 places. SOMA is price + price because the quantity is 2, and VAL
        // is a fixed 123456 units at scale 2.
        const Decimal preco = produtos.value(r, 6).toDecimal(2);
        c.dav.appendRow({produtos.value(r, 0), produtos.value(r, 1).toString().trimmed(), produtos.value(r, 2), preco,
                         Decimal(2, 0), preco + preco, Decimal(123456, 2), QStringLiteral("VENDEDOR"),
                         QStringLiteral("31874592691"), QStringLiteral("JOSE CARLOS DA SILVA"), QDate::currentDate()});
        // Each list row is appended, filled and posted in turn. QUANTIDADE is 20000 units at scale
        // 4, that is 2.0000, and Soma is stored as a double.
        c.lista.append();
        c.lista.setFieldValue(QStringLiteral("Codigo"), produtos.value(r, 0));
        c.lista.setFieldValue(QStringLiteral("CodBarras"), produtos.value(r, 1).toString().trimmed());
        c.lista.setFieldValue(QStringLiteral("Descricao"), produtos.value(r, 2));
        c.lista.setFieldValue(QStringLiteral("COD_FABLICANTE"), produtos.value(r, 3));
        c.lista.setFieldValue(QStringLiteral("LOCALIZACAO"), produtos.value(r, 4));
        c.lista.setFieldValue(QStringLiteral("UNIDADES"), produtos.value(r, 5).toString().trimmed());
        c.lista.setFieldValue(QStringLiteral("QUANTIDADE"), Decimal(20000, 4));
        c.lista.setFieldValue(QStringLiteral("PRECO"), produtos.value(r, 6));
        c.lista.setFieldValue(QStringLiteral("PRECO1"), produtos.value(r, 6));
        c.lista.setFieldValue(QStringLiteral("CUSTO"), produtos.value(r, 7));
        c.lista.setFieldValue(QStringLiteral("Soma"), 2 * produtos.value(r, 6).toDouble());
        c.lista.setFieldValue(QStringLiteral("LINHA"), r + 1);
        c.lista.post();
    }
    // Makes two duplicata instalments, "1 /2" and "2 /2", due in 30 and 60 days. Each is 61728
    // units at scale 2, and together they equal the 123456 total.
    for (int p = 0; p < 2; ++p)
        c.parcelas.appendRow({QStringLiteral("%1 /2").arg(p + 1), QDate::currentDate().addDays(30 * (p + 1)),
                              Decimal(61728, 2), QStringLiteral("Duplicata")});
    c.dados.total = Decimal(123456, 2);
    c.dados.tipoDesc = QStringLiteral("$");
    c.dados.vendedor = c.dados.usuarioLogado = QStringLiteral("VENDEDOR");
    c.dados.cpfCnpj = QStringLiteral("31874592691");
    c.dados.nome = QStringLiteral("JOSE CARLOS DA SILVA");
    c.dados.loja = QStringLiteral("002");
    c.dados.termosPagamento = QStringLiteral("30/60");

    // The bare connection opens the target store with the same options as the layer, and every
    // statement is prepared here, once.
    c.bare = std::make_unique<BareConnection>(o);
    c.numeroP = std::make_unique<BareStatement>(*c.bare, "execute procedure INSERECODCUPOM_2");
    c.numeroB = std::make_unique<BareStatement>(*c.bare, "execute procedure INSERECODCUPOM_3");
    c.item3se = std::make_unique<BareStatement>(
        *c.bare, "execute procedure PROC_INSERE_ORC_3SE(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                 "?, ?, ?, NULL, ?, ?)");
    c.parcela = std::make_unique<BareStatement>(
        *c.bare, "execute procedure INSERE_PARCELA_DP1(?, ?, ?, ?, 'S', ?, NULL, ?, ?, NULL, NULL, NULL, ?, ?, '', ?, "
                 "?, '', '0000', '0000', ?, '', '', '')");
    c.item3c = std::make_unique<BareStatement>(
        *c.bare, "execute procedure PROC_INSERE_ORC_3C(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                 "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    c.apaga = std::make_unique<BareStatement>(*c.bare, "delete from ORCAMENTO where NUM_ORCA = ?");
    c.forma = std::make_unique<BareStatement>(*c.bare, "update ORCAMENTO set I_FORMA_PAG = ? where NUM_ORCA = ?");
    // Called only on the five statements that take inputs; the two counter calls take none.
    for (BareStatement* s : {c.item3se.get(), c.parcela.get(), c.item3c.get(), c.apaga.get(), c.forma.get()})
        s->textInputsAsVarying();
    ctx = &c;

    benchmark::RegisterBenchmark("BM_EnvioPedidoCamada", BM_EnvioPedidoCamada)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_EnvioPedidoCru", BM_EnvioPedidoCru)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_OrcamentoMatrizCamada", BM_OrcamentoMatrizCamada)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_OrcamentoMatrizCru", BM_OrcamentoMatrizCru)->Unit(benchmark::kMillisecond);
    // Real time is used because the work runs on other threads, and the main thread's CPU time
    // would not see it.
    benchmark::RegisterBenchmark("BM_NivelFiliais", BM_NivelFiliais)->Unit(benchmark::kMillisecond)->UseRealTime();
    // One single-store run per store index, each measured in real time like the walk.
    for (int i = 0; i < 3; ++i)
        benchmark::RegisterBenchmark(("BM_NivelUmaLoja_" + std::to_string(i)).c_str(), BM_NivelUmaLoja)
            ->Arg(i)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Prints the layer/bare ratio when both runs have a positive time.
    const auto razao = [&](const char* a, const char* b, const char* texto) {
        const auto x = reporter.timesOf(a), y = reporter.timesOf(b);
        if (x.real > 0 && y.real > 0)
            std::printf("%s: %.2fx (CPU of this thread %.2fx)   [target <= 1.5x]\n", texto, x.real / y.real, x.cpu / y.cpu);
    };
    std::printf("\n");
    razao("BM_EnvioPedidoCamada", "BM_EnvioPedidoCru", "Order export, 100 items + 2 instalments / bare calls");
    razao("BM_OrcamentoMatrizCamada", "BM_OrcamentoMatrizCru", "Head-office quote, 100 items / bare calls");
    // Starts at -1, so if all three single-store results are missing the ratio is not printed.
    double lenta = -1;
    // The walk is compared with the slowest store alone, not with the sum of the three.
    for (int i = 0; i < 3; ++i) lenta = std::max(lenta, reporter.timesOf("BM_NivelUmaLoja_" + std::to_string(i)).real);
    const double todas = reporter.timesOf("BM_NivelFiliais").real;
    if (lenta > 0 && todas > 0)
        std::printf("Stock by branch, three stores at once / the slowest store alone: %.2fx   [target <= 1.5x]\n",
                    todas / lenta);
    // All seven statements are released before the bare connection they were prepared on.
    c.forma.reset();
    c.apaga.reset();
    c.item3c.reset();
    c.parcela.reset();
    c.item3se.reset();
    c.numeroB.reset();
    c.numeroP.reset();
    c.bare.reset();
    benchmark::Shutdown();
    return 0;
}
