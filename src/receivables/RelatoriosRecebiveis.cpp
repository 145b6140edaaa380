/*
 * Builds two fixed print layouts, measured in millimetres, for receivables and registers each one
 * under a report name with the page-report engine. One is a single duplicata per record slot and
 * the other is a carnê slip with its stub. Each builder fills a FormLayout with boxes, rules and
 * text items whose strings carry brace tokens such as {NOME}, {DP_CUPOM} or {@01} rather than
 * values. The builders sit in an anonymous namespace, so only registrarRelatoriosRecebiveis uses
 * them. It wraps each form in a ReportLayout with a title before registering it.
 */
#include "receivables/RelatoriosRecebiveis.h"

#include "print/FormLayout.h"
#include "print/PageReport.h"

#include <QRectF>

namespace orvia::recebiveis {

namespace {

using print::FormBox;
using print::FormRule;
using print::FormText;

// The record is 190×130 mm in a one-row, one-column grid, so each record gets its own form. Every
// item's rectangle is given relative to that record area.
std::shared_ptr<print::FormLayout> duplicata() {
    auto f = std::make_shared<print::FormLayout>();
    f->title = QStringLiteral("Duplicata");
    f->recordMm = {190, 130};
    f->rows = 1;
    f->columns = 1;
    // The outer box has exactly the size of recordMm, so its border frames the whole duplicata.
    f->add<FormBox>(QRectF(0, 0, 190, 130), 0.4);
    // The store.
    f->add<FormText>(QRectF(4, 3, 182, 7), QStringLiteral("{@01}"), 13, true);
    // The address and registration lines use the same {@nn} store tokens as the name above. The
    // acceptance clause further down repeats {@01}.
    f->add<FormText>(QRectF(4, 10, 182, 5), QStringLiteral("{@02} {@03} {@04} CEP: {@08}"), 8);
    f->add<FormText>(QRectF(4, 15, 182, 5), QStringLiteral("CNPJ: {@06}   IE: {@07}   Fone: {@09}"), 8);
    f->add<FormText>(QRectF(4, 21, 182, 8), QStringLiteral("DUPLICATA"), 14, true, Qt::AlignHCenter | Qt::AlignTop);
    // A rule with zero height at y = 30 draws a full-width horizontal line. It separates the store
    // header from the document boxes.
    f->add<FormRule>(QRectF(0, 30, 190, 0), 0.3);
    // The document.
    f->add<FormBox>(QRectF(4, 33, 44, 14));
    f->add<FormText>(QRectF(6, 34, 40, 4), QStringLiteral("Nº Doc"), 7);
    f->add<FormText>(QRectF(6, 39, 40, 6), QStringLiteral("{DP_CUPOM}"), 10, true);
    f->add<FormBox>(QRectF(50, 33, 30, 14));
    f->add<FormText>(QRectF(52, 34, 26, 4), QStringLiteral("Parcela"), 7);
    f->add<FormText>(QRectF(52, 39, 26, 6), QStringLiteral("{DP_QUANT_PARCELA}"), 10, true);
    f->add<FormBox>(QRectF(82, 33, 34, 14));
    f->add<FormText>(QRectF(84, 34, 30, 4), QStringLiteral("Vencimento"), 7);
    f->add<FormText>(QRectF(84, 39, 30, 6), QStringLiteral("{DP_DATA_VENCIMENTO}"), 10, true);
    f->add<FormBox>(QRectF(118, 33, 34, 14));
    f->add<FormText>(QRectF(120, 34, 30, 4), QStringLiteral("Nº Nota"), 7);
    f->add<FormText>(QRectF(120, 39, 30, 6), QStringLiteral("{DP_N_NOTA}"), 10, true);
    f->add<FormBox>(QRectF(154, 33, 32, 14), 0.25, true);
    f->add<FormText>(QRectF(156, 34, 28, 4), QStringLiteral("Valor R$"), 7);
    // The amount is right-aligned so that its digits end at the right edge of the value box.
    f->add<FormText>(QRectF(156, 39, 28, 6), QStringLiteral("{DP_VALOR_PARCELA}"), 10, true,
                     Qt::AlignRight | Qt::AlignTop);
    // The client.
    f->add<FormText>(QRectF(4, 52, 182, 5), QStringLiteral("Sacado: {NOME}"), 9, true);
    f->add<FormText>(QRectF(4, 58, 182, 5), QStringLiteral("CPF/CNPJ: {DP_CPF_CNPJ_DP}   RG/IE: {RG}"), 9);
    f->add<FormText>(QRectF(4, 64, 182, 5), QStringLiteral("Endereço: {ENDERECO}, {NUMERO}"), 9);
    f->add<FormText>(QRectF(4, 70, 182, 5),
                     QStringLiteral("Cidade: {CIDADE} - {ESTADO}   CEP: {CEP}   Fone: {TELEFONE}"), 9);
    // The amount in words.
    f->add<FormBox>(QRectF(4, 78, 182, 16));
    f->add<FormText>(QRectF(6, 79, 178, 4), QStringLiteral("Valor por extenso"), 7);
    // The words field is 10 mm high inside a 16 mm box, leaving room under the caption for the
    // amount written out in full.
    f->add<FormText>(QRectF(6, 83, 178, 10), QStringLiteral("{@ext}"), 9, true, Qt::AlignLeft | Qt::AlignTop, 2);
    // This is the acceptance clause the client signs. It names the store through the same {@01}
    // token as the header.
    f->add<FormText>(QRectF(4, 98, 182, 10),
                     QStringLiteral("Reconheço a exatidão desta duplicata, na importância acima, que pagarei a "
                                    "{@01} ou à sua ordem na data de vencimento."),
                     8, false, Qt::AlignLeft | Qt::AlignTop, 2);
    // The signature line sits at y = 120, with its centred caption 1 mm below. The emission date
    // shares that caption height on the left side.
    f->add<FormRule>(QRectF(100, 120, 82, 0), 0.25);
    f->add<FormText>(QRectF(100, 121, 82, 5), QStringLiteral("Assinatura do sacado"), 7, false,
                     Qt::AlignHCenter | Qt::AlignTop);
    f->add<FormText>(QRectF(4, 121, 90, 5), QStringLiteral("Emissão: {DP_DATA_EMISSAO}"), 8);
    return f;
}

// Stub (kept by the store) on the left, slip (kept by the client) on the right, a dashed line between.
std::shared_ptr<print::FormLayout> carne() {
    // Each slip is 88 mm tall with a 4 mm vertical gap between slips. Three slips take 3 × 88 + 2
    // × 4 = 272 mm, which fits the 297 mm height of an A4 page.
    auto f = std::make_shared<print::FormLayout>();
    f->title = QStringLiteral("Carnê");
    f->recordMm = {190, 88};
    f->gapMm = {0, 4};
    f->columns = 1;
    f->add<FormBox>(QRectF(0, 0, 190, 88), 0.3);
    // A zero-width rule at x = 56 spans the full 88 mm height. The stub items stay within x 3–53
    // and the slip items start at x 58–60, so neither side crosses the line.
    f->add<FormRule>(QRectF(56, 0, 0, 88), 0.25, true);
    // Stub.
    f->add<FormText>(QRectF(3, 3, 50, 5), QStringLiteral("{@01}"), 8, true);
    f->add<FormText>(QRectF(3, 10, 50, 4), QStringLiteral("Parcela: {DP_QUANT_PARCELA}"), 8);
    f->add<FormText>(QRectF(3, 16, 50, 4), QStringLiteral("Vencimento: {DP_DATA_VENCIMENTO}"), 8);
    f->add<FormText>(QRectF(3, 22, 50, 4), QStringLiteral("Valor: {DP_VALOR_PARCELA}"), 8, true);
    f->add<FormText>(QRectF(3, 28, 50, 4), QStringLiteral("Doc: {DP_CUPOM}"), 8);
    // The client name gets an 8 mm tall area on the narrow stub, where a long name may not fit on
    // one line.
    f->add<FormText>(QRectF(3, 34, 50, 8), QStringLiteral("{NOME}"), 7, false, Qt::AlignLeft | Qt::AlignTop, 2);
    f->add<FormText>(QRectF(3, 44, 50, 4), QStringLiteral("{DP_CPF_CNPJ_DP}"), 7);
    f->add<FormText>(QRectF(3, 78, 50, 4), QStringLiteral("Canhoto"), 7, false, Qt::AlignHCenter | Qt::AlignTop);
    // Slip.
    f->add<FormText>(QRectF(60, 3, 126, 6), QStringLiteral("{@01}"), 11, true);
    f->add<FormText>(QRectF(60, 9, 126, 4), QStringLiteral("{@02} {@03} {@04}   Fone: {@09}"), 7);
    f->add<FormText>(QRectF(60, 13, 126, 4), QStringLiteral("CNPJ: {@06}"), 7);
    // This rule lies on the slip side only. It runs from x 58 to 188 and separates the store
    // header from the instalment boxes.
    f->add<FormRule>(QRectF(58, 19, 130, 0), 0.25);
    f->add<FormBox>(QRectF(60, 22, 40, 13));
    f->add<FormText>(QRectF(62, 23, 36, 4), QStringLiteral("Parcela"), 7);
    f->add<FormText>(QRectF(62, 28, 36, 6), QStringLiteral("{DP_QUANT_PARCELA}"), 10, true);
    f->add<FormBox>(QRectF(102, 22, 40, 13));
    f->add<FormText>(QRectF(104, 23, 36, 4), QStringLiteral("Vencimento"), 7);
    f->add<FormText>(QRectF(104, 28, 36, 6), QStringLiteral("{DP_DATA_VENCIMENTO}"), 10, true);
    f->add<FormBox>(QRectF(144, 22, 42, 13), 0.25, true);
    f->add<FormText>(QRectF(146, 23, 38, 4), QStringLiteral("Valor R$"), 7);
    f->add<FormText>(QRectF(146, 28, 38, 6), QStringLiteral("{DP_VALOR_PARCELA}"), 10, true,
                     Qt::AlignRight | Qt::AlignTop);
    f->add<FormText>(QRectF(60, 39, 126, 5), QStringLiteral("Nº Doc: {DP_CUPOM}    Nº Nota: {DP_N_NOTA}"), 8);
    f->add<FormText>(QRectF(60, 46, 126, 5), QStringLiteral("Cliente: {NOME}"), 9, true);
    f->add<FormText>(QRectF(60, 52, 126, 5), QStringLiteral("CPF/CNPJ: {DP_CPF_CNPJ_DP}"), 8);
    f->add<FormText>(QRectF(60, 58, 126, 5), QStringLiteral("{ENDERECO}, {NUMERO} - {CIDADE} - {ESTADO}"), 8);
    f->add<FormText>(QRectF(60, 64, 126, 5), QStringLiteral("Obs: {DP_OBS}"), 8);
    // This is the receipt signature line near the bottom of the slip, with its caption placed just
    // below at y = 81.
    f->add<FormRule>(QRectF(110, 80, 76, 0), 0.25);
    f->add<FormText>(QRectF(110, 81, 76, 4), QStringLiteral("Autenticação / recebido por"), 7, false,
                     Qt::AlignHCenter | Qt::AlignTop);
    return f;
}

}  // namespace

// Builds fresh layouts on every call and registers them under the names returned by
// kRelatorioDuplicata and kRelatorioCarne. Code that prints these reports can use the same helper
// functions, so the names match.
void registrarRelatoriosRecebiveis() {
    print::ReportLayout dp;
    dp.title = QStringLiteral("Duplicata");
    dp.form = duplicata();
    print::registerLayout(kRelatorioDuplicata(), dp);
    print::ReportLayout carneLayout;
    carneLayout.title = QStringLiteral("Carnê");
    carneLayout.form = carne();
    print::registerLayout(kRelatorioCarne(), carneLayout);
}

}  // namespace orvia::recebiveis
