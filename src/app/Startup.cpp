#include "Startup.h"

#include "db/DataModule.h"
#include "app/LoginForm.h"
#include "app/MainWindow.h"
#include "app/StoreIdentity.h"
#include "clients/ClientRegister.h"
#include "counter/ImpressaoBalcao.h"
#include "counter/PlanilhasBalcao.h"
#include "counter/TFormBalcao_Orca.h"
#include "orders/TForm_Cupom_Orc.h"
#include "orders/TForm_Orcamento_MATRIZ.h"
#include "products/OutrasLojas.h"
#include "products/TForm_Atualizacao_Estoque.h"
#include "orders/InstalarListas.h"
#include "orders/TForm_COMPARE.h"
#include "orders/TForm_Confere_Pedido.h"
#include "orders/TForm_Pedido_Orc.h"
#include "invoices/saida/TForm_Notafiscal6.h"
#include "invoices/saida/TForm_Usuariopdv.h"
#include "products/TForm_PRapida.h"
#include "charts/TForm_Grafico.h"
#include "labels/TForm_GeraCodigoEAN.h"
#include "messaging/TForm_Agenda.h"
#include "messaging/TForm_Email.h"
#include "messaging/TForm_Intranet.h"
#include "messaging/TForm_Links.h"
#include "print/PageReport.h"
#include "receivables/Instalacao.h"
#include "services/TForm_LServicos.h"
#include "services/TForm_Pesq_GARANTIA.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace orvia::app {

// What the main window's commands open, and the screens that open each other across subsystems.
void ligarTelas() {
    TForm_Principal::aberturas().cadastroClientes = [](QWidget*) {
        clients::TForm_Cliente::abrir(QStringLiteral("Erro ao tentar exibir o formulário de Clientes!!"));
    };
    counter::TFormBalcao_Orca::definirIpEstacao(enderecoIpLocal());
    counter::instalarPlanilhasBalcao();
    products::instalarPesquisaRapida();
    orders::instalarPedidos();
    orders::instalarEnvioLojas();
    products::instalarOutrasLojas();
    TForm_Principal::aberturas().ultimasAtualizacoes = [](const db::RecordSet& a) {
        products::abrirAtualizacoes(nullptr, a);
    };
    orders::instalarListasConferencia();
    recebiveis::instalarRecebiveis();
    counter::definirDadosLoja([] {
        const StoreIdentity& s = StoreIdentity::instance();
        return counter::DadosLoja{s.fantasia(), s.cnpj(), s.endereco(), s.bairro(), s.cidade(), s.telefone()};
    });
    auto& a = TForm_Principal::aberturas();
    a.agenda = [](QWidget* p) { messaging::TForm_Agenda::abrir(p); };
    a.email = [](QWidget* p) { messaging::TForm_Email::abrir(p); };
    a.internet = [](QWidget* p) { messaging::TForm_Internet::abrir(p); };
    a.intranet = [](QWidget* p) { messaging::TForm_Intranet::abrir(p); };
    a.mapa = [](QWidget* p) { messaging::TForm_Mapa::abrir(p); };
    a.grafico = [](QWidget* p) { charts::TForm_Grafico::abrir(p); };
    a.pedidoOrc = [](QWidget* p) { orders::TForm_Pedido_Orc::abrir(p); };
    a.pedidosReservados = [](QWidget* p) { orders::TForm_Pedido_Orc2::abrir(p); };
    a.conferePedido = [](QWidget* p) { orders::TForm_Confere_Pedido::abrir(p); };
    a.etiquetas = [](QWidget* p) { labels::TForm_GeraCodigoEAN::abrir(db::TDM::instance().conexao(), p); };
    a.mensagensDoDia = [](const db::RecordSet& m) { messaging::TForm_Mensagens::abrir(nullptr, m); };
    messaging::TForm_Mapa::enderecoLoja() = [] {
        const StoreIdentity& s = StoreIdentity::instance();
        return s.endereco() + QLatin1Char(' ') + s.bairro() + QLatin1Char(' ') + s.cidade();
    };
    counter::TFormBalcao_Orca::aberturas().watsapp = [](counter::TFormBalcao_Orca* b) { messaging::TForm_Watsapp::abrir(b); };
    TForm_Principal::aberturas().balcao = [](QWidget* parent) {
        counter::TFormBalcao_Orca::abrir(parent, QStringLiteral("Erro ao tentar exibir o formulário de Pedido/Orçamento!!"));
    };
    TForm_Principal::aberturas().notasSaida = [](QWidget* parent) { notas::TForm_Notafiscal6::abrir(parent); };
    TForm_Principal::aberturas().configNota = [](QWidget* parent) { notas::TForm_Usuariopdv::abrir(parent); };
    TForm_Principal::aberturas().servicos = [](QWidget* parent) { services::TForm_LServicos::abrir(parent); };
    services::TForm_LServicos::aberturas().pesquisaEstoque = [](services::TForm_LServicos* tela) {
        // The search hands its pick to the service order only while the order asked for it.
        products::TForm_PRapida::definirOrdemServico(tela);
        products::abrirPesquisaRapida(tela);
        products::TForm_PRapida::definirOrdemServico(nullptr);
    };
    notas::TForm_Notafiscal6::aberturas().importaGarantia = [](notas::TForm_Notafiscal6* nota) {
        services::TForm_Pesq_GARANTIA::abrir(nota, nota);
    };
}

bool carregarTraducoesQt() {
    // Qt's own dialogs and buttons (file dialog, OK/Cancel) speak the store's language too.
    static QTranslator traducoes;
    if (!traducoes.isEmpty()) return true;
    if (!traducoes.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
    return QCoreApplication::installTranslator(&traducoes);
}

void prepararAplicacao() {
    // The program's title is its name and version. It is not the display name: the platform would append that to
    // every window's caption, and the captions are exactly the screens' own.
    QApplication::setApplicationName(QStringLiteral("Orvia"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    // Set, and empty, so that nothing is appended (left unset, some platforms fall back to the name).
    QApplication::setApplicationDisplayName(QString());
    carregarTraducoesQt();
}

Startup iniciar() {
    ligarTelas();
    prepararAplicacao();

    Startup s;
    s.login = std::make_unique<TForm_Login>(*(s.dm = std::make_unique<TDM>()));
    TDM::setInstance(s.dm.get());
    try {
        s.dm->abrirEmpresa();  // the first record set opened connects to the database
    } catch (const db::DbError& e) {
        ui::messages().error(s.login.get(), e.message());
    }
    // A failure, or a file of a newer program that was set aside, is told; the program goes on either way.
    QString erro;
    StoreIdentity::instance().carregar(&erro);
    if (!erro.isEmpty()) ui::messages().error(s.login.get(), erro);
    // Every page report prints the store's header.
    print::setStoreParameters(StoreIdentity::instance().parametrosRelatorio());
    return s;
}

}  // namespace orvia::app
