// One client per CPF/CNPJ: every look-up by number compares the key (letters and digits, letters in upper case),
// the database keeps the key by the program's own rule, and a number stored twice before keeps both records while
// the counter's checks take the restricted one.
#include "clients/ClientSearch.h"
#include "core/CpfCnpj.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace orvia;

namespace {

const QString kAna = QStringLiteral("ANA PAULA FERREIRA LIMA");  // demo client stored as "452.817.390-50"
const QString kFirma = QStringLiteral("FIRMA ALFANUMERICA LTDA");

QString nomeDe(db::Connection& c, const QString& sql, const QString& texto) {
    const db::Row r = c.queryRow(sql, {{QStringLiteral("P"), texto}});
    return r.value(QStringLiteral("NOME")).toString();
}

// Every look-up by CPF/CNPJ, with the statement the screens send.
const char* const kBuscas[] = {
    "select * from PROC_PESQ_CLIENTE_GERAL1(:P)",   // the register's duplicate check
    "select * from PROC_PESQ_CLIENTE_GERAL4_1(:P)",  // the register's load
    "select * from PROC_FCLIENTE(:P)",               // the register's search tab
    "select * from PESQUISA_CLIENTES4(:P)",          // the client search, F4
    "select * from PESQUISA_CLIENTES_SUFRAMA2(:P)",  // the counter's code of a picked client
    "select * from PESQUISA_CLIENTES4_2(:P)",        // the counter's block check
    "select * from PESQUISA_CLIENTES4_1(:P)",        // the counter's credit check
};

class ChaveDocumento : public ::testing::Test {
protected:
    test::TempStore store;
    db::Connection c{store.embeddedOptions()};
};

TEST_F(ChaveDocumento, EveryLookUpFindsTheClientWhateverThePunctuation) {
    c.execute(QStringLiteral("insert into CLIENTES (CPF_CNPJ_CLI, NOME, CB_PESSOA) values ('12ABC34501DE35', :N, 'J')"),
              {{QStringLiteral("N"), kFirma}});
    const std::pair<const char*, QString> digitados[] = {
        {"45281739050", kAna},         {"452.817.390-50", kAna},       {"452 817 390 50", kAna},
        {" 452.817.390/50 ", kAna},    {"12.abc.345/01de-35", kFirma}, {"12ABC34501DE35", kFirma},
        {"12.ABC.345/01DE-35", kFirma},
    };
    for (const auto& [texto, nome] : digitados)
        for (const char* sql : kBuscas)
            EXPECT_EQ(nomeDe(c, QString::fromLatin1(sql), QString::fromUtf8(texto)), nome) << texto << " / " << sql;
    // A text without a letter or digit is no number at all.
    for (const char* sql : kBuscas)
        if (QByteArray(sql).contains("CLIENTES4")) EXPECT_TRUE(c.query(QString::fromLatin1(sql), {{"P", "./-"}}).isEmpty());
}

TEST_F(ChaveDocumento, TheDatabaseKeepsTheProgramsKey) {
    const char* const textos[] = {"452.817.390-50", " 12.abc.345/01de-35", "çã-1é2", "\uFF11\uFF12 7", "121", "A_b\\c"};
    for (const char* t : textos) {
        const QString texto = QString::fromUtf8(t);
        EXPECT_EQ(c.queryRow(QStringLiteral("select CHAVE_CPF_CNPJ(:T) as K from RDB$DATABASE"), {{"T", texto}})
                      .value(QStringLiteral("K"))
                      .toString(),
                  chaveCpfCnpj(texto))
            << t;
    }
    // The trigger keeps the column on insert and on every change of the number.
    c.execute(QStringLiteral("insert into CLIENTES (CODIGOCLI, CPF_CNPJ_CLI, NOME) values (900001, '529.982.247-25', 'X')"));
    auto chave = [&] {
        return c.queryRow(QStringLiteral("select CPF_CNPJ_CHAVE from CLIENTES where CODIGOCLI = 900001"))
            .value(QStringLiteral("CPF_CNPJ_CHAVE"))
            .toString();
    };
    EXPECT_EQ(chave(), QStringLiteral("52998224725"));
    c.execute(QStringLiteral("update CLIENTES set CPF_CNPJ_CLI = '11222333/000181' where CODIGOCLI = 900001"));
    EXPECT_EQ(chave(), QStringLiteral("11222333000181"));
}

// A number stored twice (the register used to compare the typed text) stays twice. The counter's checks take the
// blocked record of the number whichever way it is typed, whether the copy is the blocked one or the original is.
TEST_F(ChaveDocumento, CounterChecksTakeTheBlockedRecordOfANumberStoredTwice) {
    struct Caso {
        const char* bloqueadoOriginal;
        const char* bloqueadoCopia;
    };
    for (const Caso caso : {Caso{"S", "N"}, Caso{"N", "S"}, Caso{"3", "N"}, Caso{"N", "7"}}) {
        SCOPED_TRACE(std::string(caso.bloqueadoOriginal) + "/" + caso.bloqueadoCopia);
        c.execute(QStringLiteral("delete from CLIENTES where NOME = 'COPIA'"));
        c.execute(QStringLiteral("update CLIENTES set CB_BLOQUEADO = :B where CPF_CNPJ_CLI = '452.817.390-50'"),
                  {{"B", caso.bloqueadoOriginal}});
        c.execute(QStringLiteral("insert into CLIENTES (CPF_CNPJ_CLI, NOME, CB_BLOQUEADO) values ('45281739050', "
                                 "'COPIA', :B)"),
                  {{"B", caso.bloqueadoCopia}});
        const QString bloqueio =
            QString::fromLatin1(QByteArray(caso.bloqueadoOriginal) == "N" ? caso.bloqueadoCopia : caso.bloqueadoOriginal);
        for (const char* texto : {"45281739050", "452.817.390-50"})
            for (const char* sql : {"select * from PESQUISA_CLIENTES4_2(:P)", "select * from PESQUISA_CLIENTES4_1(:P)"}) {
                const db::Row r = c.queryRow(QString::fromLatin1(sql), {{"P", texto}});
                EXPECT_EQ(r.value(QStringLiteral("CB_BLOQUEADO")).toString(), bloqueio) << texto << " / " << sql;
            }
        EXPECT_EQ(c.query(QStringLiteral("select * from PROC_PESQ_CLIENTE_GERAL4_1('45281739050')")).recordCount(), 2);
    }
}

// F5 in the client search blocks the number, so a copy stored with other punctuation is blocked with it.
TEST_F(ChaveDocumento, BlockingFromTheSearchBlocksEveryRecordOfTheNumber) {
    c.execute(QStringLiteral("insert into CLIENTES (CPF_CNPJ_CLI, NOME, CB_BLOQUEADO) values ('45281739050', 'COPIA', 'N')"));
    EXPECT_EQ(clients::bloquearCliente(c, QStringLiteral("452.817.390-50"), QDate(2026, 3, 2)), 2);
    const db::RecordSet rs =
        c.query(QStringLiteral("select CB_BLOQUEADO, CB_DATA_BLOC from CLIENTES where CPF_CNPJ_CHAVE = '45281739050'"));
    ASSERT_EQ(rs.recordCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rs.value(i, 0).toString(), QStringLiteral("S"));
        EXPECT_EQ(rs.value(i, 1).toDate(), QDate(2026, 3, 2));
    }
}

// A store at the previous version, with a number already stored twice and an alphanumeric CNPJ in lower case,
// gets the key of every client from the upgrade and keeps every row.
TEST(ChaveDocumentoAtualizacao, UpgradeFillsTheKeyOfEveryClientAndMergesNothing) {
    QTemporaryDir dir;
    const QString anterior = dir.filePath(QStringLiteral("anterior/schema"));
    QDir().mkpath(anterior);
    // The steps before the key's own: a store of that version.
    int passoChave = 0;
    for (const db::schema::Script& s : db::schema::scripts(QStringLiteral("schema")))
        if (s.name.contains(QStringLiteral("chave_cpf_cnpj"))) passoChave = s.number;
    ASSERT_NE(passoChave, 0);
    for (const db::schema::Script& s : db::schema::scripts(QStringLiteral("schema")))
        if (s.number < passoChave) QFile::copy(s.path, anterior + QLatin1Char('/') + s.name);
    db::ConnectOptions o;
    o.database = dir.filePath(QStringLiteral("loja.fdb"));
    db::Connection::createDatabase(o);
    db::Connection c(o);
    db::schema::upgrade(c, dir.filePath(QStringLiteral("anterior")));
    const std::pair<int, const char*> clientes[] = {
        {1, "452.817.390-50"}, {2, "45281739050"}, {3, "12abc34501de35"}, {4, "121"}};
    for (const auto& [codigo, cpf] : clientes)
        c.execute(QStringLiteral("insert into CLIENTES (CODIGOCLI, CPF_CNPJ_CLI, NOME) values (:C, :D, 'ANTIGO')"),
                  {{"C", codigo}, {"D", cpf}});

    EXPECT_GE(db::schema::upgrade(c), 1);
    const db::RecordSet rs = c.query(QStringLiteral("select CODIGOCLI, CPF_CNPJ_CLI, CPF_CNPJ_CHAVE from CLIENTES order by 1"));
    ASSERT_EQ(rs.recordCount(), 4);
    for (int i = 0; i < rs.recordCount(); ++i) {
        EXPECT_EQ(rs.value(i, 1).toString(), QString::fromLatin1(clientes[i].second)) << "the number as it was typed";
        EXPECT_EQ(rs.value(i, 2).toString(), chaveCpfCnpj(QString::fromLatin1(clientes[i].second)));
    }
    EXPECT_EQ(c.query(QStringLiteral("select * from PROC_PESQ_CLIENTE_GERAL1('452 817 390 50')")).recordCount(), 2);
    EXPECT_EQ(nomeDe(c, QStringLiteral("select * from PESQUISA_CLIENTES4_2(:P)"), QStringLiteral("12.ABC.345/01DE-35")),
              QStringLiteral("ANTIGO"));
}

}  // namespace
