/*
 * Searches saved orders or quotes by period, customer name or salesperson. The two exclusive ticks
 * pick both the "P%" or "B%" search parameter and the columns shown. Each search goes through
 * buscar, which calls a stored procedure with the period, that parameter and an optional prefix
 * filter. buscar then fills linhas_, shown read-only through a RecordSetModel. A double click
 * passes the row's number to the receptor only while the counter quote screen is open. For users
 * without permission, inicioPermitido stops order searches from reaching back more than seven
 * days.
 */
#include "orders/TForm_Pesq_Orcamento.h"

#include "core/Clock.h"
#include "core/Formats.h"
#include "counter/TFormBalcao_Orca.h"
#include "db/Connection.h"
#include "db/DataModule.h"
#include "db/RecordSetModel.h"
#include "ui/LinhasImpares.h"
#include "ui/Fields.h"
#include "ui/Guarda.h"
#include "ui/Session.h"

#include <QCheckBox>
#include <QDateEdit>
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
// Permission code that lifts the seven-day limit on order searches.
constexpr int kA124 = 124;
// Shown whenever no time is known; a search and every change of current row reset the label to it.
const QString kHoraZero = QStringLiteral("00:00:00");

// Display formatter for VAL_TOTAL. A null value shows as an empty cell, anything else goes through
// toDecimal(4) and formatMoney.
QString dinheiro(const db::Value& v) { return v.isNull() ? QString() : fmt::formatMoney(v.toDecimal(4)); }
}  // namespace

// Quotes, and users who pass permission kA124, keep the date they picked. Otherwise the start is
// moved up to seven days before today: picking ten days back gives seven days back, and picking
// three days back stays three.
QDate TForm_Pesq_Orcamento::inicioPermitido(const QDate& pedido, bool pedidos) {
    if (!pedidos || ui::Session::atual().permite(kA124)) return pedido;
    const QDate piso = clock::today().addDays(-7);
    return pedido < piso ? piso : pedido;
}

TForm_Pesq_Orcamento::TForm_Pesq_Orcamento(Receptor receptor, QWidget* parent)
    : QDialog(parent), receptor_(std::move(receptor)) {
    setObjectName(nomeTela());
    setWindowTitle(QStringLiteral("Pesquisa Pedido/Orçamento"));

    dataI_ = new QDateEdit(clock::today(), this);
    dataF_ = new QDateEdit(clock::today(), this);
    for (QDateEdit* d : {dataI_, dataF_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    eNome_ = new QLineEdit(this);
    eNome_->setObjectName(QStringLiteral("E_Nome"));
    eVendedor_ = new QLineEdit(this);
    eVendedor_->setObjectName(QStringLiteral("E_Vendedor"));
    ui::forcarMaiusculas(eNome_);
    ui::forcarMaiusculas(eVendedor_);
    checkPedido_ = new QCheckBox(QStringLiteral("Pedido"), this);
    checkOrcamento_ = new QCheckBox(QStringLiteral("Orçamento"), this);
    // Pedido starts ticked, so the first mostrarColunas shows the order columns.
    checkPedido_->setChecked(true);
    // The two ticks exclude each other and choose the list shown.
    connect(checkPedido_, &QCheckBox::toggled, this, [this](bool on) {
        checkOrcamento_->setChecked(!on);
        // The rows are dropped because orders and quotes use different number, date and document
        // fields, so old rows would not fit the new columns.
        linhas_.clear();
        mostrarColunas();
    });
    connect(checkOrcamento_, &QCheckBox::toggled, this, [this](bool on) { checkPedido_->setChecked(!on); });

    auto* buscarBtn = new QPushButton(QStringLiteral("Pesquisar"), this);
    buscarBtn->setObjectName(QStringLiteral("SpPesquisa"));
    auto* vendedorBtn = new QPushButton(QStringLiteral("Pesquisar Vendedor"), this);
    vendedorBtn->setObjectName(QStringLiteral("SpVendedor"));
    auto* horaBtn = new QPushButton(QStringLiteral("Localizar hora orçamento"), this);
    horaBtn->setFlat(true);
    hora_ = new QLabel(QStringLiteral("00:00:00:"), this);
    auto* sair = new QPushButton(QStringLiteral("Sair "), this);
    // Enter belongs to the field it was pressed in, never to a button.
    for (QPushButton* b : {buscarBtn, vendedorBtn, horaBtn, sair}) b->setAutoDefault(false);
    connect(buscarBtn, &QPushButton::clicked, this, &TForm_Pesq_Orcamento::Pesquisar);
    connect(eNome_, &QLineEdit::returnPressed, this, &TForm_Pesq_Orcamento::Pesquisar);
    connect(vendedorBtn, &QPushButton::clicked, this, &TForm_Pesq_Orcamento::PesquisarVendedor);
    connect(eVendedor_, &QLineEdit::returnPressed, this, &TForm_Pesq_Orcamento::PesquisarVendedor);
    connect(horaBtn, &QPushButton::clicked, this, &TForm_Pesq_Orcamento::LocalizarHora);
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);

    grade_ = new QTableView(this);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    modelo_ = new db::RecordSetModel(&linhas_, this);
    modelo_->setReadOnly(true);
    grade_->setModel(modelo_);
    grade_->setItemDelegate(new ui::LinhasImpares(QColor(255, 255, 232), Qt::green, grade_));
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->verticalHeader()->hide();
    grade_->horizontalHeader()->setSectionsClickable(true);
    // A header click sorts that column ascending every time; clicking again does not reverse the
    // order.
    connect(grade_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { modelo_->sort(coluna, Qt::AscendingOrder); });
    connect(grade_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { Entregar(i.row()); });
    // Resetting on every row change keeps a looked-up time from appearing next to a different row.
    connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { hora_->setText(kHoraZero); });

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Data Inicial"), this), 0, 0);
    campos->addWidget(dataI_, 1, 0);
    campos->addWidget(new QLabel(QStringLiteral("Data Final"), this), 0, 1);
    campos->addWidget(dataF_, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("Nome"), this), 0, 2);
    campos->addWidget(eNome_, 1, 2);
    campos->addWidget(buscarBtn, 1, 3);
    campos->addWidget(new QLabel(QStringLiteral("Vendedor"), this), 0, 4);
    campos->addWidget(eVendedor_, 1, 4);
    campos->addWidget(vendedorBtn, 1, 5);
    campos->addWidget(checkPedido_, 2, 0);
    campos->addWidget(checkOrcamento_, 2, 1);
    campos->addWidget(horaBtn, 2, 2);
    campos->addWidget(hora_, 2, 3);
    campos->addWidget(sair, 2, 5);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(campos);
    raiz->addWidget(grade_, 1);
    resize(900, 560);
    mostrarColunas();
}

TForm_Pesq_Orcamento::~TForm_Pesq_Orcamento() = default;

bool TForm_Pesq_Orcamento::pedidos() const { return checkPedido_->isChecked(); }

// Sets the column list for the current mode, then the titles and the money format shared by both
// modes.
void TForm_Pesq_Orcamento::mostrarColunas() {
    if (pedidos()) {
        modelo_->setColumns({QStringLiteral("NUM_ORCA_P"), QStringLiteral("HORA_VENDA"), QStringLiteral("VAL_TOTAL"),
                             QStringLiteral("USUARIO"), QStringLiteral("NOME"), QStringLiteral("CPF_CNPJ_P")});
        modelo_->setHeaderTitle(QStringLiteral("NUM_ORCA_P"), QStringLiteral("Nº Ped"));
        modelo_->setHeaderTitle(QStringLiteral("HORA_VENDA"), QStringLiteral("Data"));
        modelo_->setHeaderTitle(QStringLiteral("CPF_CNPJ_P"), QStringLiteral("CPF/CNPJ"));
    } else {
        modelo_->setColumns({QStringLiteral("DATA_ORCAMENTO"), QStringLiteral("NUM_ORCA"), QStringLiteral("VAL_TOTAL"),
                             QStringLiteral("USUARIO"), QStringLiteral("NOME"), QStringLiteral("CPF_CNPJ")});
        modelo_->setHeaderTitle(QStringLiteral("DATA_ORCAMENTO"), QStringLiteral("DATA"));
        modelo_->setHeaderTitle(QStringLiteral("NUM_ORCA"), QStringLiteral("Nº Orc"));
        modelo_->setHeaderTitle(QStringLiteral("CPF_CNPJ"), QStringLiteral("CPF/CNPJ"));
    }
    modelo_->setHeaderTitle(QStringLiteral("VAL_TOTAL"), QStringLiteral("Valor"));
    modelo_->setHeaderTitle(QStringLiteral("USUARIO"), QStringLiteral("Vendedor"));
    modelo_->setHeaderTitle(QStringLiteral("NOME"), QStringLiteral("Nome"));
    modelo_->setDisplayFormatter(QStringLiteral("VAL_TOTAL"), dinheiro);
}

// With procedure PROC_PESQ_PED_NOME and filter "SILVA" the call is "select * from
// PROC_PESQ_PED_NOME(:DATAI,:DATAF,:PARAM,:PARAM2)", with PARAM "P%" and PARAM2 "SILVA%". A null
// filter, as Pesquisar passes for a date-only search, leaves out PARAM2. An empty but non-null one
// would still send "%".
void TForm_Pesq_Orcamento::buscar(const QString& procedimento, const QString& filtro) {
    const bool ped = pedidos();
    db::Params p{{QStringLiteral("DATAI"), inicioPermitido(dataI_->date(), ped)},
                 {QStringLiteral("DATAF"), dataF_->date()},
                 {QStringLiteral("PARAM"), ped ? QStringLiteral("P%") : QStringLiteral("B%")}};
    QString sql = QStringLiteral("select * from %1(:DATAI,:DATAF,:PARAM").arg(procedimento);
    if (!filtro.isNull()) {
        sql += QStringLiteral(",:PARAM2");
        p.add(QStringLiteral("PARAM2"), filtro + QLatin1Char('%'));
    }
    sql += QLatin1Char(')');
    // After a successful query the columns are reapplied, the time label reset and the first row
    // made current, when there is one.
    ui::protegido(this, [&] {
        db::TDM::instance().conexao().queryInto(linhas_, sql, p);
        mostrarColunas();
        hora_->setText(kHoraZero);
        if (!linhas_.isEmpty()) grade_->setCurrentIndex(modelo_->index(0, 0));
    });
}

// An empty name runs the date-only procedure. Either way the name field is cleared afterwards,
// even when the search fails.
void TForm_Pesq_Orcamento::Pesquisar() {
    const QString nome = eNome_->text().trimmed();
    const bool ped = pedidos();
    if (nome.isEmpty())
        buscar(ped ? QStringLiteral("PROC_PESQ_PED_DATA") : QStringLiteral("PROC_PESQ_ORCA_DATAA"), QString());
    else
        buscar(ped ? QStringLiteral("PROC_PESQ_PED_NOME") : QStringLiteral("PROC_PESQ_ORCA_NOMEA"), nome);
    eNome_->clear();
}

// An empty salesperson field runs nothing and leaves the field as it is.
void TForm_Pesq_Orcamento::PesquisarVendedor() {
    const QString vendedor = eVendedor_->text().trimmed();
    if (vendedor.isEmpty()) return;
    buscar(pedidos() ? QStringLiteral("PROC_PESQ_PED_USUARIO") : QStringLiteral("PROC_PESQ_ORCA_USUARIOA"), vendedor);
    eVendedor_->clear();
}

// Only quotes need this lookup, since the order columns already include HORA_VENDA. With no
// current row it uses the first row.
void TForm_Pesq_Orcamento::LocalizarHora() {
    if (pedidos() || linhas_.isEmpty()) return;
    const int linha = grade_->currentIndex().isValid() ? grade_->currentIndex().row() : 0;
    const QString numero = linhas_.value(linha, QStringLiteral("NUM_ORCA")).toString().trimmed();
    ui::protegido(this, [&] {
        const db::Row r = db::TDM::instance().conexao().queryRow(
            QStringLiteral("select HORA_VENDA from ORCAMENTO WHERE NUM_ORCA=:ORC"), {{QStringLiteral("ORC"), numero}});
        // A missing row or an invalid time falls back to kHoraZero, not to an empty label.
        const QDateTime h = r.isEmpty() ? QDateTime() : r.value(QStringLiteral("HORA_VENDA")).toDateTime();
        hora_->setText(h.isValid() ? fmt::formatDate(h.date()) + QLatin1Char(' ') + fmt::formatTime(h.time())
                                   : kHoraZero);
    });
}

// Nothing is handed back unless the row is in range, the counter quote screen reports open and a
// receptor was given. The number column follows the current mode, and an empty number is ignored.
void TForm_Pesq_Orcamento::Entregar(int linha) {
    if (linha < 0 || linha >= linhas_.recordCount() || !counter::TFormBalcao_Orca::aberto() || !receptor_) return;
    const QString numero =
        linhas_.value(linha, pedidos() ? QStringLiteral("NUM_ORCA_P") : QStringLiteral("NUM_ORCA")).toString().trimmed();
    if (!numero.isEmpty()) receptor_(numero);
}

}  // namespace orvia::orders
