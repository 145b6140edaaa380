#include "print/Etiquetadora.h"

#include "core/Formats.h"

#include <algorithm>
#include <cmath>

namespace orvia::print {

namespace {

// Folded text as printable ASCII: accents go; control characters stay for the caller to deal with; anything else
// outside ASCII becomes "?".
QByteArray asciiDe(const QString& texto) {
    const QString dobrado = semAcentos(texto);
    QByteArray b;
    b.reserve(dobrado.size());
    for (const QChar c : dobrado) {
        const ushort u = c.unicode();
        if (u < 0x80) b.append(static_cast<char>(u));
        else if (!c.isLowSurrogate()) b.append('?');
    }
    return b;
}

QByteArray num(int n) { return QByteArray::number(n); }

QByteArray zeros(int n, int largura) { return QByteArray::number(std::max(n, 0)).rightJustified(largura, '0'); }

bool soDigitos(const QString& s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

enum class Simbologia { Code128, Code128B, Ean13 };

Simbologia simbologiaDe(const QString& codigo) {
    const QString c = codigo.trimmed().toUpper();
    if (c == QLatin1String("E30")) return Simbologia::Ean13;
    if (c == QLatin1String("1B")) return Simbologia::Code128B;
    return Simbologia::Code128;
}

// The symbology a barcode really gets, and its data: an EAN-13 of a valid source goes as its first 12 digits
// (the printer computes the check digit); anything else as Code 128 of the code as given.
std::pair<Simbologia, QString> resolver(const Barras& b) {
    const Simbologia s = simbologiaDe(b.simbologia);
    const QString dados = b.dados.trimmed();
    if (s == Simbologia::Ean13) {
        if (ehEan13(dados)) return {Simbologia::Ean13, dados.left(12)};
        return {Simbologia::Code128, dados};
    }
    return {s, dados};
}

// ---------------------------------------------------------------------------------------------------------------
// PPLA: label format blocks (STX L ... E) in metric mode, so positions and heights are the tenths themselves;
// records "rotation font ×h ×v height row column data", the row counted from the bottom of the label.
class EscritorPpla final : public Etiquetadora {
public:
    EscritorPpla(int dpi, bool limpar) : Etiquetadora(LinguagemEtiqueta::Ppla, dpi, limpar) {}

    void ativar() override {
        // STX Q: clear the printer's memory modules.
        if (limparMemoria_) saida_ += "\x02Q\r";
    }
    void texto(const Texto& t) override {
        if (t.texto.isEmpty()) return;
        corpo_ += '1' + fonte(t.fonte) + mult(t.multH) + mult(t.multV) + "000" + zeros(t.y, 4) + zeros(t.x, 4)
                  + escaparTexto(linguagem_, t.texto) + '\r';
    }
    void barras(const Barras& b) override {
        const auto [simb, dados] = resolver(b);
        if (dados.isEmpty()) return;
        // Upper case prints the human-readable line, lower case leaves it out.
        char tipo = simb == Simbologia::Ean13 ? 'F' : 'E';
        if (b.legivel == LinhaLegivel::Padrao) tipo = static_cast<char>(tipo + ('a' - 'A'));
        corpo_ += QByteArray(1, '1') + tipo + mult(b.larga) + mult(b.estreita) + zeros(std::min(b.altura, 999), 3)
                  + zeros(b.y, 4) + zeros(b.x, 4) + escaparTexto(linguagem_, dados) + '\r';
    }
    void origemNoTopo() override {}  // PPLA always counts from the bottom
    void imprimir(int copias, int avanco) override {
        if (avanco > 0) saida_ += "\x02" "f" + zeros(std::min(avanco, 999), 3) + '\r';
        saida_ += "\x02L\r" "D11\r" "m\r";
        saida_ += corpo_;
        saida_ += 'Q' + zeros(std::clamp(copias, 1, 9999), 4) + '\r';
        saida_ += "E\r";
        corpo_.clear();
    }

private:
    static QByteArray fonte(const QString& f) {
        const QString t = f.trimmed();
        return (t.size() == 1 && t.at(0).isDigit()) ? t.toLatin1() : QByteArray("2");
    }
    // 1..9, then A.. for 10 and up.
    static QByteArray mult(int m) {
        m = std::clamp(m, 1, 24);
        return QByteArray(1, m <= 9 ? static_cast<char>('0' + m) : static_cast<char>('A' + m - 10));
    }
};

// ---------------------------------------------------------------------------------------------------------------
// EPL2 and PPLB share the page-mode command set: N clears the image buffer, A is a text, B a barcode, P prints.
// Positions are dots from the top-left corner.
class EscritorEpl final : public Etiquetadora {
public:
    EscritorEpl(LinguagemEtiqueta l, int dpi, bool limpar)
        : Etiquetadora(l, dpi, limpar), fim_(l == LinguagemEtiqueta::Epl2 ? "\n" : "\r\n") {}

    void ativar() override {
        // A leading line end ends whatever half command an earlier job left in the printer. Clearing the image
        // buffer (N) starts every label already, so "clear memory" adds nothing here.
        saida_ += fim_;
    }
    void texto(const Texto& t) override {
        if (t.texto.isEmpty()) return;
        corpo_ += 'A' + num(pontos(t.x)) + ',' + num(pontos(t.y)) + ",0," + fonte(t.fonte) + ','
                  + num(std::clamp(t.multH, 1, 8)) + ',' + num(std::clamp(t.multV, 1, 9)) + ",N,\""
                  + escaparTexto(linguagem_, t.texto) + '"' + fim_;
    }
    void barras(const Barras& b) override {
        const auto [simb, dados] = resolver(b);
        if (dados.isEmpty()) return;
        const QByteArray tipo = simb == Simbologia::Ean13 ? "E30" : simb == Simbologia::Code128B ? "1B" : "1";
        corpo_ += 'B' + num(pontos(b.x)) + ',' + num(pontos(b.y)) + ",0," + tipo + ',' + num(b.estreita) + ','
                  + num(b.larga) + ',' + num(pontos(b.altura)) + ',' + (b.legivel == LinhaLegivel::Sim ? "B" : "N")
                  + ",\"" + escaparTexto(linguagem_, dados) + '"' + fim_;
    }
    void origemNoTopo() override { topo_ = true; }
    void imprimir(int copias, int /*avanco: no feed-after command in this language*/) override {
        saida_ += 'N' + fim_;
        if (topo_) saida_ += "ZT" + fim_;
        saida_ += corpo_;
        saida_ += 'P' + num(std::clamp(copias, 1, 9999)) + fim_;
        corpo_.clear();
        topo_ = false;
    }

private:
    static QByteArray fonte(const QString& f) {
        const QString t = f.trimmed();
        return (t.size() == 1 && t.at(0) >= u'1' && t.at(0) <= u'5') ? t.toLatin1() : QByteArray("2");
    }
    QByteArray fim_;
    bool topo_ = false;
};

// ---------------------------------------------------------------------------------------------------------------
// ZPL II: one ^XA..^XZ format per label, positions in dots from the top-left corner. ZPL has no fonts "2" and
// "3": they map to the scalable font 0 at the physical size of EPL2's fonts 2 and 3 at 203 dpi (2.0 × 1.25 mm and
// 2.5 × 1.5 mm), times the multipliers, so a label looks alike at every resolution.
class EscritorZpl final : public Etiquetadora {
public:
    EscritorZpl(int dpi, bool limpar) : Etiquetadora(LinguagemEtiqueta::ZplII, dpi, limpar) {}

    void ativar() override {}
    void texto(const Texto& t) override {
        if (t.texto.isEmpty()) return;
        const bool grande = t.fonte.trimmed() == QLatin1String("3");
        const int alturaBase = grande ? 25 : 20;
        const int larguraBase = grande ? 15 : 12;
        corpo_ += "^FO" + num(pontos(t.x)) + ',' + num(pontos(t.y)) + "^A0N,"
                  + num(pontos(alturaBase * std::max(t.multV, 1))) + ','
                  + num(pontos(larguraBase * std::max(t.multH, 1))) + "^FH^FD" + escaparTexto(linguagem_, t.texto)
                  + "^FS\n";
    }
    void barras(const Barras& b) override {
        const auto [simb, dados] = resolver(b);
        if (dados.isEmpty()) return;
        const int estreita = std::clamp(b.estreita, 1, 10);
        const double razao = std::clamp(double(b.larga) / estreita, 2.0, 3.0);
        const QByteArray linha = b.legivel == LinhaLegivel::Sim ? "Y" : "N";
        const QByteArray altura = num(std::max(pontos(b.altura), 1));
        corpo_ += "^FO" + num(pontos(b.x)) + ',' + num(pontos(b.y)) + "^BY" + num(estreita) + ','
                  + QByteArray::number(razao, 'f', 1) + ',' + altura;
        if (simb == Simbologia::Ean13) {
            corpo_ += "^BEN," + altura + ',' + linha + ",N^FD" + dados.toLatin1() + "^FS\n";
        } else {
            // In Code 128 fields ">" starts an invocation code; "><" is the character itself.
            QByteArray d = escaparTexto(linguagem_, dados);
            d.replace(">", "><");
            corpo_ += "^BCN," + altura + ',' + linha + ",N,N^FH^FD" + d + "^FS\n";
        }
    }
    void origemNoTopo() override { topo_ = true; }
    void imprimir(int copias, int avanco) override {
        saida_ += "^XA\n";
        if (limparMemoria_) saida_ += "^MCY\n";
        if (topo_) saida_ += "^LH0,0\n";
        saida_ += corpo_;
        saida_ += "^PQ" + num(std::clamp(copias, 1, 99999)) + "\n";
        saida_ += "^XZ\n";
        // Tear-off adjustment: the extra feed after the label, in dot rows (the language takes up to 120).
        if (avanco > 0) saida_ += "~TA" + zeros(std::min(avanco, 120), 3) + "\n";
        corpo_.clear();
        topo_ = false;
    }

private:
    bool topo_ = false;
};

}  // namespace

LinguagemEtiqueta linguagemDoModelo(const QString& modelo) {
    const QString m = modelo.trimmed();
    if (m == QLatin1String("etqPpla")) return LinguagemEtiqueta::Ppla;
    if (m == QLatin1String("etqPPlb")) return LinguagemEtiqueta::Pplb;
    if (m == QLatin1String("etqEpl2")) return LinguagemEtiqueta::Epl2;
    return LinguagemEtiqueta::ZplII;
}

int dpiDoTexto(const QString& dpi) {
    QString t = dpi.trimmed().toLower();
    if (t.startsWith(QLatin1String("dpi"))) t = t.mid(3);
    const int n = t.toInt();
    return (n == 300 || n == 600) ? n : 203;
}

int paraPontos(int decimos, int dpi) {
    return static_cast<int>(std::lround(static_cast<double>(decimos) * dpi / 254.0));
}

int digitoEan13(const QString& codigo) {
    if (codigo.size() != 12 || !soDigitos(codigo)) return -1;
    int soma = 0;
    for (int i = 0; i < 12; ++i) soma += (codigo.at(i).unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    return (10 - soma % 10) % 10;
}

bool ehEan13(const QString& codigo) {
    if (codigo.size() == 12) return soDigitos(codigo);
    if (codigo.size() != 13 || !soDigitos(codigo)) return false;
    return digitoEan13(codigo.left(12)) == codigo.at(12).unicode() - u'0';
}

QByteArray escaparTexto(LinguagemEtiqueta linguagem, const QString& texto) {
    const QByteArray a = asciiDe(texto);
    QByteArray r;
    r.reserve(a.size() + 8);
    for (const char c : a) {
        const bool controle = static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        switch (linguagem) {
        case LinguagemEtiqueta::Ppla:
            if (!controle) r.append(c);
            break;
        case LinguagemEtiqueta::Pplb:
        case LinguagemEtiqueta::Epl2:
            if (controle) break;  // a line end would cut the command
            if (c == '"' || c == '\\') r.append('\\');
            r.append(c);
            break;
        case LinguagemEtiqueta::ZplII:
            if (controle) break;
            if (c == '^') r.append("_5E");
            else if (c == '~') r.append("_7E");
            else if (c == '_') r.append("_5F");
            else r.append(c);
            break;
        }
    }
    return r;
}

std::unique_ptr<Etiquetadora> Etiquetadora::criar(LinguagemEtiqueta linguagem, int dpi, bool limparMemoria) {
    switch (linguagem) {
    case LinguagemEtiqueta::Ppla: return std::make_unique<EscritorPpla>(dpi, limparMemoria);
    case LinguagemEtiqueta::Pplb:
    case LinguagemEtiqueta::Epl2: return std::make_unique<EscritorEpl>(linguagem, dpi, limparMemoria);
    case LinguagemEtiqueta::ZplII: break;
    }
    return std::make_unique<EscritorZpl>(dpi, limparMemoria);
}

}  // namespace orvia::print
