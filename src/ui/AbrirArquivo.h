#pragma once
// Opening a file the program wrote (a sheet, a PDF) with the desktop's default program for its kind.
#include <QString>
#include <functional>

class QWidget;

namespace orvia::ui {

// The one way a written file is opened; true when a program took it. Tests install their own.
using AbridorArquivo = std::function<bool(const QString& arquivo)>;
void definirAbridorArquivo(AbridorArquivo abridor);  // empty: the desktop's
bool abrirArquivo(const QString& arquivo);

// Opens the file; when nothing opens it, a message names the file, which stays where it was written.
void abrirOuAvisar(QWidget* parent, const QString& arquivo);

}  // namespace orvia::ui
