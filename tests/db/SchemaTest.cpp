/*
 * Tests the statement splitter and the step runner. splitScript breaks a script into statements
 * only at the current terminator, skipping terminators inside comments and quoted text and
 * following each SET TERM. upgrade runs the numbered steps of a folder in order and records each
 * one, so a later call resumes where the store stopped. A failing statement raises DbError naming
 * the file and line and leaves its step unrecorded. Each database test creates its own file in a
 * temporary folder.
 */
#include "db/Schema.h"
#include "db/SqlScript.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace orvia::db;

namespace {

TEST(SqlScript, SplitsOnTheCurrentTerminatorOnly) {
    // The expected four statements are the table, the insert, the procedure and the comment; the
    // two SET TERM lines yield no statement of their own.
    const QString script = QStringLiteral(
        "-- a comment; with a semicolon\n"
        "CREATE TABLE A (X VARCHAR(10) DEFAULT 'a;b');\n"
        "/* block; comment */ INSERT INTO A VALUES ('it''s; ok');\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE P AS\nBEGIN\n  INSERT INTO A VALUES ('x');\nEND^\n"
        "SET TERM ; ^\n"
        "COMMENT ON TABLE A IS 'fim';");
    const auto st = splitScript(script);
    ASSERT_EQ(st.size(), 4);
    EXPECT_EQ(st[0].text, QStringLiteral("CREATE TABLE A (X VARCHAR(10) DEFAULT 'a;b')"));
    EXPECT_EQ(st[0].line, 2);
    EXPECT_EQ(st[1].text, QStringLiteral("INSERT INTO A VALUES ('it''s; ok')"));
    EXPECT_TRUE(st[2].text.startsWith(QStringLiteral("CREATE PROCEDURE P AS")));
    EXPECT_TRUE(st[2].text.endsWith(QStringLiteral("END")));
    // The last statement has no terminator and is still taken.
    EXPECT_EQ(st[3].text, QStringLiteral("COMMENT ON TABLE A IS 'fim'"));
}

// A store database of an older release is brought to the latest version and keeps its data.
TEST(Schema, UpgradeKeepsTheStoresData) {
    const auto all = schema::scripts(QStringLiteral("schema"));
    ASSERT_GE(all.size(), 2);
    QTemporaryDir dir;
    const QString oldRelease = dir.filePath(QStringLiteral("antigo"));
    // An older release is simulated by a folder holding only the first step, so the first upgrade
    // runs exactly one script.
    QDir().mkpath(oldRelease + QStringLiteral("/schema"));
    QFile::copy(all.first().path, oldRelease + QStringLiteral("/schema/") + all.first().name);

    ConnectOptions o;
    o.database = dir.filePath(QStringLiteral("loja.fdb"));
    Connection::createDatabase(o);
    Connection c(o);
    EXPECT_EQ(schema::upgrade(c, oldRelease), 1);
    EXPECT_EQ(schema::currentVersion(c), all.first().number);
    // The row is written at the first step's schema and must survive the steps that follow.
    c.execute(QStringLiteral("insert into USUARIOS (USUARIO, SENHA, LOJA) values ('ANTIGO', '1', '001')"));

    // The default folder holds every step and only those after the first are still pending, so the
    // count is all minus one.
    EXPECT_EQ(schema::upgrade(c), all.size() - 1);
    EXPECT_EQ(schema::currentVersion(c), schema::latestVersion());
    EXPECT_EQ(c.queryRow(QStringLiteral("select LOJA from USUARIOS where USUARIO = 'ANTIGO'")).value("LOJA").toString(),
              QStringLiteral("001"));
    // Running it again changes nothing.
    EXPECT_EQ(schema::upgrade(c), 0);
}

TEST(Schema, AFailingScriptNamesItsFileAndLine) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("sql/schema")));
    QFile f(dir.filePath(QStringLiteral("sql/schema/0001_ruim.sql")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("CREATE TABLE OK1 (X INTEGER);\n\nCREATE TABLE RUIM (X TIPO_QUE_NAO_EXISTE);\n");
    f.close();
    ConnectOptions o;
    o.database = dir.filePath(QStringLiteral("loja.fdb"));
    Connection::createDatabase(o);
    Connection c(o);
    try {
        // The folder passed is the parent of schema, as in the default layout.
        schema::upgrade(c, dir.filePath(QStringLiteral("sql")));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("0001_ruim.sql, linha 3:"))) << e.message().toStdString();
    }
    // The step is not recorded, so the next release tries it again.
    EXPECT_EQ(schema::currentVersion(c), 0);
}

}  // namespace
