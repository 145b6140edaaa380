/*
 * Finds, reads and writes the database password. The environment variable holding the password
 * wins; otherwise the password is the first line of an owner-only file, whose path another
 * variable can redirect.
 */
#include "DatabaseSecret.h"

#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvia::db {

QString databasePasswordFile() {
    const QString env = qEnvironmentVariable("ORVIA_DB_PASSWORD_FILE");
    // A path set in ORVIA_DB_PASSWORD_FILE wins over the per-user configuration folder.
    if (!env.isEmpty()) return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/orvia/banco.senha");
}

QString databasePassword() {
    const QString env = qEnvironmentVariable("ORVIA_DB_PASSWORD");
    if (!env.isEmpty()) return env;
    QFile f(databasePasswordFile());
    // A missing or unreadable file yields an empty password, not an error.
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Only the first line counts, trimmed of its newline and surrounding spaces.
    return QString::fromUtf8(f.readLine()).trimmed();
}

bool storeDatabasePassword(const QString& password, QString* error) {
    const QString path = databasePasswordFile();
    // The folder is private first, so the file is never readable by others, not even for a moment.
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The trailing newline ends the line that databasePassword reads back; its trim removes it
    // again.
    if (!writeFileAtomically(path, password.toUtf8() + '\n', error)) return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace orvia::db
