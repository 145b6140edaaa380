#include "core/CpfCnpj.h"

#include <gtest/gtest.h>

namespace {

struct TaxNumberCase {
    const char* text;
    bool valid;
};

void PrintTo(const TaxNumberCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ValidaCpfCnpj : public ::testing::TestWithParam<TaxNumberCase> {};

TEST_P(ValidaCpfCnpj, ChecksDigits) {
    EXPECT_EQ(orvia::Valida_CPF_CNPJ(QString::fromUtf8(GetParam().text)), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(Cpf, ValidaCpfCnpj, ::testing::Values(
    TaxNumberCase{"529.982.247-25", true},
    TaxNumberCase{"52998224725", true},
    TaxNumberCase{" 529 982 247 25 ", true},
    TaxNumberCase{"123.456.789-09", true},   // first check digit reduced from 10 to 0
    TaxNumberCase{"000.000.001-91", true},
    TaxNumberCase{"529.982.247-26", false},  // second check digit wrong
    TaxNumberCase{"529.982.247-35", false},  // first check digit wrong
    TaxNumberCase{"529.982.274-25", false},  // two digits swapped
    TaxNumberCase{"111.111.111-11", true},   // repeated digits are not refused
    TaxNumberCase{"00000000000", true},
    TaxNumberCase{"99999999999", true},
    TaxNumberCase{"111.111.111-12", false}));

INSTANTIATE_TEST_SUITE_P(Cnpj, ValidaCpfCnpj, ::testing::Values(
    TaxNumberCase{"11.222.333/0001-81", true},
    TaxNumberCase{"11222333000181", true},
    TaxNumberCase{"11.222.333/0001-82", false},
    TaxNumberCase{"11.222.333/0001-91", false},
    TaxNumberCase{"00000000000000", true},
    TaxNumberCase{"11.111.111/1111-11", false}));

INSTANTIATE_TEST_SUITE_P(Length, ValidaCpfCnpj, ::testing::Values(
    TaxNumberCase{"", false},
    TaxNumberCase{"121", false},                // the walk-in customer's code
    TaxNumberCase{"5299822472", false},         // 10 digits
    TaxNumberCase{"529982247250", false},       // 12 digits
    TaxNumberCase{"1122233300018", false},      // 13 digits
    TaxNumberCase{"112223330001810", false},    // 15 digits
    TaxNumberCase{"0529.982.247-25", false}));  // a leading zero makes 12 digits

INSTANTIATE_TEST_SUITE_P(AlphanumericCnpj, ValidaCpfCnpj, ::testing::Values(
    TaxNumberCase{"12.ABC.345/01DE-35", true},
    TaxNumberCase{"12ABC34501DE35", true},
    TaxNumberCase{"12.abc.345/01de-35", true},  // typed in lower case
    TaxNumberCase{"AB.123.CDE/0001-55", true},
    TaxNumberCase{"ZZ.ZZZ.ZZZ/0001-91", true},
    TaxNumberCase{"12.345.678/000A-08", true},
    TaxNumberCase{"12.ABC.345/01DE-36", false},  // wrong check digit
    TaxNumberCase{"12.ABD.345/01DE-35", false},  // one letter changed
    TaxNumberCase{"12.ABC.345/01ED-35", false},  // two letters swapped
    TaxNumberCase{"12.ABC.345/01DE-3A", false},  // letters cannot be check digits
    TaxNumberCase{"12ABC34501DEAB", false},
    TaxNumberCase{"12.ABC.345/01D-35", false},   // 13 characters
    TaxNumberCase{"12.ABC.345/01DEF-35", false}, // 15 characters
    TaxNumberCase{"ABC.DEF.GHI-JK", false},
    // With a letter the text is read as an alphanumeric CNPJ only, not as the digits it contains.
    TaxNumberCase{"CPF 529.982.247-25", false}));

TEST(ApenasDigitos, KeepsOnlyAsciiDigits) {
    EXPECT_EQ(orvia::apenasDigitos(QStringLiteral("12.3a-4 5/")), QStringLiteral("12345"));
    EXPECT_EQ(orvia::apenasDigitos(QStringLiteral("\uFF11\uFF12 7")), QStringLiteral("7"));  // full-width digits
    EXPECT_EQ(orvia::apenasDigitos(QString()), QString());
}

TEST(ChaveCpfCnpj, KeepsAsciiLettersAndDigitsWithLettersInUpperCase) {
    const std::pair<const char*, const char*> casos[] = {
        {"452.817.390-50", "45281739050"},
        {"45281739050", "45281739050"},
        {" 452 817 390/50 ", "45281739050"},
        {"11.222.333/0001-81", "11222333000181"},
        {"12.abc.345/01de-35", "12ABC34501DE35"},
        {"12ABC34501DE35", "12ABC34501DE35"},
        {"çã-1é2", "12"},                  // accented letters are not part of a document
        {"\uFF11\uFF12 7", "7"},           // nor full-width digits
        {"", ""},
    };
    for (const auto& [texto, chave] : casos)
        EXPECT_EQ(orvia::chaveCpfCnpj(QString::fromUtf8(texto)), QString::fromUtf8(chave)) << texto;
}

}  // namespace
