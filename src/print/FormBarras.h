#pragma once
// A barcode element of form reports, drawn from the barcode library's vector output as filled rectangles, so it is
// sharp at any scale: in the preview, on the printer and in the PDF.
#include "print/FormLayout.h"

namespace orvia::print {

enum class SimbologiaPagina { Ean13, Code128 };

// The symbology and data a code prints as on a page: EAN-13 when it is 12 digits (the check digit is added) or 13
// digits with the right check digit (its first 12 go, the library adds the same digit back); otherwise Code 128 of
// the code as stored, so every label scans back to its product.
std::pair<SimbologiaPagina, QString> simbologiaPagina(const QString& codigo);

class FormBarras : public FormElement {
public:
    // field: the record's code. The bars fill the area's width; the human-readable line goes below them.
    FormBarras(QRectF areaMm, QString field) : FormElement(areaMm), field_(std::move(field)) {}
    QStringList fields() const override { return {field_}; }
    void paint(QPainter& p, const QRectF& area, const FormContext& ctx) const override;

private:
    QString field_;
};

}  // namespace orvia::print
