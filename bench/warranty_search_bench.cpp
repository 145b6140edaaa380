// The warranty search by "Doc/Pedido" on a store with 100,000 warranty documents: what the screen sends (the
// header of the number, then the open lines of that header, both read whole through the db layer into the screen's
// record sets) against the same two statements through Firebird's bare interface, in the same run (target 1.5x).
// Reported, never checked. Through the local server when ORVIA_FB_PASSWORD is set, embedded otherwise.
#include "db/Connection.h"
#include "db/Schema.h"
#include "services/Garantias.h"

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

// Passes of the generator. Each writes one header and two item lines, so 100,000 headers and
// 200,000 lines.
constexpr int kDocumentos = 100000;

// The volume script's documents: two open lines each, a service line in every fifth.
QString gerador() {
    return QStringLiteral(R"(EXECUTE BLOCK AS
    DECLARE I INTEGER = 1;
    DECLARE G INTEGER;
    DECLARE D DATE;
BEGIN
    WHILE (I <= %1) DO
    BEGIN
        G = 1000000 + I;
        D = DATEADD(-(10 + MOD(I * 7, 700)) DAY TO CURRENT_DATE);
        INSERT INTO GARANTIA_FORNECEDOR (COD_GAR, CPF_CNPJ, NOME, DATA, DOC, DATA_REMESSA, USUARIO, LOJA, STATUS)
        VALUES (:G, '121', 'CLIENTE VOLUME ' || MOD(:I * 13, 5000), :D, 'G' || LPAD(9000000 + :I, 7, '0'), :D,
                'VOL' || MOD(:I, 40), '002', 'N');
        INSERT INTO GARANTIA_FORNECEDOR_ITEM (COD_ITEM, COD_GAR_I, DATA, CODBARRAS, COD_FABLICA, QUANTIDADE, CUSTO,
                                              DESCRICAO, STATUS, LOJA, UNIDADES, ICMS)
        VALUES (2 * :G - 1000000, :G, :D, '789895400001' || MOD(:I, 9), 'REF-' || MOD(:I, 997), 1 + MOD(:I, 3),
                10 + MOD(:I, 90), 'PECA EM GARANTIA ' || MOD(:I, 997), 'N', '002', 'PC', 18);
        INSERT INTO GARANTIA_FORNECEDOR_ITEM (COD_ITEM, COD_GAR_I, DATA, CODBARRAS, QUANTIDADE, CUSTO, DESCRICAO,
                                              STATUS, LOJA, UNIDADES)
        VALUES (2 * :G - 999999, :G, :D, IIF(MOD(:I, 5) = 0, 'S' || (1 + MOD(:I, 11)), '789895400002' || MOD(:I, 9)),
                1, 25, 'SERVICO OU PECA', 'N', '002', 'UN');
        I = I + 1;
    END
END)")
        .arg(kDocumentos);
}

// The DOC written by pass I = 54321, so header 1054321 with its two lines; the layer benchmark
// checks for exactly that.
const QByteArray kDoc = QByteArrayLiteral("G9054321");

// The store and both bare statements, shared by pointer with the two benchmarks; it lives in main
// until after they run.
struct Loja {
    orvia::db::ConnectOptions options;
    std::unique_ptr<orvia::db::Connection> conexao;
    std::unique_ptr<BareConnection> bare;
    std::unique_ptr<BareStatement> cabecalhos;
    std::unique_ptr<BareStatement> itens;
};

void registrar(Loja* l) {
    benchmark::RegisterBenchmark("warranty search/layer", [l](benchmark::State& state) {
        // One search object serves the whole run. buscar fills its headers, and lerItens reads the
        // lines of the COD_GAR taken from header row 0.
        orvia::services::PesquisaGarantia p;
        // The date is taken once, before the loop, so every iteration asks the same question.
        const QDate hoje = QDate::currentDate();
        for (auto _ : state) {
            const int n = p.buscar(*l->conexao, QString::fromLatin1(kDoc), hoje);
            // Lines are read only when a header came back; with none, itens stays 0.
            const int itens = n ? p.lerItens(*l->conexao, p.cabecalhos().value(0, QStringLiteral("COD_GAR")).toInt()) : 0;
            benchmark::DoNotOptimize(itens);
            // Any result other than one header with two lines marks the benchmark as failed with
            // this message.
            if (n != 1 || itens != 2) state.SkipWithError("documento não encontrado");
        }
    })->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("warranty search/bare", [l](benchmark::State& state) {
        const QDate hoje = QDate::currentDate();
        try {
            for (auto _ : state) {
                // One read-only transaction carries both selects and is committed after both
                // cursors close.
                ITransaction* tra = l->bare->beginReadOnly();
                // The header procedure gets today twice, then the document number and "03", bound
                // in this order on every iteration.
                l->cabecalhos->setDate(0, hoje);
                l->cabecalhos->setDate(1, hoje);
                l->cabecalhos->setText(2, kDoc);
                l->cabecalhos->setText(3, QByteArrayLiteral("03"));
                IResultSet* c = l->cabecalhos->open(tra);
                // Holds the code of the last header fetched. With no header it stays 0, and the
                // line select still runs with it.
                ISC_LONG cod = 0;
                while (l->cabecalhos->fetch(c)) {
                    cod = l->cabecalhos->int32(0);
                    // Each row's values are read out, not only fetched.
                    benchmark::DoNotOptimize(l->cabecalhos->text(2));
                }
                c->close(l->bare->st());
                // The line procedure gets "N" and the header code.
                l->itens->setText(0, QByteArrayLiteral("N"));
                l->itens->setInt(1, cod);
                IResultSet* i = l->itens->open(tra);
                int linhas = 0;
                while (l->itens->fetch(i)) {
                    benchmark::DoNotOptimize(l->itens->text(5));
                    benchmark::DoNotOptimize(l->itens->numeric4(7));
                    ++linhas;
                }
                i->close(l->bare->st());
                tra->commit(l->bare->st());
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
    if (!pastas.servidor()) std::fprintf(stderr, "ORVIA_FB_PASSWORD is not set: the search runs embedded\n");
    Loja loja;
    try {
        const QString arquivo = pastas.caminho(QStringLiteral("garantias.fdb"));
        orvia::db::ConnectOptions o;
        o.database = arquivo;
        orvia::db::schema::createStoreDatabase(o, false);
        {
            orvia::db::Connection c(o);
            QElapsedTimer t;
            t.start();
            c.executeRaw(gerador());
            // Index statistics are recomputed after the load, before the timed connections open.
            c.executeRaw(QStringLiteral("SET STATISTICS INDEX IX_GARANTIA_FORNECEDOR_DOC"));
            c.executeRaw(QStringLiteral("SET STATISTICS INDEX IX_GARANTIA_ITEM_GAR"));
            std::printf("%d warranty documents in %.1f s\n", kDocumentos, t.elapsed() / 1000.0);
        }
        orvia::bench::setForcedWrites(arquivo, true);
        // The timed connections use the options from pastas.opcoes, so the layer and the bare
        // statements go the same way.
        loja.options = pastas.opcoes(arquivo);
        loja.conexao = std::make_unique<orvia::db::Connection>(loja.options);
        loja.conexao->open();
        loja.bare = std::make_unique<BareConnection>(loja.options);
        loja.cabecalhos = std::make_unique<BareStatement>(*loja.bare,
                                                          "select * from FILTRO_GARANTIA_GERAL(?, ?, ?, ?)");
        // Text parameters are set to go as varying, before any setText in the loop.
        loja.cabecalhos->textInputsAsVarying();
        loja.itens = std::make_unique<BareStatement>(*loja.bare, "select * from FILTRO_GARANT_ITBAIXA(?, ?)");
        loja.itens->textInputsAsVarying();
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
    const auto bare = reporter.timesOf("warranty search/bare");
    const auto layer = reporter.timesOf("warranty search/layer");
    // Printed only when both times are positive; a real ratio over 1.5 adds "above target".
    if (bare.real > 0 && layer.real > 0)
        std::printf("\nratio layer/bare (warranty search, 100,000 documents): real %.2fx  cpu %.2fx  target 1.5x%s\n",
                    layer.real / bare.real, layer.cpu / bare.cpu, layer.real / bare.real > 1.5 ? "  above target" : "");
    // Statements go before the bare connection they were built on; the layer connection goes last.
    loja.itens.reset();
    loja.cabecalhos.reset();
    loja.bare.reset();
    loja.conexao.reset();
    return 0;
}
