/*
 * Checks orvia::Decimal arithmetic and its text forms in orvia::fmt. It covers sums and
 * comparisons across different scales and products and quotients rounded to a requested number of
 * places. It also checks that overflow and a zero divisor raise exceptions, and how amounts are
 * parsed and formatted. Every literal goes through Decimal::parse by way of the d helper.
 */
#include "core/Decimal.h"
#include "core/Formats.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using orvia::Decimal;

// Dereferences the parse result without a check, so only texts that parse may be passed here.
Decimal d(const char* text) { return *Decimal::parse(QLatin1String(text)); }

TEST(DecimalArithmetic, SumsAndDifferencesAreExactAtTheLargerScale) {
    EXPECT_EQ((d("0.10") + d("0.20")).toString(), QStringLiteral("0.30"));
    EXPECT_EQ((d("71.04") + d("23.73")).toString(), QStringLiteral("94.77"));
    EXPECT_EQ((d("1.5") - d("2.125")).toString(), QStringLiteral("-0.625"));
    Decimal total(0, 2);
    // A thousand additions of 0.01 must land exactly on 10, which a binary floating type would not
    // promise.
    for (int i = 0; i < 1000; ++i) total += d("0.01");
    EXPECT_EQ(total, d("10"));
    EXPECT_EQ((-d("3.40")).toString(), QStringLiteral("-3.40"));
}

TEST(DecimalArithmetic, ComparesAcrossScales) {
    EXPECT_EQ(d("1.50"), d("1.5"));
    EXPECT_LT(d("1.4999"), d("1.5"));
    EXPECT_GT(d("-1.4"), d("-1.5"));
    EXPECT_GT(d("100000000000000"), d("0.0001"));
    EXPECT_LT(d("-100000000000000"), d("-0.0001"));
    EXPECT_NE(d("0.01"), d("0.001"));
}

// produto and quociente are the expected texts of a times b and a divided by b, each rounded to
// casas places.
struct OpCase {
    const char* a;
    const char* b;
    int casas;
    const char* produto;
    const char* quociente;
};

// Products and quotients keep the store's rounding rule, ties to the even digit included.
const OpCase kOps[] = {
    {"10.00", "1.101", 2, "11.01", "9.08"},
    {"100.00", "3", 2, "300.00", "33.33"},
    {"2.00", "3", 2, "6.00", "0.67"},
    {"41.6667", "0.003", 2, "0.12", "13888.90"},
    {"1.25", "0.5", 1, "0.6", "2.5"},
    {"-7.35", "2", 2, "-14.70", "-3.68"},
    {"0.05", "2", 1, "0.1", "0.0"},
    {"0.15", "2", 1, "0.3", "0.1"},
};

// An exact half goes to the even digit: -7.35 divided by 2 is -3.675, which lies halfway and
// becomes -3.68 because 8 is even.
TEST(DecimalArithmetic, ProductsAndQuotientsRoundByTheStoreRule) {
    for (const OpCase& c : kOps) {
        SCOPED_TRACE(std::string(c.a) + " op " + c.b);
        EXPECT_EQ(d(c.a).multiplicado(d(c.b), c.casas).toString(), QLatin1String(c.produto));
        EXPECT_EQ(d(c.a).dividido(d(c.b), c.casas).toString(), QLatin1String(c.quociente));
    }
}

// Only the exception type is checked: an overflowing sum or product must raise
// std::overflow_error, and a divisor of zero, even written as 0.00, must raise std::domain_error,
// rather than return a value.
TEST(DecimalArithmetic, OverflowAndZeroDivisorAreErrorsNotWrongNumbers) {
    const Decimal grande(900000000000000000LL, 0);
    EXPECT_THROW(grande + grande, std::overflow_error);
    EXPECT_THROW(grande * d("10"), std::overflow_error);
    EXPECT_THROW(d("1").dividido(d("0.00"), 2), std::domain_error);
}

// parseDecimal trims blanks and takes one comma or point as separator but refuses thousands
// grouping and exponents. formatMoney gives two places with a comma, and a value that rounds to
// zero, like -0.004, loses its sign.
TEST(DecimalText, OnePlaceParsesAndFormatsAmounts) {
    EXPECT_EQ(orvia::fmt::parseDecimal(QStringLiteral(" 12,5 ")), d("12.5"));
    EXPECT_EQ(orvia::fmt::parseDecimal(QStringLiteral("12.5")), d("12.5"));
    EXPECT_FALSE(orvia::fmt::parseDecimal(QStringLiteral("1.234,56")));
    EXPECT_FALSE(orvia::fmt::parseDecimal(QStringLiteral("1e3")));
    EXPECT_EQ(orvia::fmt::formatMoney(d("1234.5")), QStringLiteral("1234,50"));
    EXPECT_EQ(orvia::fmt::formatMoney(d("-0.004")), QStringLiteral("0,00"));
    EXPECT_EQ(orvia::fmt::formatMoney(d("2.675")), QStringLiteral("2,68"));
    EXPECT_EQ(orvia::fmt::formatQty(d("2.345")), QStringLiteral("2,345"));
}

}  // namespace
