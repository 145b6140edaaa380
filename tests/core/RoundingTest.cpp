/*
 * Checks orvia::Arredonda, orvia::ArredondaDecimal and orvia::Trunca2 against the decimal a person
 * means, not the binary double that stores it. Table cases cover ties decided by the parity of the
 * kept digit, carries, floating noise from sums and products, and signs. A shared table checks
 * that the exact Decimal helper and the double helper give the same result. Two exhaustive loops
 * sweep every typed cent up to 1000.00 and every thousandth up to 100.000. Further tests cover
 * truncation to cents and check that a tiny negative gives positive zero.
 */
#include "core/Rounding.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>

namespace {

// What a person typing the digits gets as a double.
double typed(const QString& base, const char* more) { return (base + QLatin1String(more)).toDouble(); }

// One row of kRoundCases: the double to round, the decimals to keep, the exact double expected,
// and a label that the trace shows when the row fails.
struct RoundCase {
    double value;
    int casas;
    double expected;
    const char* why;
};

// Results must be the very double a person would type for the decimal, hence exact comparison.
const RoundCase kRoundCases[] = {
    {2.675, 2, 2.68, "50, odd kept digit, stored just below the half"},
    {2.665, 2, 2.66, "50, even kept digit, nothing after"},
    {2.685, 2, 2.68, "50, even kept digit, stored just above the half"},
    {2.6651, 2, 2.67, "51 rounds up"},
    {2.66501, 2, 2.67, "50 then more on an even digit"},
    {2.6749, 2, 2.67, "49 rounds down"},
    {2.676, 2, 2.68, "60 rounds up"},
    {1.005, 2, 1.00, "0 even, stored below the half"},
    {1.015, 2, 1.02, "1 odd, stored below the half"},
    {1.025, 2, 1.02, "2 even"},
    {0.135, 2, 0.14, "3 odd"},
    {9.995, 2, 10.00, "carry into the units"},
    {0.999999, 2, 1.00, "carry from far below"},
    {123456.785, 2, 123456.78, "large, even"},
    {123456.775, 2, 123456.78, "large, odd"},
    {0.1 + 0.2, 2, 0.30, "sum noise above"},
    {3 * 0.35, 2, 1.05, "product noise below"},
    {19.90, 2, 19.90, "already two decimals"},
    {-2.675, 2, -2.68, "sign set aside: odd"},
    {-2.665, 2, -2.66, "sign set aside: even"},
    {-1.2351, 2, -1.24, "sign set aside: 51"},
    {2.0005, 3, 2.000, "quantity, even"},
    {2.0015, 3, 2.002, "quantity, odd"},
    {1.2345, 3, 1.234, "quantity, 4 even"},
    {1.23451, 3, 1.235, "quantity, 51"},
    {12.3456, 3, 12.346, "quantity, 60"},
    {0.5, 0, 0.0, "no decimals, even"},
    {1.5, 0, 2.0, "no decimals, odd"},
    {2.5, 0, 2.0, "no decimals, even"},
    {2.51, 0, 3.0, "no decimals, 51"},
};

// 2.675 is stored just below the half yet must give 2.68, because the kept 7 is odd. 2.665 must
// stay at 2.66, because the kept 6 is even.
TEST(Arredonda, FollowsTheTwoDigitRule) {
    for (const RoundCase& c : kRoundCases) {
        // Printing the value with 17 significant digits shows the double as stored, so a failure
        // reveals whether it sat above or below the half.
        SCOPED_TRACE(
            QStringLiteral("%1 to %2 decimals: %3").arg(c.value, 0, 'g', 17).arg(c.casas).arg(c.why).toStdString());
        EXPECT_EQ(orvia::Arredonda(c.value, c.casas), c.expected);
    }
}

// One table for both helpers: the exact decimal and the double a person types for it round alike.
struct RegraCase {
    // valor and esperado are decimal text. Each is parsed once as an exact Decimal and once as a
    // double, so every row feeds both helpers.
    const char* valor;
    int casas;
    const char* esperado;
};

// Neighbouring rows such as 0.1250001 to 0.12 and 0.1250002 to 0.13 fix where both helpers place
// the boundary just above a tie. -0.004 must print "0.00" with no sign.
const RegraCase kRegraCases[] = {
    {"2.675", 2, "2.68"},      {"2.665", 2, "2.66"},      {"2.685", 2, "2.68"},     {"2.6651", 2, "2.67"},
    {"2.66501", 2, "2.67"},    {"2.66502", 2, "2.67"},    {"2.6749", 2, "2.67"},    {"2.67499", 2, "2.67"},
    {"2.665001", 2, "2.67"},   {"2.66500011", 2, "2.67"},  {"1.005", 2, "1.00"},     {"1.015", 2, "1.02"},
    {"9.995", 2, "10.00"},     {"0.999999", 2, "1.00"},   {"-2.675", 2, "-2.68"},   {"-2.665", 2, "-2.66"},
    {"-1.2351", 2, "-1.24"},   {"2.0005", 3, "2.000"},    {"2.0015", 3, "2.002"},   {"1.23451", 3, "1.235"},
    {"0.1250001", 2, "0.12"},  {"0.1250002", 2, "0.13"},  {"0.1350001", 2, "0.14"}, {"2.5", 0, "2"},
    {"2.51", 0, "3"},          {"-0.004", 2, "0.00"},     {"123456.785", 2, "123456.78"},
};

TEST(RegraDeArredondamento, OneTableForDoublesAndExactDecimals) {
    for (const RegraCase& c : kRegraCases) {
        SCOPED_TRACE(QStringLiteral("%1 to %2 decimals").arg(QLatin1String(c.valor)).arg(c.casas).toStdString());
        const auto exato = orvia::Decimal::parse(QLatin1String(c.valor));
        // A row that Decimal::parse rejects ends the test here, before the empty result is
        // dereferenced.
        ASSERT_TRUE(exato);
        EXPECT_EQ(orvia::ArredondaDecimal(*exato, c.casas).toString(), QLatin1String(c.esperado));
        // The double path compares against esperado parsed as a double, so "10.00" and "10" are
        // the same value here. The Decimal path must print the exact decimals.
        EXPECT_EQ(orvia::Arredonda(QString::fromLatin1(c.valor).toDouble(), c.casas),
                  QString::fromLatin1(c.esperado).toDouble());
    }
}

// The product the issue found the helpers disagreeing on: a price of 41.6667 times 0.003.
TEST(RegraDeArredondamento, ProductOfAPriceAndAFractionRoundsAlike) {
    // The price and quantity are 41.6667 and 0.003. Their exact product 0.1250001 lies just above
    // the tie, and both the Decimal product and the double path must give 0.12, as the table row
    // "0.1250001" does.
    const orvia::Decimal preco(416667, 4), quantidade(3, 3);
    EXPECT_EQ(preco.multiplicado(quantidade, 2).toString(), QStringLiteral("0.12"));
    EXPECT_EQ(orvia::Arredonda(41.6667 * 0.003, 2), 0.12);
}

TEST(Arredonda, TinyNegativeBecomesPositiveZero) {
    // std::signbit tells -0.0 from 0.0, which EXPECT_EQ cannot, since -0.0 == 0.0 is true.
    const double r = orvia::Arredonda(-0.004, 2);
    EXPECT_EQ(r, 0.0);
    EXPECT_FALSE(std::signbit(r));
}

// Every typed amount up to 1000,00 with a third and fourth decimal: 50 follows the parity of the kept digit,
// 49 goes down, 51 goes up, and a plain two-decimal amount comes back unchanged.
TEST(Arredonda, TypedMoneyAmountsBehaveLikeDecimals) {
    // cents runs from 0 to 100000, that is 0.00 to 1000.00. base is zero-padded, so 5 cents prints
    // as "0.05". down and up are the neighbouring cents as the nearest doubles, the only results
    // allowed.
    for (int cents = 0; cents <= 100000; ++cents) {
        const QString base = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
        const double down = cents / 100.0;
        const double up = (cents + 1) / 100.0;
        SCOPED_TRACE(base.toStdString());
        // A plain two-decimal amount must come back as the very same double.
        ASSERT_EQ(orvia::Arredonda(base.toDouble(), 2), down);
        ASSERT_EQ(orvia::Arredonda(typed(base, "49"), 2), down);
        ASSERT_EQ(orvia::Arredonda(typed(base, "51"), 2), up);
        // Appending "5" makes an exact tie. For 2.675, cents 267 is odd, so it goes up to 2.68;
        // for 2.665, 266 is even, so it stays 2.66. The negated line checks that the rule is
        // mirrored around zero.
        ASSERT_EQ(orvia::Arredonda(typed(base, "5"), 2), cents % 2 ? up : down);
        ASSERT_EQ(orvia::Arredonda(-typed(base, "5"), 2), -(cents % 2 ? up : down));
    }
}

TEST(Arredonda, TypedQuantitiesBehaveLikeDecimals) {
    for (int thousandths = 0; thousandths <= 100000; ++thousandths) {
        const QString base =
            QStringLiteral("%1.%2").arg(thousandths / 1000).arg(thousandths % 1000, 3, 10, QLatin1Char('0'));
        const double down = thousandths / 1000.0;
        const double up = (thousandths + 1) / 1000.0;
        SCOPED_TRACE(base.toStdString());
        ASSERT_EQ(orvia::Arredonda(base.toDouble(), 3), down);
        // The same sweep at three decimals, from 0.000 to 100.000. A bare tie follows the parity
        // of the thousandths, while "501" after the third decimal must round up.
        ASSERT_EQ(orvia::Arredonda(typed(base, "5"), 3), thousandths % 2 ? up : down);
        ASSERT_EQ(orvia::Arredonda(typed(base, "501"), 3), up);
    }
}

struct TruncCase {
    double value;
    double expected;
};

// Truncation drops digits toward zero but reads the decimal the double stands for. 1.15 * 3
// carries binary noise yet must give 3.45, and -2.679 becomes -2.67, not -2.68.
const TruncCase kTruncCases[] = {
    {2.675, 2.67},     {10.005, 10.00},  {-1.005, -1.00}, {2.29, 2.29},  {1.999, 1.99},
    {19.999, 19.99},   {0.1 + 0.2, 0.30}, {1.15 * 3, 3.45}, {100.0, 100.0}, {0.0, 0.0},
    {-1.10, -1.10},    {-5.0, -5.0},      {-2.679, -2.67}, {123456.789, 123456.78},
};

TEST(Trunca2, TruncatesToCents) {
    for (const TruncCase& c : kTruncCases) {
        SCOPED_TRACE(QString::number(c.value, 'g', 17).toStdString());
        EXPECT_EQ(orvia::Trunca2(c.value), c.expected);
    }
}

TEST(Trunca2, EveryExactCentAmountIsKept) {
    // Sweeps -1000.00 to 1000.00. Truncating the double nearest each exact cent must return the
    // same double, and the cent count is streamed into the failure message.
    for (int cents = -100000; cents <= 100000; ++cents) {
        const double amount = cents / 100.0;
        ASSERT_EQ(orvia::Trunca2(amount), amount) << cents;
    }
}

TEST(Trunca2, TinyNegativeBecomesPositiveZero) {
    // As with Arredonda, -0.004 truncates to zero and the sign must be dropped.
    const double r = orvia::Trunca2(-0.004);
    EXPECT_EQ(r, 0.0);
    EXPECT_FALSE(std::signbit(r));
}

}  // namespace
