/*
 * Keeps one shared data module for the process and opens its database connection on demand.
 * instance() returns the module registered with setInstance, or else a function-local static that
 * it registers on first need; the destructor unregisters the module that was registered. conexao()
 * calls conectar(), which builds the options from the main section of the connections file every
 * time it opens, so edits to that file take effect at the next opening. The access and company
 * queries fill record sets, which keep their rows until the next call.
 */
#include "DataModule.h"

#include "db/DatabaseSecret.h"
#include "core/Paths.h"
#include "core/Settings.h"

namespace orvia::db {

namespace {
// The registered module: null until setInstance or the first instance() call, and reset to null
// when that module is destroyed.
TDM* current = nullptr;

// The placeholder role of the stores' connection files names no real role.
QString roleFrom(const QString& role) {
    // The match ignores case, so "rolename" also yields no role; any other name is trimmed.
    return role.compare(QLatin1String("RoleName"), Qt::CaseInsensitive) == 0 ? QString() : role.trimmed();
}
}  // namespace

TDM::TDM() = default;
TDM::~TDM() {
    // Only the registered module clears the pointer, so destroying some other TDM leaves the
    // registration alone.
    if (current == this) current = nullptr;
}

TDM& TDM::instance() {
    if (!current) {
        // Without a registered module, a static one is created on first use and becomes the
        // registered one.
        static TDM fallback;
        current = &fallback;
    }
    return *current;
}

void TDM::setInstance(TDM* dm) { current = dm; }

ConnectOptions TDM::opcoesConexao() const {
    const settings::ConnectionParams p = settings::loadConnection(
        paths::workFile(QString::fromLatin1(settings::kConnectionsIni)), QString::fromLatin1(settings::kMainConnection),
        settings::builtInMainConnection());
    ConnectOptions o;
    o.database = p.database;
    // An empty user name in the file falls back to SYSDBA.
    o.user = p.userName.isEmpty() ? QStringLiteral("SYSDBA") : p.userName;
    // A password an outside tool left in the file is honoured; otherwise the protected setting.
    o.password = p.password.isEmpty() ? databasePassword() : p.password;
    o.role = roleFrom(p.roleName);
    bool ok = false;
    const int timeout = p.lockTimeout.toInt(&ok);
    // A lock timeout that does not parse as a whole number, empty included, falls back to 10
    // seconds; "15" gives 15.
    o.lockTimeoutSeconds = ok ? timeout : 10;
    return o;
}

Connection& TDM::conexao() {
    if (!connection_.isOpen()) conectar();
    return connection_;
}

void TDM::conectar() {
    if (connection_.isOpen()) return;
    connection_.setOptions(opcoesConexao());
    connection_.open();
}

bool TDM::conectado() const { return connection_.isOpen(); }

qint64 TDM::GerarCodigo(const QString& generator) { return conexao().gerarCodigo(generator); }

bool TDM::abrirAcesso(const QString& usuario, const QString& codigoSenha) {
    // Cleared before the query, so a query that throws leaves no access record from an earlier
    // login behind.
    acesso_.clear();
    conexao().queryInto(acesso_, QStringLiteral("select * from PROC_ACESSO3(:param,:param2)"),
                        {{QStringLiteral("param"), usuario}, {QStringLiteral("param2"), codigoSenha}});
    // True when the procedure returned at least one row for this user and password code.
    return acesso_.recordCount() > 0;
}

void TDM::abrirEmpresa() {
    // Goes through conexao(), so the first call also opens the connection.
    conexao().queryInto(empresa_, QStringLiteral("select first 1 * from CADASTRO_EMPRESA"));
}

Row TDM::estoqueMatriz(const QString& codBarras) {
    return conexao().queryRow(QStringLiteral("select * from PRODUTOS_MATRIZ where CODBARRAS = :CODBARRAS"),
                              {{QStringLiteral("CODBARRAS"), codBarras}});
}

}  // namespace orvia::db
