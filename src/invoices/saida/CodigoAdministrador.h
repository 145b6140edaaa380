#pragma once
// The administrator code that unlocks the invoice layout editors. The store database keeps only a slow salted hash
// of it (PBKDF2-HMAC-SHA256), set by the database tool from the terminal; the dialog compares what is typed with
// that hash and keeps nothing of it. With no hash stored the editors stay locked.
#include "db/Connection.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace orvia::notas {

struct HashCodigo {
    QByteArray sal;
    int iteracoes = 0;
    QByteArray hash;
};

// Enough iterations to make guessing slow, few enough for a dialog to answer at once.
inline constexpr int kIteracoesCodigo = 210000;
// The shortest code the tool accepts.
inline constexpr int kTamanhoMinimoCodigo = 7;

// A fresh random salt and the code's hash.
HashCodigo gerarHashCodigo(const QString& codigo, int iteracoes = kIteracoesCodigo);
// Whether the code gives the stored hash (compared in constant time). A hash with no salt or no iterations never
// matches.
bool conferirCodigo(const QString& codigo, const HashCodigo& guardado);

// The stored hash, or none when the store has not set a code.
std::optional<HashCodigo> lerCodigoAdministrador(db::Connection& c);
// Stores the code's hash in place of any earlier one, in one transaction.
void gravarCodigoAdministrador(db::Connection& c, const QString& codigo, int iteracoes = kIteracoesCodigo);

}  // namespace orvia::notas
