/*
 * Builds and runs the outgoing-invoice screen: one dialog with a header form, tabbed pages for
 * additional fields, items, totals, carrier, instalments, printing and NCM look-up, a services
 * page shown only on request, and a second tab that lists found notes. Every write goes through
 * the GravacaoNota object made in the constructor. The screen keeps the loaded note in cab_,
 * itens_ and servicos_, with the current lines in item_ and servico_, and carregarNota reads them
 * all again after each change. Three separate states, for header, item and service, decide which
 * commands run, and habilitar turns them into button and tab enabling. Text moves between widgets
 * and Registro values through mostrar and paraColuna. Both go by column name, which is also each
 * field's objectName, and eventFilter uses that name to send Enter to a look-up or along the focus
 * chains.
 */
#include "invoices/saida/TForm_Notafiscal6.h"

#include "core/Clock.h"
#include "core/CpfCnpj.h"
#include "core/Formats.h"
#include "core/Settings.h"
#include "db/DataModule.h"
#include "invoices/TForm_CFOPS.h"
#include "invoices/TForm_PTransp.h"
#include "invoices/LogTributos.h"
#include "ui/CalculadoraMesa.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPainter>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvia::notas {

using db::Value;

namespace {

// Used as the dialog's objectName and as the key under which abrir opens the screen through
// ScreenHost.
const QString kNome = QStringLiteral("TForm_Notafiscal6");
const QString kErroInsercao = QStringLiteral("Erro na inserção.");
const QString kErroExclusao = QStringLiteral("Erro na Exclusão.");
const QString kErroExclusao2 = QStringLiteral("Erro na Exclusão !!.");
const QString kErroConfirmacao = QStringLiteral("Erro na Confirmação !!.");
const QString kErroGravacao = QStringLiteral("Erro na Gravação.");
const QString kErroCancelamento = QStringLiteral("Erro na Cancelamento.");

// Columns shown and read back as dd/MM/yyyy dates.
const QStringList kDatas = {QStringLiteral("N_DATAEMISSAO"), QStringLiteral("N_DATASAIDA")};
// Columns read with toInt. Text that is not an integer is stored as NULL, not refused.
const QStringList kInteiros = {QStringLiteral("N_NUM"), QStringLiteral("TR_FRETE")};

// Decides which columns are decimal amounts, for display and for parsing. Any name containing
// "_CK" is excluded first. Service columns starting with S_ count as amounts except code,
// description, unit and barcode. Examples: "N_TOTAL_NOTA" and "S_QTDE" are amounts; "N_CNPJ" and
// "S_CODIGO" are not.
bool colunaValor(const QString& c) {
    if (c.contains(QLatin1String("_CK"))) return false;
    return c.startsWith(QLatin1String("P_")) || (c.startsWith(QLatin1String("S_")) && c != QLatin1String("S_CODIGO") &&
                                                  c != QLatin1String("S_DESCRICAO") && c != QLatin1String("S_UNIMED") &&
                                                  c != QLatin1String("S_CODBARRAS")) ||
           c.startsWith(QLatin1String("TR_PESO")) || c.startsWith(QLatin1String("N_TOTAL")) ||
           c.startsWith(QLatin1String("N_VAL_")) || c.startsWith(QLatin1String("N_PERC")) ||
           QStringList{"I_QTDE", "I_VALUNIT", "I_VALTOTAL", "I_ALIQICMS", "I_BASEICMS", "I_VALORICMS", "I_ALIQIPI",
                       "I_VALIPI", "I_PESOLIQUIDO", "I_PESOBRUTO", "I_ALIQ_IBPT", "I_VALOR_IBPT", "ALIQUOTA_ESTADUAL",
                       "VALOR_ESTADUAL"}
               .contains(c);
}

// Decimal places shown: 4 for quantity and unit price, 3 for any weight column such as
// "TR_PESOBRUTO" or "I_PESOLIQUIDO", and 2 for every other amount.
int casas(const QString& c) {
    if (c == QLatin1String("I_QTDE") || c == QLatin1String("I_VALUNIT")) return 4;
    if (c.contains(QLatin1String("PESO"))) return 3;
    return 2;
}

// Checked in this order: NULL gives an empty string, then dates, then amounts (read at 4 places
// and shown at casas()), and anything else as trimmed text.
QString mostrar(const QString& coluna, const Value& v) {
    if (v.isNull()) return {};
    if (kDatas.contains(coluna)) return fmt::formatDate(v.toDate());
    if (colunaValor(coluna)) return fmt::formatDecimal(v.toDecimal(4), casas(coluna));
    return v.toString().trimmed();
}

// A typed amount ("1.234,56", "10,005", "3"): thousands separators out, comma as the decimal point.
std::optional<Decimal> digitado(QString t) {
    t = t.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Dots are treated as thousands separators only when a comma is present. "1.234,56" becomes
    // "1234,56", while "10.5" goes to Decimal::parse as typed.
    if (t.contains(QLatin1Char(','))) t.remove(QLatin1Char('.'));
    return Decimal::parse(t);
}

// Blank text is NULL for every column. A bad date or a bad integer silently becomes NULL, but a
// bad amount throws Recusa("Valor inválido: ..."), which stops the calling save before anything is
// written.
Value paraColuna(const QString& coluna, const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return {};
    if (kDatas.contains(coluna)) {
        const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        return d.isValid() ? Value(d) : Value();
    }
    if (kInteiros.contains(coluna)) {
        bool ok = false;
        const int n = t.toInt(&ok);
        return ok ? Value(n) : Value();
    }
    if (colunaValor(coluna)) {
        const auto d = digitado(t);
        if (!d) throw Recusa(QStringLiteral("Valor inválido: ") + t);
        return *d;
    }
    // Columns that are neither dates, integers nor amounts are stored as trimmed text.
    return t;
}

// Line grids: rows of odd record number (the 1st, 3rd, ...) in light green, the selected cell of such a row in green.
class PinturaAlternada : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Row indexes 0, 2, 4 are the 1st, 3rd, 5th records, so even indexes get the light green
    // background.
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        if (i.row() % 2 == 0) o->backgroundBrush = QColor(0xcc, 0xff, 0xcc);
    }

public:
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& i) const override {
        // Odd rows and unselected cells keep the standard painting; only a selected cell of an
        // even-index row is drawn by hand.
        if (i.row() % 2 != 0 || !(opt.state & QStyle::State_Selected)) {
            QStyledItemDelegate::paint(p, opt, i);
            return;
        }
        QStyleOptionViewItem o(opt);
        initStyleOption(&o, i);
        // The selected flag is removed so the style draws the green brush and white text given
        // here instead of the palette's highlight colour.
        o.state &= ~QStyle::State_Selected;
        o.backgroundBrush = QColor(0x00, 0x80, 0x00);
        o.palette.setColor(QPalette::Text, Qt::white);
        const QWidget* w = o.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
    }
};

// A read-only grid with the alternating delegate; the delegate is parented to the grid, so the
// grid owns it.
QTableWidget* gradeLinhas(QWidget* pai, const QString& nome, const QStringList& titulos) {
    auto* g = new QTableWidget(pai);
    g->setObjectName(nome);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setColumnCount(titulos.size());
    g->setHorizontalHeaderLabels(titulos);
    g->setItemDelegate(new PinturaAlternada(g));
    return g;
}

// Item grid captions and kColunasItens are paired by position, 14 each; changing one list means
// changing the other.
const QStringList kTitulosItens = {"Item", "Codigo", "Referencia", "Descrição", "Sit Trib", "Class", "Unid", "Quant",
                                   "Val Unit", "Val Total", "ICMS", "IPI", "Peso Bruto", "Peso Liquido"};
const QStringList kColunasItens = {"I_ORDEM", "I_CODBARRA", "I_COD_FABLICA", "I_DESCRICAO", "I_SITTRIB", "I_CLFISC",
                                   "I_UNIMED", "I_QTDE", "I_VALUNIT", "I_VALTOTAL", "I_ALIQICMS", "I_ALIQIPI",
                                   "I_PESOBRUTO", "I_PESOLIQUIDO"};
// Service columns in grid order. mostrarServico fills the fields with these same names, and
// SalvarServico reads them back.
const QStringList kColunasServicos = {"S_CODIGO", "S_DESCRICAO", "S_QTDE", "S_VALUNIT", "S_VALTOTAL", "S_AL_ISS"};

}  // namespace

// Hooks shared by every instance through a function-local static. A button whose hook is unset
// either falls back to a built-in screen or does nothing.
TForm_Notafiscal6::Aberturas& TForm_Notafiscal6::aberturas() {
    static Aberturas a;
    return a;
}

void TForm_Notafiscal6::abrir(QWidget* parent) {
    ui::ScreenHost::instance().open(
        kNome, [parent] { return new TForm_Notafiscal6(db::TDM::instance().conexao(), ui::Session::atual(), parent); },
        QStringLiteral("Erro ao tentar exibir o formulário de Notas Fiscais!!"));
}

// Registers the field under its column name and filters its keys, so eventFilter sees Enter. A
// largura of 0 or less keeps QLineEdit's default length limit.
QLineEdit* TForm_Notafiscal6::novoCampo(const QString& coluna, QWidget* pai, int largura) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(coluna);
    if (largura > 0) e->setMaxLength(largura);
    e->installEventFilter(this);
    campos_.insert(coluna, e);
    return e;
}

QPushButton* TForm_Notafiscal6::botao(const QString& nome) const { return botoes_.value(nome); }

TForm_Notafiscal6::TForm_Notafiscal6(db::Connection& conexao, const ui::Session& sessao, QWidget* parent)
    : QDialog(parent), c_(conexao), sessao_(sessao) {
    setObjectName(kNome);
    setWindowTitle(QStringLiteral("Notas de Saida"));
    // The save object takes the session's store and user and the tax settings once; later changes
    // to those settings are not seen by an open screen.
    g_ = std::make_unique<GravacaoNota>(c_);
    g_->loja = sessao_.loja;
    g_->usuario = sessao_.usuario;
    // The printer pitch is read now but applied only after montarImprime has created the CPP
    // boxes.
    const QString cpp = settings::readOrCreate(settings::kCpp);
    g_->SIMPLES_NACIONAL = settings::readOrCreate(settings::kSimplesNacional);
    g_->NCM_FIXO = settings::readOrCreate(settings::kNcmFixo);

    paginas_ = new QTabWidget(this);
    auto* entrada = new QWidget;
    paginaLista_ = new QWidget;
    paginas_->addTab(entrada, QStringLiteral("Saida de Notas Fiscais"));
    paginas_->addTab(paginaLista_, QStringLiteral("Notas Cadastradas"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paginas_);

    auto* le = new QVBoxLayout(entrada);
    auto* cabecalho = new QWidget(entrada);
    montarCabecalho(cabecalho);
    le->addWidget(cabecalho);
    paginasNota_ = new QTabWidget(entrada);
    le->addWidget(paginasNota_, 1);

    auto* adicionais = new QWidget;
    auto* fa = new QFormLayout(adicionais);
    // Length limits for Campo 1 to Campo 6, in that order, taken by index i-1.
    const int limites[] = {41, 41, 41, 41, 51, 48};
    for (int i = 1; i <= 6; ++i) {
        QLineEdit* e = novoCampo(QStringLiteral("N_TEXTO%1").arg(i), adicionais, limites[i - 1]);
        fa->addRow(QStringLiteral("Campo %1").arg(i), e);
        // Campo 1 is hidden together with its label; seguirEnter skips hidden fields, so the Enter
        // chain goes straight to Campo 2.
        if (i == 1) {
            e->hide();
            fa->labelForField(e)->hide();
        }
        // Campos 5 and 6 are read-only; the Tributos button is what unlocks Campo 5.
        if (i >= 5) e->setReadOnly(true);
    }
    fa->addRow(QStringLiteral("Mensagem"), novoCampo(QStringLiteral("N_TEXTO7"), adicionais));
    auto* st = new QPushButton(QStringLiteral("ST"), adicionais);
    botoes_.insert(QStringLiteral("SpSubstituicao"), st);
    // Fills the message only while the header is being inserted or edited; otherwise the user is
    // told to press Alterar.
    connect(st, &QPushButton::clicked, this, [this] {
        if (!editando()) {
            ui::messages().info(this, QStringLiteral("Acione o Botão Alterar!!!"));
            return;
        }
        campos_[QStringLiteral("N_TEXTO7")]->setText(QStringLiteral(
            "MERCADORIA SUJEITO A SUBSTITUIÇÃO TRIBUTARIACONFORME CONSTA RICMS/00 ARTIGOS Nº313-0 E313-P"));
    });
    fa->addRow(st);
    auto* tributos = new QPushButton(QStringLiteral("Tributos"), adicionais);
    botoes_.insert(QStringLiteral("SpTributos"), tributos);
    connect(tributos, &QPushButton::clicked, this, [this] {
        QLineEdit* campo5 = campos_[QStringLiteral("N_TEXTO5")];
        campo5->setReadOnly(false);
        // Appends to what Campo 5 already holds, so pressing twice adds the text twice. The text
        // is built from cab_, that is, the stored header, not the fields being typed.
        campo5->setText(campo5->text() + Texto_Tributos(cabecalhoParaCalculo(cab_), g_->fonte));
    });
    fa->addRow(tributos);
    auto* semTributo = new QCheckBox(QStringLiteral("Não adicionar Tributo"), adicionais);
    semTributo->setObjectName(QStringLiteral("CkNaoAdicionarTributo"));
    caixas_.insert(QStringLiteral("NAO_ADICIONAR_TRIBUTO"), semTributo);
    fa->addRow(semTributo);
    paginasNota_->addTab(adicionais, QStringLiteral("Campos Adicionais"));
    paginaAdicionais_ = adicionais;

    auto* produtos = new QWidget;
    montarProdutos(produtos);
    paginasNota_->addTab(produtos, QStringLiteral("Produtos"));
    auto* itensPag = new QWidget;
    auto* li = new QVBoxLayout(itensPag);
    gradeItens_ = gradeLinhas(itensPag, QStringLiteral("GradeItens"), kTitulosItens);
    li->addWidget(gradeItens_);
    paginasNota_->addTab(itensPag, QStringLiteral("Itens"));
    auto* totais = new QWidget;
    montarTotais(totais);
    paginasNota_->addTab(totais, QStringLiteral("Totais da Nota"));
    auto* transp = new QWidget;
    montarTransportadora(transp);
    paginasNota_->addTab(transp, QStringLiteral("Transportadora"));
    auto* fatura = new QWidget;
    montarFatura(fatura);
    paginasNota_->addTab(fatura, QStringLiteral("Fatura Contas a Receber"));
    auto* imprime = new QWidget;
    montarImprime(imprime);
    paginasNota_->addTab(imprime, QStringLiteral("Imprime Nota"));
    // The print choices as the screen shows up: "Produtos ", and the pitch the workstation's CPP names.
    modeloProdutos_->setChecked(true);
    // A CPP setting of "0" ticks 20 cpp and "1" ticks 12 cpp; any other value leaves both
    // unticked.
    caixas_[QStringLiteral("CPP20")]->setChecked(cpp == QLatin1String("0"));
    caixas_[QStringLiteral("CPP12")]->setChecked(cpp == QLatin1String("1"));
    auto* ncm = new QWidget;
    montarConsultaNcm(ncm);
    paginasNota_->addTab(ncm, QStringLiteral("Consulta NCM"));
    // Two pages built but not offered as tabs.
    paginaDados_ = new QWidget(this);
    paginaDados_->setObjectName(QStringLiteral("TabDadosAdicionais"));
    adicionais_ = new QPlainTextEdit(paginaDados_);
    (new QVBoxLayout(paginaDados_))->addWidget(adicionais_);
    paginaDados_->hide();
    // The services page is parented to the dialog and hidden until oferecerServicos(true) adds it
    // as a tab.
    paginaServicos_ = new QWidget(this);
    paginaServicos_->setObjectName(QStringLiteral("TabServicos"));
    montarServicos(paginaServicos_);
    paginaServicos_->hide();

    montarLista(paginaLista_);

    // The justification panel sits in the dialog's own layout below the tabs and stays hidden
    // until Justificar shows it.
    painelJustificativa_ = new QFrame(this);
    painelJustificativa_->setObjectName(QStringLiteral("PainelJustificativa"));
    painelJustificativa_->setFrameShape(QFrame::StyledPanel);
    auto* lj = new QVBoxLayout(painelJustificativa_);
    lj->addWidget(new QLabel(QStringLiteral("Justificativa de Cancelamento"), painelJustificativa_));
    justificativa_ = new QPlainTextEdit(painelJustificativa_);
    lj->addWidget(justificativa_);
    auto* confirma = new QPushButton(QStringLiteral("Confirma"), painelJustificativa_);
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), painelJustificativa_);
    botoes_.insert(QStringLiteral("SpConfirmaJustificativa"), confirma);
    connect(confirma, &QPushButton::clicked, this, &TForm_Notafiscal6::ConfirmaJustificativa);
    connect(fechar, &QPushButton::clicked, painelJustificativa_, &QWidget::hide);
    auto* lb = new QHBoxLayout;
    lb->addWidget(confirma);
    lb->addWidget(fechar);
    lj->addLayout(lb);
    layout->addWidget(painelJustificativa_);
    painelJustificativa_->hide();

    botoes_[QStringLiteral("SpSalvar")]->setEnabled(false);
    botoes_[QStringLiteral("SpCancelar")]->setEnabled(false);
    // Both list dates default to today, so PesquisarDatas without typing searches the current day.
    dataInicial_->setText(fmt::formatDate(clock::today()));
    dataFinal_->setText(fmt::formatDate(clock::today()));
    // Enter moves along these chains (the fields with an action of their own are handled before).
    auto cadeia = [this](const QStringList& cols) {
        QList<QWidget*> ws;
        for (const QString& c : cols) ws << campos_.value(c);
        return ws;
    };
    // Each list is an Enter path. A field can end one chain and start another; seguirEnter takes
    // the first chain where the field has a successor. For example, I_DESCRICAO → I_UNIMED →
    // I_VALUNIT → I_QTDE, then eventFilter sends I_QTDE to I_PESOLIQUIDO and that chain ends at
    // I_PESOBRUTO.
    cadeias_ << cadeia({"N_NOME_RAZAO", "N_CNPJ"}) << cadeia({"N_MODELO", "N_SERIE", "N_NATUREZA", "N_CFOP"})
             << cadeia({"N_DATAEMISSAO", "N_HORA_EMISSAO", "N_DATASAIDA", "N_HORA_SAIDA"})
             << cadeia({"N_ENDERECO", "N_NUM_RUA", "N_COMPLEMENTO", "N_BAIRRO", "N_CEP", "N_CIDADE", "N_FONE", "N_UF",
                        "N_INSCEST", "N_INSC_MUNIC", "N_PRACA_PAGAMENTO", "N_PEDIDO", "N_VENDEDOR", "N_CUPOM", "N_NUM"})
             << cadeia({"I_ALIQICMS", "I_BASEICMS"})
             << cadeia({"I_VALORICMS", "I_ALIQIPI", "I_VALIPI", "I_CLFISC", "I_SITTRIB"})
             << cadeia({"I_UNIMED", "I_VALUNIT", "I_QTDE"}) << cadeia({"I_PESOLIQUIDO", "I_PESOBRUTO"})
             << cadeia({"I_DESCRICAO", "I_UNIMED"}) << cadeia({"I_VALTOTAL", "I_PESOLIQUIDO"})
             << cadeia({"N_TEXTO1", "N_TEXTO2", "N_TEXTO3", "N_TEXTO4", "N_TEXTO5", "N_TEXTO6"})
             << cadeia({"S_CODIGO", "S_DESCRICAO", "S_QTDE", "S_VALUNIT"})
             << QList<QWidget*>{campos_["TR_RAZAO"], frete_, campos_["TR_PLACA"], ufVeiculo_, campos_["TR_CNPJ"],
                                campos_["TR_ENDERECO"], campos_["TR_CIDADE"], ufTransportadora_, campos_["TR_INSCEST"],
                                campos_["TR_QTDE"], campos_["TR_ESPECIE"], campos_["TR_MARCA"], campos_["TR_NUMERO"],
                                campos_["TR_PESOBRUTO"], campos_["TR_PESOLIQUIDO"]};
    // Every chain member must already exist; the assert catches a column name with no field. Combo
    // boxes get the filter here, since they are not made through novoCampo.
    for (const auto& c : cadeias_)
        for (QWidget* w : c) {
            Q_ASSERT(w);
            w->installEventFilter(this);
        }
    habilitar();
    resize(1000, 720);
}

TForm_Notafiscal6::~TForm_Notafiscal6() = default;

// Four fields per grid row, each as a label row over a field row, so field i goes to row
// (i/4)*2+1, column i%4.
void TForm_Notafiscal6::montarCabecalho(QWidget* w) {
    auto* g = new QGridLayout(w);
    struct C {
        const char* col;
        const char* rotulo;
        int max;
    };
    const C cs[] = {{"N_NOME_RAZAO", "Nome/Razão Social:", 60}, {"N_CNPJ", "CPF/CNPJ:", 18}, {"N_NUM", "Nº Nota:", 9},
                    {"N_MODELO", "Modelo", 20}, {"N_SERIE", "Série", 10}, {"N_NATUREZA", "Natureza da Operação", 40},
                    {"N_CFOP", "CFOP", 12}, {"N_DATAEMISSAO", "Data Emissão:", 10}, {"N_HORA_EMISSAO", "Hora Em:", 8},
                    {"N_DATASAIDA", "Data Saida", 10}, {"N_HORA_SAIDA", "Hora Saida", 8},
                    {"N_ENDERECO", "Endereço / Logradouro", 60}, {"N_NUM_RUA", "Número", 20},
                    {"N_COMPLEMENTO", "Complemento", 30}, {"N_BAIRRO", "Bairro/Distrito", 30}, {"N_CEP", "CEP:", 12},
                    {"N_CIDADE", "Cidade/Municipio", 40}, {"N_FONE", "Fone/Fax", 20}, {"N_UF", "UF", 2},
                    {"N_INSCEST", "Insc Estadual", 18}, {"N_INSC_MUNIC", "Insc Municipal", 20},
                    {"N_PRACA_PAGAMENTO", "Praça de Pagamento", 100}, {"N_PEDIDO", "Pedido", 20},
                    {"N_VENDEDOR", "Vendedor/Comprador", 20}, {"N_CUPOM", "Cupom", 20},
                    {"N_SUBST", "Insc Est do Subst Tributário", 20}, {"N_PAIS", "País", 60}};
    int i = 0;
    for (const C& c : cs) {
        g->addWidget(new QLabel(QString::fromUtf8(c.rotulo), w), (i / 4) * 2, i % 4);
        g->addWidget(novoCampo(QString::fromLatin1(c.col), w, c.max), (i / 4) * 2 + 1, i % 4);
        ++i;
    }
    // The 27 fields leave i at 27, so the next free row is (27/4+1)*2 = 14, just below the last
    // field row, 13.
    int linha = (i / 4 + 1) * 2;
    // textEdited fires only on the user's typing, so text set by code is never upper-cased here.
    // The cursor position is restored so typing mid-text is not thrown to the end.
    for (const char* up : {"N_NOME_RAZAO", "N_ENDERECO", "N_COMPLEMENTO", "N_BAIRRO", "N_CIDADE", "N_UF", "N_MODELO",
                           "N_SERIE", "N_NATUREZA", "N_PEDIDO", "N_VENDEDOR", "N_PRACA_PAGAMENTO", "N_PAIS"})
        connect(campos_[QString::fromLatin1(up)], &QLineEdit::textEdited, campos_[QString::fromLatin1(up)],
                [e = campos_[QString::fromLatin1(up)]](const QString& t) {
                    if (t != t.toUpper()) {
                        const int p = e->cursorPosition();
                        e->setText(t.toUpper());
                        e->setCursorPosition(p);
                    }
                });
    funcaoReg_ = new QComboBox(w);
    funcaoReg_->setObjectName(QStringLiteral("FuncaoRegistro"));
    funcaoReg_->addItems({QStringLiteral("I"), QStringLiteral("C"), QStringLiteral("R")});
    // The only way N_FUNCAO_REG reaches cab_ from the screen, since lerCamposCabecalho does not
    // read this combo; outside an edit the choice is only shown.
    connect(funcaoReg_, &QComboBox::activated, this, [this](int) {
        if (editando()) cab_[QStringLiteral("N_FUNCAO_REG")] = funcaoReg_->currentText();
    });
    g->addWidget(new QLabel(QStringLiteral("Função do Registro"), w), linha, 0);
    g->addWidget(funcaoReg_, linha + 1, 0);
    auto* saida = new QCheckBox(QStringLiteral("Saida"), w);
    auto* entradaCk = new QCheckBox(QStringLiteral("Entrada"), w);
    saida->setChecked(true);
    // Saida and Entrada behave as a pair: clicking one sets the other to the opposite.
    connect(saida, &QCheckBox::clicked, entradaCk, [entradaCk](bool v) { entradaCk->setChecked(!v); });
    connect(entradaCk, &QCheckBox::clicked, saida, [saida](bool v) { saida->setChecked(!v); });
    caixas_.insert(QStringLiteral("SAIDA"), saida);
    caixas_.insert(QStringLiteral("ENTRADA"), entradaCk);
    auto* digitado = new QCheckBox(QStringLiteral("Digitado"), w);
    caixas_.insert(QStringLiteral("DIGITADO"), digitado);
    g->addWidget(new QLabel(QStringLiteral("Tipo Nota:"), w), linha, 1);
    auto* tipo = new QHBoxLayout;
    tipo->addWidget(saida);
    tipo->addWidget(entradaCk);
    tipo->addWidget(digitado);
    g->addLayout(tipo, linha + 1, 1);
    for (const auto& [col, rot] : {std::pair{"N_IMPRESSA", "Impressa"}, std::pair{"N_CANCELADA", "Cancelar"},
                                   std::pair{"N_CKFATURA", "Fatura"}}) {
        auto* ck = new QCheckBox(QString::fromLatin1(rot), w);
        ck->setObjectName(QString::fromLatin1(col));
        caixas_.insert(QString::fromLatin1(col), ck);
        const QString coluna = QString::fromLatin1(col);
        connect(ck, &QCheckBox::clicked, this, [this, ck, coluna](bool) {
            // The box shows the stored state; only the commands change it.
            ck->setChecked(cab_.value(coluna).toString().trimmed() == QLatin1String("1"));
            // MarcarCaixa asks and writes; the box turns checked only when the write succeeded.
            MarcarCaixa(coluna);
        });
        tipo->addWidget(ck);
    }
    auto* bl = new QHBoxLayout;
    // Buttons take no focus, so clicking one leaves the cursor in the field being typed.
    auto add = [&](const QString& texto, const QString& nome, void (TForm_Notafiscal6::*acao)()) {
        auto* b = new QPushButton(texto, w);
        b->setObjectName(nome);
        b->setFocusPolicy(Qt::NoFocus);
        botoes_.insert(nome, b);
        connect(b, &QPushButton::clicked, this, acao);
        bl->addWidget(b);
    };
    add(QStringLiteral("Inserir F1"), QStringLiteral("SpInserir"), &TForm_Notafiscal6::Inserir);
    add(QStringLiteral("Alterar"), QStringLiteral("SpAlterar"), &TForm_Notafiscal6::Alterar);
    add(QStringLiteral("Cancelar"), QStringLiteral("SpCancelar"), &TForm_Notafiscal6::Cancelar);
    add(QStringLiteral("Salvar F2"), QStringLiteral("SpSalvar"), &TForm_Notafiscal6::Salvar);
    add(QStringLiteral("Excluir"), QStringLiteral("SpExcluir"), &TForm_Notafiscal6::Excluir);
    add(QStringLiteral("Justificar "), QStringLiteral("SpJustificar"), &TForm_Notafiscal6::Justificar);
    auto* anterior = new QPushButton(QStringLiteral("<"), w);
    auto* proxima = new QPushButton(QStringLiteral(">"), w);
    botoes_.insert(QStringLiteral("SpAnterior"), anterior);
    botoes_.insert(QStringLiteral("SpProxima"), proxima);
    // Steps through encontradas_ from the loaded note's position. When that note is not in the
    // list, indexOf gives -1, so ">" goes to the first note and "<" does nothing.
    auto passo = [this](int d) {
        const int i = encontradas_.indexOf(codNota()) + d;
        if (i >= 0 && i < encontradas_.size()) ui::protegido(this, [&] { carregarNota(encontradas_[i]); });
    };
    connect(anterior, &QPushButton::clicked, this, [passo] { passo(-1); });
    connect(proxima, &QPushButton::clicked, this, [passo] { passo(1); });
    bl->addWidget(anterior);
    bl->addWidget(proxima);
    auto* sair = new QPushButton(QStringLiteral("Sair"), w);
    connect(sair, &QPushButton::clicked, this, &QDialog::close);
    bl->addWidget(sair);
    bl->addWidget(new QLabel(QStringLiteral("Pesq Nº Nota:"), w));
    pesqNumero_ = novoCampo(QStringLiteral("PESQ_NUMERO"), w, 20);
    // Made through novoCampo to get the event filter, then removed from campos_ so the header
    // loops never treat it as a column.
    campos_.remove(QStringLiteral("PESQ_NUMERO"));
    bl->addWidget(pesqNumero_);
    for (const auto& [txt, nome] : {std::pair{"...", "SpPesqCliente"}, std::pair{"CFOP", "SpCfops"}}) {
        auto* b = new QPushButton(QString::fromLatin1(txt), w);
        botoes_.insert(QString::fromLatin1(nome), b);
        bl->addWidget(b);
    }
    connect(botoes_[QStringLiteral("SpPesqCliente")], &QPushButton::clicked, this, [this] {
        // Without a hook, the button searches by the typed CPF/CNPJ with validation skipped.
        if (aberturas().pesquisaClientes) aberturas().pesquisaClientes(this);
        else BuscarDestinatario(false);
    });
    connect(botoes_[QStringLiteral("SpCfops")], &QPushButton::clicked, this, [this] {
        if (aberturas().cfops) aberturas().cfops(this);
        else abrirCfops(c_, this, this);
    });
    for (const char* calc : {"SpCalculadora1", "SpCalculadora2"}) {
        auto* b = new QPushButton(QStringLiteral("Calculadora"), w);
        botoes_.insert(QString::fromLatin1(calc), b);
        connect(b, &QPushButton::clicked, this, [this] { ui::CalculadoraMesa::abrir(this); });
        bl->addWidget(b);
    }
    g->addLayout(bl, linha + 2, 0, 1, 4);
}

void TForm_Notafiscal6::montarProdutos(QWidget* w) {
    auto* g = new QGridLayout(w);
    struct C {
        const char* col;
        const char* rotulo;
    };
    const C cs[] = {{"I_CODBARRA", "Codigo do Produto"}, {"I_COD_FABLICA", "Codigo Fabrica/Referência"},
                    {"I_DESCRICAO", "Descrição:"}, {"I_ALIQICMS", "%ICMS"}, {"I_BASEICMS", "% Base ICMS"},
                    {"I_VALORICMS", "Valor ICMS"}, {"I_ALIQIPI", "% IPI"}, {"I_VALIPI", "Valor IPI"},
                    {"I_CLFISC", "NCM"}, {"I_SITTRIB", "CST"}, {"I_UNIMED", "Unidade"},
                    {"I_VALUNIT", "Valor Unitário:"}, {"I_QTDE", "Quantidade"}, {"I_VALTOTAL", "Valor Total"},
                    {"I_PESOLIQUIDO", "Peso Liquido"}, {"I_PESOBRUTO", "Peso Bruto"}, {"ICMS_ORIG", "Origem"},
                    {"I_EX", "EX"}, {"I_ALIQ_IBPT", "Aliquota  Federal"}, {"I_VALOR_IBPT", "Valor Tributo Federal "},
                    {"ALIQUOTA_ESTADUAL", "Aliquota Estadual"}, {"VALOR_ESTADUAL", "Valor Tributo Estadual"}};
    int i = 0;
    for (const C& c : cs) {
        g->addWidget(new QLabel(QString::fromUtf8(c.rotulo), w), (i / 4) * 2, i % 4);
        g->addWidget(novoCampo(QString::fromLatin1(c.col), w), (i / 4) * 2 + 1, i % 4);
        ++i;
    }
    campos_[QStringLiteral("ICMS_ORIG")]->setMaxLength(1);
    for (const char* ro : {"I_VALTOTAL", "I_ALIQ_IBPT", "I_VALOR_IBPT", "ALIQUOTA_ESTADUAL", "VALOR_ESTADUAL"})
        campos_[QString::fromLatin1(ro)]->setReadOnly(true);
    auto* incide = new QCheckBox(QStringLiteral("Incide ICMS"), w);
    incide->setObjectName(QStringLiteral("I_INCIDICMS"));
    caixas_.insert(QStringLiteral("I_INCIDICMS"), incide);
    int linha = (i / 4 + 1) * 2;
    g->addWidget(incide, linha, 0);
    auto* bl = new QHBoxLayout;
    auto add = [&](const QString& texto, const QString& nome, void (TForm_Notafiscal6::*acao)()) {
        auto* b = new QPushButton(texto, w);
        b->setObjectName(nome);
        b->setFocusPolicy(Qt::NoFocus);
        botoes_.insert(nome, b);
        connect(b, &QPushButton::clicked, this, acao);
        bl->addWidget(b);
    };
    add(QStringLiteral("Inserir F3 "), QStringLiteral("SpInserirItem"), &TForm_Notafiscal6::InserirItem);
    add(QStringLiteral("Alterar"), QStringLiteral("SpAlterarItem"), &TForm_Notafiscal6::AlterarItem);
    add(QStringLiteral("Cancelar "), QStringLiteral("SpCancelarItem"), &TForm_Notafiscal6::CancelarItem);
    add(QStringLiteral("Salvar F4 "), QStringLiteral("SpSalvarItem"), &TForm_Notafiscal6::SalvarItem);
    add(QStringLiteral("Excluir "), QStringLiteral("SpExcluirItem"), &TForm_Notafiscal6::ExcluirItem);
    for (const auto& [txt, nome] : {std::pair{"Importa Pedido", "SpImportaPedido"},
                                    std::pair{"Importa Garantia", "SpImportaGarantia"},
                                    std::pair{"Pesquisa Estoque", "SpPesqEstoque"}}) {
        auto* b = new QPushButton(QString::fromLatin1(txt), w);
        botoes_.insert(QString::fromLatin1(nome), b);
        bl->addWidget(b);
    }
    connect(botoes_[QStringLiteral("SpImportaPedido")], &QPushButton::clicked, this,
            [this] { if (aberturas().importaPedido) aberturas().importaPedido(this); });
    connect(botoes_[QStringLiteral("SpImportaGarantia")], &QPushButton::clicked, this,
            [this] { if (aberturas().importaGarantia) aberturas().importaGarantia(this); });
    connect(botoes_[QStringLiteral("SpPesqEstoque")], &QPushButton::clicked, this,
            [this] { if (aberturas().pesquisaEstoque) aberturas().pesquisaEstoque(this); });
    g->addLayout(bl, linha + 1, 0, 1, 4);
}

void TForm_Notafiscal6::montarTotais(QWidget* w) {
    auto* g = new QGridLayout(w);
    struct C {
        const char* col;
        const char* rotulo;
        bool leitura;
    };
    // The third value marks fields the saves compute; lerCamposCabecalho skips read-only fields,
    // so those totals are never taken from the screen.
    const C cs[] = {{"P_BASEICMS", "Base ICMS", true}, {"P_VICMS", "Valor ICMS", true},
                    {"P_BASE_ICMS_SUB", "Base ICMS Subst", false}, {"P_VAL_ICMS_SUB", "Valor ICMS Subst", false},
                    {"P_TOTAL_PRODUTO", "Total de Produtos", true}, {"P_VFRETE", "Valor do Frete", false},
                    {"P_VSEGURO", "Valor do Seguro", false}, {"P_OUTROS", "Outros Valores", false},
                    {"P_IPI", "Valor IPI", true}, {"P_DESCONTO", "Desconto", false},
                    {"N_TOTAL_NOTA", "Total da Nota", true}, {"N_TOTAL_DEDUCOES", "Total com Deduções.", true},
                    {"S_TOTAL_SERVICOS", "Total de Serviços", true}, {"N_VAL_TOTAL_IBPT", "Total Tributo Federal", true},
                    {"N_VAL_TOTAL_IBPTESTADUAL", "Total Tributo Estadual", true}};
    int i = 0;
    for (const C& c : cs) {
        g->addWidget(new QLabel(QString::fromUtf8(c.rotulo), w), (i / 4) * 2, i % 4);
        QLineEdit* e = novoCampo(QString::fromLatin1(c.col), w);
        e->setReadOnly(c.leitura);
        g->addWidget(e, (i / 4) * 2 + 1, i % 4);
        ++i;
    }
    auto* atualiza = new QPushButton(QStringLiteral("Atualização de Notas Fiscais"), w);
    botoes_.insert(QStringLiteral("SpAtualizacao"), atualiza);
    connect(atualiza, &QPushButton::clicked, this, [this] {
        // Each line goes through the item save again, so every line is recomputed and the header
        // totals rewritten. Copies are passed, so itens_ is changed only by the reload that
        // follows.
        if (itens_.isEmpty() || !ui::messages().question(this, QStringLiteral("Confirma Atualização?"))) return;
        ui::protegido(this, kErroInsercao, [&] {
            for (Registro item : itens_) g_->gravarItem(codNota(), item);
            carregarNota(codNota());
        });
        // Index 3 is the "Totais da Nota" tab (0 additional fields, 1 products, 2 items, 3
        // totals).
        paginasNota_->setCurrentIndex(3);
    });
    g->addWidget(atualiza, 20, 0, 1, 2);
}

void TForm_Notafiscal6::montarTransportadora(QWidget* w) {
    auto* f = new QFormLayout(w);
    f->addRow(QStringLiteral("Nome/ Razão socialTransportador"), novoCampo(QStringLiteral("TR_RAZAO"), w, 60));
    frete_ = new QComboBox(w);
    frete_->setObjectName(QStringLiteral("TR_FRETE"));
    frete_->addItems({QStringLiteral("1 Remetente"), QStringLiteral("2 Destinatário")});
    f->addRow(QStringLiteral("Frete por Conta"), frete_);
    f->addRow(QStringLiteral("Placa do Veículo"), novoCampo(QStringLiteral("TR_PLACA"), w, 12));
    ufVeiculo_ = new QComboBox(w);
    ufVeiculo_->setObjectName(QStringLiteral("TR_UFVEIC"));
    // An empty first entry, so a note without a plate or carrier UF shows blank instead of the
    // first state.
    ufVeiculo_->addItem(QString());
    ufVeiculo_->addItems(unidadesFederacao());
    f->addRow(QStringLiteral("UF"), ufVeiculo_);
    f->addRow(QStringLiteral("CNPJ"), novoCampo(QStringLiteral("TR_CNPJ"), w, 18));
    f->addRow(QStringLiteral("Endereço"), novoCampo(QStringLiteral("TR_ENDERECO"), w, 60));
    f->addRow(QStringLiteral("Municipio"), novoCampo(QStringLiteral("TR_CIDADE"), w, 30));
    ufTransportadora_ = new QComboBox(w);
    ufTransportadora_->setObjectName(QStringLiteral("TR_ESTADO"));
    ufTransportadora_->addItem(QString());
    ufTransportadora_->addItems(unidadesFederacao());
    f->addRow(QStringLiteral("UF "), ufTransportadora_);
    f->addRow(QStringLiteral("Insc Estatual"), novoCampo(QStringLiteral("TR_INSCEST"), w, 18));
    f->addRow(QStringLiteral("Quantidade"), novoCampo(QStringLiteral("TR_QTDE"), w, 20));
    f->addRow(QStringLiteral("Espécie"), novoCampo(QStringLiteral("TR_ESPECIE"), w, 20));
    f->addRow(QStringLiteral("Marca"), novoCampo(QStringLiteral("TR_MARCA"), w, 20));
    f->addRow(QStringLiteral("Número"), novoCampo(QStringLiteral("TR_NUMERO"), w, 20));
    f->addRow(QStringLiteral("Peso Bruto"), novoCampo(QStringLiteral("TR_PESOBRUTO"), w));
    f->addRow(QStringLiteral("Peso Liquido"), novoCampo(QStringLiteral("TR_PESOLIQUIDO"), w));
    auto* busca = new QPushButton(QStringLiteral("Pesquisa Transportadora"), w);
    botoes_.insert(QStringLiteral("SpTransportadora"), busca);
    connect(busca, &QPushButton::clicked, this, [this] {
        if (aberturas().transportadoras) aberturas().transportadoras(this);
        else abrirTransportadoras(c_, this, this);
    });
    f->addRow(busca);
}

void TForm_Notafiscal6::montarFatura(QWidget* w) {
    auto* g = new QGridLayout(w);
    g->addWidget(new QLabel(QStringLiteral("Nº Parcela"), w), 0, 0);
    nParcela_ = new QLineEdit(w);
    nParcela_->setObjectName(QStringLiteral("NumParcela"));
    nParcela_->installEventFilter(this);
    g->addWidget(nParcela_, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Dias"), w), 0, 1);
    dias_ = new QLineEdit(w);
    dias_->setObjectName(QStringLiteral("Dias"));
    dias_->installEventFilter(this);
    g->addWidget(dias_, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Valor"), w), 0, 2);
    valorParcela_ = new QLineEdit(w);
    valorParcela_->setObjectName(QStringLiteral("ValorParcela"));
    g->addWidget(valorParcela_, 1, 2);
    auto* vencimento = new QLineEdit(w);
    vencimento->setObjectName(QStringLiteral("Vencimento"));
    campos_.insert(QStringLiteral("F_VENCIMENTO"), vencimento);
    g->addWidget(new QLabel(QStringLiteral("Vencimento"), w), 0, 3);
    g->addWidget(vencimento, 1, 3);
    connect(vencimento, &QLineEdit::editingFinished, this, [this, vencimento] {
        const QDate d = QDate::fromString(vencimento->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
        // A typed due date sets Dias to the absolute day count from today, so a date 10 days ahead
        // or 10 days past both give 10.
        if (d.isValid()) dias_->setText(QString::number(qAbs(clock::today().daysTo(d))));
    });
    auto* confirma = new QPushButton(QStringLiteral("Confirma"), w);
    auto* exclui = new QPushButton(QStringLiteral("Excluir"), w);
    botoes_.insert(QStringLiteral("SpConfirmaParcela"), confirma);
    botoes_.insert(QStringLiteral("SpExcluirParcela"), exclui);
    connect(confirma, &QPushButton::clicked, this, &TForm_Notafiscal6::ConfirmaParcela);
    connect(exclui, &QPushButton::clicked, this, &TForm_Notafiscal6::ExcluirParcela);
    g->addWidget(confirma, 1, 4);
    g->addWidget(exclui, 1, 5);
    gradeParcelas_ = new QTableWidget(w);
    gradeParcelas_->setColumnCount(3);
    gradeParcelas_->setHorizontalHeaderLabels({QStringLiteral("Dia"), QStringLiteral("Vencimento"), QStringLiteral("Valor")});
    gradeParcelas_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gradeParcelas_->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->addWidget(gradeParcelas_, 2, 0, 1, 6);
    totalFatura_ = new QLabel(w);
    totalFatura_->setObjectName(QStringLiteral("TotalFatura"));
    g->addWidget(totalFatura_, 3, 2);
    int k = 0;
    for (const char* rot : {"Pagamento Avista", "Pagamento Cheque:", "Pagamento Cartao", "Pagamento Faturado:"}) {
        auto* r = new QRadioButton(QString::fromLatin1(rot), w);
        r->setObjectName(QStringLiteral("Prazo%1").arg(k));
        // The radio's index k is the choice number textoPrazo expects, so the order of these four
        // captions must stay.
        connect(r, &QRadioButton::clicked, this, [this, k] { EscolherPrazo(k); });
        g->addWidget(r, 4, k);
        ++k;
    }
    // Read-only, so lerCamposCabecalho skips it; EscolherPrazo writes both this field and cab_.
    g->addWidget(novoCampo(QStringLiteral("N_PRAZO_APGTO"), w, 130), 5, 0, 1, 4);
    campos_[QStringLiteral("N_PRAZO_APGTO")]->setReadOnly(true);
    auto* dup = new QPushButton(QStringLiteral("Duplicata/Boleto Bancário"), w);
    auto* che = new QPushButton(QStringLiteral("Cheque Pré-Datado"), w);
    botoes_.insert(QStringLiteral("SpDuplicata"), dup);
    botoes_.insert(QStringLiteral("SpCheque"), che);
    connect(dup, &QPushButton::clicked, this, &TForm_Notafiscal6::Duplicatas);
    connect(che, &QPushButton::clicked, this, &TForm_Notafiscal6::Cheques);
    g->addWidget(dup, 6, 0);
    g->addWidget(che, 6, 1);
    connect(paginasNota_ ? paginasNota_ : nullptr, &QTabWidget::currentChanged, this, [](int) {});
}

void TForm_Notafiscal6::montarImprime(QWidget* w) {
    auto* l = new QVBoxLayout(w);
    auto* modelos = new QGroupBox(QStringLiteral("Modelos de Notas Fiscais"), w);
    auto* lm = new QVBoxLayout(modelos);
    modeloProdutos_ = new QRadioButton(QStringLiteral("Produtos "), modelos);
    modeloProdutos_->setObjectName(QStringLiteral("RbProdutos"));
    modeloServicos_ = new QRadioButton(QStringLiteral("Produtos e Serviços"), modelos);
    modeloServicos_->setObjectName(QStringLiteral("RbProdutosServicos"));
    lm->addWidget(modeloProdutos_);
    lm->addWidget(modeloServicos_);
    l->addWidget(modelos);
    for (const auto& [rot, chave] : {std::pair{"20 cpp (Comprimido + Condensado)", "CPP20"},
                                     std::pair{"12 cpp (Comprimido)", "CPP12"}}) {
        auto* ck = new QCheckBox(QString::fromUtf8(rot), w);
        ck->setObjectName(QStringLiteral("Ck") + QString::fromLatin1(chave));
        caixas_.insert(QString::fromLatin1(chave), ck);
        l->addWidget(ck);
    }
    auto* imprimir = new QPushButton(QStringLiteral("Imprime Notafiscal"), w);
    imprimir->setObjectName(QStringLiteral("SpImprimeNota"));
    botoes_.insert(QStringLiteral("SpImprimeNota"), imprimir);
    connect(imprimir, &QPushButton::clicked, this, &TForm_Notafiscal6::ImprimeNotafiscal);
    l->addWidget(imprimir);
    l->addWidget(new QLabel(QStringLiteral("Desbloqueio"), w));
    // Each button lifts one status column through Desbloquear, which needs the
    // permission-and-phrase check.
    for (const auto& [rot, col, nome] : {std::tuple{"Impressa", "N_IMPRESSA", "SpDesbloqueiaImpressa"},
                                         std::tuple{"Cancelada", "N_CANCELADA", "SpDesbloqueiaCancelada"},
                                         std::tuple{"Faturada", "N_CKFATURA", "SpDesbloqueiaFaturada"}}) {
        auto* b = new QPushButton(QString::fromLatin1(rot), w);
        botoes_.insert(QString::fromLatin1(nome), b);
        const QString coluna = QString::fromLatin1(col);
        connect(b, &QPushButton::clicked, this, [this, coluna] { Desbloquear(coluna); });
        l->addWidget(b);
    }
    auto* renumera = new QPushButton(QString(), w);
    botoes_.insert(QStringLiteral("SpRenumerar"), renumera);
    connect(renumera, &QPushButton::clicked, this, &TForm_Notafiscal6::Renumerar);
    l->addWidget(renumera);
    l->addStretch();
}

void TForm_Notafiscal6::montarServicos(QWidget* w) {
    auto* f = new QFormLayout(w);
    f->addRow(QStringLiteral("Codigo"), novoCampo(QStringLiteral("S_CODIGO"), w, 128));
    f->addRow(QStringLiteral("Descrição"), novoCampo(QStringLiteral("S_DESCRICAO"), w, 100));
    f->addRow(QStringLiteral("Quantidade"), novoCampo(QStringLiteral("S_QTDE"), w));
    f->addRow(QStringLiteral("Valor Unitario"), novoCampo(QStringLiteral("S_VALUNIT"), w));
    f->addRow(QStringLiteral("Valor Total"), novoCampo(QStringLiteral("S_VALTOTAL"), w));
    f->addRow(QStringLiteral("Aliquota ISS"), novoCampo(QStringLiteral("S_AL_ISS"), w));
    auto* bl = new QHBoxLayout;
    auto add = [&](const QString& texto, const QString& nome, void (TForm_Notafiscal6::*acao)()) {
        auto* b = new QPushButton(texto, w);
        b->setObjectName(nome);
        b->setFocusPolicy(Qt::NoFocus);
        botoes_.insert(nome, b);
        connect(b, &QPushButton::clicked, this, acao);
        bl->addWidget(b);
    };
    add(QStringLiteral("Inserir F5"), QStringLiteral("SpInserirServico"), &TForm_Notafiscal6::InserirServico);
    add(QStringLiteral("Alterar"), QStringLiteral("SpAlterarServico"), &TForm_Notafiscal6::AlterarServico);
    add(QStringLiteral("Cancelar"), QStringLiteral("SpCancelarServico"), &TForm_Notafiscal6::CancelarServico);
    add(QStringLiteral("Salvar F6"), QStringLiteral("SpSalvarServico"), &TForm_Notafiscal6::SalvarServico);
    add(QStringLiteral("Excluir"), QStringLiteral("SpExcluirServico"), &TForm_Notafiscal6::ExcluirServico);
    f->addRow(bl);
    gradeServicos_ = gradeLinhas(w, QStringLiteral("GradeServicos"),
                                 {QStringLiteral("Codigo"), QStringLiteral("Descrição"), QStringLiteral("Quant"),
                                  QStringLiteral("Val Unit"), QStringLiteral("Val Total"), QStringLiteral("ISS")});
    gradeServicos_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The current service follows the grid only while no service is being entered or edited, so
    // moving the selection never overwrites typing.
    connect(gradeServicos_, &QTableWidget::currentCellChanged, this, [this](int r, int, int, int) {
        if (estadoServ_ == Estado::Navegando && r >= 0 && r < servicos_.size()) {
            servico_ = servicos_[r];
            mostrarServico(servico_);
        }
    });
    f->addRow(gradeServicos_);
}

void TForm_Notafiscal6::montarConsultaNcm(QWidget* w) {
    auto* f = new QFormLayout(w);
    // The table's NCM column is 12 characters; the description search takes up to its parameter's size.
    f->addRow(QStringLiteral("NCM"), novoCampo(QStringLiteral("CONSULTA_NCM"), w, 12));
    ncmDescricao_ = novoCampo(QStringLiteral("CONSULTA_NCM_DESCRICAO"), w, 500);
    f->addRow(QStringLiteral("Descrição"), ncmDescricao_);
    gradeNcm_ = new QTableWidget(w);
    gradeNcm_->setObjectName(QStringLiteral("GradeNcm"));
    gradeNcm_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gradeNcm_->setSelectionBehavior(QAbstractItemView::SelectRows);
    gradeNcm_->setColumnCount(8);
    gradeNcm_->setHorizontalHeaderLabels({QStringLiteral("NCM"), QStringLiteral("Aliq Federal"),
                                          QStringLiteral("Aliq Internacional"), QStringLiteral("Aliq Estadual"),
                                          QStringLiteral("DESCRICAO"), QStringLiteral("EX"), QStringLiteral("TABELA"),
                                          QStringLiteral("Aliq Municipal")});
    f->addRow(gradeNcm_);
}

void TForm_Notafiscal6::montarLista(QWidget* w) {
    auto* g = new QGridLayout(w);
    g->addWidget(new QLabel(QStringLiteral("Nº Nota:"), w), 0, 0);
    listaNumero_ = new QLineEdit(w);
    listaNumero_->setObjectName(QStringLiteral("ListaNumero"));
    listaNumero_->installEventFilter(this);
    g->addWidget(listaNumero_, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("CNPJ/CPF"), w), 0, 1);
    listaCnpj_ = new QLineEdit(w);
    listaCnpj_->setObjectName(QStringLiteral("ListaCnpj"));
    listaCnpj_->installEventFilter(this);
    g->addWidget(listaCnpj_, 1, 1);
    statusLista_ = new QComboBox(w);
    // The chosen letter goes to the list searches as STATUS; the number and date searches
    // elsewhere always pass "S".
    statusLista_->addItems({QStringLiteral("S"), QStringLiteral("D"), QStringLiteral("G"), QStringLiteral("T")});
    g->addWidget(statusLista_, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Data Inicial"), w), 0, 3);
    dataInicial_ = new QLineEdit(w);
    g->addWidget(dataInicial_, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Data Final"), w), 0, 4);
    dataFinal_ = new QLineEdit(w);
    g->addWidget(dataFinal_, 1, 4);
    auto* porData = new QPushButton(QStringLiteral("Pesquisar"), w);
    auto* todas = new QPushButton(QStringLiteral("Todas"), w);
    botoes_.insert(QStringLiteral("SpPesqDatas"), porData);
    botoes_.insert(QStringLiteral("SpTodas"), todas);
    connect(porData, &QPushButton::clicked, this, &TForm_Notafiscal6::PesquisarDatas);
    connect(todas, &QPushButton::clicked, this, &TForm_Notafiscal6::ListarTodas);
    g->addWidget(porData, 1, 5);
    g->addWidget(todas, 1, 6);
    gradeNotas_ = new QTableWidget(w);
    gradeNotas_->setObjectName(QStringLiteral("GradeNotas"));
    gradeNotas_->setColumnCount(9);
    gradeNotas_->setHorizontalHeaderLabels({QStringLiteral("Nº Nota"), QStringLiteral("Serie"), QStringLiteral("Emissão"),
                                            QStringLiteral("Nome/Razão"), QStringLiteral("CNPJ"),
                                            QStringLiteral("Total Produtos"), QStringLiteral("Total Deduções"),
                                            QStringLiteral("USUARIO"), QStringLiteral("LOJA")});
    gradeNotas_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gradeNotas_->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(gradeNotas_, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        // Double-clicking loads the note and switches to the entry tab; a failing load is shown
        // through protegido.
        if (r >= 0 && r < encontradas_.size()) ui::protegido(this, [&] {
                carregarNota(encontradas_[r]);
                paginas_->setCurrentIndex(0);
            });
    });
    g->addWidget(gradeNotas_, 2, 0, 1, 7);
    // The list tab's item grid adds CFOP, user and store to the entry grid's 14 columns;
    // mostrarItens fills both from itens_.
    QStringList titulos = kTitulosItens;
    titulos << QStringLiteral("CFOP") << QStringLiteral("USUARIO") << QStringLiteral("LOJA");
    gradeItensLista_ = gradeLinhas(w, QStringLiteral("GradeItensLista"), titulos);
    g->addWidget(gradeItensLista_, 3, 0, 1, 7);
}

// ---- state --------------------------------------------------------------------------------------------------

int TForm_Notafiscal6::codNota() const { return cab_.value(QStringLiteral("N_COD_NOTA")).toInt(); }

// Both permission 76 and a confirmed phrase are needed; this gates note deletion, unlocking and
// renumbering.
bool TForm_Notafiscal6::fraseEDireito() const { return sessao_.permite(76) && sessao_.fraseConfirmada(); }

void TForm_Notafiscal6::habilitar() {
    const bool cabEdit = estadoCab_ != Estado::Navegando;
    // A service line being entered counts as a line being entered for the other commands.
    const bool itemEdit = estadoItem_ != Estado::Navegando || estadoServ_ != Estado::Navegando;
    botoes_[QStringLiteral("SpInserir")]->setEnabled(!cabEdit && !itemEdit);
    // Alterar needs a loaded note, that is, a code above 0.
    botoes_[QStringLiteral("SpAlterar")]->setEnabled(!cabEdit && !itemEdit && codNota() > 0);
    botoes_[QStringLiteral("SpCancelar")]->setEnabled(cabEdit);
    botoes_[QStringLiteral("SpSalvar")]->setEnabled(cabEdit);
    botoes_[QStringLiteral("SpAnterior")]->setEnabled(!cabEdit);
    botoes_[QStringLiteral("SpProxima")]->setEnabled(!cabEdit);
    botoes_[QStringLiteral("SpInserirItem")]->setEnabled(!cabEdit && !itemEdit);
    botoes_[QStringLiteral("SpAlterarItem")]->setEnabled(!cabEdit && !itemEdit);
    botoes_[QStringLiteral("SpExcluirItem")]->setEnabled(!cabEdit && !itemEdit);
    botoes_[QStringLiteral("SpSalvarItem")]->setEnabled(estadoItem_ != Estado::Navegando);
    botoes_[QStringLiteral("SpCancelarItem")]->setEnabled(estadoItem_ != Estado::Navegando);
    const bool servEdit = estadoServ_ != Estado::Navegando;
    botoes_[QStringLiteral("SpInserirServico")]->setEnabled(!cabEdit && !itemEdit && !servEdit);
    botoes_[QStringLiteral("SpAlterarServico")]->setEnabled(!cabEdit && !itemEdit && !servEdit);
    botoes_[QStringLiteral("SpExcluirServico")]->setEnabled(!cabEdit && !itemEdit && !servEdit);
    botoes_[QStringLiteral("SpSalvarServico")]->setEnabled(servEdit);
    botoes_[QStringLiteral("SpCancelarServico")]->setEnabled(servEdit);
    // The list tab is disabled during any edit, so another note cannot be loaded over the typing.
    paginas_->setTabEnabled(1, !cabEdit && !itemEdit && !servEdit);
    gradeItens_->setEnabled(!cabEdit && !itemEdit && !servEdit);
    gradeServicos_->setEnabled(!cabEdit && !itemEdit && !servEdit);
}

void TForm_Notafiscal6::mostrarCabecalho() {
    // Only fields whose column is a header column are filled; item, service and search fields are
    // left alone.
    for (auto it = campos_.cbegin(); it != campos_.cend(); ++it)
        if (colunasCabecalho().contains(it.key())) it.value()->setText(mostrar(it.key(), cab_.value(it.key())));
    for (const QString& col : {QStringLiteral("N_IMPRESSA"), QStringLiteral("N_CANCELADA"), QStringLiteral("N_CKFATURA")})
        caixas_[col]->setChecked(cab_.value(col).toString().trimmed() == QLatin1String("1"));
    // TR_FRETE 1 selects "1 Remetente"; any other value, NULL included, selects "2 Destinatário".
    frete_->setCurrentIndex(cab_.value(QStringLiteral("TR_FRETE")).toInt() == 1 ? 0 : 1);
    ufVeiculo_->setCurrentText(cab_.value(QStringLiteral("TR_UFVEIC")).toString().trimmed());
    ufTransportadora_->setCurrentText(cab_.value(QStringLiteral("TR_ESTADO")).toString().trimmed());
    funcaoReg_->setCurrentText(cab_.value(QStringLiteral("N_FUNCAO_REG")).toString().trimmed());
    adicionais_->setPlainText(cab_.value(QStringLiteral("ADICIONAIS")).toString());
    justificativa_->setPlainText(cab_.value(QStringLiteral("N_JUSTIFICA")).toString());
}

void TForm_Notafiscal6::lerCamposCabecalho() {
    // Read-only fields are skipped, so computed totals and the read-only Campos 5 and 6 keep the
    // loaded values. A bad amount throws out of this loop.
    for (auto it = campos_.cbegin(); it != campos_.cend(); ++it)
        if (colunasCabecalho().contains(it.key()) && !it.value()->isReadOnly())
            cab_[it.key()] = paraColuna(it.key(), it.value()->text());
    cab_[QStringLiteral("TR_FRETE")] = frete_->currentIndex() == 0 ? 1 : 2;
    cab_[QStringLiteral("TR_UFVEIC")] = ufVeiculo_->currentText();
    cab_[QStringLiteral("TR_ESTADO")] = ufTransportadora_->currentText();
    cab_[QStringLiteral("ADICIONAIS")] = adicionais_->toPlainText();
    // The justification is cut to 300 characters before it is stored.
    cab_[QStringLiteral("N_JUSTIFICA")] = justificativa_->toPlainText().left(300);
    // Taken explicitly because the field may still be read-only; the Tributos text would otherwise
    // be lost.
    cab_[QStringLiteral("N_TEXTO5")] = campos_[QStringLiteral("N_TEXTO5")]->text();
}

void TForm_Notafiscal6::mostrarItem(const Registro& item) {
    for (const QString& col : colunasItem())
        if (QLineEdit* e = campos_.value(col)) e->setText(mostrar(col, item.value(col)));
    caixas_[QStringLiteral("I_INCIDICMS")]->setChecked(item.value(QStringLiteral("I_INCIDICMS")).toString().trimmed() ==
                                                      QLatin1String("1"));
}

Registro TForm_Notafiscal6::lerCamposItem() const {
    // Starts from item_, so I_COD_ITEM, I_ORDEM, store, user and any columns without a field carry
    // over. I_ORDEM is never read from the screen, so typing cannot renumber a line.
    Registro r = item_;
    for (const QString& col : colunasItem())
        if (QLineEdit* e = campos_.value(col)) {
            if (col == QLatin1String("I_ORDEM")) continue;
            r[col] = paraColuna(col, e->text());
        }
    // The checkbox is stored as "1" when ticked and "2" otherwise, the same codes mostrarItem
    // reads.
    r[QStringLiteral("I_INCIDICMS")] = caixas_[QStringLiteral("I_INCIDICMS")]->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
    return r;
}

void TForm_Notafiscal6::mostrarItens() {
    QStringList lista = kColunasItens;
    lista << QStringLiteral("I_CFOP") << QStringLiteral("USUARIO") << QStringLiteral("LOJA");
    for (const auto& [grade, cols] : {std::pair{gradeItens_, kColunasItens}, std::pair{gradeItensLista_, lista}}) {
        grade->clearContents();
        // Both grids are rebuilt from itens_ in the same row order.
        grade->setRowCount(itens_.size());
        for (int r = 0; r < itens_.size(); ++r)
            for (int c = 0; c < cols.size(); ++c)
                grade->setItem(r, c, new QTableWidgetItem(mostrar(cols[c], itens_[r].value(cols[c]))));
    }
}

void TForm_Notafiscal6::mostrarServico(const Registro& s) {
    for (const QString& col : kColunasServicos) campos_[col]->setText(mostrar(col, s.value(col)));
}

void TForm_Notafiscal6::mostrarServicos() {
    gradeServicos_->clearContents();
    gradeServicos_->setRowCount(servicos_.size());
    for (int r = 0; r < servicos_.size(); ++r)
        for (int c = 0; c < kColunasServicos.size(); ++c)
            gradeServicos_->setItem(r, c, new QTableWidgetItem(mostrar(kColunasServicos[c], servicos_[r].value(kColunasServicos[c]))));
}

void TForm_Notafiscal6::mostrarParcelas() {
    // Instalments are read from the database on each call, not kept with the note; with no note
    // loaded the grid empties.
    parcelas_ = codNota() > 0 ? lerParcelas(c_, codNota()) : QList<Registro>{};
    gradeParcelas_->setRowCount(parcelas_.size());
    Decimal soma;
    for (int r = 0; r < parcelas_.size(); ++r) {
        gradeParcelas_->setItem(r, 0, new QTableWidgetItem(parcelas_[r].value("F_DIAS").toString()));
        gradeParcelas_->setItem(r, 1, new QTableWidgetItem(fmt::formatDate(parcelas_[r].value("F_VENCIMENTO").toDate())));
        gradeParcelas_->setItem(r, 2, new QTableWidgetItem(fmt::formatMoney(parcelas_[r].value("F_VALOR").toDecimal(4))));
        // The total shown is the sum of every F_VALOR, each read at 4 places.
        soma += parcelas_[r].value("F_VALOR").toDecimal(4);
    }
    totalFatura_->setText(fmt::formatMoney(soma));
}

void TForm_Notafiscal6::carregarNota(int cod) {
    cab_ = lerCabecalho(c_, cod);
    // A code of 0 or less gives empty item and service lists without a query.
    itens_ = cod > 0 ? lerItens(c_, cod) : QList<Registro>{};
    servicos_ = cod > 0 ? lerServicos(c_, cod) : QList<Registro>{};
    mostrarCabecalho();
    mostrarItens();
    mostrarServicos();
    // The first service and the first item become current, so Alterar and Excluir have a target
    // right after loading.
    servico_ = servicos_.isEmpty() ? Registro{} : servicos_.first();
    mostrarServico(servico_);
    item_ = itens_.isEmpty() ? Registro{} : itens_.first();
    mostrarItem(item_);
    mostrarParcelas();
    painelJustificativa_->hide();
    habilitar();
}

// ---- header ----------------------------------------------------------------------------------------------

void TForm_Notafiscal6::Inserir() {
    // F1 while a note or a line is being entered would reserve a second number and drop the typing.
    if (!botoes_[QStringLiteral("SpInserir")]->isEnabled()) return;
    ui::protegido(this, kErroInsercao, [&] {
        // A new note always starts as an outgoing one.
        caixas_[QStringLiteral("ENTRADA")]->setChecked(false);
        caixas_[QStringLiteral("SAIDA")]->setChecked(true);
        cab_.clear();
        itens_.clear();
        item_.clear();
        const QDate hoje = clock::today();
        cab_[QStringLiteral("N_DATA_LANC")] = hoje;
        cab_[QStringLiteral("N_MODELO")] = QStringLiteral("1");
        cab_[QStringLiteral("TR_FRETE")] = 2;
        cab_[QStringLiteral("N_SERIE")] = QStringLiteral("0");
        cab_[QStringLiteral("N_FUNCAO_REG")] = QStringLiteral("I");
        cab_[QStringLiteral("N_PAIS")] = QStringLiteral("BRASIL");
        cab_[QStringLiteral("N_SAIDA_ENTRADA")] = QStringLiteral("1");
        // The number is reserved before the user types anything; numeroReservado_ keeps it, so
        // Cancelar and closing the screen can give back exactly this number.
        const int numero = reservarNumero(c_);
        numeroReservado_ = numero;
        cab_[QStringLiteral("N_NUM")] = numero;
        cab_[QStringLiteral("N_DATAEMISSAO")] = hoje;
        cab_[QStringLiteral("N_DATASAIDA")] = hoje;
        const QTime agora = clock::now().time();
        cab_[QStringLiteral("N_HORA_EMISSAO")] = agora.toString(QStringLiteral("hh:mm:ss"));
        // The exit time one second after the emission time, without keeping the screen waiting.
        cab_[QStringLiteral("N_HORA_SAIDA")] = agora.addSecs(1).toString(QStringLiteral("hh:mm:ss"));
        cab_[QStringLiteral("N_VENDEDOR")] = sessao_.usuario;
        // The cupom setting is cut to 12 characters.
        cab_[QStringLiteral("N_CUPOM")] = settings::readOrCreate(settings::kNumCupom).left(12);
        // The state is set before habilitar runs, so the header commands switch to edit mode at
        // once.
        estadoCab_ = Estado::Inserindo;
        mostrarCabecalho();
        mostrarItens();
        mostrarItem({});
        mostrarParcelas();
        painelJustificativa_->hide();
        habilitar();
        campos_[QStringLiteral("N_CNPJ")]->setFocus();
    });
}

void TForm_Notafiscal6::Alterar() {
    // Editing starts on what is already shown; there is no reload from the database here.
    if (codNota() <= 0) return;
    estadoCab_ = Estado::Editando;
    painelJustificativa_->hide();
    habilitar();
}

void TForm_Notafiscal6::Cancelar() {
    ui::protegido(this, kErroCancelamento, [&] {
        // The number reserved for this new note, not whatever the number field was changed to.
        if (estadoCab_ == Estado::Inserindo && numeroReservado_) devolverNumero(c_, *numeroReservado_);
        numeroReservado_.reset();
        estadoCab_ = Estado::Navegando;
        // After an insert, cab_ has no N_COD_NOTA, so codNota() is 0 and the screen goes blank;
        // after an edit the stored note is shown again.
        carregarNota(codNota());
    });
}

void TForm_Notafiscal6::Salvar() {
    if (estadoCab_ == Estado::Navegando) return;
    // falta reports the first blank required field, shows its message and focuses it; the || chain
    // stops at that field.
    auto texto = [&](const char* col) { return campos_[QString::fromLatin1(col)]->text().trimmed(); };
    auto falta = [&](const char* col, const QString& msg) {
        if (!texto(col).isEmpty()) return false;
        ui::messages().info(this, msg);
        campos_[QString::fromLatin1(col)]->setFocus();
        return true;
    };
    if (!Valida_CPF_CNPJ(texto("N_CNPJ"))) {
        ui::messages().error(this, QStringLiteral("Este não é um número de CPF ou CNPJ válido!!"), QStringLiteral("Erro!"));
        campos_[QStringLiteral("N_CNPJ")]->setFocus();
    }
    // For example, CFOP 6929 with UF "SP" returns "CFOP INVÁLIDO : 6929", and the save stops here.
    if (const auto m = checarCfop(texto("N_CFOP"), texto("N_UF"))) {
        ui::messages().info(this, *m);
        campos_[QStringLiteral("N_CFOP")]->setFocus();
        return;
    }
    if (falta("N_UF", QStringLiteral("Entre com  a UF!")) || falta("N_NUM", QStringLiteral("Entre com o numero da nota!")) ||
        falta("N_MODELO", QStringLiteral("Entre com o Modelo!")) || falta("N_SERIE", QStringLiteral("Entre com a Série!")) ||
        falta("N_NATUREZA", QStringLiteral("Entre com a Natureza da Operação!")) ||
        falta("N_CFOP", QStringLiteral("Entre com o CFOP!")) || falta("N_CNPJ", QStringLiteral("Entre com o CNPJ/CPF!")) ||
        falta("N_NOME_RAZAO", QStringLiteral("Entre com o NOME/RAZÃO !")) ||
        falta("N_ENDERECO", QStringLiteral("Entre com o Logradouro !")) ||
        falta("N_BAIRRO", QStringLiteral("Entre com o Bairro !")) || falta("N_CIDADE", QStringLiteral("Entre com a Cidade !")) ||
        falta("N_NUM_RUA", QStringLiteral("Entre com o numero !")) ||
        falta("N_DATAEMISSAO", QStringLiteral("Entre com a Data de Emissão !")))
        return;
    ui::protegido(this, kErroInsercao, [&] {
        // On any failure cab_ goes back to what was loaded, while the fields keep the typing for
        // another try.
        Registro copia = cab_;
        lerCamposCabecalho();
        try {
            const int cod = g_->gravarCabecalho(cab_);
            // Once saved, the number belongs to the note, so neither Cancelar nor closing gives it
            // back.
            numeroReservado_.reset();
            estadoCab_ = Estado::Navegando;
            // A newly saved note joins the found list, so "<" and ">" can reach it.
            if (!encontradas_.contains(cod)) encontradas_.append(cod);
            carregarNota(cod);
            // Index 1 is the Produtos page, ready for the first line.
            paginasNota_->setCurrentIndex(1);
        } catch (...) {
            cab_ = copia;
            throw;
        }
    });
}

void TForm_Notafiscal6::Excluir() {
    if (!fraseEDireito() || codNota() <= 0 || editando()) return;
    // The same two-line limit excluirNota keeps, checked here against the loaded lines before
    // asking anything.
    if (itens_.size() > 1) {
        ui::messages().info(this, QStringLiteral("Excluir os itens desta nota  !!."));
        return;
    }
    if (!ui::messages().question(this, QStringLiteral("Confirma para Exclusão!"))) return;
    ui::protegido(this, kErroExclusao2, [&] {
        g_->excluirNota(codNota());
        encontradas_.removeAll(codNota());
        // The deleted note leaves the found list, and the screen is blanked.
        carregarNota(0);
    });
}

void TForm_Notafiscal6::Justificar() {
    if (codNota() <= 0 || inserindo()) return;
    painelJustificativa_->show();
    justificativa_->setFocus();
}

void TForm_Notafiscal6::ConfirmaJustificativa() {
    if (!ui::messages().question(this, QStringLiteral("Confirma o Cancelamento da nota?"))) return;
    ui::protegido(this, kErroExclusao2, [&] {
        // The text is taken straight from the panel, not cut to the 300 characters
        // lerCamposCabecalho uses.
        g_->justificar(codNota(), justificativa_->toPlainText());
        carregarNota(codNota());
        paginasNota_->setCurrentIndex(3);
    });
}

// validar is true when called from Enter in the CPF/CNPJ field; the search button calls it with
// false and searches without checking the digits.
void TForm_Notafiscal6::BuscarDestinatario(bool validar) {
    const QString cpf = campos_[QStringLiteral("N_CNPJ")]->text().trimmed();
    if (validar && !cpf.isEmpty() && !Valida_CPF_CNPJ(cpf)) {
        ui::messages().error(this, QStringLiteral("Este não é um número de CPF ou CNPJ válido!!"), QStringLiteral("Erro!"));
        campos_[QStringLiteral("N_CNPJ")]->setFocus();
        return;
    }
    if (cpf.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com CPF_CNPJ !"));
        return;
    }
    ui::protegido(this, [&] {
        const db::RecordSet rs = c_.query(QStringLiteral("SELECT * FROM PESQUISA_CLIENTES(:PARAM)"), {{QStringLiteral("PARAM"), cpf}});
        if (rs.recordCount() == 0) {
            ui::messages().info(this, QStringLiteral("Nenhum registro encontrado com nome de: ") + cpf);
            return;
        }
        // With TForm_Duplicata open, the client is found but no field is filled.
        if (ui::ScreenHost::instance().isOpen(QStringLiteral("TForm_Duplicata"))) return;
        // NULL values leave the field as it is. RG and IE both go to N_INSCEST, and IE comes
        // later, so a non-NULL IE replaces the RG.
        const std::pair<const char*, const char*> mapa[] = {
            {"CPF_CNPJ_CLI", "N_CNPJ"}, {"RG", "N_INSCEST"},   {"NOME", "N_NOME_RAZAO"},  {"ENDERECO", "N_ENDERECO"},
            {"BAIRRO", "N_BAIRRO"},     {"CEP", "N_CEP"},       {"CIDADE", "N_CIDADE"},    {"TELEFONE", "N_FONE"},
            {"ESTADO", "N_UF"},         {"NUMERO", "N_NUM_RUA"}, {"IE", "N_INSCEST"},      {"INSC_MUNI", "N_INSC_MUNIC"},
            {"COMPLEMENTO", "N_COMPLEMENTO"}};
        for (const auto& [de, para] : mapa) {
            const Value v = rs.value(0, QString::fromLatin1(de));
            if (!v.isNull()) campos_[QString::fromLatin1(para)]->setText(v.toString().trimmed());
        }
        campos_[QStringLiteral("N_NUM")]->setFocus();
    });
}

void TForm_Notafiscal6::ChecarNumero() {
    const QString cpf = campos_[QStringLiteral("N_CNPJ")]->text().trimmed();
    const QString num = campos_[QStringLiteral("N_NUM")]->text().trimmed();
    if (cpf.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com o CPF/CNPJ!!"));
        return;
    }
    if (num.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com o número da nota!!"));
        return;
    }
    ui::protegido(this, [&] {
        // A number that is not a non-negative integer is passed as NULL.
        const auto n = numeroUltimaNota(num);
        const db::RecordSet rs = c_.query(QStringLiteral("select * from PROC_LOCALIZA_NOTA2(:param,:param2)"),
                                          {{QStringLiteral("param"), n ? Value(*n) : Value()}, {QStringLiteral("param2"), cpf}});
        bool outra = false;
        for (int r = 0; r < rs.recordCount(); ++r)
            if (rs.value(r, QStringLiteral("N_COD_NOTA")).toInt() != codNota()) outra = true;
        if (outra) {
            ui::messages().info(this, QStringLiteral("Nota fiscal ja cadastrada!."));
            campos_[QStringLiteral("N_NUM")]->setFocus();
            return;
        }
        campos_[QStringLiteral("N_MODELO")]->setFocus();
    });
}

void TForm_Notafiscal6::BuscarCfop() {
    const QString cfop = campos_[QStringLiteral("N_CFOP")]->text().trimmed();
    if (cfop.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com a Descrição"));
        return;
    }
    ui::protegido(this, [&] {
        // The first row in description order wins when several share the code.
        const db::RecordSet rs = c_.query(
            QStringLiteral("Select * From CFOP where CF_CODIGO_TRIB = CAST(:CODIGO AS VARCHAR(100)) ORDER BY CF_DESCRICAO ASC"),
            {{QStringLiteral("CODIGO"), cfop}});
        if (rs.recordCount() == 0) {
            ui::messages().info(this, QStringLiteral("Nenhum registro encontrado com nome de: ") + cfop);
            return;
        }
        // The description is cut to 40 characters, the nature field's length.
        campos_[QStringLiteral("N_NATUREZA")]->setText(rs.value(0, QStringLiteral("CF_DESCRICAO")).toString().trimmed().left(40));
        campos_[QStringLiteral("N_CFOP")]->setText(rs.value(0, QStringLiteral("CF_CODIGO_TRIB")).toString().trimmed());
        campos_[QStringLiteral("N_DATAEMISSAO")]->setFocus();
    });
}

void TForm_Notafiscal6::Recebe_CFOP(const QString& codigo, const QString& descricao) {
    // Outside an edit this throws Recusa, so the screen that hands the code over has to deal with
    // the refusal.
    if (!editando()) throw Recusa(QStringLiteral("Acione o Botão Alterar!!!"));
    campos_[QStringLiteral("N_NATUREZA")]->setText(descricao.trimmed().left(40));
    campos_[QStringLiteral("N_CFOP")]->setText(codigo.trimmed());
    campos_[QStringLiteral("N_CFOP")]->setFocus();
}

void TForm_Notafiscal6::Recebe_Transportadora(const TransportadorEscolhido& t) {
    if (!editando()) throw Recusa(QStringLiteral("Acione o Botão Alterar!!!"));
    // Each value is cut to its field's length; the UF is chosen by its text in the combo.
    campos_[QStringLiteral("TR_RAZAO")]->setText(t.TR_RAZAO.left(60));
    campos_[QStringLiteral("TR_CNPJ")]->setText(t.TR_CNPJ.left(18));
    campos_[QStringLiteral("TR_ENDERECO")]->setText(t.TR_ENDERECO.left(60));
    campos_[QStringLiteral("TR_CIDADE")]->setText(t.TR_CIDADE.left(30));
    ufTransportadora_->setCurrentText(t.TR_ESTADO.trimmed());
    campos_[QStringLiteral("TR_INSCEST")]->setText(t.TR_INSCEST.left(18));
    campos_[QStringLiteral("TR_PLACA")]->setText(t.TR_PLACA.left(12));
}

void TForm_Notafiscal6::PesquisarNumero() {
    const QString t = pesqNumero_->text().trimmed();
    if (t.isEmpty()) ui::messages().info(this, QStringLiteral("Entre com ocodigo ou número da nota !."));
    // The join to N_NOTAFISCAL keeps only codes that have a header; the status is always "S".
    carregarLista(QStringLiteral("select N.N_COD_NOTA from PROC_PESQ_NOTA_NUMEROX1(:param,:STATUS) P "
                                 "join N_NOTAFISCAL N on N.N_COD_NOTA = P.N_COD_NOTA"),
                  {{QStringLiteral("param"), t}, {QStringLiteral("STATUS"), QStringLiteral("S")}});
}

void TForm_Notafiscal6::carregarLista(const QString& sql, const db::Params& params) {
    ui::protegido(this, [&] {
        // The first column of each row is taken as a note code. An empty result leaves the
        // previous list and note in place.
        const db::RecordSet rs = c_.query(sql, params);
        if (rs.recordCount() == 0) {
            ui::messages().info(this, QStringLiteral("Nenhum registro Localizado"));
            return;
        }
        encontradas_.clear();
        for (int r = 0; r < rs.recordCount(); ++r) encontradas_.append(rs.value(r, 0).toInt());
        gradeNotas_->setRowCount(encontradas_.size());
        for (int r = 0; r < encontradas_.size(); ++r) {
            // Each listed note is read with its own header query to fill the grid.
            const Registro n = lerCabecalho(c_, encontradas_[r]);
            const QStringList cols = {"N_NUM", "N_SERIE", "N_DATAEMISSAO", "N_NOME_RAZAO", "N_CNPJ",
                                      "P_TOTAL_PRODUTO", "N_TOTAL_DEDUCOES", "USUARIO", "LOJA"};
            for (int c = 0; c < cols.size(); ++c)
                gradeNotas_->setItem(r, c, new QTableWidgetItem(mostrar(cols[c], n.value(cols[c]))));
        }
        // The first note found is loaded at once.
        carregarNota(encontradas_.first());
    });
}

void TForm_Notafiscal6::PesquisarLista(bool porCnpj) {
    const QString t = (porCnpj ? listaCnpj_ : listaNumero_)->text().trimmed();
    if (t.isEmpty()) ui::messages().info(this, QStringLiteral("Entre com ocodigo ou número da nota !."));
    carregarLista(porCnpj ? QStringLiteral("select P.N_COD_NOTA from PROC_PESQ_NOTA_CNPJX1(:param,:STATUS) P")
                          : QStringLiteral("select P.N_COD_NOTA from PROC_PESQ_NOTA_NUMEROX1(:param,:STATUS) P"),
                  {{QStringLiteral("param"), t}, {QStringLiteral("STATUS"), statusLista_->currentText()}});
}

void TForm_Notafiscal6::ListarTodas() {
    if (!ui::messages().question(
            this, QStringLiteral("Você esta prestes a visualizar todas as Notas!! Isso pode levar alguns segundos..")))
        return;
    // Every note, ordered by number and then code.
    carregarLista(QStringLiteral("select N_COD_NOTA from N_NOTAFISCAL order by N_NUM, N_COD_NOTA"), {});
}

void TForm_Notafiscal6::PesquisarDatas() {
    // Text that is not a dd/MM/yyyy date gives an invalid QDate, which is passed on as it is.
    const QDate i = QDate::fromString(dataInicial_->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    const QDate f = QDate::fromString(dataFinal_->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    carregarLista(QStringLiteral("select N_COD_NOTA from PROC_PESQ_NOTA_DATA_REL(:DATAI,:DATAF,:STATUS)"),
                  {{QStringLiteral("DATAI"), i}, {QStringLiteral("DATAF"), f}, {QStringLiteral("STATUS"), QStringLiteral("S")}});
}

// ---- items -----------------------------------------------------------------------------------------------

void TForm_Notafiscal6::InserirItem() {
    // Same guard as F1: F3 during another edit does nothing.
    if (!botoes_[QStringLiteral("SpInserirItem")]->isEnabled()) return;
    if (codNota() <= 0) {
        ui::messages().info(this, QStringLiteral("Localize a Nota para adicionar um Item!"));
        return;
    }
    item_.clear();
    // A new line starts with only the session's store and user; everything else comes from the
    // fields when saved.
    item_[QStringLiteral("LOJA")] = sessao_.loja;
    item_[QStringLiteral("USUARIO")] = sessao_.usuario;
    mostrarItem(item_);
    estadoItem_ = Estado::Inserindo;
    habilitar();
    paginasNota_->setCurrentIndex(1);
    campos_[QStringLiteral("I_COD_FABLICA")]->setFocus();
}

void TForm_Notafiscal6::AlterarItem() {
    if (codNota() <= 0) {
        ui::messages().info(this, QStringLiteral("Localize a Nota para alterar um item!"));
        return;
    }
    // Only a stored line, one with I_COD_ITEM, can be edited.
    if (item_.value(QStringLiteral("I_COD_ITEM")).isNull()) return;
    estadoItem_ = Estado::Editando;
    habilitar();
}

void TForm_Notafiscal6::CancelarItem() {
    estadoItem_ = Estado::Navegando;
    // Cancelling shows the first line, not the one that was being edited.
    item_ = itens_.isEmpty() ? Registro{} : itens_.first();
    mostrarItem(item_);
    habilitar();
}

void TForm_Notafiscal6::BuscarProduto(bool porFabricante) {
    // The fabricante search reads I_COD_FABLICA and uses PROC_PESQ_ESTOQUE_GERAL2; the barcode
    // search reads I_CODBARRA and uses PROC_PESQ_ESTOQUE_GERAL.
    QLineEdit* e = campos_[porFabricante ? QStringLiteral("I_COD_FABLICA") : QStringLiteral("I_CODBARRA")];
    const QString codigo = e->text().trimmed();
    if (codigo.isEmpty()) {
        ui::messages().info(this, porFabricante ? QStringLiteral("Entre com o codigo de Fabrica do Produto")
                                                : QStringLiteral("Entre com o codigo do Produto"));
        return;
    }
    ui::protegido(this, [&] {
        const db::RecordSet rs = c_.query(porFabricante ? QStringLiteral("select * from  PROC_PESQ_ESTOQUE_GERAL2(:param)")
                                                        : QStringLiteral("select * from  PROC_PESQ_ESTOQUE_GERAL(:param)"),
                                          {{QStringLiteral("param"), codigo}});
        if (rs.recordCount() == 0) {
            ui::messages().info(this, (porFabricante ? QStringLiteral("Nenhum registro encontrado com codigo: ")
                                                     : QStringLiteral("Nenhum registro encontrado com nome de: ")) +
                                          codigo);
            return;
        }
        auto v = [&](const char* n) { return rs.value(0, QString::fromLatin1(n)); };
        // NULL product values leave the field as it is; others are formatted for the target column
        // by mostrar.
        auto poe = [&](const char* col, const Value& x) {
            if (!x.isNull()) campos_[QString::fromLatin1(col)]->setText(mostrar(QString::fromLatin1(col), x.toDecimal(4).isZero() && x.type() != db::FieldType::Decimal ? x : x));
        };
        campos_[QStringLiteral("I_CODBARRA")]->setText(v("CODBARRAS").toString().trimmed());
        campos_[QStringLiteral("I_DESCRICAO")]->setText(v("DESCRICAO").toString().trimmed());
        poe("I_VALUNIT", v("PRECO"));
        poe("I_ALIQICMS", v("ICMS"));
        const bool comIcms = v("ICMS").toDecimal(4).sign() > 0;
        // The ICMS base is set to 100,00 when the product's ICMS rate is above zero and to 0,00
        // otherwise.
        campos_[QStringLiteral("I_BASEICMS")]->setText(comIcms ? QStringLiteral("100,00") : QStringLiteral("0,00"));
        poe("I_ALIQIPI", v("IPI"));
        if (!v("UNIDADES").isNull()) campos_[QStringLiteral("I_UNIMED")]->setText(v("UNIDADES").toString().trimmed());
        if (!v("CLASS_FISCAL").isNull()) {
            campos_[QStringLiteral("I_CLFISC")]->setText(v("CLASS_FISCAL").toString().trimmed());
            // Only the barcode search copies the NCM into the NCM consultation field.
            if (!porFabricante) campos_[QStringLiteral("CONSULTA_NCM")]->setText(v("CLASS_FISCAL").toString().trimmed());
        }
        if (!v("P_INCIDICMS").isNull())
            caixas_[QStringLiteral("I_INCIDICMS")]->setChecked(v("P_INCIDICMS").toString().trimmed() == QLatin1String("1"));
        if (!v("COD_FABLICANTE").isNull()) campos_[QStringLiteral("I_COD_FABLICA")]->setText(v("COD_FABLICANTE").toString().trimmed());
        if (!v("ORIGEM_MERC").isNull()) campos_[QStringLiteral("ICMS_ORIG")]->setText(v("ORIGEM_MERC").toString().trimmed().left(1));
        poe("I_PESOLIQUIDO", v("P_PESOLIQUIDO"));
        poe("I_PESOBRUTO", v("P_PESOBRUTO"));
        // The CST is rewritten through Traduz_CST_CSOSN with the store's SIMPLES_NACIONAL setting.
        campos_[QStringLiteral("I_SITTRIB")]->setText(
            Traduz_CST_CSOSN(v("CST").toString(), v("ALIQUOTA").toString(), g_->SIMPLES_NACIONAL));
        campos_[QStringLiteral("I_ALIQICMS")]->setFocus();
    });
}

void TForm_Notafiscal6::BaseIcmsEnter() {
    const auto aliq = digitado(campos_[QStringLiteral("I_ALIQICMS")]->text());
    // For example, "18" gives "100,00"; "0", a blank field or an unreadable rate gives "0,00".
    campos_[QStringLiteral("I_BASEICMS")]->setText(aliq && aliq->sign() > 0 ? QStringLiteral("100,00") : QStringLiteral("0,00"));
}

void TForm_Notafiscal6::SalvarItem() {
    if (estadoItem_ == Estado::Navegando) return;
    const QString qtde = campos_[QStringLiteral("I_QTDE")]->text().trimmed();
    // Only an explicit zero quantity stops the save; a blank quantity passes here and only draws a
    // warning below.
    if (const auto q = digitado(qtde); q && q->isZero()) {
        ui::messages().info(this, QStringLiteral("Entre com a quantidade !."));
        campos_[QStringLiteral("I_QTDE")]->setFocus();
        return;
    }
    // Warnings that do not stop the save.
    if (!campos_[QStringLiteral("I_SITTRIB")]->text().trimmed().isEmpty()) {
        if (campos_[QStringLiteral("I_DESCRICAO")]->text().trimmed().isEmpty())
            ui::messages().info(this, QStringLiteral("Entre com a descrição !."));
        if (qtde.isEmpty()) ui::messages().info(this, QStringLiteral("Entre com a quantidade !."));
        const auto unit = digitado(campos_[QStringLiteral("I_VALUNIT")]->text());
        if (!unit || unit->isZero()) ui::messages().info(this, QStringLiteral("Entre com a valor Unitário !."));
    }
    ui::protegido(this, kErroInsercao, [&] {
        Registro item = lerCamposItem();
        // item comes back with its I_COD_ITEM, which is used after the reload to select the same
        // line again.
        const ResultadoCalculo r = g_->gravarItem(codNota(), item);
        // The missing NCM is noted after the save; a failed write of the note never undoes the line.
        if (r.ncmAusente) gravaLogTributos(r.codigoAusente);
        if (r.mensagem) ui::messages().info(this, *r.mensagem);
        estadoItem_ = Estado::Navegando;
        const int cod = item.value(QStringLiteral("I_COD_ITEM")).toInt();
        carregarNota(codNota());
        // When the code is not found in the reloaded list, item_ keeps its previous value.
        for (const Registro& i : itens_)
            if (i.value(QStringLiteral("I_COD_ITEM")).toInt() == cod) item_ = i;
        mostrarItem(item_);
    });
    // Runs even after a failure, which leaves the item state as it was, so the buttons match it.
    habilitar();
}

void TForm_Notafiscal6::ExcluirItem() {
    if (itens_.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Nenhum item para excluir!!"));
        return;
    }
    if (!ui::messages().question(this, QStringLiteral("Confirma para Exclusão"))) {
        ui::messages().info(this, QStringLiteral("Exclusão Cancelada ."));
        return;
    }
    ui::protegido(this, kErroExclusao, [&] {
        // The current line is deleted, or the first line when none is selected.
        const int cod = (item_.value(QStringLiteral("I_COD_ITEM")).isNull() ? itens_.first() : item_)
                            .value(QStringLiteral("I_COD_ITEM"))
                            .toInt();
        g_->excluirItem(codNota(), cod);
        carregarNota(codNota());
        // Once more through the item save, so the totals are the saved ones; not when no line is left.
        if (!itens_.isEmpty()) {
            Registro primeira = itens_.first();
            g_->gravarItem(codNota(), primeira);
            carregarNota(codNota());
        }
    });
}

// ---- service lines -------------------------------------------------------------------------------------------

void TForm_Notafiscal6::oferecerServicos(bool oferecer) {
    // removeTab does not delete the page; it is given back to the dialog and hidden, so a later
    // call can add it again.
    const int i = paginasNota_->indexOf(paginaServicos_);
    if (oferecer && i < 0) {
        paginasNota_->addTab(paginaServicos_, QStringLiteral("Serviços"));
    } else if (!oferecer && i >= 0) {
        paginasNota_->removeTab(i);
        paginaServicos_->setParent(this);
        paginaServicos_->hide();
    }
}

void TForm_Notafiscal6::InserirServico() {
    // No service edit starts while the header, an item or another service is being edited.
    if (editando() || estadoItem_ != Estado::Navegando || estadoServ_ != Estado::Navegando) return;
    if (codNota() <= 0) {
        ui::messages().info(this, QStringLiteral("Localize a Nota para adicionar um Serviço!"));
        return;
    }
    mostrarServico({});
    estadoServ_ = Estado::Inserindo;
    habilitar();
    campos_[QStringLiteral("S_CODIGO")]->setFocus();
}

void TForm_Notafiscal6::AlterarServico() {
    if (editando() || estadoItem_ != Estado::Navegando || estadoServ_ != Estado::Navegando) return;
    if (codNota() <= 0) {
        ui::messages().info(this, QStringLiteral("Localize a Nota para adicionar o Serviço!"));
        return;
    }
    // Only a stored service, one with S_COD_SERVICO, can be edited.
    if (servico_.value(QStringLiteral("S_COD_SERVICO")).isNull()) return;
    estadoServ_ = Estado::Editando;
    habilitar();
    campos_[QStringLiteral("S_CODIGO")]->setFocus();
}

void TForm_Notafiscal6::CancelarServico() {
    if (estadoServ_ == Estado::Navegando) return;
    estadoServ_ = Estado::Navegando;
    mostrarServico(servico_);
    habilitar();
}

void TForm_Notafiscal6::ValorServicoEnter() {
    const QString q = campos_[QStringLiteral("S_QTDE")]->text().trimmed();
    const QString u = campos_[QStringLiteral("S_VALUNIT")]->text().trimmed();
    if (q.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com a quantidade!!"));
        campos_[QStringLiteral("S_QTDE")]->setFocus();
        return;
    }
    if (u.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com o Valor Unitario!!"));
        return;
    }
    const auto qd = digitado(q);
    const auto ud = digitado(u);
    // Only the shown total; SalvarServico does not read S_VALTOTAL, so the saved value is computed
    // again on save.
    if (qd && ud) campos_[QStringLiteral("S_VALTOTAL")]->setText(fmt::formatDecimal(Valor_Servico(*qd, *ud), 2));
}

void TForm_Notafiscal6::SalvarServico() {
    if (estadoServ_ == Estado::Navegando) return;
    QLineEdit* unit = campos_[QStringLiteral("S_VALUNIT")];
    if (unit->text().trimmed().isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com o Valor Unitario!!"));
        unit->setFocus();
        return;
    }
    // A blank ISS rate becomes 0 and a blank quantity becomes 1, written into the fields before
    // they are read.
    if (campos_[QStringLiteral("S_AL_ISS")]->text().trimmed().isEmpty()) campos_[QStringLiteral("S_AL_ISS")]->setText(QStringLiteral("0"));
    if (campos_[QStringLiteral("S_QTDE")]->text().trimmed().isEmpty()) campos_[QStringLiteral("S_QTDE")]->setText(QStringLiteral("1"));
    // The line and the recomputed header totals go in one transaction; on failure the screen keeps what was typed.
    ui::protegido(this, kErroGravacao, [&] {
        // A new service starts empty; an edit starts from servico_, so S_COD_SERVICO and any
        // columns without a field carry over.
        Registro s = estadoServ_ == Estado::Inserindo ? Registro{} : servico_;
        for (const QString& col : kColunasServicos)
            if (col != QLatin1String("S_VALTOTAL")) s[col] = paraColuna(col, campos_[col]->text());
        g_->gravarServico(codNota(), s);
        estadoServ_ = Estado::Navegando;
        const int cod = s.value(QStringLiteral("S_COD_SERVICO")).toInt();
        carregarNota(codNota());
        // Selects the saved service in the grid again; a grid move at that point is ignored, since
        // the state is already Navegando and servico_ gets the same row.
        for (int r = 0; r < servicos_.size(); ++r)
            if (servicos_[r].value(QStringLiteral("S_COD_SERVICO")).toInt() == cod) {
                servico_ = servicos_[r];
                gradeServicos_->setCurrentCell(r, 0);
            }
        mostrarServico(servico_);
    });
    habilitar();
}

void TForm_Notafiscal6::ExcluirServico() {
    // Deleting is refused while a service is being entered or edited.
    if (estadoServ_ != Estado::Navegando) return;
    if (servicos_.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Nenhum item para excluir!!"));
        return;
    }
    if (!ui::messages().question(this, QStringLiteral("Confirma para Exclusão"))) {
        ui::messages().info(this, QStringLiteral("Exclusão Cancelada ."));
        return;
    }
    ui::protegido(this, kErroExclusao, [&] {
        // The current service is deleted, or the first one when none is selected.
        const Registro& alvo = servico_.value(QStringLiteral("S_COD_SERVICO")).isNull() ? servicos_.first() : servico_;
        g_->excluirServico(codNota(), alvo.value(QStringLiteral("S_COD_SERVICO")).toInt());
        carregarNota(codNota());
    });
}

// ---- approximate-tax table -------------------------------------------------------------------------------------

void TForm_Notafiscal6::mostrarNcm(const db::RecordSet& rs) {
    static const QStringList cols = {"NCM", "ALIQUOTA_NACIONAL", "ALIQUOTA_INTERNACIONAL", "ALIQUOTA_ESTADUAL",
                                     "DESCRICAO", "EX", "TABELA", "ALIQUOTA_MUNICIPAL"};
    gradeNcm_->clearContents();
    gradeNcm_->setRowCount(rs.recordCount());
    for (int r = 0; r < rs.recordCount(); ++r)
        for (int c = 0; c < cols.size(); ++c) {
            const Value v = rs.value(r, cols[c]);
            // The rate columns are shown with 2 decimals, other columns as trimmed text, and NULL
            // as blank.
            const QString t = v.isNull() ? QString()
                              : cols[c].startsWith(QLatin1String("ALIQUOTA")) ? fmt::formatDecimal(v.toDecimal(4), 2)
                                                                             : v.toString().trimmed();
            gradeNcm_->setItem(r, c, new QTableWidgetItem(t));
        }
}

void TForm_Notafiscal6::ConsultarNcm() {
    const QString ncm = campos_[QStringLiteral("CONSULTA_NCM")]->text().trimmed();
    if (ncm.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com o NCM!"));
        return;
    }
    ui::protegido(this, [&] {
        // Any table; the rows without an exception code, the one in force first.
        const db::RecordSet rs = c_.query(QStringLiteral("select * from PESQ_IBPT_NCM3(:NCM_PARAM,:EX_PARAM2,:TAB_PARAM3)"),
                                          {{QStringLiteral("NCM_PARAM"), ncm},
                                           {QStringLiteral("EX_PARAM2"), Value()},
                                           {QStringLiteral("TAB_PARAM3"), Value()}});
        mostrarNcm(rs);
        if (rs.recordCount() == 0)
            ui::messages().info(this, QStringLiteral("NCM: ") + ncm + QStringLiteral(" Não Existe!Atualize a Tabela IBPT"));
    });
}

void TForm_Notafiscal6::ConsultarNcmDescricao() {
    const QString texto = ncmDescricao_->text().trimmed();
    if (texto.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com a Descrição"));
        return;
    }
    ui::protegido(this, [&] {
        const db::RecordSet rs =
            c_.query(QStringLiteral("select * from PESQ_IBPT_DESCRICAO(:PARAM)"), {{QStringLiteral("PARAM"), texto}});
        mostrarNcm(rs);
        if (rs.recordCount() == 0)
            ui::messages().info(this, QStringLiteral("Nenhum registro encontrado com nome de: ") + texto);
    });
}

// ---- flags and numbers -------------------------------------------------------------------------------------

void TForm_Notafiscal6::MarcarCaixa(const QString& coluna) {
    // Only ticking is done here, and only on a loaded note outside an edit; a box already at "1"
    // does nothing, and lifting it is Desbloquear's job.
    if (codNota() <= 0 || editando()) return;
    if (cab_.value(coluna).toString().trimmed() == QLatin1String("1")) return;
    const QString pergunta = coluna == QLatin1String("N_IMPRESSA")    ? QStringLiteral("Confirma impressão desta Nota?")
                             : coluna == QLatin1String("N_CANCELADA") ? QStringLiteral("Confirma o Cancelamento Desta Nota?")
                                                                      : QStringLiteral("Confirma Nota Faturada?");
    if (!ui::messages().question(this, pergunta)) return;
    ui::protegido(this, kErroConfirmacao, [&] {
        g_->marcar(codNota(), coluna, true);
        // cab_ and the box change only after the write succeeded.
        cab_[coluna] = QStringLiteral("1");
        caixas_[coluna]->setChecked(true);
    });
}

void TForm_Notafiscal6::Desbloquear(const QString& coluna) {
    if (!fraseEDireito()) {
        ui::messages().info(this, QStringLiteral("Usuario não Autorizado !!."));
        return;
    }
    // The permission is checked before the note, so a user without it is told so even with nothing
    // loaded.
    if (codNota() <= 0) return;
    const QString pergunta = coluna == QLatin1String("N_IMPRESSA")    ? QStringLiteral("Deseja Desbloquear Nota Impressa? ")
                             : coluna == QLatin1String("N_CANCELADA") ? QStringLiteral("Deseja desbloquear o Cancelamento desta Nota?")
                                                                      : QStringLiteral("Deseja Desbloquear Nota Faturada");
    if (!ui::messages().question(this, pergunta)) return;
    ui::protegido(this, kErroConfirmacao, [&] {
        g_->marcar(codNota(), coluna, false);
        // "2" is the code for a lifted box, the same code marcar writes.
        cab_[coluna] = QStringLiteral("2");
        caixas_[coluna]->setChecked(false);
    });
}

void TForm_Notafiscal6::Renumerar() {
    if (!fraseEDireito()) {
        ui::messages().info(this, QStringLiteral("Usuario não Autorizado !!."));
        return;
    }
    const auto resposta = ui::messages().input(this, QStringLiteral("Numero da ultima Nota Fiscal"),
                                               QStringLiteral("Entre com o numero da Ultima Nota Fiscal!! "));
    // A dismissed or blank answer does nothing.
    if (!resposta || resposta->trimmed().isEmpty()) return;
    try {
        renumerar(c_, *resposta);
    } catch (const std::exception&) {
        QApplication::beep();
        ui::messages().info(this, QStringLiteral("Comando Errado, Tente novamente"));
    }
}

// ---- receivables ---------------------------------------------------------------------------------------------

void TForm_Notafiscal6::ParcelaEnter() {
    const QString total = campos_[QStringLiteral("N_TOTAL_NOTA")]->text().trimmed();
    if (total.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com o Valor total da compra!!"));
        return;
    }
    if (nParcela_->text().trimmed().isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com o Nº de Parcelas!!"));
        return;
    }
    // For example, a total of "1.000,00" over "3" gives Trunca2(1000/3) = 333,33. An answer
    // valorParcela cannot read leaves the value field as it is.
    if (const auto v = valorParcela(total, nParcela_->text())) valorParcela_->setText(fmt::formatMoney(*v));
    dias_->setFocus();
}

void TForm_Notafiscal6::DiasEnter() {
    bool ok = false;
    const int d = dias_->text().trimmed().toInt(&ok);
    // Non-numeric days leave the due date as it is; focus goes back to the count field either way.
    if (ok) campos_[QStringLiteral("F_VENCIMENTO")]->setText(fmt::formatDate(clock::today().addDays(d)));
    nParcela_->setFocus();
}

void TForm_Notafiscal6::ConfirmaParcela() {
    if (valorParcela_->text().trimmed().isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com o valor da Fatura!!"));
        return;
    }
    if (codNota() <= 0) return;
    ui::protegido(this, kErroExclusao, [&] {
        const auto v = digitado(valorParcela_->text());
        const QDate venc = QDate::fromString(campos_[QStringLiteral("F_VENCIMENTO")]->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
        try {
            g_->inserirParcela(codNota(), dias_->text().trimmed().toInt(), venc, v.value_or(Decimal()));
        } catch (const Recusa& r) {
            ui::messages().info(this, r.mensagem);
            return;
        }
        mostrarParcelas();
    });
}

void TForm_Notafiscal6::ExcluirParcela() {
    const int r = gradeParcelas_->currentRow();
    // Grid rows and parcelas_ share their order, since mostrarParcelas fills one from the other.
    if (r < 0 || r >= parcelas_.size()) return;
    if (!ui::messages().question(this, QStringLiteral("Confirma para Exclusão!"))) return;
    ui::protegido(this, kErroExclusao, [&] {
        g_->excluirParcela(parcelas_[r].value(QStringLiteral("F_COD_FATURA")).toInt());
        mostrarParcelas();
    });
}

void TForm_Notafiscal6::EscolherPrazo(int escolha) {
    if (!editando()) {
        ui::messages().info(this, QStringLiteral("Acione o Botão Alterar!!!"));
        return;
    }
    // Written to cab_ as well, because the field is read-only and lerCamposCabecalho skips it.
    campos_[QStringLiteral("N_PRAZO_APGTO")]->setText(textoPrazo(escolha));
    cab_[QStringLiteral("N_PRAZO_APGTO")] = textoPrazo(escolha);
}

void TForm_Notafiscal6::Duplicatas() {
    // Permission 78 gates both the duplicata and the cheque screens; without a hook, nothing
    // opens.
    if (!sessao_.permite(78)) {
        ui::messages().info(this, QStringLiteral("Usuario não Autotizado!!"));
        return;
    }
    if (aberturas().duplicatas) aberturas().duplicatas(this);
}

void TForm_Notafiscal6::Cheques() {
    if (!sessao_.permite(78)) {
        ui::messages().info(this, QStringLiteral("Usuario não Autotizado!!"));
        return;
    }
    if (aberturas().cheques) aberturas().cheques(this);
}

// ---- what other screens hand over -----------------------------------------------------------------------------

QString TForm_Notafiscal6::cpfCnpjNota() const { return campos_[QStringLiteral("N_CNPJ")]->text().trimmed(); }

bool TForm_Notafiscal6::importarOrcamento(const QString& numero, const QList<LinhaImportada>& linhas,
                                          const QList<ParcelaImportada>& parcelas) {
    // Importing needs a saved note; a new one still being entered is refused.
    if (codNota() <= 0 || estadoCab_ == Estado::Inserindo) {
        ui::messages().info(this, QStringLiteral("Salve a Nota antes de importar!"));
        return false;
    }
    return ui::protegido(this, kErroInsercao, [&] {
        // Services are saved first (codes starting with "S", in any case), then goods lines, then
        // instalments. Each save is its own transaction, so a failure midway leaves the earlier
        // lines saved.
        for (const LinhaImportada& l : linhas) {
            if (!l.codigo.trimmed().startsWith(QLatin1Char('S'), Qt::CaseInsensitive)) continue;
            const db::RecordSet rs = c_.query(QStringLiteral("select * from  PROC_PESQ_ESTOQUE_GERAL(:param)"), {{"param", l.codigo}});
            Registro s{{"S_CODIGO", l.codigo}, {"S_QTDE", l.quantidade}};
            if (rs.recordCount()) {
                s["S_DESCRICAO"] = rs.value(0, "DESCRICAO");
                s["S_VALUNIT"] = rs.value(0, "PRECO");
                s["S_AL_ISS"] = rs.value(0, "ICMS");
            }
            g_->gravarServico(codNota(), s);
        }
        for (const LinhaImportada& l : linhas) {
            if (l.codigo.trimmed().startsWith(QLatin1Char('S'), Qt::CaseInsensitive)) continue;
            const db::RecordSet rs = c_.query(QStringLiteral("select * from  PROC_PESQ_ESTOQUE_GERAL_AC(:param,:param2)"),
                                              {{"param", l.codigo}, {"param2", numero}});
            Registro i{{"I_CODBARRA", l.codigo}, {"I_QTDE", l.quantidade}, {"LOJA", sessao_.loja}, {"USUARIO", sessao_.usuario}};
            if (rs.recordCount()) {
                i["I_CODBARRA"] = rs.value(0, "CODBARRAS");
                i["I_DESCRICAO"] = rs.value(0, "DESCRICAO");
                // The stock price is cut to 2 places before it becomes the unit price.
                i["I_VALUNIT"] = Trunca2(rs.value(0, "PRECO").toDecimal(4));
                const Decimal icms = rs.value(0, "ICMS").toDecimal(4);
                if (icms.sign() > 0) i["I_ALIQICMS"] = icms;
                i["I_BASEICMS"] = icms.sign() > 0 ? Decimal(100, 0) : Decimal(0, 0);
                if (rs.value(0, "IPI").toDecimal(4).sign() > 0) i["I_ALIQIPI"] = rs.value(0, "IPI");
                i["I_UNIMED"] = rs.value(0, "UNIDADES");
                i["I_CLFISC"] = rs.value(0, "CLASS_FISCAL");
                i["I_INCIDICMS"] = rs.value(0, "P_INCIDICMS");
                i["I_COD_FABLICA"] = rs.value(0, "COD_FABLICANTE");
                i["I_PESOLIQUIDO"] = rs.value(0, "P_PESOLIQUIDO");
                i["I_PESOBRUTO"] = rs.value(0, "P_PESOBRUTO");
                QString cst = rs.value(0, "CST").toString().trimmed();
                // A blank CST with a NULL ALIQUOTA is passed to Traduz_CST_CSOSN as "00".
                i["I_SITTRIB"] = Traduz_CST_CSOSN(cst.isEmpty() && rs.value(0, "ALIQUOTA").isNull() ? QStringLiteral("00") : cst,
                                                  rs.value(0, "ALIQUOTA").toString(), g_->SIMPLES_NACIONAL);
            }
            g_->gravarItem(codNota(), i);
        }
        for (const ParcelaImportada& p : parcelas)
            g_->inserirParcela(codNota(), static_cast<int>(clock::today().daysTo(p.vencimento)), p.vencimento, p.valor);
        carregarNota(codNota());
    });
}

bool TForm_Notafiscal6::importarGarantia(const QList<LinhaImportada>& linhas) {
    if (codNota() <= 0 || estadoCab_ == Estado::Inserindo) {
        ui::messages().info(this, QStringLiteral("Salve a Nota antes de importar!"));
        return false;
    }
    return ui::protegido(this, kErroInsercao, [&] {
        for (const LinhaImportada& l : linhas) {
            const bool servico = l.codigo.trimmed().startsWith(QLatin1Char('S'), Qt::CaseInsensitive);
            const db::RecordSet rs = c_.query(servico ? QStringLiteral("select * from  PROC_PESQ_ESTOQUE_GERAL(:param)")
                                                      : QStringLiteral("select * from  PROC_PESQ_ESTOQUE_GERAL_GR(:param)"),
                                              {{"param", l.codigo}});
            if (servico) {
                Registro s{{"S_CODIGO", l.codigo}, {"S_QTDE", l.quantidade}};
                if (rs.recordCount()) {
                    s["S_DESCRICAO"] = rs.value(0, "DESCRICAO");
                    s["S_VALUNIT"] = rs.value(0, "PRECO");
                    s["S_AL_ISS"] = rs.value(0, "ICMS");
                }
                g_->gravarServico(codNota(), s);
                continue;
            }
            Registro i{{"I_CODBARRA", l.codigo}, {"I_QTDE", l.quantidade}, {"LOJA", sessao_.loja}, {"USUARIO", sessao_.usuario}};
            // A positive cost from the warranty line wins; otherwise the stock price, cut to 2
            // places, is used, and the price stays zero when the product is not found.
            Decimal unit = l.custo && l.custo->sign() > 0 ? *l.custo : Decimal();
            if (l.icms && l.icms->sign() > 0) i["I_ALIQICMS"] = *l.icms;
            if (rs.recordCount()) {
                i["I_DESCRICAO"] = rs.value(0, "DESCRICAO");
                if (unit.isZero()) unit = Trunca2(rs.value(0, "PRECO").toDecimal(4));
                // The line's own ICMS rate, when set, decides the base; otherwise the product's
                // rate does. For example, a rate of 12 gives a base of 100.
                const Decimal icms = i.contains("I_ALIQICMS") ? i["I_ALIQICMS"].toDecimal(4) : rs.value(0, "ICMS").toDecimal(4);
                i["I_BASEICMS"] = icms.sign() > 0 ? Decimal(100, 0) : Decimal(0, 0);
                if (rs.value(0, "IPI").toDecimal(4).sign() > 0) i["I_ALIQIPI"] = rs.value(0, "IPI");
                i["I_UNIMED"] = rs.value(0, "UNIDADES");
                i["I_CLFISC"] = rs.value(0, "CLASS_FISCAL");
                i["I_COD_FABLICA"] = rs.value(0, "COD_FABLICANTE");
                i["I_SITTRIB"] = Traduz_CST_CSOSN(rs.value(0, "CST").toString(), rs.value(0, "ALIQUOTA").toString(), g_->SIMPLES_NACIONAL);
            }
            i["I_VALUNIT"] = unit;
            g_->gravarItem(codNota(), i);
        }
        carregarNota(codNota());
    });
}

// Built from cab_, the stored header, not from what is typed in the fields.
std::optional<DadosPagamentoNota> TForm_Notafiscal6::dadosPagamento() const {
    if (codNota() <= 0) return std::nullopt;
    DadosPagamentoNota d;
    d.codNota = codNota();
    d.numero = cab_.value(QStringLiteral("N_NUM")).toInt();
    d.cpfCnpj = cab_.value(QStringLiteral("N_CNPJ")).toString().trimmed();
    d.nome = cab_.value(QStringLiteral("N_NOME_RAZAO")).toString().trimmed();
    d.total = cab_.value(QStringLiteral("N_TOTAL_NOTA")).toDecimal(4);
    return d;
}

void TForm_Notafiscal6::registrarPagamento(int parcelas, const QString& pago, const QString& tipo) {
    c_.call(QStringLiteral("ATUALIZA_PAGTO_NOTA_ENTRADA"),
            {{QStringLiteral("N_COD_NOTA"), codNota()}, {QStringLiteral("N_NUMPARCELAS"), parcelas},
             {QStringLiteral("N_PAGO"), pago}, {QStringLiteral("N_TIPO_PAGAMENTO"), tipo}});
    // Only the header is read again; the fields still show what was there before.
    cab_ = lerCabecalho(c_, codNota());
}

// ---- keys ----------------------------------------------------------------------------------------------------

void TForm_Notafiscal6::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_F1: Inserir(); return;
    case Qt::Key_F2: Salvar(); return;
    case Qt::Key_F3:
        // F3 and F4 switch to the Produtos page first, so the line being entered is visible.
        paginasNota_->setCurrentIndex(1);
        InserirItem();
        return;
    case Qt::Key_F4:
        paginasNota_->setCurrentIndex(1);
        SalvarItem();
        return;
    case Qt::Key_F5:
    case Qt::Key_F6: {
        // Only while the services page is offered as a tab.
        const int i = paginasNota_->indexOf(paginaServicos_);
        // While the services page is not a tab, F5 and F6 do nothing.
        if (i < 0) return;
        paginasNota_->setCurrentIndex(i);
        if (e->key() == Qt::Key_F5) InserirServico();
        else SalvarServico();
        return;
    }
    // Escape is swallowed, so it never closes the dialog.
    case Qt::Key_Escape: return;
    default: QDialog::keyPressEvent(e);
    }
}

bool TForm_Notafiscal6::seguirEnter(QObject* origem) {
    for (const auto& cadeia : cadeias_)
        for (int i = 0; i + 1 < cadeia.size(); ++i)
            if (cadeia[i] == origem) {
                // A field the screen keeps hidden ("Campo 1") is stepped over.
                for (int j = i + 1; j < cadeia.size(); ++j)
                    if (!cadeia[j]->isHidden()) {
                        cadeia[j]->setFocus();
                        return true;
                    }
                return false;
            }
    return false;
}

bool TForm_Notafiscal6::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const QString n = o->objectName();
    // Down and Up move between the two product-code fields.
    if (k->key() == Qt::Key_Down && n == QLatin1String("I_CODBARRA")) {
        campos_[QStringLiteral("I_COD_FABLICA")]->setFocus();
        return true;
    }
    if (k->key() == Qt::Key_Up && n == QLatin1String("I_COD_FABLICA")) {
        campos_[QStringLiteral("I_CODBARRA")]->setFocus();
        return true;
    }
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return QDialog::eventFilter(o, e);
    if (n == QLatin1String("N_CNPJ")) BuscarDestinatario(true);
    else if (n == QLatin1String("N_NUM")) ChecarNumero();
    else if (n == QLatin1String("N_CFOP")) BuscarCfop();
    else if (n == QLatin1String("PESQ_NUMERO")) PesquisarNumero();
    else if (n == QLatin1String("ListaNumero")) PesquisarLista(false);
    else if (n == QLatin1String("ListaCnpj")) PesquisarLista(true);
    else if (n == QLatin1String("I_CODBARRA")) BuscarProduto(false);
    else if (n == QLatin1String("I_COD_FABLICA")) BuscarProduto(true);
    else if (n == QLatin1String("NumParcela")) ParcelaEnter();
    else if (n == QLatin1String("Dias")) DiasEnter();
    else if (n == QLatin1String("I_BASEICMS")) {
        BaseIcmsEnter();
        campos_[QStringLiteral("I_VALORICMS")]->setFocus();
    } else if (n == QLatin1String("I_QTDE")) {
        // A blank quantity only warns; focus still moves on to the net weight.
        if (campos_[n]->text().trimmed().isEmpty()) ui::messages().info(this, QStringLiteral("Entre com a quantidade! "));
        campos_[QStringLiteral("I_PESOLIQUIDO")]->setFocus();
    } else if (n == QLatin1String("I_SITTRIB")) {
        // A blank CST is filled with "000".
        if (campos_[n]->text().trimmed().isEmpty()) campos_[n]->setText(QStringLiteral("000"));
        campos_[QStringLiteral("I_UNIMED")]->setFocus();
    } else if (n == QLatin1String("S_VALUNIT")) {
        ValorServicoEnter();
    } else if (n == QLatin1String("CONSULTA_NCM")) {
        ConsultarNcm();
    } else if (n == QLatin1String("CONSULTA_NCM_DESCRICAO")) {
        ConsultarNcmDescricao();
    } else {
        seguirEnter(o);
    }
    // Every Enter on a filtered widget is consumed, even when nothing follows it, so Enter never
    // reaches the dialog.
    return true;
}

void TForm_Notafiscal6::closeEvent(QCloseEvent* e) {
    // A new note left unsaved gives its number back.
    if (estadoCab_ == Estado::Inserindo && numeroReservado_) ui::protegido(this, [&] { devolverNumero(c_, *numeroReservado_); });
    QDialog::closeEvent(e);
}

}  // namespace orvia::notas
