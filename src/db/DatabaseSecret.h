#pragma once
// The database password lives in a protected setting, never in the code and never in the
// connection settings files that outside tools read.
#include <QString>

namespace orvia::db {

// ORVIA_DB_PASSWORD when set; otherwise the first line of the protected file (readable by its
// owner only); empty when neither exists (an embedded database needs no password).
QString databasePassword();
QString databasePasswordFile();
// Writes the protected file with owner-only permissions (used by the set-up scripts through the tool).
bool storeDatabasePassword(const QString& password, QString* error = nullptr);
// One line of standard input; when it is a terminal, `prompt` goes to standard error and what is typed is not
// shown. Piped input is read as it comes.
QString readSecretLine(const QString& prompt = QStringLiteral("Senha: "));

}  // namespace orvia::db
