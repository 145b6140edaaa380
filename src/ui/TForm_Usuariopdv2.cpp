/*
 * Asks for a release by a supervisor. The supervisor gives a user name and a numeric password, or
 * in badge mode a badge number read into the motivo field; both are looked up in the database. For
 * the counter (Balcao), the dialog also inserts a pending request that a manager can approve from
 * elsewhere, and it polls for that approval. After the first show, three timers drive it: the
 * approval poll, an automatic check once four password characters are typed, and clearing badge
 * digits typed by hand. verificando_, recusado_ and resultado_.liberado stop these paths from
 * overlapping or repeating. Every success goes through liberarPara, which accepts the dialog. done
 * then stops the timers and closes the request.
 */
#include "TForm_Usuariopdv2.h"

#include "core/Credentials.h"
#include "core/Decimal.h"
#include "db/DataModule.h"
#include "ui/Fields.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"

#include <QClipboard>
#include <QFormLayout>
#include <QPalette>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace orvia::ui {

namespace {

const QString kNome = QStringLiteral("TForm_Usuariopdv2");
const QString kErroConsulta = QStringLiteral("Erro ao tentar exibir o formulário de Log!!");
const QString kNaoConferem = QStringLiteral("Usuário e Senha nao conferem!.");

// Timer periods shared by every new dialog. The constructor copies them once, so definirIntervalos
// affects only screens built afterwards.
TForm_Usuariopdv2::Intervalos& intervalosAtuais() {
    static TForm_Usuariopdv2::Intervalos i;
    return i;
}

// Draws the key picture in code on a transparent 64×64 pixmap: a ring, a diagonal shaft and two
// teeth.
QPixmap desenharChave() {
    QPixmap pix(64, 64);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 6));
    p.drawEllipse(QRectF(6, 6, 24, 24));
    p.drawLine(QPointF(27, 27), QPointF(56, 56));
    p.drawLine(QPointF(46, 46), QPointF(54, 38));
    p.drawLine(QPointF(52, 52), QPointF(60, 44));
    return pix;
}

// Money compared as the screens show it: to the cent.
qint64 centavos(const Decimal& d) { return d.rescaled(2).units(); }

// A text parameter cut to the width of its column, so a long name never fails the request.
QString ate(const QString& texto, int largura) { return texto.trimmed().left(largura); }

}  // namespace

void TForm_Usuariopdv2::definirIntervalos(const Intervalos& intervalos) { intervalosAtuais() = intervalos; }

TForm_Usuariopdv2::Intervalos TForm_Usuariopdv2::intervalos() { return intervalosAtuais(); }

TForm_Usuariopdv2::TForm_Usuariopdv2(const PedidoLiberacao& pedido, QWidget* parent)
    : QDialog(parent), pedido_(pedido) {
    setObjectName(kNome);
    setWindowTitle(QStringLiteral("Entre com Usuário e número da conta"));
    // pedido.cracha asks for badge mode, but it is honoured only for ConferenciaPedido and
    // Grafico. For every other requester the field shows the read-only reason.
    modoCracha_ = pedido.cracha &&
                  (pedido.quem == Solicitante::ConferenciaPedido || pedido.quem == Solicitante::Grafico);

    imagem_ = new QLabel(this);
    imagem_->setObjectName(QStringLiteral("Imagem"));
    imagem_->setPixmap(desenharChave());
    imagem_->setCursor(Qt::PointingHandCursor);
    // The event filter turns a mouse release on the picture into Verificar, so the picture works
    // as a button.
    imagem_->installEventFilter(this);

    usuario_ = new QLineEdit(this);
    usuario_->setObjectName(QStringLiteral("E_Usuario"));
    usuario_->setMaxLength(20);
    forcarMaiusculas(usuario_);

    senha_ = new QLineEdit(this);
    senha_->setObjectName(QStringLiteral("E_Senha"));
    senha_->setEchoMode(QLineEdit::Password);
    senha_->setMaxLength(15);

    motivo_ = new QLineEdit(this);
    motivo_->setObjectName(QStringLiteral("E_Motivo"));
    if (modoCracha_) {
        // The field reads a badge: nothing may be copied out of it or pasted into it.
        motivo_->setContextMenuPolicy(Qt::NoContextMenu);
        // With the context menu off, the event filter removes the remaining ways to copy or paste:
        // Ctrl+C and Ctrl+V.
        motivo_->installEventFilter(this);
    } else {
        motivo_->setText(pedido.motivo);
        motivo_->setReadOnly(true);
        motivo_->setCursorPosition(0);
        // The reason is the whole point of the prompt: the field is as wide as its text (up to what a 1024x768
        // screen holds beside the key picture), and read-only looks read-only.
        const QMargins m = motivo_->textMargins();
        // Example: a reason 500 pixels wide with margins of 2 and 2 gives 520, inside the 200..760
        // clamp. A 900-pixel reason is held at 760, and the tool tip shows it whole.
        const int largura = motivo_->fontMetrics().horizontalAdvance(pedido.motivo) + m.left() + m.right() + 16;
        motivo_->setMinimumWidth(std::min(std::max(largura, 200), 760));
        motivo_->setToolTip(pedido.motivo);
        QPalette p = motivo_->palette();
        // The Base colour set to the Window colour makes the read-only field look like the
        // dialog's background.
        p.setColor(QPalette::Base, p.color(QPalette::Window));
        motivo_->setPalette(p);
    }

    sair_ = new QPushButton(QStringLiteral("Sair F1"), this);
    sair_->setObjectName(QStringLiteral("SpSair"));
    // With NoFocus, Sair stays out of the tab order, so the order remains user, password, motivo.
    sair_->setFocusPolicy(Qt::NoFocus);
    // Enter belongs to the fields: it must never press "Sair".
    sair_->setAutoDefault(false);
    sair_->setDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Usuário"), usuario_);
    form->addRow(QStringLiteral("Senha"), senha_);
    form->addRow(QStringLiteral("Motivo do Bloqueio"), motivo_);
    auto* topo = new QHBoxLayout;
    topo->addWidget(imagem_, 0, Qt::AlignTop);
    topo->addLayout(form, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(sair_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addLayout(botoes);
    setTabOrder(usuario_, senha_);
    setTabOrder(senha_, motivo_);

    // Enter in the user field moves to the password. Enter in the password runs Verificar. Enter
    // in motivo runs LerCracha, which does nothing outside badge mode.
    connect(usuario_, &QLineEdit::returnPressed, senha_, [this] { senha_->setFocus(); });
    connect(senha_, &QLineEdit::returnPressed, this, &TForm_Usuariopdv2::Verificar);
    connect(motivo_, &QLineEdit::returnPressed, this, &TForm_Usuariopdv2::LerCracha);
    connect(sair_, &QPushButton::clicked, this, &QDialog::reject);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, &QDialog::reject);

    // After a refusal, any edit of the user or the password clears recusado_, so the timer tries
    // the new pair. An unchanged refused pair is never retried automatically.
    const auto novoPar = [this] { recusado_ = false; };
    connect(usuario_, &QLineEdit::textChanged, this, novoPar);
    connect(senha_, &QLineEdit::textChanged, this, novoPar);
    // Emptying the badge field restarts the count toward clearing a hand-typed badge.
    connect(motivo_, &QLineEdit::textChanged, this, [this](const QString& texto) {
        if (texto.isEmpty()) ticksCracha_ = 0;
    });

    // The periods are read once here. The timers themselves start only in showEvent.
    const Intervalos i = intervalos();
    consulta_ = new QTimer(this);
    consulta_->setInterval(i.consulta);
    connect(consulta_, &QTimer::timeout, this, &TForm_Usuariopdv2::ConsultarAprovacao);
    conferencia_ = new QTimer(this);
    conferencia_->setInterval(i.conferencia);
    connect(conferencia_, &QTimer::timeout, this, &TForm_Usuariopdv2::ConferirDigitado);
    cracha_ = new QTimer(this);
    cracha_->setInterval(i.cracha);
    connect(cracha_, &QTimer::timeout, this, &TForm_Usuariopdv2::LimparCrachaIncompleto);

    if (modoCracha_ || pedido.focoNoMotivo)
        motivo_->setFocus();
    else
        usuario_->setFocus();
}

// When the screen is already open, this returns a default Liberacao, not released. If building or
// running the dialog throws, kErroConsulta is shown.
Liberacao TForm_Usuariopdv2::liberar(const PedidoLiberacao& pedido, QWidget* parent) {
    Liberacao resultado;
    ScreenHost::instance().open(
        kNome, [&] { return new TForm_Usuariopdv2(pedido, parent); }, kErroConsulta,
        [&](QDialog* d) { resultado = static_cast<TForm_Usuariopdv2*>(d)->resultado(); });
    return resultado;
}

void TForm_Usuariopdv2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent can run again after a hide and show. mostrado_ makes sure the request is inserted
    // and the timers started only once.
    if (mostrado_) return;
    mostrado_ = true;
    if (pedido_.quem == Solicitante::Balcao) {
        registrarPedido();
        // The poll starts only when the request was inserted, since there is nothing to look up
        // otherwise.
        if (pedidoAberto_) consulta_->start();
    }
    conferencia_->start();
    if (modoCracha_) cracha_->start();
}

void TForm_Usuariopdv2::done(int r) {
    // done runs for accept and reject alike, including liberarPara's accept. So every way out
    // stops the timers and closes the request.
    consulta_->stop();
    conferencia_->stop();
    cracha_->stop();
    encerrarPedido();
    QDialog::done(r);
}

void TForm_Usuariopdv2::registrarPedido() {
    try {
        // Texts are cut to their column widths by ate. The request is inserted with STATUS 'N';
        // encerrarPedido later sets it to 'S'.
        db::TDM::instance().conexao().call(
            QStringLiteral("INSERE_SENHA_GERENTEU"),
            {{QStringLiteral("VENDEDOR"), ate(pedido_.vendedor, 20)},
             {QStringLiteral("VALOR"), pedido_.valor},
             {QStringLiteral("CPF_CNPJ"), ate(pedido_.cpfCnpj, 18)},
             {QStringLiteral("NOME"), ate(pedido_.nome, 60)},
             {QStringLiteral("STATUS"), QStringLiteral("N")},
             {QStringLiteral("MSG_MOTIVO"), ate(pedido_.motivo, 100)},
             {QStringLiteral("ID_SENHA"), ate(pedido_.idSenha, 20)}});
        pedidoAberto_ = true;
    } catch (const std::exception&) {
        // Without a request no manager can answer from afar; the typed release still works.
        pedidoAberto_ = false;
    }
}

void TForm_Usuariopdv2::encerrarPedido() {
    if (pedido_.quem != Solicitante::Balcao || !pedidoAberto_) return;
    // The flag is cleared before the call, so a failed close is not retried and a second done does
    // not close twice.
    pedidoAberto_ = false;
    try {
        db::TDM::instance().conexao().call(QStringLiteral("ALTERA_SENHA_GERENTEU"),
                                           {{QStringLiteral("VENDEDOR"), ate(pedido_.vendedor, 20)},
                                            {QStringLiteral("STATUS"), QStringLiteral("S")},
                                            {QStringLiteral("ID_SENHA"), ate(pedido_.idSenha, 20)}});
    } catch (const std::exception&) {
        // A request left open only lists as pending on the manager's side; approving it releases nothing.
    }
}

void TForm_Usuariopdv2::ConsultarAprovacao() {
    // Polling pauses while a typed check is running and stops once released, so two paths never
    // release together.
    if (pedido_.quem != Solicitante::Balcao || !pedidoAberto_ || verificando_ || resultado_.liberado) return;
    try {
        auto& con = db::TDM::instance().conexao();
        const db::RecordSet linhas = con.query(
            QStringLiteral("select * from PESQ_SENHA_GERENTEU(:PARAM,:PARAM2,:VALOR1,:CPF_CNPJ1,:ID_SENHA1)"),
            {{QStringLiteral("PARAM"), ate(pedido_.vendedor, 20)},
             {QStringLiteral("PARAM2"), QStringLiteral("N")},
             {QStringLiteral("VALOR1"), pedido_.valor},
             {QStringLiteral("CPF_CNPJ1"), ate(pedido_.cpfCnpj, 18)},
             {QStringLiteral("ID_SENHA1"), ate(pedido_.idSenha, 20)}});
        // Example: a request of 150.50 and a row VALOR read as 150.5000 both come to 15050 cents
        // and match.
        const qint64 esperado = centavos(pedido_.valor);
        for (int r = 0; r < linhas.recordCount(); ++r) {
            // The row must be this very sale, approved; who approved is checked again here.
            if (linhas.value(r, QStringLiteral("APROVADO")).toString().trimmed() != QLatin1String("S")) continue;
            if (linhas.value(r, QStringLiteral("CPF_CNPJ")).toString().trimmed() != pedido_.cpfCnpj.trimmed()) continue;
            if (centavos(linhas.value(r, QStringLiteral("VALOR")).toDecimal(4)) != esperado) continue;
            const QString gerente = linhas.value(r, QStringLiteral("USER_GERENTE")).toString().trimmed();
            if (gerente.isEmpty()) continue;
            // The approver must still hold A150 = 'S' in ACESSO when the poll runs. A row approved
            // by anyone without it is skipped, and the next row is tried.
            const db::Row acesso = con.queryRow(QStringLiteral("select A150 from ACESSO where USUARIO = :U"),
                                                {{QStringLiteral("U"), gerente}});
            if (acesso.isEmpty() || acesso.value(QStringLiteral("A150")).toString().trimmed() != QLatin1String("S"))
                continue;
            // The poll stops first, and the approver's name is shown read-only in the user field
            // before the dialog closes.
            consulta_->stop();
            usuario_->setText(gerente);
            usuario_->setReadOnly(true);
            liberarPara(gerente);
            return;
        }
    } catch (const std::exception&) {
        // A lost poll is tried again at the next period.
    }
}

void TForm_Usuariopdv2::ConferirDigitado() {
    if (verificando_ || recusado_ || resultado_.liberado) return;
    // The automatic check runs only when a user is given and the password is exactly four
    // characters long.
    if (usuario_->text().trimmed().isEmpty() || senha_->text().size() != 4) return;
    verificar(true);
}

void TForm_Usuariopdv2::Verificar() {
    if (verificando_ || resultado_.liberado) return;
    verificar(false);
}

void TForm_Usuariopdv2::verificar(bool automatico) {
    verificando_ = true;
    // The guard resets verificando_ on every return path, including the early ones and the catch.
    struct Fim {
        bool& flag;
        ~Fim() { flag = false; }
    } fim{verificando_};

    const QString usuario = usuario_->text().trimmed().toUpper();
    if (usuario.isEmpty()) {
        messages().info(this, QStringLiteral("Entre com nome de Usuário."));
        usuario_->setFocus();
        return;
    }
    if (senha_->text().isEmpty()) {
        messages().info(this, QStringLiteral("Digite a senha."));
        senha_->setFocus();
        return;
    }
    db::Row acesso;
    try {
        // A password that passwordCode cannot turn into a code is thrown into the same catch. It
        // gets the same error box as a failed query, and the pair is refused.
        const auto codigo = credentials::passwordCode(senha_->text());
        if (!codigo) throw std::invalid_argument("senha não numérica");
        // Only who it is and the one right that matters here: nothing of the password comes back.
        acesso = db::TDM::instance().conexao().queryRow(
            QStringLiteral("select USUARIO, A150 from PROC_ACESSO3(:param,:param2)"),
            {{QStringLiteral("param"), usuario}, {QStringLiteral("param2"), *codigo}});
    } catch (const std::exception&) {
        recusado_ = true;
        messages().error(this, kErroConsulta);
        // An automatic check clears the password so the next four characters make a fresh try. A
        // manual Verificar keeps what was typed.
        if (automatico) senha_->clear();
        return;
    }
    if (acesso.isEmpty()) {
        // Set before the message: the timer must not try the same pair again while the box is up or after it.
        recusado_ = true;
        messages().info(this, kNaoConferem);
        if (automatico) senha_->clear();
        usuario_->setFocus();
        return;
    }
    // A150 is required only for counter requests. For other requesters, any valid user and
    // password releases.
    if (pedido_.quem == Solicitante::Balcao &&
        acesso.value(QStringLiteral("A150")).toString().trimmed() != QLatin1String("S")) {
        recusado_ = true;
        messages().info(this, QStringLiteral("Usuário não autorizado para liberar senha!!"));
        usuario_->setFocus();
        return;
    }
    liberarPara(usuario);
}

void TForm_Usuariopdv2::LerCracha() {
    if (!modoCracha_ || verificando_ || resultado_.liberado) return;
    QString codigo = motivo_->text().trimmed();
    if (codigo.isEmpty()) return;
    while (codigo.startsWith(QLatin1Char('0'))) codigo.remove(0, 1);
    verificando_ = true;
    struct Fim {
        bool& flag;
        ~Fim() { flag = false; }
    } fim{verificando_};
    db::Row achado;
    try {
        achado = db::TDM::instance().conexao().queryRow(QStringLiteral("select USUARIO from PROC_ACESSO4_C(:PARAM)"),
                                                        {{QStringLiteral("PARAM"), codigo}});
    } catch (const std::exception&) {
        // The field is cleared on failure so the next badge read starts empty.
        motivo_->clear();
        messages().error(this, kErroConsulta);
        return;
    }
    if (achado.isEmpty()) {
        motivo_->clear();
        messages().info(this, kNaoConferem);
        return;
    }
    liberarPara(achado.value(QStringLiteral("USUARIO")).toString().trimmed());
}

void TForm_Usuariopdv2::LimparCrachaIncompleto() {
    if (!modoCracha_) return;
    const QString texto = motivo_->text();
    if (texto.isEmpty()) {
        ticksCracha_ = 0;
        return;
    }
    // A reader types the whole number at once; a few digits left standing were typed by hand.
    if (++ticksCracha_ >= kTicksCracha && texto.size() < 8) motivo_->clear();
}

void TForm_Usuariopdv2::liberarPara(const QString& usuario) {
    resultado_.liberado = true;
    resultado_.usuario = usuario;
    // accept goes through done, which stops the timers and closes any open request.
    accept();
}

bool TForm_Usuariopdv2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == imagem_ && event->type() == QEvent::MouseButtonRelease) {
        Verificar();
        // Returning true consumes the release, so the label does nothing else with it.
        return true;
    }
    if (watched == motivo_ && modoCracha_ &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* tecla = static_cast<QKeyEvent*>(event);
        const bool ctrl = tecla->modifiers().testFlag(Qt::ControlModifier);
        if (ctrl && (tecla->key() == Qt::Key_C || tecla->key() == Qt::Key_V)) {
            // Only the real key press overwrites the clipboard with a fixed text; the override
            // event is just accepted.
            if (event->type() == QEvent::KeyPress) QGuiApplication::clipboard()->setText(QStringLiteral("\\"));
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace orvia::ui
