/*
 * Gates the two invoice layout editors behind a user name and the administrator code. abrir hands
 * the screen host a factory that builds the dialog on the shared database connection. Each time
 * the dialog is shown, it hides both editor buttons and shows the lock notice when the database
 * holds no administrator code. Enter moves from the user field to the password field and then runs
 * Verificar, which rereads the stored hash, checks the typed code against it and, on a match for
 * the user ADM, reveals Mod1 and Mod2. Each of those opens its editor through the screen host on
 * the same connection.
 */
#include "invoices/saida/TForm_Usuariopdv.h"

#include "db/DataModule.h"
#include "invoices/saida/CodigoAdministrador.h"
#include "invoices/saida/TForm_Conf_Nota.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvia::notas {

namespace {

// Used both as the key abrir gives the screen host and as the object name the constructor sets.
const QString kNome = QStringLiteral("TForm_Usuariopdv");
const QString kErroAbrir = QStringLiteral("Erro ao tentar exibir o formulário de Notas Fiscais!!");
// Shown in two places: as the text of the lock label and as the message Verificar gives when no
// code is stored.
const QString kBloqueado = QStringLiteral("Editores de nota bloqueados: o código do administrador ainda não foi "
                                          "definido nesta loja (orvia-db definir-codigo-adm).");

}  // namespace

void TForm_Usuariopdv::abrir(QWidget* parent) {
    // The factory captures only the parent; the connection is fetched from the data module each
    // time the factory runs.
    ui::ScreenHost::instance().open(
        kNome, [parent] { return new TForm_Usuariopdv(db::TDM::instance().conexao(), parent); }, kErroAbrir);
}

TForm_Usuariopdv::TForm_Usuariopdv(db::Connection& conexao, QWidget* parent) : QDialog(parent), c_(conexao) {
    setObjectName(kNome);
    setWindowTitle(QStringLiteral("Entre com Usuário e número da conta"));
    // The user field starts filled with ADM, the only name Verificar accepts.
    usuario_ = new QLineEdit(QStringLiteral("ADM"), this);
    usuario_->setObjectName(QStringLiteral("E_Usuario"));
    senha_ = new QLineEdit(this);
    senha_->setObjectName(QStringLiteral("E_Senha"));
    senha_->setEchoMode(QLineEdit::Password);
    // Both fields send their key presses through eventFilter, so Enter steps through them instead
    // of reaching a button.
    usuario_->installEventFilter(this);
    senha_->installEventFilter(this);
    bloqueio_ = new QLabel(kBloqueado, this);
    bloqueio_->setObjectName(QStringLiteral("L_Bloqueio"));
    bloqueio_->setWordWrap(true);
    bloqueio_->hide();
    mod1_ = new QPushButton(QStringLiteral("Mod1"), this);
    mod1_->setObjectName(QStringLiteral("SpMod1"));
    mod2_ = new QPushButton(QStringLiteral("Mod2"), this);
    mod2_->setObjectName(QStringLiteral("SpMod2"));
    auto* sair = new QPushButton(QStringLiteral("Sair"), this);
    sair->setObjectName(QStringLiteral("SpSair"));
    // No button can become the default, so Enter in a field never clicks Mod1, Mod2 or Sair.
    for (QPushButton* b : {mod1_, mod2_, sair}) b->setAutoDefault(false);
    connect(mod1_, &QPushButton::clicked, this, &TForm_Usuariopdv::Mod1);
    connect(mod2_, &QPushButton::clicked, this, &TForm_Usuariopdv::Mod2);
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);

    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Usuário"), usuario_);
    f->addRow(QStringLiteral("Senha"), senha_);
    auto* b = new QHBoxLayout;
    b->addWidget(mod1_);
    b->addWidget(mod2_);
    b->addStretch();
    b->addWidget(sair);
    auto* l = new QVBoxLayout(this);
    l->addLayout(f);
    l->addWidget(bloqueio_);
    l->addLayout(b);
}

void TForm_Usuariopdv::showEvent(QShowEvent* e) {
    // Each showing undoes an earlier successful check, so the editors must be unlocked again.
    mod1_->hide();
    mod2_->hide();
    // Whether a code is set decides what the dialog says; a failure to ask is a message, the dialog stays.
    bool definido = false;
    ui::protegido(this, [&] { definido = lerCodigoAdministrador(c_).has_value(); });
    // If the lookup fails before assigning, definido stays false and the lock notice is shown.
    bloqueio_->setVisible(!definido);
    QDialog::showEvent(e);
    // Focus is set after the base show so it lands on the user field of the visible dialog.
    usuario_->setFocus();
}

bool TForm_Usuariopdv::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (o == usuario_) senha_->setFocus();
            else if (o == senha_) Verificar();
            // Enter is consumed in both watched fields; every other key goes on to the base
            // filter.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TForm_Usuariopdv::Verificar() {
    // The user name is tested trimmed but the password is not, so a password made only of spaces
    // passes this step.
    if (usuario_->text().trimmed().isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com nome de Usuário!"));
        usuario_->setFocus();
        return;
    }
    if (senha_->text().isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com o número A Senha!."));
        senha_->setFocus();
        return;
    }
    // What was typed is compared and dropped: never kept, logged or shown.
    QString digitado = senha_->text();
    // The field is emptied before the check, so after a wrong code the user must type the whole
    // code again.
    senha_->clear();
    ui::protegido(this, [&] {
        // The hash is reread on every attempt, not taken from showEvent, so a code defined while
        // the dialog is open is used.
        const std::optional<HashCodigo> guardado = lerCodigoAdministrador(c_);
        if (!guardado) {
            bloqueio_->show();
            ui::messages().info(this, kBloqueado);
            return;
        }
        // The name must be exactly ADM after trimming. A failed match gives no message and leaves
        // the buttons hidden.
        if (usuario_->text().trimmed() == QLatin1String("ADM") && conferirCodigo(digitado, *guardado)) {
            mod1_->show();
            mod2_->show();
        }
    });
    // The local copy is overwritten with zeros whatever the check's outcome.
    digitado.fill(u'\0');
}

void TForm_Usuariopdv::Mod1() {
    ui::ScreenHost::instance().open(
        QStringLiteral("TForm_Conf_Nota"), [this] { return new TForm_Conf_Nota(c_, this); }, kErroAbrir);
}

void TForm_Usuariopdv::Mod2() {
    ui::ScreenHost::instance().open(
        QStringLiteral("TForm_Conf_Nota2"), [this] { return new TForm_Conf_Nota2(c_, this); }, kErroAbrir);
}

}  // namespace orvia::notas
