#pragma once
// The mail server's password as the database keeps it: encrypted (AES-256-GCM, a fresh nonce each time) with a
// key derived from the workstation's protected key file. Never stored, shown or logged in the clear.
#include <QString>
#include <optional>

namespace orvia::messaging {

// "g1:" + base64(nonce | cipher text | tag). Empty password gives an empty text.
QString cifrarSenha(const QString& senha, const QString& segredo);
// The password, or nothing when the text was not made with this secret (or was changed).
std::optional<QString> decifrarSenha(const QString& cifrada, const QString& segredo);

}  // namespace orvia::messaging
