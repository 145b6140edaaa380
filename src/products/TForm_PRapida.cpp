/*
 * Quick product search screen: search fields spread over three tabs drive PesquisaProdutos, whose
 * rows feed two grids that follow each other's current row. For the current row the screen also
 * fills a details footer and a composition panel. A pick hands the product to one receiver held in
 * module-level pointers: the counter (the receiver that was set, else an open TFormBalcao_Orca), a
 * service order, or an invoice. The side buttons open photos, branch stock and supplier search
 * through the aberturas() hooks, or query purchases, orders and NCM. Database calls run inside
 * ui::protegido, so an error becomes a message while the screen stays open.
 */
#include "products/TForm_PRapida.h"

#include "core/Formats.h"
#include "core/Rounding.h"
#include "counter/TFormBalcao_Orca.h"
#include "db/ConexaoFilial.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/RecordSetModel.h"
#include "ui/LinhasImpares.h"
#include "ui/Fields.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orvia::products {

namespace {

using counter::TFormBalcao_Orca;

// These are set from outside through the definir methods. A null pointer means no screen of that
// kind is taking picks.
ReceptorOrdemServico* g_ordemServico = nullptr;
ReceptorNotaFiscal* g_notaFiscal = nullptr;
ReceptorBalcao* g_balcao = nullptr;

// Who receives the picks meant for the counter: the receiver set, else the counter when it is open.
ReceptorBalcao* receptorBalcao() {
    if (g_balcao) return g_balcao;
    return TFormBalcao_Orca::aberto();
}

// Odd-numbered rows (the first, third ...) on the light green; the focused cell of such a row on green.
const QColor kLinhaImpar(220, 242, 150);

const QString kZero = QStringLiteral("Preço do produto com valor zero!!");

// All three grids share this setup: whole-row single selection, no editing, a hidden row header
// and LinhasImpares row colors.
QTableView* novaGrade(QWidget* pai, const QString& nome, QAbstractItemModel* modelo) {
    auto* g = new QTableView(pai);
    g->setObjectName(nome);
    g->setModel(modelo);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setItemDelegate(new ui::LinhasImpares(kLinhaImpar, Qt::green, g));
    g->verticalHeader()->hide();
    return g;
}

// Enter always picks. Any other key picks only when it types a printable character without Ctrl or
// Alt, so Shift+A picks while Ctrl+C, the arrows and the function keys keep their usual role.
bool ehTeclaDeEscolha(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return true;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const QString t = e->text();
    return !t.isEmpty() && t.at(0).isPrint();
}

}  // namespace

// The grid asks for the next page when it is scrolled to its last row.
class TForm_PRapida::Modelo : public db::RecordSetModel {
public:
    // The model shows the search's own record set, so pages added by buscarMais appear in the grid
    // through fetchMore.
    explicit Modelo(TForm_PRapida* tela) : db::RecordSetModel(&tela->pesquisa().linhas(), tela), tela_(tela) {}
    bool canFetchMore(const QModelIndex& parent) const override {
        // Only the top level can fetch; temMais tells whether the search has another page.
        return !parent.isValid() && tela_->pesquisa().temMais();
    }
    void fetchMore(const QModelIndex& parent) override {
        if (parent.isValid()) return;
        // Fetching runs under protegido with the screen as parent, so a server error while
        // scrolling becomes a message.
        ui::protegido(tela_, [this] { tela_->pesquisa().buscarMais(); });
    }

private:
    TForm_PRapida* tela_;
};

// A function-local static: one set of opening hooks shared by every instance and filled by other
// modules. A hook left empty makes its button do nothing.
TForm_PRapida::Aberturas& TForm_PRapida::aberturas() {
    static Aberturas a;
    return a;
}

// Setting a receiver replaces the previous one, and passing null clears it.
void TForm_PRapida::definirOrdemServico(ReceptorOrdemServico* receptor) { g_ordemServico = receptor; }
void TForm_PRapida::definirNotaFiscal(ReceptorNotaFiscal* receptor) { g_notaFiscal = receptor; }
void TForm_PRapida::definirBalcao(ReceptorBalcao* receptor) { g_balcao = receptor; }

TForm_PRapida::TForm_PRapida(QWidget* parent)
    : QDialog(parent), pesquisa_(std::make_unique<PesquisaProdutos>(db::TDM::instance().conexao())) {
    setObjectName(nomeTela());
    setWindowTitle(QStringLiteral("Pesquisa de produtos no Estoque"));

    const auto novoCampo = [this](const QString& nome, bool maiusculas) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        if (maiusculas) ui::forcarMaiusculas(e);
        // Every field's keys pass through eventFilter first; that is where the shortcuts and
        // Enter-to-search happen.
        e->installEventFilter(this);
        return e;
    };
    // Returns a reference into campos_, so the assignments below store the new fields in their
    // Chave slots.
    const auto c = [this](Chave k) -> QLineEdit*& { return campos_[static_cast<int>(k)]; };
    c(Chave::Codigo) = novoCampo(QStringLiteral("E_Codigo"), false);
    c(Chave::Referencia) = novoCampo(QStringLiteral("E_Referencia"), true);
    c(Chave::Descricao) = novoCampo(QStringLiteral("E_Descricao"), true);
    c(Chave::Marca) = novoCampo(QStringLiteral("E_Marca"), false);
    c(Chave::Localizacao) = novoCampo(QStringLiteral("E_Localizacao"), false);
    c(Chave::Aplicacao) = novoCampo(QStringLiteral("E_Aplicacao"), true);
    c(Chave::InfAdicional) = novoCampo(QStringLiteral("E_InfAdicional"), false);
    c(Chave::CodigoFornecedor) = novoCampo(QStringLiteral("E_CodFornecedor"), false);
    c(Chave::FornecedorDescricao) = novoCampo(QStringLiteral("E_Fornecedor"), false);
    // fornecedorDescricao_ and aplicacao2_ are the second fields of two-part searches and live
    // outside campos_; segundoCampo maps a key to one of them.
    fornecedorDescricao_ = novoCampo(QStringLiteral("E_DescricaoFornecedor"), false);
    c(Chave::DescricaoAplicacao) = novoCampo(QStringLiteral("E_Descricao2"), true);
    aplicacao2_ = novoCampo(QStringLiteral("E_Aplicacao2"), true);
    c(Chave::InfComplementar) = novoCampo(QStringLiteral("E_InfComplementar"), false);

    mudar_ = new QCheckBox(QStringLiteral("Mudar Pesquisa"), this);
    mudar_->setObjectName(QStringLiteral("CheckMudarPesquisa"));
    // Clicking sends the focus back to Descricao. The box's state is read only when pesquisar
    // builds its parameters.
    connect(mudar_, &QCheckBox::clicked, this, [this] { campo(Chave::Descricao)->setFocus(); });

    // Result grids.
    modelo_ = new Modelo(this);
    modelo_->setReadOnly(true);
    // PRECO, PRECOB and PRECOC are the three price tables, and aplicarTabela hides the two that
    // are not in use.
    modelo_->setColumns({QStringLiteral("CODBARRAS"), QStringLiteral("COD_FABLICANTE"), QStringLiteral("DESCRICAO"),
                         QStringLiteral("PRECO"), QStringLiteral("PRECOB"), QStringLiteral("PRECOC"),
                         QStringLiteral("ESTOQUE")});
    const QList<std::pair<QString, QString>> titulos{
        {QStringLiteral("CODBARRAS"), QStringLiteral("Codigo")},  {QStringLiteral("COD_FABLICANTE"), QStringLiteral("Referencia")},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}, {QStringLiteral("PRECO"), QStringLiteral("Preço ")},
        {QStringLiteral("PRECOB"), QStringLiteral("Preço ")},     {QStringLiteral("PRECOC"), QStringLiteral("Preço ")},
        {QStringLiteral("ESTOQUE"), QStringLiteral("Estoque")}};
    for (const auto& [f, t] : titulos) modelo_->setHeaderTitle(f, t);
    for (const char* f : {"PRECO", "PRECOB", "PRECOC", "PRECOD", "PRECO_ATACADO", "PRECO_PRAZO", "PRECO_PROMOCAO"})
        modelo_->setDisplayFormatter(QString::fromLatin1(f), textoDinheiro);
    grade_ = novaGrade(this, QStringLiteral("DBGrid1"), modelo_);
    grade_->installEventFilter(this);
    // The viewport gets the filter because mouse releases land there and set the price tooltip;
    // the grid itself gets its keys.
    grade_->viewport()->installEventFilter(this);
    grade_->horizontalHeader()->setSectionsClickable(true);
    // A header click asks the database for a new order instead of sorting the rows in place; see
    // ordenarPorColuna.
    connect(grade_->horizontalHeader(), &QHeaderView::sectionClicked, this, &TForm_PRapida::ordenarPorColuna);
    connect(grade_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // A double click picks as escolher(true). That enters the item directly at the counter and
        // rounds quantities on the service-order and kit paths.
        if (i.isValid()) ui::protegido(this, [this] { escolher(true); });
    });

    // The second grid shows other columns of the same rows, so both models read
    // pesquisa_->linhas().
    modelo2_ = new db::RecordSetModel(&pesquisa_->linhas(), this);
    modelo2_->setReadOnly(true);
    modelo2_->setColumns({QStringLiteral("COD_FABLICANTE"), QStringLiteral("MARCA"), QStringLiteral("UNIDADES"),
                          QStringLiteral("LOCALIZACAO"), QStringLiteral("LOCALIZACAO2"), QStringLiteral("PRECO_ATACADO"),
                          QStringLiteral("QUANT_ATACADO")});
    const QList<std::pair<QString, QString>> titulos2{
        {QStringLiteral("COD_FABLICANTE"), QStringLiteral("Nº Fabrica")}, {QStringLiteral("MARCA"), QStringLiteral("Marca")},
        {QStringLiteral("UNIDADES"), QStringLiteral("UN")},          {QStringLiteral("LOCALIZACAO"), QStringLiteral("Localização Loja")},
        {QStringLiteral("LOCALIZACAO2"), QStringLiteral("Localização Est")},
        {QStringLiteral("PRECO_ATACADO"), QStringLiteral("Preço Atacado")},
        {QStringLiteral("QUANT_ATACADO"), QStringLiteral("Qtde Minimo")}};
    for (const auto& [f, t] : titulos2) modelo2_->setHeaderTitle(f, t);
    modelo2_->setDisplayFormatter(QStringLiteral("PRECO_ATACADO"), textoDinheiro);
    grade2_ = novaGrade(this, QStringLiteral("DBGrid2"), modelo2_);
    grade2_->installEventFilter(this);
    connect(grade2_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) ui::protegido(this, [this] { escolherSegundaGrade(); });
    });
    // Both grids walk the same rows: the current row is one.
    const auto seguir = [this](QTableView* de, QTableView* para) {
        connect(de->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, para](const QModelIndex& atual) {
                    // The row check stops the two connections from bouncing between the grids: the
                    // echoed move finds the row already set and goes no further.
                    if (atual.isValid() && para->currentIndex().row() != atual.row())
                        para->setCurrentIndex(para->model()->index(atual.row(), 0));
                    // This runs for moves in either grid, so the details follow the mouse or the
                    // keyboard in both.
                    atualizarAtual();
                });
    };
    seguir(grade_, grade2_);
    seguir(grade2_, grade_);
    // After each reset the first row becomes current, which refreshes the details. The explicit
    // atualizarAtual covers an empty result, where no row change fires.
    connect(modelo_, &QAbstractItemModel::modelReset, this, [this] {
        if (modelo_->rowCount() > 0) grade_->setCurrentIndex(modelo_->index(0, 0));
        atualizarAtual();
    });
    // A reset gives the headers their default widths back.
    connect(modelo_, &QAbstractItemModel::modelReset, this, [this] { dimensionarGrades(); });
    connect(modelo2_, &QAbstractItemModel::modelReset, this, [this] { dimensionarGrades(); });

    // Composition panel.
    modeloKit_ = new db::RecordSetModel(&kit_, this);
    modeloKit_->setReadOnly(true);
    modeloKit_->setColumns({QStringLiteral("CODBARRAS"), QStringLiteral("DESCRICAO"), QStringLiteral("CP_QUANTI"),
                            QStringLiteral("ESTOQUE"), QStringLiteral("PRECO"), QStringLiteral("CP_VALOR_SUB"),
                            QStringLiteral("COD_FABLICANTE")});
    modeloKit_->setHeaderTitle(QStringLiteral("CODBARRAS"), QStringLiteral("Codigo"));
    modeloKit_->setHeaderTitle(QStringLiteral("CP_QUANTI"), QStringLiteral("QTDE"));
    modeloKit_->setHeaderTitle(QStringLiteral("CP_VALOR_SUB"), QStringLiteral("Sub Total"));
    modeloKit_->setHeaderTitle(QStringLiteral("COD_FABLICANTE"), QStringLiteral("Codigo Fabrica"));
    modeloKit_->setDisplayFormatter(QStringLiteral("PRECO"), textoDinheiro);
    modeloKit_->setDisplayFormatter(QStringLiteral("CP_VALOR_SUB"), textoDinheiro);
    painelKit_ = new QFrame(this);
    painelKit_->setObjectName(QStringLiteral("PainelComposicao"));
    painelKit_->setFrameShape(QFrame::Box);
    gradeKit_ = novaGrade(painelKit_, QStringLiteral("DBGrid3"), modeloKit_);
    gradeKit_->installEventFilter(this);
    connect(gradeKit_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) ui::protegido(this, [this] { escolherComposicao(); });
    });
    totalKit_ = new QLabel(QStringLiteral("0,00"), painelKit_);
    totalKit_->setObjectName(QStringLiteral("LbTotalKit"));
    auto* fecharKit = new QPushButton(QStringLiteral("Fechar"), painelKit_);
    fecharKit->setObjectName(QStringLiteral("BtFecharComposicao"));
    fecharKit->setAutoDefault(false);
    // Fechar only hides the panel. The next row change shows it again if that product has
    // components.
    connect(fecharKit, &QPushButton::clicked, painelKit_, &QWidget::hide);
    auto* lk = new QVBoxLayout(painelKit_);
    lk->addWidget(gradeKit_);
    auto* rodapeKit = new QHBoxLayout;
    rodapeKit->addWidget(totalKit_);
    rodapeKit->addStretch();
    rodapeKit->addWidget(fecharKit);
    lk->addLayout(rodapeKit);

    // Current product's details.
    const auto leitura = [this](const QString& nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setReadOnly(true);
        e->installEventFilter(this);
        return e;
    };
    atacado_ = leitura(QStringLiteral("DBE_PRECO_ATACADO"));
    aplicacao_ = leitura(QStringLiteral("DBE_APLICACAO"));
    codFab_ = leitura(QStringLiteral("DBE_COD_FABLICANTE"));
    fornecedor_ = new QLabel(this);
    fornecedor_->setObjectName(QStringLiteral("LbFornecedor"));
    const auto memo = [this](const QString& nome) {
        auto* m = new QPlainTextEdit(this);
        m->setObjectName(nome);
        m->setReadOnly(true);
        m->setMaximumHeight(60);
        return m;
    };
    inf1_ = memo(QStringLiteral("DBM_INF_ADICIONAL"));
    inf2_ = memo(QStringLiteral("DBM_INF_ADICIONAL_2"));
    infComp_ = memo(QStringLiteral("DBM_INF_ADICIONAL2"));

    // Tabs with the search fields.
    abas_ = new QTabWidget(this);
    abas_->setObjectName(QStringLiteral("PageControl1"));
    // Places a label and its field in column pair col: col 0 uses grid columns 0 and 1, and col 1
    // uses columns 2 and 3. setBuddy ties the label to the field.
    const auto linha = [](QGridLayout* g, int r, const QString& rotulo, QWidget* w, int col = 0) {
        auto* l = new QLabel(rotulo);
        l->setBuddy(w);
        g->addWidget(l, r, col * 2);
        g->addWidget(w, r, col * 2 + 1);
    };
    auto* abaDescricao = new QWidget;
    auto* g1 = new QGridLayout(abaDescricao);
    linha(g1, 0, QStringLiteral("Codigo  F4:"), c(Chave::Codigo));
    linha(g1, 0, QStringLiteral("Nº Referencia/Fabrica F1:"), c(Chave::Referencia), 1);
    linha(g1, 1, QStringLiteral("Descrição F2:"), c(Chave::Descricao));
    g1->addWidget(mudar_, 1, 2);
    linha(g1, 2, QStringLiteral("Marca:"), c(Chave::Marca));
    linha(g1, 2, QStringLiteral("Localização:"), c(Chave::Localizacao), 1);
    linha(g1, 3, QStringLiteral("Aplicação: F5"), c(Chave::Aplicacao));
    linha(g1, 4, QStringLiteral("Descrição  F7:"), c(Chave::DescricaoAplicacao));
    linha(g1, 4, QStringLiteral("Aplicação  F8:"), aplicacao2_, 1);
    g1->addWidget(inf1_, 5, 0, 1, 4);
    abas_->addTab(abaDescricao, QStringLiteral("Descrição"));

    auto* abaInf = new QWidget;
    auto* g2 = new QGridLayout(abaInf);
    linha(g2, 0, QStringLiteral("Informação Adicional"), c(Chave::InfAdicional));
    auto* btFornecedor = new QPushButton(QStringLiteral("Fornecedor"), abaInf);
    btFornecedor->setObjectName(QStringLiteral("SpFornecedor"));
    btFornecedor->setAutoDefault(false);
    // botoes_ lets Botao find buttons by object name; F11 clicks SpFornecedor this way.
    botoes_ << btFornecedor;
    connect(btFornecedor, &QPushButton::clicked, this, [this] {
        campo(Chave::CodigoFornecedor)->setFocus();
        // The supplier code field takes the focus before the hook runs.
        if (aberturas().pesquisaFornecedor) aberturas().pesquisaFornecedor(this);
    });
    g2->addWidget(btFornecedor, 1, 0);
    g2->addWidget(c(Chave::CodigoFornecedor), 1, 1);
    linha(g2, 2, QStringLiteral("Fornecedor: F9"), c(Chave::FornecedorDescricao));
    linha(g2, 3, QStringLiteral("Descrição do Produto F10"), fornecedorDescricao_);
    g2->addWidget(inf2_, 4, 0, 1, 2);
    abas_->addTab(abaInf, QStringLiteral("Informações Adicionais"));

    auto* abaComp = new QWidget;
    auto* g3 = new QGridLayout(abaComp);
    g3->addWidget(c(Chave::InfComplementar), 0, 0);
    g3->addWidget(infComp_, 1, 0);
    abas_->addTab(abaComp, QStringLiteral("Informações Complementares"));

    // Side panel: the price table in use and the buttons.
    painelLateral_ = new QFrame(this);
    painelLateral_->setObjectName(QStringLiteral("PainelLateral"));
    painelLateral_->setAutoFillBackground(true);
    // marcador_ shows A, B or C for the price table in use, and aplicarTabela sets it together
    // with the panel color.
    marcador_ = new QLabel(QStringLiteral("A"), painelLateral_);
    marcador_->setObjectName(QStringLiteral("LbTabela"));
    auto* lateral = new QVBoxLayout(painelLateral_);
    lateral->addWidget(marcador_);
    const auto botao = [this, lateral](const QString& nome, const QString& texto, const QString& dica, auto acao) {
        auto* b = new QPushButton(texto, painelLateral_);
        b->setObjectName(nome);
        b->setToolTip(dica);
        b->setAutoDefault(false);
        lateral->addWidget(b);
        botoes_ << b;
        connect(b, &QPushButton::clicked, this, acao);
    };
    botao(QStringLiteral("SpFoto"), QStringLiteral("Foto"), QStringLiteral("Pesquisa Imagem do Produto"), [this] {
        if (aberturas().fotos) aberturas().fotos(this);
    });
    botao(QStringLiteral("SpFiliais"), QStringLiteral("Filiais"), QStringLiteral("Localiza Nivel de Estoque nas Filiais"),
          [this] {
              if (aberturas().estoqueFiliais) aberturas().estoqueFiliais(this);
          });
    botao(QStringLiteral("SpCotacao"), QStringLiteral("Cotação"),
          QStringLiteral("Pesquisa se o Item esta em cotação ou em andamento!!!"), [this] { situacaoCompra(); });
    botao(QStringLiteral("SpEncomenda"), QStringLiteral("Encomenda"), QStringLiteral("Encomenda de Produtos"),
          [this] { Encomenda(); });
    botao(QStringLiteral("SpCompras"), QStringLiteral("Compras"), QStringLiteral("Pedido de Reposição do Estoque"),
          [this] { Compras(); });
    botao(QStringLiteral("SpNcm"), QStringLiteral("NCM"), QString(), [this] { Ncm(); });
    lateral->addStretch();

    // Layout.
    auto* raiz = new QHBoxLayout(this);
    auto* centro = new QVBoxLayout;
    centro->addWidget(abas_);
    centro->addWidget(grade_, 3);
    centro->addWidget(painelKit_, 2);
    centro->addWidget(grade2_, 2);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Atacado:")));
    rodape->addWidget(atacado_);
    rodape->addWidget(fornecedor_, 2);
    rodape->addWidget(aplicacao_, 2);
    rodape->addWidget(codFab_);
    centro->addLayout(rodape);
    raiz->addLayout(centro, 1);
    raiz->addWidget(painelLateral_);
    dimensionarGrades();
    resize(1010, 700);

    // The composition table is read once here; the record set fields come from it.
    ui::protegido(this, [this] { composicao_ = lerComposicao(pesquisa_->conexao()); });
    // kit_ takes its fields from the composition read above, so componentesDe can copy composition
    // rows into it.
    kit_.setFields(composicao_.fields());
    painelKit_->hide();
}

TForm_PRapida::~TForm_PRapida() {
    // The result rows go before the grids: their last reset must not reach the details of the dying screen.
    destruindo_ = true;
}

db::RecordSetModel* TForm_PRapida::modelo() const { return modelo_; }

QLineEdit* TForm_PRapida::campo(Chave chave) const { return campos_[static_cast<int>(chave)]; }

// Only the supplier and application keys have a second field. Every other key returns null, which
// pesquisar treats as a one-field search.
QLineEdit* TForm_PRapida::segundoCampo(Chave chave) const {
    if (chave == Chave::FornecedorDescricao) return fornecedorDescricao_;
    if (chave == Chave::DescricaoAplicacao) return aplicacao2_;
    return nullptr;
}

// Searches linearly by object name and returns null for a name that is not in botoes_.
QPushButton* TForm_PRapida::Botao(const QString& nome) const {
    for (QPushButton* b : botoes_)
        if (b->objectName() == nome) return b;
    return nullptr;
}

db::ConexaoFilial& TForm_PRapida::conexaoMatriz() {
    // The connection object is built on first use and kept while the screen lives, so a connection
    // situacaoCompra opens is reused by later calls.
    if (!matriz_) matriz_ = std::make_unique<db::ConexaoFilial>(QStringLiteral("COT.Ini"), QStringLiteral("FBConnection2"));
    return *matriz_;
}

int TForm_PRapida::linhaAtual() const {
    const int r = grade_->currentIndex().row();
    // A row outside the record set counts as no row: with 10 rows, row 10 or a missing current
    // index both give -1.
    return r >= 0 && r < pesquisa_->linhas().recordCount() ? r : -1;
}

db::Value TForm_PRapida::valor(const QString& coluna) const {
    const int r = linhaAtual();
    // With no current row, callers get an empty Value instead of reading out of range.
    return r < 0 ? db::Value() : pesquisa_->linhas().value(r, coluna);
}

QString TForm_PRapida::texto(const QString& coluna) const { return valor(coluna).toString(); }

// ---- showing ------------------------------------------------------------------------------------

void TForm_PRapida::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimized window. Only
    // shows made by the program reapply the price table and reset the screen.
    if (event->spontaneous()) return;
    aplicarTabela();
    abas_->setCurrentIndex(0);
    // Supplier names are reread on every show, so the footer can name suppliers added while the
    // screen was hidden.
    ui::protegido(this, [this] { fornecedores_ = lerFornecedores(pesquisa_->conexao()); });
    painelKit_->hide();
    campo(Chave::Descricao)->setFocus();
}

void TForm_PRapida::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Whenever the window becomes active again, the focus returns to Descricao, ready for a new
    // description search.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) campo(Chave::Descricao)->setFocus();
}

void TForm_PRapida::keyPressEvent(QKeyEvent* event) {
    // Keys that reach the screen itself (from a button, a tab or the check box) still work as shortcuts.
    if (!eventFilter(this, event)) QDialog::keyPressEvent(event);
}

void TForm_PRapida::aplicarTabela() {
    // Without a counter receiver, the price columns, marker and panel color keep their last state.
    ReceptorBalcao* balcao = receptorBalcao();
    if (!balcao) return;
    const counter::Tabela t = balcao->tabelaBalcao();
    const QStringList colunas{QStringLiteral("PRECO"), QStringLiteral("PRECOB"), QStringLiteral("PRECOC")};
    // The table's value is used directly as an index 0, 1 or 2. With t equal to 1, PRECO and
    // PRECOC are hidden, the marker reads B and the panel takes the second color.
    const int ativa = static_cast<int>(t);
    for (int i = 0; i < colunas.size(); ++i) modelo_->setColumnHidden(colunas[i], i != ativa);
    // Hiding columns changes which columns are sized and which one stretches, so the widths are
    // worked out again.
    dimensionarGrades();
    static const QColor cores[] = {QColor(255, 255, 128), QColor(0, 210, 105), QColor(255, 70, 70)};
    marcador_->setText(QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}.at(ativa));
    QPalette p = painelLateral_->palette();
    p.setColor(QPalette::Window, cores[ativa]);
    painelLateral_->setPalette(p);
}

// Column widths follow the columns shown: called again when the price table hides two of the three prices.
void TForm_PRapida::dimensionarGrades() {
    // Every column of the grids shows its widest value whole at 1024x768: the code and the reference by the width of
    // their longest value, the description takes what is left (never less than its 50 characters).
    const QFontMetrics fm = grade_->fontMetrics();
    // Each column gets padding of twice the focus frame margin plus 12 pixels; a margin of 2 gives
    // 16 pixels added to the text width.
    const int margem = 2 * grade_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade_) + 12;
    const auto largura = [&](const QString& amostra) { return fm.horizontalAdvance(amostra) + margem; };
    const auto dimensionar = [&](QTableView* g, db::RecordSetModel* m, const QList<std::pair<const char*, QString>>& cols,
                                 const char* estica) {
        // Every column goes back to Interactive first, so a column stretched by an earlier call
        // does not stay stretched.
        for (int c = 0; c < m->columnCount(); ++c) g->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Interactive);
        for (const auto& [campo, amostra] : cols) {
            const int c = m->columnOfField(QString::fromLatin1(campo));
            // The width never drops below the header's own hint, so a title wider than its sample
            // stays whole. Hidden or missing fields give -1 and are skipped.
            if (c >= 0) g->setColumnWidth(c, std::max(largura(amostra), g->horizontalHeader()->sectionSizeHint(c)));
        }
        const int c = m->columnOfField(QString::fromLatin1(estica));
        // Only the named column stretches to take the width left over.
        if (c >= 0) g->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    };
    // A thirteen-character sample for the barcode column.
    const QString digitos(13, u'8');
    dimensionar(grade_, modelo_,
                {{"CODBARRAS", digitos},
                 {"COD_FABLICANTE", QStringLiteral("REF-1234567890AB")},
                 {"PRECO", QStringLiteral("99.999,99")},
                 {"PRECOB", QStringLiteral("99.999,99")},
                 {"PRECOC", QStringLiteral("99.999,99")},
                 {"ESTOQUE", QStringLiteral("99.999,9999")}},
                "DESCRICAO");
    dimensionar(grade2_, modelo2_,
                {{"COD_FABLICANTE", QStringLiteral("REF-1234567890AB")},
                 {"MARCA", QString(16, u'M')},
                 {"UNIDADES", QStringLiteral("MMMM")},
                 {"LOCALIZACAO", QString(12, u'M')},
                 {"PRECO_ATACADO", QStringLiteral("99.999,99")},
                 {"QUANT_ATACADO", QStringLiteral("9.999,9999")}},
                "LOCALIZACAO2");
}

// ---- current product --------------------------------------------------------------------------

void TForm_PRapida::atualizarAtual() {
    if (destruindo_) return;
    const QString codigo = texto(QStringLiteral("CODBARRAS"));
    // componentesDe refills kit_ from composicao_ for this code; with no current row the code is
    // empty.
    componentesDe(composicao_, codigo, kit_);
    double total = 0;
    // The total is the sum of the components' subtotals: subtotals of 10,00 and 5,50 show 15,50.
    for (int i = 0; i < kit_.recordCount(); ++i) total += kit_.value(i, QStringLiteral("CP_VALOR_SUB")).toDouble();
    totalKit_->setText(fmt::formatMoney(total));
    // The panel is shown only for a product that has components and is hidden otherwise.
    painelKit_->setVisible(kit_.recordCount() > 0);
    atacado_->setText(textoDinheiro(valor(QStringLiteral("PRECO_ATACADO"))));
    aplicacao_->setText(texto(QStringLiteral("APLICACAO")));
    codFab_->setText(texto(QStringLiteral("COD_FABLICANTE")));
    // The supplier name is looked up by the row's CNPJ in the list read at show time and after
    // each search.
    fornecedor_->setText(nomeFornecedor(fornecedores_, texto(QStringLiteral("CNPJ"))));
    inf1_->setPlainText(texto(QStringLiteral("INF_ADICIONAL")));
    inf2_->setPlainText(texto(QStringLiteral("INF_ADICIONAL")));
    infComp_->setPlainText(texto(QStringLiteral("INF_ADICIONAL2")));
}

void TForm_PRapida::lerListas(bool composicao) {
    // Suppliers are always reread, but the composition only when the search key asks for it. An
    // exception in the first read skips the second.
    fornecedores_ = lerFornecedores(pesquisa_->conexao());
    if (composicao) composicao_ = lerComposicao(pesquisa_->conexao());
}

// ---- searching --------------------------------------------------------------------------------

void TForm_PRapida::focarCampo(Chave chave) {
    QLineEdit* e = campo(chave);
    // Switches to whichever tab holds the field, so a function key works from any tab.
    for (int i = 0; i < abas_->count(); ++i)
        if (abas_->widget(i)->isAncestorOf(e)) abas_->setCurrentIndex(i);
    // DescricaoAplicacao keeps its text, so F7 leads into the two-part search without retyping the
    // description.
    if (chave != Chave::DescricaoAplicacao) e->clear();
    e->setFocus();
}

void TForm_PRapida::pesquisar(Chave chave) {
    QLineEdit* e = campo(chave);
    QLineEdit* segundo = segundoCampo(chave);
    const QString texto = e->text();
    // digitado is where the focus returns after an error or an empty result: the second field when
    // there is one.
    QLineEdit* digitado = segundo ? segundo : e;
    // The supplier key asks for the product's description; the others for their first field.
    QLineEdit* exigido = chave == Chave::FornecedorDescricao ? segundo : e;
    if (exigido->text().trimmed().isEmpty()) {
        ui::messages().info(this, mensagemCampoVazio(chave));
        exigido->setFocus();
        return;
    }
    // texto is the first field's text; the second field's text and the Mudar Pesquisa box complete
    // the parameters.
    const ParametrosPesquisa p = parametros(chave, texto, segundo ? segundo->text() : QString(), mudar_->isChecked());
    // The procedure's order is the one wanted: by description, or by the column searched for brand and location.
    // A server error leaves the previous rows and the focus in the field typed in.
    if (!ui::protegido(this, [&] { pesquisa_->pesquisar(p); })) {
        digitado->setFocus();
        return;
    }
    // Keys for which avisaSemResultado is false just show an empty grid, with no message.
    const bool vazio = pesquisa_->linhas().isEmpty();
    if (vazio && avisaSemResultado(chave)) {
        ui::messages().info(this, mensagemNenhumRegistro(digitado->text()));
        digitado->setFocus();
        return;
    }
    // Lists are reread only after a search that succeeded. A failure here is reported, and the new
    // rows stay.
    ui::protegido(this, [&] { lerListas(releComposicao(chave)); });
    atualizarAtual();
    // Descricao keeps the focus so the search can be refined; every other key sends the focus to
    // the grid for a pick.
    if (chave == Chave::Descricao)
        e->setFocus();
    else
        grade_->setFocus();
}

// Looks up a supplier by the typed name and fills the footer's name label and the supplier code
// field. The focus then moves to the product description field used by the F10 search.
void TForm_PRapida::procurarFornecedorPorNome() {
    QLineEdit* e = campo(Chave::FornecedorDescricao);
    if (e->text().trimmed().isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com Nome ou Razão social do Fornecedor"));
        e->setFocus();
        return;
    }
    FornecedorAchado f;
    if (!ui::protegido(this, [&] { f = procurarFornecedor(pesquisa_->conexao(), e->text()); })) {
        e->setFocus();
        return;
    }
    fornecedor_->setText(f.nome);
    campo(Chave::CodigoFornecedor)->setText(f.codigoEstoque);
    fornecedorDescricao_->setFocus();
}

void TForm_PRapida::ordenarPorColuna(int coluna) {
    const int campoIdx = modelo_->fieldOfColumn(coluna);
    // A column with no field behind it, or a search that has not run yet and so has no fields,
    // does nothing.
    if (campoIdx < 0 || pesquisa_->linhas().fieldCount() == 0) return;
    // The column comes from the grid's own fixed list, never from text; the database sorts and sends one page.
    const std::optional<Ordem> ordem = ordemDaColuna(pesquisa_->linhas().fields().at(campoIdx).name);
    // Columns with no known database order are ignored.
    if (!ordem) return;
    ui::protegido(this, [&] { pesquisa_->ordenar(*ordem); });
}

// ---- keys ---------------------------------------------------------------------------------------

bool TForm_PRapida::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && watched == grade_->viewport()) {
        // Clicking a row shows its three prices in a tooltip whichever table is active. Returning
        // false lets the grid handle the click as usual.
        grade_->setToolTip(QStringLiteral(" A... ") + textoDinheiro(valor(QStringLiteral("PRECO"))) +
                           QStringLiteral(" B... ") + textoDinheiro(valor(QStringLiteral("PRECOB"))) +
                           QStringLiteral(" C... ") + textoDinheiro(valor(QStringLiteral("PRECOC"))));
        return false;
    }
    // A double click on the wholesale price field sells at wholesale, and the event is consumed.
    if (event->type() == QEvent::MouseButtonDblClick && watched == atacado_) {
        ui::protegido(this, [this] { escolherAtacado(); });
        return true;
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    const int tecla = k->key();

    // The screen's shortcut keys work from anywhere.
    if (tecla == Qt::Key_Delete) {
        // Delete closes the screen from any widget, text fields included, so it never deletes text
        // in them.
        reject();
        return true;
    }
    // F3 and F6 reach Marca and Localizacao even though their labels show no key.
    const std::pair<int, Chave> funcoes[] = {{Qt::Key_F4, Chave::Codigo},      {Qt::Key_F1, Chave::Referencia},
                                             {Qt::Key_F2, Chave::Descricao},   {Qt::Key_F3, Chave::Marca},
                                             {Qt::Key_F6, Chave::Localizacao}, {Qt::Key_F5, Chave::Aplicacao},
                                             {Qt::Key_F9, Chave::FornecedorDescricao},
                                             {Qt::Key_F7, Chave::DescricaoAplicacao}};
    for (const auto& [f, chave] : funcoes)
        if (tecla == f) {
            focarCampo(chave);
            return true;
        }
    if (tecla == Qt::Key_F10) {
        // F10 goes to tab 1 and clears the product description field there before focusing it.
        abas_->setCurrentIndex(1);
        fornecedorDescricao_->clear();
        fornecedorDescricao_->setFocus();
        return true;
    }
    if (tecla == Qt::Key_F8) {
        // F8 neither clears aplicacao2_ nor switches tab; it only moves the focus.
        aplicacao2_->setFocus();
        return true;
    }
    if (tecla == Qt::Key_F11) {
        // The button is found by its name, and its click focuses the supplier code field and runs
        // the hook.
        Botao(QStringLiteral("SpFornecedor"))->click();
        return true;
    }

    if (watched == grade_ || watched == grade2_ || watched == gradeKit_) {
        if (tecla == Qt::Key_Escape) {
            reject();
            return true;
        }
        // The composition grid picks only on double click. Keys in it other than Esc, and non-pick
        // keys in the other grids, get the grid's normal handling.
        if (watched == gradeKit_ || !ehTeclaDeEscolha(k)) return false;
        // A pick hands the product to a screen that reads the database (the counter enters the item).
        if (watched == grade_)
            ui::protegido(this, [&] { escolher(false, tecla); });
        else
            ui::protegido(this, [this] { escolherSegundaGrade(); });
        return true;
    }
    // Line edits, the read-only detail fields included, go to teclaCampo; any other widget gets
    // the default handling.
    if (auto* e = qobject_cast<QLineEdit*>(watched)) return teclaCampo(e, tecla);
    return QDialog::eventFilter(watched, event);
}

bool TForm_PRapida::teclaCampo(QLineEdit* e, int tecla) {
    // especial covers the second field of each two-part search and the supplier name field, which
    // have their own rules for the arrows and Esc.
    const bool especial = e == aplicacao2_ || e == campo(Chave::FornecedorDescricao) || e == fornecedorDescricao_;
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        focusNextChild();  // the focus moves on first; the key goes no further
        // The application description first requires text and then moves on to aplicacao2_; the
        // search itself runs only from there.
        if (e == campo(Chave::DescricaoAplicacao)) {
            if (e->text().trimmed().isEmpty()) {
                ui::messages().info(this, mensagemCampoVazio(Chave::DescricaoAplicacao));
                e->setFocus();
            } else {
                aplicacao2_->setFocus();
            }
        } else if (e == aplicacao2_) {
            pesquisar(Chave::DescricaoAplicacao);
        } else if (e == campo(Chave::FornecedorDescricao)) {
            procurarFornecedorPorNome();
        } else if (e == fornecedorDescricao_) {
            pesquisar(Chave::FornecedorDescricao);
        } else {
            // Any other field searches by its own key: Enter in E_Marca runs
            // pesquisar(Chave::Marca).
            for (int i = 0; i < kChaves; ++i)
                if (campos_[i] == e) pesquisar(static_cast<Chave>(i));
        }
        return true;
    }
    if (especial) {
        switch (tecla) {
        // In these fields Up closes the screen.
        case Qt::Key_Up: reject(); return true;
        case Qt::Key_Left:
            abas_->setCurrentIndex(0);
            campo(Chave::DescricaoAplicacao)->setFocus();
            campo(Chave::DescricaoAplicacao)->selectAll();
            return true;
        case Qt::Key_Down: grade_->setFocus(); return true;
        // Esc stays in these fields: the dialog would otherwise take it as closing (Up closes here).
        case Qt::Key_Escape: return true;
        default: return false;
        }
    }
    // The read-only detail fields keep the default key handling.
    if (e == atacado_ || e == aplicacao_ || e == codFab_) return false;
    if (tecla == Qt::Key_Escape) {
        reject();
        return true;
    }
    // Down goes to the grid only from these fields, while Up goes there from any field that is not
    // special.
    const bool desce = e == campo(Chave::Referencia) || e == campo(Chave::Descricao) || e == campo(Chave::Codigo) ||
                       e == campo(Chave::DescricaoAplicacao) || e == campo(Chave::CodigoFornecedor);
    if (tecla == Qt::Key_Up || (tecla == Qt::Key_Down && desce)) {
        grade_->setFocus();
        return true;
    }
    if (tecla == Qt::Key_Left && e == campo(Chave::Descricao)) {
        campo(Chave::Referencia)->setFocus();
        return true;
    }
    if (tecla == Qt::Key_Left && e == campo(Chave::Referencia)) {
        campo(Chave::Codigo)->setFocus();
        return true;
    }
    return false;
}

// ---- picks --------------------------------------------------------------------------------------

QString TForm_PRapida::perguntarQuantidade() {
    const auto r = ui::messages().input(this, QStringLiteral("Quantidade de Produto"),
                                        QStringLiteral("Entre com a quantidade de Produto "));
    // A cancelled dialog passes an empty string to amountKeyText; its result is handed on as text.
    return fmt::amountKeyText(r.value_or(QString()));
}

void TForm_PRapida::entregarKit(bool arredondar, bool duploClique) {
    Q_UNUSED(duploClique);
    ReceptorBalcao* balcao = receptorBalcao();
    if (!balcao) return;
    const auto r = ui::messages().input(this, QStringLiteral("Quantidade de Kit"),
                                        QStringLiteral("Entre com a quantidade de Kit"));
    QString resposta = r.value_or(QString());
    // A blank or cancelled answer counts as one kit.
    if (resposta.trimmed().isEmpty()) resposta = QStringLiteral("1");
    const std::optional<Decimal> lido = fmt::parseDecimal(resposta);
    // Text that cannot be read cancels the pick silently: no message, and the screen stays open.
    if (!lido) return;
    // Only a double click gets here with arredondar true, since escolher passes duploClique, so
    // only then does the count go through ArredondaDecimal with 3.
    const Decimal k = arredondar ? ArredondaDecimal(*lido, 3) : *lido;
    // The components are copied first: entering an item may reach back into this screen's rows.
    QList<counter::ComponenteKit> itens;
    // Component codes are trimmed and their quantities read with 4 decimals.
    for (int i = 0; i < kit_.recordCount(); ++i)
        itens.append({kit_.value(i, QStringLiteral("CP_CODBARRAS")).toString().trimmed(),
                      kit_.value(i, QStringLiteral("CP_QUANTI")).toDecimal(4)});
    // The counter receives the component list and the kit count k separately.
    balcao->receberKit(itens, k);
    accept();
}

void TForm_PRapida::escolher(bool duploClique, int tecla) {
    // With no current row nothing happens, not even a message.
    if (linhaAtual() < 0) return;
    TFormBalcao_Orca* aberto = TFormBalcao_Orca::aberto();
    ReceptorBalcao* balcao = receptorBalcao();
    const double preco = valor(QStringLiteral("PRECO")).toDouble();
    const QString codigo = texto(QStringLiteral("CODBARRAS"));

    // A counter pick first checks for a kit. STATUS_KIT on the open counter is reset to 0 and set
    // to 1 when the product has components, which are then delivered as a kit.
    if (balcao) {
        if (aberto) aberto->estado().STATUS_KIT = QStringLiteral("0");
        if (kit_.recordCount() > 0) {
            if (aberto) aberto->estado().STATUS_KIT = QStringLiteral("1");
            entregarKit(duploClique, duploClique);
            return;
        }
    }
    // When a service-order receiver is set, the counter path is skipped even with a counter open,
    // and the order takes the pick.
    if (balcao && !g_ordemServico) {
        // Zero or negative prices are refused before any quantity is asked.
        if (preco <= 0) {
            ui::messages().info(this, kZero);
            return;
        }
        const QString q = perguntarQuantidade();
        // The key that picked the row reaches the counter's code field: only Enter enters the item.
        balcao->receberProduto(codigo, q, counter::kPrecoVista,
                               duploClique || tecla == Qt::Key_Return || tecla == Qt::Key_Enter);
        accept();
        return;
    }
    if (g_ordemServico) {
        if (preco <= 0) {
            ui::messages().info(this, QStringLiteral("Valor Zero!!!"));
            return;
        }
        QString resposta = perguntarQuantidade();
        // A blank answer counts as 1 for the total while E_Quant keeps the raw answer: a blank
        // answer at price 12,5 gives q = 1 and a total of 12,5.
        const QString lidaTexto = resposta.trimmed().isEmpty() ? QStringLiteral("1") : resposta;
        double q = lerNumero(lidaTexto).value_or(0);
        double p = preco;
        double t = q * p;
        // Only a double click rounds: q = 1,5 and p = 3,337 give p = 3,34 and t = Arredonda(5,01,
        // 2) = 5,01.
        if (duploClique) {
            q = Arredonda(q, 3);
            p = Arredonda(p, 2);
            t = Arredonda(q * p, 2);
        }
        ItemOrdemServico item;
        item.E_COD_ESTOQUE = codigo;
        // The row's CODIGO goes as an integer string, separate from the barcode in E_COD_ESTOQUE.
        item.E_Codigo = QString::number(valor(QStringLiteral("CODIGO")).toInt64());
        item.E_Descricao = texto(QStringLiteral("DESCRICAO"));
        item.E_CODFABLICA = texto(QStringLiteral("COD_FABLICANTE"));
        item.E_Localizacao = texto(QStringLiteral("LOCALIZACAO"));
        item.E_Aliquota = QStringLiteral("0");
        item.E_Mecanico = QStringLiteral("0");
        item.E_Quant = resposta;
        item.E_Val_Unit = fmt::formatMoney(p);
        item.E_Valor = fmt::formatMoney(t);
        g_ordemServico->receberItem(item);
        accept();
        return;
    }
    // The invoice takes picks only while recebendoItem() is true; otherwise the pick does nothing
    // and the screen stays open.
    if (g_notaFiscal && g_notaFiscal->recebendoItem()) {
        // On this path only a double click is checked for a zero price.
        if (duploClique && preco <= 0) {
            ui::messages().info(this, kZero);
            return;
        }
        const db::Value fab = valor(QStringLiteral("COD_FABLICANTE"));
        const db::Value cod = valor(QStringLiteral("CODBARRAS"));
        // Null columns are passed as nullopt rather than as empty strings.
        g_notaFiscal->receberProduto(fab.isNull() ? std::nullopt : std::optional<QString>(fab.toString()),
                                     cod.isNull() ? std::nullopt : std::optional<QString>(cod.toString()));
        accept();
    }
}

void TForm_PRapida::escolherComposicao() {
    TFormBalcao_Orca* aberto = TFormBalcao_Orca::aberto();
    // Requires a counter receiver and at least one component. A double click here delivers the
    // whole kit with arredondar false.
    if (!receptorBalcao() || kit_.recordCount() == 0) return;
    if (aberto) aberto->estado().STATUS_KIT = QStringLiteral("0");
    entregarKit(false, true);
}

void TForm_PRapida::escolherSegundaGrade() {
    ReceptorBalcao* balcao = receptorBalcao();
    // The second grid sells with counter::kPrecoPrazo and never enters the item directly. A
    // service-order receiver turns it off.
    if (!balcao || g_ordemServico || linhaAtual() < 0) return;
    if (valor(QStringLiteral("PRECO")).toDouble() <= 0) {
        ui::messages().info(this, kZero);
        return;
    }
    balcao->receberProduto(texto(QStringLiteral("CODBARRAS")), perguntarQuantidade(), counter::kPrecoPrazo, false);
    accept();
}

void TForm_PRapida::escolherAtacado() {
    ReceptorBalcao* balcao = receptorBalcao();
    if (!balcao || linhaAtual() < 0) return;
    if (valor(QStringLiteral("PRECO")).toDouble() <= 0) {
        ui::messages().info(this, kZero);
        return;
    }
    if (valor(QStringLiteral("PRECO_ATACADO")).toDouble() <= 0) {
        ui::messages().info(this, QStringLiteral("Preço do produto atacado com valor zero!!"));
        return;
    }
    // QUANT_ATACADO is the minimum quantity, shown as Qtde Minimo, read with 3 decimals.
    const Decimal minimo = valor(QStringLiteral("QUANT_ATACADO")).toDecimal(3);
    if (minimo.sign() <= 0) {
        ui::messages().info(this, QStringLiteral("Quantidade no atacado menor que zero!!"));
        return;
    }
    const QString resposta = perguntarQuantidade();
    // An unreadable answer counts as 0 and fails the check: with a minimum of 6, answering 5 or x
    // is refused and 6 is accepted.
    const Decimal q = fmt::parseDecimal(resposta).value_or(Decimal(0, 3));
    if (minimo > q) {
        ui::messages().info(this, QStringLiteral("Quantidade no atacado menor que o minimo Permitido!!"));
        return;
    }
    // The counter gets the raw answer text, not the parsed number.
    balcao->receberAtacado(texto(QStringLiteral("CODBARRAS")), resposta, minimo);
    accept();
}

// ---- side buttons -----------------------------------------------------------------------------

void TForm_PRapida::situacaoCompra() {
    const QString codigo = texto(QStringLiteral("CODBARRAS")).trimmed();
    // Store 001 reads the purchase situation on its own connection; every other store goes through
    // conexaoMatriz.
    const bool matriz = ui::Session::atual().loja.trimmed() == QLatin1String("001");
    ui::protegido(this, [&] {
        if (matriz) {
            ui::messages().info(this, products::situacaoCompra(pesquisa_->conexao(), codigo, true));
            return;
        }
        db::ConexaoFilial& cot = conexaoMatriz();
        // The connection is made once and reused; on later calls conectado() skips this block.
        if (!cot.conectado()) {
            db::LojaRede alvo;
            // Takes store 001 from the network list. If it is absent, alvo stays
            // default-constructed and conectar decides the result.
            for (const db::LojaRede& l : db::lojasDaRede(pesquisa_->conexao()))
                if (l.loja == QLatin1String("001")) alvo = l;
            const auto r = cot.conectar(alvo);
            if (r == db::ConexaoFilial::Resultado::ForaDoAr) {
                ui::messages().info(this, cot.mensagem());
                return;
            }
            // Falhou shows the server's message as an error and then the general failure text. Any
            // other result goes on to the query.
            if (r == db::ConexaoFilial::Resultado::Falhou) {
                ui::messages().error(this, cot.mensagem());
                ui::messages().info(this, db::ConexaoFilial::mensagemFalha());
                return;
            }
        }
        ui::messages().info(this, products::situacaoCompra(cot.conexao(), codigo, false));
    });
}

void TForm_PRapida::Compras() {
    const QString codigo = texto(QStringLiteral("CODBARRAS"));
    db::Connection& c = pesquisa_->conexao();
    ui::protegido(this, [&] {
        // The current quantity is shown even when there is no product; an empty code stops before
        // the quantity question.
        const auto atual = quantidadeNoCompras(c, codigo);
        ui::messages().info(this, atual ? textoNumero(*atual) + QStringLiteral(" :Itens ja existe no Compras!")
                                        : QStringLiteral("Não consta este item no Compras!"));
        if (codigo.trimmed().isEmpty()) return;
        const auto r = ui::messages().input(this, QStringLiteral("Quantidade de Itens para Compra "),
                                            QStringLiteral("Entre com a quantidade de Itens Para nova Compra!! "));
        if (!r || r->trimmed().isEmpty()) return;
        // A quantity that cannot be read is taken as 0.
        const double q = lerNumero(*r).value_or(0);
        // Read again after the input box, so the choice between inserting and adding uses the
        // value at that moment; adding needs a yes.
        const auto denovo = quantidadeNoCompras(c, codigo);
        if (!denovo) {
            inserePedidoEstoque(c, dadosLojaAtual(c),
                                {codigo, texto(QStringLiteral("COD_FABLICANTE")), texto(QStringLiteral("DESCRICAO"))}, q);
        } else if (ui::messages().question(this, textoNumero(*denovo) +
                                                     QStringLiteral(" :Itens ja existe no Compras! Deseja acrescentar?"))) {
            acrescentaPedido(c, codigo, q);
        }
    });
}

void TForm_PRapida::Encomenda() {
    const QString codigo = texto(QStringLiteral("CODBARRAS"));
    db::Connection& c = pesquisa_->conexao();
    ui::protegido(this, [&] {
        // Encomenda reports the Compras quantity too, but it never asks to add to it; each
        // confirmed call inserts an order.
        const auto atual = quantidadeNoCompras(c, codigo);
        ui::messages().info(this, atual ? textoNumero(*atual) + QStringLiteral(" :Itens ja existe no Compras!")
                                        : QStringLiteral("Não consta este item no Compras ou Encomenda!"));
        if (codigo.trimmed().isEmpty()) return;
        const auto r = ui::messages().input(this, QStringLiteral("Quantidade de Itens para Encomenda "),
                                            QStringLiteral("Entre com a quantidade de Itens Para nova Encomenda!! "));
        if (!r || r->trimmed().isEmpty()) return;
        const auto obs = ui::messages().input(this, QStringLiteral("Observação da Encomenda "),
                                              QStringLiteral("Entre com a Observação para Encomenda!! "));
        // A cancelled observation becomes an empty string, and the order is still inserted.
        insereEncomenda(c, dadosLojaAtual(c),
                        {codigo, texto(QStringLiteral("COD_FABLICANTE")), texto(QStringLiteral("DESCRICAO"))},
                        lerNumero(*r).value_or(0), obs.value_or(QString()));
    });
}

void TForm_PRapida::Ncm() {
    ui::protegido(this, [&] {
        const QString m = mensagemNcm(pesquisa_->conexao(), texto(QStringLiteral("CODBARRAS")));
        // An empty message shows nothing.
        if (!m.isEmpty()) ui::messages().info(this, m);
    });
}

// ---- opening ------------------------------------------------------------------------------------

void abrirPesquisaRapida(QWidget* parent) {
    ui::ScreenHost::instance().open(
        TForm_PRapida::nomeTela(), [parent] { return new TForm_PRapida(parent); },
        QStringLiteral("Erro ao tentar exibir Pesquisa Estoque!!"));
}

void instalarPesquisaRapida() {
    // Fills the counter's hook so that its stock search opens this screen with the counter as
    // parent; until this runs the hook holds whatever it held before.
    counter::TFormBalcao_Orca::aberturas().pesquisaEstoque = [](counter::TFormBalcao_Orca* balcao) {
        abrirPesquisaRapida(balcao);
    };
}

}  // namespace orvia::products
