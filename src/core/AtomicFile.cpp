#include "AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace orvia {

namespace {
bool fail(QString* error, const QString& reason) {
    if (error) *error = reason;
    return false;
}

// The rename itself lives in the folder's entry list; without this a power cut right after the rename
// may bring back the old name on some file systems.
void syncFolder(const QString& folder) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}
}  // namespace

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error) {
    if (path.isEmpty()) return fail(error, QStringLiteral("empty file name"));
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder)) return fail(error, QStringLiteral("cannot create folder %1").arg(folder));

    // QSaveFile writes a temporary file in the target's folder, syncs it and renames it over the target
    // (rename(2) / MoveFileEx with replace). The direct-write fallback stays off: a folder where no temporary
    // file can be created is an error, not a reason to overwrite in place.
    QSaveFile file(info.absoluteFilePath());
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    // flush() is checked here because commit() ignores a failed final flush in close() (seen with Qt 6.4 on a
    // full disk or a file-size limit) and would rename a truncated file over the good one.
    if (file.write(data) != data.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(error, QStringLiteral("cannot write %1: %2").arg(path, reason));
    }
    if (!file.commit()) return fail(error, QStringLiteral("cannot replace %1: %2").arg(path, file.errorString()));
    syncFolder(folder);
    if (error) error->clear();
    return true;
}

}  // namespace orvia
