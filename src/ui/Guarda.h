#pragma once
// The one guard every screen handler that reaches the database runs under: a server error (or any other
// exception) becomes a message box with the server's own text, and the screen stays usable. Nothing escapes
// into Qt's event loop, where an exception would end the program.
#include <QString>
#include <functional>

class QWidget;

namespace orvia::ui {

// Runs `acao`; returns true when it finished, false when it failed (the message was already shown).
bool protegido(QWidget* parent, const std::function<void()>& acao);

// The same, with a fixed text of the screen's own shown before the server's message ("Erro na Gravação.").
bool protegido(QWidget* parent, const QString& textoFalha, const std::function<void()>& acao);

}  // namespace orvia::ui
