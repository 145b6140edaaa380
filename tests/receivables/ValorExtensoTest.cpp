/*
 * Checks the amount-to-words conversion for Brazilian currency. textoPorExtenso is compared
 * against exact expected text for a table of amounts, and it must clear its out-of-range flag.
 * Valor_Por_Extenso is given amounts outside the allowed range and must return an empty string
 * after showing exactly one message.
 */
#include "receivables/ValorExtenso.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

using namespace orvia;

namespace {

struct Caso {
    const char* valor;
    const char* texto;
};

TEST(ValorPorExtenso, WritesTheAmountWordForWord) {
    // The expected texts are compared character for character, so their spacing, capitals and
    // punctuation are all checked. Zero gives an empty text but still counts as in range.
    const Caso casos[] = {
        {"1234.56", "Um Mil, Duzentos e Trinta e Quatro Reais, e Cinquenta e Seis Centavos."},
        {"0.01", "Um Centavo."},
        {"2000.25", "Dois Mil Reais, e Vinte e Cinco Centavos."},
        {"1.00", "  Um Real."},
        {"1000.00", "Um Mil Reais."},
        {"100.00", "  cem Reais."},
        {"1001.00", "Um Mil,   Um Reais."},
        {"115.17", "Cento e Quinze Reais, e Dezessete Centavos."},
        {"999999.99",
         "Novecentos e Noventa e Nove Mil, Novecentos e Noventa e Nove Reais, e Noventa e Nove Centavos."},
        {"0", ""},
    };
    for (const Caso& c : casos) {
        // The flag starts true, so the EXPECT_FALSE below proves the call wrote false rather than
        // leaving it untouched.
        bool fora = true;
        EXPECT_EQ(recebiveis::textoPorExtenso(*Decimal::parse(QString::fromLatin1(c.valor)), &fora),
                  QString::fromUtf8(c.texto))
            << c.valor;
        EXPECT_FALSE(fora) << c.valor;
    }
}

TEST(ValorPorExtenso, OutOfRangeShowsTheMessageAndGivesNothing) {
    // One amount past each end of the range: one million above it, one cent below zero, and half a
    // cent above 999999.99.
    for (const char* v : {"1000000", "-0.01", "999999.995"}) {
        // The message recorder is created inside the loop, so each value starts with an empty
        // shown list and the size check counts only this call's message.
        test::ScriptedMessages msgs;
        EXPECT_EQ(recebiveis::Valor_Por_Extenso(*Decimal::parse(QString::fromLatin1(v))), QString()) << v;
        ASSERT_EQ(msgs.shown.size(), 1) << v;
        EXPECT_EQ(msgs.shown[0],
                  QStringLiteral("O valor está fora do intervalo permitido.O número deve ser maior ou igual a zero e "
                                 "menor que 999.999,99. Se não for corrigido o número não será escrito por extenso."));
    }
}

}  // namespace
