/*
 * Helpers for screens that open outside services: opening a URL in the browser, building a chat
 * link from a phone number and a text, and writing a map route page. Opening always goes through
 * one replaceable function. paginaMapa runs origin and destination through escaparHtml and
 * literalJs, and runs the key through percent-encoding and escaparHtml, for the HTML and script
 * places where each one lands.
 */
#include "messaging/Links.h"

#include "ui/Messages.h"

#include <QDesktopServices>

namespace orvia::messaging {

// One function object is shared by every call, and the returned reference lets a caller put
// another opener in place of QDesktopServices::openUrl.
std::function<bool(const QUrl&)>& abridorEnderecos() {
    static std::function<bool(const QUrl&)> f = [](const QUrl& u) { return QDesktopServices::openUrl(u); };
    return f;
}

bool abrirNoNavegador(QWidget* parent, const QUrl& url) {
    // An invalid or empty URL never reaches the opener. It and an opener returning false both show
    // the same error and return false.
    if (url.isValid() && !url.isEmpty() && abridorEnderecos()(url)) return true;
    ui::messages().error(parent, QStringLiteral("Não foi possível abrir o navegador!"));
    return false;
}

QUrl enderecoChat(const QString& host, const QString& numero, const QString& texto) {
    QString digitos;
    for (const QChar c : numero)
        if (c.isDigit() && c.unicode() < 128) digitos += c;
    QString base = host.trimmed();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    const QByteArray url = base.toUtf8() + "/55" + digitos.toLatin1() + "?text=" + QUrl::toPercentEncoding(texto.trimmed());
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

QString dobrarEndereco(const QString& texto) {
    // Both strings have 31 characters and map by position. Accented letters lose their accent, and
    // colon, comma and period become blanks, so "São Paulo, SP." becomes "Sao Paulo  SP ".
    static const QString de = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ:,.");
    static const QString para = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU   ");
    QString s = texto;
    for (QChar& c : s) {
        const int i = de.indexOf(c);
        if (i >= 0) c = para[i];
    }
    return s;
}

QString literalJs(const QString& texto) {
    QString s = QStringLiteral("\"");
    for (const QChar c : texto) {
        const ushort u = c.unicode();
        switch (u) {
        case '\\': s += QStringLiteral("\\\\"); break;
        case '"': s += QStringLiteral("\\\""); break;
        case '\'': s += QStringLiteral("\\'"); break;
        case '\n': s += QStringLiteral("\\n"); break;
        case '\r': s += QStringLiteral("\\r"); break;
        case '<': s += QStringLiteral("\\u003c"); break;
        case '>': s += QStringLiteral("\\u003e"); break;
        case '&': s += QStringLiteral("\\u0026"); break;
        default:
            if (u < 0x20 || u > 0x7e) s += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
            else s += c;
        }
    }
    return s + QLatin1Char('"');
}

// toHtmlEscaped covers <, >, & and the double quote. The single quote is added so the result also
// works inside single-quoted attributes.
QString escaparHtml(const QString& texto) { return texto.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;")); }

QString paginaMapa(const QString& origem, const QString& destino, const QString& chave) {
    QString p;
    p += QStringLiteral(
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
        "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>\n");
    p += QStringLiteral("<title>") + escaparHtml(origem) + QStringLiteral(" - ") + escaparHtml(destino) +
         QStringLiteral(" - Traçar rota</title>\n");
    p += QStringLiteral(
        "<style type=\"text/css\">\n"
        "* { margin: 0; padding: 0; border: 0; font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 12px; }\n"
        "body { width: 780px; position: absolute; left: 50%; margin-left: -390px; top: 20px; }\n"
        "input { border: 1px solid #666666; width: 300px; }\n"
        "form { margin-top: 20px; }\n"
        "fieldset { padding: 10px; }\n"
        "#map { width: 710px; height: 480px; }\n"
        "</style>\n<script type=\"text/javascript\">\n");
    // Origin and destination appear twice: HTML-escaped in the title, and as JavaScript string
    // literals in the script.
    p += QStringLiteral("var origin = ") + literalJs(origem) + QStringLiteral(";\n");
    p += QStringLiteral("var destination = ") + literalJs(destino) + QStringLiteral(";\n");
    p += QStringLiteral(
        "function initMap() {\n"
        "  var map = new google.maps.Map(document.getElementById(\"map\"), {\n"
        "    center: { lat: -23.547779, lng: -46.639366 }, zoom: 12, zoomControl: true });\n"
        "  var service = new google.maps.DirectionsService();\n"
        "  var renderer = new google.maps.DirectionsRenderer({ map: map, panel: document.getElementById(\"route\") });\n"
        "  service.route({ origin: origin, destination: destination, travelMode: google.maps.TravelMode.DRIVING },\n"
        "    function (result, status) { if (status === \"OK\") renderer.setDirections(result); });\n"
        "}\n</script>\n");
    // The key is percent-encoded for the query string and then HTML-escaped for the attribute. The
    // callback parameter makes the loaded script call initMap.
    p += QStringLiteral("<script type=\"text/javascript\" async=\"async\" defer=\"defer\" "
                        "src=\"https://maps.googleapis.com/maps/api/js?key=") +
         escaparHtml(QString::fromLatin1(QUrl::toPercentEncoding(chave))) +
         QStringLiteral("&amp;language=pt-BR&amp;region=BR&amp;callback=initMap\"></script>\n");
    p += QStringLiteral("</head>\n<body>\n<div id=\"map\"></div>\n<form action=\"#\"></form>\n<div id=\"route\"></div>\n"
                        "</body>\n</html>\n");
    return p;
}

}  // namespace orvia::messaging
