/*
 * Builds and runs the main window after login: menu, button panel, messaging buttons, birthday
 * panel, agenda labels, status bar and clock timer. Commands end in callbacks of the process-wide
 * Aberturas table, run only when set; some first check a right on the session. The first show runs
 * Mostrar once. It colours the panel, follows the server's date and fills birthdays, pending
 * messages, stock updates, agenda and status. A failure there shows an error and ends the program
 * through encerrar_. The password button loops a phrase dialog and blocks the user after six
 * failures.
 */
#include "MainWindow.h"

#include "app/PhraseDialog.h"
#include "core/Clock.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "db/DataModule.h"
#include "db/RecordSetModel.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QNetworkInterface>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <tuple>

namespace orvia::app {

QString enderecoIpLocal() {
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString();
    return QStringLiteral("127.0.0.1");
}

// Red sits in the low byte, green in the next and blue in the third; higher bits are dropped.
// 8405024 (0x804020) gives red 32, green 64, blue 128, and numeroDeCor below turns that colour
// back into 8405024.
QColor corDeNumero(qlonglong n) { return QColor(n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF); }

qlonglong numeroDeCor(const QColor& c) {
    return static_cast<qlonglong>(c.red()) | (static_cast<qlonglong>(c.green()) << 8) |
           (static_cast<qlonglong>(c.blue()) << 16);
}

QString enderecoWeb(const QString& endereco) {
    const QString e = endereco.trimmed();
    if (e.isEmpty()) return e;
    if (e.contains(QLatin1String("://")) || e.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) return e;
    return QStringLiteral("http://") + e;
}

// A function-local static: one table for the whole process, shared by every main window. An empty
// member leaves its command doing nothing.
TForm_Principal::Aberturas& TForm_Principal::aberturas() {
    static Aberturas a;
    return a;
}

// The status line: IP, user, store and the date as dd/MM/yyyy, with fixed spacing and a trailing
// space.
QString TForm_Principal::textoStatus(const Session& s, const QDate& hoje) {
    return QStringLiteral("IP ") + s.IP_LOCAL + QStringLiteral("   Usuário Conectado:  ") + s.usuario +
           QStringLiteral("     Loja: ") + s.loja + QStringLiteral("    Data: ") + hoje.toString(QStringLiteral("dd/MM/yyyy")) +
           QLatin1Char(' ');
}

// Buttons join the panel's layout in call order, which is their order on screen; they take no
// focus, and a click runs acao.
QPushButton* TForm_Principal::botao(const QString& texto, const QString& nome, void (TForm_Principal::*acao)()) {
    auto* b = new QPushButton(texto, painelBotoes_);
    b->setObjectName(nome);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(34);
    connect(b, &QPushButton::clicked, this, acao);
    painelBotoes_->layout()->addWidget(b);
    return b;
}

TForm_Principal::TForm_Principal(TDM& dm, const Session& session, QWidget* parent)
    : QDialog(parent), dm_(dm), session_(session) {
    setObjectName(QStringLiteral("TForm_Principal"));
    setWindowTitle(QStringLiteral("DAV Pedido/Orçamento "));
    // Plain window flags make the dialog a top-level window of its own.
    setWindowFlags(Qt::Window);

    // Creation: the settings of this workstation. The display mode is never changed: RESOLUCAO is
    // read (and written when missing) for the stores' outside tools, nothing more.
    watsapp_ = settings::readOrCreate(settings::kWatsapp);
    settings::readOrCreate(settings::kResolucao);

    auto* menu = new QMenuBar(this);
    QMenu* cadastro = menu->addMenu(QStringLiteral("&Cadastro"));
    QAction* sair = cadastro->addAction(QStringLiteral("Sai&r"));
    sair->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    // Sair rejects the dialog, which returns from its exec.
    connect(sair, &QAction::triggered, this, &QDialog::reject);
    QAction* grafico = cadastro->addAction(QStringLiteral("Graf Vendedor"));
    grafico->setObjectName(QStringLiteral("GrafVendedor"));
    connect(grafico, &QAction::triggered, this, [this] {
        if (aberturas().grafico) aberturas().grafico(this);
    });
    // Orders: the reserved orders and the checking are silently ignored without their right.
    const std::tuple<const char*, const char*, int, std::function<void(QWidget*)> Aberturas::*> pedidos[] = {
        {"Orçamento", "PedidoOrc", 0, &Aberturas::pedidoOrc},
        {"Pedidos Reservados", "PedidosReservados", 116, &Aberturas::pedidosReservados},
        {"Conferir Pedido", "ConferirPedido", 119, &Aberturas::conferePedido},
    };
    // Right 0 means no check; the others need session_.permite. The right and the member are
    // copied into each lambda because the array ends with the constructor.
    for (const auto& [texto, nome, direito, membro] : pedidos) {
        QAction* a = cadastro->addAction(QString::fromUtf8(texto));
        a->setObjectName(QString::fromUtf8(nome));
        connect(a, &QAction::triggered, this, [this, d = direito, m = membro] {
            if (d != 0 && !session_.permite(d)) return;
            if (aberturas().*m) (aberturas().*m)(this);
        });
    }
    QAction* servicos = cadastro->addAction(QStringLiteral("Controle de Serviços"));
    servicos->setObjectName(QStringLiteral("ControleServicos"));
    connect(servicos, &QAction::triggered, this, &TForm_Principal::ServicosClick);
    QMenu* tela = menu->addMenu(QStringLiteral("Tela"));
    connect(tela->addAction(QStringLiteral("Cor tela ")), &QAction::triggered, this, &TForm_Principal::CorTelaClick);
    QAction* config = menu->addAction(QStringLiteral("Config"));
    config->setObjectName(QStringLiteral("Config"));
    connect(config, &QAction::triggered, this, [this] {
        if (aberturas().configNota) aberturas().configNota(this);
    });
    QAction* geraEan = menu->addMenu(QStringLiteral("Etiqueta"))->addAction(QStringLiteral("Etiqueta Gera codigo EAN"));
    geraEan->setObjectName(QStringLiteral("EtiquetaGeraCodigoEan"));
    connect(geraEan, &QAction::triggered, this, [this] {
        if (aberturas().etiquetas) aberturas().etiquetas(this);
    });

    painelBotoes_ = new QFrame(this);
    painelBotoes_->setObjectName(QStringLiteral("PainelBotoes"));
    // Background filling is what lets the palette colour set by pintarPainel show on the panel.
    painelBotoes_->setAutoFillBackground(true);
    painelBotoes_->setFixedWidth(170);
    auto* botoes = new QVBoxLayout(painelBotoes_);
    botao(QStringLiteral("Cliente F1"), QStringLiteral("SpCliente"), &TForm_Principal::SpClienteClick);
    botao(QStringLiteral("Pedido/Orç F2"), QStringLiteral("SpPedido"), &TForm_Principal::SpPedidoClick);
    spPassword_ = botao(QStringLiteral("Password"), QStringLiteral("SpPassword"), &TForm_Principal::SpPasswordClick);
    auto* whats = botao(QStringLiteral("WhatsApp"), QStringLiteral("SpWhatsApp"), &TForm_Principal::WhatsAppClick);
    // Hidden when no WhatsApp address is set; the address is read only once, at construction.
    whats->setVisible(!watsapp_.trimmed().isEmpty());
    // Messaging: each command opens its screen when the subsystem is installed.
    const std::pair<const char*, std::function<void(QWidget*)> Aberturas::*> mensageria[] = {
        {"Agenda", &Aberturas::agenda},     {"Email", &Aberturas::email},
        {"Internet", &Aberturas::internet}, {"Intranet", &Aberturas::intranet},
        {"Mapa Roteiro", &Aberturas::mapa},
    };
    for (const auto& [texto, membro] : mensageria) {
        auto* b = new QPushButton(QString::fromUtf8(texto), painelBotoes_);
        // Object names are "Sp" plus the text without spaces, so "Mapa Roteiro" gives
        // "SpMapaRoteiro".
        b->setObjectName(QStringLiteral("Sp") + QString::fromUtf8(texto).remove(QLatin1Char(' ')));
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(34);
        connect(b, &QPushButton::clicked, this, [this, m = membro] {
            if (aberturas().*m) (aberturas().*m)(this);
        });
        painelBotoes_->layout()->addWidget(b);
    }
    // The latest stock updates (today and the ten days before), as at start-up.
    auto* atualizados = new QPushButton(QStringLiteral("Prod Atualizados"), painelBotoes_);
    atualizados->setObjectName(QStringLiteral("SpProdAtualizados"));
    atualizados->setFocusPolicy(Qt::NoFocus);
    atualizados->setMinimumHeight(34);
    // Runs the same ten-day query as Mostrar, but calls the callback even when there are no rows.
    // When ui::protegido reports a failure, nothing is shown.
    connect(atualizados, &QPushButton::clicked, this, [this] {
        db::RecordSet rs;
        const QDate hoje = clock::today();
        if (!ui::protegido(this, [&] {
                dm_.conexao().queryInto(rs, QStringLiteral("select * from PRODUTOS_ATUALIZADOS_ESTOQUE(:DATAI,:DATAF)"),
                                        {{QStringLiteral("DATAI"), hoje.addDays(-10)}, {QStringLiteral("DATAF"), hoje}});
                rs.setIndexFieldNames(QStringLiteral("DATA2"));
            }))
            return;
        if (aberturas().ultimasAtualizacoes) aberturas().ultimasAtualizacoes(rs);
    });
    painelBotoes_->layout()->addWidget(atualizados);
    botoes->addStretch();
    // F1 and F2 go through the same right checks as their buttons.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &TForm_Principal::SpClienteClick);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, &TForm_Principal::SpPedidoClick);
    // The invoices' button stays hidden; F4 opens them.
    botao(QStringLiteral("NotaFiscal Saida F4"), QStringLiteral("SpNotaFiscal"), &TForm_Principal::SpNotaFiscalClick)->hide();
    auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(f4, &QShortcut::activated, this, &TForm_Principal::SpNotaFiscalClick);

    lbPassword_ = new QLabel(QStringLiteral("Password Ativo"), this);
    lbPassword_->setObjectName(QStringLiteral("LbPassword"));
    // A small green disc drawn at run time marks an active phrase beside its label.
    QPixmap cadeado(20, 20);
    cadeado.fill(Qt::transparent);
    {
        QPainter p(&cadeado);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x2e, 0x7d, 0x32));
        p.setPen(Qt::NoPen);
        p.drawEllipse(cadeado.rect().adjusted(2, 2, -2, -2));
    }
    imgPassword_ = new QLabel(this);
    imgPassword_->setPixmap(cadeado);

    relogio_ = new QLabel(this);
    relogio_->setObjectName(QStringLiteral("LbRelogio"));
    logo_ = new QLabel(this);
    logo_->setAlignment(Qt::AlignCenter);
    logo_->setMinimumSize(200, 150);

    // Birthdays of the day.
    painelAniversario_ = new QFrame(this);
    painelAniversario_->setObjectName(QStringLiteral("PainelAniversario"));
    painelAniversario_->setFrameShape(QFrame::StyledPanel);
    gradeAniversario_ = new QTableView(painelAniversario_);
    gradeAniversario_->setObjectName(QStringLiteral("GradeAniversario"));
    gradeAniversario_->verticalHeader()->hide();
    gradeAniversario_->horizontalHeader()->setStretchLastSection(true);
    gradeAniversario_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gradeAniversario_->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), painelAniversario_);
    fechar->setObjectName(QStringLiteral("SpFecharAniversario"));
    connect(fechar, &QPushButton::clicked, painelAniversario_, &QWidget::hide);
    auto* anivLayout = new QVBoxLayout(painelAniversario_);
    anivLayout->addWidget(gradeAniversario_);
    anivLayout->addWidget(fechar, 0, Qt::AlignRight);
    painelAniversario_->setFixedWidth(380);

    // Today's agenda.
    auto* voce = new QLabel(QStringLiteral("Você tem"), this);
    lbQtdCompromissos_ = new QLabel(this);
    lbQtdCompromissos_->setObjectName(QStringLiteral("LbQtdCompromissos"));
    auto* compromissos = new QLabel(QStringLiteral("Compromissos Hoje"), this);
    lbUsuarioAgenda_ = new QLabel(this);
    QFont destaque = lbQtdCompromissos_->font();
    destaque.setBold(true);
    destaque.setPointSize(destaque.pointSize() + 4);
    lbQtdCompromissos_->setFont(destaque);
    // The four agenda labels, shown and hidden together by Mostrar.
    agenda_ = {voce, lbQtdCompromissos_, compromissos, lbUsuarioAgenda_};

    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("StatusBar"));
    status_->setSizeGripEnabled(false);

    auto* topo = new QHBoxLayout;
    topo->addWidget(imgPassword_);
    topo->addWidget(lbPassword_);
    topo->addStretch();
    for (QWidget* w : agenda_) topo->addWidget(w);
    topo->addSpacing(20);
    topo->addWidget(relogio_);
    auto* centro = new QHBoxLayout;
    centro->addWidget(logo_, 1);
    centro->addWidget(painelAniversario_);
    auto* direita = new QVBoxLayout;
    direita->addLayout(topo);
    direita->addLayout(centro, 1);
    auto* corpo = new QHBoxLayout;
    corpo->addWidget(painelBotoes_);
    corpo->addLayout(direita, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(corpo, 1);
    layout->addWidget(status_);

    // Started only at the end of Mostrar; each tick rewrites the clock label.
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this,
            [this] { relogio_->setText(clock::now().time().toString(QStringLiteral("hh:mm:ss"))); });

    // Ends the application's event loop with 0 and rejects this dialog, so its exec returns as
    // well.
    encerrar_ = [this] {
        QApplication::exit(0);
        reject();
    };
    resize(1000, 680);
}

TForm_Principal::~TForm_Principal() = default;

void TForm_Principal::pintarPainel(const QColor& cor) {
    QPalette p = painelBotoes_->palette();
    p.setColor(QPalette::Window, cor);
    painelBotoes_->setPalette(p);
}

void TForm_Principal::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // mostrado_ limits Mostrar to the first show; later show events load nothing again.
    if (!mostrado_) {
        mostrado_ = true;
        Mostrar();
    }
}

bool TForm_Principal::Mostrar() {
    try {
        bool ok = false;
        // A setting that is not a number falls back to the built-in colour.
        const qlonglong cor = settings::readOrCreate(settings::kCorTela).toLongLong(&ok);
        pintarPainel(corDeNumero(ok ? cor : 16760445));
        // The logo file is optional; when present it is scaled to fit 480 by 360, keeping its
        // proportions.
        const QString logo = paths::programFile(QStringLiteral("e3.jpg"));
        if (QFile::exists(logo)) {
            const QPixmap pix(logo);
            logo_->setPixmap(pix.scaled(QSize(480, 360), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }

        // The program's "today" follows the server for the whole run; the workstation's clock is left alone.
        auto& conexao = dm_.conexao();
        // The server date is taken first, since every query below uses clock::today.
        const db::Row servidor = conexao.queryRow(QStringLiteral("select  *  from DATA_SERVIDOR_PC"));
        clock::followServerDate(servidor.value(QStringLiteral("DATA")).toDate());
        const QDate hoje = clock::today();

        // The panel stays hidden until the query decides, and the phrase indicator starts off.
        painelAniversario_->hide();
        mostrarIndicadorFrase(false);

        conexao.queryInto(aniversario_, QStringLiteral("select  *  from PROC_PESQ_ANIVERSARIO_CLI(:PARAM,:PARAM1)"),
                          {{QStringLiteral("PARAM"), hoje.day()}, {QStringLiteral("PARAM1"), hoje.month()}});
        // The model is made on the first call only; later calls refill aniversario_, which it
        // already points at.
        if (!modeloAniversario_) {
            modeloAniversario_ = new db::RecordSetModel(&aniversario_, this);
            modeloAniversario_->setColumns({QStringLiteral("NOME"), QStringLiteral("TELEFONE")});
            modeloAniversario_->setHeaderTitle(QStringLiteral("NOME"), QStringLiteral("Aniversariantes do dia"));
            modeloAniversario_->setHeaderTitle(QStringLiteral("TELEFONE"), QStringLiteral("Telefone"));
            modeloAniversario_->setReadOnly(true);
            gradeAniversario_->setModel(modeloAniversario_);
            gradeAniversario_->setWordWrap(false);
            gradeAniversario_->horizontalHeader()->setStretchLastSection(false);
            gradeAniversario_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
            gradeAniversario_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        }
        painelAniversario_->setVisible(aniversario_.recordCount() > 0);

        // Messages not yet read and not written by this user pop up, one after another.
        db::RecordSet mensagens;
        conexao.queryInto(mensagens, QStringLiteral("select  *  from PROC_PESQ_MENSAGEM_DIA(:PARAM)"),
                          {{QStringLiteral("PARAM"), session_.usuario}});
        // Same fields as mensagens, but only rows to show. Given three messages, one with STATUS
        // "L" and one written by this user, one is passed on.
        db::RecordSet pendentes(mensagens.fields());
        for (int r = 0; r < mensagens.recordCount(); ++r) {
            if (mensagens.value(r, QStringLiteral("STATUS")).toString().trimmed() == QLatin1String("L")) continue;
            if (mensagens.value(r, QStringLiteral("USUARIO")).toString().trimmed() == session_.usuario) continue;
            pendentes.appendRow(mensagens.rowValues(r));
        }
        // Passed on only when something is pending and a callback is set.
        if (pendentes.recordCount() > 0 && aberturas().mensagensDoDia) aberturas().mensagensDoDia(pendentes);

        db::RecordSet atualizacoes;
        conexao.queryInto(atualizacoes, QStringLiteral("select * from PRODUTOS_ATUALIZADOS_ESTOQUE(:DATAI,:DATAF)"),
                          {{QStringLiteral("DATAI"), hoje.addDays(-10)}, {QStringLiteral("DATAF"), hoje}});
        if (atualizacoes.recordCount() > 0 && aberturas().ultimasAtualizacoes) {
            // Sorted by DATA2 before being handed over, and only when there are rows.
            atualizacoes.setIndexFieldNames(QStringLiteral("DATA2"));
            aberturas().ultimasAtualizacoes(atualizacoes);
        }

        db::RecordSet agenda;
        conexao.queryInto(agenda, QStringLiteral("select * from PROC_AGENDA_HOJE(:PARAM,:datai,:dataf)"),
                          {{QStringLiteral("PARAM"), session_.usuario}, {QStringLiteral("datai"), hoje},
                           {QStringLiteral("dataf"), hoje}});
        // The agenda labels show only when there is at least one appointment today.
        for (QWidget* w : agenda_) w->setVisible(agenda.recordCount() > 0);
        lbQtdCompromissos_->setText(QString::number(agenda.recordCount()));
        lbUsuarioAgenda_->setText(session_.usuario);

        // The IP is filled in before the session is published and before the status line that
        // shows it.
        if (session_.IP_LOCAL.isEmpty()) session_.IP_LOCAL = enderecoIpLocal();
        Session::definirAtual(session_);
        status_->showMessage(textoStatus(session_, hoje));
        relogio_->setText(clock::now().time().toString(QStringLiteral("hh:mm:ss")));
        // The clock is set at once, so it does not stay blank for the first second.
        timer_->start(1000);
        return true;
    } catch (const std::exception&) {
        ui::messages().error(this, QStringLiteral("Erro ao finalizar conexão!!"));
        encerrar_();
        return false;
    }
}

void TForm_Principal::mostrarIndicadorFrase(bool ativo) {
    lbPassword_->setVisible(ativo);
    imgPassword_->setVisible(ativo);
}

// Refused when the session denies right 3; allowed otherwise.
void TForm_Principal::SpClienteClick() {
    if (session_.nega(3)) {
        ui::messages().info(this, ui::acessoNaoAutorizado(session_.usuario));
        return;
    }
    if (aberturas().cadastroClientes) aberturas().cadastroClientes(this);
}

void TForm_Principal::SpPedidoClick() {
    // Needs right 44 granted; without it the user is told and nothing opens.
    if (!session_.permite(44)) {
        ui::messages().info(this, ui::acessoNaoAutorizado(session_.usuario));
        return;
    }
    if (aberturas().balcao) aberturas().balcao(this);
}

void TForm_Principal::ServicosClick() {
    // Refused when the session denies right 46.
    if (session_.nega(46)) {
        ui::messages().info(this, ui::acessoNaoAutorizado(session_.usuario));
        return;
    }
    if (aberturas().servicos) aberturas().servicos(this);
}

void TForm_Principal::SpNotaFiscalClick() {
    // Needs right 61, the same check F4 goes through.
    if (!session_.permite(61)) {
        ui::messages().info(this, ui::acessoNaoAutorizado(session_.usuario));
        return;
    }
    if (aberturas().notasSaida) aberturas().notasSaida(this);
}

void TForm_Principal::WhatsAppClick() {
    const QString url = enderecoWeb(watsapp_);
    if (url.isEmpty()) return;
    // A set abrirEndereco callback takes precedence; otherwise the desktop's default handler opens
    // the address.
    if (aberturas().abrirEndereco) aberturas().abrirEndereco(url);
    else QDesktopServices::openUrl(QUrl(url));
}

void TForm_Principal::CorTelaClick() {
    const QColor atual = painelBotoes_->palette().color(QPalette::Window);
    const QColor cor = QColorDialog::getColor(atual, this, QStringLiteral("Cor tela "));
    // A cancelled dialog gives an invalid colour, which changes nothing.
    if (!cor.isValid()) return;
    pintarPainel(cor);
    // Saved packed as numeroDeCor builds it, the form Mostrar reads back through corDeNumero.
    settings::write(settings::kCorTela, QString::number(numeroDeCor(cor)));
}

// Clears Pass_word and the failure count W, then repeats the phrase dialog. It stops when the
// phrase is confirmed, when Pass_word is "S" after a failure, or when the sixth failure blocks the
// user and ends the program.
void TForm_Principal::SpPasswordClick() {
    session_.Pass_word.clear();
    session_.W = 0;
    for (;;) {
        {
            // The dialog lives in its own block, so it is destroyed before its result is read from
            // session_.
            TForm_Frase dialogo(session_, this);
            dialogo.exec();
        }
        if (session_.fraseConfirmada()) {
            mostrarIndicadorFrase(true);
            Session::definirAtual(session_);
            return;
        }
        mostrarIndicadorFrase(false);
        // Each failure is published too, so the current session shows the phrase as inactive.
        Session::definirAtual(session_);
        ++session_.W;
        // W counts failures from 0: the sixth failure brings it to 6, and access is blocked
        // through ATUALIZA_ACESSO.
        if (session_.W >= 6) {
            try {
                dm_.conexao().call(QStringLiteral("ATUALIZA_ACESSO"), {{QStringLiteral("USUARIO"), session_.usuario}});
            } catch (const db::DbError& e) {
                // The program still ends, but nobody may believe the block was recorded when it was not.
                ui::messages().error(this, e.message());
            }
            // The user is told, and the program ends whether or not the block was recorded.
            ui::messages().info(this, QStringLiteral("Numero de Tentativas esgotado!Seu Acesso foi Bloqueado..."));
            encerrar_();
            return;
        }
        // "S" after a failure leaves without blocking and with the indicator off.
        if (session_.Pass_word == QLatin1String("S")) return;
    }
}

void TForm_Principal::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window and is not passed on to QDialog.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace orvia::app
