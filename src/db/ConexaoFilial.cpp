/*
 * Opens a second Firebird connection to another store, a photo server or a whole database value,
 * apart from the main connection. Each entry point (conectar, conectarFotos, conectarBanco) clears
 * the last message, tests the server's port when a host is given, and builds the Database value.
 * It then hands over to abrir, which rewrites the connection's section in the working settings
 * file, reads it back and opens a Connection with the password from databasePassword. The
 * reachability bound and the file lock are shared by every instance, and mensagem_ keeps the text
 * of the last failure.
 */
#include "db/ConexaoFilial.h"

#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "db/Alcance.h"
#include "db/DatabaseSecret.h"
#include "db/DbError.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <atomic>

namespace orvia::db {

namespace {
// The bound in milliseconds passed to servidorAlcancavel. It is atomic because stores are tested
// from several threads while a test may change it.
std::atomic<int> g_limite{500};
// Several stores are asked at once, each from its own thread, and they share one settings file: its writes and
// reads take turns.
QMutex g_arquivos;
}  // namespace

// Reads the whole store list through the main connection. Of the columns selected, only LOJA,
// FANTASIA, IP and DIRETORIO are kept, each trimmed, in the order the server returns the rows.
QList<LojaRede> lojasDaRede(Connection& principal) {
    const RecordSet rs = principal.query(QStringLiteral(
        "select RAZAOSOCIAL, FANTASIA, CNPJ, INSCESTADUAL, COMPLEMENTO, NUMERO, BAIRRO, MUNICIPIO, CEP, UF, FAX, FONE, "
        "RESPONSAVEL, ENDERECO, LOJA, USUARIO, IP, DIRETORIO from ACESSO_LOJAS"));
    QList<LojaRede> r;
    for (int i = 0; i < rs.recordCount(); ++i)
        r.append({rs.value(i, QStringLiteral("LOJA")).toString().trimmed(),
                  rs.value(i, QStringLiteral("FANTASIA")).toString().trimmed(),
                  rs.value(i, QStringLiteral("IP")).toString().trimmed(),
                  rs.value(i, QStringLiteral("DIRETORIO")).toString().trimmed()});
    return r;
}

ConexaoFilial::ConexaoFilial(QString arquivo, QString secao) : arquivo_(std::move(arquivo)), secao_(std::move(secao)) {}
ConexaoFilial::~ConexaoFilial() = default;

void ConexaoFilial::definirLimiteAlcance(int ms) { g_limite = ms; }

QString ConexaoFilial::mensagemFalha() {
    return QStringLiteral("Erro na conexão!Verifique se o Servidor esta disponivel!!!");
}

// Example: ip "srv:3051" and diretorio "/dados/loja.fdb" parse to host "srv", port 3051, giving
// "srv/3051:/dados/loja.fdb". Plain "srv" gives "srv:/dados/loja.fdb", and an empty ip returns
// "/dados/loja.fdb" alone, which the client library opens as a local path.
QString ConexaoFilial::database(const QString& ip, const QString& diretorio) {
    const QString i = ip.trimmed();
    const QString d = diretorio.trimmed();
    if (i.isEmpty()) return d;
    // The client library reads "host/port:path" only; a store list written "host:port" is turned into that.
    const EnderecoServidor e = enderecoServidor(i);
    const QString servidor = e.portaInformada ? e.host + u'/' + QString::number(e.porta) : i;
    return servidor + u':' + d;
}

bool ConexaoFilial::conectado() const { return conexao_ && conexao_->isOpen(); }

// Creates an unopened Connection with default options when none exists, so callers always get a
// reference even before any conectar.
Connection& ConexaoFilial::conexao() {
    if (!conexao_) conexao_ = std::make_unique<Connection>();
    return *conexao_;
}

void ConexaoFilial::fechar() {
    if (conexao_) conexao_->close();
    conexao_.reset();
}

// An empty address skips the test and goes straight to a local path. `corte` cuts the built value,
// not the directory used in the message: corte 10 on "srv/3051:/dados/loja.fdb" leaves
// "srv/3051:/".
ConexaoFilial::Resultado ConexaoFilial::conectar(const LojaRede& loja, int corte) {
    mensagem_.clear();
    if (!loja.ip.trimmed().isEmpty() && !servidorAlcancavel(loja.ip, g_limite)) {
        mensagem_ = QStringLiteral("Servidor Off Line! Verificar a conexão.");
        return Resultado::ForaDoAr;
    }
    const QString valor = database(loja.ip, loja.diretorio);
    return abrir(corte > 0 ? valor.left(corte) : valor, loja.diretorio.trimmed());
}

// The database name is required and the server is optional. The parameters file is removed after
// the open attempt whatever its result.
ConexaoFilial::Resultado ConexaoFilial::conectarFotos() {
    mensagem_.clear();
    const QString servidor = settings::readOrCreate(settings::kFotoServidor).trimmed();
    const QString banco = settings::readOrCreate(settings::kFotoBanco).trimmed();
    if (banco.isEmpty() || (!servidor.isEmpty() && !servidorAlcancavel(servidor, g_limite))) {
        mensagem_ = QStringLiteral("Servidor Indisponivel!");
        return Resultado::ForaDoAr;
    }
    const Resultado r = abrir(database(servidor, banco), banco);
    // The photo parameters are not left on disk.
    QFile::remove(paths::workFile(arquivo_));
    return r;
}

// Example: "srv:3051:/dados/x.fdb" matches as "srv", "3051" and "/dados/x.fdb", and becomes
// "srv/3051:/dados/x.fdb". A value already written "srv/3051:..." fails the first group, which
// excludes '/', and is passed unchanged. The message still shows the text as given.
ConexaoFilial::Resultado ConexaoFilial::conectarBanco(const QString& database) {
    mensagem_.clear();
    // A whole value written "host:port:path" gets the port form the client library reads, as the store list does.
    static const QRegularExpression comPorta(QStringLiteral("^([^:/\\\\]+):(\\d{1,5}):(.+)$"));
    QString valor = database.trimmed();
    const QRegularExpressionMatch m = comPorta.match(valor);
    if (m.hasMatch()) valor = ConexaoFilial::database(m.captured(1) + u':' + m.captured(2), m.captured(3));
    return abrir(valor, database.trimmed());
}

ConexaoFilial::Resultado ConexaoFilial::abrir(const QString& database, const QString& diretorio) {
    // The previous branch is always closed first, so a second "Conectar" never leaves two open.
    fechar();
    ConnectOptions o;
    {
    // The lock covers both the write and the read-back, so one thread never reads a section
    // another thread is halfway through rewriting.
    QMutexLocker vez(&g_arquivos);
    // The section keeps the fourteen keys outside tools read, in their order; the password stays out of the file.
    IniFile ini(paths::workFile(arquivo_));
    ini.load();
    ini.replaceSection(secao_, {{QStringLiteral("DriverName"), QStringLiteral("Firebird")},
                                {QStringLiteral("Database"), database},
                                {QStringLiteral("RoleName"), QStringLiteral("RoleName")},
                                {QStringLiteral("User_Name"), QStringLiteral("SYSDBA")},
                                {QStringLiteral("Password"), QString()},
                                {QStringLiteral("ServerCharSet"), QString()},
                                {QStringLiteral("SQLDialect"), QStringLiteral("3")},
                                {QStringLiteral("ErrorResourceFile"), QString()},
                                {QStringLiteral("LocaleCode"), QStringLiteral("0000")},
                                {QStringLiteral("BlobSize"), QStringLiteral("-1")},
                                {QStringLiteral("CommitRetain"), QStringLiteral("False")},
                                {QStringLiteral("WaitOnLocks"), QStringLiteral("True")},
                                {QStringLiteral("IsolationLevel"), QStringLiteral("ReadCommited")},
                                {QStringLiteral("Trim Char"), QStringLiteral("False")}});
    ini.save();
    // Read back from the file, as the outside tools would find it.
    IniFile lido(paths::workFile(arquivo_));
    lido.load();
    o.database = lido.readString(secao_, QStringLiteral("Database"));
    o.user = lido.readString(secao_, QStringLiteral("User_Name"));
    }
    // The password comes only from databasePassword, since the file's Password key is always
    // written empty.
    o.password = databasePassword();
    conexao_ = std::make_unique<Connection>(o);
    try {
        conexao_->open();
    } catch (const DbError& e) {
        // A failed open drops the Connection object, so conectado() is false afterwards and
        // mensagem_ holds the server's error text.
        conexao_.reset();
        mensagem_ = QStringLiteral("Não foi possível conectar a base '") + diretorio +
                    QStringLiteral("'. Ocorreu o seguinte erro: \n-> ") + e.message();
        return Resultado::Falhou;
    }
    return Resultado::Conectado;
}

}  // namespace orvia::db
