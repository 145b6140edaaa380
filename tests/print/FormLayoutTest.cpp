/*
 * Tests that a form layout tiles records into fixed-size boxes across and then down the page. They
 * check that each record's fields and report parameters fill its text elements, that a custom
 * element kind works, and that paper, margins, gaps, columns and a copies field are honoured. They
 * also check that a bad layout yields no PDF. The fixture registers the form under one report
 * name, renders it to PDF with parameter LOJA set to MATRIZ, and clears the report sink after each
 * test.
 */
#include "print/FormLayout.h"
#include "print/PageReport.h"
#include "support/PdfTexto.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace orvia;
using orvia::db::FieldDef;
using orvia::db::FieldType;
using orvia::db::RecordSet;
using orvia::test::palavrasPdf;
using orvia::test::textoPdf;

namespace {

// Records numbered 1..n: NOME is FICHA plus a two-digit number, VALOR is i times 10,50 and COPIAS
// is i % 3, so the first four records ask for 1, 2, 0 and 1 copies.
RecordSet fichas(int n) {
    RecordSet rs({FieldDef{"CODIGO", FieldType::Integer}, FieldDef{"NOME", FieldType::Text, 40},
                  FieldDef{"VALOR", FieldType::Decimal, 0, 2}, FieldDef{"COPIAS", FieldType::Integer}});
    for (int i = 1; i <= n; ++i)
        rs.appendRow({i, QStringLiteral("FICHA%1").arg(i, 2, 10, QLatin1Char('0')), Decimal(i * 1050, 2), i % 3});
    return rs;
}

// A kind of element the engine does not know: it writes a field's text backwards. Any other element (a barcode
// drawn from vector paths) plugs in the same way.
class TextoAoContrario : public print::FormElement {
public:
    TextoAoContrario(QRectF area, QString field) : FormElement(area), field_(std::move(field)) {}
    QStringList fields() const override { return {field_}; }
    void paint(QPainter& p, const QRectF& area, const print::FormContext& ctx) const override {
        QString t = ctx.text(field_);
        // Reversing the field makes FICHA01 print as 10AHCIF, which the tiling test looks for on
        // page 1.
        std::reverse(t.begin(), t.end());
        p.setFont(print::formFont(9, false, ctx.dotsPerMm()));
        p.drawText(area, Qt::AlignLeft | Qt::AlignTop, t);
    }

private:
    QString field_;
};

// Boxes of 95 x 40 mm on A4 with 10 mm margins: two across, six down, twelve a page.
std::shared_ptr<print::FormLayout> ficha() {
    auto f = std::make_shared<print::FormLayout>();
    f->title = QStringLiteral("Fichas");
    f->recordMm = {95, 40};
    f->add<print::FormBox>(QRectF(0, 0, 95, 40));
    // Braces name a record field and a leading @ names a report parameter, so record 1 reads
    // "FICHA01 de MATRIZ".
    f->add<print::FormText>(QRectF(2, 2, 60, 6), QStringLiteral("{NOME} de {@LOJA}"), 9, true);
    // A doubled opening brace is a literal brace: the test expects "Valor: 10,50 {x}".
    f->add<print::FormText>(QRectF(2, 10, 60, 6), QStringLiteral("Valor: {VALOR} {{x}"));
    f->add<TextoAoContrario>(QRectF(2, 20, 60, 6), QStringLiteral("NOME"));
    f->add<print::FormRule>(QRectF(0, 30, 95, 0), 0.2, true);
    return f;
}

class FormLayoutTest : public ::testing::Test {
protected:
    void TearDown() override { print::setReportSink({}); }
    static QByteArray render(const std::shared_ptr<print::FormLayout>& form, const RecordSet& rs) {
        print::ReportLayout l;
        l.form = form;
        print::registerLayout(QStringLiteral("Rp_Teste_Ficha"), l);
        // The LOJA parameter given here is what fills {@LOJA} in the form.
        return print::renderPdf(QStringLiteral("Rp_Teste_Ficha"), rs, {{"LOJA", "MATRIZ"}});
    }
};

TEST_F(FormLayoutTest, RecordsAreTiledAcrossThenDownAndOverflowToTheNextPage) {
    const RecordSet rs = fichas(13);
    const QByteArray pdf = render(ficha(), rs);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(test::paginasPdf(pdf), 2);

    QMap<QString, test::PalavraPdf> at;
    for (const auto& w : palavrasPdf(pdf))
        if (w.text.startsWith(QLatin1String("FICHA"))) at.insert(w.text, w);
    ASSERT_EQ(at.size(), 13);
    // 1 and 2 side by side, 3 under 1, 13 first on page 2 where 1 was on page 1.
    EXPECT_NEAR(at["FICHA01"].top, at["FICHA02"].top, 0.5);
    // Box widths are in millimetres and PDF positions in points: 95 mm is 95 * 72 / 25.4, about
    // 269.3 points.
    EXPECT_NEAR(at["FICHA02"].left - at["FICHA01"].left, 95 * 72 / 25.4, 1);
    EXPECT_NEAR(at["FICHA03"].left, at["FICHA01"].left, 0.5);
    EXPECT_NEAR(at["FICHA03"].top - at["FICHA01"].top, 40 * 72 / 25.4, 1);
    EXPECT_EQ(at["FICHA12"].page, 1);
    // With twelve boxes a page, the thirteenth record overflows to page 2 and takes the first
    // box's position.
    EXPECT_EQ(at["FICHA13"].page, 2);
    EXPECT_NEAR(at["FICHA13"].left, at["FICHA01"].left, 0.5);
    EXPECT_NEAR(at["FICHA13"].top, at["FICHA01"].top, 0.5);

    // Fields, parameters, the escaped brace and the extra element kind, per record.
    const QString p1 = textoPdf(pdf, 1);
    EXPECT_TRUE(p1.contains(QStringLiteral("FICHA01 de MATRIZ"))) << p1.toStdString();
    EXPECT_TRUE(p1.contains(QStringLiteral("Valor: 10,50 {x}"))) << p1.toStdString();
    EXPECT_TRUE(p1.contains(QStringLiteral("10AHCIF"))) << p1.toStdString();
    EXPECT_TRUE(textoPdf(pdf, 2).contains(QStringLiteral("31AHCIF")));
}

TEST_F(FormLayoutTest, ColumnsRowsCopiesAndPaperOfALabelRoll) {
    auto f = ficha();
    // The printable area is 96 x 46 mm. Two 46 mm boxes plus the 4 mm gap fill the width, and one
    // row fits the height, so each page holds two labels.
    f->paperMm = {100, 50};
    f->marginsMm = {2, 2, 2, 2};
    f->recordMm = {46, 46};
    f->gapMm = {4, 0};
    f->copiesField = QStringLiteral("COPIAS");
    f->elements = {std::make_shared<print::FormText>(QRectF(1, 1, 44, 5), QStringLiteral("{NOME}"))};
    // Copies 1, 2, 0, 1: four labels, two per strip.
    const QByteArray pdf = render(f, fichas(4));
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(test::paginasPdf(pdf), 2);
    // 100 x 50 mm in points is 283.46 x 141.73, which prints as "283 x 142".
    EXPECT_TRUE(test::infoPdf(pdf, QStringLiteral("Page size")).startsWith(QStringLiteral("283 x 142")))
        << test::infoPdf(pdf, QStringLiteral("Page size")).toStdString();
    EXPECT_EQ(textoPdf(pdf, 1), QStringLiteral("FICHA01 FICHA02"));
    EXPECT_EQ(textoPdf(pdf, 2), QStringLiteral("FICHA02 FICHA04"));

    f->columns = 1;  // one across even where two fit
    // One label per page turns the same four labels into four pages.
    EXPECT_EQ(test::paginasPdf(render(f, fichas(4))), 4);
}

TEST_F(FormLayoutTest, AFieldTheDataLacksOrABoxLargerThanThePaperFailsWithTheMessage) {
    test::ScriptedMessages msgs;
    auto semCampo = ficha();
    semCampo->add<print::FormText>(QRectF(0, 0, 10, 5), QStringLiteral("{NAO_EXISTE}"));
    EXPECT_TRUE(render(semCampo, fichas(1)).isEmpty());
    auto grande = ficha();
    // 300 mm is wider than the A4 paper, so no box fits.
    grande->recordMm = {300, 40};
    EXPECT_TRUE(render(grande, fichas(1)).isEmpty());
    auto semCopias = ficha();
    semCopias->copiesField = QStringLiteral("QTD");
    EXPECT_TRUE(render(semCopias, fichas(1)).isEmpty());
    // The last form registered is semCopias, whose copies field QTD is absent from the data, so
    // gerarRelatorio fails too.
    EXPECT_FALSE(print::gerarRelatorio(QStringLiteral("Rp_Teste_Ficha"), fichas(1), {}, print::Output::Pdf, nullptr,
                                       QStringLiteral("/tmp/fichas.pdf")));
    // The three renderPdf failures add no message: only the gerarRelatorio call shows one.
    EXPECT_EQ(msgs.shown, QStringList{QStringLiteral("Erro ao Gerar Relatório.")});
}

}  // namespace
