/*
 * Builds the statement of each order list from a filter and reads it a page at a time with
 * first/skip. Each page is ordered by a column taken only from fixed lists, then by the key. The
 * first page, read by pesquisar or ordenar, replaces the rows and brings the whole list's totals;
 * buscarMais appends further pages while the last one came back full. When the read throws,
 * pesquisar and ordenar put their previous state back, so a failed search keeps the old filter,
 * order and rows.
 */
#include "orders/ListaPedidos.h"

namespace orvia::orders {

namespace {
const QStringList& colunasPedido() {
    static const QStringList c{
        QStringLiteral("CODIGO_PED"),     QStringLiteral("NUM_ORCA_P"),      QStringLiteral("HORA_VENDA"),
        QStringLiteral("DATA_PEDIDO"),    QStringLiteral("DATA_CANCEL"),     QStringLiteral("VAL_TOTAL"),
        QStringLiteral("TIPO_DESC"),      QStringLiteral("VAL_DES"),         QStringLiteral("VAL"),
        QStringLiteral("I_FORMA_PAG"),    QStringLiteral("I_OBS_CANC"),      QStringLiteral("USUARIO_CANCEL"),
        QStringLiteral("USUARIO"),        QStringLiteral("LOJA"),            QStringLiteral("CPF_CNPJ_P"),
        QStringLiteral("NOME"),           QStringLiteral("I_VAL_DESC"),      QStringLiteral("CODIGO_DESCONTO"),
        QStringLiteral("NUM_ORCA_ANTERIOR")};
    return c;
}
const QStringList& colunasConferencia() {
    static const QStringList c{QStringLiteral("NUM_ORCA"), QStringLiteral("CODIGO_ORC"),
                               QStringLiteral("DATA_ORCAMENTO"), QStringLiteral("USUARIO"), QStringLiteral("NOME")};
    return c;
}
// A total as the first row of a page carries it; an empty list totals zero.
Decimal soma(const db::RecordSet& pagina, const QString& campo) {
    // A page with no rows, or without the total column (the checking list has none), totals zero.
    if (pagina.isEmpty() || pagina.fieldIndex(campo) < 0) return Decimal(0, 2);
    const db::Value v = pagina.value(0, campo);
    // The window sum repeats the whole list's total on every row, so the first row's value is
    // enough.
    return v.isNull() ? Decimal(0, 2) : v.toDecimal(4);
}
}  // namespace

ConsultaLista montarLista(const FiltroLista& f) {
    ConsultaLista c;
    c.chave = QStringLiteral("NUM_ORCA_P");
    c.params.add(QStringLiteral("DATAI"), f.inicio);
    c.params.add(QStringLiteral("DATAF"), f.fim);
    // Every procedure gets the status as :PARAM; the number list also gets its typed number,
    // trimmed, as PARAM2.
    c.params.add(QStringLiteral("PARAM"), f.status);
    switch (f.fonte) {
    case FonteLista::Status: c.fonte = QStringLiteral("PROC_PEDIDO_ORC2(:PARAM,:DATAI,:DATAF)"); break;
    case FonteLista::Cancelados: c.fonte = QStringLiteral("PROC_PEDIDO_ORC4(:PARAM,:DATAI,:DATAF)"); break;
    case FonteLista::Numero:
        c.fonte = QStringLiteral("PROC_PEDIDO_ORC_NUM2(:PARAM,:PARAM2,:DATAI,:DATAF)");
        c.params.add(QStringLiteral("PARAM2"), f.numero.trimmed());
        break;
    case FonteLista::Conferencia:
        c.fonte = QStringLiteral("PROC_CUPOM_ORC5_CONFPEDDATA(:DATAI,:DATAF,:PARAM)");
        // This list gets no window sums, so its totals stay zero.
        c.totais = false;
        c.chave = QStringLiteral("NUM_ORCA");
        break;
    }
    return c;
}

QString colunaOrdem(FonteLista fonte, const QString& pedida) {
    // A click on "nome " matches NOME after trimming, case-insensitively, and comes back spelled
    // as in the list.
    const QStringList& fixas = fonte == FonteLista::Conferencia ? colunasConferencia() : colunasPedido();
    for (const QString& c : fixas)
        if (c.compare(pedida.trimmed(), Qt::CaseInsensitive) == 0) return c;
    // Anything else falls back to the key: NUM_ORCA_P for the order lists, whose first fixed
    // column is CODIGO_PED, and NUM_ORCA for the checking list.
    return fixas.first() == QLatin1String("CODIGO_PED") ? QStringLiteral("NUM_ORCA_P") : fixas.first();
}

QDate inicioSemana(const QDate& pedido, const QDate& hoje) {
    // With today as day 20, an order day 10 gives day 13, and an order day 15 stays.
    const QDate piso = hoje.addDays(-7);
    return pedido < piso ? piso : pedido;
}

// A page size of zero or less falls back to kPagina.
ListaPedidos::ListaPedidos(db::Connection& conexao, int tamanhoPagina)
    : conexao_(conexao), pagina_(tamanhoPagina > 0 ? tamanhoPagina : kPagina) {}

db::RecordSet ListaPedidos::pagina(int inicio) {
    // The order column comes from the fixed list; the key follows it so that pages never overlap on ties.
    // The totals of the whole list come with the page, computed by the server before the page is cut out of it:
    // one statement per page.
    const QString totais = consulta_.totais ? QStringLiteral(", sum(L.VAL_TOTAL) over () as TOTAL_BRUTO, "
                                                             "sum(L.VAL) over () as TOTAL_LIQUIDO, "
                                                             "sum(L.VAL_DES) over () as TOTAL_DESCONTO")
                                            : QString();
    QString sql = QStringLiteral("select first :QUANTIDADE skip :INICIO L.*%1 from %2 L order by L.%3")
                      .arg(totais, consulta_.fonte, ordem_);
    if (ordem_ != consulta_.chave) sql += QStringLiteral(", L.") + consulta_.chave;
    db::Params p = consulta_.params;
    p.add(QStringLiteral("QUANTIDADE"), pagina_);
    p.add(QStringLiteral("INICIO"), inicio);
    return conexao_.query(sql, p);
}

int ListaPedidos::pesquisar(const FiltroLista& filtro) {
    const ConsultaLista anterior = consulta_;
    const FiltroLista filtroAnterior = filtro_;
    const QString ordemAnterior = ordem_;
    consulta_ = montarLista(filtro);
    filtro_ = filtro;
    // A new search always starts in the key's order, whatever title was clicked before.
    ordem_ = consulta_.chave;
    try {
        return ordenar(ordem_);
    } catch (...) {
        consulta_ = anterior;
        filtro_ = filtroAnterior;
        ordem_ = ordemAnterior;
        throw;
    }
}

int ListaPedidos::ordenar(const QString& coluna) {
    // Before any search there is no statement: nothing is read and 0 comes back.
    if (consulta_.fonte.isEmpty()) return 0;
    const QString anterior = ordem_;
    // The column is checked against filtro_.fonte, so pesquisar sets the new filter before calling
    // here.
    ordem_ = colunaOrdem(filtro_.fonte, coluna);
    db::RecordSet primeira;
    try {
        primeira = pagina(0);
    } catch (...) {
        ordem_ = anterior;
        throw;
    }
    bruto_ = soma(primeira, QStringLiteral("TOTAL_BRUTO"));
    liquido_ = soma(primeira, QStringLiteral("TOTAL_LIQUIDO"));
    desconto_ = soma(primeira, QStringLiteral("TOTAL_DESCONTO"));
    // A full page means there may be more; a list of exactly 200 rows with pages of 100 costs a
    // third, empty read.
    temMais_ = primeira.recordCount() == pagina_;
    linhas_ = std::move(primeira);
    return linhas_.recordCount();
}

int ListaPedidos::buscarMais() {
    if (!temMais_) return 0;
    // Cleared before the read, so a read that throws leaves temMais_ false and the grid stops
    // asking.
    temMais_ = false;
    // The offset is the number of rows already held, 200 after two full pages.
    const db::RecordSet p = pagina(linhas_.recordCount());
    const int n = p.recordCount();
    for (int i = 0; i < n; ++i) linhas_.appendRow(p.rowValues(i));
    temMais_ = n == pagina_;
    return n;
}

void ListaPedidos::buscarTudo() {
    while (temMais_) buscarMais();
}

void ListaPedidos::limpar() {
    // The statement, filter and order stay, so ordenar can read the same list again.
    linhas_.emptyDataSet();
    temMais_ = false;
    bruto_ = liquido_ = desconto_ = Decimal(0, 2);
}

}  // namespace orvia::orders
