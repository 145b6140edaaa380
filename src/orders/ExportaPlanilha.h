#pragma once
// The sheets the DAV screens export: a new file in the working folder for each export, opened with the desktop's
// own program. The layer that writes the sheet is the one place that knows the file format.
#include "db/Value.h"

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace orvia::orders {

// How a column's cells are written: texts as texts; numbers as numbers with the format "0.000" or "0.00" (shown
// with the comma in pt-BR).
enum class FormatoColuna { Texto, Numero3, Numero2 };

struct ColunaPlanilha {
    QString titulo;
    FormatoColuna formato = FormatoColuna::Texto;
};

// Writes the heading row and the rows as a new sheet "<comando> <yyyy-MM-dd hh-mm-ss>.xlsx" in the working folder,
// atomically (never a partial file), with each column as wide as its longest text, then opens it. Returns the
// file's path, or empty after a message when it could not be written. A file nothing opens stays, and a message
// names it. Decimal values go to numeric columns, any value to a text column.
QString exportarPlanilha(QWidget* parent, const QString& comando, const QList<ColunaPlanilha>& colunas,
                         const QList<QList<db::Value>>& linhas);

// Opens a file with the desktop's default program; false when nothing opened it. Tests replace it.
using AbridorArquivo = std::function<bool(const QString& arquivo)>;
void definirAbridor(AbridorArquivo abridor);  // empty: the desktop's
bool abrirArquivo(const QString& arquivo);

}  // namespace orvia::orders
