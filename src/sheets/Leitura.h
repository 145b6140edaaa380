#pragma once
// Reading a spreadsheet's first sheet into cells: .xlsx and .ods by their content, anything else as CSV text
// (";" or "," between cells, whichever the first line with either uses; UTF-8, or Windows' Latin text when it is not UTF-8).
// No widgets; the screens decide what the cells mean.
#include <QHash>
#include <QString>
#include <optional>

namespace orvia::sheets {

struct Celula {
    enum class Tipo { Vazia, Texto, Numero };
    Tipo tipo = Tipo::Vazia;
    // A text as written; a number as its plain digits ("7898954000015", "2.5": never an exponent, "." before the
    // decimals), so a code typed as a number reads back as the code.
    QString texto;
};

class Folha {
public:
    // Row and column counted from 1, as the spreadsheet program shows them (column A = 1).
    Celula celula(int linha, int coluna) const { return celulas_.value(chave(linha, coluna)); }
    // The cell's text without surrounding blanks; empty for an empty cell.
    QString texto(int linha, int coluna) const { return celula(linha, coluna).texto.trimmed(); }
    // The last row that holds something; 0 for an empty sheet.
    int ultimaLinha() const { return ultimaLinha_; }
    int ultimaColuna() const { return ultimaColuna_; }
    // Sets a cell; a blank text leaves the cell empty.
    void definir(int linha, int coluna, const Celula& c);

private:
    static quint64 chave(int linha, int coluna) { return (quint64(quint32(linha)) << 32) | quint32(coluna); }
    QHash<quint64, Celula> celulas_;
    int ultimaLinha_ = 0;
    int ultimaColuna_ = 0;
};

// The first sheet of the file; nullopt when it cannot be read, with the reason in `erro`.
std::optional<Folha> lerPrimeiraFolha(const QString& arquivo, QString* erro = nullptr);

// The digits of a number cell's value (the cell text of `Celula::Tipo::Numero`).
QString textoDoNumero(double valor);

}  // namespace orvia::sheets
