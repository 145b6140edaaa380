/*
 * Tests RecordSet, the in-memory table: conversion of written values to each field's type and
 * width, the cursor and its bof/eof ends, the append, insert, edit, post and cancel states, and
 * required fields. It also covers deleting while walking, exact decimal aggregates, index
 * ordering, locate, and the change log. The helpers build a five-field item layout, read one field
 * of every row as text in current order, and add rows through append, setFieldValue and post, the
 * same path a screen takes.
 */
#include "db/RecordSet.h"

#include <gtest/gtest.h>

#include <ostream>

namespace orvia::db {
// Gives gtest readable failure output for a Value as type name and text, or <null>; it sits in
// Value's namespace so argument-dependent lookup finds it.
static void PrintTo(const Value& v, std::ostream* os) {
    *os << (v.isNull() ? std::string("<null>") : fieldTypeName(v.type()).toStdString() + " " + v.toString().toStdString());
}
}  // namespace orvia::db

using namespace orvia::db;
using orvia::Decimal;

namespace {

QList<FieldDef> itemLayout() {
    return {{"Codigo", FieldType::Integer},
            {"Descricao", FieldType::Text, 10},
            {"QUANTIDADE", FieldType::Decimal, 0, 3},
            {"PRECO", FieldType::Decimal, 0, 2},
            {"Soma", FieldType::Double, 0, 2}};
}

QStringList column(const RecordSet& rs, const QString& field) {
    QStringList out;
    for (int r = 0; r < rs.recordCount(); ++r) out << rs.value(r, field).toString();
    return out;
}

// Quantity and price default to null; a refused post reports lastError.
void addItem(RecordSet& rs, int code, const QString& name, const Value& qty = {}, const Value& price = {}) {
    ASSERT_TRUE(rs.append());
    rs.setFieldValue("Codigo", code);
    rs.setFieldValue("Descricao", name);
    rs.setFieldValue("QUANTIDADE", qty);
    rs.setFieldValue("PRECO", price);
    ASSERT_TRUE(rs.post()) << rs.lastError().toStdString();
}

}  // namespace

TEST(RecordSetTest, ValuesAreConvertedToTheFieldTypeAndCutToWidth) {
    RecordSet rs({{"I", FieldType::Integer},
                  {"D2", FieldType::Decimal, 0, 2},
                  {"F", FieldType::Double},
                  {"T3", FieldType::Text, 3},
                  {"T", FieldType::Text},
                  {"DT", FieldType::Date},
                  {"B", FieldType::Boolean}});
    // One row to write into; setValue writes the stored row directly, without entering an edit
    // state.
    rs.appendRow({});
    struct Case {
        const char* field;
        Value in;
        Value expected;
    };
    // Numbers are rounded half away from zero to the field's scale: 2.5 becomes integer 3, 0.125
    // becomes 0.13 and -12.345 becomes -12.35. Text width counts characters, so Ação cut to 3 is
    // Açã.
    const Case cases[] = {
        {"I", "42", Value(std::int64_t(42))},
        {"I", "", Value()},  // a cleared cell is null, not 0
        {"I", Decimal(25, 1), Value(std::int64_t(3))},
        {"D2", "12,5", Decimal(1250, 2)},
        {"D2", 0.125, Decimal(13, 2)},
        {"D2", Decimal(-12345, 3), Decimal(-1235, 2)},
        {"F", "1.5", 1.5},
        {"T3", "abcdef", "abc"},
        {"T3", "Ação", "Açã"},
        {"T3", 12345, "123"},
        {"T", Decimal(500, 2), "5.00"},
        {"DT", "25/12/2024", QDate(2024, 12, 25)},
        {"DT", "not a date", Value()},
        {"B", "S", true},
        {"I", Value(), Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.in.toString().toStdString());
        ASSERT_TRUE(rs.setValue(0, c.field, c.in));
        const Value got = rs.value(0, c.field);
        // Nullness must match exactly; a non-null result must also carry the field's own type and
        // the same text.
        EXPECT_EQ(got.isNull(), c.expected.isNull());
        if (!c.expected.isNull()) {
            EXPECT_EQ(got.type(), rs.fields().at(rs.fieldIndex(c.field)).type);
            EXPECT_EQ(got, c.expected);
            EXPECT_EQ(got.toString(), c.expected.toString());
        }
    }
    // Field lookup ignores case.
    EXPECT_EQ(rs.fieldIndex("d2"), 1);
    EXPECT_EQ(rs.fieldIndex("nope"), -1);
    EXPECT_FALSE(rs.setValue(0, "nope", 1));
    // Row 1 does not exist, so the write is refused.
    EXPECT_FALSE(rs.setValue(1, "I", 1));
}

TEST(RecordSetTest, CursorWalksEveryRowAndStopsAtTheEnds) {
    RecordSet rs(itemLayout());
    // On an empty set first() leaves the cursor at -1 with both bof and eof set.
    rs.first();
    EXPECT_TRUE(rs.bof() && rs.eof() && rs.isEmpty());
    EXPECT_EQ(rs.currentRow(), -1);
    for (int i = 1; i <= 3; ++i) addItem(rs, i, QString("item %1").arg(i));

    QList<int> seen;
    for (rs.first(); !rs.eof(); rs.next()) seen << rs.fieldValue("codigo").toInt();
    EXPECT_EQ(seen, QList<int>({1, 2, 3}));
    EXPECT_EQ(rs.currentRow(), 2);  // eof stays on the last row

    seen.clear();
    // prior() at row 0 sets bof and leaves the cursor there, the mirror of eof at the last row.
    for (rs.last(); !rs.bof(); rs.prior()) seen << rs.fieldValue("Codigo").toInt();
    EXPECT_EQ(seen, QList<int>({3, 2, 1}));
    EXPECT_EQ(rs.currentRow(), 0);
    EXPECT_EQ(rs.recordCount(), 3);
}

TEST(RecordSetTest, EditStatesPostCancelAndInsertPosition) {
    RecordSet rs(itemLayout());
    addItem(rs, 1, "um");
    addItem(rs, 3, "tres");
    // The cursor rests on the last appended row.
    EXPECT_EQ(rs.currentRow(), 1);

    // insert() goes before the current row; the pending row is not visible until posted.
    ASSERT_TRUE(rs.insert());
    EXPECT_EQ(rs.state(), EditState::Insert);
    rs.setFieldValue("Codigo", 2);
    EXPECT_TRUE(rs.fieldValue("Descricao").isNull());
    EXPECT_EQ(rs.recordCount(), 2);
    ASSERT_TRUE(rs.post());
    EXPECT_EQ(column(rs, "Codigo"), QStringList({"1", "2", "3"}));
    // The new row takes row 1, pushing code 3 down to row 2, and the cursor stays on the new row.
    EXPECT_EQ(rs.currentRow(), 1);

    // cancel() restores the row as it was.
    ASSERT_TRUE(rs.edit());
    rs.setFieldValue("Descricao", "mudado");
    EXPECT_EQ(rs.value(1, "Descricao").toString(), "");  // the stored row changes only when posted
    rs.cancel();
    EXPECT_EQ(rs.state(), EditState::Browse);
    // Descricao was never set, so after cancel it is null again.
    EXPECT_TRUE(rs.fieldValue("Descricao").isNull());

    // Moving the cursor posts the pending edit: screens move on without an explicit post.
    rs.edit();
    rs.setFieldValue("Descricao", "dois");
    rs.next();
    EXPECT_EQ(rs.state(), EditState::Browse);
    EXPECT_EQ(rs.value(1, "Descricao").toString(), "dois");
    EXPECT_EQ(rs.currentRow(), 2);

    // Outside an edit, field writes are refused.
    EXPECT_FALSE(rs.setFieldValue("Descricao", "x"));

    // A cancelled append leaves nothing behind.
    rs.append();
    rs.setFieldValue("Codigo", 9);
    rs.cancel();
    EXPECT_EQ(rs.recordCount(), 3);
}

TEST(RecordSetTest, RequiredFieldBlocksPostAndNavigation) {
    RecordSet rs({{"ID", FieldType::Integer, 0, 0, true}, {"NOME", FieldType::Text}});
    rs.append();
    rs.setFieldValue("NOME", "sem id");
    // ID is required and still null, so post fails with a message naming the field, and the row
    // stays in Insert.
    EXPECT_FALSE(rs.post());
    EXPECT_TRUE(rs.lastError().contains("ID"));
    EXPECT_EQ(rs.state(), EditState::Insert);
    // Navigation tries to post, fails the same way, and leaves the pending row in place and
    // uncounted.
    rs.first();
    EXPECT_EQ(rs.state(), EditState::Insert);
    EXPECT_EQ(rs.recordCount(), 0);
    rs.setFieldValue("ID", 1);
    EXPECT_TRUE(rs.post());
    // Direct writes keep the rule too: nulling a required field is refused and the value stays 1.
    EXPECT_FALSE(rs.setValue(0, "ID", Value()));
    EXPECT_EQ(rs.value(0, "ID").toInt(), 1);
}

TEST(RecordSetTest, DeletingWhileWalkingVisitsEveryRowOnce) {
    RecordSet rs(itemLayout());
    for (int i = 1; i <= 6; ++i) addItem(rs, i, "x");
    QList<int> visited;
    rs.first();
    while (!rs.eof()) {
        const int code = rs.fieldValue("Codigo").toInt();
        visited << code;
        // deleteCurrent leaves the cursor on the row that slides into place, so next() is called
        // only when nothing was deleted; with codes 1 to 6 this deletes 2, 4, 5 and 6, and each
        // code is still seen once.
        if (code % 2 == 0 || code == 5) rs.deleteCurrent();
        else rs.next();
    }
    EXPECT_EQ(visited, QList<int>({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(column(rs, "Codigo"), QStringList({"1", "3"}));

    rs.first();
    // Deleting the last two rows empties the set; a further delete on it fails.
    rs.deleteCurrent();
    rs.deleteCurrent();
    EXPECT_TRUE(rs.isEmpty() && rs.bof() && rs.eof());
    EXPECT_FALSE(rs.deleteCurrent());
}

TEST(RecordSetTest, DecimalSumIsExactOverManyRows) {
    RecordSet rs({{"V", FieldType::Decimal, 0, 4}});
    QList<QList<Value>> rows;
    for (int i = 0; i < 10000; ++i) rows.append({Decimal(1000, 4)});  // 0.1
    rs.setRows(rows);
    // Each row holds 1000 units at scale 4, so 10000 rows sum to 10,000,000 units, printed
    // 1000.0000.
    const Value total = rs.sum("V");
    ASSERT_EQ(total.type(), FieldType::Decimal);
    EXPECT_EQ(std::get<Decimal>(total.storage()).units(), 10000000);
    EXPECT_EQ(total.toString(), "1000.0000");

    // A double running total of the same rows drifts; the reason the sum stays exact.
    double drift = 0;
    for (int i = 0; i < 10000; ++i) drift += 0.1;
    EXPECT_NE(drift, 1000.0);

    // At the limits of NUMERIC(18,4) a double cannot even hold the last digits.
    rs.setRows({{Decimal(999999999999999999LL, 4)}, {Decimal(-999999999999999998LL, 4)}, {Decimal(-1, 4)}, {Value()}});
    // 99999999999999.9999 minus 99999999999999.9998 minus 0.0001 is exactly zero, and the null row
    // is skipped.
    EXPECT_EQ(rs.sum("V").toString(), "0.0000");
    // Text with a comma is parsed into the scale-4 field, so the total moves to 0.0003.
    rs.appendRow({"0,0003"});
    EXPECT_EQ(rs.sum("V").toString(), "0.0003");
}

TEST(RecordSetTest, AggregatesSkipNullsAndFollowEveryChange) {
    RecordSet rs(itemLayout());
    const struct {
        const char* field;
        QString zero;
        FieldType type;
    } zeros[] = {{"PRECO", "0.00", FieldType::Decimal}, {"Soma", "0", FieldType::Double}, {"Codigo", "0", FieldType::Integer}};
    // On an empty set numeric sums are a typed zero, with Decimal keeping its scale as 0.00, while
    // text and unknown fields give null.
    for (const auto& z : zeros) {
        SCOPED_TRACE(z.field);
        const Value s = rs.sum(z.field);
        EXPECT_FALSE(s.isNull());
        EXPECT_EQ(s.type(), z.type);
        EXPECT_EQ(s.toString(), z.zero);
    }
    EXPECT_TRUE(rs.sum("Descricao").isNull());
    EXPECT_TRUE(rs.sum("missing").isNull());

    addItem(rs, 1, "a", Value(), Value());
    EXPECT_EQ(rs.sum("PRECO").toString(), "0.00");  // only nulls
    // min over only nulls is null, unlike sum.
    EXPECT_TRUE(rs.min("PRECO").isNull());
    addItem(rs, 2, "b", "2", "10,25");
    addItem(rs, 3, "c", "0,5", "3,10");
    EXPECT_EQ(rs.sum("PRECO").toString(), "13.35");
    // count skips the null price of item 1.
    EXPECT_EQ(rs.count("PRECO"), 2);
    EXPECT_EQ(rs.min("PRECO").toString(), "3.10");
    EXPECT_EQ(rs.max("Codigo").toInt(), 3);
    // quantity x price, rounded once: 2 x 10.25 + 0.5 x 3.10 = 22.05
    EXPECT_EQ(rs.sumProduct("QUANTIDADE", "PRECO", 2).toString(), "22.05");

    int notified = 0;
    // The hook runs once per change to the rows: the setValue and the delete give 2, while moving
    // with last() adds nothing.
    RecordSetChangeHook hook(&rs, [&] { ++notified; });
    // Item 3's price goes from 3.10 to 1, so 10.25 + 1 = 11.25; deleting item 3 then leaves 10.25.
    rs.setValue(2, "PRECO", "1");
    EXPECT_EQ(rs.sum("PRECO").toString(), "11.25");
    rs.last();
    rs.deleteCurrent();
    EXPECT_EQ(rs.sum("PRECO").toString(), "10.25");
    EXPECT_EQ(notified, 2);
}

TEST(RecordSetTest, IndexOrdersByTwoFieldsIgnoringCaseAndAccents) {
    RecordSet rs({{"GRUPO", FieldType::Integer}, {"NOME", FieldType::Text}});
    rs.setRows({{2, "Bruno"}, {1, "Bruno"}, {1, "Ágata"}, {2, "abel"}, {1, "Abel"}, {1, "Érico"}, {1, "Eduardo"}});
    const QStringList insertion = column(rs, "NOME");

    // Field names in the index string ignore case, and values compare ignoring case and accents,
    // so Ágata sorts between Abel and Bruno and Érico after Eduardo.
    ASSERT_TRUE(rs.setIndexFieldNames("grupo;nome"));
    EXPECT_EQ(column(rs, "NOME"), QStringList({"Abel", "Ágata", "Bruno", "Eduardo", "Érico", "abel", "Bruno"}));

    // :D makes GRUPO descending while NOME stays ascending.
    ASSERT_TRUE(rs.setIndexFieldNames("GRUPO:D;NOME"));
    EXPECT_EQ(column(rs, "NOME"), QStringList({"abel", "Bruno", "Abel", "Ágata", "Bruno", "Eduardo", "Érico"}));

    // New and edited rows take their place in the order.
    rs.appendRow({2, "Álvaro"});
    // Álvaro joins group 2 between abel and Bruno, at row 1.
    EXPECT_EQ(rs.value(1, "NOME").toString(), "Álvaro");
    rs.first();
    ASSERT_TRUE(rs.edit());
    // Moving abel to group 0 sends it to the end under GRUPO descending.
    rs.setFieldValue("GRUPO", 0);
    ASSERT_TRUE(rs.post());
    EXPECT_EQ(rs.value(rs.recordCount() - 1, "NOME").toString(), "abel");
    EXPECT_EQ(rs.currentRow(), rs.recordCount() - 1);  // the cursor follows its row

    // An index naming an unknown field is refused and the previous index stays.
    EXPECT_FALSE(rs.setIndexFieldNames("GRUPO;NADA"));
    EXPECT_EQ(rs.indexFieldNames(), "GRUPO:D;NOME");

    // sortBy takes a field position and replaces the index with that field in the given direction.
    rs.sortBy(1, Qt::DescendingOrder);
    EXPECT_EQ(rs.value(0, "NOME").toString(), "Érico");
    EXPECT_EQ(rs.indexFieldNames(), "NOME:D");

    // An empty index returns to insertion order, with the appended Álvaro last.
    ASSERT_TRUE(rs.setIndexFieldNames(""));
    EXPECT_EQ(column(rs, "NOME"), insertion + QStringList({"Álvaro"}));
}

TEST(RecordSetTest, LocateFindsRowsAndMovesTheCursor) {
    RecordSet rs({{"CODIGO", FieldType::Integer}, {"CodBarras", FieldType::Text, 13}, {"Descricao", FieldType::Text}});
    rs.setRows({{10, "7891000100103", "Parafuso Sextavado"},
                {20, "7891000200200", "parafuso fenda"},
                {30, "123", "Porca"},
                {20, "999", "Arruela"}});
    struct Case {
        const char* fields;
        QList<Value> values;
        LocateOptions opts;
        int row;
    };
    // The options are, in order, case-insensitive and partial match: without partial, 12 does not
    // match 123, and a case-sensitive partial parafuso skips Parafuso Sextavado and finds row 1.
    const Case cases[] = {
        {"CodBarras", {"123"}, {}, 2},
        {"codbarras", {"12"}, {}, -1},
        {"CodBarras", {"12"}, {false, true}, 2},
        {"Descricao", {"parafuso sextavado"}, {}, -1},
        {"Descricao", {"parafuso sextavado"}, {true, false}, 0},
        {"Descricao", {"PARAFUSO"}, {true, true}, 0},
        {"Descricao", {"parafuso"}, {false, true}, 1},
        {"CODIGO", {"30"}, {}, 2},
        {"CODIGO", {"abc"}, {}, -1},
        {"CODIGO;Descricao", {20, "arruela"}, {true, false}, 3},
        {"CODIGO;Descricao", {20}, {}, -1},
        {"NADA", {1}, {}, -1},
    };
    // Text that is not a number never matches the integer field; fewer values than fields, or an
    // unknown field, find nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " = " + c.values.value(0).toString().toStdString());
        rs.first();
        EXPECT_EQ(rs.locate(c.fields, c.values, c.opts), c.row);
        // A found row becomes current; a miss leaves the cursor where first() put it.
        EXPECT_EQ(rs.currentRow(), c.row < 0 ? 0 : c.row);
    }
    // A single value can be passed without a list.
    EXPECT_EQ(rs.locate("CODIGO", 30), 2);
}

TEST(RecordSetTest, ChangeLogListsEditsAndCancelRestoresTheLoadedRows) {
    RecordSet rs(itemLayout());
    // setRows loads the baseline, so the set starts with no changes.
    rs.setRows({{1, "um", {}, "1"}, {2, "dois", {}, "2"}, {3, "tres", {}, "3"}});
    EXPECT_FALSE(rs.hasChanges());

    rs.setValue(0, "PRECO", "1,50");               // modified
    rs.setCurrentRow(1);
    rs.deleteCurrent();                            // deleted
    addItem(rs, 4, "quatro", {}, "4");             // inserted
    addItem(rs, 5, "cinco");
    rs.deleteCurrent();                            // inserted then deleted: gone for good
    rs.setValue(2, "PRECO", "4,40");               // an inserted row edited stays inserted

    // Changes list the deleted row first, then the modified one, then the inserted one; each keeps
    // its original values except the insert.
    const QList<RowChange> changes = rs.changes();
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[0].state, RowState::Deleted);
    EXPECT_EQ(changes[0].original.value(0).toInt(), 2);
    EXPECT_EQ(changes[1].state, RowState::Modified);
    EXPECT_EQ(changes[1].values.value(3).toString(), "1.50");
    EXPECT_EQ(changes[1].original.value(3).toString(), "1.00");
    EXPECT_EQ(changes[2].state, RowState::Inserted);
    EXPECT_EQ(changes[2].values.value(3).toString(), "4.40");
    EXPECT_TRUE(changes[2].original.isEmpty());
    EXPECT_EQ(rs.rowState(0), RowState::Modified);

    // cancelChanges returns to the loaded rows: the deleted row comes back and the edit and the
    // insert are undone.
    rs.cancelChanges();
    EXPECT_FALSE(rs.hasChanges());
    EXPECT_EQ(column(rs, "Descricao"), QStringList({"um", "dois", "tres"}));
    EXPECT_EQ(column(rs, "PRECO"), QStringList({"1.00", "2.00", "3.00"}));

    rs.setValue(2, "Descricao", "TRES");
    rs.first();
    rs.deleteCurrent();
    // mergeChanges makes the current rows the new baseline, so the following cancel has nothing to
    // undo.
    rs.mergeChanges();
    EXPECT_FALSE(rs.hasChanges());
    rs.cancelChanges();
    EXPECT_EQ(column(rs, "Descricao"), QStringList({"dois", "TRES"}));
}

TEST(RecordSetTest, EmptyDataSetKeepsFieldsAndClearDropsThem) {
    RecordSet rs(itemLayout());
    addItem(rs, 1, "um");
    ASSERT_TRUE(rs.setIndexFieldNames("Descricao"));
    // Emptying drops the rows and their change log but keeps the fields and the index; clear drops
    // those as well.
    rs.emptyDataSet();
    EXPECT_TRUE(rs.isEmpty());
    EXPECT_FALSE(rs.hasChanges());
    EXPECT_EQ(rs.fieldCount(), 5);
    EXPECT_EQ(rs.indexFieldNames(), "Descricao");
    rs.clear();
    EXPECT_EQ(rs.fieldCount(), 0);
    EXPECT_EQ(rs.indexFieldNames(), "");
}
