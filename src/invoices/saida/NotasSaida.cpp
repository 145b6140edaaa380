/*
 * Reads, saves and recomputes outgoing notes kept in four tables: the header N_NOTAFISCAL, item
 * lines N_ITENS_NOTA, service lines N_SERVICO_NOTA and instalments N_FATURA. Rows travel as
 * Registro maps keyed by upper-case column name. valor/paraValor, paraCalculo/deCalculo and
 * cabecalhoParaCalculo/cabecalhoDeCalculo convert between those maps and the calculation structs.
 * In GravacaoNota, each save or delete of an item or service line runs in one transaction together
 * with recalcularCabecalho. That call reloads the whole note from the tables, runs the given
 * calculation event and rewrites the header's total columns. Note numbers are reserved, returned
 * and reset through stored procedures.
 */
#include "invoices/saida/NotasSaida.h"

#include "core/Clock.h"

#include <QRegularExpression>

namespace orvia::notas {

using db::Params;
using db::Value;

namespace {

const QString kRecusaNumero = QStringLiteral("Comando Errado, Tente novamente");

// Turns a column into an optional decimal. Null, or text that is empty after trimming, gives no
// value. For text containing a comma, every dot is first dropped as a thousands mark: "1.234,56"
// becomes "1234,56", while "1234.56" keeps its dot. Non-text columns go through toDecimal(4).
Valor valor(const Registro& r, const QString& campo) {
    const Value v = r.value(campo);
    if (v.isNull()) return std::nullopt;
    if (v.type() == db::FieldType::Text) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty()) return std::nullopt;
        QString s = t;
        if (s.contains(QLatin1Char(','))) s.remove(QLatin1Char('.'));
        return Decimal::parse(s);
    }
    return v.toDecimal(4);
}

// An empty optional becomes a null Value, so a cleared field is stored as NULL rather than 0.
Value paraValor(const Valor& v) { return v ? Value(*v) : Value(); }
// Check boxes are stored as text: "1" when ticked and "2" when not, never empty.
Value caixa(bool marcado) { return Value(QString(marcado ? QStringLiteral("1") : QStringLiteral("2"))); }
bool marcado(const Registro& r, const QString& campo) { return r.value(campo).toString().trimmed() == QLatin1String("1"); }

// Column names are upper-cased so that every lookup in this file can use upper-case keys, whatever
// case the driver reports.
Registro linha(const db::RecordSet& rs, int i) {
    Registro r;
    for (int c = 0; c < rs.fieldCount(); ++c) r.insert(rs.fields().at(c).name.toUpper(), rs.value(i, c));
    return r;
}

QList<Registro> linhas(const db::RecordSet& rs) {
    QList<Registro> out;
    for (int i = 0; i < rs.recordCount(); ++i) out.append(linha(rs, i));
    return out;
}

// Builds an update's set list whose parameter names equal the column names. For example {"A", "B"}
// gives "A = :A, B = :B", so each Params entry must be added under the column's own name.
QString listaSet(const QStringList& cols) {
    QStringList partes;
    for (const QString& c : cols) partes << c + QStringLiteral(" = :") + c;
    return partes.join(QStringLiteral(", "));
}

}  // namespace

// The header columns that recalcularCabecalho rewrites after each recompute. Each entry is filled
// by cabecalhoDeCalculo: the first 29 come from the ORVIA_CAMPOS_VALOR list and N_TEXTO6 is
// handled separately. The check boxes and the freight, insurance, other, discount and
// ICMS-substitution values are read into the calculation but are not written back.
const QStringList& colunasTotais() {
    static const QStringList c = {
        QStringLiteral("P_TOTAL_PRODUTO"), QStringLiteral("P_BASEICMS"), QStringLiteral("P_VICMS"),
        QStringLiteral("P_IPI"), QStringLiteral("N_TOTAL_NOTA"), QStringLiteral("N_TOTAL_DEDUCOES"),
        QStringLiteral("S_TOTAL_SERVICOS"), QStringLiteral("S_BASE"), QStringLiteral("S_VBASE"),
        QStringLiteral("S_ISS"), QStringLiteral("S_VISS"), QStringLiteral("S_IRRF"), QStringLiteral("S_VIRRF"),
        QStringLiteral("S_IRPJ"), QStringLiteral("S_VIRPJ"), QStringLiteral("S_PIS"), QStringLiteral("S_VPIS"),
        QStringLiteral("S_COFINS"), QStringLiteral("S_VCOFINS"), QStringLiteral("S_CSLL"), QStringLiteral("S_VCSLL"),
        QStringLiteral("S_BENEF_SOCIAIS"), QStringLiteral("S_INSS"), QStringLiteral("S_VINSS"),
        QStringLiteral("N_VAL_TOTAL_IBPT"), QStringLiteral("N_VAL_TOTAL_IBPTESTADUAL"),
        QStringLiteral("N_PERC_TOTAL_IBPT"), QStringLiteral("TR_PESOLIQUIDO"), QStringLiteral("TR_PESOBRUTO"),
        QStringLiteral("N_TEXTO6")};
    return c;
}

// ---- numbers ----------------------------------------------------------------------------------------------

int reservarNumero(db::Connection& c) { return c.call(QStringLiteral("GERA_NOTA_SAIDA")).value(QStringLiteral("ATUAL")).toInt(); }

// True only when the procedure reports DEVOLVIDO equal to 1. Any other answer, including a missing
// column, counts as not returned.
bool devolverNumero(db::Connection& c, int numero) {
    return c.call(QStringLiteral("DEVOLVE_NOTA_SAIDA"), {{QStringLiteral("N_NUM"), numero}})
               .value(QStringLiteral("DEVOLVIDO"))
               .toInt() == 1;
}

// Accepts only 1 to 9 digits after trimming, so the result always fits in an int (at most
// 999999999). A sign, inner spaces or letters give no value, while "0" is accepted.
std::optional<int> numeroUltimaNota(const QString& resposta) {
    static const QRegularExpression inteiro(QStringLiteral("^[0-9]{1,9}$"));
    const QString t = resposta.trimmed();
    if (!inteiro.match(t).hasMatch()) return std::nullopt;
    return t.toInt();
}

// Only the first 100 characters of the answer are checked. A rejected answer throws Recusa with
// the retry message, and the procedure is not called.
void renumerar(db::Connection& c, const QString& resposta) {
    const auto n = numeroUltimaNota(resposta.left(100));
    if (!n) throw Recusa(kRecusaNumero);
    c.call(QStringLiteral("DEFINE_NOTA_SAIDA"), {{QStringLiteral("ULTIMA"), *n}});
}

// ---- checks ------------------------------------------------------------------------------------------------

std::optional<QString> checarCfop(const QString& cfop, const QString& uf) {
    // Rejects 6929 inside SP and 5929 outside SP; every other code passes. An empty state counts
    // as outside SP, so 5929 with no state is rejected.
    const QString c = cfop.trimmed();
    const QString u = uf.trimmed().toUpper();
    if ((c == QLatin1String("6929") && u == QLatin1String("SP")) || (c == QLatin1String("5929") && u != QLatin1String("SP")))
        return QStringLiteral("CFOP INVÁLIDO : ") + c;
    return std::nullopt;
}

// The total is taken as shown on screen with its dots removed, so "1.500,00" is parsed as
// "1500,00". A total that does not parse, or an instalment count that is not a positive integer,
// gives no value and Valor_Parcela is not called.
std::optional<Decimal> valorParcela(const QString& totalMostrado, const QString& parcelas) {
    QString t = totalMostrado.trimmed();
    t.remove(QLatin1Char('.'));
    const auto total = Decimal::parse(t);
    bool ok = false;
    const int n = parcelas.trimmed().toInt(&ok);
    if (!total || !ok || n <= 0) return std::nullopt;
    return Valor_Parcela(*total, n);
}

// Indexes 0 to 2 have their own captions; any other value, negative ones included, falls to
// "Faturado".
QString textoPrazo(int escolha) {
    // Each choice writes its own caption's terms.
    switch (escolha) {
    case 0: return QStringLiteral("Pagamento Avista");
    case 1: return QStringLiteral("Pagamento Cheque");
    case 2: return QStringLiteral("Pagamento Cartao");
    default: return QStringLiteral("Pagamento Faturado");
    }
}

const QStringList& unidadesFederacao() {
    static const QStringList u = {"SP", "MG", "RJ", "PR", "RS", "SC", "RR", "AP", "CE", "PA", "AC", "AM", "MA", "RN",
                                  "PB", "PE", "RO", "AL", "SE", "BA", "MT", "TO", "GO", "DF", "ES", "MS", "PI"};
    return u;
}

// ---- records -----------------------------------------------------------------------------------------------

const QStringList& colunasCabecalho() {
    // The header columns gravarCabecalho may write, split on single spaces. A key of the record
    // that is not listed here is never saved. N_COD_NOTA is not in the list because it is bound
    // separately.
    static const QStringList c = QStringLiteral(
        "N_NUM N_MODELO N_SERIE N_SAIDA_ENTRADA N_NATUREZA N_CFOP N_SUBST N_DATAEMISSAO N_HORA_EMISSAO N_DATASAIDA "
        "N_HORA_SAIDA N_HORASAIDA N_DATA_LANC N_CUPOM N_FUNCAO_REG N_PAIS N_PEDIDO N_VENDEDOR N_PRACA_PAGAMENTO "
        "N_NOME_RAZAO N_CNPJ N_ENDERECO N_NUM_RUA N_COMPLEMENTO N_BAIRRO N_CEP N_CIDADE N_UF N_FONE N_INSCEST "
        "N_INSC_MUNIC N_IMPRESSA N_CANCELADA N_CKFATURA N_STATUS N_EMITENTE N_TIPO_EMITENTE N_SITUACAO "
        "N_TIPO_SITUACAO N_JUSTIFICA LOJA USUARIO N_PRAZO_APGTO ADICIONAIS N_TEXTO1 N_TEXTO2 N_TEXTO3 N_TEXTO4 "
        "N_TEXTO5 N_TEXTO6 N_TEXTO7 N_TEXTO8 N_TEXTO9 N_TEXTO10 TR_RAZAO TR_FRETE TR_PLACA TR_UFVEIC TR_CNPJ "
        "TR_ENDERECO TR_CIDADE TR_ESTADO TR_INSCEST TR_QTDE TR_ESPECIE TR_MARCA TR_NUMERO TR_PESOBRUTO "
        "TR_PESOLIQUIDO P_TOTAL_PRODUTO P_BASEICMS P_VICMS P_IPI P_BASE_ICMS_SUB P_VAL_ICMS_SUB P_VFRETE P_VSEGURO "
        "P_OUTROS P_DESCONTO P_CK_INCIDE_FRETE P_CK_VAL_SEGURO P_CK_VAL_OUTROS P_CK_DESCONTO P_CK_FRETE_TOTAL_NOTA "
        "P_CK_SEGURO_TOTAL_NOTA P_CK_OUTROS_TOTAL_NOTA P_CK_VAL_ICMS_SUB N_TOTAL_NOTA N_TOTAL_DEDUCOES "
        "S_TOTAL_SERVICOS S_BASE S_VBASE S_ISS S_VISS S_CKISS S_CKISS2 S_IRRF S_VIRRF S_CKIRRF S_IRPJ S_VIRPJ "
        "S_CKIRPJ S_PIS S_VPIS S_CKPIS S_COFINS S_VCOFINS S_CKCOFINS S_CSLL S_VCSLL S_CKCSLL S_BENEF_SOCIAIS S_INSS "
        "S_VINSS S_CKINSS N_VAL_TOTAL_IBPT N_PERC_TOTAL_IBPT N_VAL_TOTAL_IBPTESTADUAL")
                                      .split(QLatin1Char(' '));
    return c;
}

// The item columns gravarItem writes. I_COD_ITEM and I_N_COD_NOTA are left out because gravarItem
// binds them separately.
const QStringList& colunasItem() {
    static const QStringList c = QStringLiteral(
        "I_ORDEM I_CODBARRA I_COD_FABLICA I_DESCRICAO I_UNIMED I_QTDE I_VALUNIT I_VALTOTAL I_SITTRIB I_CLFISC "
        "ICMS_ORIG I_ALIQICMS I_BASEICMS I_VALORICMS I_ALIQIPI I_VALIPI I_INCIDICMS I_PESOLIQUIDO I_PESOBRUTO I_EX "
        "I_TABELA I_ALIQ_IBPT I_VALOR_IBPT ALIQUOTA_ESTADUAL VALOR_ESTADUAL I_CNPJ I_NUM I_CUPOM LOJA USUARIO")
                                      .split(QLatin1Char(' '));
    return c;
}

// Returns an empty Registro when no header has that code. recalcularCabecalho tests for this with
// isEmpty.
Registro lerCabecalho(db::Connection& c, int codNota) {
    const db::RecordSet rs =
        c.query(QStringLiteral("select * from N_NOTAFISCAL where N_COD_NOTA = :C"), {{QStringLiteral("C"), codNota}});
    return rs.recordCount() ? linha(rs, 0) : Registro{};
}

// Lines are ordered by I_ORDEM, then by code. The position of a record in this list is also its
// index in Nota::itens, and gravarItem relies on that to find the line it replaces.
QList<Registro> lerItens(db::Connection& c, int codNota) {
    return linhas(c.query(QStringLiteral("select * from N_ITENS_NOTA where I_N_COD_NOTA = :C order by I_ORDEM, I_COD_ITEM"),
                          {{QStringLiteral("C"), codNota}}));
}

QList<Registro> lerServicos(db::Connection& c, int codNota) {
    return linhas(c.query(QStringLiteral("select * from N_SERVICO_NOTA where S_N_COD_NOTA = :C order by S_COD_SERVICO"),
                          {{QStringLiteral("C"), codNota}}));
}

QList<Registro> lerParcelas(db::Connection& c, int codNota) {
    // Instalments are ordered by due date; those with the same date keep the order of their codes.
    return linhas(c.query(QStringLiteral("select * from N_FATURA where F_N_COD_NOTA = :C order by F_VENCIMENTO, F_COD_FATURA"),
                          {{QStringLiteral("C"), codNota}}));
}

// Amounts, rates and weights go through valor, so a blank field stays empty rather than 0. The
// fiscal codes are copied as trimmed text, and I_INCIDICMS counts as true only when it is "1".
ItemNota paraCalculo(const Registro& r) {
    ItemNota i;
    i.I_CODBARRA = r.value(QStringLiteral("I_CODBARRA")).toString().trimmed();
    i.I_QTDE = valor(r, QStringLiteral("I_QTDE"));
    i.I_VALUNIT = valor(r, QStringLiteral("I_VALUNIT"));
    i.I_VALTOTAL = valor(r, QStringLiteral("I_VALTOTAL"));
    i.I_ALIQICMS = valor(r, QStringLiteral("I_ALIQICMS"));
    i.I_BASEICMS = valor(r, QStringLiteral("I_BASEICMS"));
    i.I_VALORICMS = valor(r, QStringLiteral("I_VALORICMS"));
    i.I_ALIQIPI = valor(r, QStringLiteral("I_ALIQIPI"));
    i.I_VALIPI = valor(r, QStringLiteral("I_VALIPI"));
    i.I_INCIDICMS = marcado(r, QStringLiteral("I_INCIDICMS"));
    i.I_SITTRIB = r.value(QStringLiteral("I_SITTRIB")).toString().trimmed();
    i.I_CLFISC = r.value(QStringLiteral("I_CLFISC")).toString().trimmed();
    i.I_EX = r.value(QStringLiteral("I_EX")).toString().trimmed();
    i.I_TABELA = r.value(QStringLiteral("I_TABELA")).toString().trimmed();
    i.ICMS_ORIG = r.value(QStringLiteral("ICMS_ORIG")).toString().trimmed();
    i.I_PESOLIQUIDO = valor(r, QStringLiteral("I_PESOLIQUIDO"));
    i.I_PESOBRUTO = valor(r, QStringLiteral("I_PESOBRUTO"));
    i.I_ALIQ_IBPT = valor(r, QStringLiteral("I_ALIQ_IBPT"));
    i.I_VALOR_IBPT = valor(r, QStringLiteral("I_VALOR_IBPT"));
    i.ALIQUOTA_ESTADUAL = valor(r, QStringLiteral("ALIQUOTA_ESTADUAL"));
    i.VALOR_ESTADUAL = valor(r, QStringLiteral("VALOR_ESTADUAL"));
    return i;
}

// Writes back only the computed amounts, I_INCIDICMS and the tax codes. I_CODBARRA, I_CLFISC,
// ICMS_ORIG and the weights are left as the record already held them.
void deCalculo(const ItemNota& i, Registro& r) {
    r[QStringLiteral("I_QTDE")] = paraValor(i.I_QTDE);
    r[QStringLiteral("I_VALUNIT")] = paraValor(i.I_VALUNIT);
    r[QStringLiteral("I_VALTOTAL")] = paraValor(i.I_VALTOTAL);
    r[QStringLiteral("I_ALIQICMS")] = paraValor(i.I_ALIQICMS);
    r[QStringLiteral("I_BASEICMS")] = paraValor(i.I_BASEICMS);
    r[QStringLiteral("I_VALORICMS")] = paraValor(i.I_VALORICMS);
    r[QStringLiteral("I_ALIQIPI")] = paraValor(i.I_ALIQIPI);
    r[QStringLiteral("I_VALIPI")] = paraValor(i.I_VALIPI);
    r[QStringLiteral("I_INCIDICMS")] = caixa(i.I_INCIDICMS);
    r[QStringLiteral("I_SITTRIB")] = i.I_SITTRIB;
    r[QStringLiteral("I_EX")] = i.I_EX;
    r[QStringLiteral("I_TABELA")] = i.I_TABELA;
    r[QStringLiteral("I_ALIQ_IBPT")] = paraValor(i.I_ALIQ_IBPT);
    r[QStringLiteral("I_VALOR_IBPT")] = paraValor(i.I_VALOR_IBPT);
    r[QStringLiteral("ALIQUOTA_ESTADUAL")] = paraValor(i.ALIQUOTA_ESTADUAL);
    r[QStringLiteral("VALOR_ESTADUAL")] = paraValor(i.VALOR_ESTADUAL);
}

// Both cabecalhoParaCalculo and cabecalhoDeCalculo expand this same list, so a column added here
// is read and written alike. To be stored after a recompute it must also appear in colunasTotais.
#define ORVIA_CAMPOS_VALOR(X)                                                                                          \
    X(P_TOTAL_PRODUTO) X(P_BASEICMS) X(P_VICMS) X(P_IPI) X(P_BASE_ICMS_SUB) X(P_VAL_ICMS_SUB) X(P_VFRETE) X(P_VSEGURO) \
    X(P_OUTROS) X(P_DESCONTO) X(N_TOTAL_NOTA) X(N_TOTAL_DEDUCOES) X(S_TOTAL_SERVICOS) X(S_BASE) X(S_VBASE) X(S_ISS)    \
    X(S_VISS) X(S_IRRF) X(S_VIRRF) X(S_IRPJ) X(S_VIRPJ) X(S_PIS) X(S_VPIS) X(S_COFINS) X(S_VCOFINS) X(S_CSLL)           \
    X(S_VCSLL) X(S_BENEF_SOCIAIS) X(S_INSS) X(S_VINSS) X(N_VAL_TOTAL_IBPT) X(N_VAL_TOTAL_IBPTESTADUAL)                 \
    X(N_PERC_TOTAL_IBPT) X(TR_PESOLIQUIDO) X(TR_PESOBRUTO)
#define ORVIA_CAMPOS_CAIXA(X)                                                                                          \
    X(P_CK_INCIDE_FRETE) X(P_CK_VAL_SEGURO) X(P_CK_VAL_OUTROS) X(P_CK_DESCONTO) X(P_CK_FRETE_TOTAL_NOTA)              \
    X(P_CK_SEGURO_TOTAL_NOTA) X(P_CK_OUTROS_TOTAL_NOTA) X(P_CK_VAL_ICMS_SUB) X(S_CKISS) X(S_CKISS2) X(S_CKIRRF)       \
    X(S_CKIRPJ) X(S_CKPIS) X(S_CKCOFINS) X(S_CKCSLL) X(S_CKINSS)

// Value columns become optional decimals and box columns become booleans (true only for "1").
// N_TEXTO6 is set only when the column is not null, and its text is taken untrimmed.
CabecalhoNota cabecalhoParaCalculo(const Registro& r) {
    CabecalhoNota c;
#define X(n) c.n = valor(r, QStringLiteral(#n));
    ORVIA_CAMPOS_VALOR(X)
#undef X
#define X(n) c.n = marcado(r, QStringLiteral(#n));
    ORVIA_CAMPOS_CAIXA(X)
#undef X
    const Value t6 = r.value(QStringLiteral("N_TEXTO6"));
    if (!t6.isNull()) c.N_TEXTO6 = t6.toString();
    return c;
}

// Box fields are written back as "1" or "2", and an empty N_TEXTO6 is written as NULL.
void cabecalhoDeCalculo(const CabecalhoNota& c, Registro& r) {
#define X(n) r[QStringLiteral(#n)] = paraValor(c.n);
    ORVIA_CAMPOS_VALOR(X)
#undef X
#define X(n) r[QStringLiteral(#n)] = caixa(c.n);
    ORVIA_CAMPOS_CAIXA(X)
#undef X
    r[QStringLiteral("N_TEXTO6")] = c.N_TEXTO6 ? Value(*c.N_TEXTO6) : Value();
}

// The returned function keeps a reference to the connection, so it must not be called after that
// connection is gone. A blank EX is sent as NULL. Only the first row is used, and no row means
// nothing was found.
BuscaIbpt buscaIbptDoBanco(db::Connection& c) {
    return [&c](const ConsultaIbpt& q) -> std::optional<LinhaIbpt> {
        const db::RecordSet rs = c.query(
            QStringLiteral("select  *  from PESQ_IBPT_NCM3(:NCM_PARAM,:EX_PARAM2,:TAB_PARAM3)"),
            {{QStringLiteral("NCM_PARAM"), q.NCM_PARAM},
             {QStringLiteral("EX_PARAM2"), q.EX_PARAM2.isEmpty() ? Value() : Value(q.EX_PARAM2)},
             {QStringLiteral("TAB_PARAM3"), q.TAB_PARAM3}});
        if (rs.recordCount() == 0) return std::nullopt;
        const Registro r = linha(rs, 0);
        LinhaIbpt l;
        l.NCM = r.value(QStringLiteral("NCM")).toString().trimmed();
        l.EX = r.value(QStringLiteral("EX")).toString().trimmed();
        l.TABELA = r.value(QStringLiteral("TABELA")).toString().trimmed();
        l.ALIQUOTA_NACIONAL = valor(r, QStringLiteral("ALIQUOTA_NACIONAL"));
        l.ALIQUOTA_INTERNACIONAL = valor(r, QStringLiteral("ALIQUOTA_INTERNACIONAL"));
        l.ALIQUOTA_ESTADUAL = valor(r, QStringLiteral("ALIQUOTA_ESTADUAL"));
        l.ALIQUOTA_MUNICIPAL = valor(r, QStringLiteral("ALIQUOTA_MUNICIPAL"));
        l.FONTE = r.value(QStringLiteral("FONTE")).toString().trimmed();
        l.CHAVE = r.value(QStringLiteral("CHAVE")).toString().trimmed();
        return l;
    };
}

// ---- saves ----------------------------------------------------------------------------------------------

GravacaoNota::GravacaoNota(db::Connection& c) : c_(c) {
    // Stores without the approximate-tax table compute the lines without it.
    const bool temTabela = c.queryRow(QStringLiteral(
                                          "select count(*) as N from RDB$PROCEDURES where RDB$PROCEDURE_NAME = 'PESQ_IBPT_NCM3'"))
                               .value(QStringLiteral("N"))
                               .toInt() > 0;
    // When the procedure does not exist, buscaIbpt stays empty and gravarItem takes its branch
    // without the table.
    if (temTabela) buscaIbpt = buscaIbptDoBanco(c);
}

// A header counts as new when N_COD_NOTA is null or 0. A new header gets its code from
// INSERECOD_NOTA and the current time as its exit hour. On every save, LOJA and USUARIO are
// overwritten, and the issuer and situation columns get fixed values. The code is written into cab
// and also returned.
int GravacaoNota::gravarCabecalho(Registro& cab) {
    db::Transaction t(c_);
    int cod = cab.value(QStringLiteral("N_COD_NOTA")).toInt();
    const bool nova = cab.value(QStringLiteral("N_COD_NOTA")).isNull() || cod == 0;
    if (nova) {
        cod = c_.call(QStringLiteral("INSERECOD_NOTA")).value(QStringLiteral("ATUAL")).toInt();
        cab[QStringLiteral("N_COD_NOTA")] = cod;
        cab[QStringLiteral("N_HORASAIDA")] = clock::now().time();
    }
    cab[QStringLiteral("LOJA")] = loja;
    cab[QStringLiteral("USUARIO")] = usuario;
    // A note cancelled with a justification stays cancelled whatever is saved on it afterwards.
    QString status = QStringLiteral("S");
    // An existing note that is not cancelled ('C') is reset to 'S' on every save, whatever status
    // it had before.
    if (!nova) {
        const db::Row atual = c_.queryRow(QStringLiteral("select N_STATUS from N_NOTAFISCAL where N_COD_NOTA = :C"),
                                          {{QStringLiteral("C"), cod}});
        if (atual.value(QStringLiteral("N_STATUS")).toString().trimmed() == QLatin1String("C")) status = QStringLiteral("C");
    }
    cab[QStringLiteral("N_STATUS")] = status;
    cab[QStringLiteral("N_EMITENTE")] = QStringLiteral("P");
    cab[QStringLiteral("N_TIPO_EMITENTE")] = QStringLiteral("PROPRIO");
    cab[QStringLiteral("N_SITUACAO")] = QStringLiteral("N");
    cab[QStringLiteral("N_TIPO_SITUACAO")] = QStringLiteral("NORMAL");
    // Blank status boxes default to "2". These defaults only reach the table on insert, because
    // the loop below skips the boxes on update.
    for (const QString& caixaCol : {QStringLiteral("N_IMPRESSA"), QStringLiteral("N_CANCELADA"), QStringLiteral("N_CKFATURA")})
        if (cab.value(caixaCol).toString().trimmed().isEmpty()) cab[caixaCol] = QStringLiteral("2");

    Params p;
    QStringList cols;
    for (const QString& col : colunasCabecalho()) {
        // Only keys present in cab are written. On update an absent column keeps its stored value;
        // on insert it is simply left out.
        if (!cab.contains(col)) continue;
        // The status boxes are written by their own commands only.
        if (!nova && (col == QLatin1String("N_IMPRESSA") || col == QLatin1String("N_CANCELADA") ||
                      col == QLatin1String("N_CKFATURA")))
            continue;
        cols << col;
        p.add(col, cab.value(col));
    }
    p.add(QStringLiteral("N_COD_NOTA"), cod);
    if (nova) {
        QStringList marcas;
        for (const QString& col : cols) marcas << QLatin1Char(':') + col;
        c_.execute(QStringLiteral("insert into N_NOTAFISCAL (N_COD_NOTA, ") + cols.join(QStringLiteral(", ")) +
                       QStringLiteral(") values (:N_COD_NOTA, ") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')'),
                   p);
    } else {
        c_.execute(QStringLiteral("update N_NOTAFISCAL set ") + listaSet(cols) +
                       QStringLiteral(" where N_COD_NOTA = :N_COD_NOTA"),
                   p);
    }
    t.commit();
    return cod;
}

// Throws Recusa when the header is missing. Otherwise it loads header, items and services into a
// Nota and hands the event that Nota together with the raw header and item records. Then
// antesDoCabecalho runs, if set, and every column of colunasTotais is written from the result. It
// opens no transaction of its own, so its callers must already have one.
void GravacaoNota::recalcularCabecalho(
    int codNota, const std::function<void(Nota&, const Registro&, const QList<Registro>&)>& evento) {
    Registro cab = lerCabecalho(c_, codNota);
    if (cab.isEmpty()) throw Recusa(QStringLiteral("Nenhum registro Localizado"));
    Nota nota;
    nota.cab = cabecalhoParaCalculo(cab);
    const QList<Registro> itens = lerItens(c_, codNota);
    for (const Registro& i : itens) nota.itens.push_back(paraCalculo(i));
    for (const Registro& s : lerServicos(c_, codNota)) {
        ServicoNota sv;
        sv.S_QTDE = valor(s, QStringLiteral("S_QTDE"));
        sv.S_VALUNIT = valor(s, QStringLiteral("S_VALUNIT"));
        sv.S_VALTOTAL = valor(s, QStringLiteral("S_VALTOTAL"));
        sv.S_AL_ISS = valor(s, QStringLiteral("S_AL_ISS"));
        nota.servicos.push_back(sv);
    }
    evento(nota, cab, itens);
    Registro novo;
    cabecalhoDeCalculo(nota.cab, novo);
    if (antesDoCabecalho) antesDoCabecalho();
    Params p;
    for (const QString& col : colunasTotais()) p.add(col, novo.value(col));
    p.add(QStringLiteral("N_COD_NOTA"), codNota);
    c_.execute(QStringLiteral("update N_NOTAFISCAL set ") + listaSet(colunasTotais()) +
                   QStringLiteral(" where N_COD_NOTA = :N_COD_NOTA"),
               p);
}

// A quantity that is present and zero is refused, while a blank quantity passes.
ResultadoCalculo GravacaoNota::gravarItem(int codNota, Registro& item) {
    const Valor qtde = valor(item, QStringLiteral("I_QTDE"));
    if (qtde && qtde->isZero()) throw Recusa(QStringLiteral("Entre com a quantidade !."));
    // An exempt line (0 %) has no ICMS base; an empty base is 0.
    const Valor aliq = valor(item, QStringLiteral("I_ALIQICMS"));
    // A blank base, or a blank or zero ICMS rate, sets the base to 0.00. This replaces any typed
    // base on an exempt line.
    if (!valor(item, QStringLiteral("I_BASEICMS")) || !aliq || aliq->isZero())
        item[QStringLiteral("I_BASEICMS")] = Decimal(0, 2);
    // A blank tax situation becomes "000". Only when the situation was already filled can a blank
    // I_CLFISC become "00", and only for a line with a description, a quantity and a nonzero unit
    // price.
    if (item.value(QStringLiteral("I_SITTRIB")).toString().trimmed().isEmpty())
        item[QStringLiteral("I_SITTRIB")] = QStringLiteral("000");
    else if (item.value(QStringLiteral("I_CLFISC")).toString().trimmed().isEmpty() &&
             !item.value(QStringLiteral("I_DESCRICAO")).toString().trimmed().isEmpty() && qtde &&
             valor(item, QStringLiteral("I_VALUNIT")).value_or(Decimal()).sign() != 0)
        item[QStringLiteral("I_CLFISC")] = QStringLiteral("00");

    ItemNota calc = paraCalculo(item);
    Ibpt ibpt;
    // The IBPT rows are looked up before the transaction starts. The fixed NCM is tried only when
    // the line's own NCM finds nothing and NCM_FIXO is not blank.
    if (buscaIbpt) {
        ibpt.daNcm = buscaIbpt(consultaIbpt(calc));
        ibpt.NCM_FIXO = NCM_FIXO.trimmed();
        if (!ibpt.daNcm && !ibpt.NCM_FIXO.isEmpty()) ibpt.doNcmFixo = buscaIbpt(consultaIbptFixo(ibpt.NCM_FIXO));
    } else {
        // Without the table the approximate tax is not computed: the line's NCM counts as found with no rates.
        ibpt.daNcm = LinhaIbpt{};
    }

    db::Transaction t(c_);
    const bool nova = item.value(QStringLiteral("I_COD_ITEM")).isNull() || item.value(QStringLiteral("I_COD_ITEM")).toInt() == 0;
    ResultadoCalculo resultado;
    std::optional<ItemNota> calculado;
    recalcularCabecalho(codNota, [&](Nota& nota, const Registro& cab, const QList<Registro>& atuais) {
        // pos starts past the end, which means append. When editing, it takes the index of the
        // stored line with the same I_COD_ITEM. For example, with three stored lines, editing the
        // second gives pos 1, while a new line gives pos 3. An edited code that is no longer
        // stored is appended as well.
        std::size_t pos = nota.itens.size();
        if (!nova) {
            for (int k = 0; k < atuais.size(); ++k)
                if (atuais[k].value(QStringLiteral("I_COD_ITEM")).toInt() == item.value(QStringLiteral("I_COD_ITEM")).toInt())
                    pos = static_cast<std::size_t>(k);
        }
        if (pos == nota.itens.size()) nota.itens.push_back(calc);
        else nota.itens[pos] = calc;
        nota.linhaAtual = pos;
        // The calculation runs over the whole note, with linhaAtual pointing at this line. Its
        // result is returned to the caller, and the computed line is then copied back into item.
        resultado = Ao_Salvar_Item(nota, ibpt, fonte);
        calculado = nota.itens[pos];
        // The line goes in before the header's totals.
        deCalculo(*calculado, item);
        item[QStringLiteral("I_N_COD_NOTA")] = codNota;
        item[QStringLiteral("I_CNPJ")] = cab.value(QStringLiteral("N_CNPJ"));
        item[QStringLiteral("I_NUM")] = cab.value(QStringLiteral("N_NUM"));
        item[QStringLiteral("I_CUPOM")] = cab.value(QStringLiteral("N_CUPOM"));
        // A new line gets the next order number within its note. For example, stored orders 1, 2
        // and 5 give 6, and an empty note gives 1. LOJA and USUARIO are filled only where the
        // record has none.
        if (nova) {
            item[QStringLiteral("I_ORDEM")] =
                c_.queryRow(QStringLiteral("select coalesce(max(I_ORDEM), 0) + 1 as O from N_ITENS_NOTA where I_N_COD_NOTA = :C"),
                            {{QStringLiteral("C"), codNota}})
                    .value(QStringLiteral("O"));
            if (item.value(QStringLiteral("LOJA")).isNull()) item[QStringLiteral("LOJA")] = loja;
            if (item.value(QStringLiteral("USUARIO")).isNull()) item[QStringLiteral("USUARIO")] = usuario;
        }
        Params p;
        QStringList cols;
        for (const QString& col : colunasItem())
            if (item.contains(col)) {
                cols << col;
                p.add(col, item.value(col));
            }
        if (nova) {
            QStringList marcas;
            for (const QString& col : cols) marcas << QLatin1Char(':') + col;
            p.add(QStringLiteral("I_N_COD_NOTA"), codNota);
            // The generated I_COD_ITEM is written back into item, so the next save of the same
            // record takes the update path.
            const db::Row r = c_.queryRow(QStringLiteral("insert into N_ITENS_NOTA (I_N_COD_NOTA, ") +
                                              cols.join(QStringLiteral(", ")) + QStringLiteral(") values (:I_N_COD_NOTA, ") +
                                              marcas.join(QStringLiteral(", ")) + QStringLiteral(") returning I_COD_ITEM"),
                                          p);
            item[QStringLiteral("I_COD_ITEM")] = r.value(QStringLiteral("I_COD_ITEM"));
        } else {
            p.add(QStringLiteral("I_COD_ITEM"), item.value(QStringLiteral("I_COD_ITEM")));
            p.add(QStringLiteral("I_N_COD_NOTA"), codNota);
            // The update matches both the line code and the note code, so a line of another note
            // is never changed.
            c_.execute(QStringLiteral("update N_ITENS_NOTA set ") + listaSet(cols) +
                           QStringLiteral(" where I_COD_ITEM = :I_COD_ITEM and I_N_COD_NOTA = :I_N_COD_NOTA"),
                       p);
        }
    });
    t.commit();
    return resultado;
}

// The line is deleted first, so the recompute reads the note without it. linhaAtual is set to 0
// because no line is being edited. A code that matches no line still triggers the recompute.
void GravacaoNota::excluirItem(int codNota, int codItem) {
    db::Transaction t(c_);
    c_.execute(QStringLiteral("delete from N_ITENS_NOTA where I_COD_ITEM = :I and I_N_COD_NOTA = :C"),
               {{QStringLiteral("I"), codItem}, {QStringLiteral("C"), codNota}});
    recalcularCabecalho(codNota, [](Nota& nota, const Registro&, const QList<Registro>&) {
        nota.linhaAtual = 0;
        Ao_Excluir_Item(nota);
    });
    t.commit();
}

// A unit price is required. A blank ISS rate becomes 0 and a blank quantity becomes 1, and the
// line total is computed before the transaction. Unlike gravarItem, the line is written before
// recalcularCabecalho, so the recompute reads it from the table.
void GravacaoNota::gravarServico(int codNota, Registro& s) {
    if (!valor(s, QStringLiteral("S_VALUNIT"))) throw Recusa(QStringLiteral("Entre com o Valor Unitario!!"));
    if (!valor(s, QStringLiteral("S_AL_ISS"))) s[QStringLiteral("S_AL_ISS")] = Decimal(0, 0);
    if (!valor(s, QStringLiteral("S_QTDE"))) s[QStringLiteral("S_QTDE")] = Decimal(1, 0);
    s[QStringLiteral("S_VALTOTAL")] = Valor_Servico(*valor(s, QStringLiteral("S_QTDE")), *valor(s, QStringLiteral("S_VALUNIT")));
    db::Transaction t(c_);
    const bool nova = s.value(QStringLiteral("S_COD_SERVICO")).isNull() || s.value(QStringLiteral("S_COD_SERVICO")).toInt() == 0;
    // A new service gets its code from INSERECODSERVICO_NOTA before the insert, and the code stays
    // in s for the next save.
    if (nova) s[QStringLiteral("S_COD_SERVICO")] = c_.call(QStringLiteral("INSERECODSERVICO_NOTA")).value(QStringLiteral("ATUAL"));
    s[QStringLiteral("S_N_COD_NOTA")] = codNota;
    static const QStringList cols = {"S_CODIGO", "S_DESCRICAO", "S_QTDE", "S_UNIMED", "S_VALUNIT", "S_VALTOTAL", "S_AL_ISS", "S_CODBARRAS"};
    Params p;
    for (const QString& col : cols) p.add(col, s.value(col));
    p.add(QStringLiteral("S_COD_SERVICO"), s.value(QStringLiteral("S_COD_SERVICO")));
    p.add(QStringLiteral("S_N_COD_NOTA"), codNota);
    if (nova) {
        QStringList marcas;
        for (const QString& col : cols) marcas << QLatin1Char(':') + col;
        c_.execute(QStringLiteral("insert into N_SERVICO_NOTA (S_COD_SERVICO, S_N_COD_NOTA, ") + cols.join(QStringLiteral(", ")) +
                       QStringLiteral(") values (:S_COD_SERVICO, :S_N_COD_NOTA, ") + marcas.join(QStringLiteral(", ")) +
                       QLatin1Char(')'),
                   p);
    } else {
        c_.execute(QStringLiteral("update N_SERVICO_NOTA set ") + listaSet(cols) +
                       QStringLiteral(" where S_COD_SERVICO = :S_COD_SERVICO and S_N_COD_NOTA = :S_N_COD_NOTA"),
                   p);
    }
    const Valor iss = valor(s, QStringLiteral("S_AL_ISS"));
    recalcularCabecalho(codNota, [&](Nota& nota, const Registro&, const QList<Registro>&) {
        // Each service save sets the header's base percentage to 100 and its ISS rate to this
        // line's rate. The rate of the service saved last is the one the header keeps.
        nota.cab.S_BASE = Decimal(100, 0);
        nota.cab.S_ISS = iss;
        Ao_Salvar_Servico(nota);
    });
    t.commit();
}

void GravacaoNota::excluirServico(int codNota, int codServico) {
    db::Transaction t(c_);
    c_.execute(QStringLiteral("delete from N_SERVICO_NOTA where S_COD_SERVICO = :S and S_N_COD_NOTA = :C"),
               {{QStringLiteral("S"), codServico}, {QStringLiteral("C"), codNota}});
    // When no service remains, the services total is zeroed before the calculation. The header's
    // ISS rate is left as it was.
    recalcularCabecalho(codNota, [](Nota& nota, const Registro&, const QList<Registro>&) {
        nota.cab.S_BASE = Decimal(100, 0);
        if (nota.servicos.empty()) nota.cab.S_TOTAL_SERVICOS = Decimal(0, 0);
        Ao_Salvar_Servico(nota);
    });
    t.commit();
}

// Refused when the note has more than one item line. With at most one line, items, services and
// instalments are deleted before the header, all in one transaction.
void GravacaoNota::excluirNota(int codNota) {
    db::Transaction t(c_);
    const int linhas = c_.queryRow(QStringLiteral("select count(*) as N from N_ITENS_NOTA where I_N_COD_NOTA = :C"),
                                   {{QStringLiteral("C"), codNota}})
                           .value(QStringLiteral("N"))
                           .toInt();
    if (linhas > 1) throw Recusa(QStringLiteral("Excluir os itens desta nota  !!."));
    const Params p{{QStringLiteral("C"), codNota}};
    c_.execute(QStringLiteral("delete from N_ITENS_NOTA where I_N_COD_NOTA = :C"), p);
    c_.execute(QStringLiteral("delete from N_SERVICO_NOTA where S_N_COD_NOTA = :C"), p);
    c_.execute(QStringLiteral("delete from N_FATURA where F_N_COD_NOTA = :C"), p);
    c_.execute(QStringLiteral("delete from N_NOTAFISCAL where N_COD_NOTA = :C"), p);
    t.commit();
}

// Marks the note cancelled, with the justification cut to 300 characters. gravarCabecalho later
// keeps the 'C' status on every save.
void GravacaoNota::justificar(int codNota, const QString& justificativa) {
    db::Transaction t(c_);
    c_.execute(QStringLiteral("update N_NOTAFISCAL set N_STATUS = 'C', N_FUNCAO_REG = 'C', N_JUSTIFICA = :J "
                              "where N_COD_NOTA = :C"),
               {{QStringLiteral("J"), justificativa.left(300)}, {QStringLiteral("C"), codNota}});
    t.commit();
}

// The column name is pasted into the SQL, so only the three status columns are allowed. Any other
// name throws before the transaction opens. The box is written as "1" when set and "2" when
// cleared.
void GravacaoNota::marcar(int codNota, const QString& coluna, bool marcadoAgora) {
    static const QStringList permitidas = {QStringLiteral("N_IMPRESSA"), QStringLiteral("N_CANCELADA"), QStringLiteral("N_CKFATURA")};
    if (!permitidas.contains(coluna)) throw std::invalid_argument("coluna de situação desconhecida");
    db::Transaction t(c_);
    c_.execute(QStringLiteral("update N_NOTAFISCAL set ") + coluna + QStringLiteral(" = :V where N_COD_NOTA = :C"),
               {{QStringLiteral("V"), QString(marcadoAgora ? QStringLiteral("1") : QStringLiteral("2"))},
                {QStringLiteral("C"), codNota}});
    t.commit();
}

// The value must be positive, and the stored instalments plus the new one must not exceed
// N_TOTAL_NOTA, where a null total counts as 0. For example, with a total of 300 and instalments
// of 100 and 150, a new 60 (sum 310) is refused, while 50 (sum exactly 300) is accepted.
int GravacaoNota::inserirParcela(int codNota, int dias, const QDate& vencimento, const Decimal& v) {
    if (v.sign() <= 0) throw Recusa(QStringLiteral("Nenhum valor nesta nota!!"));
    db::Transaction t(c_);
    const db::Row r = c_.queryRow(
        QStringLiteral("select (select coalesce(sum(F_VALOR), 0) from N_FATURA where F_N_COD_NOTA = :C) as SOMA, "
                       "coalesce(N_TOTAL_NOTA, 0) as TOTAL from N_NOTAFISCAL where N_COD_NOTA = :C"),
        {{QStringLiteral("C"), codNota}});
    if (r.isEmpty()) throw Recusa(QStringLiteral("Nenhum registro Localizado"));
    if (r.value(QStringLiteral("SOMA")).toDecimal(4) + v > r.value(QStringLiteral("TOTAL")).toDecimal(4))
        throw Recusa(QStringLiteral("Valor das parcelas maior que o valor Total da Nota!!"));
    const int cod = c_.call(QStringLiteral("INSERECODFATURA")).value(QStringLiteral("ATUAL")).toInt();
    c_.execute(QStringLiteral("insert into N_FATURA (F_COD_FATURA, F_N_COD_NOTA, F_DIAS, F_VENCIMENTO, F_VALOR) "
                              "values (:F, :C, :D, :V, :VAL)"),
               {{QStringLiteral("F"), cod}, {QStringLiteral("C"), codNota}, {QStringLiteral("D"), dias},
                {QStringLiteral("V"), vencimento}, {QStringLiteral("VAL"), v}});
    t.commit();
    return cod;
}

// Deletes by instalment code alone: the note is not checked and no total is recomputed.
void GravacaoNota::excluirParcela(int codFatura) {
    db::Transaction t(c_);
    c_.execute(QStringLiteral("delete from N_FATURA where F_COD_FATURA = :F"), {{QStringLiteral("F"), codFatura}});
    t.commit();
}

}  // namespace orvia::notas
