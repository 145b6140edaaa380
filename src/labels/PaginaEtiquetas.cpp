/*
 * Builds and registers the A4 label report for the list. The layout is a form with fixed paper,
 * margins, record cell and gap sizes, plus four placed elements bound to the list's fields.
 */
#include "labels/PaginaEtiquetas.h"

#include "print/FormBarras.h"
#include "print/PageReport.h"

namespace orvia::labels {

void registrarPaginaEtiquetas() {
    // An existing layout under the report name ends the call, so Ean14 can call this before every
    // preview.
    if (print::hasLayout(kRelatorioEtiquetas)) return;
    auto form = std::make_shared<print::FormLayout>();
    form->title = QStringLiteral("Etiquetas");
    form->paperMm = {210, 297};
    form->marginsMm = {7, 12, 7, 12};
    form->recordMm = {64, 34};
    form->gapMm = {2, 0};
    form->columns = 3;
    form->rows = 8;
    // Texts use {FIELD} placeholders from the list's record set; the barcode element is given the
    // bare field name CodBarras.
    form->add<print::FormText>(QRectF(2, 1, 60, 3.5), QStringLiteral("{DESCRICAO}"), 6.5, true);
    form->add<print::FormText>(QRectF(2, 4.5, 40, 3.5), QStringLiteral("{COD_FABLICANTE}"), 6);
    form->add<print::FormText>(QRectF(36, 4.5, 26, 3.5), QStringLiteral("R$ {PRECO}"), 7, true,
                               Qt::AlignRight | Qt::AlignTop);
    form->add<print::FormBarras>(QRectF(4, 9, 56, 23), QStringLiteral("CodBarras"));
    print::ReportLayout layout;
    layout.title = form->title;
    layout.form = form;
    print::registerLayout(kRelatorioEtiquetas, layout);
}

}  // namespace orvia::labels
