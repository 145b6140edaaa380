/*
 * Checks the Qt table model that shows a RecordSet to views: display text with comma decimals and
 * day/month/year dates, alignment, header titles, column choice and hiding, edits written back
 * into the record set, sorting handed to the record set's index, and rows the record set inserts,
 * removes or resets. The fixture builds a six-field record set with three rows and sends Qt
 * warnings into a list. It also attaches QAbstractItemModelTester in Warning mode, so every
 * consistency complaint lands in that list, and TearDown fails the test if the list holds
 * anything.
 */
#include "db/RecordSetModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace orvia::db;
using orvia::Decimal;

namespace {

// Global because a QtMessageHandler is a plain function with no context pointer; the fixture
// points it at its own list and sets it back to null when destroyed, after which messages are
// dropped.
QStringList* g_warnings = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Debug and info output is ignored; warnings and worse are kept, which is how the tester
    // reports in Warning mode.
    if (g_warnings && type != QtDebugMsg && type != QtInfoMsg) g_warnings->append(text);
}

// Every test runs the model under Qt's consistency checker; any complaint fails the test.
class RecordSetModelTest : public ::testing::Test {
protected:
    // Field names are mixed case on purpose: later lookups use other spellings such as CODBARRAS
    // and still resolve.
    RecordSetModelTest()
        : rs({{"LINHA", FieldType::Integer},
              {"CodBarras", FieldType::Text, 13},
              {"Descricao", FieldType::Text},
              {"PRECO", FieldType::Decimal, 0, 2},
              {"Soma", FieldType::Double, 0, 2},
              {"DATA", FieldType::Date}}),
          model(&rs) {
        // Row 1 has a null date and row 2 a null price, so the tests see how nulls display and
        // sort.
        rs.setRows({{1, "789", "Parafuso", Decimal(1250, 2), 25.0, QDate(2024, 12, 25)},
                    {2, "123", "Arruela", Decimal(5, 2), 0.1, Value()},
                    {3, "456", "Porca", Value(), -0.001, QDate(2025, 1, 2)}});
        g_warnings = &warnings;
        // The handler goes in before the tester exists, so complaints from the tester's first
        // check of the model are caught too.
        previous = qInstallMessageHandler(collectWarnings);
        tester = std::make_unique<QAbstractItemModelTester>(&model,
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    ~RecordSetModelTest() override {
        // The tester is destroyed while the collecting handler is still installed; only then is
        // the previous handler restored and the global cleared.
        tester.reset();
        qInstallMessageHandler(previous);
        g_warnings = nullptr;
    }
    // TearDown runs before the destructor, so this sees every warning from construction and from
    // the test body.
    void TearDown() override { EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString(); }

    QString text(int row, const QString& field) const {
        return model.data(model.index(row, model.columnOfField(field))).toString();
    }

    // Declared before the model so it is built first for model(&rs) and destroyed after the model.
    RecordSet rs;
    RecordSetModel model;
    QStringList warnings;
    QtMessageHandler previous = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

}  // namespace

TEST_F(RecordSetModelTest, ShowsFieldsWithDefaultFormatsTitlesAndAlignment) {
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 6);
    // PRECO is a Decimal of scale 2 shown with a comma: 1250 units read 12,50, 5 units read 0,05,
    // and the null price is empty.
    EXPECT_EQ(text(0, "PRECO"), "12,50");
    EXPECT_EQ(text(1, "PRECO"), "0,05");
    EXPECT_EQ(text(2, "PRECO"), "");
    EXPECT_EQ(text(1, "Soma"), "0,10");
    // Soma is a Double with two decimals, so -0.001 shows as 0,00.
    EXPECT_EQ(text(2, "Soma"), "0,00");
    EXPECT_EQ(text(0, "DATA"), "25/12/2024");
    EXPECT_EQ(text(0, "Descricao"), "Parafuso");

    const auto align = [&](const QString& field) {
        return model.data(model.index(0, model.columnOfField(field)), Qt::TextAlignmentRole).toInt();
    };
    EXPECT_TRUE(align("PRECO") & Qt::AlignRight);
    EXPECT_TRUE(align("LINHA") & Qt::AlignRight);
    EXPECT_TRUE(align("Descricao") & Qt::AlignLeft);

    // Soma is left out and DATA is then hidden, leaving LINHA, CODBARRAS, Descricao and PRECO as
    // columns 0 to 3.
    model.setColumns({"LINHA", "CODBARRAS", "Descricao", "PRECO", "DATA"});
    model.setColumnHidden("DATA", true);
    model.setHeaderTitle("CodBarras", "Codigo");
    model.setHeaderTitle("PRECO", "Preço(R$)");
    model.setDisplayFormatter("LINHA", [](const Value& v) { return QString("#%1").arg(v.toInt()); });
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.columnOfField("DATA"), -1);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Codigo");
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "Preço(R$)");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Descricao");
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "#2");
    EXPECT_EQ(model.data(model.index(1, 3)).toString(), "0,05");
}

TEST_F(RecordSetModelTest, SetDataWritesThroughTheRecordSet) {
    model.setColumnEditable("CodBarras", false);
    const QModelIndex price = model.index(0, model.columnOfField("PRECO"));
    const QModelIndex code = model.index(0, model.columnOfField("CodBarras"));
    EXPECT_FALSE(model.flags(code) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(price) & Qt::ItemIsEditable);
    EXPECT_EQ(model.data(price, Qt::EditRole).toString(), "12,50");

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The edit text uses a comma; the record set stores 7.50 with a dot, marks the row Modified,
    // and the model sends one dataChanged.
    EXPECT_TRUE(model.setData(price, "7,5"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(rs.value(0, "PRECO").toString(), "7.50");
    EXPECT_EQ(rs.rowState(0), RowState::Modified);
    EXPECT_EQ(model.data(price).toString(), "7,50");
    EXPECT_FALSE(model.setData(code, "000"));
    EXPECT_EQ(rs.value(0, "CodBarras").toString(), "789");

    // Read-only overrides the per-column flag, so even the editable price is refused.
    model.setReadOnly(true);
    EXPECT_FALSE(model.setData(price, "1"));
}

TEST_F(RecordSetModelTest, SortDelegatesToTheRecordSetAndKeepsSelections) {
    QPersistentModelIndex porca = model.index(2, model.columnOfField("Descricao"));
    // Sorting becomes the record set's index on that field; the persistent index on Porca stays at
    // row 2 because Arruela, Parafuso, Porca already puts it there.
    model.sort(model.columnOfField("Descricao"), Qt::AscendingOrder);
    EXPECT_EQ(rs.indexFieldNames(), "Descricao");
    EXPECT_EQ(text(0, "Descricao"), "Arruela");
    EXPECT_EQ(text(2, "Descricao"), "Porca");
    EXPECT_EQ(porca.row(), 2);

    model.sort(model.columnOfField("PRECO"), Qt::DescendingOrder);
    EXPECT_EQ(text(0, "Descricao"), "Parafuso");
    EXPECT_EQ(text(2, "Descricao"), "Porca");  // null last when descending

    // LINHA descending puts row 3 first, so the persistent index moves to row 0 and still reads
    // Porca.
    model.sort(model.columnOfField("LINHA"), Qt::DescendingOrder);
    EXPECT_EQ(porca.row(), 0);
    EXPECT_EQ(porca.data().toString(), "Porca");

    // Editing a key field moves the row to its new place.
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    // Setting LINHA to 0 under descending order sends the row to the bottom, reported as one
    // rowsMoved.
    EXPECT_TRUE(model.setData(model.index(0, model.columnOfField("LINHA")), 0));
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(porca.row(), 2);
    EXPECT_EQ(text(2, "LINHA"), "0");
}

TEST_F(RecordSetModelTest, FollowsRowsAddedAndRemovedInTheRecordSet) {
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    rs.append();
    rs.setFieldValue("Descricao", "Bucha");
    rs.setFieldValue("PRECO", "0,3");
    EXPECT_EQ(model.rowCount(), 3);  // not shown until posted
    ASSERT_TRUE(rs.post());
    ASSERT_EQ(inserted.count(), 1);
    // The first-row argument of rowsInserted is 3: the posted row goes after the three existing
    // ones.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 3);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(text(3, "PRECO"), "0,30");

    rs.first();
    rs.deleteCurrent();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(text(0, "Descricao"), "Arruela");

    rs.emptyDataSet();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 0);

    rs.setFields({{"X", FieldType::Text}});
    EXPECT_EQ(model.columnCount(), 1);
}

// After the record set it was built on is destroyed, this model reports zero rows and columns; it
// gets its own tester, whose warnings also reach the fixture's list.
TEST_F(RecordSetModelTest, OutlivingItsRecordSetIsHarmless) {
    auto owned = std::make_unique<RecordSet>(QList<FieldDef>{{"A", FieldType::Integer}});
    owned->appendRow({1});
    RecordSetModel other(owned.get());
    QAbstractItemModelTester check(&other, QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(other.rowCount(), 1);
    owned.reset();
    EXPECT_EQ(other.rowCount(), 0);
    EXPECT_EQ(other.columnCount(), 0);
}
