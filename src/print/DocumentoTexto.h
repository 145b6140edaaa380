#pragma once
// A text document as the text-page printer builds it: pages of lines and columns (addressed from 1) holding texts
// and numbers formatted by a mask, with the page events the documents hang their headers and footers on. The
// devices (raw printer, preview, PDF) take the finished pages; the grid itself is what tests compare.
#include "core/Decimal.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace orvia::print {

struct ConfigPagina {
    int linhas = 66;
    int colunas = 80;
    int cpi = 10;        // characters per inch
    int lpi = 6;         // lines per inch
    int margemEsquerda = 5;
    int margemSuperior = 5;
    int copias = 1;
    bool retrato = true;
    bool semAcentos = false;  // accented letters printed without their accents
    QString impressora;       // empty: the system's default printer
};

// How a placed text or number prints: at the page's pitch, condensed, bold, or bold and double width. The grid
// keeps each cell's style beside its character, so a style never moves what the grid shows.
enum class EstiloTexto : quint8 { Normal = 0, Condensado = 1, Negrito = 2, NegritoExpandido = 3 };

// One letter per style, as the style maps of tests and golden files write them.
QChar letraDoEstilo(EstiloTexto estilo);

// A run of one placed item on a line: where it starts, its text (trailing blanks removed), its style and colour
// (invalid: the device's own). A line breaks into runs at every item's start and wherever style or colour change.
struct TrechoTexto {
    int coluna = 1;
    QString texto;
    EstiloTexto estilo = EstiloTexto::Normal;
    QColor cor;
};

// A number as a mask shows it: "##0.000", "###,##0.00" (decimal comma, thousands point), right-aligned within the
// mask's width; a number wider than the mask keeps all its digits.
QString formatarMascara(const QString& mascara, double numero);
// The same for an exact amount (rounded half away from zero at the mask's decimals).
QString formatarMascara(const QString& mascara, const Decimal& numero);

class DocumentoTexto {
public:
    explicit DocumentoTexto(ConfigPagina config = {});

    ConfigPagina& config() { return config_; }
    const ConfigPagina& config() const { return config_; }

    // Starts the document; page 1 begins (its new-page event runs).
    void abrir();
    // Places text from a line and column; what passes the page's width is cut. Lines and columns out of the page
    // are ignored.
    // The style and colour go with every cell the text covers; an item laid over part of another keeps the rest of
    // the other in its own style, from its own column.
    void texto(int linha, int coluna, const QString& texto, EstiloTexto estilo = EstiloTexto::Normal,
               const QColor& cor = {});
    void valor(int linha, int coluna, const QString& mascara, double numero, EstiloTexto estilo = EstiloTexto::Normal,
               const QColor& cor = {});
    void valor(int linha, int coluna, const QString& mascara, const Decimal& numero,
               EstiloTexto estilo = EstiloTexto::Normal, const QColor& cor = {});
    // Ends the page (before-new-page event first) and begins the next (new-page event).
    void novaPagina();
    // Ends the last page (its before-new-page event runs).
    void fechar();
    // Drops the open document without its events: nothing of it remains to print.
    void abortar();
    bool aberto() const { return aberto_ != nullptr; }
    // Documents open (abrir() with no fechar() or abortar() yet) in the whole program. Each path that opens one
    // closes or aborts it, so this is 0 between prints.
    static int abertosNoPrograma();
    int pagina() const { return static_cast<int>(paginas_.size()); }

    // Events: the footer hook, and the page hook run as each page begins (page 1 included).
    std::function<void(int pagina)> antesNovaPagina;
    std::function<void(int pagina)> aoNovaPagina;

    // Every page, each `linhas` lines long, trailing blanks removed.
    QList<QStringList> paginas() const;
    // The pages as one text: lines joined by "\n", pages separated by a form feed line ("\f").
    QString comoTexto() const;

    // The style of a cell (pages, lines and columns from 1); Normal outside the grid or where nothing was placed.
    EstiloTexto estilo(int pagina, int linha, int coluna) const;
    // The colour placed with a cell; invalid where none was given.
    QColor cor(int pagina, int linha, int coluna) const;
    // A line's runs in column order (see TrechoTexto); blank runs are left out.
    QList<TrechoTexto> trechos(int pagina, int linha) const;
    // Whether every placed cell of the line is Normal (the line prints as plain text at the page's pitch).
    bool linhaSoNormal(int pagina, int linha) const;
    // Each line of a page as one letter per cell: "." where nothing was placed, else letraDoEstilo; trailing "."
    // removed.
    QStringList mapaEstilos(int pagina) const;

private:
    struct Pagina {
        QList<QString> linhas;      // padded to the page width while the document is open
        QList<QByteArray> marcas;   // per cell: style, placed, item start (see the .cpp)
        QList<QByteArray> cores;    // per cell: 0 or 1 + an index into cores_
    };
    quint8 marca(int pagina, int linha, int coluna) const;
    Pagina paginaVazia() const;

    ConfigPagina config_;
    QList<Pagina> paginas_;
    QList<QRgb> cores_;
    // Shared by copies of an open document; the program's count of open documents counts live tokens.
    std::shared_ptr<void> aberto_;
};

// Closes nothing, but aborts the document if it is still open when the scope ends (a failure while laying it out,
// a question answered No): no path leaves a document open.
class GuardaDocumento {
public:
    explicit GuardaDocumento(DocumentoTexto& documento) : documento_(documento) {}
    ~GuardaDocumento() {
        if (documento_.aberto()) documento_.abortar();
    }
    GuardaDocumento(const GuardaDocumento&) = delete;
    GuardaDocumento& operator=(const GuardaDocumento&) = delete;

private:
    DocumentoTexto& documento_;
};

}  // namespace orvia::print
