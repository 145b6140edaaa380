/*
 * Two back-office dialogs read order lists through one shared database connection.
 * TForm_Pedido_Orc fills three ListaPedidos (status "N", "F" and cancelled "C") from the date
 * fields or the typed number, and shows totals of the cancelled list. A double click on a
 * cancelled order loads its items into a side panel. TForm_Pedido_Orc2 fills the extract ("X"),
 * open ("N") and cancelled lists, and the finished ("F") list only when ASC is ticked. Its Enviar
 * runs a fixed chain of checks on the selected open order before releasing it and reloading the
 * open list. Every database step runs inside ui::protegido, and each dialog is opened by name
 * through ScreenHost.
 */
#include "orders/TForm_Pedido_Orc.h"

#include "core/Clock.h"
#include "core/Settings.h"
#include "db/DataModule.h"
#include "orders/EnvioPedido.h"
#include "orders/GradePedidos.h"
#include "ui/CalculadoraMesa.h"
#include "ui/Fields.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orvia::orders {

namespace {
// Permission code that Enviar checks through Session::permite before it releases an order.
constexpr int kA116 = 116;

// Every list, query and check in this file goes through this single connection of the data module.
db::Connection& conexao() { return db::TDM::instance().conexao(); }

// The new field starts on today's date.
QDateEdit* campoData(QWidget* parent, const QString& nome) {
    auto* d = new QDateEdit(clock::today(), parent);
    d->setObjectName(nome);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// autoDefault is off, so Enter pressed in a line edit stays with that edit's own returnPressed
// (E_Numero → PesquisarNumero) instead of clicking a button.
QPushButton* botao(QWidget* parent, const QString& texto, const QString& nome) {
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

// Only the FonteLista::Numero searches pass a number; every other filter leaves it empty.
FiltroLista filtro(FonteLista fonte, const QString& status, const QDate& i, const QDate& f, const QString& numero = {}) {
    return FiltroLista{fonte, status, i, f, numero};
}

// Field-to-title pairs for the cancelled-orders grid. Being function statics, each list is built
// once on first call and handed out by reference afterwards.
const Colunas& colunasCancelados() {
    static const Colunas c{
        {QStringLiteral("CODIGO_PED"), QStringLiteral("Codigo")},
        {QStringLiteral("NUM_ORCA_P"), QStringLiteral("Nº ")},
        {QStringLiteral("HORA_VENDA"), QStringLiteral("Data/Hora")},
        {QStringLiteral("DATA_CANCEL"), QStringLiteral("Data Cancel")},
        {QStringLiteral("VAL_TOTAL"), QStringLiteral("Val Total")},
        {QStringLiteral("TIPO_DESC"), QStringLiteral("%/$")},
        {QStringLiteral("VAL_DES"), QStringLiteral("Val Desc")},
        {QStringLiteral("VAL"), QStringLiteral("Valor Liq")},
        {QStringLiteral("I_FORMA_PAG"), QStringLiteral("Forma Pag")},
        {QStringLiteral("I_OBS_CANC"), QStringLiteral("Motivo Cancela")},
        {QStringLiteral("USUARIO_CANCEL"), QStringLiteral("Usuario Cancel")},
        {QStringLiteral("USUARIO"), QStringLiteral("Usuario Venda")},
        {QStringLiteral("LOJA"), QStringLiteral("Loja")},
        {QStringLiteral("CPF_CNPJ_P"), QStringLiteral("CPF_CNPJ")},
        {QStringLiteral("NOME"), QStringLiteral("NOME/Razão")},
        {QStringLiteral("I_VAL_DESC"), QStringLiteral("A/D")},
        {QStringLiteral("CODIGO_DESCONTO"), QStringLiteral("Codigo Desconto")},
        {QStringLiteral("NUM_ORCA_ANTERIOR"), QStringLiteral("Orçamento Origem")},
    };
    return c;
}

// Used by both grids of TForm_Pedido_Orc2, so the open list and the extract show the same columns.
const Colunas& colunasReservados() {
    static const Colunas c{
        {QStringLiteral("NUM_ORCA_P"), QStringLiteral("NºDoc")},
        {QStringLiteral("HORA_VENDA"), QStringLiteral("Data/Hora")},
        {QStringLiteral("VAL_TOTAL"), QStringLiteral("Valor Total")},
        {QStringLiteral("TIPO_DESC"), QStringLiteral("%/$")},
        {QStringLiteral("VAL_DES"), QStringLiteral("Val Desc")},
        {QStringLiteral("VAL"), QStringLiteral("Valor Liq")},
        {QStringLiteral("I_FORMA_PAG"), QStringLiteral("Forma Pag")},
        {QStringLiteral("NOME"), QStringLiteral("NOME/Razão")},
        {QStringLiteral("USUARIO"), QStringLiteral("Usuario")},
        {QStringLiteral("CPF_CNPJ_P"), QStringLiteral("CPF_CNPJ")},
        {QStringLiteral("LOJA"), QStringLiteral("Loja")},
        {QStringLiteral("I_VAL_DESC"), QStringLiteral("A/D")},
        {QStringLiteral("CODIGO_DESCONTO"), QStringLiteral("Codigo Desconto")},
        {QStringLiteral("NUM_ORCA_ANTERIOR"), QStringLiteral("Orçamento Origem")},
    };
    return c;
}

// Columns of the items returned by PROC_TROCA_DEVOLUCAO_PEDIDO, shown in the side panel.
const Colunas& colunasItensCancelados() {
    static const Colunas c{
        {QStringLiteral("DATA_VENDA"), QStringLiteral("Data Venda")},
        {QStringLiteral("CUPOM"), QStringLiteral("Pedido")},
        {QStringLiteral("CODBARRAS"), QStringLiteral("Codigo Produto")},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
        {QStringLiteral("QUANT_DEV_TROCA"), QStringLiteral("Quantidade")},
        {QStringLiteral("VALOR_DEVOL"), QStringLiteral("Valor Devolvido")},
        {QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total")},
        {QStringLiteral("USUARIO"), QStringLiteral("Vendedor Ant")},
        {QStringLiteral("USUARIO_VENDA"), QStringLiteral("Vendedor Novo")},
        {QStringLiteral("COD_FABRICANTE"), QStringLiteral("Codigo Fabrica")},
        {QStringLiteral("HORA_ENTRADA"), QStringLiteral("Hora Canc")},
        {QStringLiteral("D_T"), QStringLiteral("Status")},
        {QStringLiteral("DATA"), QStringLiteral("Data Canc")},
        {QStringLiteral("CUPOM_VENDA"), QStringLiteral("Nº Venda")},
    };
    return c;
}
}  // namespace

// ---- cancelled orders -------------------------------------------------------------------------------

TForm_Pedido_Orc::TForm_Pedido_Orc(QWidget* parent)
    : QDialog(parent), abertos_(conexao()), concluidos_(conexao()), cancelados_(conexao()) {
    // The object name is the same string abrir hands to ScreenHost.
    setObjectName(nomeTela());
    setWindowTitle(QStringLiteral("Orçamento"));
    dataI_ = campoData(this, QStringLiteral("DataInicial"));
    dataF_ = campoData(this, QStringLiteral("DataFinal"));
    eNumero_ = new QLineEdit(this);
    eNumero_->setObjectName(QStringLiteral("E_Numero"));
    ui::forcarMaiusculas(eNumero_);
    auto* pesquisa = botao(this, QStringLiteral("Pesquisar"), QStringLiteral("SpPesquisa"));
    auto* relatorio = botao(this, QStringLiteral("Relatório"), QStringLiteral("SpRelatorio"));
    relatorio->setToolTip(QStringLiteral("Relatório de Creditos "));
    auto* sair = botao(this, QStringLiteral("Sair ESC"), QStringLiteral("SpSair"));
    connect(pesquisa, &QPushButton::clicked, this, &TForm_Pedido_Orc::Pesquisar);
    connect(eNumero_, &QLineEdit::returnPressed, this, &TForm_Pedido_Orc::PesquisarNumero);
    connect(relatorio, &QPushButton::clicked, this, &TForm_Pedido_Orc::Relatorio);
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);

    // The main grid shows only cancelados_. abertos_ and concluidos_ are filled by the searches
    // but have no grid here.
    grade_ = gradeLista(this, cancelados_, colunasCancelados(), QStringLiteral("DBGrid1"));
    // The view's row number is used as the record index into cancelados_; ItensCancelados checks
    // its range.
    connect(grade_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { ItensCancelados(i.row()); });
    totais_ = new QLabel(this);
    totais_->setObjectName(QStringLiteral("LbTotais"));

    // The items panel stays hidden until a double click finds items. Its own Sair button only
    // hides it again.
    painel_ = new QFrame(this);
    painel_->setObjectName(QStringLiteral("PainelItens"));
    painel_->setFrameShape(QFrame::StyledPanel);
    auto* pl = new QVBoxLayout(painel_);
    pl->addWidget(new QLabel(QStringLiteral("Item Cancelado"), painel_));
    pl->addWidget(gradeItens(painel_, itens_, colunasItensCancelados(), QStringLiteral("DBGridItens")));
    auto* sairPainel = botao(painel_, QStringLiteral("Sair"), QStringLiteral("SpSairPainel"));
    connect(sairPainel, &QPushButton::clicked, painel_, &QWidget::hide);
    pl->addWidget(sairPainel, 0, Qt::AlignRight);
    painel_->hide();

    // Row 0 holds the captions and row 1 the inputs and buttons under them.
    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Data Inicial"), this), 0, 0);
    campos->addWidget(dataI_, 1, 0);
    campos->addWidget(new QLabel(QStringLiteral("Data Final"), this), 0, 1);
    campos->addWidget(dataF_, 1, 1);
    campos->addWidget(pesquisa, 1, 2);
    campos->addWidget(new QLabel(QStringLiteral("Nº Pedido"), this), 0, 3);
    campos->addWidget(eNumero_, 1, 3);
    campos->addWidget(relatorio, 1, 4);
    campos->addWidget(sair, 1, 5);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(campos);
    raiz->addWidget(grade_, 1);
    raiz->addWidget(totais_);
    // The panel takes the same stretch as the grid, so when shown the two share the height.
    raiz->addWidget(painel_, 1);
    resize(1000, 600);
}

// Hands ScreenHost a factory that builds the dialog plus the message for a failed display, and
// returns whatever open returns.
int TForm_Pedido_Orc::abrir(QWidget* parent) {
    return ui::ScreenHost::instance().open(nomeTela(), [parent] { return new TForm_Pedido_Orc(parent); },
                                           QStringLiteral("Erro ao tentar exibir Formularios!!"));
}

// The totals always come from the cancelled list, whichever search filled it.
void TForm_Pedido_Orc::mostrarTotais() { totais_->setText(textoTotais(cancelados_)); }

// The dates are read before the guarded block, so all three searches in one call use the same
// values.
void TForm_Pedido_Orc::Pesquisar() {
    const QDate i = dataI_->date(), f = dataF_->date(), hoje = clock::today();
    ui::protegido(this, [&] {
        abertos_.pesquisar(filtro(FonteLista::Status, QStringLiteral("N"), i, f));
        concluidos_.pesquisar(filtro(FonteLista::Status, QStringLiteral("F"), i, f));
        // The cancellations of the day only, whatever period is picked.
        cancelados_.pesquisar(filtro(FonteLista::Cancelados, QStringLiteral("C"), hoje, hoje));
        mostrarTotais();
    });
}

// Unlike Pesquisar, the cancelled list here also uses the chosen period, filtered by the typed
// number.
void TForm_Pedido_Orc::PesquisarNumero() {
    const QDate i = dataI_->date(), f = dataF_->date();
    const QString numero = eNumero_->text();
    ui::protegido(this, [&] {
        abertos_.pesquisar(filtro(FonteLista::Numero, QStringLiteral("N"), i, f, numero));
        concluidos_.pesquisar(filtro(FonteLista::Numero, QStringLiteral("F"), i, f, numero));
        cancelados_.pesquisar(filtro(FonteLista::Numero, QStringLiteral("C"), i, f, numero));
        mostrarTotais();
    });
}

// Guards against a row outside the current cancelled list, for example a stale index after a new
// search shrank it.
void TForm_Pedido_Orc::ItensCancelados(int linha) {
    if (linha < 0 || linha >= cancelados_.linhas().recordCount()) return;
    // The number is trimmed so padding in the stored field does not reach the procedure parameter.
    const QString numero = cancelados_.linhas().value(linha, QStringLiteral("NUM_ORCA_P")).toString().trimmed();
    ui::protegido(this, QStringLiteral("Erro ao pesquisar item excluido."), [&] {
        // Refills itens_, the record set behind the panel's grid, with the items of that order.
        conexao().queryInto(itens_, QStringLiteral("select * from PROC_TROCA_DEVOLUCAO_PEDIDO(:PARAM)"),
                            {{QStringLiteral("PARAM"), numero}});
        // No rows means no partial cancellation is on record. The panel is hidden so items of an
        // earlier order are not left on screen.
        if (itens_.isEmpty()) {
            painel_->hide();
            ui::messages().info(this, QStringLiteral("Itens do pedido não encontrado! Verifique se o pedido foi "
                                                     "cancelado somente algum item. Exclusão total não consta nesta "
                                                     "busca!!!"));
            return;
        }
        painel_->show();
    });
}

// The credit report covers the same period as the date fields.
void TForm_Pedido_Orc::Relatorio() { relatorioCredito(this, dataI_->date(), dataF_->date()); }

// ---- reserved orders --------------------------------------------------------------------------------

TForm_Pedido_Orc2::TForm_Pedido_Orc2(QWidget* parent)
    : QDialog(parent), abertos_(conexao()), extrato_(conexao()), cancelados_(conexao()), concluidos_(conexao()) {
    setObjectName(nomeTela());
    setWindowTitle(QStringLiteral("Pedido "));
    // Read once when the dialog is built, so a change to this setting only counts for dialogs
    // opened afterwards. The value "0" makes Enviar hold back card orders.
    cartaoBalcao_ = settings::readOrCreate(settings::kCartaoBalcao).trimmed();
    dataI_ = campoData(this, QStringLiteral("DataInicial"));
    dataF_ = campoData(this, QStringLiteral("DataFinal"));
    auto* pesquisa = botao(this, QStringLiteral("Pesquisar"), QStringLiteral("SpPesquisa"));
    auto* relatorio = botao(this, QStringLiteral("Relatório"), QStringLiteral("SpRelatorio"));
    relatorio->setToolTip(QStringLiteral("Relatório de Creditos "));
    auto* enviar = botao(this, QStringLiteral("Enviar"), QStringLiteral("SpEnviar"));
    auto* calculadora = botao(this, QStringLiteral("Calculadora"), QStringLiteral("SpCalculadora"));
    asc_ = new QCheckBox(QStringLiteral("ASC"), this);
    auto* sair = botao(this, QStringLiteral("Sair ESC"), QStringLiteral("SpSair"));
    connect(pesquisa, &QPushButton::clicked, this, &TForm_Pedido_Orc2::Pesquisar);
    connect(relatorio, &QPushButton::clicked, this, &TForm_Pedido_Orc2::Relatorio);
    connect(enviar, &QPushButton::clicked, this, &TForm_Pedido_Orc2::Enviar);
    connect(calculadora, &QPushButton::clicked, this, [this] { ui::CalculadoraMesa::abrir(this); });
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);

    // Both grids use the reserved-orders columns. cancelados_ and concluidos_ get no grid.
    grade_ = gradeLista(this, abertos_, colunasReservados(), QStringLiteral("DBGrid1"));
    gradeExtrato_ = gradeLista(this, extrato_, colunasReservados(), QStringLiteral("DBGridExtrato"));
    totais_ = new QLabel(this);
    totais_->setObjectName(QStringLiteral("LbTotais"));

    auto* campos = new QHBoxLayout;
    campos->addWidget(new QLabel(QStringLiteral("Data Inicial"), this));
    campos->addWidget(dataI_);
    campos->addWidget(new QLabel(QStringLiteral("Data Final"), this));
    campos->addWidget(dataF_);
    campos->addWidget(pesquisa);
    campos->addWidget(asc_);
    campos->addWidget(relatorio);
    campos->addWidget(calculadora);
    campos->addStretch();
    campos->addWidget(enviar);
    campos->addWidget(sair);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(campos);
    raiz->addWidget(new QLabel(QStringLiteral("Pedidos Reservados"), this));
    // The open orders get twice the height of the extract below them.
    raiz->addWidget(grade_, 2);
    raiz->addWidget(totais_);
    raiz->addWidget(gradeExtrato_, 1);
    resize(1000, 600);
}

// Same opening path as TForm_Pedido_Orc::abrir, under this dialog's own screen name.
int TForm_Pedido_Orc2::abrir(QWidget* parent) {
    return ui::ScreenHost::instance().open(nomeTela(), [parent] { return new TForm_Pedido_Orc2(parent); },
                                           QStringLiteral("Erro ao tentar exibir Formularios!!"));
}

// inicioSemana adjusts the chosen start against today before any list is filtered. Enviar's reload
// uses the same adjustment, so both see the same period.
void TForm_Pedido_Orc2::Pesquisar() {
    const QDate hoje = clock::today();
    const QDate i = inicioSemana(dataI_->date(), hoje), f = dataF_->date();
    ui::protegido(this, [&] {
        extrato_.pesquisar(filtro(FonteLista::Status, QStringLiteral("X"), i, f));
        abertos_.pesquisar(filtro(FonteLista::Status, QStringLiteral("N"), i, f));
        cancelados_.pesquisar(filtro(FonteLista::Cancelados, QStringLiteral("C"), i, f));
        // With ASC unticked, concluidos_ is not searched and keeps whatever it last held.
        if (asc_->isChecked()) concluidos_.pesquisar(filtro(FonteLista::Status, QStringLiteral("F"), i, f));
        // The totals here come from the open orders, not from the cancelled ones.
        totais_->setText(textoTotais(abertos_));
    });
}

// Checks run in a fixed order: not closed yet, card waiting for a receipt, already confirmed,
// permission, no number, user confirmation. Only then is liberarPedido called and the open list
// reloaded. With no current row every field reads empty. The first two checks then pass, the
// confirmation query is skipped, and the permission prompt still comes before the "Não Possue
// Pedido" message.
void TForm_Pedido_Orc2::Enviar() {
    const db::RecordSet& l = abertos_.linhas();
    const int linha = grade_->currentIndex().isValid() ? grade_->currentIndex().row() : -1;
    // Reads a trimmed field of the current row, or an empty string when no row is current.
    auto campo = [&](const char* nome) {
        return linha >= 0 ? l.value(linha, QString::fromLatin1(nome)).toString().trimmed() : QString();
    };
    const QString numero = campo("NUM_ORCA_P");
    if (campo("STATUS_C") == QLatin1String("N")) {
        ui::messages().info(this, QStringLiteral("Pedido Aguardando Fechamento!."));
        return;
    }
    if (cartaoBalcao_ == QLatin1String("0") && campo("I_FORMA_PAG") == QLatin1String("Cartao")) {
        ui::messages().info(this, QStringLiteral("Aguardando Cupom!."));
        return;
    }
    bool confirmado = false;
    // The confirmation check only runs for a row with a number. A database error makes protegido
    // return false and ends Enviar.
    if (!numero.isEmpty() && !ui::protegido(this, [&] { confirmado = pedidoJaConfirmado(conexao(), numero); }))
        return;
    if (confirmado) {
        ui::messages().info(this, kMsgJaConfirmado);
        return;
    }
    if (!ui::Session::atual().permite(kA116)) return;
    if (numero.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Não Possue Pedido !."));
        return;
    }
    if (!ui::messages().question(this, QStringLiteral("Confirma  este Pedido? "))) {
        ui::messages().info(this, QStringLiteral("Confirmação Cancelado ."));
        return;
    }
    // r keeps Liberado unless liberarPedido finishes and reports otherwise. A failure inside
    // protegido returns before r is used.
    ResultadoLiberacao r = ResultadoLiberacao::Liberado;
    if (!ui::protegido(this, QStringLiteral("Erro na Confirmação."), [&] { r = liberarPedido(conexao(), numero); }))
        return;
    // A JaConfirmado result from liberarPedido itself only warns; the reload below still runs.
    if (r == ResultadoLiberacao::JaConfirmado) ui::messages().info(this, kMsgJaConfirmado);
    // Only the open list and its totals are reloaded after a release. The extract, cancelled and
    // finished lists keep their earlier rows.
    const QDate hoje = clock::today();
    ui::protegido(this, [&] {
        abertos_.pesquisar(filtro(FonteLista::Status, QStringLiteral("N"), inicioSemana(dataI_->date(), hoje),
                                  dataF_->date()));
        totais_->setText(textoTotais(abertos_));
    });
}

void TForm_Pedido_Orc2::Relatorio() { relatorioCredito(this, dataI_->date(), dataF_->date()); }

}  // namespace orvia::orders
