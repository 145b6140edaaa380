/*
 * Implements an e-mail composer dialog and its SMTP settings dialog, which both work on one EMAIL
 * record set held by the composer. The composer loads that record set on its first show. Enviar
 * then reads the current row, decrypts the stored password with this station's key, and passes
 * server data, recipients, subject, body and attachment paths to enviarEmail. TForm_ConfigSmtp
 * shows and edits the same row through the composer's connection and record set. Its boxes stay
 * read-only until Inserir or Alterar, and Salvar writes the row and reloads it. Tests can replace
 * the file picker and the send timeouts through static accessors.
 */
#include "messaging/TForm_Email.h"

#include "db/Connection.h"
#include "db/DataModule.h"
#include "db/EmailSecret.h"
#include "messaging/ConfigLinks.h"
#include "messaging/EnvioEmail.h"
#include "messaging/SenhaSmtp.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"

#include <QApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvia::messaging {

namespace {

// Column names of the four plain settings, in the order the settings dialog builds its boxes.
// campo, paraTela and Salvar index ordem_ by position in this list, so the label and width arrays
// in the constructor must keep this same order.
const QStringList kCampos = {QStringLiteral("EM_IDMESSAGE_NAME"), QStringLiteral("EM_MESSAGE_ADDRESS"),
                             QStringLiteral("EM_HOST_SMTP"), QStringLiteral("EM_USERNAME")};

}  // namespace

std::function<QString(QWidget*)>& TForm_Email::escolherArquivo() {
    // Function-local static, built on first use. A test that assigns another callable changes the
    // picker for every later Anexar in the process.
    static std::function<QString(QWidget*)> f = [](QWidget* pai) {
        return QFileDialog::getOpenFileName(pai, QStringLiteral("Anexar arquivo"));
    };
    return f;
}

// One Esperas is shared by every composer. Enviar reads it at send time, so a change made before
// sending takes effect even on an already open dialog.
TForm_Email::Esperas& TForm_Email::esperas() {
    static Esperas e;
    return e;
}

QString TForm_Email::textoInicial() {
    // Leaves 19 blank lines above the signature block for the message; the text is rebuilt on each
    // call.
    return QString(19, QLatin1Char('\n')) +
           QStringLiteral("--\nEnviado pelo sistema de balcão Orvia\nAutopeças: orçamentos, pedidos e estoque\n"
                          "Por favor, responda para o endereço do remetente.");
}

// Builds the widgets only; the EMAIL row is not read until the first show.
TForm_Email::TForm_Email(db::Connection& conexao, QWidget* parent) : QDialog(parent), conexao_(conexao) {
    setObjectName(QStringLiteral("TForm_Email"));
    setWindowTitle(QStringLiteral("Email"));
    auto* menu = new QMenuBar(this);
    QMenu* arquivo = menu->addMenu(QStringLiteral("Arquivo"));
    connect(arquivo->addAction(QStringLiteral("Sair")), &QAction::triggered, this, &QDialog::close);
    connect(menu->addAction(QStringLiteral("Configurações")), &QAction::triggered, this, &TForm_Email::Configuracoes);

    para_ = new QLineEdit(this);
    para_->setObjectName(QStringLiteral("E_Para"));
    // Subject starts as "Cotação " with a trailing space, so typing continues after the word.
    assunto_ = new QLineEdit(QStringLiteral("Cotação "), this);
    assunto_->setObjectName(QStringLiteral("E_Assunto"));
    anexos_ = new QListWidget(this);
    anexos_->setObjectName(QStringLiteral("ListaAnexos"));
    anexos_->setMaximumHeight(80);
    // Stays hidden until the first file is attached, and Anexar is what shows it.
    anexos_->hide();
    texto_ = new QPlainTextEdit(textoInicial(), this);
    texto_->setObjectName(QStringLiteral("Memo"));
    auto* anexar = new QPushButton(QStringLiteral("Anexar"), this);
    anexar->setObjectName(QStringLiteral("SpAnexar"));
    enviar_ = new QPushButton(QStringLiteral("Enviar"), this);
    enviar_->setObjectName(QStringLiteral("SpEnviar"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Para"), para_);
    form->addRow(QStringLiteral("Assunto"), assunto_);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(anexar);
    botoes->addStretch();
    botoes->addWidget(enviar_);
    auto* l = new QVBoxLayout(this);
    l->setMenuBar(menu);
    l->addLayout(form);
    l->addWidget(anexos_);
    l->addWidget(texto_, 1);
    l->addLayout(botoes);
    connect(anexar, &QPushButton::clicked, this, &TForm_Email::Anexar);
    connect(enviar_, &QPushButton::clicked, this, [this] { Enviar(); });
    // Enter in a box moves on or does what that box does; it never clicks a button.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    resize(680, 560);
}

// Loading waits for the first show, not the constructor. mostrado_ stops later shows from
// reloading the server row or moving focus out of what was typed.
void TForm_Email::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (mostrado_) return;
    mostrado_ = true;
    texto_->setFocus();
    ui::protegido(this, [this] { CarregarServidor(); });
}

// Replaces servidor_ with every EMAIL row ordered by ID and moves to the first row. Sending and
// the settings dialog use only that current row, so with several rows the lowest ID is the one in
// use.
void TForm_Email::CarregarServidor() {
    conexao_.queryInto(servidor_, QStringLiteral("select EM_IDMESSAGE_NAME, EM_MESSAGE_ADDRESS, EM_HOST_SMTP, EM_PASSWORD, "
                                                 "EM_USERNAME, ID from EMAIL order by ID"));
    servidor_.first();
}

// An empty path means the dialog was cancelled, so nothing is added. Paths are not checked for
// duplicates: picking the same file twice lists it twice.
void TForm_Email::Anexar() {
    const QString arquivo = escolherArquivo()(this);
    if (arquivo.isEmpty()) return;
    anexos_->show();
    anexos_->addItem(arquivo);
}

// Checks run in this order: recipient, server row, password decryption, then the send itself. Each
// failure shows a message and returns false without clearing the form.
bool TForm_Email::Enviar() {
    const auto para = enderecosDe(para_->text());
    // An empty optional means no address could be taken from the "Para" text, so the user is sent
    // back to that box.
    if (!para) {
        ui::messages().info(this, QStringLiteral("Entre com o email do destinatário!"));
        para_->setFocus();
        return false;
    }
    if (servidor_.isEmpty()) {
        ui::messages().error(this, QStringLiteral("Erro ao enviar email: ") +
                                       QStringLiteral("servidor de email não configurado (Configurações)"));
        return false;
    }
    ServidorSmtp s;
    s.nome = servidor_.fieldValue(QStringLiteral("EM_IDMESSAGE_NAME")).toString();
    s.endereco = servidor_.fieldValue(QStringLiteral("EM_MESSAGE_ADDRESS")).toString();
    s.host = servidor_.fieldValue(QStringLiteral("EM_HOST_SMTP")).toString();
    s.usuario = servidor_.fieldValue(QStringLiteral("EM_USERNAME")).toString();
    const QString cifrada = servidor_.fieldValue(QStringLiteral("EM_PASSWORD")).toString();
    // The password is stored encrypted. If it cannot be decrypted with this station's key, the
    // send stops before any connection is made.
    const auto senha = decifrarSenha(cifrada, db::emailKeySecret());
    if (!senha) {
        ui::messages().error(this, QStringLiteral("Erro ao enviar email: ") +
                                       QStringLiteral("a senha gravada não se abre com a chave desta estação "
                                                      "(orvia-db guardar-chave-email)"));
        return false;
    }
    s.senha = *senha;
    // The CA file path is read from the kCaSmtp setting and trimmed of surrounding spaces.
    s.arquivoCa = settings::readOrCreate(kCaSmtp).trimmed();
    // Read here rather than cached, so timeouts set by a test apply to this send.
    s.esperaConexaoMs = esperas().conexao;
    s.esperaTotalMs = esperas().total;
    MensagemEmail m;
    m.para = *para;
    m.assunto = assunto_->text();
    m.texto = texto_->toPlainText();
    // Attachments are passed as the paths listed, in list order.
    for (int i = 0; i < anexos_->count(); ++i) m.anexos.append(anexos_->item(i)->text());

    // enviarEmail blocks until it returns, so a wait cursor is shown meanwhile. The cursor is
    // restored before any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto falha = enviarEmail(s, m);
    QApplication::restoreOverrideCursor();
    // Overwrites the characters of the plaintext password held in s once the send has returned,
    // whether it failed or not.
    s.senha.fill(QLatin1Char('\0'));
    if (falha) {
        // What was typed and attached stays for another try.
        ui::messages().error(this, QStringLiteral("Erro ao enviar email: ") + *falha);
        return false;
    }
    ui::messages().info(this, QStringLiteral("Email enviado!"));
    return true;
}

// Opens the settings dialog through ScreenHost under its object name, with this composer as both
// its data owner and its Qt parent.
void TForm_Email::Configuracoes() {
    ui::ScreenHost::instance().open(
        QStringLiteral("TForm_ConfigSmtp"), [this]() -> QDialog* { return new TForm_ConfigSmtp(*this, this); },
        QStringLiteral("Erro ao tentar enviar email!"));
}

// Each composer is built on the shared TDM connection.
void TForm_Email::abrir(QWidget* parent) {
    ui::ScreenHost::instance().open(
        QStringLiteral("TForm_Email"),
        [parent]() -> QDialog* { return new TForm_Email(db::TDM::instance().conexao(), parent); },
        QStringLiteral("Erro ao tentar exibir Email!!"));
}

// ---- "Configuração SMTP" ----------------------------------------------------------------------

TForm_ConfigSmtp::TForm_ConfigSmtp(TForm_Email& composer, QWidget* parent) : QDialog(parent), composer_(composer) {
    // The four plain boxes come from kCampos, then the password box is added. All stay read-only
    // until Inserir or Alterar. ordem_ keeps them in this order for Enter navigation and for
    // building the save parameters.
    setObjectName(QStringLiteral("TForm_ConfigSmtp"));
    setWindowTitle(QStringLiteral("Configuração SMTP"));
    auto* form = new QFormLayout;
    const QStringList rotulos = {QStringLiteral("Nome:"), QStringLiteral("Email"), QStringLiteral("SMTP"),
                                 QStringLiteral("Usuario")};
    // Maximum lengths, in kCampos order: name 50, address 100, host 100, user 50.
    const int larguras[] = {50, 100, 100, 50};
    for (int i = 0; i < kCampos.size(); ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("DBE_") + kCampos[i]);
        e->setMaxLength(larguras[i]);
        e->setReadOnly(true);
        form->addRow(rotulos[i], e);
        ordem_.append(e);
    }
    senha_ = new QLineEdit(this);
    senha_->setObjectName(QStringLiteral("DBE_EM_PASSWORD"));
    senha_->setEchoMode(QLineEdit::Password);
    // The password box is never filled from the database. A blank entry on Alterar keeps the
    // stored password, and a blank entry on Inserir stores a null password.
    senha_->setPlaceholderText(QStringLiteral("(vazio mantém a senha gravada)"));
    senha_->setReadOnly(true);
    form->addRow(QStringLiteral("Senha:"), senha_);
    ordem_.append(senha_);
    // The filter in eventFilter makes Enter move from box to box instead of reaching the dialog.
    for (QLineEdit* e : ordem_) e->installEventFilter(this);
    inserir_ = new QPushButton(QStringLiteral("Inserir "), this);
    alterar_ = new QPushButton(QStringLiteral("Alterar "), this);
    salvar_ = new QPushButton(QStringLiteral("Salvar "), this);
    auto* sair = new QPushButton(QStringLiteral("Sair"), this);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {inserir_, alterar_, salvar_, sair}) {
        // Buttons take no focus, so Tab and Enter stay among the boxes.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addLayout(botoes);
    connect(inserir_, &QPushButton::clicked, this, &TForm_ConfigSmtp::Inserir);
    connect(alterar_, &QPushButton::clicked, this, &TForm_ConfigSmtp::Alterar);
    connect(salvar_, &QPushButton::clicked, this, [this] { Salvar(); });
    connect(sair, &QPushButton::clicked, this, &QDialog::close);
    // Salvar is only enabled after Inserir or Alterar has opened the boxes.
    salvar_->setEnabled(false);
    // Reloads the composer's record set so this dialog shows the row as it is now, even if it
    // changed since the composer opened.
    ui::protegido(this, [this] { composer_.CarregarServidor(); });
    paraTela();
}

// Returns null for any name outside kCampos, including EM_PASSWORD; the password box is reached
// through E_Senha.
QLineEdit* TForm_ConfigSmtp::campo(const QString& nome) const {
    const int i = kCampos.indexOf(nome);
    return i < 0 ? nullptr : ordem_[i];
}

void TForm_ConfigSmtp::paraTela() {
    const db::RecordSet& rs = composer_.servidor();
    // When no EMAIL row exists, every plain box is blanked instead of reading a field.
    for (int i = 0; i < kCampos.size(); ++i) ordem_[i]->setText(rs.isEmpty() ? QString() : rs.fieldValue(kCampos[i]).toString());
    senha_->clear();  // never shown, not even masked
}

// Enter in box i focuses box i+1. For example, Enter in "SMTP" (index 2) moves to "Usuario" (index
// 3). In the last box, the password, the key is swallowed and nothing happens, so Enter never
// saves.
bool TForm_ConfigSmtp::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int i = ordem_.indexOf(qobject_cast<QLineEdit*>(o));
        // i is -1 for objects outside ordem_, and their keys go on to the default handling.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && i >= 0) {
            if (i + 1 < ordem_.size()) ordem_[i + 1]->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Clears every box, the password included, and opens them for typing. inserindo_ makes the next
// Salvar insert a new row instead of updating one.
void TForm_ConfigSmtp::Inserir() {
    ui::protegido(this, QStringLiteral("Erro na inserção."), [this] {
        inserindo_ = true;
        inserir_->setEnabled(false);
        alterar_->setEnabled(false);
        salvar_->setEnabled(true);
        for (QLineEdit* e : ordem_) {
            e->clear();
            e->setReadOnly(false);
        }
        ordem_.first()->setFocus();
    });
}

// Keeps the shown values for editing and leaves the password box blank. inserindo_ false makes
// Salvar update the current row by ID.
void TForm_ConfigSmtp::Alterar() {
    ui::protegido(this, QStringLiteral("Erro na Alteração."), [this] {
        // With no stored row there is nothing to update, so the user is pointed to Inserir and the
        // buttons stay as they were.
        if (composer_.servidor().isEmpty()) throw std::runtime_error("Nenhum servidor gravado: use Inserir.");
        inserindo_ = false;
        inserir_->setEnabled(false);
        alterar_->setEnabled(false);
        salvar_->setEnabled(true);
        for (QLineEdit* e : ordem_) e->setReadOnly(false);
        ordem_.first()->setFocus();
    });
}

// Builds parameters from the boxes, encrypts a newly typed password, then inserts or updates
// inside a transaction. On success it reloads the row and returns the dialog to read-only view
// mode.
bool TForm_ConfigSmtp::Salvar() {
    const bool ok = ui::protegido(this, QStringLiteral("Erro na Gravação."), [this] {
        db::Connection& c = composer_.conexao();
        db::Params p;
        // Plain values are trimmed. The password below is not, so its spaces are kept.
        for (int i = 0; i < kCampos.size(); ++i) p.add(kCampos[i], ordem_[i]->text().trimmed());
        const QString senha = senha_->text();
        QString cifrada;
        // Encryption happens only when a password was typed.
        if (!senha.isEmpty()) {
            const QString segredo = db::emailKeySecret();
            // Refuses before touching the database when this station has no key, so no unreadable
            // password is ever written.
            if (segredo.isEmpty())
                throw std::runtime_error("chave do email não configurada nesta estação (orvia-db guardar-chave-email)");
            cifrada = cifrarSenha(senha, segredo);
        }
        // commit is reached only when the statement finishes without throwing.
        db::Transaction t(c);
        if (inserindo_) {
            // With no typed password, the column is stored as null instead of an encrypted empty
            // string.
            p.add(QStringLiteral("EM_PASSWORD"), cifrada.isEmpty() ? db::Value() : db::Value(cifrada));
            c.execute(QStringLiteral("insert into EMAIL (EM_IDMESSAGE_NAME, EM_MESSAGE_ADDRESS, EM_HOST_SMTP, EM_USERNAME, "
                                     "EM_PASSWORD) values (:EM_IDMESSAGE_NAME, :EM_MESSAGE_ADDRESS, :EM_HOST_SMTP, "
                                     ":EM_USERNAME, :EM_PASSWORD)"),
                      p);
        } else {
            // The ID of the row loaded into servidor_ identifies which row to update.
            p.add(QStringLiteral("ID"), composer_.servidor().fieldValue(QStringLiteral("ID")));
            QString sql = QStringLiteral("update EMAIL set EM_IDMESSAGE_NAME = :EM_IDMESSAGE_NAME, "
                                         "EM_MESSAGE_ADDRESS = :EM_MESSAGE_ADDRESS, EM_HOST_SMTP = :EM_HOST_SMTP, "
                                         "EM_USERNAME = :EM_USERNAME");
            // An empty box keeps the password already stored.
            if (!cifrada.isEmpty()) {
                sql += QStringLiteral(", EM_PASSWORD = :EM_PASSWORD");
                p.add(QStringLiteral("EM_PASSWORD"), cifrada);
            }
            // Exactly one row must change. Zero means the row loaded earlier is no longer in
            // EMAIL.
            if (c.execute(sql + QStringLiteral(" where ID = :ID"), p) != 1)
                throw std::runtime_error("configuração não encontrada; feche e abra a tela de email");
        }
        t.commit();
    });
    // The typed password is cleared whether saving worked or not, so a retry needs it typed again.
    senha_->clear();
    if (!ok) return false;
    // After an insert, the reload shows the lowest-ID row again, which is not the new one when an
    // older row exists.
    ui::protegido(this, [this] { composer_.CarregarServidor(); });
    for (QLineEdit* e : ordem_) e->setReadOnly(true);
    paraTela();
    inserir_->setEnabled(true);
    alterar_->setEnabled(true);
    salvar_->setEnabled(false);
    return true;
}

}  // namespace orvia::messaging
