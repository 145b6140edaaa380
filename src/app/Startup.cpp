#include "Startup.h"

#include "db/DataModule.h"
#include "app/LoginForm.h"
#include "app/MainWindow.h"
#include "app/StoreIdentity.h"
#include "clients/ClientRegister.h"
#include "counter/Garantia.h"
#include "counter/ImpressaoBalcao.h"
#include "counter/TFormBalcao_Orca.h"
#include "products/TForm_PRapida.h"
#include "print/PageReport.h"
#include "ui/Messages.h"

#include <QApplication>

namespace orvia::app {

// What the main window's commands open, and the screens that open each other across subsystems.
void ligarTelas() {
    TForm_Principal::aberturas().cadastroClientes = [](QWidget*) {
        clients::TForm_Cliente::abrir(QStringLiteral("Erro ao tentar exibir o formulário de Clientes!!"));
    };
    counter::TFormBalcao_Orca::definirIpEstacao(enderecoIpLocal());
    counter::instalarImpressaoBalcao();
    counter::instalarGarantia();
    products::instalarPesquisaRapida();
    counter::definirDadosLoja([] {
        const StoreIdentity& s = StoreIdentity::instance();
        return counter::DadosLoja{s.fantasia(), s.cnpj(), s.endereco(), s.bairro(), s.cidade(), s.telefone()};
    });
    TForm_Principal::aberturas().balcao = [](QWidget* parent) {
        counter::TFormBalcao_Orca::abrir(parent, QStringLiteral("Erro ao tentar exibir o formulário de Pedido/Orçamento!!"));
    };
}

Startup iniciar() {
    ligarTelas();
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
