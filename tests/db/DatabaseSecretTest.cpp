// The database password stays off screens, command lines and the settings files.
#include "db/DatabaseSecret.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// The build folder's cache names the source folder, wherever the build folder is.
QString sourceFolder() {
    QFile cache(QCoreApplication::applicationDirPath() + QStringLiteral("/../CMakeCache.txt"));
    if (!cache.open(QIODevice::ReadOnly)) return {};
    const QRegularExpression line(QStringLiteral("^Orvia_SOURCE_DIR:STATIC=(.*)$"), QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(cache.readAll())).captured(1).trimmed();
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Typed at a terminal, the password is not shown, and it lands in the owner-only file.
TEST(DatabaseSecret, GuardarSenhaReadsThePasswordWithoutEcho) {
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/tools/orvia-db");
    if (!QFileInfo(tool).isExecutable()) GTEST_SKIP() << "orvia-db not built";
    QTemporaryDir dir;
    const QByteArray file = dir.filePath(QStringLiteral("orvia/banco.senha")).toLocal8Bit();
    const QByteArray program = tool.toLocal8Bit();

    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("ORVIA_DB_PASSWORD_FILE", file.constData(), 1);
        execl(program.constData(), program.constData(), "guardar-senha", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait until the tool has turned the echo off (the terminal's settings are shared by both ends), then type.
    bool quiet = false;
    for (int i = 0; i < 500 && !quiet; ++i) {
        termios t{};
        quiet = tcgetattr(master, &t) == 0 && !(t.c_lflag & ECHO);
        if (!quiet) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const char typed[] = "Segredo-da-Loja-77\n";
    ASSERT_EQ(write(master, typed, sizeof typed - 1), static_cast<ssize_t>(sizeof typed - 1));
    QByteArray screen;
    char buffer[256];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) screen.append(buffer, n);
    int status = 0;
    waitpid(child, &status, 0);
    close(master);

    EXPECT_TRUE(quiet) << "the echo was never turned off";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << screen.toStdString();
    EXPECT_FALSE(screen.contains("Segredo")) << screen.toStdString();
    EXPECT_TRUE(screen.contains("Senha")) << screen.toStdString();
    EXPECT_EQ(readAll(QString::fromLocal8Bit(file)), QByteArray("Segredo-da-Loja-77\n"));
    EXPECT_EQ(QFileInfo(QString::fromLocal8Bit(file)).permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

// The server script asks the server through the client library's environment, never with the password among the
// arguments that every user of the machine can list.
TEST(DatabaseSecret, ServerScriptKeepsThePasswordOffTheCommandLine) {
    const QString source = sourceFolder();
    if (source.isEmpty()) GTEST_SKIP() << "source folder unknown";
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("fbsvcmgr.log"));
    // A stand-in for the service tool that notes how it was called and answers.
    QFile shim(dir.filePath(QStringLiteral("fbsvcmgr")));
    ASSERT_TRUE(shim.open(QIODevice::WriteOnly));
    shim.write(QStringLiteral("#!/bin/sh\nprintf 'args: %s\\n' \"$*\" >> '%1'\n"
                              "printf 'env: %s/%s\\n' \"$ISC_USER\" \"$ISC_PASSWORD\" >> '%1'\nexit 0\n")
                   .arg(log)
                   .toUtf8());
    shim.close();
    shim.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), dir.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("ORVIA_FB_PASSWORD"), QStringLiteral("Senha-Do-Servidor-9"));
    env.insert(QStringLiteral("ORVIA_FB_USER"), QStringLiteral("SYSDBA"));
    script.setProcessEnvironment(env);
    script.start(QStringLiteral("bash"), {source + QStringLiteral("/scripts/fb-server.sh"), QStringLiteral("start")});
    ASSERT_TRUE(script.waitForFinished(20000));
    EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();

    const QString calls = QString::fromUtf8(readAll(log));
    EXPECT_TRUE(calls.contains(QStringLiteral("args: localhost:service_mgr"))) << calls.toStdString();
    EXPECT_TRUE(calls.contains(QStringLiteral("env: SYSDBA/Senha-Do-Servidor-9"))) << calls.toStdString();
    for (const QString& line : calls.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("args:"))) EXPECT_FALSE(line.contains(QStringLiteral("Senha-Do-Servidor-9")));
    }
}
