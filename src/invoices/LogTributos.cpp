/*
 * Writes the product code as a single CRLF-ended line into the working folder's tax log file,
 * turning any exception into a false result plus an error message.
 */
#include "invoices/LogTributos.h"

#include "core/AtomicFile.h"
#include "core/Paths.h"

namespace orvia::notas {

bool gravaLogTributos(const QString& codigo, QString* erro) noexcept {
    try {
        const QString caminho = paths::workFile(QString::fromLatin1(kArquivoLogTributos));
        // CRLF: the file is read on the stores' Windows workstations.
        return writeFileAtomically(caminho, codigo.toUtf8() + "\r\n", erro);
    } catch (const std::exception& e) {
        if (erro) *erro = QString::fromUtf8(e.what());
        return false;
    } catch (...) {
        // An exception not derived from std::exception has no text to report, so a fixed message
        // is given.
        if (erro) *erro = QStringLiteral("falha desconhecida");
        return false;
    }
}

}  // namespace orvia::notas
