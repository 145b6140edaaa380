/*
 * Runs the login screen. The constructor lays out a drawn logo, the user and password fields and
 * an exit button. Enter in the user field moves to the password; Enter in the password, or a click
 * on the logo, calls Entrar. Entrar checks the fields, turns the password into its numeric code,
 * connects through the data module and looks the user up. On a match it builds the Session from
 * the access record and hands it to aoEntrar_. Closing the window by the button, F1 or the frame
 * runs aoFechar_.
 */
#include "LoginForm.h"

#include "db/DataModule.h"
#include "app/MainWindow.h"
#include "core/Credentials.h"
#include "ui/Fields.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvia::app {

namespace {

// Drawn at run time, so the screen needs no image file.
QPixmap desenharLogo() {
    QPixmap pix(260, 90);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1f, 0x4e, 0x79));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(pix.rect().adjusted(2, 2, -2, -2), 12, 12);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(26);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pix.rect(), Qt::AlignCenter, QStringLiteral("Orvia"));
    return pix;
}

}  // namespace

TForm_Login::TForm_Login(TDM& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
    setObjectName(QStringLiteral("TForm_Login"));
    setWindowTitle(QStringLiteral("PRE_VENDA"));

    imagem_ = new QLabel(this);
    imagem_->setObjectName(QStringLiteral("Imagem"));
    imagem_->setPixmap(desenharLogo());
    imagem_->setAlignment(Qt::AlignCenter);
    imagem_->setCursor(Qt::PointingHandCursor);
    // The filter turns a mouse release on the logo into a login attempt.
    imagem_->installEventFilter(this);

    usuario_ = new QLineEdit(this);
    usuario_->setObjectName(QStringLiteral("E_Usuario"));
    usuario_->setMaxLength(30);
    // The user name is always sent in upper case: the field shows what will be sent.
    ui::forcarMaiusculas(usuario_);

    senha_ = new QLineEdit(this);
    senha_->setObjectName(QStringLiteral("E_Senha"));
    senha_->setEchoMode(QLineEdit::Password);
    senha_->setMaxLength(15);

    sair_ = new QPushButton(QStringLiteral("Sair F1"), this);
    sair_->setObjectName(QStringLiteral("SpSair"));
    // With no focus on the button, Tab moves only between the two fields.
    sair_->setFocusPolicy(Qt::NoFocus);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Usuário"), usuario_);
    form->addRow(QStringLiteral("Senha"), senha_);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(sair_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(imagem_);
    layout->addLayout(form);
    layout->addLayout(botoes);
    setTabOrder(usuario_, senha_);

    connect(usuario_, &QLineEdit::returnPressed, senha_, [this] { senha_->setFocus(); });
    connect(senha_, &QLineEdit::returnPressed, this, &TForm_Login::Entrar);
    connect(sair_, &QPushButton::clicked, this, &QWidget::close);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, &QWidget::close);

    // Fixed at the layout's size hint, but never smaller than 340 by 240.
    setFixedSize(sizeHint().expandedTo(QSize(340, 240)));

    // The main window runs modally on this stack frame, so exit(0) comes only after it closes; the
    // login screen is hidden first.
    aoEntrar_ = [this](const Session& session) {
        TForm_Principal principal(dm_, session);
        hide();
        principal.showMaximized();
        principal.exec();
        QApplication::exit(0);
    };
    usuario_->setFocus();
}

void TForm_Login::Entrar() {
    // Trimmed before the empty check, so a field holding only spaces counts as empty.
    const QString usuario = usuario_->text().trimmed().toUpper();
    if (usuario.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com nome de Usuário."));
        usuario_->setFocus();
        return;
    }
    if (senha_->text().isEmpty()) {
        ui::messages().info(this, QStringLiteral("Digite a senha."));
        senha_->setFocus();
        return;
    }
    bool encontrou = false;
    try {
        const auto codigo = credentials::passwordCode(senha_->text());
        // A password with no numeric code goes to the catch below, so it shows the error message,
        // not the mismatch one.
        if (!codigo) throw std::invalid_argument("senha não numérica");
        dm_.conectar();
        encontrou = dm_.abrirAcesso(usuario, *codigo);
    } catch (const std::exception&) {
        ui::messages().error(this, QStringLiteral("Erro ao tentar exibir o formulário de Log!!"));
        return;
    }
    if (!encontrou) {
        ui::messages().info(this, QStringLiteral("Usuário e Senha nao conferem!."));
        usuario_->setFocus();
        return;
    }
    try {
        // The Session is built from the access record that abrirAcesso just read, so this step
        // must follow it.
        aoEntrar_(Session::fromAccessRecord(dm_.SQLD_Acesso(), usuario));
    } catch (const std::exception&) {
        ui::messages().error(this, QStringLiteral("Erro ao tentar exibir o formulário de Log!!"));
    }
}

bool TForm_Login::eventFilter(QObject* watched, QEvent* event) {
    // Acts on release, not press, and consumes the event, so the label does nothing else with it.
    if (watched == imagem_ && event->type() == QEvent::MouseButtonRelease) {
        Entrar();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm_Login::closeEvent(QCloseEvent* event) {
    // The login screen is the main form: closing it in any way ends the program.
    QWidget::closeEvent(event);
    // An empty aoFechar_ makes closing do nothing more.
    if (event->isAccepted() && aoFechar_) aoFechar_();
}

}  // namespace orvia::app
