#include "app/LoginForm.h"
#include "app/Startup.h"
#include "db/DataModule.h"

#include <QApplication>
#include <QScreen>
#include <QDir>
#include <QLocale>
#include <cstdio>
#include <cstdlib>

#include "core/Paths.h"

namespace {

// Without a display Qt would abort with a message about platform plugins that says little to a store.
bool haTela() {
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (!haTela()) {
        std::fprintf(stderr,
                     "Orvia: nenhuma tela gráfica disponível (DISPLAY e WAYLAND_DISPLAY vazios).\n"
                     "Rode dentro de uma sessão gráfica, ou com um servidor X virtual: xvfb-run -a orvia\n");
        return 2;
    }
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Files named without a folder are the program folder's.
    QDir().mkpath(orvia::paths::programFolder());
    QDir::setCurrent(orvia::paths::programFolder());
    QDir().mkpath(orvia::paths::workingFolder());

    orvia::app::Startup s = orvia::app::iniciar();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        s.login->move(screen->availableGeometry().center() - s.login->rect().center());
    s.login->show();
    return app.exec();
}
