/*
 * Loads a stored quote or order (DAV) by its number, shows its items and installments, and from
 * there reprints it, turns it into a PDF or a spreadsheet, or moves its items into the open
 * counter sale. Each load goes through Carregar, which fills the shared record set behind
 * davCarregado(), the installments and numeroCarregado_/carregado_. Most later commands refuse to
 * act until a load has succeeded, and Converter reloads first. Outside services (reprint output,
 * conference receiver, labels, multi-store sending, branch registration) are hooks stored in
 * function-local statics and set with the definir* calls. The Solicitante passed at opening
 * switches parts off: NotaFiscal never prints or converts, and Conferencia only hands an order
 * number back.
 */
#include "orders/TForm_Cupom_Orc.h"

#include "core/Clock.h"
#include "core/Formats.h"
#include "core/Paths.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "counter/ConsultasBalcao.h"
#include "counter/Garantia.h"
#include "counter/ImpressaoBalcao.h"
#include "counter/ImpressaoDav.h"
#include "counter/LoteBalcao.h"
#include "counter/TFormBalcao_Orca.h"
#include "db/Connection.h"
#include "db/DataModule.h"
#include "db/RecordSetModel.h"
#include "orders/ConfigPedidos.h"
#include "orders/ExportaPlanilha.h"
#include "orders/OrcamentoFormatado.h"
#include "orders/TForm_Pesq_Orcamento.h"
#include "print/ImpressoraTexto.h"
#include "print/PageReport.h"
#include "ui/AbrirArquivo.h"
#include "ui/Fields.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace orvia::orders {

namespace {

// Permission flags passed to permite: kA91 gates the cost export, kA124 lifts the seven-day limit
// on listing and on loading orders, and kA135 gates the branch button.
constexpr int kA91 = 91;
constexpr int kA124 = 124;
constexpr int kA135 = 135;

const QString kErroPesquisa = QStringLiteral("Erro na pesquisa.");
const QString kNaoEncontrado = QStringLiteral("Orçamento não encontrado");
const QString kCaixaNaoAutorizado = QStringLiteral("Caixa não autorizado para reimprimir Pedido/Orçamento");

// Each hook lives once for the whole program and is shared by every instance of the screen; it
// stays empty until the matching definir* call fills it, and the commands test it before calling
// it.
TForm_Cupom_Orc::SaidaReimpressao& saida() {
    static TForm_Cupom_Orc::SaidaReimpressao s;
    return s;
}
TForm_Cupom_Orc::ReceptorConferencia& receptorConferencia() {
    static TForm_Cupom_Orc::ReceptorConferencia r;
    return r;
}
TForm_Cupom_Orc::ReceptorEtiquetas& receptorEtiquetas() {
    static TForm_Cupom_Orc::ReceptorEtiquetas r;
    return r;
}
TForm_Cupom_Orc::AberturaEnvio& envio() {
    static TForm_Cupom_Orc::AberturaEnvio e;
    return e;
}
// Read at construction to decide whether spLoja_ is visible, so it has to be set before the screen
// is opened to show the button.
std::function<void(TForm_Cupom_Orc*)>& cadastroFilial() {
    static std::function<void(TForm_Cupom_Orc*)> c;
    return c;
}

// Every query goes through the single data module's connection.
db::Connection& conexao() { return db::TDM::instance().conexao(); }

// Asks the current session whether the user holds the given permission flag.
bool permite(int flag) { return ui::Session::atual().permite(flag); }

// The payment code of a stored order's payment form; empty for one without a code.
QString codigoPagamento(const QString& forma) {
    // The match is exact and case-sensitive after trimming: " PIX " gives "PX", but "pix" gives an
    // empty code and leaves the payment field as it was.
    const QString f = forma.trimmed();
    if (f == QLatin1String("Dinheiro")) return QStringLiteral("DN");
    if (f == QLatin1String("Requi")) return QStringLiteral("RQ");
    if (f == QLatin1String("Cartao")) return QStringLiteral("CT");
    if (f == QLatin1String("Cheque")) return QStringLiteral("CH");
    if (f == QLatin1String("PIX")) return QStringLiteral("PX");
    return {};
}

// A number that starts with an upper-case P counts as an order and anything else as a quote:
// "P123" is an order, "p123" and "123" are quotes. The choice picks print titles and the age
// check.
bool ehPedido(const QString& numero) { return numero.trimmed().startsWith(u'P'); }

// Null values show as empty cells, not zero; the value is read with four decimals before
// formatting.
QString dinheiro(const db::Value& v) { return v.isNull() ? QString() : fmt::formatMoney(v.toDecimal(4)); }
QString quantidade(const db::Value& v) { return v.isNull() ? QString() : fmt::formatQty(v.toDecimal(4)); }

// The items ordered by description and numbered from `primeiro` in ITEM.
void ordenarENumerar(db::RecordSet& dav, int primeiro) {
    // With no rows there is nothing to number.
    if (dav.isEmpty()) return;
    dav.setIndexFieldNames(QStringLiteral("DESCRICAO"));
    const int col = dav.fieldIndex(QStringLiteral("ITEM"));
    // Without an ITEM column the rows are left unnumbered.
    if (col < 0) return;
    // The number follows the order the record set now presents: with primeiro 1 and three items
    // ITEM becomes 1, 2 and 3; Carregar passes 0 and Reimprimir 1.
    for (int i = 0; i < dav.recordCount(); ++i) dav.setValue(i, col, primeiro + i);
}

}  // namespace

// The loaded items live in one static record set, outside any instance, so the item grid, the
// label hook and every command read the same rows; limparCarga empties it at the start of each
// load.
db::RecordSet& TForm_Cupom_Orc::davCarregado() {
    static db::RecordSet rs;
    return rs;
}

// Replacing the output hook redirects reprints; left empty, imprimir sends the document to the
// text printer.
void TForm_Cupom_Orc::definirSaida(SaidaReimpressao s) { saida() = std::move(s); }
void TForm_Cupom_Orc::definirReceptorConferencia(ReceptorConferencia r) { receptorConferencia() = std::move(r); }

void TForm_Cupom_Orc::definirReceptorEtiquetas(ReceptorEtiquetas r) { receptorEtiquetas() = std::move(r); }
void TForm_Cupom_Orc::definirEnvio(AberturaEnvio e) { envio() = std::move(e); }
void TForm_Cupom_Orc::definirCadastroFilial(std::function<void(TForm_Cupom_Orc*)> abertura) {
    cadastroFilial() = std::move(abertura);
}

// The screen host builds the dialog through the factory and shows the given message if opening
// fails.
int TForm_Cupom_Orc::abrir(Solicitante solicitante, QWidget* parent) {
    return ui::ScreenHost::instance().open(
        nomeTela(), [solicitante, parent] { return new TForm_Cupom_Orc(solicitante, parent); },
        QStringLiteral("Erro ao Exibir Orçamento!!"));
}

TForm_Cupom_Orc::TForm_Cupom_Orc(Solicitante solicitante, QWidget* parent)
    : QDialog(parent), solicitante_(solicitante) {
    setObjectName(nomeTela());
    setWindowTitle(QStringLiteral("Imprime Orçamento/Pré Venda"));
    montarTela();
    // The setting is written with its default when missing, so the store sees it in its file.
    settings::readOrCreate(settings::kReimprimePedCaixa);
    // When opened for an invoice, the order and credit options and the conversion are switched off
    // for good.
    if (solicitante_ == Solicitante::NotaFiscal) {
        checkPedido_->setEnabled(false);
        checkCredito_->setEnabled(false);
        spConverter_->setEnabled(false);
    }
    // A counter already flagged with Status_Desconto3 "1", as Converter does for an order, cannot
    // take another conversion.
    if (counter::TFormBalcao_Orca* b = balcao(); b && b->estado().Status_Desconto3 == QLatin1String("1"))
        spConverter_->setEnabled(false);
    // Change is only worked out here when no counter sale is open.
    eTroco_->setVisible(!balcao());
    lTroco_->setVisible(!balcao());
}

TForm_Cupom_Orc::~TForm_Cupom_Orc() = default;

// May be null when no counter screen is open; every caller tests the pointer before use.
counter::TFormBalcao_Orca* TForm_Cupom_Orc::balcao() const { return counter::TFormBalcao_Orca::aberto(); }

void TForm_Cupom_Orc::montarTela() {
    auto* menu = new QMenuBar(this);
    multLoja_ = menu->addAction(QStringLiteral("Mult Loja"));
    // The menu entry appears only when the sending hook was set before construction.
    multLoja_->setVisible(static_cast<bool>(envio()));
    connect(multLoja_, &QAction::triggered, this, &TForm_Cupom_Orc::MultLoja);

    eNorc_ = new QLineEdit(this);
    eNorc_->setObjectName(QStringLiteral("E_NOrc"));
    ui::forcarMaiusculas(eNorc_);
    // The filter moves focus to the list on the Up key.
    eNorc_->installEventFilter(this);
    // Enter in the number field loads and, unless opened for an invoice, prints at once.
    connect(eNorc_, &QLineEdit::returnPressed, this, &TForm_Cupom_Orc::CarregarEImprimir);
    // A number typed over is not the DAV loaded: converting waits for the next load.
    connect(eNorc_, &QLineEdit::textEdited, this, [this] { spConverter_->setEnabled(false); });
    data_ = new QDateEdit(clock::today(), this);
    data_->setCalendarPopup(true);
    data_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));

    // Buttons take no focus and are not auto-default, so typing stays in the fields and Enter
    // never clicks one; a null action leaves the button unconnected, as for Sair.
    auto botao = [this](const QString& texto, const QString& nome, void (TForm_Cupom_Orc::*acao)()) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        if (acao) connect(b, &QPushButton::clicked, this, acao);
        return b;
    };
    spListar_ = botao(QStringLiteral("F1"), QStringLiteral("SpF1"), &TForm_Cupom_Orc::Listar);
    // Built by hand because Carregar returns bool and does not fit the helper's void member
    // pointer; the lambda drops the result.
    spCarregar_ = new QPushButton(QStringLiteral("Pesquisa Orçamento F2"), this);
    spCarregar_->setFocusPolicy(Qt::NoFocus);
    connect(spCarregar_, &QPushButton::clicked, this, [this] { Carregar(); });
    spImprimir_ = botao(QStringLiteral("Imprime Orçamento F3"), QStringLiteral("SpImprime"), &TForm_Cupom_Orc::Reimprimir);
    // Printing stays off until a load succeeds.
    spImprimir_->setEnabled(false);
    spConverter_ = botao(QStringLiteral("Exporta Orçamento F4"), QStringLiteral("SpExporta"), &TForm_Cupom_Orc::Converter);
    spNota_ = botao(QStringLiteral("Gera Nota Fiscal        F5"), QStringLiteral("SpNota"), &TForm_Cupom_Orc::NotaFiscal);
    spCusto_ = botao(QStringLiteral("Exporta Pedido  CT  F6"), QStringLiteral("SpCusto"), &TForm_Cupom_Orc::ConverterCusto);
    spPdf_ = botao(QStringLiteral("Orçamento"), QStringLiteral("SpOrcamento"), &TForm_Cupom_Orc::OrcamentoPdf);
    spEtiquetas_ = botao(QStringLiteral("Gerar Codigo de Barras"), QStringLiteral("SpEtiquetas"),
                         &TForm_Cupom_Orc::Etiquetas);
    spPesquisa_ = botao(QStringLiteral("Pesquisa Pedido"), QStringLiteral("SpPesquisaPedido"),
                        &TForm_Cupom_Orc::PesquisaPedido);
    spPlanilha_ = new QPushButton(this);
    spPlanilha_->setObjectName(QStringLiteral("SpPlanilha"));
    spPlanilha_->setToolTip(QStringLiteral("Exportar itens para planilha"));
    spPlanilha_->setFocusPolicy(Qt::NoFocus);
    // ExportarItens returns the file name, so it too is called through a lambda.
    connect(spPlanilha_, &QPushButton::clicked, this, [this] { ExportarItens(); });
    spMensagem_ = botao(QString(), QStringLiteral("SpMensagem"), &TForm_Cupom_Orc::Mensagem);
    spMensagem_->setToolTip(QStringLiteral("Mensagem no Pedido/Orçamento"));
    spLoja_ = new QPushButton(this);
    spLoja_->setObjectName(QStringLiteral("SpLoja"));
    spLoja_->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    spLoja_->setVisible(static_cast<bool>(cadastroFilial()));
    connect(spLoja_, &QPushButton::clicked, this, [this] {
        // The hook is checked again on click, and the user also needs flag kA135.
        if (permite(kA135) && cadastroFilial()) cadastroFilial()(this);
    });
    auto* sair = botao(QStringLiteral("Sair ESC"), QStringLiteral("SpSair"), nullptr);
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);

    checkPedido_ = new QCheckBox(QStringLiteral("Pedido"), this);
    checkCredito_ = new QCheckBox(QStringLiteral("Crédito"), this);
    checkImpConf_ = new QCheckBox(QStringLiteral("Imp Conf"), this);
    checkMultLoja_ = new QCheckBox(QStringLiteral("Pedido  Multloja"), this);
    for (QCheckBox* c : {checkPedido_, checkCredito_, checkImpConf_, checkMultLoja_}) c->setFocusPolicy(Qt::NoFocus);
    for (QPushButton* b : {spCarregar_, spPlanilha_, spLoja_}) b->setAutoDefault(false);
    eCnpj_ = new QLineEdit(this);
    eCnpj_->setObjectName(QStringLiteral("E_COF_CNPJ"));
    ePg_ = new QLineEdit(this);
    ePg_->setObjectName(QStringLiteral("E_PG"));
    // The same 15 characters Reimprimir copies into the counter's payment code.
    ePg_->setMaxLength(15);
    ui::forcarMaiusculas(ePg_);
    ePrazo_ = new QLineEdit(QStringLiteral("Imediato"), this);
    eCondicao_ = new QLineEdit(QStringLiteral("A combinar"), this);
    eObs_ = new QLineEdit(this);
    eTroco_ = new QLineEdit(this);
    eTroco_->setObjectName(QStringLiteral("E_Troco"));
    connect(eTroco_, &QLineEdit::returnPressed, this, &TForm_Cupom_Orc::Troco);
    lNome_ = new QLabel(this);
    lTotal_ = new QLabel(this);
    lConvertido_ = new QLabel(this);
    lTroco_ = new QLabel(QStringLiteral("Troco"), this);

    gradeLista_ = new QTableView(this);
    gradeLista_->setObjectName(QStringLiteral("DBGrid2"));
    // The list grid shows lista_, which Listar fills.
    modeloLista_ = new db::RecordSetModel(&lista_, this);
    modeloLista_->setReadOnly(true);
    gradeLista_->setModel(modeloLista_);
    gradeLista_->verticalHeader()->hide();
    gradeLista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    gradeLista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gradeLista_->horizontalHeader()->setSectionsClickable(true);
    // A header click sorts the list by that column, ascending only.
    connect(gradeLista_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { modeloLista_->sort(c, Qt::AscendingOrder); });
    connect(gradeLista_, &QTableView::doubleClicked, this, [this] { copiarDaLista(); });
    // Moving through the list writes the selected number into the field; the number shown is then
    // no longer the DAV loaded, so conversion is turned off.
    connect(gradeLista_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (!i.isValid()) return;
        eNorc_->setText(lista_.value(i.row(), QStringLiteral("NUM_ORCA")).toString().trimmed());
        spConverter_->setEnabled(false);
    });
    gradeLista_->installEventFilter(this);

    gradeItens_ = new QTableView(this);
    gradeItens_->setObjectName(QStringLiteral("DBGrid1"));
    // The item grid reads the shared static record set, not a member.
    modeloItens_ = new db::RecordSetModel(&davCarregado(), this);
    modeloItens_->setReadOnly(true);
    gradeItens_->setModel(modeloItens_);
    gradeItens_->verticalHeader()->hide();
    gradeItens_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gradeItens_->installEventFilter(this);

    gradeParcelas_ = new QTableView(this);
    modeloParcelas_ = new db::RecordSetModel(&parcelas_, this);
    modeloParcelas_->setReadOnly(true);
    gradeParcelas_->setModel(modeloParcelas_);
    gradeParcelas_->verticalHeader()->hide();
    gradeParcelas_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* topo = new QGridLayout;
    topo->addWidget(new QLabel(QStringLiteral("Nº Orçamento"), this), 0, 0);
    topo->addWidget(eNorc_, 1, 0);
    topo->addWidget(spListar_, 1, 1);
    topo->addWidget(data_, 1, 2);
    topo->addWidget(checkPedido_, 0, 3);
    topo->addWidget(checkCredito_, 0, 4);
    topo->addWidget(checkImpConf_, 0, 5);
    topo->addWidget(new QLabel(QStringLiteral("Pagamento"), this), 0, 6);
    topo->addWidget(ePg_, 1, 6);
    topo->addWidget(lNome_, 2, 0, 1, 4);
    topo->addWidget(lTotal_, 2, 4);
    topo->addWidget(lConvertido_, 2, 5);
    topo->addWidget(lTroco_, 2, 6);
    topo->addWidget(eTroco_, 2, 7);

    auto* grades = new QHBoxLayout;
    grades->addWidget(gradeLista_, 1);
    auto* direita = new QVBoxLayout;
    direita->addWidget(gradeItens_, 3);
    direita->addWidget(gradeParcelas_, 1);
    grades->addLayout(direita, 4);

    auto* textos = new QGridLayout;
    textos->addWidget(checkMultLoja_, 0, 0);
    textos->addWidget(eCnpj_, 0, 1);
    textos->addWidget(new QLabel(QStringLiteral("Prazo de Entrega:"), this), 1, 0);
    textos->addWidget(ePrazo_, 1, 1);
    textos->addWidget(new QLabel(QStringLiteral("Condição de Pagamento:"), this), 2, 0);
    textos->addWidget(eCondicao_, 2, 1);
    textos->addWidget(new QLabel(QStringLiteral("Obs:"), this), 3, 0);
    textos->addWidget(eObs_, 3, 1);

    auto* botoes = new QGridLayout;
    const QList<QPushButton*> todos{spCarregar_, spImprimir_, spConverter_, spNota_, spCusto_,  spPdf_,
                                    spEtiquetas_, spPesquisa_, spPlanilha_, spMensagem_, spLoja_, sair};
    // Twelve buttons, six to a row, give two rows: the button at index 7 lands in row 1, column 1.
    for (int i = 0; i < todos.size(); ++i) botoes->addWidget(todos[i], i / 6, i % 6);

    auto* raiz = new QVBoxLayout(this);
    raiz->setMenuBar(menu);
    raiz->addLayout(topo);
    raiz->addLayout(grades, 1);
    raiz->addLayout(textos);
    raiz->addLayout(botoes);
    resize(1000, 680);
}

void TForm_Cupom_Orc::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_F1: Listar(); return;
    case Qt::Key_F2: Carregar(); return;
    case Qt::Key_F3: Reimprimir(); return;
    case Qt::Key_F4:
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_F5: NotaFiscal(); return;
    case Qt::Key_F6: ConverterCusto(); return;
    // Enter belongs to the field it was pressed in, never to a button.
    case Qt::Key_Return:
    case Qt::Key_Enter: return;
    default: QDialog::keyPressEvent(e);
    }
}

// Up from the number field or the item grid jumps to the list; Enter on the list copies its
// number. Both return true so the key goes no further.
bool TForm_Cupom_Orc::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up && (watched == eNorc_ || watched == gradeItens_)) {
            gradeLista_->setFocus();
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == gradeLista_) {
            copiarDaLista();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Does nothing without a current row. Focus goes back to the number field so the next Enter loads
// the number copied.
void TForm_Cupom_Orc::copiarDaLista() {
    const QModelIndex i = gradeLista_->currentIndex();
    if (!i.isValid()) return;
    eNorc_->setText(lista_.value(i.row(), QStringLiteral("NUM_ORCA")).toString().trimmed());
    spConverter_->setEnabled(false);
    eNorc_->setFocus();
}

void TForm_Cupom_Orc::Listar() {
    QDate inicio = data_->date();
    // Without flag kA124 the start date is pulled forward to a week ago at most: a date picked 20
    // days back becomes 7 days back, while one 3 days back is kept.
    if (!permite(kA124)) inicio = std::max(inicio, clock::today().addDays(-7));
    // "Imp Conf" switches the listing to the _A procedure; the end date is always today.
    const QString sql = checkImpConf_->isChecked() ? QStringLiteral("select * from  PROC_CUPOM_ORC_PDV3_A(:DATAI,:DATAF)")
                                                   : QStringLiteral("select * from  PROC_CUPOM_ORC_PDV3(:DATAI,:DATAF)");
    // Any error inside is caught and reported with kErroPesquisa.
    ui::protegido(this, kErroPesquisa, [&] {
        conexao().queryInto(lista_, sql, {{QStringLiteral("DATAI"), inicio}, {QStringLiteral("DATAF"), clock::today()}});
        // Only the number column is shown, whatever the procedure returns.
        modeloLista_->setColumns({QStringLiteral("NUM_ORCA")});
        modeloLista_->setHeaderTitle(QStringLiteral("NUM_ORCA"), QStringLiteral("Nº Orçamento"));
        // On an empty result the message is shown and focus stays where it was.
        if (lista_.isEmpty()) {
            ui::messages().info(this, kNaoEncontrado);
            return;
        }
        gradeLista_->setFocus();
        // Selecting the last row fires currentRowChanged, which writes its number into the field.
        gradeLista_->setCurrentIndex(modeloLista_->index(lista_.recordCount() - 1, 0));
    });
}

// After this every command gated by carregado_ refuses to act and printing is off until the next
// successful load.
void TForm_Cupom_Orc::limparCarga() {
    davCarregado().emptyDataSet();
    parcelas_.emptyDataSet();
    numeroCarregado_.clear();
    formaPagamento_.clear();
    carregado_ = false;
    convertido_ = false;
    lNome_->clear();
    spImprimir_->setEnabled(false);
}

bool TForm_Cupom_Orc::Carregar() {
    bool ok = false;
    // If the load throws, the state is cleared so no half-filled DAV is left behind; true comes
    // only from a load that reached its end.
    if (!ui::protegido(this, kErroPesquisa, [&] { ok = carregarSemGuarda(); })) limparCarga();
    return ok;
}

bool TForm_Cupom_Orc::carregarSemGuarda() {
    // Read before limparCarga, which does not touch the field.
    const QString digitado = eNorc_->text().trimmed();
    limparCarga();
    lConvertido_->clear();
    lTotal_->setVisible(true);
    // An empty field ends here with everything already cleared.
    if (digitado.isEmpty()) return false;
    db::Connection& c = conexao();
    const QDate hoje = clock::today();

    // A row found for today marks the DAV as converted: the stored total label is hidden, and the
    // recomputed total later goes to lConvertido_.
    const db::Row conversao =
        c.queryRow(QStringLiteral("Select * From PESQ_PED_CONVERSAO_RQ(:DATAI,:DATAF,:PARAM,:PARAM2)"),
                   {{QStringLiteral("DATAI"), hoje},
                    {QStringLiteral("DATAF"), hoje},
                    {QStringLiteral("PARAM"), digitado},
                    {QStringLiteral("PARAM2"), QStringLiteral("12")}});
    convertido_ = !conversao.isEmpty();
    if (convertido_) lTotal_->setVisible(false);

    // Opened for conference, an order number is only passed back and the dialog closes; returning
    // false keeps CarregarEImprimir from printing.
    if (solicitante_ == Solicitante::Conferencia && ehPedido(digitado)) {
        // Only an order the database knows goes to the order field, as the database spells it.
        const db::Row h = c.queryRow(QStringLiteral("select NUM_ORCA_P from PEDIDO_ORCAMENTO where NUM_ORCA_P=:PARAM"),
                                     {{QStringLiteral("PARAM"), digitado}});
        if (!h.isEmpty() && receptorConferencia())
            receptorConferencia()(h.value(QStringLiteral("NUM_ORCA_P")).toString().trimmed());
        accept();
        return false;
    }

    // carregado_ is still false here, so the payment is read for the number typed.
    lerPagamento();
    db::RecordSet& dav = davCarregado();
    c.queryInto(dav, QStringLiteral("select *  from  PROC_CUPOM_ORC6A(:PARAM)"), {{QStringLiteral("PARAM"), digitado}});
    if (dav.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Orçamento/Pre venda não encontrado"));
        return false;
    }
    const QString numero = dav.value(0, QStringLiteral("NUM_ORCA")).toString().trimmed();
    // An order older than a week stays closed to a user without the right.
    if (ehPedido(numero) && !permite(kA124)) {
        const QDate d = dav.value(0, QStringLiteral("DATA_ORCAMENTO")).toDate();
        // A missing or invalid date lets the order through. The test is strict: an order 8 days
        // old is closed, one 7 days old is not.
        if (d.isValid() && d < hoje.addDays(-7)) {
            // The rows are dropped and carregado_ stays false, so the other commands see nothing
            // loaded.
            dav.emptyDataSet();
            return false;
        }
    }
    // Installments are fetched by the number as the database returned it, not as typed.
    c.queryInto(parcelas_, QStringLiteral("select * from  PROC_VENC_EXTRATO(:param)"), {{QStringLiteral("param"), numero}});

    // The numbering column the printouts read.
    if (dav.fieldIndex(QStringLiteral("ITEM")) < 0) {
        // The fields and rows are copied, a null ITEM is appended to each row, and the record set
        // is rebuilt with the extra column.
        QList<db::FieldDef> campos = dav.fields();
        campos << db::FieldDef{QStringLiteral("ITEM"), db::FieldType::Integer};
        QList<QList<db::Value>> linhas;
        for (int i = 0; i < dav.recordCount(); ++i) linhas << (dav.rowValues(i) << db::Value());
        dav.clear();
        dav.setFields(campos);
        dav.setRows(linhas);
    }
    // Quantity is rounded to 3 places and price to 2, and each product is kept to 2: quantity 2 at
    // 10.50 adds 21.00. The total is only shown for a converted DAV.
    Decimal total(0, 2);
    // Invoice and conference loads skip both the numbering and the total.
    if (solicitante_ != Solicitante::NotaFiscal && solicitante_ != Solicitante::Conferencia) {
        ordenarENumerar(dav, 0);
        for (int i = 0; i < dav.recordCount(); ++i) {
            const Decimal q = ArredondaDecimal(dav.value(i, QStringLiteral("QUANTIDADE")).toDecimal(4), 3);
            const Decimal p = ArredondaDecimal(dav.value(i, QStringLiteral("PRECO")).toDecimal(4), 2);
            total += q.multiplicado(p, 2);
        }
        if (convertido_) lConvertido_->setText(fmt::formatMoney(total));
    }
    modeloItens_->setColumns({QStringLiteral("CODBARRAS"), QStringLiteral("QUANTIDADE"), QStringLiteral("DESCRICAO"),
                              QStringLiteral("PRECO")});
    modeloItens_->setHeaderTitle(QStringLiteral("CODBARRAS"), QStringLiteral("Codigo"));
    modeloItens_->setHeaderTitle(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"));
    modeloItens_->setHeaderTitle(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));
    modeloItens_->setHeaderTitle(QStringLiteral("PRECO"), QStringLiteral("Preço"));
    modeloItens_->setDisplayFormatter(QStringLiteral("PRECO"), dinheiro);
    modeloItens_->setDisplayFormatter(QStringLiteral("QUANTIDADE"), quantidade);
    modeloParcelas_->setDisplayFormatter(QStringLiteral("EX_VALOR_PARCELA"), dinheiro);

    numeroCarregado_ = numero;
    carregado_ = true;
    lNome_->setText(dav.value(0, QStringLiteral("NOME")).toString().trimmed());
    // The total shown is the stored VAL of the first row, not the sum computed above.
    lTotal_->setText(dinheiro(dav.value(0, QStringLiteral("VAL"))));
    spImprimir_->setEnabled(true);
    // Conversion is offered except for invoice use or when the open counter already carries
    // Status_Desconto3 "1".
    if (solicitante_ != Solicitante::NotaFiscal &&
        !(balcao() && balcao()->estado().Status_Desconto3 == QLatin1String("1")))
        spConverter_->setEnabled(true);
    return true;
}

void TForm_Cupom_Orc::lerPagamento() {
    // Before a load finishes this uses the typed number, afterwards the loaded one.
    const QString numero = carregado_ ? numeroCarregado_ : eNorc_->text().trimmed();
    const db::Row h = conexao().queryRow(
        QStringLiteral("SELECT VAL,I_FORMA_PAG from  PEDIDO_ORCAMENTO where  NUM_ORCA_P=:PARAM"),
        {{QStringLiteral("PARAM"), numero}});
    // With no stored row, ePg_ and formaPagamento_ keep whatever they held.
    if (h.isEmpty()) return;
    formaPagamento_ = h.value(QStringLiteral("I_FORMA_PAG")).toString().trimmed();
    if (const QString codigo = codigoPagamento(formaPagamento_); !codigo.isEmpty()) ePg_->setText(codigo);
}

void TForm_Cupom_Orc::imprimir(const QString& titulo) {
    counter::TFormBalcao_Orca* b = balcao();
    QString impressora;
    // When the setting is "1" the DAV goes to the configured network printer name; otherwise the
    // printer name stays empty.
    if (settings::read(settings::kImpPedLx300).trimmed() == QLatin1String("1"))
        impressora = settings::read(settings::kImpRedeLx300).trimmed();
    const QString numero = numeroCarregado_;
    // imprimirDav builds the document and hands it to the first lambda; messages it raises go
    // through the second.
    counter::imprimirDav(
        conexao(), numero, titulo, ePg_->text().trimmed(), counter::dadosLoja(), impressora,
        [&](print::DocumentoTexto& doc) {
            // A registered output hook takes the document in place of the text printer.
            if (saida()) {
                saida()(doc, numero, this);
                return;
            }
            print::ImpressoraTexto imp(doc.config());
            imp.documento() = doc;
            imp.definirTitulo(numero);
            // The print dialog is parented to the counter when one is open.
            imp.concluir(b ? static_cast<QWidget*>(b) : this);
        },
        [this](const QString& m) { ui::messages().info(this, m); });
}

void TForm_Cupom_Orc::CarregarEImprimir() {
    // A failed load stops here, with its message already shown.
    if (!Carregar()) return;
    if (solicitante_ == Solicitante::NotaFiscal) return;
    ui::protegido(this, QStringLiteral("Erro ao Gerar Relatório."),
                  [&] { imprimir(ehPedido(numeroCarregado_) ? QStringLiteral("PRE VENDA") : QStringLiteral("ORCAMENTO")); });
}

void TForm_Cupom_Orc::Reimprimir() {
    // With this setting at "1", reprinting is refused even for a loaded DAV.
    if (settings::read(settings::kReimprimePedCaixa).trimmed() == QLatin1String("1")) {
        ui::messages().info(this, kCaixaNaoAutorizado);
        return;
    }
    if (!carregado_ || davCarregado().isEmpty()) {
        ui::messages().info(this, kNaoEncontrado);
        return;
    }
    ui::protegido(this, QStringLiteral("Erro ao Gerar Relatório."), [&] {
        // Read again because a previous order reprint clears ePg_.
        lerPagamento();
        // Only the copy of the payment code needs the counter; printing does not.
        if (counter::TFormBalcao_Orca* b = balcao()) b->estado().PG = ePg_->text().trimmed().left(15);
        // Reprints number the items from 1, while the load numbered them from 0.
        ordenarENumerar(davCarregado(), 1);
        if (!ehPedido(numeroCarregado_)) {
            imprimir(QStringLiteral("ORCAMENTO"));
            return;
        }
        // An order paid by "Laudo" prints the report instead of the order and returns before ePg_
        // is cleared.
        if (formaPagamento_ == QLatin1String("Laudo")) {
            QString impressora;
            if (settings::read(settings::kImpPedLx300).trimmed() == QLatin1String("1"))
                impressora = settings::read(settings::kImpRedeLx300).trimmed();
            counter::imprimirLaudo(conexao(), numeroCarregado_, ePg_->text().trimmed(), impressora, this);
            return;
        }
        imprimir(QStringLiteral("PEDIDO"));
        // Only the order path clears the payment code; quotes and reports keep it.
        ePg_->clear();
    });
}

void TForm_Cupom_Orc::Converter() {
    // Converts what the field holds now, reloading it, not the DAV shown earlier.
    if (!Carregar()) return;
    counter::TFormBalcao_Orca* b = balcao();
    if (!b) return;
    const QString numero = numeroCarregado_;
    // The "Pedido" box chooses order mode, and with it the product lookup for that order, over a
    // plain sale.
    const bool pedido = checkPedido_->isChecked();
    const bool orcamento = !ehPedido(numero);
    const db::RecordSet& dav = davCarregado();

    QList<counter::ItemLote> itens;
    bool descontoItem = false;
    itens.reserve(dav.recordCount());
    for (int i = 0; i < dav.recordCount(); ++i) {
        counter::ItemLote item;
        item.codigo = dav.value(i, QStringLiteral("CODBARRAS")).toString().trimmed();
        item.quantidade = ArredondaDecimal(dav.value(i, QStringLiteral("QUANTIDADE")).toDecimal(4), 3);
        item.serie = dav.value(i, QStringLiteral("SERIE_GNF")).toString();
        item.preco = dav.value(i, QStringLiteral("PRECO"));
        item.valDesc = dav.value(i, QStringLiteral("I_VAL_DESC"));
        item.acrDesc = dav.value(i, QStringLiteral("I_ACR_DESC"));
        item.tipoDesc = dav.value(i, QStringLiteral("I_TIPO_DESC"));
        item.codDesc = dav.value(i, QStringLiteral("COD_DESC"));
        item.statusAprovacao = dav.value(i, QStringLiteral("STATUS_APROVACAO"));
        // Any item with discount code "D" marks the DAV as carrying item discounts.
        if (item.codDesc.toString().trimmed() == QLatin1String("D")) descontoItem = true;
        itens << item;
    }
    counter::OpcoesLote op;
    op.modo = pedido ? counter::ModoLote::Pedido : counter::ModoLote::Venda;
    counter::BuscaProduto busca;
    if (!ui::protegido(this, kErroPesquisa, [&] {
            counter::ConsultasBalcao consultas(conexao());
            busca = pedido ? consultas.buscaPedido(numero) : consultas.buscaVenda();
        }))
        return;

    // A quote brought back as an order keeps its number, so the next save replaces the stored quote.
    const QString numeroAntes = b->Edit8()->text();
    if (pedido && orcamento) b->Edit8()->setText(numero);
    // The batch is applied whole or not at all; falha is the index of the item not found, negative
    // when there is no item to name.
    const counter::ResultadoLote r = b->AdicionarLote(itens, busca, op);
    if (!r.aplicado) {
        // On failure the counter's number is put back as it was before.
        b->Edit8()->setText(numeroAntes);
        if (r.falha >= 0)
            ui::messages().info(this, counter::kMsgProdutoNaoEncontrado + QStringLiteral(" ") + itens.at(r.falha).codigo);
        return;
    }
    counter::EstadoBalcao& e = b->estado();
    // As an order, the counter is flagged, remembers the original number, takes the client's
    // document and name, and locks its price table buttons.
    if (pedido) {
        e.Status_Desconto = QStringLiteral("1");
        e.Status_Desconto3 = QStringLiteral("1");
        if (orcamento && descontoItem) e.Status_Desconto4 = QStringLiteral("1");
        e.NUM_ORCA_ANTERIOR = numero;
        const QString cpf = dav.value(0, QStringLiteral("CPF_CNPJ_CLI")).toString().trimmed();
        // The client document is preferred; the DAV's own CPF_CNPJ is the fallback when it is
        // empty.
        b->E_CPF_CNPJCli()->setText(cpf.isEmpty() ? dav.value(0, QStringLiteral("CPF_CNPJ")).toString().trimmed() : cpf);
        b->E_Nome()->setText(dav.value(0, QStringLiteral("NOME")).toString().trimmed());
        for (auto t : {counter::Tabela::A, counter::Tabela::B, counter::Tabela::C}) b->BotaoTabela(t)->setEnabled(false);
    }
    // Credit sets its own flag and overwrites NUM_ORCA_ANTERIOR with at most the first 20
    // characters.
    if (checkCredito_->isChecked()) {
        e.Status_Credito = QStringLiteral("1");
        e.NUM_ORCA_ANTERIOR = numero.left(20);
    }
    // The dialog closes only after the items reached the counter.
    accept();
}

void TForm_Cupom_Orc::ConverterCusto() {
    // Unlike Converter, this uses the DAV already loaded and does not reload it.
    if (!carregado_) return;
    counter::TFormBalcao_Orca* b = balcao();
    // An open counter and flag kA91 are both needed; either missing gives the same refusal.
    if (!b || !permite(kA91)) {
        ui::messages().info(this, ui::acessoNaoAutorizado(ui::Session::atual().usuario));
        return;
    }
    const db::RecordSet& dav = davCarregado();
    QList<counter::ItemLote> itens;
    itens.reserve(dav.recordCount());
    for (int i = 0; i < dav.recordCount(); ++i) {
        counter::ItemLote item;
        item.codigo = dav.value(i, QStringLiteral("CODBARRAS")).toString().trimmed();
        item.quantidade = ArredondaDecimal(dav.value(i, QStringLiteral("QUANTIDADE")).toDecimal(4), 3);
        // Only code and quantity go over; prices come from the cost lookup.
        itens << item;
    }
    counter::BuscaProduto busca;
    if (!ui::protegido(this, kErroPesquisa, [&] { busca = counter::ConsultasBalcao(conexao()).buscaCusto(); })) return;
    counter::OpcoesLote op;
    op.modo = counter::ModoLote::Custo;
    const counter::ResultadoLote r = b->AdicionarLote(itens, busca, op);
    if (!r.aplicado) {
        if (r.falha >= 0)
            ui::messages().info(this, counter::kMsgProdutoNaoEncontrado + QStringLiteral(" ") + itens.at(r.falha).codigo);
        return;
    }
    accept();
}

void TForm_Cupom_Orc::NotaFiscal() {
    if (!carregado_) return;
    // The invoice screen is not part of this program yet.
    ui::messages().info(this, QStringLiteral("Módulo de Nota fiscal não disponivel!!"));
}

void TForm_Cupom_Orc::Etiquetas() {
    if (!carregado_) return;
    // Without a label hook the message is shown and the dialog stays open.
    if (!receptorEtiquetas()) {
        ui::messages().info(this, QStringLiteral("Módulo Etiqueta não disponivel!!"));
        return;
    }
    // The hook receives the shared item record set itself, then the dialog closes.
    receptorEtiquetas()(davCarregado());
    accept();
}

void TForm_Cupom_Orc::Mensagem() {
    const auto texto = ui::messages().input(this, QStringLiteral("Mensagem no Pedido/Orçamento"),
                                            QStringLiteral("Entre com a Mensagem do Pedido/Orçamento!"));
    // A cancelled prompt changes nothing.
    if (!texto) return;
    // With no counter open, the message typed is discarded.
    if (counter::TFormBalcao_Orca* b = balcao()) b->estado().Mensagem = *texto;
}

void TForm_Cupom_Orc::MultLoja() {
    if (!carregado_) return;
    if (davCarregado().isEmpty()) {
        ui::messages().info(this, QStringLiteral("Nenhum pedido foi encontrado!"));
        return;
    }
    const auto senha = ui::messages().input(this, QStringLiteral("Envio Pedido/Orçamento"),
                                            QStringLiteral("Entre com a Senha!"), QString(), true);
    if (!senha) return;
    // The password must equal the stored code after trimming; an empty setting rejects every
    // password.
    const QString codigo = settings::read(kCodigoMultLoja).trimmed();
    if (codigo.isEmpty() || senha->trimmed() != codigo) {
        ui::messages().info(this, QStringLiteral("Senha nao Confere!"));
        return;
    }
    if (!envio()) {
        ui::messages().info(this, QStringLiteral("Erro ao Exibir ENVIO!!"));
        return;
    }
    envio()(this, numeroCarregado_);
}

void TForm_Cupom_Orc::Troco() {
    // Change is the amount received minus the stored VAL of the first row: 50.00 received against
    // 42.30 shows 7.70.
    const auto recebido = fmt::parseDecimal(eTroco_->text().trimmed());
    const Decimal total = davCarregado().isEmpty() ? Decimal(0, 2)
                                                   : davCarregado().value(0, QStringLiteral("VAL")).toDecimal(2);
    // Unparsable, zero or negative input, an empty DAV or a zero total leave everything as it is.
    if (!recebido || recebido->sign() <= 0 || total.sign() <= 0) return;
    // The result replaces the text of the "Troco" label.
    lTroco_->setText(fmt::formatMoney(*recebido - total));
}

void TForm_Cupom_Orc::PesquisaPedido() {
    ui::ScreenHost::instance().open(
        TForm_Pesq_Orcamento::nomeTela(),
        [this] {
            return new TForm_Pesq_Orcamento(
                [this](const QString& numero) {
                    eNorc_->setText(numero);
                    CarregarEImprimir();
                },
                this);
        },
        QStringLiteral("Erro ao tentar exibir Pesquisa!!"));
}

// Returns what exportarPlanilha returns, or an empty string when nothing is loaded or the location
// lookup fails.
QString TForm_Cupom_Orc::ExportarItens() {
    if (!carregado_) return {};
    const db::RecordSet& dav = davCarregado();
    QList<QList<db::Value>> linhas;
    const bool ok = ui::protegido(this, kErroPesquisa, [&] {
        // One prepared statement is reused for every item's location lookup.
        db::Statement locais(conexao(),
                             QStringLiteral("select LOCALIZACAO,LOCALIZACAO2 FROM PRODUTOS WHERE CODBARRAS=:COD"));
        for (int i = 0; i < dav.recordCount(); ++i) {
            const QString codigo = dav.value(i, QStringLiteral("CODBARRAS")).toString().trimmed();
            const db::RecordSet l = locais.query({{QStringLiteral("COD"), codigo}});
            linhas << QList<db::Value>{codigo, dav.value(i, QStringLiteral("DESCRICAO")),
                                       dav.value(i, QStringLiteral("QUANTIDADE")),
                                       l.isEmpty() ? db::Value() : l.value(0, 0), l.isEmpty() ? db::Value() : l.value(0, 1)};
        }
    });
    if (!ok) return {};
    return exportarPlanilha(this, QStringLiteral("Orcamento ") + numeroCarregado_,
                            {{QStringLiteral("CODIGO"), sheets::Formato::Texto},
                             {QStringLiteral("DESCRIÇÃO"), sheets::Formato::Texto},
                             {QStringLiteral("QUANTIDADE"), sheets::Formato::Quantidade},
                             {QStringLiteral("LOCALIZAÇÃO1"), sheets::Formato::Texto},
                             {QStringLiteral("LOCALIZAÇÃO2"), sheets::Formato::Texto}},
                            linhas);
}

void TForm_Cupom_Orc::OrcamentoPdf() {
    if (settings::read(settings::kReimprimePedCaixa).trimmed() == QLatin1String("1")) {
        ui::messages().info(this, kCaixaNaoAutorizado);
        return;
    }
    const bool multloja = checkMultLoja_->isChecked();
    const QString cnpj = eCnpj_->text().trimmed();
    if (multloja && cnpj.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com CNPJ da loja"));
        return;
    }
    // Works without a load, using the number typed in that case.
    const QString numero = carregado_ ? numeroCarregado_ : eNorc_->text().trimmed();
    ui::protegido(this, QStringLiteral("Erro ao Gerar Relatório."), [&] {
        db::Connection& c = conexao();
        db::RecordSet rs = c.query(consultaOrcamentoFormatado(c), {{QStringLiteral("Param"), numero}});
        if (rs.isEmpty()) {
            ui::messages().info(this, kNaoEncontrado);
            return;
        }
        // Report rows follow description order.
        rs.setIndexFieldNames(QStringLiteral("DESCRICAO"));
        QMap<QString, QString> p;
        // Reads a field of the first row, trimmed.
        auto texto = [&](const char* campo) { return rs.value(0, QString::fromLatin1(campo)).toString().trimmed(); };
        QString email;
        if (texto("CPF_CNPJ") == QLatin1String("121")) {
            const db::Row cli = c.queryRow(QStringLiteral("select EMAIL,CPF_CNPJ_CLI from  CLIENTES WHERE CPF_CNPJ_CLI=:CNP"),
                                           {{QStringLiteral("CNP"), texto("CPF_CNPJ")}});
            if (!cli.isEmpty()) email = cli.value(QStringLiteral("EMAIL")).toString().trimmed();
        } else {
            const db::Row cli = c.queryRow(QStringLiteral("select EMAIL from CLIENTES WHERE CPF_CNPJ_CLI=:CNP"),
                                           {{QStringLiteral("CNP"), texto("CPF_CNPJ_CLI")}});
            if (!cli.isEmpty()) email = cli.value(QStringLiteral("EMAIL")).toString().trimmed();
        }
        cabecalhoOrcamento(c, multloja, cnpj, p);
        // The client's document is preferred; the DAV's own CPF_CNPJ is the fallback, as in
        // Converter.
        p.insert(QStringLiteral("CLI_CPF"), texto("CPF_CNPJ_CLI").isEmpty() ? texto("CPF_CNPJ") : texto("CPF_CNPJ_CLI"));
        p.insert(QStringLiteral("CLI_NOME"), texto("NOME"));
        p.insert(QStringLiteral("CLI_EMAIL"), email);
        p.insert(QStringLiteral("CLI_TELEFONE"), texto("TELEFONE"));
        p.insert(QStringLiteral("CLI_ENDERECO"), texto("ENDERECO"));
        p.insert(QStringLiteral("CLI_BAIRRO"), texto("BAIRRO"));
        p.insert(QStringLiteral("CLI_CIDADE"), texto("CIDADE"));
        p.insert(QStringLiteral("CLI_UF"), texto("ESTADO"));
        p.insert(QStringLiteral("CLI_CEP"), texto("CEP"));
        p.insert(QStringLiteral("ORC_NUMERO"), texto("NUM_ORCA"));
        p.insert(QStringLiteral("ORC_DATA"), fmt::formatDate(rs.value(0, QStringLiteral("DATA_ORCAMENTO")).toDate()));
        p.insert(QStringLiteral("ORC_VENDEDOR"), texto("USUARIO"));
        p.insert(QStringLiteral("ORC_VALIDADE"), fmt::formatDate(rs.value(0, QStringLiteral("DATA_VAL_ORC")).toDate()));
        p.insert(QStringLiteral("TXT_CONDICAO"), eCondicao_->text());
        p.insert(QStringLiteral("TXT_PRAZO"), ePrazo_->text());
        p.insert(QStringLiteral("TXT_OBS"), eObs_->text());
        p.insert(QStringLiteral("TOTAL"), dinheiro(rs.value(0, QStringLiteral("VAL"))));
        // The layout without ICMS is used only when the setting is non-empty and equals the
        // session's store.
        const QString layout = settings::read(kLojaSemIcms).trimmed() == ui::Session::atual().loja.trimmed() &&
                                       !settings::read(kLojaSemIcms).trimmed().isEmpty()
                                   ? kRelOrcamento + QStringLiteral("_SemIcms")
                                   : kRelOrcamento;
        const QString arquivo = paths::workFile(kArquivoPdfOrcamento);
        // When the PDF is written but cannot be opened, the user is told where it was saved.
        if (print::gerarRelatorio(layout, rs, p, print::Output::Pdf, this, arquivo) && !ui::abrirArquivo(arquivo))
            ui::messages().info(this, QStringLiteral("Orçamento gravado em %1").arg(arquivo));
        // The store CNPJ is cleared after each attempt that reached the report, but kept when the
        // DAV was not found.
        eCnpj_->clear();
    });
}

// Registers the formatted quote query and makes the counter's quote search open this screen as the
// counter's requester, parented to the counter.
void instalarPedidos() {
    registrarOrcamentoFormatado();
    counter::TFormBalcao_Orca::aberturas().pesquisaOrcamento = [](counter::TFormBalcao_Orca* balcao) {
        TForm_Cupom_Orc::abrir(Solicitante::Balcao, balcao);
    };
}

}  // namespace orvia::orders
