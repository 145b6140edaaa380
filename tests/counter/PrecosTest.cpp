// Prices, quantity rules and the re-pricing of the work list, without the screen.
#include "core/Rounding.h"
#include "counter/ListaDav.h"
#include "counter/Precos.h"
#include "db/RecordSet.h"

#include <gtest/gtest.h>

using namespace orvia;
using namespace orvia::counter;

namespace {

// Dereferences the parsed result, so every string given to dec must be a valid decimal; the tests
// only pass well-formed literals.
Decimal dec(const char* s) { return *Decimal::parse(QString::fromLatin1(s)); }
// Comparing text rather than values makes the scale part of each expectation: 7 rounded to two
// places must read "7.00", not "7".
QString txt(const Decimal& d) { return d.toString(); }

// Term and wholesale prices default to zero, which the pricing cases below treat as having no
// price for that type.
Produto produto(const char* preco, const char* prazo = "0", const char* atacado = "0") {
    Produto p;
    p.preco = dec(preco);
    p.precoPrazo = dec(prazo);
    p.precoAtacado = dec(atacado);
    return p;
}

// One line as item entry leaves it.
void linha(db::RecordSet& rs, const char* codigo, const char* qtd, const char* preco, const char* preco1,
           const char* ajuste = "", const char* ibama = "", double estoque = 5) {
    // Fills the fields item entry writes: PRECO is the price charged, PRECO1 the base price the
    // tables start from, and I_ACR_DESC the adjustment mark ("D" in the cases here).
    rs.append();
    rs.setFieldValue(QStringLiteral("CodBarras"), QString::fromLatin1(codigo));
    rs.setFieldValue(QStringLiteral("QUANTIDADE"), dec(qtd));
    rs.setFieldValue(QStringLiteral("PRECO"), dec(preco));
    rs.setFieldValue(QStringLiteral("PRECO1"), dec(preco1));
    rs.setFieldValue(QStringLiteral("I_ACR_DESC"), QString::fromLatin1(ajuste));
    rs.setFieldValue(QStringLiteral("IBAMA"), QString::fromLatin1(ibama));
    rs.setFieldValue(QStringLiteral("ESTOQUE"), estoque);
    rs.setFieldValue(QStringLiteral("LINHA"), rs.recordCount() + 1);
    // ASSERT_TRUE in a void helper only returns from the helper, so a failed post marks the test
    // failed while the caller goes on.
    ASSERT_TRUE(rs.post());
}

// Reads the line total as a double so it can be compared with EXPECT_DOUBLE_EQ against Arredonda
// results.
double soma(const db::RecordSet& rs, int r) { return rs.value(r, campo::Soma).toDouble(); }

}  // namespace

TEST(ArredondaDecimal, FollowsTheStoreRuleOnExactDigits) {
    struct Caso {
        const char* valor;
        int casas;
        const char* esperado;
    } casos[] = {
        {"2.675", 2, "2.68"},   {"2.665", 2, "2.66"},    {"2.66501", 2, "2.67"}, {"1.005", 2, "1.00"},
        {"1.015", 2, "1.02"},   {"-2.675", 2, "-2.68"},  {"11.0110", 2, "11.01"}, {"2.3456", 3, "2.346"},
        {"7", 2, "7.00"},       {"0.004", 2, "0.00"},
    };
    for (const auto& c : casos) EXPECT_EQ(txt(ArredondaDecimal(dec(c.valor), c.casas)), QString::fromLatin1(c.esperado)) << c.valor;
    // Multiplica keeps every digit of the product: two places times three places gives 11.01000
    // with five places and no rounding.
    EXPECT_EQ(txt(*Multiplica(dec("10.00"), dec("1.101"))), QStringLiteral("11.01000"));
}

TEST(Quantidade, RulesOfZeroMinusOneAndFractions) {
    struct Caso {
        const char* texto;
        const char* unidade;
        QString mensagem;
    } casos[] = {
        {"1", "PC", {}},
        {"", "PC", {}},  // empty is one
        {"2,5", "KG", {}},
        {"2.5", "MT", {}},
        {"0,75", "LT", {}},
        {"2,5", "PC", kMsgMenorQueUm},
        {"2,5", "CX", kMsgMenorQueUm},
        {"0", "PC", kMsgQuantidadeZero},
        {"-1", "PC", kMsgQuantidadeZero},
        {"-3", "PC", kMsgQuantidadeZero},
        {"-0,5", "KG", {}},  // only 0 and -1 or less are refused
        {"3", "KG", {}},
    };
    for (const auto& c : casos) {
        const auto q = lerQuantidade(QString::fromLatin1(c.texto));
        ASSERT_TRUE(q) << c.texto;
        QString m = validaQuantidade(*q);
        // The fraction rule is only asked once the zero rule passes, so "0" with unit PC reports
        // the zero message, never the fraction one.
        if (m.isEmpty()) m = validaFracao(*q, QString::fromLatin1(c.unidade));
        EXPECT_EQ(m, c.mensagem) << c.texto << " " << c.unidade;
    }
    // Text that is not a number gives no quantity at all, rather than a message.
    EXPECT_FALSE(lerQuantidade(QStringLiteral("dois")));
    // Surrounding spaces are dropped and PCT is read as the PC unit.
    EXPECT_EQ(unidadeVenda(QStringLiteral("  KG   ")), QStringLiteral("KG"));
    EXPECT_EQ(unidadeVenda(QStringLiteral("PCT")), QStringLiteral("PC"));
}

TEST(PrecoUnitario, PriceTypeAndTables) {
    struct Caso {
        Produto p;
        QChar tipo;
        Tabela tabela;
        const char* esperado;
    } casos[] = {
        {produto("10.00"), kPrecoVista, Tabela::A, "10.00"},
        {produto("10.00"), kPrecoVista, Tabela::B, "11.01"},
        {produto("10.00"), kPrecoVista, Tabela::C, "12.01"},
        {produto("71.04"), kPrecoVista, Tabela::B, "78.22"},  // 78.21504
        {produto("10.00", "10.50", "9.00"), kPrecoPrazo, Tabela::A, "10.50"},
        {produto("10.00", "10.50", "9.00"), kPrecoAtacado, Tabela::A, "9.00"},
        // Tables B and C always start from the cash price.
        {produto("10.00", "10.50", "9.00"), kPrecoPrazo, Tabela::B, "11.01"},
        {produto("10.3350"), kPrecoVista, Tabela::A, "10.34"},
        // No price for the type: the item sells at 0, never at another item's price.
        {produto("0"), kPrecoVista, Tabela::A, "0.00"},
        {produto("10.00", "0"), kPrecoPrazo, Tabela::A, "0.00"},
        {produto("0"), kPrecoVista, Tabela::B, "0.00"},
    };
    // Traced: 71.04 under table B is 78.21504 before rounding and 78.22 after; 10.3350 under table
    // A is a tie at two places and goes to the even 10.34.
    for (const auto& c : casos)
        EXPECT_EQ(txt(precoUnitario(c.p, c.tipo, c.tabela)), QString::fromLatin1(c.esperado)) << c.esperado;
    // A default-constructed product still prices at 0.00 with two places.
    Produto nulo;
    EXPECT_EQ(txt(precoUnitario(nulo, kPrecoVista, Tabela::A)), QStringLiteral("0.00"));
}

TEST(TotaisLinha, RoundedToCentsWithTheQuantityKept) {
    // Traced: 2.345 x 3.33 = 7.80885 gives liquido 7.81 and 2.345 x 3.10 = 7.2695 gives bruto
    // 7.27, while the quantity keeps its three places.
    const TotaisLinha t = totaisLinha(dec("2.345"), dec("3.33"), dec("3.10"));
    EXPECT_EQ(txt(t.quantidade), QStringLiteral("2.345"));
    EXPECT_EQ(txt(t.liquido), QStringLiteral("7.81"));  // 7.80885
    EXPECT_EQ(txt(t.bruto), QStringLiteral("7.27"));    // 7.2695
}

TEST(AlteraPreco, TotalsUnderEveryTableWithoutTouchingQuantities) {
    db::RecordSet rs(camposLista());
    linha(rs, "1", "2.345", "10.00", "10.00");
    linha(rs, "2", "3", "5.55", "5.55", "", "IBAMA");
    for (Tabela t : {Tabela::A, Tabela::B, Tabela::C}) {
        // A target of Decimal() means no whole-list target, so Altera_Preco only recomputes each
        // line from the price the table set.
        aplicarTabela(rs, t);
        const Repreco r = Altera_Preco(rs, Decimal());
        EXPECT_EQ(rs.value(0, campo::QUANTIDADE).toDecimal(4), dec("2.345"));
        const double p0 = rs.value(0, campo::PRECO).toDouble();
        const double p1 = rs.value(1, campo::PRECO).toDouble();
        // The line total is quantity times price rounded once to cents; the quantity itself is
        // never rounded first.
        EXPECT_DOUBLE_EQ(soma(rs, 0), Arredonda(2.345 * p0, 2)) << letraTabela(t).toLatin1();
        EXPECT_DOUBLE_EQ(soma(rs, 1), Arredonda(3 * p1, 2));
        EXPECT_DOUBLE_EQ(r.total.toDouble(), Arredonda(soma(rs, 0) + soma(rs, 1), 2));
        // The list total is written to the Total field of the rows as well, checked here on the
        // second row.
        EXPECT_DOUBLE_EQ(rs.value(1, campo::Total).toDouble(), r.total.toDouble());
        EXPECT_DOUBLE_EQ(rs.value(0, campo::LIQUIDO).toDouble(), soma(rs, 0));
        // controlado is expected because the second line carries the IBAMA mark.
        EXPECT_TRUE(r.controlado);
    }
    // Under B: 10.00 -> 11.01 and 2.345 kg -> 25.82 (not 2.35 x 11.01 = 25.87).
    aplicarTabela(rs, Tabela::B);
    Altera_Preco(rs, Decimal());
    EXPECT_EQ(rs.value(0, campo::PRECO).toDecimal(4), dec("11.01"));
    EXPECT_DOUBLE_EQ(soma(rs, 0), 25.82);
    // SOMA_BRU uses the base price: 2.345 x 10.00 = 23.45, whatever the table.
    EXPECT_EQ(rs.value(0, campo::SOMA_BRU).toDecimal(4), dec("23.45"));
}

TEST(AplicarTabela, ClearsAdjustmentsAndKeepsItemsWithoutBasePrice) {
    db::RecordSet rs(camposLista());
    linha(rs, "1", "1", "9.00", "10.00", "D");
    linha(rs, "2", "1", "3.00", "0");  // a gift: no base price
    // The first line starts with a discount, a negative adjustment value and the "D" mark;
    // aplicarTabela must clear all three under every table.
    rs.setValue(0, campo::Desconto, 1.0);
    rs.setValue(0, campo::I_VAL_ACR_DESC, -10.0);
    struct Caso {
        Tabela t;
        const char* preco;
        const char* tipo;
        const char* acr;
    } casos[] = {{Tabela::B, "11.01", "$", "A"}, {Tabela::C, "12.01", "", "A"}, {Tabela::A, "10.00", "", ""}};
    for (const auto& c : casos) {
        aplicarTabela(rs, c.t);
        EXPECT_EQ(rs.value(0, campo::PRECO).toDecimal(4), dec(c.preco));
        EXPECT_EQ(rs.value(0, campo::I_TIPO_ACR_DESC).toString(), QString::fromLatin1(c.tipo));
        EXPECT_EQ(rs.value(0, campo::I_ACR_DESC).toString(), QString::fromLatin1(c.acr));
        EXPECT_EQ(rs.value(0, campo::Desconto).toDouble(), 0.0);
        EXPECT_EQ(rs.value(0, campo::I_VAL_ACR_DESC).toDouble(), 0.0);
        // A line with base price 0 keeps the price it was entered with under every table.
        EXPECT_EQ(rs.value(1, campo::PRECO).toDecimal(4), dec("3.00"));
    }
}

TEST(AlteraPreco, WholeDavTargetOnlyWhenSetAndNeverNegative) {
    // Target set and every line adjusted: the first line absorbs the difference.
    {
        db::RecordSet rs(camposLista());
        linha(rs, "1", "3", "3.33", "3.50", "D");
        linha(rs, "2", "1", "5.00", "5.50", "D");
        // Traced: 3 x 3.33 = 9.99 plus 5.00 is 14.99, so the first line takes the missing 0.01 and
        // becomes 10.00 while its quantity stays 3.
        const Repreco r = Altera_Preco(rs, dec("15.00"));  // 9.99 + 5.00 = 14.99
        EXPECT_TRUE(r.ajustado);
        EXPECT_DOUBLE_EQ(r.total.toDouble(), 15.00);
        EXPECT_DOUBLE_EQ(soma(rs, 0), 10.00);
        EXPECT_DOUBLE_EQ(rs.value(1, campo::Total).toDouble(), 15.00);
        EXPECT_EQ(rs.value(0, campo::QUANTIDADE).toDecimal(4), dec("3"));
        // Re-pricing again keeps the target.
        EXPECT_DOUBLE_EQ(Altera_Preco(rs, dec("15.00")).total.toDouble(), 15.00);
    }
    // Target 0 (none set), a target that would push the first line to zero or below, a line without adjustment.
    struct Caso {
        const char* alvo;
        const char* ajusteSegunda;
    } casos[] = {{"0", "D"}, {"4.00", "D"}, {"5.00", "D"}, {"20.00", ""}};
    for (const auto& c : casos) {
        db::RecordSet rs(camposLista());
        linha(rs, "1", "1", "2.00", "2.00", "D");
        linha(rs, "2", "1", "5.00", "5.50", c.ajusteSegunda);
        const Repreco r = Altera_Preco(rs, dec(c.alvo));
        EXPECT_FALSE(r.ajustado) << c.alvo;
        EXPECT_DOUBLE_EQ(r.total.toDouble(), 7.00);
        EXPECT_GT(rs.value(0, campo::PRECO).toDouble(), 0.0);
    }
}

TEST(AlteraPreco, KeepsTheUsersSortOrder) {
    db::RecordSet rs(camposLista());
    linha(rs, "A", "1", "30.00", "30.00");
    linha(rs, "B", "1", "10.00", "10.00");
    linha(rs, "C", "1", "20.00", "20.00");
    // With the index on Soma, writing totals can move rows while Altera_Preco walks them, which is
    // the case this test guards.
    ASSERT_TRUE(rs.setIndexFieldNames(QStringLiteral("Soma")));
    Altera_Preco(rs, Decimal());  // rows move while their totals are written
    ASSERT_TRUE(rs.setIndexFieldNames(QStringLiteral("Soma")));
    EXPECT_EQ(rs.indexFieldNames(), QStringLiteral("Soma"));
    QStringList ordem;
    for (int r = 0; r < rs.recordCount(); ++r) ordem << rs.value(r, campo::CodBarras).toString();
    // With quantity 1 each total equals its price, so the Soma order is B (10), C (20), A (30).
    EXPECT_EQ(ordem, (QStringList{"B", "C", "A"}));
    for (int r = 0; r < 3; ++r) EXPECT_DOUBLE_EQ(soma(rs, r), rs.value(r, campo::PRECO).toDouble());
}

TEST(AumentoManual, RaisesAboveTheBasePriceOnly) {
    db::RecordSet rs(camposLista());
    linha(rs, "1", "2", "10.00", "10.00");
    EXPECT_EQ(aumentoManual(rs, 0, QString()), kMsgEntreValor);
    EXPECT_EQ(aumentoManual(rs, 0, QStringLiteral("0")), kMsgEntreValor);
    // 9,99 is below the base price 10.00, so it is refused; the comma is accepted as decimal mark.
    EXPECT_EQ(aumentoManual(rs, 0, QStringLiteral("9,99")), kMsgValorMenor);
    EXPECT_EQ(aumentoManual(rs, 0, QStringLiteral("12.30")), QString());
    EXPECT_EQ(rs.value(0, campo::PRECO).toDecimal(4), dec("12.30"));
    // The adjustment value is the new price minus the base price: 12.30 - 10.00 = 2.30.
    EXPECT_DOUBLE_EQ(rs.value(0, campo::I_VAL_ACR_DESC).toDouble(), 2.30);
    EXPECT_EQ(rs.value(0, campo::I_TIPO_ACR_DESC).toString(), QStringLiteral("$"));
    EXPECT_EQ(rs.value(0, campo::I_ACR_DESC).toString(), QStringLiteral("A"));
    // Re-pricing keeps the manual price: 2 x 12.30 = 24.60.
    EXPECT_DOUBLE_EQ(Altera_Preco(rs, Decimal()).total.toDouble(), 24.60);
}
