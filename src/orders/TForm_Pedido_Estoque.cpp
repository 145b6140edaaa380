/*
 * Reads another store's replenishment lines and customer orders over a branch connection, and lets
 * the user search them, filter by order number range, export a sheet or copy them into the open
 * counter screen. The store list comes from the main connection at opening. Conectar opens the
 * branch connection, set up by CX.Ini, for the selected store, and recarregar fills reposicao_ and
 * encomendas_, which back the upper and lower grids through RecordSetModel. ListarFaixa replaces
 * reposicao_ with a range filter whose bounds EscolherFaixa can fill from double-clicked rows.
 * TForm_Cadastro_Filial lists the chain's store register and hands a chosen CNPJ back through a
 * callback.
 */
#include "orders/TForm_Pedido_Estoque.h"

#include "core/Clock.h"
#include "core/Formats.h"
#include "counter/ConsultasBalcao.h"
#include "counter/TFormBalcao_Orca.h"
#include "db/ConexaoFilial.h"
#include "db/Connection.h"
#include "db/RecordSetModel.h"
#include "orders/EnvioLojas.h"
#include "sheets/Escrita.h"
#include "core/Paths.h"
#include "ui/AbrirArquivo.h"
#include "ui/Guarda.h"
#include "ui/LinhasImpares.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orvia::orders {

namespace {
// Shared column list; kReposicao and kEncomendas add the STATUS letters N and E, the same letters
// ListarFaixa sends as STATU.
const QString kColunas = QStringLiteral(
    "select CODIGO_PE, CNPJ, NOME_RAZAO, CODIGO, CODIGO_BARRAS, CODIGO_FABRICA, DESCRICAO, QUANT_ENTRADA, QUANT_PEDIDO, "
    "STATUS, DATA, USUARIO, USUARIO_COMPRA, LOJA, DATA_HORA, OBS1 from PEDIDO_ESTOQUE ");
const QString kReposicao = kColunas + QStringLiteral("WHERE STATUS='N'");
const QString kEncomendas = kColunas + QStringLiteral("WHERE STATUS='E'");
// Length limit for store fields in Conectar, also passed on to ConexaoFilial::conectar.
constexpr int kCorte = 50;

// A read-only grid that selects whole rows; its delegate is given `linha` and green as colours.
QTableView* novaGrade(QWidget* pai, const QString& nome, const QColor& linha) {
    auto* g = new QTableView(pai);
    g->setObjectName(nome);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setItemDelegate(new ui::LinhasImpares(linha, QColor(Qt::green), g));
    g->verticalHeader()->hide();
    return g;
}

// The model shows only the listed fields, in this order, and `obs` adds OBS1 for the customer
// order grid. Fields with no title pair, such as USUARIO and LOJA, keep their field names as
// headings.
db::RecordSetModel* modeloPedidos(db::RecordSet* rs, bool obs, QObject* pai) {
    auto* m = new db::RecordSetModel(rs, pai);
    m->setReadOnly(true);
    QStringList colunas{QStringLiteral("CODIGO_PE"),      QStringLiteral("STATUS"),        QStringLiteral("DATA_HORA"),
                        QStringLiteral("CODIGO_BARRAS"),  QStringLiteral("CODIGO_FABRICA"), QStringLiteral("DESCRICAO"),
                        QStringLiteral("QUANT_PEDIDO"),   QStringLiteral("USUARIO"),       QStringLiteral("USUARIO_COMPRA"),
                        QStringLiteral("LOJA")};
    if (obs) colunas << QStringLiteral("OBS1");
    m->setColumns(colunas);
    const std::pair<const char*, const char*> titulos[] = {
        {"CODIGO_PE", "Nº Ordem"},       {"STATUS", "Status"},        {"DATA_HORA", "Data Hora"},
        {"CODIGO_BARRAS", "Codigo"},     {"CODIGO_FABRICA", "Codigo Fabrica"}, {"DESCRICAO", "Descrição"},
        {"QUANT_PEDIDO", "Quant Pedido"}, {"USUARIO_COMPRA", "Usuario Compra"}, {"OBS1", "OBS"}};
    // Titles are UTF-8 literals, hence fromUtf8 for the text and fromLatin1 for the ASCII field
    // names.
    for (const auto& [f, t] : titulos) m->setHeaderTitle(QString::fromLatin1(f), QString::fromUtf8(t));
    return m;
}

}  // namespace

TForm_Pedido_Estoque::TForm_Pedido_Estoque(db::Connection& principal, QWidget* parent)
    : QDialog(parent), principal_(principal),
      conexao_(std::make_unique<db::ConexaoFilial>(QStringLiteral("CX.Ini"))) {
    setObjectName(nomeTela());
    setWindowTitle(QStringLiteral("Pedido para Reposição de Estoque "));
    const QColor moneyGreen(192, 220, 192);

    gradeLojas_ = novaGrade(this, QStringLiteral("GradeLojas"), QColor(Qt::white));
    auto* mLojas = new db::RecordSetModel(&lojas_, this);
    mLojas->setReadOnly(true);
    mLojas->setColumns({QStringLiteral("FANTASIA")});
    mLojas->setHeaderTitle(QStringLiteral("FANTASIA"), QStringLiteral("LOJA"));
    gradeLojas_->setModel(mLojas);
    gradeLojas_->setMaximumWidth(220);

    gradeRep_ = novaGrade(this, QStringLiteral("DBGrid1"), moneyGreen);
    modeloRep_ = modeloPedidos(&reposicao_, false, this);
    gradeRep_->setModel(modeloRep_);
    gradeEnc_ = novaGrade(this, QStringLiteral("DBGrid2"), moneyGreen);
    modeloEnc_ = modeloPedidos(&encomendas_, true, this);
    gradeEnc_->setModel(modeloEnc_);
    // Only the upper grid's double click feeds the range boxes.
    connect(gradeRep_, &QTableView::doubleClicked, this, [this] { EscolherFaixa(); });

    eObs_ = new QLineEdit(this);
    eObs_->setObjectName(QStringLiteral("E_Obs"));
    eObs_->setReadOnly(true);
    lbObs_ = new QLabel(this);
    lbObs_->setObjectName(QStringLiteral("LbObs"));
    // Connected after setModel, because setModel gives the view a new selection model; the bounds
    // test covers the row -1 reported when no row is current.
    connect(gradeRep_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        eObs_->setText(i.row() >= 0 && i.row() < reposicao_.recordCount()
                           ? reposicao_.value(i.row(), QStringLiteral("OBS1")).toString()
                           : QString());
    });
    // The lower grid shows its row's OBS1 in the label below it, with the same bounds test.
    connect(gradeEnc_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        lbObs_->setText(i.row() >= 0 && i.row() < encomendas_.recordCount()
                            ? encomendas_.value(i.row(), QStringLiteral("OBS1")).toString()
                            : QString());
    });

    auto* conectar = new QPushButton(QStringLiteral("Conectar"), this);
    conectar->setObjectName(QStringLiteral("SpConectar"));
    conectar->setToolTip(QStringLiteral("Acione  este botão para conectar na loja Escolhida"));
    connect(conectar, &QPushButton::clicked, this, &TForm_Pedido_Estoque::Conectar);
    eCodigo_ = new QLineEdit(this);
    eCodigo_->setObjectName(QStringLiteral("E_Codigo"));
    connect(eCodigo_, &QLineEdit::returnPressed, this, &TForm_Pedido_Estoque::PesquisarCodigo);
    eInicial_ = new QLineEdit(this);
    eInicial_->setObjectName(QStringLiteral("E_Inicial"));
    eFinal_ = new QLineEdit(this);
    eFinal_->setObjectName(QStringLiteral("E_Final"));
    ckInicial_ = new QCheckBox(this);
    ckInicial_->setObjectName(QStringLiteral("CheckInicial"));
    ckFinal_ = new QCheckBox(this);
    ckFinal_->setObjectName(QStringLiteral("CheckFinal"));
    ckEncomenda_ = new QCheckBox(QStringLiteral("Selecionar Encomenda"), this);
    ckEncomenda_->setObjectName(QStringLiteral("CheckEncomenda"));
    auto* buscar = new QPushButton(QStringLiteral("Pesquisar"), this);
    buscar->setObjectName(QStringLiteral("SpPesquisar"));
    connect(buscar, &QPushButton::clicked, this, &TForm_Pedido_Estoque::ListarFaixa);
    auto* planilha = new QPushButton(QStringLiteral("Planilha"), this);
    planilha->setObjectName(QStringLiteral("SpPlanilha"));
    connect(planilha, &QPushButton::clicked, this, [this] { Planilha(); });
    auto* exportar = new QPushButton(QStringLiteral("Exportar"), this);
    exportar->setObjectName(QStringLiteral("SpExportar"));
    exportar->setToolTip(QStringLiteral("Exporta para Pedido"));
    connect(exportar, &QPushButton::clicked, this, &TForm_Pedido_Estoque::ExportarParaPedido);
    auto* sair = new QPushButton(QStringLiteral("Sair"), this);
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    // No button is auto-default, so Enter in a line edit, such as the code search, does not also
    // press a button.
    for (QPushButton* b : {conectar, buscar, planilha, exportar, sair}) b->setAutoDefault(false);

    auto* topo = new QGridLayout;
    topo->addWidget(new QLabel(QStringLiteral("Pesquisa Codigo:"), this), 0, 0);
    topo->addWidget(eCodigo_, 0, 1);
    topo->addWidget(new QLabel(QStringLiteral("Nº Inicial :"), this), 0, 2);
    topo->addWidget(eInicial_, 0, 3);
    topo->addWidget(ckInicial_, 0, 4);
    topo->addWidget(new QLabel(QStringLiteral("Nº Final :"), this), 0, 5);
    topo->addWidget(eFinal_, 0, 6);
    topo->addWidget(ckFinal_, 0, 7);
    topo->addWidget(buscar, 0, 8);
    topo->addWidget(ckEncomenda_, 1, 0, 1, 2);
    topo->addWidget(eObs_, 1, 2, 1, 7);
    auto* direita = new QVBoxLayout;
    direita->addLayout(topo);
    direita->addWidget(gradeRep_, 2);
    direita->addWidget(new QLabel(QStringLiteral("Encomenda  "), this));
    direita->addWidget(gradeEnc_, 1);
    direita->addWidget(lbObs_);
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(gradeLojas_, 1);
    esquerda->addWidget(conectar);
    auto* corpo = new QHBoxLayout;
    corpo->addLayout(esquerda);
    corpo->addLayout(direita, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(planilha);
    botoes->addWidget(exportar);
    botoes->addWidget(sair);
    auto* l = new QVBoxLayout(this);
    l->addLayout(corpo, 1);
    l->addLayout(botoes);
    resize(1000, 600);

    // The store list loads at opening; the order lists wait for "Conectar".
    ui::protegido(this, [this] {
        principal_.queryInto(lojas_, QStringLiteral(
            "select RAZAOSOCIAL, FANTASIA, CNPJ, INSCESTADUAL, COMPLEMENTO, NUMERO, BAIRRO, MUNICIPIO, CEP, UF, FAX, "
            "FONE, RESPONSAVEL, ENDERECO, LOJA, USUARIO, IP, DIRETORIO from ACESSO_LOJAS"));
    });
    // Selecting the first store lets Conectar work without a click.
    if (!lojas_.isEmpty()) gradeLojas_->setCurrentIndex(mLojas->index(0, 0));
}

TForm_Pedido_Estoque::~TForm_Pedido_Estoque() = default;

// Gives the grid's current row only when it indexes rs, otherwise -1; row 3 with 3 records gives
// -1.
int TForm_Pedido_Estoque::linhaAtual(QTableView* grade, const db::RecordSet& rs) const {
    const int r = grade->currentIndex().row();
    return r >= 0 && r < rs.recordCount() ? r : -1;
}

void TForm_Pedido_Estoque::Conectar() {
    const int r = linhaAtual(gradeLojas_, lojas_);
    if (r < 0) return;
    // Each field is trimmed, then cut to 50 characters; a 60-character DIRETORIO keeps its first
    // 50.
    auto campo = [&](const char* nome) { return lojas_.value(r, QString::fromLatin1(nome)).toString().trimmed().left(kCorte); };
    const db::LojaRede loja{campo("LOJA"), campo("FANTASIA"), campo("IP"), campo("DIRETORIO")};
    switch (conexao_->conectar(loja, kCorte)) {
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
    recarregar();
}

void TForm_Pedido_Estoque::recarregar() {
    // Without a connection the lists keep their previous contents.
    if (!conexao_->conectado()) return;
    // Both lists load in one guarded block, so a throw on the first skips the second.
    ui::protegido(this, [this] {
        conexao_->conexao().queryInto(reposicao_, kReposicao);
        conexao_->conexao().queryInto(encomendas_, kEncomendas);
    });
    // Selecting the first rows fires currentRowChanged, so the observation fields show OBS1 at
    // once.
    if (!reposicao_.isEmpty()) gradeRep_->setCurrentIndex(modeloRep_->index(0, 0));
    if (!encomendas_.isEmpty()) gradeEnc_->setCurrentIndex(modeloEnc_->index(0, 0));
}

void TForm_Pedido_Estoque::PesquisarCodigo() {
    const QString codigo = eCodigo_->text();
    // Focus moves to the grid before the search, so it lands there even when nothing matches.
    gradeRep_->setFocus();
    for (int i = 0; i < reposicao_.recordCount(); ++i)
        if (reposicao_.value(i, QStringLiteral("CODIGO_BARRAS")).toString() == codigo) {
            gradeRep_->setCurrentIndex(modeloRep_->index(i, 0));
            return;
        }
    ui::messages().info(this, QStringLiteral("Registro não cadastrado"));
}

void TForm_Pedido_Estoque::EscolherFaixa() {
    const int r = linhaAtual(gradeRep_, reposicao_);
    if (r < 0) return;
    const QString numero = reposicao_.value(r, QStringLiteral("CODIGO_PE")).toString();
    // Each checked box takes the number and is unchecked, so a later double click doesn't
    // overwrite it; with both boxes checked, one row fills both bounds.
    if (ckInicial_->isChecked()) {
        eInicial_->setText(numero);
        ckInicial_->setChecked(false);
    }
    if (ckFinal_->isChecked()) {
        eFinal_->setText(numero);
        ckFinal_->setChecked(false);
    }
}

void TForm_Pedido_Estoque::ListarFaixa() {
    if (eInicial_->text().trimmed().isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com o Codigo Inicial!!"));
        return;
    }
    if (eFinal_->text().trimmed().isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com o Codigo Final!!"));
        return;
    }
    bool ok1 = false, ok2 = false;
    const int inicial = eInicial_->text().trimmed().toInt(&ok1);
    const int final_ = eFinal_->text().trimmed().toInt(&ok2);
    bool achou = false;
    // Non-numeric bounds or no connection are reported the same way as a failed query.
    bool ok = ok1 && ok2 && conexao_->conectado();
    if (ok) {
        try {
            // The result replaces reposicao_, so the upper grid shows only the range; STATU
            // follows the Selecionar Encomenda box.
            conexao_->conexao().queryInto(
                reposicao_, QStringLiteral("select *  from  FILTRO_ORDEM_PEDIDO2(:PARAM,:PARAM2,:STATU)"),
                {{QStringLiteral("PARAM"), inicial},
                 {QStringLiteral("PARAM2"), final_},
                 {QStringLiteral("STATU"), ckEncomenda_->isChecked() ? QStringLiteral("E") : QStringLiteral("N")}});
            achou = !reposicao_.isEmpty();
        } catch (...) {
            ok = false;
        }
    }
    if (!ok) {
        ui::messages().info(this, QStringLiteral("Erro Na Seleção!!"));
        return;
    }
    // An empty result leaves the upper grid empty until the next Conectar reloads it.
    if (!achou) {
        ui::messages().info(this, QStringLiteral("Nenhum registro foi encontrado"));
        return;
    }
    gradeRep_->setCurrentIndex(modeloRep_->index(0, 0));
}

QString TForm_Pedido_Estoque::Planilha() {
    // Returns an empty string when there is no connection, when the query fails or when the write
    // fails.
    if (!conexao_->conectado()) return {};
    db::RecordSet linhas;
    if (!ui::protegido(this, [&] {
            // The query has no WHERE clause, so every PEDIDO_ESTOQUE row, whatever its status,
            // goes into the sheet.
            conexao_->conexao().queryInto(
                linhas,
                QStringLiteral("select CODIGO_BARRAS, CODIGO_FABRICA, DESCRICAO, QUANT_PEDIDO from PEDIDO_ESTOQUE"));
        }))
        return {};
    // The heading takes the name and date from the upper grid's current row; with no current row,
    // both are empty.
    const int atual = linhaAtual(gradeRep_, reposicao_);
    const QString data = atual < 0 ? QString() : fmt::formatDate(reposicao_.value(atual, QStringLiteral("DATA")).toDate());
    const QString nome = atual < 0 ? QString() : reposicao_.value(atual, QStringLiteral("NOME_RAZAO")).toString();
    sheets::Planilha p;
    // Row 2 holds the store and date, row 4 the headings, the lines from row 5; every value as text.
    p.linhaTitulos = 2;
    p.primeiraLinha = 4;
    p.colunas = {{nome + QStringLiteral("      DATA : ") + data}, {QString()}, {QString()}, {QString()}};
    p.linhas << QList<sheets::Valor>{QStringLiteral("Codigo"), QStringLiteral("Nº Fabrica"), QStringLiteral("Descrição"),
                                     QStringLiteral("Quant Pedido")};
    for (int i = 0; i < linhas.recordCount(); ++i) {
        QList<sheets::Valor> l;
        for (int c = 0; c < 4; ++c) {
            const db::Value v = linhas.value(i, c);
            // Only the quantity column, when not null, is formatted with four decimals; every
            // other value is plain text.
            l << (c == 3 && !v.isNull() ? fmt::formatQty(v.toDecimal(4)) : v.toString());
        }
        p.linhas << l;
    }
    const QString arquivo =
        sheets::arquivoExportacao(QStringLiteral("Pedido de Compra  Data ") + QString(data).replace(u'/', u'-'),
                                  clock::now());
    QString erro;
    if (!sheets::gravarPlanilha(arquivo, p, &erro)) {
        ui::messages().error(this, erro);
        return {};
    }
    // If the file can't be opened, its path is shown instead; the path is returned either way.
    if (!ui::abrirArquivo(arquivo)) ui::messages().info(this, QStringLiteral("Planilha gravada em %1").arg(arquivo));
    return arquivo;
}

void TForm_Pedido_Estoque::ExportarParaPedido() {
    // Needs an open counter screen; otherwise nothing happens.
    counter::TFormBalcao_Orca* b = counter::TFormBalcao_Orca::aberto();
    if (!b) return;
    const bool encomenda = ckEncomenda_->isChecked();
    // The Selecionar Encomenda box picks the source, and only customer order items carry OBS1.
    const db::RecordSet& fonte = encomenda ? encomendas_ : reposicao_;
    if (fonte.isEmpty()) return;
    QList<counter::ItemLote> itens;
    for (int i = 0; i < fonte.recordCount(); ++i) {
        counter::ItemLote item;
        item.codigo = fonte.value(i, QStringLiteral("CODIGO_BARRAS")).toString().trimmed();
        item.quantidade = fonte.value(i, QStringLiteral("QUANT_PEDIDO")).toDecimal(3);
        if (encomenda) item.obs1 = fonte.value(i, QStringLiteral("OBS1")).toString();
        // origem keeps the item's row index within fonte.
        item.origem = i;
        itens << item;
    }
    counter::BuscaProduto busca;
    // The product lookup comes from the main connection, not from the branch.
    if (!ui::protegido(this, [&] { busca = counter::ConsultasBalcao(principal_).buscaReposicao(); })) return;
    counter::OpcoesLote op;
    op.modo = counter::ModoLote::Venda;
    op.ausente = counter::SeAusente::Cancelar;
    op.somarRepetidos = true;
    const counter::ResultadoLote r = b->AdicionarLote(itens, busca, op);
    // r.falha indexes itens and names the product code that was not found; a negative index gives
    // no message.
    if (!r.aplicado) {
        if (r.falha >= 0)
            ui::messages().info(this, counter::kMsgProdutoNaoEncontrado + QStringLiteral(" ") + itens.at(r.falha).codigo);
        return;
    }
    // The dialog closes only when the batch was applied.
    accept();
}

// ---- store register -------------------------------------------------------------------------------

TForm_Cadastro_Filial::TForm_Cadastro_Filial(db::Connection& conexao, std::function<void(const QString&)> entregar,
                                             QWidget* parent)
    : QDialog(parent), entregar_(std::move(entregar)) {
    setObjectName(nomeTela());
    setWindowTitle(QStringLiteral("Cadastro de Lojas"));
    // The heading shows the fantasy name from settings, the same key the head-office send matches.
    auto* titulo = new QLabel(settings::readOrCreate(kFantasiaMatriz), this);
    titulo->setObjectName(QStringLiteral("LbGrupo"));
    grade_ = novaGrade(this, QStringLiteral("DBGrid1"), QColor(213, 255, 213));
    ui::protegido(this, [&] {
        // Loaded once at construction, ordered by CODIGO_CD.
        conexao.queryInto(rs_, QStringLiteral(
            "select CODIGO_CD, CNPJ, NOME, LOJA, USUARIO, DATA from CADASTRO_LOJAS_FILIAIS order by CODIGO_CD"));
    });
    auto* m = new db::RecordSetModel(&rs_, this);
    m->setReadOnly(true);
    m->setColumns({QStringLiteral("LOJA"), QStringLiteral("CNPJ"), QStringLiteral("NOME"), QStringLiteral("USUARIO"),
                   QStringLiteral("DATA")});
    grade_->setModel(m);
    if (!rs_.isEmpty()) grade_->setCurrentIndex(m->index(0, 0));
    connect(grade_, &QTableView::doubleClicked, this, [this] { Escolher(); });
    auto* sair = new QPushButton(QStringLiteral("Sair"), this);
    sair->setAutoDefault(false);
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    auto* l = new QVBoxLayout(this);
    l->addWidget(titulo);
    l->addWidget(grade_, 1);
    l->addWidget(sair, 0, Qt::AlignRight);
    resize(560, 340);
}

void TForm_Cadastro_Filial::Escolher() {
    const int r = grade_->currentIndex().row();
    // Ignores a double click when no valid row is current.
    if (r < 0 || r >= rs_.recordCount()) return;
    // With no callback set, the dialog still closes through accept.
    if (entregar_) entregar_(rs_.value(r, QStringLiteral("CNPJ")).toString());
    accept();
}

}  // namespace orvia::orders
