// Closing a DAV on the counter: the quote (F1), the order command (F2), the payment panel with its checks, the
// instalment plan and the save.
#include "counter/TFormBalcao_Orca.h"

#include "core/Clock.h"
#include "core/Formats.h"
#include "core/Paths.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "counter/Garantia.h"
#include "counter/ImpressaoBalcao.h"
#include "counter/TForm_CalculoDesconto.h"
#include "counter/TForm_SerieGarantia.h"
#include "db/Connection.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/RecordSetFile.h"
#include "db/RecordSetModel.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/TForm_Usuariopdv2.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orvia::counter {

namespace {

// Messages shared by several closing commands. They are shown to the user exactly as written here.
const QString kMsgNomeCliente = QStringLiteral("Entre com o Nome do Cliente! ");
const QString kMsgCpfInvalido = QStringLiteral("CPF/CNPJ do cliente Inválido!");
const QString kMsgSemListaPedido = QStringLiteral("Nenhuma lista de Compras para Finalizar pedido!");
const QString kMsgCancelado = QStringLiteral("Pedido Cancelado! ");
const QString kMsgSemCpf = QStringLiteral("Entre com um CPF/CNPJ do Cliente  Orçamento!.");

// A function-local static, so the whole process holds one station address. definirIpEstacao sets
// it and dadosDav copies it into every DAV; it stays empty until it is set.
QString& ipEstacao() {
    static QString ip;
    return ip;
}

// Every database command in this file goes through this one connection of the data module
// instance.
db::Connection& conexao() { return db::TDM::instance().conexao(); }

// The row layout of the instalment plan. plano_ and the file that holds it both use it. Each row
// keeps the instalment count, the value to two decimals, the days and the due date.
QList<db::FieldDef> camposPlano() {
    return {{QStringLiteral("N_PARC"), db::FieldType::Integer},
            {QStringLiteral("VAL_PARC"), db::FieldType::Decimal, 0, 2},
            {QStringLiteral("N_DIAS"), db::FieldType::Integer},
            {QStringLiteral("DATA_VENC"), db::FieldType::Date}};
}

// Read-only fields are painted in the window's colour, so a field that ignores typing does not look like one to
// type in; the colour follows the field when the screen makes it editable again.
class AparenciaSomenteLeitura : public QObject {
public:
    using QObject::QObject;
    // Sets the Base colour from the application palette for this widget: Window while the field is
    // read-only, Base otherwise. Editable and read-only fields therefore take the standard colours
    // and not the widget's own.
    static void aplicar(QLineEdit* e) {
        const QPalette padrao = QApplication::palette(e);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, padrao.color(e->isReadOnly() ? QPalette::Window : QPalette::Base));
        e->setPalette(p);
    }

protected:
    // Returns false so that the read-only change still reaches the field itself. The filter only
    // repaints the field.
    bool eventFilter(QObject* o, QEvent* ev) override {
        if (ev->type() == QEvent::ReadOnlyChange)
            if (auto* e = qobject_cast<QLineEdit*>(o)) aplicar(e);
        return false;
    }
};

// The plan file lives among the program files. AbrirParcelas deletes and recreates it, ParcelaDias
// and ExcluirParcela rewrite it after each change, and ConfirmarParcelas deletes it once the order
// is saved.
QString arquivoPlano() { return paths::programFile(QString::fromLatin1(settings::kInstalmentsFile)); }

// A closing command that reaches the database: a server error becomes a message, the screen stays usable and the
// command counts as not done.
template <class Acao>
bool guardado(QWidget* tela, Acao&& acao) {
    // Starts false, so the command counts as not done if the action throws before it returns a
    // value.
    bool feito = false;
    ui::protegido(tela, [&] { feito = acao(); });
    return feito;
}

}  // namespace

// Only stores the address. DAVs built afterwards carry it.
void TFormBalcao_Orca::definirIpEstacao(const QString& ip) { ipEstacao() = ip; }

// Finds a payment button by the object name given to it in montarFechamento. A name not used there
// gives nullptr.
QPushButton* TFormBalcao_Orca::BotaoPagamento(const QString& nome) const {
    for (QPushButton* b : botoesPagamento_)
        if (b->objectName() == nome) return b;
    return nullptr;
}

// Builds the payment panel and the instalment panel, both hidden. Pedido and inicioPagamento show
// the payment panel; AbrirParcelas shows the instalment panel.
void TFormBalcao_Orca::montarFechamento(QBoxLayout* raiz) {
    painelPagamento_ = new QFrame(this);
    painelPagamento_->setObjectName(QStringLiteral("PainelPagamento"));
    painelPagamento_->setFrameShape(QFrame::StyledPanel);
    auto* grade = new QGridLayout(painelPagamento_);
    // Every payment button takes no focus and is never auto-default, so Enter typed in a field
    // does not press it. Each button is also added to botoesPagamento_, which habilitarPagamentos
    // and the discount step go through.
    auto botao = [this, grade](const QString& texto, const QString& nome, int linha, int coluna, auto&& acao) {
        auto* b = new QPushButton(texto, painelPagamento_);
        b->setObjectName(nome);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, acao);
        grade->addWidget(b, linha, coluna);
        botoesPagamento_ << b;
        return b;
    };
    botao(QStringLiteral("Dinheiro.......................F3"), QStringLiteral("SpDinheiro"), 0, 0,
          [this] { PagarDinheiro(false); });
    // Runs the payment discount under guardado. If the discount is refused or a server error
    // occurs, every button keeps its state.
    auto descontoPagamento = [this](bool pix) {
        const bool dado = guardado(this, [&] { return counter::descontoPagamento(*this, pix).concedido; });
        if (!dado) return;
        // Once the discount is given only its own payment form stays open.
        for (QPushButton* b : botoesPagamento_) b->setEnabled(false);
        // For PIX this leaves SpPix and SpDescDinheiro enabled; for cash it leaves SpDinheiro and
        // SpDescPix. That is the chosen form's own button plus the other form's discount button.
        BotaoPagamento(pix ? QStringLiteral("SpPix") : QStringLiteral("SpDinheiro"))->setEnabled(true);
        BotaoPagamento(pix ? QStringLiteral("SpDescDinheiro") : QStringLiteral("SpDescPix"))->setEnabled(true);
    };
    auto* d1 = botao(QStringLiteral("%"), QStringLiteral("SpDescDinheiro"), 0, 1, [descontoPagamento] {
        descontoPagamento(false);
    });
    botao(QStringLiteral("PIX        ........................=>"), QStringLiteral("SpPix"), 1, 0,
          [this] { PagarDinheiro(true); });
    auto* d2 = botao(QStringLiteral("%"), QStringLiteral("SpDescPix"), 1, 1, [descontoPagamento] { descontoPagamento(true); });
    for (QPushButton* d : {d1, d2}) d->setToolTip(QStringLiteral("Desconto de 2% para pagamento Avista"));
    botao(QStringLiteral("Cartão...........................F6"), QStringLiteral("SpCartao"), 2, 0, [this] { PagarCartao(); });
    botao(QStringLiteral("Cheque.........................F5"), QStringLiteral("SpCheque"), 3, 0,
          [this] { AbrirParcelas(FormaPagamento::Cheque); });
    botao(QStringLiteral("Duplicata......................F7"), QStringLiteral("SpDuplicata"), 4, 0,
          [this] { AbrirParcelas(FormaPagamento::Duplicata); });
    botao(QStringLiteral("Requisição...................F8"), QStringLiteral("SpRequisicao"), 5, 0,
          [this] { PagarRequisicao(); });
    botao(QStringLiteral("Garantia.......................=>"), QStringLiteral("SpGarantia"), 6, 0,
          [this] { ui::protegido(this, [this] { Garantia(*this); }); });
    botao(QStringLiteral("Laudo...........................=>"), QStringLiteral("SpLaudo"), 7, 0,
          [this] { ui::protegido(this, [this] { Laudo(*this); }); });
    painelPagamento_->hide();

    // The instalment plan of cheques and duplicatas.
    plano_.setFields(camposPlano());
    // The title starts as "Cheque". AbrirParcelas sets it to the payment form it opens.
    painelParcelas_ = new QGroupBox(QStringLiteral("Cheque"), this);
    painelParcelas_->setObjectName(QStringLiteral("PainelParcelas"));
    auto* p = new QGridLayout(painelParcelas_);
    eNum_ = new QLineEdit(painelParcelas_);
    eNum_->setObjectName(QStringLiteral("E_Num"));
    eValorParcela_ = new QLineEdit(painelParcelas_);
    eValorParcela_->setObjectName(QStringLiteral("E_Valor"));
    eDia_ = new QLineEdit(QStringLiteral("0"), painelParcelas_);
    eDia_->setObjectName(QStringLiteral("E_Dia"));
    vencimento_ = new QDateEdit(clock::today(), painelParcelas_);
    vencimento_->setObjectName(QStringLiteral("Vencimento"));
    vencimento_->setCalendarPopup(true);
    vencimento_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Only a date the user picks while the editor has focus rewrites the days field.
    // AbrirParcelas, ParcelaDias and FecharParcelas set the date from code, and those changes do
    // not recompute eDia_.
    connect(vencimento_, &QDateEdit::dateChanged, this, [this] {
        if (vencimento_->hasFocus()) ParcelaData();
    });
    p->addWidget(new QLabel(QStringLiteral("Nº Parcela"), painelParcelas_), 0, 0);
    p->addWidget(eNum_, 1, 0);
    p->addWidget(new QLabel(QStringLiteral("Valor"), painelParcelas_), 0, 1);
    p->addWidget(eValorParcela_, 1, 1);
    p->addWidget(new QLabel(QStringLiteral("Dias"), painelParcelas_), 0, 2);
    p->addWidget(eDia_, 1, 2);
    p->addWidget(new QLabel(QStringLiteral("Vencimento"), painelParcelas_), 0, 3);
    p->addWidget(vencimento_, 1, 3);
    gradePlano_ = new QTableView(painelParcelas_);
    gradePlano_->setObjectName(QStringLiteral("GradePlano"));
    // The grid shows only the due date and the value of each plan row. The value is shown as money
    // and the grid cannot be edited; rows change only through ParcelaDias and ExcluirParcela.
    modeloPlano_ = new db::RecordSetModel(&plano_, this);
    modeloPlano_->setColumns({QStringLiteral("DATA_VENC"), QStringLiteral("VAL_PARC")});
    modeloPlano_->setHeaderTitle(QStringLiteral("DATA_VENC"), QStringLiteral("Venc"));
    modeloPlano_->setHeaderTitle(QStringLiteral("VAL_PARC"), QStringLiteral("Val Parc"));
    modeloPlano_->setDisplayFormatter(QStringLiteral("VAL_PARC"), [](const db::Value& v) {
        return v.isNull() ? QString() : fmt::formatMoney(v.toDecimal(2));
    });
    modeloPlano_->setReadOnly(true);
    gradePlano_->setModel(modeloPlano_);
    gradePlano_->verticalHeader()->hide();
    p->addWidget(gradePlano_, 2, 0, 1, 4);
    // Two confirm buttons share one place in the layout and run the same ConfirmarParcelas.
    // AbrirParcelas shows the first for cheques and the second for duplicatas.
    spFinaliza1_ = new QPushButton(QStringLiteral("Confirma"), painelParcelas_);
    spFinaliza1_->setObjectName(QStringLiteral("SpFinaliza1"));
    spFinaliza2_ = new QPushButton(QStringLiteral("Confirma"), painelParcelas_);
    spFinaliza2_->setObjectName(QStringLiteral("SpFinaliza2"));
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), painelParcelas_);
    fechar->setObjectName(QStringLiteral("SpFech1"));
    auto* excluir = new QPushButton(painelParcelas_);
    excluir->setObjectName(QStringLiteral("SpEx1"));
    excluir->setText(QStringLiteral("-"));
    for (QPushButton* b : {spFinaliza1_, spFinaliza2_, fechar, excluir}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(spFinaliza1_, &QPushButton::clicked, this, [this] { ConfirmarParcelas(); });
    connect(spFinaliza2_, &QPushButton::clicked, this, [this] { ConfirmarParcelas(); });
    connect(fechar, &QPushButton::clicked, this, &TFormBalcao_Orca::FecharParcelas);
    connect(excluir, &QPushButton::clicked, this, &TFormBalcao_Orca::ExcluirParcela);
    p->addWidget(spFinaliza1_, 3, 0);
    p->addWidget(spFinaliza2_, 3, 1);
    p->addWidget(fechar, 3, 2);
    p->addWidget(excluir, 3, 3);
    // Key events of these plan fields reach the form's own event filter.
    for (QWidget* w : std::initializer_list<QWidget*>{eNum_, eValorParcela_, eDia_, gradePlano_})
        w->installEventFilter(this);
    painelParcelas_->hide();

    // Covers only the line edits that already exist on the form when this runs. A field created
    // later keeps its palette when made read-only.
    auto* aparencia = new AparenciaSomenteLeitura(this);
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        AparenciaSomenteLeitura::aplicar(e);
        e->installEventFilter(aparencia);
    }

    auto* linha = new QHBoxLayout;
    linha->addWidget(painelPagamento_);
    linha->addWidget(painelParcelas_, 1);
    raiz->addLayout(linha);
}

// Only shows or hides the payment panel; the buttons keep their enabled state.
void TFormBalcao_Orca::mostrarPagamento(bool visivel) { painelPagamento_->setVisible(visivel); }

void TFormBalcao_Orca::habilitarPagamentos(bool habilitar) {
    for (QPushButton* b : botoesPagamento_) b->setEnabled(habilitar);
}

QString TFormBalcao_Orca::vendedorCasa() const { return contaCasa().vendedor; }

// Builds the DAV from the screen and the sale state. The total is rounded to two places. The
// discount is the gross total minus the rounded net total: for example, gross 105.00 and net
// 99.996 give 105.00 − 100.00 = 5.00. The extract flag is true only when IMP_PED_EXTRATO is "1".
DadosDav TFormBalcao_Orca::dadosDav() const {
    DadosDav d;
    d.total = ArredondaDecimal(estado_.Total, 2);
    d.tipoDesc = edit10_->text();
    d.vendedor = eUsuario_->text().trimmed();
    d.usuarioLogado = ui::Session::atual().usuario;
    d.cpfCnpj = eCpf_->text().trimmed();
    d.nome = eNome_->text().trimmed();
    d.oficina = edit5_->text();
    d.desconto = totais_.totalBruto() - ArredondaDecimal(totais_.totalLiquido, 2);
    d.loja = ui::Session::atual().loja;
    d.ipEstacao = ipEstacao();
    d.mensagem = estado_.Mensagem;
    d.termosPagamento = estado_.PG;
    d.codigoDesconto = estado_.Codigo_Desconto;
    d.numOrcaAnterior = estado_.NUM_ORCA_ANTERIOR;
    d.extrato = estado_.IMP_PED_EXTRATO == QLatin1String("1");
    return d;
}

// Asks for a release of the DAV with the current seller, total, customer and reason. A granted
// release sets CB_BLOQUEIO to "N". The result is true unless the block is still "S", so a call
// made while nothing is blocked returns true even if the release is refused. Callers set "S" first
// when the release must count.
bool TFormBalcao_Orca::Liberar(const QString& motivo) {
    ui::PedidoLiberacao p;
    p.quem = ui::Solicitante::Balcao;
    p.vendedor = eUsuario_->text().trimmed();
    p.valor = ArredondaDecimal(estado_.Total, 2);
    p.cpfCnpj = eCpf_->text().trimmed();
    p.nome = eNome_->text().trimmed();
    p.motivo = motivo;
    p.idSenha = estado_.ID_SENHA;
    if (ui::TForm_Usuariopdv2::liberar(p, this).liberado) estado_.CB_BLOQUEIO = QStringLiteral("N");
    return estado_.CB_BLOQUEIO != QLatin1String("S");
}

// The checks every closing command starts with.
namespace {
// Refuses an empty name, and refuses the pair of CPF/CNPJ "121" with name "CONSUMIDOR". On refusal
// it shows the message and moves focus to the name.
bool clienteIdentificado(TFormBalcao_Orca& t) {
    const QString nome = t.E_Nome()->text().trimmed();
    if (nome.isEmpty() || (t.E_CPF_CNPJCli()->text().trimmed() == QLatin1String("121") &&
                           nome == QLatin1String("CONSUMIDOR"))) {
        ui::messages().info(&t, kMsgNomeCliente);
        t.E_Nome()->setFocus();
        return false;
    }
    return true;
}
}  // namespace

// Saves the list as a quote. The checks run in this order: customer, a non-zero rounded total, a
// list, a CPF/CNPJ and a confirmation. A zero total ends the command without a message.
bool TFormBalcao_Orca::Orcamento() {
    return guardado(this, [&] {
        if (!clienteIdentificado(*this)) return false;
        if (ArredondaDecimal(estado_.Total, 2).isZero()) return false;
        if (lista_.isEmpty()) {
            ui::messages().info(this, QStringLiteral("Não existe Lista de compras para Orçamento"));
            return false;
        }
        atualizarTotais();
        if (eCpf_->text().trimmed().isEmpty()) {
            ui::messages().info(this, kMsgSemCpf);
            eCpf_->setFocus();
            return false;
        }
        if (!ui::messages().question(this, QStringLiteral("Confirma para Orçamento"))) {
            ui::messages().info(this, QStringLiteral("Orçamento Cancelado ."));
            return false;
        }
        const auto forma = ui::messages().input(this, QStringLiteral("Forma de Pagamento"),
                                                QStringLiteral("Entre com a forma de Pagamento! "));
        // A cancelled prompt leaves the payment terms empty. What is typed is cut to 15
        // characters.
        estado_.PG = forma.value_or(QString()).left(15);
        // The order button stays hidden while the quote is saved and comes back only if saving
        // fails. On success aposGravar hides both commands.
        spF2_->hide();
        Altera_Preco();
        QString numero;
        try {
            numero = gravarOrcamento(conexao(), dadosDav(), lista_, edit8_->text());
        } catch (const db::DbError&) {
            ui::messages().error(this, QStringLiteral("Erro no Orçamento."));
            spF2_->show();
            return false;
        }
        // A quote goes straight to aposGravar. Unlike an order, it does not attach its number to
        // an ID_SENHA row.
        aposGravar(numero, QStringLiteral("ORCAMENTO"));
        return true;
    });
}

// Starts an order. It hides the previous shortage panel, checks stock when NIVEL_ESTOQUE is "1",
// takes a new ID_SENHA and runs the credit and discount releases. It then confirms the seller,
// collects warranty serials and shows the payment panel. Any refusal after the item fields are
// locked goes through reabrir, so the screen can be edited again.
bool TFormBalcao_Orca::Pedido() {
    return guardado(this, [&] {
        panel4_->hide();
        panel4Texto_->clear();
        if (ArredondaDecimal(estado_.Total, 2).isZero()) return false;
        if (!clienteIdentificado(*this)) return false;
        try {
            if (estado_.NIVEL_ESTOQUE == QLatin1String("1")) {
                // What is left for the counter is the stock less what pending orders hold.
                QString faltas;
                for (int r = 0; r < lista_.recordCount(); ++r) {
                    const QString cod = lista_.value(r, campo::CodBarras).toString();
                    // The item look-up carries the stock and what pending orders hold in one round trip.
                    const std::optional<Produto> atual = consultas().produto(cod);
                    // A missing item or a null stock counts as 0, and a negative stock is raised
                    // to 0.
                    Decimal estoque = atual && !atual->estoque.isNull() ? atual->estoque.toDecimal(4) : Decimal(0, 4);
                    if (estoque.isNegative()) estoque = Decimal(0, 4);
                    // Example: stock 5 with 3 held gives 2 available, so a quantity of 4 is listed
                    // as a shortage. An item the look-up does not find counts as having nothing
                    // held.
                    const Decimal reserva = !atual ? Decimal(0, 4)
                                            : atual->reservado ? *atual->reservado
                                                               : consultas().reservado(atual->codBarras);
                    const Decimal disponivel = estoque - reserva;
                    const Decimal q = lista_.value(r, campo::QUANTIDADE).toDecimal(4);
                    if (q > disponivel)
                        faltas += QStringLiteral("\r\n|CODIGO|:") + cod + QStringLiteral(" |Qtde|:") + fmt::formatQty(q);
                }
                // Any shortage ends the command before an ID_SENHA is taken and shows the list of
                // codes and quantities instead.
                if (!faltas.isEmpty()) {
                    panel4Texto_->setPlainText(faltas);
                    panel4_->show();
                    return false;
                }
            }
            // The new value comes from the INSERECOD_ID_SENHA call's ATUAL field and is passed to
            // numeroDav with 'S'. Liberar sends it, and concluirGravacao later attaches the order
            // number to it.
            estado_.ID_SENHA = numeroDav(u'S', conexao().call(QStringLiteral("INSERECOD_ID_SENHA"))
                                                   .value(QStringLiteral("ATUAL"))
                                                   .toInt64());
        } catch (const db::DbError& e) {
            ui::messages().error(this, e.message());
            return false;
        }

        // Undoes the locking done just below, plus the F1 and F2 commands. Every refusal after
        // that point calls it.
        auto reabrir = [this] {
            edit1_->setEnabled(true);
            edit2_->setEnabled(true);
            spF1_->setEnabled(true);
            spF2_->setEnabled(true);
        };
        edit2_->setEnabled(false);
        edit1_->setEnabled(false);
        Altera_Preco();
        // When stock is checked and ultimoSemEstoque_ is set, the order is blocked and needs a
        // release for zero stock.
        if (estado_.NIVEL_ESTOQUE == QLatin1String("1") && ultimoSemEstoque_) {
            ui::messages().info(this, QStringLiteral("Possue item com Estoque zero! Solicite autorização"));
            estado_.CB_BLOQUEIO = QStringLiteral("S");
            if (!Liberar(QStringLiteral("Estoque zero"))) {
                reabrir();
                return false;
            }
        }
        try {
            if (estado_.Status_Credito == QLatin1String("1")) {
                const auto codigo = ui::messages().input(this, QStringLiteral("Autorização de Crédito"),
                                                         QStringLiteral("Entre com o codigo de Autorização!"));
                // The typed code must match a credit release whose N_ORCAMENTO, cut to 20
                // characters and trimmed, equals NUM_ORCA_ANTERIOR. Otherwise the order is
                // refused.
                const db::Row r = conexao().queryRow(QStringLiteral("select * from PROC_PESQ_LIB_CREDITO(:PARAM)"),
                                                     {{QStringLiteral("PARAM"), codigo.value_or(QString()).trimmed()}});
                if (r.isEmpty()) {
                    ui::messages().info(this, QStringLiteral("Nº Liberação não confere com o Orçamento! "));
                    reabrir();
                    return false;
                }
                const QString liberado = r.value(QStringLiteral("N_ORCAMENTO")).toString().left(20).trimmed();
                if (liberado != estado_.NUM_ORCA_ANTERIOR) {
                    ui::messages().info(this, QStringLiteral("Nº Liberação não confere com o Orçamento:! "));
                    ui::messages().info(this, QStringLiteral("Nº Correto:! ") + estado_.NUM_ORCA_ANTERIOR);
                    ui::messages().info(this, QStringLiteral("Nº Liberado:! ") + liberado);
                    reabrir();
                    return false;
                }
                estado_.CODIGO_CREDITO = codigo->trimmed().left(20);
            }
            // Cleared on every run, so a code approved for an earlier attempt cannot reach the
            // save of this one.
            codigoLiberacaoPedido_.clear();
            if (estado_.Status_Desconto3 == QLatin1String("1")) {
                const auto codigo = ui::messages().input(this, QStringLiteral("Autorização de Desconto"),
                                                         QStringLiteral("Entre com o codigo de Autorização!"));
                const QString cod = codigo.value_or(QString()).trimmed().left(20);
                const db::Row r = conexao().queryRow(QStringLiteral("select * from PROC_PESQ_LIB_VENDA1(:PARAM)"),
                                                     {{QStringLiteral("PARAM"), cod}});
                // The order is refused while any item has Status_APROVACAO "1". This check comes
                // after the code has been looked up.
                for (int i = 0; i < lista_.recordCount(); ++i)
                    if (lista_.value(i, campo::Status_APROVACAO).toString() == QLatin1String("1")) {
                        ui::messages().info(this, QStringLiteral("Algum item não foi Aprovado! "));
                        reabrir();
                        return false;
                    }
                if (r.isEmpty()) {
                    // A code typed and not found (or already spent) is refused with the reason; a cancelled prompt is not.
                    if (codigo) ui::messages().info(this, kMsgLiberacaoDesconhecida);
                    reabrir();
                    return false;
                }
                if (r.value(QStringLiteral("COD_ORCAMENTO")).toString().trimmed() != estado_.NUM_ORCA_ANTERIOR) {
                    ui::messages().info(this, QStringLiteral("Nº Liberação não confere com o Orçamento! "));
                    reabrir();
                    return false;
                }
                // Spent by the order's own transaction, so an order that fails to save leaves it unused.
                codigoLiberacaoPedido_ = cod;
                estado_.Codigo_Desconto = cod;
            }
        } catch (const db::DbError& e) {
            ui::messages().error(this, e.message());
            reabrir();
            return false;
        }
        // When Status_Desconto2 is "1" the order is refused outright, with no release offered.
        if (estado_.Status_Desconto2 == QLatin1String("1")) {
            ui::messages().info(this, QStringLiteral("Desconto não Autorizado para gerar este Pedido!!"));
            reabrir();
            return false;
        }
        // Declining the seller opens the seller search. The order goes on either way.
        if (!ui::messages().question(this, QStringLiteral("Confirma o Vendedor: ") + ui::Session::atual().usuario))
            PesquisaVendedor();
        if (lista_.isEmpty()) {
            ui::messages().info(this, QStringLiteral("Não existe Lista de compras para Pedido"));
            reabrir();
            return false;
        }
        mostrarPagamento(true);
        atualizarTotais();
        if (eCpf_->text().trimmed().isEmpty()) {
            ui::messages().info(this, kMsgSemCpf);
            return false;
        }
        // Items sold with a warranty carry their serial numbers; the house account skips them unless the option asks.
        if (eUsuario_->text().trimmed() != vendedorCasa() || checkSerie_->isChecked()) {
            for (int r = 0; r < lista_.recordCount(); ++r) {
                if (lista_.value(r, campo::ARTIGO).toString().trimmed() != QLatin1String("1")) continue;
                if (!lista_.value(r, campo::SERIE_GNF).toString().isEmpty()) continue;
                const QString serie = TForm_SerieGarantia::pedir(lista_.value(r, campo::CodBarras).toString(),
                                                                 lista_.value(r, campo::Descricao).toString(),
                                                                 QString(), this)
                                          .value_or(QString());
                lista_.setValue(r, campo::SERIE_GNF, serie);
            }
        }
        spF1_->setEnabled(false);
        spF2_->setEnabled(false);
        mostrarPagamento(true);
        return true;
    });
}

// Shared opening of every payment form. It needs a name, and a list of items. For cheque,
// duplicata and requisition it also refuses the CPF/CNPJ "121". Altera_Preco runs here only for
// cheques and duplicatas.
bool TFormBalcao_Orca::inicioPagamento(FormaPagamento forma) {
    if (eNome_->text().trimmed().isEmpty()) {
        ui::messages().info(this, kMsgNomeCliente);
        eNome_->setFocus();
        return false;
    }
    const bool prazo = forma == FormaPagamento::Cheque || forma == FormaPagamento::Duplicata ||
                       forma == FormaPagamento::Requisicao;
    if (prazo && eCpf_->text().trimmed() == QLatin1String("121")) {
        ui::messages().info(this, kMsgCpfInvalido);
        eCpf_->setFocus();
        return false;
    }
    if (lista_.isEmpty()) {
        ui::messages().info(this, kMsgSemListaPedido);
        edit1_->setFocus();
        return false;
    }
    mostrarPagamento(true);
    atualizarTotais();
    if (forma == FormaPagamento::Cheque || forma == FormaPagamento::Duplicata) Altera_Preco();
    return true;
}

// Calls Consulta_CPF_CNPJ only when the product control is IBAMA. If the authorisation is then not
// "SIM", the DAV is blocked and a release is asked. The result also turns false when an earlier
// step had already left CB_BLOQUEIO at "S".
bool TFormBalcao_Orca::verificaIbama() {
    if (estado_.produtoControlado == QLatin1String("IBAMA")) Consulta_CPF_CNPJ();
    if (estado_.produtoControlado == QLatin1String("IBAMA") && estado_.autorizacaoControlado != QLatin1String("SIM")) {
        estado_.CB_BLOQUEIO = QStringLiteral("S");
        Liberar(QStringLiteral("CNPJ Não Autorizado pelo IBAMA!"));
    }
    return estado_.CB_BLOQUEIO != QLatin1String("S");
}

// Cash and PIX share this path and differ only in the payment form and the prompt text. Tipo_Pag
// is cleared because AbrirParcelas or verificaCredito may have set it on an earlier attempt.
bool TFormBalcao_Orca::PagarDinheiro(bool pix) {
    return guardado(this, [&] {
        const FormaPagamento forma = pix ? FormaPagamento::Pix : FormaPagamento::Dinheiro;
        if (!inicioPagamento(forma)) return false;
        estado_.Tipo_Pag.clear();
        if (!verificaIbama()) return false;
        if (!ui::messages().question(this, pix ? QStringLiteral("Confirma o Pedido com pagamento  !PIX")
                                               : QStringLiteral("Confirma o Pedido com pagamento  !Dinheiro"))) {
            ui::messages().info(this, kMsgCancelado);
            return false;
        }
        Filial();
        estado_.PG = codigoPagamento(forma);
        Altera_Preco();
        Pagamento p;
        p.forma = forma;
        // The payment discount given through the % buttons travels with the payment as a flag. It
        // is set only when descontoPagamento is "SIM".
        p.descontoPagamento = estado_.descontoPagamento == QLatin1String("SIM");
        return gravar(p);
    });
}

// The IBAMA result is not used directly. Any block left at "S", from IBAMA or from earlier, asks
// again for a release with the stored motivoLiberacao.
bool TFormBalcao_Orca::PagarCartao() {
    return guardado(this, [&] {
        if (!inicioPagamento(FormaPagamento::Cartao)) return false;
        estado_.Tipo_Pag.clear();
        verificaIbama();
        if (estado_.CB_BLOQUEIO == QLatin1String("S") && !Liberar(estado_.motivoLiberacao)) return false;
        if (!ui::messages().question(this, QStringLiteral("Confirma o Pedido com pagamento  !Cartao"))) {
            ui::messages().info(this, kMsgCancelado);
            return false;
        }
        Filial();
        estado_.PG = codigoPagamento(FormaPagamento::Cartao);
        Altera_Preco();
        Pagamento p;
        p.forma = FormaPagamento::Cartao;
        return gravar(p);
    });
}

// Sets Tipo_Pag for the form, then checks the customer. Each failed check blocks and asks a
// release, so one call can prompt several times. A server error ends the check as refused.
bool TFormBalcao_Orca::verificaCredito(FormaPagamento forma) {
    const bool cheque = forma == FormaPagamento::Cheque;
    const bool duplicata = forma == FormaPagamento::Duplicata;
    estado_.Tipo_Pag = cheque ? QStringLiteral("CH_PRE") : duplicata ? QStringLiteral("Duplicata") : QStringLiteral("Requi");
    Consulta_CPF_CNPJ();
    verificaIbama();
    const QString cpf = eCpf_->text().trimmed();
    const ContaCasa casa = contaCasa();
    try {
        // Documents of the house account skip the limit check. A customer the search does not find
        // has a limit of 0, so any positive total exceeds it.
        if (!casa.documentos.contains(cpf)) {
            const db::Row cli = conexao().queryRow(QStringLiteral("SELECT * FROM PESQUISA_CLIENTES4_1(:PARAM)"),
                                                   {{QStringLiteral("PARAM"), cpf}});
            const Decimal limite = cli.isEmpty() ? Decimal(0, 2) : cli.value(QStringLiteral("CR_LIMITE")).toDecimal(2);
            // Any one of these fails the check: the total above the limit, EX_VALOR_PARCELA above
            // the limit, or, for cheques, VALOR_CHEQUE above the limit. For example, a limit of
            // 500.00 with a total of 300.00 and open instalments of 600.00 fails.
            bool falha = ArredondaDecimal(estado_.Total, 2) > limite;
            if (!cli.isEmpty()) {
                const Decimal parcelas = conexao()
                                             .queryRow(QStringLiteral("SELECT * FROM PROC_LIMITE_CREDITO(:PARAM)"),
                                                       {{QStringLiteral("PARAM"), cpf}})
                                             .value(QStringLiteral("EX_VALOR_PARCELA"))
                                             .toDecimal(2);
                falha = falha || parcelas > limite;
                if (cheque) {
                    const Decimal cheques = conexao()
                                                .queryRow(QStringLiteral("SELECT * FROM PROC_LIMITE_CREDITO_CH(:PARAM)"),
                                                          {{QStringLiteral("PARAM"), cpf}})
                                                .value(QStringLiteral("VALOR_CHEQUE"))
                                                .toDecimal(2);
                    falha = falha || cheques > limite;
                }
            }
            if (falha) {
                estado_.CB_BLOQUEIO = QStringLiteral("S");
                Liberar(QStringLiteral("Crédito Menor que o valor da compra"));
            }
        }
        // The customer's block code for this payment form (cheques are blocked by "6" too).
        const QString motivo = motivoBloqueio(estado_.bloqueioCliente, estado_.Tipo_Pag);
        if (!motivo.isEmpty()) {
            estado_.CB_BLOQUEIO = QStringLiteral("S");
            estado_.motivoLiberacao = motivo;
            Liberar(motivo);
        }
        // Overdue entries are looked up only for duplicata and requisition, and not when the
        // seller is the house account's. The form code is "02" for duplicata and "01" for
        // requisition, with a date 10 days before today.
        if (!cheque && eUsuario_->text().trimmed() != casa.vendedor) {
            const db::RecordSet vencidas = conexao().query(
                QStringLiteral("SELECT * FROM PESQ_MOVI_CLI_VENCIDO2(:PCNPJ,:PARAM,:DATAI)"),
                {{QStringLiteral("PCNPJ"), cpf},
                 {QStringLiteral("PARAM"), duplicata ? QStringLiteral("02") : QStringLiteral("01")},
                 {QStringLiteral("DATAI"), clock::today().addDays(-10)}});
            if (!vencidas.isEmpty()) {
                estado_.CB_BLOQUEIO = QStringLiteral("S");
                estado_.motivoLiberacao = duplicata ? QStringLiteral("Duplicata Vencida!") : QStringLiteral("Requisição Vencida!");
                Liberar(estado_.motivoLiberacao);
            }
        }
    } catch (const db::DbError& e) {
        ui::messages().error(this, e.message());
        return false;
    }
    // For duplicata and requisition, a block still standing gets one more release request before
    // the result is returned.
    if (!cheque && estado_.CB_BLOQUEIO == QLatin1String("S")) Liberar(estado_.motivoLiberacao);
    return estado_.CB_BLOQUEIO != QLatin1String("S");
}

// A requisition has no instalment plan and does not call Filial or Altera_Preco before saving.
bool TFormBalcao_Orca::PagarRequisicao() {
    return guardado(this, [&] {
        if (!inicioPagamento(FormaPagamento::Requisicao)) return false;
        if (!verificaCredito(FormaPagamento::Requisicao)) return false;
        if (!ui::messages().question(this, QStringLiteral("Confirma o Pedido com pagamentoRequisição?"))) {
            ui::messages().info(this, kMsgCancelado);
            return false;
        }
        estado_.PG = codigoPagamento(FormaPagamento::Requisicao);
        Pagamento p;
        p.forma = FormaPagamento::Requisicao;
        return gravar(p);
    });
}

// Opens a fresh plan for cheque or duplicata. The file is deleted, recreated with the plan layout
// and emptied, so no instalments from an earlier attempt remain. For cheques Tipo_Pag is set later
// by verificaCredito.
void TFormBalcao_Orca::AbrirParcelas(FormaPagamento forma) {
    if (!inicioPagamento(forma)) return;
    formaParcelas_ = forma;
    QFile::remove(arquivoPlano());
    plano_.setFields(camposPlano());
    db::openOrCreate(plano_, arquivoPlano(), camposPlano());
    plano_.emptyDataSet();
    const bool cheque = forma == FormaPagamento::Cheque;
    painelParcelas_->setTitle(cheque ? QStringLiteral("Cheque") : QStringLiteral("Duplicata"));
    spFinaliza1_->setVisible(cheque);
    spFinaliza2_->setVisible(!cheque);
    eNum_->clear();
    eValorParcela_->clear();
    parcelasPlano_ = 0;
    vencimento_->setDate(clock::today());
    if (!cheque) estado_.Tipo_Pag = QStringLiteral("Duplicata");
    painelParcelas_->show();
    eNum_->setFocus();
}

// Takes a positive count and, if the rounded total is not zero, proposes the first value of
// dividirTotal as the instalment value, shown with four decimals. The cursor then moves to the
// days field.
void TFormBalcao_Orca::ParcelaNumero() {
    bool ok = false;
    const int n = eNum_->text().trimmed().toInt(&ok);
    if (!ok || n <= 0) {
        ui::messages().info(this, QStringLiteral("Numero de Parcelas inválido!!"));
        return;
    }
    if (ArredondaDecimal(estado_.Total, 2).isZero()) {
        ui::messages().info(this, QStringLiteral("Entre com o Valor total da compra!!"));
        return;
    }
    parcelasPlano_ = n;
    // Cents per instalment; the last one takes what the division leaves.
    eValorParcela_->setText(fmt::formatDecimal(dividirTotal(dadosDav().total, n).first(), 4));
    eDia_->setFocus();
    eDia_->selectAll();
}

// Adds one instalment row per call until the plan holds as many rows as the count typed. Each row
// stores that count, the days (negatives become 0), today plus those days, and the value rounded
// to two places. The file is saved after every row.
void TFormBalcao_Orca::ParcelaDias() {
    bool okN = false;
    const int n = eNum_->text().trimmed().toInt(&okN);
    if (okN && plano_.recordCount() >= n) {
        ui::messages().info(this, QStringLiteral("Total de parcelas ja foi Calculado !!"));
        return;
    }
    if (ArredondaDecimal(estado_.Total, 2).isZero()) {
        ui::messages().info(this, QStringLiteral("Entre com o Valor total da compra!!"));
        return;
    }
    if (!okN || n <= 0) {
        ui::messages().info(this, QStringLiteral("Entre com o Nº de Parcelas!!"));
        return;
    }
    const int dias = std::max(0, eDia_->text().trimmed().toInt());
    const auto valor = fmt::parseDecimal(eValorParcela_->text());
    if (!valor) {
        ui::messages().info(this, QStringLiteral("Entre com o Valor total da compra!!"));
        return;
    }
    Decimal v = ArredondaDecimal(*valor, 2);
    const QList<Decimal> proposta = dividirTotal(dadosDav().total, n);
    // Example: total 100.00 and n = 3, with two rows of 33.33 stored. If the proposal's first
    // value is 33.33 and the field still holds it, the last row gets 100.00 − 66.66 = 33.34. A
    // value typed by hand is stored as typed.
    if (plano_.recordCount() == n - 1 && v == proposta.first()) {
        // The proposed value kept to the end: the last instalment closes the total exactly.
        Decimal anteriores(0, 2);
        for (int r = 0; r < plano_.recordCount(); ++r) anteriores += plano_.value(r, QStringLiteral("VAL_PARC")).toDecimal(2);
        v = dadosDav().total - anteriores;
    }
    const QDate data = clock::today().addDays(dias);
    vencimento_->setDate(data);
    plano_.append();
    plano_.setFieldValue(QStringLiteral("N_DIAS"), dias);
    plano_.setFieldValue(QStringLiteral("DATA_VENC"), data);
    plano_.setFieldValue(QStringLiteral("VAL_PARC"), v);
    plano_.setFieldValue(QStringLiteral("N_PARC"), n);
    plano_.post();
    db::saveToFile(plano_, arquivoPlano());
    eDia_->setFocus();
    eDia_->selectAll();
}

// Turns the picked date into days from today. A date 30 days ahead gives "30", and a date in the
// past gives "0".
void TFormBalcao_Orca::ParcelaData() {
    eDia_->setText(QString::number(std::max<qint64>(0, clock::today().daysTo(vencimento_->date()))));
    eDia_->setFocus();
}

// Deletes the selected row, or the last row when nothing is selected, and rewrites the file. An
// empty plan is left as it is.
void TFormBalcao_Orca::ExcluirParcela() {
    const QModelIndex i = gradePlano_->currentIndex();
    if (plano_.isEmpty()) return;
    plano_.setCurrentRow(i.isValid() ? i.row() : plano_.recordCount() - 1);
    plano_.deleteCurrent();
    db::saveToFile(plano_, arquivoPlano());
}

// Only hides the panel and resets the fields. The plan rows and the file stay until AbrirParcelas
// or a successful ConfirmarParcelas clears them.
void TFormBalcao_Orca::FecharParcelas() {
    painelParcelas_->hide();
    eNum_->clear();
    eValorParcela_->clear();
    vencimento_->setDate(clock::today());
}

// Saves the order with the plan opened by AbrirParcelas. It checks the name, the cheque CPF/CNPJ
// and credit, then validates the plan against the typed count and the total. After a successful
// save it clears the plan and its file.
bool TFormBalcao_Orca::ConfirmarParcelas() {
    return guardado(this, [&] {
        const bool cheque = formaParcelas_ == FormaPagamento::Cheque;
        if (eNome_->text().trimmed().isEmpty()) {
            ui::messages().info(this, kMsgNomeCliente);
            return false;
        }
        if (cheque && eCpf_->text().trimmed() == QLatin1String("121")) {
            ui::messages().info(this, QStringLiteral("CPF/CNPJ inválido!!"));
            return false;
        }
        if (!verificaCredito(formaParcelas_)) return false;

        QList<Parcela> plano;
        // The plan is sorted by due date before it is read, so the payment carries its instalments
        // in date order whatever order they were typed in.
        plano_.setIndexFieldNames(QStringLiteral("DATA_VENC"));
        for (int r = 0; r < plano_.recordCount(); ++r)
            plano.append({plano_.value(r, QStringLiteral("N_DIAS")).toInt(), plano_.value(r, QStringLiteral("DATA_VENC")).toDate(),
                          plano_.value(r, QStringLiteral("VAL_PARC")).toDecimal(2)});
        const int n = eNum_->text().trimmed().toInt();
        if (const QString m = validarPlano(plano, n, dadosDav().total); !m.isEmpty()) {
            ui::messages().info(this, m);
            // For a count mismatch the message is enough; any other plan fault sends the cursor
            // back to the value field.
            if (!m.startsWith(QLatin1String("Total de parcelas"))) eValorParcela_->setFocus();
            return false;
        }
        if (lista_.isEmpty()) {
            ui::messages().info(this, kMsgSemListaPedido);
            return false;
        }
        mostrarPagamento(true);
        atualizarTotais();
        if (!ui::messages().question(this, cheque ? QStringLiteral("Confirma o Pedido com pagamento  !Cheque")
                                                  : QStringLiteral("Confirma o Pedido com pagamento Duplicata !"))) {
            ui::messages().info(this, kMsgCancelado);
            return false;
        }
        Filial();
        estado_.PG = codigoPagamento(formaParcelas_);
        Altera_Preco();
        Pagamento p;
        p.forma = formaParcelas_;
        p.plano = plano;
        p.parcelas = n;
        if (!gravar(p)) return false;
        plano_.emptyDataSet();
        QFile::remove(arquivoPlano());
        painelParcelas_->hide();
        return true;
    });
}

// On success the release codes are cleared so the next DAV cannot spend them again. On failure
// they stay, and a retry of the same order still carries them.
bool TFormBalcao_Orca::gravar(Pagamento pagamento) {
    DadosDav dav = dadosDav();
    dav.liberacaoDesconto = codigoLiberacaoPedido_;
    dav.liberacaoCredito = estado_.CODIGO_CREDITO;
    QString numero;
    try {
        numero = gravarPedido(conexao(), dav, lista_, pagamento);
    } catch (const db::DbError&) {
        // Nothing of the DAV was stored: the list stays for another try.
        ui::messages().error(this, QStringLiteral("Erro no Pedido! "));
        return false;
    }
    codigoLiberacaoPedido_.clear();
    estado_.CODIGO_CREDITO.clear();
    concluirGravacao(numero, QStringLiteral("PEDIDO"));
    return true;
}

// Attaches the number to the GERENTE_SH row of the current ID_SENHA, then runs the common end of a
// save.
void TFormBalcao_Orca::concluirGravacao(const QString& numero, const QString& titulo) {
    try {
        conexao().execute(QStringLiteral("UPDATE GERENTE_SH SET PEDIDO=:PED  WHERE ID_SENHA=:ID"),
                          {{QStringLiteral("PED"), numero.trimmed()}, {QStringLiteral("ID"), estado_.ID_SENHA}});
    } catch (const db::DbError&) {
        // The order is stored; a request left without its order number is only a loss of history.
    }
    aposGravar(numero, titulo);
}

// Records the number as the last DAV and shows it. It then hides both commands and the payment
// panel, runs the printing steps and clears the sale.
void TFormBalcao_Orca::aposGravar(const QString& numero, const QString& titulo) {
    ultimoDav_ = numero;
    edit8_->setText(numero);
    spF1_->hide();
    spF2_->hide();
    mostrarPagamento(false);
    // The DAV is stored: whatever fails from here on is reported as such and never as a failed save, which
    // would invite a second save under a new number. Each step runs on its own, so a print station that is
    // down does not keep the counter's own copy from printing, nor the other way round.
    const bool pedido = titulo == QLatin1String("PEDIDO");
    const QString documento = QStringLiteral("%1 %2 gravado")
                                  .arg(pedido ? QStringLiteral("Pedido") : QStringLiteral("Orçamento"), numero);
    auto passo = [&](const QString& falha, const std::function<void()>& acao) {
        try {
            acao();
        } catch (const db::DbError& e) {
            ui::messages().error(this, documento + falha + e.message());
        } catch (const std::exception& e) {
            ui::messages().error(this, documento + falha + QString::fromUtf8(e.what()));
        }
    };
    // Only orders are queued, and only when IMP_CODIGO is "1".
    if (pedido && estado_.IMP_CODIGO == QLatin1String("1"))
        passo(QStringLiteral(", mas não entrou na fila de impressão: "), [&] { enfileirarNoBalcao(this, numero); });
    // A quote is always printed at the counter. An order is printed only when IMP_PED_LX300 is "0"
    // or "1".
    const bool imprime = !pedido || estado_.IMP_PED_LX300 == QLatin1String("0") ||
                         estado_.IMP_PED_LX300 == QLatin1String("1");
    if (imprime) passo(QStringLiteral(", mas não foi impresso: "), [&] { imprimirNoBalcao(this, numero, titulo); });
    Limpar();
    // Clearing leaves no trace of the customer just served, their code included.
    eCodCliente_->clear();
    // Removes the instant file as well, so nothing of the served sale is left on disk.
    QFile::remove(paths::programFile(kArquivoInstantaneo));
}

}  // namespace orvia::counter
