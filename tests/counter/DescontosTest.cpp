// Discounts and surcharges of the work list, without the screen: the 2 % payment discount and the calculator's
// computations, confirmations and release codes.
#include "counter/Descontos.h"
#include "counter/ListaDav.h"
#include "counter/Precos.h"
#include "db/RecordSet.h"

#include <gtest/gtest.h>

using namespace orvia;
using namespace orvia::counter;
using Lib = CalculoDesconto::Liberacao;

namespace {

Decimal dec(const char* s) { return *Decimal::parse(QString::fromLatin1(s)); }
QString s(const char* t) { return QString::fromUtf8(t); }

void linha(db::RecordSet& rs, const char* codigo, const char* qtd, const char* preco, const char* preco1,
           const char* ajuste = "", const char* tipo = "") {
    rs.append();
    rs.setFieldValue(QStringLiteral("CodBarras"), s(codigo));
    rs.setFieldValue(QStringLiteral("QUANTIDADE"), dec(qtd));
    rs.setFieldValue(QStringLiteral("PRECO"), dec(preco));
    rs.setFieldValue(QStringLiteral("PRECO1"), dec(preco1));
    rs.setFieldValue(QStringLiteral("I_ACR_DESC"), s(ajuste));
    rs.setFieldValue(QStringLiteral("I_TIPO_ACR_DESC"), s(tipo));
    rs.setFieldValue(QStringLiteral("Desconto"), 0.0);
    ASSERT_TRUE(rs.post());
}

QString preco(const db::RecordSet& rs, int r) { return rs.value(r, campo::PRECO).toDecimal(2).toString(); }
QString txt(const db::RecordSet& rs, int r, int c) { return rs.value(r, c).toString(); }

const CodigosLiberacao kCodigos{QStringLiteral("*"), QStringLiteral("#")};

// Releases the look-up knows: a 10 % for one product, a 5 % and a 15.00 for any DAV.
std::optional<RegistroLiberacao> pesquisa(const QString& codigo) {
    if (codigo == QLatin1String("L10")) return RegistroLiberacao{codigo, QStringLiteral("111"), "%", dec("0"), dec("10")};
    if (codigo == QLatin1String("L05")) return RegistroLiberacao{codigo, QString(), "%", dec("0"), dec("5")};
    if (codigo == QLatin1String("V15")) return RegistroLiberacao{codigo, QString(), "$", dec("15"), dec("0")};
    return std::nullopt;
}

// A calculator in a given mode: the release first (as F2 leaves it), then the keys' modes.
CalculoDesconto calculadora(bool umItem, const char* base, const char* ad, const char* perc, const char* codigo = "") {
    CalculoDesconto c = umItem ? CalculoDesconto::umItem(QStringLiteral("111"), dec(base), std::nullopt)
                               : CalculoDesconto::pedidoInteiro(dec(base));
    if (*codigo) c.liberar(s(codigo), false, kCodigos, pesquisa);
    c.E_A_D = s(ad);
    c.E_PERC = s(perc);
    return c;
}

}  // namespace

TEST(DescontoPagamento, TwoPercentOffEveryLineNotYetDiscounted) {
    db::RecordSet rs(camposLista());
    linha(rs, "A", "1", "100", "100");
    linha(rs, "B", "3", "100", "100");
    linha(rs, "C", "2", "90", "100", "D", "%");   // already discounted: kept
    linha(rs, "D", "1", "12.25", "12.25");        // 12.005 exactly half: the even cent stays
    linha(rs, "E", "2.5", "10.05", "10.05");      // 9.849 -> 9.85; 2.5 x 0.20

    EXPECT_TRUE(aceitaDescontoPagamento(rs));
    EXPECT_EQ(aplicarDescontoPagamento(rs), 4);
    struct Caso {
        const char* preco;
        double desconto;
    } esperado[] = {{"98.00", 2.00}, {"98.00", 6.00}, {"90.00", 0.0}, {"12.00", 0.25}, {"9.85", 0.50}};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(preco(rs, r), s(esperado[r].preco)) << r;
        EXPECT_DOUBLE_EQ(rs.value(r, campo::Desconto).toDouble(), esperado[r].desconto) << r;
    }
    EXPECT_EQ(txt(rs, 0, campo::I_ACR_DESC), QStringLiteral("D"));
    EXPECT_EQ(txt(rs, 0, campo::I_TIPO_ACR_DESC), QStringLiteral("%"));
    EXPECT_EQ(rs.value(0, campo::I_VAL_ACR_DESC).toDouble(), 2.0);
    EXPECT_EQ(txt(rs, 0, campo::COD_DESC), QStringLiteral("D"));
    // Every line discounted now: a second discount has nothing to take.
    EXPECT_FALSE(aceitaDescontoPagamento(rs));
    EXPECT_EQ(aplicarDescontoPagamento(rs), 0);
    EXPECT_EQ(preco(rs, 1), QStringLiteral("98.00"));
}

TEST(CalculoDesconto, WholeDavAndOpeningGuards) {
    db::RecordSet rs(camposLista());
    EXPECT_EQ(recusaPedidoInteiro(rs, QStringLiteral("0")), kMsgSemLista);
    linha(rs, "A", "1", "10", "10");
    EXPECT_EQ(recusaPedidoInteiro(rs, QStringLiteral("0")), QString());
    EXPECT_EQ(recusaPedidoInteiro(rs, QStringLiteral("1")), kMsgItemConfirmado);
    rs.setValue(0, campo::Status_APROVACAO, QStringLiteral("2"));
    EXPECT_EQ(recusaPedidoInteiro(rs, QStringLiteral("1")), kMsgOrcamentoAprovado);

    // The current line: a discount given blocks, a table-B surcharge ("A", "$") does not, a null amount becomes 0.
    linha(rs, "B", "1", "9.80", "10", "D", "%");
    rs.setValue(1, campo::Desconto, 2.0);
    linha(rs, "C", "1", "11.01", "10", "A", "$");
    rs.setValue(2, campo::Desconto, 1.01);
    linha(rs, "E", "1", "10", "10");
    rs.setValue(3, campo::Desconto, db::Value());
    EXPECT_TRUE(itemJaConfirmado(rs, 1));
    EXPECT_FALSE(itemJaConfirmado(rs, 2));
    EXPECT_FALSE(itemJaConfirmado(rs, 3));
    EXPECT_FALSE(rs.value(3, campo::Desconto).isNull());
}

TEST(CalculoDesconto, ComputingTheResult) {
    struct Caso {
        bool umItem;
        const char* base;
        const char* ad;
        const char* perc;
        const char* codigo;
        const char* valor;
        const char* resultado;  // result field afterwards
        QStringList mensagens;
    } casos[] = {
        {true, "100", "A", "$", "", "120", "120,00", {}},
        {true, "100", "A", "$", "", "90", "", {kMsgInvalido01}},
        {false, "150", "A", "$", "", "140", "150,00", {kMsgInvalido01, kMsgInvalido02}},
        {false, "150", "A", "$", "", "160,5", "160,50", {}},
        {true, "71.04", "A", "%", "", "10", "78,14", {}},          // 78.144
        {true, "71.04", "D", "%", "L10", "10,0000", "63,94", {}},  // 63.936
        {false, "150", "D", "%", "L05", "5,0000", "142,50", {}},
        {true, "71.04", "D", "$", "L10", "10", "61,04", {}},       // F4 after the item's release
        {true, "71.04", "D", "$", "L10", "80", "71,04", {kMsgDescontoNaoPermitido}},
        {true, "71.04", "A", "$", "", "", "", {kMsgPrecisaValor}},
        {false, "150.37", "D", "$", "*", "150", "150,00", {}},     // standing code: the new total
        {false, "150", "A", "%", "", "10", "150,00", {}},          // no rule: the preset total stays
    };
    for (const Caso& c : casos) {
        CalculoDesconto k = calculadora(c.umItem, c.base, c.ad, c.perc, c.codigo);
        k.E_Desc_Item = s(c.valor);
        EXPECT_EQ(k.calcular(), c.mensagens) << c.base << c.ad << c.perc << " " << c.valor;
        EXPECT_EQ(k.E_Minimo, s(c.resultado)) << c.base << c.ad << c.perc << " " << c.valor;
    }
}

TEST(CalculoDesconto, ReleaseCodes) {
    // A release for the item: its percentage, read-only, as a discount in "%".
    CalculoDesconto k = calculadora(true, "71.04", "A", "$");
    EXPECT_TRUE(k.liberar(QStringLiteral("  L10 "), false, kCodigos, pesquisa).isEmpty());
    EXPECT_EQ(k.liberacao(), Lib::Registro);
    EXPECT_EQ(k.codigo(), QStringLiteral("L10"));
    EXPECT_EQ(k.E_Desc_Item, QStringLiteral("10,0000"));
    EXPECT_EQ(k.E_A_D + k.E_PERC, QStringLiteral("D%"));
    EXPECT_EQ(k.E_Minimo, QStringLiteral("71,04"));
    EXPECT_TRUE(k.valorSomenteLeitura && k.resultadoSomenteLeitura);

    // Bound to another product: refused for the item and not put in force; accepted for a whole DAV.
    CalculoDesconto outro = CalculoDesconto::umItem(QStringLiteral("222"), dec("50"), std::nullopt);
    EXPECT_EQ(outro.liberar(QStringLiteral("L10"), false, kCodigos, pesquisa), QStringList{kMsgLiberacaoNaoConfere});
    EXPECT_EQ(outro.liberacao(), Lib::Nenhuma);
    EXPECT_EQ(outro.E_A_D, QStringLiteral("A"));
    CalculoDesconto pedido = calculadora(false, "150", "A", "$");
    EXPECT_TRUE(pedido.liberar(QStringLiteral("L10"), false, kCodigos, pesquisa).isEmpty());
    EXPECT_EQ(pedido.liberacao(), Lib::Registro);
    EXPECT_EQ(pedido.E_A_D + pedido.E_PERC, QStringLiteral("D%"));

    // Unknown code (or one already used, which the look-up no longer returns): nothing changes, and the
    // salesperson is told why.
    CalculoDesconto nada = calculadora(true, "71.04", "A", "$");
    EXPECT_EQ(nada.liberar(QStringLiteral("XYZ"), false, kCodigos, pesquisa), QStringList{kMsgLiberacaoDesconhecida});
    EXPECT_EQ(nada.liberacao(), Lib::Nenhuma);
    EXPECT_EQ(nada.E_A_D + nada.E_PERC, QStringLiteral("A$"));
    EXPECT_FALSE(nada.valorSomenteLeitura);

    // The standing code: refused on a DAV from a discounted quote; for a whole DAV a value discount, "%" locked out.
    CalculoDesconto fixo = calculadora(false, "150", "A", "$");
    EXPECT_EQ(fixo.liberar(QStringLiteral("*"), true, kCodigos, pesquisa), QStringList{kMsgOrcamentoAnterior});
    EXPECT_EQ(fixo.liberacao(), Lib::Nenhuma);
    EXPECT_TRUE(fixo.liberar(QStringLiteral("*"), false, kCodigos, pesquisa).isEmpty());
    EXPECT_EQ(fixo.E_A_D + fixo.E_PERC, QStringLiteral("D$"));
    fixo.F3();
    EXPECT_EQ(fixo.E_PERC, QStringLiteral("$"));

    // The final value: shows "Valor Final", turns a final value into the percentage, refuses one above the price.
    CalculoDesconto final_ = calculadora(false, "150", "A", "$");
    final_.liberar(QStringLiteral("#"), false, kCodigos, pesquisa);
    EXPECT_EQ(final_.liberacao(), Lib::ValorFinal);
    EXPECT_TRUE(final_.valorFinalVisivel && final_.valorFinalLiberado() && final_.valorSomenteLeitura);
    EXPECT_EQ(final_.E_A_D + final_.E_PERC, QStringLiteral("D%"));
    final_.E_Valor = QStringLiteral("140");
    EXPECT_TRUE(final_.valorFinal().isEmpty());
    EXPECT_EQ(final_.E_Desc_Item, QStringLiteral("6,6667"));
    final_.E_Valor = QStringLiteral("160");
    EXPECT_EQ(final_.valorFinal(), QStringList{kMsgValorFinalMaior});
    EXPECT_TRUE(final_.E_Desc_Item.isEmpty());
}

TEST(CalculoDesconto, ConfirmingOneItem) {
    db::RecordSet rs(camposLista());
    linha(rs, "999", "1", "10", "10");
    linha(rs, "111", "2", "71.04", "71.04");

    // Through a release: the discount marks, the price, and the release to consume.
    CalculoDesconto k = calculadora(true, "71.04", "D", "%", "L10");
    k.calcular();
    Confirmacao c = k.confirmar(rs, 1);
    ASSERT_TRUE(c.concluida) << c.mensagens.join(u'|').toStdString();
    EXPECT_EQ(c.consumir, QStringLiteral("L10"));
    aplicarEscritas(rs, c.escritas);
    EXPECT_EQ(preco(rs, 1), QStringLiteral("63.94"));
    EXPECT_EQ(rs.value(1, campo::Desconto).toDouble(), 10.0);
    EXPECT_EQ(rs.value(1, campo::I_VAL_ACR_DESC).toDouble(), 10.0);
    EXPECT_EQ(txt(rs, 1, campo::I_ACR_DESC) + txt(rs, 1, campo::I_TIPO_ACR_DESC) + txt(rs, 1, campo::COD_DESC),
              QStringLiteral("D%D"));
    EXPECT_EQ(preco(rs, 0), QStringLiteral("10.00"));

    // A surcharge writes only the price and consumes nothing.
    CalculoDesconto mais = calculadora(true, "10", "A", "$");
    mais.E_Desc_Item = QStringLiteral("12,5");
    mais.calcular();
    c = mais.confirmar(rs, 0);
    ASSERT_TRUE(c.concluida);
    EXPECT_TRUE(c.consumir.isEmpty());
    aplicarEscritas(rs, c.escritas);
    EXPECT_EQ(preco(rs, 0), QStringLiteral("12.50"));
    EXPECT_EQ(txt(rs, 0, campo::I_ACR_DESC), QString());

    // Refusals leave everything as it was.
    struct Caso {
        const char* ad;
        const char* perc;
        const char* codigo;
        const char* valor;
        const char* resultado;
        QString mensagem;
    } recusas[] = {
        {"D", "$", "L10", "80", "71,04", kMsgDescontoNaoPermitido},
        {"D", "%", "L10", "150", "-35,52", kMsgInvalidoX1},
        {"A", "$", "", "", "", kMsgPrecisaConfirmar},
        {"A", "$", "", "", "50", kMsgInvalido01},  // a price typed below the item's: no discount without a release
    };
    for (const Caso& r : recusas) {
        CalculoDesconto x = calculadora(true, "71.04", r.ad, r.perc, r.codigo);
        x.E_Desc_Item = s(r.valor);
        x.E_Minimo = s(r.resultado);
        const Confirmacao n = x.confirmar(rs, 1);
        EXPECT_FALSE(n.concluida) << r.valor;
        EXPECT_EQ(n.mensagens, QStringList{r.mensagem}) << r.valor;
        EXPECT_TRUE(n.escritas.isEmpty());
    }

    // The standing code changes nothing on one item.
    CalculoDesconto fixo = calculadora(true, "71.04", "A", "$", "*");
    fixo.E_Desc_Item = QStringLiteral("80");
    fixo.calcular();
    c = fixo.confirmar(rs, 1);
    EXPECT_TRUE(c.concluida);
    EXPECT_TRUE(c.escritas.isEmpty());
    EXPECT_TRUE(c.consumir.isEmpty());
}

TEST(CalculoDesconto, ConfirmingTheWholeDav) {
    auto lista = [](db::RecordSet& rs) {
        linha(rs, "111", "1", "100.37", "100.37");
        linha(rs, "222", "2", "25", "25");  // total 150.37
    };
    struct Caso {
        const char* nome;
        const char* ad;
        const char* perc;
        const char* codigo;
        const char* valor;
        const char* valorFinal;
        const char* precos;      // the two unit prices written
        const char* marcas;      // I_ACR_DESC, I_TIPO_ACR_DESC, COD_DESC of a line
        double valAcrDesc;
        const char* consumir;
        double total;            // after re-pricing against VAL_ATUAL
    } casos[] = {
        // p = round(150 / 150.37 x 100 - 100, 2) = -0.25
        {"standing code", "D", "$", "*", "150", "", "100.12/24.94", "D$D", -0.25, "", 150.00},
        // p = round(160 / 150.37 x 100 - 100, 2) = 6.40
        {"surcharge", "A", "$", "", "160", "", "106.79/26.60", "A$", 6.40, "", 160.00},
        {"percent release", "D", "%", "L05", "5,0000", "", "95.35/23.75", "D%D", -5.0, "L05", 142.85},
        {"final value", "D", "%", "#", "", "140", "93.45/23.28", "D%D", -6.8963, "", 140.00},
        // 15.00 of 150.37 = 9.9754 %
        {"value release", "D", "$", "V15", "15,00", "", "90.36/22.51", "D$D", -9.9754, "V15", 135.37},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db::RecordSet rs(camposLista());
        lista(rs);
        CalculoDesconto k = calculadora(false, "150.37", c.ad, c.perc, c.codigo);
        if (*c.valorFinal) {
            k.E_Valor = s(c.valorFinal);
            k.valorFinal();
        } else if (*c.valor) {
            EXPECT_EQ(k.E_Desc_Item, *c.codigo && QString::fromLatin1(c.codigo) != QLatin1String("*")
                                         ? s(c.valor) : QString());
            k.E_Desc_Item = s(c.valor);
        }
        EXPECT_TRUE(k.calcular().isEmpty());
        const Confirmacao r = k.confirmar(rs, 0);
        ASSERT_TRUE(r.concluida) << r.mensagens.join(u'|').toStdString();
        EXPECT_EQ(r.consumir, s(c.consumir));
        EXPECT_EQ(r.statusDesconto.value_or(QString()), QStringLiteral("1"));
        aplicarEscritas(rs, r.escritas);
        EXPECT_EQ(preco(rs, 0) + u'/' + preco(rs, 1), s(c.precos));
        EXPECT_EQ(txt(rs, 1, campo::I_ACR_DESC) + txt(rs, 1, campo::I_TIPO_ACR_DESC) + txt(rs, 1, campo::COD_DESC),
                  s(c.marcas));
        EXPECT_NEAR(rs.value(1, campo::I_VAL_ACR_DESC).toDouble(), c.valAcrDesc, 1e-9);
        EXPECT_DOUBLE_EQ(Altera_Preco(rs, r.valAtual.value_or(Decimal(0, 2))).total.toDouble(), c.total);
    }
}

TEST(CalculoDesconto, WholeDavConfirmationChecksTheAmountAgain) {
    db::RecordSet rs(camposLista());
    linha(rs, "111", "1", "150.37", "150.37");

    // The standing code lowers the total by at most 1.00: beyond that the amount goes back to "0".
    CalculoDesconto k = calculadora(false, "150.37", "D", "$", "*");
    k.E_Desc_Item = QStringLiteral("148");
    k.calcular();
    Confirmacao c = k.confirmar(rs, 0);
    EXPECT_EQ(c.mensagens, QStringList{kMsgInvalidoX2});
    EXPECT_TRUE(c.selecionarValor);
    EXPECT_EQ(k.E_Desc_Item, QStringLiteral("0"));
    // ... also when the amount was changed after a good computation, and a new total of the same is no discount.
    k.E_Desc_Item = QStringLiteral("150");
    k.calcular();
    k.E_Desc_Item = QStringLiteral("100");
    EXPECT_EQ(k.confirmar(rs, 0).mensagens, QStringList{kMsgInvalidoX2});
    k.E_Desc_Item = QStringLiteral("150,37");
    EXPECT_EQ(k.confirmar(rs, 0).mensagens, QStringList{kMsgInvalidoX2});

    // A surcharge emptied or lowered after computing cannot turn into a discount.
    CalculoDesconto a = calculadora(false, "150.37", "A", "$");
    a.E_Desc_Item = QStringLiteral("160");
    a.calcular();
    a.E_Desc_Item.clear();
    EXPECT_EQ(a.confirmar(rs, 0).mensagens, QStringList{kMsgPrecisaValor});
    a.E_Desc_Item = QStringLiteral("100");
    c = a.confirmar(rs, 0);
    EXPECT_EQ(c.mensagens, (QStringList{kMsgInvalido01, kMsgInvalido02}));
    EXPECT_TRUE(c.escritas.isEmpty());
}
