#pragma once
// Store databases for tests: built once per test program from the shipped scripts, then copied
// into a fresh temporary folder for every test that needs one.
#include "db/Connection.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace orvia::test {

class TempStore {
public:
    // A copy of the demo store (or of an empty database at the latest schema when withDemo is false).
    explicit TempStore(bool withDemo = true);
    ~TempStore();
    QString folder() const { return dir_.path(); }
    QString databasePath() const { return path_; }
    db::ConnectOptions embeddedOptions() const;
    // The same file through the local server; the file is handed to the server's account first.
    db::ConnectOptions serverOptions();

private:
    QTemporaryDir dir_;
    QString path_;
};

// A workstation of a test's own: temporary working and program folders whose dbxconnections.ini points the
// main connection at a database. The folders go back to their defaults when it ends.
class Workstation {
public:
    explicit Workstation(const QString& database);
    ~Workstation();
    void apontarBanco(const QString& database);
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// The local server is reachable with the project's password (exported by the project's scripts).
// Tests that need it skip when it is not, unless ORVIA_REQUIRE_SERVER=1 (CI) makes that a failure.
bool serverAvailable(QString* why = nullptr);
QString serverPassword();

}  // namespace orvia::test

// Skips (or fails under CI) a test that needs the local server.
#define ORVIA_REQUIRE_SERVER()                                                                          \
    do {                                                                                                \
        QString why__;                                                                                  \
        if (!::orvia::test::serverAvailable(&why__)) {                                                  \
            if (qEnvironmentVariable("ORVIA_REQUIRE_SERVER") == QLatin1String("1"))                    \
                FAIL() << "servidor Firebird local indisponível: " << why__.toStdString();              \
            GTEST_SKIP() << "servidor Firebird local indisponível: " << why__.toStdString();            \
        }                                                                                               \
    } while (0)
