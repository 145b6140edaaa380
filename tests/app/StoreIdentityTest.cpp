/*
 * Loads the store identity from its record file and turns it into the twelve report parameters,
 * and builds an access Session from a record of 200 permission flags. A missing identity file is
 * created empty on load rather than failing. A saved identity is written with the same layout()
 * the loader reads, so the round trip goes through the real file format.
 */
#include "ui/Session.h"
#include "app/StoreIdentity.h"
#include "core/Credentials.h"
#include "db/RecordSetFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace orvia;
using namespace orvia::app;
using orvia::ui::Session;
using orvia::ui::acessoNaoAutorizado;

namespace {

TEST(StoreIdentity, MissingFileIsCreatedEmptyAndAllParametersAreEmpty) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DLL2.xlm"));
    StoreIdentity id;
    // Loading a path that does not exist still succeeds and leaves a new file behind.
    ASSERT_TRUE(id.carregar(path));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(id.vazio());
    const auto p = id.parametrosRelatorio();
    // The parameter map always has twelve keys, so a report finds each of them even when the store
    // has no identity yet.
    ASSERT_EQ(p.size(), 12);
    for (auto it = p.begin(); it != p.end(); ++it) EXPECT_TRUE(it.value().isEmpty()) << it.key().toStdString();
}

TEST(StoreIdentity, FillsTheTwelveReportParameters) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DLL2.xlm"));
    // The record is built with layout(), the same layout the loader expects, and must be posted
    // before it is saved.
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
    // The address and its number are joined with "Nº" and no space, giving "Av. Brasil Nº1500".
    EXPECT_EQ(p.value("02"), QStringLiteral("Av. Brasil Nº1500"));
    EXPECT_EQ(p.value("03"), QStringLiteral("Centro"));
    EXPECT_EQ(p.value("04"), QStringLiteral("Campinas"));
    // Parameter "05" stays empty even though every field in the list above is filled.
    EXPECT_EQ(p.value("05"), QString());
    EXPECT_EQ(p.value("06"), QStringLiteral("11222333000181"));
    EXPECT_EQ(p.value("07"), QStringLiteral("123456789"));
    EXPECT_EQ(p.value("12"), QStringLiteral("loja@viro.com.br"));
    // nome() returns the NOME column, while parameter "01" takes FANTASIA.
    EXPECT_EQ(id.nome(), QStringLiteral("Auto Peças Viro Ltda"));
}

TEST(Session, CopiesFlagsStoreAndPhraseFromTheAccessRecord) {
    QList<db::FieldDef> fields = {{QStringLiteral("USUARIO"), db::FieldType::Text},
                                  {QStringLiteral("LOJA"), db::FieldType::Text},
                                  {QStringLiteral("FRASE_SECRETA"), db::FieldType::Text}};
    // Each flag is a one-character text column named A1 to A200.
    for (int n = 1; n <= 200; ++n) fields.append({QStringLiteral("A%1").arg(n), db::FieldType::Text, 1});
    db::RecordSet rs(fields);
    QList<db::Value> row = {QStringLiteral("CAIXA"), QStringLiteral("001 "), QString()};
    for (int n = 1; n <= 200; ++n) row.append(n == 44 || n == 200 ? QStringLiteral("S") : QStringLiteral("N"));
    rs.appendRow(row);

    // The expected "CAIXA" comes from the record, and "001 " has its trailing space trimmed.
    const Session s = Session::fromAccessRecord(rs, QStringLiteral("caixa"));
    EXPECT_EQ(s.usuario, QStringLiteral("CAIXA"));
    EXPECT_EQ(s.loja, QStringLiteral("001"));
    EXPECT_TRUE(s.permite(44));
    EXPECT_TRUE(s.permite(200));
    EXPECT_TRUE(s.nega(3));
    // Only flags 1 to 200 exist, so 0 and 201 are never granted.
    EXPECT_FALSE(s.permite(0));
    EXPECT_FALSE(s.permite(201));
    // No phrase stored: the sentinel keeps the privileged commands locked.
    EXPECT_EQ(s.FRASE_SECRETA, credentials::kMissingPhraseSentinel);
    EXPECT_FALSE(s.fraseConfirmada());
    EXPECT_EQ(acessoNaoAutorizado(s.usuario), QStringLiteral("Acesso não Autorizado para Usuário:CAIXA"));
}

}  // namespace
