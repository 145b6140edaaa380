// Labels read back as a scanner reads them: ZPL jobs rendered by an independent renderer, page labels rendered from
// their PDF, and every barcode decoded back to its label's code. Also the dot-matrix and sheet grids.
#include "labels/EtiquetasTexto.h"
#include "labels/LayoutsEtiqueta.h"
#include "labels/ListaEtiquetas.h"
#include "labels/PaginaEtiquetas.h"
#include "print/FormBarras.h"
#include "print/PageReport.h"
#include "support/PdfTexto.h"

#include "FonteTestes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace orvia;
using namespace orvia::labels;

namespace {

RegistroEtiqueta registro(const QString& cod, const QString& desc) {
    // Same split as the label writers: 50 characters on the first line, the second from index 49.
    // The factory code and price are fixed at REF-1 and 19.90.
    return {cod, desc.left(50), desc.mid(49, 50), QStringLiteral("REF-1"), Decimal(1990, 2)};
}

// Every barcode zbarimg finds in the PNG files of a folder, as "TYPE:data", sorted.
QStringList decodificar(const QString& pasta) {
    // Without zbarimg the failure is recorded and an empty list returned, so the caller's
    // comparison fails rather than skipping.
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty()) {
        ADD_FAILURE() << "zbarimg missing: run scripts/install-deps.sh (zbar-tools)";
        return {};
    }
    QStringList imagens;
    // PNG and PPM files are both taken, and all of them go to a single zbarimg run.
    for (const QString& f : QDir(pasta).entryList({QStringLiteral("*.png"), QStringLiteral("*.ppm")}, QDir::Files))
        imagens << QDir(pasta).filePath(f);
    QProcess p;
    p.start(zbar, QStringList{QStringLiteral("--nodbus"), QStringLiteral("-q")} + imagens);
    p.waitForFinished(60000);
    // zbarimg prints one "TYPE:data" line per symbol. Sorting makes the result independent of file
    // order and of where each label sits on a page.
    QStringList lidos = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    lidos.sort();
    return lidos;
}

// The folder holding render-zpl.cjs and its node_modules; the renderer also runs with it as
// working directory.
QString renderizador() { return QStringLiteral(ORVIA_TEST_SOURCE_DIR "/tests/labels/tools"); }

// Renders a ZPL job into PNG files (one per label) with the npm renderer; false when it is not installed.
bool renderizarZpl(const QByteArray& job, int dpmm, const QString& pasta) {
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    // A missing node or renderer package returns false with no failure, which the caller turns
    // into a skip.
    if (node.isEmpty() || !QDir(renderizador() + QStringLiteral("/node_modules/zpl-renderer-js")).exists()) return false;
    QFile f(pasta + QStringLiteral("/job.zpl"));
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(job);
    f.close();
    QProcess p;
    p.setWorkingDirectory(renderizador());
    // The arguments are the job file, dots per millimetre, two fixed numbers passed as they stand,
    // and the output folder.
    p.start(node, {renderizador() + QStringLiteral("/render-zpl.cjs"), f.fileName(), QString::number(dpmm),
                   QStringLiteral("100"), QStringLiteral("40"), pasta});
    // A timeout or a non-zero exit is a failure, reported with the renderer's stderr.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "renderer failed: " << p.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

}  // namespace

// Four codes cover each path. Twelve digits read back as EAN-13 with check digit 7 added, and a
// correct thirteen as EAN-13. A wrong check digit and a non-numeric code read back as Code 128
// unchanged.
TEST(Renderizacao, TrabalhoZplEscaneiaDeVolta) {
    const QList<RegistroEtiqueta> lista = {
        registro(QStringLiteral("789100031550"), QStringLiteral("PARAFUSO 1/2\" ^TIPO~A")),
        registro(QStringLiteral("7898954000015"), QStringLiteral("PASTILHA FREIO DIANTEIRA")),
        registro(QStringLiteral("7891000315508"), QStringLiteral("EAN COM DIGITO ERRADO")),
        registro(QStringLiteral("LUVA-NIT-G"), QStringLiteral("LUVA NITRILICA")),
    };
    for (const int dpi : {203, 300}) {
        SCOPED_TRACE(dpi);
        QTemporaryDir dir;
        const QByteArray job =
            montarTrabalho(lista, ModeloEtiqueta::Gondola, {print::LinguagemEtiqueta::ZplII, dpi, 1, 0, true});
        // 203 and 300 dpi become 8 and 12 dots per millimetre. GTEST_SKIP returns from the whole
        // test, so a missing renderer skips both resolutions.
        if (!renderizarZpl(job, dpi == 203 ? 8 : 12, dir.path()))
            GTEST_SKIP() << "ZPL renderer not installed: run scripts/install-deps.sh";
        EXPECT_EQ(decodificar(dir.path()).join(u' ').toStdString(),
                  "CODE-128:7891000315508 CODE-128:LUVA-NIT-G EAN-13:7891000315507 EAN-13:7898954000015");
    }
}

// The same four codes go through the page path: the list is stored in a temporary file, the page
// report is rendered to PDF, and the pages are rasterised and decoded.
TEST(Renderizacao, EtiquetasDePaginaEscaneiamDeVolta) {
    ListaEtiquetas lista;
    QTemporaryDir dir;
    lista.abrir(dir.filePath(QStringLiteral("EAN14.xlm")));
    ASSERT_TRUE(lista.adicionar({
        registro(QStringLiteral("789100031550"), QStringLiteral("PARAFUSO 1/2\" ^TIPO~A")),
        registro(QStringLiteral("7898954000015"), QStringLiteral("TREZE DIGITOS CERTOS")),
        registro(QStringLiteral("7891000315508"), QStringLiteral("DIGITO ERRADO: CODE 128")),
        registro(QStringLiteral("LUVA-NIT-G"), QStringLiteral("LUVA NITRILICA MECANICO TAM G")),
    }));
    // registrarPaginaEtiquetas must run before renderPdf asks for kRelatorioEtiquetas.
    registrarPaginaEtiquetas();
    const QByteArray pdf = print::renderPdf(kRelatorioEtiquetas, lista.dados(), {});
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(test::paginasPdf(pdf), 1);
    // The page keeps ^, ~ and the quote as plain text, with no printer escapes.
    EXPECT_TRUE(test::textoPdf(pdf).contains(QStringLiteral("PARAFUSO 1/2\" ^TIPO~A")));
    // ORVIA_ETIQUETAS_PDF=folder keeps a copy to look at.
    if (const QString copia = qEnvironmentVariable("ORVIA_ETIQUETAS_PDF"); !copia.isEmpty()) {
        QFile c(copia + QStringLiteral("/etiquetas.pdf"));
        if (c.open(QIODevice::WriteOnly)) c.write(pdf);
    }
    QFile f(dir.filePath(QStringLiteral("etiquetas.pdf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    QProcess p;
    // pdftoppm writes 300 dpi PNG files prefixed "pagina" into the same folder that decodificar
    // reads.
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
            {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), f.fileName(),
             dir.filePath(QStringLiteral("pagina"))});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(decodificar(dir.path()).join(u' ').toStdString(),
              "CODE-128:7891000315508 CODE-128:LUVA-NIT-G EAN-13:7891000315507 EAN-13:7898954000015");
}

// Twelve digits and a valid thirteen both become EAN-13 with twelve digits of data. A wrong check
// digit or any other length stays Code 128 with the full text. Surrounding spaces are trimmed.
TEST(Renderizacao, SimbologiaDasPaginas) {
    using print::SimbologiaPagina;
    struct Caso {
        const char* codigo;
        SimbologiaPagina s;
        const char* dados;
    } casos[] = {{"789100031550", SimbologiaPagina::Ean13, "789100031550"},
                 {"7891000315507", SimbologiaPagina::Ean13, "789100031550"},
                 {"7891000315508", SimbologiaPagina::Code128, "7891000315508"},
                 {"78910003155", SimbologiaPagina::Code128, "78910003155"},
                 {" PF-1120 ", SimbologiaPagina::Code128, "PF-1120"}};
    for (const Caso& c : casos) {
        const auto [s, dados] = print::simbologiaPagina(QString::fromLatin1(c.codigo));
        EXPECT_EQ(s, c.s) << c.codigo;
        EXPECT_EQ(dados, QString::fromLatin1(c.dados)) << c.codigo;
    }
}

// Twenty-one records make one full sheet page plus one label on a second page.
TEST(Renderizacao, GradesMatricialEFolha) {
    QList<RegistroEtiqueta> lista;
    for (int i = 1; i <= 21; ++i)
        lista << RegistroEtiqueta{QStringLiteral("C%1").arg(i), QStringLiteral("DESCRIÇÃO %1").arg(i),
                                  QStringLiteral("LINHA2 %1").arg(i), QStringLiteral("FAB%1").arg(i), Decimal(0, 2)};
    // Sheet: 20 labels on page 1 (rows at lines 3, 9, ..., 57), the 21st at the top of page 2.
    print::DocumentoTexto folha(configFolha());
    preencherFolha(folha, lista);
    const auto paginas = folha.paginas();
    ASSERT_EQ(paginas.size(), 2);
    // Each row's first line holds the two factory codes, the right label starting 40 columns after
    // the left.
    EXPECT_EQ(paginas[0][3].mid(2).trimmed(), QStringLiteral("FAB1") + QString(36, u' ') + QStringLiteral("FAB2"));
    EXPECT_EQ(paginas[0][4].mid(2, 2), QStringLiteral("C1"));
    EXPECT_EQ(paginas[0][4].mid(42, 2), QStringLiteral("C2"));
    EXPECT_EQ(folha.estilo(1, 5, 3), print::EstiloTexto::Negrito);
    EXPECT_EQ(folha.estilo(1, 6, 3), print::EstiloTexto::Normal);
    EXPECT_EQ(paginas[0][58].mid(2, 3), QStringLiteral("C19"));
    EXPECT_EQ(paginas[0][58].mid(42, 3), QStringLiteral("C20"));
    // Page 2 holds only C21 in the left column, with its accented description on the next line.
    EXPECT_EQ(paginas[1][4].trimmed(), QStringLiteral("C21"));
    EXPECT_EQ(paginas[1][5].trimmed(), QStringLiteral("DESCRIÇÃO 21"));

    // Dot matrix, two across: one row of labels per 6-line page, accents left out when printed.
    print::DocumentoTexto matricial(configMatricial(2));
    preencherMatricial(matricial, lista.mid(0, 3), 2);
    const auto m = matricial.paginas();
    ASSERT_EQ(m.size(), 2);
    // The two-across matrix page has columns at 0 and 40 within its 80-column width. The third
    // record starts a new 6-line page.
    EXPECT_EQ(m[0][0], QStringLiteral("Cod C1") + QString(34, u' ') + QStringLiteral("Cod C2"));
    EXPECT_EQ(m[0][3], QStringLiteral("FAB1") + QString(36, u' ') + QStringLiteral("FAB2"));
    // A lone label leaves no trailing padding on its line.
    EXPECT_EQ(m[1][0], QStringLiteral("Cod C3"));
    EXPECT_TRUE(matricial.config().semAcentos);
    EXPECT_EQ(matricial.config().colunas, 80);
    EXPECT_EQ(matricial.config().linhas, 6);
}
