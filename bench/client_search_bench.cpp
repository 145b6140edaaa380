// What the client search costs over the bare query, and how it grows with the register: the search the screen
// runs for its first screenful (procedure, first page, record set) against a plain select on CLIENTES that returns
// the same rows through the same connection, on a register of 20,000 and one of 200,000 clients. The run ends with
// the ratio search/bare of each pair and the growth of each side from the small register to the large one. The
// figures are reported, never checked.
#include "clients/ClientSearch.h"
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

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Firebird;
using orvia::bench::master;
using orvia::bench::fbMessage;
using orvia::bench::giveToServerAccount;
using orvia::bench::setForcedWrites;
using orvia::clients::ChavePesquisa;
using orvia::clients::PesquisaClientes;
using orvia::db::Connection;
using orvia::db::ConnectOptions;
using orvia::db::DbError;
using orvia::db::Params;
using orvia::db::RecordSet;

// The columns the search procedures return, in their order, so both sides read the same row.
const char* const kColunas =
    "CPF_CNPJ_CLI, NOME, FANTASIA, TELEFONE, CB_BLOQUEADO, CB_INATIVO, ENDERECO, CIDADE, ESTADO, CEP, BAIRRO, RG, "
    "IE, INSC_MUNI, NUMERO, CR_SALDO, CR_ULTIMA_COMPRA, COMPLEMENTO, CODIGOCLI";
// The digits of a stored CPF/CNPJ, written as the index on them is.
const char* const kDigitosCpf = "REPLACE(REPLACE(REPLACE(REPLACE(CPF_CNPJ_CLI, '.', ''), '-', ''), '/', ''), ' ', '')";

// Clients drawn from the row number: 4 in 5 people (a quarter of their CPFs written with punctuation, a third
// without a nickname), 1 in 5 firms; names from common first names and surnames, so a first name matches about one
// client in 37 and a full name a handful on the large register.
QString geradorClientes(int n) {
    return QStringLiteral(R"(EXECUTE BLOCK AS
    DECLARE I INTEGER = 1;
    DECLARE N INTEGER = %1;
    DECLARE H BIGINT;
    DECLARE PRIMEIROS VARCHAR(300);
    DECLARE SOBRENOMES VARCHAR(400);
    DECLARE RAMOS VARCHAR(160);
    DECLARE S1 VARCHAR(10);
    DECLARE S2 VARCHAR(10);
    DECLARE DOC VARCHAR(18);
    DECLARE NOME VARCHAR(40);
    DECLARE FANTASIA VARCHAR(40);
    DECLARE DDD VARCHAR(2);
BEGIN
    PRIMEIROS =
        'JOSÉ      JOÃO      ANTÔNIO   FRANCISCO CARLOS    PAULO     PEDRO     LUCAS     ' ||
        'LUIZ      MARCOS    MARIA     ANA       FRANCISCA ANTÔNIA   ADRIANA   JULIANA   ' ||
        'MÁRCIA    FERNANDA  PATRÍCIA  ALINE     SANDRA    CAMILA    AMANDA    BRUNA     ' ||
        'JÉSSICA   LETÍCIA   JÚLIA     LUCIANA   SÉRGIO    FÁBIO     ';
    SOBRENOMES =
        'SILVA     SANTOS    OLIVEIRA  SOUZA     RODRIGUES FERREIRA  ALVES     PEREIRA   ' ||
        'LIMA      GOMES     COSTA     RIBEIRO   MARTINS   CARVALHO  ALMEIDA   LOPES     ' ||
        'SOARES    FERNANDES VIEIRA    BARBOSA   ROCHA     DIAS      NASCIMENTOANDRADE   ' ||
        'MOREIRA   NUNES     MARQUES   MACHADO   MENDES    FREITAS   CARDOSO   RAMOS     ' ||
        'GONÇALVES SANTANA   TEIXEIRA  ARAÚJO    PINTO     CORREIA   CAVALCANTIMONTEIRO  ';
    RAMOS =
        'AUTO PEÇAS      OFICINA MECÂNICATRANSPORTES     AUTO CENTER     MECÂNICA        ' ||
        'COMERCIAL       FUNILARIA       RETÍFICA        AUTO ELÉTRICA   LOCADORA        ';
    WHILE (I <= N) DO
    BEGIN
        H = MOD(I * 2654435761, 4294967296);
        S1 = TRIM(SUBSTRING(SOBRENOMES FROM MOD(H / 7, 40) * 10 + 1 FOR 10));
        S2 = TRIM(SUBSTRING(SOBRENOMES FROM MOD(H / 311, 40) * 10 + 1 FOR 10));
        DDD = 11 + MOD(H / 13, 89);
        IF (MOD(I, 5) = 0) THEN
        BEGIN
            DOC = LPAD(MOD(I * 7919 + 10000000, 100000000), 8, '0') || '0001' || LPAD(MOD(H, 100), 2, '0');
            FANTASIA = TRIM(SUBSTRING(RAMOS FROM MOD(H / 17, 10) * 16 + 1 FOR 16)) || ' ' || S1;
            NOME = FANTASIA || ' LTDA';
        END
        ELSE
        BEGIN
            DOC = LPAD(MOD(I * 7919 + 100000000, 1000000000), 9, '0') || LPAD(MOD(H, 100), 2, '0');
            IF (MOD(I, 4) = 1) THEN
                DOC = SUBSTRING(DOC FROM 1 FOR 3) || '.' || SUBSTRING(DOC FROM 4 FOR 3) || '.'
                    || SUBSTRING(DOC FROM 7 FOR 3) || '-' || SUBSTRING(DOC FROM 10 FOR 2);
            NOME = TRIM(SUBSTRING(PRIMEIROS FROM MOD(H / 3, 30) * 10 + 1 FOR 10));
            FANTASIA = IIF(MOD(I, 3) = 0, NULL, NOME || ' ' || S2);
            NOME = NOME || ' ' || S1 || ' ' || S2;
        END
        INSERT INTO CLIENTES (CODIGOCLI, CPF_CNPJ_CLI, CB_PESSOA, NOME, FANTASIA, RG, ENDERECO, NUMERO, BAIRRO, CIDADE,
                              CEP, ESTADO, TELEFONE, CELULAR, CB_BLOQUEADO, CB_INATIVO, CR_SALDO, CR_ULTIMA_COMPRA)
        VALUES (2000000 + :I, :DOC, IIF(MOD(:I, 5) = 0, 'J', 'F'), :NOME, :FANTASIA,
                LPAD(MOD(:H, 100000000), 9, '0'), 'RUA ' || :S2, 1 + MOD(:H / 29, 3000), 'CENTRO', 'CAMPINAS',
                LPAD(MOD(:H / 31, 100000), 5, '0') || '-000',
                'SP', '(' || :DDD || ')3' || LPAD(MOD(:H / 37, 1000), 3, '0') || '-' || LPAD(MOD(:I, 10000), 4, '0'),
                '(' || :DDD || ')9' || LPAD(MOD(:H / 41, 10000), 4, '0') || '-' || LPAD(MOD(:H / 43, 10000), 4, '0'),
                IIF(MOD(:H / 47, 50) = 0, 'S', 'N'), 'N', MOD(:H / 53, 100000) / 100.00,
                TIMESTAMP '2024-01-01 08:00:00' + MOD(:H / 59, 700));
        I = I + 1;
    END
END)")
        .arg(n);
}

// A store database at the latest schema with `n` generated clients and nothing else.
void buildDatabase(const QString& path, int n) {
    QElapsedTimer t;
    t.start();
    ConnectOptions o;
    o.database = path;
    Connection::createDatabase(o);
    setForcedWrites(path, false);  // synchronous writes would make the load wait at every commit
    Connection c(o);
    orvia::db::schema::upgrade(c);
    c.executeRaw(geradorClientes(n));
    // One name no generated client has: a search with exactly one row on either register.
    c.execute(QStringLiteral("INSERT INTO CLIENTES (CODIGOCLI, CPF_CNPJ_CLI, CB_PESSOA, NOME) "
                             "VALUES (1999999, '00000000191', 'F', :NOME)"),
              {{QStringLiteral("NOME"), QStringLiteral("BENEDITA QUARESMA DE ARRUDA")}});
    // Fresh statistics, as a store database that has lived with its indexes has them.
    const RecordSet indices = c.query(QStringLiteral(
        "SELECT TRIM(RDB$INDEX_NAME) AS NOME FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'CLIENTES'"));
    for (int i = 0; i < indices.recordCount(); ++i)
        c.executeRaw(QStringLiteral("SET STATISTICS INDEX ") + indices.value(i, 0).toString());
    c.close();
    std::printf("%d clients in %.1f s\n", n, t.elapsed() / 1000.0);
    std::fflush(stdout);
}

// ---- what is searched ---------------------------------------------------------------------------------

struct Busca {
    std::string nome;
    ChavePesquisa chave;
    QString texto;  // as typed in the search field
    QString bare;   // the plain select returning the same first page
    Params params;
};

// One register: its connection, and the searches with texts read from its own rows.
struct Cadastro {
    std::string nome;  // "embedded/20000"
    int clientes = 0;
    ConnectOptions options;
    std::unique_ptr<Connection> conexao;
    std::unique_ptr<PesquisaClientes> pesquisa;
    std::vector<Busca> buscas;
};

const int kPagina = PesquisaClientes::kPagina;

void abrir(Cadastro& c) {
    c.conexao = std::make_unique<Connection>(c.options);
    c.conexao->open();
    c.pesquisa = std::make_unique<PesquisaClientes>(*c.conexao);
    // A client in the middle of the register stored with a bare CPF, and a firm.
    const int meio = c.clientes / 2 + 2;  // not a multiple of 5 (a person), and meio % 4 != 1 (no punctuation)
    const QString cpf = c.conexao->queryRow(QStringLiteral("SELECT CPF_CNPJ_CLI FROM CLIENTES WHERE CODIGOCLI = :C"),
                                            {{QStringLiteral("C"), 2000000 + meio}})
                            .value(QStringLiteral("CPF_CNPJ_CLI"))
                            .toString();
    const orvia::db::Row firma = c.conexao->queryRow(
        QStringLiteral("SELECT CPF_CNPJ_CLI FROM CLIENTES WHERE CODIGOCLI = :C"),
        {{QStringLiteral("C"), 2000000 + meio + 3}});
    const QString cnpj = firma.value(QStringLiteral("CPF_CNPJ_CLI")).toString();
    if (cpf.size() != 11 || cnpj.size() != 14) throw DbError(QStringLiteral("cadastro gerado fora do esperado"));

    const QString porNome = QStringLiteral("SELECT FIRST %1 %2 FROM CLIENTES WHERE NOME STARTING WITH :P ORDER BY NOME")
                                .arg(kPagina)
                                .arg(QString::fromLatin1(kColunas));
    const QString porCpf = QStringLiteral("SELECT FIRST %1 %2 FROM CLIENTES WHERE %3 STARTING WITH :P ORDER BY %3")
                               .arg(kPagina)
                               .arg(QString::fromLatin1(kColunas), QString::fromLatin1(kDigitosCpf));
    const auto busca = [&](const char* nome, ChavePesquisa chave, const QString& texto, const QString& bare,
                           const QString& valor) {
        c.buscas.push_back({nome, chave, texto, bare, Params{{QStringLiteral("P"), valor}}});
    };
    // A first name: thousands of clients on the large register, one screenful read.
    busca("nome_prefixo", ChavePesquisa::Nome, QStringLiteral("MARIA"), porNome, QStringLiteral("MARIA"));
    // A name only one client has.
    busca("nome_unico", ChavePesquisa::Nome, QStringLiteral("BENEDITA QUARESMA"), porNome,
          QStringLiteral("BENEDITA QUARESMA"));
    busca("cpf", ChavePesquisa::CpfCnpj, cpf, porCpf, cpf);
    const QString cnpjPontuado = cnpj.left(2) + QLatin1Char('.') + cnpj.mid(2, 3) + QLatin1Char('.') + cnpj.mid(5, 3) +
                                 QLatin1Char('/') + cnpj.mid(8, 4) + QLatin1Char('-') + cnpj.mid(12);
    busca("cnpj_pontuado", ChavePesquisa::CpfCnpj, cnpjPontuado, porCpf, cnpj);

    // Both sides must read the same rows before anything is timed.
    for (Busca& b : c.buscas) {
        const int n = c.pesquisa->pesquisar(b.chave, b.texto);
        const RecordSet bare = c.conexao->query(b.bare, b.params);
        bool iguais = n == bare.recordCount() && n > 0;
        for (int i = 0; iguais && i < n; ++i)
            iguais = c.pesquisa->linhas().value(i, QStringLiteral("CODIGOCLI")).toInt64() ==
                     bare.value(i, QStringLiteral("CODIGOCLI")).toInt64();
        std::printf("%s/%s: %d rows%s\n", c.nome.c_str(), b.nome.c_str(), n, iguais ? "" : "  (NOT THE SAME ROWS)");
        if (!iguais) throw DbError(QStringLiteral("a pesquisa e a consulta direta não leem as mesmas linhas"));
    }
    std::fflush(stdout);
}

// ---- benchmarks ---------------------------------------------------------------------------------------

template <typename Body>
void guarded(benchmark::State& state, Body&& body) {
    try {
        body();
    } catch (const DbError& e) {
        state.SkipWithError(e.what());
    }
}

void registrar(Cadastro* c) {
    for (const Busca& b : c->buscas) {
        const Busca* busca = &b;
        const std::string base = c->nome + "/" + b.nome + "/";
        benchmark::RegisterBenchmark((base + "search").c_str(), [c, busca](benchmark::State& state) {
            guarded(state, [&] {
                for (auto _ : state) benchmark::DoNotOptimize(c->pesquisa->pesquisar(busca->chave, busca->texto));
            });
        })->Unit(benchmark::kMicrosecond)->UseRealTime();
        benchmark::RegisterBenchmark((base + "bare").c_str(), [c, busca](benchmark::State& state) {
            guarded(state, [&] {
                for (auto _ : state) {
                    const RecordSet rs = c->conexao->query(busca->bare, busca->params);
                    benchmark::DoNotOptimize(rs.recordCount());
                }
            });
        })->Unit(benchmark::kMicrosecond)->UseRealTime();
    }
    // Not a pair: every client whose name begins with the first name, read whole as a search without pages would.
    benchmark::RegisterBenchmark((c->nome + "/nome_prefixo/all_rows").c_str(), [c](benchmark::State& state) {
        guarded(state, [&] {
            for (auto _ : state) {
                const RecordSet rs = c->conexao->query(QStringLiteral("SELECT * FROM PESQUISA_CLIENTES5(:PARAM)"),
                                                       {{QStringLiteral("PARAM"), QStringLiteral("MARIA%")}});
                benchmark::DoNotOptimize(rs.recordCount());
            }
        });
    })->Unit(benchmark::kMicrosecond)->UseRealTime();
}

// ---- ratios ---------------------------------------------------------------------------------------------

using orvia::bench::RatioReporter;

// Targets: the search within 1.5x the bare query; the search at most 2x slower on ten times the clients.
void printRatios(const RatioReporter& reporter, const std::vector<std::pair<Cadastro*, Cadastro*>>& modos) {
    std::printf("\n%-36s %11s %11s %8s %7s %10s %10s %8s\n", "search/bare", "search (us)", "bare (us)", "ratio",
                "target", "search cpu", "bare cpu", "ratio");
    for (const auto& [pequeno, grande] : modos) {
        for (const Cadastro* c : {pequeno, grande}) {
            for (const Busca& b : c->buscas) {
                const std::string base = c->nome + "/" + b.nome + "/";
                const auto s = reporter.timesOf(base + "search");
                const auto r = reporter.timesOf(base + "bare");
                if (s.real < 0 || r.real <= 0 || r.cpu <= 0) continue;
                const double ratio = s.real / r.real;
                std::printf("%-36s %11.1f %11.1f %7.2fx %6.1fx %10.1f %10.1f %7.2fx%s\n", (base + "search").c_str(),
                            s.real, r.real, ratio, 1.5, s.cpu, r.cpu, s.cpu / r.cpu,
                            ratio > 1.5 ? "  above target" : "");
            }
        }
        std::printf("\n%-36s %11s %11s %8s %7s %10s %10s\n", "growth (large/small register)", "small (us)",
                    "large (us)", "growth", "target", "bare small", "bare large");
        for (const Busca& b : pequeno->buscas) {
            const auto s1 = reporter.timesOf(pequeno->nome + "/" + b.nome + "/search");
            const auto s2 = reporter.timesOf(grande->nome + "/" + b.nome + "/search");
            const auto r1 = reporter.timesOf(pequeno->nome + "/" + b.nome + "/bare");
            const auto r2 = reporter.timesOf(grande->nome + "/" + b.nome + "/bare");
            if (s1.real <= 0 || s2.real < 0) continue;
            const double growth = s2.real / s1.real;
            const std::string name = pequeno->nome.substr(0, pequeno->nome.find('/')) + "/" + b.nome + "/search";
            std::printf("%-36s %11.1f %11.1f %7.2fx %6.1fx %10.1f %10.1f%s\n", name.c_str(), s1.real, s2.real, growth,
                        2.0, r1.real, r2.real, growth > 2.0 ? "  above target" : "");
        }
        const auto todos = reporter.timesOf(grande->nome + "/nome_prefixo/all_rows");
        const auto pagina = reporter.timesOf(grande->nome + "/nome_prefixo/search");
        if (todos.real > 0 && pagina.real > 0)
            std::printf("%s: first page %.1f us, every row %.1f us (%.0fx)\n", grande->nome.c_str(), pagina.real,
                        todos.real, todos.real / pagina.real);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    orvia::bench::initializeWithDefaults(argc, argv, args);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    QTemporaryDir embeddedDir;
    QTemporaryDir serverDir;
    if (!embeddedDir.isValid() || !serverDir.isValid()) {
        std::fprintf(stderr, "no temporary folder: %s\n", qPrintable(embeddedDir.errorString()));
        return 1;
    }

    const int tamanhos[] = {20000, 200000};
    std::vector<std::unique_ptr<Cadastro>> cadastros;
    std::vector<std::pair<Cadastro*, Cadastro*>> modos;
    try {
        for (int n : tamanhos) {
            auto c = std::make_unique<Cadastro>();
            c->nome = "embedded/" + std::to_string(n);
            c->clientes = n;
            c->options.database = embeddedDir.filePath(QStringLiteral("clientes%1.fdb").arg(n));
            buildDatabase(c->options.database, n);
            cadastros.push_back(std::move(c));
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "building the databases: %s\n", e.what());
        return 1;
    } catch (const FbException& e) {
        std::fprintf(stderr, "building the databases: %s\n", fbMessage(e).c_str());
        return 1;
    }

    // The server and an embedded attachment cannot share a file: the server gets copies.
    const QString password = qEnvironmentVariable("ORVIA_FB_PASSWORD");
    if (password.isEmpty()) {
        std::fprintf(stderr, "ORVIA_FB_PASSWORD is not set: server benchmarks skipped\n");
    } else {
        for (int i = 0; i < 2; ++i) {
            auto c = std::make_unique<Cadastro>();
            c->nome = "server/" + std::to_string(tamanhos[i]);
            c->clientes = tamanhos[i];
            const QString copia = serverDir.filePath(QFileInfo(cadastros[i]->options.database).fileName());
            QFile::copy(cadastros[i]->options.database, copia);
            giveToServerAccount(copia);
            c->options.database = QStringLiteral("localhost:") + copia;
            c->options.password = password;
            cadastros.push_back(std::move(c));
        }
    }

    for (size_t i = 0; i < cadastros.size(); ++i) {
        try {
            abrir(*cadastros[i]);
        } catch (const DbError& e) {
            std::fprintf(stderr, "%s: %s\n", cadastros[i]->nome.c_str(), e.what());
            if (i < 2) return 1;
            std::fprintf(stderr, "server benchmarks skipped\n");
            cadastros.resize(2);
            break;
        }
    }
    for (size_t i = 0; i + 1 < cadastros.size(); i += 2) modos.emplace_back(cadastros[i].get(), cadastros[i + 1].get());
    for (auto& c : cadastros) registrar(c.get());

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printRatios(reporter, modos);
    for (auto& c : cadastros) {
        c->pesquisa.reset();
        c->conexao.reset();
    }
    return 0;
}
