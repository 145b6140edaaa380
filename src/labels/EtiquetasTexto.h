#pragma once
// Labels on the text-page printer: the dot-matrix grid (one row of 1 to 3 labels per 6-line page) and the sheet
// grid (two labels per row, ten rows per page, the code line in bold).
#include "labels/LayoutsEtiqueta.h"
#include "print/DocumentoTexto.h"

#include <QList>

namespace orvia::labels {

// Page of 6 lines by 40 × colunas columns, accents left out; each page one row of labels.
print::ConfigPagina configMatricial(int colunas);
void preencherMatricial(print::DocumentoTexto& doc, const QList<RegistroEtiqueta>& registros, int colunas);

// The sheet: two labels per row at columns 3 and 43, a row every 6 lines from line 3, a new page past line 61.
print::ConfigPagina configFolha();
void preencherFolha(print::DocumentoTexto& doc, const QList<RegistroEtiqueta>& registros);

}  // namespace orvia::labels
