#pragma once
// Addresses outside the store system: opening them in the system's default browser (behind an opener tests
// replace), the chat address, and the route map page.
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace orvia::messaging {

// The opener in use; QDesktopServices by default. Returns false when nothing could open the address.
std::function<bool(const QUrl&)>& abridorEnderecos();
// Opens the address; on failure shows "Não foi possível abrir o navegador!".
bool abrirNoNavegador(QWidget* parent, const QUrl& url);

// host + "/55" + the digits of the number + "?text=" + the text percent-encoded as UTF-8.
QUrl enderecoChat(const QString& host, const QString& numero, const QString& texto);

// Accents removed and ":", ",", "." turned into spaces, as the route boxes get them back.
QString dobrarEndereco(const QString& texto);
// A JavaScript string literal (double quotes) that gives back `texto` and can sit inside an HTML script element.
QString literalJs(const QString& texto);
QString escaparHtml(const QString& texto);
// The whole route page for two (already folded) addresses.
QString paginaMapa(const QString& origem, const QString& destino, const QString& chave);

}  // namespace orvia::messaging
