// Reading a secret from the terminal without showing it: the one place that knows each system's console.
#include "db/DatabaseSecret.h"

#include <QTextStream>
#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace orvia::db {

namespace {

// Echo off for as long as it lives, when standard input is a terminal.
class EcoDesligado {
public:
    EcoDesligado() {
#ifdef Q_OS_WIN
        entrada_ = GetStdHandle(STD_INPUT_HANDLE);
        terminal_ = entrada_ != INVALID_HANDLE_VALUE && GetConsoleMode(entrada_, &modo_) != 0;
        if (terminal_) SetConsoleMode(entrada_, modo_ & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
#else
        terminal_ = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &modo_) == 0;
        if (terminal_) {
            termios quieto = modo_;
            quieto.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &quieto);
        }
#endif
    }
    ~EcoDesligado() {
        if (!terminal_) return;
#ifdef Q_OS_WIN
        SetConsoleMode(entrada_, modo_);
#else
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &modo_);
#endif
    }
    bool terminal() const { return terminal_; }

private:
    bool terminal_ = false;
#ifdef Q_OS_WIN
    HANDLE entrada_ = nullptr;
    DWORD modo_ = 0;
#else
    termios modo_{};
#endif
};

}  // namespace

QString readSecretLine(const QString& prompt) {
    EcoDesligado eco;
    if (eco.terminal()) {
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    // The Enter typed was not echoed either: end the prompt's line.
    if (eco.terminal()) std::fputs("\n", stderr);
    return line;
}

}  // namespace orvia::db
