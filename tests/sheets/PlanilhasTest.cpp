// The sheet files: the import fixture read alike from .xlsx, .ods and .csv, workbooks written and read back, and
// files that cannot be read or written.
#include "core/Decimal.h"
#include "core/Paths.h"
#include "sheets/Escrita.h"
#include "sheets/Leitura.h"

#include "FonteTestes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace orvia::sheets {
namespace {

// Joins ORVIA_TEST_SOURCE_DIR with the fixtures folder at compile time, so the committed fixture
// files are found from whatever folder the test binary runs in.
QString fixture(const QString& nome) { return QStringLiteral(ORVIA_TEST_SOURCE_DIR "/tests/sheets/fixtures/") + nome; }

// A part of a workbook (a zip file), as text.
QString parte(const QString& arquivo, const QString& nome) {
    QProcess p;
    // unzip -p prints the named member of the archive to standard output. If unzip is not on the
    // PATH, or the member is absent, the output is empty, so the caller's contains checks fail
    // instead of crashing.
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, nome});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Parameterized by fixture file name, so the same assertions run once for each format.
class FixturePedido : public ::testing::TestWithParam<const char*> {};

TEST_P(FixturePedido, ReadsTheSameCellsFromEveryFormat) {
    QString erro;
    // Cells are addressed as (row, column). Row 3 holds the headings and the data starts further
    // down.
    const auto folha = lerPrimeiraFolha(fixture(QString::fromLatin1(GetParam())), &erro);
    ASSERT_TRUE(folha) << erro.toStdString();
    EXPECT_EQ(folha->texto(3, 1), QStringLiteral("CODIGO"));
    EXPECT_EQ(folha->texto(3, 4), QStringLiteral("QUANTIDADE"));
    // A code typed as a number reads as its digits.
    EXPECT_EQ(folha->texto(5, 1), QStringLiteral("7898954000053"));
    EXPECT_EQ(folha->texto(6, 1), QStringLiteral("VI-6E"));
    // An empty quantity cell reads as empty text, not as "0".
    EXPECT_TRUE(folha->texto(6, 4).isEmpty());
    EXPECT_EQ(folha->texto(8, 1), QStringLiteral("7898954000053"));
    // 2.5 as a number cell, or "2,5" as the CSV of the store's spreadsheet program writes it.
    EXPECT_EQ(Decimal::parse(folha->texto(9, 4)), Decimal(25, 1));
    // The fixture's data runs past row 3000, so reading must not stop at a fixed number of rows.
    EXPECT_EQ(folha->texto(3000, 1), QStringLiteral("7898954000060"));
    EXPECT_EQ(folha->texto(3001, 1), QStringLiteral("7898954000077"));
    // ultimaLinha is the last row that holds data, here 3001.
    EXPECT_EQ(folha->ultimaLinha(), 3001);
    // Row 4 between the headings and the data is blank. celula still returns a cell there, with
    // empty text.
    EXPECT_TRUE(folha->celula(4, 1).texto.isEmpty());
}

// Each value becomes one instance, numbered from 0 in this order (xlsx, ods, csv).
INSTANTIATE_TEST_SUITE_P(Formatos, FixturePedido, ::testing::Values("pedido.xlsx", "pedido.ods", "pedido.csv"));

TEST(Planilha, WrittenWorkbookReadsBackWithFormatsAndWidths) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("saida.xlsx"));
    Planilha p;
    // Headings go on row 3 and data starts on row 5, which is where the read-back below looks.
    p.linhaTitulos = 3;
    p.primeiraLinha = 5;
    // A column given with no Formato is written as text.
    p.colunas = {{QStringLiteral("CODIGO PRODUTO")},
                 {QStringLiteral("DESCRIÇÃO")},
                 {QStringLiteral("QUANTIDADE"), Formato::Quantidade},
                 {QStringLiteral("PRECO"), Formato::Dinheiro}};
    // Decimal(mantissa, scale): 25,1 is 2.5, 2373,2 is 23.73 and 12345,3 is 12.345, matching the
    // texts read back below.
    p.linhas = {{QStringLiteral("0789895400005"), QStringLiteral("FILTRO ÓLEO MOTOR COM DESCRIÇÃO BEM LONGA"),
                 Decimal(25, 1), Decimal(2373, 2)},
                {QStringLiteral("5"), QStringLiteral("VELA"), Decimal(12345, 3), Decimal(0, 2)}};
    QString erro;
    ASSERT_TRUE(gravarPlanilha(arquivo, p, &erro)) << erro.toStdString();

    const auto folha = lerPrimeiraFolha(arquivo, &erro);
    ASSERT_TRUE(folha) << erro.toStdString();
    EXPECT_EQ(folha->texto(3, 2), QStringLiteral("DESCRIÇÃO"));
    // Codes are texts: the leading zero stays.
    EXPECT_EQ(folha->celula(5, 1).tipo, Celula::Tipo::Texto);
    EXPECT_EQ(folha->texto(5, 1), QStringLiteral("0789895400005"));
    EXPECT_EQ(folha->texto(5, 2), QStringLiteral("FILTRO ÓLEO MOTOR COM DESCRIÇÃO BEM LONGA"));
    EXPECT_EQ(folha->celula(5, 3).tipo, Celula::Tipo::Numero);
    // Number cells read back in dot-decimal form with trailing zeros dropped, so Decimal(0, 2)
    // comes back as "0".
    EXPECT_EQ(folha->texto(5, 3), QStringLiteral("2.5"));
    EXPECT_EQ(folha->texto(5, 4), QStringLiteral("23.73"));
    EXPECT_EQ(folha->texto(6, 3), QStringLiteral("12.345"));
    EXPECT_EQ(folha->texto(6, 4), QStringLiteral("0"));
    EXPECT_EQ(folha->ultimaLinha(), 6);

    const QString estilos = parte(arquivo, QStringLiteral("xl/styles.xml"));
    // The Quantidade column needs a three-decimal format and the Dinheiro column a two-decimal
    // one.
    EXPECT_TRUE(estilos.contains(QStringLiteral("formatCode=\"0.000\""))) << estilos.toStdString();
    EXPECT_TRUE(estilos.contains(QStringLiteral("formatCode=\"0.00\""))) << estilos.toStdString();
    // Each column as wide as its longest text (plus a margin): the description, then the heading "QUANTIDADE".
    const QString folhaXml = parte(arquivo, QStringLiteral("xl/worksheets/sheet1.xml"));
    QList<double> larguras;
    // Only the width capture is used. One match is expected for each of the four columns, in
    // order.
    static const QRegularExpression col(QStringLiteral("<col min=\"(\\d+)\"[^>]*width=\"([0-9.]+)\""));
    for (auto m = col.globalMatch(folhaXml); m.hasNext();) larguras.append(m.next().captured(2).toDouble());
    ASSERT_EQ(larguras.size(), 4) << folhaXml.toStdString();
    EXPECT_GT(larguras[1], larguras[0]);
    // The description has 41 characters, so its width should be about 43. The quantity column is
    // sized by its 10-character heading, not by its shorter values.
    EXPECT_NEAR(larguras[1], 41 + 2, 1.0);
    EXPECT_NEAR(larguras[2], 10 + 2, 1.0);
}

TEST(Planilha, UnreadableFilesGiveTheReason) {
    QTemporaryDir dir;
    // The open result is not checked. The lambda returns the path so the case list holds file
    // names.
    auto grava = [&](const QString& nome, const QByteArray& dados) {
        QFile f(dir.filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write(dados);
        return f.fileName();
    };
    // The explicit lengths keep the embedded NUL bytes, which a constructor without a length would
    // stop at.
    const QString casos[] = {
        dir.filePath(QStringLiteral("nao-existe.xlsx")),
        grava(QStringLiteral("vazio.csv"), {}),
        grava(QStringLiteral("quebrado.xlsx"), QByteArray("PK\x03\x04 isto nao e um zip", 24)),
        grava(QStringLiteral("antigo.xls"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0", 11)),
        grava(QStringLiteral("binario.csv"), QByteArray("abc\0def", 7)),
    };
    for (const QString& arquivo : casos) {
        QString erro;
        // Every case must fail and must also fill in a reason.
        EXPECT_FALSE(lerPrimeiraFolha(arquivo, &erro)) << arquivo.toStdString();
        EXPECT_FALSE(erro.isEmpty()) << arquivo.toStdString();
    }
}

TEST(Planilha, AWorkbookThatCannotBeWrittenLeavesNoFile) {
    QTemporaryDir dir;
    // The folder is a file: nothing can be created under it.
    QFile bloqueio(dir.filePath(QStringLiteral("pasta")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    Planilha p;
    p.colunas = {{QStringLiteral("A")}};
    p.linhas = {{QStringLiteral("x")}};
    QString erro;
    EXPECT_FALSE(gravarPlanilha(dir.filePath(QStringLiteral("pasta/saida.xlsx")), p, &erro));
    EXPECT_FALSE(erro.isEmpty());
    // After the failed write the temporary folder must hold only "pasta", with no partial or
    // temporary file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{QStringLiteral("pasta")});
}

TEST(Planilha, ExportNamesAreNewFilesInTheWorkingFolder) {
    QTemporaryDir dir;
    // Sends exports into the temporary folder. It is reset at the end so later tests in the same
    // process get the default folder.
    paths::setWorkingFolder(dir.path());
    const QDateTime quando(QDate(2026, 3, 14), QTime(10, 22, 5));
    const QString primeiro = arquivoExportacao(QStringLiteral("Pedido/Excel"), quando);
    // The "/" in the name becomes "-", and the time is written as yyyy-MM-dd HH-mm-ss.
    EXPECT_EQ(primeiro, dir.filePath(QStringLiteral("Pedido-Excel 2026-03-14 10-22-05.xlsx")));
    // Once that file exists, the same name and time give " (2)" before the extension rather than
    // overwriting the file.
    QFile(primeiro).open(QIODevice::WriteOnly);
    EXPECT_EQ(arquivoExportacao(QStringLiteral("Pedido/Excel"), quando),
              dir.filePath(QStringLiteral("Pedido-Excel 2026-03-14 10-22-05 (2).xlsx")));
    paths::setWorkingFolder({});
}

}  // namespace
}  // namespace orvia::sheets
