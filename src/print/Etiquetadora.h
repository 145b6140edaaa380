#pragma once
// Thermal label printers: one writer per printer language (PPLA, PPLB, ZPL II, EPL2). A writer takes the label
// operations the label layouts use (texts and barcodes placed in tenths of a millimetre, fonts, multipliers,
// symbology codes, origin at the top, print with copies and advance) and turns them into the printer's bytes.
// Nothing here touches a port: the finished job goes to the printer through enviarRaw as one raw job.
#include <QByteArray>
#include <QString>
#include <memory>

namespace orvia::print {

enum class LinguagemEtiqueta { Ppla, Pplb, ZplII, Epl2 };

// The stored model names: "etqPpla" → PPLA, "etqPPlb" → PPLB, "etqEpl2" → EPL2; anything else keeps ZPL II.
LinguagemEtiqueta linguagemDoModelo(const QString& modelo);
// "dpi203", "dpi300", "dpi600" (or the bare number); anything else is 203.
int dpiDoTexto(const QString& dpi);
// Tenths of a millimetre as printer dots: round(tenths × dpi / 254).
int paraPontos(int decimos, int dpi);

// The label's text as the language carries it inside a field: accents folded, then
// - PPLA: control characters dropped (a record ends at CR);
// - PPLB and EPL2: `"` → `\"` and `\` → `\\` (the field is a quoted string);
// - ZPL II: `^`, `~` and the hex indicator `_` written as `_5E`, `_7E`, `_5F` (the field carries ^FH).
// Anything still outside printable ASCII becomes "?".
QByteArray escaparTexto(LinguagemEtiqueta linguagem, const QString& texto);

// Whether digits are a valid EAN-13 source: 12 digits (the printer adds the check digit) or 13 digits whose last
// is the right check digit.
bool ehEan13(const QString& codigo);
// The check digit of 12 digits (0..9); -1 when codigo is not 12 digits.
int digitoEan13(const QString& codigo);

// Whether a barcode prints its human-readable line.
enum class LinhaLegivel { Sim, Padrao };

// The symbology codes the layouts name: "E" (Code 128), "E30" (EAN-13), "1B" (Code 128, set B). Each writer maps
// them to its language. An EAN-13 requested for a code that is not a valid EAN-13 source prints as Code 128 of the
// code as given, so the label always scans back to it.
struct Barras {
    QString simbologia;
    int estreita = 2;  // narrow bar, dots
    int larga = 2;     // wide bar, dots
    int x = 0;         // tenths of a millimetre
    int y = 0;
    int altura = 0;    // tenths of a millimetre
    QString dados;
    LinhaLegivel legivel = LinhaLegivel::Sim;
};

struct Texto {
    QString fonte;  // "1".."5"; the layouts use "2" and "3"
    int multH = 1;
    int multV = 1;
    int x = 0;      // tenths of a millimetre
    int y = 0;      // tenths of a millimetre (PPLA: from the bottom of the label)
    QString texto;
};

// One print job in one language. The writer keeps the bytes in memory; bytes() is the whole job.
class Etiquetadora {
public:
    static std::unique_ptr<Etiquetadora> criar(LinguagemEtiqueta linguagem, int dpi, bool limparMemoria);
    virtual ~Etiquetadora() = default;

    LinguagemEtiqueta linguagem() const { return linguagem_; }
    int dpi() const { return dpi_; }

    // The job's beginning (clearing the printer's memory when asked).
    virtual void ativar() = 0;
    // An empty text or barcode adds nothing (an empty field is an error on some printers).
    virtual void texto(const Texto& t) = 0;
    virtual void barras(const Barras& b) = 0;
    // Vertical positions counted from the top edge of the label (ZPL II, EPL2, PPLB).
    virtual void origemNoTopo() = 0;
    // The elements given since the last print become one label, printed `copias` times and followed by `avanco`
    // (dot rows of extra feed where the language has it).
    virtual void imprimir(int copias, int avanco) = 0;
    // The job's end.
    virtual void desativar() {}

    const QByteArray& bytes() const { return saida_; }

protected:
    Etiquetadora(LinguagemEtiqueta linguagem, int dpi, bool limparMemoria)
        : linguagem_(linguagem), dpi_(dpi), limparMemoria_(limparMemoria) {}
    int pontos(int decimos) const { return paraPontos(decimos, dpi_); }

    LinguagemEtiqueta linguagem_;
    int dpi_;
    bool limparMemoria_;
    QByteArray saida_;   // the job so far
    QByteArray corpo_;   // the elements of the label being built
};

}  // namespace orvia::print
