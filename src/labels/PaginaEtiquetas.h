#pragma once
// The page labels "EAN14" (report "Rp_ET_Ean13"): the label list on A4 sheets, three labels across and eight
// down, each with its description, factory reference, barcode and price.
#include <QString>

namespace orvia::labels {

inline const QString kRelatorioEtiquetas = QStringLiteral("Rp_ET_Ean13");

// Registers the report's layout (once; later calls do nothing).
void registrarPaginaEtiquetas();

}  // namespace orvia::labels
