/*
 * Locates, reads and writes the mail key file the same way as the database password file. The one
 * difference is that no environment variable can hold the secret itself; only the file's path can
 * be overridden.
 */
#include "EmailSecret.h"

#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvia::db {

QString emailKeyFile() {
    const QString env = qEnvironmentVariable("ORVIA_EMAIL_KEY_FILE");
    if (!env.isEmpty()) return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/orvia/email.chave");
}

QString emailKeySecret() {
    QFile f(emailKeyFile());
    // A missing or unreadable file gives an empty key.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readLine()).trimmed();
}

bool storeEmailKeySecret(const QString& secret, QString* error) {
    const QString path = emailKeyFile();
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    // The folder is restricted to its owner before the file is written, so the secret is not
    // readable by others while it is being created.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!writeFileAtomically(path, secret.toUtf8() + '\n', error)) return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace orvia::db
