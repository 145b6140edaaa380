/*
 * Turns the label list into one printer job. montarTrabalho creates an Etiquetadora for the
 * configured language, dpi and memory setting, and activates it. It then draws each label through
 * the layout helpers and prints it, deactivates, and returns the accumulated bytes. The helpers
 * only place text and barcode elements; their x and y values are in the printer's own units and
 * differ between PPLA and the other languages. trecho makes the 1-based character cuts that every
 * layout uses.
 */
#include "labels/LayoutsEtiqueta.h"

#include "core/Formats.h"

namespace orvia::labels {

using print::Barras;
using print::Etiquetadora;
using print::LinguagemEtiqueta;
using print::LinhaLegivel;
using print::Texto;

QString trecho(const QString& texto, int de, int ate) {
    // Out-of-range requests give an empty string instead of failing: trecho("ABC", 2, 10) is "BC",
    // and trecho("ABC", 4, 6) and a de below 1 are both empty.
    if (de < 1 || ate < de || texto.size() < de) return {};
    return texto.mid(de - 1, ate - de + 1);
}

QString precoEtiqueta(const Decimal& preco) { return fmt::formatMoney(preco); }

namespace {

// Takes x and y before mh and mv, and passes them to Texto in the order of its fields.
Texto texto(const char* fonte, int x, int y, int mh, int mv, const QString& t) {
    return Texto{QString::fromLatin1(fonte), mh, mv, x, y, t};
}

Barras barras(const char* simb, int estreita, int larga, int altura, LinhaLegivel legivel, int x, int y,
              const QString& dados) {
    return Barras{QString::fromLatin1(simb), estreita, larga, x, y, altura, dados, legivel};
}

// "Etiqueta Gondola" and, outside PPLA, "Etiqueta Continua".
void gondola(Etiquetadora& e, const RegistroEtiqueta& r) {
    // Only the first 14 characters of the code reach the barcode, in both branches.
    const QString cod = trecho(r.codBarras, 1, 14);
    if (e.linguagem() == LinguagemEtiqueta::Ppla) {
        // The description is split at character 30 over two lines, so characters past 60 are not
        // printed.
        e.texto(texto("2", 45, 190, 2, 2, trecho(r.descricao, 1, 30)));
        e.texto(texto("2", 45, 158, 2, 1, trecho(r.descricao, 31, 60)));
        e.barras(barras("E", 2, 6, 90, LinhaLegivel::Sim, 45, 34, cod));
        e.texto(texto("3", 350, 15, 3, 2, QStringLiteral("R$")));
        e.texto(texto("3", 500, 15, 3, 3, precoEtiqueta(r.preco)));
    } else {
        e.texto(texto("2", 55, 15, 2, 2, trecho(r.descricao, 1, 30)));
        e.texto(texto("3", 55, 60, 2, 1, trecho(r.descricao, 31, 60)));
        e.barras(barras("E30", 2, 2, 90, LinhaLegivel::Sim, 55, 95, cod));
        e.texto(texto("3", 355, 110, 3, 2, QStringLiteral("R$")));
        e.texto(texto("3", 515, 85, 4, 5, precoEtiqueta(r.preco)));
    }
}

void continuaPpla(Etiquetadora& e, const RegistroEtiqueta& r) {
    // Characters 23 to 30 are left out, as the stores' continuous labels always printed them.
    e.texto(texto("2", 45, 190, 2, 2, trecho(r.descricao, 1, 22)));
    // The second line takes characters 31 to 52, at a smaller size than the first line.
    e.texto(texto("2", 45, 158, 1, 1, trecho(r.descricao, 31, 52)));
    e.barras(barras("E", 2, 6, 90, LinhaLegivel::Sim, 45, 34, trecho(r.codBarras, 1, 14)));
    e.texto(texto("2", 300, 15, 2, 2, QStringLiteral("R$")));
    e.texto(texto("2", 450, 15, 2, 3, precoEtiqueta(r.preco)));
}

// One half of a two-column label.
void meiaDuasColunas(Etiquetadora& e, const RegistroEtiqueta& r, int x, bool comPreco) {
    // comPreco changes only the first line's vertical size and whether the R$ and price pair is
    // drawn at x + 295 and x + 345.
    const bool ppla = e.linguagem() == LinguagemEtiqueta::Ppla;
    const QString cod = trecho(r.codBarras, 1, 14);
    e.texto(texto("2", x, 180, 1, comPreco ? 1 : 2, trecho(r.descricao, 1, 30)));
    e.texto(texto("2", x, 150, 1, 1, trecho(r.descricao, 31, 60)));
    e.texto(texto("2", x, 115, 1, 1, trecho(r.codFabricante, 1, 30)));
    if (ppla) {
        e.barras(barras("E", 2, 2, 70, LinhaLegivel::Padrao, x, 20, cod));
        e.texto(texto("2", x, 10, 1, 1, cod));
    } else {
        e.barras(barras("1B", 2, 2, 70, LinhaLegivel::Padrao, x, 35, cod));
        e.texto(texto("2", x, 8, 1, 2, cod));
    }
    if (comPreco) {
        e.texto(texto("2", x + 295, 20, 1, 2, QStringLiteral("R$")));
        e.texto(texto("2", x + 345, 20, 1, 2, precoEtiqueta(r.preco)));
    }
}

void metadePrecoOutras(Etiquetadora& e, const RegistroEtiqueta& r, int x) {
    e.texto(texto("2", x, 15, 1, 3, trecho(r.descricao, 1, 30)));
    e.texto(texto("2", x, 80, 1, 1, trecho(r.descricao, 31, 60)));
    e.barras(barras("E30", 2, 2, 80, LinhaLegivel::Sim, x, 120, trecho(r.codBarras, 1, 14)));
}

}  // namespace

QByteArray montarTrabalho(const QList<RegistroEtiqueta>& registros, ModeloEtiqueta modelo,
                          const ConfigEtiquetadora& config) {
    // Both cases return before any printer object is created, so neither produces any bytes.
    if (modelo == ModeloEtiqueta::TresColunas || registros.isEmpty()) return {};
    auto e = Etiquetadora::criar(config.linguagem, config.dpi, config.limparMemoria);
    const bool ppla = config.linguagem == LinguagemEtiqueta::Ppla;
    // Every label is followed by its own print command with the same copies and advance.
    const auto imprimir = [&] { e->imprimir(config.copias, config.avanco); };
    e->ativar();
    const int n = static_cast<int>(registros.size());
    switch (modelo) {
    case ModeloEtiqueta::Gondola:
    case ModeloEtiqueta::Continua:
        for (const RegistroEtiqueta& r : registros) {
            // Continua has its own layout only in PPLA; in the other languages it prints exactly
            // like Gondola.
            if (modelo == ModeloEtiqueta::Continua && ppla) continuaPpla(*e, r);
            else gondola(*e, r);
            imprimir();
        }
        break;
    case ModeloEtiqueta::DuasColunas:
    case ModeloEtiqueta::DuasColunasPreco:
        // This branch ends the case with its own break. The pairing loop below therefore runs for
        // DuasColunas in every language, and for DuasColunasPreco only in PPLA.
        if (modelo == ModeloEtiqueta::DuasColunasPreco && !ppla) {
            // One record on both halves; these languages print no price on this label.
            for (const RegistroEtiqueta& r : registros) {
                e->origemNoTopo();
                metadePrecoOutras(*e, r, 55);
                metadePrecoOutras(*e, r, 365);
                imprimir();
            }
            break;
        }
        // Two records per label; an odd last record fills both halves.
        for (int i = 0; i < n; i += 2) {
            const RegistroEtiqueta& esquerda = registros.at(i);
            // With 5 records the labels pair 1–2, 3–4 and 5–5, which makes 3 print commands.
            const RegistroEtiqueta& direita = i + 1 < n ? registros.at(i + 1) : esquerda;
            // The origin is reset per label and only outside PPLA, as in the single-record branch
            // above.
            if (!ppla) e->origemNoTopo();
            const bool preco = modelo == ModeloEtiqueta::DuasColunasPreco;
            meiaDuasColunas(*e, esquerda, 45, preco);
            meiaDuasColunas(*e, direita, 550, preco);
            imprimir();
        }
        break;
    case ModeloEtiqueta::TresColunas:
        break;
    }
    e->desativar();
    return e->bytes();
}

}  // namespace orvia::labels
