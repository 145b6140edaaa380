/*
 * A dialog that sets a new order against orders whose goods were already separated. The user finds
 * a DAV by date range or by number, then registers it as a separated order (Adicionar) or as the
 * order to compare (Comparar). The database work is done by adicionarSeparado, compararPedido and
 * the excluir helpers. Each add, compare and delete then calls Atualizar, which reloads the four
 * tab lists into member RecordSets that the grids are bound to. ExportarPedido feeds the "Novos
 * Itens" rows into the counter screen row by row, then closes the dialog.
 */
#include "orders/TForm_COMPARE.h"

#include "core/Clock.h"
#include "core/Formats.h"
#include "counter/TFormBalcao_Orca.h"
#include "db/DataModule.h"
#include "db/RecordSetModel.h"
#include "orders/Comparacao.h"
#include "orders/Conferencia.h"
#include "orders/GradePedidos.h"
#include "orders/TForm_Pesq_Orcamento.h"
#include "ui/Fields.h"
#include "ui/Guarda.h"
#include "ui/LinhasImpares.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orvia::orders {

namespace {
// Every command goes through the data module's single shared connection.
db::Connection& conexao() { return db::TDM::instance().conexao(); }

// Striped rows; a row whose state field holds the marked letter is red.
class PinturaEstado : public ui::LinhasImpares {
public:
    PinturaEstado(const db::RecordSet& rs, QString campo, QString marca, QObject* parent)
        : ui::LinhasImpares(QColor(0xCC, 0xFF, 0xCC), Qt::green, parent), rs_(rs), campo_(std::move(campo)),
          marca_(std::move(marca)) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        ui::LinhasImpares::initStyleOption(option, index);
        // An empty campo turns the marking off, so grids built without a state field are only
        // striped. The value is trimmed before comparing, so "P " also matches "P".
        if (!campo_.isEmpty() && rs_.value(index.row(), campo_).toString().trimmed() == marca_) {
            option->backgroundBrush = QColor(Qt::red);
            option->palette.setColor(QPalette::Text, Qt::white);
        }
    }

private:
    const db::RecordSet& rs_;
    QString campo_, marca_;
};

// The last two arguments default to empty, which gives a striped grid with no red rows.
QTableView* grade(QWidget* parent, db::RecordSet& rs, const Colunas& colunas, const QString& nome,
                  const QString& campoEstado = {}, const QString& marca = {}) {
    auto* g = gradeItens(parent, rs, colunas, nome);
    // Parenting the delegate to the grid ties its lifetime to the grid.
    g->setItemDelegate(new PinturaEstado(rs, campoEstado, marca, g));
    // The row's ordinal number comes first.
    g->verticalHeader()->show();
    // The cast relies on gradeItens installing a RecordSetModel. Both quantity field names get the
    // formatter, so this one helper serves grids that show either field.
    auto* m = static_cast<db::RecordSetModel*>(g->model());
    for (const QString& q : {QStringLiteral("QUANTIDADE"), QStringLiteral("QUANTIDADE2")})
        m->setDisplayFormatter(q, [](const db::Value& v) { return v.isNull() ? QString() : textoQuantidade(v.toDecimal(4)); });
    return g;
}

QPushButton* botao(QWidget* parent, const QString& texto, const QString& nome) {
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(nome);
    // Turning off autoDefault keeps Enter in the number field from also pressing a button as the
    // dialog's default.
    b->setAutoDefault(false);
    return b;
}
}  // namespace

// balcao may be null. In that case ExportarPedido does nothing and the dialog stays open.
TForm_COMPARE::TForm_COMPARE(counter::TFormBalcao_Orca* balcao, QWidget* parent)
    : QDialog(parent), balcao_(balcao) {
    setObjectName(nomeTela());
    setWindowTitle(QStringLiteral("Compare"));

    ePedido_ = new QLineEdit(this);
    ePedido_->setObjectName(QStringLiteral("E_Pedido"));
    ui::forcarMaiusculas(ePedido_);
    // Enter in "Pedido" searches by number. The button instead searches by date.
    connect(ePedido_, &QLineEdit::returnPressed, this, &TForm_COMPARE::PesquisarNumero);
    data_ = new QDateEdit(clock::today(), this);
    data_->setCalendarPopup(true);
    data_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto* pesquisa = botao(this, QStringLiteral("Pesquisar"), QStringLiteral("SpPesquisa"));
    connect(pesquisa, &QPushButton::clicked, this, &TForm_COMPARE::Pesquisar);
    // The DAV grid shows only NUM_ORCA. davSelecionado reads the same field.
    gradeDavs_ = grade(this, davs_, {{QStringLiteral("NUM_ORCA"), QStringLiteral("Nº Orçamento")}},
                       QStringLiteral("DBGridDavs"));
    auto* adicionar = botao(this, QStringLiteral("Adicionar Separado"), QStringLiteral("SpAdicionar"));
    connect(adicionar, &QPushButton::clicked, this, &TForm_COMPARE::Adicionar);
    auto* comparar = botao(this, QStringLiteral("Comparar"), QStringLiteral("SpComparar"));
    connect(comparar, &QPushButton::clicked, this, &TForm_COMPARE::Comparar);

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(new QLabel(QStringLiteral("Pedido"), this));
    esquerda->addWidget(ePedido_);
    esquerda->addWidget(data_);
    esquerda->addWidget(pesquisa);
    esquerda->addWidget(gradeDavs_, 1);
    esquerda->addWidget(adicionar);
    esquerda->addWidget(comparar);

    abas_ = new QTabWidget(this);
    auto* pedidos = new QWidget(abas_);
    gradeSeparados_ = grade(pedidos, separados_,
                            {{QStringLiteral("PEDIDO"), QStringLiteral("PEDIDO")},
                             {QStringLiteral("USUARIO"), QStringLiteral("Estoquista")},
                             {QStringLiteral("DATA"), QStringLiteral("DATA")}},
                            QStringLiteral("DBGridSeparados"));
    auto* excluirSep = botao(pedidos, QStringLiteral("Excluir"), QStringLiteral("SpExcluirSeparado"));
    connect(excluirSep, &QPushButton::clicked, this, &TForm_COMPARE::ExcluirSeparado);
    auto* atualizar = botao(pedidos, QStringLiteral("Atualizar"), QStringLiteral("SpAtualizar"));
    connect(atualizar, &QPushButton::clicked, this, &TForm_COMPARE::Atualizar);
    auto* l1 = new QVBoxLayout(pedidos);
    l1->addWidget(gradeSeparados_, 1);
    auto* b1 = new QHBoxLayout;
    b1->addWidget(excluirSep);
    b1->addWidget(atualizar);
    b1->addStretch();
    l1->addLayout(b1);
    abas_->addTab(pedidos, QStringLiteral("Pedidos"));

    auto* separadosTab = new QWidget(abas_);
    auto* l2 = new QVBoxLayout(separadosTab);
    // Separated items turn red when STATUS_COMPARE is "P". That mark is set by Atualizar.
    l2->addWidget(grade(separadosTab, itensSeparados_,
                        {{QStringLiteral("CODBARRAS"), QStringLiteral("Codigo")},
                         {QStringLiteral("PEDIDO"), QStringLiteral("Ped/Orça")},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
                         {QStringLiteral("QUANTIDADE"), QStringLiteral("QTDE")},
                         {QStringLiteral("DATA_ORCAMENTO"), QStringLiteral("Data ")},
                         {QStringLiteral("USUARIO"), QStringLiteral("Usuário")},
                         {QStringLiteral("COD_FABLICANTE"), QStringLiteral("Codigo Fabrica")},
                         {QStringLiteral("STATUS_COMPARE"), QStringLiteral("STATUS")}},
                        QStringLiteral("DBGridItensSeparados"), QStringLiteral("STATUS_COMPARE"), QStringLiteral("P")));
    abas_->addTab(separadosTab, QStringLiteral("Itens Separados"));

    auto* compararTab = new QWidget(abas_);
    auto* l3 = new QVBoxLayout(compararTab);
    // Compared items are red when STATUS is "P". In the "Novos Itens" grid below, the red letter
    // is "T".
    l3->addWidget(grade(compararTab, itensComparacao_,
                        {{QStringLiteral("CODBARRAS2"), QStringLiteral("Codigo")},
                         {QStringLiteral("NUM_ORCA"), QStringLiteral("Pedido")},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
                         {QStringLiteral("QUANTIDADE2"), QStringLiteral("QTDE")},
                         {QStringLiteral("COD_FABLICANTE"), QStringLiteral("Codigo Fabrica")},
                         {QStringLiteral("USUARIO"), QStringLiteral("Usuário")},
                         {QStringLiteral("DATA"), QStringLiteral("Data")},
                         {QStringLiteral("STATUS"), QStringLiteral("Status")}},
                        QStringLiteral("DBGridComparacao"), QStringLiteral("STATUS"), QStringLiteral("P")));
    auto* excluirComp = botao(compararTab, QStringLiteral("Excluir"), QStringLiteral("SpExcluirComparacao"));
    connect(excluirComp, &QPushButton::clicked, this, &TForm_COMPARE::ExcluirComparacao);
    l3->addWidget(excluirComp, 0, Qt::AlignLeft);
    abas_->addTab(compararTab, QStringLiteral("Pedido para comparar"));

    auto* novosTab = new QWidget(abas_);
    auto* l4 = new QVBoxLayout(novosTab);
    l4->addWidget(grade(novosTab, novos_,
                        {{QStringLiteral("CODBARRAS2"), QStringLiteral("CODIGO")},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
                         {QStringLiteral("QUANTIDADE2"), QStringLiteral("QTDE")},
                         {QStringLiteral("STATUS"), QStringLiteral("Status")}},
                        QStringLiteral("DBGridNovos"), QStringLiteral("STATUS"), QStringLiteral("T")));
    auto* exportar = botao(novosTab, QStringLiteral("Exportar Pedido"), QStringLiteral("SpExportar"));
    connect(exportar, &QPushButton::clicked, this, &TForm_COMPARE::ExportarPedido);
    l4->addWidget(exportar, 0, Qt::AlignLeft);
    abas_->addTab(novosTab, QStringLiteral("Novos Itens"));

    auto* sair = botao(this, QStringLiteral("Sair "), QStringLiteral("SpSair"));
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    auto* corpo = new QHBoxLayout;
    corpo->addLayout(esquerda);
    corpo->addWidget(abas_, 1);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(corpo, 1);
    raiz->addWidget(sair, 0, Qt::AlignRight);
    resize(1000, 600);

    // Opening loads only the separated-orders list. The other three tabs stay empty until the
    // first Atualizar.
    ui::protegido(this, [this] {
        conexao().queryInto(separados_,
                            QStringLiteral("select ID, PEDIDO, USUARIO, DATA from PEDIDO_COMPARACAO order by PEDIDO"));
    });
}

// The counter screen is both the export target and the parent window. ScreenHost opens the dialog
// under nomeTela() and shows the given text if that fails.
int TForm_COMPARE::abrir(counter::TFormBalcao_Orca* balcao) {
    return ui::ScreenHost::instance().open(nomeTela(), [balcao] { return new TForm_COMPARE(balcao, balcao); },
                                           QStringLiteral("Erro ao tentar exibir  formulario!!"));
}

// Prefers the grid's current cell and falls back to the set's current row. An out-of-range row
// gives an empty string, which makes Adicionar and Comparar return without doing anything.
QString TForm_COMPARE::davSelecionado() const {
    const QModelIndex i = gradeDavs_->currentIndex();
    const int linha = i.isValid() ? i.row() : davs_.currentRow();
    if (linha < 0 || linha >= davs_.recordCount()) return {};
    return davs_.value(linha, QStringLiteral("NUM_ORCA")).toString().trimmed();
}

void TForm_COMPARE::Pesquisar() {
    // The user's date goes through inicioPermitido and may be moved. The end of the range is
    // always today.
    const QDate inicio = TForm_Pesq_Orcamento::inicioPermitido(data_->date(), true);
    ui::protegido(this, QStringLiteral("Erro na pesquisa."), [&] {
        conexao().queryInto(davs_, QStringLiteral("select * from  PROC_CUPOM_ORC_PDV3(:DATAI,:DATAF)"),
                            {{QStringLiteral("DATAI"), inicio}, {QStringLiteral("DATAF"), clock::today()}});
        if (davs_.isEmpty()) {
            ui::messages().info(this, QStringLiteral("Orçamento não encontrado"));
            return;
        }
        // Selects the last returned row and moves focus to the grid, ready for Adicionar or
        // Comparar.
        gradeDavs_->setCurrentIndex(gradeDavs_->model()->index(davs_.recordCount() - 1, 0));
        gradeDavs_->setFocus();
    });
}

// Only DAVs with STATUS 'N' match. An unknown number, or one in any other state, leaves the grid
// empty with no message, unlike Pesquisar.
void TForm_COMPARE::PesquisarNumero() {
    ui::protegido(this, [this] {
        conexao().queryInto(davs_,
                            QStringLiteral("select  distinct(NUM_ORCA),DATA_ORCAMENTO,STATUS FROM ORCAMENTO "
                                           "where NUM_ORCA=:PED AND STATUS='N'"),
                            {{QStringLiteral("PED"), ePedido_->text().trimmed()}});
        if (!davs_.isEmpty()) gradeDavs_->setCurrentIndex(gradeDavs_->model()->index(0, 0));
    });
}

void TForm_COMPARE::Adicionar() {
    const QString numero = davSelecionado();
    if (numero.isEmpty()) return;
    ui::protegido(this, [&] {
        // Only JaAdicionado produces a note. Any other result is silent.
        if (adicionarSeparado(conexao(), numero, ui::Session::atual().usuario) == ResultadoComparacao::JaAdicionado)
            ui::messages().info(this, kMsgJaAdicionado);
    });
    // Atualizar runs even after an error inside the guarded call, so the tabs always show what the
    // database now holds.
    Atualizar();
}

void TForm_COMPARE::Comparar() {
    const QString numero = davSelecionado();
    if (numero.isEmpty()) return;
    // Same flow as Adicionar, except that an error shows kMsgErroComparacao.
    ui::protegido(this, kMsgErroComparacao, [&] {
        if (compararPedido(conexao(), numero, ui::Session::atual().usuario) == ResultadoComparacao::JaAdicionado)
            ui::messages().info(this, kMsgJaAdicionado);
    });
    Atualizar();
}

void TForm_COMPARE::ExcluirSeparado() {
    const QModelIndex i = gradeSeparados_->currentIndex();
    // Returns when there is no selection, or when the selected row is past the set's end.
    if (!i.isValid() || i.row() >= separados_.recordCount()) return;
    // The hidden ID column identifies the PEDIDO_COMPARACAO row to delete.
    const int id = static_cast<int>(separados_.value(i.row(), QStringLiteral("ID")).toInt());
    ui::protegido(this, [&] { excluirSeparado(conexao(), id); });
    Atualizar();
}

void TForm_COMPARE::ExcluirComparacao() {
    // Only the connection is passed, so what gets deleted is decided inside excluirComparacao and
    // not by any grid selection.
    ui::protegido(this, QStringLiteral("Erro na Exclusão !!."), [] { excluirComparacao(conexao()); });
    Atualizar();
}

// The four queries replace the sets that the grids are bound to, so the grids show the new rows.
void TForm_COMPARE::Atualizar() {
    ui::protegido(this, [this] {
        db::Connection& c = conexao();
        c.queryInto(separados_, QStringLiteral("select ID, PEDIDO, USUARIO, DATA from PEDIDO_COMPARACAO order by PEDIDO"));
        c.queryInto(itensSeparados_, QStringLiteral("select * from V_ITENS_PED_SEPARADOS order by PEDIDO, CODIGO_ORC"));
        c.queryInto(itensComparacao_, QStringLiteral("select * from PEDIDO_ITENS_COMPARACAO order by ID2"));
        c.queryInto(novos_, QStringLiteral("select * from COMPARACAO_NOVO_PED order by ID3"));
        // Marked on screen only: the separated item each compared code found first.
        for (int i = 0; i < itensComparacao_.recordCount(); ++i) {
            const QString codigo = itensComparacao_.value(i, QStringLiteral("CODBARRAS2")).toString().trimmed();
            for (int j = 0; j < itensSeparados_.recordCount(); ++j)
                if (itensSeparados_.value(j, QStringLiteral("CODBARRAS")).toString().trimmed() == codigo) {
                    itensSeparados_.setValue(j, QStringLiteral("STATUS_COMPARE"), QStringLiteral("P"));
                    break;
                }
        }
    });
}

// Simulates typing each new item on the counter screen. For each row, Edit2 gets the exported
// quantity and Edit1 the code, and N and NN get the display quantity, all before that row's
// EntrarItem call. Altera_Preco runs once after every row has been entered, then accept closes the
// dialog.
void TForm_COMPARE::ExportarPedido() {
    if (!balcao_) return;
    for (int i = 0; i < novos_.recordCount(); ++i) {
        // One value, two texts: quantidadeExportada for the entry field and textoQuantidade for
        // the counter's N and NN state.
        const Decimal q = novos_.value(i, QStringLiteral("QUANTIDADE2")).toDecimal(4);
        balcao_->Edit2()->setText(quantidadeExportada(q));
        balcao_->Edit1()->setText(novos_.value(i, QStringLiteral("CODBARRAS2")).toString().trimmed());
        balcao_->estado().N = textoQuantidade(q);
        balcao_->estado().NN = textoQuantidade(q);
        balcao_->EntrarItem();
    }
    balcao_->Altera_Preco();
    accept();
}

}  // namespace orvia::orders
