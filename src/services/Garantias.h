#pragma once
// Warranty documents of any store without their window: the search of a document by its number and of its item
// lines on the store's own database, the lines as the invoice imports them, and the invoice number recorded on the
// document.
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "invoices/saida/ImportacaoNota.h"

#include <QDate>
#include <QList>
#include <QString>

namespace orvia::services {

// The document search ("Doc/Pedido"): the headers of a number, and the open item lines ('N') of one header, read on
// the server by the header's key.
class PesquisaGarantia {
public:
    // Headers of a document number and the open lines of the first, read together in one transaction; returns
    // how many headers. `hoje` goes as the period the statement also takes.
    int buscar(db::Connection& c, const QString& documento, const QDate& hoje);
    // The open item lines of header `codGar` (read again only for another header).
    int lerItens(db::Connection& c, int codGar);

    db::RecordSet& cabecalhos() { return cabecalhos_; }
    db::RecordSet& itens() { return itens_; }

    static QString sqlCabecalhos();
    static QString sqlItens();

private:
    void ler(db::Connection& c, int codGar);
    int itensDe_ = -1;
    db::RecordSet cabecalhos_;
    db::RecordSet itens_;
};

// The item lines as invoice lines: every service (code beginning with "S", blanks aside) first, then the products,
// each in its order; the cost and the ICMS rate go along (the invoice uses them when above 0).
QList<notas::LinhaImportada> linhasParaNota(const db::RecordSet& itens);

// ADICONA_NF_GARANTIA: the invoice number on the warranty document (a number naming no document fails).
void registrarNotaNaGarantia(db::Connection& c, const QString& documento, const QString& numeroNota);

}  // namespace orvia::services
