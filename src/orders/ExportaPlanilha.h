#pragma once
// The sheets the DAV screens export: a new file in the working folder for each export, opened with the desktop's
// own program. The sheet layer is the one place that knows the file format; ui::abrirArquivo the one opener.
#include "db/Value.h"
#include "sheets/Escrita.h"

#include <QList>
#include <QString>

class QWidget;

namespace orvia::orders {

// Writes the heading row and the rows as a new sheet "<comando> <yyyy-MM-dd HH-mm-ss>.xlsx" in the working folder,
// atomically (never a partial file), with each column as wide as its longest text, then opens it. Returns the
// file's path, or empty after a message when it could not be written. A file nothing opens stays, and a message
// names it. Values of a numeric column are written as exact numbers, any value of a text column as its text.
QString exportarPlanilha(QWidget* parent, const QString& comando, const QList<sheets::Coluna>& colunas,
                         const QList<QList<db::Value>>& linhas);

}  // namespace orvia::orders
