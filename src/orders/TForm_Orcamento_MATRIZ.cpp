/*
 * Sends the counter's work list to the head office as a quote, and wires the counter and quote
 * printing screens to the store dialogs. Enviar finds the head office among the chain's stores by
 * the fantasy name in settings, opens a branch connection through CXM.Ini, and checks the customer
 * and list on the balcao screen. It then asks for confirmation and a payment form and passes
 * everything to enviarOrcamentoMatriz. Counter state changed for the send is saved first and put
 * back if the send throws. instalarEnvioLojas must run before the counter or quote screen buttons
 * can open these dialogs.
 */
#include "orders/TForm_Orcamento_MATRIZ.h"

#include "core/Settings.h"
#include "counter/TFormBalcao_Orca.h"
#include "db/ConexaoFilial.h"
#include "db/Connection.h"
#include "orders/EnvioLojas.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvia::orders {

namespace {
// One hook shared by every instance, empty until definirAntesDoPasso sets it; as a function-local
// static it exists from its first use.
counter::AntesDoPasso& antesDoPasso() {
    static counter::AntesDoPasso a;
    return a;
}
}  // namespace

void TForm_Orcamento_MATRIZ::definirAntesDoPasso(counter::AntesDoPasso antes) { antesDoPasso() = std::move(antes); }

TForm_Orcamento_MATRIZ::TForm_Orcamento_MATRIZ(db::Connection& principal, counter::TFormBalcao_Orca& balcao,
                                               QWidget* parent)
    : QDialog(parent), principal_(principal), balcao_(balcao) {
    setObjectName(nomeTela());
    setWindowTitle(QStringLiteral("Envio orçamento Matriz"));
    enviar_ = new QPushButton(QStringLiteral("Envio do orçamento Matriz"), this);
    enviar_->setObjectName(QStringLiteral("SpEnviar"));
    enviar_->setAutoDefault(false);
    connect(enviar_, &QPushButton::clicked, this, &TForm_Orcamento_MATRIZ::Enviar);
    numero_ = new QLineEdit(this);
    numero_->setObjectName(QStringLiteral("E_Numero"));
    numero_->setReadOnly(true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(enviar_);
    l->addWidget(new QLabel(QStringLiteral("Nº Orçamento Matriz"), this));
    l->addWidget(numero_);
    resize(340, 130);
}

TForm_Orcamento_MATRIZ::~TForm_Orcamento_MATRIZ() = default;

void TForm_Orcamento_MATRIZ::closeEvent(QCloseEvent* event) {
    if (enviando_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TForm_Orcamento_MATRIZ::reject() {
    if (!enviando_) QDialog::reject();
}

void TForm_Orcamento_MATRIZ::Enviar() {
    // Guards against re-entry; while a send runs, closeEvent and reject also refuse to close the
    // dialog.
    if (enviando_) return;
    enviando_ = true;
    enviar_->setEnabled(false);
    // Fim puts back the flag and the button on every return below, early or late, including after
    // accept.
    struct Fim {
        TForm_Orcamento_MATRIZ* t;
        ~Fim() {
            t->enviando_ = false;
            t->enviar_->setEnabled(true);
        }
    } fim{this};

    // Compared exactly, after trimming, with each store's fantasia; the first match wins.
    const QString fantasia = settings::readOrCreate(kFantasiaMatriz).trimmed();
    std::optional<db::LojaRede> matriz;
    // A throw while listing the stores ends the send here, before any connection is made.
    if (!ui::protegido(this, [&] {
            for (const db::LojaRede& l : db::lojasDaRede(principal_))
                if (l.fantasia == fantasia) {
                    matriz = l;
                    break;
                }
        }))
        return;
    if (!matriz) {
        ui::messages().info(this, fantasia + QStringLiteral("  não cadastrada! "));
        return;
    }
    // A fresh branch connection for each send, kept in the member so it outlives the call; it is
    // opened before the customer checks, so an unreachable head office is reported first.
    conexao_ = std::make_unique<db::ConexaoFilial>(QStringLiteral("CXM.Ini"));
    switch (conexao_->conectar(*matriz)) {
    case db::ConexaoFilial::Resultado::ForaDoAr:
        ui::messages().info(this, conexao_->mensagem());
        return;
    case db::ConexaoFilial::Resultado::Falhou:
        ui::messages().error(this, conexao_->mensagem());
        ui::messages().info(this, db::ConexaoFilial::mensagemFalha());
        return;
    case db::ConexaoFilial::Resultado::Conectado:
        break;
    }
    counter::TFormBalcao_Orca& b = balcao_;
    const QString cpf = b.E_CPF_CNPJCli()->text().trimmed();
    const QString nome = b.E_Nome()->text().trimmed();
    // Refuses an empty name, and also the exact pair of CPF 121 with name CONSUMIDOR.
    if ((cpf == QLatin1String("121") && nome == QLatin1String("CONSUMIDOR")) || nome.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com o Nome do Cliente! "));
        return;
    }
    // The empty list is told apart first: its total is 0 as well, which stops without a word.
    if (b.lista().isEmpty()) {
        ui::messages().info(this, QStringLiteral("Não existe Lista de compras para envio Matriz!"));
        return;
    }
    if (b.estado().Total.sign() == 0) return;
    if (cpf.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com um CPF/CNPJ do Cliente  Orçamento!."));
        return;
    }
    if (!ui::messages().question(this, QStringLiteral("Confirma  Orçamento para Matriz?"))) {
        ui::messages().info(this, QStringLiteral("Orçamento Cancelado ."));
        return;
    }
    const auto forma = ui::messages().input(this, QStringLiteral("Forma de Pagamento"),
                                            QStringLiteral("Entre com a forma de Pagamento! "), QString());
    // Only an absent value stops here; a present but empty string goes on as the payment form.
    if (!forma) return;

    // What the send changes on the counter, put back when it fails.
    const QString pgAntes = b.estado().PG;
    const bool pedidoVisivel = b.SpPedido()->isVisible();
    QList<QList<db::Value>> linhasAntes;
    // Copies every row's values so that setRows can rebuild the list as it was if the send fails.
    for (int r = 0; r < b.lista().recordCount(); ++r) linhasAntes << b.lista().rowValues(r);

    // Only the first 15 characters of the payment form are kept; a 20-character answer loses its
    // last 5.
    b.estado().PG = forma->left(15);
    b.SpPedido()->hide();
    // Recomputes prices after the payment change, before dadosDav and lista are read for the send.
    b.Altera_Preco();

    QString numero;
    bool ok = false;
    try {
        numero = enviarOrcamentoMatriz(conexao_->conexao(), b.dadosDav(), b.lista(),
                                       [this](const QString& n) {
                                           numero_->setText(n);
                                           numero_->repaint();
                                       },
                                       antesDoPasso());
        ok = true;
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        // Undoes each change, then calls Altera_Preco again so prices match the restored payment
        // form and rows.
        b.estado().PG = pgAntes;
        b.SpPedido()->setVisible(pedidoVisivel);
        b.lista().setRows(linhasAntes);
        b.Altera_Preco();
        numero_->clear();
        ui::messages().info(this, QStringLiteral("Erro no Orçamento."));
        return;
    }
    b.SpOrcamento()->hide();
    b.PainelPagamento()->hide();
    ui::messages().info(this, QStringLiteral("Orçamento Nº:") + numero + QStringLiteral(" Gerado na matriz com sucesso! "));
    // The counter is cleared only after success, once the number has been shown.
    b.Limpar();
    enviando_ = false;
    accept();
}

}  // namespace orvia::orders

// ---- wiring ---------------------------------------------------------------------------------------

#include "db/DataModule.h"
#include "orders/TForm_Cupom_Orc.h"
#include "orders/TForm_EnvioPED.h"
#include "orders/TForm_Pedido_Estoque.h"
#include "ui/ScreenHost.h"

#include <QPointer>

namespace orvia::orders {

void instalarEnvioLojas() {
    auto& a = counter::TFormBalcao_Orca::aberturas();
    // Each opener passes the counter both as the dialog's parent and as the screen whose work list
    // it uses.
    a.orcamentoMatriz = [](counter::TFormBalcao_Orca* b) {
        ui::ScreenHost::instance().open(
            TForm_Orcamento_MATRIZ::nomeTela(),
            [b] { return new TForm_Orcamento_MATRIZ(db::TDM::instance().conexao(), *b, b); },
            QStringLiteral("Erro ao Exibir Orçamento!!"));
    };
    a.pedidoFiliais = [](counter::TFormBalcao_Orca* b) {
        ui::ScreenHost::instance().open(
            TForm_Pedido_Estoque::nomeTela(), [b] { return new TForm_Pedido_Estoque(db::TDM::instance().conexao(), b); },
            QStringLiteral("Erro ao tentar exibir  formulario!!"));
    };
    // Only a TForm_Cupom_Orc parent opens the send; any other widget is ignored.
    TForm_Cupom_Orc::definirEnvio([](QWidget* parent, const QString& numero) {
        auto* cupom = qobject_cast<TForm_Cupom_Orc*>(parent);
        if (!cupom) return;
        ui::ScreenHost::instance().open(
            TForm_EnvioPED::nomeTela(),
            [cupom, numero] {
                // The DAV is the one loaded at class level, while the instalments and the number
                // come from this screen.
                return new TForm_EnvioPED(TForm_Cupom_Orc::davCarregado(), cupom->parcelas(), numero, cupom);
            },
            QStringLiteral("Erro ao Exibir ENVIO!!"));
    });
    TForm_Cupom_Orc::definirCadastroFilial([](TForm_Cupom_Orc* cupom) {
        // The QPointer becomes null if the quote screen is destroyed while the register is open,
        // and the CNPJ is then dropped rather than written.
        QPointer<TForm_Cupom_Orc> tela(cupom);
        ui::ScreenHost::instance().open(TForm_Cadastro_Filial::nomeTela(), [cupom, tela] {
            return new TForm_Cadastro_Filial(
                db::TDM::instance().conexao(),
                [tela](const QString& cnpj) {
                    if (tela) tela->E_COF_CNPJ()->setText(cnpj);
                },
                cupom);
        });
    });
}

}  // namespace orvia::orders
