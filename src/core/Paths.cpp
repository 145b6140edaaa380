/*
 * Works out the working and program folders, trying in order an in-process override, an
 * environment variable and a platform default. The overrides live in function-local statics behind
 * one mutex. workFile and programFile resolve the folder again on every call, so a changed
 * override or environment is seen by the next call.
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace orvia::paths {

namespace {
// Function-local statics are built on first use, so no static initialization order is involved.
QMutex& overrideMutex() {
    static QMutex mutex;
    return mutex;
}
QString& workingOverride() {
    static QString folder;
    return folder;
}
QString& programOverride() {
    static QString folder;
    return folder;
}

QString overridden(const QString& set, const char* variable) {
    {
        QMutexLocker lock(&overrideMutex());
        // The override string is copied into the result while the lock is held, so a concurrent
        // setter cannot change it halfway. The environment is read after the lock is released.
        if (!set.isEmpty()) return set;
    }
    const QString fromEnvironment = qEnvironmentVariable(variable);
    // A relative value is made absolute against the current directory at the time of this call.
    return fromEnvironment.isEmpty() ? QString() : QDir::cleanPath(QDir(fromEnvironment).absolutePath());
}

QString userDataFolder(const QString& leaf) {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Used when Qt reports no writable data location.
    if (base.isEmpty()) base = QDir::homePath() + QLatin1String("/.local/share");
    return QDir::cleanPath(base + QLatin1String("/orvia/") + leaf);
}
}  // namespace

QString workingFolder() {
    const QString set = overridden(workingOverride(), "ORVIA_WORK_DIR");
    if (!set.isEmpty()) return set;
#ifdef Q_OS_WIN
    return QStringLiteral("C:/KVTQ");
#else
    return userDataFolder(QStringLiteral("KVTQ"));
#endif
}

QString programFolder() {
    const QString set = overridden(programOverride(), "ORVIA_PROGRAM_DIR");
    if (!set.isEmpty()) return set;
    // applicationDirPath needs an application object; before one exists the code falls back to the
    // per-user folder.
    const QString executableFolder =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
#ifdef Q_OS_WIN
    if (!executableFolder.isEmpty()) return executableFolder;
#else
    // Installed executables sit in read-only system folders, but the program folder receives record-set files.
    if (!executableFolder.isEmpty() && QFileInfo(executableFolder).isWritable()) return executableFolder;
#endif
    return userDataFolder(QStringLiteral("programa"));
}

void setWorkingFolder(const QString& folder) {
    QMutexLocker lock(&overrideMutex());
    // The folder is stored absolute and cleaned, so a relative path is fixed against the current
    // directory when it is set, not when it is used.
    workingOverride() = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

void setProgramFolder(const QString& folder) {
    QMutexLocker lock(&overrideMutex());
    programOverride() = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

// QDir::filePath returns an absolute name unchanged, so only relative names are placed in the
// folder.
QString workFile(const QString& name) { return QDir(workingFolder()).filePath(name); }

QString programFile(const QString& name) { return QDir(programFolder()).filePath(name); }

}  // namespace orvia::paths
