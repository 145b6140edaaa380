/*
 * Sends the loaded DAV and its instalments to another store's database and reports the number it
 * receives. The constructor reads the target database setting, storing "0" when it is blank.
 * Enviar then runs a fixed chain: connect through ConexaoFilial, check the link is live, check the
 * DAV has rows, ask for confirmation, and call enviarPedido with a progress callback and the
 * shared before-step hook. The enviando_ flag blocks re-entry, close and reject until terminar
 * clears it. On success the number is kept in numero_ and the dialog is accepted.
 */
#include "orders/TForm_EnvioPED.h"

#include "core/Settings.h"
#include "db/ConexaoFilial.h"
#include "db/RecordSet.h"
#include "orders/EnvioLojas.h"
#include "ui/Messages.h"
#include "ui/Session.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvia::orders {

namespace {
// One hook is shared by every instance. Whatever definirAntesDoPasso stored last is passed to each
// send's enviarPedido call, and it stays empty until something is set.
counter::AntesDoPasso& antesDoPasso() {
    static counter::AntesDoPasso a;
    return a;
}
}  // namespace

void TForm_EnvioPED::definirAntesDoPasso(counter::AntesDoPasso antes) { antesDoPasso() = std::move(antes); }

TForm_EnvioPED::TForm_EnvioPED(const db::RecordSet& dav, const db::RecordSet& parcelas, QString origem,
                               QWidget* parent)
    : QDialog(parent), dav_(dav), parcelas_(parcelas), origem_(std::move(origem)) {
    setObjectName(nomeTela());
    setWindowTitle(QStringLiteral("Envio"));
    // Read (and written back as "0" when missing or empty) as the screen opens.
    banco_ = settings::readOrCreate(settings::kIpxIp).trimmed();
    if (banco_.isEmpty()) {
        banco_ = QStringLiteral("0");
        settings::write(settings::kIpxIp, banco_);
    }
    enviar_ = new QPushButton(QStringLiteral("Enviar"), this);
    enviar_->setObjectName(QStringLiteral("SpEnviar"));
    enviar_->setToolTip(QStringLiteral("Enter"));
    // The button is not auto-default, so Enter is handled by keyPressEvent, which calls Enviar
    // directly.
    enviar_->setAutoDefault(false);
    connect(enviar_, &QPushButton::clicked, this, &TForm_EnvioPED::Enviar);
    barra_ = new QProgressBar(this);
    barra_->setObjectName(QStringLiteral("ProgressBar1"));
    barra_->setValue(0);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Enter"), this));
    l->addWidget(barra_);
    l->addWidget(enviar_);
    resize(360, 140);
}

TForm_EnvioPED::~TForm_EnvioPED() = default;

void TForm_EnvioPED::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Enviar();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm_EnvioPED::closeEvent(QCloseEvent* event) {
    if (enviando_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TForm_EnvioPED::reject() {
    if (enviando_) return;  // never closed half-way through a send
    QDialog::reject();
}

// Clears the busy flag so close and reject work again, and closes any open branch connection. The
// button is enabled only when a retry is wanted.
void TForm_EnvioPED::terminar(bool reabilitar) {
    enviando_ = false;
    if (conexao_) conexao_->fechar();
    enviar_->setEnabled(reabilitar);
}

void TForm_EnvioPED::Enviar() {
    // A second Enter, or a click while the first is still asking or sending, does nothing.
    if (enviando_ || !enviar_->isEnabled()) return;
    enviando_ = true;
    enviar_->setEnabled(false);

    conexao_ = std::make_unique<db::ConexaoFilial>(QStringLiteral("SERVERX.Ini"));
    const auto c = conexao_->conectarBanco(banco_);
    // A failed attempt shows the connection's own message. A result that leaves no live connection
    // is reported as the server being offline.
    if (c == db::ConexaoFilial::Resultado::Falhou) {
        ui::messages().error(this, conexao_->mensagem());
        terminar(true);
        return;
    }
    if (!conexao_->conectado()) {
        ui::messages().info(this, QStringLiteral("Servidor off Line  ! "));
        terminar(true);
        return;
    }
    if (dav_.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Nenhuma lista de Compras para Finalizar pedido!"));
        terminar(true);
        return;
    }
    if (!ui::messages().question(this, QStringLiteral("Confirma o Envio do Pedido!"))) {
        ui::messages().info(this, QStringLiteral("Pedido Cancelado! "));
        terminar(true);
        return;
    }
    // The range is the item count, and the callback sets the value to the count enviarPedido
    // reports, for example 3 of 10 items.
    barra_->setRange(0, dav_.recordCount());
    barra_->setValue(0);
    QString numero;
    bool ok = false;
    try {
        // No window events run while the target's transaction is open: the bar is painted on the spot.
        numero = enviarPedido(conexao_->conexao(), dav_, parcelas_, {ui::Session::atual().loja.trimmed(), origem_},
                              [this](int feitos) {
                                  barra_->setValue(feitos);
                                  barra_->repaint();
                              },
                              antesDoPasso());
        ok = true;
    } catch (...) {
        // Rolled back (or dropped with the connection): the message below is the whole report.
        ok = false;
    }
    if (!ok) {
        ui::messages().info(this,
                            QStringLiteral("Erro no Pedido! Talvez algum item da lista não esta cadastrado no estoque Central.."));
        barra_->setValue(0);
        terminar(true);
        return;
    }
    numero_ = numero;
    // Success leaves the button disabled, so this dialog cannot send the same DAV twice. numero_
    // keeps the returned order number.
    terminar(false);
    ui::messages().info(this, QStringLiteral("Pedido Nº:") + numero + QStringLiteral(" Exportado com Sucesso! "));
    accept();
}

}  // namespace orvia::orders
