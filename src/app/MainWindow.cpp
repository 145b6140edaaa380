#include "MainWindow.h"

#include "app/DataModule.h"
#include "app/PhraseDialog.h"
#include "core/Clock.h"
#include "core/Formats.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QNetworkInterface>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace orvia::app {

QString enderecoIpLocal() {
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString();
    return QStringLiteral("127.0.0.1");
}

QString TForm_Principal::textoStatus(const Session& s, const QDate& hoje) {
    return QStringLiteral("IP ") + s.IP_LOCAL + QStringLiteral("   Usuário Conectado:  ") + s.usuario +
           QStringLiteral("     Loja: ") + s.loja + QStringLiteral("    Data: ") + hoje.toString(QStringLiteral("dd/MM/yyyy")) +
           QLatin1Char(' ');
}

TForm_Principal::TForm_Principal(TDM& dm, const Session& session, QWidget* parent)
    : QDialog(parent), dm_(dm), session_(session) {
    setObjectName(QStringLiteral("TForm_Principal"));
    setWindowTitle(QStringLiteral("DAV Pedido/Orçamento "));
    setWindowFlags(Qt::Window);

    if (session_.IP_LOCAL.isEmpty()) session_.IP_LOCAL = enderecoIpLocal();

    spPassword_ = new QPushButton(QStringLiteral("Password"), this);
    spPassword_->setObjectName(QStringLiteral("SpPassword"));
    spPassword_->setFocusPolicy(Qt::NoFocus);
    connect(spPassword_, &QPushButton::clicked, this, &TForm_Principal::SpPasswordClick);

    lbPassword_ = new QLabel(QStringLiteral("Password Ativo"), this);
    lbPassword_->setObjectName(QStringLiteral("LbPassword"));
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
    mostrarIndicadorFrase(false);

    relogio_ = new QLabel(this);
    relogio_->setObjectName(QStringLiteral("LbRelogio"));
    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("StatusBar"));
    status_->setSizeGripEnabled(false);
    status_->showMessage(textoStatus(session_, clock::today()));

    auto* barra = new QHBoxLayout;
    barra->addWidget(spPassword_);
    barra->addWidget(imgPassword_);
    barra->addWidget(lbPassword_);
    barra->addStretch();
    barra->addWidget(relogio_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addStretch();
    layout->addWidget(status_);

    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this,
            [this] { relogio_->setText(clock::now().time().toString(QStringLiteral("hh:mm:ss"))); });
    timer_->start(1000);
    relogio_->setText(clock::now().time().toString(QStringLiteral("hh:mm:ss")));

    encerrar_ = [this] {
        QApplication::exit(0);
        reject();
    };
    resize(800, 560);
}

void TForm_Principal::mostrarIndicadorFrase(bool ativo) {
    lbPassword_->setVisible(ativo);
    imgPassword_->setVisible(ativo);
}

void TForm_Principal::SpPasswordClick() {
    session_.Pass_word.clear();
    session_.W = 0;
    for (;;) {
        {
            TForm_Frase dialogo(session_, this);
            dialogo.exec();
        }
        if (session_.fraseConfirmada()) {
            mostrarIndicadorFrase(true);
            return;
        }
        mostrarIndicadorFrase(false);
        ++session_.W;
        if (session_.W >= 6) {
            try {
                dm_.conexao().call(QStringLiteral("ATUALIZA_ACESSO"), {{QStringLiteral("USUARIO"), session_.usuario}});
            } catch (const db::DbError& e) {
                // The program still ends, but nobody may believe the block was recorded when it was not.
                ui::messages().error(this, e.message());
            }
            ui::messages().info(this, QStringLiteral("Numero de Tentativas esgotado!Seu Acesso foi Bloqueado..."));
            encerrar_();
            return;
        }
        if (session_.Pass_word == QLatin1String("S")) return;
    }
}

void TForm_Principal::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace orvia::app
