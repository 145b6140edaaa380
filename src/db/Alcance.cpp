#include "db/Alcance.h"

#include <QTcpSocket>

namespace orvia::db {

EnderecoServidor enderecoServidor(const QString& ip) {
    EnderecoServidor e;
    QString t = ip.trimmed();
    // "host/port" is how Firebird names a port; "host:port" is accepted too (but not an IPv6 address).
    int sep = static_cast<int>(t.lastIndexOf(u'/'));
    if (sep < 0 && t.count(u':') == 1) sep = static_cast<int>(t.indexOf(u':'));
    if (sep > 0) {
        bool ok = false;
        const int porta = t.mid(sep + 1).toInt(&ok);
        if (ok && porta > 0 && porta < 65536) {
            e.porta = porta;
            t = t.left(sep);
        }
    }
    e.host = t;
    return e;
}

bool servidorAlcancavel(const QString& ip, int limiteMs) {
    const EnderecoServidor e = enderecoServidor(ip);
    if (e.host.isEmpty()) return false;
    QTcpSocket s;
    s.connectToHost(e.host, static_cast<quint16>(e.porta));
    const bool ok = s.waitForConnected(limiteMs);
    s.abort();
    return ok;
}

}  // namespace orvia::db
