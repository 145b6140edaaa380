/*
 * Label screen: stock, transfer, invoice and DAV rows become RegistroEtiqueta values in one
 * persistent ListaEtiquetas. The print commands turn that list into a thermal job, a text-printer
 * page or the A4 report. Every source goes through registroDe, which picks the printed code from
 * the radio choice, and adicionar, which appends, saves and refreshes both count labels. Printer
 * settings are CODIGO_IEAN rows in config_. The current row follows the model name kept in the
 * settings file, and panel edits write single columns back. carregandoConfig_ stops the controls
 * from writing while they are being filled.
 */
#include "labels/TForm_GeraCodigoEAN.h"

#include "core/Formats.h"
#include "db/Connection.h"
#include "labels/EtiquetasTexto.h"
#include "labels/PaginaEtiquetas.h"
#include "orders/TForm_Cupom_Orc.h"
#include "print/PageReport.h"
#include "print/ImpressoraTexto.h"
#include "print/SaidaRaw.h"
#include "services/Grade.h"
#include "ui/Guarda.h"
#include "ui/LinhasImpares.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

namespace orvia::labels {

namespace {

const QString kMsgVazioPesquisa = QStringLiteral("Entre com a Descrição da Pesquisa");
const QString kMsgNadaPesquisa = QStringLiteral("Nenhum registro encontrado !!! ");
const QString kMsgErroExclusao = QStringLiteral("Erro na exclusão EAN!!");
const QString kTituloCuidado = QStringLiteral("Cuidado !!!");
// Takes three bound values: the text, the mode code from kCriterios, and a number that only the
// "12" mode fills.
const QString kSqlPesquisa = QStringLiteral("Select * From PESQ_ESTOQUE_LOTE_PARAMETRO(:PARAM,:PARAM2,:PARAM3)");
const QString kSqlEstoque = QStringLiteral("select * from  PROC_PESQ_ESTOQUE_GERAL(:param)");
const QString kSqlTransfData = QStringLiteral("select * from PROC_TRANSF_DATA_F(:DATAI,:DATAF)");
// The order is always a bound parameter: an order typed with a quote mark is just an order that is not there.
const QString kSqlTransfPedido = QStringLiteral(
    "select PEDIDO, CODIGO, CODBARRAS, COD_FABLICANTE, DESCRICAO, QUANTIDADE, PRECO, SOMA, NOME, CPF_CNPJ, DATA, "
    "HORA, USUARIO, LOJA, DATA_LANC, DATA_TRANSF, USUARIO_TRANSF, LOJA_TRANSF, STATUS_TRANSF, STATUS, GRUPO, "
    "UNIDADES from ITENS_TRANSF where STATUS_TRANSF = 'S' and PEDIDO = :PEDIDO order by CODIGO_TRANSF");
const QString kSqlNotas = QStringLiteral("select  *  from PROC_PESQ_NOTA_DATA_REL(:DATAI,:DATAF,:STATUS)");
const QString kSqlItensNota = QStringLiteral(
    "select I_ORDEM, I_CODBARRA, I_DESCRICAO, I_QTDE, I_SITTRIB, I_CLFISC, I_UNIMED, I_ALIQICMS, I_ALIQIPI, "
    "I_PESOBRUTO, I_PESOLIQUIDO, I_CFOP, USUARIO, LOJA, I_COD_FABLICA from N_ITENS_NOTA "
    "where I_N_COD_NOTA = :COD order by I_ORDEM, I_COD_ITEM");
// Ordered by key, so the first row that posicionarModelo falls back to is the lowest COD_IEAN.
const QString kSqlConfig = QStringLiteral(
    "select COD_IEAN, MODELO_IMP, LOCAL_IMP_REDE, DPI_IMP, TEMP_IMP, AVANCO_ETQ, TEXT_MARGEM_ESQUERDA, "
    "TEXT_MARGEM_SUPERIOR, CODIGO_MARGEM_ESQUERDA, CODIGO_MARGEM_SUPERIOR, VALOR_MARGEM_ESQUERDA, "
    "VALOR_MARGEM_SUPERIOR from CODIGO_IEAN order by COD_IEAN");

// The settings columns the panel may write; the statement's column name comes only from this list.
const QStringList kColunasConfig = {
    QStringLiteral("MODELO_IMP"),           QStringLiteral("LOCAL_IMP_REDE"),
    QStringLiteral("DPI_IMP"),              QStringLiteral("TEMP_IMP"),
    QStringLiteral("AVANCO_ETQ"),           QStringLiteral("TEXT_MARGEM_ESQUERDA"),
    QStringLiteral("TEXT_MARGEM_SUPERIOR"), QStringLiteral("CODIGO_MARGEM_ESQUERDA"),
    QStringLiteral("CODIGO_MARGEM_SUPERIOR"), QStringLiteral("VALOR_MARGEM_ESQUERDA"),
    QStringLiteral("VALOR_MARGEM_SUPERIOR"),
};

// A stock search criterion: what the drop-down shows, the mode it sends, how the typed text is cut.
struct CriterioPesquisa {
    const char* texto;
    const char* modo;  // empty: "Fornecedor", which has no mode of its own
    int tamanho;       // characters kept; 0 keeps all, -1 keeps the first one
    bool prefixo;      // "%" appended
};

// Indexed by drop-down position, since montarSeleciona adds the items in this order.
const CriterioPesquisa kCriterios[] = {
    {"Codigo", "01", 100, false},       {"Descrição", "02", 100, true},   {"Aplicação", "03", 100, true},
    {"Fabrica", "04", 100, false},      {"Codigo EAN", "05", 100, false}, {"Localização", "06", 100, true},
    {"Grupo", "07", 10, true},          {"Sub Grupo", "08", 50, false},   {"Fornecedor", "", 0, false},
    {"Unidade", "10", 25, false},       {"Aliquota", "11", 5, false},     {"CFOP", "12", 0, false},
    {"Cor", "13", 20, false},           {"Masculino", "14", 0, false},    {"Feminino", "15", -1, false},
    {"Ambos", "16", -1, false},         {"Medidas", "17", 12, false},     {"Marca", "18", 40, false},
    {"NCM", "19", 12, false},
};

QString erroConversao(const QString& texto) {
    return QStringLiteral("'%1' não é um valor inteiro válido.").arg(texto);
}

// Surrounding spaces are allowed. Empty text, non-numeric text and values outside int give
// nullopt; negative numbers pass.
std::optional<int> inteiro(const QString& texto) {
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// A quantity as the default of the label count: its whole part.
QString quantidadeInteira(const db::Value& v) {
    // A null quantity defaults to one label; otherwise the fraction is dropped toward zero, so
    // 2.75 gives "2".
    if (v.isNull()) return QStringLiteral("1");
    return QString::number(static_cast<qlonglong>(v.toDecimal(4).toDouble()));
}

// Field and title pairs, given one after the other.
QList<QPair<QString, QString>> titulos(std::initializer_list<const char*> pares) {
    QList<QPair<QString, QString>> r;
    // An unpaired name at the end is dropped.
    for (auto it = pares.begin(); it != pares.end() && std::next(it) != pares.end(); it += 2)
        r.append({QString::fromUtf8(*it), QString::fromUtf8(*std::next(it))});
    return r;
}

// An n of zero or less gives an empty list, which adicionar treats as nothing to do.
QList<RegistroEtiqueta> repetir(const RegistroEtiqueta& r, int n) {
    QList<RegistroEtiqueta> l;
    for (int i = 0; i < n; ++i) l.append(r);
    return l;
}

QString texto(const db::RecordSet& rs, int linha, const QString& campo) {
    // A missing column yields an empty string instead of an error, so the same readers work on
    // search, transfer, stock and DAV rows.
    return rs.fieldIndex(campo) < 0 ? QString() : rs.value(linha, campo).toString();
}

}  // namespace

TForm_GeraCodigoEAN::TForm_GeraCodigoEAN(db::Connection& conexao, QWidget* parent, const QString& arquivoLista)
    : QDialog(parent), conexao_(conexao) {
    setObjectName(nomeTela());
    setWindowTitle(QStringLiteral("Gerador de código de Barras EAN para Produtos "));
    lista_.abrir(arquivoLista);
    // The model name from the settings file; posicionarModelo later uses it to pick the
    // CODIGO_IEAN row.
    modeloIni_ = settings::readOrCreate(settings::kModeloEtq);
    montarTela();
    // Runs after montarTela, because it writes to the count labels created there.
    atualizarQuantidade();
    // Registers this dialog as the order screen's label receiver.
    orders::TForm_Cupom_Orc::definirReceptorEtiquetas([this](const db::RecordSet& itens) { receberDav(itens); });
}

// An empty function replaces the receiver, so the order screen is left holding no call into this
// destroyed dialog.
TForm_GeraCodigoEAN::~TForm_GeraCodigoEAN() { orders::TForm_Cupom_Orc::definirReceptorEtiquetas({}); }

void TForm_GeraCodigoEAN::abrir(db::Connection& conexao, QWidget* parent) {
    ui::ScreenHost::instance().open(
        nomeTela(), [&] { return new TForm_GeraCodigoEAN(conexao, parent); },
        QStringLiteral("Erro ao tentar exibir o formulário Gera codigo EAN!!"));
}

// ----------------------------------------------------------------------------------------------------------------
// Layout

services::Grade* TForm_GeraCodigoEAN::novaGradeLista(QWidget* pai) {
    // Both list grids, on this tab and on the invoice tab, are built on the same record set.
    auto* g = new services::Grade(&lista_.dados(), pai);
    g->colunas({{QStringLiteral("CodBarras"), QStringLiteral("Codigo")},
                {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
                {QStringLiteral("COD_FABLICANTE"), QStringLiteral("Codigo Fabrica")},
                {QStringLiteral("PRECO"), QStringLiteral("Preço")},
                {QStringLiteral("DESCRICAO2"), QStringLiteral("Descrição segunda Linha")}});
    g->dinheiro(QStringLiteral("PRECO"));
    g->setItemDelegate(new ui::LinhasImpares(QColor(0xC0, 0xDC, 0xC0), QColor(0x00, 0xC0, 0x00), g));
    return g;
}

void TForm_GeraCodigoEAN::montarTela() {
    auto* raiz = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    raiz->setMenuBar(menu);
    QMenu* configurar = menu->addMenu(QStringLiteral("Configurar"));
    QAction* abrirCfg = configurar->addAction(QStringLiteral("Abrir"));
    abrirCfg->setObjectName(QStringLiteral("ConfigurarAbrir"));
    connect(abrirCfg, &QAction::triggered, this, &TForm_GeraCodigoEAN::AbrirConfiguracao);

    abas_ = new QTabWidget(this);
    abas_->addTab(montarSeleciona(), QStringLiteral("Seleciona Produtos "));
    abas_->addTab(montarNotas(), QStringLiteral("NF-e Entrada"));
    abas_->addTab(montarMatriciais(), QStringLiteral("Matriciais/Jato de Tinta"));
    abas_->addTab(montarParametros(), QStringLiteral("Parametros"));
    raiz->addWidget(abas_);
    // Enter belongs to the fields (search, look-up, send): no button of the dialog takes it.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    resize(1100, 720);
}

QWidget* TForm_GeraCodigoEAN::montarSeleciona() {
    auto* aba = new QWidget(this);
    auto* v = new QVBoxLayout(aba);

    // Stock search.
    auto* linhaPesquisa = new QHBoxLayout;
    criterio_ = new QComboBox(aba);
    criterio_->setObjectName(QStringLiteral("Criterio"));
    for (const CriterioPesquisa& c : kCriterios) criterio_->addItem(QString::fromUtf8(c.texto));
    // Starts on Descrição, index 1 of kCriterios.
    criterio_->setCurrentIndex(1);
    ePesquisa_ = new QLineEdit(aba);
    ePesquisa_->setObjectName(QStringLiteral("E_Pesquisa"));
    connect(ePesquisa_, &QLineEdit::returnPressed, this, &TForm_GeraCodigoEAN::Pesquisar);
    linhaPesquisa->addWidget(criterio_);
    linhaPesquisa->addWidget(new QLabel(QStringLiteral("Descrição da Pesquisa:"), aba));
    linhaPesquisa->addWidget(ePesquisa_, 1);
    rbLoja_ = new QRadioButton(QStringLiteral("Codigo Loja"), aba);
    rbFabrica_ = new QRadioButton(QStringLiteral("Codigo Fabrica"), aba);
    rbEan_ = new QRadioButton(QStringLiteral("Codigo EAN"), aba);
    rbLoja_->setChecked(true);
    auto* grupoCodigo = new QButtonGroup(aba);
    for (QRadioButton* r : {rbLoja_, rbFabrica_, rbEan_}) {
        grupoCodigo->addButton(r);
        linhaPesquisa->addWidget(r);
    }
    v->addLayout(linhaPesquisa);

    gradePesquisa_ = new services::Grade(&pesquisa_, aba);
    gradePesquisa_->setObjectName(QStringLiteral("GradePesquisa"));
    gradePesquisa_->colunas(titulos({"CODBARRAS", "Codigo", "DESCRICAO", "Descrição", "COD_FABLICANTE",
                                     "Codigo Fabrica", "CODIGO_EAN", "Codigo EAN", "ESTOQUE", "Estoque", "PRECO",
                                     "Preço Venda", "APLICACAO", "Aplicação", "ALIQUOTA", "Aliquota", "ORIGEM_MERC",
                                     "Origem", "CST", "CST", "CFOP", "CFOP", "TX_PIS", "PIS", "CONFINS", "Cofins",
                                     "UNIDADES", "Unidade", "LOCALIZACAO", "Localização", "GRUPO", "Grupo",
                                     "SUB_GRUP", "Sub Grupo", "MARCA", "Marca", "CNPJ", "CNPJ", "COR", "Cor",
                                     "FEM_MASC", "Sexo", "NUMERO", "Numero", "CSOSN", "CSOSN", "TX_ISSQN", "ISSQN",
                                     "TAMANHO", "Medidas", "MINIMO", "Mínimo", "MAXIMO", "Máximo", "FAR_PRECO_MEDIC",
                                     "Preço Medicamento", "P_PESOBRUTO", "Peso Bruto", "P_PESOLIQUIDO",
                                     "Peso Liquido", "LOCALIZACAO2", "Localização (2)"}));
    gradePesquisa_->dinheiro(QStringLiteral("PRECO"));
    gradePesquisa_->modelo()->setDisplayFormatter(QStringLiteral("ESTOQUE"), [](const db::Value& v) {
        return v.isNull() ? QString() : fmt::formatQty(v.toDecimal(4));
    });
    // The viewport is filtered so that a right click copies the row into the typed-product fields,
    // as handled in eventFilter.
    gradePesquisa_->viewport()->installEventFilter(this);
    connect(gradePesquisa_, &QAbstractItemView::doubleClicked, this, &TForm_GeraCodigoEAN::EscolherPesquisa);
    gradeTransf_ = new services::Grade(&transf_, aba);
    gradeTransf_->setObjectName(QStringLiteral("GradeTransf"));
    gradeTransf_->colunas(titulos({"PEDIDO", "PEDIDO", "CODBARRAS", "Codigo", "COD_FABLICANTE", "Nº Fabrica",
                                   "DESCRICAO", "DESCRICAO", "QUANTIDADE", "Quant", "PRECO", "PRECO", "SOMA", "SOMA",
                                   "NOME", "NOME", "CPF_CNPJ", "CPF_CNPJ", "DATA", "DATA", "HORA", "HORA", "USUARIO",
                                   "USUARIO", "LOJA", "LOJA", "DATA_LANC", "Data Lanc", "DATA_TRANSF", "Data Transf",
                                   "USUARIO_TRANSF", "Usuario Transf", "LOJA_TRANSF", "Loja Transf", "STATUS_TRANSF",
                                   "Status Transf", "STATUS", "STATUS", "GRUPO", "GRUPO", "UNIDADES", "UNIDADES"}));
    gradeTransf_->dinheiro(QStringLiteral("PRECO"));
    gradeTransf_->dinheiro(QStringLiteral("SOMA"));
    connect(gradeTransf_, &QAbstractItemView::doubleClicked, this, &TForm_GeraCodigoEAN::EscolherTransferencia);
    // The search and transfer grids share one place and only one is visible at a time. EnviarTodos
    // reads from whichever is visible.
    gradeTransf_->hide();
    v->addWidget(gradePesquisa_, 2);
    v->addWidget(gradeTransf_, 2);

    auto* botoesPesquisa = new QHBoxLayout;
    auto* spSel = new QPushButton(QStringLiteral("Enviar  selecionado"), aba);
    spSel->setObjectName(QStringLiteral("SpEnviarSelecionado"));
    connect(spSel, &QPushButton::clicked, this, &TForm_GeraCodigoEAN::EnviarSelecionado);
    auto* spTodos = new QPushButton(QStringLiteral("Enviar Todos"), aba);
    spTodos->setObjectName(QStringLiteral("SpEnviarTodos"));
    connect(spTodos, &QPushButton::clicked, this, &TForm_GeraCodigoEAN::EnviarTodos);
    auto* spDav = new QPushButton(QStringLiteral("Importa DAV"), aba);
    spDav->setObjectName(QStringLiteral("SpImportaDav"));
    connect(spDav, &QPushButton::clicked, this, &TForm_GeraCodigoEAN::ImportaDav);
    botoesPesquisa->addWidget(spSel);
    botoesPesquisa->addWidget(spTodos);
    botoesPesquisa->addWidget(spDav);
    botoesPesquisa->addStretch();
    v->addLayout(botoesPesquisa);

    // Transfers.
    auto* grupoTransf = new QGroupBox(QStringLiteral("Gerar etiqueta por Transferencia"), aba);
    auto* ht = new QHBoxLayout(grupoTransf);
    dataTI_ = new QDateEdit(grupoTransf);
    dataTF_ = new QDateEdit(grupoTransf);
    for (QDateEdit* d : {dataTI_, dataTF_}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    auto* spTransf = new QPushButton(QStringLiteral("Pesquisar"), grupoTransf);
    spTransf->setObjectName(QStringLiteral("SpPesquisaTransf"));
    connect(spTransf, &QPushButton::clicked, this, &TForm_GeraCodigoEAN::PesquisarTransferencias);
    ePedido_ = new QLineEdit(grupoTransf);
    ePedido_->setObjectName(QStringLiteral("E_Pedido"));
    connect(ePedido_, &QLineEdit::returnPressed, this, &TForm_GeraCodigoEAN::PesquisarPedido);
    ht->addWidget(dataTI_);
    ht->addWidget(dataTF_);
    ht->addWidget(spTransf);
    ht->addWidget(new QLabel(QStringLiteral("Pedido"), grupoTransf));
    ht->addWidget(ePedido_);
    v->addWidget(grupoTransf);

    // Typed product.
    auto* digitados = new QHBoxLayout;
    eCodigo_ = new QLineEdit(aba);
    eCodigo_->setObjectName(QStringLiteral("E_Codigo"));
    connect(eCodigo_, &QLineEdit::returnPressed, this, &TForm_GeraCodigoEAN::BuscarCodigo);
    eDescricao_ = new QLineEdit(aba);
    eDescricao_->setObjectName(QStringLiteral("E_Descricao"));
    eDescricao_->setMaxLength(100);
    eFabrica_ = new QLineEdit(aba);
    eFabrica_->setObjectName(QStringLiteral("E_Fabrica"));
    ePreco_ = new QLineEdit(aba);
    ePreco_->setObjectName(QStringLiteral("E_Preco"));
    eQuant_ = new QLineEdit(aba);
    eQuant_->setObjectName(QStringLiteral("E_Quant"));
    // Only digits and spaces can be typed. Outer spaces are trimmed in EnviarDigitados, but a
    // space between digits, as in "1 2", fails the integer conversion there.
    eQuant_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), eQuant_));
    connect(eQuant_, &QLineEdit::returnPressed, this, &TForm_GeraCodigoEAN::EnviarDigitados);
    digitados->addWidget(new QLabel(QStringLiteral("Codigo"), aba));
    digitados->addWidget(eCodigo_);
    digitados->addWidget(new QLabel(QStringLiteral("Descrição:"), aba));
    digitados->addWidget(eDescricao_, 2);
    digitados->addWidget(new QLabel(QStringLiteral("Codigo de Fabrica"), aba));
    digitados->addWidget(eFabrica_);
    digitados->addWidget(new QLabel(QStringLiteral("Preço"), aba));
    digitados->addWidget(ePreco_);
    digitados->addWidget(new QLabel(QStringLiteral("Quantidade:"), aba));
    digitados->addWidget(eQuant_);
    auto* spDig = new QPushButton(QStringLiteral("Enviar  digitados"), aba);
    spDig->setObjectName(QStringLiteral("SpEnviarDigitados"));
    connect(spDig, &QPushButton::clicked, this, &TForm_GeraCodigoEAN::EnviarDigitados);
    digitados->addWidget(spDig);
    v->addLayout(digitados);

    // The list and the printing commands.
    gradeLista_ = novaGradeLista(aba);
    gradeLista_->setObjectName(QStringLiteral("GradeLista"));
    v->addWidget(gradeLista_, 2);
    auto* rodape = new QHBoxLayout;
    lbQuantidade_ = new QLabel(aba);
    lbQuantidade_->setObjectName(QStringLiteral("LbQuantidade"));
    rodape->addWidget(new QLabel(QStringLiteral("Quantidade:"), aba));
    rodape->addWidget(lbQuantidade_);
    auto* spExcluir = new QPushButton(QStringLiteral("Excluir"), aba);
    spExcluir->setObjectName(QStringLiteral("SpExcluir"));
    connect(spExcluir, &QPushButton::clicked, this, &TForm_GeraCodigoEAN::Excluir);
    auto* spLimpar = new QPushButton(QStringLiteral("Limpar Histórico"), aba);
    spLimpar->setObjectName(QStringLiteral("SpLimparHistorico"));
    connect(spLimpar, &QPushButton::clicked, this, &TForm_GeraCodigoEAN::LimparHistorico);
    rodape->addWidget(spExcluir);
    rodape->addWidget(spLimpar);
    rodape->addStretch();
    const std::pair<const char*, ModeloEtiqueta> termicas[] = {
        {"Etiqueta Gondola", ModeloEtiqueta::Gondola},
        {"Etiqueta Continua", ModeloEtiqueta::Continua},
        {"Etiqueta 2 colunas", ModeloEtiqueta::DuasColunas},
        {"Etiqueta 2 colunas +($) Preço", ModeloEtiqueta::DuasColunasPreco},
        {"Etiqueta 3 Colunas", ModeloEtiqueta::TresColunas},
    };
    for (const auto& [titulo, modelo] : termicas) {
        auto* b = new QPushButton(QString::fromUtf8(titulo), aba);
        b->setObjectName(QString::fromUtf8(titulo));
        // The model is copied into the lambda, because the array exists only while this function
        // runs.
        connect(b, &QPushButton::clicked, this, [this, m = modelo] { ImprimirTermica(m); });
        rodape->addWidget(b);
    }
    v->addLayout(rodape);
    return aba;
}

QWidget* TForm_GeraCodigoEAN::montarNotas() {
    auto* aba = new QWidget(this);
    auto* v = new QVBoxLayout(aba);
    auto* h = new QHBoxLayout;
    dataNI_ = new QDateEdit(aba);
    dataNF_ = new QDateEdit(aba);
    for (QDateEdit* d : {dataNI_, dataNF_}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        h->addWidget(d);
    }
    auto* sp = new QPushButton(QStringLiteral("Pesquisar"), aba);
    sp->setObjectName(QStringLiteral("SpPesquisaNotas"));
    connect(sp, &QPushButton::clicked, this, &TForm_GeraCodigoEAN::PesquisarNotas);
    h->addWidget(sp);
    h->addStretch();
    v->addLayout(h);
    auto* grades = new QHBoxLayout;
    gradeNotas_ = new services::Grade(&notas_, aba);
    gradeNotas_->setObjectName(QStringLiteral("GradeNotas"));
    gradeNotas_->colunas(titulos({"N_NUM", "Nº Nota", "N_DATAEMISSAO", "Emissão", "N_NOME_RAZAO", "Nome/Razão",
                                  "N_CNPJ", "CNPJ", "N_TOTAL_NOTA", "Total"}));
    gradeNotas_->dinheiro(QStringLiteral("N_TOTAL_NOTA"));
    connect(gradeNotas_, &QAbstractItemView::doubleClicked, this, &TForm_GeraCodigoEAN::EscolherPesquisa);
    // Moving to another invoice reloads its items. Out-of-range rows, such as -1 on an empty grid,
    // are ignored.
    connect(gradeNotas_, &services::Grade::linhaMudou, this, [this](int linha) {
        if (linha < 0 || linha >= notas_.recordCount()) return;
        const db::Value cod = notas_.value(linha, QStringLiteral("N_COD_NOTA"));
        ui::protegido(this, [&] {
            conexao_.queryInto(itensNota_, kSqlItensNota, {{QStringLiteral("COD"), cod}});
        });
    });
    gradeItens_ = new services::Grade(&itensNota_, aba);
    gradeItens_->setObjectName(QStringLiteral("GradeItensNota"));
    gradeItens_->colunas(titulos({"I_ORDEM", "Item", "I_CODBARRA", "Codigo", "I_DESCRICAO", "Descrição", "I_QTDE",
                                  "Quant", "I_SITTRIB", "Sit Trib", "I_CLFISC", "Class", "I_UNIMED", "Unid",
                                  "I_ALIQICMS", "ICMS", "I_ALIQIPI", "IPI", "I_PESOBRUTO", "Peso Bruto",
                                  "I_PESOLIQUIDO", "Peso Liquido", "I_CFOP", "CFOP", "USUARIO", "USUARIO", "LOJA",
                                  "LOJA"}));
    connect(gradeItens_, &QAbstractItemView::doubleClicked, this, &TForm_GeraCodigoEAN::EscolherItemNota);
    grades->addWidget(gradeNotas_, 1);
    grades->addWidget(gradeItens_, 1);
    v->addLayout(grades, 2);
    gradeLista2_ = novaGradeLista(aba);
    gradeLista2_->setObjectName(QStringLiteral("GradeLista2"));
    v->addWidget(gradeLista2_, 1);
    lbQuantidade2_ = new QLabel(aba);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Quantidade:"), aba));
    rodape->addWidget(lbQuantidade2_);
    rodape->addStretch();
    v->addLayout(rodape);
    return aba;
}

QWidget* TForm_GeraCodigoEAN::montarMatriciais() {
    auto* aba = new QWidget(this);
    auto* v = new QVBoxLayout(aba);
    auto* grupo = new QGroupBox(QStringLiteral("Modelo de Etiqueta (Matricial)"), aba);
    auto* g = new QVBoxLayout(grupo);
    const char* nomes[] = {"1 Coluna", "2 Colunas", "3 Colunas"};
    // The three buttons share a parent, so Qt keeps only one checked; GerarTexto reads the checked
    // one as the column count.
    for (int i = 0; i < 3; ++i) {
        rbColunas_[i] = new QRadioButton(QString::fromUtf8(nomes[i]), grupo);
        g->addWidget(rbColunas_[i]);
    }
    rbColunas_[0]->setChecked(true);
    v->addWidget(grupo);
    cbJato_ = new QCheckBox(QStringLiteral("Jato de Tinta/Laser"), aba);
    cbJato_->setObjectName(QStringLiteral("JatoTinta"));
    v->addWidget(cbJato_);
    auto* spGerar = new QPushButton(QStringLiteral("Gerar Código selecionado"), aba);
    spGerar->setObjectName(QStringLiteral("SpGerarTexto"));
    connect(spGerar, &QPushButton::clicked, this, &TForm_GeraCodigoEAN::GerarTexto);
    auto* spEan14 = new QPushButton(QStringLiteral("EAN14"), aba);
    spEan14->setObjectName(QStringLiteral("SpEan14"));
    connect(spEan14, &QPushButton::clicked, this, &TForm_GeraCodigoEAN::Ean14);
    v->addWidget(spGerar);
    v->addWidget(spEan14);
    v->addStretch();
    return aba;
}

QWidget* TForm_GeraCodigoEAN::montarParametros() {
    auto* aba = new QWidget(this);
    auto* v = new QVBoxLayout(aba);
    // showEvent hides this panel, and only AbrirConfiguracao shows it again, after the password.
    painelParametros_ = new QWidget(aba);
    painelParametros_->setObjectName(QStringLiteral("PainelParametros"));
    auto* f = new QFormLayout(painelParametros_);
    cbModelo_ = new QComboBox(painelParametros_);
    cbModelo_->addItems({QStringLiteral("etqNenhuma"), QStringLiteral("etqPpla"), QStringLiteral("etqPPlb"),
                         QStringLiteral("etqZPLII"), QStringLiteral("etqEpl2")});
    // Choosing a model stores its name in the settings file, not the database. It then moves
    // config_ to that model's row and refills the panel.
    connect(cbModelo_, &QComboBox::textActivated, this, [this](const QString& modelo) {
        if (carregandoConfig_) return;
        settings::write(settings::kModeloEtq, modelo);
        modeloIni_ = modelo;
        posicionarModelo(modelo);
    });
    cbPorta_ = new QComboBox(painelParametros_);
    connect(cbPorta_, &QComboBox::textActivated, this, [this](const QString& porta) {
        if (carregandoConfig_) return;
        QString valor = porta;
        // The last entry asks for the port by hand. Cancelling or leaving it empty refills the
        // panel from config_, which puts the combo back on the stored port.
        if (porta == QLatin1String("Digite a porta")) {
            const auto digitada = ui::messages().input(this, QStringLiteral("Local Impressora:"),
                                                       QStringLiteral("Digite a porta"), portaAtual());
            if (!digitada || digitada->trimmed().isEmpty()) {
                mostrarConfiguracao();
                return;
            }
            valor = digitada->trimmed();
        }
        gravarConfiguracao(QStringLiteral("LOCAL_IMP_REDE"), valor);
    });
    cbDpi_ = new QComboBox(painelParametros_);
    cbDpi_->addItems({QStringLiteral("dpi203"), QStringLiteral("dpi300"), QStringLiteral("dpi600")});
    connect(cbDpi_, &QComboBox::textActivated, this, [this](const QString& dpi) {
        if (!carregandoConfig_) gravarConfiguracao(QStringLiteral("DPI_IMP"), dpi);
    });
    // Each field built here saves its column when editing finishes. gravarConfiguracao still
    // refuses any column not in kColunasConfig.
    const auto campo = [this](const QString& coluna, QLineEdit*& destino) {
        destino = new QLineEdit(painelParametros_);
        destino->setObjectName(QStringLiteral("E_") + coluna);
        // destino is captured by value after it has been assigned, so the lambda keeps the new
        // field's pointer and not the caller's reference.
        connect(destino, &QLineEdit::editingFinished, this, [this, coluna, destino] {
            if (!carregandoConfig_) gravarConfiguracao(coluna, destino->text().trimmed());
        });
    };
    campo(QStringLiteral("TEMP_IMP"), eTemperatura_);
    campo(QStringLiteral("AVANCO_ETQ"), eAvanco_);
    f->addRow(QStringLiteral("Marca/Modelo"), cbModelo_);
    f->addRow(QStringLiteral("Local Impressora:"), cbPorta_);
    f->addRow(QStringLiteral("DPI Impressora"), cbDpi_);
    f->addRow(QStringLiteral("Temperatura"), eTemperatura_);
    f->addRow(QStringLiteral("Avanço Etq:"), eAvanco_);
    const std::pair<const char*, const char*> margens[] = {
        {"TEXT_MARGEM_ESQUERDA", "Texto - Margem Esquerda:"}, {"TEXT_MARGEM_SUPERIOR", "Texto - Margem Superior:"},
        {"CODIGO_MARGEM_ESQUERDA", "Código - Margem Esquerda:"}, {"CODIGO_MARGEM_SUPERIOR", "Código - Margem Superior:"},
        {"VALOR_MARGEM_ESQUERDA", "Valor - Margem Esquerda:"}, {"VALOR_MARGEM_SUPERIOR", "Valor - Margem Superior:"},
    };
    // The margins are built in the order of kColunasConfig's last six names, which
    // mostrarConfiguracao relies on.
    for (const auto& [coluna, titulo] : margens) {
        QLineEdit* e = nullptr;
        campo(QString::fromLatin1(coluna), e);
        e->setMaxLength(10);
        margens_.append(e);
        f->addRow(QString::fromUtf8(titulo), e);
    }
    // Copies and memory clearing are not stored; configAtual reads them from these controls at
    // print time.
    eCopias_ = new QLineEdit(QStringLiteral("1"), painelParametros_);
    eCopias_->setObjectName(QStringLiteral("E_Copias"));
    cbLimpar_ = new QCheckBox(QStringLiteral("Limpar Memória"), painelParametros_);
    cbLimpar_->setChecked(true);
    f->addRow(QStringLiteral("Nº Copias"), eCopias_);
    f->addRow(cbLimpar_);
    v->addWidget(painelParametros_);
    v->addStretch();
    return aba;
}

void TForm_GeraCodigoEAN::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Window-system shows, such as restoring a minimized window, are ignored, and the property
    // lets the setup below run only on the first show.
    if (event->spontaneous()) return;
    static const char* kMostrada = "orvia_mostrada";
    if (property(kMostrada).toBool()) return;
    setProperty(kMostrada, true);
    abas_->setCurrentIndex(0);
    gradeTransf_->hide();
    gradePesquisa_->show();
    const QDate hoje = QDate::currentDate();
    // All four date fields start at today's date.
    for (QDateEdit* d : {dataTI_, dataTF_, dataNI_, dataNF_}) d->setDate(hoje);
    painelParametros_->hide();
    abrirConfiguracoes();
    ePesquisa_->setFocus();
}

bool TForm_GeraCodigoEAN::eventFilter(QObject* watched, QEvent* event) {
    if (watched == gradePesquisa_->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::RightButton) {
            // A right click outside any row is also consumed and does nothing.
            const QModelIndex i = gradePesquisa_->indexAt(m->position().toPoint());
            if (i.isValid()) {
                gradePesquisa_->irPara(i.row());
                CopiarPesquisa();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// n counts from 1; anything outside 1..3 gives null.
QRadioButton* TForm_GeraCodigoEAN::Colunas(int n) const { return (n >= 1 && n <= 3) ? rbColunas_[n - 1] : nullptr; }

// ----------------------------------------------------------------------------------------------------------------
// The label list

EscolhaCodigo TForm_GeraCodigoEAN::escolha() const {
    // With no button checked the answer is Loja, the initial choice.
    if (rbFabrica_->isChecked()) return EscolhaCodigo::Fabrica;
    if (rbEan_->isChecked()) return EscolhaCodigo::Ean;
    return EscolhaCodigo::Loja;
}

RegistroEtiqueta TForm_GeraCodigoEAN::registroDe(const db::RecordSet& rs, int linha, bool doisIguais,
                                                 bool eanUsaCodBarras) const {
    RegistroEtiqueta r;
    const QString codBarras = texto(rs, linha, QStringLiteral("CODBARRAS")).trimmed();
    switch (escolha()) {
    case EscolhaCodigo::Loja: r.codBarras = codBarras; break;
    case EscolhaCodigo::Fabrica: r.codBarras = texto(rs, linha, QStringLiteral("COD_FABLICANTE")).trimmed(); break;
    case EscolhaCodigo::Ean:
        // Rows without an EAN of their own (transfers, invoice items) carry the store code.
        r.codBarras = (eanUsaCodBarras || rs.fieldIndex(QStringLiteral("CODIGO_EAN")) < 0)
                          ? codBarras
                          : texto(rs, linha, QStringLiteral("CODIGO_EAN")).trimmed();
        break;
    }
    const QString descricao = texto(rs, linha, QStringLiteral("DESCRICAO"));
    r.descricao = trecho(descricao, 1, 50);
    // doisIguais copies the first line into the second; otherwise the second line takes characters
    // 50 to 99.
    r.descricao2 = doisIguais ? r.descricao : trecho(descricao, 50, 99);
    r.codFabricante = texto(rs, linha, QStringLiteral("COD_FABLICANTE"));
    // Without a PRECO column the price keeps its default of zero with two decimals.
    if (rs.fieldIndex(QStringLiteral("PRECO")) >= 0) r.preco = rs.value(linha, QStringLiteral("PRECO")).toDecimal(2);
    return r;
}

std::optional<int> TForm_GeraCodigoEAN::perguntarQuantidade(const QString& padrao) {
    const auto t = ui::messages().input(this, QStringLiteral("Quantidade de Etiquetas"),
                                        QStringLiteral("Entre com a quantidade!"), padrao);
    // Cancel returns nullopt silently, while a non-integer shows the conversion error. Zero or a
    // negative number passes and, through repetir, adds nothing.
    if (!t) return std::nullopt;
    const auto n = inteiro(*t);
    if (!n) {
        ui::messages().error(this, erroConversao(*t));
        return std::nullopt;
    }
    return n;
}

bool TForm_GeraCodigoEAN::adicionar(const QList<RegistroEtiqueta>& novos) {
    if (novos.isEmpty()) return true;
    QString erro;
    const bool ok = lista_.adicionar(novos, &erro);
    // Counts are refreshed even on failure, because the record set already holds the new rows when
    // only the write failed.
    atualizarQuantidade();
    if (!ok) ui::messages().error(this, QStringLiteral("Erro na Gravação.") + u'\n' + erro);
    return ok;
}

void TForm_GeraCodigoEAN::atualizarQuantidade() {
    const QString n = QString::number(lista_.quantidade());
    lbQuantidade_->setText(n);
    if (lbQuantidade2_) lbQuantidade2_->setText(n);
}

bool TForm_GeraCodigoEAN::buscarEstoque(const QString& codigo) {
    // Replaces estoque_ with the rows for the code; callers read only row 0.
    conexao_.queryInto(estoque_, kSqlEstoque, {{QStringLiteral("param"), codigo}});
    return !estoque_.isEmpty();
}

// ----------------------------------------------------------------------------------------------------------------
// Commands

void TForm_GeraCodigoEAN::Pesquisar() {
    const QString digitado = ePesquisa_->text();
    if (digitado.trimmed().isEmpty()) {
        ui::messages().info(this, kMsgVazioPesquisa);
        ePesquisa_->setFocus();
        return;
    }
    // The index is clamped, so a combo with no selection (-1) searches as Codigo instead of
    // reading outside the table.
    const int i = std::clamp(criterio_->currentIndex(), 0, int(std::size(kCriterios)) - 1);
    const CriterioPesquisa& c = kCriterios[i];
    // Starting from the last successful parameters lets Fornecedor, which has no mode, rerun them
    // unchanged.
    QString param = ultimoParam_, param2 = ultimoParam2_;
    int param3 = ultimoParam3_;
    if (*c.modo) {
        param2 = QString::fromLatin1(c.modo);
        param3 = 0;
        // For a tamanho above 0 the cut comes before trimming, so leading spaces use up kept
        // characters. With Grupo, "ferragens elétricas" is cut to "ferragens " and sent as
        // "ferragens%".
        if (c.tamanho < 0) param = digitado.trimmed().left(1);
        else if (c.tamanho == 0) param = digitado.trimmed();
        else param = digitado.left(c.tamanho).trimmed();
        if (c.prefixo) param += u'%';
        // Mode 12 also sends the text as a number in PARAM3; every other mode sends 0 there.
        if (param2 == QLatin1String("12")) {
            const auto n = inteiro(param);
            if (!n) {
                ui::messages().error(this, erroConversao(param));
                return;
            }
            param3 = *n;
        }
    } else if (!temUltima_) {
        // "Fornecedor" has no search of its own: it runs the previous one again, and there is none yet.
        ui::messages().info(this, kMsgNadaPesquisa);
        ePesquisa_->setFocus();
        return;
    }
    gradeTransf_->hide();
    gradePesquisa_->show();
    const bool ok = ui::protegido(this, [&] {
        conexao_.queryInto(pesquisa_, kSqlPesquisa,
                           {{QStringLiteral("PARAM"), param}, {QStringLiteral("PARAM2"), param2},
                            {QStringLiteral("PARAM3"), param3}});
    });
    // A failed query leaves the last parameters unchanged, so Fornecedor still reruns the previous
    // successful search.
    if (!ok) return;
    ultimoParam_ = param;
    ultimoParam2_ = param2;
    ultimoParam3_ = param3;
    temUltima_ = true;
    gradePesquisa_->semOrdem();
    if (pesquisa_.isEmpty()) {
        ui::messages().info(this, kMsgNadaPesquisa);
        ePesquisa_->setFocus();
        return;
    }
    gradePesquisa_->irPara(0);
}

void TForm_GeraCodigoEAN::EscolherPesquisa() {
    const int linha = gradePesquisa_->linhaAtual();
    if (linha < 0 || linha >= pesquisa_.recordCount()) return;
    // The prompt comes before the record is built, so cancelling leaves the list untouched; the
    // same record is then appended n times.
    const auto n = perguntarQuantidade(QStringLiteral("1"));
    if (!n) return;
    adicionar(repetir(registroDe(pesquisa_, linha), *n));
}

void TForm_GeraCodigoEAN::CopiarPesquisa() {
    const int linha = gradePesquisa_->linhaAtual();
    if (linha < 0 || linha >= pesquisa_.recordCount()) return;
    // The copies are cut to 14, 50 and 25 characters, and the price field is left as it was.
    eCodigo_->setText(texto(pesquisa_, linha, QStringLiteral("CODBARRAS")).trimmed().left(14));
    eDescricao_->setText(texto(pesquisa_, linha, QStringLiteral("DESCRICAO")).left(50));
    eFabrica_->setText(texto(pesquisa_, linha, QStringLiteral("COD_FABLICANTE")).left(25));
    eQuant_->setText(QStringLiteral("1"));
    eQuant_->setFocus();
}

void TForm_GeraCodigoEAN::EnviarSelecionado() {
    const int linha = gradePesquisa_->linhaAtual();
    if (linha < 0 || linha >= pesquisa_.recordCount()) return;
    // Adds one label per click, with the description repeated on both lines.
    adicionar({registroDe(pesquisa_, linha, true)});
}

void TForm_GeraCodigoEAN::EnviarTodos() {
    // The visible grid decides the source: transfer rows after a transfer search, stock rows
    // otherwise. Each row gives one label, whatever its quantity.
    const bool transferencias = !gradeTransf_->isHidden();
    const db::RecordSet& rs = transferencias ? transf_ : pesquisa_;
    QList<RegistroEtiqueta> novos;
    novos.reserve(rs.recordCount());
    for (int i = 0; i < rs.recordCount(); ++i) novos.append(registroDe(rs, i));
    adicionar(novos);
}

void TForm_GeraCodigoEAN::BuscarCodigo() {
    const QString codigo = eCodigo_->text().trimmed();
    if (codigo.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com o codigo do Produto"));
        eCodigo_->setFocus();
        return;
    }
    bool achou = false;
    // A database failure ends the command after the guard's own message.
    if (!ui::protegido(this, [&] { achou = buscarEstoque(codigo); })) return;
    if (!achou) {
        ui::messages().info(this, QStringLiteral("Nenhum registro encontrado com nome de: ") + codigo);
        eCodigo_->setFocus();
        return;
    }
    // Only the first stock row fills the fields, and the code field is overwritten with that row's
    // CODBARRAS.
    eCodigo_->setText(texto(estoque_, 0, QStringLiteral("CODBARRAS")).trimmed());
    eDescricao_->setText(texto(estoque_, 0, QStringLiteral("DESCRICAO")));
    eFabrica_->setText(texto(estoque_, 0, QStringLiteral("COD_FABLICANTE")).left(100));
    ePreco_->setText(fmt::formatMoney(estoque_.value(0, QStringLiteral("PRECO")).toDecimal(2)));
    eQuant_->setFocus();
}

void TForm_GeraCodigoEAN::EnviarDigitados() {
    const QString codigo = eCodigo_->text().trimmed();
    if (codigo.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com o codigo de Barras EAN13  !."));
        eCodigo_->setFocus();
        return;
    }
    const QString quant = eQuant_->text().trimmed();
    if (quant.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com a quantidade de etiquetas   !."));
        eQuant_->setFocus();
        return;
    }
    const auto n = inteiro(quant);
    if (!n) {
        ui::messages().error(this, erroConversao(quant));
        return;
    }
    const QString precoTexto = ePreco_->text().trimmed();
    // An empty price counts as zero; an unreadable one stops the command with a message.
    const auto preco = fmt::parseDecimal(precoTexto.isEmpty() ? QStringLiteral("0") : precoTexto);
    if (!preco) {
        ui::messages().info(this, QStringLiteral("Preço inválido: ") + precoTexto);
        ePreco_->setFocus();
        return;
    }
    RegistroEtiqueta r;
    r.codBarras = codigo;
    r.descricao = trecho(eDescricao_->text(), 1, 50);
    r.descricao2 = trecho(eDescricao_->text(), 50, 99);
    // The factory code is cut to 25 characters.
    r.codFabricante = eFabrica_->text().left(25);
    r.preco = *preco;
    adicionar(repetir(r, *n));
}

void TForm_GeraCodigoEAN::Excluir() {
    const int linha = gradeLista_->linhaAtual();
    if (linha < 0 || linha >= lista_.quantidade()) return;
    // The row is checked against the list size before the question is asked.
    if (!ui::messages().question(this, QStringLiteral("Deseja Excluir este código?"), kTituloCuidado)) return;
    // The list's cursor is moved to the grid's row, so excluirAtual deletes the row the user sees.
    lista_.dados().setCurrentRow(linha);
    QString erro;
    if (!lista_.excluirAtual(&erro)) ui::messages().error(this, kMsgErroExclusao);
    // The counts are refreshed after either outcome.
    atualizarQuantidade();
}

void TForm_GeraCodigoEAN::LimparHistorico() {
    if (!ui::messages().question(this, QStringLiteral("Deseja limpar histórico de Produtos selecionados?"),
                                 kTituloCuidado))
        return;
    if (!lista_.limpar()) ui::messages().error(this, kMsgErroExclusao);
    atualizarQuantidade();
}

void TForm_GeraCodigoEAN::PesquisarTransferencias() {
    const bool ok = ui::protegido(this, QStringLiteral("Erro na pesquisa."), [&] {
        conexao_.queryInto(transf_, kSqlTransfData,
                           {{QStringLiteral("DATAI"), dataTI_->date()}, {QStringLiteral("DATAF"), dataTF_->date()}});
    });
    if (!ok) return;
    // The transfer grid replaces the search grid even when nothing was found, so EnviarTodos then
    // reads the transfer rows.
    gradePesquisa_->hide();
    gradeTransf_->show();
    gradeTransf_->semOrdem();
    if (transf_.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Nenhum registro encontrado!!"));
        return;
    }
    gradeTransf_->irPara(0);
}

void TForm_GeraCodigoEAN::PesquisarPedido() {
    const QString pedido = ePedido_->text().trimmed();
    const bool ok = ui::protegido(this, QStringLiteral("Erro na pesquisa."), [&] {
        conexao_.queryInto(transf_, kSqlTransfPedido, {{QStringLiteral("PEDIDO"), pedido}});
    });
    if (!ok) return;
    gradePesquisa_->hide();
    gradeTransf_->show();
    gradeTransf_->semOrdem();
    if (transf_.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Nenhum registro encontrado!!"));
        return;
    }
    gradeTransf_->irPara(0);
}

void TForm_GeraCodigoEAN::EscolherTransferencia() {
    const int linha = gradeTransf_->linhaAtual();
    if (linha < 0 || linha >= transf_.recordCount()) return;
    // The prompt defaults to the whole part of the transferred quantity. The label is then built
    // from the stock row for the code, so its price is the stock price and not the transfer's.
    const auto n = perguntarQuantidade(quantidadeInteira(transf_.value(linha, QStringLiteral("QUANTIDADE"))));
    if (!n) return;
    const QString codigo = texto(transf_, linha, QStringLiteral("CODBARRAS")).trimmed();
    bool achou = false;
    if (!ui::protegido(this, [&] { achou = buscarEstoque(codigo); })) return;
    if (!achou) {
        ui::messages().info(this, QStringLiteral("Nenhum registro encontrado com nome de: ") + codigo);
        return;
    }
    adicionar(repetir(registroDe(estoque_, 0), *n));
}

void TForm_GeraCodigoEAN::PesquisarNotas() {
    const bool ok = ui::protegido(this, [&] {
        conexao_.queryInto(notas_, kSqlNotas,
                           {{QStringLiteral("DATAI"), dataNI_->date()},
                            {QStringLiteral("DATAF"), dataNF_->date()},
                            {QStringLiteral("STATUS"), QStringLiteral("E")}});
        // Items are emptied inside the same guarded call, so a new search never shows the items of
        // an earlier invoice.
        itensNota_.emptyDataSet();
    });
    if (!ok) return;
    gradeNotas_->semOrdem();
    if (notas_.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Nenhum registro Localizado"));
        return;
    }
    gradeNotas_->irPara(0);
    // The items follow the current invoice (also when the first row was already current).
    const db::Value cod = notas_.value(0, QStringLiteral("N_COD_NOTA"));
    ui::protegido(this, [&] { conexao_.queryInto(itensNota_, kSqlItensNota, {{QStringLiteral("COD"), cod}}); });
}

void TForm_GeraCodigoEAN::EscolherItemNota() {
    const int linha = gradeItens_->linhaAtual();
    if (linha < 0 || linha >= itensNota_.recordCount()) return;
    const QString codigo = texto(itensNota_, linha, QStringLiteral("I_CODBARRA")).trimmed();
    // A row without a code is skipped silently.
    if (codigo.isEmpty()) return;
    bool achou = false;
    if (!ui::protegido(this, [&] { achou = buscarEstoque(codigo); })) return;
    if (!achou) {
        ui::messages().info(this, QStringLiteral("Codigo ainda não foi vinculado com estoque!"));
        return;
    }
    // Stock is looked up before the prompt, so an unlinked code stops the command before any
    // quantity is asked.
    const auto n = perguntarQuantidade(quantidadeInteira(itensNota_.value(linha, QStringLiteral("I_QTDE"))));
    if (!n) return;
    // eanUsaCodBarras makes the EAN choice print the stock row's store code.
    adicionar(repetir(registroDe(estoque_, 0, false, true), *n));
}

void TForm_GeraCodigoEAN::receberDav(const db::RecordSet& itens) {
    QList<RegistroEtiqueta> novos;
    for (int i = 0; i < itens.recordCount(); ++i) {
        // The fraction is dropped, so 2.5 units give 2 labels and anything below 1 gives none. All
        // items are appended in one save.
        const int n = static_cast<int>(itens.value(i, QStringLiteral("QUANTIDADE")).toDecimal(4).toDouble());
        novos.append(repetir(registroDe(itens, i), n));
    }
    adicionar(novos);
}

// ----------------------------------------------------------------------------------------------------------------
// Printing

ConfigEtiquetadora TForm_GeraCodigoEAN::configAtual() const {
    ConfigEtiquetadora c;
    const int linha = config_.currentRow();
    // Without a current settings row the defaults stand: ZPL II at 203 dpi with no advance.
    if (linha >= 0) {
        c.linguagem = print::linguagemDoModelo(config_.value(linha, QStringLiteral("MODELO_IMP")).toString());
        c.dpi = print::dpiDoTexto(config_.value(linha, QStringLiteral("DPI_IMP")).toString());
        // An unreadable or negative advance becomes 0, and copies below 1 or unreadable become 1.
        c.avanco = std::max(inteiro(config_.value(linha, QStringLiteral("AVANCO_ETQ")).toString()).value_or(0), 0);
    }
    c.copias = std::max(inteiro(eCopias_->text()).value_or(1), 1);
    c.limparMemoria = cbLimpar_->isChecked();
    return c;
}

QString TForm_GeraCodigoEAN::portaAtual() const {
    const int linha = config_.currentRow();
    // With no current row the port is an empty string.
    return linha < 0 ? QString() : config_.value(linha, QStringLiteral("LOCAL_IMP_REDE")).toString().trimmed();
}

void TForm_GeraCodigoEAN::ImprimirTermica(ModeloEtiqueta modelo) {
    if (modelo == ModeloEtiqueta::TresColunas) return;
    // Only text the integer conversion rejects stops here; zero or a negative number passes, and
    // configAtual raises it to 1.
    if (!inteiro(eCopias_->text())) {
        ui::messages().error(this, erroConversao(eCopias_->text()));
        return;
    }
    // The whole job is built first and goes out as one raw job: a failing port ends the run with its reason and
    // holds nothing, so the next print starts clean.
    const QByteArray trabalho = montarTrabalho(lista_.registros(), modelo, configAtual());
    // An empty list gives an empty job, so nothing is sent and no message is shown.
    if (trabalho.isEmpty()) return;
    QString erro;
    if (!print::enviarRaw(trabalho, portaAtual(), QStringLiteral("Etiquetas"), &erro))
        ui::messages().error(this, erro);
}

void TForm_GeraCodigoEAN::GerarTexto() {
    const QList<RegistroEtiqueta> registros = lista_.registros();
    if (registros.isEmpty()) return;
    if (!cbJato_->isChecked()) {
        int colunas = 1;
        // The last checked button wins; with none checked, one column is used.
        for (int i = 0; i < 3; ++i)
            if (rbColunas_[i]->isChecked()) colunas = i + 1;
        print::ImpressoraTexto impressora(configMatricial(colunas));
        impressora.definirTitulo(QStringLiteral("Etiquetas"));
        impressora.definirModo(print::ImpressoraTexto::Modo::Direta);
        preencherMatricial(impressora.documento(), registros, colunas);
        impressora.concluir(this);
        return;
    }
    print::ImpressoraTexto impressora(configFolha());
    impressora.definirTitulo(QStringLiteral("Etiquetas em Folha Solta"));
    // The hook renames the active modal window, if there is one, to the preview title.
    impressora.aoAbrirPrevia = [] {
        if (QWidget* previa = QApplication::activeModalWidget())
            previa->setWindowTitle(QStringLiteral("Visualização da Etiqueta"));
    };
    preencherFolha(impressora.documento(), registros);
    impressora.concluir(this);
}

void TForm_GeraCodigoEAN::Ean14() {
    const QList<RegistroEtiqueta> registros = lista_.registros();
    if (registros.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Nenhum registro foi encontrado"));
        return;
    }
    registrarPaginaEtiquetas();
    // The report reads the list's record set directly; registros was used only to test for an
    // empty list.
    print::gerarRelatorio(kRelatorioEtiquetas, lista_.dados(), {}, print::Output::Preview, this);
}

void TForm_GeraCodigoEAN::ImportaDav() {
    // Opens the order screen with the Etiquetas requester; the receiver set in the constructor
    // adds the items it sends.
    orders::TForm_Cupom_Orc::abrir(orders::Solicitante::Etiquetas, this);
}

// ----------------------------------------------------------------------------------------------------------------
// Settings

void TForm_GeraCodigoEAN::AbrirConfiguracao() {
    const auto senha = ui::messages().input(this, QStringLiteral("Configura Etiqueta"),
                                            QStringLiteral("Entre com a senha!"), QString(), true);
    if (!senha) return;
    const QString codigo = settings::read(kSenhaEtiqueta).trimmed();
    // Surrounding spaces are ignored on both sides, and while no password is stored every input is
    // refused.
    if (codigo.isEmpty() || senha->trimmed() != codigo) {
        ui::messages().info(this, QStringLiteral("Senha incorreta!"));
        return;
    }
    painelParametros_->show();
    // Index 3 is the Parametros tab.
    abas_->setCurrentIndex(3);
}

void TForm_GeraCodigoEAN::abrirConfiguracoes() {
    // A failed load leaves the port list and the panel as they were.
    if (!ui::protegido(this, [&] { conexao_.queryInto(config_, kSqlConfig); })) return;
    // The guard stays up while the port combo is refilled, so its handlers write nothing.
    carregandoConfig_ = true;
    cbPorta_->clear();
    cbPorta_->addItems(print::impressorasDisponiveis());
    cbPorta_->addItem(QStringLiteral("Digite a porta"));
    carregandoConfig_ = false;
    posicionarModelo(modeloIni_);
}

void TForm_GeraCodigoEAN::posicionarModelo(const QString& modelo) {
    // Looks the row up by trimmed model name. With no match, the first row is taken only when none
    // is current, so an earlier choice survives an unknown name.
    const int linha = config_.locate(QStringLiteral("MODELO_IMP"), db::Value(modelo.trimmed()));
    if (linha >= 0) config_.setCurrentRow(linha);
    else if (!config_.isEmpty() && config_.currentRow() < 0) config_.setCurrentRow(0);
    mostrarConfiguracao();
}

void TForm_GeraCodigoEAN::mostrarConfiguracao() {
    const int linha = config_.currentRow();
    if (linha < 0) return;
    carregandoConfig_ = true;
    const auto valor = [&](const QString& c) { return config_.value(linha, c).toString().trimmed(); };
    cbModelo_->setCurrentText(valor(QStringLiteral("MODELO_IMP")));
    const QString porta = valor(QStringLiteral("LOCAL_IMP_REDE"));
    // A stored port missing from the printer list is inserted at the top so the combo can show it.
    if (cbPorta_->findText(porta) < 0) cbPorta_->insertItem(0, porta);
    cbPorta_->setCurrentText(porta);
    cbDpi_->setCurrentText(valor(QStringLiteral("DPI_IMP")));
    eTemperatura_->setText(valor(QStringLiteral("TEMP_IMP")));
    eAvanco_->setText(valor(QStringLiteral("AVANCO_ETQ")));
    // margens_ pairs with kColunasConfig from index 5, which is TEXT_MARGEM_ESQUERDA.
    for (int i = 0; i < margens_.size(); ++i) margens_[i]->setText(valor(kColunasConfig.at(5 + i)));
    carregandoConfig_ = false;
}

void TForm_GeraCodigoEAN::gravarConfiguracao(const QString& campo, const QString& valor) {
    const int linha = config_.currentRow();
    // Only listed column names reach the statement text; an unknown name or no current row writes
    // nothing.
    if (linha < 0 || !kColunasConfig.contains(campo)) return;
    const db::Value chave = config_.value(linha, QStringLiteral("COD_IEAN"));
    const bool ok = ui::protegido(this, [&] {
        conexao_.execute(QStringLiteral("update CODIGO_IEAN set %1 = :VALOR where COD_IEAN = :COD").arg(campo),
                         {{QStringLiteral("VALOR"), valor}, {QStringLiteral("COD"), chave}});
    });
    if (ok) {
        // The cached row changes only after the database accepted the update. The panel is
        // refilled either way, so a failed write shows the stored value again.
        config_.setValue(linha, campo, valor);
        config_.mergeChanges();
    }
    mostrarConfiguracao();
}

}  // namespace orvia::labels
