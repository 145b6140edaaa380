/*
 * Tests saving a record set to a file and reading it back. A round trip must keep every field
 * type, nulls, extreme values and the chosen row order, and loadFromFile reports Loaded, Missing,
 * Damaged or Newer, leaving its target untouched on any failure. openOrCreate builds on that: it
 * creates a missing file, recreates a damaged one, sets a newer-format file aside under a new
 * name, carries an older layout over field by field, or still returns an empty record set with the
 * layout when nothing can be written. A save that fails midway or at the final flush must leave
 * the old file and the folder as they were.
 */
#include "db/RecordSetFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

using namespace orvia::db;
using orvia::Decimal;

namespace {

// One field of each FieldType. ID is the only required one, VALOR has scale 4 and NOME has size
// 40, so the round trip also checks that size, scale and required come back unchanged.
QList<FieldDef> everyType() {
    return {{"ID", FieldType::Integer, 0, 0, true},
            {"VALOR", FieldType::Decimal, 0, 4},
            {"TAXA", FieldType::Double},
            {"NOME", FieldType::Text, 40},
            {"DATA", FieldType::Date},
            {"HORA", FieldType::Time},
            {"MOMENTO", FieldType::Timestamp},
            {"FOTO", FieldType::Blob},
            {"ATIVO", FieldType::Boolean}};
}

class RecordSetFileTest : public ::testing::Test {
protected:
    // Every test works inside its own temporary folder, so file names such as the default never
    // collide between tests.
    QString path(const QString& name = "Orcamento.xlm") const { return dir.filePath(name); }

    static void writeBytes(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray readBytes(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Gives values for the first four fields only (ID, VALOR, TAXA, NOME). Row i gets the text
    // "item i", which DamagedFilesAreDetectedAndRecreated later searches for in the raw bytes.
    static void fill(RecordSet& rs, int rows) {
        for (int i = 0; i < rows; ++i) rs.appendRow({i, Decimal(i, 2), i * 0.5, QString("item %1").arg(i)});
    }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(RecordSetFileTest, RoundTripKeepsEveryTypeNullsAndLimits) {
    RecordSet rs(everyType());
    const QByteArray photo("\x00\x01\xff jpeg", 9);
    const QDateTime moment(QDate(2024, 2, 29), QTime(23, 59, 58, 123));
    // The first two rows hold the Decimal extremes with eighteen nines at scale 4, an empty text,
    // a negative zero, an empty blob and a date a century back. The third row is all null apart
    // from its ID.
    rs.setRows({
        {1, Decimal(999999999999999999LL, 4), 1.0 / 3.0, "Ação, pão e café — 100%", QDate(2024, 2, 29),
         QTime(8, 30, 15, 250), moment, photo, true},
        {2, Decimal(-999999999999999999LL, 4), -0.0, "", QDate(1900, 1, 1), QTime(0, 0), moment.addYears(-100),
         QByteArray(), false},
        {3, Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value()},
    });
    // Descending ID puts the rows in the order 3, 2, 1. So back row 0 is the all-null row, back
    // row 2 is ID 1, and the checks below use those positions.
    ASSERT_TRUE(rs.setIndexFieldNames("ID:D"));  // rows are written in the order shown
    QString error;
    ASSERT_TRUE(saveToFile(rs, path(), &error)) << error.toStdString();

    RecordSet back;
    ASSERT_EQ(loadFromFile(back, path(), &error), LoadResult::Loaded) << error.toStdString();
    ASSERT_EQ(back.fieldCount(), rs.fieldCount());
    for (int c = 0; c < rs.fieldCount(); ++c) {
        const FieldDef& a = rs.fields().at(c);
        const FieldDef& b = back.fields().at(c);
        EXPECT_TRUE(a.name == b.name && a.type == b.type && a.size == b.size && a.scale == b.scale &&
                    a.required == b.required)
            << a.name.toStdString();
    }
    ASSERT_EQ(back.recordCount(), 3);
    // rs is read through the same index, so row r of both sides should be the same record.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < rs.fieldCount(); ++c) {
            SCOPED_TRACE(QString("row %1 field %2").arg(r).arg(rs.fields().at(c).name).toStdString());
            const Value want = rs.value(r, c), got = back.value(r, c);
            ASSERT_EQ(got.isNull(), want.isNull());
            if (want.isNull()) continue;
            EXPECT_EQ(got.type(), want.type());
            EXPECT_TRUE(got == want) << got.toString().toStdString() << " != " << want.toString().toStdString();
            EXPECT_EQ(got.toString(), want.toString());
        }
    }
    // Eighteen nines at scale 4 leave fourteen digits before the point: 999999999999999999 becomes
    // 99999999999999.9999.
    EXPECT_EQ(back.value(1, "VALOR").toString(), "-99999999999999.9999");
    EXPECT_EQ(back.value(2, "VALOR").toString(), "99999999999999.9999");
    EXPECT_EQ(back.value(2, "TAXA").toDouble(), 1.0 / 3.0);
    EXPECT_EQ(back.value(2, "FOTO").toBytes(), photo);
    EXPECT_EQ(back.value(2, "MOMENTO").toDateTime(), moment);
    // Loading must not count the rows it read as pending edits.
    EXPECT_FALSE(back.hasChanges());
}

TEST_F(RecordSetFileTest, MissingFileIsCreatedEmptyWithTheOwnersLayout) {
    RecordSet rs;
    EXPECT_EQ(loadFromFile(rs, path()), LoadResult::Missing);
    EXPECT_EQ(rs.fieldCount(), 0);

    QString error;
    // The error text stays empty because creating the file is a normal result, not a failure.
    EXPECT_EQ(openOrCreate(rs, path(), everyType(), &error), OpenResult::Created);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(rs.fieldCount(), everyType().size());
    EXPECT_TRUE(rs.isEmpty());
    ASSERT_TRUE(QFile::exists(path()));

    fill(rs, 2);
    ASSERT_TRUE(saveToFile(rs, path()));
    RecordSet again;
    EXPECT_EQ(openOrCreate(again, path(), everyType()), OpenResult::Opened);
    EXPECT_EQ(again.recordCount(), 2);
    EXPECT_EQ(again.value(1, "NOME").toString(), "item 1");
}

TEST_F(RecordSetFileTest, DamagedFilesAreDetectedAndRecreated) {
    RecordSet source(everyType());
    fill(source, 50);
    ASSERT_TRUE(saveToFile(source, path("good.xlm")));
    const QByteArray good = readBytes(path("good.xlm"));
    ASSERT_GT(good.size(), 1000);

    // One character of a text changed: the file still parses, only the checksum tells.
    QByteArray flipped = good;
    // Each character of the text is stored as two bytes with the zero byte first. This finds "item
    // 25" in the 50 rows, and offset 13 is the byte of its last '5'. Changing it to '6' gives
    // "item 26", still valid text, so only the checksum can catch it.
    const qsizetype at = good.indexOf(QByteArray("\0i\0t\0e\0m\0 \0" "2\0" "5", 14));
    ASSERT_GT(at, 0);
    flipped[at + 13] = '6';
    QByteArray unknown = good;
    // Byte 9 is the same byte NewerFormatIsSetAsideNeverOverwritten sets to 2. A zero there has to
    // be read as damage, not as a newer file.
    unknown[9] = 0;  // no version this program ever wrote
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"header only", good.left(18)},
        {"truncated", good.left(good.size() - 7)},
        {"one character changed", flipped},
        {"garbage", QByteArray(4096, 'x')},
        {"other file", QByteArray("[HABILITA]\nQUANT1=0\n")},
        {"unknown version", unknown},
        {"extra bytes", good + "tail"},
    };
    // For each case, loading must fail without changing a record set that already holds one row.
    // openOrCreate must then replace the file with an empty one that loads again with the full
    // layout.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path(), c.bytes);
        RecordSet rs(everyType());
        fill(rs, 1);
        QString error;
        EXPECT_EQ(loadFromFile(rs, path(), &error), LoadResult::Damaged);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(rs.recordCount(), 1);  // untouched

        EXPECT_EQ(openOrCreate(rs, path(), everyType()), OpenResult::Recreated);
        EXPECT_TRUE(rs.isEmpty());
        RecordSet reread;
        EXPECT_EQ(loadFromFile(reread, path()), LoadResult::Loaded);
        EXPECT_EQ(reread.fieldCount(), everyType().size());
    }
}

TEST_F(RecordSetFileTest, NewerFormatIsSetAsideNeverOverwritten) {
    RecordSet source(everyType());
    fill(source, 3);
    ASSERT_TRUE(saveToFile(source, path()));
    QByteArray newer = readBytes(path());
    // Unlike the zero in the damaged cases, a higher version is reported as Newer and the file is
    // left byte for byte.
    newer[9] = 2;  // the next format version, written by a newer program
    writeBytes(path(), newer);

    RecordSet rs(everyType());
    fill(rs, 1);
    QString error;
    EXPECT_EQ(loadFromFile(rs, path(), &error), LoadResult::Newer);
    EXPECT_EQ(rs.recordCount(), 1);  // untouched
    EXPECT_EQ(readBytes(path()), newer);

    EXPECT_EQ(openOrCreate(rs, path(), everyType(), &error), OpenResult::SetAside);
    EXPECT_TRUE(rs.isEmpty());
    const QStringList aside = QDir(dir.path()).entryList({"Orcamento.xlm.novo-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readBytes(dir.filePath(aside[0])), newer);  // kept byte for byte
    EXPECT_TRUE(error.contains("versão mais nova")) << error.toStdString();
    EXPECT_TRUE(error.contains(dir.filePath(aside[0]))) << error.toStdString();
    // After setting the file aside, openOrCreate writes a fresh empty file of the current version
    // at the original path.
    EXPECT_EQ(loadFromFile(rs, path()), LoadResult::Loaded);  // an empty file of this program's own

    // A second newer file on the same day and second does not replace the first one set aside.
    writeBytes(path(), newer);
    // Both set-aside copies must survive under distinct names even when made within the same
    // second.
    EXPECT_EQ(openOrCreate(rs, path(), everyType(), &error), OpenResult::SetAside);
    EXPECT_EQ(QDir(dir.path()).entryList({"Orcamento.xlm.novo-*"}, QDir::Files).size(), 2);
}

TEST_F(RecordSetFileTest, OlderLayoutIsCarriedOverFieldByField) {
    RecordSet old({{"codigo", FieldType::Integer}, {"DESCRICAO", FieldType::Text}, {"PRECO", FieldType::Double},
                   {"RETIRADO", FieldType::Text}});
    old.setRows({{7, "Parafuso sextavado", 12.345, "x"}, {8, "Porca", Value(), "y"}});
    ASSERT_TRUE(saveToFile(old, path()));
    const QByteArray before = readBytes(path());

    // Names match without regard to case: "codigo" fills CODIGO and "DESCRICAO" fills Descricao,
    // which keeps the new spelling. Text is cut to size 5, giving "Paraf". The double 12.345 is
    // rounded to scale 2 as "12.35". Integer 7 becomes the text "7". NOVO starts null and RETIRADO
    // is dropped.
    const QList<FieldDef> layout = {{"Descricao", FieldType::Text, 5},
                                    {"PRECO", FieldType::Decimal, 0, 2},
                                    {"CODIGO", FieldType::Text, 5},
                                    {"NOVO", FieldType::Date}};
    RecordSet rs;
    EXPECT_EQ(openOrCreate(rs, path(), layout), OpenResult::Adapted);
    ASSERT_EQ(rs.fieldCount(), 4);
    EXPECT_EQ(rs.fields().at(0).name, "Descricao");
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.value(0, "Descricao").toString(), "Paraf");
    EXPECT_EQ(rs.value(0, "PRECO").toString(), "12.35");
    EXPECT_EQ(rs.value(0, "CODIGO").toString(), "7");
    EXPECT_TRUE(rs.value(0, "NOVO").isNull());
    EXPECT_TRUE(rs.value(1, "PRECO").isNull());
    EXPECT_EQ(rs.fieldIndex("RETIRADO"), -1);
    EXPECT_EQ(readBytes(path()), before);  // rewritten by the owner's next save only
}

TEST_F(RecordSetFileTest, InterruptedWriteLeavesTheOldFileIntact) {
    RecordSet rs(everyType());
    fill(rs, 3);
    ASSERT_TRUE(saveToFile(rs, path()));
    const QByteArray before = readBytes(path());

    // A crash in the middle of an earlier save leaves a partial temporary file beside the real one.
    writeBytes(path() + ".a1B2c3", before.left(before.size() / 2));
    // The stray half-written file beside the real one must be ignored when loading.
    RecordSet reread;
    EXPECT_EQ(loadFromFile(reread, path()), LoadResult::Loaded);
    EXPECT_EQ(reread.recordCount(), 3);

    // A write that fails half-way (file size limit: permissions do not stop root) must not touch the old file.
    RecordSet big(everyType());
    // Each 'é' takes more than one byte, so 400 rows of 40 of them go well past the size limit set
    // below.
    for (int i = 0; i < 400; ++i) big.appendRow({i, {}, {}, QString(40, QChar(u'é'))});
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of ending the
    // test process. The destructor puts back both the limit and the old handler, so later saves
    // write normally.
    struct LimitGuard {
        rlimit saved{};
        void (*oldHandler)(int) = nullptr;
        explicit LimitGuard(rlim_t bytes) {
            getrlimit(RLIMIT_FSIZE, &saved);
            oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            small.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        ~LimitGuard() {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
        }
    };
    QString error;
    {
        LimitGuard limit(static_cast<rlim_t>(before.size() + 512));
        EXPECT_FALSE(saveToFile(big, path(), &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readBytes(path()), before);
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    // Only the older leftover remains. The failed save must remove its own temporary file.
    EXPECT_EQ(left, QStringList({"Orcamento.xlm", "Orcamento.xlm.a1B2c3"}));  // no new leftover

    // A small file fails only when the writer's buffer is flushed at the end: that failure must count too, or
    // a cut file replaces the good one and the next opening finds it damaged and starts empty.
    RecordSet small(everyType());
    // Forty rows stay small enough to sit in the writer's buffer until the end, so the size limit
    // is only hit when the buffer is flushed.
    for (int i = 0; i < 40; ++i) small.appendRow({i, {}, {}, QString(40, QChar(u'é'))});
    {
        LimitGuard limit(static_cast<rlim_t>(before.size() + 512));
        EXPECT_FALSE(saveToFile(small, path(), &error));
    }
    EXPECT_EQ(readBytes(path()), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"Orcamento.xlm", "Orcamento.xlm.a1B2c3"}));

    // With the limit lifted, the same big save succeeds, which shows the earlier failure came from
    // the limit alone.
    EXPECT_TRUE(saveToFile(big, path(), &error)) << error.toStdString();
    EXPECT_EQ(loadFromFile(reread, path()), LoadResult::Loaded);
    EXPECT_EQ(reread.recordCount(), 400);
}

TEST_F(RecordSetFileTest, UnwritableFolderStillGivesAnEmptyRecordSet) {
    // A plain file takes the place of the folder, so nothing can be created beneath it.
    writeBytes(dir.filePath("not-a-folder"), "a file where the folder should be");
    const QString nowhere = dir.filePath("not-a-folder/VENC.xlm");
    RecordSet rs;
    QString error;
    // Even then the caller gets a record set with the full layout and no rows, plus an error to
    // show.
    EXPECT_EQ(openOrCreate(rs, nowhere, everyType(), &error), OpenResult::NotWritten);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(rs.fieldCount(), everyType().size());
    EXPECT_TRUE(rs.isEmpty());
}
