/*
 * The password must be a signed whole number, cut to 32 bits. Its code mixes that number with the
 * password length plus one and a swap position, using wrapped 32-bit arithmetic. The phrase
 * helpers shift each character by the key's last two digits, one byte at a time.
 */
#include "Credentials.h"

#include <cstdint>

namespace orvia::credentials {

const QString kMissingPhraseSentinel =
    QStringLiteral("#SEM FRASE# nenhuma frase digitada confere com esta!#");

namespace {
// 32-bit two's-complement wrap without relying on signed overflow.
std::int32_t wrap32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// Every intermediate value is cut to 32 bits, and the division truncates toward zero before the
// addend is added.
std::int32_t codeAt(std::int32_t n, std::int32_t lengthPlusOne, std::int32_t position) {
    using C = PasswordCodeConstants;
    const std::int32_t scaled = wrap32(static_cast<std::int64_t>(n) * C::kMultiplier);
    const std::int32_t mixed = wrap32(static_cast<std::int64_t>(scaled) +
                                      wrap32(static_cast<std::int64_t>(lengthPlusOne) * position));
    return wrap32(static_cast<std::int64_t>(mixed / C::kDivisor) + C::kAddend);
}

// Accepts an optional sign followed by at least one ASCII digit. Text beyond the 64-bit range
// fails in toLongLong; any other value keeps only its low 32 bits.
std::optional<std::int32_t> wholeNumber(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    int i = 0;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) ++i;
    if (i == text.size()) return std::nullopt;
    for (int j = i; j < text.size(); ++j)
        if (text[j] < QLatin1Char('0') || text[j] > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return wrap32(v);
}
}  // namespace

// With the default key 1447 the offset is 47.
int phraseOffset(int key) { return key % 100; }

std::optional<QString> passwordCode(const QString& password) {
    const auto n = wholeNumber(password);
    if (!n) return std::nullopt;
    const std::int32_t lengthPlusOne = static_cast<std::int32_t>(password.size()) + 1;

    // Each blank-separated word is reversed in place; every swap yields a value, the last one counts.
    QString copy = password;
    std::optional<std::int32_t> last;
    int i = 0;
    const int len = static_cast<int>(copy.size());
    // wholeNumber has already rejected blanks, so the password is a single word. "1234" makes two
    // swaps, and the last one counts at position 3.
    while (i < len) {
        while (i < len && copy[i].unicode() <= 32) ++i;
        int left = i;
        while (i < len && copy[i].unicode() > 32) ++i;
        int right = i - 1;
        while (left < right) {
            const QChar t = copy[left];
            copy[left] = copy[right];
            copy[right] = t;
            ++left;
            --right;
            last = codeAt(*n, lengthPlusOne, left + 1);  // 1-based position of the left cursor
        }
    }
    return last ? QString::number(*last) : QString();
}

QString unscramblePhrase(const QString& stored, int key) {
    const int offset = phraseOffset(key);
    QString out;
    out.reserve(stored.size());
    // Only the low byte of each stored character counts; a byte below the offset wraps to a high
    // 16-bit code unit.
    for (const QChar c : stored) out.append(QChar(static_cast<char16_t>(((c.unicode() & 0xFF) - offset) & 0xFFFF)));
    return out;
}

QString scramblePhrase(const QString& plain, int key) {
    const int offset = phraseOffset(key);
    QString out;
    out.reserve(plain.size());
    for (const QChar c : plain) out.append(QChar(static_cast<char16_t>((c.unicode() + offset) & 0xFF)));
    return out;
}

}  // namespace orvia::credentials
