/*
 * Two dialogs for checking an order's goods item by item. TForm_Confere_Pedido loads an order into
 * lista_, a local list saved to a file under the program directory, so an unfinished check is
 * found again at the next opening. Conferir opens TForm_Confirma_Conf once per pending row. That
 * dialog works on the same list by reference and sets STATUS_CONF to "S" on the current row when
 * the typed code and quantity both match. Confirma requires every row to be checked, asks a
 * checker to identify through TForm_Usuariopdv2, records the check with gravarConferencia and
 * empties the list. Two more tabs list orders waiting ("N") and checked ("S") between dates.
 */
#include "orders/TForm_Confere_Pedido.h"

#include "core/Clock.h"
#include "core/Formats.h"
#include "core/Paths.h"
#include "db/DataModule.h"
#include "db/RecordSetFile.h"
#include "db/RecordSetModel.h"
#include "orders/Conferencia.h"
#include "orders/GradePedidos.h"
#include "orders/TForm_Cupom_Orc.h"
#include "ui/Fields.h"
#include "ui/Guarda.h"
#include "ui/LinhasImpares.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"
#include "ui/TForm_Usuariopdv2.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orvia::orders {

namespace {
// Permission code passed to Session::permite before automatic checking is allowed.
constexpr int kA133 = 133;

db::Connection& conexao() { return db::TDM::instance().conexao(); }

// Process-wide hook, empty until definirAntesDoPasso sets it. Because it is a function-local
// static, it is shared by every instance and survives closing the screen. Confirma passes it to
// gravarConferencia.
std::function<void(const QString&)>& antesDoPasso() {
    static std::function<void(const QString&)> f;
    return f;
}

// Only a trimmed "S" counts as checked. Empty, null or any other letter leaves the row pending.
bool conferida(const db::RecordSet& rs, int linha) {
    return rs.value(linha, QStringLiteral("STATUS_CONF")).toString().trimmed() == QLatin1String("S");
}

// Odd rows light green; a checked row red.
class PinturaConferencia : public ui::LinhasImpares {
public:
    PinturaConferencia(const db::RecordSet& rs, QObject* parent)
        : ui::LinhasImpares(QColor(0xCC, 0xFF, 0xCC), Qt::green, parent), rs_(rs) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        ui::LinhasImpares::initStyleOption(option, index);
        if (conferida(rs_, index.row())) {
            option->backgroundBrush = QColor(Qt::red);
            option->palette.setColor(QPalette::Text, Qt::white);
        }
    }

private:
    const db::RecordSet& rs_;
};

QDateEdit* campoData(QWidget* parent) {
    auto* d = new QDateEdit(clock::today(), parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// Besides the paint delegate, this shows QUANTIDADE in the quantity format and PRECO as money,
// with null shown blank.
QTableView* grade(QWidget* parent, db::RecordSet& rs, const Colunas& colunas, const QString& nome) {
    auto* g = gradeItens(parent, rs, colunas, nome);
    g->setItemDelegate(new PinturaConferencia(rs, g));
    auto* m = static_cast<db::RecordSetModel*>(g->model());
    m->setDisplayFormatter(QStringLiteral("QUANTIDADE"),
                           [](const db::Value& v) { return v.isNull() ? QString() : textoQuantidade(v.toDecimal(4)); });
    m->setDisplayFormatter(QStringLiteral("PRECO"),
                           [](const db::Value& v) { return v.isNull() ? QString() : fmt::formatMoney(v.toDecimal(4)); });
    return g;
}
}  // namespace

// ---- "Confirma Produto" -----------------------------------------------------------------------------

TForm_Confirma_Conf::TForm_Confirma_Conf(db::RecordSet& lista, bool leitor, QWidget* parent)
    : QDialog(parent), lista_(lista), leitor_(leitor) {
    // lista_ is the caller's list, and its current row is the item being checked. leitor_ selects
    // scanner mode, where the scanned code is looked up in the list.
    setObjectName(nomeTela());
    setWindowTitle(QStringLiteral("Confirma Produto"));
    setGeometry(440, 200, 420, 218);
    codigo_ = new QLineEdit(this);
    codigo_->setObjectName(QStringLiteral("E_Codigo"));
    descricao_ = new QLineEdit(this);
    descricao_->setObjectName(QStringLiteral("E_Descricao"));
    // Read-only and unfocusable, so focus moves only between code and quantity.
    descricao_->setReadOnly(true);
    descricao_->setFocusPolicy(Qt::NoFocus);
    qtde_ = new QLineEdit(this);
    qtde_->setObjectName(QStringLiteral("E_Qtde"));
    // textEdited fires for user edits only, so the setText inside does not trigger this lambda
    // again. The cursor is put back where the user left it.
    connect(qtde_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString v = fmt::amountKeyText(t);
        if (v != t) {
            const int pos = qtde_->cursorPosition();
            qtde_->setText(v);
            qtde_->setCursorPosition(pos);
        }
    });
    // The filter on all three fields catches Enter and Escape before the line edits or the dialog
    // act on them.
    for (QLineEdit* e : {codigo_, descricao_, qtde_}) e->installEventFilter(this);
    const int linha = lista_.currentRow();
    // Without the scanner, the current row's description is shown up front. With it, the
    // description stays blank until localizar finds the scanned code.
    if (linha >= 0 && !leitor_) descricao_->setText(lista_.value(linha, QStringLiteral("DESCRICAO")).toString());

    auto* l = new QGridLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Codigo"), this), 0, 0);
    l->addWidget(codigo_, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Descrição"), this), 1, 0);
    l->addWidget(descricao_, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("Qtde"), this), 2, 0);
    l->addWidget(qtde_, 2, 1);
    l->addWidget(new QLabel(QStringLiteral("Enter confirma / ESC Cancela"), this), 3, 0, 1, 2);
}

void TForm_Confirma_Conf::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    codigo_->setFocus();
}

void TForm_Confirma_Conf::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Focus also returns to the code when the dialog is reactivated, e.g. after the "not found"
    // message closes.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) codigo_->setFocus();
}

// Escape sets esc_ before reject, so abrirConfirmacao can tell a cancel from any other close and
// stop its loop. Enter is consumed in every field; in the description field it does nothing.
bool TForm_Confirma_Conf::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Escape) {
            esc_ = true;
            reject();
            return true;
        }
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (watched == codigo_) EnterCodigo();
            else if (watched == qtde_) EnterQtde();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Looks the trimmed code up in the list's CODBARRAS. A miss shows a message, empties the code and
// keeps focus on it, and the caller stops.
bool TForm_Confirma_Conf::localizar() {
    const int linha = lista_.locate(QStringLiteral("CODBARRAS"), db::Value(codigo_->text().trimmed()));
    if (linha < 0) {
        ui::messages().info(this, QStringLiteral("Produto Não encontrado!"));
        codigo_->clear();
        codigo_->setFocus();
        return false;
    }
    descricao_->setText(lista_.value(linha, QStringLiteral("DESCRICAO")).toString());
    return true;
}

// Focus moves to the quantity first. If testar then finds a mismatch, it clears the failing field
// and refocuses it, overriding that move. Example: right code, empty quantity leaves focus in the
// quantity field.
void TForm_Confirma_Conf::EnterCodigo() {
    qtde_->setFocus();
    if (leitor_ && !localizar()) return;
    testar();
}

void TForm_Confirma_Conf::EnterQtde() {
    const int linha = lista_.currentRow();
    if (linha < 0) return;
    // The quantity is checked before the code here, so a wrong quantity clears only the quantity
    // and leaves the code untouched.
    if (!quantidadeConfere(qtde_->text(), lista_.value(linha, QStringLiteral("QUANTIDADE")).toDecimal(4))) {
        qtde_->clear();
        qtde_->setFocus();
        return;
    }
    if (leitor_ && !localizar()) return;
    testar();
}

// Compares the trimmed code and the typed quantity with the current row. Both must match before
// the row is marked "S" and the dialog accepted. When both differ, both fields are cleared and
// focus ends on the code, because the code is handled last.
void TForm_Confirma_Conf::testar() {
    const int linha = lista_.currentRow();
    if (linha < 0) return;
    const bool qtdOk = quantidadeConfere(qtde_->text(), lista_.value(linha, QStringLiteral("QUANTIDADE")).toDecimal(4));
    const bool codOk =
        codigo_->text().trimmed() == lista_.value(linha, QStringLiteral("CODBARRAS")).toString().trimmed();
    if (qtdOk && codOk) {
        lista_.setValue(linha, QStringLiteral("STATUS_CONF"), QStringLiteral("S"));
        accept();
        return;
    }
    // A mismatch says nothing: the field that differs is emptied for the next try.
    if (!qtdOk) {
        qtde_->clear();
        qtde_->setFocus();
    }
    if (!codOk) {
        codigo_->clear();
        codigo_->setFocus();
    }
}

// ---- "Conferência de Pedido" ------------------------------------------------------------------------

void TForm_Confere_Pedido::definirAntesDoPasso(std::function<void(const QString&)> antes) {
    // Replaces the hook for every later confirmation; an empty function clears it.
    antesDoPasso() = std::move(antes);
}

TForm_Confere_Pedido::TForm_Confere_Pedido(QWidget* parent)
    : QDialog(parent), aguardando_(conexao()), conferidos_(conexao()) {
    setObjectName(nomeTela());
    setWindowTitle(QStringLiteral("Conferência de Pedido"));

    // The checking list survives the screen: an unfinished check is found again at the next opening.
    QString erro;
    // Opens the saved file, or creates it with layoutConferencia. An error is only shown, and the
    // screen carries on with whatever lista_ holds.
    db::openOrCreate(lista_, arquivo(), layoutConferencia(), &erro);
    lista_.setIndexFieldNames(QStringLiteral("CODBARRAS"));
    if (!erro.isEmpty()) ui::messages().info(this, erro);

    auto* menu = new QMenuBar(this);
    QAction* f1 = menu->addAction(QStringLiteral("F1-Pesquisar Pedido"));
    f1->setShortcut(QKeySequence(Qt::Key_F1));
    // Adding the actions to the dialog makes F1 and F2 work wherever focus is. Each one also
    // switches to its tab before listing.
    addAction(f1);
    connect(f1, &QAction::triggered, this, [this] {
        abas_->setCurrentIndex(1);
        ListarAguardando();
    });
    QAction* f2 = menu->addAction(QStringLiteral("F2-Pedidos Conferidos"));
    f2->setShortcut(QKeySequence(Qt::Key_F2));
    addAction(f2);
    connect(f2, &QAction::triggered, this, [this] {
        abas_->setCurrentIndex(2);
        ListarConferidos();
    });
    connect(menu->addAction(QStringLiteral("Confere Automatico")), &QAction::triggered, this,
            &TForm_Confere_Pedido::ConfereAutomatico);

    abas_ = new QTabWidget(this);
    // Tab "Conferir Pedido".
    auto* conferir = new QWidget(abas_);
    ePedido_ = new QLineEdit(conferir);
    ePedido_->setObjectName(QStringLiteral("E_Pedido"));
    // Enter in the number field loads the order. keyPressEvent keeps the same Enter from closing
    // the dialog.
    connect(ePedido_, &QLineEdit::returnPressed, this, &TForm_Confere_Pedido::Carregar);
    auto* imprime = new QPushButton(QStringLiteral("..."), conferir);
    imprime->setObjectName(QStringLiteral("SpOrcamento"));
    imprime->setAutoDefault(false);
    connect(imprime, &QPushButton::clicked, this, &TForm_Confere_Pedido::AbrirImpressao);
    eConferente_ = new QLineEdit(conferir);
    eConferente_->setObjectName(QStringLiteral("E_USUARIO_Conf"));
    // Hidden field that holds the identified checker only during Confirma.
    eConferente_->hide();
    numero_ = new QLabel(conferir);
    numero_->setObjectName(QStringLiteral("LbNumero"));
    vendedor_ = new QLabel(QStringLiteral("Vendedor:"), conferir);
    leitor_ = new QCheckBox(QStringLiteral("Com Leitor Optico"), conferir);
    // Scanner mode is the default.
    leitor_->setChecked(true);
    auto* confirma = new QPushButton(QStringLiteral("Confirma"), conferir);
    confirma->setObjectName(QStringLiteral("SpConfirma"));
    confirma->setAutoDefault(false);
    connect(confirma, &QPushButton::clicked, this, &TForm_Confere_Pedido::Confirma);
    grade_ = grade(conferir, lista_,
                   {{QStringLiteral("CODBARRAS"), QStringLiteral("Codigo")},
                    {QStringLiteral("QUANTIDADE"), QStringLiteral("QTDE")},
                    {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
                    {QStringLiteral("UNIDADES"), QStringLiteral("Un")},
                    {QStringLiteral("PRECO"), QStringLiteral("Preço")},
                    {QStringLiteral("COD_FABLICANTE"), QStringLiteral("Codigo Fabrica")},
                    {QStringLiteral("LOCALIZACAO"), QStringLiteral("Localização")},
                    {QStringLiteral("USUARIO_CONF"), QStringLiteral("Conferente")},
                    {QStringLiteral("NUM_ORCA"), QStringLiteral("Pedido")},
                    {QStringLiteral("DATA_CONF"), QStringLiteral("Data Conferiu")}},
                   QStringLiteral("DBGridConferir"));
    // A double-click makes that row current and starts Conferir from it.
    connect(grade_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        lista_.setCurrentRow(i.row());
        Conferir();
    });
    // Keeps lista_'s current row in step with the grid, because Conferir and TForm_Confirma_Conf
    // both read currentRow().
    connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.isValid()) {
            lista_.setCurrentRow(i.row());
            numero_->setText(lista_.value(i.row(), QStringLiteral("NUM_ORCA")).toString());
        }
    });
    auto* l1 = new QVBoxLayout(conferir);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Nº Pedido"), conferir));
    topo->addWidget(ePedido_);
    topo->addWidget(imprime);
    topo->addWidget(numero_);
    topo->addWidget(vendedor_);
    topo->addStretch();
    topo->addWidget(leitor_);
    topo->addWidget(confirma);
    l1->addLayout(topo);
    l1->addWidget(grade_, 1);
    abas_->addTab(conferir, QStringLiteral("Conferir Pedido"));

    // Tab "Pesquisar Pedido".
    auto* pesquisar = new QWidget(abas_);
    dataI1_ = campoData(pesquisar);
    dataF1_ = campoData(pesquisar);
    auto* bf1 = new QPushButton(QStringLiteral("F1-"), pesquisar);
    bf1->setAutoDefault(false);
    connect(bf1, &QPushButton::clicked, this, &TForm_Confere_Pedido::ListarAguardando);
    const Colunas colunasLista{{QStringLiteral("NUM_ORCA"), QStringLiteral("Pedido")},
                               {QStringLiteral("DATA_ORCAMENTO"), QStringLiteral("Data")},
                               {QStringLiteral("USUARIO"), QStringLiteral("Vendedor")},
                               {QStringLiteral("NOME"), QStringLiteral("Cliente")}};
    auto* gradeAguardando = gradeLista(pesquisar, aguardando_, colunasLista, QStringLiteral("DBGridAguardando"));
    // A double-click on a waiting order copies its number into E_Pedido (see EscolherAguardando).
    connect(gradeAguardando, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { EscolherAguardando(i.row()); });
    auto* l2 = new QVBoxLayout(pesquisar);
    auto* t2 = new QHBoxLayout;
    t2->addWidget(new QLabel(QStringLiteral("Data Inicial"), pesquisar));
    t2->addWidget(dataI1_);
    t2->addWidget(new QLabel(QStringLiteral("Data Final"), pesquisar));
    t2->addWidget(dataF1_);
    t2->addWidget(bf1);
    t2->addStretch();
    l2->addLayout(t2);
    l2->addWidget(gradeAguardando, 1);
    abas_->addTab(pesquisar, QStringLiteral("Pesquisar Pedido"));

    // Tab "Pedidos Conferidos".
    auto* conferidos = new QWidget(abas_);
    dataI2_ = campoData(conferidos);
    dataF2_ = campoData(conferidos);
    auto* bf2 = new QPushButton(QStringLiteral("F2-"), conferidos);
    bf2->setAutoDefault(false);
    connect(bf2, &QPushButton::clicked, this, &TForm_Confere_Pedido::ListarConferidos);
    auto* gradeConferidos = gradeLista(conferidos, conferidos_, colunasLista, QStringLiteral("DBGridConferidos"));
    // A double-click on a checked order loads its items into the grid below.
    connect(gradeConferidos, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { ItensConferidos(i.row()); });
    vendedorConferidos_ = new QLabel(QStringLiteral("Vendedor:"), conferidos);
    auto* gradeItensConf = grade(conferidos, itensConferidos_,
                                 {{QStringLiteral("CODBARRAS"), QStringLiteral("Codigo")},
                                  {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
                                  {QStringLiteral("NUM_ORCA"), QStringLiteral("Pedido")},
                                  {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade")},
                                  {QStringLiteral("UNIDADES"), QStringLiteral("Un")},
                                  {QStringLiteral("PRECO"), QStringLiteral("Preço")},
                                  {QStringLiteral("COD_FABLICANTE"), QStringLiteral("Codigo Fabrica")},
                                  {QStringLiteral("USUARIO_CONF"), QStringLiteral("Conferente")},
                                  {QStringLiteral("DATA_CONF"), QStringLiteral("Data Conferiu")},
                                  {QStringLiteral("HOTA_CONF"), QStringLiteral("Hora")},
                                  {QStringLiteral("LOCALIZACAO"), QStringLiteral("Localização")}},
                                 QStringLiteral("DBGridItensConferidos"));
    auto* l3 = new QVBoxLayout(conferidos);
    auto* t3 = new QHBoxLayout;
    t3->addWidget(new QLabel(QStringLiteral("Data Inicial"), conferidos));
    t3->addWidget(dataI2_);
    t3->addWidget(new QLabel(QStringLiteral("Data Final"), conferidos));
    t3->addWidget(dataF2_);
    t3->addWidget(bf2);
    t3->addStretch();
    l3->addLayout(t3);
    l3->addWidget(gradeConferidos, 1);
    l3->addWidget(vendedorConferidos_);
    l3->addWidget(gradeItensConf, 1);
    abas_->addTab(conferidos, QStringLiteral("Pedidos Conferidos"));

    auto* sair = new QPushButton(QStringLiteral("Sair"), this);
    sair->setObjectName(QStringLiteral("SpSair"));
    sair->setAutoDefault(false);
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    auto* raiz = new QVBoxLayout(this);
    raiz->setMenuBar(menu);
    raiz->addWidget(abas_, 1);
    raiz->addWidget(sair, 0, Qt::AlignRight);
    resize(1000, 620);

    // Lets the print screen send an order number into E_Pedido. The destructor clears the
    // receiver, so it never points at a destroyed dialog.
    TForm_Cupom_Orc::definirReceptorConferencia([this](const QString& numero) { ePedido_->setText(numero); });
}

TForm_Confere_Pedido::~TForm_Confere_Pedido() { TForm_Cupom_Orc::definirReceptorConferencia({}); }

int TForm_Confere_Pedido::abrir(QWidget* parent) {
    return ui::ScreenHost::instance().open(nomeTela(), [parent] { return new TForm_Confere_Pedido(parent); },
                                           QStringLiteral("Erro ao tentar exibir Formularios!!"));
}

// The checking list's file, resolved under the program's directory.
QString TForm_Confere_Pedido::arquivo() const { return paths::programFile(kArquivoConferencia); }

void TForm_Confere_Pedido::salvarLista() {
    QString erro;
    // A failed save only shows the error. The list in memory is kept.
    if (!db::saveToFile(lista_, arquivo(), &erro)) ui::messages().error(this, erro);
}

void TForm_Confere_Pedido::esvaziarLista() {
    lista_.emptyDataSet();
    salvarLista();
}

// accept and reject both end in done, so the list is saved however the screen closes.
void TForm_Confere_Pedido::done(int r) {
    salvarLista();
    QDialog::done(r);
}

void TForm_Confere_Pedido::keyPressEvent(QKeyEvent* event) {
    // Enter belongs to the number field; it never closes the screen.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    // Every other key, Escape included, gets the dialog's usual handling.
    QDialog::keyPressEvent(event);
}

// Focus moves to the grid before loading, so a scanner's next read lands there. An exception
// inside the guarded load stops here without saving. NaoEhPedido and ForaDeConferencia show their
// message and return before the save. NaoEncontrado saves, then clears the number. JaConferido
// sets the seller and moves to the checked tab. Carregado selects the first row.
void TForm_Confere_Pedido::Carregar() {
    const QString numero = ePedido_->text().trimmed();
    grade_->setFocus();
    db::RecordSet linhas;
    CargaConferencia r = CargaConferencia::Carregado;
    if (!ui::protegido(this, [&] { r = carregarConferencia(conexao(), numero, lista_, &linhas); })) return;
    if (r == CargaConferencia::NaoEhPedido || r == CargaConferencia::ForaDeConferencia) {
        ui::messages().info(this, mensagemCarga(r));
        return;
    }
    salvarLista();
    if (r == CargaConferencia::NaoEncontrado) {
        ui::messages().info(this, mensagemCarga(r));
        ePedido_->clear();
        return;
    }
    // The seller shown is the USUARIO of the first row returned by the load.
    vendedor_->setText(QStringLiteral("Vendedor: ") + linhas.value(0, QStringLiteral("USUARIO")).toString());
    if (r == CargaConferencia::JaConferido) {
        ui::messages().info(this, mensagemCarga(r));
        abas_->setCurrentIndex(2);
        return;
    }
    lista_.first();
    grade_->setCurrentIndex(grade_->model()->index(0, 0));
    numero_->setText(lista_.value(0, QStringLiteral("NUM_ORCA")).toString());
}

// ScreenHost opens the confirmation and calls the lambda when it closes. The result is false only
// when Escape closed it. Any other close, accept included, lets the caller continue.
bool TForm_Confere_Pedido::abrirConfirmacao() {
    bool esc = false;
    ui::ScreenHost::instance().open(
        TForm_Confirma_Conf::nomeTela(), [this] { return new TForm_Confirma_Conf(lista_, leitor_->isChecked(), this); },
        {}, [&esc](QDialog* d) { esc = static_cast<TForm_Confirma_Conf*>(d)->esc(); });
    return !esc;
}

void TForm_Confere_Pedido::Conferir() {
    // Returns when a confirmation is already open, so a double-click cannot start a second loop,
    // and when the list is empty.
    if (ui::ScreenHost::instance().isOpen(TForm_Confirma_Conf::nomeTela()) || lista_.isEmpty()) return;
    if (!leitor_->isChecked()) {
        // Manual mode walks once from the current row to the end, skipping checked rows. Rows
        // above the start are not revisited. Example: rows 1 and 2 pending with row 2 current:
        // only row 2 is offered.
        for (int linha = std::max(0, lista_.currentRow()); linha < lista_.recordCount(); ++linha) {
            if (conferida(lista_, linha)) continue;
            lista_.setCurrentRow(linha);
            if (!abrirConfirmacao()) break;
        }
    } else {
        // Scanner mode restarts from the top each time and offers the first pending row until none
        // remain or Escape is pressed. In the same example it offers row 1, then row 2.
        for (;;) {
            int linha = -1;
            for (int i = 0; i < lista_.recordCount() && linha < 0; ++i)
                if (!conferida(lista_, i)) linha = i;
            if (linha < 0) break;
            lista_.setCurrentRow(linha);
            if (!abrirConfirmacao()) break;
        }
    }
    // Saves after the loop, so the marks made so far survive a crash or a close.
    salvarLista();
}

void TForm_Confere_Pedido::Confirma() {
    // The checks run in order: empty list, then pending rows, then a checker screen already open.
    // Whatever branch runs, the number field is cleared and refocused at the end.
    if (lista_.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Nenhum Pedido para Confirmar!"));
    } else if (const int faltam = linhasPendentes(lista_); faltam > 0) {
        ui::messages().info(this, mensagemPendentes(faltam));
    } else if (!ui::ScreenHost::instance().isOpen(QStringLiteral("TForm_Usuariopdv2"))) {
        ui::PedidoLiberacao p;
        p.quem = ui::Solicitante::ConferenciaPedido;
        p.motivo = QStringLiteral("Localiza Conferente!");
        // In scanner mode the checker identifies with a badge, and focus starts in the reason
        // field.
        p.cracha = leitor_->isChecked();
        p.focoNoMotivo = leitor_->isChecked();
        const ui::Liberacao l = ui::TForm_Usuariopdv2::liberar(p, this);
        if (l.liberado) {
            eConferente_->setText(l.usuario);
            // The whole list belongs to one order, so its number is read from the first row.
            const QString numero = lista_.value(0, QStringLiteral("NUM_ORCA")).toString().trimmed();
            if (ui::protegido(this, QStringLiteral("Erro no Pedido! "),
                              [&] { gravarConferencia(conexao(), numero, l.usuario, antesDoPasso()); })) {
                // Only after a successful write is the list emptied and saved empty and the
                // waiting list refreshed. On an error the rows stay for another try.
                esvaziarLista();
                eConferente_->clear();
                ePedido_->clear();
                ListarAguardando();
            }
        }
    }
    ePedido_->clear();
    ePedido_->setFocus();
}

void TForm_Confere_Pedido::ConfereAutomatico() {
    const ui::Session& s = ui::Session::atual();
    // Requires permission kA133 and then a confirmation question.
    if (!s.permite(kA133)) {
        ui::messages().info(this, ui::acessoNaoAutorizado(s.usuario));
        return;
    }
    if (!ui::messages().question(this, QStringLiteral("Confirma a conferência automatica deste Pedido?"))) return;
    // Every row is marked "S" and saved before Confirma runs. If the checker identification is
    // then cancelled, the rows stay marked in the file.
    for (int i = 0; i < lista_.recordCount(); ++i) lista_.setValue(i, QStringLiteral("STATUS_CONF"), QStringLiteral("S"));
    salvarLista();
    Confirma();
}

void TForm_Confere_Pedido::ListarAguardando() {
    const QDate hoje = clock::today();
    ui::protegido(this, [&] {
        // Lists orders in state "N". The start date is adjusted by inicioSemana against today; the
        // end date is used as chosen.
        aguardando_.pesquisar(FiltroLista{FonteLista::Conferencia, QStringLiteral("N"),
                                          inicioSemana(dataI1_->date(), hoje), dataF1_->date(), {}});
    });
}

void TForm_Confere_Pedido::ListarConferidos() {
    const QDate hoje = clock::today();
    ui::protegido(this, [&] {
        // Same as ListarAguardando, for orders in state "S".
        conferidos_.pesquisar(FiltroLista{FonteLista::Conferencia, QStringLiteral("S"),
                                          inicioSemana(dataI2_->date(), hoje), dataF2_->date(), {}});
    });
}

void TForm_Confere_Pedido::EscolherAguardando(int linha) {
    if (linha < 0 || linha >= aguardando_.linhas().recordCount()) return;
    // Copies the number and returns to the checking tab without loading it. Enter in the field
    // then runs Carregar.
    ePedido_->setText(aguardando_.linhas().value(linha, QStringLiteral("NUM_ORCA")).toString().trimmed());
    abas_->setCurrentIndex(0);
    ePedido_->setFocus();
}

void TForm_Confere_Pedido::ItensConferidos(int linha) {
    if (linha < 0 || linha >= conferidos_.linhas().recordCount()) return;
    const QString numero = conferidos_.linhas().value(linha, QStringLiteral("NUM_ORCA")).toString().trimmed();
    ui::protegido(this, [&] {
        conexao().queryInto(itensConferidos_, QStringLiteral("select * from PROC_CUPOM_ORC5_CONF(:PARAM)"),
                            {{QStringLiteral("PARAM"), numero}});
        // The seller comes from the first item row the procedure returned.
        vendedorConferidos_->setText(QStringLiteral("Vendedor: ") +
                                     itensConferidos_.value(0, QStringLiteral("USUARIO")).toString());
    });
}

void TForm_Confere_Pedido::AbrirImpressao() {
    // Opens the print screen as the checking screen's requester. Through the receiver set in the
    // constructor, it can send an order number back into E_Pedido.
    TForm_Cupom_Orc::abrir(Solicitante::Conferencia, this);
}

}  // namespace orvia::orders
