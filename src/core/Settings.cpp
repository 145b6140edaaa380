/*
 * Resolves each Key to a file in the program or working folder and reads or writes one value per
 * call through iniRead, iniReadOrCreate and iniWrite; isOn and number are built on readOrCreate.
 * Connection parameters go through the kFields table, which pairs each file key with a
 * ConnectionParams member. loadConnection lays a section's non-empty values over the defaults, and
 * writeConnection rewrites the whole section in table order with the password blank.
 */
#include "Settings.h"

#include "core/IniFile.h"
#include "core/Paths.h"

#include <vector>

namespace orvia::settings {

namespace {
// Holding a pointer-to-member lets load and write walk one table instead of naming each of the
// fifteen members twice.
struct Field {
    const char* key;
    QString ConnectionParams::*member;
};

// The order of this table is the order of the keys in the file.
const Field kFields[] = {
    {"DriverName", &ConnectionParams::driverName},
    {"Database", &ConnectionParams::database},
    {"RoleName", &ConnectionParams::roleName},
    {"User_Name", &ConnectionParams::userName},
    {"Password", &ConnectionParams::password},
    {"ServerCharSet", &ConnectionParams::serverCharSet},
    {"SQLDialect", &ConnectionParams::sqlDialect},
    {"ErrorResourceFile", &ConnectionParams::errorResourceFile},
    {"LocaleCode", &ConnectionParams::localeCode},
    {"BlobSize", &ConnectionParams::blobSize},
    {"CommitRetain", &ConnectionParams::commitRetain},
    {"WaitOnLocks", &ConnectionParams::waitOnLocks},
    {"IsolationLevel", &ConnectionParams::isolationLevel},
    {"Trim Char", &ConnectionParams::trimChar},
    {"LockTimeout", &ConnectionParams::lockTimeout},
};

// Key fields are raw char pointers, so a null one becomes an empty QString instead of being passed
// to fromUtf8.
QString text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }
}  // namespace

QString filePath(const Key& key) {
    const QString name = text(key.file);
    // The same name can resolve to two different files, since CHAVE.Ini is used both in the
    // program folder and in the working folder.
    return key.programFolder ? paths::programFile(name) : paths::workFile(name);
}

QString read(const Key& key) {
    return iniRead(filePath(key), text(key.section), text(key.key), text(key.def));
}

QString readOrCreate(const Key& key) {
    // A neverWritten key still gets its default through read, but the file is never changed for
    // it.
    if (key.neverWritten) return read(key);
    return iniReadOrCreate(filePath(key), text(key.section), text(key.key), text(key.def));
}

bool write(const Key& key, const QString& value) {
    // The refusal comes before the path is resolved, so the file is not opened at all.
    if (key.neverWritten) return false;
    return iniWrite(filePath(key), text(key.section), text(key.key), value);
}

// The value is not trimmed, so " 1", "true" or an empty value all count as off.
bool isOn(const Key& key) { return readOrCreate(key) == QLatin1String("1"); }

qlonglong number(const Key& key, qlonglong fallback) {
    bool ok = false;
    // For example, "42" gives 42, while "2.5" or "abc" make toLongLong fail and the caller's
    // fallback is returned.
    const qlonglong n = readOrCreate(key).toLongLong(&ok);
    return ok ? n : fallback;
}

// Fields not set here (password, serverCharSet, errorResourceFile) stay empty unless the file
// supplies them.
ConnectionParams builtInMainConnection() {
    ConnectionParams p;
    p.driverName = QStringLiteral("Firebird");
    // The database path is resolved in the working folder at each call.
    p.database = paths::workFile(QString::fromLatin1(kDatabaseFile));
    p.roleName = QStringLiteral("RoleName");
    p.userName = QStringLiteral("sysdba");
    p.sqlDialect = QStringLiteral("3");
    p.localeCode = QStringLiteral("0000");
    p.blobSize = QStringLiteral("-1");
    p.commitRetain = QStringLiteral("False");
    p.waitOnLocks = QStringLiteral("True");
    p.isolationLevel = QStringLiteral("ReadCommitted");
    p.trimChar = QStringLiteral("False");
    p.lockTimeout = QStringLiteral("10");
    return p;
}

ConnectionParams loadConnection(const QString& path, const QString& section, const ConnectionParams& defaults) {
    IniFile file(path);
    file.load();
    ConnectionParams p = defaults;
    for (const Field& f : kFields) {
        const QString value = file.readString(section, QString::fromLatin1(f.key));
        // A key that is present but blank keeps the default, so the file cannot clear a default
        // value.
        if (!value.isEmpty()) p.*f.member = value;
    }
    return p;
}

bool writeConnection(const QString& path, const QString& section, const ConnectionParams& params) {
    IniFile file(path);
    // If the file does not load, the call returns false before anything is saved.
    if (!file.load()) return false;
    std::vector<std::pair<QString, QString>> entries;
    for (const Field& f : kFields) {
        // The password field is found by comparing member pointers, not by its key text.
        const bool secret = f.member == &ConnectionParams::password;
        entries.emplace_back(QString::fromLatin1(f.key), secret ? QString() : params.*f.member);
    }
    // Entries are passed in kFields order, which sets the key order inside the section.
    file.replaceSection(section, entries);
    return file.save();
}

}  // namespace orvia::settings
