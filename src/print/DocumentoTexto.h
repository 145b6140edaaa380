#pragma once
// A text document as the text-page printer builds it: pages of lines and columns (addressed from 1) holding texts
// and numbers formatted by a mask, with the page events the documents hang their headers and footers on. The
// devices (raw printer, preview, PDF) take the finished pages; the grid itself is what tests compare.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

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

// A number as a mask shows it: "##0.000", "###,##0.00" (decimal comma, thousands point), right-aligned within the
// mask's width; a number wider than the mask keeps all its digits.
QString formatarMascara(const QString& mascara, double numero);

class DocumentoTexto {
public:
    explicit DocumentoTexto(ConfigPagina config = {});

    ConfigPagina& config() { return config_; }
    const ConfigPagina& config() const { return config_; }

    // Starts the document; page 1 begins (its new-page event runs).
    void abrir();
    // Places text from a line and column; what passes the page's width is cut. Lines and columns out of the page
    // are ignored.
    void texto(int linha, int coluna, const QString& texto);
    void valor(int linha, int coluna, const QString& mascara, double numero);
    // Ends the page (before-new-page event first) and begins the next (new-page event).
    void novaPagina();
    // Ends the last page (its before-new-page event runs).
    void fechar();
    bool aberto() const { return aberto_; }
    int pagina() const { return static_cast<int>(paginas_.size()); }

    // Events: the footer hook, and the page hook run as each page begins (page 1 included).
    std::function<void(int pagina)> antesNovaPagina;
    std::function<void(int pagina)> aoNovaPagina;

    // Every page, each `linhas` lines long, trailing blanks removed.
    QList<QStringList> paginas() const;
    // The pages as one text: lines joined by "\n", pages separated by a form feed line ("\f").
    QString comoTexto() const;

private:
    ConfigPagina config_;
    QList<QList<QString>> paginas_;  // lines padded to the page width while the document is open
    bool aberto_ = false;
};

}  // namespace orvia::print
