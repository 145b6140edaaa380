/*
 * Stores intranet messages through the INSERE_MENSAGEM procedure and marks one read through
 * BAIXA_MENSAGEM, each inside a db::Transaction that is committed only after every call has
 * returned. gravarMensagem first works out the recipients: either every user name read from
 * ACESSO, or the single named user. It then calls the procedure once per recipient, so all rows
 * share the same text, sender, date, title, status and time.
 */
#include "messaging/Mensagens.h"

#include "db/Connection.h"

namespace orvia::messaging {

int gravarMensagem(db::Connection& conexao, const NovaMensagem& m, const QString& remetente, const QString& loja,
                   const QTime& hora) {
    const bool todos = m.para.trimmed().compare(QLatin1String(kParaTodos), Qt::CaseInsensitive) == 0;
    db::Transaction t(conexao);
    QStringList destinos;
    if (todos) {
        const db::RecordSet usuarios = conexao.query(QStringLiteral("select USUARIO from ACESSO"));
        for (int r = 0; r < usuarios.recordCount(); ++r) {
            const QString u = usuarios.value(r, 0).toString().trimmed();
            // Blank user names are skipped. For example, ACESSO rows "ANA", "" and "BETO" give two
            // rows, and the function returns 2.
            if (!u.isEmpty()) destinos.append(u);
        }
    } else {
        // A single recipient is trimmed and upper-cased, so "joao " is stored as "JOAO".
        destinos.append(m.para.trimmed().toUpper());
    }
    // The time is formatted once, so every row of a broadcast carries the same text, such as
    // "14:05:09".
    const QString horaTexto = hora.toString(QStringLiteral("hh:mm:ss"));
    for (const QString& para : destinos) {
        conexao.call(QStringLiteral("INSERE_MENSAGEM"),
                     {{QStringLiteral("MENSAGEM"), m.texto},
                      {QStringLiteral("USUARIO"), remetente},
                      {QStringLiteral("LOJA"), todos ? QString::fromLatin1(kLojaTodos) : loja},
                      {QStringLiteral("DATA"), m.data},
                      {QStringLiteral("TITULO"), m.titulo},
                      {QStringLiteral("PARA"), para},
                      {QStringLiteral("STATUS"), m.status},
                      {QStringLiteral("HORA_MENSAGEM"), horaTexto}});
    }
    t.commit();
    // This is the number of procedure calls made. It is 0 when ACESSO has no non-blank user; the
    // commit still runs then, with nothing written.
    return destinos.size();
}

void baixarMensagem(db::Connection& conexao, int codigo) {
    db::Transaction t(conexao);
    conexao.call(QStringLiteral("BAIXA_MENSAGEM"), {{QStringLiteral("CODIGO"), codigo}});
    t.commit();
}

}  // namespace orvia::messaging
