#pragma once
// One connection to a store database through Firebird's own client interface.
// Statements outside an explicit Transaction run in their own read-committed transaction that is
// committed at once; inside one, they share it. Every failure surfaces as DbError with the server's text.
#include "db/DbError.h"
#include "db/Params.h"
#include "db/RecordSet.h"
#include "db/Value.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace orvia::db {

struct ConnectOptions {
    // A plain path opens the file inside the process (embedded); "host:path" goes to a server.
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;  // never logged or shown
    QString role;
    QString charset = QStringLiteral("UTF8");
    // How long a statement waits on a row another transaction holds before it fails;
    // a stuck lock must reach the screen as a message, not freeze the counter.
    int lockTimeoutSeconds = 10;
};

// The output parameters of an executable procedure (or any single row).
class Row {
public:
    QStringList names;
    QList<Value> values;
    Value value(const QString& name) const;
    bool contains(const QString& name) const;
    bool isEmpty() const { return names.isEmpty(); }
};

class Transaction;
class Statement;

class Connection {
public:
    Connection();
    explicit Connection(const ConnectOptions& options);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setOptions(const ConnectOptions& options);  // takes effect at the next open
    const ConnectOptions& options() const;

    void open();
    void close();
    bool isOpen() const;
    // Opens on first use, as every screen expects.
    void ensureOpen();

    // Creates an empty store database: dialect 3, UTF8 with case- and accent-insensitive collation.
    // `forcedWrites` false makes commits skip the wait for the disk: for throw-away databases (tests) only.
    static void createDatabase(const ConnectOptions& options, int pageSize = 8192, bool forcedWrites = true);
    // Drops the database the options name (tests and the demo builder).
    static void dropDatabase(const ConnectOptions& options);

    // A select or a selectable procedure read whole into a client-side record set.
    RecordSet query(const QString& sql, const Params& params = {});
    void queryInto(RecordSet& target, const QString& sql, const Params& params = {});
    // The first row of a query, empty when none.
    Row queryRow(const QString& sql, const Params& params = {});
    // Update, insert, delete or any statement without a result set; returns the rows it touched.
    int execute(const QString& sql, const Params& params = {});
    // Executable procedure by name with named inputs; missing inputs go as NULL; the outputs come back.
    Row call(const QString& procedure, const Params& inputs = {});
    // Next value of a generator; 0 when no row comes back.
    qint64 gerarCodigo(const QString& generator);
    // Statement text sent as it is, without parameter markers (scripts, DDL).
    void executeRaw(const QString& sql);

    bool inTransaction() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
    friend class Transaction;
    friend class Statement;
};

// One explicit transaction on a connection: every statement of that connection runs in it until
// commit. A scope left without commit rolls back, so nothing half-written stays.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool isActive() const;

private:
    Connection& connection_;
    bool active_ = false;
};

// A statement prepared once and run many times (the hot paths and the benchmarks).
class Statement {
public:
    Statement(Connection& connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    RecordSet query(const Params& params = {});
    void queryInto(RecordSet& target, const Params& params = {});
    int execute(const Params& params = {});
    // Same as execute, without asking the server how many rows were touched (one round trip less per run).
    void run(const Params& params = {});

    struct Impl;

private:
    Connection& connection_;
    std::unique_ptr<Impl> d;
};

// Whether a name is a plain SQL identifier (letters, digits, "_" and "$", not starting with a digit),
// the only form in which a generator or procedure name may enter statement text.
bool isPlainIdentifier(const QString& name);

}  // namespace orvia::db
