// The database objects the counter reads, on a copy of the demo store: the product look-up, kits,
// reserved stock, the quick product search and the client look-ups.
#include "core/CpfCnpj.h"
#include "counter/ConsultasBalcao.h"
#include "db/Connection.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace orvia;
using orvia::db::Connection;
using orvia::db::RecordSet;
using orvia::db::Row;

// gtest finds PrintTo by argument-dependent lookup, so defining it in Qt's namespace makes failing
// QString comparisons print the quoted text instead of raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Demo-store barcodes shared by the tests; the comments beside them record the data the assertions
// rely on.
const QString kPastilha = QStringLiteral("7898954000015");  // CODIGO 1, reference PF-1120, 24 in stock
// kFluido has no reservation, which ReservedQuantityIsTheSumPerProduct relies on.
const QString kFluido = QStringLiteral("7898954000046");
const QString kBobina = QStringLiteral("7898954000114");    // 4 in stock, all 4 reserved
const QString kKitFreio = QStringLiteral("7898954009018");  // CODIGO 901: 1 pastilha + 3 fluidos
// kKitRevisao is product 903, which the look-up reports with KIT 4.
const QString kKitRevisao = QStringLiteral("7898954009032");

// Each test opens a connection on the store its own fixture creates, so rows a test inserts do not
// reach the other tests.
class BalcaoSql : public ::testing::Test {
protected:
    void SetUp() override { c.open(); }

    // Passes the typed text to the counter's look-up procedure untouched, so trimming and deciding
    // what kind of code it is are left to the procedure.
    RecordSet estoque(const QString& param) {
        return c.query(QStringLiteral("select  * from PROC_ESTOQUE_PDV6_A2B(:param)"),
                       {{QStringLiteral("param"), param}});
    }
    // modo picks the kind of search. As the tests below use it, "01" is code, "02" is manufacturer
    // reference, "03" is description, and "12" is description plus application, the latter given
    // in param3. param3 is empty when not given.
    RecordSet pesquisa(const QString& status, const QString& param, const QString& modo, const QString& param3 = {}) {
        return c.query(QStringLiteral("Select * From PESQ_RAPIDA_ESTOQUE_P1(:STATUSE,:PARAM,:PARAM2,:PARAM3)"),
                       {{QStringLiteral("STATUSE"), status},
                        {QStringLiteral("PARAM"), param},
                        {QStringLiteral("PARAM2"), modo},
                        {QStringLiteral("PARAM3"), param3}});
    }
    // The procedure name is spliced into the SQL text, since a name cannot be a bound parameter;
    // only the value travels as :PARAM.
    RecordSet cliente(const QString& procedure, const QString& param) {
        return c.query(QStringLiteral("SELECT * FROM %1(:PARAM)").arg(procedure), {{QStringLiteral("PARAM"), param}});
    }

    // Records this attachment has read from a table so far: one after another, or through an index.
    struct Leituras {
        qint64 naturais = 0;
        qint64 indexadas = 0;
    };
    // Returns this attachment's cumulative sequential and indexed read counts for one table from
    // the Firebird monitoring tables. A table not yet read has no row and gives zeros. Callers
    // take a reading before and after a query and compare the two.
    Leituras leituras(const QString& tabela) {
        // Each statement runs in a transaction of its own, so every call sees a fresh snapshot.
        const Row r = c.queryRow(
            QStringLiteral("SELECT R.MON$RECORD_SEQ_READS AS NATURAIS, R.MON$RECORD_IDX_READS AS INDEXADAS "
                           "FROM MON$ATTACHMENTS A "
                           "JOIN MON$TABLE_STATS T ON T.MON$STAT_ID = A.MON$STAT_ID "
                           "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
                           "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION AND T.MON$TABLE_NAME = :T"),
            {{QStringLiteral("T"), tabela}});
        if (r.isEmpty()) return {};
        return {r.value(QStringLiteral("NATURAIS")).toInt64(), r.value(QStringLiteral("INDEXADAS")).toInt64()};
    }

    // Column names in result order, used to pin the exact column list a procedure returns.
    static QStringList nomes(const RecordSet& rs) {
        QStringList n;
        for (const auto& f : rs.fields()) n << f.name;
        return n;
    }

    test::TempStore store;
    // Members initialise in declaration order, so the store exists before the connection takes its
    // embedded options.
    Connection c{store.embeddedOptions()};
};

// ---- product look-up ---------------------------------------------------------------------------------

struct Busca {
    const char* param;
    int codigo;  // 0: no row
    // Number of composition rows the look-up reports: 2 for kit 901, which becomes 3 once the kit
    // test adds another component.
    int kit;
};

// Every typed code must reach PRODUTOS only through indexes, with at most six indexed reads, and
// give at most one row.
TEST_F(BalcaoSql, LookUpTriesBarcodeThenCodeThenReferenceThroughIndexes) {
    // A short in-store barcode that reads as another product's internal number, and a reference that does:
    // the barcode comes before the number, the number before the reference.
    c.execute(QStringLiteral("INSERT INTO PRODUTOS (CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE) "
                             "VALUES (5001, '1500', 'ETIQUETA DA LOJA', 'ETQ-1')"));
    // Product 5002 has the reference "901", the same text as kit 901's internal number, to show
    // that the number wins.
    c.execute(QStringLiteral("INSERT INTO PRODUTOS (CODIGO, CODBARRAS, DESCRICAO, COD_FABLICANTE) "
                             "VALUES (5002, 'L5002', 'REFERENCIA NUMERICA', '901')"));
    // The rows fix the order: barcode first, so "1500" gives 5001 and not product 1500. Then comes
    // the internal number of up to nine digits, leading zeros allowed, then the reference in any
    // case. Blanks around the code are ignored, and ten digits match nothing.
    const Busca casos[] = {
        {"7898954000015", 1, 0},
        {"  7898954000015 ", 1, 0},
        {"1500", 5001, 0},        // barcode, not product 1500
        {"1501", 1501, 0},        // internal number
        {"000000901", 901, 2},    // nine digits, the kit
        {"901", 901, 2},          // not the reference "901" of product 5002
        {"1250", 1250, 0},        // inactive products are found too
        {"pf-1120", 1, 0},        // reference, in any case
        {"RET-11499", 2499, 0},   // a reference two products share: the lower code
        {"7898954009032", 903, 4},
        {"1234567890", 0, 0},     // ten digits: neither a number nor anything else
        {"999999999", 0, 0},
        {"NAO EXISTE", 0, 0},
        {"", 0, 0},
        {"   ", 0, 0},
    };
    for (const Busca& caso : casos) {
        SCOPED_TRACE(caso.param);
        // The two readings bracket only the look-up, so any PRODUTOS reads counted between them
        // are the procedure's.
        const Leituras antes = leituras(QStringLiteral("PRODUTOS"));
        const RecordSet rs = estoque(QString::fromUtf8(caso.param));
        const Leituras depois = leituras(QStringLiteral("PRODUTOS"));
        // Any rise in sequential reads means the procedure scanned the table for this code.
        EXPECT_EQ(depois.naturais, antes.naturais) << "PRODUTOS read without an index";
        // A look-up may try several indexes in turn; more than six indexed record reads per call
        // fails the test.
        EXPECT_LE(depois.indexadas - antes.indexadas, 6);
        if (caso.codigo == 0) {
            EXPECT_EQ(rs.recordCount(), 0);
            continue;
        }
        // A found code must give exactly one row, even for a reference that two products share.
        ASSERT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(rs.value(0, QStringLiteral("CODIGO")).toInt(), caso.codigo);
        EXPECT_EQ(rs.value(0, QStringLiteral("KIT")).toInt(), caso.kit);
    }
}

TEST_F(BalcaoSql, LookUpRowHasTheCounterColumnsAndKeepsNulls) {
    // Numeric columns come back as text with four decimals. RESERVADO is the quantity already
    // reserved for this product.
    RecordSet rs = estoque(QStringLiteral("7898954000121"));
    ASSERT_EQ(rs.recordCount(), 1);
    // The exact columns, in order, that the counter reads from the look-up row.
    EXPECT_EQ(nomes(rs), QStringList({"CODIGO", "CODBARRAS", "DESCRICAO", "PRECO", "PRECO_PRAZO", "PRECO_ATACADO",
                                      "CUSTO", "ESTOQUE", "UNIDADES", "COD_FABLICANTE", "LOCALIZACAO",
                                      "LOCALIZACAO2", "FAR_COD_MEDIC", "QUANT_ATACADO", "ARTIGO", "KIT",
                                      "RESERVADO"}));
    EXPECT_EQ(rs.value(0, QStringLiteral("CODBARRAS")).toString(), QStringLiteral("7898954000121"));
    EXPECT_EQ(rs.value(0, QStringLiteral("RESERVADO")).toString(), QStringLiteral("12.5000"));  // a workshop's order
    EXPECT_EQ(rs.value(0, QStringLiteral("PRECO")).toString(), QStringLiteral("41.6500"));
    EXPECT_EQ(rs.value(0, QStringLiteral("PRECO_PRAZO")).toString(), QStringLiteral("43.7300"));
    EXPECT_EQ(rs.value(0, QStringLiteral("PRECO_ATACADO")).toString(), QStringLiteral("37.4900"));
    EXPECT_EQ(rs.value(0, QStringLiteral("QUANT_ATACADO")).toString(), QStringLiteral("12.0000"));
    EXPECT_EQ(rs.value(0, QStringLiteral("UNIDADES")).toString(), QStringLiteral("LT"));
    EXPECT_EQ(rs.value(0, QStringLiteral("FAR_COD_MEDIC")).toString().left(5), QStringLiteral("IBAMA"));
    EXPECT_EQ(rs.value(0, QStringLiteral("LOCALIZACAO2")).toString(), QStringLiteral("DEPOSITO RUA 5 PRAT 1"));

    // NULL stock, price and wholesale quantity check that the procedure passes NULLs through
    // instead of turning them into zeros.
    c.execute(QStringLiteral("INSERT INTO PRODUTOS (CODIGO, CODBARRAS, DESCRICAO, ESTOQUE, PRECO, QUANT_ATACADO) "
                             "VALUES (5003, '2000000050038', 'SEM PRECO', NULL, NULL, NULL)"));
    rs = estoque(QStringLiteral("2000000050038"));
    ASSERT_EQ(rs.recordCount(), 1);
    for (const char* campo : {"ESTOQUE", "PRECO", "QUANT_ATACADO", "ARTIGO", "UNIDADES"})
        EXPECT_TRUE(rs.value(0, QString::fromLatin1(campo)).isNull()) << campo;
    // PRECO_PRAZO was left out of the INSERT, so it holds the column default rather than NULL.
    EXPECT_EQ(rs.value(0, QStringLiteral("PRECO_PRAZO")).toString(), QStringLiteral("0.0000"));  // column default
}

// ---- kits and reserved stock -----------------------------------------------------------------------

TEST_F(BalcaoSql, KitCompositionListsComponentsInOrderEvenWhenOneIsMissing) {
    // Adds a third component, ORDEM 3, whose barcode matches no product.
    c.execute(QStringLiteral("INSERT INTO COMPOSICAO (CP_CODIGO_PRO, CP_CODBARRAS, CP_QUANTI, ORDEM) "
                             "VALUES (:KIT, '7890000000000', 2, 3)"),
              {{QStringLiteral("KIT"), kKitFreio}});
    const RecordSet rs = c.query(
        QStringLiteral("SELECT CODBARRAS, PRECO, ESTOQUE, DESCRICAO, COD_FABLICANTE, CP_CODBARRAS, CP_CODIGO_PRO, "
                       "CP_QUANTI, CP_VALOR_SUB FROM COMPOSICAO_TOTAL WHERE CP_CODIGO_PRO = :COD ORDER BY ORDEM"),
        {{QStringLiteral("COD"), kKitFreio}});
    // The two registered components plus the one just inserted.
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.value(0, QStringLiteral("CP_CODBARRAS")).toString(), kPastilha);
    EXPECT_EQ(rs.value(0, QStringLiteral("CODBARRAS")).toString(), kPastilha);
    EXPECT_EQ(rs.value(0, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("PASTILHA FREIO DIANTEIRA"));
    EXPECT_EQ(rs.value(0, QStringLiteral("CP_QUANTI")).toString(), QStringLiteral("1.0000"));
    // CP_VALOR_SUB is quantity times the component's price: 1 x 71.04 here, and 3 x 26.98 = 80.94
    // for the fluid.
    EXPECT_EQ(rs.value(0, QStringLiteral("CP_VALOR_SUB")).toString(), QStringLiteral("71.0400"));
    EXPECT_EQ(rs.value(1, QStringLiteral("CP_CODBARRAS")).toString(), kFluido);
    EXPECT_EQ(rs.value(1, QStringLiteral("CP_QUANTI")).toString(), QStringLiteral("3.0000"));
    EXPECT_EQ(rs.value(1, QStringLiteral("CP_VALOR_SUB")).toString(), QStringLiteral("80.9400"));  // 3 x 26.98
    EXPECT_EQ(rs.value(1, QStringLiteral("CP_CODIGO_PRO")).toString(), kKitFreio);
    // A component no longer registered still shows, without product columns.
    EXPECT_EQ(rs.value(2, QStringLiteral("CP_CODBARRAS")).toString(), QStringLiteral("7890000000000"));
    // The unmatched component's product columns and subtotal come back NULL, so the view keeps
    // composition rows that have no product.
    EXPECT_TRUE(rs.value(2, QStringLiteral("CODBARRAS")).isNull());
    EXPECT_TRUE(rs.value(2, QStringLiteral("CP_VALOR_SUB")).isNull());

    // KIT counts composition rows: kit 901 had 2 in the look-up test and now reports 3, the
    // unmatched row included.
    EXPECT_EQ(estoque(kKitFreio).value(0, QStringLiteral("KIT")).toInt(), 3);
    EXPECT_EQ(estoque(kKitRevisao).value(0, QStringLiteral("KIT")).toInt(), 4);
}

TEST_F(BalcaoSql, ReservedQuantityIsTheSumPerProduct) {
    // V_PRODUTO_RESERVADO gives one row per barcode with the summed QUANTIDADE. A product with no
    // reservation has no row at all rather than a zero.
    const auto reservado = [&](const QString& cod) {
        return c.queryRow(QStringLiteral("select CODBARRAS,QUANTIDADE from V_PRODUTO_RESERVADO where CODBARRAS=:COD"),
                          {{QStringLiteral("COD"), cod}});
    };
    EXPECT_EQ(reservado(kPastilha).value(QStringLiteral("QUANTIDADE")).toString(), QStringLiteral("6.0000"));
    const Row bobina = reservado(kBobina);
    // The roll's whole stock is reserved, so the reserved text equals its ESTOQUE text.
    EXPECT_EQ(bobina.value(QStringLiteral("QUANTIDADE")).toString(),
              estoque(kBobina).value(0, QStringLiteral("ESTOQUE")).toString());  // nothing left to sell
    EXPECT_TRUE(reservado(kFluido).isEmpty());

    // A new reservation gets its number from the table itself and adds to the sum.
    c.execute(QStringLiteral("INSERT INTO PRODUTO_RESERVA (CODBARRAS, QUANTIDADE, PEDIDO) "
                             "VALUES (:C, 1.5, 'P0000099')"),
              {{QStringLiteral("C"), kPastilha}});
    // ID and DATA_HORA were left out of the INSERT, and both must come back filled.
    const Row nova = c.queryRow(QStringLiteral("SELECT ID, DATA_HORA FROM PRODUTO_RESERVA WHERE PEDIDO = 'P0000099'"));
    EXPECT_GT(nova.value(QStringLiteral("ID")).toInt(), 0);
    EXPECT_FALSE(nova.value(QStringLiteral("DATA_HORA")).isNull());
    // The new 1.5 adds to the existing 6, giving 6.0000 + 1.5 = 7.5000.
    EXPECT_EQ(reservado(kPastilha).value(QStringLiteral("QUANTIDADE")).toString(), QStringLiteral("7.5000"));
}

// The counter's query object: one product whatever code is typed, a kit's components, the reserved stock.
TEST_F(BalcaoSql, CounterQueriesGiveOneProductForEveryCodeAndAKitsComponents) {
    // ConsultasBalcao runs over the same connection. produto yields a result that tests false for
    // an unknown code.
    counter::ConsultasBalcao q(c);
    // The barcode, the internal number and the reference must all resolve to product 1.
    for (const QString& typed : {kPastilha, QStringLiteral("1"), QStringLiteral("PF-1120")}) {
        const auto p = q.produto(typed);
        ASSERT_TRUE(p) << typed.toStdString();
        EXPECT_EQ(p->codigo, 1);
        EXPECT_EQ(p->codBarras, kPastilha);
    }
    EXPECT_FALSE(q.produto(QStringLiteral("NAO-EXISTE-99")));
    const auto kit = q.produto(kKitFreio);
    ASSERT_TRUE(kit);
    // componentesKit above zero marks the product as a kit.
    EXPECT_GT(kit->componentesKit, 0);
    // Components come in registered order with exact Decimal quantities: 1 pastilha, then 3
    // fluidos. A product that is not a kit gives an empty list.
    const QList<counter::ComponenteKit> partes = q.componentesKit(kKitFreio);
    ASSERT_EQ(partes.size(), 2);
    EXPECT_EQ(partes[0].codBarras, kPastilha);
    EXPECT_EQ(partes[0].quantidade, Decimal(1, 0));
    EXPECT_EQ(partes[1].codBarras, kFluido);
    EXPECT_EQ(partes[1].quantidade, Decimal(3, 0));
    EXPECT_TRUE(q.componentesKit(kPastilha).isEmpty());
    // reservado returns the sum as a Decimal, and zero for a product without a reservation.
    EXPECT_EQ(q.reservado(kPastilha), Decimal(6, 0));
    EXPECT_TRUE(q.reservado(kFluido).isZero());
}

// ---- quick product search ----------------------------------------------------------------------------

TEST_F(BalcaoSql, QuickSearchByCodeFindsOneProductOfTheStatusAsked) {
    // Mode "01" searches by code. Blanks around the barcode are ignored, and kit 901 is found by
    // its barcode.
    RecordSet rs = pesquisa(QStringLiteral("ATIVO"), QStringLiteral(" 7898954009018 "), QStringLiteral("01"));
    ASSERT_EQ(rs.recordCount(), 1);
    // The quick search returns a wider column list than the look-up, including every price column.
    EXPECT_EQ(nomes(rs),
              QStringList({"CODIGO", "CODBARRAS", "DESCRICAO", "COD_FABLICANTE", "MARCA", "APLICACAO", "GRUPO",
                           "SUB_GRUP", "UNIDADES", "LOCALIZACAO", "LOCALIZACAO2", "ESTOQUE", "CUSTO", "MARGELUCRO",
                           "PRECO", "PRECOB", "PRECOC", "PRECOD", "PRECO_PRAZO", "PRECO_PROMOCAO", "PRECO_ATACADO",
                           "QUANT_ATACADO", "TIPO_DESCONTO", "VALOR_DESCONTO", "CNPJ", "CEST", "INF_ADICIONAL",
                           "INF_ADICIONAL2"}));
    EXPECT_EQ(rs.value(0, QStringLiteral("CODIGO")).toInt(), 901);

    struct Caso {
        const char* status;
        const char* param;
        int codigo;
    };
    // Unlike the look-up, mode "01" falls back to the internal number but never to a reference.
    // STATUSE limits rows to active or inactive products: 1250 is found only as INATIVO, and 1501
    // only as ATIVO.
    const Caso casos[] = {
        {"ATIVO", "1501", 1501},     // internal number when no barcode matches
        {"ATIVO", "1250", 0},        // inactive
        {"INATIVO", "1250", 1250},
        {"INATIVO", "1501", 0},
        {"ATIVO", "PF-1120", 0},     // a reference is no code here
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.param);
        rs = pesquisa(QString::fromLatin1(caso.status), QString::fromLatin1(caso.param), QStringLiteral("01"));
        ASSERT_EQ(rs.recordCount(), caso.codigo ? 1 : 0);
        if (caso.codigo) {
            EXPECT_EQ(rs.value(0, QStringLiteral("CODIGO")).toInt(), caso.codigo);
        }
    }
}

TEST_F(BalcaoSql, QuickSearchByTextUsesTheCallersWildcardsAndDescriptionOrder) {
    const auto descricoes = [](const RecordSet& rs) {
        QStringList d;
        for (int i = 0; i < rs.recordCount(); ++i) d << rs.value(i, QStringLiteral("DESCRICAO")).toString();
        return d;
    };
    // True when the descriptions never decrease under locale-aware comparison; equal neighbours
    // pass.
    const auto ordenadas = [](QStringList d) {
        for (int i = 1; i < d.size(); ++i)
            if (QString::localeAwareCompare(d[i - 1], d[i]) > 0) return false;
        return true;
    };
    // A prefix, and the same text anywhere in the description: the kit's description holds it in the middle.
    const RecordSet prefixo = pesquisa(QStringLiteral("ATIVO"), QStringLiteral("pastilha%"), QStringLiteral("03"));
    const RecordSet contem = pesquisa(QStringLiteral("ATIVO"), QStringLiteral("%PASTILHA%"), QStringLiteral("03"));
    // More than ten demo descriptions start with PASTILHA.
    ASSERT_GT(prefixo.recordCount(), 10);
    // The contains search finds exactly one row more: the kit whose description has PASTILHA in
    // the middle.
    EXPECT_EQ(contem.recordCount(), prefixo.recordCount() + 1);
    EXPECT_TRUE(descricoes(prefixo).first().startsWith(QStringLiteral("PASTILHA FREIO")));
    EXPECT_TRUE(ordenadas(descricoes(prefixo)));
    EXPECT_TRUE(ordenadas(descricoes(contem)));
    EXPECT_TRUE(descricoes(contem).contains(QStringLiteral("KIT FREIO DIANTEIRO PASTILHA + 3 FLUIDOS DOT4")));
    // Without a wildcard the whole description must match.
    EXPECT_EQ(pesquisa(QStringLiteral("ATIVO"), QStringLiteral("PASTILHA"), QStringLiteral("03")).recordCount(), 0);
    EXPECT_EQ(pesquisa(QStringLiteral("ATIVO"), QStringLiteral("PASTILHA FREIO DIANTEIRA"), QStringLiteral("03"))
                  .recordCount(),
              1);

    // Mode "12" applies param to the description and param3 to APLICACAO. Every row must have
    // SEDAN in its application, and there must be fewer rows than the prefix search gives.
    const RecordSet combinada =
        pesquisa(QStringLiteral("ATIVO"), QStringLiteral("PASTILHA%"), QStringLiteral("12"), QStringLiteral("%SEDAN%"));
    ASSERT_GT(combinada.recordCount(), 0);
    EXPECT_LT(combinada.recordCount(), prefixo.recordCount());
    for (int i = 0; i < combinada.recordCount(); ++i)
        EXPECT_TRUE(combinada.value(i, QStringLiteral("APLICACAO")).toString().contains(QStringLiteral("SEDAN")));

    // Mode "02" matches the manufacturer reference: "PF-%" finds the front and rear pads, in
    // description order.
    const RecordSet fabricante = pesquisa(QStringLiteral("ATIVO"), QStringLiteral("PF-%"), QStringLiteral("02"));
    ASSERT_EQ(fabricante.recordCount(), 2);
    EXPECT_EQ(descricoes(fabricante),
              QStringList({"PASTILHA FREIO DIANTEIRA", "PASTILHA FREIO TRASEIRA"}));
    // In the demo data, mode "06" with a bare "%" returns no rows.
    EXPECT_EQ(pesquisa(QStringLiteral("ATIVO"), QStringLiteral("%"), QStringLiteral("06")).recordCount(), 0);
}

// ---- clients -----------------------------------------------------------------------------------------

TEST_F(BalcaoSql, ClientByCodeTakesOnlyWholeNumbers) {
    // The consumer client's code is not fixed in the data, so it is first looked up by its
    // document "121".
    const int consumidor = cliente(QStringLiteral("PESQUISA_CLIENTES4_2"), QStringLiteral("121"))
                               .value(0, QStringLiteral("CODIGOCLI"))
                               .toInt();
    // Blanks around the code are accepted.
    RecordSet rs = cliente(QStringLiteral("PESQUISA_CLIENTES4_COD1"), QStringLiteral(" %1 ").arg(consumidor));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0, QStringLiteral("NOME")).toString(), QStringLiteral("CONSUMIDOR"));
    EXPECT_EQ(rs.value(0, QStringLiteral("CPF_CNPJ_CLI")).toString(), QStringLiteral("121"));
    // The client row must carry every column the counter reads, in any position.
    for (const char* nome : {"CODIGOCLI", "CPF_CNPJ_CLI", "NOME", "FANTASIA", "CB_BLOQUEADO", "CB_INATIVO",
                             "CB_LIMITE_CRED", "NOME_REF1", "CIDADE", "ESTADO", "TELEFONE"})
        EXPECT_GE(rs.fieldIndex(QString::fromLatin1(nome)), 0) << nome;

    // Anything other than a plain whole number, such as empty text, letters, a sign, a decimal
    // point, a superscript digit or eleven digits, must find no client rather than fail the query.
    for (const char* param : {"", "abc", "12a", "1.5", "-1", "99999999999", "²"}) {
        SCOPED_TRACE(param);
        EXPECT_EQ(cliente(QStringLiteral("PESQUISA_CLIENTES4_COD1"), QString::fromUtf8(param)).recordCount(), 0);
    }
}

TEST_F(BalcaoSql, ClientByCpfCnpjMatchesWithOrWithoutPunctuation) {
    struct Caso {
        const char* param;
        const char* nome;  // nullptr: no client
        const char* bloqueado;
        const char* nomeRef1;
    };
    // Stored and typed documents may each be punctuated or bare and still match. Only the whole
    // number matches, so a prefix misses and "..." counts as empty. CB_BLOQUEADO and NOME_REF1
    // must come back as stored.
    const Caso casos[] = {
        {"121", "CONSUMIDOR", "N", ""},
        {"26197306948", "DENISE APARECIDA MOURA", "2", ""},      // stored as 261.973.069-48
        {" 261.973.069-48 ", "DENISE APARECIDA MOURA", "2", ""},
        {"447.712.782-02", "CLAUDIO ROBERTO FARIAS", "1", ""},   // stored bare
        {"67539892269", "JAIR DONIZETE RIBEIRO", "S", ""},
        {"20107136481", "KLEBER AUGUSTO NOGUEIRA", "N", "SIM"},
        {"34.056.712/0001-44", "OFICINA MECANICA BOA VIAGEM LTDA", "3", "SIM"},
        {"00000000000", nullptr, "", ""},
        {"2619730694", nullptr, "", ""},                          // a prefix is not the number
        {"...", nullptr, "", ""},
        {"", nullptr, "", ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.param);
        const Leituras antes = leituras(QStringLiteral("CLIENTES"));
        const RecordSet rs = cliente(QStringLiteral("PESQUISA_CLIENTES4_2"), QString::fromUtf8(caso.param));
        // The document search must not scan CLIENTES; only sequential reads are checked here, with
        // no bound on indexed reads.
        EXPECT_EQ(leituras(QStringLiteral("CLIENTES")).naturais, antes.naturais) << "CLIENTES read without an index";
        if (!caso.nome) {
            EXPECT_EQ(rs.recordCount(), 0);
            continue;
        }
        ASSERT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(rs.value(0, QStringLiteral("NOME")).toString(), QString::fromUtf8(caso.nome));
        EXPECT_EQ(rs.value(0, QStringLiteral("CB_BLOQUEADO")).toString(), QString::fromUtf8(caso.bloqueado));
        EXPECT_EQ(rs.value(0, QStringLiteral("NOME_REF1")).toString(), QString::fromUtf8(caso.nomeRef1));
    }

    // A number registered twice: the punctuation typed decides nothing; with equal restrictions the older
    // record answers, whichever way the number is typed.
    c.execute(QStringLiteral("INSERT INTO CLIENTES (CPF_CNPJ_CLI, NOME, CB_BLOQUEADO) "
                             "VALUES ('26197306948', 'DENISE A. MOURA (DUPLICADO)', 'N')"));
    // Both spellings must return the original DENISE APARECIDA MOURA record, not the duplicate
    // just inserted.
    for (const QString& digitado : {QStringLiteral("26197306948"), QStringLiteral("261.973.069-48")}) {
        EXPECT_EQ(cliente(QStringLiteral("PESQUISA_CLIENTES4_2"), digitado).value(0, QStringLiteral("NOME")).toString(),
                  QStringLiteral("DENISE APARECIDA MOURA"))
            << digitado.toStdString();
    }
}

// ---- demo data ---------------------------------------------------------------------------------------

TEST_F(BalcaoSql, DemoBarcodesAreValidEan13AndBlockedClientsHaveValidDocuments) {
    // Demo products below code 5000, of which there must be more than 3000.
    const RecordSet produtos = c.query(QStringLiteral("SELECT CODBARRAS FROM PRODUTOS WHERE CODIGO < 5000"));
    ASSERT_GT(produtos.recordCount(), 3000);
    for (int i = 0; i < produtos.recordCount(); ++i) {
        const QString b = produtos.value(i, 0).toString();
        ASSERT_EQ(b.size(), 13) << b.toStdString();
        int soma = 0;
        // EAN-13 weights the first twelve digits 1, 3, 1, 3 and so on from the left, and the check
        // digit brings the sum up to a multiple of ten. For kPastilha 7898954000015 the weighted
        // sum is 95, so the check digit is (10 - 5) % 10 = 5, its final digit.
        for (int j = 0; j < 12; ++j) soma += b[j].digitValue() * (j % 2 ? 3 : 1);
        ASSERT_EQ(b[12].digitValue(), (10 - soma % 10) % 10) << b.toStdString();
    }
    // Blocked codes are '1' to '7' and 'S'. Every blocked client's document must pass
    // Valida_CPF_CNPJ, and each code must occur at least once in the demo data.
    const RecordSet bloqueados = c.query(QStringLiteral(
        "SELECT CB_BLOQUEADO, CPF_CNPJ_CLI FROM CLIENTES WHERE CB_BLOQUEADO IN ('1','2','3','4','5','6','7','S')"));
    QStringList codigos;
    for (int i = 0; i < bloqueados.recordCount(); ++i) {
        codigos << bloqueados.value(i, 0).toString();
        const QString documento = bloqueados.value(i, 1).toString();
        EXPECT_TRUE(Valida_CPF_CNPJ(documento)) << documento.toStdString();
    }
    for (const char* b : {"1", "2", "3", "4", "5", "6", "7", "S"})
        EXPECT_TRUE(codigos.contains(QString::fromLatin1(b))) << b;
}

}  // namespace
