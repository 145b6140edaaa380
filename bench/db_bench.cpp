// What the db layer costs over Firebird's bare C++ interface on the paths the counter hits most:
// a one-row prepared select (in a transaction of its own, as screens run it, and inside one long
// transaction, which leaves only the per-statement work) and a selectable procedure read whole.
// Every pair runs embedded and, when ORVIA_FB_PASSWORD is set, through the local server; the run
// ends with the ratio layer/bare of each pair. The ratios are reported, never checked.
#include "db/Connection.h"

#include <benchmark/benchmark.h>
#include "BareFirebird.h"
#include "RatioReporter.h"
#include <firebird/Interface.h>
#include <ibase.h>

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Firebird;
using namespace orvia::bench;
using orvia::db::Connection;
using orvia::db::ConnectOptions;
using orvia::db::DbError;
using orvia::db::Params;
using orvia::db::RecordSet;
using orvia::db::Value;

// Rows inserted into BENCH_ITEM. nextId cycles through IDs 1 to kItems, so every row lookup finds
// a row.
constexpr int kItems = 100;
// Must equal the 10000 in the procedure's while loop; openMode refuses to run when the counts
// differ.
constexpr int kProcRows = 10000;
// Both sides wait on locks for the same time.
constexpr int kLockTimeoutSeconds = kBareLockTimeoutSeconds;

// The same statements on both sides; the layer's ":ID" marker reaches the server as "?".
const QString kRowSqlLayer = QStringLiteral("select NOME, VALOR from BENCH_ITEM where ID = :ID");
const char* const kRowSqlBare = "select NOME, VALOR from BENCH_ITEM where ID = ?";
// The procedure takes no inputs, so the same text serves both sides.
const char* const kProcSql = "select ID, NOME, VALOR, DIA from PROC_BENCH_LINHAS";

const char* const kCreateTable =
    "create table BENCH_ITEM (ID integer not null primary key, NOME varchar(60) not null, "
    "VALOR numeric(18,4) not null)";
// Produces IDs 1 to 10000 with VALOR = ID × 1.2345. DIA advances one day per ID and wraps every
// 3650 IDs, so ID 3651 lands on the same day as ID 1.
const char* const kCreateProc =
    "create procedure PROC_BENCH_LINHAS returns (ID integer, NOME varchar(60), VALOR numeric(18,4), DIA date) as\n"
    "begin\n"
    "  ID = 0;\n"
    "  while (ID < 10000) do\n"
    "  begin\n"
    "    ID = ID + 1;\n"
    "    NOME = 'Produto de teste número ' || ID;\n"
    "    VALOR = ID * 1.2345;\n"
    "    DIA = dateadd(mod(ID, 3650) day to date '2020-01-01');\n"
    "    suspend;\n"
    "  end\n"
    "end";

// The bare side decodes into the types the layer hands out, so only the layer's own work differs.
struct BareItem {
    QString nome;
    orvia::Decimal valor;
};

// One procedure row decoded by the bare side; id stays 0 and the other fields stay empty when a
// column is null.
struct BareLinha {
    std::int64_t id = 0;
    QString nome;
    orvia::Decimal valor;
    QDate dia;
};

// Fetches at most one row. A null column, or no row at all, leaves that field default-constructed.
// The caller closes the cursor.
BareItem readItem(BareStatement& s, IResultSet* cursor) {
    BareItem item;
    if (s.fetch(cursor)) {
        if (!s.isNull(0)) item.nome = s.text(0);
        if (!s.isNull(1)) item.valor = s.numeric4(1);
    }
    return item;
}

// ---- one database per mode ------------------------------------------------------------------------

// Forced writes make every commit wait for the disk (two synchronous page writes), which buries what the
// layer costs under the disk's own noise; off by default here, kept with --forced_writes.
bool forcedWrites = false;

// A database created in the process and filled before anyone else opens it.
void buildDatabase(const QString& path) {
    // Creates the file, sets its write mode before any attachment exists, adds the table and
    // procedure, then inserts kItems rows in a single transaction.
    ConnectOptions o;
    o.database = path;
    Connection::createDatabase(o);
    setForcedWrites(path, forcedWrites);
    Connection c(o);
    c.executeRaw(QString::fromUtf8(kCreateTable));
    c.executeRaw(QString::fromUtf8(kCreateProc));
    // Prepared once and executed per row. ID 7 gets "Item 7" and 7 × 12345 = 86415 units at scale
    // 4, which is 8.6415.
    orvia::db::Statement insert(c,
                                QStringLiteral("insert into BENCH_ITEM (ID, NOME, VALOR) values (:ID, :NOME, :VALOR)"));
    orvia::db::Transaction t(c);
    for (int id = 1; id <= kItems; ++id) {
        insert.execute({{QStringLiteral("ID"), id},
                        {QStringLiteral("NOME"), QStringLiteral("Item %1").arg(id)},
                        {QStringLiteral("VALOR"), orvia::Decimal(id * 12345LL, 4)}});
    }
    t.commit();
    // Closed so the server can take the file later, once giveToServerAccount hands it over.
    c.close();
}

// One database and both sides' connections and prepared statements. registerMode's lambdas keep a
// pointer to it, so it must outlive the benchmark run.
struct Mode {
    std::string name;
    ConnectOptions options;
    std::unique_ptr<Connection> layer;
    std::unique_ptr<BareConnection> bare;
    std::unique_ptr<orvia::db::Statement> layerRow;
    std::unique_ptr<orvia::db::Statement> layerProc;
    std::unique_ptr<BareStatement> bareRow;
    std::unique_ptr<BareStatement> bareProc;
};

// Opens both sides and checks that they read the same thing before anything is timed.
void openMode(Mode& m) {
    // Each side prepares its two statements once, on its own connection.
    m.layer = std::make_unique<Connection>(m.options);
    m.layer->open();
    m.layerRow = std::make_unique<orvia::db::Statement>(*m.layer, kRowSqlLayer);
    m.layerProc = std::make_unique<orvia::db::Statement>(*m.layer, QString::fromUtf8(kProcSql));
    m.bare = std::make_unique<BareConnection>(m.options);
    m.bareRow = std::make_unique<BareStatement>(*m.bare, kRowSqlBare);
    m.bareProc = std::make_unique<BareStatement>(*m.bare, kProcSql);

    // Row 7 is read through both sides, and the procedure is read whole through the layer. A
    // mismatch throws DbError, which main catches and reports before anything is timed.
    const auto row = m.layer->queryRow(kRowSqlLayer, {{QStringLiteral("ID"), 7}});
    ITransaction* tra = m.bare->begin();
    m.bareRow->setInt(0, 7);
    IResultSet* cursor = m.bareRow->open(tra);
    const BareItem item = readItem(*m.bareRow, cursor);
    cursor->close(m.bare->st());
    tra->commit(m.bare->st());
    if (row.values.size() != 2 || row.values[0].toString() != item.nome || row.values[1].toDecimal() != item.valor ||
        item.nome != QStringLiteral("Item 7"))
        throw DbError(QStringLiteral("as duas leituras da linha 7 não conferem"));
    const RecordSet rs = m.layerProc->query();
    // Guards kProcRows against the procedure's loop count.
    if (rs.recordCount() != kProcRows)
        throw DbError(QStringLiteral("o procedimento não devolveu %1 linhas").arg(kProcRows));
}

// Statements go before their connections. Resetting an empty pointer does nothing, so this also
// runs on a Mode that openMode left half built.
void closeMode(Mode& m) {
    m.bareProc.reset();
    m.bareRow.reset();
    m.bare.reset();
    m.layerProc.reset();
    m.layerRow.reset();
    m.layer.reset();
}

// ---- benchmarks ---------------------------------------------------------------------------------

int nextId(int& i) { return (i++ % kItems) + 1; }

template <typename Body>
void guarded(benchmark::State& state, Body&& body) {
    try {
        body();
    } catch (const DbError& e) {
        state.SkipWithError(e.what());
    } catch (const FbException& e) {
        state.SkipWithError(fbMessage(e).c_str());
    }
}

// A fixed number of iterations (--fixed_iterations=N) makes two profiles of the same benchmark comparable.
long fixedIterations = 0;

void tune(benchmark::internal::Benchmark* b, benchmark::TimeUnit unit) {
    // Real time, because on the server path most of the time is spent waiting, not on this
    // thread's CPU.
    b->Unit(unit)->UseRealTime();
    // The procedure reads 10,000 rows per iteration: a thousandth of the count keeps profiles short.
    if (fixedIterations > 0) b->Iterations(unit == benchmark::kMillisecond ? std::max(1L, fixedIterations / 1000)
                                                                        : fixedIterations);
}

// Registers names of the form mode/group/side; printRatios derives each bare name from this
// pattern.
void registerMode(Mode* m) {
    const std::string p = m->name + "/";

    // A statement outside any transaction: the layer starts one, runs, commits.
    tune(benchmark::RegisterBenchmark((p + "row_own_tx/layer").c_str(), [m](benchmark::State& state) {
        guarded(state, [&] {
            int i = 0;
            for (auto _ : state) {
                // Passes the SQL text on every call, unlike layer_stmt, which reuses the statement
                // prepared in openMode.
                const auto row = m->layer->queryRow(kRowSqlLayer, {{QStringLiteral("ID"), nextId(i)}});
                benchmark::DoNotOptimize(row.values.constData());
            }
        });
    }), benchmark::kMicrosecond);

    tune(benchmark::RegisterBenchmark((p + "row_own_tx/layer_stmt").c_str(), [m](benchmark::State& state) {
        guarded(state, [&] {
            int i = 0;
            for (auto _ : state) {
                const RecordSet rs = m->layerRow->query({{QStringLiteral("ID"), nextId(i)}});
                benchmark::DoNotOptimize(rs.recordCount());
            }
        });
    }), benchmark::kMicrosecond);

    tune(benchmark::RegisterBenchmark((p + "row_own_tx/bare").c_str(), [m](benchmark::State& state) {
        guarded(state, [&] {
            int i = 0;
            // The status wrapper is fetched once, outside the timed loop.
            ThrowStatusWrapper* st = m->bare->st();
            for (auto _ : state) {
                ITransaction* tra = m->bare->begin();
                m->bareRow->setInt(0, nextId(i));
                IResultSet* cursor = m->bareRow->open(tra);
                const BareItem item = readItem(*m->bareRow, cursor);
                benchmark::DoNotOptimize(item.nome.constData());
                cursor->close(st);
                tra->commit(st);
            }
        });
    }), benchmark::kMicrosecond);

    // Not a pair: what a read-only transaction (precommitted, no inventory page to write) would save.
    tune(benchmark::RegisterBenchmark((p + "row_own_tx/bare_readonly").c_str(), [m](benchmark::State& state) {
        // Absent from printRatios' list, so it gets timed rows but no ratio line.
        guarded(state, [&] {
            int i = 0;
            ThrowStatusWrapper* st = m->bare->st();
            for (auto _ : state) {
                ITransaction* tra = m->bare->beginReadOnly();
                m->bareRow->setInt(0, nextId(i));
                IResultSet* cursor = m->bareRow->open(tra);
                const BareItem item = readItem(*m->bareRow, cursor);
                benchmark::DoNotOptimize(item.nome.constData());
                cursor->close(st);
                tra->commit(st);
            }
        });
    }), benchmark::kMicrosecond);

    // Inside one explicit transaction only the per-statement work of each side is left.
    tune(benchmark::RegisterBenchmark((p + "row_long_tx/layer").c_str(), [m](benchmark::State& state) {
        guarded(state, [&] {
            int i = 0;
            // Opened before the timed loop and committed after it, so the queries run while this
            // one transaction is open.
            orvia::db::Transaction t(*m->layer);
            for (auto _ : state) {
                const auto row = m->layer->queryRow(kRowSqlLayer, {{QStringLiteral("ID"), nextId(i)}});
                benchmark::DoNotOptimize(row.values.constData());
            }
            t.commit();
        });
    }), benchmark::kMicrosecond);

    tune(benchmark::RegisterBenchmark((p + "row_long_tx/layer_stmt").c_str(), [m](benchmark::State& state) {
        guarded(state, [&] {
            int i = 0;
            orvia::db::Transaction t(*m->layer);
            for (auto _ : state) {
                const RecordSet rs = m->layerRow->query({{QStringLiteral("ID"), nextId(i)}});
                benchmark::DoNotOptimize(rs.recordCount());
            }
            t.commit();
        });
    }), benchmark::kMicrosecond);

    tune(benchmark::RegisterBenchmark((p + "row_long_tx/bare").c_str(), [m](benchmark::State& state) {
        guarded(state, [&] {
            int i = 0;
            ThrowStatusWrapper* st = m->bare->st();
            // One transaction for every iteration; only the cursor is opened and closed per
            // lookup.
            ITransaction* tra = m->bare->begin();
            for (auto _ : state) {
                m->bareRow->setInt(0, nextId(i));
                IResultSet* cursor = m->bareRow->open(tra);
                const BareItem item = readItem(*m->bareRow, cursor);
                benchmark::DoNotOptimize(item.nome.constData());
                cursor->close(st);
            }
            tra->commit(st);
        });
    }), benchmark::kMicrosecond);

    // The selectable procedure read whole: into a record set, and into a plain vector of rows.
    tune(benchmark::RegisterBenchmark((p + "proc_10000_rows/layer").c_str(), [m](benchmark::State& state) {
        guarded(state, [&] {
            for (auto _ : state) {
                // Reads all 10,000 rows into a record set on each iteration, in the layer's own
                // transaction.
                const RecordSet rs = m->layerProc->query();
                benchmark::DoNotOptimize(rs.recordCount());
            }
        });
        // Set after guarded returns, so rows per second are reported from the iterations that ran.
        state.SetItemsProcessed(state.iterations() * kProcRows);
    }), benchmark::kMillisecond);

    tune(benchmark::RegisterBenchmark((p + "proc_10000_rows/bare").c_str(), [m](benchmark::State& state) {
        guarded(state, [&] {
            ThrowStatusWrapper* st = m->bare->st();
            BareStatement& s = *m->bareProc;
            for (auto _ : state) {
                // A fresh vector per iteration, so growing it is timed just as the record set's
                // storage is.
                std::vector<BareLinha> rows;
                ITransaction* tra = m->bare->begin();
                IResultSet* cursor = s.open(tra);
                while (s.fetch(cursor)) {
                    BareLinha r;
                    // The int32 read is widened into the 64-bit id.
                    if (!s.isNull(0)) r.id = s.int32(0);
                    if (!s.isNull(1)) r.nome = s.text(1);
                    if (!s.isNull(2)) r.valor = s.numeric4(2);
                    if (!s.isNull(3)) r.dia = s.date(3);
                    rows.push_back(std::move(r));
                }
                cursor->close(st);
                tra->commit(st);
                benchmark::DoNotOptimize(rows.data());
            }
        });
        state.SetItemsProcessed(state.iterations() * kProcRows);
    }), benchmark::kMillisecond);
}

// ---- ratios -------------------------------------------------------------------------------------

using orvia::bench::RatioReporter;

// Prints one line per layer variant of each opened mode, next to its bare counterpart.
void printRatios(const RatioReporter& reporter, const std::vector<Mode*>& modes) {
    std::printf("\n%-30s %12s %12s %8s %7s %11s %11s %8s\n", "layer/bare", "layer (us)", "bare (us)", "ratio",
                "target", "layer cpu", "bare cpu", "ratio");
    for (const Mode* m : modes) {
        // Targets of the round trip: within 1.2x over the server, 2x embedded.
        const double target = m->name == "server" ? 1.2 : 2.0;
        for (const char* pair : {"row_own_tx/layer", "row_own_tx/layer_stmt", "row_long_tx/layer",
                                 "row_long_tx/layer_stmt", "proc_10000_rows/layer"}) {
            const std::string layerName = m->name + "/" + pair;
            // Replaces the last segment: "server/row_own_tx/layer_stmt" becomes
            // "server/row_own_tx/bare".
            const std::string bareName = layerName.substr(0, layerName.rfind('/')) + "/bare";
            const auto layer = reporter.timesOf(layerName);
            const auto bare = reporter.timesOf(bareName);
            // Skipped when either side is missing, or when the bare figures are zero and would
            // divide by zero.
            if (layer.real < 0 || bare.real <= 0 || bare.cpu <= 0) continue;
            const double ratio = layer.real / bare.real;
            std::printf("%-30s %12.2f %12.2f %7.2fx %6.1fx %11.2f %11.2f %7.2fx%s\n", layerName.c_str(), layer.real,
                        bare.real, ratio, target, layer.cpu, bare.cpu, layer.cpu / bare.cpu,
                        ratio > target ? "  above target" : "");
        }
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    orvia::bench::initializeWithDefaults(argc, argv, args);
    // Takes this program's own two flags out of argv before the library checks for unknown
    // arguments.
    for (int i = 1; i < argc; ++i) {
        const bool forced = std::strcmp(argv[i], "--forced_writes") == 0;
        // 19 is the length of "--fixed_iterations=".
        const bool fixed = std::strncmp(argv[i], "--fixed_iterations=", 19) == 0;
        if (forced) forcedWrites = true;
        // A value atol cannot read gives 0, which leaves the iteration counts to the library.
        if (fixed) fixedIterations = std::atol(argv[i] + 19);
        if (forced || fixed) {
            // Shifts the remaining arguments left over the consumed one, then steps i back so the
            // argument now in this slot is checked too.
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            --i;
        }
    }
    // Anything still left that the library does not know ends the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("forced writes %s on the benchmark databases\n",
                forcedWrites ? "on" : "off (--forced_writes turns them on)");

    // Separate folders: the server's must become its account's, and nothing above it may be closed to it.
    QTemporaryDir embeddedDir;
    QTemporaryDir serverDir;
    if (!embeddedDir.isValid() || !serverDir.isValid()) {
        std::fprintf(stderr, "no temporary folder: %s\n", qPrintable(embeddedDir.errorString()));
        return 1;
    }

    // The server and an embedded attachment cannot share a file: one database each.
    Mode embedded;
    embedded.name = "embedded";
    // Each mode gets its own file, in its own folder.
    embedded.options.database = embeddedDir.filePath(QStringLiteral("bench.fdb"));
    embedded.options.lockTimeoutSeconds = kLockTimeoutSeconds;

    Mode server;
    server.name = "server";
    server.options.database = serverDir.filePath(QStringLiteral("bench.fdb"));
    // An empty password here is what makes main skip the server mode.
    server.options.password = qEnvironmentVariable("ORVIA_FB_PASSWORD");
    server.options.lockTimeoutSeconds = kLockTimeoutSeconds;

    std::vector<Mode*> modes;
    // Without the embedded mode there is nothing to compare, so any failure here ends the run.
    try {
        buildDatabase(embedded.options.database);
        openMode(embedded);
        modes.push_back(&embedded);
    } catch (const DbError& e) {
        std::fprintf(stderr, "embedded database: %s\n", e.what());
        return 1;
    } catch (const FbException& e) {
        std::fprintf(stderr, "embedded database: %s\n", fbMessage(e).c_str());
        return 1;
    }

    if (server.options.password.isEmpty()) {
        std::fprintf(stderr, "ORVIA_FB_PASSWORD is not set: server benchmarks skipped\n");
    } else {
        try {
            buildDatabase(server.options.database);
            // The file is built and handed over using its local path; only then does it get the
            // "localhost:" prefix for connecting.
            giveToServerAccount(server.options.database);
            server.options.database = QStringLiteral("localhost:") + server.options.database;
            openMode(server);
            modes.push_back(&server);
        } catch (const DbError& e) {
            // Releases whatever openMode had built; the server mode is left out of modes, and the
            // embedded results still run.
            closeMode(server);
            std::fprintf(stderr, "server benchmarks skipped: %s\n", e.what());
        } catch (const FbException& e) {
            closeMode(server);
            std::fprintf(stderr, "server benchmarks skipped: %s\n", fbMessage(e).c_str());
        }
    }

    // Only modes that opened and passed openMode's checks are registered.
    for (Mode* m : modes) registerMode(m);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Printed after Shutdown, from the times the reporter kept.
    printRatios(reporter, modes);

    // Closes connections and statements before the temporary folders are removed at the end of
    // main.
    for (Mode* m : modes) closeMode(*m);
    return 0;
}
