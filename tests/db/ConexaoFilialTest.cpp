// The branch connection: another store's database opened beside the main one, through the local server.
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "db/Alcance.h"
#include "db/ConexaoFilial.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpServer>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace orvia;
using namespace orvia::db;

// An empty address leaves the bare path, a port written after "/" or ":" reaches the client
// library as host/port, and "::1" is not split into host and port.
TEST(ConexaoFilial, DatabaseValueAndServerAddress) {
    // Both ways of writing a port reach the client library as "host/port".
    struct Banco {
        const char* ip;
        const char* database;
    } bancos[] = {{" 10.0.0.5 ", "10.0.0.5:/dados/LOJA2.FDB"},
                  {"", "/dados/LOJA2.FDB"},
                  {"servidor/3051", "servidor/3051:/dados/LOJA2.FDB"},
                  {"servidor:3052", "servidor/3052:/dados/LOJA2.FDB"},
                  {"::1", "::1:/dados/LOJA2.FDB"}};
    for (const auto& b : bancos)
        EXPECT_EQ(ConexaoFilial::database(QString::fromLatin1(b.ip), QStringLiteral(" /dados/LOJA2.FDB ")).toStdString(),
                  b.database);
    // Without a numeric port the default 3050 is used, and "servidor/abc" stays whole as the host
    // name.
    struct Caso {
        const char* ip;
        const char* host;
        int porta;
    } casos[] = {{"10.0.0.5", "10.0.0.5", 3050}, {"servidor/3051", "servidor", 3051}, {"servidor:3052", "servidor", 3052},
                 {" 127.0.0.1 ", "127.0.0.1", 3050}, {"servidor/abc", "servidor/abc", 3050}};
    for (const auto& c : casos) {
        const EnderecoServidor e = enderecoServidor(QString::fromLatin1(c.ip));
        EXPECT_EQ(e.host, QString::fromLatin1(c.host)) << c.ip;
        EXPECT_EQ(e.porta, c.porta) << c.ip;
    }
}

// The whole reachability test stays within its bound, whether the name look-up hangs or the server's host
// swallows the connection attempt; names that resolve are followed to their address.
TEST(ConexaoFilial, ReachabilityTestKeepsItsBound) {
    // Its destructor restores the default name resolver even when an ASSERT below leaves the test
    // early.
    struct Restaura {
        ~Restaura() { definirResolvedorNomes({}); }
    } restaura;

    // A listening port whose queue is full: the loopback drops further attempts without answering.
    const int cheio = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(cheio, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Port 0 is left in the address, so bind takes any free loopback port and getsockname below
    // reads which one.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(cheio, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(cheio, 0), 0);
    socklen_t len = sizeof a;
    ::getsockname(cheio, reinterpret_cast<sockaddr*>(&a), &len);
    const int portaCheia = ntohs(a.sin_port);
    std::vector<int> fila;
    // Four non-blocking connects fill the backlog of 0; the attempt under test then gets no answer
    // and must be cut off by the time bound.
    for (int i = 0; i < 4; ++i) {
        const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fila.push_back(c);
    }
    // A second port that does accept connections, for the cases expected to be reachable.
    QTcpServer aberto;
    ASSERT_TRUE(aberto.listen(QHostAddress::LocalHost));

    // The injected resolver stands in for name look-up: loja-lenta sleeps 3 seconds, far beyond
    // the 400 ms bound, loja-centro resolves to the loopback, and any other name resolves to
    // nothing.
    definirResolvedorNomes([porta = aberto.serverPort()](const QString& host) -> QList<QHostAddress> {
        if (host == QLatin1String("loja-lenta")) {
            std::this_thread::sleep_for(std::chrono::seconds(3));  // a dead name server
            return {QHostAddress(QHostAddress::LocalHost)};
        }
        if (host == QLatin1String("loja-centro")) return {QHostAddress(QHostAddress::LocalHost)};
        return {};
    });
    const QString aberta = QString::number(aberto.serverPort());
    struct Caso {
        QString ip;
        bool alcancavel;
    } casos[] = {{QStringLiteral("loja-lenta/") + aberta, false},
                 {QStringLiteral("127.0.0.1/") + QString::number(portaCheia), false},
                 {QStringLiteral("loja-centro:") + aberta, true},
                 {QStringLiteral("127.0.0.1/") + aberta, true},
                 {QStringLiteral("loja-desconhecida"), false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ip.toStdString());
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(servidorAlcancavel(c.ip, 400), c.alcancavel);
        // The 600 ms slack leaves the whole check under one second, so neither the 3 second
        // look-up nor the silent port may be waited out.
        EXPECT_LT(t.elapsed(), 400 + 600);
    }
    // The queued sockets are closed only after every case, so the backlog stays full while they
    // run.
    for (int c : fila) ::close(c);
    ::close(cheio);
}

class ConexaoFilialTest : public ::testing::Test {
protected:
    // The password goes into the environment before either store's serverOptions() is called, and
    // TearDown removes it again.
    void SetUp() override {
        ORVIA_REQUIRE_SERVER();
        qputenv("ORVIA_DB_PASSWORD", test::serverPassword().toUtf8());
        principal.serverOptions();
        filial.serverOptions();
        // dm becomes the instance TDM hands out while the test runs; TearDown clears it before dm
        // is destroyed.
        TDM::setInstance(&dm);
    }
    void TearDown() override {
        TDM::setInstance(nullptr);
        qunsetenv("ORVIA_DB_PASSWORD");
    }
    LojaRede loja(const QString& ip, const QString& diretorio) {
        // Store code and name are fixed; only the address and database path vary between cases.
        return {QStringLiteral("002"), QStringLiteral("FILIAL CENTRO"), ip, diretorio};
    }
    // Other attachments to a store's database, counted from inside it.
    int anexosDe(test::TempStore& banco) {
        // The counting connection is its own attachment, which the query leaves out through
        // CURRENT_CONNECTION, as it leaves out system attachments.
        Connection c(banco.serverOptions());
        return c.queryRow(QStringLiteral("select count(*) as N from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> "
                                         "CURRENT_CONNECTION and MON$SYSTEM_FLAG = 0"))
            .value(QStringLiteral("N"))
            .toInt();
    }

    test::TempStore principal;
    test::TempStore filial;
    // Declared after principal, so principal is already built when this initializer reads its
    // database path.
    test::Workstation work{QStringLiteral("localhost:") + principal.databasePath()};
    TDM dm;
};

TEST_F(ConexaoFilialTest, OpensBesideTheMainConnectionAndWritesItsSection) {
    // The main connection is opened first, so the branch is shown to open beside it.
    dm.conexao();
    ConexaoFilial f(QStringLiteral("CX.Ini"));
    ASSERT_EQ(f.conectar(loja(QStringLiteral("127.0.0.1"), filial.databasePath())), ConexaoFilial::Resultado::Conectado)
        << f.mensagem().toStdString();
    EXPECT_TRUE(f.conectado());
    EXPECT_EQ(f.conexao().queryRow(QStringLiteral("select count(*) as N from ACESSO_LOJAS")).value(QStringLiteral("N")).toInt(),
              dm.conexao().queryRow(QStringLiteral("select count(*) as N from ACESSO_LOJAS")).value(QStringLiteral("N")).toInt());

    // The section keeps its fourteen keys in order, without the password.
    IniFile ini(paths::workFile(QStringLiteral("CX.Ini")));
    ASSERT_TRUE(ini.load());
    QFile arquivo(paths::workFile(QStringLiteral("CX.Ini")));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // The raw text is read because key order can only be checked line by line; every line with "="
    // gives one key.
    const QString texto = QString::fromUtf8(arquivo.readAll());
    QStringList chaves;
    for (const QString& l : texto.split(QRegularExpression(QStringLiteral("\r?\n"))))
        if (l.contains(u'=')) chaves << l.section(u'=', 0, 0);
    EXPECT_EQ(chaves, (QStringList{"DriverName", "Database", "RoleName", "User_Name", "Password", "ServerCharSet",
                                   "SQLDialect", "ErrorResourceFile", "LocaleCode", "BlobSize", "CommitRetain",
                                   "WaitOnLocks", "IsolationLevel", "Trim Char"}));
    // The Password key is written but left empty.
    EXPECT_TRUE(ini.readString(QStringLiteral("FBConnection2"), QStringLiteral("Password")).isEmpty());
    EXPECT_EQ(ini.readString(QStringLiteral("FBConnection2"), QStringLiteral("Database")),
              QStringLiteral("127.0.0.1:") + filial.databasePath());

    // A second "Conectar" closes the first branch before opening the next.
    EXPECT_EQ(anexosDe(filial), 1);
    ASSERT_EQ(f.conectar(loja(QStringLiteral("127.0.0.1"), principal.databasePath())), ConexaoFilial::Resultado::Conectado);
    // Connecting to the main store's database closed the first branch, which leaves the branch
    // store with no attachment.
    EXPECT_EQ(anexosDe(filial), 0);
    EXPECT_TRUE(dm.conexao().isOpen());

    // A port written either way opens the same server.
    for (const QString& ip : {QStringLiteral("127.0.0.1/3050"), QStringLiteral("localhost:3050")}) {
        EXPECT_EQ(f.conectar(loja(ip, filial.databasePath())), ConexaoFilial::Resultado::Conectado)
            << ip.toStdString() << ": " << f.mensagem().toStdString();
        EXPECT_EQ(anexosDe(filial), 1);
    }
    // conectarBanco takes the whole server and path string as given, here with a "host:port:"
    // prefix.
    ConexaoFilial pedidos(QStringLiteral("SERVERX.Ini"));
    EXPECT_EQ(pedidos.conectarBanco(QStringLiteral("127.0.0.1:3050:") + filial.databasePath()),
              ConexaoFilial::Resultado::Conectado)
        << pedidos.mensagem().toStdString();
}

TEST_F(ConexaoFilialTest, OfflineServerAndWrongPathLeaveTheMainConnectionAlone) {
    dm.conexao();
    ConexaoFilial f(QStringLiteral("CXG.Ini"));
    // Nothing listens on port 1, so the reachability check answers ForaDoAr before any attachment
    // is tried.
    EXPECT_EQ(f.conectar(loja(QStringLiteral("127.0.0.1/1"), filial.databasePath())), ConexaoFilial::Resultado::ForaDoAr);
    EXPECT_EQ(f.mensagem(), QStringLiteral("Servidor Off Line! Verificar a conexão."));
    EXPECT_FALSE(f.conectado());

    // The server is reachable but the path is wrong, so the result is Falhou, with the path and
    // the server's error in the message.
    EXPECT_EQ(f.conectar(loja(QStringLiteral("127.0.0.1"), QStringLiteral("/nao/existe/LOJA9.FDB"))),
              ConexaoFilial::Resultado::Falhou);
    EXPECT_TRUE(f.mensagem().startsWith(
        QStringLiteral("Não foi possível conectar a base '/nao/existe/LOJA9.FDB'. Ocorreu o seguinte erro: \n-> ")))
        << f.mensagem().toStdString();
    EXPECT_FALSE(f.conectado());
    EXPECT_TRUE(dm.conexao().isOpen());
    // A failed branch leaves the main connection open and usable for queries.
    EXPECT_NO_THROW(dm.conexao().queryRow(QStringLiteral("select 1 as X from RDB$DATABASE")));
    EXPECT_EQ(ConexaoFilial::mensagemFalha(), QStringLiteral("Erro na conexão!Verifique se o Servidor esta disponivel!!!"));
}

TEST_F(ConexaoFilialTest, PhotoServerComesFromTheSettingsAndLeavesNoFileBehind) {
    ConexaoFilial fotos(QStringLiteral("CFT.Ini"), QStringLiteral("FBConnection3"));
    // Without server and database in the settings the photo connection reports ForaDoAr with its
    // own message.
    EXPECT_EQ(fotos.conectarFotos(), ConexaoFilial::Resultado::ForaDoAr);  // not configured yet
    EXPECT_EQ(fotos.mensagem(), QStringLiteral("Servidor Indisponivel!"));

    settings::write(settings::kFotoServidor, QStringLiteral("127.0.0.1"));
    settings::write(settings::kFotoBanco, filial.databasePath());
    ASSERT_EQ(fotos.conectarFotos(), ConexaoFilial::Resultado::Conectado) << fotos.mensagem().toStdString();
    EXPECT_TRUE(fotos.conectado());
    // Unlike the branch connection, the photo connection writes no ini file.
    EXPECT_FALSE(QFile::exists(paths::workFile(QStringLiteral("CFT.Ini"))));

    settings::write(settings::kFotoServidor, QStringLiteral("127.0.0.1/1"));
    EXPECT_EQ(fotos.conectarFotos(), ConexaoFilial::Resultado::ForaDoAr);
    EXPECT_EQ(fotos.mensagem(), QStringLiteral("Servidor Indisponivel!"));
}
