/*
 * Exercises the report printing layer end to end. Reports are registered by name as a
 * ReportLayout, then rendered from a RecordSet and a parameter map into PDF bytes, printed,
 * previewed or handed to a sink. The resulting PDFs are read back with the poppler command-line
 * tools to check text, page counts and paper size. The fixture pins the clock and store parameters
 * before each test, and clears the clock, sink and store parameters afterwards, so timestamps and
 * header lines are predictable. ScriptedMessages records every message box, so failure paths can
 * be checked without a user.
 */
#include "core/Clock.h"
#include "print/PageReport.h"
#include "print/ReportDocument.h"
#include "print/ReportPreview.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>

using namespace orvia;
using orvia::db::FieldDef;
using orvia::db::FieldType;
using orvia::db::RecordSet;
using orvia::db::Value;

namespace {

// Message each failing output path must show exactly once; tests compare it against
// ScriptedMessages.shown.
const QString kErro = QStringLiteral("Erro ao Gerar Relatório.");
const QString kRelatorio = QStringLiteral("Rp_Teste_Produtos");

// The PDF checks read the pages back with poppler-utils (pdftotext, pdfinfo), installed by scripts/install-deps.sh.
QString popplerTool(const QString& name) {
    // An absent tool is reported as a test failure with this hint rather than aborting, and the
    // caller gets an empty path, so its own checks fail too.
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) ADD_FAILURE() << name.toStdString() << " missing: run scripts/install-deps.sh (poppler-utils)";
    return path;
}

QString runOnPdf(const QString& tool, QStringList args, const QByteArray& pdf) {
    // The PDF goes into a fresh temporary directory that is removed when this function returns,
    // after the tool has finished; an empty string comes back if the bytes cannot be written in
    // full or the tool is not found.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.pdf"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size()) return {};
    f.close();
    const QString program = popplerTool(tool);
    if (program.isEmpty()) return {};
    QProcess p;
    args << file;
    // For pdftotext, '-' as the output file after the input sends the text to standard output,
    // which is what is read below.
    if (tool == QLatin1String("pdftotext")) args << QStringLiteral("-");
    p.start(program, args);
    // Waits at most 30 seconds; whatever the tool printed by then is returned, so a hung tool
    // yields partial or empty text instead of blocking the test forever.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of one page (1-based) or of every page in drawing order (a row's cells one after the other, a wrapped
// cell's lines in sequence), blanks and line breaks collapsed.
QString pdfText(const QByteArray& pdf, int page = 0) {
    // -raw keeps content-stream order instead of rebuilding columns, which is why a row reads as
    // its cells in sequence; page 0 adds no -f/-l limits, so every page is read.
    QStringList args{QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return runOnPdf(QStringLiteral("pdftotext"), args, pdf).simplified();
}

QString pdfInfo(const QByteArray& pdf, const QString& key) {
    // The multiline option lets ^ and $ anchor at each 'Key: value' line; the capture is
    // everything after the colon and blanks, e.g. 'Pages: 7' gives '7'.
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(key), QRegularExpression::MultilineOption);
    return re.match(runOnPdf(QStringLiteral("pdfinfo"), {}, pdf)).captured(1).trimmed();
}

// Words of one page that stray into the footer band: every word must end above the footer's rule or sit on the
// footer's own line ("Impresso em ..." ... "Página N de M").
QStringList wordsOverFooter(const QByteArray& pdf, int page) {
    // -tsv prints one row per layout element with tab-separated columns: level, page, paragraph,
    // block, line, word, left, top, width, height, confidence, text.
    const QStringList args{QStringLiteral("-tsv"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                           QString::number(page)};
    struct Word {
        double top, bottom;
        QString text;
    };
    QList<Word> words;
    double footer = -1;
    for (const QString& line : runOnPdf(QStringLiteral("pdftotext"), args, pdf).split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QLatin1Char('\t'));
        // Level 5 rows are words; the header row and short lines are skipped. Column 7 is the top
        // and column 9 the height, so bottom = top + height.
        if (f.size() < 12 || f[0] != QLatin1String("5")) continue;
        words.append({f[7].toDouble(), f[7].toDouble() + f[9].toDouble(), f[11]});
        // The footer line is located by its first word; if that word appears more than once, the
        // last occurrence wins.
        if (f[11] == QLatin1String("Impresso")) footer = f[7].toDouble();
    }
    // A page without a footer returns a marker word, so the caller's emptiness check fails instead
    // of passing.
    if (footer < 0) return {QStringLiteral("(no footer)")};
    QStringList stray;
    for (const Word& w : words)
        if (std::abs(w.top - footer) > 1 && w.bottom > footer - 2) stray << w.text;
    return stray;
}

int pdfPages(const QByteArray& pdf) { return pdfInfo(pdf, QStringLiteral("Pages")).toInt(); }

// "595 x 842 pts (A4)" gives {595, 842}; empty unless the paper is A4.
QSize a4PageSize(const QByteArray& pdf) {
    // Only matches when pdfinfo names the size A4; e.g. '595.276 x 841.89 pts (A4)' rounds to 595
    // x 842, and the landscape test expects 842 x 595.
    const QRegularExpression re(QStringLiteral("^([\\d.]+) x ([\\d.]+) pts \\(A4\\)"));
    const auto m = re.match(pdfInfo(pdf, QStringLiteral("Page size")));
    return m.hasMatch() ? QSize(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble())) : QSize();
}

// Store parameters keyed by two-digit codes. The first test expects the header to join 02, 03, 04
// and 08 into one address line with ' - ' and 'CEP: '. '05' is empty, and the expected line shows
// nothing for it.
QMap<QString, QString> loja() {
    return {{"01", "LOJA MODELO MATERIAIS"}, {"02", "Rua das Flores Nº 100"}, {"03", "Centro"},
            {"04", "São Paulo"},             {"05", ""},                      {"06", "12.345.678/0001-95"},
            {"07", "110.042.490.114"},       {"08", "01234-567"},             {"09", "(11)3333-4444"},
            {"10", "(11)3333-5555"},         {"11", "(11)99999-0000"},        {"12", "contato@lojamodelo.com.br"}};
}

const QString kLonga = QStringLiteral("DESCRIÇÃO COMPRIDA QUE NÃO CABE NUMA LINHA DA COLUNA E PRECISA QUEBRAR");
// Sixty repeated words end in a unique word, so the test can prove the cell was cut by that word's
// absence.
const QString kEnorme = QStringLiteral("TEXTO ENORME ") + QStringLiteral("PALAVRA ").repeated(60) +
                        QStringLiteral("FIMDOTEXTO");

// Products PRODUTO-0001 .. n; row 7 has a description that wraps, row 9 one too long for three lines.
RecordSet produtos(int n) {
    // VALOR is built from cents with two decimals, so row i is worth i × 1,25, and 300 rows total
    // 125 × 300 × 301 / 2 = 5 643 750 cents, the 'Total 56437,50' checked later. DATA cycles
    // through 28 days: row 1 gets 02/03/2024 and row 28 wraps to 01/03/2024.
    RecordSet rs({FieldDef{"CODIGO", FieldType::Integer}, FieldDef{"DESCRICAO", FieldType::Text, 400},
                  FieldDef{"VALOR", FieldType::Decimal, 0, 2}, FieldDef{"DATA", FieldType::Date}});
    for (int i = 1; i <= n; ++i) {
        QString d = QStringLiteral("PRODUTO-%1").arg(i, 4, 10, QLatin1Char('0'));
        if (i == 7) d += QStringLiteral(" ") + kLonga;
        if (i == 9) d += QStringLiteral(" ") + kEnorme;
        rs.appendRow({i, d, Decimal(i * 125, 2), QDate(2024, 3, 1).addDays(i % 28)});
    }
    return rs;
}

print::ReportLayout layoutProdutos(bool landscape = false) {
    print::ReportLayout l;
    l.title = QStringLiteral("Relação de Produtos");
    l.columns = {{"CODIGO", "Código", 8}, {"DESCRICAO", "Descrição", 40}, {"VALOR", "Valor", 12},
                 {"DATA", "Data", 10}};
    l.totalFields = {"VALOR"};
    // The 'Período' line is printed only when the call supplies a value with that key, as the
    // second test shows.
    l.parameterLines = {"Período"};
    l.landscape = landscape;
    return l;
}

const QMap<QString, QString> kParams{{"Período", "01/03/2024 a 31/03/2024"}};

class PageReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Pinned so the footer reads 'Impresso em 15/03/2024 14:30:05' on every render.
        clock::setFixedNow(QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5)));
        print::setStoreParameters(loja());
        // Registered before every test under kRelatorio; tests needing a variant register it under
        // another name.
        print::registerLayout(kRelatorio, layoutProdutos());
    }
    void TearDown() override {
        // Cleared so a sink or parameters set by one test cannot leak into the next.
        clock::setFixedNow({});
        print::setReportSink({});
        print::setStoreParameters({});
    }
    // Hidden files are listed too, so a leftover temporary file from a write would show up in the
    // comparisons.
    QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

    test::ScriptedMessages msgs;
    QTemporaryDir tmp;
};

TEST_F(PageReportTest, EveryPageCarriesStoreHeaderTitleHeadingsAndFooterAndEveryRowAppearsOnce) {
    const RecordSet rs = produtos(300);
    const QByteArray pdf = print::renderPdf(kRelatorio, rs, kParams);
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    ASSERT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    const int pages = pdfPages(pdf);
    // 300 rows must spill onto at least four pages for the per-page header and footer checks to
    // mean anything.
    ASSERT_GE(pages, 4);
    EXPECT_EQ(a4PageSize(pdf), QSize(595, 842));

    QMap<QString, int> seen;
    const QRegularExpression code(QStringLiteral("PRODUTO-(\\d{4})"));
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        const QString text = pdfText(pdf, p);
        for (const char* expected :
             {"LOJA MODELO MATERIAIS", "Rua das Flores Nº 100 - Centro - São Paulo - CEP: 01234-567",
              "CNPJ: 12.345.678/0001-95 IE: 110.042.490.114",
              "Fone: (11)3333-4444 Fax: (11)3333-5555 Celular: (11)99999-0000 E-mail: contato@lojamodelo.com.br",
              "Relação de Produtos", "Período: 01/03/2024 a 31/03/2024", "Código", "Descrição", "Valor", "Data",
              "Impresso em 15/03/2024 14:30:05"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
        EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %2").arg(p).arg(pages)));
        const QStringList stray = wordsOverFooter(pdf, p);
        EXPECT_TRUE(stray.isEmpty()) << "over the footer: " << stray.join(QLatin1Char(' ')).toStdString();
        // The grand total appears on the last page and on no other.
        EXPECT_EQ(text.contains(QStringLiteral("Total 56437,50")), p == pages);
        // Codes are counted across all pages; 300 distinct codes each seen once means no row was
        // lost or repeated at a page break.
        for (auto it = code.globalMatch(text); it.hasNext();) ++seen[it.next().captured(1)];
    }
    ASSERT_EQ(seen.size(), 300);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) EXPECT_EQ(it.value(), 1) << it.key().toStdString();

    const QString all = pdfText(pdf);
    // Values as the record set shows them; the wrapped description keeps every word, the huge one is cut.
    EXPECT_TRUE(all.contains(QStringLiteral("1 PRODUTO-0001 1,25 02/03/2024")));
    EXPECT_TRUE(all.contains(kLonga));
    EXPECT_TRUE(all.contains(QStringLiteral("TEXTO ENORME PALAVRA")));
    // The ellipsis is the cut mark, and the absence of FIMDOTEXTO below confirms the description
    // was truncated.
    EXPECT_TRUE(all.contains(QStringLiteral("…")));
    EXPECT_FALSE(all.contains(QStringLiteral("FIMDOTEXTO")));
}

TEST_F(PageReportTest, ParametersOfTheCallOverrideTheStoreOnesAndEmptyStoreLinesAreLeftOut) {
    const RecordSet rs = produtos(3);
    // Store parameters now hold only the name and CNPJ. The call passes its own '01' and no
    // 'Período', so the checks below see the call's value win and every line without data dropped.
    print::setStoreParameters({{"01", "LOJA MODELO MATERIAIS"}, {"06", "12.345.678/0001-95"}});
    const QString text = pdfText(print::renderPdf(kRelatorio, rs, {{"01", "FILIAL CENTRO"}}));
    EXPECT_TRUE(text.contains(QStringLiteral("FILIAL CENTRO")));
    EXPECT_FALSE(text.contains(QStringLiteral("LOJA MODELO")));
    EXPECT_TRUE(text.contains(QStringLiteral("CNPJ: 12.345.678/0001-95")));
    for (const char* absent : {"IE:", "Fone:", "CEP:", "Período"}) EXPECT_FALSE(text.contains(absent)) << absent;
}

TEST_F(PageReportTest, PreviewPrinterAndPdfAreTheSamePages) {
    const RecordSet rs = produtos(150);
    QMap<QString, QString> all = loja();
    // Merges the store and call parameters the way renderPdf is expected to, so the built document
    // and the rendered PDF can be compared page by page.
    all.insert(kParams);
    auto doc = print::ReportDocument::build(layoutProdutos(), rs, all, clock::now());
    ASSERT_TRUE(doc);
    const QByteArray pdf = print::renderPdf(kRelatorio, rs, kParams);
    ASSERT_EQ(pdfPages(pdf), doc->pageCount());

    const QString printed = tmp.filePath(QStringLiteral("impressora.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    ASSERT_TRUE(doc->print(&printer));
    QFile f(printed);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray fromPrinter = f.readAll();
    ASSERT_EQ(pdfPages(fromPrinter), doc->pageCount());
    // Text is compared page by page, so a shifted page break shows exactly which page differs.
    for (int p = 1; p <= doc->pageCount(); ++p) EXPECT_EQ(pdfText(fromPrinter, p), pdfText(pdf, p)) << p;

    // A page range chosen in the print dialog.
    const QString range = tmp.filePath(QStringLiteral("paginas.pdf"));
    printer.setOutputFileName(range);
    printer.setPrintRange(QPrinter::PageRange);
    // Pages 2 and 3 of the document must come out as pages 1 and 2 of the range file.
    printer.setFromTo(2, 3);
    ASSERT_TRUE(doc->print(&printer));
    QFile r(range);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    const QByteArray pages23 = r.readAll();
    ASSERT_EQ(pdfPages(pages23), 2);
    EXPECT_EQ(pdfText(pages23, 1), pdfText(pdf, 2));
    EXPECT_EQ(pdfText(pages23, 2), pdfText(pdf, 3));

    // The preview's page: A4 at screen resolution, with ink on it.
    const QImage page = doc->pageImage(0, 96);
    // A4 is 210 × 297 mm; at 96 dots per inch that is 793.7 × 1122.5 pixels, rounded to 794 ×
    // 1123.
    EXPECT_EQ(page.size(), QSize(794, 1123));
    EXPECT_NE(page.convertToFormat(QImage::Format_Grayscale8).bits()[0], 0);  // corner is paper
    int dark = 0;
    const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < gray.height(); ++y)
        for (int x = 0; x < gray.width(); ++x) dark += gray.pixelColor(x, y).value() < 100;
    // More than 5000 pixels darker than 100 out of 255 shows the page was drawn, not merely
    // filled.
    EXPECT_GT(dark, 5000);
    // The preview takes the document by move; doc must not be used after this line.
    print::ReportPreview preview(std::move(*doc), kRelatorio);
    EXPECT_EQ(preview.pageCount(), pdfPages(pdf));
}

TEST_F(PageReportTest, LandscapeLayoutGivesLandscapeA4) {
    print::registerLayout(QStringLiteral("Rp_Teste_Paisagem"), layoutProdutos(true));
    const RecordSet rs = produtos(100);
    const QByteArray paisagem = print::renderPdf(QStringLiteral("Rp_Teste_Paisagem"), rs, kParams);
    EXPECT_EQ(a4PageSize(paisagem), QSize(842, 595));
    // Fewer rows fit on a lower page.
    EXPECT_GT(pdfPages(paisagem), pdfPages(print::renderPdf(kRelatorio, rs, kParams)));
}

TEST_F(PageReportTest, EmptyDataGivesOnePageWithHeadingsAndZeroTotals) {
    const RecordSet rs = produtos(0);
    const QByteArray pdf = print::renderPdf(kRelatorio, rs, kParams);
    // Zero rows still give one page with column headings and a zero total, rather than no output.
    ASSERT_EQ(pdfPages(pdf), 1);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Código Descrição Valor Data")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total 0,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de 1")));
}

TEST_F(PageReportTest, FailuresShowTheMessageReturnFalseAndWriteNothing) {
    print::ReportLayout semCampo = layoutProdutos();
    semCampo.columns.append({"ESTOQUE", "Estoque", 8});
    print::registerLayout(QStringLiteral("Rp_Teste_Sem_Campo"), semCampo);
    // A file where the PDF's folder would have to be: no one, not even root, can write under it.
    QFile bloqueio(tmp.filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();

    struct Caso {
        const char* nome;
        QString relatorio;
        print::Output saida;
        QString destino;
    };
    const Caso casos[] = {
        {"relatório desconhecido", QStringLiteral("Rp_Nao_Existe"), print::Output::Pdf, tmp.filePath("a.pdf")},
        {"desconhecido na visualização", QStringLiteral("Rp_Nao_Existe"), print::Output::Preview, {}},
        {"coluna de campo que os dados não têm", QStringLiteral("Rp_Teste_Sem_Campo"), print::Output::Pdf,
         tmp.filePath("b.pdf")},
        {"PDF onde não se pode escrever", kRelatorio, print::Output::Pdf, tmp.filePath("arquivo/c.pdf")},
        {"PDF sem nome de arquivo", kRelatorio, print::Output::Pdf, {}},
    };
    const RecordSet rs = produtos(20);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        msgs.shown.clear();
        EXPECT_FALSE(print::gerarRelatorio(c.relatorio, rs, kParams, c.saida, nullptr, c.destino));
        EXPECT_EQ(msgs.shown, QStringList{kErro});
        // The folder must still hold only the blocking file, so a failed output leaves no partial
        // or temporary file behind.
        EXPECT_EQ(filesIn(tmp.path()), QStringList{QStringLiteral("arquivo")});
    }

    msgs.shown.clear();
    // renderPdf signals failure with empty bytes and, unlike gerarRelatorio, shows no message.
    EXPECT_TRUE(print::renderPdf(QStringLiteral("Rp_Nao_Existe"), rs, kParams).isEmpty());
    EXPECT_TRUE(print::renderPdf(QStringLiteral("Rp_Teste_Sem_Campo"), rs, kParams).isEmpty());
    EXPECT_TRUE(msgs.shown.isEmpty());

    // A painter that cannot start: the device refuses writing.
    auto doc = print::ReportDocument::build(layoutProdutos(), rs, loja(), clock::now());
    ASSERT_TRUE(doc);
    QBuffer leitura;
    leitura.open(QIODevice::ReadOnly);
    // A read-only buffer keeps the painter from starting, so writePdf returns false.
    EXPECT_FALSE(doc->writePdf(&leitura));
    print::ReportPreview preview(std::move(*doc), kRelatorio);
    EXPECT_FALSE(preview.savePdfTo(tmp.filePath(QStringLiteral("arquivo/d.pdf"))));
    // One message in all: writePdf stayed silent, and savePdfTo reported its own failure once.
    EXPECT_EQ(msgs.shown, QStringList{kErro});
}

TEST_F(PageReportTest, PdfOutputReplacesTheFileWhole) {
    const QString destino = tmp.filePath(QStringLiteral("relatorio.pdf"));
    QFile antigo(destino);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    // Old bytes are placed first; afterwards the file must be a PDF from its first byte, and no
    // side file may remain in the folder.
    antigo.write("conteúdo antigo");
    antigo.close();
    const RecordSet rs = produtos(120);
    ASSERT_TRUE(print::gerarRelatorio(kRelatorio, rs, kParams, print::Output::Pdf, nullptr, destino));
    EXPECT_TRUE(msgs.shown.isEmpty());
    QFile novo(destino);
    ASSERT_TRUE(novo.open(QIODevice::ReadOnly));
    const QByteArray pdf = novo.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(pdfText(pdf), pdfText(print::renderPdf(kRelatorio, rs, kParams)));
    EXPECT_EQ(filesIn(tmp.path()), QStringList{QStringLiteral("relatorio.pdf")});
}

TEST_F(PageReportTest, SinkReceivesTheReportInsteadOfAnyOutputOnlyForKnownReports) {
    QStringList nomes;
    int linhas = -1;
    QMap<QString, QString> recebidos;
    // The sink captures what would have been rendered; while it is set, gerarRelatorio hands the
    // report over and writes no file.
    print::setReportSink([&](const QString& nome, const RecordSet& dados, const QMap<QString, QString>& params) {
        nomes << nome;
        linhas = dados.recordCount();
        recebidos = params;
    });
    const RecordSet rs = produtos(12);
    const QString destino = tmp.filePath(QStringLiteral("r.pdf"));
    EXPECT_TRUE(print::gerarRelatorio(kRelatorio, rs, kParams, print::Output::Pdf, nullptr, destino));
    EXPECT_EQ(nomes, QStringList{kRelatorio});
    EXPECT_EQ(linhas, 12);
    EXPECT_EQ(recebidos, kParams);
    EXPECT_FALSE(QFile::exists(destino));
    EXPECT_TRUE(msgs.shown.isEmpty());

    // An unknown report fails before reaching the sink: the sink is not called and the error
    // message is shown.
    EXPECT_FALSE(print::gerarRelatorio(QStringLiteral("Rp_Nao_Existe"), rs, kParams, print::Output::Preview));
    EXPECT_EQ(nomes.size(), 1);
    EXPECT_EQ(msgs.shown, QStringList{kErro});

    print::setReportSink({});
    EXPECT_TRUE(print::gerarRelatorio(kRelatorio, rs, kParams, print::Output::Pdf, nullptr, destino));
    EXPECT_EQ(nomes.size(), 1);
    EXPECT_TRUE(QFile::exists(destino));
}

TEST_F(PageReportTest, PreviewTurnsPagesWithTheKeyboardSavesAndClosesWithEscape) {
    const RecordSet rs = produtos(300);
    const int pages = pdfPages(print::renderPdf(kRelatorio, rs, kParams));
    ASSERT_GE(pages, 4);
    const QString destino = tmp.filePath(QStringLiteral("visualizado.pdf"));
    QStringList vistos;
    bool dirigiu = false;
    // Runs once the event loop turns, which happens inside the modal preview's own loop, because
    // gerarRelatorio with Preview blocks until the window closes.
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<print::ReportPreview*>(QApplication::activeModalWidget());
        // Without a preview, every open dialog is rejected, so the blocking call below returns
        // instead of hanging.
        if (!preview) {
            ADD_FAILURE() << "no preview on screen";
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
            return;
        }
        dirigiu = true;
        EXPECT_EQ(preview->windowTitle(), QStringLiteral("Visualizar Relatório"));
        auto* label = preview->findChild<QLabel*>(QStringLiteral("L_Pagina"));
        // Keys go to the focused widget, or to the preview itself when nothing has focus.
        QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : preview;
        auto tecla = [&](Qt::Key key) {
            QTest::keyClick(foco, key);
            vistos << label->text();
        };
        vistos << label->text();
        tecla(Qt::Key_PageDown);
        tecla(Qt::Key_PageDown);
        tecla(Qt::Key_PageUp);
        tecla(Qt::Key_End);
        tecla(Qt::Key_PageDown);  // stays on the last page
        tecla(Qt::Key_Home);
        tecla(Qt::Key_PageUp);  // stays on the first
        EXPECT_TRUE(preview->savePdfTo(destino));
        // Escape closes the preview, ending its modal loop and letting gerarRelatorio return true.
        QTest::keyClick(foco, Qt::Key_Escape);
    });
    EXPECT_TRUE(print::gerarRelatorio(kRelatorio, rs, kParams, print::Output::Preview));
    ASSERT_TRUE(dirigiu);
    const QString de = QStringLiteral(" de %1").arg(pages);
    auto pg = [&](int n) { return QStringLiteral("Página %1").arg(n) + de; };
    // Label after each key: start on 1, PageDown to 2 and 3, PageUp back to 2, End to the last,
    // PageDown stays there, Home to 1, PageUp stays on 1.
    EXPECT_EQ(vistos, QStringList({pg(1), pg(2), pg(3), pg(2), pg(pages), pg(pages), pg(1), pg(1)}));
    QFile salvo(destino);
    ASSERT_TRUE(salvo.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdfPages(salvo.readAll()), pages);
    EXPECT_TRUE(msgs.shown.isEmpty());
}

}  // namespace
