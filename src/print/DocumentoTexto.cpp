/*
 * Builds print pages as fixed grids of config_.linhas by config_.colunas characters, with 1-based
 * positions. Each cell also carries a mark byte (style bits, a "placed" bit and an "item starts
 * here" bit) and a colour byte. The colour byte indexes a palette shared by all pages. abrir
 * starts the first page, texto and valor write into the last page, and novaPagina and fechar fire
 * the page callbacks. paginas, comoTexto, trechos, mapaEstilos, marca, estilo and cor read the
 * grids back. Masked number formatting turns a value into whole units at the mask's decimals
 * first, so the double and Decimal paths share one layout routine. A program-wide counter tracks
 * how many documents are open.
 */
#include "print/DocumentoTexto.h"

#include <QLocale>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace orvia::print {

namespace {

// The mask's text for a number given as units at the mask's decimals.
QString formatarUnidades(const QString& mascara, qlonglong unidades, bool negativo, int decimais) {
    // A ',' anywhere in the mask turns on '.' thousand groups. The output uses ',' as the decimal
    // mark.
    const bool milhar = mascara.contains(u',');
    qlonglong escala = 1;
    for (int i = 0; i < decimais; ++i) escala *= 10;
    // Every "0" before the decimal point is a digit always shown ("000000" pads with zeros, "##0" shows one).
    const int ponto = mascara.indexOf(u'.');
    const QString parteInteira = ponto < 0 ? mascara : mascara.left(ponto);
    const int minimos = std::max(1, static_cast<int>(parteInteira.count(u'0')));
    // Example: mask "#,##0.00" with 123450 units gives integer "1234", grouped to "1.234", then
    // "1.234,50", exactly the mask's width of 8. A longer result is not cut, because
    // rightJustified only pads.
    QString inteira = QString::number(unidades / escala).rightJustified(minimos, u'0');
    if (milhar)
        for (int i = static_cast<int>(inteira.size()) - 3; i > 0; i -= 3) inteira.insert(i, u'.');
    QString t = inteira;
    if (decimais > 0) t += u',' + QString::number(unidades % escala).rightJustified(decimais, u'0');
    // The unit check keeps values that round to zero from printing as "-0,00".
    if (negativo && unidades != 0) t.prepend(u'-');
    return t.rightJustified(mascara.size(), u' ');
}

// Counts every character after the point: "##0.000" gives 3, a mask with no point gives 0.
int decimaisDaMascara(const QString& mascara) {
    const int ponto = mascara.indexOf(u'.');
    return ponto < 0 ? 0 : static_cast<int>(mascara.size()) - ponto - 1;
}

}  // namespace

// The sign is split off before rounding, so both signs round the magnitude the same way. With mask
// "0.00", 12.5 becomes 1250 units.
QString formatarMascara(const QString& mascara, double numero) {
    const int decimais = decimaisDaMascara(mascara);
    const double escala = std::pow(10.0, decimais);
    const auto unidades = static_cast<qlonglong>(std::llround(std::fabs(numero) * escala));
    return formatarUnidades(mascara, unidades, numero < 0, decimais);
}

// The Decimal is first brought to the mask's decimals with rescaled, then its absolute units feed
// the same layout as the double version.
QString formatarMascara(const QString& mascara, const Decimal& numero) {
    const int decimais = decimaisDaMascara(mascara);
    const Decimal d = numero.rescaled(decimais);
    return formatarUnidades(mascara, static_cast<qlonglong>(d.abs().units()), d.isNegative(), decimais);
}

namespace {

// A cell's mark: its style in the low two bits, whether anything was placed there, whether an item starts there.
constexpr quint8 kEstilo = 0x03;
// The style values must fit the two low bits, since texto masks them with kEstilo.
constexpr quint8 kColocado = 0x04;
constexpr quint8 kInicio = 0x08;

// Atomic, so documents opened and closed on different threads still keep the count right.
std::atomic<int> g_abertos{0};

// Each open document holds one of these through a shared pointer, so the count drops only when its
// last holder releases it.
struct MarcaAberto {
    MarcaAberto() { ++g_abertos; }
    ~MarcaAberto() { --g_abertos; }
};

}  // namespace

// Any value outside the four enumerators falls back to 'N'.
QChar letraDoEstilo(EstiloTexto estilo) {
    switch (estilo) {
    case EstiloTexto::Normal: return u'N';
    case EstiloTexto::Condensado: return u'C';
    case EstiloTexto::Negrito: return u'B';
    case EstiloTexto::NegritoExpandido: return u'E';
    }
    return u'N';
}

DocumentoTexto::DocumentoTexto(ConfigPagina config) : config_(std::move(config)) {}

// Number of MarcaAberto marks currently alive in the whole program.
int DocumentoTexto::abertosNoPrograma() { return g_abertos.load(); }

// Negative sizes in the configuration are treated as zero, giving a page with no rows or no
// columns.
DocumentoTexto::Pagina DocumentoTexto::paginaVazia() const {
    Pagina p;
    const int colunas = std::max(config_.colunas, 0);
    const int linhas = std::max(config_.linhas, 0);
    p.linhas = QList<QString>(linhas, QString(colunas, u' '));
    p.marcas = QList<QByteArray>(linhas, QByteArray(colunas, '\0'));
    p.cores = QList<QByteArray>(linhas, QByteArray(colunas, '\0'));
    return p;
}

// Reopening throws away earlier pages and the palette. The old mark is released as the new one is
// stored, so the count does not grow. aoNovaPagina always gets page 1 here.
void DocumentoTexto::abrir() {
    paginas_.clear();
    cores_.clear();
    aberto_ = std::make_shared<MarcaAberto>();
    paginas_.append(paginaVazia());
    if (aoNovaPagina) aoNovaPagina(1);
}

// Unlike fechar, this drops all pages and calls no callback.
void DocumentoTexto::abortar() {
    paginas_.clear();
    cores_.clear();
    aberto_.reset();
}

// Writes into the last page only. A position outside the grid, or a call before the document is
// open, is ignored without any message.
void DocumentoTexto::texto(int linha, int coluna, const QString& t, EstiloTexto estilo, const QColor& cor) {
    if (!aberto() || paginas_.isEmpty() || linha < 1 || linha > config_.linhas || coluna < 1 ||
        coluna > config_.colunas)
        return;
    // Text is clipped at the right edge: with 40 columns, "ABCDE" at column 38 writes "ABC".
    const int n = std::min(static_cast<int>(t.size()), config_.colunas - coluna + 1);
    if (n <= 0) return;
    // Colour byte 0 means no colour; otherwise it is the palette index plus one, so a byte can
    // address 254 colours.
    char indiceCor = 0;
    if (cor.isValid()) {
        qsizetype i = cores_.indexOf(cor.rgba());
        if (i < 0) {
            if (cores_.size() >= 254) i = cores_.size() - 1;  // more colours than any form uses: the last one
            else {
                cores_.append(cor.rgba());
                i = cores_.size() - 1;
            }
        }
        indiceCor = static_cast<char>(i + 1);
    }
    Pagina& p = paginas_.last();
    p.linhas[linha - 1].replace(coluna - 1, n, t.left(n));
    QByteArray& marcas = p.marcas[linha - 1];
    QByteArray& cores = p.cores[linha - 1];
    // Every covered cell is marked as placed with the requested style.
    const char m = static_cast<char>(kColocado | (static_cast<quint8>(estilo) & kEstilo));
    for (int i = 0; i < n; ++i) {
        marcas[coluna - 1 + i] = m;
        cores[coluna - 1 + i] = indiceCor;
    }
    // Only the first cell gets the start bit, which is where trechos begins a new piece.
    marcas[coluna - 1] = static_cast<char>(m | kInicio);
    // What is left of an item this one covered in part keeps printing from its own column.
    const int depois = coluna - 1 + n;
    if (depois < marcas.size() && (static_cast<quint8>(marcas.at(depois)) & kColocado))
        marcas[depois] = static_cast<char>(marcas.at(depois) | kInicio);
}

void DocumentoTexto::valor(int linha, int coluna, const QString& mascara, double numero, EstiloTexto estilo,
                           const QColor& cor) {
    texto(linha, coluna, formatarMascara(mascara, numero), estilo, cor);
}

void DocumentoTexto::valor(int linha, int coluna, const QString& mascara, const Decimal& numero, EstiloTexto estilo,
                           const QColor& cor) {
    texto(linha, coluna, formatarMascara(mascara, numero), estilo, cor);
}

// antesNovaPagina gets the number of the page being left, aoNovaPagina the number of the new page.
void DocumentoTexto::novaPagina() {
    if (!aberto()) return;
    if (antesNovaPagina) antesNovaPagina(pagina());
    paginas_.append(paginaVazia());
    if (aoNovaPagina) aoNovaPagina(pagina());
}

// Gives the last page its antesNovaPagina call, then drops the open mark. The pages stay readable.
void DocumentoTexto::fechar() {
    if (!aberto()) return;
    if (antesNovaPagina) antesNovaPagina(pagina());
    aberto_.reset();
}

// Each line loses its trailing spaces; rows left blank come back as empty strings.
QList<QStringList> DocumentoTexto::paginas() const {
    QList<QStringList> r;
    for (const auto& p : paginas_) {
        QStringList linhas;
        for (const QString& l : p.linhas) {
            int fim = static_cast<int>(l.size());
            while (fim > 0 && l.at(fim - 1) == u' ') --fim;
            linhas << l.left(fim);
        }
        r << linhas;
    }
    return r;
}

// Pages are separated by a line holding only a form feed: pages "a","b" and "c" give
// "a\nb\n\f\nc".
QString DocumentoTexto::comoTexto() const {
    QStringList partes;
    for (const QStringList& p : paginas()) partes << p.join(u'\n');
    return partes.join(QStringLiteral("\n\f\n"));
}

// Positions are 1-based, and anything out of range reads as mark 0.
quint8 DocumentoTexto::marca(int pagina, int linha, int coluna) const {
    if (pagina < 1 || pagina > paginas_.size()) return 0;
    const Pagina& p = paginas_.at(pagina - 1);
    if (linha < 1 || linha > p.marcas.size()) return 0;
    const QByteArray& m = p.marcas.at(linha - 1);
    if (coluna < 1 || coluna > m.size()) return 0;
    return static_cast<quint8>(m.at(coluna - 1));
}

EstiloTexto DocumentoTexto::estilo(int pagina, int linha, int coluna) const {
    return static_cast<EstiloTexto>(marca(pagina, linha, coluna) & kEstilo);
}

// Cells never written, and colour byte 0, give an invalid QColor.
QColor DocumentoTexto::cor(int pagina, int linha, int coluna) const {
    if (!(marca(pagina, linha, coluna) & kColocado)) return {};
    const quint8 i = static_cast<quint8>(paginas_.at(pagina - 1).cores.at(linha - 1).at(coluna - 1));
    if (i == 0 || i > cores_.size()) return {};
    return QColor::fromRgba(cores_.at(i - 1));
}

// A line counts as normal when every cell's style bits are zero. Lines out of range also count as
// normal.
bool DocumentoTexto::linhaSoNormal(int pagina, int linha) const {
    if (pagina < 1 || pagina > paginas_.size()) return true;
    const Pagina& p = paginas_.at(pagina - 1);
    if (linha < 1 || linha > p.marcas.size()) return true;
    for (const char c : p.marcas.at(linha - 1))
        if (static_cast<quint8>(c) & kEstilo) return false;
    return true;
}

// Splits a line into pieces of uniform placement, style and colour, also breaking wherever an item
// starts. Unplaced and all-space pieces are skipped, and trailing spaces are trimmed while leading
// ones are kept.
QList<TrechoTexto> DocumentoTexto::trechos(int pagina, int linha) const {
    QList<TrechoTexto> r;
    if (pagina < 1 || pagina > paginas_.size()) return r;
    const Pagina& p = paginas_.at(pagina - 1);
    if (linha < 1 || linha > p.linhas.size()) return r;
    const QString& texto = p.linhas.at(linha - 1);
    const QByteArray& marcas = p.marcas.at(linha - 1);
    const QByteArray& cores = p.cores.at(linha - 1);
    const int n = static_cast<int>(marcas.size());
    auto fechar = [&](int de, int ate) {  // [de, ate)
        const quint8 m = static_cast<quint8>(marcas.at(de));
        if (!(m & kColocado)) return;
        int fim = ate;
        while (fim > de && texto.at(fim - 1) == u' ') --fim;
        if (fim == de) return;
        TrechoTexto t;
        t.coluna = de + 1;
        t.texto = texto.mid(de, fim - de);
        t.estilo = static_cast<EstiloTexto>(m & kEstilo);
        const quint8 c = static_cast<quint8>(cores.at(de));
        if (c > 0 && c <= cores_.size()) t.cor = QColor::fromRgba(cores_.at(c - 1));
        r << t;
    };
    int inicio = 0;
    for (int i = 1; i <= n; ++i) {
        if (i < n) {
            const quint8 a = static_cast<quint8>(marcas.at(i - 1));
            const quint8 b = static_cast<quint8>(marcas.at(i));
            // A break comes before cell i when it starts an item, or when its style, placed bit or
            // colour byte differs from cell i-1.
            const bool quebra = (b & kInicio) || ((a ^ b) & (kEstilo | kColocado)) || cores.at(i - 1) != cores.at(i);
            if (!quebra) continue;
        }
        fechar(inicio, i);
        inicio = i;
    }
    return r;
}

// One string per line, with the style letter for placed cells and '.' elsewhere. Trailing dots are
// cut, so "N..BB.." becomes "N..BB".
QStringList DocumentoTexto::mapaEstilos(int pagina) const {
    QStringList r;
    if (pagina < 1 || pagina > paginas_.size()) return r;
    for (const QByteArray& marcas : paginas_.at(pagina - 1).marcas) {
        QString l;
        l.reserve(marcas.size());
        for (const char c : marcas) {
            const quint8 m = static_cast<quint8>(c);
            l += (m & kColocado) ? letraDoEstilo(static_cast<EstiloTexto>(m & kEstilo)) : QChar(u'.');
        }
        int fim = static_cast<int>(l.size());
        while (fim > 0 && l.at(fim - 1) == u'.') --fim;
        r << l.left(fim);
    }
    return r;
}

}  // namespace orvia::print
