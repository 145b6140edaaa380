#pragma once
// Whether another store's database server answers, within a bound the counter can wait for.
#include <QString>

namespace orvia::db {

// The host and port of a server address as the store list writes it: "host", "host/port" or "host:port"
// (3050 when none is given).
struct EnderecoServidor {
    QString host;
    int porta = 3050;
};
EnderecoServidor enderecoServidor(const QString& ip);

// True when a TCP connection to the database server's port opens within `limiteMs`. The server's port is what a
// branch connection needs (a host that answers an echo while its database server is down is of no use), and a TCP
// connection needs no special rights on a store's workstation.
bool servidorAlcancavel(const QString& ip, int limiteMs = 500);

}  // namespace orvia::db
