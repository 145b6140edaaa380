/*
 * Checks the text helpers in orvia::fmt and orvia::semAcentos. It covers numbers written with a
 * decimal comma after rounding and a typed point turned into a comma. It also covers amounts
 * parsed with either separator, dates and times formatted and strictly parsed with leading zeros,
 * and accents removed. Table-driven cases use SCOPED_TRACE so a failure names the input that broke
 * it.
 */
#include "core/Formats.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace orvia::fmt;

TEST(FormatNumbers, DecimalCommaFixedDecimalsAfterRounding) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    // Halves count as exact ties and go to the even digit: 2.675 gives 2,68 and 2.665 gives 2,66,
    // though neither is held exactly as a double, and 2.5 gives 2 while 3.5 gives 4. 9.995 carries
    // into the integer part as 10,00, and -0.004, which rounds to zero, prints without a sign.
    const Case cases[] = {
        {1234.5, 2, "1234,50"},      {0.0, 2, "0,00"},          {1234567.891, 2, "1234567,89"},
        {2.675, 2, "2,68"},          {2.665, 2, "2,66"},        {-2.675, 2, "-2,68"},
        {-0.004, 2, "0,00"},         {0.1 + 0.2, 2, "0,30"},    {9.995, 2, "10,00"},
        {2.0, 3, "2,000"},           {1.2345, 3, "1,234"},      {-0.5, 3, "-0,500"},
        {2.5, 0, "2"},               {3.5, 0, "4"},             {1.23456, 4, "1,2346"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(formatFloat(c.value, c.decimals), QString::fromUtf8(c.expected));
    }
    // formatMoney rounds to two places and formatQty to three: -12.345 is a tie that becomes
    // -12,34, and 0.0015 becomes 0,002.
    EXPECT_EQ(formatMoney(1234.5), QStringLiteral("1234,50"));
    EXPECT_EQ(formatMoney(-12.345), QStringLiteral("-12,34"));
    EXPECT_EQ(formatQty(2.0), QStringLiteral("2,000"));
    EXPECT_EQ(formatQty(0.0015), QStringLiteral("0,002"));
}

// amountKeyText only swaps each point for a comma and does no checking, so "1.2.3" comes out as
// "1,2,3".
TEST(AmountText, TypedPointBecomesComma) {
    EXPECT_EQ(amountKeyText(QStringLiteral("12.5")), QStringLiteral("12,5"));
    EXPECT_EQ(amountKeyText(QStringLiteral("1.2.3")), QStringLiteral("1,2,3"));
    EXPECT_EQ(amountKeyText(QStringLiteral("12,5")), QStringLiteral("12,5"));
}

TEST(ParseAmount, AcceptsOneDecimalSeparatorEitherWay) {
    struct Case {
        const char* text;
        double expected;
    };
    // One separator of either kind is accepted, a sign may lead, and one side of the separator may
    // be empty, as in ",5" and "5,".
    const Case cases[] = {
        {"12,5", 12.5}, {"12.5", 12.5}, {" 7 ", 7.0}, {"-3,25", -3.25}, {"+1", 1.0},
        {",5", 0.5},    {"5,", 5.0},    {"0", 0.0},   {"1234,5678", 1234.5678},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseAmount(QString::fromUtf8(c.text));
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, c.expected);
    }
}

TEST(ParseAmount, RefusesAnythingElse) {
    // Refused here: more than one separator, thousands grouping or spaces inside the number,
    // exponents, hex, inf and nan, a lone sign or separator, currency text and a trailing sign.
    const char* texts[] = {"",   " ",     "abc", "1.234,56", "1,2,3", "1e5", "12a", "-",
                           ",",  "--1",   "1 000", "0x10",   "inf",   "nan", "R$ 5", "5-"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseAmount(QString::fromUtf8(text)).has_value());
    }
}

TEST(DatesAndTimes, FormatWithLeadingZeros) {
    EXPECT_EQ(formatDate(QDate(2024, 2, 9)), QStringLiteral("09/02/2024"));
    // An invalid date gives an empty string, and so does an invalid time below.
    EXPECT_EQ(formatDate(QDate()), QString());
    EXPECT_EQ(formatTime(QTime(7, 5, 3)), QStringLiteral("07:05:03"));
    // Milliseconds are dropped, not rounded: 23:59:59.999 stays 23:59:59.
    EXPECT_EQ(formatTime(QTime(23, 59, 59, 999)), QStringLiteral("23:59:59"));
    EXPECT_EQ(formatTime(QTime()), QString());
}

// 29/02 passes only in a leap year: 2024 is accepted, 2023 is not, and 1900 is not because a
// century year must divide by 400. Day and month need two digits and the year four; blanks around
// the text are allowed, but a trailing time is not.
TEST(DatesAndTimes, ParseDateOnlyExactRealDays) {
    EXPECT_EQ(parseDate(QStringLiteral("29/02/2024")), QDate(2024, 2, 29));
    EXPECT_EQ(parseDate(QStringLiteral("01/01/1900")), QDate(1900, 1, 1));
    EXPECT_EQ(parseDate(QStringLiteral(" 31/12/2023 ")), QDate(2023, 12, 31));
    const char* refused[] = {"29/02/2023", "29/02/1900", "31/04/2024", "00/01/2024", "01/13/2024", "1/2/2024",
                             "01/01/24",   "2024-01-01", "01-01-2024", "",           "  /  /    ", "aa/bb/cccc",
                             "01/01/2024 10:00"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseDate(QString::fromUtf8(text)).has_value());
    }
}

TEST(DatesAndTimes, ParseTimeOnlyExactClockTimes) {
    EXPECT_EQ(parseTime(QStringLiteral("00:00:00")), QTime(0, 0, 0));
    EXPECT_EQ(parseTime(QStringLiteral("23:59:59")), QTime(23, 59, 59));
    // Hours run 0 to 23 and minutes and seconds 0 to 59, each with two digits, and the seconds
    // cannot be left out.
    const char* refused[] = {"24:00:00", "12:60:00", "12:00:60", "7:05:03", "07:05", "07h05m03", ""};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseTime(QString::fromUtf8(text)).has_value());
    }
}

TEST(SemAcentos, TakesAccentsOffPortugueseLetters) {
    EXPECT_EQ(orvia::semAcentos(QStringLiteral("Ação")), QStringLiteral("Acao"));
    EXPECT_EQ(orvia::semAcentos(QStringLiteral("ÁÉÍÓÚ áéíóú ÂÊÔ âêô ÃÕ ãõ Àà Çç Üü")),
              QStringLiteral("AEIOU aeiou AEO aeo AO ao Aa Cc Uu"));
    EXPECT_EQ(orvia::semAcentos(QStringLiteral("Relatório de Preços")), QStringLiteral("Relatorio de Precos"));
    // A letter followed by a separate combining accent also loses the accent.
    EXPECT_EQ(orvia::semAcentos(QStringLiteral("e\u0301")), QStringLiteral("e"));  // already decomposed
    // Text with no accented letters, digits and symbols included, comes back unchanged.
    EXPECT_EQ(orvia::semAcentos(QStringLiteral("CONSUMIDOR 12,50 R$ #/-")), QStringLiteral("CONSUMIDOR 12,50 R$ #/-"));
}

}  // namespace
