// Stores upgrade from the databases they really have: the backups under tests/db/antigos were made
// from the scripts as they stood at earlier commits (scripts/make-upgrade-fixtures.sh), including
// step texts that were later changed in place. Each is upgraded by the program and must end with the
// schema of a new store, every row it had still there.
#include "FonteTestes.h"
#include "db/Schema.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

using namespace orvia::db;

namespace {

const QString kSource = QStringLiteral(ORVIA_TEST_SOURCE_DIR);

// ---- metadata ------------------------------------------------------------------------------------

// Names Firebird makes up (RDB$…, INTEG_…) depend on the order objects were made in, not on the schema.
QString named(const Value& v) {
    const QString n = v.toString().trimmed();
    if (n.startsWith(QLatin1String("RDB$")) || n.startsWith(QLatin1String("INTEG_"))) return QStringLiteral("*");
    return n;
}

QString text(const Value& v) { return v.toString().trimmed(); }

// The type a column, parameter or argument gets from its field source.
const char* const kType =
    "f.RDB$FIELD_TYPE as FT, coalesce(f.RDB$FIELD_SUB_TYPE, 0) as FST, f.RDB$FIELD_LENGTH as FL, "
    "coalesce(f.RDB$CHARACTER_LENGTH, 0) as CL, coalesce(f.RDB$FIELD_PRECISION, 0) as FP, "
    "coalesce(f.RDB$FIELD_SCALE, 0) as FS, coalesce(f.RDB$CHARACTER_SET_ID, 0) as CS, "
    "coalesce(f.RDB$SEGMENT_LENGTH, 0) as SL";

QString typeOf(const RecordSet& rs, int r) {
    QStringList t;
    for (const char* c : {"FT", "FST", "FL", "CL", "FP", "FS", "CS", "SL"}) t << text(rs.value(r, QString::fromLatin1(c)));
    return t.join(QLatin1Char(' '));
}

// One line per object and per part of an object (column, segment, parameter), without the made-up
// names: two databases with the same lines have the same schema.
QStringList metadata(Connection& c) {
    QStringList out;
    const auto each = [&](const QString& sql, const std::function<QString(const RecordSet&, int)>& line) {
        const RecordSet rs = c.query(sql);
        for (int r = 0; r < rs.recordCount(); ++r) out << line(rs, r);
    };

    each("select RDB$RELATION_NAME as N, coalesce(RDB$RELATION_TYPE, 0) as T, RDB$VIEW_SOURCE as S "
         "from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0",
         [](const RecordSet& rs, int r) {
             return QStringLiteral("relação %1 tipo %2 %3").arg(text(rs.value(r, "N")), text(rs.value(r, "T")),
                                                                 text(rs.value(r, "S")));
         });

    const QString columns = QStringLiteral(
        "select rf.RDB$RELATION_NAME as R, rf.RDB$FIELD_NAME as N, rf.RDB$FIELD_POSITION as P, rf.RDB$FIELD_SOURCE as D, "
        "coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) as NN, coalesce(rf.RDB$COLLATION_ID, f.RDB$COLLATION_ID) as CO, "
        "coalesce(rf.RDB$DEFAULT_SOURCE, f.RDB$DEFAULT_SOURCE) as DF, f.RDB$COMPUTED_SOURCE as CP, %1 "
        "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0")
                                .arg(QString::fromLatin1(kType));
    each(columns, [](const RecordSet& rs, int r) {
        return QStringLiteral("coluna %1.%2 #%3 domínio %4 tipo %5 notnull %6 coll %7 default %8 computed %9")
            .arg(text(rs.value(r, "R")), text(rs.value(r, "N")), text(rs.value(r, "P")), named(rs.value(r, "D")),
                 typeOf(rs, r), text(rs.value(r, "NN")), text(rs.value(r, "CO")), text(rs.value(r, "DF")),
                 text(rs.value(r, "CP")));
    });

    // Indexes by their table and segments; a foreign key's by the table and segments it points at.
    QHash<QString, QStringList> segments;
    {
        const RecordSet rs = c.query(QStringLiteral(
            "select s.RDB$INDEX_NAME as I, s.RDB$FIELD_NAME as F from RDB$INDEX_SEGMENTS s "
            "join RDB$INDICES i on i.RDB$INDEX_NAME = s.RDB$INDEX_NAME where coalesce(i.RDB$SYSTEM_FLAG, 0) = 0 "
            "order by s.RDB$INDEX_NAME, s.RDB$FIELD_POSITION"));
        for (int r = 0; r < rs.recordCount(); ++r) segments[text(rs.value(r, "I"))] << text(rs.value(r, "F"));
    }
    QHash<QString, QString> indexKey;  // index name -> table(segments)
    const RecordSet ix = c.query(QStringLiteral(
        "select RDB$INDEX_NAME as N, RDB$RELATION_NAME as R, coalesce(RDB$UNIQUE_FLAG, 0) as U, "
        "coalesce(RDB$INDEX_TYPE, 0) as T, coalesce(RDB$INDEX_INACTIVE, 0) as A, RDB$EXPRESSION_SOURCE as E, "
        "RDB$FOREIGN_KEY as FK from RDB$INDICES where coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
    for (int r = 0; r < ix.recordCount(); ++r) {
        const QString n = text(ix.value(r, "N"));
        indexKey[n] = QStringLiteral("%1(%2%3)").arg(text(ix.value(r, "R")), segments.value(n).join(QLatin1Char(',')),
                                                      text(ix.value(r, "E")));
    }
    for (int r = 0; r < ix.recordCount(); ++r) {
        out << QStringLiteral("índice %1 %2 único %3 desc %4 inativo %5 -> %6")
                   .arg(named(ix.value(r, "N")), indexKey.value(text(ix.value(r, "N"))), text(ix.value(r, "U")),
                        text(ix.value(r, "T")), text(ix.value(r, "A")), indexKey.value(text(ix.value(r, "FK"))));
    }
    {
        const RecordSet rs = c.query(QStringLiteral(
            "select rc.RDB$CONSTRAINT_NAME as N, rc.RDB$CONSTRAINT_TYPE as T, rc.RDB$RELATION_NAME as R, "
            "rc.RDB$INDEX_NAME as I, ref.RDB$UPDATE_RULE as UR, ref.RDB$DELETE_RULE as DR, "
            "(select first 1 t.RDB$TRIGGER_SOURCE from RDB$CHECK_CONSTRAINTS cc join RDB$TRIGGERS t "
            "   on t.RDB$TRIGGER_NAME = cc.RDB$TRIGGER_NAME "
            " where cc.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME and rc.RDB$CONSTRAINT_TYPE = 'CHECK') as CK "
            "from RDB$RELATION_CONSTRAINTS rc left join RDB$REF_CONSTRAINTS ref "
            "on ref.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME where rc.RDB$CONSTRAINT_TYPE <> 'NOT NULL'"));
        for (int r = 0; r < rs.recordCount(); ++r)
            out << QStringLiteral("restrição %1 %2 %3 %4 %5 %6 %7")
                       .arg(text(rs.value(r, "T")), text(rs.value(r, "R")), named(rs.value(r, "N")),
                            indexKey.value(text(rs.value(r, "I"))), text(rs.value(r, "UR")), text(rs.value(r, "DR")),
                            text(rs.value(r, "CK")));
    }

    // Procedures with their text: a body written again by an upgrade shows here as well as a parameter.
    each("select RDB$PROCEDURE_NAME as N, RDB$PROCEDURE_TYPE as T, RDB$PROCEDURE_SOURCE as S, RDB$VALID_BLR as V "
         "from RDB$PROCEDURES where coalesce(RDB$SYSTEM_FLAG, 0) = 0",
         [](const RecordSet& rs, int r) {
             return QStringLiteral("procedimento %1 tipo %2 válido %3\n%4")
                 .arg(text(rs.value(r, "N")), text(rs.value(r, "T")), text(rs.value(r, "V")), text(rs.value(r, "S")));
         });
    const QString parameters = QStringLiteral(
        "select p.RDB$PROCEDURE_NAME as PR, p.RDB$PARAMETER_NAME as N, p.RDB$PARAMETER_TYPE as IO, "
        "p.RDB$PARAMETER_NUMBER as P, p.RDB$FIELD_SOURCE as D, coalesce(p.RDB$NULL_FLAG, 0) as NN, "
        "p.RDB$DEFAULT_SOURCE as DF, coalesce(p.RDB$PARAMETER_MECHANISM, 0) as M, p.RDB$RELATION_NAME as TR, "
        "p.RDB$FIELD_NAME as TF, coalesce(p.RDB$COLLATION_ID, f.RDB$COLLATION_ID) as CO, %1 "
        "from RDB$PROCEDURE_PARAMETERS p join RDB$FIELDS f on f.RDB$FIELD_NAME = p.RDB$FIELD_SOURCE "
        "where coalesce(p.RDB$SYSTEM_FLAG, 0) = 0")
                                   .arg(QString::fromLatin1(kType));
    each(parameters, [](const RecordSet& rs, int r) {
        return QStringLiteral("parâmetro %1.%2 %3 #%4 domínio %5 tipo %6 notnull %7 default %8 type-of %9 %10.%11 coll %12")
            .arg(text(rs.value(r, "PR")), text(rs.value(r, "N")), text(rs.value(r, "IO")), text(rs.value(r, "P")),
                 named(rs.value(r, "D")), typeOf(rs, r), text(rs.value(r, "NN")), text(rs.value(r, "DF")),
                 text(rs.value(r, "M")))
            .arg(text(rs.value(r, "TR")), text(rs.value(r, "TF")), text(rs.value(r, "CO")));
    });

    each("select RDB$FUNCTION_NAME as N, RDB$FUNCTION_SOURCE as S, RDB$VALID_BLR as V from RDB$FUNCTIONS "
         "where coalesce(RDB$SYSTEM_FLAG, 0) = 0",
         [](const RecordSet& rs, int r) {
             return QStringLiteral("função %1 válida %2\n%3")
                 .arg(text(rs.value(r, "N")), text(rs.value(r, "V")), text(rs.value(r, "S")));
         });
    each("select RDB$TRIGGER_NAME as N, RDB$RELATION_NAME as R, RDB$TRIGGER_TYPE as T, RDB$TRIGGER_SEQUENCE as Q, "
         "coalesce(RDB$TRIGGER_INACTIVE, 0) as A, RDB$TRIGGER_SOURCE as S, RDB$VALID_BLR as V from RDB$TRIGGERS "
         "where coalesce(RDB$SYSTEM_FLAG, 0) = 0",
         [](const RecordSet& rs, int r) {
             return QStringLiteral("gatilho %1 de %2 tipo %3 ordem %4 inativo %5 válido %6\n%7")
                 .arg(text(rs.value(r, "N")), text(rs.value(r, "R")), text(rs.value(r, "T")), text(rs.value(r, "Q")),
                      text(rs.value(r, "A")), text(rs.value(r, "V")), text(rs.value(r, "S")));
         });
    // A restore takes a generator's value as its start, so only the name and the increment compare.
    each("select RDB$GENERATOR_NAME as N, RDB$GENERATOR_INCREMENT as S from RDB$GENERATORS "
         "where coalesce(RDB$SYSTEM_FLAG, 0) = 0",
         [](const RecordSet& rs, int r) {
             return QStringLiteral("gerador %1 passo %2").arg(named(rs.value(r, "N")), text(rs.value(r, "S")));
         });
    each("select RDB$EXCEPTION_NAME as N, RDB$MESSAGE as M from RDB$EXCEPTIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0",
         [](const RecordSet& rs, int r) {
             return QStringLiteral("exceção %1 %2").arg(text(rs.value(r, "N")), text(rs.value(r, "M")));
         });
    const QString domains = QStringLiteral(
        "select f.RDB$FIELD_NAME as N, coalesce(f.RDB$NULL_FLAG, 0) as NN, f.RDB$DEFAULT_SOURCE as DF, "
        "f.RDB$VALIDATION_SOURCE as CK, f.RDB$COLLATION_ID as CO, %1 from RDB$FIELDS f "
        "where coalesce(f.RDB$SYSTEM_FLAG, 0) = 0 and f.RDB$FIELD_NAME not starting with 'RDB$'")
                                .arg(QString::fromLatin1(kType));
    each(domains, [](const RecordSet& rs, int r) {
        return QStringLiteral("domínio %1 tipo %2 notnull %3 default %4 check %5 coll %6")
            .arg(text(rs.value(r, "N")), typeOf(rs, r), text(rs.value(r, "NN")), text(rs.value(r, "DF")),
                 text(rs.value(r, "CK")), text(rs.value(r, "CO")));
    });
    out.sort();
    return out;
}

// The lines only one side has, each marked with the side: what a failed comparison prints.
QString difference(const QStringList& fresh, const QStringList& upgraded) {
    QMap<QString, int> count;
    for (const QString& l : fresh) ++count[l];
    for (const QString& l : upgraded) --count[l];
    QString d;
    for (auto it = count.cbegin(); it != count.cend(); ++it) {
        if (it.value() > 0) d += QStringLiteral("só no banco novo:     ") + it.key() + QLatin1Char('\n');
        if (it.value() < 0) d += QStringLiteral("só no banco atualizado: ") + it.key() + QLatin1Char('\n');
    }
    return d;
}

const QStringList& freshMetadata() {
    static const QStringList m = [] {
        orvia::test::TempStore fresh(false);
        Connection c(fresh.embeddedOptions());
        return metadata(c);
    }();
    return m;
}

// ---- rows ----------------------------------------------------------------------------------------

// Every row of every table, over the columns the table has now, one text per row, sorted.
QMap<QString, QStringList> rowsOf(Connection& c, const QMap<QString, QStringList>& columnsOf) {
    QMap<QString, QStringList> rows;
    for (auto it = columnsOf.cbegin(); it != columnsOf.cend(); ++it) {
        QStringList quoted;
        for (const QString& col : it.value()) quoted << QLatin1Char('"') + col + QLatin1Char('"');
        const RecordSet rs =
            c.query(QStringLiteral("select %1 from \"%2\"").arg(quoted.join(QStringLiteral(", ")), it.key()));
        QStringList& list = rows[it.key()];
        for (int r = 0; r < rs.recordCount(); ++r) {
            QStringList values;
            for (int col = 0; col < rs.fieldCount(); ++col) {
                const Value v = rs.value(r, col);
                values << (v.isNull() ? QStringLiteral("<null>")
                           : v.type() == FieldType::Blob ? QString::fromLatin1(v.toBytes().toHex())
                                                         : v.toString());
            }
            list << values.join(QLatin1Char('|'));
        }
        list.sort();
    }
    return rows;
}

QMap<QString, QStringList> tableColumns(Connection& c) {
    QMap<QString, QStringList> columns;
    const RecordSet rs = c.query(QStringLiteral(
        "select rf.RDB$RELATION_NAME as R, rf.RDB$FIELD_NAME as F from RDB$RELATION_FIELDS rf "
        "join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
        "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 and coalesce(r.RDB$RELATION_TYPE, 0) = 0 "
        "and f.RDB$COMPUTED_SOURCE is null order by rf.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION"));
    for (int r = 0; r < rs.recordCount(); ++r) columns[text(rs.value(r, "R"))] << text(rs.value(r, "F"));
    return columns;
}

// ---- older stores ------------------------------------------------------------------------------

QString run(const QString& program, const QStringList& args, const QString& stdoutFile = {}) {
    QProcess p;
    if (!stdoutFile.isEmpty()) p.setStandardOutputFile(stdoutFile);
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("%1 falhou: %2").arg(program, QString::fromLocal8Bit(p.readAllStandardError()));
    return {};
}

// A database restored from one of the kept backups, in a folder of its own.
QString restore(const QTemporaryDir& dir, const QString& fixture, QString* error) {
    const QString gz = kSource + QStringLiteral("/tests/db/antigos/") + fixture + QStringLiteral(".fbk.gz");
    const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    const QString gfix = QStandardPaths::findExecutable(QStringLiteral("gfix"));
    if (gbak.isEmpty() || gfix.isEmpty()) {
        *error = QStringLiteral("gbak e gfix não encontrados (pacote firebird3.0-utils, scripts/install-deps.sh)");
        return {};
    }
    const QString fbk = dir.filePath(fixture + QStringLiteral(".fbk"));
    const QString fdb = dir.filePath(fixture + QStringLiteral(".fdb"));
    *error = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), gz}, fbk);
    if (error->isEmpty())
        *error = run(gbak, {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), fbk, fdb});
    // A throw-away copy: its commits need not wait for the disk.
    if (error->isEmpty())
        *error = run(gfix, {QStringLiteral("-write"), QStringLiteral("async"), QStringLiteral("-user"),
                            QStringLiteral("SYSDBA"), fdb});
    return fdb;
}

struct OlderStore {
    const char* fixture;
    int version;
};

void PrintTo(const OlderStore& s, std::ostream* os) { *os << s.fixture; }

class UpgradeFromOlderStore : public ::testing::TestWithParam<OlderStore> {};

TEST_P(UpgradeFromOlderStore, EndsWithTheSchemaOfANewStoreAndEveryRow) {
    QTemporaryDir dir;
    QString error;
    ConnectOptions o;
    o.database = restore(dir, QString::fromLatin1(GetParam().fixture), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    Connection c(o);
    ASSERT_EQ(schema::currentVersion(c), GetParam().version);
    const auto columns = tableColumns(c);
    const auto before = rowsOf(c, columns);

    schema::upgrade(c);

    EXPECT_EQ(schema::currentVersion(c), schema::latestVersion());
    const QString diff = difference(freshMetadata(), metadata(c));
    EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();

    // Every row the store had is still there, whole; the upgrade's own rows in the version table aside.
    const auto after = rowsOf(c, columns);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QStringList missing = it.value();
        for (const QString& row : after.value(it.key())) missing.removeOne(row);
        EXPECT_TRUE(missing.isEmpty()) << it.key().toStdString() << ": " << missing.size() << " linha(s) perdida(s) ou "
                                       << "mudada(s), por exemplo " << missing.value(0).toStdString();
    }
    EXPECT_GT(before.value(QStringLiteral("PRODUTOS")).size(), 0) << "o banco antigo deveria ter a loja de demonstração";

    // The steps run before sums were recorded are told apart from the ones run now, none differs.
    const schema::History h = schema::history(c);
    EXPECT_TRUE(h.matches());
    EXPECT_EQ(h.unrecorded.size(), GetParam().version);

    // What failed on these stores works: a serial list of 2000 characters in an order item, and the
    // word table's rewrite.
    const QString serial(2000, QLatin1Char('9'));
    c.call(QStringLiteral("PROC_INSERE_ORC_3C"), {{QStringLiteral("CODIGO"), 1},
                                                  {QStringLiteral("NUM_ORCA"), QStringLiteral("SERIE-LONGA")},
                                                  {QStringLiteral("SERIE_GNF"), serial}});
    EXPECT_EQ(c.queryRow(QStringLiteral("select SERIE_GNF from ORCAMENTO where NUM_ORCA = 'SERIE-LONGA'"))
                  .value(QStringLiteral("SERIE_GNF"))
                  .toString(),
              serial);
    const int words = c.queryRow(QStringLiteral("select count(*) as N from PRODUTOS_PALAVRAS")).value("N").toInt();
    c.execute(QStringLiteral("EXECUTE PROCEDURE REORGANIZA_PALAVRAS"));
    EXPECT_EQ(c.queryRow(QStringLiteral("select count(*) as N from PRODUTOS_PALAVRAS")).value("N").toInt(), words);
}

INSTANTIATE_TEST_SUITE_P(Backups, UpgradeFromOlderStore,
                         ::testing::Values(OlderStore{"loja-v11", 11}, OlderStore{"loja-v12", 12},
                                           OlderStore{"loja-v13", 13}, OlderStore{"loja-v14", 14},
                                           OlderStore{"loja-v15", 15}),
                         [](const auto& info) {
                             return QString::fromLatin1(info.param.fixture).remove(QLatin1Char('-')).toStdString();
                         });

// The repair step is right on a database that already has today's objects: a store made up to the repair step
// from today's texts (as an older release's store whose step texts were already today's) and run through it again
// keeps the same schema and every row. Later steps redefine some of the same objects, so the store stops at the
// repair step itself.
// The last demo file of the steps up to the repair step (16): the product search's demo of step 14.
constexpr int kUltimoDemoAntesDoReparo = 10;

TEST(SchemaRepair, ChangesNothingOnATodaysStore) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sql = dir.filePath(QStringLiteral("sql"));
    int reparo = 0;
    for (const QString& kind : {QStringLiteral("schema"), QStringLiteral("demo")}) {
        ASSERT_TRUE(QDir().mkpath(sql + u'/' + kind));
        for (const schema::Script& s : schema::scripts(kind)) {
            if (kind == QLatin1String("schema") && s.name.contains(QLatin1String("reparo"))) reparo = s.number;
            if (kind == QLatin1String("schema") && reparo != 0 && s.number > reparo) continue;
            // Demo files written for later steps fill tables the repair step's store does not have yet.
            if (kind == QLatin1String("demo") && s.number > kUltimoDemoAntesDoReparo) continue;
            ASSERT_TRUE(QFile::copy(s.path, sql + u'/' + kind + u'/' + s.name)) << s.name.toStdString();
        }
    }
    ASSERT_NE(reparo, 0);
    ConnectOptions options;
    options.database = dir.filePath(QStringLiteral("loja.fdb"));
    schema::createStoreDatabase(options, true, sql);
    Connection c(options);
    ASSERT_EQ(schema::currentVersion(c), reparo);
    const QStringList antes = metadata(c);
    const auto columns = tableColumns(c);
    const auto before = rowsOf(c, columns);
    for (const schema::Script& s : schema::scripts(QStringLiteral("schema"), sql))
        if (s.number == reparo) schema::runScript(c, s);
    const QString diff = difference(antes, metadata(c));
    EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
    EXPECT_EQ(rowsOf(c, columns), before);
}

// ---- the manifest and the recorded history -----------------------------------------------------

// A landed step never changes: its sum is kept in sql/schema/checksums.sha256 (sha256sum's format),
// and every step has its line there.
TEST(SchemaSteps, EveryStepMatchesItsLineInTheManifest) {
    QFile manifest(kSource + QStringLiteral("/sql/schema/checksums.sha256"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly | QIODevice::Text));
    QHash<QString, QString> recorded;
    static const QRegularExpression line(QStringLiteral("^([0-9a-f]{64})  (\\S+)$"));
    for (const QString& l : QString::fromUtf8(manifest.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto m = line.match(l);
        ASSERT_TRUE(m.hasMatch()) << "linha fora do formato do sha256sum: " << l.toStdString();
        recorded.insert(m.captured(2), m.captured(1));
    }
    QSet<QString> steps;
    for (const schema::Script& s : schema::scripts(QStringLiteral("schema"), kSource + QStringLiteral("/sql"))) {
        steps.insert(s.name);
        ASSERT_TRUE(recorded.contains(s.name)) << s.name.toStdString() << " não tem linha em checksums.sha256";
        EXPECT_EQ(schema::checksum(s), recorded.value(s.name))
            << s.name.toStdString() << " mudou depois de publicado: a mudança vai num passo novo";
    }
    for (auto it = recorded.cbegin(); it != recorded.cend(); ++it)
        EXPECT_TRUE(steps.contains(it.key())) << it.key().toStdString() << " sumiu de sql/schema";
}

// A checkout that turned the line ends into "\r\n" must not make every step look changed.
TEST(SchemaSteps, ChecksumIsTheSameWhateverTheLineEnds) {
    QTemporaryDir dir;
    const auto sumOf = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        return schema::checksum(schema::Script{1, QString::fromLatin1(name), f.fileName()});
    };
    const QString lf = sumOf("lf.sql", "CREATE TABLE A (X INTEGER);\nSELECT 1;\n");
    EXPECT_EQ(lf, QString::fromLatin1(QCryptographicHash::hash("CREATE TABLE A (X INTEGER);\nSELECT 1;\n",
                                                               QCryptographicHash::Sha256)
                                          .toHex()));
    EXPECT_EQ(sumOf("crlf.sql", "CREATE TABLE A (X INTEGER);\r\nSELECT 1;\r\n"), lf);
}

// The database records the sum of each step it runs; one made before the sums were recorded gets the
// column on its next upgrade, and the steps it ran before are told as unrecorded, not as different.
TEST(SchemaHistory, TellsRecordedUnrecordedDifferentAndUnknownSteps) {
    orvia::test::TempStore store(false);
    Connection c(store.embeddedOptions());
    schema::History h = schema::history(c);
    EXPECT_EQ(h.version, schema::latestVersion());
    EXPECT_EQ(h.latest, schema::latestVersion());
    EXPECT_TRUE(h.matches());
    EXPECT_TRUE(h.unrecorded.isEmpty());

    // A store from before the sums: the table without the column.
    c.executeRaw(QStringLiteral("ALTER TABLE VERSAO_ESQUEMA DROP SHA256"));
    h = schema::history(c);
    EXPECT_TRUE(h.matches());
    // Every step is unrecorded (counted, not taken from the latest number: numbers may have gaps while
    // branches that hold the steps between land).
    const qsizetype passos = schema::scripts(QStringLiteral("schema")).size();
    EXPECT_EQ(h.unrecorded.size(), passos);
    EXPECT_EQ(schema::upgrade(c), 0);
    h = schema::history(c);
    EXPECT_EQ(h.unrecorded.size(), passos);

    c.execute(QStringLiteral("update VERSAO_ESQUEMA set SHA256 = :H where VERSAO = 3"),
              {{QStringLiteral("H"), QString(64, QLatin1Char('0'))}});
    const schema::Script first = schema::scripts(QStringLiteral("schema")).first();
    c.execute(QStringLiteral("update VERSAO_ESQUEMA set SHA256 = :H where VERSAO = :V"),
              {{QStringLiteral("H"), schema::checksum(first)}, {QStringLiteral("V"), first.number}});
    c.execute(QStringLiteral("insert into VERSAO_ESQUEMA (VERSAO, SCRIPT) values (9999, '9999_futuro.sql')"));
    h = schema::history(c);
    EXPECT_EQ(h.differing, QList<int>{3});
    EXPECT_EQ(h.unknown, QList<int>{9999});
    EXPECT_FALSE(h.matches());
    EXPECT_FALSE(h.unrecorded.contains(first.number));
    EXPECT_TRUE(h.unrecorded.contains(2));
}

}  // namespace
