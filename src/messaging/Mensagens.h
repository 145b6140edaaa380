#pragma once
// Intranet messages as the database keeps them: writing one (or one per user for "TODOS") and marking one read.
#include <QDate>
#include <QString>
#include <QTime>

namespace orvia::db {
class Connection;
}

namespace orvia::messaging {

inline constexpr const char* kParaTodos = "TODOS";
// Store code written on messages to everybody.
inline constexpr const char* kLojaTodos = "01";

struct NovaMensagem {
    QString texto;
    QString titulo;
    QString para;     // a user name or "TODOS"
    QString status;   // "L" for a reply, otherwise empty (unread)
    QDate data;
};

// Writes the message with `remetente` as the sender, in one transaction: to "TODOS" one row per user of
// ACESSO (store "01"), otherwise one row (the sender's store). Nothing is stored when any row fails.
// Returns the rows written.
int gravarMensagem(db::Connection& conexao, const NovaMensagem& m, const QString& remetente, const QString& loja,
                   const QTime& hora);

// Marks a message read, in its own transaction.
void baixarMensagem(db::Connection& conexao, int codigo);

}  // namespace orvia::messaging
