/*
 * Holds the service-order rules that need no window, together with the order writes. Free
 * functions read and format plates, dates and document numbers, and check a typed header in a
 * fixed order, stopping at the first failure. OrdensServico turns a header into statement
 * parameters and creates or updates the order. It also writes and deletes lines together with
 * their quote lines, and moves an order between states. Each write opens the connection, runs its
 * statements in one transaction and calls passo before each statement, so a throw at any step
 * happens before commit.
 */
#include "OrdemServico.h"

#include "db/DbError.h"

#include <QRegularExpression>
#include <QTime>

namespace orvia::services {

QString numeroDocumento(qint64 numero) {
    return QStringLiteral("B") + QStringLiteral("%1").arg(numero, 7, 10, QLatin1Char('0'));
}

namespace {
// Built once on first use and shared by every call. The hyphen is optional, so the old form is
// recognised with or without it.
const QRegularExpression& reAntiga() {
    // Anchored at both ends and only upper-case letters, so the text must be normalised before it
    // is matched.
    static const QRegularExpression re(QStringLiteral("^[A-Z]{3}-?[0-9]{4}$"));
    return re;
}
// Three letters, a digit, a letter and two digits: ABC1D23 matches, ABC-1D23 does not.
const QRegularExpression& reMercosul() {
    static const QRegularExpression re(QStringLiteral("^[A-Z]{3}[0-9][A-Z][0-9]{2}$"));
    return re;
}
}  // namespace

QString normalizarPlaca(const QString& texto) {
    QString p = texto.toUpper();
    // Whitespace is removed everywhere, including inside: "abc 1234" becomes "ABC1234", which the
    // next step turns into "ABC-1234".
    p.remove(QRegularExpression(QStringLiteral("\\s")));
    // Only a plate of the old form without a hyphen gets one, inserted at index 3 after the
    // letters. A Mercosul or unmatched plate is returned as it stands.
    if (reAntiga().match(p).hasMatch() && !p.contains(QLatin1Char('-'))) p.insert(3, QLatin1Char('-'));
    return p;
}

FormaPlaca formaPlaca(const QString& texto) {
    const QString p = normalizarPlaca(texto);
    // Matched after normalising, so the lower-case "abc1234" is Antiga.
    if (reAntiga().match(p).hasMatch()) return FormaPlaca::Antiga;
    if (reMercosul().match(p).hasMatch()) return FormaPlaca::Mercosul;
    return FormaPlaca::Invalida;
}

// Unlike the checks, the letters here may be lower case; normalizarPlaca upper-cases them later.
QString padraoPlaca() { return QStringLiteral("[A-Za-z]{3}(-?[0-9]{4}|[0-9][A-Za-z][0-9]{2})"); }

std::optional<QDate> lerData(const QString& texto) {
    const QString t = texto.trimmed();
    // Day and month need two digits each, so "1/2/24" gives nothing.
    static const QRegularExpression re(QStringLiteral("^([0-9]{2})/([0-9]{2})/([0-9]{2}|[0-9]{4})$"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch()) return std::nullopt;
    int ano = m.captured(3).toInt();
    // A two-digit year always lands in the 2000s: "05/03/98" gives 2098.
    if (m.captured(3).size() == 2) ano += 2000;
    const QDate d(ano, m.captured(2).toInt(), m.captured(1).toInt());
    // QDate refuses impossible days, so "31/02/2024" gives nothing instead of rolling over into
    // March.
    if (!d.isValid()) return std::nullopt;
    return d;
}

// Written with a two-digit year, which lerData reads back in the 2000s; an invalid date gives
// empty text.
QString mostrarData(const QDate& data) { return data.isValid() ? data.toString(QStringLiteral("dd/MM/yy")) : QString(); }

namespace {
// Accepts HH:mm or HH:mm:ss after trimming; a time out of range, such as 25:00, is invalid.
bool horaValida(const QString& texto) {
    const QString t = texto.trimmed();
    return QTime::fromString(t, QStringLiteral("HH:mm")).isValid() ||
           QTime::fromString(t, QStringLiteral("HH:mm:ss")).isValid();
}
bool vazio(const QString& t) { return t.trimmed().isEmpty(); }
}  // namespace

// The checks stop at the first failure, so a header missing both CPF/CNPJ and name reports only
// CPF/CNPJ.
std::optional<FalhaCabecalho> verificarCabecalho(const CabecalhoOrdem& c, Verificacao v) {
    if (vazio(c.cpfCnpj)) return FalhaCabecalho{CampoOrdem::CpfCnpj, QStringLiteral("Entre com CPF/CNPJ !.")};
    if (vazio(c.nome)) return FalhaCabecalho{CampoOrdem::Nome, QStringLiteral("Entre com Nome !.")};
    // A plate in neither form is no plate.
    if (formaPlaca(c.placa) == FormaPlaca::Invalida)
        return FalhaCabecalho{CampoOrdem::Placa, QStringLiteral("Entre com Placa !.")};
    if (vazio(c.marca)) return FalhaCabecalho{CampoOrdem::Marca, QStringLiteral("Entre com Marca !.")};
    if (vazio(c.modelo)) return FalhaCabecalho{CampoOrdem::Modelo, QStringLiteral("Entre com Modelo !.")};
    // An update checks the colour and returns there, so the entry date and time are never checked
    // for it.
    if (v == Verificacao::Alteracao) {
        if (vazio(c.cor)) return FalhaCabecalho{CampoOrdem::Cor, QStringLiteral("Entre com a cor !.")};
        return std::nullopt;
    }
    // Only a new order reaches the entry date and time checks.
    if (!lerData(c.dataEntrada))
        return FalhaCabecalho{CampoOrdem::DataEntrada, QStringLiteral("Entre com Data de entrada !.")};
    if (!horaValida(c.horaEntrada))
        return FalhaCabecalho{CampoOrdem::HoraEntrada, QStringLiteral("Entre com Hora entrada !.")};
    return std::nullopt;
}

namespace {

// A finishing date left empty is no date; one that cannot be read stops the write.
db::Value dataOpcional(const QString& texto, const QString& nome) {
    // The text "/  /" counts as an empty field and gives null.
    if (texto.trimmed().isEmpty() || texto.trimmed() == QLatin1String("/  /")) return {};
    const std::optional<QDate> d = lerData(texto);
    // The message names the field and the text, for example "Data de término inválida: 31/02/24".
    if (!d) throw db::DbError(QStringLiteral("%1 inválida: %2").arg(nome, texto.trimmed()));
    return *d;
}

// Trimmed, and empty becomes null, so the column gets no value rather than an empty string.
db::Value texto(const QString& t) {
    const QString s = t.trimmed();
    return s.isEmpty() ? db::Value() : db::Value(s);
}

db::Params parametrosCabecalho(const CabecalhoOrdem& cab) {
    // Both criar and atualizar need a readable entry date. An unreadable one throws DbError here,
    // before any connection or transaction work.
    const std::optional<QDate> entrada = lerData(cab.dataEntrada);
    if (!entrada) throw db::DbError(QStringLiteral("Data de entrada inválida: %1").arg(cab.dataEntrada.trimmed()));
    // Name, brand and model are upper-cased but sent even when empty, unlike the fields passed
    // through texto.
    return {{QStringLiteral("NOME_PROPRIETARIO"), cab.nome.trimmed().toUpper()},
            {QStringLiteral("CPF_CNPJ_PRO"), cab.cpfCnpj.trimmed()},
            {QStringLiteral("DATA_ENTRADA"), *entrada},
            {QStringLiteral("HORA_ENTRADA"), texto(cab.horaEntrada)},
            {QStringLiteral("DATA_TERMINO"), dataOpcional(cab.dataTermino, QStringLiteral("Data de término"))},
            {QStringLiteral("HORA_TERMINO"), texto(cab.horaTermino.trimmed() == QLatin1String(":") ? QString()
                                                                                                  : cab.horaTermino)},
            {QStringLiteral("MARCA"), cab.marca.trimmed().toUpper()},
            {QStringLiteral("MODELO"), cab.modelo.trimmed().toUpper()},
            {QStringLiteral("PLACA"), normalizarPlaca(cab.placa)},
            {QStringLiteral("ANO"), texto(cab.ano)},
            {QStringLiteral("COR"), texto(cab.cor.toUpper())},
            {QStringLiteral("KM"), texto(cab.km)},
            {QStringLiteral("OBS_SERVICO"), texto(cab.obs)}};
}

// Reads the ATUAL value of the procedure's row. A missing row or a null ATUAL throws with the
// procedure's name.
qint64 numero(db::Connection& c, const QString& procedimento) {
    const db::Row r = c.call(procedimento);
    if (r.isEmpty() || r.value(QStringLiteral("ATUAL")).isNull())
        throw db::DbError(QStringLiteral("%1 não devolveu um número.").arg(procedimento));
    return r.value(QStringLiteral("ATUAL")).toInt64();
}

}  // namespace

OrdemAtual OrdensServico::criar(const CabecalhoOrdem& cab, const QString& usuario) {
    // Built before the connection is opened, so a bad date fails with nothing started.
    db::Params p = parametrosCabecalho(cab);
    c_.ensureOpen();
    db::Transaction t(c_);
    passo(QStringLiteral("número"));
    // Two numbering calls in order: the order's key first, then the number the "B" document is
    // made from.
    const qint64 cod = numero(c_, QStringLiteral("INSERECODSERVICO"));
    passo(QStringLiteral("documento"));
    const QString doc = numeroDocumento(numero(c_, QStringLiteral("INSERECODCUPOM")));
    // A number a stored quote already has would put the order's lines into that quote.
    if (!c_.queryRow(QStringLiteral("select first 1 NUM_ORCA from ORCAMENTO where NUM_ORCA = :N"),
                     {{QStringLiteral("N"), doc}})
             .isEmpty())
        throw db::DbError(QStringLiteral("O número %1 já pertence a um orçamento.").arg(doc));
    // The key, document and user are added only after both numbers and the quote check have
    // passed.
    p.add(QStringLiteral("COD_PROPRIETARIO"), cod);
    p.add(QStringLiteral("N_CUPOM"), doc);
    p.add(QStringLiteral("USUARIO"), usuario.trimmed());
    passo(QStringLiteral("ordem"));
    c_.call(QStringLiteral("INSERE_PROPRIETARIO"), p);
    t.commit();
    // The key is narrowed from qint64 to int for OrdemAtual.
    return {static_cast<int>(cod), doc, cab.cpfCnpj.trimmed(), cab.nome.trimmed().toUpper()};
}

void OrdensServico::atualizar(int codigo, const CabecalhoOrdem& cab) {
    db::Params p = parametrosCabecalho(cab);
    p.add(QStringLiteral("COD_PROPRIETARIO"), codigo);
    c_.ensureOpen();
    db::Transaction t(c_);
    c_.call(QStringLiteral("ATUALIZA_PROPRIETARIO"), p);
    t.commit();
}

bool OrdensServico::temOrdemAberta(const QString& placa) {
    // The plate is normalised first, so "abc1234" and "ABC-1234" search alike; any returned row
    // counts as an open order.
    return c_.query(QStringLiteral("select  *  from PROC_PESQ_PROPRI_PLACA(:param)"),
                    {{QStringLiteral("param"), normalizarPlaca(placa)}})
               .recordCount() > 0;
}

bool OrdensServico::temLinha(int codigo, const QString& codEstoque) {
    return !c_.queryRow(QStringLiteral("select first 1 COD_SERVICO from V_SERVICO_DESCRICAO_A1 "
                                       "where COD_PROPRIETARIO = :C and COD_SERV_ESTOQUE = :E"),
                        {{QStringLiteral("C"), codigo}, {QStringLiteral("E"), codEstoque.trimmed()}})
                .isEmpty();
}

Decimal OrdensServico::total(int codigo) {
    const db::Row r = c_.queryRow(
        QStringLiteral("select sum(VALOR_SER) as TOTAL from SERVICO_DESCRICAO where COD_PROPRIETARIO = :C"),
        {{QStringLiteral("C"), codigo}});
    // SUM over no rows is null in SQL, so an order with no lines gives 0.
    if (r.isEmpty() || r.value(QStringLiteral("TOTAL")).isNull()) return Decimal(0, 2);
    return r.value(QStringLiteral("TOTAL")).toDecimal(4);
}

void OrdensServico::gravarTotal(const OrdemAtual& ordem) {
    // Called inside the caller's transaction after its line writes, so the sum already includes
    // the line just written or deleted.
    const Decimal t = total(ordem.codigo);
    passo(QStringLiteral("total do orçamento"));
    // VAL and VAL_TOTAL both get the same sum.
    c_.call(QStringLiteral("ALTERA_ORCAMENTO"), {{QStringLiteral("VAL"), t},
                                                 {QStringLiteral("VAL_TOTAL"), t},
                                                 {QStringLiteral("NUM_ORCA"), ordem.documento}});
}

int OrdensServico::gravarLinha(const OrdemAtual& ordem, const LinhaOrdem& l, const QString& usuario,
                               const QString& loja) {
    c_.ensureOpen();
    db::Transaction t(c_);
    passo(QStringLiteral("linha"));
    // CODIGO_TIPO_SERVICO is sent only for a whole-number code: "12" goes as 12, while "S12" or a
    // blank code goes as null.
    const bool temCodigo = !l.codigo.trimmed().isEmpty();
    bool codigoNumerico = false;
    const int codigoTipo = l.codigo.trimmed().toInt(&codigoNumerico);
    const db::Row r = c_.call(
        QStringLiteral("INSERE_DESC_SERVICO1"),
        {{QStringLiteral("CPF_CNPJ_SER"), ordem.cpfCnpj},
         {QStringLiteral("DESCRICAO_SER"), l.descricao.trimmed()},
         {QStringLiteral("VALOR_SER"), l.valor},
         {QStringLiteral("MECANICO"), l.mecanico.trimmed()},
         {QStringLiteral("COD_PROPRIETARIO"), ordem.codigo},
         {QStringLiteral("NCUPOM"), ordem.documento},
         {QStringLiteral("USUARIO"), usuario.trimmed()},
         {QStringLiteral("LOJA"), loja.trimmed()},
         {QStringLiteral("CUSTO_SERVICO"), l.custo},
         {QStringLiteral("CODIGO_TIPO_SERVICO"), temCodigo && codigoNumerico ? db::Value(codigoTipo) : db::Value()},
         {QStringLiteral("COD_SERV_ESTOQUE"), l.codEstoque.trimmed()},
         {QStringLiteral("SERV_ALIQUOTA"), texto(l.aliquota)},
         {QStringLiteral("QUANTIDADE"), l.quantidade},
         {QStringLiteral("VAL_UNIT"), l.valUnit}});
    passo(QStringLiteral("linha do orçamento"));
    // The quote line is stored under the order's document as NUM_ORCA and the stock code as
    // CODBARRAS; excluirLinha deletes by these two.
    c_.call(QStringLiteral("PROC_INSERE_ORC_3C"),
            {{QStringLiteral("CODIGO"), 1},
             {QStringLiteral("DESCRICAO"), l.descricao.trimmed()},
             {QStringLiteral("CODBARRAS"), l.codEstoque.trimmed()},
             {QStringLiteral("PRECO"), l.valUnit},
             {QStringLiteral("QUANTIDADE"), l.quantidade},
             {QStringLiteral("SOMA"), l.valor},
             {QStringLiteral("VAL"), l.valor},
             {QStringLiteral("TIPO_DESC"), QStringLiteral("0")},
             {QStringLiteral("USUARIO"), usuario.trimmed()},
             {QStringLiteral("CPF_CNPJ"), ordem.cpfCnpj},
             {QStringLiteral("NUM_ORCA"), ordem.documento},
             {QStringLiteral("NOME_OFICINA"), QString()},
             {QStringLiteral("VAL_DES"), Decimal(0, 2)},
             {QStringLiteral("VAL_TOTAL"), Decimal(0, 2)},
             {QStringLiteral("LOJA"), loja.trimmed()},
             {QStringLiteral("NOME"), ordem.nome},
             {QStringLiteral("COD_FABLICANTE"), texto(l.codFabricante)},
             {QStringLiteral("LOCALIZACAO"), texto(l.localizacao)}});
    // The total is written after both line writes, inside the same transaction.
    gravarTotal(ordem);
    t.commit();
    // The new line's key comes from the row INSERE_DESC_SERVICO1 returned.
    return r.value(QStringLiteral("COD_SERVICO")).toInt();
}

void OrdensServico::excluirLinha(const OrdemAtual& ordem, int codServico) {
    c_.ensureOpen();
    db::Transaction t(c_);
    // The quote line goes by the deleted line's own stock code, whatever was picked on the screen since.
    const db::Row linha = c_.queryRow(
        QStringLiteral("select COD_SERV_ESTOQUE from SERVICO_DESCRICAO where COD_SERVICO = :C and COD_PROPRIETARIO = :P"),
        {{QStringLiteral("C"), codServico}, {QStringLiteral("P"), ordem.codigo}});
    // The line is looked up by both its key and the order, so a key from another order throws
    // before anything is deleted.
    if (linha.isEmpty()) throw db::DbError(QStringLiteral("Linha %1 não encontrada na OS.").arg(codServico));
    passo(QStringLiteral("linha"));
    c_.execute(QStringLiteral("Delete From SERVICO_DESCRICAO where COD_SERVICO = :C"), {{QStringLiteral("C"), codServico}});
    passo(QStringLiteral("linha do orçamento"));
    // Every quote row of this document with the deleted line's stock code goes.
    c_.execute(QStringLiteral("Delete From ORCAMENTO where NUM_ORCA = :N and CODBARRAS = :B"),
               {{QStringLiteral("N"), ordem.documento},
                {QStringLiteral("B"), linha.value(QStringLiteral("COD_SERV_ESTOQUE")).toString().trimmed()}});
    gravarTotal(ordem);
    t.commit();
}

void OrdensServico::mudarEstado(int codigo, Estado estado, const QString& usuario) {
    // Each state maps to a status letter and a payment form; both procedures get the same status.
    QString status, forma;
    switch (estado) {
    case Estado::Orcamento: status = QStringLiteral("O"); forma = QStringLiteral("Orç"); break;
    case Estado::Aberta: status = QStringLiteral("A"); forma = QStringLiteral("Serv"); break;
    case Estado::Excluida: status = QStringLiteral("E"); forma = QStringLiteral("Vista"); break;
    }
    c_.ensureOpen();
    db::Transaction t(c_);
    passo(QStringLiteral("ordem"));
    // The order is changed first, then its lines, both under the same transaction.
    c_.call(QStringLiteral("BAIXA_ESTORNO_PROPRI"), {{QStringLiteral("COD_PROPRIETARIO"), codigo},
                                                     {QStringLiteral("STATUS"), status},
                                                     {QStringLiteral("USUARIO_BAIXA"), usuario}});
    passo(QStringLiteral("linhas"));
    c_.call(QStringLiteral("BAIXA_ESTORNO_SER"), {{QStringLiteral("COD_PROPRIETARIO"), codigo},
                                                  {QStringLiteral("STATUS"), status},
                                                  {QStringLiteral("FORMA_PAGTO"), forma},
                                                  {QStringLiteral("USUARIO_BAIXA"), usuario}});
    t.commit();
}

}  // namespace orvia::services
