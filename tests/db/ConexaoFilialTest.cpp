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
#include <QRegularExpression>

using namespace orvia;
using namespace orvia::db;

TEST(ConexaoFilial, DatabaseValueAndServerAddress) {
    EXPECT_EQ(ConexaoFilial::database(QStringLiteral(" 10.0.0.5 "), QStringLiteral(" /dados/LOJA2.FDB ")),
              QStringLiteral("10.0.0.5:/dados/LOJA2.FDB"));
    EXPECT_EQ(ConexaoFilial::database(QString(), QStringLiteral("/dados/LOJA2.FDB")), QStringLiteral("/dados/LOJA2.FDB"));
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

class ConexaoFilialTest : public ::testing::Test {
protected:
    void SetUp() override {
        ORVIA_REQUIRE_SERVER();
        qputenv("ORVIA_DB_PASSWORD", test::serverPassword().toUtf8());
        principal.serverOptions();
        filial.serverOptions();
        TDM::setInstance(&dm);
    }
    void TearDown() override {
        TDM::setInstance(nullptr);
        qunsetenv("ORVIA_DB_PASSWORD");
    }
    LojaRede loja(const QString& ip, const QString& diretorio) {
        return {QStringLiteral("002"), QStringLiteral("FILIAL CENTRO"), ip, diretorio};
    }
    // Other attachments to a store's database, counted from inside it.
    int anexosDe(test::TempStore& banco) {
        Connection c(banco.serverOptions());
        return c.queryRow(QStringLiteral("select count(*) as N from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> "
                                         "CURRENT_CONNECTION and MON$SYSTEM_FLAG = 0"))
            .value(QStringLiteral("N"))
            .toInt();
    }

    test::TempStore principal;
    test::TempStore filial;
    test::Workstation work{QStringLiteral("localhost:") + principal.databasePath()};
    TDM dm;
};

TEST_F(ConexaoFilialTest, OpensBesideTheMainConnectionAndWritesItsSection) {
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
    const QString texto = QString::fromUtf8(arquivo.readAll());
    QStringList chaves;
    for (const QString& l : texto.split(QRegularExpression(QStringLiteral("\r?\n"))))
        if (l.contains(u'=')) chaves << l.section(u'=', 0, 0);
    EXPECT_EQ(chaves, (QStringList{"DriverName", "Database", "RoleName", "User_Name", "Password", "ServerCharSet",
                                   "SQLDialect", "ErrorResourceFile", "LocaleCode", "BlobSize", "CommitRetain",
                                   "WaitOnLocks", "IsolationLevel", "Trim Char"}));
    EXPECT_TRUE(ini.readString(QStringLiteral("FBConnection2"), QStringLiteral("Password")).isEmpty());
    EXPECT_EQ(ini.readString(QStringLiteral("FBConnection2"), QStringLiteral("Database")),
              QStringLiteral("127.0.0.1:") + filial.databasePath());

    // A second "Conectar" closes the first branch before opening the next.
    EXPECT_EQ(anexosDe(filial), 1);
    ASSERT_EQ(f.conectar(loja(QStringLiteral("127.0.0.1"), principal.databasePath())), ConexaoFilial::Resultado::Conectado);
    EXPECT_EQ(anexosDe(filial), 0);
    EXPECT_TRUE(dm.conexao().isOpen());
}

TEST_F(ConexaoFilialTest, OfflineServerAndWrongPathLeaveTheMainConnectionAlone) {
    dm.conexao();
    ConexaoFilial f(QStringLiteral("CXG.Ini"));
    EXPECT_EQ(f.conectar(loja(QStringLiteral("127.0.0.1/1"), filial.databasePath())), ConexaoFilial::Resultado::ForaDoAr);
    EXPECT_EQ(f.mensagem(), QStringLiteral("Servidor Off Line! Verificar a conexão."));
    EXPECT_FALSE(f.conectado());

    EXPECT_EQ(f.conectar(loja(QStringLiteral("127.0.0.1"), QStringLiteral("/nao/existe/LOJA9.FDB"))),
              ConexaoFilial::Resultado::Falhou);
    EXPECT_TRUE(f.mensagem().startsWith(
        QStringLiteral("Não foi possível conectar a base '/nao/existe/LOJA9.FDB'. Ocorreu o seguinte erro: \n-> ")))
        << f.mensagem().toStdString();
    EXPECT_FALSE(f.conectado());
    EXPECT_TRUE(dm.conexao().isOpen());
    EXPECT_NO_THROW(dm.conexao().queryRow(QStringLiteral("select 1 as X from RDB$DATABASE")));
    EXPECT_EQ(ConexaoFilial::mensagemFalha(), QStringLiteral("Erro na conexão!Verifique se o Servidor esta disponivel!!!"));
}

TEST_F(ConexaoFilialTest, PhotoServerComesFromTheSettingsAndLeavesNoFileBehind) {
    ConexaoFilial fotos(QStringLiteral("CFT.Ini"), QStringLiteral("FBConnection3"));
    EXPECT_EQ(fotos.conectarFotos(), ConexaoFilial::Resultado::ForaDoAr);  // not configured yet
    EXPECT_EQ(fotos.mensagem(), QStringLiteral("Servidor Indisponivel!"));

    settings::write(settings::kFotoServidor, QStringLiteral("127.0.0.1"));
    settings::write(settings::kFotoBanco, filial.databasePath());
    ASSERT_EQ(fotos.conectarFotos(), ConexaoFilial::Resultado::Conectado) << fotos.mensagem().toStdString();
    EXPECT_TRUE(fotos.conectado());
    EXPECT_FALSE(QFile::exists(paths::workFile(QStringLiteral("CFT.Ini"))));

    settings::write(settings::kFotoServidor, QStringLiteral("127.0.0.1/1"));
    EXPECT_EQ(fotos.conectarFotos(), ConexaoFilial::Resultado::ForaDoAr);
    EXPECT_EQ(fotos.mensagem(), QStringLiteral("Servidor Indisponivel!"));
}
