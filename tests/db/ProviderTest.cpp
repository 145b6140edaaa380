#include "db/Provider.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

using namespace orvia::db;

namespace {

class ProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        conn.executeRaw(QStringLiteral("CREATE TABLE ITENS (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20) NOT NULL, "
                                       "QTD NUMERIC(18,3))"));
        for (int i = 1; i <= 4; ++i)
            conn.execute(QStringLiteral("insert into ITENS values (:ID, :NOME, :QTD)"),
                         {{"ID", i}, {"NOME", QStringLiteral("item %1").arg(i)}, {"QTD", i}});
        conn.queryInto(rs, QStringLiteral("select ID, NOME, QTD from ITENS order by ID"));
    }
    int count() { return conn.queryRow(QStringLiteral("select count(*) as N from ITENS")).value("N").toInt(); }

    orvia::test::TempStore store{false};
    Connection conn{store.embeddedOptions()};
    RecordSet rs;
};

TEST_F(ProviderTest, AppliesEveryGoodRowAndReportsEveryBadOne) {
    ASSERT_TRUE(rs.setValue(0, QStringLiteral("QTD"), 10));           // fine
    ASSERT_TRUE(rs.setValue(1, QStringLiteral("NOME"), QString(30, 'x')));  // cut to 20 by the record set: fine
    rs.setCurrentRow(2);
    ASSERT_TRUE(rs.deleteCurrent());                                    // row 3: fine
    rs.append();
    rs.setFieldValue(QStringLiteral("ID"), 1);                          // duplicate key: fails
    rs.setFieldValue(QStringLiteral("NOME"), QStringLiteral("repetido"));
    ASSERT_TRUE(rs.post());
    rs.append();
    rs.setFieldValue(QStringLiteral("ID"), 9);
    rs.setFieldValue(QStringLiteral("NOME"), QStringLiteral("novo"));
    ASSERT_TRUE(rs.post());
    // Row 4 is deleted by another workstation before the batch: its update finds nothing.
    ASSERT_TRUE(rs.setValue(rs.locate(QStringLiteral("ID"), 4), QStringLiteral("QTD"), 44));
    conn.execute(QStringLiteral("delete from ITENS where ID = 4"));

    Provider provider(conn, QStringLiteral("ITENS"), {QStringLiteral("ID")});
    const ApplyResult r = provider.applyUpdates(rs);
    EXPECT_EQ(r.applied, 4);
    ASSERT_EQ(r.failures.size(), 2);
    EXPECT_FALSE(r.ok());
    QStringList messages;
    for (const auto& f : r.failures) messages.append(f.message);
    EXPECT_TRUE(messages.join('|').contains(QStringLiteral("PRIMARY"), Qt::CaseInsensitive) ||
                messages.join('|').contains(QStringLiteral("unique"), Qt::CaseInsensitive))
        << messages.join('|').toStdString();
    EXPECT_TRUE(messages.contains(QStringLiteral("Registro não encontrado ou alterado por outro usuário.")));

    EXPECT_EQ(conn.queryRow(QStringLiteral("select QTD from ITENS where ID = 1")).value("QTD").toString(),
              QStringLiteral("10.000"));
    EXPECT_TRUE(conn.queryRow(QStringLiteral("select ID from ITENS where ID = 3")).isEmpty());
    EXPECT_FALSE(conn.queryRow(QStringLiteral("select ID from ITENS where ID = 9")).isEmpty());
    // The failed rows stay in the change log for the screen to show or retry.
    EXPECT_EQ(rs.changes().size(), 2);
}

// Rows edited here while another workstation edits them too: only the changed columns are written, and a column
// both changed is refused by name unless both wrote the same value.
TEST_F(ProviderTest, AnEditWritesOnlyItsChangedColumnsAndRefusesOnesChangedElsewhere) {
    ASSERT_TRUE(rs.setValue(0, QStringLiteral("QTD"), 10));  // the other changes NOME: both stay
    ASSERT_TRUE(rs.setValue(1, QStringLiteral("QTD"), 20));  // the other changes QTD too: refused
    ASSERT_TRUE(rs.setValue(2, QStringLiteral("QTD"), 30));  // the other writes the same 30: fine
    {
        Connection outra(store.embeddedOptions());
        outra.execute(QStringLiteral("update ITENS set NOME = 'renomeado' where ID = 1"));
        outra.execute(QStringLiteral("update ITENS set QTD = 22 where ID = 2"));
        outra.execute(QStringLiteral("update ITENS set QTD = 30 where ID = 3"));
    }
    Provider provider(conn, QStringLiteral("ITENS"), {QStringLiteral("ID")});
    provider.setFieldLabels({{QStringLiteral("QTD"), QStringLiteral("Quantidade")}});
    const ApplyResult r = provider.applyUpdates(rs);
    EXPECT_EQ(r.applied, 2);
    ASSERT_EQ(r.failures.size(), 1);
    EXPECT_EQ(r.failures[0].rowId, rs.rowId(1));
    EXPECT_EQ(r.failures[0].conflicts, QStringList{QStringLiteral("QTD")});
    EXPECT_EQ(r.failures[0].message, QStringLiteral("O campo Quantidade foi alterado em outra estação desde que o "
                                                    "registro foi aberto. Abra o registro de novo."));
    const RecordSet agora = conn.query(QStringLiteral("select NOME, QTD from ITENS order by ID"));
    EXPECT_EQ(agora.value(0, 0).toString(), QStringLiteral("renomeado"));
    EXPECT_EQ(agora.value(0, 1).toString(), QStringLiteral("10.000"));
    EXPECT_EQ(agora.value(1, 1).toString(), QStringLiteral("22.000"));
    EXPECT_EQ(agora.value(2, 1).toString(), QStringLiteral("30.000"));
    EXPECT_EQ(rs.changes().size(), 1);  // the refused row stays for the screen

    // applyChange leaves the record set alone and wants the caller's transaction.
    EXPECT_THROW(provider.applyChange(rs, rs.changes().first()), DbError);
    Transaction t(conn);
    EXPECT_TRUE(provider.applyChange(rs, rs.changes().first()).has_value());
    EXPECT_EQ(rs.changes().size(), 1);
}

TEST_F(ProviderTest, InsideTheCallersTransactionNothingStaysWhenItRollsBack) {
    rs.setCurrentRow(0);
    ASSERT_TRUE(rs.deleteCurrent());
    {
        Transaction t(conn);
        Provider provider(conn, QStringLiteral("ITENS"), {QStringLiteral("ID")});
        EXPECT_TRUE(provider.applyUpdates(rs).ok());
    }  // the caller never commits
    EXPECT_EQ(count(), 4);
}

TEST_F(ProviderTest, NamesThatAreNotIdentifiersAreRefused) {
    rs.setValue(0, QStringLiteral("QTD"), 1);
    Provider bad(conn, QStringLiteral("ITENS; delete from ITENS"), {QStringLiteral("ID")});
    EXPECT_THROW(bad.applyUpdates(rs), DbError);
    EXPECT_EQ(count(), 4);
}

}  // namespace
