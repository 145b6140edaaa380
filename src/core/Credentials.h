#pragma once
// The password code sent to the access procedure instead of the typed password, and the
// unscrambling of the stored security phrase. The constants must agree with the tool that
// maintains the users table; they live only here.
#include <QString>
#include <optional>

namespace orvia::credentials {

struct PasswordCodeConstants {
    static constexpr int kMultiplier = 7919;
    static constexpr int kDivisor = 13;
    static constexpr int kAddend = 271828;
};

// Key number the main window passes when unscrambling the phrase; the offset derives from it.
constexpr int kPhraseKey = 1447;
int phraseOffset(int key);

// Expected phrase of a user who has none: no typed phrase (always lower case) can equal it.
extern const QString kMissingPhraseSentinel;

// Password code of a typed password. Empty code for a one-character password (no swap);
// std::nullopt when the password is not a whole decimal number.
std::optional<QString> passwordCode(const QString& password);

QString unscramblePhrase(const QString& stored, int key = kPhraseKey);
// Inverse of unscramblePhrase for characters whose code plus the offset fits one byte;
// used to store demo users' phrases and by tests.
QString scramblePhrase(const QString& plain, int key = kPhraseKey);

}  // namespace orvia::credentials
