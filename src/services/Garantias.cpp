/*
 * Runs the warranty-document search on a connection and prepares its lines for an invoice. buscar
 * reads the headers of a number and, in the same transaction, the open lines of the first header.
 * lerItens reads lines again only when another header is asked for; itensDe_ remembers whose lines
 * itens_ holds. linhasParaNota turns those lines into invoice lines, with services ahead of
 * products. registrarNotaNaGarantia records the invoice number on the document through a stored
 * procedure.
 */
#include "Garantias.h"

namespace orvia::services {


QString PesquisaGarantia::sqlCabecalhos() {
    return QStringLiteral("select  *  from FILTRO_GARANTIA_GERAL(:DATAI,:DATAF,:PARAM,:PARAM2)");
}

QString PesquisaGarantia::sqlItens() {
    // The second input keeps the lines of one document on the server instead of every open line of the store.
    return QStringLiteral("select  *  from FILTRO_GARANT_ITBAIXA(:STATUSI, :COD_GARI)");
}

int PesquisaGarantia::buscar(db::Connection& c, const QString& documento, const QDate& hoje) {
    c.ensureOpen();
    // One read for what the screen shows at once: the header and its lines.
    db::Transaction t(c);
    // Today goes as both the start and the end of the period.
    c.queryInto(cabecalhos_, sqlCabecalhos(),
                {{QStringLiteral("DATAI"), hoje},
                 {QStringLiteral("DATAF"), hoje},
                 {QStringLiteral("PARAM"), documento.trimmed()},
                 {QStringLiteral("PARAM2"), QStringLiteral("03")}});
    // The lines of an earlier search are dropped and marked as no header's. A search that finds no
    // header therefore leaves no stale lines, and the next lerItens reads for any key other than
    // -1.
    itens_.emptyDataSet();
    itensDe_ = -1;
    // Only the first header's lines are read here; the lines of any other header wait for
    // lerItens.
    if (cabecalhos_.recordCount() > 0) ler(c, cabecalhos_.value(0, QStringLiteral("COD_GAR")).toInt());
    t.commit();
    return cabecalhos_.recordCount();
}

int PesquisaGarantia::lerItens(db::Connection& c, int codGar) {
    // Asking again for the header already held returns its count without a query.
    if (codGar != itensDe_) ler(c, codGar);
    return itens_.recordCount();
}

void PesquisaGarantia::ler(db::Connection& c, int codGar) {
    // Reset before the query, so a query that throws leaves itensDe_ at -1. The next lerItens for
    // the same header then reads again instead of trusting a half-filled itens_.
    itensDe_ = -1;
    c.queryInto(itens_, sqlItens(), {{QStringLiteral("STATUSI"), QStringLiteral("N")}, {QStringLiteral("COD_GARI"), codGar}});
    itensDe_ = codGar;
}

QList<notas::LinhaImportada> linhasParaNota(const db::RecordSet& itens) {
    QList<notas::LinhaImportada> servicos, produtos;
    for (int i = 0; i < itens.recordCount(); ++i) {
        notas::LinhaImportada l;
        // Trimmed before the "S" test below, so " s12" counts as a service.
        l.codigo = itens.value(i, QStringLiteral("CODBARRAS")).toString().trimmed();
        l.quantidade = itens.value(i, QStringLiteral("QUANTIDADE")).toDecimal(4);
        const db::Value custo = itens.value(i, QStringLiteral("CUSTO"));
        // A null cost or ICMS leaves that field of the line as its default.
        if (!custo.isNull()) l.custo = custo.toDecimal(4);
        const db::Value icms = itens.value(i, QStringLiteral("ICMS"));
        if (!icms.isNull()) l.icms = icms.toDecimal(4);
        (l.codigo.startsWith(QLatin1Char('S'), Qt::CaseInsensitive) ? servicos : produtos).append(l);
    }
    // Each group keeps its read order: codes P1, S1, P2, S2 come out as S1, S2, P1, P2.
    return servicos + produtos;
}

void registrarNotaNaGarantia(db::Connection& c, const QString& documento, const QString& numeroNota) {
    c.call(QStringLiteral("ADICONA_NF_GARANTIA"),
           {{QStringLiteral("DOC1"), documento.trimmed()}, {QStringLiteral("NF1"), numeroNota.trimmed()}});
}

}  // namespace orvia::services
