#pragma once
// The key that protects the mail server's password in the database. It lives in an owner-only file on each
// workstation (the same text on every one), written by the database tool; never in the database itself.
#include <QByteArray>
#include <QString>

namespace orvia::db {

// ORVIA_EMAIL_KEY_FILE when set; otherwise the protected file beside the database password's.
QString emailKeyFile();
// The secret text of the file's first line; empty when there is none.
QString emailKeySecret();
// Writes the protected file with owner-only permissions.
bool storeEmailKeySecret(const QString& secret, QString* error = nullptr);

}  // namespace orvia::db
