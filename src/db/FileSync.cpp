/*
 * Flushes an open descriptor's data to disk with each platform's own call; a negative handle fails
 * without any system call.
 */
#include "FileSync.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace orvia::db {

bool syncData(int handle) {
    if (handle < 0) return false;
#if defined(Q_OS_WIN)
    return ::_commit(handle) == 0;
#elif defined(Q_OS_LINUX)
    return ::fdatasync(handle) == 0;
#else
    return ::fsync(handle) == 0;
#endif
}

}  // namespace orvia::db
