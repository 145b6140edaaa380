#pragma once
// Creates and upgrades store databases from the numbered scripts shipped with the program.
// Each schema script is one version step; a store database records the last step applied and
// later releases apply only the newer ones, so years of data stay where they are.
#include "db/Connection.h"

#include <QString>
#include <QStringList>

namespace orvia::db::schema {

struct Script {
    int number = 0;
    QString name;  // file name, e.g. "0001_acesso.sql"
    QString path;
};

// Scripts of one kind ("schema", "demo", "volume") in number order. The folder defaults to the
// scripts built into the program; ORVIA_SQL_DIR points at another one.
QList<Script> scripts(const QString& kind, const QString& folder = {});

int currentVersion(Connection& connection);  // 0 for a database without the version table
int latestVersion(const QString& folder = {});

// Applies every statement of a script, each committed on its own (DDL must be visible to what follows).
void runScript(Connection& connection, const Script& script);

// SHA-256 of a script's text, in hex, as sha256sum prints it for the file (line ends taken as "\n", so a
// checkout that turned them into "\r\n" gives the same sum). The database records it for every step it
// applies, and sql/schema/checksums.sha256 keeps the sum of every landed step.
QString checksum(const Script& script);

// How the steps a database applied compare with the steps this program carries.
struct History {
    int version = 0;           // the database's
    int latest = 0;            // the program's
    QList<int> unrecorded;     // applied before sums were recorded: their text cannot be told
    QList<int> differing;      // applied with a text other than the program's step
    QList<int> unknown;        // applied, but not among the program's steps (a newer program's)
    bool matches() const { return differing.isEmpty() && unknown.isEmpty(); }
};
History history(Connection& connection, const QString& folder = {});

// Brings a database to the latest version; returns the number of steps applied.
int upgrade(Connection& connection, const QString& folder = {});
void loadDemo(Connection& connection, const QString& folder = {});
void loadVolume(Connection& connection, const QString& folder = {});

// A new store database at the latest version, with the demo store when asked.
void createStoreDatabase(const ConnectOptions& options, bool withDemo, const QString& folder = {});

}  // namespace orvia::db::schema
