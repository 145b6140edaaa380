#pragma once
// What other screens hand the open invoice: the lines of a saved quote or of a warranty, and the receivable
// screens' reading and recording of a note's payment. The invoice screen implements it; the quote printing,
// warranty search, duplicata and cheque screens call it while the invoice screen is open.
#include "core/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace orvia::notas {

// One line of a quote or warranty: codes beginning with "S" are services, the rest products.
struct LinhaImportada {
    QString codigo;
    Decimal quantidade;
    std::optional<Decimal> custo;  // warranty: becomes the unit price when above 0
    std::optional<Decimal> icms;   // warranty: becomes the ICMS rate when above 0
};

// One instalment of a quote (EX_DATA_VENCIMENTO, EX_VALOR_PARCELA).
struct ParcelaImportada {
    QDate vencimento;
    Decimal valor;
};

// The recipient and figures a receivable screen reads from the note.
struct DadosPagamentoNota {
    int codNota = 0;
    int numero = 0;
    QString cpfCnpj;
    QString nome;
    Decimal total;
};

class DestinoNota {
public:
    virtual ~DestinoNota() = default;

    // The recipient's CPF/CNPJ as on the screen (the quote screen refuses an empty one).
    virtual QString cpfCnpjNota() const = 0;
    // Lines of quote `numeroOrcamento` and its instalments. Refused, before anything is written, while the current
    // note is not saved ("Salve a Nota antes de importar!"); returns false then.
    virtual bool importarOrcamento(const QString& numeroOrcamento, const QList<LinhaImportada>& linhas,
                                   const QList<ParcelaImportada>& parcelas) = 0;
    // Lines of a warranty; the same refusal.
    virtual bool importarGarantia(const QList<LinhaImportada>& linhas) = 0;

    // The receivable screens: the current note's figures, and the payment they recorded
    // (ATUALIZA_PAGTO_NOTA_ENTRADA).
    virtual std::optional<DadosPagamentoNota> dadosPagamento() const = 0;
    virtual void registrarPagamento(int parcelas, const QString& pago, const QString& tipoPagamento) = 0;
};

}  // namespace orvia::notas
