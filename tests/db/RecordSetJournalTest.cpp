#include "db/RecordSetJournal.h"
#include "db/RecordSetFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <vector>

using namespace orvia;
using namespace orvia::db;

namespace {

QList<FieldDef> campos() {
    return {{QStringLiteral("CODBARRAS"), FieldType::Text, 20},
            {QStringLiteral("QUANTIDADE"), FieldType::Decimal, 0, 3},
            {QStringLiteral("SOMA"), FieldType::Double},
            {QStringLiteral("LINHA"), FieldType::Integer},
            {QStringLiteral("OBS"), FieldType::Text, 200}};
}

void adicionar(RecordSet& rs, int n) {
    rs.append();
    rs.setFieldValue(QStringLiteral("CODBARRAS"), QStringLiteral("789%1").arg(n, 6, 10, QLatin1Char('0')));
    rs.setFieldValue(QStringLiteral("QUANTIDADE"), Decimal(1000 + n, 3));
    rs.setFieldValue(QStringLiteral("SOMA"), 10.5 * n);
    rs.setFieldValue(QStringLiteral("LINHA"), n);
    rs.setFieldValue(QStringLiteral("OBS"), QStringLiteral("Peça nº %1").arg(n));
    rs.post();
}

QList<QList<Value>> linhas(const RecordSet& rs) {
    QList<QList<Value>> r;
    for (int i = 0; i < rs.recordCount(); ++i) r.append(rs.rowValues(i));
    return r;
}

QString descrever(const QList<QList<Value>>& rows) {
    QStringList s;
    for (const auto& r : rows) s << r.value(0).toString() + QLatin1Char('/') + r.value(1).toString();
    return s.join(QLatin1Char(' '));
}

QList<QList<Value>> restaurado(const QString& base) {
    RecordSet rs;
    if (RecordSetJournal::restore(rs, base) != LoadResult::Loaded) return {};
    return linhas(rs);
}

// What a list goes through on the counter: items added one by one, a quantity changed, an item cancelled, the whole
// list re-priced, a row placed between others, the list emptied after a sale.
const std::vector<std::function<void(RecordSet&)>>& passos() {
    static const std::vector<std::function<void(RecordSet&)>> p = {
        [](RecordSet& rs) { for (int n = 1; n <= 3; ++n) adicionar(rs, n); },
        [](RecordSet& rs) { adicionar(rs, 4); },
        [](RecordSet& rs) { rs.setValue(1, QStringLiteral("QUANTIDADE"), Decimal(2500, 3)); },
        [](RecordSet& rs) { rs.setCurrentRow(0); rs.deleteCurrent(); },
        [](RecordSet& rs) { adicionar(rs, 5); adicionar(rs, 6); },
        [](RecordSet& rs) {
            for (int i = 0; i < rs.recordCount(); ++i) rs.setValue(i, QStringLiteral("SOMA"), 1.25 * i);
        },
        [](RecordSet& rs) {
            rs.setCurrentRow(1);
            rs.insert();
            rs.setFieldValue(QStringLiteral("CODBARRAS"), QStringLiteral("NO-MEIO"));
            rs.post();
        },
        [](RecordSet& rs) { adicionar(rs, 7); },
        [](RecordSet& rs) { rs.emptyDataSet(); },
        [](RecordSet& rs) { adicionar(rs, 8); },
    };
    return p;
}

struct Escrita {
    QString arquivo;
    qint64 bytes;
};

// Every save of the scripted list is killed at every one of its writes, after none, one, half and all but one of
// the write's bytes: the files left behind read back as the list before that save or after it, never anything else.
TEST(RecordSetJournal, ACrashAtAnyWriteLeavesTheListBeforeOrAfterTheSave) {
    const auto& p = passos();
    // The list after each step, and the writes each step's save makes.
    std::vector<QList<QList<Value>>> esperado(1);
    std::vector<std::vector<Escrita>> escritas;
    {
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("Orcamento2.xml"));
        RecordSet rs(campos());
        RecordSetJournal j(rs, base);
        std::vector<Escrita> desta;
        j.setWriteLimit([&](const QString& f, qint64 bytes) {
            desta.push_back({f, bytes});
            return bytes;
        });
        for (const auto& passo : p) {
            desta.clear();
            passo(rs);
            ASSERT_TRUE(j.save());
            esperado.push_back(linhas(rs));
            escritas.push_back(desta);
            EXPECT_EQ(restaurado(base), esperado.back()) << "after step " << escritas.size();
        }
    }
    // A short list ends in the journal: most steps above only append to it.
    ASSERT_GT(std::count_if(escritas.begin(), escritas.end(), [](const auto& e) {
                  return e.size() == 1 && e.front().arquivo.endsWith(QLatin1String(".diario"));
              }),
              4);

    for (size_t k = 0; k < p.size(); ++k) {
        for (size_t w = 0; w < escritas[k].size(); ++w) {
            const qint64 total = escritas[k][w].bytes;
            for (qint64 corte : {qint64(0), qint64(1), total / 2, total - 1}) {
                if (corte < 0 || corte >= total) continue;
                QTemporaryDir dir;
                const QString base = dir.filePath(QStringLiteral("Orcamento2.xml"));
                RecordSet rs(campos());
                RecordSetJournal j(rs, base);
                for (size_t i = 0; i < k; ++i) {
                    p[i](rs);
                    ASSERT_TRUE(j.save());
                }
                size_t n = 0;
                j.setWriteLimit([&](const QString&, qint64 bytes) { return n++ == w ? corte : bytes; });
                p[k](rs);
                EXPECT_FALSE(j.save());
                const auto lido = restaurado(base);
                EXPECT_TRUE(lido == esperado[k] || lido == esperado[k + 1])
                    << "step " << k + 1 << ", write " << w + 1 << " cut at " << corte << " of " << total
                    << " bytes: " << descrever(lido).toStdString();
            }
        }
    }
}

// On a long list an entry adds one row to the journal and leaves the base alone; the journal is folded into the base
// only after about as many bytes as the base holds.
TEST(RecordSetJournal, AnEntryWritesItsRowWhateverTheLengthOfTheList) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("Orcamento2.xml"));
    const QString diario = RecordSetJournal::journalPath(base);
    RecordSet rs(campos());
    RecordSetJournal j(rs, base);
    for (int n = 1; n <= 500; ++n) adicionar(rs, n);
    ASSERT_TRUE(j.save());
    const qint64 tamanhoBase = QFileInfo(base).size();
    const qint64 linha = tamanhoBase / 500;

    int reescritas = 0;
    for (int n = 501; n <= 1500; ++n) {
        const qint64 antes = QFileInfo(diario).size();
        adicionar(rs, n);
        ASSERT_TRUE(j.save());
        const qint64 depois = QFileInfo(diario).size();
        if (depois < antes) ++reescritas;
        else EXPECT_LT(depois - antes, 3 * linha) << "entry " << n;
    }
    EXPECT_GE(reescritas, 1);
    EXPECT_LE(reescritas, 2);
    EXPECT_EQ(restaurado(base), linhas(rs));
}

// The counter deletes the snapshot after a DAV is saved: the journal left beside it no longer counts, and the next
// save starts a new pair.
TEST(RecordSetJournal, ABaseDeletedFromOutsideIsNeverContinued) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("Orcamento2.xml"));
    RecordSet rs(campos());
    RecordSetJournal j(rs, base);
    adicionar(rs, 1);
    ASSERT_TRUE(j.save());
    adicionar(rs, 2);
    ASSERT_TRUE(j.save());

    QFile::remove(base);
    RecordSet nada;
    EXPECT_EQ(RecordSetJournal::restore(nada, base), LoadResult::Missing);

    adicionar(rs, 3);
    ASSERT_TRUE(j.save());
    EXPECT_EQ(restaurado(base), linhas(rs)) << descrever(restaurado(base)).toStdString();
    // A base written by someone else (an older program, another screen) is read alone.
    rs.emptyDataSet();
    adicionar(rs, 9);
    ASSERT_TRUE(saveToFile(rs, base));
    EXPECT_EQ(restaurado(base), linhas(rs));
}

}  // namespace
