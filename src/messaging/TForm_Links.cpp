/*
 * Three small dialogs, each building an address and passing it to abrirNoNavegador. The chat
 * sender joins a typed number and text, or the store location read from CADASTRO_EMPRESA, through
 * enderecoChat. The links window opens a site typed or picked from the SITE table. The route map
 * writes a page to Mapa.html in the program folder and opens that file. Settings keys (chat host,
 * home page, map key) are read each time they are used, so edits to them apply without reopening a
 * window. Each static abrir goes through ScreenHost under the dialog's object name, with the error
 * text to show if the window cannot be built.
 */
#include "messaging/TForm_Links.h"

#include "clients/ClientSearchForm.h"
#include "core/AtomicFile.h"
#include "core/Paths.h"
#include "db/Connection.h"
#include "db/DataModule.h"
#include "messaging/ConfigLinks.h"
#include "messaging/Links.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"

#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvia::messaging {

// ---- "Envio Watsapp" ------------------------------------------------------------------------------

TForm_Watsapp::TForm_Watsapp(db::Connection& conexao, QWidget* parent) : QDialog(parent), conexao_(conexao) {
    // The object name is the same string abrir passes to ScreenHost::open.
    setObjectName(QStringLiteral("TForm_Watsapp"));
    setWindowTitle(QStringLiteral("Envio Watsapp"));
    auto* titulo = new QLabel(QStringLiteral("Envio de mensagens e Contato Watsapp"), this);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    numero_ = new QLineEdit(this);
    numero_->setObjectName(QStringLiteral("E_Numero"));
    mensagem_ = new QLineEdit(this);
    mensagem_->setObjectName(QStringLiteral("E_Mensagem"));
    auto* enviar = new QPushButton(QStringLiteral("Enviar Mensagem"), this);
    auto* local = new QPushButton(QStringLiteral("Enviar Localização"), this);
    // Enter in a box never sends by itself.
    for (QPushButton* p : {enviar, local}) p->setAutoDefault(false);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Numero"), numero_);
    form->addRow(QStringLiteral("Mensagem"), mensagem_);
    auto* b = new QHBoxLayout;
    b->addWidget(enviar);
    b->addWidget(local);
    auto* l = new QVBoxLayout(this);
    l->addWidget(titulo);
    l->addLayout(form);
    l->addLayout(b);
    connect(enviar, &QPushButton::clicked, this, [this] { EnviarMensagem(); });
    connect(local, &QPushButton::clicked, this, [this] { EnviarLocalizacao(); });
    numero_->setFocus();
}

// Nothing is checked here: the number and text go to enderecoChat exactly as typed, even when
// empty.
bool TForm_Watsapp::enviar(const QString& texto) {
    return abrirNoNavegador(this, enderecoChat(settings::readOrCreate(kHostChat), numero_->text(), texto));
}

bool TForm_Watsapp::EnviarMensagem() { return enviar(mensagem_->text()); }

bool TForm_Watsapp::EnviarLocalizacao() {
    QString local;
    // When protegido returns false (the query failed), no browser is opened and the method returns
    // false.
    if (!ui::protegido(this, [&] {
            local = conexao_.queryRow(QStringLiteral("SELECT  LOCALIZACAO_LOJA  FROM  CADASTRO_EMPRESA"))
                        .value(QStringLiteral("LOCALIZACAO_LOJA"))
                        .toString();
        }))
        return false;
    // The location text is sent as the message body to the number in E_Numero; E_Mensagem is
    // ignored.
    return enviar(local);
}

void TForm_Watsapp::abrir(QWidget* parent) {
    ui::ScreenHost::instance().open(
        QStringLiteral("TForm_Watsapp"),
        [parent]() -> QDialog* { return new TForm_Watsapp(db::TDM::instance().conexao(), parent); },
        QStringLiteral("Erro ao tentar exibir Envio Watsapp!!"));
}

// ---- "Internet" -----------------------------------------------------------------------------------

TForm_Internet::TForm_Internet(db::Connection& conexao, QWidget* parent) : QDialog(parent), conexao_(conexao) {
    setObjectName(QStringLiteral("TForm_Internet"));
    setWindowTitle(QStringLiteral("Internet"));
    site_ = new QLineEdit(this);
    site_->setObjectName(QStringLiteral("E_Site"));
    // The filter lets a double-click in the box open the site, as eventFilter handles it.
    site_->installEventFilter(this);
    sites_ = new QListWidget(this);
    auto* home = new QPushButton(QStringLiteral("Home"), this);
    home->setObjectName(QStringLiteral("SpHome"));
    home->setAutoDefault(false);  // Enter in "Site:" opens the site, not the home page
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Site:"), this));
    linha->addWidget(site_, 1);
    linha->addWidget(home);
    auto* l = new QVBoxLayout(this);
    l->addLayout(linha);
    l->addWidget(sites_, 1);
    connect(site_, &QLineEdit::returnPressed, this, [this] { AbrirSite(); });
    connect(home, &QPushButton::clicked, this, [this] { Home(); });
    // Picking a row copies its text into the box, so Enter or a double-click opens whatever the
    // box holds, not the list item itself.
    connect(sites_, &QListWidget::currentTextChanged, site_, &QLineEdit::setText);
    connect(sites_, &QListWidget::itemDoubleClicked, this, [this] { AbrirSite(); });
    // If reading SITE fails, the list stays empty and the window still opens; each site is trimmed
    // before it is listed.
    ui::protegido(this, [this] {
        const db::RecordSet rs = conexao_.query(QStringLiteral("select *  from SITE"));
        for (int r = 0; r < rs.recordCount(); ++r) sites_->addItem(rs.value(r, QStringLiteral("S_SITE")).toString().trimmed());
    });
    // Setting row 0 fires currentTextChanged, which puts the first site into the box.
    if (sites_->count() > 0) sites_->setCurrentRow(0);
    resize(560, 360);
}

bool TForm_Internet::eventFilter(QObject* o, QEvent* e) {
    // Returning true stops the double-click here, so the line edit does not also handle it.
    if (o == site_ && e->type() == QEvent::MouseButtonDblClick) {
        AbrirSite();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

namespace {
// fromUserInput turns a bare host such as "example.com" into a full http address.
QUrl enderecoDigitado(const QString& texto) { return QUrl::fromUserInput(texto.trimmed()); }
}  // namespace

bool TForm_Internet::AbrirSite() {
    // A blank box returns false without opening the browser.
    if (site_->text().trimmed().isEmpty()) return false;
    return abrirNoNavegador(this, enderecoDigitado(site_->text()));
}

bool TForm_Internet::Home() { return abrirNoNavegador(this, enderecoDigitado(settings::readOrCreate(kPaginaHome))); }

void TForm_Internet::abrir(QWidget* parent) {
    ui::ScreenHost::instance().open(
        QStringLiteral("TForm_Internet"),
        [parent]() -> QDialog* { return new TForm_Internet(db::TDM::instance().conexao(), parent); },
        QStringLiteral("Erro ao tentar exibir Internet!!"));
}

// ---- route map --------------------------------------------------------------------------------

std::function<QString()>& TForm_Mapa::enderecoLoja() {
    // The default hook returns an empty string, so the origin keeps its placeholder text until
    // start-up replaces the hook.
    static std::function<QString()> f = [] { return QString(); };
    return f;
}

// Both Traçar Roteiro and Imprimir write to this one file, so each run replaces the previous map.
QString TForm_Mapa::arquivoMapa() { return paths::programFile(QStringLiteral("Mapa.html")); }

TForm_Mapa::TForm_Mapa(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm_Mapa"));
    setWindowTitle(QStringLiteral("Gerando Mapas Ponto a Ponto"));
    origem_ = new QLineEdit(QStringLiteral("Logradouro,Numero,Cidade,Estado"), this);
    origem_->setObjectName(QStringLiteral("E_Origem"));
    destino_ = new QLineEdit(QStringLiteral("Logradouro,Numero,Cidade,Estado"), this);
    destino_->setObjectName(QStringLiteral("E_Destino"));
    // Both boxes are filtered so a double-click clears them, as eventFilter does.
    for (QLineEdit* e : {origem_, destino_}) e->installEventFilter(this);
    auto* tracar = new QPushButton(QStringLiteral("Traçar Roteiro"), this);
    auto* cliente = new QPushButton(QStringLiteral("Cliente"), this);
    cliente->setToolTip(QStringLiteral("Endereço do cliente"));
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    imprimir->setToolTip(QStringLiteral("Imprime o Mapa "));
    auto* sair = new QPushButton(QStringLiteral("Sair"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Origem"), origem_);
    form->addRow(QStringLiteral("Destino"), destino_);
    auto* b = new QHBoxLayout;
    for (QPushButton* p : {tracar, cliente, imprimir, sair}) {
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addLayout(b);
    connect(tracar, &QPushButton::clicked, this, [this] { TracarRoteiro(); });
    connect(cliente, &QPushButton::clicked, this, &TForm_Mapa::PesquisarCliente);
    connect(imprimir, &QPushButton::clicked, this, [this] { Imprimir(); });
    connect(sair, &QPushButton::clicked, this, &QDialog::close);
    // The hook is called once, in the constructor; a hook set later does not change a window that
    // is already open.
    const QString loja = enderecoLoja()();
    if (!loja.trimmed().isEmpty()) origem_->setText(loja);
    resize(620, 160);
}

bool TForm_Mapa::eventFilter(QObject* o, QEvent* e) {
    // The double-click clears the box and is consumed.
    if (e->type() == QEvent::MouseButtonDblClick && (o == origem_ || o == destino_)) {
        static_cast<QLineEdit*>(o)->clear();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TForm_Mapa::PesquisarCliente() {
    // If the search returns nothing, the destination is left as it was; otherwise it is replaced
    // by the client's route address.
    if (auto c = clients::pesquisarCliente(clients::Destino::MapaRota, this,
                                           QStringLiteral("Erro ao tentar exibir Pesquisa Clientes!!")))
        destino_->setText(c->enderecoRota());
}

bool TForm_Mapa::gerar(bool imprimir) {
    // The converted addresses are written back into the boxes; a second run feeds that converted
    // text to dobrarEndereco again.
    origem_->setText(dobrarEndereco(origem_->text()));
    destino_->setText(dobrarEndereco(destino_->text()));
    QString pagina = paginaMapa(origem_->text(), destino_->text(), settings::readOrCreate(kChaveMapa).trimmed());
    // The script is inserted before every "</body>" in the page; with no such tag nothing is
    // inserted and no print dialog appears. Once the page loads, it waits 3000 ms before calling
    // window.print.
    if (imprimir)
        pagina.replace(QStringLiteral("</body>"),
                       QStringLiteral("<script type=\"text/javascript\">window.addEventListener(\"load\", function () "
                                      "{ setTimeout(function () { window.print(); }, 3000); });</script>\n</body>"));
    QString erro;
    // If the file cannot be written, the error is shown and the browser is not opened.
    if (!writeFileAtomically(arquivoMapa(), pagina.toUtf8(), &erro)) {
        ui::messages().error(this, erro);
        return false;
    }
    return abrirNoNavegador(this, QUrl::fromLocalFile(arquivoMapa()));
}

bool TForm_Mapa::TracarRoteiro() { return gerar(false); }
bool TForm_Mapa::Imprimir() { return gerar(true); }

void TForm_Mapa::abrir(QWidget* parent) {
    ui::ScreenHost::instance().open(QStringLiteral("TForm_Mapa"), [parent]() -> QDialog* { return new TForm_Mapa(parent); },
                                    QStringLiteral("Erro ao tentar exibir Mapa Roteiro!!"));
}

}  // namespace orvia::messaging
