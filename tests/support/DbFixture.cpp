#include "support/DbFixture.h"

#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLockFile>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <unistd.h>
#include <sys/types.h>
#include <pwd.h>

namespace orvia::test {

namespace {

struct Templates {
    QTemporaryDir dir;
    QString demo;
    QString empty;
};

Templates& templates() {
    static Templates t;
    return t;
}

// Fingerprint of the scripts a template is built from, so a changed script never meets a stale template.
QString scriptsFingerprint() {
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(QByteArrayLiteral("gravacao-assincrona"));  // how the template is built, not only from what
    for (const QString& kind : {QStringLiteral("schema"), QStringLiteral("demo")}) {
        for (const auto& s : db::schema::scripts(kind)) {
            QFile f(s.path);
            if (f.open(QIODevice::ReadOnly)) {
                h.addData(s.name.toUtf8());
                h.addData(f.readAll());
            }
        }
    }
    return QString::fromLatin1(h.result().toHex().left(12));
}

// Every test runs in its own process under ctest: templates are kept in a shared folder
// (ORVIA_TEST_CACHE) so the scripts run once per build, not once per test.
QString buildTemplate(bool withDemo) {
    Templates& t = templates();
    QString& path = withDemo ? t.demo : t.empty;
    if (!path.isEmpty()) return path;
    QString folder = qEnvironmentVariable("ORVIA_TEST_CACHE");
    if (folder.isEmpty()) folder = t.dir.path();
    QDir().mkpath(folder);
    const QString name = (withDemo ? QStringLiteral("demo-") : QStringLiteral("vazio-")) + scriptsFingerprint();
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".fdb");
    QLockFile lock(folder + QLatin1Char('/') + name + QStringLiteral(".lock"));
    lock.setStaleLockTime(120000);
    lock.lock();
    if (!QFile::exists(file)) {
        const QString building = file + QStringLiteral(".novo");
        QFile::remove(building);
        db::ConnectOptions o;
        o.database = building;
        // Test copies are thrown away: their commits need not wait for the disk.
        db::Connection::createDatabase(o, 8192, false);
        {
            db::Connection c(o);
            db::schema::upgrade(c);
            if (withDemo) db::schema::loadDemo(c);
        }
        QFile::rename(building, file);
    }
    lock.unlock();
    path = file;
    return path;
}

void giveToServerAccount(const QString& path) {
    if (geteuid() != 0) return;
    if (const passwd* pw = getpwnam("firebird")) {
        const QByteArray p = QFile::encodeName(path);
        if (chown(p.constData(), pw->pw_uid, pw->pw_gid) != 0) { /* the server will say it cannot open it */
        }
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        if (chown(folder.constData(), pw->pw_uid, pw->pw_gid) != 0) {
        }
    }
}

}  // namespace

TempStore::TempStore(bool withDemo) {
    const QString from = buildTemplate(withDemo);
    path_ = dir_.filePath(QStringLiteral("loja.fdb"));
    if (!QFile::copy(from, path_)) ADD_FAILURE() << "não foi possível copiar o banco de teste";
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
}

TempStore::~TempStore() = default;

db::ConnectOptions TempStore::embeddedOptions() const {
    db::ConnectOptions o;
    o.database = path_;
    o.lockTimeoutSeconds = 2;
    return o;
}

db::ConnectOptions TempStore::serverOptions() {
    giveToServerAccount(path_);
    db::ConnectOptions o;
    o.database = QStringLiteral("localhost:") + path_;
    o.password = serverPassword();
    o.lockTimeoutSeconds = 2;
    return o;
}

Workstation::Workstation(const QString& database) {
    paths::setWorkingFolder(dir_.path());
    paths::setProgramFolder(dir_.path());
    apontarBanco(database);
}

Workstation::~Workstation() {
    paths::setWorkingFolder({});
    paths::setProgramFolder({});
}

void Workstation::apontarBanco(const QString& database) {
    IniFile ini(paths::workFile(QString::fromLatin1(settings::kConnectionsIni)));
    ini.load();
    ini.writeString(QString::fromLatin1(settings::kMainConnection), QStringLiteral("Database"), database);
    ini.save();
}

QString serverPassword() { return qEnvironmentVariable("ORVIA_FB_PASSWORD"); }

bool serverAvailable(QString* why) {
    static int known = -1;
    static QString reason;
    if (known < 0) {
        if (serverPassword().isEmpty()) {
            reason = QStringLiteral("ORVIA_FB_PASSWORD não definida");
            known = 0;
        } else {
            db::ConnectOptions o;
            o.database = QStringLiteral("localhost:employee");
            o.password = serverPassword();
            try {
                db::Connection c(o);
                c.open();
                known = 1;
            } catch (const db::DbError& e) {
                // Any answer from the server (even "no such file") proves it is up; a refused
                // login or a network failure does not.
                constexpr long kLoginRefused = 335544472L;
                const bool up = !e.hasCode(kLoginRefused) && !(e.isConnectionFailure() && !e.hasCode(335544344L));
                known = up ? 1 : 0;
                if (!up) reason = e.message();
            }
        }
    }
    if (why) *why = reason;
    return known == 1;
}

}  // namespace orvia::test
