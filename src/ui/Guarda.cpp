/*
 * Runs a screen action and turns any exception into an error box, returning whether the action
 * finished. The screen's fixed text comes first, with the exception's own text below it.
 */
#include "Guarda.h"

#include "db/DbError.h"
#include "ui/Messages.h"

#include <exception>

namespace orvia::ui {

namespace {

// Joins the two texts with a line break and drops whichever is empty; when both are empty the
// message is empty.
QString comTexto(const QString& textoFalha, const QString& servidor) {
    if (textoFalha.isEmpty()) return servidor;
    if (servidor.isEmpty()) return textoFalha;
    return textoFalha + QLatin1Char('\n') + servidor;
}

}  // namespace

bool protegido(QWidget* parent, const QString& textoFalha, const std::function<void()>& acao) {
    try {
        acao();
        return true;
    } catch (const db::DbError& e) {
        messages().error(parent, comTexto(textoFalha, e.message()));
    } catch (const std::exception& e) {
        messages().error(parent, comTexto(textoFalha, QString::fromLocal8Bit(e.what())));
    } catch (...) {
        messages().error(parent, textoFalha.isEmpty() ? QStringLiteral("Erro inesperado.") : textoFalha);
    }
    return false;
}

bool protegido(QWidget* parent, const std::function<void()>& acao) { return protegido(parent, QString(), acao); }

}  // namespace orvia::ui
