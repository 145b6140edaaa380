/*
 * Runs the service-order dialog across six tabs: entering an order's header and lines, loading an
 * order's lines for payment, moving orders between open and quote, excluding orders, and listing
 * paid and excluded orders. Every input and button is created through novoCampo/novoBotao and kept
 * in campos_/botoes_ by object name. Key and double-click handling for the fields goes through
 * eventFilter, where Enter either moves focus or runs a search. ordens_ holds the last search
 * result, and mostrarOrdem copies one of its rows into the header fields, sets atual_ and reloads
 * the lines and total. Line commands need atual_.codigo above zero, so an order must be saved or
 * loaded first. Database work goes through os_ and conexao_, wrapped in ui::protegido.
 */
#include "TForm_LServicos.h"

#include "clients/ClientRegister.h"
#include "clients/ClientSearchForm.h"
#include "core/Clock.h"
#include "core/Formats.h"
#include "db/Connection.h"
#include "db/DataModule.h"
#include "print/PageReport.h"
#include "services/Grade.h"
#include "services/Pesquisas.h"
#include "services/RelatoriosServicos.h"
#include "ui/CalculadoraMesa.h"
#include "ui/Fields.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvia::services {

namespace {

// Shared "not found" message for searches that return no rows or get an unreadable order number.
const QString kNenhum = QStringLiteral("Nenhum registro foi encontrado");
// Lines of one order, keyed by COD_PROPRIETARIO and ordered by COD_SERVICO. The launch grid, the
// payment grid and the open-order detail grid all use it, so they list lines in the same order.
const QString kLinhasOrdem = QStringLiteral("select * from V_SERVICO_DESCRICAO_A1 where COD_PROPRIETARIO = :C order by COD_SERVICO");

// Converts UTF-8 literals, so accented labels such as "Mecânico" keep their characters.
QString s(const char* t) { return QString::fromUtf8(t); }

// Amounts are typed with the decimal comma; a typed "." becomes ",".
void campoValor(QLineEdit* campo) {
    // Accepts up to 14 integer digits, then optionally one separator (point or comma) with up to 4
    // decimals. Example: "1234,5" passes, "1,23456" is refused.
    campo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,14}([.,]\\d{0,4})?$")), campo));
    campo->setAlignment(Qt::AlignRight);
    // textEdited fires only on user edits, not on setText, so the rewrite below does not trigger
    // itself again.
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& texto) {
        const QString trocado = fmt::amountKeyText(texto);
        if (trocado == texto) return;
        // setText puts the cursor at the end, so the old position is restored to keep typing where
        // it was.
        const int pos = campo->cursorPosition();
        campo->setText(trocado);
        campo->setCursorPosition(pos);
    });
}

// A blank field counts as zero with two decimals. Text that fmt::parseDecimal rejects throws
// db::DbError, which leaves the calling lambda before anything is written.
Decimal decimalDe(const QLineEdit* campo) {
    const QString t = campo->text().trimmed();
    if (t.isEmpty()) return Decimal(0, 2);
    const std::optional<Decimal> d = fmt::parseDecimal(t);
    if (!d) throw db::DbError(s("Valor inválido: %1").arg(t));
    return *d;
}

// Column set for grids of whole orders: open, in quote, paid, exclusion.
void colunasOrdem(Grade* g) {
    g->colunas({{QStringLiteral("COD_PROPRIETARIO"), s("NºOrdem")},
                {QStringLiteral("N_CUPOM"), s("Documento")},
                {QStringLiteral("NOME_PROPRIETARIO"), s("Nome Cliente")},
                {QStringLiteral("CPF_CNPJ_PRO"), s("CPF/CNPJ")},
                {QStringLiteral("PLACA"), s("Placa")},
                {QStringLiteral("MODELO"), s("Modelo")},
                {QStringLiteral("DATA_ENTRADA"), s("Data Entrada")}});
}

// Column set for grids of order lines, with unit value and subtotal shown as money.
void colunasLinha(Grade* g) {
    g->colunas({{QStringLiteral("COD_SERV_ESTOQUE"), s("Codigo")},
                {QStringLiteral("DESCRICAO_SER"), s("Descrição do Serviço")},
                {QStringLiteral("QUANTIDADE"), s("Qtde")},
                {QStringLiteral("VAL_UNIT"), s("Val Unit")},
                {QStringLiteral("VALOR_SER"), s("Sub Total(R$)")},
                {QStringLiteral("MECANICO"), s("Mecânico")}});
    g->dinheiro(QStringLiteral("VAL_UNIT"));
    g->dinheiro(QStringLiteral("VALOR_SER"));
}

}  // namespace

// A function-local static, so every instance shares one Aberturas, built on first use.
// PesquisaEstoque calls its pesquisaEstoque only when it is set.
TForm_LServicos::Aberturas& TForm_LServicos::aberturas() {
    static Aberturas a;
    return a;
}

// Opens through ScreenHost under nomeTela(), on the data module's connection and the current
// session.
void TForm_LServicos::abrir(QWidget* parent) {
    ui::ScreenHost::instance().open(
        nomeTela(), [parent]() -> QDialog* { return new TForm_LServicos(db::TDM::instance().conexao(), ui::Session::atual(), parent); },
        s("Erro ao Exibir Serviços!!"));
}

// Every field made here is registered in campos_ under its object name and filtered by this
// dialog. That is how eventFilter finds it by name and how lookups such as campos_[...] reach it.
// A tamanho of zero or less leaves Qt's default maximum length.
QLineEdit* TForm_LServicos::novoCampo(const QString& nome, int tamanho) {
    auto* e = new QLineEdit(this);
    e->setObjectName(nome);
    if (tamanho > 0) e->setMaxLength(tamanho);
    e->installEventFilter(this);
    campos_.insert(nome, e);
    return e;
}

// Buttons are found later only through botoes_ by name, so a name must be created here before any
// connect or setEnabled uses it.
QPushButton* TForm_LServicos::novoBotao(const QString& nome, const QString& texto) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nome);
    b->setAutoDefault(false);  // Enter belongs to the fields
    botoes_.insert(nome, b);
    return b;
}

// vendedor_ starts as the logged-in user's name, trimmed. Inserir may swap it for a salesperson
// picked in the search.
TForm_LServicos::TForm_LServicos(db::Connection& conexao, const ui::Session& sessao, QWidget* parent)
    : QDialog(parent), conexao_(conexao), sessao_(sessao), vendedor_(sessao.usuario.trimmed()), os_(conexao) {
    setObjectName(nomeTela());
    setWindowTitle(s("Controle de Serviços"));
    // Registered on every construction. The report header states that registering twice is
    // harmless.
    registrarRelatorios();

    // Tabs are added in the order of the Pagina values, because setCurrentIndex and mostrarPagina
    // pass those values as tab indexes.
    paginas_ = new QTabWidget(this);
    paginas_->setObjectName(QStringLiteral("Paginas"));
    paginas_->addTab(montarLancamento(), s("Lançamento de Serviços"));
    paginas_->addTab(montarBaixa(), s("Baixa/Pagamentos"));
    paginas_->addTab(montarOrcamento(), s("Ordem p/ Orçamento"));
    paginas_->addTab(montarExclusao(), s("Exclui OS/Orçamento"));
    paginas_->addTab(montarPagos(), s("Serviços Pagos"));
    paginas_->addTab(montarExcluidos(), s("Serviços Excluidos"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paginas_);
    resize(1000, 680);

    // Opening: nothing to save or cancel yet, today's entry date and time, the line commands ready.
    for (const char* b : {"SpSalvar", "SpSalvarLinha", "SpCancelar", "SpCancelarLinha"}) botoes_[s(b)]->setEnabled(false);
    limparCabecalho();
    // habilitarLinhas does not touch SpSalvarLinha or SpCancelarLinha. Those two stay disabled
    // both from the loop above and from the next two lines.
    habilitarLinhas(true);
    botoes_[QStringLiteral("SpSalvarLinha")]->setEnabled(false);
    botoes_[QStringLiteral("SpCancelarLinha")]->setEnabled(false);
    // lbTotal_ already exists here because montarLancamento created it in the addTab calls above.
    lbTotal_->setText(fmt::formatMoney(Decimal(0, 2)));
    paginas_->setCurrentIndex(Lancamento);
}

TForm_LServicos::~TForm_LServicos() = default;

// Builds the launch page from top to bottom: header grid, header buttons, line-entry grid, line
// buttons, search bar with the total label, and the lines grid, which takes the spare height.
QWidget* TForm_LServicos::montarLancamento() {
    auto* pagina = new QWidget(this);
    auto* g = new QGridLayout;
    auto rotulo = [&](const char* t, int l, int c) { g->addWidget(new QLabel(s(t), pagina), l, c); };

    lbOs_ = new QLabel(pagina);
    lbOs_->setObjectName(QStringLiteral("LbOS"));
    rotulo("Nº OS", 0, 0);
    g->addWidget(lbOs_, 0, 1);
    auto* cpf = novoCampo(QStringLiteral("E_CPF_CNPJ"), 18);
    auto* nome = novoCampo(QStringLiteral("E_Nome"), 50);
    ui::forcarMaiusculas(nome);
    auto* placa = novoCampo(QStringLiteral("E_Placa"), 8);
    // Plate characters are limited to padraoPlaca() while typing. ChecarPlaca and Salvar then
    // normalise the text with normalizarPlaca.
    placa->setValidator(new QRegularExpressionValidator(QRegularExpression(padraoPlaca()), placa));
    ui::forcarMaiusculas(placa);
    auto* marca = novoCampo(QStringLiteral("E_Marca"), 20);
    ui::forcarMaiusculas(marca);
    auto* ano = novoCampo(QStringLiteral("E_Ano"), 6);
    auto* modelo = novoCampo(QStringLiteral("E_Modelo"), 20);
    ui::forcarMaiusculas(modelo);
    auto* cor = novoCampo(QStringLiteral("E_Cor"), 20);
    ui::forcarMaiusculas(cor);
    auto* km = novoCampo(QStringLiteral("E_KM"), 20);
    auto* dataE = novoCampo(QStringLiteral("E_Data_Entrada"), 10);
    auto* horaE = novoCampo(QStringLiteral("E_Hora_Entrada"), 8);
    auto* dataT = novoCampo(QStringLiteral("E_Data_Termino"), 10);
    auto* horaT = novoCampo(QStringLiteral("E_Hora_Termino"), 8);
    auto* obs = novoCampo(QStringLiteral("E_Obs"), 200);
    rotulo("CPF/CNPJ:", 1, 0); g->addWidget(cpf, 1, 1);
    rotulo("Nome Cliente:", 1, 2); g->addWidget(nome, 1, 3, 1, 3);
    rotulo("Placa :", 2, 0); g->addWidget(placa, 2, 1);
    rotulo("Marca ", 2, 2); g->addWidget(marca, 2, 3);
    rotulo("Ano ", 2, 4); g->addWidget(ano, 2, 5);
    rotulo("Modelo", 3, 0); g->addWidget(modelo, 3, 1);
    rotulo("Cor:", 3, 2); g->addWidget(cor, 3, 3);
    rotulo("KM", 3, 4); g->addWidget(km, 3, 5);
    rotulo("Data Entrada:", 4, 0); g->addWidget(dataE, 4, 1);
    rotulo("Hora Entrada:", 4, 2); g->addWidget(horaE, 4, 3);
    rotulo("Data Prevista para Término:", 5, 0); g->addWidget(dataT, 5, 1);
    rotulo("Hora Prevista para Término:", 5, 2); g->addWidget(horaT, 5, 3);
    rotulo("Obs:", 6, 0); g->addWidget(obs, 6, 1, 1, 5);

    auto* cab = new QHBoxLayout;
    // Each pair is an object name and a caption. The name is the key that the connects below use
    // to find the button.
    for (auto [n, t] : {std::pair{"SpInserir", "Inserir F1"}, {"SpSalvar", "Salvar F2"}, {"SpAlterar", "Alterar"},
                        {"SpCancelar", "Cancelar"}, {"SpOrdemAnterior", "<"}, {"SpOrdemSeguinte", ">"},
                        {"SpPesqCliente", "Pesquisa Cliente"}, {"SpCadCliente", "Cadastro Clientes"}})
        cab->addWidget(novoBotao(s(n), s(t)));
    connect(botoes_[QStringLiteral("SpInserir")], &QPushButton::clicked, this, &TForm_LServicos::Inserir);
    connect(botoes_[QStringLiteral("SpSalvar")], &QPushButton::clicked, this, &TForm_LServicos::Salvar);
    connect(botoes_[QStringLiteral("SpAlterar")], &QPushButton::clicked, this, &TForm_LServicos::Alterar);
    connect(botoes_[QStringLiteral("SpCancelar")], &QPushButton::clicked, this, &TForm_LServicos::Cancelar);
    connect(botoes_[QStringLiteral("SpOrdemAnterior")], &QPushButton::clicked, this, &TForm_LServicos::OrdemAnterior);
    connect(botoes_[QStringLiteral("SpOrdemSeguinte")], &QPushButton::clicked, this, &TForm_LServicos::OrdemSeguinte);
    connect(botoes_[QStringLiteral("SpPesqCliente")], &QPushButton::clicked, this, &TForm_LServicos::PesquisarCliente);
    connect(botoes_[QStringLiteral("SpCadCliente")], &QPushButton::clicked, this, &TForm_LServicos::CadastroCliente);

    // The line being entered.
    auto* gl = new QGridLayout;
    auto* descricao = novoCampo(QStringLiteral("E_Descricao"), 50);
    ui::forcarMaiusculas(descricao);
    auto* valor = novoCampo(QStringLiteral("E_Valor"), 20);
    campoValor(valor);
    auto* mecanico = novoCampo(QStringLiteral("E_Mecanico"), 20);
    auto* quant = novoCampo(QStringLiteral("E_Quant"), 12);
    campoValor(quant);
    auto* unit = novoCampo(QStringLiteral("E_Val_Unit"), 20);
    campoValor(unit);
    auto* aliq = novoCampo(QStringLiteral("E_Aliquota"), 10);
    // These hidden fields carry the stock item's codes, location and cost from receberItem into
    // SalvarLinha. They are disabled as well as invisible, but their text still reads normally.
    for (const char* oculto : {"E_COD_ESTOQUE", "E_Codigo", "E_CODFABLICA", "E_Localizacao", "E_Custo"}) {
        QLineEdit* e = novoCampo(s(oculto));
        e->setVisible(false);
        e->setEnabled(false);
    }
    gl->addWidget(new QLabel(s("Descrição do Serviço::"), pagina), 0, 0);
    gl->addWidget(descricao, 0, 1, 1, 3);
    gl->addWidget(new QLabel(s("Qtde"), pagina), 0, 4);
    gl->addWidget(quant, 0, 5);
    gl->addWidget(new QLabel(s("Val Unit"), pagina), 1, 0);
    gl->addWidget(unit, 1, 1);
    gl->addWidget(new QLabel(s("Valor"), pagina), 1, 2);
    gl->addWidget(valor, 1, 3);
    gl->addWidget(new QLabel(s("Aliq. ISS"), pagina), 1, 4);
    gl->addWidget(aliq, 1, 5);
    gl->addWidget(new QLabel(s("Mecânico:"), pagina), 2, 0);
    gl->addWidget(mecanico, 2, 1);

    auto* bl = new QHBoxLayout;
    for (auto [n, t] : {std::pair{"SpInserirLinha", "Inserir F3"}, {"SpSalvarLinha", "Salvar F4"},
                        {"SpAlterarLinha", "Alterar"}, {"SpCancelarLinha", "Cancelar"}, {"SpExcluirLinha", "Excluir "},
                        {"SpPrimeiro", "|<"}, {"SpAnterior", "<"}, {"SpProximo", ">"}, {"SpUltimo", ">|"},
                        {"SpEstoque", "E F5"}, {"SpMecanico", "Mecânico"}, {"SpImprimir", "Imprimir"},
                        {"SpVisualizar", "Visualizar Registros"}, {"SpCalculadora", "Calculadora"}, {"SpSair", "Sair"}})
        bl->addWidget(novoBotao(s(n), s(t)));
    connect(botoes_[QStringLiteral("SpInserirLinha")], &QPushButton::clicked, this, &TForm_LServicos::InserirLinha);
    connect(botoes_[QStringLiteral("SpSalvarLinha")], &QPushButton::clicked, this, &TForm_LServicos::SalvarLinha);
    connect(botoes_[QStringLiteral("SpAlterarLinha")], &QPushButton::clicked, this, &TForm_LServicos::AlterarLinha);
    connect(botoes_[QStringLiteral("SpCancelarLinha")], &QPushButton::clicked, this, &TForm_LServicos::CancelarLinha);
    connect(botoes_[QStringLiteral("SpExcluirLinha")], &QPushButton::clicked, this, &TForm_LServicos::ExcluirLinha);
    connect(botoes_[QStringLiteral("SpEstoque")], &QPushButton::clicked, this, &TForm_LServicos::PesquisaEstoque);
    connect(botoes_[QStringLiteral("SpMecanico")], &QPushButton::clicked, this, &TForm_LServicos::PesquisaMecanico);
    connect(botoes_[QStringLiteral("SpImprimir")], &QPushButton::clicked, this, &TForm_LServicos::Imprimir);
    connect(botoes_[QStringLiteral("SpVisualizar")], &QPushButton::clicked, this, &TForm_LServicos::VisualizarRegistros);
    connect(botoes_[QStringLiteral("SpCalculadora")], &QPushButton::clicked, this, &TForm_LServicos::Calculadora);
    connect(botoes_[QStringLiteral("SpSair")], &QPushButton::clicked, this, &QDialog::reject);

    // The grid displays linhas_ through the pointer, so each re-query of linhas_ in lerLinhas is
    // what it shows.
    gradeLinhas_ = new Grade(&linhas_, pagina);
    gradeLinhas_->setObjectName(QStringLiteral("GradeLinhas"));
    colunasLinha(gradeLinhas_);
    // Captureless lambdas convert to the function pointer destino. With n rows and current row a:
    // SpProximo at a=4, n=5 gives qMin(4,5)=4 and stays on the last row. The n==0 return means n-1
    // is never -1.
    auto mover = [this](int (*destino)(int atual, int n)) {
        return [this, destino] {
            const int n = linhas_.recordCount();
            if (n == 0) return;
            gradeLinhas_->irPara(destino(gradeLinhas_->linhaAtual(), n));
        };
    };
    connect(botoes_[QStringLiteral("SpPrimeiro")], &QPushButton::clicked, this, mover([](int, int) { return 0; }));
    connect(botoes_[QStringLiteral("SpAnterior")], &QPushButton::clicked, this, mover([](int a, int) { return qMax(0, a - 1); }));
    connect(botoes_[QStringLiteral("SpProximo")], &QPushButton::clicked, this, mover([](int a, int n) { return qMin(n - 1, a + 1); }));
    connect(botoes_[QStringLiteral("SpUltimo")], &QPushButton::clicked, this, mover([](int, int n) { return n - 1; }));

    auto* pesq = new QHBoxLayout;
    pesq->addWidget(new QLabel(s("Pesquisa  Placa:"), pagina));
    pesq->addWidget(novoCampo(QStringLiteral("E_PesqPlaca"), 8));
    pesq->addWidget(new QLabel(s("Nº OS"), pagina));
    pesq->addWidget(novoCampo(QStringLiteral("E_PesqOS"), 10));
    ui::forcarMaiusculas(campos_[QStringLiteral("E_PesqPlaca")]);
    pesq->addStretch();
    pesq->addWidget(new QLabel(s("Total do Serviço:"), pagina));
    lbTotal_ = new QLabel(pagina);
    lbTotal_->setObjectName(QStringLiteral("LbTotal"));
    pesq->addWidget(lbTotal_);

    auto* v = new QVBoxLayout(pagina);
    v->addLayout(g);
    v->addLayout(cab);
    v->addLayout(gl);
    v->addLayout(bl);
    v->addLayout(pesq);
    v->addWidget(gradeLinhas_, 1);
    return pagina;
}

// Enter in E_BaixaOS runs PesquisarOs(Baixa), which loads that order and fills baixa_ with its
// lines.
QWidget* TForm_LServicos::montarBaixa() {
    auto* pagina = new QWidget(this);
    auto* v = new QVBoxLayout(pagina);
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(s("Nº OS"), pagina));
    h->addWidget(novoCampo(QStringLiteral("E_BaixaOS"), 10));
    h->addStretch();
    v->addLayout(h);
    gradeBaixa_ = new Grade(&baixa_, pagina);
    gradeBaixa_->setObjectName(QStringLiteral("GradeBaixa"));
    colunasLinha(gradeBaixa_);
    v->addWidget(gradeBaixa_, 1);
    return pagina;
}

// Open orders and their lines sit above the orders in quote. GeraOrcamento reads the open grid's
// current row, while EstornoOrcamento and ImprimirOrcamento read the quote grid's current row.
QWidget* TForm_LServicos::montarOrcamento() {
    auto* pagina = new QWidget(this);
    auto* v = new QVBoxLayout(pagina);
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(s("Pesq CPF/CNPJ:"), pagina));
    h->addWidget(novoCampo(QStringLiteral("E_OrcCPF"), 18));
    h->addWidget(new QLabel(s("Pesq Placa:"), pagina));
    h->addWidget(novoCampo(QStringLiteral("E_OrcPlaca"), 8));
    ui::forcarMaiusculas(campos_[QStringLiteral("E_OrcPlaca")]);
    h->addWidget(new QLabel(s("Nº OS"), pagina));
    h->addWidget(novoCampo(QStringLiteral("E_OrcOS"), 10));
    v->addLayout(h);
    gradeAbertas_ = new Grade(&abertas_, pagina);
    gradeAbertas_->setObjectName(QStringLiteral("GradeAbertas"));
    colunasOrdem(gradeAbertas_);
    gradeLinhasAbertas_ = new Grade(&linhasAbertas_, pagina);
    gradeLinhasAbertas_->setObjectName(QStringLiteral("GradeLinhasAbertas"));
    colunasLinha(gradeLinhasAbertas_);
    gradeOrcamento_ = new Grade(&orcamento_, pagina);
    gradeOrcamento_->setObjectName(QStringLiteral("GradeOrcamento"));
    colunasOrdem(gradeOrcamento_);
    auto* b = new QHBoxLayout;
    for (auto [n, t] : {std::pair{"SpGeraOrcamento", "Gera Orçamento"}, {"SpEstorno", "Estorno de Orçamento"},
                        {"SpImprimirOrc", "Imprimir"}, {"SpVisualizarOrc", "Visualizar Registros"}})
        b->addWidget(novoBotao(s(n), s(t)));
    connect(botoes_[QStringLiteral("SpGeraOrcamento")], &QPushButton::clicked, this, &TForm_LServicos::GeraOrcamento);
    connect(botoes_[QStringLiteral("SpEstorno")], &QPushButton::clicked, this, &TForm_LServicos::EstornoOrcamento);
    connect(botoes_[QStringLiteral("SpImprimirOrc")], &QPushButton::clicked, this, &TForm_LServicos::ImprimirOrcamento);
    connect(botoes_[QStringLiteral("SpVisualizarOrc")], &QPushButton::clicked, this, &TForm_LServicos::VisualizarRegistros);
    // Choosing an open order makes it the current one and shows its lines.
    connect(gradeAbertas_, &Grade::linhaMudou, this, [this](int l) {
        // The bounds check drops signals for positions past the end, for example while the grid
        // empties.
        if (l < 0 || l >= abertas_.recordCount()) return;
        ui::protegido(this, [&] {
            conexao_.queryInto(linhasAbertas_, kLinhasOrdem,
                               {{QStringLiteral("C"), abertas_.value(l, QStringLiteral("COD_PROPRIETARIO"))}});
        });
    });
    // Fills the launch page's header fields and atual_ with the chosen order without switching
    // tabs, so line commands then act on it.
    connect(gradeAbertas_, &Grade::escolhido, this, [this] {
        const int l = gradeAbertas_->linhaAtual();
        if (l >= 0) mostrarOrdem(abertas_, l);
    });
    connect(gradeOrcamento_, &Grade::escolhido, this, [this] {
        const int l = gradeOrcamento_->linhaAtual();
        if (l >= 0) mostrarOrdem(orcamento_, l);
    });
    v->addWidget(new QLabel(s("Ordens em aberto"), pagina));
    v->addWidget(gradeAbertas_, 2);
    v->addWidget(gradeLinhasAbertas_, 1);
    v->addWidget(new QLabel(s("Ordens em orçamento"), pagina));
    v->addWidget(gradeOrcamento_, 2);
    v->addLayout(b);
    return pagina;
}

// E_ExcluiOS with Enter runs PesquisarOs(Exclusao) to look the order up. The button runs ExcluiOs,
// which reads the same field.
QWidget* TForm_LServicos::montarExclusao() {
    auto* pagina = new QWidget(this);
    auto* v = new QVBoxLayout(pagina);
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(s("Nº OS"), pagina));
    h->addWidget(novoCampo(QStringLiteral("E_ExcluiOS"), 10));
    h->addWidget(novoBotao(QStringLiteral("SpExcluiOS"), s("Exclui OS")));
    h->addStretch();
    connect(botoes_[QStringLiteral("SpExcluiOS")], &QPushButton::clicked, this, &TForm_LServicos::ExcluiOs);
    v->addLayout(h);
    gradeExclusao_ = new Grade(&exclusao_, pagina);
    gradeExclusao_->setObjectName(QStringLiteral("GradeExclusao"));
    colunasOrdem(gradeExclusao_);
    gradeExclusao_->colunas({{QStringLiteral("COD_PROPRIETARIO"), s("NºOrdem")},
                             {QStringLiteral("N_CUPOM"), s("Documento")},
                             {QStringLiteral("NOME_PROPRIETARIO"), s("Nome Cliente")},
                             {QStringLiteral("PLACA"), s("Placa")},
                             {QStringLiteral("STATUS"), s("Status")}});
    connect(gradeExclusao_, &Grade::escolhido, this, [this] {
        const int l = gradeExclusao_->linhaAtual();
        if (l >= 0) mostrarOrdem(exclusao_, l);
    });
    v->addWidget(gradeExclusao_, 1);
    return pagina;
}

// The print button passes false, so ImprimirPago takes a typed number first and the selected paid
// order otherwise. Enter in E_PagosPlaca prints by plate instead.
QWidget* TForm_LServicos::montarPagos() {
    auto* pagina = new QWidget(this);
    auto* v = new QVBoxLayout(pagina);
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(s("Nº OS"), pagina));
    h->addWidget(novoCampo(QStringLiteral("E_PagosOS"), 10));
    h->addWidget(new QLabel(s("Pesquisa  Placa:"), pagina));
    h->addWidget(novoCampo(QStringLiteral("E_PagosPlaca"), 8));
    ui::forcarMaiusculas(campos_[QStringLiteral("E_PagosPlaca")]);
    h->addWidget(novoBotao(QStringLiteral("SpVisualizarPagos"), s("Visualizar Serviços Pagos")));
    h->addWidget(novoBotao(QStringLiteral("SpImprimirPago"), s("Imprimir")));
    connect(botoes_[QStringLiteral("SpVisualizarPagos")], &QPushButton::clicked, this, &TForm_LServicos::VisualizarPagos);
    connect(botoes_[QStringLiteral("SpImprimirPago")], &QPushButton::clicked, this, [this] { ImprimirPago(false); });
    v->addLayout(h);
    gradePagos_ = new Grade(&pagos_, pagina);
    gradePagos_->setObjectName(QStringLiteral("GradePagos"));
    colunasOrdem(gradePagos_);
    gradeLinhasPagos_ = new Grade(&linhasPagos_, pagina);
    gradeLinhasPagos_->setObjectName(QStringLiteral("GradeLinhasPagos"));
    colunasLinha(gradeLinhasPagos_);
    connect(gradePagos_, &Grade::linhaMudou, this, [this](int l) {
        if (l < 0 || l >= pagos_.recordCount()) return;
        ui::protegido(this, [&] {
            // Paid orders read their lines from V_SERVICO_DESCRICAO_F1, not the A1 view used for
            // open ones.
            conexao_.queryInto(linhasPagos_,
                               QStringLiteral("select * from V_SERVICO_DESCRICAO_F1 where COD_PROPRIETARIO = :C order by COD_SERVICO"),
                               {{QStringLiteral("C"), pagos_.value(l, QStringLiteral("COD_PROPRIETARIO"))}});
        });
    });
    connect(gradePagos_, &Grade::escolhido, this, [this] {
        const int l = gradePagos_->linhaAtual();
        if (l >= 0) mostrarOrdem(pagos_, l);
    });
    v->addWidget(gradePagos_, 1);
    v->addWidget(gradeLinhasPagos_, 1);
    return pagina;
}

// Both dates start as today in dd/MM/yyyy. PesquisarExcluidosPeriodo parses them with lerData.
QWidget* TForm_LServicos::montarExcluidos() {
    auto* pagina = new QWidget(this);
    auto* v = new QVBoxLayout(pagina);
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(s("Nº OS"), pagina));
    h->addWidget(novoCampo(QStringLiteral("E_ExcluidosOS"), 10));
    h->addWidget(new QLabel(s("Data Inicial"), pagina));
    h->addWidget(novoCampo(QStringLiteral("E_ExcluidosDataI"), 10));
    h->addWidget(new QLabel(s("Data Final"), pagina));
    h->addWidget(novoCampo(QStringLiteral("E_ExcluidosDataF"), 10));
    h->addWidget(novoBotao(QStringLiteral("SpPesqExcluidos"), s("Pesquisar")));
    connect(botoes_[QStringLiteral("SpPesqExcluidos")], &QPushButton::clicked, this, &TForm_LServicos::PesquisarExcluidosPeriodo);
    v->addLayout(h);
    gradeExcluidos_ = new Grade(&excluidos_, pagina);
    gradeExcluidos_->setObjectName(QStringLiteral("GradeExcluidos"));
    v->addWidget(gradeExcluidos_, 1);
    // Holds the starting text for the period search fields.
    const QString hoje = clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    campos_[QStringLiteral("E_ExcluidosDataI")]->setText(hoje);
    campos_[QStringLiteral("E_ExcluidosDataF")]->setText(hoje);
    return pagina;
}

// ---- header --------------------------------------------------------------------------------------------------

CabecalhoOrdem TForm_LServicos::cabecalho() const {
    // The braces initialise CabecalhoOrdem in member order, so this field order must match that
    // struct.
    auto t = [this](const char* n) { return campos_.value(s(n))->text(); };
    return {t("E_CPF_CNPJ"), t("E_Nome"), t("E_Placa"), t("E_Marca"), t("E_Modelo"), t("E_Ano"), t("E_Cor"),
            t("E_KM"), t("E_Data_Entrada"), t("E_Hora_Entrada"), t("E_Data_Termino"), t("E_Hora_Termino"), t("E_Obs")};
}

// Starts from E_CPF_CNPJ, so any CampoOrdem value not listed focuses the CPF/CNPJ field.
void TForm_LServicos::focar(CampoOrdem c) {
    const char* nome = "E_CPF_CNPJ";
    switch (c) {
    case CampoOrdem::CpfCnpj: nome = "E_CPF_CNPJ"; break;
    case CampoOrdem::Nome: nome = "E_Nome"; break;
    case CampoOrdem::Placa: nome = "E_Placa"; break;
    case CampoOrdem::Marca: nome = "E_Marca"; break;
    case CampoOrdem::Modelo: nome = "E_Modelo"; break;
    case CampoOrdem::DataEntrada: nome = "E_Data_Entrada"; break;
    case CampoOrdem::HoraEntrada: nome = "E_Hora_Entrada"; break;
    case CampoOrdem::Cor: nome = "E_Cor"; break;
    }
    // Switches to the launch tab first, because a check can fail while another tab is showing.
    paginas_->setCurrentIndex(Lancamento);
    campos_.value(s(nome))->setFocus();
}

// After clearing, the entry and due dates become today and the entry time becomes now as HH:mm.
// E_Hora_Termino and the client fields stay blank.
void TForm_LServicos::limparCabecalho() {
    for (const char* n : {"E_CPF_CNPJ", "E_Nome", "E_Placa", "E_Marca", "E_Ano", "E_Modelo", "E_Cor", "E_KM",
                          "E_Data_Termino", "E_Hora_Termino", "E_Obs"})
        campos_[s(n)]->clear();
    campos_[QStringLiteral("E_Data_Entrada")]->setText(mostrarData(clock::today()));
    campos_[QStringLiteral("E_Data_Termino")]->setText(mostrarData(clock::today()));
    campos_[QStringLiteral("E_Hora_Entrada")]->setText(clock::now().time().toString(QStringLiteral("HH:mm")));
}

// Quantity goes back to "1" and the hidden cost to "0", so decimalDe reads them as numbers when
// the next line is saved.
void TForm_LServicos::limparLinha() {
    for (const char* n : {"E_Descricao", "E_Valor", "E_Mecanico", "E_Val_Unit", "E_Aliquota", "E_COD_ESTOQUE",
                          "E_Codigo", "E_CODFABLICA", "E_Localizacao"})
        campos_[s(n)]->clear();
    campos_[QStringLiteral("E_Quant")]->setText(QStringLiteral("1"));
    campos_[QStringLiteral("E_Custo")]->setText(QStringLiteral("0"));
}

// Covers insert, alter, delete and the four navigation buttons. SpSalvarLinha and SpCancelarLinha
// are set separately by the callers.
void TForm_LServicos::habilitarLinhas(bool sim) {
    for (const char* n : {"SpInserirLinha", "SpAlterarLinha", "SpExcluirLinha", "SpPrimeiro", "SpAnterior",
                          "SpProximo", "SpUltimo"})
        botoes_[s(n)]->setEnabled(sim);
}

// Rows outside the record set are ignored. Text columns are trimmed and the two dates go through
// mostrarData. atual_ is rebuilt from the row's code, document, CPF/CNPJ and name. Lines and total
// reload in one protegido block, so if the lines query throws, the total is not refreshed either.
void TForm_LServicos::mostrarOrdem(const db::RecordSet& rs, int l) {
    if (l < 0 || l >= rs.recordCount()) return;
    auto v = [&](const char* c) { return rs.value(l, s(c)); };
    auto t = [&](const char* c) { return v(c).toString().trimmed(); };
    campos_[QStringLiteral("E_CPF_CNPJ")]->setText(t("CPF_CNPJ_PRO"));
    campos_[QStringLiteral("E_Nome")]->setText(t("NOME_PROPRIETARIO"));
    campos_[QStringLiteral("E_Placa")]->setText(t("PLACA"));
    campos_[QStringLiteral("E_Marca")]->setText(t("MARCA"));
    campos_[QStringLiteral("E_Ano")]->setText(t("ANO"));
    campos_[QStringLiteral("E_Modelo")]->setText(t("MODELO"));
    campos_[QStringLiteral("E_Data_Entrada")]->setText(mostrarData(v("DATA_ENTRADA").toDate()));
    campos_[QStringLiteral("E_Hora_Entrada")]->setText(t("HORA_ENTRADA"));
    campos_[QStringLiteral("E_Data_Termino")]->setText(mostrarData(v("DATA_TERMINO").toDate()));
    campos_[QStringLiteral("E_Hora_Termino")]->setText(t("HORA_TERMINO"));
    campos_[QStringLiteral("E_Cor")]->setText(t("COR"));
    campos_[QStringLiteral("E_KM")]->setText(t("KM"));
    campos_[QStringLiteral("E_Obs")]->setText(t("OBS_SERVICO"));
    atual_ = {v("COD_PROPRIETARIO").toInt(), t("N_CUPOM"), t("CPF_CNPJ_PRO"), t("NOME_PROPRIETARIO")};
    lbOs_->setText(QString::number(atual_.codigo));
    ui::protegido(this, [&] {
        lerLinhas();
        lerTotal();
    });
}

// Replaces ordens_ and puts its cursor on the first row, so OrdemAnterior/OrdemSeguinte start
// there. An empty result leaves the fields and atual_ as they were.
void TForm_LServicos::carregarOrdens(const QString& sql, const db::Params& params) {
    conexao_.queryInto(ordens_, sql, params);
    if (ordens_.recordCount() > 0) {
        ordens_.first();
        mostrarOrdem(ordens_, 0);
    }
}

void TForm_LServicos::lerLinhas() {
    conexao_.queryInto(linhas_, kLinhasOrdem, {{QStringLiteral("C"), atual_.codigo}});
    // The fresh data is shown unsorted.
    gradeLinhas_->semOrdem();
}

void TForm_LServicos::lerTotal() {
    // With no current order (code 0), the total shows zero without a query.
    lbTotal_->setText(fmt::formatMoney(atual_.codigo > 0 ? os_.total(atual_.codigo) : Decimal(0, 2)));
}

// Answering yes keeps vendedor_. Answering no opens the salesperson search. A blank or missing
// pick keeps the previous vendedor_. In both cases the header and line fields are reset, and only
// Salvar and Cancelar are left enabled among the header commands.
void TForm_LServicos::Inserir() {
    mostrarPagina(Lancamento);
    if (ui::messages().question(this, QStringLiteral("Confirma o Vendedor: ") + vendedor_)) {
        campos_[QStringLiteral("E_CPF_CNPJ")]->setFocus();
    } else {
        // The salesperson chosen is who this order and every later one are written for; the logged-in user stays.
        const auto v = pesquisarVendedor(Solicitante::OrdemServico, s("Erro ao tentar exibir Pesquisa Vendedor!!"), this);
        if (v && !v->USUARIO.trimmed().isEmpty()) vendedor_ = v->USUARIO.trimmed();
    }
    limparCabecalho();
    limparLinha();
    botoes_[QStringLiteral("SpSalvar")]->setEnabled(true);
    botoes_[QStringLiteral("SpCancelar")]->setEnabled(true);
    for (const char* n : {"SpInserir", "SpAlterar", "SpSalvarLinha", "SpCancelarLinha"}) botoes_[s(n)]->setEnabled(false);
    campos_[QStringLiteral("E_CPF_CNPJ")]->setFocus();
}

// Runs on Enter in E_CPF_CNPJ. When PESQUISA_CLIENTES returns no row, the name is cleared. Focus
// moves to the plate even when the query fails, because setFocus is outside the protected block.
void TForm_LServicos::BuscarCliente() {
    ui::protegido(this, [&] {
        const db::Row r = conexao_.queryRow(QStringLiteral("SELECT * FROM PESQUISA_CLIENTES(:PARAM)"),
                                            {{QStringLiteral("PARAM"), campos_[QStringLiteral("E_CPF_CNPJ")]->text().trimmed()}});
        campos_[QStringLiteral("E_Nome")]->setText(r.isEmpty() ? QString() : r.value(QStringLiteral("NOME")).toString().trimmed());
    });
    campos_[QStringLiteral("E_Placa")]->setFocus();
}

// Runs on Enter in E_Placa. It only warns about an open order for the plate; Salvar is what
// refuses to save.
void TForm_LServicos::ChecarPlaca() {
    QLineEdit* placa = campos_[QStringLiteral("E_Placa")];
    placa->setText(normalizarPlaca(placa->text()));
    ui::protegido(this, [&] {
        if (!placa->text().isEmpty() && os_.temOrdemAberta(placa->text())) ui::messages().info(this, textos::kOsAberta);
    });
    campos_[QStringLiteral("E_Marca")]->setFocus();
}

void TForm_LServicos::Salvar() {
    mostrarPagina(Lancamento);
    // F2 calls Salvar directly, so this enabled check stops a save that the screen state does not
    // allow.
    if (!botoes_[QStringLiteral("SpSalvar")]->isEnabled()) return;
    QLineEdit* placa = campos_[QStringLiteral("E_Placa")];
    placa->setText(normalizarPlaca(placa->text()));
    bool aberta = false;
    // A failed lookup also stops the save, because protegido then returns false.
    if (!ui::protegido(this, [&] { aberta = !placa->text().isEmpty() && os_.temOrdemAberta(placa->text()); })) return;
    if (aberta) {
        ui::messages().info(this, textos::kOsAberta);
        placa->setFocus();
        return;
    }
    // The first failed check stops the save.
    if (const auto falha = verificarCabecalho(cabecalho(), Verificacao::Novo)) {
        ui::messages().info(this, falha->mensagem);
        focar(falha->campo);
        return;
    }
    OrdemAtual nova;
    // If creation fails, the buttons stay as they were, so the user can correct the fields and
    // press Salvar again.
    if (!ui::protegido(this, textos::kErroInsercao, [&] { nova = os_.criar(cabecalho(), vendedor_); })) return;
    botoes_[QStringLiteral("SpSalvarLinha")]->setEnabled(true);
    botoes_[QStringLiteral("SpCancelarLinha")]->setEnabled(true);
    botoes_[QStringLiteral("SpAlterar")]->setEnabled(true);
    botoes_[QStringLiteral("SpInserir")]->setEnabled(true);
    botoes_[QStringLiteral("SpSalvar")]->setEnabled(false);
    botoes_[QStringLiteral("SpCancelar")]->setEnabled(false);
    habilitarLinhas(true);
    ui::protegido(this, [&] {
        // Reloading by the new code makes carregarOrdens show it and set atual_, which the line
        // commands need.
        carregarOrdens(QStringLiteral("select  *  from PROC_PESQ_PROPRI_OS(:param)"), {{QStringLiteral("param"), nova.codigo}});
        if (ordens_.recordCount() == 0) ui::messages().info(this, QStringLiteral("Nenhum registro foi Salvo"));
    });
    limparLinha();
    campos_[QStringLiteral("E_Descricao")]->setFocus();
}

void TForm_LServicos::Alterar() {
    mostrarPagina(Lancamento);
    // Needs a current order. After Inserir with nothing saved, atual_ keeps the previous order, if
    // any.
    if (atual_.codigo <= 0) return;
    if (const auto falha = verificarCabecalho(cabecalho(), Verificacao::Alteracao)) {
        ui::messages().info(this, falha->mensagem);
        focar(falha->campo);
        return;
    }
    if (!ui::messages().question(this, s("Confirma Atualização"))) {
        ui::messages().info(this, s("Alteração Cancelada ."));
        return;
    }
    // Copied first because carregarOrdens, through mostrarOrdem, replaces atual_ before the loop
    // runs.
    const int codigo = atual_.codigo;
    if (!ui::protegido(this, textos::kErroInsercao, [&] { os_.atualizar(codigo, cabecalho()); })) return;
    ui::protegido(this, [&] {
        carregarOrdens(QStringLiteral("select  *  from PROC_PESQ_PROPRI_CPF(:param)"),
                       {{QStringLiteral("param"), campos_[QStringLiteral("E_CPF_CNPJ")]->text().trimmed()}});
        if (ordens_.recordCount() == 0) {
            ui::messages().info(this, QStringLiteral("Nenhum registro foi Salvo"));
            return;
        }
        // carregarOrdens has already shown the client's first order, and the loop then shows the
        // edited one. Example: orders 10 and 14, editing 14 shows 10, then 14. The ordens_ cursor
        // stays on the first row.
        for (int i = 0; i < ordens_.recordCount(); ++i)
            if (ordens_.value(i, QStringLiteral("COD_PROPRIETARIO")).toInt() == codigo) mostrarOrdem(ordens_, i);
        ui::messages().info(this, s("Alteração efetuada com sucesso!."));
    });
}

// Only restores the header buttons. Field contents and atual_ stay as they are.
void TForm_LServicos::Cancelar() {
    botoes_[QStringLiteral("SpSalvar")]->setEnabled(false);
    botoes_[QStringLiteral("SpCancelar")]->setEnabled(false);
    botoes_[QStringLiteral("SpInserir")]->setEnabled(true);
    botoes_[QStringLiteral("SpAlterar")]->setEnabled(true);
}

// Moves the cursor of the last search result and shows whichever row it lands on.
void TForm_LServicos::OrdemAnterior() {
    if (ordens_.recordCount() == 0) return;
    ordens_.prior();
    mostrarOrdem(ordens_, ordens_.currentRow());
}

void TForm_LServicos::OrdemSeguinte() {
    if (ordens_.recordCount() == 0) return;
    ordens_.next();
    mostrarOrdem(ordens_, ordens_.currentRow());
}

// Opens the client search for Destino::Servico. The name is uppercased to match the
// uppercase-forced name field.
void TForm_LServicos::PesquisarCliente() {
    std::optional<clients::ClienteEscolhido> escolhido;
    ui::ScreenHost::instance().open(
        clients::TForm_PCli::nomeTela(), [this]() -> QDialog* { return new clients::TForm_PCli(clients::Destino::Servico, this); },
        s("Erro ao tentar exibir Pesquisa Cliente!!"),
        [&](QDialog* d) { escolhido = static_cast<clients::TForm_PCli*>(d)->escolhido(); });
    if (!escolhido) return;
    campos_[QStringLiteral("E_CPF_CNPJ")]->setText(escolhido->cpfCnpj().trimmed());
    campos_[QStringLiteral("E_Nome")]->setText(escolhido->nome().trimmed().toUpper());
    campos_[QStringLiteral("E_Placa")]->setFocus();
}

void TForm_LServicos::CadastroCliente() {
    clients::TForm_Cliente::abrir(s("Erro ao tentar exibir o formulário de Clientes!!"));
}

// ---- lines ---------------------------------------------------------------------------------------------------

void TForm_LServicos::InserirLinha() {
    mostrarPagina(Lancamento);
    for (const char* n : {"E_Descricao", "E_Valor", "E_Mecanico"}) campos_[s(n)]->clear();
    campos_[QStringLiteral("E_Descricao")]->setFocus();
    habilitarLinhas(false);
    botoes_[QStringLiteral("SpSalvarLinha")]->setEnabled(true);
    botoes_[QStringLiteral("SpCancelarLinha")]->setEnabled(true);
}

void TForm_LServicos::PesquisaEstoque() {
    // Starts a line first if none is in progress, so SpSalvarLinha is enabled when receberItem
    // fills the fields.
    if (botoes_[QStringLiteral("SpInserirLinha")]->isEnabled()) InserirLinha();
    if (aberturas().pesquisaEstoque) aberturas().pesquisaEstoque(this);
}

// The rate is forced to "0". Focus goes to the mechanic field, where Enter saves the line.
void TForm_LServicos::receberItem(const products::ItemOrdemServico& item) {
    campos_[QStringLiteral("E_COD_ESTOQUE")]->setText(item.E_COD_ESTOQUE);
    campos_[QStringLiteral("E_Codigo")]->setText(item.E_Codigo);
    campos_[QStringLiteral("E_Descricao")]->setText(item.E_Descricao);
    campos_[QStringLiteral("E_CODFABLICA")]->setText(item.E_CODFABLICA);
    campos_[QStringLiteral("E_Localizacao")]->setText(item.E_Localizacao);
    campos_[QStringLiteral("E_Quant")]->setText(item.E_Quant);
    campos_[QStringLiteral("E_Val_Unit")]->setText(item.E_Val_Unit);
    campos_[QStringLiteral("E_Valor")]->setText(item.E_Valor);
    campos_[QStringLiteral("E_Aliquota")]->setText(QStringLiteral("0"));
    campos_[QStringLiteral("E_Mecanico")]->setFocus();
}

void TForm_LServicos::PesquisaMecanico() {
    const auto f = pesquisarFuncionario(Solicitante::OrdemServico, s("Erro na exibição.!!"), this);
    if (!f) return;
    // Stores the employee's CODIGO, not the name, in the mechanic field.
    campos_[QStringLiteral("E_Mecanico")]->setText(f->CODIGO.trimmed());
    campos_[QStringLiteral("E_Mecanico")]->setFocus();
}

void TForm_LServicos::SalvarLinha() {
    mostrarPagina(Lancamento);
    // F4 and Enter in E_Mecanico call this directly, so the button state and a current order are
    // checked here.
    if (!botoes_[QStringLiteral("SpSalvarLinha")]->isEnabled() || atual_.codigo <= 0) return;
    auto campo = [this](const char* n) { return campos_.value(s(n)); };
    const QString codEstoque = campo("E_COD_ESTOQUE")->text().trimmed();
    bool repetida = false;
    // A stock code already on the order refuses the line. A query failure also stops the save.
    if (!ui::protegido(this, [&] { repetida = os_.temLinha(atual_.codigo, codEstoque); })) return;
    if (repetida) {
        ui::messages().info(this, s("Produto ou Serviço ja esta na OS! Excluir para cadastrar nova quantidade..."));
        return;
    }
    if (campo("E_Val_Unit")->text().trimmed().isEmpty()) {
        ui::messages().info(this, s("Entre com o valor Unitario!."));
        campo("E_Val_Unit")->setFocus();
        return;
    }
    // An empty quantity is set to "1" and the save stops there, so the user saves again.
    if (campo("E_Quant")->text().trimmed().isEmpty()) {
        campo("E_Quant")->setText(QStringLiteral("1"));
        return;
    }
    if (campo("E_Descricao")->text().trimmed().isEmpty()) {
        ui::messages().info(this, s("Entre com o valor Total da Nota !."));
        campo("E_Descricao")->setFocus();
        return;
    }
    if (campo("E_Valor")->text().trimmed().isEmpty()) {
        ui::messages().info(this, s("Entre com o valor !."));
        campo("E_Valor")->setFocus();
        return;
    }
    if (campo("E_Mecanico")->text().trimmed().isEmpty()) {
        ui::messages().info(this, s("Entre com o nome do Mecânico !."));
        campo("E_Mecanico")->setFocus();
        return;
    }
    // Every number is parsed inside the block. A bad value throws before gravarLinha and nothing
    // is written. The line is recorded for vendedor_ and the session's store.
    const bool ok = ui::protegido(this, textos::kErroInsercao, [&] {
        LinhaOrdem l;
        l.codEstoque = codEstoque;
        l.codigo = campo("E_Codigo")->text();
        l.descricao = campo("E_Descricao")->text();
        l.valor = decimalDe(campo("E_Valor"));
        l.mecanico = campo("E_Mecanico")->text();
        l.quantidade = decimalDe(campo("E_Quant"));
        l.valUnit = decimalDe(campo("E_Val_Unit"));
        l.aliquota = campo("E_Aliquota")->text();
        l.codFabricante = campo("E_CODFABLICA")->text();
        l.localizacao = campo("E_Localizacao")->text();
        l.custo = decimalDe(campo("E_Custo"));
        os_.gravarLinha(atual_, l, vendedor_, sessao_.loja);
    });
    // On failure the entered values stay, so the user can correct them and save again.
    if (!ok) return;
    ui::protegido(this, [&] {
        lerLinhas();
        lerTotal();
    });
    limparLinha();
    habilitarLinhas(true);
}

// Line edits are never performed; deleting and re-entering is the only path.
void TForm_LServicos::AlterarLinha() {
    ui::messages().info(this, s("Alteração não disponivel! Excluir o serviço e inserir um novo."));
}

// Fields keep their text; only the button states return to browsing.
void TForm_LServicos::CancelarLinha() {
    habilitarLinhas(true);
    botoes_[QStringLiteral("SpSalvarLinha")]->setEnabled(false);
    botoes_[QStringLiteral("SpCancelarLinha")]->setEnabled(false);
}

void TForm_LServicos::ExcluirLinha() {
    const int l = gradeLinhas_->linhaAtual();
    if (atual_.codigo <= 0 || l < 0 || l >= linhas_.recordCount()) return;
    // The service code is read from the grid's current row before the confirmation opens.
    const int codServico = linhas_.value(l, QStringLiteral("COD_SERVICO")).toInt();
    // Line commands stay off while the question is open and are re-enabled on every path out.
    habilitarLinhas(false);
    if (!ui::messages().question(this, s("Confirma para Exclusão"))) {
        ui::messages().info(this, s("Exclusão Cancelada ."));
        habilitarLinhas(true);
        return;
    }
    // Lines and total reload only when the deletion succeeded.
    if (ui::protegido(this, textos::kErroExclusao, [&] { os_.excluirLinha(atual_, codServico); }))
        ui::protegido(this, [&] {
            lerLinhas();
            lerTotal();
        });
    habilitarLinhas(true);
}

void TForm_LServicos::Calculadora() { ui::CalculadoraMesa::abrir(this); }

// ---- searches --------------------------------------------------------------------------------------------------

void TForm_LServicos::PesquisarPlaca() {
    QLineEdit* campo = campos_[QStringLiteral("E_PesqPlaca")];
    campo->setText(normalizarPlaca(campo->text()));
    ui::protegido(this, [&] {
        carregarOrdens(QStringLiteral("select  *  from PROC_PESQ_PROPRI_PLACA(:param)"), {{QStringLiteral("param"), campo->text()}});
        if (ordens_.recordCount() == 0) {
            ui::messages().info(this, kNenhum);
            limparCabecalho();
            linhas_.emptyDataSet();
            atual_ = {};
            lbOs_->clear();
        }
    });
}

// Chooses the number field by tab. Text that is not a whole number shows "not found" and runs no
// query.
void TForm_LServicos::PesquisarOs(Pagina pagina) {
    const char* nome = pagina == Lancamento ? "E_PesqOS"
                       : pagina == Baixa    ? "E_BaixaOS"
                       : pagina == ParaOrcamento ? "E_OrcOS"
                       : pagina == Pagos    ? "E_PagosOS"
                       : pagina == Exclusao ? "E_ExcluiOS"
                                            : "E_ExcluidosOS";
    bool ok = false;
    const int numero = campos_.value(s(nome))->text().trimmed().toInt(&ok);
    if (!ok) {
        ui::messages().info(this, kNenhum);
        return;
    }
    ui::protegido(this, [&] {
        const db::Params p{{QStringLiteral("param"), numero}};
        // Exclusion and excluded searches only fill their own grids. Pagos hands off to
        // ImprimirPago(false), which reads E_PagosOS itself.
        switch (pagina) {
        case Excluidos:
            conexao_.queryInto(excluidos_, QStringLiteral("select  *  from PROC_PESQ_PROPRI_EXCLUIDO(:param)"), p);
            if (excluidos_.recordCount() == 0) ui::messages().info(this, kNenhum);
            return;
        case Exclusao:
            conexao_.queryInto(exclusao_, QStringLiteral("select  *  from PROC_PESQ_PROPRI_GERAL(:param)"), p);
            if (exclusao_.recordCount() == 0) ui::messages().info(this, kNenhum);
            return;
        case Pagos:
            ImprimirPago(false);
            return;
        default:
            break;
        }
        // Other tabs load the order into ordens_ and the header. Baixa then also fills baixa_ with
        // its lines, and ParaOrcamento narrows both lists to that number.
        carregarOrdens(QStringLiteral("select  *  from PROC_PESQ_PROPRI_OS(:param)"), p);
        if (ordens_.recordCount() == 0) {
            ui::messages().info(this, kNenhum);
            return;
        }
        if (pagina == Baixa) conexao_.queryInto(baixa_, kLinhasOrdem, {{QStringLiteral("C"), numero}});
        if (pagina == ParaOrcamento) {
            conexao_.queryInto(abertas_, QStringLiteral("select * from V_SERVICO_PROPRIETARIO_A where COD_PROPRIETARIO = :C"),
                               {{QStringLiteral("C"), numero}});
            conexao_.queryInto(orcamento_, QStringLiteral("select * from V_SERVICO_PROPRIETARIO_ORC where COD_PROPRIETARIO = :C"),
                               {{QStringLiteral("C"), numero}});
        }
    });
}

// Clears the open-order detail lines because the selection is reset. Row 0 of the open orders is
// selected when there is one.
void TForm_LServicos::listarAbertasEOrcamento() {
    conexao_.queryInto(abertas_, QStringLiteral("select * from V_SERVICO_PROPRIETARIO_A order by COD_PROPRIETARIO"));
    conexao_.queryInto(orcamento_, QStringLiteral("select * from V_SERVICO_PROPRIETARIO_ORC order by COD_PROPRIETARIO"));
    linhasAbertas_.emptyDataSet();
    gradeAbertas_->semOrdem();
    gradeOrcamento_->semOrdem();
    if (abertas_.recordCount() > 0) gradeAbertas_->irPara(0);
}

// Shared by the launch and quote tabs' Visualizar buttons. The current tab decides whether both
// quote-page lists or ordens_ are reloaded.
void TForm_LServicos::VisualizarRegistros() {
    ui::protegido(this, [&] {
        if (paginas_->currentIndex() == ParaOrcamento) {
            listarAbertasEOrcamento();
            if (abertas_.recordCount() == 0 && orcamento_.recordCount() == 0) ui::messages().info(this, kNenhum);
            return;
        }
        // On other tabs, all open orders load into ordens_ and the first one is shown.
        carregarOrdens(QStringLiteral("select * from V_SERVICO_PROPRIETARIO_A order by COD_PROPRIETARIO"), {});
        if (ordens_.recordCount() == 0) ui::messages().info(this, kNenhum);
    });
}

void TForm_LServicos::PesquisarCpfOrcamento() {
    const QString t = campos_[QStringLiteral("E_OrcCPF")]->text().trimmed();
    ui::protegido(this, [&] {
        // The _B procedure fills the quote list from the same CPF/CNPJ. "Not found" appears only
        // when both lists are empty.
        conexao_.queryInto(abertas_, QStringLiteral("select  *  from PROC_PESQ_PROPRI_CPF(:param)"), {{QStringLiteral("param"), t}});
        conexao_.queryInto(orcamento_, QStringLiteral("select  *  from PROC_PESQ_PROPRI_CPF_B(:param)"), {{QStringLiteral("param"), t}});
        if (abertas_.recordCount() == 0 && orcamento_.recordCount() == 0) ui::messages().info(this, kNenhum);
    });
}

// Same as the CPF search, keyed by the normalised plate.
void TForm_LServicos::PesquisarPlacaOrcamento() {
    QLineEdit* campo = campos_[QStringLiteral("E_OrcPlaca")];
    campo->setText(normalizarPlaca(campo->text()));
    ui::protegido(this, [&] {
        conexao_.queryInto(abertas_, QStringLiteral("select  *  from PROC_PESQ_PROPRI_PLACA(:param)"), {{QStringLiteral("param"), campo->text()}});
        conexao_.queryInto(orcamento_, QStringLiteral("select  *  from PROC_PESQ_PROPRI_PLACA_B(:param)"), {{QStringLiteral("param"), campo->text()}});
        if (abertas_.recordCount() == 0 && orcamento_.recordCount() == 0) ui::messages().info(this, kNenhum);
    });
}

void TForm_LServicos::VisualizarPagos() {
    ui::protegido(this, [&] {
        conexao_.queryInto(pagos_, QStringLiteral("select * from V_SERVICO_PROPRIETARIO_F order by COD_PROPRIETARIO"));
        // The detail lines are emptied, because the paid-order selection restarts at row 0 or at
        // nothing.
        linhasPagos_.emptyDataSet();
        gradePagos_->semOrdem();
        if (pagos_.recordCount() == 0) ui::messages().info(this, kNenhum);
        else gradePagos_->irPara(0);
    });
}

void TForm_LServicos::PesquisarExcluidosPeriodo() {
    // Both dates must parse, otherwise the query is not run.
    const auto di = lerData(campos_[QStringLiteral("E_ExcluidosDataI")]->text());
    const auto df = lerData(campos_[QStringLiteral("E_ExcluidosDataF")]->text());
    if (!di || !df) {
        ui::messages().info(this, s("Nenhuma registro foi encontrada"));
        return;
    }
    ui::protegido(this, s("Erro ao Gerar Relatório."), [&] {
        conexao_.queryInto(excluidos_, QStringLiteral("select  *  from  PROC_RELSERVICO_EXC_DATA1(:datai,:dataf)"),
                           {{QStringLiteral("datai"), *di}, {QStringLiteral("dataf"), *df}});
        if (excluidos_.recordCount() == 0) ui::messages().info(this, s("Nenhuma registro foi encontrada"));
    });
}

// ---- state changes -----------------------------------------------------------------------------------------

bool TForm_LServicos::podeExcluir() {
    // Excluding and reversing are the register's block rights: A62 and the confirmed security phrase.
    if (sessao_.permite(62) && sessao_.fraseConfirmada()) return true;
    // Failing either check shows kNaoAutorizado and returns false. Callers stop before asking for
    // confirmation.
    ui::messages().info(this, textos::kNaoAutorizado);
    return false;
}

// Acts on the selected open order. The state change records the session user, not vendedor_, and
// both lists reload afterwards.
void TForm_LServicos::GeraOrcamento() {
    const int l = gradeAbertas_->linhaAtual();
    if (l < 0 || l >= abertas_.recordCount()) {
        ui::messages().info(this, s("Não existe OS Para Orçamento."));
        return;
    }
    const int codigo = abertas_.value(l, QStringLiteral("COD_PROPRIETARIO")).toInt();
    if (!ui::messages().question(this, s("Confirma para orçamento de serviço ?"))) {
        ui::messages().info(this, s("Orçamento cancelado ."));
        return;
    }
    if (!ui::protegido(this, s("Erro no Orçamento."),
                       [&] { os_.mudarEstado(codigo, OrdensServico::Estado::Orcamento, sessao_.usuario); }))
        return;
    ui::messages().info(this, s("Orçamento efetuado com sucesso!."));
    ui::protegido(this, [&] { listarAbertasEOrcamento(); });
}

void TForm_LServicos::EstornoOrcamento() {
    const int l = gradeOrcamento_->linhaAtual();
    if (l < 0 || l >= orcamento_.recordCount()) {
        ui::messages().info(this, s("Não existe OS em Orçamento."));
        return;
    }
    // Permission is checked before the confirmation is shown.
    if (!podeExcluir()) return;
    const int codigo = orcamento_.value(l, QStringLiteral("COD_PROPRIETARIO")).toInt();
    if (!ui::messages().question(this, s("Confirma o estorno deste Orçamento ?"))) {
        ui::messages().info(this, s("Estorno Cancelado ."));
        return;
    }
    // Returning to Aberta passes an empty user.
    if (!ui::protegido(this, s("Erro no estorno."), [&] { os_.mudarEstado(codigo, OrdensServico::Estado::Aberta, QString()); }))
        return;
    ui::protegido(this, [&] { listarAbertasEOrcamento(); });
}

void TForm_LServicos::ExcluiOs() {
    bool ok = false;
    const int codigo = campos_[QStringLiteral("E_ExcluiOS")]->text().trimmed().toInt(&ok);
    // Blank, non-numeric, zero or negative input is refused and focus returns to the field.
    if (!ok || codigo <= 0) {
        ui::messages().info(this, kNenhum);
        campos_[QStringLiteral("E_ExcluiOS")]->setFocus();
        return;
    }
    if (!podeExcluir()) return;
    if (!ui::messages().question(this, s("Confirma para Exclusão"))) {
        ui::messages().info(this, s("Exclusão Cancelada ."));
        return;
    }
    if (!ui::protegido(this, textos::kErroInsercao,
                       [&] { os_.mudarEstado(codigo, OrdensServico::Estado::Excluida, sessao_.usuario); }))
        return;
    // Re-queries the order so the exclusion grid shows its new status.
    ui::protegido(this, [&] {
        conexao_.queryInto(exclusao_, QStringLiteral("select  *  from PROC_PESQ_PROPRI_GERAL(:param)"),
                           {{QStringLiteral("param"), codigo}});
    });
}

// ---- printing ----------------------------------------------------------------------------------------------

void TForm_LServicos::imprimir(const QString& relatorio, const QString& sql, const db::Value& param, const QString& vazio) {
    // Runs the report query with the value as :param. A query failure or an empty result stops
    // before anything is printed.
    db::RecordSet rs;
    if (!ui::protegido(this, s("Erro ao Gerar Relatório."), [&] { rs = conexao_.query(sql, {{QStringLiteral("param"), param}}); }))
        return;
    if (rs.recordCount() == 0) {
        ui::messages().info(this, vazio);
        return;
    }
    const QString hoje = clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    // The order's own columns (first row) head the report; the lines are its rows.
    QMap<QString, QString> p;
    // Dates are formatted with fmt::formatDate and other values are trimmed. The inserts below
    // replace any same-named column, so Datai, Dataf and User always carry today's date and the
    // session user.
    for (const db::FieldDef& f : rs.fields()) {
        const db::Value v = rs.value(0, f.name);
        p.insert(f.name, f.type == db::FieldType::Date ? fmt::formatDate(v.toDate()) : v.toString().trimmed());
    }
    p.insert(QStringLiteral("Datai"), hoje);
    p.insert(QStringLiteral("Dataf"), hoje);
    p.insert(QStringLiteral("User"), sessao_.usuario);
    print::gerarRelatorio(relatorio, rs, p, print::Output::Preview, this);
}

void TForm_LServicos::Imprimir() {
    // Prints the order currently shown in the header.
    if (atual_.codigo <= 0) {
        ui::messages().info(this, s("Nenhuma OS foi encontrada"));
        return;
    }
    imprimir(s(kRpOs), QStringLiteral("select * from PROC_REL_OS_SERVICO_2(:param)"), atual_.codigo, s("Nenhuma OS foi encontrada"));
}

void TForm_LServicos::ImprimirOrcamento() {
    // Prints the order selected in the quote grid.
    const int l = gradeOrcamento_->linhaAtual();
    if (l < 0 || l >= orcamento_.recordCount()) {
        ui::messages().info(this, s("Não existe OS em Orçamento."));
        return;
    }
    imprimir(s(kRpOsOrc), QStringLiteral("select * from PROC_REL_OS_SERVICO_5(:param)"),
             orcamento_.value(l, QStringLiteral("COD_PROPRIETARIO")), s("Nenhuma OS em orçamento foi encontrada"));
}

void TForm_LServicos::ImprimirPago(bool porPlaca) {
    // By plate, the normalised E_PagosPlaca text is the parameter.
    if (porPlaca) {
        imprimir(s(kRpOs), QStringLiteral("select * from PROC_REL_OS_SERVICO_4(:param)"),
                 normalizarPlaca(campos_[QStringLiteral("E_PagosPlaca")]->text()), s("Nenhuma OS foi encontrada"));
        return;
    }
    db::Value numero;
    const int l = gradePagos_->linhaAtual();
    bool ok = false;
    // A typed number wins over the grid selection. Example: "37" typed with order 12 selected
    // prints 37; a blank field with 12 selected prints 12; neither gives the message below.
    const int typed = campos_[QStringLiteral("E_PagosOS")]->text().trimmed().toInt(&ok);
    if (ok) numero = typed;
    else if (l >= 0 && l < pagos_.recordCount()) numero = pagos_.value(l, QStringLiteral("COD_PROPRIETARIO"));
    if (numero.isNull()) {
        ui::messages().info(this, s("Nenhuma OS foi encontrada"));
        return;
    }
    imprimir(s(kRpOs), QStringLiteral("select * from PROC_REL_OS_SERVICO_3(:param)"), numero, s("Nenhuma OS foi encontrada"));
}

// ---- keys ----------------------------------------------------------------------------------------------------

void TForm_LServicos::mostrarPagina(Pagina p) { paginas_->setCurrentIndex(p); }

// F1 and F6 both start a new order. Enter and Return are swallowed so they never trigger the
// dialog's default handling; other keys, Esc included, go to QDialog.
void TForm_LServicos::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_F1: Inserir(); return;
    case Qt::Key_F2: Salvar(); return;
    case Qt::Key_F3: InserirLinha(); return;
    case Qt::Key_F4: SalvarLinha(); return;
    case Qt::Key_F5: PesquisaEstoque(); return;
    case Qt::Key_F6: Inserir(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: return;  // never a default button
    default: QDialog::keyPressEvent(e);
    }
}

bool TForm_LServicos::eventFilter(QObject* watched, QEvent* event) {
    // A double click on the CPF/CNPJ field loads that client's orders and shows the first. The
    // event is consumed.
    if (event->type() == QEvent::MouseButtonDblClick && watched->objectName() == QLatin1String("E_CPF_CNPJ")) {
        // The client's open orders with their lines.
        ui::protegido(this, [&] {
            carregarOrdens(QStringLiteral("select  *  from PROC_PESQ_PROPRI_CPF(:param)"),
                           {{QStringLiteral("param"), campos_[QStringLiteral("E_CPF_CNPJ")]->text().trimmed()}});
            if (ordens_.recordCount() == 0) ui::messages().info(this, kNenhum);
        });
        return true;
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    const QString nome = watched->objectName();
    // Space in these line fields opens the stock search instead of typing, so a space cannot be
    // entered in them.
    if (k->key() == Qt::Key_Space &&
        (nome == QLatin1String("E_Descricao") || nome == QLatin1String("E_Valor") || nome == QLatin1String("E_Mecanico") ||
         nome == QLatin1String("E_Aliquota") || nome == QLatin1String("E_Val_Unit"))) {
        PesquisaEstoque();
        return true;
    }
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return QDialog::eventFilter(watched, event);
    // Built once on first use. Each key's Enter moves focus to its value.
    static const QMap<QString, QString> seguinte{
        {QStringLiteral("E_Marca"), QStringLiteral("E_Ano")},
        {QStringLiteral("E_Ano"), QStringLiteral("E_Modelo")},
        {QStringLiteral("E_Modelo"), QStringLiteral("E_Cor")},
        {QStringLiteral("E_Cor"), QStringLiteral("E_KM")},
        {QStringLiteral("E_KM"), QStringLiteral("E_Data_Entrada")},
        {QStringLiteral("E_Data_Entrada"), QStringLiteral("E_Hora_Entrada")},
        {QStringLiteral("E_Hora_Entrada"), QStringLiteral("E_Data_Termino")},
        {QStringLiteral("E_Data_Termino"), QStringLiteral("E_Hora_Termino")},
        {QStringLiteral("E_Hora_Termino"), QStringLiteral("E_Obs")},
        {QStringLiteral("E_Descricao"), QStringLiteral("E_Quant")},
        {QStringLiteral("E_Quant"), QStringLiteral("E_Val_Unit")},
        {QStringLiteral("E_Val_Unit"), QStringLiteral("E_Valor")},
        {QStringLiteral("E_Valor"), QStringLiteral("E_Aliquota")},
        {QStringLiteral("E_Aliquota"), QStringLiteral("E_Mecanico")},
    };
    // Example: Enter in E_Aliquota focuses E_Mecanico, and Enter there runs SalvarLinha. Enter in
    // E_Obs focuses the Salvar button, which is not auto-default, so the save still needs a click
    // or F2.
    if (seguinte.contains(nome)) campos_.value(seguinte.value(nome))->setFocus();
    else if (nome == QLatin1String("E_Placa")) ChecarPlaca();
    else if (nome == QLatin1String("E_CPF_CNPJ")) BuscarCliente();
    else if (nome == QLatin1String("E_Obs")) botoes_[QStringLiteral("SpSalvar")]->setFocus();
    else if (nome == QLatin1String("E_Mecanico")) SalvarLinha();
    else if (nome == QLatin1String("E_PesqPlaca")) PesquisarPlaca();
    else if (nome == QLatin1String("E_PesqOS")) PesquisarOs(Lancamento);
    else if (nome == QLatin1String("E_BaixaOS")) PesquisarOs(Baixa);
    else if (nome == QLatin1String("E_OrcOS")) PesquisarOs(ParaOrcamento);
    else if (nome == QLatin1String("E_OrcCPF")) PesquisarCpfOrcamento();
    else if (nome == QLatin1String("E_OrcPlaca")) PesquisarPlacaOrcamento();
    else if (nome == QLatin1String("E_ExcluiOS")) PesquisarOs(Exclusao);
    else if (nome == QLatin1String("E_PagosOS")) PesquisarOs(Pagos);
    else if (nome == QLatin1String("E_PagosPlaca")) ImprimirPago(true);
    else if (nome == QLatin1String("E_ExcluidosOS")) PesquisarOs(Excluidos);
    else return QDialog::eventFilter(watched, event);
    // Every handled Enter is consumed here; unhandled names went to QDialog above.
    return true;
}

}  // namespace orvia::services
