/*
 * Checks that a Session built from an access record copies the user, the store with its trailing
 * space trimmed, and the permission flags A1 to A200; that flags outside 1 to 200 are refused; and
 * that a record with no stored phrase leaves the privileged commands locked.
 */
#include "ui/Session.h"
#include "core/Credentials.h"
#include "db/RecordSet.h"

#include <gtest/gtest.h>

using namespace orvia;
using orvia::ui::Session;
using orvia::ui::acessoNaoAutorizado;

namespace {

TEST(Session, CopiesFlagsStoreAndPhraseFromTheAccessRecord) {
    QList<db::FieldDef> fields = {{QStringLiteral("USUARIO"), db::FieldType::Text},
                                  {QStringLiteral("LOJA"), db::FieldType::Text},
                                  {QStringLiteral("FRASE_SECRETA"), db::FieldType::Text}};
    // Each permission is its own one-character text column, A1 to A200, after the user, store and
    // phrase columns.
    for (int n = 1; n <= 200; ++n) fields.append({QStringLiteral("A%1").arg(n), db::FieldType::Text, 1});
    db::RecordSet rs(fields);
    QList<db::Value> row = {QStringLiteral("CAIXA"), QStringLiteral("001 "), QString()};
    // Only A44 and A200 get "S", so the first and last of the granted numbers can be told apart
    // from every "N".
    for (int n = 1; n <= 200; ++n) row.append(n == 44 || n == 200 ? QStringLiteral("S") : QStringLiteral("N"));
    rs.appendRow(row);

    // The lower-case argument does not change the user: the expected "CAIXA" is the record's own
    // text, and "001 " must come back trimmed.
    const Session s = Session::fromAccessRecord(rs, QStringLiteral("caixa"));
    EXPECT_EQ(s.usuario, QStringLiteral("CAIXA"));
    EXPECT_EQ(s.loja, QStringLiteral("001"));
    EXPECT_TRUE(s.permite(44));
    EXPECT_TRUE(s.permite(200));
    EXPECT_TRUE(s.nega(3));
    // Flag numbers start at 1, so 0 and 201 fall outside A1 to A200 and are not granted.
    EXPECT_FALSE(s.permite(0));
    EXPECT_FALSE(s.permite(201));
    // No phrase stored: the sentinel keeps the privileged commands locked.
    EXPECT_EQ(s.FRASE_SECRETA, credentials::kMissingPhraseSentinel);
    EXPECT_FALSE(s.fraseConfirmada());
    EXPECT_EQ(acessoNaoAutorizado(s.usuario), QStringLiteral("Acesso não Autorizado para Usuário:CAIXA"));
}

}  // namespace
