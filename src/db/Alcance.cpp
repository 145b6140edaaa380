#include "db/Alcance.h"

#include <QDeadlineTimer>
#include <QHostInfo>
#include <QTcpSocket>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace orvia::db {

namespace {

ResolvedorNomes& resolvedorAtual() {
    static ResolvedorNomes r;
    return r;
}

QList<QHostAddress> resolverNoSistema(const QString& host) { return QHostInfo::fromName(host).addresses(); }

// The system's look-up blocks for as long as the resolver takes (seconds with a dead name server), so it runs
// in a thread of its own and is waited for only until the deadline; a late answer is dropped.
QList<QHostAddress> resolverAte(const QString& host, const QDeadlineTimer& prazo) {
    struct Estado {
        std::mutex m;
        std::condition_variable pronto;
        bool fim = false;
        QList<QHostAddress> enderecos;
    };
    auto estado = std::make_shared<Estado>();
    ResolvedorNomes resolver = resolvedorAtual() ? resolvedorAtual() : ResolvedorNomes(resolverNoSistema);
    std::thread([estado, resolver, host] {
        QList<QHostAddress> r = resolver(host);
        std::lock_guard<std::mutex> trava(estado->m);
        estado->enderecos = std::move(r);
        estado->fim = true;
        estado->pronto.notify_all();
    }).detach();
    std::unique_lock<std::mutex> trava(estado->m);
    estado->pronto.wait_for(trava, std::chrono::milliseconds(prazo.remainingTime()), [&] { return estado->fim; });
    return estado->fim ? estado->enderecos : QList<QHostAddress>();
}

}  // namespace

void definirResolvedorNomes(ResolvedorNomes resolvedor) { resolvedorAtual() = std::move(resolvedor); }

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
            e.portaInformada = true;
            t = t.left(sep);
        }
    }
    e.host = t;
    return e;
}

bool servidorAlcancavel(const QString& ip, int limiteMs) {
    // One deadline for the whole test: the look-up and every address tried share it.
    const QDeadlineTimer prazo(std::max(0, limiteMs));
    const EnderecoServidor e = enderecoServidor(ip);
    if (e.host.isEmpty()) return false;
    QList<QHostAddress> enderecos;
    const QHostAddress literal(e.host);
    if (!literal.isNull()) enderecos.append(literal);
    else enderecos = resolverAte(e.host, prazo);
    for (const QHostAddress& endereco : enderecos) {
        if (prazo.hasExpired()) break;
        QTcpSocket s;
        s.connectToHost(endereco, static_cast<quint16>(e.porta));
        const bool ok = s.waitForConnected(static_cast<int>(std::max<qint64>(1, prazo.remainingTime())));
        s.abort();
        if (ok) return true;
    }
    return false;
}

}  // namespace orvia::db
