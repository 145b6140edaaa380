#pragma once
// Storing a DAV: a quote ("B" + 7 digits, items only) or an order ("P" + 7 digits, header, items and the
// receivables of its payment form), each in one transaction that either stores everything or nothing.
#include "core/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace orvia::db {
class Connection;
class RecordSet;
}  // namespace orvia::db

namespace orvia::counter {

enum class FormaPagamento { Dinheiro, Pix, Cartao, Cheque, Duplicata, Requisicao, Garantia, Laudo };
// The payment code stored with the order ("DN", "PX", "CT", "CH", "DP", "RQ", "GR", "LD").
QString codigoPagamento(FormaPagamento f);
// I_FORMA_PAG of the order header and the texts the orders lists read.
QString textoFormaPagamento(FormaPagamento f);

// What the screen hands to the save, read from its fields when the save starts.
struct DadosDav {
    Decimal total;           // DAV total
    QString tipoDesc;        // discount type
    QString vendedor;        // salesperson of the DAV
    QString usuarioLogado;   // user logged in at the main window
    QString cpfCnpj;
    QString nome;
    QString oficina;         // workshop name
    Decimal desconto;        // gross minus net total
    QString loja;            // store code
    QString ipEstacao;       // the workstation's address, stored with the order header
    QString mensagem;        // note typed for the DAV
    QString termosPagamento; // a quote's payment terms as typed (`PG`), kept with its items
    QString codigoDesconto;  // discount release code used
    QString numOrcaAnterior; // quote the DAV came from
    bool extrato = false;    // header and items stored with status "X"
    QString statusPedido;    // the header's status when the form sets its own (a technical report is "F")
    QString obsGarantia;
    // A discount release that this order uses up: consumed in the order's own transaction, so it is spent
    // exactly when the order is stored.
    QString liberacaoDesconto;
    // Likewise the credit release the order uses (BAIXA_LIB_CREDITO, with the order's number).
    QString liberacaoCredito;
};

struct Parcela {
    int dias = 0;
    QDate vencimento;
    Decimal valor;  // to the cent
};

struct Pagamento {
    FormaPagamento forma = FormaPagamento::Dinheiro;
    QList<Parcela> plano;            // cheque and duplicata
    int parcelas = 0;                // the count typed for the plan
    bool descontoPagamento = false;  // the 2 % cash or PIX discount was given
    // Runs in the save's transaction after each item is stored (the technical report's record).
    std::function<void(db::Connection& c, const QString& numero, int linha)> aposItem;
};

// Runs before each step of a save with the step's name; a test throws from it to make that step fail.
using AntesDoPasso = std::function<void(const QString& passo)>;

// "B0000333", "P0000012", "S0000007".
QString numeroDav(QChar letra, qint64 numero);
// The numeric part of a DAV number (0 when there is none).
qint64 parteNumerica(const QString& numero);

// Stores a quote and returns its number: under `numeroExistente` when it is a "B" number (its rows are replaced),
// otherwise under a new number. Throws db::DbError after rolling back.
QString gravarOrcamento(db::Connection& c, const DadosDav& dav, const db::RecordSet& lista,
                        const QString& numeroExistente, const AntesDoPasso& antes = {});
// Stores an order with its receivables and returns its number. Throws db::DbError after rolling back.
QString gravarPedido(db::Connection& c, const DadosDav& dav, const db::RecordSet& lista, const Pagamento& pagamento,
                     const AntesDoPasso& antes = {});

// The plan's instalments: the total split into cents, the remainder on the last (100 / 3 -> 33.33, 33.33, 33.34).
QList<Decimal> dividirTotal(const Decimal& total, int parcelas);
// Empty when the plan adds up to the total with the typed count; otherwise the message to show.
QString validarPlano(const QList<Parcela>& plano, int parcelas, const Decimal& total);
// The instalment text of the receivables: "1 /3".
QString textoParcela(int numero, int parcelas);

}  // namespace orvia::counter
