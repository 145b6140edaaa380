/*
 * Runs the counter screen where a salesperson builds a DAV (order or quote) line by line. A typed
 * code and quantity go through EntrarItem, which looks the product up, expands kits, applies the
 * quantity and stock rules and hands the line to AdicionarProduto, which appends it to the
 * in-memory record set lista_ that the grid shows through a RecordSetModel. Quantity changes,
 * price tables, manual raises and deletions all rework lista_ and then call Altera_Preco to
 * reprice the whole list and refresh the totals. The shared struct estado_ carries the flags that
 * link these paths: price type, kit state, wholesale flag, discount state and the whole-DAV target
 * VAL_ATUAL. Each entry journals the list to a snapshot file, closing saves it to the list and
 * last-list files, and NovaLista rebuilds a list from the last one; one event filter drives the
 * keyboard, and other screens plug in through the static Aberturas hooks.
 */
#include "counter/TFormBalcao_Orca.h"

#include "clients/ClientRegister.h"
#include "clients/ClientSearchForm.h"
#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/Formats.h"
#include "core/Paths.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "counter/Garantia.h"
#include "counter/ListaDav.h"
#include "counter/TForm_CalculoDesconto.h"
#include "db/Connection.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/RecordSetFile.h"
#include "db/RecordSetJournal.h"
#include "db/RecordSetModel.h"
#include "services/Pesquisas.h"
#include "ui/CalculadoraMesa.h"
#include "ui/Fields.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace orvia::counter {

namespace {

const QString kMsgFecharPdv = QStringLiteral("Deseja Fechar o PDV?");
const QString kMsgNaoEncontrado = QStringLiteral("Produto não encontrado !");

// Guarded pointer to the screen that is open: it reads null once that dialog is destroyed, so
// aberto() never returns a dangling pointer.
QPointer<TFormBalcao_Orca> g_aberto;

QString dinheiro(const Decimal& d) { return fmt::formatMoney(d); }

// Odd rows (first, third, ...) on the counter's light green, the focused cell of such a row on green.
class DelegadoLinhas : public QStyledItemDelegate {
public:
    // negrito_ is the model column shown in bold; the constructor is given the column of
    // CodBarras.
    DelegadoLinhas(int colunaNegrito, QObject* parent) : QStyledItemDelegate(parent), negrito_(colunaNegrito) {}
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == negrito_) option->font.setBold(true);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Rows are zero-based, so row 0, 2, 4 are the first, third and fifth rows on screen; the
        // selected state is stripped so the style's selection highlight does not paint over the
        // fill.
        if (index.row() % 2 == 0) {
            const bool foco = (option.state & QStyle::State_HasFocus) != 0;
            painter->fillRect(option.rect, foco ? QColor(Qt::green) : QColor(220, 242, 150));
            QStyleOptionViewItem o(option);
            o.state &= ~QStyle::State_Selected;
            QStyledItemDelegate::paint(painter, o, index);
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    int negrito_;
};

// Every field gets an object name, and read-only fields still take focus and key events, which the
// screen's event filter relies on for edit6_, edit7_ and edit8_.
QLineEdit* novoCampo(QWidget* parent, const QString& nome, bool somenteLeitura = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setReadOnly(somenteLeitura);
    return e;
}

// Splits a setting on ';' and drops entries that are empty or only blanks, so "a; ;b" gives
// ["a","b"]; punctuation inside an entry is kept and only removed later by soDigitos.
QStringList listaDocumentos(const QString& texto) {
    QStringList r;
    for (const QString& d : texto.split(u';', Qt::SkipEmptyParts)) {
        const QString digitos = d.trimmed();
        if (!digitos.isEmpty()) r << digitos;
    }
    return r;
}

// Keeps only the digit characters, so "12.345.678/0001-90" becomes "12345678000190" and a text
// with no digits becomes empty.
QString soDigitos(const QString& s) {
    QString r;
    for (QChar c : s)
        if (c.isDigit()) r += c;
    return r;
}

}  // namespace

// Gives the reason a customer is blocked for the chosen payment type, or an empty string when this
// payment is not blocked. The code is trimmed first, so " 3" counts as "3". For example, code "4"
// with "Requi" gives "Duplicata e Requisição", code "2" with "Duplicata" gives nothing, and "S" or
// "7" block every payment type.
QString motivoBloqueio(const QString& cbBloqueado, const QString& tipoPag) {
    const QString c = cbBloqueado.trimmed();
    const bool cheque = tipoPag == QLatin1String("CH_PRE");
    const bool requi = tipoPag == QLatin1String("Requi");
    const bool duplicata = tipoPag == QLatin1String("Duplicata");
    // Checked in this order, a later match overwriting the reason.
    QString motivo;
    if (c == QLatin1String("1") && cheque) motivo = QStringLiteral("Cheque");
    if (c == QLatin1String("2") && requi) motivo = QStringLiteral("Requisição");
    if (c == QLatin1String("3") && duplicata) motivo = QStringLiteral("Duplicata");
    if (c == QLatin1String("4") && (duplicata || requi)) motivo = QStringLiteral("Duplicata e Requisição");
    if (c == QLatin1String("5") && (cheque || requi)) motivo = QStringLiteral("Cheque e Requisição");
    if (c == QLatin1String("6") && (cheque || duplicata)) motivo = QStringLiteral("Cheque e Duplicata");
    if (c == QLatin1String("S")) motivo = QStringLiteral("Outros");
    if (c == QLatin1String("7")) motivo = QStringLiteral("Duplicata, Requisição e Cheque");
    return motivo;
}

// Function-local static, built on first call: all screens share one set of hooks, and each hook
// may be empty, so every caller checks it before calling.
TFormBalcao_Orca::Aberturas& TFormBalcao_Orca::aberturas() {
    static Aberturas a;
    return a;
}

TFormBalcao_Orca* TFormBalcao_Orca::aberto() { return g_aberto.data(); }

// Creation is handed to ScreenHost under the screen's name; the lambda builds the dialog with the
// given parent, and textoErro is passed on to the host.
int TFormBalcao_Orca::abrir(QWidget* parent, const QString& textoErro) {
    return ui::ScreenHost::instance().open(
        nomeTela(), [parent] { return new TFormBalcao_Orca(parent); }, textoErro);
}

// lista_ starts with the work list's fields; g_aberto is set before montarTela, and montarTela has
// to run before the hide and read-only calls below because they use the widgets it creates.
TFormBalcao_Orca::TFormBalcao_Orca(QWidget* parent) : QDialog(parent), lista_(camposLista()) {
    setObjectName(nomeTela());
    setWindowTitle(QStringLiteral(" DAV Pedido/Orçamento"));
    g_aberto = this;
    montarTela();

    // 1. Company record; the panels and buttons that the closing steps show later start hidden.
    ui::protegido(this, [] { db::TDM::instance().abrirEmpresa(); });
    panel4_->hide();
    mostrarF1F2(false);
    edit10_->hide();
    // 2-4. Work list (always empty at creation) and the workstation's switches.
    abrirListaDeTrabalho();
    lerConfiguracoes();
    // The list file that abrirListaDeTrabalho may have just written is removed again, so no list
    // file is left on disk until gravarAoFechar writes one on close.
    QFile::remove(paths::programFile(kArquivoLista));
    edit2_->setReadOnly(false);
    edit7_->setReadOnly(true);
    edit6_->setReadOnly(true);
}

// Members such as lista_ are destroyed before the QDialog base deletes its child objects, modelo_
// among them, so the model is detached here and never holds a record set that is already gone.
TFormBalcao_Orca::~TFormBalcao_Orca() {
    gancho_.reset();
    if (modelo_) modelo_->setRecordSet(nullptr);
}

// The file is removed before openOrCreate, so each open starts without a leftover file. When
// nothing was written, or the field count differs from camposLista(), the fields are set again and
// saved. lista_ is always empty when this returns.
void TFormBalcao_Orca::abrirListaDeTrabalho() {
    const QString arquivo = paths::programFile(kArquivoLista);
    QFile::remove(arquivo);
    const db::OpenResult r = db::openOrCreate(lista_, arquivo, camposLista());
    if (r == db::OpenResult::NotWritten || lista_.fieldCount() != camposLista().size()) {
        QFile::remove(arquivo);
        lista_.setFields(camposLista());
        db::saveToFile(lista_, arquivo);
    }
    lista_.emptyDataSet();
}

// A company record whose NIVEL_ESTOQUE is "1" turns the stock check on for every workstation;
// without it, the workstation's own setting decides. The switches stay strings that other methods
// compare with "1".
void TFormBalcao_Orca::lerConfiguracoes() {
    using namespace settings;
    const db::RecordSet& empresa = db::TDM::instance().CDS_Empresa();
    const bool nivelEmpresa = empresa.recordCount() > 0 &&
                              empresa.value(0, QStringLiteral("NIVEL_ESTOQUE")).toString().trimmed() == QLatin1String("1");
    estado_.QUANT1 = readOrCreate(kQuant1);
    estado_.NIVEL_ESTOQUE = nivelEmpresa ? QStringLiteral("1") : readOrCreate(kNivelEstoque);
    estado_.IMP_PED_EXTRATO = readOrCreate(kImpPedExtrato);
    estado_.IMP_CODIGO = readOrCreate(kImpCodigo);
    estado_.IMP_PED_LX300 = readOrCreate(kImpPedLx300);
    estado_.IMP_REDE_EXTRATO = readOrCreate(kImpRedeExtrato);
    estado_.IMP_REDE_CODIGO = readOrCreate(kImpRedeCodigo);
    estado_.IMP_REDE_LX300 = readOrCreate(kImpRedeLx300);
    estado_.IMP_PED_LASER = readOrCreate(kImpPedLaser);
    estado_.IMPRIME_2VIAS = readOrCreate(kImprime2Vias);
    estado_.IMPRIME_AUTOMATICO = readOrCreate(kImprimeAutomatico);
    estado_.IMPRIME_DESTINO = readOrCreate(kImprimeDestino);
    // The cost factor is read once here and reused by every mostrarTotais call.
    fatorCusto_ = fatorCusto();
}

// Builds the whole screen from top to bottom: menu, header, item entry, tables, grid, footer,
// stock and price panels, the closing section, command buttons, shortcuts, event filters and the
// clock timer.
void TFormBalcao_Orca::montarTela() {
    auto* raiz = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    raiz->setMenuBar(menu);
    montarMenu(menu);

    // Header: DAV number, salesperson, customer.
    auto* cab = new QGridLayout;
    raiz->addLayout(cab);
    edit8_ = novoCampo(this, QStringLiteral("Edit8"), true);
    // numeroDavZero skips the first character and reads "00000" as zero, so the first product
    // entered starts a new sale through SpNovacompra.
    edit8_->setText(QStringLiteral("000000"));
    eUsuario_ = novoCampo(this, QStringLiteral("E_USUARIO"), true);
    eNome_ = novoCampo(this, QStringLiteral("E_Nome"));
    eNome_->setMaxLength(50);
    ui::forcarMaiusculas(eNome_);
    eCpf_ = novoCampo(this, QStringLiteral("E_CPF_CNPJCli"), true);
    eCpf_->setMaxLength(18);
    eCodCliente_ = novoCampo(this, QStringLiteral("E_COD_CLIENTE"));
    edit5_ = novoCampo(this, QStringLiteral("Edit5"));
    // Edit5 stays hidden but still gets the event filter, so Esc on it asks before closing.
    edit5_->hide();
    cab->addWidget(new QLabel(QStringLiteral("DAV"), this), 0, 0);
    cab->addWidget(edit8_, 1, 0);
    cab->addWidget(new QLabel(QStringLiteral("Vendedor"), this), 0, 1);
    cab->addWidget(eUsuario_, 1, 1);
    auto* spVendedor = new QPushButton(QStringLiteral("..."), this);
    spVendedor->setObjectName(QStringLiteral("SpVendedor"));
    spVendedor->setFocusPolicy(Qt::NoFocus);
    connect(spVendedor, &QPushButton::clicked, this, &TFormBalcao_Orca::PesquisaVendedor);
    cab->addWidget(spVendedor, 1, 2);
    cab->addWidget(new QLabel(QStringLiteral("Cliente"), this), 0, 3);
    cab->addWidget(eNome_, 1, 3);
    cab->addWidget(new QLabel(QStringLiteral("CPF/CNPJ do Cliente F9"), this), 0, 4);
    cab->addWidget(eCpf_, 1, 4);
    auto* spCliente = new QPushButton(QStringLiteral("F9"), this);
    spCliente->setObjectName(QStringLiteral("SpPesqCliente"));
    spCliente->setFocusPolicy(Qt::NoFocus);
    connect(spCliente, &QPushButton::clicked, this, &TFormBalcao_Orca::PesquisaCliente);
    cab->addWidget(spCliente, 1, 5);
    auto* spCadastro = new QPushButton(QStringLiteral("F10"), this);
    spCadastro->setObjectName(QStringLiteral("SpCadCliente"));
    spCadastro->setFocusPolicy(Qt::NoFocus);
    connect(spCadastro, &QPushButton::clicked, this, &TFormBalcao_Orca::CadastroCliente);
    cab->addWidget(spCadastro, 1, 6);
    cab->addWidget(new QLabel(QStringLiteral("Cod. Cliente"), this), 0, 7);
    cab->addWidget(eCodCliente_, 1, 7);
    // The clock sits in the menu bar's corner, where the date and time always show whole; the customer's name
    // takes the header's spare width.
    lHora_ = new QLabel(this);
    lHora_->setObjectName(QStringLiteral("L_Hora"));
    // The clock label is wide enough for the "date...time" text that mostrarHora writes, plus a
    // 16-pixel margin.
    lHora_->setMinimumWidth(lHora_->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000...00:00:00")) + 16);
    menu->setCornerWidget(lHora_, Qt::TopRightCorner);
    eNome_->setMinimumWidth(eNome_->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
    eCpf_->setMinimumWidth(eCpf_->fontMetrics().horizontalAdvance(QStringLiteral("00.000.000/0000-00")) + 16);
    cab->setColumnStretch(3, 1);

    // Item entry and price tables.
    auto* item = new QGridLayout;
    raiz->addLayout(item);
    edit1_ = novoCampo(this, QStringLiteral("Edit1"));
    edit2_ = novoCampo(this, QStringLiteral("Edit2"));
    edit3_ = novoCampo(this, QStringLiteral("Edit3"), true);
    edit4_ = novoCampo(this, QStringLiteral("Edit4"), true);
    edit7_ = novoCampo(this, QStringLiteral("Edit7"), true);
    edit7_->hide();
    edit9_ = novoCampo(this, QStringLiteral("Edit9"), true);
    edit9_->hide();
    edit10_ = novoCampo(this, QStringLiteral("Edit10"), true);
    eCusto_ = novoCampo(this, QStringLiteral("E_CUSTO"), true);
    eDesconto_ = novoCampo(this, QStringLiteral("E_Desconto"), true);
    eDesconto_->setText(QStringLiteral("0"));
    item->addWidget(new QLabel(QStringLiteral("Codigo do  Produto"), this), 0, 0);
    item->addWidget(edit1_, 1, 0);
    item->addWidget(new QLabel(QStringLiteral("QTDE"), this), 0, 1);
    item->addWidget(edit2_, 1, 1);
    item->addWidget(new QLabel(QStringLiteral("Descrição"), this), 0, 2);
    item->addWidget(edit3_, 1, 2);
    item->addWidget(new QLabel(QStringLiteral("Preço(R$)"), this), 0, 3);
    item->addWidget(edit4_, 1, 3);
    item->addWidget(new QLabel(QStringLiteral("Desconto"), this), 0, 4);
    item->addWidget(eDesconto_, 1, 4);
    item->addWidget(new QLabel(QStringLiteral("Cod."), this), 0, 5);
    item->addWidget(eCusto_, 1, 5);
    item->setColumnStretch(2, 3);
    edit3_->setMinimumWidth(280);
    item->addWidget(edit10_, 1, 6);
    // Index i stands for the Tabela value with the same number (0 for A, 1 for B, 2 for C), the
    // same mapping that CheckTabela, BotaoTabela and tick use.
    const QString letras[3] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    auto* tabelas = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        const auto t = static_cast<counter::Tabela>(i);
        checks_[i] = new QCheckBox(letras[i], this);
        checks_[i]->setObjectName(QStringLiteral("CheckBox") + letras[i]);
        checks_[i]->setFocusPolicy(Qt::NoFocus);
        // Clicking a checked box would clear it, so it is checked again and one table stays
        // ticked; clicking an unchecked box ticks only that table and does not reprice, while the
        // button next to it applies the table to the list.
        connect(checks_[i], &QCheckBox::clicked, this, [this, t](bool marcado) {
            if (marcado) MarcarTabela(t);
            else checks_[static_cast<int>(t)]->setChecked(true);
        });
        botoesTabela_[i] = new QPushButton(letras[i] + u' ', this);
        botoesTabela_[i]->setObjectName(QStringLiteral("SpTabela") + letras[i]);
        botoesTabela_[i]->setFocusPolicy(Qt::NoFocus);
        connect(botoesTabela_[i], &QPushButton::clicked, this, [this, t] { Tabela(t); });
        tabelas->addWidget(checks_[i]);
        tabelas->addWidget(botoesTabela_[i]);
    }
    checks_[0]->setChecked(true);
    checkSerie_ = new QCheckBox(QStringLiteral("Série Garantia"), this);
    checkSerie_->setObjectName(QStringLiteral("CheckSerieGarantia"));
    checkSerie_->setFocusPolicy(Qt::NoFocus);
    tabelas->addWidget(checkSerie_);
    item->addLayout(tabelas, 1, 7);

    // The list.
    grade_ = new QTableView(this);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    // The model reads lista_ through a pointer, so lista_ must outlive it; the destructor detaches
    // it for that reason.
    modelo_ = new db::RecordSetModel(&lista_, this);
    modelo_->setColumns({QStringLiteral("LINHA"), QStringLiteral("CodBarras"), QStringLiteral("COD_FABLICANTE"),
                         QStringLiteral("Descricao"), QStringLiteral("QUANTIDADE"), QStringLiteral("PRECO"),
                         QStringLiteral("Soma"), QStringLiteral("LOCALIZACAO"), QStringLiteral("LOCALIZACAO2"),
                         QStringLiteral("OBS1"), QStringLiteral("ARTIGO"), QStringLiteral("SERIE_GNF")});
    // OBS1 and SERIE_GNF are shown but get no title from this table.
    const std::pair<const char*, const char*> titulos[] = {
        {"LINHA", "-"}, {"CodBarras", "Codigo"}, {"COD_FABLICANTE", "Codigo Fablica"}, {"Descricao", "Descrição"},
        {"QUANTIDADE", "Qtd"}, {"PRECO", "Preço(R$)"}, {"Soma", "Sub Total (R$)"}, {"LOCALIZACAO", "Local1"},
        {"LOCALIZACAO2", "Local2"}, {"ARTIGO", "St"}};
    for (const auto& [f, t] : titulos) modelo_->setHeaderTitle(QString::fromLatin1(f), QString::fromUtf8(t));
    modelo_->setColumnEditable(QStringLiteral("CodBarras"), false);
    modelo_->setColumnEditable(QStringLiteral("QUANTIDADE"), false);
    modelo_->setColumnEditable(QStringLiteral("PRECO"), false);
    modelo_->setColumnEditable(QStringLiteral("Soma"), false);
    modelo_->setColumnEditable(QStringLiteral("LINHA"), false);
    // Quantities are shown at four decimal places, and a null value shows as a blank cell rather
    // than zero.
    modelo_->setDisplayFormatter(QStringLiteral("QUANTIDADE"),
                                 [](const db::Value& v) { return v.isNull() ? QString() : fmt::formatQty(v.toDecimal(4)); });
    auto dinheiroAbnt = [](const db::Value& v) { return v.isNull() ? QString() : dinheiro(v.toDecimal(4)); };
    modelo_->setDisplayFormatter(QStringLiteral("PRECO"), dinheiroAbnt);
    modelo_->setDisplayFormatter(QStringLiteral("Soma"), dinheiroAbnt);
    grade_->setModel(modelo_);
    // The delegate makes the barcode column bold.
    grade_->setItemDelegate(new DelegadoLinhas(modelo_->columnOfField(QStringLiteral("CodBarras")), grade_));
    grade_->verticalHeader()->hide();
    // A click on a title orders the list by that column (ascending, then descending on the next click).
    grade_->horizontalHeader()->setSectionsClickable(true);
    connect(grade_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        // No sorting while a row is being edited or inserted, so the row in progress is not moved
        // under the user.
        if (lista_.state() != db::EditState::Browse) return;
        ordemDescendente_ = coluna == colunaOrdem_ ? !ordemDescendente_ : false;
        colunaOrdem_ = coluna;
        modelo_->sort(coluna, ordemDescendente_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    grade_->setToolTip(QStringLiteral("Doplo Click para acionar Desconto"));
    // Lines change only through the entry fields, the price raise and the discount calculator: a cell typed over
    // (a description, say) would be saved and printed as if it were the product's.
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Widths of the stores' screens, scaled for today's fonts; the code column fits a whole barcode.
    const int larguras[] = {14, 95, 90, 284, 48, 61, -1, 39, 97, -1, 32, -1};
    // Columns marked -1 keep the view's default width; the others grow by half with integer
    // division, so 95 becomes 142.
    for (int c = 0; c < 12; ++c)
        if (larguras[c] > 0) grade_->setColumnWidth(c, larguras[c] * 3 / 2);
    // A double-click opens the discount calculator for the current line, and a right-click opens
    // the manual price panel for it.
    connect(grade_, &QTableView::doubleClicked, this, [this] { AbrirCalculadoraDesconto(true); });
    connect(grade_, &QWidget::customContextMenuRequested, this, [this] { AbrirAumentoManual(); });
    raiz->addWidget(grade_, 1);

    // Totals, stock warnings, manual price.
    auto* rodape = new QHBoxLayout;
    raiz->addLayout(rodape);
    totalBruto_ = new QLabel(QStringLiteral("0,00"), this);
    totalBruto_->setObjectName(QStringLiteral("TOTAL_BRUTO"));
    totalLiquido_ = new QLabel(QStringLiteral("0,00"), this);
    totalLiquido_->setObjectName(QStringLiteral("TOTAL_LIQUIDO"));
    edit6_ = novoCampo(this, QStringLiteral("Edit6"), true);
    rodape->addWidget(new QLabel(QStringLiteral("Total Bruto"), this));
    rodape->addWidget(totalBruto_);
    rodape->addWidget(new QLabel(QStringLiteral("Total Liquido"), this));
    rodape->addWidget(totalLiquido_);
    rodape->addStretch();
    rodape->addWidget(new QLabel(QStringLiteral("Total (R$)"), this));
    rodape->addWidget(edit6_);
    rodape->addWidget(edit7_);
    rodape->addWidget(edit9_);

    // Panel that lists the items with too little stock; it starts hidden, and its X button only
    // hides it without clearing the text.
    panel4_ = new QFrame(this);
    panel4_->setObjectName(QStringLiteral("Panel4"));
    panel4_->setFrameShape(QFrame::Box);
    auto* p4 = new QVBoxLayout(panel4_);
    auto* p4cab = new QHBoxLayout;
    p4cab->addWidget(new QLabel(QStringLiteral("Itens com Estoque insuficiente"), panel4_));
    auto* fecharP4 = new QPushButton(QStringLiteral("X"), panel4_);
    fecharP4->setObjectName(QStringLiteral("SpFecharPanel4"));
    connect(fecharP4, &QPushButton::clicked, panel4_, &QWidget::hide);
    p4cab->addWidget(fecharP4);
    p4->addLayout(p4cab);
    panel4Texto_ = new QPlainTextEdit(panel4_);
    panel4Texto_->setObjectName(QStringLiteral("Memo_Estoque"));
    panel4Texto_->setReadOnly(true);
    p4->addWidget(panel4Texto_);
    raiz->addWidget(panel4_);

    // Panel for the manual price raise: Enter in EditValor confirms through the event filter, and
    // X closes it and drops what was typed.
    painelValor_ = new QFrame(this);
    painelValor_->setObjectName(QStringLiteral("PanelValor"));
    painelValor_->setFrameShape(QFrame::Box);
    auto* pv = new QHBoxLayout(painelValor_);
    pv->addWidget(new QLabel(QStringLiteral("Valor"), painelValor_));
    editValor_ = novoCampo(painelValor_, QStringLiteral("EditValor"));
    pv->addWidget(editValor_);
    lbPrecoBase_ = new QLabel(painelValor_);
    lbPrecoBase_->setObjectName(QStringLiteral("LbPreco1"));
    pv->addWidget(lbPrecoBase_);
    auto* fecharValor = new QPushButton(QStringLiteral("X"), painelValor_);
    fecharValor->setObjectName(QStringLiteral("SpFecharValor"));
    connect(fecharValor, &QPushButton::clicked, this, [this] {
        painelValor_->hide();
        editValor_->clear();
    });
    pv->addWidget(fecharValor);
    painelValor_->hide();
    raiz->addWidget(painelValor_);

    // The closing section is placed between the panels above and the command buttons below.
    montarFechamento(raiz);

    // Commands.
    auto* botoes = new QHBoxLayout;
    raiz->addLayout(botoes);
    spF1_ = new QPushButton(QStringLiteral("Orçamento..................F1"), this);
    spF1_->setObjectName(QStringLiteral("SpOrcamento"));
    spF2_ = new QPushButton(QStringLiteral("Pedido...........................F2"), this);
    spF2_->setObjectName(QStringLiteral("SpPedido"));
    connect(spF1_, &QPushButton::clicked, this, [this] { Orcamento(); });
    connect(spF2_, &QPushButton::clicked, this, [this] { Pedido(); });
    auto* spDescAcres = new QPushButton(QStringLiteral("Desc/Acres %"), this);
    spDescAcres->setObjectName(QStringLiteral("SpDescAcres"));
    // Opens the calculator directly, without the per-line checks that AbrirCalculadoraDesconto
    // makes, and does nothing once the payment panel is up.
    connect(spDescAcres, &QPushButton::clicked, this, [this] {
        if (painelPagamentoVisivel()) return;
        TForm_CalculoDesconto::abrir(*this, false);
    });
    auto* spSerie = new QPushButton(QStringLiteral("Nº de Série"), this);
    spSerie->setObjectName(QStringLiteral("SpSerie"));
    spSerie->setToolTip(kDicaSerie);
    connect(spSerie, &QPushButton::clicked, this, [this] { LancarSerie(*this); });
    auto* spObs = new QPushButton(QStringLiteral("Observação no pedido"), this);
    spObs->setObjectName(QStringLiteral("SpObservacao"));
    connect(spObs, &QPushButton::clicked, this, &TFormBalcao_Orca::ObservacaoPedido);
    auto* spWhats = new QPushButton(QStringLiteral("WhatsApp"), this);
    spWhats->setObjectName(QStringLiteral("SpWatsapp"));
    connect(spWhats, &QPushButton::clicked, this, [this] {
        if (aberturas().watsapp) aberturas().watsapp(this);
    });
    spSair_ = new QPushButton(QStringLiteral("Sair [Esc]"), this);
    spSair_->setObjectName(QStringLiteral("SpSair"));
    connect(spSair_, &QPushButton::clicked, this, &QDialog::reject);
    // Buttons take no focus and are not auto-default, so Enter in an entry field reaches the event
    // filter and does not press a dialog button.
    for (QPushButton* b : {spF1_, spF2_, spDescAcres, spSerie, spObs, spWhats, spSair_}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }

    // Keys of the screen.
    auto atalho = [this](const QKeySequence& k, auto&& f) {
        auto* s = new QShortcut(k, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, f);
    };
    // F1 and F2 only act once mostrarF1F2(true) has shown and enabled the buttons, which happens
    // after the first entry or a new sale.
    atalho(QKeySequence(Qt::Key_F1), [this] {
        if (spF1_->isVisible() && spF1_->isEnabled()) Orcamento();
    });
    atalho(QKeySequence(Qt::Key_F2), [this] {
        if (spF2_->isVisible() && spF2_->isEnabled()) Pedido();
    });
    // The payment keys act only while the payment panel is up; F4 is the cheque (its button says F5).
    const std::pair<int, const char*> teclasPagamento[] = {{Qt::Key_F3, "SpDinheiro"}, {Qt::Key_F4, "SpCheque"},
                                                           {Qt::Key_F6, "SpCartao"},   {Qt::Key_F7, "SpDuplicata"},
                                                           {Qt::Key_F8, "SpRequisicao"}};
    for (const auto& [tecla, botao] : teclasPagamento)
        atalho(QKeySequence(tecla), [this, nome = QString::fromLatin1(botao)] {
            QPushButton* b = BotaoPagamento(nome);
            if (painelPagamentoVisivel() && b && b->isEnabled()) b->click();
        });
    atalho(QKeySequence(Qt::Key_F9), [this] { PesquisaCliente(); });
    atalho(QKeySequence(Qt::Key_F10), [this] { CadastroCliente(); });

    // Every key press on these widgets goes through eventFilter first, which moves focus and runs
    // the entry actions.
    for (QWidget* w : std::initializer_list<QWidget*>{edit1_, edit2_, edit5_, edit6_, edit7_, edit8_, eCpf_, eUsuario_,
                                                      eNome_, eCodCliente_, grade_, editValor_})
        w->installEventFilter(this);

    // The clock ticks only between showEvent, which starts it, and gravarAoFechar, which stops it.
    relogio_ = new QTimer(this);
    connect(relogio_, &QTimer::timeout, this, &TFormBalcao_Orca::mostrarHora);
    resize(1000, 640);
}

void TFormBalcao_Orca::montarMenu(QMenuBar* menu) {
    // Turns a pointer to an Aberturas member into a slot. The hook is read when the action fires,
    // not when the menu is built, so a hook set later still works.
    auto abre = [this](std::function<void(TFormBalcao_Orca*)> Aberturas::*gancho) {
        return [this, gancho] {
            if (aberturas().*gancho) (aberturas().*gancho)(this);
        };
    };
    QMenu* arquivo = menu->addMenu(QStringLiteral("&Arquivo"));
    connect(arquivo->addAction(QStringLiteral("Pedido de Compra Filiais")), &QAction::triggered, this,
            abre(&Aberturas::pedidoFiliais));
    connect(arquivo->addAction(QStringLiteral("Compare pedidos")), &QAction::triggered, this,
            abre(&Aberturas::comparePedidos));
    // Ctrl+S closes the screen through reject; the action is also added to the dialog itself,
    // where its window shortcut applies.
    QAction* sair = arquivo->addAction(QStringLiteral("&Sair"));
    sair->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    sair->setShortcutContext(Qt::WindowShortcut);
    addAction(sair);
    connect(sair, &QAction::triggered, this, &QDialog::reject);
    connect(menu->addAction(QStringLiteral("&CancelaOrçamento ")), &QAction::triggered, this,
            &TFormBalcao_Orca::CancelaOrcamento);
    connect(menu->addAction(QStringLiteral("Cancela &Ìten ")), &QAction::triggered, this,
            &TFormBalcao_Orca::CancelaItem);
    connect(menu->addAction(QStringLiteral("&Pesquisa Orçamento ")), &QAction::triggered, this,
            abre(&Aberturas::pesquisaOrcamento));
    connect(menu->addAction(QStringLiteral("Pesquisa &Estoque")), &QAction::triggered, this,
            &TFormBalcao_Orca::PesquisaEstoque);
    menu->addAction(QStringLiteral("Pesquisa &Serviço"));
    connect(menu->addAction(QStringLiteral("&Nova Lista")), &QAction::triggered, this, &TFormBalcao_Orca::NovaLista);
    QMenu* importar = menu->addMenu(QStringLiteral("Importar"));
    // Each import action passes its own caption to the importar hook, which tells the hook which
    // import was chosen.
    for (const QString& c : {QStringLiteral("Excel/Pedido"), QStringLiteral("Pedido/Excel"),
                             QStringLiteral("Pedido Excel Inventario"), QStringLiteral("Lista Geral")})
        connect(importar->addAction(c), &QAction::triggered, this, [this, c] {
            if (aberturas().importar) aberturas().importar(this, c);
        });
    connect(menu->addAction(QStringLiteral("Orçamento Matriz")), &QAction::triggered, this,
            abre(&Aberturas::orcamentoMatriz));
}

// Both accessors index the widget arrays by the table's number, so they rely on the enum mapping
// set up in montarTela.
QCheckBox* TFormBalcao_Orca::CheckTabela(counter::Tabela t) const { return checks_[static_cast<int>(t)]; }
QPushButton* TFormBalcao_Orca::BotaoTabela(counter::Tabela t) const { return botoesTabela_[static_cast<int>(t)]; }

// False while the payment panel has not been created. isHidden checks only the panel's own hidden
// flag, so a panel that was never hidden counts as up even before the dialog is shown.
bool TFormBalcao_Orca::painelPagamentoVisivel() const { return painelPagamento_ && !painelPagamento_->isHidden(); }

// Show events from the window system, such as restoring the window after it was minimized, leave
// the sale as it is; only a show made by the program resets the screen for a new DAV.
void TFormBalcao_Orca::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    estado_.STATUS_KIT = QStringLiteral("0");
    edit2_->clear();
    edit3_->clear();
    edit4_->clear();
    edit6_->clear();
    edit7_->clear();
    eDesconto_->clear();
    edit10_->setText(QStringLiteral("$"));
    esvaziarLista();
    eCpf_->clear();
    eNome_->clear();
    eUsuario_->setText(ui::Session::atual().usuario);
    estado_.Status_PRECO = kPrecoVista;
    mostrarF1F2(false);
    estado_.Status_Desconto = estado_.Status_Desconto2 = estado_.Status_Desconto3 = QStringLiteral("0");
    estado_.Codigo_Desconto = estado_.NUM_ORCA_ANTERIOR = QStringLiteral("0");
    // The clock refreshes every second, and mostrarHora is also called here so the label is not
    // blank for the first second.
    relogio_->start(1000);
    mostrarHora();
    edit1_->setFocus();
}

void TFormBalcao_Orca::mostrarHora() {
    const QDateTime agora = clock::now();
    lHora_->setText(fmt::formatDate(agora.date()) + QStringLiteral("...") + fmt::formatTime(agora.time()));
}

// Every way of closing (accept, reject, Esc, Sair, Ctrl+S) passes through done, so the list is
// always saved before the dialog closes.
void TFormBalcao_Orca::done(int r) {
    gravarAoFechar();
    QDialog::done(r);
}

// fechado_ makes the save run only once, even if done is reached again. A row still being edited
// is posted first so that it reaches the files. The same content goes to the last-list file, which
// NovaLista reads, and to the work list file.
void TFormBalcao_Orca::gravarAoFechar() {
    if (fechado_) return;
    fechado_ = true;
    relogio_->stop();
    if (lista_.state() != db::EditState::Browse) lista_.post();
    db::saveToFile(lista_, paths::programFile(kArquivoUltimaLista));
    db::saveToFile(lista_, paths::programFile(kArquivoLista));
}

// Visibility and enabled state always change together, and the F1/F2 shortcuts check both.
void TFormBalcao_Orca::mostrarF1F2(bool visivel) {
    spF1_->setVisible(visivel);
    spF2_->setVisible(visivel);
    spF1_->setEnabled(visivel);
    spF2_->setEnabled(visivel);
}

// Clears the description, the price and the two total fields; the code and quantity fields are
// left as they are.
void TFormBalcao_Orca::limparCamposItem() {
    edit3_->clear();
    edit4_->clear();
    edit6_->clear();
    edit7_->clear();
}

// Empties the list, sets the running totals to zero at two decimal places and resets the discount
// type to "N", then refreshes the footer totals from the now empty list.
void TFormBalcao_Orca::esvaziarLista() {
    lista_.emptyDataSet();
    limparCamposItem();
    estado_.Total = Decimal(0, 2);
    estado_.soma = Decimal(0, 2);
    estado_.Tipo_desc = QStringLiteral("N");
    atualizarTotais();
}

// Recomputes the totals from every row; AdicionarProduto instead adds a single line with
// totais_.somar, which avoids a full pass.
void TFormBalcao_Orca::atualizarTotais() {
    totais_ = agregados(lista_);
    mostrarTotais();
}

// The Cod. field shows the list's coded cost using the factor read in lerConfiguracoes; when the
// totals report a null cost, the field is left empty.
void TFormBalcao_Orca::mostrarTotais() {
    totalBruto_->setText(dinheiro(totais_.totalBruto()));
    totalLiquido_->setText(dinheiro(totais_.totalLiquido));
    if (totais_.custoNulo) eCusto_->clear();
    else eCusto_->setText(fmt::formatMoney(custoCodificado(totais_.totalCusto(), fatorCusto_)));
}

// Formats the coded cost of a total through the one-argument custoCodificado, without the screen's
// cached fatorCusto_.
QString TFormBalcao_Orca::textoCustoCodificado(const Decimal& totalCusto) {
    return fmt::formatMoney(custoCodificado(totalCusto));
}

// Drops the first character before parsing: "000000" becomes "00000", which is zero, and "0000333"
// becomes "000333", which is 333. Text that cannot be parsed also counts as zero.
bool TFormBalcao_Orca::numeroDavZero() const {
    const auto n = fmt::parseDecimal(edit8_->text().mid(1));
    return !n || n->isZero();
}

// Starts a sale when the first product is entered: it writes 0000333, which numeroDavZero does not
// read as zero, so later entries do not start another sale. It also fills in the default customer
// fields, shows F1/F2, empties the list and resets the discount state and the message.
void TFormBalcao_Orca::SpNovacompra() {
    edit2_->setEnabled(true);
    edit1_->setEnabled(true);
    estado_.Pedido1A.clear();
    estado_.Pedido2A.clear();
    edit8_->setText(QStringLiteral("0000333"));
    mostrarF1F2(true);
    esvaziarLista();
    eNome_->setText(QStringLiteral("CONSUMIDOR"));
    eCpf_->setText(QStringLiteral("121"));
    edit5_->clear();
    estado_.Status_Desconto = estado_.Status_Desconto2 = estado_.Status_Desconto3 = estado_.Status_Desconto4 =
        QStringLiteral("0");
    estado_.Codigo_Desconto = estado_.NUM_ORCA_ANTERIOR = QStringLiteral("0");
    estado_.Mensagem.clear();
    edit2_->setReadOnly(false);
}

// Runs at the end of every entry attempt. It sends focus back to the code field and clears N, NN
// and the price type, so a price type given through receberProduto or receberAtacado applies to
// one entry only. While NovaLista is restoring, no snapshot is taken, because NovaLista saves once
// at its end.
void TFormBalcao_Orca::arrumacao() {
    edit1_->setFocus();
    mostrarF1F2(true);
    edit9_->clear();  // the purchase value; Edit10 is the discount type the save stores
    estado_.N.clear();
    estado_.NN.clear();
    estado_.Status_PRECO = kPrecoVista;
    if (!restaurando_) SalvarInstantaneo();
}

// The snapshot is the list's file plus a journal of the rows changed since (RecordSetJournal::restore reads both), so
// an entry appends one row instead of rewriting the whole list.
void TFormBalcao_Orca::SalvarInstantaneo() {
    const QString arquivo = paths::programFile(kArquivoInstantaneo);
    // The journal is created again when there is none yet or when the file path has changed;
    // otherwise the existing journal appends to its file.
    if (!instantaneo_ || instantaneo_->basePath() != arquivo)
        instantaneo_ = std::make_unique<db::RecordSetJournal>(lista_, arquivo);
    instantaneo_->save();
}

// Creates a new query helper on the shared connection each time it is called; no state carries
// over between calls.
ConsultasBalcao TFormBalcao_Orca::consultas() { return ConsultasBalcao(db::TDM::instance().conexao()); }


// Three checks are made in order: the text must parse as a valid quantity, the product must have a
// sale unit, and the quantity must suit that unit. The first check that fails shows its message
// and the result is empty.
std::optional<Decimal> TFormBalcao_Orca::quantidadeAceita(const Produto& p, const QString& texto) {
    const auto q = lerQuantidade(texto);
    if (!q || !validaQuantidade(*q).isEmpty()) {
        ui::messages().info(this, kMsgQuantidadeZero);
        return std::nullopt;
    }
    const QString unidade = unidadeVenda(p.unidades);
    if (unidade.isEmpty()) {
        ui::messages().info(this, kMsgSemUnidade);
        return std::nullopt;
    }
    if (const QString m = validaFracao(*q, unidade); !m.isEmpty()) {
        ui::messages().info(this, m);
        return std::nullopt;
    }
    return q;
}

// Adds to the line's quantity at four decimal places, so 2 plus 1,5 gives 3,5. The whole-DAV
// target is then cleared and the whole list is repriced.
void TFormBalcao_Orca::somarNaLinha(int linha, const Decimal& quantidade) {
    lista_.setValue(linha, campo::QUANTIDADE, lista_.value(linha, campo::QUANTIDADE).toDecimal(4) + quantidade);
    estado_.VAL_ATUAL = Decimal(0, 2);
    Altera_Preco();
}

// STATUS_KIT is "1" while the kit is being expanded; EntrarItem only looks up kit components while
// it is "0". Cancelling the prompt enters nothing and shows no message, while a reply that cannot
// be read shows the quantity message.
TFormBalcao_Orca::Entrada TFormBalcao_Orca::expandirKit(const QList<ComponenteKit>& componentes) {
    estado_.STATUS_KIT = QStringLiteral("1");
    const auto resposta = ui::messages().input(this, QStringLiteral("Quantidade de Kit"),
                                               QStringLiteral("Entre com a quantidade de Kit"));
    const auto k = resposta ? lerQuantidade(resposta->trimmed()) : std::nullopt;
    if (resposta && !k) ui::messages().info(this, kMsgQuantidadeZero);
    if (k) entrarComponentes(componentes, *k);
        // Whether or not any component was entered, the kit flag goes back to "0", the code field
        // is cleared and the result is Kit.
        estado_.STATUS_KIT = QStringLiteral("0");
        edit1_->clear();
    return Entrada::Kit;
}

// Each component's quantity is its quantity per kit times the number of kits, rounded to four
// places: 2 per kit with 3 kits gives 6. If Multiplica returns nothing, the quantity is 1. A
// failed look-up stops the remaining components, and a component that is not found is skipped.
void TFormBalcao_Orca::entrarComponentes(const QList<ComponenteKit>& componentes, const Decimal& kits) {
    for (const ComponenteKit& c : componentes) {
        std::optional<Produto> p;
        if (!ui::protegido(this, [&] { p = consultas().produto(c.codBarras); })) return;
        if (!p) {
            ui::messages().info(this, kMsgNaoEncontrado);
            continue;
    }
        const auto produto = Multiplica(c.quantidade, kits);
        const QString texto = produto ? fmt::formatDecimal(ArredondaDecimal(*produto, 4), 4) : QStringLiteral("1");
        const auto q = quantidadeAceita(*p, texto);
        if (!q) continue;
        // A component already on the list adds its quantity to that line: the kit is never sold incomplete.
        if (const int linha = linhaDoProduto(lista_, *p); linha >= 0) {
            somarNaLinha(linha, *q);
            continue;
    }
        // Components are always entered at the cash price, whatever price type was set before.
        estado_.Status_PRECO = kPrecoVista;
        AdicionarProduto(*p, *q);
    }
}

// Handles Enter in the code field. An empty code only tidies the screen and saves a snapshot;
// otherwise the product is looked up, a kit is expanded, duplicates are refused and the quantity
// rules are applied before the line is added.
TFormBalcao_Orca::Entrada TFormBalcao_Orca::EntrarItem() {
    const QString codigo = edit1_->text().trimmed();
    if (codigo.isEmpty()) {
        arrumacao();
        return Entrada::Vazio;
    }
    std::optional<Produto> p;
    QList<ComponenteKit> kit;
    const bool lido = ui::protegido(this, [&] {
        p = consultas().produto(codigo);
        // The look-up tells which products are kits, so the kit query runs only for those.
        if (p && estado_.STATUS_KIT == QLatin1String("0") && p->componentesKit > 0)
            kit = consultas().componentesKit(p->codBarras.isEmpty() ? codigo : p->codBarras);
    });
    // A failed look-up ends the entry here, with the code still in the field and no tidying.
    if (!lido) return Entrada::Erro;
    // A kit is entered as its components; the kit product itself never becomes a line.
    if (!kit.isEmpty()) return expandirKit(kit);
    if (!p) {
        ui::messages().info(this, kMsgNaoEncontrado);
        arrumacao();
        return Entrada::NaoEncontrado;
        }
    // The same product under any of its codes is one line.
    if (!restaurando_ && linhaDoProduto(lista_, *p) >= 0) {
        ui::messages().info(this,
                            QStringLiteral("Produto ja existente na lista de vendas! Para alterar utilize o campo quantidade!"));
        arrumacao();
        return Entrada::Duplicado;
    }

    // Quantity rules.
    if (edit2_->text().trimmed().isEmpty()) edit2_->setText(QStringLiteral("1"));
    auto q = quantidadeAceita(*p, edit2_->text());
    if (!q) return Entrada::QuantidadeInvalida;
    // With the QUANT1 switch on, the quantity is asked for every typed product. Items handed in
    // through receberProduto or receberAtacado (NN set) and restored items are not asked. A blank
    // reply means 1, and cancelling returns Desistiu with the code left in the field.
    if (estado_.QUANT1 == QLatin1String("1") && estado_.NN.isEmpty() && !restaurando_) {
        const auto resposta = ui::messages().input(this, QStringLiteral("Quantidade de Produto"),
                                                   QStringLiteral("Entre com a quantidade de Produto "));
        if (!resposta) return Entrada::Desistiu;
        const QString texto = resposta->trimmed().isEmpty() ? QStringLiteral("1") : resposta->trimmed();
        q = quantidadeAceita(*p, texto);
        if (!q) return Entrada::QuantidadeInvalida;
        edit2_->setText(texto);
    }
    return AdicionarProduto(*p, *q);
}

// Adds one line for the product. The first line of a sale first starts it through SpNovacompra,
// and the stock check only warns, so the line is added even when stock is short. The unit price
// comes from the price type and the table ticked, and the footer totals are updated by adding this
// line alone.
TFormBalcao_Orca::Entrada TFormBalcao_Orca::AdicionarProduto(const Produto& p, const Decimal& quantidade) {
    estado_.QUANT_TIPO = unidadeVenda(p.unidades);
    // The quantity kept in the state is rounded to three decimal places.
    estado_.QUANT_PROD = ArredondaDecimal(quantidade, 3);

    if (numeroDavZero()) SpNovacompra();

    edit3_->setText(p.descricao);
    // The price of the chosen price type is shown when it is positive; otherwise the unit price
    // worked out below is shown instead.
    const Decimal doTipo = precoDoTipo(p, estado_.Status_PRECO);
    if (doTipo.units() > 0) edit4_->setText(dinheiro(ArredondaDecimal(doTipo, 2)));

    // Stock is checked only when the switch is on and no restore is running. With 5 in stock and 2
    // reserved, 3 are available: 4 units warn "Quantidade maior que estoque Atual", and 0
    // available warns "Estoque Zero". Stock that is null counts as 0, and a look-up error adds no
    // line.
    if (estado_.NIVEL_ESTOQUE == QLatin1String("1") && !restaurando_) {
        Decimal disponivel(0, 3);
        const bool ok = ui::protegido(this, [&] {
            // The look-up already reports the reserved stock of the product found (whatever code was typed).
            const Decimal reserva = p.reservado ? *p.reservado : consultas().reservado(p.codBarras);
            disponivel = (p.estoque.isNull() ? Decimal(0, 3) : p.estoque.toDecimal(3)) - reserva;
        });
        if (!ok) return Entrada::Erro;
        if (ArredondaDecimal(disponivel, 4).isZero()) {
            QApplication::beep();
            ui::messages().info(this, QStringLiteral("Estoque Zero"));
        } else if (disponivel < quantidade) {
            QApplication::beep();
            ui::messages().info(this, QStringLiteral("Quantidade maior que estoque Atual"));
        }
    }

    const Decimal a = precoUnitario(p, estado_.Status_PRECO, estado_.tabela);
    // adicionarLinha is given the previous running Total and the wholesale flag, and returns the
    // new line's index together with its net amount, gross amount and the new running total.
    const LinhaNova l = adicionarLinha(lista_, p, quantidade, a, estado_.Total, estado_.Status_Atacado);
    estado_.A = a;
    estado_.B = ArredondaDecimal(quantidade, 3);
    estado_.soma = l.liquido;
    estado_.SOMA_BRUTO = l.bruto;
    estado_.Total = l.total;
    // A new line ends a whole-DAV target: the list it was set for is gone.
    estado_.VAL_ATUAL = Decimal(0, 2);
    edit6_->setText(dinheiro(estado_.Total));
    edit7_->setText(dinheiro(estado_.soma));
    if (doTipo.units() <= 0) edit4_->setText(dinheiro(a));
    // The new row laid out once: scrollToBottom() would lay the grid out and then compute its geometry again.
    grade_->doItemsLayout();
    grade_->verticalScrollBar()->setValue(grade_->verticalScrollBar()->maximum());
    // A new line only adds to the totals.
    totais_.somar(lista_, l.linha);
    mostrarTotais();

    // The wholesale flag set by receberAtacado applies to this line only.
    estado_.Status_Atacado.clear();
    edit1_->clear();
    eDesconto_->clear();
    // Setting a line edit lays its text out again even when it is the same: the usual "1" is left alone.
    if (edit2_->text() != QLatin1String("1")) edit2_->setText(QStringLiteral("1"));
    arrumacao();
    return Entrada::Adicionado;
}

// Fills the code and quantity and sets NN, so EntrarItem does not ask for the quantity again, and
// sets the price type. With entrar false the item waits for the user to press Enter.
void TFormBalcao_Orca::receberProduto(const QString& codBarras, const QString& quantidade, QChar tipoPreco,
                                      bool entrar) {
    edit1_->setText(codBarras);
    edit2_->setText(quantidade);
    estado_.NN = QStringLiteral("1");
    estado_.Status_PRECO = tipoPreco;
    if (entrar) EntrarItem();
}

// Prepares a wholesale entry without entering it. A quantity that cannot be read falls back to
// minimo, the wholesale quantity is kept at three decimal places, and Status_Atacado makes the
// next AdicionarProduto treat the line as wholesale.
void TFormBalcao_Orca::receberAtacado(const QString& codBarras, const QString& quantidade, const Decimal& minimo) {
    edit1_->setText(codBarras);
    edit2_->setText(quantidade);
    estado_.NN = QStringLiteral("1");
    estado_.Status_PRECO = kPrecoAtacado;
    estado_.QTDE_ATACADO = lerQuantidade(quantidade).value_or(minimo).rescaled(3);
    estado_.Status_Atacado = QStringLiteral("1");
}

// Enters the components with a quantity of kits already given, so it skips the kit prompt and the
// STATUS_KIT flag.
void TFormBalcao_Orca::receberKit(const QList<ComponenteKit>& componentes, const Decimal& kits) {
    entrarComponentes(componentes, kits);
    edit1_->clear();
}

// Sets the quantity of the current line, taken from the grid's current index or else the record
// set's current row. The old quantity is replaced, not added to as in somarNaLinha. A line whose
// discount was confirmed ("D") keeps its quantity. Even with no line, the list is repriced and the
// quantity field is cleared.
void TFormBalcao_Orca::AlterarQuantidade() {
    const int linha = grade_->currentIndex().isValid() ? grade_->currentIndex().row() : lista_.currentRow();
    if (linha >= 0 && lista_.value(linha, campo::COD_DESC).toString() == QLatin1String("D")) {
        ui::messages().info(this, QStringLiteral("Ja foi ConfirmadoDesconto neste item!"));
        return;
    }
    if (edit2_->text().trimmed().isEmpty()) edit2_->setText(QStringLiteral("1"));
    const auto q = lerQuantidade(edit2_->text());
    if (!q || !validaQuantidade(*q).isEmpty()) {
        ui::messages().info(this, kMsgQuantidadeZero);
        return;
    }
    if (!lista_.isEmpty() && linha >= 0) {
        const QString m = validaFracao(*q, unidadeVenda(lista_.value(linha, campo::UNIDADES).toString()));
        if (!m.isEmpty()) {
            ui::messages().info(this, m);
            return;
        }
        lista_.setValue(linha, campo::QUANTIDADE, *q);
        // The list changed: a whole-DAV target set for the old list no longer holds.
        estado_.VAL_ATUAL = Decimal(0, 2);
    }
    Altera_Preco();
    edit2_->clear();
    edit1_->setFocus();
}

// The free Altera_Preco reprices every row against VAL_ATUAL; callers set VAL_ATUAL to zero
// whenever the list changes, so no whole-DAV target is applied after a change. This method copies
// the results into the state and the fields: the row count, the running total, the last line's
// amount, the controlled-product mark and the out-of-stock result.
void TFormBalcao_Orca::Altera_Preco() {
    const Repreco r = counter::Altera_Preco(lista_, estado_.VAL_ATUAL);
    estado_.A = Decimal(0, 4);
    estado_.B = Decimal(0, 3);
    estado_.Contador = lista_.recordCount();
    estado_.Total = r.total;
    estado_.soma = r.somaUltimo;
    estado_.produtoControlado = r.controlado ? QStringLiteral("IBAMA") : QString();
    ultimoSemEstoque_ = r.semEstoque;
    edit6_->setText(dinheiro(estado_.Total));
    edit7_->setText(dinheiro(estado_.soma));
    atualizarTotais();
}

// Ticks exactly one of the three boxes and records the table; it does not reprice anything.
void TFormBalcao_Orca::tick(counter::Tabela t) {
    for (int i = 0; i < 3; ++i) checks_[i]->setChecked(i == static_cast<int>(t));
    estado_.tabela = t;
}

void TFormBalcao_Orca::MarcarTabela(counter::Tabela t) {
    tick(t);
    edit1_->setFocus();
}

// While the payment panel is up, only table A can be ticked and nothing is repriced; with an empty
// list, the box is only ticked. Otherwise, for example with t = B and three rows, B is ticked, B's
// button is disabled while A and C are enabled, every row takes table B, the discount field shows
// 0 and the list is repriced.
void TFormBalcao_Orca::Tabela(counter::Tabela t) {
    const bool painel = painelPagamentoVisivel();
    if (t == counter::Tabela::A || !painel) tick(t);
    if (painel || lista_.isEmpty()) return;
    for (int i = 0; i < 3; ++i) botoesTabela_[i]->setEnabled(i != static_cast<int>(t));
    aplicarTabela(lista_, t);
    // The table clears every adjustment, so a target total set by an earlier whole-DAV adjustment no longer holds.
    estado_.VAL_ATUAL = Decimal(0, 2);
    eDesconto_->setText(QStringLiteral("0"));
    Altera_Preco();
}

// Resets everything for the next DAV, including the customer and the DAV number "000000", so the
// next product starts a new sale through numeroDavZero. painelParcelas_ is used without a check,
// so it must exist.
void TFormBalcao_Orca::Limpar() {
    estado_.motivoLiberacao = QStringLiteral("0");
    estado_.ID_SENHA.clear();
    estado_.Status_Desconto = estado_.Status_Desconto2 = estado_.Status_Desconto3 = QStringLiteral("0");
    estado_.Codigo_Desconto = estado_.Status_Credito = estado_.NUM_ORCA_ANTERIOR = QStringLiteral("0");
    estado_.VAL_ATUAL = Decimal(0, 2);
    estado_.CODIGO_CREDITO.clear();
    estado_.Mensagem.clear();
    estado_.SERIE_DANFOS.clear();
    estado_.notaGarantia.clear();
    estado_.descontoPagamento.clear();
    edit2_->setEnabled(true);
    edit1_->setEnabled(true);
    panel4Texto_->clear();
    panel4_->hide();
    esvaziarLista();
    eCpf_->clear();
    eNome_->clear();
    edit8_->setText(QStringLiteral("000000"));
    edit9_->setText(QStringLiteral("0.00"));
    estado_.PG.clear();
    mostrarF1F2(false);
    habilitarPagamentos(true);
    mostrarPagamento(false);
    painelParcelas_->hide();
    edit1_->setFocus();
}

// Unlike Limpar, it keeps the customer and the DAV number, so the next product continues under the
// same number. With an empty list nothing is reset, and if the user declines, only a message is
// shown.
void TFormBalcao_Orca::CancelaOrcamento() {
    edit2_->setEnabled(true);
    edit1_->setEnabled(true);
    if (lista_.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Não existe compra para ser cancelado...! "));
        return;
    }
    if (!ui::messages().question(this, QStringLiteral("Confirma Exclusão da compra?"))) {
        ui::messages().info(this, QStringLiteral("Exclusão Cancelada ."));
        edit1_->setFocus();
        return;
    }
    estado_.Pedido1A.clear();
    estado_.Pedido2A.clear();
    estado_.Status_Desconto = estado_.Status_Desconto2 = estado_.Status_Desconto3 = estado_.Status_Desconto4 =
        QStringLiteral("0");
    estado_.Codigo_Desconto = estado_.Status_Credito = estado_.NUM_ORCA_ANTERIOR = QStringLiteral("0");
    estado_.VAL_ATUAL = Decimal(0, 2);
    estado_.CODIGO_CREDITO.clear();
    estado_.Mensagem.clear();
    estado_.SERIE_DANFOS.clear();
    estado_.notaGarantia.clear();
    estado_.descontoPagamento.clear();
    estado_.STATUS_KIT = QStringLiteral("0");
    panel4Texto_->clear();
    panel4_->hide();
    esvaziarLista();
    edit9_->setText(QStringLiteral("0"));
    eDesconto_->clear();
    mostrarF1F2(false);
    habilitarPagamentos(true);
    mostrarPagamento(false);
    painelParcelas_->hide();
}

// Refused once closing has started. Confirmation is asked before the list is checked for rows. A
// single row is deleted and the totals are set to zero directly; otherwise the row under the
// grid's cursor is deleted and the rest are repriced. With 3 rows and the cursor on row 1, row 1
// goes, 2 rows remain and the price field shows row 0's price at two decimal places.
void TFormBalcao_Orca::CancelaItem() {
    if (painelPagamentoVisivel()) {
        ui::messages().info(this, QStringLiteral("Ja iniciou o Fechamento"));
        return;
    }
    if (!ui::messages().question(this, QStringLiteral("Confirma Exclusão do Item?"))) return;
    if (lista_.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Não existe Ítem na lista de compras para ser cancelado"));
        estado_.Total = Decimal(0, 2);
        estado_.soma = Decimal(0, 2);
        edit1_->setFocus();
        return;
    }
    const int linha = grade_->currentIndex().isValid() ? grade_->currentIndex().row() : lista_.currentRow();
    if (lista_.recordCount() == 1) {
        lista_.setCurrentRow(0);
        lista_.deleteCurrent();
        limparCamposItem();
        estado_.Tipo_desc = QStringLiteral("N");
        estado_.Total = estado_.soma = estado_.VAL_ATUAL = Decimal(0, 2);
        estado_.Status_Desconto.clear();
        eDesconto_->clear();
        atualizarTotais();
        edit1_->setFocus();
    } else {
        estado_.VAL_ATUAL = Decimal(0, 2);
        lista_.setCurrentRow(linha >= 0 ? linha : 0);
        lista_.deleteCurrent();
        lista_.first();
        edit4_->setText(dinheiro(ArredondaDecimal(lista_.value(0, campo::PRECO).toDecimal(4), 2)));
        Altera_Preco();
    }
    // A snapshot is saved in both cases, but not when the list was already empty.
    SalvarInstantaneo();
}

// Rebuilds a list from the one saved on the last close, adding it to the current list without
// emptying it first. restaurando_ turns off the duplicate refusal, the QUANT1 prompt, the stock
// check and the per-entry snapshot. A failed look-up stops the restore.
void TFormBalcao_Orca::NovaLista() {
    db::RecordSet salva(camposListaSalva());
    db::openOrCreate(salva, paths::programFile(kArquivoUltimaLista), camposListaSalva());
    if (salva.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Nenhum item existente na Lista!: "));
        return;
    }
    restaurando_ = true;
    for (int i = 0; i < salva.recordCount(); ++i) {
        // Quantities come back as they were sold (2,345 KG stays 2,345).
        const Decimal q = ArredondaDecimal(salva.value(i, QStringLiteral("quantidade")).toDecimal(4), 3);
        const QString codigo = salva.value(i, QStringLiteral("CodBarras")).toString().trimmed();
        std::optional<Produto> p;
        if (!ui::protegido(this, [&] { p = consultas().produto(codigo); })) break;
        if (!p) {  // a product no longer found is skipped
            ui::messages().info(this, kMsgNaoEncontrado);
            continue;
        }
        // An invalid quantity ends the restore.
        const auto aceita = quantidadeAceita(*p, fmt::formatDecimal(q, 3));
        if (!aceita) break;
        // A product already on the list gets the quantity on its line.
        if (const int linha = linhaDoProduto(lista_, *p); linha >= 0) {
            somarNaLinha(linha, *aceita);
            continue;
        }
        estado_.Status_PRECO = kPrecoVista;
        AdicionarProduto(*p, *aceita);
    }
    // Tidies the screen as arrumacao does, then saves one snapshot for the whole restore.
    restaurando_ = false;
    edit1_->setFocus();
    mostrarF1F2(true);
    edit9_->clear();  // the purchase value; Edit10 is the discount type the save stores
    estado_.N.clear();
    estado_.NN.clear();
    estado_.Status_PRECO = kPrecoVista;
    SalvarInstantaneo();
}

// Looks the customer up by code. When no customer is found, the document and name are cleared and
// focus moves to the document field, while the typed code stays.
void TFormBalcao_Orca::ClienteCodigo() {
    const QString codigo = eCodCliente_->text().trimmed();
    if (codigo.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com Codigo do Cliente !"));
        return;
    }
    ui::protegido(this, [&] {
        const db::Row r = db::TDM::instance().conexao().queryRow(
            QStringLiteral("SELECT * FROM PESQUISA_CLIENTES4_COD1(:PARAM)"), {{QStringLiteral("PARAM"), codigo}});
        if (r.isEmpty()) {
            ui::messages().info(this, QStringLiteral("Cliente com CODIGO não Cadastrado!!: ") + codigo);
            eCpf_->setFocus();
            eCpf_->clear();
            eNome_->clear();
            return;
        }
        eNome_->setText(r.value(QStringLiteral("NOME")).toString());
        eCpf_->setText(r.value(QStringLiteral("CPF_CNPJ_CLI")).toString().trimmed());
        edit1_->setFocus();
    });
}

// When no customer comes back nothing changes; otherwise the document, name and counter code are
// filled in.
void TFormBalcao_Orca::PesquisaCliente() {
    const auto c = clients::pesquisarCliente(clients::Destino::Balcao, this,
                                             QStringLiteral("Erro ao tentar exibir Pesquisa Cliente!!"));
    if (!c) return;
    eCpf_->setText(c->cpfCnpj().trimmed());
    eNome_->setText(c->nome());
    eCodCliente_->setText(c->codigoBalcao);
    eCpf_->setFocus();
}

void TFormBalcao_Orca::CadastroCliente() {
    clients::TForm_Cliente::abrir(QStringLiteral("Erro ao Exibir Clientes!!"));
}

void TFormBalcao_Orca::PesquisaVendedor() {
    const auto v = services::pesquisarVendedor(services::Solicitante::Balcao,
                                               QStringLiteral("Erro ao tentar exibir Pesquisa Vendedor!!"), this);
    if (v) eUsuario_->setText(v->USUARIO);
}

// The current message is offered for editing; cancelling keeps it, and OK stores the reply
// trimmed.
void TFormBalcao_Orca::ObservacaoPedido() {
    const auto m = ui::messages().input(this, QStringLiteral("Mensagem no Pedido/Orçamento"),
                                        QStringLiteral("Entre com a Mensagem do Pedido/Orçamento!"), estado_.Mensagem);
    if (m) estado_.Mensagem = m->trimmed();
}

// The search is refused while the code field is disabled, and does nothing when no hook is set.
void TFormBalcao_Orca::PesquisaEstoque() {
    if (!edit1_->isEnabled()) {
        ui::messages().info(this, QStringLiteral("Lista ja foi definida!!"));
        return;
    }
    if (aberturas().pesquisaEstoque) aberturas().pesquisaEstoque(this);
}

// Needs a current index in the grid, with no fallback to the record set's current row, and a
// positive base price (PRECO1); otherwise nothing opens.
void TFormBalcao_Orca::AbrirAumentoManual() {
    const int linha = grade_->currentIndex().isValid() ? grade_->currentIndex().row() : -1;
    if (linha < 0) return;
    const Decimal base = lista_.value(linha, campo::PRECO1).toDecimal(4);
    if (base.units() <= 0) return;
    lbPrecoBase_->setText(dinheiro(base));
    editValor_->clear();
    painelValor_->show();
    editValor_->setFocus();
}

// aumentoManual returns an error message or an empty string. On error the panel stays open for a
// correction; on success the target is cleared, the list is repriced and the panel closes.
void TFormBalcao_Orca::ConfirmarAumentoManual() {
    const int linha = grade_->currentIndex().isValid() ? grade_->currentIndex().row() : lista_.currentRow();
    if (linha < 0) return;
    const QString m = aumentoManual(lista_, linha, editValor_->text());
    if (!m.isEmpty()) {
        ui::messages().info(this, m);
        return;
    }
    estado_.VAL_ATUAL = Decimal(0, 2);
    Altera_Preco();
    painelValor_->hide();
    editValor_->clear();
}

// A double-click is refused first when any row has Status_APROVACAO "2". A line whose discount was
// confirmed ("D") is refused next, and then an empty list. On a double-click the current total is
// kept in VALO_ANT, and the record set's current row is moved to the grid's row before the
// calculator opens.
void TFormBalcao_Orca::AbrirCalculadoraDesconto(bool duploClique) {
    if (painelPagamentoVisivel()) return;
    if (duploClique) {
        for (int r = 0; r < lista_.recordCount(); ++r)
            if (lista_.value(r, campo::Status_APROVACAO).toString() == QLatin1String("2")) {
                ui::messages().info(this, QStringLiteral("Orçamento ja Foi Aprovado! "));
                return;
            }
    }
    const int linha = grade_->currentIndex().isValid() ? grade_->currentIndex().row() : lista_.currentRow();
    if (linha >= 0 && lista_.value(linha, campo::COD_DESC).toString() == QLatin1String("D")) {
        ui::messages().info(this, duploClique ? QStringLiteral("Ja foi ConfirmadoDesconto neste item!")
                                              : QStringLiteral("Ja foi Confirmado Acréscimo/Desconto no Total!"));
        return;
    }
    if (lista_.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Não existe Item para calcular Desconto/Acréscimo!"));
        return;
    }
    if (duploClique) estado_.VALO_ANT = estado_.Total;
    if (linha >= 0) lista_.setCurrentRow(linha);
    TForm_CalculoDesconto::abrir(*this, true);
}

// Own documents and branch documents come from ';'-separated settings, along with the house
// seller.
ContaCasa TFormBalcao_Orca::contaCasa() const {
    ContaCasa c;
    c.documentos = listaDocumentos(settings::read(settings::kDocumentosProprios));
    c.documentosFiliais = listaDocumentos(settings::read(settings::kDocumentosFiliais));
    c.vendedor = settings::read(settings::kVendedorCasa);
    if (c.documentos.isEmpty()) {
        // Unless configured, the chain's own documents are those of its stores.
        try {
            // A database error while reading the stores is ignored and leaves the own-document
            // list empty.
            const db::RecordSet lojas =
                db::TDM::instance().conexao().query(QStringLiteral("select CNPJ from ACESSO_LOJAS"));
            for (int r = 0; r < lojas.recordCount(); ++r) {
                const QString d = lojas.value(r, 0).toString().trimmed();
                if (!d.isEmpty()) c.documentos << d;
            }
        } catch (const db::DbError&) {
        }
    }
    // With no branch list configured, the branches use the own-document list.
    if (c.documentosFiliais.isEmpty()) c.documentosFiliais = c.documentos;
    return c;
}

namespace {
// Compares digits only, so "12.345.678/0001-90" matches "12345678000190"; a document with no
// digits never matches.
bool contem(const QStringList& documentos, const QString& cpfCnpj) {
    const QString d = soDigitos(cpfCnpj);
    if (d.isEmpty()) return false;
    for (const QString& x : documentos)
        if (soDigitos(x) == d) return true;
    return false;
}
}  // namespace

// Checks the customer with the current payment type. CB_BLOQUEIO starts at "N" and becomes "S",
// with motivoLiberacao set, only when motivoBloqueio gives a reason. The document 121 skips the
// block check, and a customer who is not found leaves the block code and the authorization empty.
void TFormBalcao_Orca::Consulta_CPF_CNPJ() {
    estado_.CB_BLOQUEIO = QStringLiteral("N");
    const QString cpf = eCpf_->text().trimmed();
    ui::protegido(this, [&] {
        const db::Row r = db::TDM::instance().conexao().queryRow(
            QStringLiteral("SELECT * FROM PESQUISA_CLIENTES4_2(:PARAM)"), {{QStringLiteral("PARAM"), cpf}});
        estado_.bloqueioCliente = r.isEmpty() ? QString() : r.value(QStringLiteral("CB_BLOQUEADO")).toString().trimmed();
        if (cpf != QLatin1String("121") && !r.isEmpty()) {
            const QString motivo = motivoBloqueio(r.value(QStringLiteral("CB_BLOQUEADO")).toString(), estado_.Tipo_Pag);
            if (!motivo.isEmpty()) {
                estado_.CB_BLOQUEIO = QStringLiteral("S");
                estado_.motivoLiberacao = motivo;
            }
        }
        const QString ref = r.isEmpty() ? QString() : r.value(QStringLiteral("NOME_REF1")).toString().trimmed();
        // The reference is kept only when it reads "SIM"; any other value is stored as empty.
        estado_.autorizacaoControlado = ref == QLatin1String("SIM") ? ref : QString();
    });
    // Runs outside the guarded block; contaCasa catches its own database error. When the document
    // is one of the chain's own and a house seller is configured, that seller replaces the one in
    // the field.
    const ContaCasa casa = contaCasa();
    if (contem(casa.documentos, cpf) && !casa.vendedor.isEmpty()) eUsuario_->setText(casa.vendedor);
}

void TFormBalcao_Orca::Filial() {
    const ContaCasa casa = contaCasa();
    // Same rule as the end of Consulta_CPF_CNPJ, but checked against the branch documents; the
    // text is not trimmed, which does not matter because contem compares digits only.
    if (contem(casa.documentosFiliais, eCpf_->text()) && !casa.vendedor.isEmpty()) eUsuario_->setText(casa.vendedor);
}

// QDialog's own handler would reject on Esc without asking; dropping Esc here leaves closing to
// the event filter.
void TFormBalcao_Orca::keyPressEvent(QKeyEvent* event) {
    // Esc closes the screen only from the fields that ask first (and from the grid).
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

// reject goes through done, so the list is saved before the screen closes.
void TFormBalcao_Orca::perguntarFechar() {
    if (ui::messages().question(this, kMsgFecharPdv)) reject();
}

// The order of the checks matters: Ctrl and Alt combinations pass straight through, so window
// shortcuts such as Ctrl+S still fire. The instalment fields, the plan grid and the value field
// are handled before the general keys, so Space, Insert and End keep their normal meaning there.
bool TFormBalcao_Orca::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    const int key = k->key();
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return QDialog::eventFilter(watched, event);

    // Enter in the instalment fields runs ParcelaNumero, moves from the value to the day field
    // with its text selected, or runs ParcelaDias. Any other key goes to the field untouched.
    if (watched == eNum_ || watched == eValorParcela_ || watched == eDia_) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == eNum_) ParcelaNumero();
            else if (watched == eValorParcela_) {
                eDia_->setFocus();
                eDia_->selectAll();
            } else ParcelaDias();
            return true;
        }
        return false;
    }
    if (watched == gradePlano_) {
        if (key == Qt::Key_Right) {
            edit1_->setFocus();
            return true;
        }
        return false;
    }
    if (watched == editValor_) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ConfirmarAumentoManual();
            return true;
        }
        // A typed point is inserted as a comma, so the value is entered with a decimal comma.
        if (k->text() == QLatin1String(".")) {
            editValor_->insert(QStringLiteral(","));
            return true;
        }
        return false;
    }

    const bool espacoAbrePesquisa = watched == edit1_ || watched == edit2_ || watched == grade_ || watched == eCpf_ ||
                                    watched == eUsuario_ || watched == edit8_ || watched == edit6_;
    // Space opens the stock search from these widgets; in the code field it first ticks table A
    // when no table is ticked.
    if (key == Qt::Key_Space && espacoAbrePesquisa) {
        if (watched == edit1_ && !checks_[0]->isChecked() && !checks_[1]->isChecked() && !checks_[2]->isChecked())
            tick(counter::Tabela::A);
        PesquisaEstoque();
        return true;
    }
    if (key == Qt::Key_Insert) {
        edit2_->setFocus();
        return true;
    }
    if (key == Qt::Key_End) {
        ui::CalculadoraMesa::abrir(this);
        return true;
    }
    // In the grid, Esc closes without asking, Left goes to Edit9 when it is visible and Right goes
    // to the code field. Any printable key opens the discount calculator and then sends focus back
    // to the code field, while Enter is left to the grid.
    if (watched == grade_) {
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (key == Qt::Key_Left && edit9_->isVisible()) {
            edit9_->setFocus();
            return true;
        }
        if (key == Qt::Key_Right) {
            edit1_->setFocus();
            return true;
        }
        const QString t = k->text();
        if (!t.isEmpty() && t.at(0).isPrint() && key != Qt::Key_Return && key != Qt::Key_Enter) {
            AbrirCalculadoraDesconto(false);
            edit1_->setFocus();
            return true;
        }
        return false;
    }
    if (key == Qt::Key_Escape && (watched == edit1_ || watched == edit2_ || watched == eCpf_ || watched == edit5_ ||
                                  watched == edit7_)) {
        perguntarFechar();
        return true;
    }
    // Enter in the code field enters the item; Left moves to the quantity field with its text
    // selected, ready to be typed over.
    if (watched == edit1_) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EntrarItem();
            return true;
        }
        if (key == Qt::Key_Left) {
            edit2_->setFocus();
            edit2_->selectAll();
            return true;
        }
        return false;
    }
    if (watched == edit2_) {
        // Enter in the quantity field changes the current line's quantity. To give the quantity
        // for the next item, the user moves to the code field instead.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            AlterarQuantidade();
            return true;
        }
        if (key == Qt::Key_Left) {
            grade_->setFocus();
            if (edit9_->isVisible()) edit9_->setFocus();
            return true;
        }
        if (key == Qt::Key_Right) {
            edit1_->setFocus();
            return true;
        }
        return false;
    }
    if (watched == eCodCliente_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        ClienteCodigo();
        return true;
    }
    // In every other filtered widget, Right jumps to the code field; the name and customer-code
    // fields are left out so that Right still moves the cursor inside their text.
    if (key == Qt::Key_Right && watched != eNome_ && watched != eCodCliente_) {
        edit1_->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace orvia::counter
