/*
 * Builds and upgrades a database from numbered SQL script files found by kind in a folder,
 * resources by default. Scripts are split into statements by splitScript and executed one by one.
 * VERSAO_ESQUEMA holds one row per applied schema step with its SHA-256; upgrade runs every step
 * above the highest recorded and records each, and history compares recorded sums with those of
 * the current files. Demo and volume scripts run without any record.
 */
#include "Schema.h"

#include "db/SqlScript.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace orvia::db::schema {

namespace {

// The argument wins, then the ORVIA_SQL_DIR environment variable, then the resource folder.
QString baseFolder(const QString& folder) {
    if (!folder.isEmpty()) return folder;
    const QString env = qEnvironmentVariable("ORVIA_SQL_DIR");
    if (!env.isEmpty()) return env;
    return QStringLiteral(":/sql");
}

// Asks the Firebird system tables; any returned row means the table exists.
bool versionTableExists(Connection& c) {
    return !c.queryRow(QStringLiteral("select 1 as X from RDB$RELATIONS where RDB$RELATION_NAME = 'VERSAO_ESQUEMA'"))
                .isEmpty();
}

bool checksumColumnExists(Connection& c) {
    return !c.queryRow(QStringLiteral("select 1 as X from RDB$RELATION_FIELDS where RDB$RELATION_NAME = "
                                      "'VERSAO_ESQUEMA' and RDB$FIELD_NAME = 'SHA256'"))
                .isEmpty();
}

// The sum column came after the table: a database made before it gets the column, empty for the steps
// it had already applied.
void ensureVersionTable(Connection& c) {
    // Both checks run on every upgrade, so an up-to-date database gets no DDL.
    if (!versionTableExists(c))
        c.executeRaw(QStringLiteral("CREATE TABLE VERSAO_ESQUEMA (VERSAO INTEGER NOT NULL PRIMARY KEY, "
                                    "SCRIPT VARCHAR(100), APLICADO_EM TIMESTAMP DEFAULT CURRENT_TIMESTAMP)"));
    if (!checksumColumnExists(c)) c.executeRaw(QStringLiteral("ALTER TABLE VERSAO_ESQUEMA ADD SHA256 CHAR(64)"));
}

}  // namespace

QList<Script> scripts(const QString& kind, const QString& folder) {
    QDir dir(baseFolder(folder) + QLatin1Char('/') + kind);
    // Only names with four leading digits and an underscore get a number; any other .sql file gets
    // 0, which upgrade always skips since the current version is never below 0.
    static const QRegularExpression numbered(QStringLiteral("^(\\d{4})_.*\\.sql$"));
    QList<Script> out;
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        const auto m = numbered.match(name);
        Script s;
        s.number = m.hasMatch() ? m.captured(1).toInt() : 0;
        s.name = name;
        s.path = dir.filePath(name);
        out.append(s);
    }
    // Files come sorted by name; the stable sort keeps that order among equal numbers, such as
    // several unnumbered files.
    std::stable_sort(out.begin(), out.end(), [](const Script& a, const Script& b) { return a.number < b.number; });
    return out;
}

int currentVersion(Connection& connection) {
    if (!versionTableExists(connection)) return 0;
    // coalesce gives 0 for an empty table; the maximum is used, so gaps in the steps do not
    // matter.
    return connection.queryRow(QStringLiteral("select coalesce(max(VERSAO), 0) as V from VERSAO_ESQUEMA"))
        .value(QStringLiteral("V"))
        .toInt();
}

int latestVersion(const QString& folder) {
    // 0 when the folder has no numbered scripts.
    int latest = 0;
    for (const Script& s : scripts(QStringLiteral("schema"), folder)) latest = std::max(latest, s.number);
    return latest;
}

void runScript(Connection& connection, const Script& script) {
    QFile f(script.path);
    if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("Não foi possível ler o script %1.").arg(script.path));
    const QString text = QString::fromUtf8(f.readAll());
    for (const ScriptStatement& st : splitScript(text)) {
        try {
            // Statements already executed before a failure are not undone here.
            connection.executeRaw(st.text);
        } catch (const DbError& e) {
            // The message gains the script name and the statement's starting line; the database
            // error codes are kept.
            throw DbError(QStringLiteral("%1, linha %2:\n%3").arg(script.name).arg(st.line).arg(e.message()), e.codes());
        }
    }
}

QString checksum(const Script& script) {
    QFile f(script.path);
    if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("Não foi possível ler o script %1.").arg(script.path));
    QByteArray text = f.readAll();
    // Hashes the raw bytes, not decoded text, with only CRLF pairs turned into LF.
    text.replace("\r\n", "\n");
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

History history(Connection& connection, const QString& folder) {
    History h;
    QHash<int, Script> program;
    for (const Script& s : scripts(QStringLiteral("schema"), folder)) {
        // A second file with the same number replaces the first in this map, so the later one by
        // name is compared.
        program.insert(s.number, s);
        h.latest = std::max(h.latest, s.number);
    }
    if (!versionTableExists(connection)) return h;
    const bool sums = checksumColumnExists(connection);
    // A table made before the sum column selects a null SHA256, so the loop treats every row as
    // unrecorded.
    const RecordSet rs = connection.query(
        sums ? QStringLiteral("select VERSAO, SHA256 from VERSAO_ESQUEMA order by VERSAO")
             : QStringLiteral("select VERSAO, cast(null as char(64)) as SHA256 from VERSAO_ESQUEMA order by VERSAO"));
    for (int i = 0; i < rs.recordCount(); ++i) {
        const int step = rs.value(i, 0).toInt();
        // Trimmed so a null or blank-padded value counts as empty.
        const QString recorded = rs.value(i, 1).toString().trimmed();
        h.version = std::max(h.version, step);
        if (!program.contains(step)) h.unknown.append(step);
        else if (recorded.isEmpty()) h.unrecorded.append(step);
        else if (recorded.compare(checksum(program.value(step)), Qt::CaseInsensitive) != 0) h.differing.append(step);
    }
    return h;
}

int upgrade(Connection& connection, const QString& folder) {
    ensureVersionTable(connection);
    const int current = currentVersion(connection);
    int applied = 0;
    for (const Script& s : scripts(QStringLiteral("schema"), folder)) {
        if (s.number <= current) continue;
        // The sum is taken first, so an unreadable file throws before any of its statements run.
        const QString sum = checksum(s);
        runScript(connection, s);
        // Recorded only after the whole script succeeded; a failed step leaves no row and is tried
        // again by the next upgrade.
        connection.execute(
            QStringLiteral("insert into VERSAO_ESQUEMA (VERSAO, SCRIPT, SHA256) values (:V, :S, :H)"),
            {{QStringLiteral("V"), s.number}, {QStringLiteral("S"), s.name}, {QStringLiteral("H"), sum}});
        ++applied;
    }
    return applied;
}

void loadDemo(Connection& connection, const QString& folder) {
    // Nothing is recorded, so loading twice runs the scripts twice.
    for (const Script& s : scripts(QStringLiteral("demo"), folder)) runScript(connection, s);
}

void loadVolume(Connection& connection, const QString& folder) {
    // The volume generator is for benchmarks only and is not built into the program.
    QString from = folder;
#ifdef ORVIA_SOURCE_SQL_DIR
    // The build-time source folder is used only when neither the argument nor the environment
    // variable names one.
    if (from.isEmpty() && qEnvironmentVariableIsEmpty("ORVIA_SQL_DIR")) from = QStringLiteral(ORVIA_SOURCE_SQL_DIR);
#endif
    for (const Script& s : scripts(QStringLiteral("volume"), from)) runScript(connection, s);
}

void createStoreDatabase(const ConnectOptions& options, bool withDemo, const QString& folder) {
    // Any failure throws out of here, leaving a database created but not fully upgraded.
    Connection::createDatabase(options);
    Connection c(options);
    upgrade(c, folder);
    if (withDemo) loadDemo(c, folder);
}

}  // namespace orvia::db::schema
