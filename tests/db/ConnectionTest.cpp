/*
 * Checks the database connection layer against a real store, once embedded and once through the
 * local server, each test on a fresh empty store holding one scratch table T. Parameters are bound
 * by name or position and cover exact numerics, accented text, dates, doubles, blobs and nulls.
 * Transactions roll back unless committed, lock conflicts surface after the connection's own
 * time-out, and a dropped attachment is reopened once outside a transaction while a transaction it
 * held is reported as lost. Separate tests cover a dead server, stored procedures and generators
 * on the demo store, and a full server restart that only runs from its own serial entry.
 */
#include "db/Connection.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <unistd.h>

using namespace orvia;
using namespace orvia::db;
using orvia::test::TempStore;

namespace {

// A scratch table in an empty store database, reached embedded or through the server.
class ConnectionTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // Server mode skips the test when no server is available; embedded mode always runs.
        if (GetParam()) ORVIA_REQUIRE_SERVER();
        options = GetParam() ? store.serverOptions() : store.embeddedOptions();
        conn = std::make_unique<Connection>(options);
        conn->executeRaw(QStringLiteral(
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, VALOR NUMERIC(18,4), QTD NUMERIC(18,3), "
            "FLAG CHAR(1), NOME VARCHAR(60), CODIGO CHAR(10), DIA DATE, HORA TIME, MOMENTO TIMESTAMP, "
            "PRECO DOUBLE PRECISION, OBS BLOB SUB_TYPE TEXT)"));
    }
    TempStore store{false};
    ConnectOptions options;
    std::unique_ptr<Connection> conn;
};

TEST_P(ConnectionTest, NumericRoundTripIsExactAtTheLimits) {
    // 999999999999999999 units at scale 4 is 99999999999999.9999, the largest value NUMERIC(18,4)
    // holds, and its negative the smallest.
    const QList<Decimal> values = {Decimal(999999999999999999LL, 4), Decimal(-999999999999999999LL, 4),
                                   Decimal(123456789012345678LL, 4), Decimal(1, 4), Decimal(0, 4)};
    int id = 0;
    for (const Decimal& v : values)
        conn->execute(QStringLiteral("insert into T (ID, VALOR) values (:ID, :VALOR)"), {{"ID", ++id}, {"VALOR", v}});
    const RecordSet rs = conn->query(QStringLiteral("select VALOR from T order by ID"));
    ASSERT_EQ(rs.recordCount(), values.size());
    EXPECT_EQ(rs.fields()[0].type, FieldType::Decimal);
    EXPECT_EQ(rs.fields()[0].scale, 4);
    for (int i = 0; i < values.size(); ++i) {
        const Decimal got = rs.value(i, 0).toDecimal(4);
        // Comparing raw units checks every digit, with no conversion through double on the way.
        EXPECT_EQ(got.units(), values[i].units()) << got.toString().toStdString();
    }
    EXPECT_EQ(rs.value(0, 0).toString(), QStringLiteral("99999999999999.9999"));

    // Text typed with the decimal comma goes in exactly too.
    conn->execute(QStringLiteral("insert into T (ID, VALOR, QTD) values (99, :V, :Q)"),
                  {{"V", QStringLiteral("12345678901234,5678")}, {"Q", 2.5}});
    const Row row = conn->queryRow(QStringLiteral("select VALOR, QTD from T where ID = 99"));
    EXPECT_EQ(row.value("VALOR").toString(), QStringLiteral("12345678901234.5678"));
    EXPECT_EQ(row.value("QTD").toString(), QStringLiteral("2.500"));
}

TEST_P(ConnectionTest, TextIsTrimmedAccentedAndSearchedWithoutCaseOrAccents) {
    conn->execute(QStringLiteral("insert into T (ID, FLAG, NOME, CODIGO) values (1, :F, :N, :C)"),
                  {{"F", "S"}, {"N", QStringLiteral("João da Conceição Ávila")}, {"C", QStringLiteral("ÁÇ1")}});
    // The stored name is found from lower case text without accents, so the comparison ignores
    // both.
    const Row row = conn->queryRow(QStringLiteral("select FLAG, NOME, CODIGO from T where NOME = :N"),
                                   {{"N", QStringLiteral("joao da conceicao avila")}});
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row.value("FLAG").toString(), QStringLiteral("S"));
    EXPECT_EQ(row.value("NOME").toString(), QStringLiteral("João da Conceição Ávila"));
    // CHAR(10) padding is trimmed on the way back, so the three characters come back alone.
    EXPECT_EQ(row.value("CODIGO").toString(), QStringLiteral("ÁÇ1"));
    // Widths are in characters, whatever the bytes of the character set.
    const RecordSet rs = conn->query(QStringLiteral("select NOME, CODIGO, FLAG from T"));
    // Sizes are the declared character widths, not byte counts, which differ once characters take
    // more than one byte.
    EXPECT_EQ(rs.fields()[0].size, 60);
    EXPECT_EQ(rs.fields()[1].size, 10);
    EXPECT_EQ(rs.fields()[2].size, 1);
}

TEST_P(ConnectionTest, EveryTypeAndNullComesBack) {
    const QDate day(2026, 12, 13);
    const QTime time(18, 45, 30, 120);
    // 70000 characters plus accented ones give a text blob that cannot be read in one small chunk,
    // and a multi-byte tail.
    const QString longText = QString(70000, QLatin1Char('x')) + QStringLiteral("ção");
    conn->execute(QStringLiteral("insert into T (ID, DIA, HORA, MOMENTO, PRECO, OBS, NOME) "
                                 "values (:ID, :DIA, :HORA, :MOMENTO, :PRECO, :OBS, :NOME)"),
                  {{"ID", 1}, {"DIA", day}, {"HORA", time}, {"MOMENTO", QDateTime(day, time)}, {"PRECO", 1.25},
                   {"OBS", longText}, {"NOME", Value()}});
    const Row row = conn->queryRow(QStringLiteral("select * from T where ID = ?"), Params().add(1));
    EXPECT_EQ(row.value("DIA").toDate(), day);
    EXPECT_EQ(row.value("HORA").toTime(), time);
    EXPECT_EQ(row.value("MOMENTO").toDateTime(), QDateTime(day, time));
    EXPECT_DOUBLE_EQ(row.value("PRECO").toDouble(), 1.25);
    EXPECT_EQ(row.value("OBS").toString(), longText);
    // NOME was bound to an empty Value and VALOR never set; both come back null.
    EXPECT_TRUE(row.value("NOME").isNull());
    EXPECT_TRUE(row.value("VALOR").isNull());
}

TEST_P(ConnectionTest, ParametersAreDataNeverStatementText) {
    const QString hostile = QStringLiteral("x'); delete from T; --");
    conn->execute(QStringLiteral("insert into T (ID, NOME) values (:ID, :NOME)"), {{"ID", 1}, {"NOME", hostile}});
    conn->execute(QStringLiteral("insert into T (ID, NOME) values (:ID, :NOME)"), {{"ID", 2}, {"NOME", "b"}});
    // The same name twice, and a marker inside a literal left alone.
    const RecordSet rs = conn->query(
        QStringLiteral("select ID, ':NAO' as LIT from T where NOME = :NOME or (ID = :ID and NOME <> :NOME) order by ID"),
        {{"nome", hostile}, {"ID", 2}});
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.value(0, 1).toString(), QStringLiteral(":NAO"));
    // The hostile text was stored as plain data: both rows exist and no delete ran.
    EXPECT_EQ(conn->queryRow(QStringLiteral("select count(*) as N from T")).value("N").toInt(), 2);

    try {
        // A named parameter with no value given fails before the query runs, and the error names
        // the parameter.
        conn->query(QStringLiteral("select * from T where ID = :FALTA"));
        FAIL() << "a missing parameter must fail";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("FALTA")));
    }
}

TEST_P(ConnectionTest, OneStatementTakesParametersOfChangingKinds) {
    // The same prepared insert, its parameters switching between null, text, numbers and blobs.
    const QString sql = QStringLiteral("insert into T (ID, VALOR, NOME, OBS) values (:ID, :VALOR, :NOME, :OBS)");
    const QList<std::tuple<int, Value, Value, Value>> rows = {
        {1, Value(), Value(), Value()},
        {2, QStringLiteral("1,5"), QStringLiteral("texto"), QStringLiteral("obs")},
        {3, Decimal(25, 1), Value(), QByteArray("bytes")},
        {4, 7, QStringLiteral("maior do que antes"), Value()},
        {5, 2.25, Value(), QStringLiteral("outra")},
    };
    // The same statement text is executed five times while each parameter changes kind from row to
    // row.
    for (const auto& [id, valor, nome, obs] : rows)
        conn->execute(sql, {{"ID", id}, {"VALOR", valor}, {"NOME", nome}, {"OBS", obs}});
    const RecordSet rs = conn->query(QStringLiteral("select VALOR, NOME, OBS from T order by ID"));
    ASSERT_EQ(rs.recordCount(), 5);
    // Traced: "1,5" becomes 1.5000, Decimal(25, 1) becomes 2.5000, the int 7 becomes 7.0000 and
    // the bytes "bytes" come back as text.
    const QStringList valores = {QString(), QStringLiteral("1.5000"), QStringLiteral("2.5000"), QStringLiteral("7.0000"),
                                 QStringLiteral("2.2500")};
    const QStringList nomes = {QString(), QStringLiteral("texto"), QString(), QStringLiteral("maior do que antes"), QString()};
    const QStringList obs = {QString(), QStringLiteral("obs"), QStringLiteral("bytes"), QString(), QStringLiteral("outra")};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rs.value(i, 0).toString(), valores[i]);
        EXPECT_EQ(rs.value(i, 1).toString(), nomes[i]);
        EXPECT_EQ(rs.value(i, 2).toString(), obs[i]);
    }
}

TEST_P(ConnectionTest, ServerMessageTextReachesTheCaller) {
    try {
        conn->query(QStringLiteral("select * from TABELA_QUE_NAO_EXISTE"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("TABELA_QUE_NAO_EXISTE"))) << e.message().toStdString();
        // A statement error is not treated as a lost connection, so no reconnect follows it.
        EXPECT_FALSE(e.isConnectionFailure());
    }
    // The connection stays usable after an error.
    EXPECT_EQ(conn->queryRow(QStringLiteral("select 1 as UM from RDB$DATABASE")).value("UM").toInt(), 1);
}

TEST_P(ConnectionTest, RolledBackTransactionLeavesNothing) {
    {
        Transaction t(*conn);
        conn->execute(QStringLiteral("insert into T (ID, NOME) values (1, 'a')"));
        conn->execute(QStringLiteral("insert into T (ID, NOME) values (2, 'b')"));
        EXPECT_EQ(conn->queryRow(QStringLiteral("select count(*) as N from T")).value("N").toInt(), 2);
    }  // left without commit
    EXPECT_EQ(conn->queryRow(QStringLiteral("select count(*) as N from T")).value("N").toInt(), 0);

    // A failing statement in the middle: the caller rolls back and the first insert is gone too.
    try {
        Transaction t(*conn);
        conn->execute(QStringLiteral("insert into T (ID, NOME) values (1, 'a')"));
        // The duplicate key throws before commit; the Transaction is destroyed during unwinding
        // and takes the first insert with it.
        conn->execute(QStringLiteral("insert into T (ID, NOME) values (1, 'duplicado')"));
        t.commit();
        FAIL();
    } catch (const DbError&) {
    }
    EXPECT_EQ(conn->queryRow(QStringLiteral("select count(*) as N from T")).value("N").toInt(), 0);

    {
        Transaction t(*conn);
        conn->execute(QStringLiteral("insert into T (ID, NOME) values (3, 'c')"));
        t.commit();
    }
    EXPECT_EQ(conn->queryRow(QStringLiteral("select count(*) as N from T")).value("N").toInt(), 1);
}

TEST_P(ConnectionTest, LockConflictSurfacesWithinTheTimeOut) {
    conn->execute(QStringLiteral("insert into T (ID, NOME) values (1, 'a')"));
    ConnectOptions other = options;
    // Only the second connection gets the 2 second lock time-out; the first keeps its own.
    other.lockTimeoutSeconds = 2;
    Connection second(other);
    Transaction holding(*conn);
    // The open transaction holds the row lock until it is rolled back below.
    conn->execute(QStringLiteral("update T set NOME = 'dono' where ID = 1"));

    QElapsedTimer timer;
    timer.start();
    try {
        second.execute(QStringLiteral("update T set NOME = 'outro' where ID = 1"));
        FAIL() << "the second writer must not get the row";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
    }
    // It waited for the holder (no immediate refusal) and gave up at its own time-out, which the server counts in
    // whole seconds from a tick of its clock: between one and two seconds here, never the default ten.
    EXPECT_GE(timer.elapsed(), 1000);
    EXPECT_LT(timer.elapsed(), 3500);
    holding.rollback();
    // Once the holder rolls back, the same update goes through and reports one row.
    EXPECT_EQ(second.execute(QStringLiteral("update T set NOME = 'outro' where ID = 1")), 1);
}

TEST_P(ConnectionTest, DroppedAttachmentReconnectsOnceAndALostTransactionIsNotReplayed) {
    const QString count = QStringLiteral("select count(*) as N from T");
    const auto attachmentId = [&] {
        return conn->queryRow(QStringLiteral("select CURRENT_CONNECTION as ID from RDB$DATABASE")).value("ID").toInt64();
    };
    Connection admin(options);
    // Ends one attachment from outside, as an administrator (or a server going down) does.
    const auto drop = [&](qint64 id) {
        // Deleting the attachment's row in MON$ATTACHMENTS ends that attachment from another
        // connection.
        ASSERT_EQ(admin.execute(QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID"), {{"ID", id}}), 1);
    };
    conn->execute(QStringLiteral("insert into T (ID, NOME) values (1, 'antes')"));
    // This count statement is prepared on the first attachment; it must still run after that
    // attachment is gone.
    EXPECT_EQ(conn->queryRow(count).value("N").toInt(), 1);  // prepared and cached on the first attachment

    const qint64 first = attachmentId();
    drop(first);
    // Outside a transaction the next action goes on, on a new attachment.
    EXPECT_EQ(conn->queryRow(count).value("N").toInt(), 1);
    const qint64 second = attachmentId();
    EXPECT_NE(second, first);

    // Inside a transaction the work since its start is gone: the statement reports it, nothing runs outside the
    // transaction in its place, and the commit refuses.
    {
        Transaction t(*conn);
        conn->execute(QStringLiteral("insert into T (ID, NOME) values (2, 'na transacao')"));
        drop(second);
        try {
            conn->execute(QStringLiteral("insert into T (ID, NOME) values (3, 'depois da queda')"));
            FAIL() << "a statement of a lost transaction must fail";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.isConnectionFailure()) << e.message().toStdString();
        }
        // Further statements in the lost transaction fail too instead of running on a new
        // attachment outside it.
        EXPECT_THROW(conn->execute(QStringLiteral("insert into T (ID, NOME) values (4, 'sozinho')")), DbError);
        EXPECT_TRUE(conn->inTransaction());
        // The Transaction still counts as open, yet its commit refuses, since the work it held is
        // gone.
        EXPECT_THROW(t.commit(), DbError);
    }
    EXPECT_FALSE(conn->inTransaction());
    const RecordSet rows = conn->query(QStringLiteral("select ID from T order by ID"));
    // Only the row inserted before the transaction is left: row 2 was lost with the attachment and
    // rows 3 and 4 never ran.
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.value(0, 0).toInt(), 1);

    // A transaction begun on a dropped link starts on a new one.
    drop(attachmentId());
    {
        Transaction t(*conn);
        conn->execute(QStringLiteral("insert into T (ID, NOME) values (5, 'nova')"));
        t.commit();
    }
    // Rows 1 and 5.
    EXPECT_EQ(conn->queryRow(count).value("N").toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Modos, ConnectionTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Servidor" : "Embutido"; });

TEST(ConnectionFailure, DeadServerGivesAClearError) {
    ConnectOptions o;
    o.database = QStringLiteral("127.0.0.1/3999:/nao/existe.fdb");  // nothing listens there
    o.password = QStringLiteral("x");
    Connection c(o);
    try {
        c.open();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isConnectionFailure()) << e.message().toStdString();
        EXPECT_FALSE(e.message().isEmpty());
    }
    // A failed open leaves the connection closed.
    EXPECT_FALSE(c.isOpen());

    // A connection with default options has no database, so open throws.
    Connection none;
    EXPECT_THROW(none.open(), DbError);
}

TEST(ConnectionProcedures, SelectableExecutableGeneratorsAndCodes) {
    TempStore store;  // demo store
    Connection c(store.embeddedOptions());
    const auto access = [&](const QString& user, const QString& code) {
        return c.query(QStringLiteral("select * from PROC_ACESSO3(:param,:param2)"), {{"param", user}, {"param2", code}});
    };
    const RecordSet ok = access(QStringLiteral("VENDEDOR"), QStringLiteral("1023525"));
    ASSERT_EQ(ok.recordCount(), 1);
    EXPECT_EQ(ok.value(0, QStringLiteral("LOJA")).toString(), QStringLiteral("002"));
    EXPECT_EQ(ok.value(0, QStringLiteral("A44")).toString(), QStringLiteral("S"));
    EXPECT_EQ(access(QStringLiteral("VENDEDOR"), QStringLiteral("999")).recordCount(), 0);

    // ATUALIZA_ACESSO is called as an executable procedure and returns no output row; afterwards
    // the same user and code give no access row.
    const Row blocked = c.call(QStringLiteral("ATUALIZA_ACESSO"), {{"USUARIO", "VENDEDOR"}});
    EXPECT_TRUE(blocked.isEmpty());
    EXPECT_EQ(access(QStringLiteral("VENDEDOR"), QStringLiteral("1023525")).recordCount(), 0);

    const qint64 a = c.call(QStringLiteral("INSERECODCLIENTE")).value("ATUAL").toInt64();
    const qint64 b = c.call(QStringLiteral("INSERECODCLIENTE")).value("ATUAL").toInt64();
    // Two calls of INSERECODCLIENTE give increasing values.
    EXPECT_GT(b, a);
    const qint64 g1 = c.gerarCodigo(QStringLiteral("GEN_CLIENTES"));
    EXPECT_EQ(c.gerarCodigo(QStringLiteral("GEN_CLIENTES")), g1 + 1);
    // A generator name carrying extra statement text is refused with DbError.
    EXPECT_THROW(c.gerarCodigo(QStringLiteral("GEN_CLIENTES, 1) FROM RDB$DATABASE; --")), DbError);
    // An input parameter the procedure lacks makes the call fail.
    EXPECT_THROW(c.call(QStringLiteral("ATUALIZA_ACESSO"), {{"NAO_EXISTE", 1}}), DbError);
}

// Stops and starts the local server under open connections. It disturbs every other user of the server, so it
// runs only from its own serial test entry (ORVIA_RESTART_SCRIPT names the start/stop script), as root or in CI.
TEST(ConnectionRestart, ServerRestartIsSurvived) {
    const QByteArray script = qgetenv("ORVIA_RESTART_SCRIPT");
    if (script.isEmpty()) GTEST_SKIP() << "runs only from its own serial entry (ORVIA_RESTART_SCRIPT)";
    // Stopping the server needs root, except in CI.
    if (geteuid() != 0 && qEnvironmentVariableIsEmpty("CI")) GTEST_SKIP() << "restarting the server needs root or CI";
    ORVIA_REQUIRE_SERVER();
    TempStore store{false};
    Connection idle(store.serverOptions());
    Connection busy(store.serverOptions());
    idle.executeRaw(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)"));
    idle.execute(QStringLiteral("insert into T (ID) values (1)"));
    // busy holds an open transaction with row 2 across the restart, while idle has nothing
    // pending.
    Transaction t(busy);
    busy.execute(QStringLiteral("insert into T (ID) values (2)"));

    QTemporaryDir dir;
    const QByteArray log = dir.filePath(QStringLiteral("servidor.log")).toLocal8Bit();
    const auto run = [&](const char* what) {
        // Every run appends its output to the same log, which output() prints when stop or start
        // fails.
        const QByteArray command = "\"" + script + "\" " + what + " >>\"" + log + "\" 2>&1";
        return std::system(command.constData());
    };
    const auto output = [&] {
        QFile f(QString::fromLocal8Bit(log));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    };
    ASSERT_EQ(run("stop"), 0) << output();
    ASSERT_EQ(run("start"), 0) << output();

    // The idle connection carries on over a new attachment after the restart and sees the
    // committed row.
    EXPECT_EQ(idle.queryRow(QStringLiteral("select count(*) as N from T")).value("N").toInt(), 1);
    try {
        busy.execute(QStringLiteral("insert into T (ID) values (3)"));
        FAIL() << "the transaction begun before the restart is gone";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isConnectionFailure()) << e.message().toStdString();
    }
    t.rollback();
    // Only row 1 remains: row 2 belonged to the transaction the restart ended, and row 3 never
    // ran.
    EXPECT_EQ(busy.queryRow(QStringLiteral("select list(ID) as IDS from T")).value("IDS").toString(), QStringLiteral("1"));
}

}  // namespace
