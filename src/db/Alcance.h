#pragma once
// Whether another store's database server answers, within a bound the counter can wait for.
#include <QHostAddress>
#include <QList>
#include <QString>
#include <functional>

namespace orvia::db {

// The host and port of a server address as the store list writes it: "host", "host/port" or "host:port"
// (3050 when none is given). `portaInformada` tells whether the address named a port.
struct EnderecoServidor {
    QString host;
    int porta = 3050;
    bool portaInformada = false;
};
EnderecoServidor enderecoServidor(const QString& ip);

// True when a TCP connection to the database server's port opens within `limiteMs`, name look-up included. The
// server's port is what a branch connection needs (a host that answers an echo while its database server is down is
// of no use), and a TCP connection needs no special rights on a store's workstation.
bool servidorAlcancavel(const QString& ip, int limiteMs = 500);

// How host names become addresses; the system's resolver unless replaced (tests replace it with a slow one).
// A look-up that outlives the bound is abandoned to finish on its own.
using ResolvedorNomes = std::function<QList<QHostAddress>(const QString& host)>;
void definirResolvedorNomes(ResolvedorNomes resolvedor);

}  // namespace orvia::db
