#pragma once
// The stored side of the receivables (widget-free): a duplicata with its instalments and a cheque payment with its
// cheques, each saved with the invoice's payment in one transaction; the listings, corrections and write-offs; the
// banks and the account types.
#include "core/Decimal.h"
#include "counter/GravacaoDav.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace orvia::db {
class Connection;
class RecordSet;
}  // namespace orvia::db

namespace orvia::notas {
class DestinoNota;
}

namespace orvia::recebiveis {

// Runs before each step of a save ("cabecalho", "parcela 1".., "pagamento", "commit"); a test throws from it.
using AntesDoPasso = counter::AntesDoPasso;

// One instalment as the due-date dialog left it.
struct ParcelaLancada {
    Decimal valor;
    QDate vencimento;
    QString boleto;  // duplicatas only
};

// What the duplicata screen hands to the save, read from its fields after the checks.
struct LancamentoDuplicata {
    int codigo = 0;              // COD_DUPLICATA, from INSERECODCUPOM
    QString documento;           // "Nº Doc :", the same number with nine digits
    QString cpfCnpj;
    QString nome;
    Decimal valorTotal;
    QString textoParcelas;       // "Nº Parcelas:" as typed (the " /n" of every instalment)
    QString tipo;                // "DP_Simples", "Boleto", ...
    QString obs;
    QString banco;               // "Nº Banco/ Cobrador"
    QString vendedor;
    QString loja;
    QString nota;                // "Nº Nota"
    QDate emissao;
    QString contaCodigo;
    QString contaDescricao;
    QList<ParcelaLancada> parcelas;
};

// What the cheque screen hands to the save.
struct LancamentoCheque {
    int codigo = 0;              // CODIGOCOMPRA, from INSERECODCUPOM
    QString documento;
    QString cpfCnpj;
    QString nomeCliente;
    QString nomeBanco;
    QString banco;               // "Nº Banco/ Cobrador" as typed
    std::optional<int> numBanco; // the same as a whole number (empty field: null)
    QString agencia;
    QString conta;
    QString numeroChequeTexto;   // "Número Cheque:" as typed (NUMCHEQUE of the header)
    std::optional<int> numeroCheque;  // the same as a whole number, the NUM_CHEQUE of every cheque
    QString tipoCheque;
    QString estado;
    std::optional<QDate> contaDesde;
    Decimal valorTotal;
    QString textoParcelas;
    QString obs;
    QString vendedor;
    QString loja;
    QString nota;
    QDate emissao;
    QList<ParcelaLancada> parcelas;
};

// The invoice's payment was recorded by another workstation meanwhile; nothing was stored.
class PagamentoJaDefinido : public std::runtime_error {
public:
    PagamentoJaDefinido() : std::runtime_error("pagamento definido") {}
};

inline QString textoPagamentoJaDefinido() { return QStringLiteral("Esta nota ja foi definido o pagamento!!"); }

// "2 /3": the instalment number, " /" and the count as typed.
QString textoParcela(int numero, const QString& textoParcelas);
// N_TIPO_PAGAMENTO of the invoice: the kind, a blank, the number of instalments written, " /" and the count as
// typed ("DP_Simples 3 /3").
QString tipoPagamento(const QString& tipo, int escritas, const QString& textoParcelas);

// A new document number (INSERECODCUPOM) and its nine-digit text.
int novoNumero(db::Connection& c);
QString numeroDocumento(int numero);

// Stores the header, every instalment and, when `nota` is given, the invoice's payment, in one transaction. The
// invoice's N_NUMPARCELAS is re-read under a row lock first: when another save recorded it meanwhile, throws
// PagamentoJaDefinido. Any failure rolls everything back and rethrows.
void gravarDuplicata(db::Connection& c, const LancamentoDuplicata& l, notas::DestinoNota* nota,
                     const AntesDoPasso& antes = {});
void gravarCheque(db::Connection& c, const LancamentoCheque& l, notas::DestinoNota* nota,
                  const AntesDoPasso& antes = {});

// Listings. The CPF/CNPJ compares by its key (letters and digits); the others match the text exactly.
enum class FiltroDuplicata { CpfCnpj, Documento, Nota, Banco };
void listarDuplicatas(db::Connection& c, db::RecordSet& destino, FiltroDuplicata filtro, const QString& texto);
void listarCheques(db::Connection& c, db::RecordSet& destino, const QString& cpfCnpj);
// Whether PROC_PESQ_DP finds instalments of the number.
bool temDuplicatas(db::Connection& c, const QString& cpfCnpj);

// The bank's NOM_BANCO, empty when the code is unknown.
QString nomeBanco(db::Connection& c, const QString& codigo);

struct AlteracaoDuplicata {
    int chave = 0;
    Decimal valor;
    QString tipo;
    QDate vencimento;
    QString documento;
    QString obs;
    QString banco;
    QString nota;
    QString boleto;
    QString contaCodigo;
    QString contaDescricao;
};
struct AlteracaoCheque {
    int chave = 0;
    std::optional<int> numeroCheque;
    QString quantidade;
    Decimal valor;
    QString cpfCnpj;
    QString usuario;
    std::optional<QDate> deposito;
    QString documento;
    QString obs;
    QString nomeBanco;
    QString banco;
    QString conta;
    QString agencia;
    QString nota;
};

// Each in its own transaction, rolled back and rethrown on failure.
void alterarDuplicata(db::Connection& c, const AlteracaoDuplicata& a);
void baixarDuplicata(db::Connection& c, int chave, const QDate& dia, const QString& usuario);
void alterarCheque(db::Connection& c, const AlteracaoCheque& a);
void baixarCheque(db::Connection& c, int chave, const QDate& dia, const QString& usuario);

}  // namespace orvia::recebiveis
