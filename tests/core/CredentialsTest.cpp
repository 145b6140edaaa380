#include "core/Credentials.h"

#include <gtest/gtest.h>

using namespace orvia::credentials;

namespace {

// The stored codes of the users table were written with these values; a change here locks everyone out.
TEST(PasswordCode, AgreesWithTheStoredCodes) {
    const std::pair<const char*, const char*> casos[] = {
        {"1234", "1023525"}, {"9876", "6287832"}, {"5555", "3655678"},
        {"7", ""},           // a single character makes no swap: empty code
    };
    for (const auto& [senha, codigo] : casos) {
        SCOPED_TRACE(senha);
        const auto c = passwordCode(QString::fromLatin1(senha));
        ASSERT_TRUE(c.has_value());
        EXPECT_EQ(*c, QString::fromLatin1(codigo));
    }
}

TEST(PasswordCode, DependsOnValueAndLength) {
    // "0123" and "123" have the same value but not the same length.
    EXPECT_NE(passwordCode(QStringLiteral("0123")), passwordCode(QStringLiteral("123")));
    EXPECT_NE(passwordCode(QStringLiteral("12")), passwordCode(QStringLiteral("21")));
    // Large values wrap in 32 bits instead of overflowing.
    EXPECT_TRUE(passwordCode(QStringLiteral("999999999999999")).has_value());
}

TEST(PasswordCode, OnlyWholeNumbers) {
    for (const char* s : {"", "12a4", "1.5", " ", "abc", "99999999999999999999999"}) {
        SCOPED_TRACE(s);
        EXPECT_FALSE(passwordCode(QString::fromLatin1(s)).has_value());
    }
}

TEST(Phrase, UnscramblesWhatWasStored) {
    const QString stored = QString::fromUtf8("\u0091\u0090\u009b\u0092\u0090\u009e\u004f\u0095\u009e\u00a1\u00a3\u0094");
    EXPECT_EQ(unscramblePhrase(stored), QStringLiteral("balcao forte"));
    EXPECT_EQ(unscramblePhrase(scramblePhrase(QStringLiteral("loja forte 123"))), QStringLiteral("loja forte 123"));
    // Only the low byte of each stored character counts.
    EXPECT_EQ(unscramblePhrase(QString(QChar(0x0191))), unscramblePhrase(QString(QChar(0x0091))));
    EXPECT_TRUE(unscramblePhrase(QString()).isEmpty());
}

TEST(Phrase, SentinelCannotBeTyped) {
    EXPECT_EQ(kMissingPhraseSentinel.size(), 53);
    // The phrase field lower-cases what is typed; the sentinel is not lower case.
    EXPECT_NE(kMissingPhraseSentinel.toLower(), kMissingPhraseSentinel);
}

}  // namespace
