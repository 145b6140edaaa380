/*
 * Stores and reads the receivables over a db::Connection. gravarDuplicata and gravarCheque write a
 * header row, then call a stored procedure once per instalment, then optionally record the
 * invoice's payment, all inside numaTransacao, which commits only after every step and rolls back
 * and rethrows on any exception. Before each step the AntesDoPasso hook receives the step's name,
 * so a caller can stop a save at a known point. When an invoice is given, travarPagamento runs
 * first and re-reads its instalment count under a row lock. Corrections and write-offs also go
 * through numaTransacao, but with no hook.
 */
#include "receivables/Recebiveis.h"

#include "core/Clock.h"
#include "core/CpfCnpj.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/RecordSet.h"
#include "invoices/saida/ImportacaoNota.h"

namespace orvia::recebiveis {

namespace {

// An empty AntesDoPasso is allowed (the corrections pass {}), so the hook is called only when it
// holds a target.
void passo(const AntesDoPasso& antes, const QString& nome) {
    if (antes) antes(nome);
}

// An empty field is stored as null, so a required column refuses it.
db::Value texto(const QString& s) {
    // Trimming first means a field holding only blanks also becomes null; any other text is stored
    // without its outer blanks.
    const QString t = s.trimmed();
    return t.isEmpty() ? db::Value() : db::Value(t);
}

template <typename T>
db::Value opcional(const std::optional<T>& v) {
    // An absent optional, such as an empty number or date field, becomes null rather than zero or
    // an invalid date.
    return v ? db::Value(*v) : db::Value();
}

// The invoice's payment, re-read under a row lock at the start of the save: of two workstations defining it at
// once, the second waits for the first and then finds it defined (or loses the lock), and stores nothing.
void travarPagamento(db::Connection& c, int codNota) {
    db::RecordSet rs;
    try {
        // Runs on the caller's connection inside numaTransacao, so the row lock lasts until that
        // transaction ends.
        rs = c.query(QStringLiteral("select N_NUMPARCELAS from N_NOTAFISCAL where N_COD_NOTA = :COD with lock"),
                     {{QStringLiteral("COD"), codNota}});
    } catch (const db::DbError& e) {
        // A lock conflict is reported as PagamentoJaDefinido, the same exception used for an
        // already defined payment; any other database error is rethrown unchanged.
        if (e.isLockConflict()) throw PagamentoJaDefinido();
        throw;
    }
    // A count above zero means the payment is already stored; when no invoice row is found, the
    // save goes on.
    if (rs.recordCount() > 0 && rs.value(0, 0).toInt64() > 0) throw PagamentoJaDefinido();
}

// Runs the steps of a save in one transaction: rolled back at once on any failure.
template <typename F>
void numaTransacao(db::Connection& c, const AntesDoPasso& antes, F&& passos) {
    // The transaction is opened before any step, so the lock read and every insert share it.
    db::Transaction t(c);
    try {
        passos();
        // The "commit" hook runs after every step but before the commit itself, so a test that
        // throws there shows that a fully written save is still rolled back.
        passo(antes, QStringLiteral("commit"));
        t.commit();
    } catch (...) {
        // Rolls back only while the transaction is still active; in every case the caught
        // exception, of any type, is rethrown unchanged.
        if (t.isActive()) t.rollback();
        throw;
    }
}

}  // namespace

// Example: numero 2 with textoParcelas " 3 " gives "2 /3"; only the count is trimmed, and it is
// not checked against the number.
QString textoParcela(int numero, const QString& textoParcelas) {
    return QString::number(numero) + QStringLiteral(" /") + textoParcelas.trimmed();
}

// Example: tipo "DP_Simples", escritas 2 and textoParcelas "3" give "DP_Simples 2 /3", so an entry
// with fewer instalments than typed shows both numbers.
QString tipoPagamento(const QString& tipo, int escritas, const QString& textoParcelas) {
    return tipo.trimmed() + QLatin1Char(' ') + textoParcela(escritas, textoParcelas);
}

int novoNumero(db::Connection& c) {
    // The procedure must return a row with column ATUAL; an empty row or a null ATUAL becomes a
    // DbError, so no default number is ever returned.
    const db::Row r = c.call(QStringLiteral("INSERECODCUPOM"));
    if (r.isEmpty() || r.value(QStringLiteral("ATUAL")).isNull())
        throw db::DbError(QStringLiteral("INSERECODCUPOM não devolveu um número."));
    return r.value(QStringLiteral("ATUAL")).toInt();
}

// Pads with zeros to nine decimal digits, so 1234 gives "000001234"; a number with more digits is
// not cut.
QString numeroDocumento(int numero) { return QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')); }

void gravarDuplicata(db::Connection& c, const LancamentoDuplicata& l, notas::DestinoNota* nota,
                     const AntesDoPasso& antes) {
    // The invoice's payment data is read before the transaction begins; when nota is null or has
    // no payment data, the save neither locks nor updates an invoice.
    const auto dadosNota = nota ? nota->dadosPagamento() : std::nullopt;
    numaTransacao(c, antes, [&] {
        // The lock comes before any insert, so a save that loses the race writes nothing.
        if (dadosNota) travarPagamento(c, dadosNota->codNota);
        passo(antes, QStringLiteral("cabecalho"));
        // The header carries the total; the instalment rows below hold the individual values,
        // which are not checked against that total here.
        c.execute(QStringLiteral("insert into DUPLICATAS (COD_DUPLICATA, CPF_CNPJ_DP, NOME, VAL_DUPLICATA) "
                                 "values (:COD, :CPF, :NOME, :VAL)"),
                  {{QStringLiteral("COD"), l.codigo},
                   {QStringLiteral("CPF"), texto(l.cpfCnpj)},
                   {QStringLiteral("NOME"), texto(l.nome)},
                   {QStringLiteral("VAL"), l.valorTotal}});
        // Read once, so every instalment of one save gets the same HORA_VENDA.
        const QDateTime agora = clock::now();
        for (int i = 0; i < l.parcelas.size(); ++i) {
            // Step names run "parcela 1", "parcela 2" and so on, counting from 1 while the list
            // index starts at 0.
            passo(antes, QStringLiteral("parcela %1").arg(i + 1));
            const ParcelaLancada& p = l.parcelas[i];
            // One INSERE_PARCELA_DP1 call per instalment, in list order: with textoParcelas "3"
            // and three instalments, DP_QUANT_PARCELA is "1 /3", "2 /3", "3 /3". The write-off
            // date and user, DP_HAVER and DP_JURO go in as null, DP_BAIXA_PARCELA as "N", and NECF
            // and NCAIXA as "0000"; shared fields such as CPF, document and bank repeat on every
            // row.
            c.call(QStringLiteral("INSERE_PARCELA_DP1"),
                   {{QStringLiteral("DP_COD_DUPLICATA"), l.codigo},
                    {QStringLiteral("DP_QUANT_PARCELA"), textoParcela(i + 1, l.textoParcelas)},
                    {QStringLiteral("DP_VALOR_PARCELA"), p.valor},
                    {QStringLiteral("DP_DATA_VENCIMENTO"), p.vencimento},
                    {QStringLiteral("DP_BAIXA_PARCELA"), QStringLiteral("N")},
                    {QStringLiteral("DP_CPF_CNPJ_DP"), texto(l.cpfCnpj)},
                    {QStringLiteral("DP_DATA_BAIXA"), db::Value()},
                    {QStringLiteral("DP_USUARIO"), texto(l.vendedor)},
                    {QStringLiteral("DP_TIPO_DUPLICATA"), texto(l.tipo)},
                    {QStringLiteral("DP_HAVER"), db::Value()},
                    {QStringLiteral("DP_JURO"), db::Value()},
                    {QStringLiteral("DP_USUARIO_BAIXA"), db::Value()},
                    {QStringLiteral("DP_CUPOM"), texto(l.documento)},
                    {QStringLiteral("DP_OBS"), texto(l.obs)},
                    {QStringLiteral("DP_COD_BANCO"), texto(l.banco)},
                    {QStringLiteral("LOJA"), texto(l.loja)},
                    {QStringLiteral("DP_DATA_EMISSAO"), l.emissao},
                    {QStringLiteral("DP_N_NOTA"), texto(l.nota)},
                    {QStringLiteral("NECF"), QStringLiteral("0000")},
                    {QStringLiteral("NCAIXA"), QStringLiteral("0000")},
                    {QStringLiteral("HORA_VENDA"), agora},
                    {QStringLiteral("DP_NOSSO_NUMERO"), texto(p.boleto)},
                    {QStringLiteral("DP_CODIGO_CONTA_P"), texto(l.contaCodigo)},
                    {QStringLiteral("DP_DESC_CONTA_P"), texto(l.contaDescricao)}});
        }
        if (dadosNota) {
            passo(antes, QStringLiteral("pagamento"));
            // The count stored is the number of instalments actually written; the typed count
            // appears only after the " /" of the payment type.
            nota->registrarPagamento(static_cast<int>(l.parcelas.size()), QStringLiteral("N"),
                                     tipoPagamento(l.tipo, static_cast<int>(l.parcelas.size()), l.textoParcelas));
        }
    });
}

void gravarCheque(db::Connection& c, const LancamentoCheque& l, notas::DestinoNota* nota, const AntesDoPasso& antes) {
    // Same flow as gravarDuplicata: payment data read outside the transaction, then lock, header,
    // one call per cheque, payment and commit.
    const auto dadosNota = nota ? nota->dadosPagamento() : std::nullopt;
    numaTransacao(c, antes, [&] {
        if (dadosNota) travarPagamento(c, dadosNota->codNota);
        passo(antes, QStringLiteral("cabecalho"));
        // The header keeps the cheque number as typed (NUMCHEQUE); the bank number and the
        // account-since date may be null.
        c.execute(QStringLiteral("insert into CHEQUE (CODIGOCOMPRA, NOMEBANCO, NOMECLIENTE, NUMBANCO, NUMAGENCIA, "
                                 "NUMCONTA, NUMCHEQUE, VALOR, CONTADESDE, TIPOCHEQUE, ESTADO, CPF_CNPJ) values (:COD, "
                                 ":NOMEBANCO, :NOMECLIENTE, :NUMBANCO, :AGENCIA, :CONTA, :NUMCHEQUE, :VALOR, "
                                 ":DESDE, :TIPO, :ESTADO, :CPF)"),
                  {{QStringLiteral("COD"), l.codigo},
                   {QStringLiteral("NOMEBANCO"), texto(l.nomeBanco)},
                   {QStringLiteral("NOMECLIENTE"), texto(l.nomeCliente)},
                   {QStringLiteral("NUMBANCO"), opcional(l.numBanco)},
                   {QStringLiteral("AGENCIA"), texto(l.agencia)},
                   {QStringLiteral("CONTA"), texto(l.conta)},
                   {QStringLiteral("NUMCHEQUE"), texto(l.numeroChequeTexto)},
                   {QStringLiteral("VALOR"), l.valorTotal},
                   {QStringLiteral("DESDE"), opcional(l.contaDesde)},
                   {QStringLiteral("TIPO"), texto(l.tipoCheque)},
                   {QStringLiteral("ESTADO"), texto(l.estado)},
                   {QStringLiteral("CPF"), texto(l.cpfCnpj)}});
        const QDateTime agora = clock::now();
        for (int i = 0; i < l.parcelas.size(); ++i) {
            passo(antes, QStringLiteral("parcela %1").arg(i + 1));
            const ParcelaLancada& p = l.parcelas[i];
            c.call(QStringLiteral("INSERE_GERACHEQUE"),
                   {{QStringLiteral("NUM_CHEQUE"), opcional(l.numeroCheque)},
                    {QStringLiteral("QUANTCHEQUE"), textoParcela(i + 1, l.textoParcelas)},
                    {QStringLiteral("VALOR_CHEQUE"), p.valor},
                    {QStringLiteral("DATA_DEPOSITO"), p.vencimento},
                    {QStringLiteral("CODIGOCOMPRA"), l.codigo},
                    {QStringLiteral("CPF_CNPJ"), texto(l.cpfCnpj)},
                    {QStringLiteral("USUARIO"), texto(l.vendedor)},
                    {QStringLiteral("BAIXACHEQUE"), QStringLiteral("N")},
                    {QStringLiteral("N_CUPOM"), texto(l.documento)},
                    {QStringLiteral("OBS"), texto(l.obs)},
                    {QStringLiteral("NOME_BANCO"), texto(l.nomeBanco)},
                    {QStringLiteral("CODIGO_BANCO"), texto(l.banco)},
                    {QStringLiteral("NUM_CONTA"), texto(l.conta)},
                    {QStringLiteral("NUM_AGENCIA"), texto(l.agencia)},
                    {QStringLiteral("LOJA"), texto(l.loja)},
                    {QStringLiteral("DATA_EMISSAO"), l.emissao},
                    {QStringLiteral("N_NOTA"), texto(l.nota)},
                    {QStringLiteral("NECF"), QStringLiteral("0000")},
                    {QStringLiteral("NCAIXA"), QStringLiteral("0000")},
                    {QStringLiteral("HORA_VENDA"), agora}});
        }
        if (dadosNota) {
            passo(antes, QStringLiteral("pagamento"));
            // The kind written to the invoice is the cheque type: tipoCheque "Pre" with two
            // cheques and "2" typed gives "Pre 2 /2".
            nota->registrarPagamento(static_cast<int>(l.parcelas.size()), QStringLiteral("N"),
                                     tipoPagamento(l.tipoCheque, static_cast<int>(l.parcelas.size()), l.textoParcelas));
        }
    });
}

void listarDuplicatas(db::Connection& c, db::RecordSet& destino, FiltroDuplicata filtro, const QString& textoPesquisa) {
    // The column comes from this fixed list; the text is always a bound parameter, typed wider than any column so
    // that a long text simply finds nothing.
    QString coluna;
    // By default the trimmed text itself is compared; only the CPF/CNPJ filter replaces it with
    // the key form from chaveCpfCnpj.
    db::Value valor = textoPesquisa.trimmed();
    switch (filtro) {
    case FiltroDuplicata::CpfCnpj:
        coluna = QStringLiteral("DP_CPF_CHAVE");
        valor = chaveCpfCnpj(textoPesquisa);
        break;
    case FiltroDuplicata::Documento: coluna = QStringLiteral("DP_CUPOM"); break;
    case FiltroDuplicata::Nota: coluna = QStringLiteral("DP_N_NOTA"); break;
    case FiltroDuplicata::Banco: coluna = QStringLiteral("DP_COD_BANCO"); break;
    }
    // The column name is spliced into the SQL with arg, which is why it may come only from the
    // switch above; the rows are read into destino, earliest due date first.
    c.queryInto(destino,
                QStringLiteral("select * from V_LANC_DUPLICATAS1 where %1 = cast(:TEXTO as varchar(100)) "
                               "order by DP_DATA_VENCIMENTO asc")
                    .arg(coluna),
                {{QStringLiteral("TEXTO"), valor}});
}

void listarCheques(db::Connection& c, db::RecordSet& destino, const QString& cpfCnpj) {
    // Cheques are found only by the key form of the CPF/CNPJ and are ordered by deposit date,
    // earliest first.
    c.queryInto(destino,
                QStringLiteral("select * from V_CH_CADASTRADO where CPF_CHAVE = cast(:CHAVE as varchar(100)) "
                               "order by DATA_DEPOSITO asc"),
                {{QStringLiteral("CHAVE"), chaveCpfCnpj(cpfCnpj)}});
}

bool temDuplicatas(db::Connection& c, const QString& cpfCnpj) {
    // Unlike the listings, this passes the trimmed number cut to 20 characters rather than its key
    // form, and asks for at most one row, since only existence matters.
    return c.query(QStringLiteral("select first 1 DP_COD_PARCELA_DP from PROC_PESQ_DP(:PARAM)"),
                   {{QStringLiteral("PARAM"), cpfCnpj.trimmed().left(20)}})
               .recordCount() > 0;
}

QString nomeBanco(db::Connection& c, const QString& codigo) {
    // The code is trimmed and compared as text; when several banks share it, the first row
    // returned is used.
    const db::RecordSet rs = c.query(QStringLiteral("select CODIGO_REF, NOM_BANCO from BANCO where CODIGO_REF = cast(:COD as varchar(100))"),
                                     {{QStringLiteral("COD"), codigo.trimmed()}});
    return rs.recordCount() > 0 ? rs.value(0, QStringLiteral("NOM_BANCO")).toString().trimmed() : QString();
}

void alterarDuplicata(db::Connection& c, const AlteracaoDuplicata& a) {
    // Corrections pass an empty hook, so no steps are reported, but the transaction still rolls
    // back on failure.
    numaTransacao(c, {}, [&] {
        c.call(QStringLiteral("ALTERA_DUPLICATA1"),
               {{QStringLiteral("DP_COD_PARCELA_DP"), a.chave},
                {QStringLiteral("DP_VALOR_PARCELA"), a.valor},
                {QStringLiteral("DP_TIPO_DUPLICATA"), texto(a.tipo)},
                {QStringLiteral("DP_DATA_VENCIMENTO"), a.vencimento.isValid() ? db::Value(a.vencimento) : db::Value()},
                {QStringLiteral("DP_CUPOM"), texto(a.documento)},
                {QStringLiteral("DP_OBS"), texto(a.obs)},
                {QStringLiteral("DP_COD_BANCO"), texto(a.banco)},
                {QStringLiteral("DP_N_NOTA"), texto(a.nota)},
                {QStringLiteral("DP_NOSSO_NUMERO"), texto(a.boleto)},
                {QStringLiteral("DP_CODIGO_CONTA_P"), texto(a.contaCodigo)},
                {QStringLiteral("DP_DESC_CONTA_P"), texto(a.contaDescricao)}});
    });
}

void baixarDuplicata(db::Connection& c, int chave, const QDate& dia, const QString& usuario) {
    // Writes off one instalment by its DP_COD_PARCELA_DP key, recording the day and the trimmed
    // user name.
    numaTransacao(c, {}, [&] {
        c.call(QStringLiteral("BAIXA_DUPLI_EX"), {{QStringLiteral("DP_COD_PARCELA_DP"), chave},
                                                   {QStringLiteral("DP_DATA_BAIXA"), dia},
                                                   {QStringLiteral("DP_USUARIO_BAIXA"), usuario.trimmed()}});
    });
}

void alterarCheque(db::Connection& c, const AlteracaoCheque& a) {
    numaTransacao(c, {}, [&] {
        // The same key goes in as both CODIGO_GERA and COD_CHEQUE; the cheque number and the
        // deposit date become null when absent.
        c.call(QStringLiteral("ALTERA_CHEQUE"), {{QStringLiteral("CODIGO_GERA"), a.chave},
                                                  {QStringLiteral("COD_CHEQUE"), a.chave},
                                                  {QStringLiteral("NUM_CHEQUE"), opcional(a.numeroCheque)},
                                                  {QStringLiteral("QUANTCHEQUE"), texto(a.quantidade)},
                                                  {QStringLiteral("VALOR_CHEQUE"), a.valor},
                                                  {QStringLiteral("CPF_CNPJ"), texto(a.cpfCnpj)},
                                                  {QStringLiteral("USUARIO"), texto(a.usuario)},
                                                  {QStringLiteral("DATA_DEPOSITO"), opcional(a.deposito)},
                                                  {QStringLiteral("N_CUPOM"), texto(a.documento)},
                                                  {QStringLiteral("OBS"), texto(a.obs)},
                                                  {QStringLiteral("NOME_BANCO"), texto(a.nomeBanco)},
                                                  {QStringLiteral("CODIGO_BANCO"), texto(a.banco)},
                                                  {QStringLiteral("NUM_CONTA"), texto(a.conta)},
                                                  {QStringLiteral("NUM_AGENCIA"), texto(a.agencia)},
                                                  {QStringLiteral("N_NOTA"), texto(a.nota)}});
    });
}

void baixarCheque(db::Connection& c, int chave, const QDate& dia, const QString& usuario) {
    // Writes off one cheque row by its CODIGO_GERA key, recording the day and the trimmed user
    // name.
    numaTransacao(c, {}, [&] {
        c.call(QStringLiteral("BAIXACHEQUE_EX"), {{QStringLiteral("CODIGO_GERA"), chave},
                                                   {QStringLiteral("DATA_BAIXA"), dia},
                                                   {QStringLiteral("USUARIO_BAIXA"), usuario.trimmed()}});
    });
}

}  // namespace orvia::recebiveis
