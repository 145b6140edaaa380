/*
 * Tests StoreIdentity, which loads a store's identity from a record-set file and turns it into
 * twelve report parameters keyed by two-digit strings. Files are written either with
 * db::saveToFile over StoreIdentity::layout() or by gravarDaEmpresa from the company table of a
 * store, then read back with carregar, after which vazio, the accessors and parametrosRelatorio
 * answer from what was loaded. The cases cover a missing file, a filled record, documents taken
 * from the company table, and a file written with narrower document fields.
 */
#include "db/StoreIdentity.h"
#include "db/Connection.h"
#include "db/RecordSetFile.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace orvia;
using orvia::db::StoreIdentity;

namespace {

// carregar succeeds on a missing path by creating the file; the store is then empty, yet all
// twelve keys are still present with empty values.
TEST(StoreIdentity, MissingFileIsCreatedEmptyAndAllParametersAreEmpty) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DLL2.xlm"));
    StoreIdentity id;
    ASSERT_TRUE(id.carregar(path));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(id.vazio());
    const auto p = id.parametrosRelatorio();
    ASSERT_EQ(p.size(), 12);
    for (auto it = p.begin(); it != p.end(); ++it) EXPECT_TRUE(it.value().isEmpty()) << it.key().toStdString();
}

TEST(StoreIdentity, FillsTheTwelveReportParameters) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DLL2.xlm"));
    // Building on layout() makes the names and sizes of the fields match what carregar reads.
    db::RecordSet rs(StoreIdentity::layout());
    rs.append();
    const std::pair<const char*, const char*> campos[] = {
        {"NOME", "Auto Peças Viro Ltda"}, {"FANTASIA", "VIRO PEÇAS"}, {"ENDERECO", "Av. Brasil"},  {"NUMERO", "1500"},
        {"BAIRRO", "Centro"},             {"CIDADE", "Campinas"},     {"CPF_CNPJ_FINAL", "11222333000181"},
        {"RG", "123456789"},              {"CEP", "13010-000"},       {"TELEFONE", "(19)3232-0000"},
        {"FAX", "(19)3232-0001"},         {"CELULAR", "(19)99999-0000"}, {"EMAIL", "loja@viro.com.br"}};
    for (const auto& [f, v] : campos) rs.setFieldValue(QString::fromLatin1(f), QString::fromUtf8(v));
    ASSERT_TRUE(rs.post());
    ASSERT_TRUE(db::saveToFile(rs, path));

    StoreIdentity id;
    ASSERT_TRUE(id.carregar(path));
    const auto p = id.parametrosRelatorio();
    EXPECT_EQ(p.value("01"), QStringLiteral("VIRO PEÇAS"));
    // Parameter 02 joins address and number with "Nº": "Av. Brasil" and "1500" become "Av. Brasil
    // Nº1500".
    EXPECT_EQ(p.value("02"), QStringLiteral("Av. Brasil Nº1500"));
    EXPECT_EQ(p.value("03"), QStringLiteral("Centro"));
    EXPECT_EQ(p.value("04"), QStringLiteral("Campinas"));
    // Parameter 05 stays empty even though every field in the list was filled.
    EXPECT_EQ(p.value("05"), QString());
    EXPECT_EQ(p.value("06"), QStringLiteral("11222333000181"));
    EXPECT_EQ(p.value("07"), QStringLiteral("123456789"));
    EXPECT_EQ(p.value("12"), QStringLiteral("loja@viro.com.br"));
    // nome comes from NOME, while parameter 01 comes from FANTASIA.
    EXPECT_EQ(id.nome(), QStringLiteral("Auto Peças Viro Ltda"));
}

// The identity written by the database tool keeps the documents whole: a punctuated CNPJ is 18 characters and a
// punctuated state registration can be 16, and both reach the report parameters uncut.
TEST(StoreIdentity, WrittenFromTheCompanyKeepsTheWholeDocuments) {
    test::TempStore store;
    db::Connection c(store.embeddedOptions());
    // The update has no where clause, so every row of CADASTRO_EMPRESA gets these documents.
    c.execute(QStringLiteral("update CADASTRO_EMPRESA set CNPJ = :CNPJ, INSCESTADUAL = :IE"),
              {{QStringLiteral("CNPJ"), QStringLiteral("23.815.467/0001-95")},
               {QStringLiteral("IE"), QStringLiteral("062.307.904/0081")}});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DLL2.xlm"));
    QString error;
    // Failure is reported through the return value, with the reason written to error.
    ASSERT_TRUE(StoreIdentity::gravarDaEmpresa(c, path, &error)) << error.toStdString();

    StoreIdentity id;
    ASSERT_TRUE(id.carregar(path));
    EXPECT_EQ(id.cnpj(), QStringLiteral("23.815.467/0001-95"));
    EXPECT_EQ(id.parametrosRelatorio().value("06"), QStringLiteral("23.815.467/0001-95"));
    EXPECT_EQ(id.parametrosRelatorio().value("07"), QStringLiteral("062.307.904/0081"));
    // The fantasy name is not set by the update; it comes from the company row the fixture store
    // already holds.
    EXPECT_EQ(id.fantasia(), QStringLiteral("DE VIRO"));
}

// A file written by an earlier program, with the narrower document fields, is still read.
TEST(StoreIdentity, ReadsAFileWrittenWithTheEarlierLayout) {
    QList<db::FieldDef> antigo = StoreIdentity::layout();
    for (db::FieldDef& f : antigo) {
        // Narrowing these two fields to 15 makes an older-style file; the 14-digit CNPJ still
        // fits, and carregar must accept the narrower layout.
        if (f.name == QLatin1String("CPF_CNPJ_FINAL") || f.name == QLatin1String("RG")) f.size = 15;
    }
    db::RecordSet rs(antigo);
    rs.append();
    rs.setFieldValue(QStringLiteral("FANTASIA"), QStringLiteral("VIRO PEÇAS"));
    rs.setFieldValue(QStringLiteral("CPF_CNPJ_FINAL"), QStringLiteral("11222333000181"));
    ASSERT_TRUE(rs.post());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DLL2.xlm"));
    ASSERT_TRUE(db::saveToFile(rs, path));

    StoreIdentity id;
    ASSERT_TRUE(id.carregar(path));
    EXPECT_FALSE(id.vazio());
    EXPECT_EQ(id.cnpj(), QStringLiteral("11222333000181"));
    EXPECT_EQ(id.fantasia(), QStringLiteral("VIRO PEÇAS"));
}

}  // namespace
