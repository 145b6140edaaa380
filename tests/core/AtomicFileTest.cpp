/*
 * Tests orvia::writeFileAtomically against a temporary folder. Each case writes through it, reads
 * the result back with the contents helper and lists the target folder. Success must replace the
 * whole file and create the folders above it. Failure must return false with an error text and
 * leave the earlier file or folder as it was, with no temporary file next to the target. On Unix
 * one more case lowers the file-size limit so the write fails after part of the data has reached
 * the disk.
 */
#include "core/AtomicFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Gives "<missing>" when the file cannot be opened, so a vanished file shows as a readable
// mismatch rather than an empty array that could equal expected empty content.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(AtomicFileTest, ReplacesTheFileAndCreatesFolders) {
    QTemporaryDir dir;
    const QString path = dir.filePath("KVTQ/sub/CHAVE.Ini");
    // Starts non-empty so the test can see that a successful call clears the error text instead of
    // leaving it alone.
    QString error = "stale";
    ASSERT_TRUE(orvia::writeFileAtomically(path, "first", &error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    ASSERT_TRUE(orvia::writeFileAtomically(path, "second", &error));
    EXPECT_EQ(contents(path), "second");
    // Hidden files are listed too, so a leftover temporary with a leading dot would still make
    // this list longer than one entry.
    EXPECT_EQ(QDir(dir.filePath("KVTQ/sub")).entryList(QDir::Files | QDir::Hidden), QStringList{"CHAVE.Ini"})
        << "no temporary file is left behind";
}

TEST(AtomicFileTest, FailureReportsAndLeavesNothing) {
    QTemporaryDir dir;
    const QString blocker = dir.filePath("KVTQ");
    // A plain file named KVTQ takes the place of the folder the next call would need to create.
    ASSERT_TRUE(orvia::writeFileAtomically(blocker, "a file where a folder is expected"));
    QString error;
    EXPECT_FALSE(orvia::writeFileAtomically(blocker + "/CHAVE.Ini", "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(blocker), "a file where a folder is expected");

    // Replacing a folder with a file must fail rather than leave the folder half-replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    EXPECT_FALSE(orvia::writeFileAtomically(dir.filePath("folder"), "x", &error));
    EXPECT_TRUE(QFileInfo(dir.filePath("folder")).isDir());
}

#ifdef Q_OS_UNIX
TEST(AtomicFileTest, OldFileIntactWhenTheWriteFailsPartWay) {
    // Running as root, permissions do not stop writes; a file-size limit makes the new content fail
    // after part of it has reached the disk, which is exactly the case the rename protects against.
    QTemporaryDir dir;
    const QString path = dir.filePath("dbxconnections.ini");
    const QByteArray old = "[FBConnection]\r\nDriverName=Firebird\r\n";
    ASSERT_TRUE(orvia::writeFileAtomically(path, old));

    // The limit applies to the whole test process, so it is saved here and restored right after
    // the call, before any expectation can stop the test.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so that going over the limit makes the write fail with an error instead
    // of ending the process.
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // With the limit at 16 bytes, only part of the 4096-byte content below can reach the disk.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = orvia::writeFileAtomically(path, QByteArray(4096, 'x'), &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"dbxconnections.ini"});
}
#endif

}  // namespace
