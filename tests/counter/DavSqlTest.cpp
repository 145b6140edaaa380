// The database objects that close a DAV, on a copy of the demo store: what the order save stores,
// the discount releases, the client's credit and overdue instalments, the manager's approval of a
// release request, badges and the numbering of quotes and orders.
#include "core/Credentials.h"
#include "db/Connection.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QSet>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

using namespace orvia;
using orvia::db::Connection;
using orvia::db::DbError;
using orvia::db::Params;
using orvia::db::RecordSet;
using orvia::db::Row;

namespace {

// Trims the text form of a column so fixed-width padding does not affect the string comparisons
// below.
std::string txt(const db::Value& v) { return v.toString().trimmed().toStdString(); }

// Turns a clear password into the code the approval procedure compares against. If passwordCode
// yields nothing, an empty QString is passed on, which the tests use as the "no code" input.
QString codigoSenha(const char* senha) {
    const auto code = credentials::passwordCode(QString::fromLatin1(senha));
    return code ? *code : QString();
}

// Each test gets its own copy of the demo store, so rows written or changed in one test are not
// seen by the next. The store is declared before the connection so it is constructed first. The
// connection's options are taken from it in the member initialiser, and swapping the two
// declarations would read an unconstructed store.
class DavSql : public ::testing::Test {
protected:
    // Reads the database's own CURRENT_DATE into hoje, from the one-row system table. Dates built
    // in the tests then agree with CURRENT_DATE inside the procedures, even if the client clock
    // differs.
    void SetUp() override {
        c.open();
        hoje = c.queryRow(QStringLiteral("SELECT CURRENT_DATE AS HOJE FROM RDB$DATABASE"))
                   .value(QStringLiteral("HOJE"))
                   .toDate();
    }

    // Runs a selectable query on the fixture's connection, with named parameters that default to
    // none.
    RecordSet consulta(const QString& sql, const Params& p = {}) { return c.query(sql, p); }
    // Calls the approval procedure and returns its output row. The tests read its APROVADO flag
    // ("S" or "N") and its MENSAGEM text.
    Row aprova(const QString& id, const QString& usuario, const QString& codigo) {
        return c.call(QStringLiteral("APROVA_SENHA_GERENTEU"),
                      {{QStringLiteral("ID_SENHA"), id}, {QStringLiteral("USUARIO"), usuario},
                       {QStringLiteral("CODIGO_SENHA"), codigo}});
    }
    // Searches the open release requests by salesperson, status and id. The value and CPF passed
    // match what pedeLiberacao records, so a row comes back only for the request written there.
    // The value reads back as 468.4800.
    RecordSet pedidoDeLiberacao(const QString& vendedor, const QString& status, const QString& id) {
        return c.query(QStringLiteral("select * from "
                                      "PESQ_SENHA_GERENTEU(:PARAM,:PARAM2,:VALOR1,:CPF_CNPJ1,:ID_SENHA1)"),
                       {{QStringLiteral("PARAM"), vendedor}, {QStringLiteral("PARAM2"), status},
                        {QStringLiteral("VALOR1"), Decimal(4684800, 4)}, {QStringLiteral("CPF_CNPJ1"), "52958632202"},
                        {QStringLiteral("ID_SENHA1"), id}});
    }
    // Records a release request with status "N", as the counter does when a sale is blocked.
    // Calling it again with the same id records the request afresh, which the approval test relies
    // on.
    void pedeLiberacao(const QString& vendedor, const QString& id, const QString& cpf = QStringLiteral("52958632202")) {
        c.call(QStringLiteral("INSERE_SENHA_GERENTEU"),
               {{QStringLiteral("VENDEDOR"), vendedor}, {QStringLiteral("VALOR"), Decimal(4684800, 4)},
                {QStringLiteral("CPF_CNPJ"), cpf}, {QStringLiteral("NOME"), "LUCIANA CRISTINA LIMA VIEIRA"},
                {QStringLiteral("STATUS"), "N"}, {QStringLiteral("MSG_MOTIVO"), "Crédito Menor que o valor da compra"},
                {QStringLiteral("ID_SENHA"), id}});
    }

    // Collects the result's column names in order, so a test can check the exact shape a procedure
    // returns, not just the values.
    static QStringList nomes(const RecordSet& rs) {
        QStringList n;
        for (const auto& f : rs.fields()) n << f.name;
        return n;
    }

    // A disposable copy of the demo store. It is owned by the fixture and lives as long as the
    // test.
    test::TempStore store;
    // The connection opened in SetUp. Other connections in the tests reuse the store's options to
    // reach the same copy.
    Connection c{store.embeddedOptions()};
    // Today as the database sees it. It is set in SetUp before any test body runs.
    QDate hoje;
};

// ---- what the order save stores --------------------------------------------------------------

struct Gravacao {
    // Name of the stored procedure to call with entradas.
    const char* procedimento;
    // Named inputs. Any input left out is left to the procedure's defaults, which some cases
    // check.
    Params entradas;
    const char* leitura;  // reads back the one row written
    // Pairs of column name and expected trimmed text. Decimals read back with four places and
    // dates in ISO form. An empty string is expected where the column is left empty.
    std::vector<std::pair<const char*, const char*>> esperado;
};

// Each case calls one insert procedure, reads the written row back by its key and compares the
// listed columns. Columns not listed are not checked.
TEST_F(DavSql, InsertProceduresStoreWhatTheyAreGiven) {
    // Fixed date and time, so the expected text for the stored dates is known in advance.
    const QDate venc(2031, 3, 10);
    const QDateTime agora(QDate(2031, 2, 8), QTime(14, 30, 5));
    // Some inputs come back under other column names. For cheques LOJA reads back as G_LOJA, and
    // for items ECUSTO and EPRECO1 read back as CUSTO and PRECO1. The queries with DIAS subtract
    // CURRENT_DATE, so "0" shows the order and item dates default to today. The second order case
    // shows a given status and warranty note are stored as passed. The order number P0004325 is
    // reused afterwards to show a second insert of the same order raises DbError.
    const std::vector<Gravacao> casos = {
        {"INSERE_GERACHEQUE",
         {{"QUANTCHEQUE", "2 /3"}, {"CODIGOCOMPRA", 4321}, {"VALOR_CHEQUE", Decimal(1505000, 4)},
          {"CPF_CNPJ", "318.745.926-91"}, {"DATA_DEPOSITO", venc}, {"NUM_CHEQUE", 0}, {"USUARIO", "VENDEDOR"},
          {"BAIXACHEQUE", "N"}, {"N_CUPOM", "P0004321"}, {"NOME_BANCO", ""}, {"LOJA", "001"},
          {"DATA_EMISSAO", agora.date()}, {"NECF", "0000"}, {"NCAIXA", "0000"}, {"HORA_VENDA", agora}},
         "SELECT * FROM GERACHEQUE WHERE CODIGOCOMPRA = 4321",
         {{"QUANTCHEQUE", "2 /3"}, {"VALOR_CHEQUE", "150.5000"}, {"CPF_CNPJ", "318.745.926-91"},
          {"DATA_DEPOSITO", "2031-03-10"}, {"NUM_CHEQUE", "0"}, {"BAIXACHEQUE", "N"}, {"N_CUPOM", "P0004321"},
          {"G_LOJA", "001"}, {"NECF", "0000"}, {"DATA_BAIXA", ""}}},
        {"INSERE_PARCELA_DP1",
         {{"DP_QUANT_PARCELA", "1 /3"}, {"DP_COD_DUPLICATA", 4322}, {"DP_VALOR_PARCELA", Decimal(333400, 4)},
          {"DP_CPF_CNPJ_DP", "34056712000144"}, {"DP_DATA_VENCIMENTO", venc}, {"DP_TIPO_DUPLICATA", "Duplicata"},
          {"DP_CUPOM", "P0004322"}, {"DP_BAIXA_PARCELA", "S"}, {"DP_USUARIO", "VENDEDOR"},
          {"DP_OBS", "30/60/90/"}, {"LOJA", "001"}, {"DP_DATA_EMISSAO", agora.date()}, {"NECF", "0000"},
          {"NCAIXA", "0000"}, {"HORA_VENDA", agora}},
         "SELECT * FROM PARCELA_DP WHERE DP_COD_DUPLICATA = 4322",
         {{"DP_QUANT_PARCELA", "1 /3"}, {"DP_VALOR_PARCELA", "33.3400"}, {"DP_CPF_CNPJ_DP", "34056712000144"},
          {"DP_DATA_VENCIMENTO", "2031-03-10"}, {"DP_TIPO_DUPLICATA", "Duplicata"}, {"DP_BAIXA_PARCELA", "S"},
          {"DP_OBS", "30/60/90/"}, {"DP_DATA_BAIXA", ""}, {"DP_HAVER", ""}}},
        {"INSERE_REQUIZICAO",
         {{"COD_REQUIZICAO", 4323}, {"CPF_CNPJ_RQ", "68893600013"}, {"VAL_REQUISICAO", Decimal(1999000, 4)},
          {"DATA_CADASTRO", agora.date()}, {"NOME", "MARCOS VIEIRA SILVA"}, {"USUARIO", "VENDEDOR"}},
         "SELECT * FROM REQUIZICAO WHERE COD_REQUIZICAO = 4323",
         {{"VAL_REQUISICAO", "199.9000"}, {"NOME", "MARCOS VIEIRA SILVA"}, {"DATA_CADASTRO", "2031-02-08"}}},
        {"INSERE_PARCELA_RQ",
         {{"QUANT_PARCELA", "1 /1"}, {"COD_REQUIZICAO", 4323}, {"VALOR_PARCELA", Decimal(1999000, 4)},
          {"CPF_CNPJ_RQ", "68893600013"}, {"DATA_VENCIMENTO", venc}, {"DATA_EMISSAO", agora.date()},
          {"NUM_REQUISICAO", "P0004323"}, {"LOJA", "001"}, {"USUARIO", "VENDEDOR"}, {"P_CUPOM", "P0004323"}},
         "SELECT * FROM PARCELA_RQ WHERE COD_REQUIZICAO = 4323",
         {{"QUANT_PARCELA", "1 /1"}, {"VALOR_PARCELA", "199.9000"}, {"DATA_VENCIMENTO", "2031-03-10"},
          {"P_CUPOM", "P0004323"}, {"BAIXA_PARCELA", "N"}, {"DATA_BAIXA", ""}}},
        {"INSERE_DESC_PAGTO",
         {{"TIPO_DESCONTO", "%"}, {"MARGEM_DESCONTO", 2}, {"VALOR_DESCONTO", 0}, {"DESCRICAO_TIPO_PAGTO", "PIX"},
          {"PEDIDO", "P0004324"}, {"USUARIO", "VENDEDOR"}, {"LOJA", "001"}},
         "SELECT * FROM DESC_PAGTO WHERE PEDIDO = 'P0004324'",
         {{"TIPO_DESCONTO", "%"}, {"MARGEM_DESCONTO", "2.0000"}, {"DESCRICAO_TIPO_PAGTO", "PIX"}}},
        // A status not given leaves the defaults: open, and waiting to be checked.
        {"PROC_INSERE_PED3",
         {{"VAL", Decimal(2784800, 4)}, {"TIPO_DESC", "%"}, {"USUARIO", "VENDEDOR"}, {"CPF_CNPJ_P", "34056712000144"},
          {"NUM_ORCA_P", "P0004325"}, {"VAL_DES", Decimal(56800, 4)}, {"VAL_TOTAL", Decimal(2841600, 4)},
          {"I_TOTAL_DESC", Decimal(56800, 4)}, {"LOJA", "IP192.168.0.15"}, {"NOME", "OFICINA MECANICA BOA VIAGEM LTDA"},
          {"I_FORMA_PAG", "Dinheiro"}, {"CODIGO_DESCONTO", "DESC05"}, {"NUM_ORCA_ANTERIOR", "B0000002"}},
         "SELECT P.*, P.DATA_PEDIDO - CURRENT_DATE AS DIAS FROM PEDIDO_ORCAMENTO P WHERE NUM_ORCA_P = 'P0004325'",
         {{"VAL", "278.4800"}, {"VAL_TOTAL", "284.1600"}, {"VAL_DES", "5.6800"}, {"LOJA", "IP192.168.0.15"},
          {"I_FORMA_PAG", "Dinheiro"}, {"STATUS_P", "N"}, {"STATUS_CONFERIDO", "X"}, {"CODIGO_DESCONTO", "DESC05"},
          {"NUM_ORCA_ANTERIOR", "B0000002"}, {"OBS_GARANTIA", ""}, {"DIAS", "0"}}},
        {"PROC_INSERE_PED3",
         {{"VAL", 10}, {"NUM_ORCA_P", "P0004326"}, {"I_FORMA_PAG", "Laudo"}, {"STATUS_P", "F"},
          {"OBS_GARANTIA", "BATERIA NAO SEGURA CARGA APOS 3 MESES"}},
         "SELECT * FROM PEDIDO_ORCAMENTO WHERE NUM_ORCA_P = 'P0004326'",
         {{"STATUS_P", "F"}, {"OBS_GARANTIA", "BATERIA NAO SEGURA CARGA APOS 3 MESES"}}},
        {"PROC_INSERE_ORC_3C",
         {{"CODIGO", 1}, {"DESCRICAO", "PASTILHA FREIO DIANTEIRA"}, {"CODBARRAS", "7898954000015"},
          {"PRECO", Decimal(696200, 4)}, {"QUANTIDADE", 4}, {"SOMA", Decimal(2784800, 4)}, {"VAL", Decimal(2784800, 4)},
          {"USUARIO", "VENDEDOR"}, {"CPF_CNPJ", "34056712000144"}, {"NUM_ORCA", "P0004325"},
          {"NOME_OFICINA", "BOA VIAGEM"}, {"LOJA", "001"}, {"NOME", "OFICINA MECANICA BOA VIAGEM LTDA"},
          {"COD_FABLICANTE", "PF-1120"}, {"LOCALIZACAO", "A-01-03"}, {"I_ACR_DESC", "D"}, {"I_TIPO_DESC", "%"},
          {"I_VAL_DESC", 2}, {"OBS_ORC", "ENTREGAR SEXTA"}, {"COD_DESC", "D"}, {"ECUSTO", Decimal(384000, 4)},
          {"EPRECO1", Decimal(710400, 4)}, {"UNIDADES", "JG"}, {"SERIE_GNF", "SN123 SN124"}},
         "SELECT O.*, O.DATA_ORCAMENTO - CURRENT_DATE AS DIAS FROM ORCAMENTO O WHERE NUM_ORCA = 'P0004325'",
         {{"CODBARRAS", "7898954000015"}, {"PRECO", "69.6200"}, {"QUANTIDADE", "4.0000"}, {"CUSTO", "38.4000"},
          {"PRECO1", "71.0400"}, {"MARGEM", ""}, {"STATUS", "N"}, {"STATUS_CONF", "N"}, {"I_ACR_DESC", "D"},
          {"COD_DESC", "D"}, {"SERIE_GNF", "SN123 SN124"}, {"OBS_ORC", "ENTREGAR SEXTA"}, {"DIAS", "0"}}},
        {"PROC_INSERE_ORC_3C",
         {{"CODIGO", 4}, {"CODBARRAS", "7898954000046"}, {"QUANTIDADE", 1}, {"NUM_ORCA", "B0004327"},
          {"STATUS", "X"}},
         "SELECT * FROM ORCAMENTO WHERE NUM_ORCA = 'B0004327'",
         {{"STATUS", "X"}}},
    };
    // SCOPED_TRACE labels any failure inside the loop with the read query, which tells the cases
    // apart.
    for (const Gravacao& caso : casos) {
        SCOPED_TRACE(caso.leitura);
        c.call(QString::fromLatin1(caso.procedimento), caso.entradas);
        const RecordSet rs = consulta(QString::fromLatin1(caso.leitura));
        // ASSERT ends the test if the read finds no row or several, since value(0, ...) would then
        // compare the wrong row or none.
        ASSERT_EQ(rs.recordCount(), 1);
        // Streaming the column name onto the expectation names the column in the failure message.
        for (const auto& [coluna, valor] : caso.esperado)
            EXPECT_EQ(txt(rs.value(0, QString::fromLatin1(coluna))), valor) << coluna;
    }

    // An order is stored once.
    EXPECT_THROW(c.call(QStringLiteral("PROC_INSERE_PED3"), {{"NUM_ORCA_P", "P0004325"}, {"VAL", 1}}), DbError);
}

// Items are saved with bare digits. The view must match them to a client registered with
// punctuation and still list items whose client is unknown.
TEST_F(DavSql, SavedItemsCarryTheirClientsRegisterData) {
    // Written with the bare digits of a client registered with punctuation, and for no known client.
    const std::pair<const char*, const char*> itens[] = {{"B0004400", "45281739050"}, {"B0004401", "99999999999"}};
    // Both items use the same product and quantity and differ only in item number and client
    // digits.
    for (const auto& [num, cpf] : itens)
        c.call(QStringLiteral("PROC_INSERE_ORC_3C"),
               {{"CODIGO", 1}, {"CODBARRAS", "7898954000015"}, {"QUANTIDADE", 1}, {"NUM_ORCA", num},
                {"CPF_CNPJ", cpf}, {"NOME", "CLIENTE DO BALCAO"}});
    // The view is read per item number, and each saved item here has one line.
    const QString itensDe = QStringLiteral("SELECT * FROM V_CUPOM_ORCAMENTO5A WHERE NUM_ORCA = :N");
    RecordSet rs = consulta(itensDe, {{"N", "B0004400"}});
    ASSERT_EQ(rs.recordCount(), 1);
    // The CPF comes from the client register, punctuated as registered there, although the item
    // was saved with bare digits.
    EXPECT_EQ(txt(rs.value(0, QStringLiteral("CPF_CNPJ_CLI"))), "452.817.390-50");
    EXPECT_EQ(txt(rs.value(0, QStringLiteral("ENDERECO"))), "RUA COELHO NETO");
    EXPECT_EQ(txt(rs.value(0, QStringLiteral("NOME"))), "CLIENTE DO BALCAO");  // as the DAV was saved

    // No client has these digits, yet the item row is still listed, with the register columns
    // null.
    rs = consulta(itensDe, {{"N", "B0004401"}});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_TRUE(rs.value(0, QStringLiteral("CPF_CNPJ_CLI")).isNull());
    EXPECT_EQ(txt(rs.value(0, QStringLiteral("NOME"))), "CLIENTE DO BALCAO");

    // Each demo item appears once, even for a client registered under one number twice.
    c.execute(QStringLiteral("INSERT INTO CLIENTES (CPF_CNPJ_CLI, NOME) "
                             "VALUES ('31874592691', 'JOSE CARLOS (COPIA)')"));
    // Two is the demo order's item count, so a join that matched both client rows would give four.
    EXPECT_EQ(consulta(itensDe, {{"N", "B0000002"}}).recordCount(), 2);
}

// ---- look-ups --------------------------------------------------------------------------------

struct Busca {
    // A query with one :param placeholder.
    const char* sql;
    // The text bound to :param, passed as given, including spaces or an empty string.
    const char* param;
    const char* coluna;  // nullptr: no row
    // Expected trimmed text of coluna in the single row.
    const char* valor;
};

// The stock lookup accepts a barcode or an internal code; " 1 " shows surrounding spaces are
// ignored. A manufacturer's code or an empty string finds nothing. The client lookup matches a CPF
// typed with or without punctuation. The credit-release lookup finds a code's quote and nothing
// for an unknown code.
TEST_F(DavSql, LookUpsFindByCodeOrDigits) {
    const Busca casos[] = {
        {"select  * from PROC_ESTOQUE_PRECO_PRAZO(:param)", "7898954000015", "PRECO_PRAZO", "74.5900"},
        {"select  * from PROC_ESTOQUE_PRECO_PRAZO(:param)", " 1 ", "CODBARRAS", "7898954000015"},
        {"select  * from PROC_ESTOQUE_PRECO_PRAZO(:param)", "PF-1120", nullptr, nullptr},
        {"select  * from PROC_ESTOQUE_PRECO_PRAZO(:param)", "", nullptr, nullptr},
        {"SELECT * FROM PESQUISA_CLIENTES4_1(:param)", "452.817.390-50", "CR_LIMITE", "600.0000"},
        {"SELECT * FROM PESQUISA_CLIENTES4_1(:param)", "45281739050", "NOME", "ANA PAULA FERREIRA LIMA"},
        {"SELECT * FROM PESQUISA_CLIENTES4_1(:param)", "52958632202", "CR_LIMITE", "300.0000"},
        {"SELECT * FROM PESQUISA_CLIENTES4_1(:param)", "34056712000144", "CB_BLOQUEADO", "3"},
        {"SELECT * FROM PESQUISA_CLIENTES4_1(:param)", "11111111111", nullptr, nullptr},
        {"SELECT * FROM PESQUISA_CLIENTES4_1(:param)", "", nullptr, nullptr},
        {"select * from PROC_PESQ_LIB_CREDITO(:param)", "CRED468", "N_ORCAMENTO", "B0000001"},
        {"select * from PROC_PESQ_LIB_CREDITO(:param)", "CRED999", nullptr, nullptr},
    };
    // Cases with a null column expect an empty result. The others expect exactly one row.
    for (const Busca& caso : casos) {
        SCOPED_TRACE(std::string(caso.sql) + " / " + caso.param);
        // The parameter is bound by the lowercase name used in the SQL text.
        const RecordSet rs = consulta(QString::fromLatin1(caso.sql), {{"param", caso.param}});
        if (!caso.coluna) {
            EXPECT_EQ(rs.recordCount(), 0);
            continue;
        }
        ASSERT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(txt(rs.value(0, QString::fromLatin1(caso.coluna))), caso.valor);
    }
}

// ---- discount releases -----------------------------------------------------------------------

TEST_F(DavSql, ReleaseCodeIsConsumedOnce) {
    // Finds a discount release that is still open, by its code.
    const auto busca = [&](const char* cod) {
        return consulta(QStringLiteral("select * from PROC_PESQ_LIB_VENDA1(:PARAM)"), {{"PARAM", cod}});
    };
    // Takes the connection as an argument, so the same consumption can be run from a second
    // connection in the lock check below.
    const auto baixa = [&](Connection& con, const char* cod) {
        con.call(QStringLiteral("BAIXA_LIB_VENDA"),
                 {{"COD_LIB", cod}, {"USUARIO_BAIXA", "VENDEDOR"}, {"STATUS_LIB", "S"}});
    };

    // DESC10 is an open demo release for one product, a 10 percent discount.
    RecordSet rs = busca("DESC10");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(txt(rs.value(0, QStringLiteral("COD_BARRAS"))), "7898954000015");
    EXPECT_EQ(txt(rs.value(0, QStringLiteral("I_PER_DESC"))), "10.0000");
    EXPECT_EQ(txt(rs.value(0, QStringLiteral("I_TIPO_DESC"))), "%");

    // Consuming the code marks it used by VENDEDOR.
    baixa(c, "DESC10");
    // A consumed code drops out of the open-release search.
    EXPECT_EQ(busca("DESC10").recordCount(), 0);
    // DIAS subtracts CURRENT_DATE from the use date, so "0" means the use was stamped today;
    // HORA_USO shows the time was stamped too.
    const Row usada = c.queryRow(QStringLiteral("SELECT STATUS_LIB, USUARIO_BAIXA, DATA_USO - CURRENT_DATE AS DIAS, "
                                                "HORA_USO FROM LIB_VENDA WHERE COD_LIB = 'DESC10'"));
    EXPECT_EQ(txt(usada.value(QStringLiteral("STATUS_LIB"))), "S");
    EXPECT_EQ(txt(usada.value(QStringLiteral("USUARIO_BAIXA"))), "VENDEDOR");
    EXPECT_EQ(txt(usada.value(QStringLiteral("DIAS"))), "0");
    EXPECT_FALSE(usada.value(QStringLiteral("HORA_USO")).isNull());

    // Used already, used before, never given: each raises, and the caller rolls back.
    for (const char* cod : {"DESC10", "DESC07", "NAOEXISTE"}) {
        // The three codes are: one just consumed, one consumed in the demo data, and one that does
        // not exist.
        SCOPED_TRACE(cod);
        EXPECT_EQ(busca(cod).recordCount(), 0);
        // Consuming any of them raises, so a caller's transaction rolls back rather than applying
        // a discount twice.
        EXPECT_THROW(baixa(c, cod), DbError);
    }

    // Two counters on the same release: while the first has not committed, the second cannot use it;
    // once the first commits, the release is gone for the second too.
    db::ConnectOptions impaciente = store.embeddedOptions();
    // A one-second lock wait makes the second counter fail quickly on the row the first one holds,
    // instead of waiting for it.
    impaciente.lockTimeoutSeconds = 1;
    Connection outro(impaciente);
    outro.open();
    {
        // The transaction keeps the first consumption uncommitted while the second connection
        // tries the same code.
        db::Transaction t(c);
        baixa(c, "DESC05");
        // The second connection hits the uncommitted row lock and gives up after the timeout with
        // DbError.
        EXPECT_THROW(baixa(outro, "DESC05"), DbError);
        // After commit the transaction object goes out of scope and the lock is released.
        t.commit();
    }
    // Now the code is visibly consumed, so the second counter fails on the used code rather than
    // on a lock.
    EXPECT_THROW(baixa(outro, "DESC05"), DbError);
    // Exactly one consumption is recorded, from the committed first counter.
    EXPECT_EQ(txt(c.queryRow(QStringLiteral("SELECT COUNT(*) AS N FROM LIB_VENDA WHERE COD_LIB = 'DESC05' "
                                            "AND USUARIO_BAIXA IS NOT NULL")).value(QStringLiteral("N"))), "1");
}

// ---- what a client owes ----------------------------------------------------------------------

TEST_F(DavSql, CreditSumsCountOpenInstalmentsByDigits) {
    // A client of the test's own: an instalment partly credited, one written off, a requisition,
    // an open cheque and one written off.
    const QString cpf = QStringLiteral("123.456.789-09");
    // A zero credit or an invalid date is passed as null, so those columns stay empty, as for a
    // new instalment.
    const auto parcelaDp = [&](int valor, int haver, const QDate& baixa) {
        c.call(QStringLiteral("INSERE_PARCELA_DP1"),
               {{"DP_COD_DUPLICATA", 9001}, {"DP_VALOR_PARCELA", valor}, {"DP_CPF_CNPJ_DP", cpf},
                {"DP_DATA_VENCIMENTO", hoje}, {"DP_HAVER", haver ? db::Value(haver) : db::Value()},
                {"DP_DATA_BAIXA", baixa.isValid() ? db::Value(baixa) : db::Value()}});
    };
    // Worked totals: 100 less 30 credited leaves 70 open. The 50 written off below does not count,
    // and the 20 requisition adds to give 90.00. For cheques, 75 is open and the 500 written off
    // does not count, giving 75.00.
    parcelaDp(100, 30, {});
    parcelaDp(50, 0, hoje);
    // The requisition and one cheque use bare digits while the duplicates use punctuation, so each
    // sum must match the client by digits.
    c.call(QStringLiteral("INSERE_PARCELA_RQ"),
           {{"COD_REQUIZICAO", 9002}, {"VALOR_PARCELA", 20}, {"CPF_CNPJ_RQ", "12345678909"},
            {"DATA_VENCIMENTO", hoje}});
    c.call(QStringLiteral("INSERE_GERACHEQUE"),
           {{"VALOR_CHEQUE", 75}, {"CPF_CNPJ", "12345678909"}, {"DATA_DEPOSITO", hoje}});
    c.call(QStringLiteral("INSERE_GERACHEQUE"), {{"VALOR_CHEQUE", 500}, {"CPF_CNPJ", cpf}, {"DATA_DEPOSITO", hoje}});
    // The 500 cheque is written off by setting its write-off date directly, since the insert call
    // leaves it empty.
    c.execute(QStringLiteral("UPDATE GERACHEQUE SET DATA_BAIXA = CURRENT_DATE WHERE VALOR_CHEQUE = 500"));

    // The same expected sums are checked under bare and punctuated forms of the test client. They
    // are also checked for demo clients, for an unknown client and for an empty string.
    const struct {
        const char* cpf;
        const char* parcelas;
        const char* cheques;
    } casos[] = {
        {"12345678909", "90.0000", "75.0000"},
        {"123.456.789-09", "90.0000", "75.0000"},
        {"52958632202", "370.0000", "0.0000"},     // demo: more than her limit of 300.00
        {"452.817.390-50", "100.0000", "0.0000"},  // demo: stored with bare digits, one instalment paid
        {"31874592691", "0.0000", "400.0000"},     // demo: three cheques, one written off
        {"99999999999", "0.0000", "0.0000"},
        {"", "0.0000", "0.0000"},
    };
    // Each procedure returns one row even when nothing matches, and then reports the sum as
    // 0.0000.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.cpf);
        // Sum of open duplicate and requisition instalments for the client.
        const RecordSet p =
            consulta(QStringLiteral("SELECT * FROM PROC_LIMITE_CREDITO(:PARAM)"), {{"PARAM", caso.cpf}});
        ASSERT_EQ(p.recordCount(), 1);
        EXPECT_EQ(txt(p.value(0, QStringLiteral("EX_VALOR_PARCELA"))), caso.parcelas);
        // Sum of open cheques for the client.
        const RecordSet ch =
            consulta(QStringLiteral("SELECT * FROM PROC_LIMITE_CREDITO_CH(:PARAM)"), {{"PARAM", caso.cpf}});
        ASSERT_EQ(ch.recordCount(), 1);
        EXPECT_EQ(txt(ch.value(0, QStringLiteral("VALOR_CHEQUE"))), caso.cheques);
    }
}

// The query takes a client, a type and a cut-off date. Type "02" selects duplicates, "01"
// requisitions, and "03" matches none of this data.
TEST_F(DavSql, OverdueQueryFindsOpenInstalmentsDueBeforeTheDate) {
    // Due exactly ten days ago: not before today - 10, but before today - 9.
    c.call(QStringLiteral("INSERE_PARCELA_RQ"),
           {{"QUANT_PARCELA", "1 /1"}, {"COD_REQUIZICAO", 9003}, {"VALOR_PARCELA", 40}, {"CPF_CNPJ_RQ", "12345678909"},
            {"DATA_VENCIMENTO", hoje.addDays(-10)}, {"P_CUPOM", "P0009003"}});
    // Each case is run with DATAI = hoje - diasAtras. A negative value puts the cut-off in the
    // future, which brings in instalments not yet due.
    const struct {
        const char* cpf;
        const char* tipo;
        int diasAtras;  // DATAI = today - diasAtras
        int linhas;
    } casos[] = {
        {"92196085294", "02", 10, 1},     // demo: duplicata overdue by 20 days
        {"92196085294", "01", 10, 0},     // ... but no requisitions
        {"68893600013", "01", 10, 0},     // demo: requisition overdue by 5 days, within the tolerance
        {"68893600013", "01", 0, 1},
        {"452.817.390-50", "02", -30, 1}, // demo: the paid instalment never counts, the open one does
        {"12345678909", "01", 10, 0},
        {"123.456.789-09", "01", 9, 1},
        {"92196085294", "03", 10, 0},
        {"", "02", 10, 0},
    };
    // Only the number of rows is checked per case; one row's values are checked after the loop.
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.cpf) + " " + caso.tipo + " " + std::to_string(caso.diasAtras));
        // The searches for the test's own client use the punctuated CPF and still find the
        // instalment stored with bare digits.
        const RecordSet rs =
            consulta(QStringLiteral("SELECT * FROM PESQ_MOVI_CLI_VENCIDO2(:PCNPJ,:PARAM,:DATAI)"),
                     {{"PCNPJ", caso.cpf}, {"PARAM", caso.tipo}, {"DATAI", hoje.addDays(-caso.diasAtras)}});
        EXPECT_EQ(rs.recordCount(), caso.linhas);
    }

    // DIAS_VENCIDO is 20 while DATAI is ten days back, so the overdue days are counted from the
    // due date to today, not to DATAI.
    const RecordSet rs = consulta(QStringLiteral("SELECT * FROM PESQ_MOVI_CLI_VENCIDO2(:PCNPJ,:PARAM,:DATAI)"),
                                  {{"PCNPJ", "92196085294"}, {"PARAM", "02"}, {"DATAI", hoje.addDays(-10)}});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(txt(rs.value(0, QStringLiteral("VALOR_PARCELA"))), "150.0000");
    EXPECT_EQ(txt(rs.value(0, QStringLiteral("DIAS_VENCIDO"))), "20");
    EXPECT_EQ(txt(rs.value(0, QStringLiteral("QUANT_PARCELA"))), "1 /2");
}

// ---- the manager's release of a blocked sale -------------------------------------------------

TEST_F(DavSql, ManagerApprovesWithHisOwnPasswordAndRight) {
    // The request id under test. It is recorded first, then refused, approved, recorded again and
    // closed.
    const QString id = QStringLiteral("S0000500");
    // Records the open request that all the approval attempts below refer to.
    pedeLiberacao(QStringLiteral("VENDEDOR"), id);

    // The refusals give two messages. A wrong code, an empty code or an unknown user share the
    // mismatch message. Users whose attempt reaches the rights check get the not-authorised one.
    const struct {
        const char* usuario;
        QString codigo;
        const char* mensagem;
    } recusas[] = {
        {"GERENTE", codigoSenha("1234"), "Usuário e Senha nao conferem!."},
        {"GERENTE", QString(), "Usuário e Senha nao conferem!."},
        {"NINGUEM", codigoSenha("9876"), "Usuário e Senha nao conferem!."},
        {"VENDEDOR", codigoSenha("1234"), "Usuário não autorizado para liberar senha!!"},
        {"CAIXA", codigoSenha("5555"), "Usuário não autorizado para liberar senha!!"},
    };
    // Every refused attempt returns APROVADO "N".
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.usuario);
        const Row out = aprova(id, QString::fromLatin1(r.usuario), r.codigo);
        EXPECT_EQ(txt(out.value(QStringLiteral("APROVADO"))), "N");
        EXPECT_EQ(txt(out.value(QStringLiteral("MENSAGEM"))), r.mensagem);
    }
    // After the refusals the request is still open and still not approved.
    RecordSet rs = pedidoDeLiberacao(QStringLiteral("VENDEDOR"), QStringLiteral("N"), id);
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(txt(rs.value(0, QStringLiteral("APROVADO"))), "N");

    // A blocked manager is turned away like an unknown one.
    c.execute(QStringLiteral("UPDATE USUARIOS SET BLOQUEADO = 'S' WHERE USUARIO = 'GERENTE'"));
    // Blocked with the right password, the manager gets the same message as a wrong user or code.
    EXPECT_EQ(txt(aprova(id, QStringLiteral("GERENTE"), codigoSenha("9876")).value(QStringLiteral("MENSAGEM"))),
              "Usuário e Senha nao conferem!.");
    // Unblocking restores the manager for the approval that follows.
    c.execute(QStringLiteral("UPDATE USUARIOS SET BLOQUEADO = 'N' WHERE USUARIO = 'GERENTE'"));

    // The user name is given in lower case with spaces. It is accepted, so the procedure trims it
    // and ignores case.
    Row out = aprova(id, QStringLiteral(" gerente "), codigoSenha("9876"));
    EXPECT_EQ(txt(out.value(QStringLiteral("APROVADO"))), "S");
    EXPECT_EQ(txt(out.value(QStringLiteral("MENSAGEM"))), "Liberação aprovada.");

    // The approved request is still found with status "N": approval sets APROVADO but does not
    // close the request.
    rs = pedidoDeLiberacao(QStringLiteral("VENDEDOR"), QStringLiteral("N"), id);
    ASSERT_EQ(rs.recordCount(), 1);
    // Exact column list and order that the counter reads from this search.
    EXPECT_EQ(nomes(rs), QStringList({"ID_SENHA", "VENDEDOR", "VALOR", "CPF_CNPJ", "NOME", "STATUS", "APROVADO",
                                      "USER_GERENTE", "MSG_MOTIVO"}));
    EXPECT_EQ(txt(rs.value(0, QStringLiteral("APROVADO"))), "S");
    // The approver is stored as the registered user name, in upper case and trimmed, not as typed.
    EXPECT_EQ(txt(rs.value(0, QStringLiteral("USER_GERENTE"))), "GERENTE");
    // The stored value is Decimal(4684800, 4), shown with four places.
    EXPECT_EQ(txt(rs.value(0, QStringLiteral("VALOR"))), "468.4800");
    EXPECT_EQ(txt(rs.value(0, QStringLiteral("CPF_CNPJ"))), "52958632202");
    // Filtering by another salesperson hides the request.
    EXPECT_EQ(pedidoDeLiberacao(QStringLiteral("CAIXA"), QStringLiteral("N"), id).recordCount(), 0);

    // Showing the dialog again records the request afresh: the approval no longer stands.
    pedeLiberacao(QStringLiteral("VENDEDOR"), id);
    // After the request is recorded again it is back to unapproved, and the approver is cleared.
    rs = pedidoDeLiberacao(QStringLiteral("VENDEDOR"), QStringLiteral("N"), id);
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(txt(rs.value(0, QStringLiteral("APROVADO"))), "N");
    EXPECT_TRUE(rs.value(0, QStringLiteral("USER_GERENTE")).isNull());

    // Closed by the counter: nothing left to approve, nor to find as open.
    c.call(QStringLiteral("ALTERA_SENHA_GERENTEU"), {{"VENDEDOR", "VENDEDOR"}, {"STATUS", "S"}, {"ID_SENHA", id}});
    EXPECT_EQ(pedidoDeLiberacao(QStringLiteral("VENDEDOR"), QStringLiteral("N"), id).recordCount(), 0);
    // A closed request and an id never issued give the same reply.
    for (const QString& qual : {id, QStringLiteral("S9999999")}) {
        out = aprova(qual, QStringLiteral("GERENTE"), codigoSenha("9876"));
        EXPECT_EQ(txt(out.value(QStringLiteral("APROVADO"))), "N");
        EXPECT_EQ(txt(out.value(QStringLiteral("MENSAGEM"))), "Solicitação não encontrada ou encerrada.");
    }
}

// An empty id closes every open request of the given salesperson and leaves other salespeople's
// requests alone.
TEST_F(DavSql, ClosingWithoutAnIdClosesOnlyThatSalespersonsOpenRequests) {
    pedeLiberacao(QStringLiteral("VENDEDOR"), QStringLiteral("S0000501"));
    pedeLiberacao(QStringLiteral("CAIXA"), QStringLiteral("S0000502"));
    // Only VENDEDOR's requests are closed; the request by CAIXA stays open.
    c.call(QStringLiteral("ALTERA_SENHA_GERENTEU"), {{"VENDEDOR", "VENDEDOR"}, {"STATUS", "S"}, {"ID_SENHA", ""}});
    // Reads every request row in id order, so the expected string below covers the demo rows as
    // well as the two written here.
    const RecordSet rs = consulta(QStringLiteral("SELECT ID_SENHA, STATUS FROM GERENTE_SH ORDER BY ID_SENHA"));
    QStringList estado;
    // Builds one "ID=STATUS" token per row from the trimmed column values.
    for (int i = 0; i < rs.recordCount(); ++i)
        estado << rs.value(i, QStringLiteral("ID_SENHA")).toString().trimmed() + QLatin1Char('=') +
                      rs.value(i, QStringLiteral("STATUS")).toString().trimmed();
    // S0000502 belongs to CAIXA and is the only one still "N".
    EXPECT_EQ(estado.join(QLatin1Char(' ')).toStdString(), "S0000001=S S0000002=S S0000501=S S0000502=N");
}

// Badge numbers are compared without leading zeros. The lookup also checks whether the user is
// blocked, and a badge may belong to one user only.
TEST_F(DavSql, BadgeFindsTheUserWithoutLeadingZeros) {
    // The badge is written with spaces and leading zeros.
    c.execute(QStringLiteral("UPDATE USUARIOS SET CRACHA = ' 000345 ' WHERE USUARIO = 'CAIXA'"));
    // It reads back as "345", so the stored form is normalised when written.
    EXPECT_EQ(txt(c.queryRow(QStringLiteral("SELECT CRACHA FROM USUARIOS WHERE USUARIO = 'CAIXA'"))
                      .value(QStringLiteral("CRACHA"))),
              "345");
    // The cases are: badges with and without leading zeros, a badge nobody holds, an all-zero
    // badge and an empty string.
    const struct {
        const char* cracha;
        const char* usuario;  // nullptr: no row
        const char* a150;
    } casos[] = {
        {"1001", "GERENTE", "S"}, {"00001001", "GERENTE", "S"}, {"2002", "VENDEDOR", "N"}, {"345", "CAIXA", "N"},
        {"0345", "CAIXA", "N"},   {"9999", nullptr, nullptr},   {"000", nullptr, nullptr}, {"", nullptr, nullptr},
    };
    // Cases with a null usuario expect no row. The others expect one row with the user and its
    // A150 value.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.cracha);
        const RecordSet rs = consulta(QStringLiteral("select * from PROC_ACESSO4_C(:PARAM)"), {{"PARAM", caso.cracha}});
        if (!caso.usuario) {
            EXPECT_EQ(rs.recordCount(), 0);
            continue;
        }
        ASSERT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(txt(rs.value(0, QStringLiteral("USUARIO"))), caso.usuario);
        EXPECT_EQ(txt(rs.value(0, QStringLiteral("A150"))), caso.a150);
    }
    // A blocked user is not found by badge, even with a valid badge.
    c.execute(QStringLiteral("UPDATE USUARIOS SET BLOQUEADO = 'S' WHERE USUARIO = 'GERENTE'"));
    EXPECT_EQ(consulta(QStringLiteral("select * from PROC_ACESSO4_C(:PARAM)"), {{"PARAM", "1001"}}).recordCount(), 0);
    // One badge, one user.
    EXPECT_THROW(c.execute(QStringLiteral("UPDATE USUARIOS SET CRACHA = '01001' WHERE USUARIO = 'CAIXA'")), DbError);
}

// ---- numbering -------------------------------------------------------------------------------

TEST_F(DavSql, NumberingGivesDistinctNumbersToInterleavedCounters) {
    // A second counter on the same store copy, with the default lock wait.
    Connection outro(store.embeddedOptions());
    outro.open();
    // Each numbering procedure is checked in turn, with its own set of numbers seen.
    for (const char* procedimento : {"INSERECODCUPOM_3", "INSERECODCUPOM_2", "INSERECOD_ID_SENHA", "INSERECODCUPOM"}) {
        SCOPED_TRACE(procedimento);
        // Collects every number handed out in the interleaved round, from both connections.
        QSet<qint64> vistos;
        {
            // Both transactions stay open at once, so each counter draws numbers while the other's
            // are uncommitted.
            db::Transaction t1(c);
            db::Transaction t2(outro);
            // Five rounds alternate between the two connections, ten numbers per procedure in all,
            // and each must be new.
            for (int i = 0; i < 5; ++i) {
                for (Connection* con : {&c, &outro}) {
                    // Each procedure returns the number it hands out in its ATUAL output.
                    const qint64 n =
                        con->call(QString::fromLatin1(procedimento)).value(QStringLiteral("ATUAL")).toInt64();
                    // Numbers at or below 100 are already used by the demo store.
                    EXPECT_GT(n, 100) << "a number the demo store already uses";
                    EXPECT_FALSE(vistos.contains(n)) << n;
                    vistos.insert(n);
                }
            }
            // Only the first counter commits; t2 is destroyed next, at the end of the block.
            t1.commit();
            // t2 rolls back: its numbers are not handed out again.
        }
        // A number drawn after the round is higher than every number seen in it, the rolled-back
        // ones included.
        const qint64 depois = c.call(QString::fromLatin1(procedimento)).value(QStringLiteral("ATUAL")).toInt64();
        for (const qint64 n : vistos) EXPECT_GT(depois, n);
    }
}

}  // namespace
