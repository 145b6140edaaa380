/*
 * Stores a DAV through database procedures, each save inside a single db::Transaction.
 * gravarOrcamento either deletes the rows of an existing "B" number or draws a new one.
 * gravarPedido draws a "P" number, then writes the receivables of the payment form, spends the
 * discount and credit releases, stores the header and records the cash or PIX discount. Both end
 * in gravarItens, which writes every work-list row through one prepared statement and then stamps
 * the payment text on all rows of the number. Every step first calls the `antes` hook with its
 * name, and commit is the last step, so an exception from any step or hook skips the commit.
 */
#include "counter/GravacaoDav.h"

#include "core/Clock.h"
#include "core/Rounding.h"
#include "counter/ListaDav.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/RecordSet.h"

#include <algorithm>

namespace orvia::counter {

namespace {

db::Value texto(const QString& s) { return s; }
// Reads the value at four decimals and rounds it to cents with ArredondaDecimal; used for the
// item's SOMA.
db::Value dinheiro(const db::Value& v) { return ArredondaDecimal(v.toDecimal(4), 2); }

// A null hook makes this a no-op. An exception thrown by the hook propagates, so the named step
// never runs and the transaction is not committed.
void passo(const AntesDoPasso& antes, const QString& nome) {
    if (antes) antes(nome);
}

// The procedure must return a row with a non-null ATUAL. Otherwise this throws instead of
// returning 0, so no DAV is stored under a made-up number.
qint64 proximoNumero(db::Connection& c, const QString& procedimento) {
    const db::Row r = c.call(procedimento);
    if (r.isEmpty() || r.value(QStringLiteral("ATUAL")).isNull())
        throw db::DbError(QStringLiteral("%1 não devolveu um número.").arg(procedimento));
    return r.value(QStringLiteral("ATUAL")).toInt64();
}

// The item procedure's inputs in the order it declares them, by position: CODIGO, DESCRICAO, CODBARRAS, PRECO,
// QUANTIDADE, SOMA, VAL, TIPO_DESC, USUARIO, CPF_CNPJ, NUM_ORCA, NOME_OFICINA, VAL_DES, VAL_TOTAL, LOJA, NOME,
// COD_FABLICANTE, LOCALIZACAO, I_ACR_DESC, I_TIPO_DESC, I_VAL_DESC, I_TOTAL_DESC, OBS_ORC, DATA_VAL_ORC (NULL),
// COD_DESC, ECUSTO, EPRECO1, EMARGEM (NULL), UNIDADES, STATUS, SERIE_GNF.
const QString& sqlItem() {
    // Built once, on first use. The two NULL inputs are literals, which leaves 29 placeholders;
    // gravarItem adds exactly 29 values in the same order.
    static const QString sql = QStringLiteral(
        "execute procedure PROC_INSERE_ORC_3C(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "NULL, ?, ?, ?, NULL, ?, ?, ?)");
    return sql;
}

// Chooses the per-item rules in gravarItem: user column, discount value, name length and status.
enum class Tipo { Orcamento, Pedido };

// One work-list row as PROC_INSERE_ORC_3C stores it, through the statement prepared once for the whole save. The
// values go in the order listed above: a 100-item DAV would otherwise look up and match every input name per item.
void gravarItem(db::Statement& item, const DadosDav& dav, const db::RecordSet& lista, int r, const QString& numero,
                Tipo tipo, const Pagamento* pagamento) {
    const bool orcamento = tipo == Tipo::Orcamento;
    const FormaPagamento forma = pagamento ? pagamento->forma : FormaPagamento::Dinheiro;
    // The user column gets the logged-in user for quotes and cheque orders, and the DAV's
    // salesperson for every other order.
    const bool usuarioLogado = orcamento || forma == FormaPagamento::Cheque;
    // For cash, PIX and cheque orders, I_VAL_DESC carries the whole DAV discount instead of the
    // row's own discount value.
    const bool descontoTotal = !orcamento && (forma == FormaPagamento::Dinheiro || forma == FormaPagamento::Pix ||
                                              forma == FormaPagamento::Cheque);
    // "N" for quotes and "X" for extrato orders. An ordinary order keeps the default db::Value,
    // the same value used below for an empty payment text.
    db::Value status;
    if (orcamento) status = texto(QStringLiteral("N"));
    else if (dav.extrato) status = texto(QStringLiteral("X"));
    db::Params p;
    // Purely positional: adding or removing one add shifts every later input. VAL and VAL_TOTAL
    // both get dav.total, and only orders cut the name to 50 characters.
    p.add(lista.value(r, campo::Codigo))
        .add(lista.value(r, campo::Descricao))
        .add(lista.value(r, campo::CodBarras))
        .add(lista.value(r, campo::PRECO))
        .add(lista.value(r, campo::QUANTIDADE))
        .add(dinheiro(lista.value(r, campo::Soma)))
        .add(dav.total)
        .add(dav.tipoDesc)
        .add(usuarioLogado ? dav.usuarioLogado : dav.vendedor)
        .add(dav.cpfCnpj)
        .add(numero)
        .add(dav.oficina)
        .add(dav.desconto)
        .add(dav.total)
        .add(dav.loja)
        .add(orcamento ? dav.nome : dav.nome.left(50))
        .add(lista.value(r, campo::COD_FABLICANTE))
        .add(lista.value(r, campo::LOCALIZACAO))
        .add(lista.value(r, campo::I_ACR_DESC))
        .add(lista.value(r, campo::I_TIPO_ACR_DESC))
        .add(descontoTotal ? db::Value(dav.desconto) : lista.value(r, campo::I_VAL_ACR_DESC))
        .add(dav.desconto)
        .add(dav.mensagem)
        .add(lista.value(r, campo::COD_DESC))
        .add(lista.value(r, campo::CUSTO))
        .add(lista.value(r, campo::PRECO1))
        .add(lista.value(r, campo::UNIDADES))
        .add(status)
        .add(lista.value(r, campo::SERIE_GNF));
    // Runs the same prepared statement again with this row's values; nothing is re-prepared per
    // item.
    item.run(p);
}

void gravarItens(db::Connection& c, const DadosDav& dav, const db::RecordSet& lista, const QString& numero, Tipo tipo,
                 const Pagamento* pagamento, const AntesDoPasso& antes) {
    // Prepared once for the whole loop; with an empty list no item is stored but the update below
    // still runs.
    db::Statement item(c, sqlItem());
    for (int r = 0; r < lista.recordCount(); ++r) {
        // Step names count from 1 ("item 1"), while aposItem below receives the 0-based row index.
        passo(antes, QStringLiteral("item %1").arg(r + 1));
        gravarItem(item, dav, lista, r, numero, tipo, pagamento);
        // Runs after the row's insert and inside the same transaction, so its records commit or
        // fail together with the items.
        if (pagamento && pagamento->aposItem) pagamento->aposItem(c, numero, r);
    }
    // The item procedure takes no payment form, yet every later reader of the items (reprint, conversion,
    // checking) shows it: an order's items carry the header's text, a quote's the terms typed for it.
    const QString forma = pagamento ? textoFormaPagamento(pagamento->forma) : dav.termosPagamento.left(20);
    passo(antes, QStringLiteral("forma de pagamento"));
    // One update after the loop, so it covers every row just inserted under this number. Empty
    // text is stored as a default db::Value.
    c.execute(QStringLiteral("update ORCAMENTO set I_FORMA_PAG = :F where NUM_ORCA = :N"),
              {{QStringLiteral("F"), forma.isEmpty() ? db::Value() : db::Value(forma)}, {QStringLiteral("N"), numero}});
}

// Takes the plan by value and returns a sorted copy, leaving the caller's Pagamento untouched. The
// sort is stable, so instalments with the same due date keep their typed order.
QList<Parcela> emOrdemDeVencimento(QList<Parcela> plano) {
    std::stable_sort(plano.begin(), plano.end(),
                     [](const Parcela& a, const Parcela& b) { return a.vencimento < b.vencimento; });
    return plano;
}

void gravarRecebiveis(db::Connection& c, const DadosDav& dav, const Pagamento& p, const QString& numero,
                      const AntesDoPasso& antes) {
    // Date and time are read once, so every receivable of one save carries the same emission date
    // and sale time.
    const QDate hoje = clock::today();
    const QDateTime agora = clock::now();
    // The receivables take the number without its letter, e.g. "P0000012" gives 12.
    const qint64 codigo = parteNumerica(numero);
    const QList<Parcela> plano = emOrdemDeVencimento(p.plano);
    // Labels use the typed count, not the plan's size, e.g. the second of three reads "2 /3".
    const int n = p.parcelas;
    switch (p.forma) {
    // One INSERE_GERACHEQUE per instalment, in due-date order. The cheque number is 0 and the bank
    // fields are empty strings.
    case FormaPagamento::Cheque:
        for (int i = 0; i < plano.size(); ++i) {
            passo(antes, QStringLiteral("cheque %1").arg(i + 1));
            c.call(QStringLiteral("INSERE_GERACHEQUE"),
                   {{QStringLiteral("QUANTCHEQUE"), textoParcela(i + 1, n)},
                    {QStringLiteral("CODIGOCOMPRA"), codigo},
                    {QStringLiteral("VALOR_CHEQUE"), plano[i].valor},
                    {QStringLiteral("CPF_CNPJ"), dav.cpfCnpj},
                    {QStringLiteral("DATA_DEPOSITO"), plano[i].vencimento},
                    {QStringLiteral("NUM_CHEQUE"), 0},
                    {QStringLiteral("USUARIO"), dav.vendedor},
                    {QStringLiteral("BAIXACHEQUE"), QStringLiteral("N")},
                    {QStringLiteral("N_CUPOM"), numero},
                    {QStringLiteral("NOME_BANCO"), QString()},
                    {QStringLiteral("CODIGO_BANCO"), QString()},
                    {QStringLiteral("OBS"), QString()},
                    {QStringLiteral("NUM_CONTA"), QString()},
                    {QStringLiteral("NUM_AGENCIA"), QString()},
                    {QStringLiteral("N_NOTA"), QString()},
                    {QStringLiteral("LOJA"), dav.loja},
                    {QStringLiteral("DATA_EMISSAO"), hoje},
                    {QStringLiteral("NECF"), QStringLiteral("0000")},
                    {QStringLiteral("NCAIXA"), QStringLiteral("0000")},
                    {QStringLiteral("HORA_VENDA"), agora}});
        }
        break;
    case FormaPagamento::Duplicata: {
        QString dias;
        // Each instalment's days followed by a slash, e.g. 30, 60, 90 give "30/60/90/". The same
        // text goes into DP_OBS of every instalment.
        for (const Parcela& x : plano) dias += QString::number(x.dias) + u'/';
        for (int i = 0; i < plano.size(); ++i) {
            passo(antes, QStringLiteral("duplicata %1").arg(i + 1));
            c.call(QStringLiteral("INSERE_PARCELA_DP1"),
                   {{QStringLiteral("DP_QUANT_PARCELA"), textoParcela(i + 1, n)},
                    {QStringLiteral("DP_COD_DUPLICATA"), codigo},
                    {QStringLiteral("DP_VALOR_PARCELA"), plano[i].valor},
                    {QStringLiteral("DP_CPF_CNPJ_DP"), dav.cpfCnpj},
                    {QStringLiteral("DP_DATA_VENCIMENTO"), plano[i].vencimento},
                    {QStringLiteral("DP_TIPO_DUPLICATA"), QStringLiteral("Duplicata")},
                    {QStringLiteral("DP_CUPOM"), numero},
                    {QStringLiteral("DP_BAIXA_PARCELA"), QStringLiteral("S")},
                    {QStringLiteral("DP_USUARIO"), dav.vendedor},
                    {QStringLiteral("DP_OBS"), dias},
                    {QStringLiteral("DP_COD_BANCO"), QString()},
                    {QStringLiteral("DP_N_NOTA"), QString()},
                    {QStringLiteral("DP_NOSSO_NUMERO"), QString()},
                    {QStringLiteral("DP_CODIGO_CONTA_P"), QString()},
                    {QStringLiteral("DP_DESC_CONTA_P"), QString()},
                    {QStringLiteral("LOJA"), dav.loja},
                    {QStringLiteral("DP_DATA_EMISSAO"), hoje},
                    {QStringLiteral("NECF"), QStringLiteral("0000")},
                    {QStringLiteral("NCAIXA"), QStringLiteral("0000")},
                    {QStringLiteral("HORA_VENDA"), agora}});
        }
        break;
    }
    // The plan is not used here. One requisition, numbered by INSERECODCUPOM, gets a single "1 /1"
    // instalment for the whole total, due 30 days after today.
    case FormaPagamento::Requisicao:
    case FormaPagamento::Garantia: {  // warranty goods go back on an internal requisition
        passo(antes, QStringLiteral("requisição"));
        const qint64 req = proximoNumero(c, QStringLiteral("INSERECODCUPOM"));
        c.call(QStringLiteral("INSERE_REQUIZICAO"), {{QStringLiteral("COD_REQUIZICAO"), req},
                                                     {QStringLiteral("CPF_CNPJ_RQ"), dav.cpfCnpj},
                                                     {QStringLiteral("VAL_REQUISICAO"), dav.total},
                                                     {QStringLiteral("DATA_CADASTRO"), hoje},
                                                     {QStringLiteral("NOME"), dav.nome.left(40)},
                                                     {QStringLiteral("USUARIO"), dav.vendedor}});
        passo(antes, QStringLiteral("parcela da requisição"));
        c.call(QStringLiteral("INSERE_PARCELA_RQ"), {{QStringLiteral("QUANT_PARCELA"), QStringLiteral("1 /1")},
                                                     {QStringLiteral("COD_REQUIZICAO"), req},
                                                     {QStringLiteral("VALOR_PARCELA"), dav.total},
                                                     {QStringLiteral("CPF_CNPJ_RQ"), dav.cpfCnpj},
                                                     {QStringLiteral("DATA_VENCIMENTO"), hoje.addDays(30)},
                                                     {QStringLiteral("DATA_EMISSAO"), hoje},
                                                     {QStringLiteral("NUM_REQUISICAO"), numero},
                                                     {QStringLiteral("LOJA"), dav.loja},
                                                     {QStringLiteral("USUARIO"), dav.vendedor},
                                                     {QStringLiteral("P_CUPOM"), numero}});
        break;
    }
    // Cash, PIX, card and technical-report orders store no receivables.
    default:
        break;
    }
}

}  // namespace

// Every enumerator has a case; the empty return is reached only by a value outside the enum.
QString codigoPagamento(FormaPagamento f) {
    switch (f) {
    case FormaPagamento::Dinheiro: return QStringLiteral("DN");
    case FormaPagamento::Pix: return QStringLiteral("PX");
    case FormaPagamento::Cartao: return QStringLiteral("CT");
    case FormaPagamento::Cheque: return QStringLiteral("CH");
    case FormaPagamento::Duplicata: return QStringLiteral("DP");
    case FormaPagamento::Requisicao: return QStringLiteral("RQ");
    case FormaPagamento::Garantia: return QStringLiteral("GR");
    case FormaPagamento::Laudo: return QStringLiteral("LD");
    }
    return {};
}

// Requisicao's text is the short "Requi"; this text is what vaiParaFila later compares against
// "Laudo".
QString textoFormaPagamento(FormaPagamento f) {
    switch (f) {
    case FormaPagamento::Dinheiro: return QStringLiteral("Dinheiro");
    case FormaPagamento::Pix: return QStringLiteral("PIX");
    case FormaPagamento::Cartao: return QStringLiteral("Cartao");
    case FormaPagamento::Cheque: return QStringLiteral("Cheque");
    case FormaPagamento::Duplicata: return QStringLiteral("Duplicata");
    case FormaPagamento::Requisicao: return QStringLiteral("Requi");
    case FormaPagamento::Garantia: return QStringLiteral("Garantia");
    case FormaPagamento::Laudo: return QStringLiteral("Laudo");
    }
    return {};
}

// The letter plus the number zero-padded to at least seven digits, e.g. ('P', 12) gives
// "P0000012". Wider numbers are not cut.
QString numeroDav(QChar letra, qint64 numero) {
    return letra + QStringLiteral("%1").arg(numero, 7, 10, QLatin1Char('0'));
}

// Trims, drops the first character whatever it is, and parses the rest, e.g. "B0000333" gives 333.
// Empty or non-numeric text gives 0.
qint64 parteNumerica(const QString& numero) {
    bool ok = false;
    const qint64 n = numero.trimmed().mid(1).toLongLong(&ok);
    return ok ? n : 0;
}

// textoParcela(2, 3) gives "2 /3", with the space before the slash.
QString textoParcela(int numero, int parcelas) { return QStringLiteral("%1 /%2").arg(numero).arg(parcelas); }

QString gravarOrcamento(db::Connection& c, const DadosDav& dav, const db::RecordSet& lista,
                        const QString& numeroExistente, const AntesDoPasso& antes) {
    db::Transaction t(c);
    QString numero;
    // Only a trimmed number starting with "B" is reused; any other number, including a "P" one,
    // gets a new quote number. The delete runs inside the transaction, so it takes effect only
    // with the commit.
    if (numeroExistente.trimmed().startsWith(u'B')) {
        numero = numeroExistente.trimmed();
        passo(antes, QStringLiteral("exclusão"));
        c.execute(QStringLiteral("delete from ORCAMENTO where NUM_ORCA = :NUM"), {{QStringLiteral("NUM"), numero}});
    } else {
        passo(antes, QStringLiteral("numeração"));
        numero = numeroDav(u'B', proximoNumero(c, QStringLiteral("INSERECODCUPOM_3")));
    }
    // Passing nullptr makes gravarItens use the quote rules and take the payment text from
    // termosPagamento.
    gravarItens(c, dav, lista, numero, Tipo::Orcamento, nullptr, antes);
    // The hook runs before commit, so a test can make the commit step itself fail.
    passo(antes, QStringLiteral("confirmação"));
    t.commit();
    return numero;
}

QString gravarPedido(db::Connection& c, const DadosDav& dav, const db::RecordSet& lista, const Pagamento& p,
                     const AntesDoPasso& antes) {
    // Step order: number, receivables, releases, header, payment discount, items. The receivables
    // and the credit release already use the number before the header exists.
    db::Transaction t(c);
    passo(antes, QStringLiteral("numeração"));
    const QString numero = numeroDav(u'P', proximoNumero(c, QStringLiteral("INSERECODCUPOM_2")));
    gravarRecebiveis(c, dav, p, numero, antes);

    // Releases are spent only when their codes are non-empty, inside this transaction, so a failed
    // save leaves them unspent.
    if (!dav.liberacaoDesconto.isEmpty()) {
        passo(antes, QStringLiteral("liberação"));
        c.call(QStringLiteral("BAIXA_LIB_VENDA"), {{QStringLiteral("COD_LIB"), dav.liberacaoDesconto},
                                                   {QStringLiteral("USUARIO_BAIXA"), dav.vendedor},
                                                   {QStringLiteral("STATUS_LIB"), QStringLiteral("S")}});
    }
    if (!dav.liberacaoCredito.isEmpty()) {
        passo(antes, QStringLiteral("crédito"));
        c.call(QStringLiteral("BAIXA_LIB_CREDITO"), {{QStringLiteral("CODIGO_LIB"), dav.liberacaoCredito},
                                                     {QStringLiteral("USUARIO"), dav.vendedor},
                                                     {QStringLiteral("STATUS_LIB"), QStringLiteral("S")},
                                                     {QStringLiteral("PEDIDO"), numero}});
    }
    passo(antes, QStringLiteral("cabeçalho"));
    // Duplicata orders store the plain workstation address and the full name. Every other form
    // prefixes the address with "IP" and cuts the name to 50 characters.
    const bool duplicata = p.forma == FormaPagamento::Duplicata;
    c.call(QStringLiteral("PROC_INSERE_PED3"),
           {{QStringLiteral("VAL"), dav.total},
            {QStringLiteral("TIPO_DESC"), dav.tipoDesc},
            {QStringLiteral("USUARIO"), dav.vendedor},
            {QStringLiteral("CPF_CNPJ_P"), dav.cpfCnpj},
            {QStringLiteral("NUM_ORCA_P"), numero},
            {QStringLiteral("VAL_DES"), dav.desconto},
            {QStringLiteral("VAL_TOTAL"), dav.total},
            {QStringLiteral("I_TOTAL_DESC"), dav.desconto},
            {QStringLiteral("LOJA"), duplicata ? dav.ipEstacao : QStringLiteral("IP") + dav.ipEstacao},
            {QStringLiteral("NOME"), duplicata ? dav.nome : dav.nome.left(50)},
            {QStringLiteral("I_FORMA_PAG"), textoFormaPagamento(p.forma)},
            {QStringLiteral("STATUS_P"), !dav.statusPedido.isEmpty() ? db::Value(dav.statusPedido)
                                         : dav.extrato           ? db::Value(QStringLiteral("X"))
                                                                 : db::Value()},
            {QStringLiteral("CODIGO_DESCONTO"), dav.codigoDesconto},
            {QStringLiteral("NUM_ORCA_ANTERIOR"), dav.numOrcaAnterior},
            {QStringLiteral("OBS_GARANTIA"), dav.obsGarantia.isEmpty() ? db::Value() : db::Value(dav.obsGarantia.left(300))}});

    // Recorded only for cash and PIX, as a "%" discount with margin 2 and value 0.
    if (p.descontoPagamento && (p.forma == FormaPagamento::Dinheiro || p.forma == FormaPagamento::Pix)) {
        passo(antes, QStringLiteral("desconto do pagamento"));
        c.call(QStringLiteral("INSERE_DESC_PAGTO"), {{QStringLiteral("TIPO_DESCONTO"), QStringLiteral("%")},
                                                     {QStringLiteral("MARGEM_DESCONTO"), Decimal(2, 0)},
                                                     {QStringLiteral("VALOR_DESCONTO"), Decimal(0, 0)},
                                                     {QStringLiteral("DESCRICAO_TIPO_PAGTO"), textoFormaPagamento(p.forma)},
                                                     {QStringLiteral("PEDIDO"), numero},
                                                     {QStringLiteral("USUARIO"), dav.vendedor},
                                                     {QStringLiteral("LOJA"), dav.loja}});
    }
    // Items come last and receive the Pagamento, so the order rules, the payment-form text and
    // aposItem apply.
    gravarItens(c, dav, lista, numero, Tipo::Pedido, &p, antes);
    passo(antes, QStringLiteral("confirmação"));
    t.commit();
    return numero;
}

// Works in integer cents after rounding the total. For example, 100.00 over 3 is 10000 cents: each
// share is 3333 and the last is 10000 − 6666 = 3334. A count of zero or less gives an empty list.
QList<Decimal> dividirTotal(const Decimal& total, int parcelas) {
    QList<Decimal> r;
    if (parcelas <= 0) return r;
    const qint64 centavos = ArredondaDecimal(total, 2).units();
    const qint64 cada = centavos / parcelas;  // truncated, so only the last one carries the remainder
    for (int i = 0; i < parcelas - 1; ++i) r.append(Decimal(cada, 2));
    r.append(Decimal(centavos - cada * (parcelas - 1), 2));
    return r;
}

// Rounds each instalment to cents before summing, then checks the sum before the count. A plan
// with more rows than the typed count passes, and an empty plan for a zero total gets the count
// message.
QString validarPlano(const QList<Parcela>& plano, int parcelas, const Decimal& total) {
    qint64 soma = 0;
    for (const Parcela& p : plano) soma += ArredondaDecimal(p.valor, 2).units();
    const qint64 alvo = ArredondaDecimal(total, 2).units();
    if (soma < alvo) return QStringLiteral("Valor das parcelas menor que o valor Total da venda !!");
    if (soma > alvo) return QStringLiteral("Valor das parcelas maior que o valor Total da venda!!");
    if (plano.isEmpty() || plano.size() < parcelas) return QStringLiteral("Total de parcelas não esta correto !!");
    return {};
}

}  // namespace orvia::counter
