/*
 * Shows the client search window and hands the chosen client back to whichever screen opened it.
 * Five fields (name, trade name, phone, CPF/CNPJ, code) each run a PesquisaClientes search on
 * Return. The grid shows its rows through Modelo, which reads further pages as the grid scrolls to
 * the end. Row changes refresh a status line of block, inactive, balance and last purchase. Enter
 * or a double click in the grid copies the row into escolhido_ and accepts, and pesquisarCliente
 * returns that copy. F5 blocks the client's number and F6 opens the register, each behind a
 * session right.
 */
#include "ClientSearchForm.h"

#include "clients/ClientRegister.h"
#include "core/Clock.h"
#include "core/Formats.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/RecordSetModel.h"
#include "ui/Fields.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orvia::clients {

namespace {

// Kept in a function-local static, so one factory serves every search window. While it is empty,
// Cadastro builds a TForm_Cliente.
TForm_PCli::FabricaCadastro& fabricaCadastro() {
    static TForm_PCli::FabricaCadastro fabrica;
    return fabrica;
}

// Codigo is left out: F1–F4 switch only these four fields, and the event filter is installed only
// on them. The code field therefore stays visible, and Esc and Up are not intercepted there.
constexpr ChavePesquisa kQuatroCampos[] = {ChavePesquisa::Nome, ChavePesquisa::Fantasia, ChavePesquisa::Telefone,
                                          ChavePesquisa::CpfCnpj};

// campos_ is indexed by the enum's value, so its five entries follow the order Nome, Fantasia,
// Telefone, CpfCnpj, Codigo.
int indice(ChavePesquisa chave) { return static_cast<int>(chave); }

}  // namespace

// The grid asks for the next page when it is scrolled to its last row.
class TForm_PCli::Modelo : public db::RecordSetModel {
public:
    // The model reads the search's rows object directly; the search replaces that object's
    // contents rather than handing over a new one.
    Modelo(TForm_PCli* tela) : db::RecordSetModel(&tela->pesquisa().linhas(), tela), tela_(tela) {}

    // Only the top level has pages. Example: with 50 rows a page, a first search that returns 50
    // rows allows a fetch, while one that returns 37 does not.
    bool canFetchMore(const QModelIndex& parent) const override {
        return !parent.isValid() && tela_->pesquisa().temMais();
    }
    // The view calls this, so a page error can only be shown here. buscarMais clears temMais
    // before it queries, so after a failure canFetchMore is false and the error appears once.
    void fetchMore(const QModelIndex& parent) override {
        if (parent.isValid()) return;
        try {
            tela_->pesquisa().buscarMais();
        } catch (const db::DbError& e) {
            ui::messages().error(tela_, e.message());
        }
    }

private:
    TForm_PCli* tela_;
};

// Every window gets its own paged search on the data module's connection, with the default page
// size.
TForm_PCli::TForm_PCli(Destino destino, QWidget* parent)
    : QDialog(parent),
      destino_(destino),
      pesquisa_(std::make_unique<PesquisaClientes>(db::TDM::instance().conexao())) {
    setObjectName(nomeTela());
    setWindowTitle(QStringLiteral("Pesquisa de Clientes"));

    // Each field searches by its own key when Return is pressed in it.
    const auto criarCampo = [this](ChavePesquisa chave, const QString& rotulo, const QString& nome) {
        Campo& c = campos_[indice(chave)];
        c.rotulo = new QLabel(rotulo, this);
        c.edit = new QLineEdit(this);
        c.edit->setObjectName(nome);
        c.rotulo->setBuddy(c.edit);
        connect(c.edit, &QLineEdit::returnPressed, this, [this, chave] { pesquisar(chave); });
    };
    criarCampo(ChavePesquisa::Nome, QStringLiteral("Nome/ Razão social F1:"), QStringLiteral("E_Nome"));
    criarCampo(ChavePesquisa::Fantasia, QStringLiteral("Apelido/Fantasia F2:"), QStringLiteral("E_Fantasia"));
    criarCampo(ChavePesquisa::Telefone, QStringLiteral("Telefone F3:"), QStringLiteral("E_Telefone"));
    criarCampo(ChavePesquisa::CpfCnpj, QStringLiteral("CPF/CNPJ F4:"), QStringLiteral("E_CPF_CNPJ"));
    criarCampo(ChavePesquisa::Codigo, QStringLiteral("Codigo Cliente"), QStringLiteral("E_Codigo"));
    // Only name and trade name are forced to capitals; phone, CPF/CNPJ and code are left as typed.
    ui::forcarMaiusculas(campo(ChavePesquisa::Nome));
    ui::forcarMaiusculas(campo(ChavePesquisa::Fantasia));

    const auto criarStatus = [this](const QString& nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setReadOnly(true);
        return e;
    };
    // The status edits are read-only and filled by atualizarStatus. Two of them get the event
    // filter below, so Esc closes from them and Up moves to the grid.
    bloqueado_ = criarStatus(QStringLiteral("DBE_CB_BLOQUEADO"));
    inativo_ = criarStatus(QStringLiteral("DBE_CB_INATIVO"));
    saldo_ = criarStatus(QStringLiteral("DBE_CR_SALDO"));
    ultimaCompra_ = criarStatus(QStringLiteral("DBE_CR_ULTIMA_COMPRA"));
    bloqueado_->setMaximumWidth(40);
    inativo_->setMaximumWidth(40);

    modelo_ = new Modelo(this);
    modelo_->setColumns(colunasResultado());
    modelo_->setReadOnly(true);
    // A null balance shows as blank rather than as zero.
    modelo_->setDisplayFormatter(QStringLiteral("CR_SALDO"), [](const db::Value& v) {
        return v.isNull() ? QString() : fmt::formatMoney(v.toDouble());
    });
    grade_ = new QTableView(this);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    grade_->setModel(modelo_);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->horizontalHeader()->setSectionsClickable(true);
    // The click first reads every page, so the sort covers the whole search and not just the rows
    // fetched so far.
    connect(grade_->horizontalHeader(), &QHeaderView::sectionClicked, this, &TForm_PCli::ordenarPorColuna);
    // Passes duploClique = true, which is the only way a pick reaches Destino::MapaRota.
    connect(grade_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) escolher(true);
    });
    connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { atualizarStatus(); });
    // After a reset there may be no current row, and linhaAtual then returns -1, which blanks the
    // status fields.
    connect(modelo_, &QAbstractItemModel::modelReset, this, [this] { atualizarStatus(); });

    const auto botao = [this](const QString& texto, const QString& nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        // Neither auto-default nor focus, so Return in a field reaches the field's returnPressed
        // instead of pressing a button.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    // Both work through their keys only.
    bloqueio_ = botao(QStringLiteral("F5 Bloqueio "), QStringLiteral("SpBloqueio"));
    cadastro_ = botao(QStringLiteral("Cadastro  de Clientes F6"), QStringLiteral("SpCadastro"));
    sair_ = botao(QStringLiteral("Sair"), QStringLiteral("SpSair"));
    bloqueio_->hide();
    cadastro_->hide();
    connect(bloqueio_, &QPushButton::clicked, this, &TForm_PCli::Bloqueio);
    connect(cadastro_, &QPushButton::clicked, this, &TForm_PCli::Cadastro);
    connect(sair_, &QPushButton::clicked, this, &QDialog::reject);

    auto* campos = new QGridLayout;
    // Five rows, one for each entry of campos_, in enum order.
    for (int i = 0; i < 5; ++i) {
        campos->addWidget(campos_[i].rotulo, i, 0);
        campos->addWidget(campos_[i].edit, i, 1);
    }
    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("Bloqueado:"), this));
    status->addWidget(bloqueado_);
    status->addWidget(new QLabel(QStringLiteral("Inativo::"), this));
    status->addWidget(inativo_);
    status->addWidget(new QLabel(QStringLiteral("Saldo"), this));
    status->addWidget(saldo_);
    status->addWidget(new QLabel(QStringLiteral("Ultima Compra:"), this));
    status->addWidget(ultimaCompra_);
    status->addStretch();
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(bloqueio_);
    botoes->addWidget(cadastro_);
    botoes->addStretch();
    botoes->addWidget(sair_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(status);
    layout->addWidget(grade_, 1);
    layout->addLayout(botoes);
    resize(900, 560);

    // Installed on the four F-key fields, the grid and two status edits. The code field, the
    // balance and the last-purchase edit get no filter.
    for (ChavePesquisa c : kQuatroCampos) campo(c)->installEventFilter(this);
    grade_->installEventFilter(this);
    bloqueado_->installEventFilter(this);
    inativo_->installEventFilter(this);

    setTabOrder(campo(ChavePesquisa::Nome), campo(ChavePesquisa::Fantasia));
    setTabOrder(campo(ChavePesquisa::Fantasia), campo(ChavePesquisa::Telefone));
    setTabOrder(campo(ChavePesquisa::Telefone), campo(ChavePesquisa::CpfCnpj));
    setTabOrder(campo(ChavePesquisa::CpfCnpj), campo(ChavePesquisa::Codigo));
    setTabOrder(campo(ChavePesquisa::Codigo), grade_);
    campo(ChavePesquisa::Nome)->setFocus();
}

TForm_PCli::~TForm_PCli() {
    // The model observes the search's rows: it goes first.
    grade_->setModel(nullptr);
    delete modelo_;
    modelo_ = nullptr;
}

// Replaces the shared factory for every later Cadastro, in any search window.
void TForm_PCli::setFabricaCadastro(FabricaCadastro fabrica) { fabricaCadastro() = std::move(fabrica); }

QLineEdit* TForm_PCli::campo(ChavePesquisa chave) const { return campos_[indice(chave)].edit; }

// ---- keys -----------------------------------------------------------------------------------------

void TForm_PCli::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    // F1–F4 show one field and empty it; F5 and F6 first hide all four fields and then run their
    // command.
    case Qt::Key_F1: mostrarCampo(ChavePesquisa::Nome); return;
    case Qt::Key_F2: mostrarCampo(ChavePesquisa::Fantasia); return;
    case Qt::Key_F3: mostrarCampo(ChavePesquisa::Telefone); return;
    case Qt::Key_F4: mostrarCampo(ChavePesquisa::CpfCnpj); return;
    case Qt::Key_F5:
        esconderCampos();
        Bloqueio();
        return;
    case Qt::Key_F6:
        esconderCampos();
        Cadastro();
        return;
    // Esc closes only from the fields that say so (see eventFilter); elsewhere it does nothing.
    case Qt::Key_Escape: return;
    // Keys not handled above get QDialog's own handling.
    default: QDialog::keyPressEvent(event);
    }
}

bool TForm_PCli::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are filtered; other events keep their normal path.
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Esc closes with reject() from every watched widget, so nothing is picked.
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (watched == grade_) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            escolher(false);
            return true;
        }
        // Other grid keys, such as the arrows, are left to the grid for moving between rows.
        return false;
    }
    // In a field or a status edit, Up jumps to the grid.
    if (key == Qt::Key_Up) {
        grade_->setFocus();
        return true;
    }
    return false;
}

// Shows the chosen field and hides the other three; the code field is not touched.
void TForm_PCli::mostrarCampo(ChavePesquisa chave) {
    for (ChavePesquisa c : kQuatroCampos) {
        const bool mostrar = c == chave;
        campos_[indice(c)].rotulo->setVisible(mostrar);
        campos_[indice(c)].edit->setVisible(mostrar);
    }
    campo(chave)->clear();
    campo(chave)->setFocus();
}

void TForm_PCli::esconderCampos() {
    for (ChavePesquisa c : kQuatroCampos) {
        campos_[indice(c)].rotulo->hide();
        campos_[indice(c)].edit->hide();
    }
}

// ---- search ---------------------------------------------------------------------------------------

void TForm_PCli::pesquisar(ChavePesquisa chave) {
    QLineEdit* e = campo(chave);
    const QString texto = e->text();
    // A blank field gives a message, and no query is run.
    if (campoVazio(texto)) {
        ui::messages().info(this, mensagemCampoVazio(chave));
        e->setFocus();
        return;
    }
    int linhas = 0;
    try {
        // On a database error the previous rows stay in the grid.
        linhas = pesquisa_->pesquisar(chave, texto);
    } catch (const db::DbError& err) {
        ui::messages().error(this, err.message());
        return;
    }
    // The search already replaced the rows, so the grid is empty when this message shows.
    if (linhas == 0) {
        ui::messages().info(this, mensagemNenhumRegistro(texto));
        e->setFocus();
        return;
    }
    // The first row is made current and focused, so Enter picks it at once. atualizarStatus is
    // also called directly.
    grade_->setCurrentIndex(modelo_->index(0, 0));
    grade_->setFocus();
    atualizarStatus();
}

void TForm_PCli::ordenarPorColuna(int coluna) {
    // Every row must be here before the order means anything.
    try {
        pesquisa_->buscarTudo();
    } catch (const db::DbError& e) {
        ui::messages().error(this, e.message());
        return;
    }
    // Skipped when reading fails, so the grid keeps its earlier order.
    modelo_->sort(coluna, Qt::AscendingOrder);
    atualizarStatus();
}

int TForm_PCli::linhaAtual() const {
    const QModelIndex i = grade_->currentIndex();
    // Returns -1 when there is no current index, or when it points past the rows the search holds.
    return i.isValid() && i.row() < pesquisa_->linhas().recordCount() ? i.row() : -1;
}

void TForm_PCli::atualizarStatus() {
    const int linha = linhaAtual();
    const db::RecordSet& rs = pesquisa_->linhas();
    const auto valor = [&](const char* coluna) {
        // With no current row, every status field gets a null value and shows empty.
        return linha < 0 ? db::Value() : rs.value(linha, QString::fromLatin1(coluna));
    };
    bloqueado_->setText(valor("CB_BLOQUEADO").toString());
    inativo_->setText(valor("CB_INATIVO").toString());
    const db::Value saldo = valor("CR_SALDO");
    saldo_->setText(saldo.isNull() ? QString() : fmt::formatMoney(saldo.toDouble()));
    const db::Value compra = valor("CR_ULTIMA_COMPRA");
    ultimaCompra_->setText(compra.isNull() ? QString()
                                           : compra.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
}

// ---- pick ---------------------------------------------------------------------------------------

void TForm_PCli::escolher(bool duploClique) {
    const int linha = linhaAtual();
    // With no row, or an opener that does not take this kind of pick, nothing happens and the
    // window stays open.
    if (linha < 0 || !recebeEscolha(destino_, duploClique)) return;
    const db::RecordSet& rs = pesquisa_->linhas();
    ClienteEscolhido c;
    // The column names and the row's values are copied, so the pick outlives the dialog and its
    // rows.
    for (const db::FieldDef& f : rs.fields()) c.linha.names.append(f.name);
    c.linha.values = rs.rowValues(linha);
    // Only the counter needs the extra lookup. If it fails, the error is shown, nothing is picked
    // and the window stays open.
    if (destino_ == Destino::Balcao) {
        try {
            c.codigoBalcao = codigoBalcao(pesquisa_->conexao(), c.cpfCnpj());
        } catch (const db::DbError& e) {
            ui::messages().error(this, e.message());
            return;
        }
    }
    // Set before accept(), so it is in place when pesquisarCliente's callback reads it.
    escolhido_ = std::move(c);
    accept();
}

// ---- block and register -----------------------------------------------------------------------------

void TForm_PCli::Bloqueio() {
    // A block is one of the register's guarded status commands: the same right and the confirmed phrase, and
    // like them it does nothing and says nothing without them.
    const ui::Session& s = ui::Session::atual();
    if (!s.permite(62) || !s.fraseConfirmada()) return;
    const int linha = linhaAtual();
    if (linha < 0) return;
    const db::RecordSet& rs = pesquisa_->linhas();
    const QString cpf = rs.value(linha, QStringLiteral("CPF_CNPJ_CLI")).toString();
    const QString nome = rs.value(linha, QStringLiteral("NOME")).toString();
    // Answering no leaves the client as it is.
    if (!ui::messages().question(this, perguntaBloqueio(cpf, nome))) return;
    try {
        // Blocks every record under the number's key, dated with the clock's today; the count of
        // rows changed is not used.
        bloquearCliente(pesquisa_->conexao(), cpf, clock::today());
    } catch (const db::DbError& e) {
        ui::messages().error(this, e.message());
    }
}

void TForm_PCli::Cadastro() {
    const ui::Session& s = ui::Session::atual();
    // Without the right, a message names the session's user, and the register is not opened.
    if (!s.permite(3)) {
        ui::messages().info(this, ui::acessoNaoAutorizado(s.usuario));
        return;
    }
    // Through the screen host, so a register already open is not opened again.
    ui::ScreenHost::instance().open(
        TForm_Cliente::nomeTela(),
        [this]() -> QDialog* { return fabricaCadastro() ? fabricaCadastro()(this) : new TForm_Cliente(this); },
        QStringLiteral("Erro ao Exibir Clientes!!"));
}

// ---- opening --------------------------------------------------------------------------------------

std::optional<ClienteEscolhido> pesquisarCliente(Destino destino, QWidget* parent, const QString& textoErro) {
    // Stays empty unless the close callback runs and finds a pick, so Esc, Sair or a failed
    // opening give nullopt.
    std::optional<ClienteEscolhido> escolhido;
    ui::ScreenHost::instance().open(
        TForm_PCli::nomeTela(), [&] { return new TForm_PCli(destino, parent); }, textoErro,
        [&](QDialog* tela) { escolhido = static_cast<TForm_PCli*>(tela)->escolhido(); });
    return escolhido;
}

}  // namespace orvia::clients
