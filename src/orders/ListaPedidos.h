#pragma once
// The order lists without their windows: a list read a page at a time from one of the list procedures, its totals
// computed by the server over the whole list, and the order a click on a column title asks for.
#include "core/Decimal.h"
#include "db/Connection.h"
#include "db/RecordSet.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace orvia::orders {

// The lists the screens read. Each names a procedure and its parameters; nothing typed enters the statement text.
enum class FonteLista {
    Status,        // PROC_PEDIDO_ORC2: open "N", concluded "F", extract "X"
    Cancelados,    // PROC_PEDIDO_ORC4: "C", by the day of the cancellation
    Numero,        // PROC_PEDIDO_ORC_NUM2: a status and the number typed
    Conferencia,   // PROC_CUPOM_ORC5_CONFPEDDATA: awaiting checking "N", checked "S"
};

struct FiltroLista {
    FonteLista fonte = FonteLista::Status;
    QString status;  // "N", "C", "F", "X"; "N" or "S" for the checking lists
    QDate inicio, fim;
    QString numero;  // FonteLista::Numero only
};

// The statement of a list: "select ... from PROC(:PARAM,...)", its parameters and whether it has order totals.
struct ConsultaLista {
    QString fonte;  // "PROC_PEDIDO_ORC2(:PARAM,:DATAI,:DATAF)"
    db::Params params;
    bool totais = true;
    QString chave;  // the column the list is ordered by unless a title was clicked
};
ConsultaLista montarLista(const FiltroLista& filtro);

// The column a title click may order a list by: one of the list's own columns, else the list's key.
QString colunaOrdem(FonteLista fonte, const QString& pedida);

// The first day a reserved-order or checking list may reach: never earlier than a week before today.
QDate inicioSemana(const QDate& pedido, const QDate& hoje);

class ListaPedidos {
public:
    static constexpr int kPagina = 100;

    explicit ListaPedidos(db::Connection& conexao, int tamanhoPagina = kPagina);

    // Replaces the rows with the first page (in the list's key order) and the totals; returns the rows read.
    // A database error leaves the previous list in place.
    int pesquisar(const FiltroLista& filtro);
    // Reads the list again from its first page, ordered by the column (from the fixed list).
    int ordenar(const QString& coluna);
    bool temMais() const { return temMais_; }
    int buscarMais();
    void buscarTudo();
    void limpar();

    db::RecordSet& linhas() { return linhas_; }
    const db::RecordSet& linhas() const { return linhas_; }
    // TOTAL_BRUTO = SUM(VAL_TOTAL), TOTAL_LIQUIDO = SUM(VAL), TOTAL_DESCONTO = SUM(VAL_DES) of the whole list.
    Decimal totalBruto() const { return bruto_; }
    Decimal totalLiquido() const { return liquido_; }
    Decimal totalDesconto() const { return desconto_; }
    const FiltroLista& filtro() const { return filtro_; }
    QString ordem() const { return ordem_; }

private:
    db::RecordSet pagina(int inicio);

    db::Connection& conexao_;
    int pagina_;
    FiltroLista filtro_;
    ConsultaLista consulta_;
    QString ordem_;
    db::RecordSet linhas_;
    bool temMais_ = false;
    Decimal bruto_{0, 2}, liquido_{0, 2}, desconto_{0, 2};
};

}  // namespace orvia::orders
