#pragma once
// Writing a sheet as an .xlsx workbook: headings, rows of texts and exact numbers with the store's number formats,
// columns as wide as their longest text. The file appears whole or not at all. No widgets.
#include "core/Decimal.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <variant>

namespace orvia::sheets {

// How a column shows its numbers: "0.000" (quantities and stock) or "0.00" (money); the spreadsheet program shows
// the decimal comma of the user's language. A text column writes everything as text (codes keep their zeros).
enum class Formato { Texto, Quantidade, Dinheiro };

struct Coluna {
    QString titulo;
    Formato formato = Formato::Texto;
};

// A cell: a text, or an exact number. A number in a text column is written as its text; a text in a number column
// as a text cell.
using Valor = std::variant<QString, Decimal>;

struct Planilha {
    QString nomeFolha = QStringLiteral("Plan1");
    int linhaTitulos = 1;   // row of the headings, counted from 1; 0 for none
    int primeiraLinha = 2;  // row of the first data row
    QList<Coluna> colunas;
    QList<QList<Valor>> linhas;  // one value per column; missing values leave the cell empty
};

// Writes the workbook to `arquivo` (replacing nothing half-way: a temporary file renamed at the end). False with the
// reason in `erro` when it cannot be written; then no file is left behind.
bool gravarPlanilha(const QString& arquivo, const Planilha& planilha, QString* erro = nullptr);

// A new file name in the working folder for an export: the command's name and the moment
// ("Pedido-Excel 2026-03-14 10-22-05.xlsx"); a name already taken gets " (2)", " (3)"...
QString arquivoExportacao(const QString& comando, const QDateTime& quando);

// The text width a column needs for a value, as the file shows it (numbers with their decimals).
int larguraTexto(const Valor& v, Formato f);

}  // namespace orvia::sheets
