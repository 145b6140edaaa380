/*
 * Sends every request to open a written file through one replaceable opener: the installed
 * function when one is set, otherwise the desktop's default program, with a message naming the
 * file when opening fails.
 */
#include "ui/AbrirArquivo.h"

#include "ui/Messages.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace orvia::ui {

namespace {
AbridorArquivo& abridor() {
    // A function-local static, built on first use and shared by every call.
    static AbridorArquivo a;
    return a;
}
}  // namespace

void definirAbridorArquivo(AbridorArquivo a) { abridor() = std::move(a); }

bool abrirArquivo(const QString& arquivo) {
    if (abridor()) return abridor()(arquivo);
    // The desktop's association (xdg-open on Linux, the shell's on Windows).
    return QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
}

void abrirOuAvisar(QWidget* parent, const QString& arquivo) {
    if (!abrirArquivo(arquivo))
        messages().info(parent, QStringLiteral("Arquivo gravado em %1").arg(QDir::toNativeSeparators(arquivo)));
}

}  // namespace orvia::ui
