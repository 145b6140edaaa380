/*
 * Lays out label records as plain text on page grids for the text printer. Each config function
 * fixes a grid's page size, and its fill function writes each record's lines at fixed row and
 * column positions between the document's abrir and fechar.
 */
#include "labels/EtiquetasTexto.h"

#include <algorithm>

namespace orvia::labels {

print::ConfigPagina configMatricial(int colunas) {
    print::ConfigPagina c;
    c.linhas = 6;
    // colunas is clamped to 1..3, so 0 gives one 40-column label and 5 gives three labels over 120
    // columns. preencherMatricial clamps it the same way.
    c.colunas = 40 * std::clamp(colunas, 1, 3);
    c.semAcentos = true;
    c.margemEsquerda = 0;
    c.margemSuperior = 0;
    return c;
}

void preencherMatricial(print::DocumentoTexto& doc, const QList<RegistroEtiqueta>& registros, int colunas) {
    colunas = std::clamp(colunas, 1, 3);
    doc.abrir();
    const int n = static_cast<int>(registros.size());
    for (int i = 0; i < n;) {
        // A new page comes before every group except the first, so n records make ceil(n /
        // colunas) pages: 7 records in 2 columns give 4 pages.
        if (i > 0) doc.novaPagina();
        for (int c = 0; c < colunas && i < n; ++c, ++i) {
            const RegistroEtiqueta& r = registros.at(i);
            const int col = 1 + 40 * c;
            doc.texto(1, col, QStringLiteral("Cod ") + r.codBarras);
            doc.texto(2, col, r.descricao);
            doc.texto(3, col, r.descricao2);
            doc.texto(4, col, r.codFabricante);
        }
    }
    doc.fechar();
}

print::ConfigPagina configFolha() {
    print::ConfigPagina c;
    c.linhas = 66;
    c.colunas = 80;
    return c;
}

void preencherFolha(print::DocumentoTexto& doc, const QList<RegistroEtiqueta>& registros) {
    doc.abrir();
    int linha = 3;
    const int n = static_cast<int>(registros.size());
    for (int i = 0; i < n;) {
        if (linha > 61) {
            doc.novaPagina();
            linha = 3;
        }
        for (const int col : {3, 43}) {
            if (i >= n) break;
            const RegistroEtiqueta& r = registros.at(i++);
            doc.texto(linha + 1, col, r.codFabricante);
            doc.texto(linha + 2, col, r.codBarras, print::EstiloTexto::Negrito);
            doc.texto(linha + 3, col, r.descricao);
            doc.texto(linha + 4, col, r.descricao2);
        }
        linha += 6;
    }
    doc.fechar();
}

}  // namespace orvia::labels
