// How the counter's product look-up grows with the register: PROC_ESTOQUE_PDV6_A2B with a barcode, an internal
// number and a manufacturer's reference, each drawn at random from the products that exist, on a register of
// 10,000 products and one of 1,000,000. Every way in is an index, so the large register should cost little more
// than the small one (the target is at most 1.5x); the run ends with that growth per key. Reported, never checked.
// Through the local server when ORVIA_FB_PASSWORD is set, embedded otherwise.
#include "db/Connection.h"
#include "db/Schema.h"

#include <benchmark/benchmark.h>
#include "BareFirebird.h"
#include "RatioReporter.h"
#include <firebird/Interface.h>
#include <ibase.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Firebird;
using orvia::bench::fbMessage;
using orvia::bench::giveToServerAccount;
using orvia::bench::master;
using orvia::bench::setForcedWrites;
using orvia::db::Connection;
using orvia::db::ConnectOptions;
using orvia::db::DbError;
using orvia::db::RecordSet;
using orvia::db::Statement;

// The secondary indexes of PRODUTOS: rebuilt once after the load instead of kept row by row.
const char* const kIndices[] = {"IX_PRODUTOS_DESCRICAO", "IX_PRODUTOS_COD_FABLICANTE", "IX_PRODUTOS_MARCA",
                                "IX_PRODUTOS_LOCALIZACAO", "IX_PRODUTOS_CNPJ"};

// Products drawn from the row number. Barcodes and references follow a multiplicative hash of it (a bijection on
// 32 bits), so neither index is filled in the order of the rows; every reference is unique.
QString geradorProdutos(int n) {
    return QStringLiteral(R"(EXECUTE BLOCK AS
    DECLARE I INTEGER = 1;
    DECLARE N INTEGER = %1;
    DECLARE H BIGINT;
    DECLARE PRECO NUMERIC(18,4);
BEGIN
    WHILE (I <= N) DO
    BEGIN
        H = MOD(I * 2654435761, 4294967296);
        PRECO = 5 + MOD(H / 7, 50000) / 100.00;
        INSERT INTO PRODUTOS (CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, UNIDADES, LOCALIZACAO,
                              LOCALIZACAO2, ESTOQUE, CUSTO, PRECO, PRECO_PRAZO, PRECO_ATACADO, QUANT_ATACADO,
                              FAR_COD_MEDIC, ARTIGO, STATUS)
        VALUES (:I, '2' || LPAD(:H, 12, '0'),
                'PECA ' || MOD(:H / 11, 97) || ' MODELO ' || MOD(:H / 13, 1000), 'REF-' || :H,
                'MARCA ' || MOD(:H / 17, 40), 'LINHA ' || MOD(:H / 19, 30), 'PC',
                'A-' || LPAD(MOD(:H / 23, 100), 2, '0'), 'DEPOSITO RUA ' || MOD(:H / 29, 12),
                MOD(:H / 31, 120), ROUND(:PRECO * 0.6, 2), :PRECO, ROUND(:PRECO * 1.05, 2), 0, 0,
                IIF(MOD(:I, 500) = 0, 'IBAMA ' || :I, NULL), IIF(MOD(:I, 3) = 0, 'A', NULL),
                IIF(MOD(:I, 100) = 0, 'INATIVO', 'ATIVO'));
        I = I + 1;
    END
END)")
        .arg(n);
}

// A store database at the latest schema with `n` generated products and nothing else.
void buildDatabase(const QString& path, int n) {
    QElapsedTimer t;
    t.start();
    ConnectOptions o;
    o.database = path;
    Connection::createDatabase(o);
    setForcedWrites(path, false);  // synchronous writes would make the load wait at every commit
    Connection c(o);
    orvia::db::schema::upgrade(c);
    for (const char* ix : kIndices) c.executeRaw(QStringLiteral("ALTER INDEX %1 INACTIVE").arg(QLatin1String(ix)));
    c.executeRaw(geradorProdutos(n));
    for (const char* ix : kIndices) c.executeRaw(QStringLiteral("ALTER INDEX %1 ACTIVE").arg(QLatin1String(ix)));
    // Fresh statistics, as a store database that has lived with its indexes has them.
    const RecordSet indices = c.query(QStringLiteral(
        "SELECT TRIM(RDB$INDEX_NAME) AS NOME FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'PRODUTOS'"));
    for (int i = 0; i < indices.recordCount(); ++i)
        c.executeRaw(QStringLiteral("SET STATISTICS INDEX ") + indices.value(i, 0).toString());
    c.close();
    std::printf("%d products in %.1f s\n", n, t.elapsed() / 1000.0);
    std::fflush(stdout);
}

struct Chave {
    QString texto;  // as typed at the counter
    int codigo;     // the product it must find
};

enum Tipo { Barras, Codigo, Referencia };
const char* const kTipos[] = {"barcode", "code", "reference"};

// One register: its connection, the look-up prepared once, and keys of products picked at random.
struct Cadastro {
    std::string nome;  // "server/10000"
    int produtos = 0;
    ConnectOptions options;
    std::unique_ptr<Connection> conexao;
    std::unique_ptr<Statement> busca;
    std::vector<Chave> chaves[3];
};

const int kChaves = 2000;

void abrir(Cadastro& c) {
    c.conexao = std::make_unique<Connection>(c.options);
    c.conexao->open();
    c.busca = std::make_unique<Statement>(*c.conexao, QStringLiteral("select  * from PROC_ESTOQUE_PDV6_A2B(:param)"));
    Statement produto(*c.conexao,
                      QStringLiteral("SELECT CODIGO, CODBARRAS, COD_FABLICANTE FROM PRODUTOS WHERE CODIGO = :C"));
    std::mt19937 sorteio(20240611);
    std::uniform_int_distribution<int> qualquer(1, c.produtos);
    for (int i = 0; i < kChaves; ++i) {
        const RecordSet p = produto.query({{QStringLiteral("C"), qualquer(sorteio)}});
        if (p.recordCount() != 1) throw DbError(QStringLiteral("produto sorteado ausente"));
        const int codigo = p.value(0, 0).toInt();
        c.chaves[Barras].push_back({p.value(0, 1).toString(), codigo});
        c.chaves[Codigo].push_back({QString::number(codigo), codigo});
        c.chaves[Referencia].push_back({p.value(0, 2).toString(), codigo});
    }
    // Every key must find its own product before anything is timed.
    for (const auto& lista : c.chaves) {
        for (const Chave& k : lista) {
            const RecordSet rs = c.busca->query({{QStringLiteral("param"), k.texto}});
            if (rs.recordCount() != 1 || rs.value(0, QStringLiteral("CODIGO")).toInt() != k.codigo)
                throw DbError(QStringLiteral("a chave %1 não encontrou o produto %2").arg(k.texto).arg(k.codigo));
        }
    }
}

// ---- benchmarks ---------------------------------------------------------------------------------------

void registrar(Cadastro* c) {
    for (int tipo = 0; tipo < 3; ++tipo) {
        const std::vector<Chave>* chaves = &c->chaves[tipo];
        benchmark::RegisterBenchmark((c->nome + "/" + kTipos[tipo]).c_str(), [c, chaves](benchmark::State& state) {
            try {
                size_t i = 0;
                for (auto _ : state) {
                    const Chave& k = (*chaves)[i++ % chaves->size()];
                    const RecordSet rs = c->busca->query({{QStringLiteral("param"), k.texto}});
                    if (rs.recordCount() != 1) {
                        state.SkipWithError("product not found");
                        break;
                    }
                }
            } catch (const DbError& e) {
                state.SkipWithError(e.what());
            }
        })->Unit(benchmark::kMicrosecond)->UseRealTime();
    }
}

using orvia::bench::RatioReporter;

void printGrowth(const RatioReporter& reporter, const Cadastro& pequeno, const Cadastro& grande) {
    std::printf("\n%-28s %11s %11s %8s %7s %10s %10s %8s\n", "growth (1M/10k products)", "10k (us)", "1M (us)",
                "growth", "target", "10k cpu", "1M cpu", "growth");
    for (int tipo = 0; tipo < 3; ++tipo) {
        const auto a = reporter.timesOf(pequeno.nome + "/" + kTipos[tipo]);
        const auto b = reporter.timesOf(grande.nome + "/" + kTipos[tipo]);
        if (a.real <= 0 || b.real < 0 || a.cpu <= 0) continue;
        const double growth = b.real / a.real;
        const std::string name = pequeno.nome.substr(0, pequeno.nome.find('/')) + "/" + kTipos[tipo];
        std::printf("%-28s %11.1f %11.1f %7.2fx %6.1fx %10.1f %10.1f %7.2fx%s\n", name.c_str(), a.real, b.real, growth,
                    1.5, a.cpu, b.cpu, b.cpu / a.cpu, growth > 1.5 ? "  above target" : "");
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    orvia::bench::initializeWithDefaults(argc, argv, args);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    orvia::bench::PastasDeBancos pastas;
    Cadastro cadastros[2];
    if (!orvia::bench::prepararCadastros(pastas, cadastros, "look-ups", kChaves, buildDatabase, abrir)) return 1;
    for (Cadastro& c : cadastros) registrar(&c);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printGrowth(reporter, cadastros[0], cadastros[1]);
    for (Cadastro& c : cadastros) {
        c.busca.reset();
        c.conexao.reset();
    }
    return 0;
}
