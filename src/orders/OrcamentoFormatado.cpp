/*
 * Builds the three pieces of the formatted quote: the SQL that reads its rows, the letterhead
 * values and two registered page layouts. consultaOrcamentoFormatado first asks the system table
 * RDB$RELATION_FIELDS whether PRODUTOS has an ICMS column, and adapts the select list so the query
 * never names a column the database lacks. cabecalhoOrcamento fills EMP_* keys in a map the caller
 * owns. The letterhead of each layout later reads those values by the same key names, so the two
 * lists of keys must stay in step. registrarOrcamentoFormatado registers one layout with the ICMS
 * column and a "_SemIcms" variant without it.
 */
#include "orders/OrcamentoFormatado.h"

#include "core/CpfCnpj.h"
#include "core/Formats.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "db/Connection.h"
#include "orders/ConfigPedidos.h"
#include "orders/TForm_Cupom_Orc.h"
#include "print/PageReport.h"

namespace orvia::orders {

namespace {
// Keeps only the digit characters, so "12.345.678/0001-90" becomes "12345678000190". This lets
// CNPJs written with or without punctuation be compared. Input with no digits gives an empty
// string.
QString digitos(const QString& s) {
    QString r;
    for (const QChar ch : s)
        if (ch.isDigit()) r += ch;
    return r;
}
}  // namespace

QString consultaOrcamentoFormatado(db::Connection& c) {
    // An empty row means the catalogue has no ICMS field in PRODUTOS.
    const db::Row temIcms = c.queryRow(
        QStringLiteral("select 1 as TEM from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'PRODUTOS' "
                       "and RDB$FIELD_NAME = 'ICMS'"));
    // Without the column, a typed NULL keeps the result shape the same, so every result has an
    // ICMS field that reads as null and prints blank.
    const QString icms = temIcms.isEmpty() ? QStringLiteral("CAST(NULL AS NUMERIC(18,4)) AS ICMS") : QStringLiteral("P.ICMS");
    // The inner join on CODBARRAS drops any quote line whose barcode has no PRODUTOS row. The
    // caller binds :Param, and %1 receives the ICMS expression chosen above.
    return QStringLiteral(
               "select OC.CODIGO_ORC,OC.DESCRICAO,OC.CODBARRAS,OC.PRECO,OC.QUANTIDADE,OC.SOMA,OC.VAL,OC.TIPO_DESC,"
               "OC.USUARIO,OC.DATA_ORCAMENTO, OC.CPF_CNPJ,OC.NUM_ORCA,OC.NOME_OFICINA,OC.CODIGO,OC.VAL_DES,OC.NOME,"
               "OC.ENDERECO,OC.CIDADE,OC.ESTADO,OC.CEP,OC.TELEFONE,OC.BAIRRO,OC.RG,OC.NUMERO,OC.CPF_CNPJ_CLI,"
               "OC.FANTASIA,OC.IE,OC.CLASSIFICACAO,OC.REFERENCIA,OC.VAL_TOTAL,OC.LOJA,OC.COD_FABLICANTE,"
               "OC.LOCALIZACAO,P.UNIDADES,OC.OBS_ORC,OC.DATA_VAL_ORC,P.CLASS_FISCAL,%1 FROM V_CUPOM_ORCAMENTO3 OC   "
               "INNER JOIN PRODUTOS P ON OC.CODBARRAS=P.CODBARRAS where (NUM_ORCA = :Param) ")
        .arg(icms);
}

// Each early return leaves the EMP_* keys uninserted, so the letterhead prints them blank. With
// outraLoja false the own company's register is used. With outraLoja true, cnpj must match one of
// the four store CNPJs in the settings.
void cabecalhoOrcamento(db::Connection& c, bool outraLoja, const QString& cnpj, QMap<QString, QString>& p) {
    auto texto = [](const db::Row& r, const char* campo) { return r.value(QString::fromLatin1(campo)).toString().trimmed(); };
    if (!outraLoja) {
        // FIRST 1 with order by ID takes the register row with the lowest ID when there are
        // several.
        const db::Row e = c.queryRow(
            QStringLiteral("select FIRST 1 RAZAOSOCIAL,FANTASIA,CNPJ,INSCESTADUAL,ENDERECO,NUMERO,BAIRRO,CIDADE,UF,CEP,"
                           "FONE,EMAIL from CADASTRO_EMPRESA order by ID"));
        if (e.isEmpty()) return;
        // The legal name falls back to the trade name when it is empty.
        p.insert(QStringLiteral("EMP_NOME"), texto(e, "RAZAOSOCIAL").isEmpty() ? texto(e, "FANTASIA") : texto(e, "RAZAOSOCIAL"));
        p.insert(QStringLiteral("EMP_CNPJ"), texto(e, "CNPJ"));
        p.insert(QStringLiteral("EMP_IE"), texto(e, "INSCESTADUAL"));
        p.insert(QStringLiteral("EMP_ENDERECO"), (texto(e, "ENDERECO") + QStringLiteral(", ") + texto(e, "NUMERO")).trimmed());
        p.insert(QStringLiteral("EMP_BAIRRO"), texto(e, "BAIRRO"));
        // City and UF are joined by one space, e.g. "Campinas" and "SP" give "Campinas SP".
        // trimmed() drops the space when the UF is empty.
        p.insert(QStringLiteral("EMP_CIDADE"), (texto(e, "CIDADE") + QStringLiteral(" ") + texto(e, "UF")).trimmed());
        p.insert(QStringLiteral("EMP_CEP"), texto(e, "CEP"));
        p.insert(QStringLiteral("EMP_TELEFONE"), texto(e, "FONE"));
        p.insert(QStringLiteral("EMP_EMAIL"), texto(e, "EMAIL"));
        // The logo setting is resolved to a path under the program's directory.
        p.insert(QStringLiteral("EMP_LOGO"), paths::programFile(settings::read(kLogoProprio).trimmed()));
        return;
    }
    // Only the chain's own stores (site data) lend their letterhead.
    int loja = -1;
    // The loop does not stop at a match, so if two slots hold the same digits the higher index
    // wins. An empty slot never matches, even when cnpj has no digits.
    for (int i = 0; i < 4; ++i) {
        const QString conhecido = digitos(settings::read(kCnpjLoja[i]));
        if (!conhecido.isEmpty() && conhecido == digitos(cnpj)) loja = i;
    }
    // A CNPJ no slot knows leaves the letterhead empty.
    if (loja < 0) return;
    // The query binds cnpj as the caller gave it, not its digits. The digit match above only picks
    // the slot, so N_EMPRESA must store the CNPJ in the same form the caller passes.
    const db::Row e = c.queryRow(
        QStringLiteral("select RAZAOSOCIAL,CNPJ,IE_ESTADUAL,ENDERECO,BAIRRO,CIDADE_NOME,CEP,TELEFONE,EMAIL "
                       "from   N_EMPRESA where  CNPJ=:CNP"),
        {{QStringLiteral("CNP"), cnpj}});
    if (e.isEmpty()) return;
    p.insert(QStringLiteral("EMP_NOME"), texto(e, "RAZAOSOCIAL"));
    p.insert(QStringLiteral("EMP_CNPJ"), texto(e, "CNPJ"));
    p.insert(QStringLiteral("EMP_IE"), texto(e, "IE_ESTADUAL"));
    p.insert(QStringLiteral("EMP_ENDERECO"), texto(e, "ENDERECO"));
    p.insert(QStringLiteral("EMP_BAIRRO"), texto(e, "BAIRRO"));
    p.insert(QStringLiteral("EMP_CIDADE"), texto(e, "CIDADE_NOME"));
    p.insert(QStringLiteral("EMP_CEP"), texto(e, "CEP"));
    p.insert(QStringLiteral("EMP_TELEFONE"), texto(e, "TELEFONE"));
    p.insert(QStringLiteral("EMP_EMAIL"), texto(e, "EMAIL"));
    // The logo comes from the setting of the matched slot.
    p.insert(QStringLiteral("EMP_LOGO"), paths::programFile(settings::read(kLogoLoja[loja]).trimmed()));
}

// Besides the EMP_* letterhead keys, the blocks read CLI_*, ORC_* and TXT_* keys, and the summary
// reads TOTAL. The code that fills the report's parameters must supply these under exactly these
// names.
void registrarOrcamentoFormatado() {
    using print::LabelledValue;
    print::ReportLayout l;
    l.title = QStringLiteral("ORÇAMENTO");
    l.landscape = true;
    l.pageOfPages = true;
    // Each pair is a printed label followed by the parameter key it shows.
    l.letterhead = print::Letterhead{QStringLiteral("EMP_LOGO"),
                                     QStringLiteral("EMP_NOME"),
                                     {{QStringLiteral("Cnpj/Cpf:"), QStringLiteral("EMP_CNPJ")},
                                      {QStringLiteral("IE:"), QStringLiteral("EMP_IE")},
                                      {QStringLiteral("Endereço:"), QStringLiteral("EMP_ENDERECO")},
                                      {QStringLiteral("Bairro:"), QStringLiteral("EMP_BAIRRO")},
                                      {QStringLiteral("Cidade:"), QStringLiteral("EMP_CIDADE")},
                                      {QStringLiteral("cep"), QStringLiteral("EMP_CEP")},
                                      {QStringLiteral("Telefone:"), QStringLiteral("EMP_TELEFONE")},
                                      {QStringLiteral("Email:"), QStringLiteral("EMP_EMAIL")}}};
    l.blocks = {{QStringLiteral("Cliente"),
                 {{QStringLiteral("CPF/CNPJ"), QStringLiteral("CLI_CPF")},
                  {QStringLiteral("Nome"), QStringLiteral("CLI_NOME")},
                  {QStringLiteral("Email"), QStringLiteral("CLI_EMAIL")},
                  {QStringLiteral("Telefone"), QStringLiteral("CLI_TELEFONE")},
                  {QStringLiteral("Endereço"), QStringLiteral("CLI_ENDERECO")},
                  {QStringLiteral("Bairro"), QStringLiteral("CLI_BAIRRO")},
                  {QStringLiteral("Cidade"), QStringLiteral("CLI_CIDADE")},
                  {QStringLiteral("Uf"), QStringLiteral("CLI_UF")},
                  {QStringLiteral("Cep"), QStringLiteral("CLI_CEP")}}},
                {QStringLiteral("Orçamento"),
                 {{QStringLiteral("Nº"), QStringLiteral("ORC_NUMERO")},
                  {QStringLiteral("Data"), QStringLiteral("ORC_DATA")},
                  {QStringLiteral("Vendedor"), QStringLiteral("ORC_VENDEDOR")},
                  {QStringLiteral("Valido Até"), QStringLiteral("ORC_VALIDADE")}}},
                {QString(),
                 {{QStringLiteral("Condição de Pagamento:"), QStringLiteral("TXT_CONDICAO")},
                  {QStringLiteral("Prazo de Entrega:"), QStringLiteral("TXT_PRAZO")},
                  {QStringLiteral("Obs:"), QStringLiteral("TXT_OBS")}}}};
    // Both formatters return an empty string for null, so a database without the ICMS column
    // prints blank cells instead of zero.
    auto dinheiro = [](const db::Value& v) { return v.isNull() ? QString() : fmt::formatMoney(v.toDecimal(4)); };
    auto qtd = [](const db::Value& v) { return v.isNull() ? QString() : fmt::formatQty(v.toDecimal(4)); };
    // Each entry gives the result field, the heading and the width. ICMS must stay the last entry
    // because the second registration removes the last column.
    l.columns = {{QStringLiteral("CODBARRAS"), QStringLiteral("Codigo"), 14},
                 {QStringLiteral("CLASS_FISCAL"), QStringLiteral("NCM"), 9},
                 {QStringLiteral("QUANTIDADE"), QStringLiteral("Qtde"), 7, {}, qtd},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 40},
                 {QStringLiteral("PRECO"), QStringLiteral("Unitario"), 9, {}, dinheiro},
                 {QStringLiteral("SOMA"), QStringLiteral("SubTotal"), 9, {}, dinheiro},
                 {QStringLiteral("ICMS"), QStringLiteral("ICMS"), 6, {}, dinheiro}};
    l.summary = {{QStringLiteral("Total"), QStringLiteral("TOTAL")}};
    print::registerLayout(kRelOrcamento, l);
    // The "_SemIcms" layout is the same l with its last column dropped. Moving ICMS elsewhere
    // would make this remove a different column.
    l.columns.removeLast();
    print::registerLayout(kRelOrcamento + QStringLiteral("_SemIcms"), l);
}

}  // namespace orvia::orders
