#include "Startup.h"

#include "db/DataModule.h"
#include "app/LoginForm.h"
#include "app/StoreIdentity.h"
#include "print/PageReport.h"
#include "ui/Messages.h"

#include <QApplication>

namespace orvia::app {

Startup iniciar() {
    QApplication::setApplicationName(QStringLiteral("Orvia"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvia 1.0.0.0"));

    Startup s;
    s.login = std::make_unique<TForm_Login>(*(s.dm = std::make_unique<TDM>()));
    TDM::setInstance(s.dm.get());
    try {
        s.dm->abrirEmpresa();  // the first record set opened connects to the database
    } catch (const db::DbError& e) {
        ui::messages().error(s.login.get(), e.message());
    }
    QString erro;
    if (!StoreIdentity::instance().carregar(&erro) && !erro.isEmpty()) ui::messages().error(s.login.get(), erro);
    // Every page report prints the store's header.
    print::setStoreParameters(StoreIdentity::instance().parametrosRelatorio());
    return s;
}

}  // namespace orvia::app
