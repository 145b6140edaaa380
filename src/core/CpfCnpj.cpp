#include "core/CpfCnpj.h"

#include <algorithm>
#include <array>
#include <span>

namespace orvia {

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isAsciiUpper(QChar c) { return c >= u'A' && c <= u'Z'; }
bool isAsciiLetter(QChar c) { return isAsciiUpper(c) || (c >= u'a' && c <= u'z'); }

// Digits weigh their value and letters their code minus 48 (A = 17 ... Z = 42), which is how the alphanumeric
// CNPJ extends the numeric rule without changing any numeric result.
int characterValue(QChar c) { return c.unicode() - u'0'; }

// 11 - (sum mod 11) over the first weights.size() characters, with 10 and 11 becoming 0.
int checkDigit(const QString& chars, std::span<const int> weights) {
    int sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) sum += characterValue(chars[qsizetype(i)]) * weights[i];
    const int v = 11 - sum % 11;
    return v >= 10 ? 0 : v;
}

// The second check digit's weights are the first's with one more in front.
bool checkDigitsMatch(const QString& chars, std::span<const int> secondWeights) {
    const std::size_t body = secondWeights.size() - 1;
    return checkDigit(chars, secondWeights.subspan(1)) == characterValue(chars[qsizetype(body)])
        && checkDigit(chars, secondWeights) == characterValue(chars[qsizetype(body + 1)]);
}

bool validCpf(const QString& digits) {
    static constexpr std::array<int, 10> weights = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return digits.size() == 11 && checkDigitsMatch(digits, weights);
}

// `chars` holds only 0-9 and A-Z.
bool validCnpj(const QString& chars) {
    static constexpr std::array<int, 13> weights = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    if (chars.size() != 14 || !isAsciiDigit(chars[12]) || !isAsciiDigit(chars[13])) return false;
    return checkDigitsMatch(chars, weights);
}

}  // namespace

QString apenasDigitos(const QString& text) {
    QString digits;
    digits.reserve(text.size());
    for (QChar c : text)
        if (isAsciiDigit(c)) digits.append(c);
    return digits;
}

QString chaveCpfCnpj(const QString& text) {
    QString key;
    key.reserve(text.size());
    for (QChar c : text) {
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
        if (isAsciiDigit(c) || isAsciiUpper(c)) key.append(c);
    }
    return key;
}

bool Valida_CPF_CNPJ(const QString& text) {
    if (std::any_of(text.begin(), text.end(), isAsciiLetter)) return validCnpj(chaveCpfCnpj(text));
    const QString digits = apenasDigitos(text);
    return validCpf(digits) || validCnpj(digits);
}

}  // namespace orvia
