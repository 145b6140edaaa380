/*
 * Builds the read-only, single-row-selection grids of the order screens, either over a paged
 * ListaPedidos or over a plain record set, with money fields and time stamps formatted for
 * display. A list grid's model asks the list for its next page when the view reaches the end. A
 * title click re-reads the list on the server in that column's order and then sets the columns
 * again; an item grid sorts its own rows in memory. The credit report's layout is registered under
 * kRelCredito before the report runs.
 */
#include "orders/GradePedidos.h"

#include "core/Formats.h"
#include "db/DataModule.h"
#include "db/RecordSetModel.h"
#include "print/PageReport.h"
#include "ui/Guarda.h"
#include "ui/LinhasImpares.h"
#include "ui/Messages.h"

#include <QHeaderView>
#include <QTableView>

namespace orvia::orders {

namespace {
// Null shows blank; other values are read at four decimals before the money formatting.
QString dinheiro(const db::Value& v) { return v.isNull() ? QString() : fmt::formatMoney(v.toDecimal(4)); }
QString dataHora(const db::Value& v) {
    // An invalid date-time shows blank; a valid one shows as date, a space, then time.
    const QDateTime d = v.toDateTime();
    return d.isValid() ? fmt::formatDate(d.date()) + QLatin1Char(' ') + fmt::formatTime(d.time()) : QString();
}

// These fields get the money display whenever a grid's columns include them.
const QStringList& camposDinheiro() {
    static const QStringList c{QStringLiteral("VAL_TOTAL"),  QStringLiteral("VAL_DES"),       QStringLiteral("VAL"),
                               QStringLiteral("I_VAL_DESC"), QStringLiteral("PRECO"),         QStringLiteral("VALOR_DEVOL"),
                               QStringLiteral("VALOR_TOTAL"), QStringLiteral("VALOR_CREDITO")};
    return c;
}

// Sets the columns and titles in the given order, then attaches formatters by field name; it is
// run again after each title-click re-read.
void formatar(db::RecordSetModel* m, const Colunas& colunas) {
    QStringList campos;
    for (const auto& [campo, titulo] : colunas) campos << campo;
    m->setColumns(campos);
    for (const auto& [campo, titulo] : colunas) {
        m->setHeaderTitle(campo, titulo);
        if (camposDinheiro().contains(campo)) m->setDisplayFormatter(campo, dinheiro);
        if (campo == QLatin1String("HORA_VENDA") || campo == QLatin1String("HORA_ENTRADA") ||
            campo == QLatin1String("HOTA_CONF"))
            m->setDisplayFormatter(campo, dataHora);
    }
}

void estilo(QTableView* g, const QString& nome) {
    g->setObjectName(nome);
    // The delegate is parented to the grid, which deletes it along with itself.
    g->setItemDelegate(new ui::LinhasImpares(QColor(0xCC, 0xFF, 0xCC), Qt::green, g));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionsClickable(true);
}

// Reads the next page when the grid reaches its last row.
class ModeloLista : public db::RecordSetModel {
public:
    // The model holds the list's own record set by address, so the rows that ordenar and
    // buscarMais put there are what it shows; the list must outlive the model.
    ModeloLista(ListaPedidos& lista, QObject* parent) : db::RecordSetModel(&lista.linhas(), parent), lista_(lista) {}
    // Only the top level grows, and only while the list's last page came back full.
    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && lista_.temMais(); }
    void fetchMore(const QModelIndex& parent) override {
        if (parent.isValid()) return;
        ui::protegido(nullptr, [this] { lista_.buscarMais(); });
    }

private:
    ListaPedidos& lista_;
};
}  // namespace

QTableView* gradeLista(QWidget* parent, ListaPedidos& lista, const Colunas& colunas, const QString& nome) {
    auto* g = new QTableView(parent);
    estilo(g, nome);
    auto* m = new ModeloLista(lista, g);
    m->setReadOnly(true);
    formatar(m, colunas);
    g->setModel(m);
    // A title click reads the list again from the server in that column's order: the rows on screen may be
    // only its first page.
    QObject::connect(g->horizontalHeader(), &QHeaderView::sectionClicked, g, [g, m, &lista, colunas](int coluna) {
        // The list is captured by reference and must live as long as the grid; a click outside the
        // given columns is ignored.
        if (coluna < 0 || coluna >= colunas.size()) return;
        ui::protegido(g, [&] {
            // The field, not the index, goes to ordenar, which orders by the list's key when the
            // field is not one of its fixed columns.
            lista.ordenar(colunas.at(coluna).first);
            formatar(m, colunas);
        });
    });
    return g;
}

QTableView* gradeItens(QWidget* parent, db::RecordSet& linhas, const Colunas& colunas, const QString& nome) {
    auto* g = new QTableView(parent);
    estilo(g, nome);
    auto* m = new db::RecordSetModel(&linhas, g);
    m->setReadOnly(true);
    formatar(m, colunas);
    g->setModel(m);
    // Item grids sort only the rows already held, ascending each time.
    QObject::connect(g->horizontalHeader(), &QHeaderView::sectionClicked, g,
                     [m](int coluna) { m->sort(coluna, Qt::AscendingOrder); });
    return g;
}

QString textoTotais(const ListaPedidos& l) {
    // The totals are those of the whole list, not only of the rows loaded so far.
    return QStringLiteral("Total Bruto: %1   Desconto: %2   Total Líquido: %3")
        .arg(fmt::formatMoney(l.totalBruto()), fmt::formatMoney(l.totalDesconto()), fmt::formatMoney(l.totalLiquido()));
}

void registrarRelatorioCredito() {
    // The layout is registered once; later calls return at once.
    if (print::hasLayout(kRelCredito)) return;
    print::ReportLayout l;
    l.title = QStringLiteral("Relatório de Créditos");
    l.parameterLines = {QStringLiteral("Período")};
    l.landscape = true;
    l.columns = {
        {QStringLiteral("NUM_ORCA_P"), QStringLiteral("Pedido"), 10},
        {QStringLiteral("CPF_CNPJ_P"), QStringLiteral("CPF/CNPJ"), 14},
        {QStringLiteral("NOME"), QStringLiteral("Nome"), 26},
        {QStringLiteral("I_FORMA_PAG"), QStringLiteral("Forma Pag"), 10},
        {QStringLiteral("VAL_TOTAL"), QStringLiteral("Val Total"), 10, {}, dinheiro},
        {QStringLiteral("CODIGO_LIB"), QStringLiteral("Liberação"), 10},
        {QStringLiteral("VALOR_CREDITO"), QStringLiteral("Crédito"), 10, {}, dinheiro},
        {QStringLiteral("LOTE"), QStringLiteral("Lote"), 8},
        {QStringLiteral("USUARIO_MASTER"), QStringLiteral("Liberou"), 10},
        {QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 10},
        {QStringLiteral("LOJA"), QStringLiteral("Loja"), 6},
    };
    l.totalFields = {QStringLiteral("VALOR_CREDITO")};
    print::registerLayout(kRelCredito, l);
}

void relatorioCredito(QWidget* parent, const QDate& inicio, const QDate& fim) {
    // Registering here lets the report run even when nothing registered its layout before.
    registrarRelatorioCredito();
    ui::protegido(parent, [&] {
        const db::RecordSet rs = db::TDM::instance().conexao().query(
            QStringLiteral("select * from PROC_PEDIDO_CREDITO(:DATAI,:DATAF)"),
            {{QStringLiteral("DATAI"), inicio}, {QStringLiteral("DATAF"), fim}});
        if (rs.isEmpty()) {
            ui::messages().info(parent, QStringLiteral("Nenum registro encontrado!!."));
            return;
        }
        // The dates go both as separate parameters and joined into the Período line that the
        // layout declares.
        const QString di = fmt::formatDate(inicio), df = fmt::formatDate(fim);
        print::gerarRelatorio(kRelCredito, rs,
                              {{QStringLiteral("Datai"), di},
                               {QStringLiteral("Dataf"), df},
                               {QStringLiteral("Período"), QStringLiteral("%1 a %2").arg(di, df)}},
                              print::Output::Preview, parent);
    });
}

}  // namespace orvia::orders
