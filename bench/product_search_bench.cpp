// The quick product search on registers of 10,000 and 1,000,000 products: the first page (50 rows) of
// PESQ_RAPIDA_ESTOQUE_P2 read through the layer exactly as the screen sends it, for each of the eleven keys (the code
// key by internal number and by barcode), a word from inside the description (and a common word), and a click on the
// "Preço " title of a word search with about 10,000 matches, each against the same rows asked by the best plain
// query through the bare interface. The run ends with three tables: layer/bare per key on the large register
// (target 1.5x), growth large/small per key (target 2x), and the word searches against the description prefix on
// the large register (target 10x). Reported, never checked. Through the local server when ORVIA_FB_PASSWORD is
// set, embedded otherwise.
//
// The registers are built once and kept (ORVIA_BENCH_REGISTERS, or "bench-registers" in the working folder); a
// later schema step is applied to a copy of the kept base, itself kept until a step's text changes.
//
// The description prefixes and the words are drawn so that each search fills its first page on both registers where
// the register allows it: a search that finds 1 row on the small register and 10 on the large one measures the rows,
// not the growth.
#include "db/Connection.h"
#include "db/Schema.h"
#include "products/PesquisaRapida.h"

#include <benchmark/benchmark.h>
#include "BareFirebird.h"
#include "RatioReporter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Firebird;
using orvia::bench::BareConnection;
using orvia::bench::BareStatement;
using orvia::bench::fbMessage;
using orvia::bench::giveToServerAccount;
using orvia::bench::setForcedWrites;
using orvia::db::Connection;
using orvia::db::ConnectOptions;
using orvia::db::DbError;
using orvia::db::RecordSet;
using orvia::products::Ordem;
using orvia::products::ParametrosPesquisa;
using orvia::products::PesquisaProdutos;

const char* const kIndices[] = {"IX_PRODUTOS_DESCRICAO",        "IX_PRODUTOS_COD_FABLICANTE",
                                "IX_PRODUTOS_MARCA",            "IX_PRODUTOS_LOCALIZACAO",
                                "IX_PRODUTOS_CNPJ",             "IX_PRODUTOS_PALAVRAS_PALAVRA",
                                "IX_PRODUTOS_PALAVRAS_CODBARRAS"};

// Products drawn from the row number through a multiplicative hash (a bijection on 32 bits), so no index fills in
// row order. A description is a part, a model and a product line: "PECA12 MODELO345 LINHA4567". The part begins
// the prefix searches (97 of them, about 100 products each on the small register). The inside-the-description
// search looks for a line (9,000 of them, about 110 products each on the large register; on the small one a
// line of 100, "LINHA45", begins about 110) and, as the common word, for a model (1,000 of them).
QString geradorProdutos(int n) {
    return QStringLiteral(R"(EXECUTE BLOCK AS
    DECLARE I INTEGER = 1;
    DECLARE N INTEGER = %1;
    DECLARE H BIGINT;
    DECLARE PRECO NUMERIC(18,4);
BEGIN
    WHILE (I <= 40) DO
    BEGIN
        INSERT INTO FORNECEDORES (CODIGO, NOME, CNPJ, CODIGO_ESTOQUE)
        VALUES (:I, 'FORNECEDOR ' || LPAD(:I, 2, '0') || ' LTDA', '11.111.111/0001-' || LPAD(:I, 2, '0'),
                'F' || LPAD(:I, 2, '0'));
        I = I + 1;
    END
    I = 1;
    WHILE (I <= N) DO
    BEGIN
        H = MOD(I * 2654435761, 4294967296);
        PRECO = 5 + MOD(H / 7, 50000) / 100.00;
        INSERT INTO PRODUTOS (CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE, MARCA, APLICACAO, UNIDADES, LOCALIZACAO,
                              ESTOQUE, CUSTO, PRECO, PRECOB, PRECOC, PRECO_PRAZO, CNPJ, INF_ADICIONAL,
                              INF_ADICIONAL2, STATUS)
        VALUES (:I, '2' || LPAD(:H, 12, '0'),
                'PECA' || MOD(:H / 11, 97) || ' MODELO' || MOD(:H / 13, 1000) || ' LINHA' || (1000 + MOD(:H / 17, 9000)),
                'REF-' || :H, 'MARCA ' || MOD(:H / 19, 40), 'APLIC ' || MOD(:H / 23, 30), 'PC',
                'A-' || LPAD(MOD(:H / 29, 100), 2, '0'), MOD(:H / 31, 120), ROUND(:PRECO * 0.6, 2), :PRECO,
                ROUND(:PRECO * 1.1, 2), ROUND(:PRECO * 1.2, 2), ROUND(:PRECO * 1.05, 2),
                '11.111.111/0001-' || LPAD(1 + MOD(:H / 37, 40), 2, '0'),
                'CAIXA COM ' || (1 + MOD(:H / 41, 50)) || ' UNIDADES',
                'GARANTIA ' || (1 + MOD(:H / 43, 30)) || ' MESES',
                IIF(MOD(:I, 100) = 0, 'INATIVO', 'ATIVO'));
        I = I + 1;
    END
END)")
        .arg(n);
}

// A register of a million products takes long to build, so each is built once and kept: the base at a fixed schema
// step (generator and early steps), and beside it a copy brought up to the program's latest steps, rebuilt from the
// base only when a later step's text changes. The folder is ORVIA_BENCH_REGISTERS, or "bench-registers" in the
// working folder; delete it to start over.
const int kPassoBase = 15;
const char* const kVersaoGerador = "g2";

QString pastaCadastros() {
    QString d = qEnvironmentVariable("ORVIA_BENCH_REGISTERS");
    if (d.isEmpty()) d = QDir::current().filePath(QStringLiteral("bench-registers"));
    QDir().mkpath(d);
    return d;
}

void aplicarBase(Connection& c) {
    c.executeRaw(QStringLiteral("CREATE TABLE VERSAO_ESQUEMA (VERSAO INTEGER NOT NULL PRIMARY KEY, "
                                "SCRIPT VARCHAR(100), APLICADO_EM TIMESTAMP DEFAULT CURRENT_TIMESTAMP)"));
    for (const orvia::db::schema::Script& s : orvia::db::schema::scripts(QStringLiteral("schema"))) {
        if (s.number > kPassoBase) break;
        orvia::db::schema::runScript(c, s);
        c.execute(QStringLiteral("insert into VERSAO_ESQUEMA (VERSAO, SCRIPT) values (:V, :S)"),
                  {{QStringLiteral("V"), s.number}, {QStringLiteral("S"), s.name}});
    }
}

// The text of the steps after the base: a kept upgraded copy is valid while it is unchanged.
QString marcaDosPassos() {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const orvia::db::schema::Script& s : orvia::db::schema::scripts(QStringLiteral("schema"))) {
        if (s.number <= kPassoBase) continue;
        QFile f(s.path);
        if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("não abriu ") + s.path);
        h.addData(s.name.toUtf8());
        h.addData(f.readAll());
    }
    return QString::fromLatin1(h.result().toHex().left(12));
}

void copiar(const QString& de, const QString& para) {
    QFile::remove(para);
    if (!QFile::copy(de, para)) throw DbError(QStringLiteral("cópia de %1 falhou").arg(de));
    QFile(para).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
}

void construirCadastro(const QString& path, int n);

void buildDatabase(const QString& path, int n) {
    const QDir pasta(pastaCadastros());
    const QString base = pasta.filePath(QStringLiteral("produtos%1-%2.fdb").arg(n).arg(QLatin1String(kVersaoGerador)));
    if (!QFileInfo::exists(base)) {
        const QString parcial = base + QStringLiteral(".parcial");
        QFile::remove(parcial);
        construirCadastro(parcial, n);
        if (!QFile::rename(parcial, base)) throw DbError(QStringLiteral("não gravou ") + base);
    }
    const QString atual = pasta.filePath(
        QStringLiteral("produtos%1-%2-%3.fdb").arg(n).arg(QLatin1String(kVersaoGerador), marcaDosPassos()));
    if (!QFileInfo::exists(atual)) {
        QElapsedTimer t;
        t.start();
        const QString parcial = atual + QStringLiteral(".parcial");
        copiar(base, parcial);
        {
            ConnectOptions o;
            o.database = parcial;
            Connection c(o);
            orvia::db::schema::upgrade(c);
            c.close();
        }
        for (const QFileInfo& velho : pasta.entryInfoList({QStringLiteral("produtos%1-%2-*.fdb")
                                                               .arg(n)
                                                               .arg(QLatin1String(kVersaoGerador))}))
            QFile::remove(velho.filePath());
        if (!QFile::rename(parcial, atual)) throw DbError(QStringLiteral("não gravou ") + atual);
        std::printf("%d products brought to the latest step in %.1f s\n", n, t.elapsed() / 1000.0);
    }
    copiar(atual, path);
}

void construirCadastro(const QString& path, int n) {
    QElapsedTimer t;
    t.start();
    ConnectOptions o;
    o.database = path;
    Connection::createDatabase(o);
    setForcedWrites(path, false);
    Connection c(o);
    aplicarBase(c);
    for (const char* ix : kIndices) c.executeRaw(QStringLiteral("ALTER INDEX %1 INACTIVE").arg(QLatin1String(ix)));
    c.executeRaw(geradorProdutos(n));  // the register's trigger writes the words of every description
    for (const char* ix : kIndices) c.executeRaw(QStringLiteral("ALTER INDEX %1 ACTIVE").arg(QLatin1String(ix)));
    const RecordSet indices = c.query(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) AS NOME FROM RDB$INDICES "
                                                     "WHERE RDB$RELATION_NAME IN ('PRODUTOS', 'PRODUTOS_PALAVRAS')"));
    for (int i = 0; i < indices.recordCount(); ++i)
        c.executeRaw(QStringLiteral("SET STATISTICS INDEX ") + indices.value(i, 0).toString());
    c.close();
    std::printf("%d products in %.1f s\n", n, t.elapsed() / 1000.0);
    std::fflush(stdout);
}

// The eleven keys as the screen sends them (the code key twice: internal number and barcode), the word from inside
// the description and its common variant, and a column sort of a 10,000-match word search.
enum Tipo {
    Codigo, Barras, Referencia, Descricao, Marca, Localizacao, Aplicacao, InfAdicional, CodFornecedor,
    FornecedorDescricao, DescricaoAplicacao, InfComplementar, Palavra, PalavraComum, Ordenada, kTipos
};
const char* const kNomes[] = {"code", "barcode", "reference", "description", "brand", "location", "application",
                              "additional info", "supplier code", "supplier+description", "description+application",
                              "complementary info", "word", "common word", "sorted 10k matches"};
bool temPura(int t) { return t != Palavra && t != PalavraComum; }

const char* const kColunas =
    "P.CODIGO, P.CODBARRAS, P.DESCRICAO, P.COD_FABLICANTE, P.MARCA, P.APLICACAO, P.GRUPO, P.SUB_GRUP, P.UNIDADES, "
    "P.LOCALIZACAO, P.LOCALIZACAO2, P.ESTOQUE, P.CUSTO, P.MARGELUCRO, P.PRECO, P.PRECOB, P.PRECOC, P.PRECOD, "
    "P.PRECO_PRAZO, P.PRECO_PROMOCAO, P.PRECO_ATACADO, P.QUANT_ATACADO, P.TIPO_DESCONTO, P.VALOR_DESCONTO, P.CNPJ, "
    "P.CEST, P.INF_ADICIONAL, P.INF_ADICIONAL2";

// The plain query that gives the same first page: the best a hand-written statement does for those rows.
std::string consultaPura(Tipo t) {
    const std::string base = std::string("SELECT FIRST 50 ") + kColunas + " FROM PRODUTOS P WHERE P.STATUS = 'ATIVO' AND ";
    switch (t) {
    case Codigo: return base + "P.CODIGO = ?";
    case Barras: return base + "P.CODBARRAS = ?";
    // Every sample reference begins with the text typed, so the same rows are a range of the reference index.
    case Referencia:
        return base + "P.COD_FABLICANTE STARTING WITH ? PLAN SORT (P INDEX (IX_PRODUTOS_COD_FABLICANTE)) "
                      "ORDER BY P.DESCRICAO";
    case Marca: return base + "P.MARCA STARTING WITH ? ORDER BY P.MARCA";
    case Localizacao: return base + "P.LOCALIZACAO STARTING WITH ? ORDER BY P.LOCALIZACAO";
    case Aplicacao: return base + "P.APLICACAO LIKE ? ORDER BY P.DESCRICAO";
    case InfAdicional: return base + "P.INF_ADICIONAL LIKE ? ORDER BY P.DESCRICAO";
    case InfComplementar: return base + "P.INF_ADICIONAL2 LIKE ? ORDER BY P.DESCRICAO";
    case CodFornecedor:
        return base + "P.CNPJ = (SELECT FIRST 1 CNPJ FROM FORNECEDORES WHERE CODIGO_ESTOQUE = ?) ORDER BY P.DESCRICAO";
    case FornecedorDescricao:
        return std::string("SELECT FIRST 50 ") + kColunas +
               " FROM FORNECEDORES F JOIN PRODUTOS P ON P.CNPJ = F.CNPJ WHERE F.NOME CONTAINING ? AND "
               "P.DESCRICAO CONTAINING ? AND P.STATUS = 'ATIVO' ORDER BY P.DESCRICAO";
    case DescricaoAplicacao:
        return std::string("SELECT FIRST 50 ") + kColunas +
               " FROM (SELECT DISTINCT W.DESCRICAO, W.CODBARRAS FROM PRODUTOS_PALAVRAS W WHERE W.PALAVRA = ?) W "
               "JOIN PRODUTOS P ON P.CODBARRAS = W.CODBARRAS WHERE P.APLICACAO LIKE ? AND P.STATUS = 'ATIVO' "
               "ORDER BY W.DESCRICAO, W.CODBARRAS";
    case Ordenada:
        return std::string("SELECT FIRST 50 ") + kColunas +
               " FROM (SELECT DISTINCT W.CODBARRAS FROM PRODUTOS_PALAVRAS W WHERE W.PALAVRA = ?) W "
               "JOIN PRODUTOS P ON P.CODBARRAS = W.CODBARRAS WHERE P.STATUS = 'ATIVO' ORDER BY P.PRECO, P.CODBARRAS";
    default: return base + "P.DESCRICAO STARTING WITH ? ORDER BY P.DESCRICAO";
    }
}

struct Chave {
    ParametrosPesquisa p;  // what the screen sends
    QStringList bare;      // what the plain query binds
    int linhas = 0;        // rows of the first page, checked on both sides
    Ordem ordem = Ordem::DaChave;
};

struct Cadastro {
    std::string nome;
    int produtos = 0;
    ConnectOptions options;
    std::unique_ptr<Connection> conexao;
    std::unique_ptr<PesquisaProdutos> pesquisa;
    std::unique_ptr<BareConnection> bare;
    std::unique_ptr<BareStatement> pura[kTipos];
    std::vector<Chave> chaves[kTipos];
};

// Sample searches of each kind (ORVIA_BENCH_CHAVES overrides, for a quick run on a loaded machine).
const int kChaves = qEnvironmentVariableIsSet("ORVIA_BENCH_CHAVES") ? std::max(1, qEnvironmentVariableIntValue("ORVIA_BENCH_CHAVES")) : 40;

int lerPura(Cadastro& c, Tipo t, const Chave& k) {
    BareStatement& s = *c.pura[t];
    for (int i = 0; i < k.bare.size(); ++i)
        if (t == Codigo)
            s.setInt(i, k.bare.at(i).toInt());
        else
            s.setText(i, k.bare.at(i).toUtf8());
    ITransaction* tra = c.bare->beginReadOnly();
    IResultSet* rs = s.open(tra);
    int n = 0;
    while (s.fetch(rs)) ++n;
    rs->close(c.bare->st());
    tra->commit(c.bare->st());
    return n;
}

void abrir(Cadastro& c) {
    c.conexao = std::make_unique<Connection>(c.options);
    c.conexao->open();
    c.pesquisa = std::make_unique<PesquisaProdutos>(*c.conexao);
    c.bare = std::make_unique<BareConnection>(c.options);
    for (int t = 0; t < kTipos; ++t)
        if (temPura(t)) {
            c.pura[t] = std::make_unique<BareStatement>(*c.bare, consultaPura(static_cast<Tipo>(t)).c_str());
            c.pura[t]->textInputsAsVarying();
        }
    orvia::db::Statement produto(
        *c.conexao, QStringLiteral("SELECT CODIGO, CODBARRAS, COD_FABLICANTE, DESCRICAO, MARCA, LOCALIZACAO, APLICACAO, "
                                   "INF_ADICIONAL, INF_ADICIONAL2, CNPJ FROM PRODUTOS WHERE CODIGO = :C AND STATUS = 'ATIVO'"));
    std::mt19937 sorteio(20240611);
    std::uniform_int_distribution<int> qualquer(1, c.produtos);
    using orvia::products::parametros;
    namespace k = orvia::products;
    while (static_cast<int>(c.chaves[Codigo].size()) < kChaves) {
        const RecordSet r = produto.query({{QStringLiteral("C"), qualquer(sorteio)}});
        if (r.recordCount() != 1) continue;  // an inactive product
        const auto campo = [&r](int i) { return r.value(0, i).toString().trimmed(); };
        const QString codigo = campo(0), barras = campo(1);
        const QString ref = campo(2).chopped(2);  // "REF-1234567": about 100 products on the large register
        const QString desc = campo(3);
        const QString peca = desc.section(u' ', 0, 0);    // "PECA12"
        QString modelo = desc.section(u' ', 1, 1);        // "MODELO345"
        // "MODELO3" would begin 111 models: the common word is a single model.
        if (modelo.size() < 9) modelo = QStringLiteral("MODELO%1").arg(100 + modelo.mid(6).toInt() * 9);
        QString linha = desc.section(u' ', 2, 2);         // "LINHA4567"
        if (c.produtos < 1000000) linha.chop(2);
        const QString fornecedor = QStringLiteral("F") + campo(9).right(2);
        const auto add = [&c](Tipo t, const ParametrosPesquisa& p, const QStringList& bare, Ordem o = Ordem::DaChave) {
            c.chaves[t].push_back({p, bare, 0, o});
        };
        // Each key exactly as the screen builds it from the field's text.
        add(Codigo, parametros(k::Chave::Codigo, codigo), {codigo});
        add(Barras, parametros(k::Chave::Codigo, barras), {barras});
        add(Referencia, parametros(k::Chave::Referencia, ref), {ref});
        add(Descricao, parametros(k::Chave::Descricao, peca), {peca});
        add(Marca, parametros(k::Chave::Marca, campo(4)), {campo(4)});
        add(Localizacao, parametros(k::Chave::Localizacao, campo(5)), {campo(5)});
        add(Aplicacao, parametros(k::Chave::Aplicacao, campo(6)), {u'%' + campo(6) + u'%'});
        add(InfAdicional, parametros(k::Chave::InfAdicional, campo(7)), {u'%' + campo(7) + u'%'});
        add(CodFornecedor, parametros(k::Chave::CodigoFornecedor, fornecedor), {fornecedor});
        const QString nomeFornecedor = QStringLiteral("FORNECEDOR ") + fornecedor.mid(1);
        add(FornecedorDescricao, parametros(k::Chave::FornecedorDescricao, nomeFornecedor, QStringLiteral("PECA")),
            {nomeFornecedor, QStringLiteral("PECA")});
        add(DescricaoAplicacao, parametros(k::Chave::DescricaoAplicacao, peca, QStringLiteral("APLIC")),
            {peca, QStringLiteral("%APLIC%")});
        add(InfComplementar, parametros(k::Chave::InfComplementar, campo(8)), {u'%' + campo(8) + u'%'});
        add(Palavra, parametros(k::Chave::Descricao, linha, {}, true), {});
        add(PalavraComum, parametros(k::Chave::Descricao, modelo, {}, true), {});
        // "PECA12" with "Mudar Pesquisa": about 10,000 products on the large register, then a click on "Preço ".
        add(Ordenada, parametros(k::Chave::Descricao, peca, {}, true), {peca}, Ordem::Preco);
    }
    // Both sides must give the same first page before anything is timed.
    for (int t = 0; t < kTipos; ++t)
        for (Chave& k : c.chaves[t]) {
            k.linhas = c.pesquisa->pesquisar(k.p, k.ordem);
            if (k.linhas == 0) throw DbError(QStringLiteral("%1: nada encontrado").arg(k.p.param));
            if (temPura(t) && lerPura(c, static_cast<Tipo>(t), k) != k.linhas)
                throw DbError(QStringLiteral("%1: a consulta pura deu outro número de linhas").arg(k.p.param));
        }
}

void registrar(Cadastro* c) {
    for (int t = 0; t < kTipos; ++t) {
        benchmark::RegisterBenchmark((c->nome + "/layer/" + kNomes[t]).c_str(), [c, t](benchmark::State& state) {
            try {
                size_t i = 0;
                for (auto _ : state) {
                    const Chave& k = c->chaves[t][i++ % c->chaves[t].size()];
                    if (c->pesquisa->pesquisar(k.p, k.ordem) != k.linhas) {
                        state.SkipWithError("wrong row count");
                        break;
                    }
                }
            } catch (const DbError& e) {
                state.SkipWithError(e.what());
            }
        })->Unit(benchmark::kMicrosecond)->UseRealTime();
        if (!temPura(t)) continue;
        benchmark::RegisterBenchmark((c->nome + "/bare/" + kNomes[t]).c_str(), [c, t](benchmark::State& state) {
            try {
                size_t i = 0;
                for (auto _ : state) {
                    const Chave& k = c->chaves[t][i++ % c->chaves[t].size()];
                    if (lerPura(*c, static_cast<Tipo>(t), k) != k.linhas) {
                        state.SkipWithError("wrong row count");
                        break;
                    }
                }
            } catch (const FbException& e) {
                state.SkipWithError(fbMessage(e).c_str());
            }
        })->Unit(benchmark::kMicrosecond)->UseRealTime();
    }
}

using orvia::bench::RatioReporter;

void linha(const char* nome, const char* a, const char* b, RatioReporter::Times x, RatioReporter::Times y, double alvo) {
    if (x.real <= 0 || y.real < 0 || x.cpu <= 0) return;
    const double r = y.real / x.real;
    std::printf("%-44s %-12s %10.1f %-12s %10.1f %7.2fx %6.1fx %7.2fx%s\n", nome, a, x.real, b, y.real, r, alvo,
                y.cpu / x.cpu, r > alvo ? "  above target" : "");
}

void imprimir(const RatioReporter& rep, const Cadastro& pequeno, const Cadastro& grande) {
    std::printf("\n%-44s %-12s %10s %-12s %10s %8s %7s %8s\n", "ratio", "", "us", "", "us", "real", "target", "cpu");
    for (int t = 0; t < kTipos; ++t) {
        if (!temPura(t)) continue;
        linha((std::string("layer/bare ") + kNomes[t]).c_str(), "bare 1M", "layer 1M",
              rep.timesOf(grande.nome + "/bare/" + kNomes[t]), rep.timesOf(grande.nome + "/layer/" + kNomes[t]), 1.5);
    }
    for (int t = 0; t < kTipos; ++t)
        linha((std::string("growth ") + kNomes[t]).c_str(), "layer 10k", "layer 1M",
              rep.timesOf(pequeno.nome + "/layer/" + kNomes[t]), rep.timesOf(grande.nome + "/layer/" + kNomes[t]), 2.0);
    linha("word/description prefix", "prefix 1M", "word 1M", rep.timesOf(grande.nome + "/layer/description"),
          rep.timesOf(grande.nome + "/layer/word"), 10.0);
    linha("common word/description prefix", "prefix 1M", "common 1M", rep.timesOf(grande.nome + "/layer/description"),
          rep.timesOf(grande.nome + "/layer/common word"), 10.0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    orvia::bench::initializeWithDefaults(argc, argv, args);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    orvia::bench::PastasDeBancos pastas;
    Cadastro cadastros[2];
    if (!orvia::bench::prepararCadastros(pastas, cadastros, "searches", kChaves, buildDatabase, abrir)) return 1;
    for (Cadastro& c : cadastros) registrar(&c);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    imprimir(reporter, cadastros[0], cadastros[1]);
    for (Cadastro& c : cadastros) {
        for (auto& s : c.pura) s.reset();
        c.bare.reset();
        c.pesquisa.reset();
        c.conexao.reset();
    }
    return 0;
}
