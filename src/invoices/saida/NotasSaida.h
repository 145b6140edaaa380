#pragma once
// The stored side of an outgoing invoice: its numbers, the header, item and service lines and instalments,
// each save or delete in one transaction with the header totals it changes. Widget-free: the invoice screen
// drives it, tests and benchmarks call it directly.
#include "db/Connection.h"
#include "invoices/CalculoNota.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

namespace orvia::notas {

// A row as column name -> value (names of N_NOTAFISCAL, N_ITENS_NOTA, N_SERVICO_NOTA).
using Registro = QMap<QString, db::Value>;

// A refusal with the screen's own text (nothing was written).
struct Recusa : std::runtime_error {
    explicit Recusa(const QString& texto) : std::runtime_error(texto.toStdString()), mensagem(texto) {}
    QString mensagem;
};

// ---- numbers ----------------------------------------------------------------------------------------------
// The next invoice number (GERA_NOTA_SAIDA, under the numbers' lock).
int reservarNumero(db::Connection& c);
// A new note cancelled before its first save gives back the number it reserved; true when the generator stepped
// back (it does only while that number is still the last one handed out).
bool devolverNumero(db::Connection& c, int numeroReservado);
// The renumbering answer as a number: a non-negative integer, blanks around it allowed.
std::optional<int> numeroUltimaNota(const QString& resposta);
// Sets the generator so that the next new note proposes `resposta` + 1; Recusa "Comando Errado, Tente novamente"
// for anything but a non-negative integer.
void renumerar(db::Connection& c, const QString& resposta);

// ---- checks and small rules of the screen ---------------------------------------------------------------
// "CFOP INVÁLIDO : " + CFOP for 6929 inside SP and 5929 outside it.
std::optional<QString> checarCfop(const QString& cfop, const QString& uf);
// "Valor" of one instalment from the total as shown ("1.234,56") and the count: Trunca2(total / count).
std::optional<Decimal> valorParcela(const QString& totalMostrado, const QString& parcelas);
// The payment-terms text each choice writes (0 "Pagamento Avista", 1 "Pagamento Cheque:" ... in screen order).
QString textoPrazo(int escolha);
// The 27 state codes of the carrier's drop-downs.
const QStringList& unidadesFederacao();

// ---- records ---------------------------------------------------------------------------------------------
// Columns the screen writes, in table order; anything else in a Registro is ignored.
const QStringList& colunasCabecalho();
const QStringList& colunasItem();
// The totals columns an item or service save writes back to the header.
const QStringList& colunasTotais();

Registro lerCabecalho(db::Connection& c, int codNota);
QList<Registro> lerItens(db::Connection& c, int codNota);
QList<Registro> lerServicos(db::Connection& c, int codNota);
QList<Registro> lerParcelas(db::Connection& c, int codNota);

ItemNota paraCalculo(const Registro& item);
void deCalculo(const ItemNota& item, Registro& destino);
CabecalhoNota cabecalhoParaCalculo(const Registro& cab);
void cabecalhoDeCalculo(const CabecalhoNota& cab, Registro& destino);

// The approximate-tax row of a look-up, or none; the default reads PESQ_IBPT_NCM3 when the store has it.
using BuscaIbpt = std::function<std::optional<LinhaIbpt>(const ConsultaIbpt&)>;
BuscaIbpt buscaIbptDoBanco(db::Connection& c);

// ---- saves ----------------------------------------------------------------------------------------------
class GravacaoNota {
public:
    explicit GravacaoNota(db::Connection& c);

    QString loja, usuario;
    QString SIMPLES_NACIONAL = QStringLiteral("0");
    QString NCM_FIXO;
    BuscaIbpt buscaIbpt;
    FonteIbpt fonte;
    // Runs inside the transaction right before the header's totals are written (tests inject a failure here).
    std::function<void()> antesDoCabecalho;

    // Header save: a new header gets its code (INSERECOD_NOTA) and N_HORASAIDA; every save writes store, user and
    // the fixed status columns; a note cancelled with a justification stays "C". Returns the note code.
    int gravarCabecalho(Registro& cab);

    // Item save: the line computed (Calcula_Produtos) and written, a new one numbered after the note's highest
    // I_ORDEM, and the header totals recomputed and written, all in one transaction. `item` comes back as stored
    // (with I_COD_ITEM). The computation's report (missing NCM) is returned.
    ResultadoCalculo gravarItem(int codNota, Registro& item);
    // Deletes one line and writes the header totals from the remaining ones (sums as they are), one transaction.
    void excluirItem(int codNota, int codItem);

    // Service save and delete with the services' and totals' recompute, one transaction each.
    void gravarServico(int codNota, Registro& servico);
    void excluirServico(int codNota, int codServico);

    // Header delete: refused with "Excluir os itens desta nota  !!." when the note has two or more lines; otherwise
    // the header with its lines, services and instalments in one transaction.
    void excluirNota(int codNota);

    // Cancellation with a justification: N_STATUS 'C', N_FUNCAO_REG 'C' and the text, one transaction.
    void justificar(int codNota, const QString& justificativa);

    // The status boxes: column is N_IMPRESSA, N_CANCELADA or N_CKFATURA; '1' ticked, '2' lifted.
    void marcar(int codNota, const QString& coluna, bool marcado);

    // One instalment: refused when the note's instalments plus this one pass the note total
    // ("Valor das parcelas maior que o valor Total da Nota!!") or when it is not above 0 ("Nenhum valor nesta
    // nota!!"). Returns F_COD_FATURA.
    int inserirParcela(int codNota, int dias, const QDate& vencimento, const Decimal& valor);
    void excluirParcela(int codFatura);

private:
    void recalcularCabecalho(int codNota,
                             const std::function<void(Nota&, const Registro&, const QList<Registro>&)>& evento);
    db::Connection& c_;
};

}  // namespace orvia::notas
