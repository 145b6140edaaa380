/*
 * Each value is a units/scale pair. Sums and products bring their operands to a common scale
 * through naEscala and pass the result through checado, so each result has at most 18 digits of
 * units; otherwise std::overflow_error is thrown. Division runs a long division on the magnitudes
 * and gives ArredondaDecimal extra digits to read, then applies the sign. Comparison also aligns
 * scales, but it turns an overflow into a magnitude verdict instead of throwing.
 */
#include "Decimal.h"

#include "core/Rounding.h"

#include <QtNumeric>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace orvia {

namespace {
// Index n holds 10^n for n from 0 to 18, the largest power of ten an int64 can hold; each lookup
// below is guarded by kMaxScale or a clamp.
constexpr std::int64_t kPow10[] = {1LL,
                                   10LL,
                                   100LL,
                                   1000LL,
                                   10000LL,
                                   100000LL,
                                   1000000LL,
                                   10000000LL,
                                   100000000LL,
                                   1000000000LL,
                                   10000000000LL,
                                   100000000000LL,
                                   1000000000000LL,
                                   10000000000000LL,
                                   100000000000000LL,
                                   1000000000000000LL,
                                   10000000000000000LL,
                                   100000000000000000LL,
                                   1000000000000000000LL};
constexpr int kMaxScale = 18;
}  // namespace

Decimal Decimal::rescaled(int scale) const {
    if (scale == scale_) return *this;
    if (scale > scale_) {
        const int diff = scale - scale_;
        if (diff > kMaxScale) return Decimal(0, scale);
        return Decimal(units_ * kPow10[diff], scale);
    }
    const int diff = scale_ - scale;
    if (diff > kMaxScale) return Decimal(0, scale);
    const std::int64_t p = kPow10[diff];
    // q truncates toward zero and r keeps the sign of units_, so comparing twice r with p rounds
    // ties outward. For 125 at scale 2 taken to scale 1: q 12, r 5, 10 >= 10, so 13 (1.3); -125
    // gives -13.
    std::int64_t q = units_ / p;
    const std::int64_t r = units_ % p;
    if (r * 2 >= p) ++q;
    else if (r * 2 <= -p) --q;
    return Decimal(q, scale);
}

double Decimal::toDouble() const {
    // Negative scales and scales past the table go through std::pow instead.
    if (scale_ >= 0 && scale_ <= kMaxScale) return static_cast<double>(units_) / static_cast<double>(kPow10[scale_]);
    return static_cast<double>(units_) * std::pow(10.0, -scale_);
}

QString Decimal::toString() const {
    const bool negative = units_ < 0;
    // Work in unsigned so INT64_MIN prints correctly.
    std::uint64_t magnitude = negative ? (~static_cast<std::uint64_t>(units_) + 1) : static_cast<std::uint64_t>(units_);
    QString digits = QString::number(magnitude);
    if (scale_ > 0) {
        // Pads with zeros so at least one digit precedes the point. Units -5 at scale 3 gives "5",
        // then "0005", then "0.005", and finally "-0.005".
        if (digits.size() <= scale_) digits = QString(scale_ - digits.size() + 1, QLatin1Char('0')) + digits;
        digits.insert(digits.size() - scale_, QLatin1Char('.'));
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

std::optional<Decimal> Decimal::parse(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    int i = 0;
    bool negative = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        ++i;
    }
    std::uint64_t units = 0;
    int scale = 0;
    int digits = 0;
    bool seenPoint = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (seenPoint) return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
        // Leading zeros don't count toward the 18-digit limit, so units stay below 10^18 and fit
        // int64. "007.50" counts 3 digits and gives units 750 at scale 2.
        if (digits > 0 || c != QLatin1Char('0')) ++digits;
        if (digits > 18) return std::nullopt;
        units = units * 10 + static_cast<std::uint64_t>(c.unicode() - '0');
        if (seenPoint) ++scale;
    }
    // Zeros right after the point don't count as digits but do raise the scale, so a value with 19
    // decimals can pass the digit count and is rejected here.
    if (scale > kMaxScale) return std::nullopt;
    if (i == (negative ? 1 : 0)) return std::nullopt;
    std::int64_t value = static_cast<std::int64_t>(units);
    return Decimal(negative ? -value : value, scale);
}

Decimal Decimal::fromDouble(double value, int scale) {
    if (scale < 0) scale = 0;
    if (scale > kMaxScale) scale = kMaxScale;
    // Scaling happens in long double, and std::roundl rounds half away from zero. A result outside
    // about ±9.2e18 units, or a NaN, gives zero at the clamped scale.
    const long double scaled = static_cast<long double>(value) * static_cast<long double>(kPow10[scale]);
    const long double rounded = std::roundl(scaled);
    if (!(rounded < 9.2e18L && rounded > -9.2e18L)) return Decimal(0, scale);
    return Decimal(static_cast<std::int64_t>(rounded), scale);
}

namespace {

// Eighteen nines; checado throws outside ±kMaxUnits.
constexpr std::int64_t kMaxUnits = 999999999999999999LL;  // 18 digits

[[noreturn]] void excede() { throw std::overflow_error("valor decimal excede 18 dígitos"); }

std::int64_t checado(std::int64_t u) {
    if (u > kMaxUnits || u < -kMaxUnits) excede();
    return u;
}

// Brings both to the larger scale, exactly; a value too large for it cannot fit the result either.
std::int64_t naEscala(const Decimal& d, int scale) {
    const int diff = scale - d.scale();
    // A diff of zero or less returns units unchanged; callers always pass the larger of the two
    // scales.
    if (diff <= 0) return d.units();
    // A zero value stays zero at any scale; any other value would need more than 18 extra digits.
    if (diff > kMaxScale) {
        if (d.units() == 0) return 0;
        excede();
    }
    std::int64_t u = 0;
    if (qMulOverflow<std::int64_t>(d.units(), kPow10[diff], &u)) excede();
    return checado(u);
}

}  // namespace

Decimal Decimal::trimmed() const {
    std::int64_t u = units_;
    int s = scale_;
    // For example, 12500 at scale 4 loses two zeros and becomes 125 at scale 2 (1.25); zero units
    // drop all the way to scale 0.
    while (s > 0 && u % 10 == 0) {
        u /= 10;
        --s;
    }
    return Decimal(u, s);
}

Decimal Decimal::operator-() const { return Decimal(-units_, scale_); }

Decimal operator+(const Decimal& a, const Decimal& b) {
    const int s = std::max(a.scale_, b.scale_);
    std::int64_t u = 0;
    if (qAddOverflow<std::int64_t>(naEscala(a, s), naEscala(b, s), &u)) excede();
    return Decimal(checado(u), s);
}

Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }

Decimal operator*(const Decimal& a, const Decimal& b) {
    Decimal x = a, y = b;
    // Trimming is tried only when the scales would pass 18. 0.50 * 0.2 gives 50 * 2 = 100 at scale
    // 3, which is 0.100.
    if (x.scale_ + y.scale_ > kMaxScale) {
        x = x.trimmed();
        y = y.trimmed();
    }
    if (x.scale_ + y.scale_ > kMaxScale) excede();
    std::int64_t u = 0;
    if (qMulOverflow<std::int64_t>(x.units_, y.units_, &u)) excede();
    return Decimal(checado(u), x.scale_ + y.scale_);
}

Decimal Decimal::multiplicado(const Decimal& b, int casas) const { return ArredondaDecimal(*this * b, casas); }

Decimal Decimal::dividido(const Decimal& b, int casas) const {
    if (b.units_ == 0) throw std::domain_error("divisão por zero");
    if (casas < 0) casas = 0;
    if (casas > kMaxScale) casas = kMaxScale;
    // Long division of the magnitudes at a common scale, producing `casas` decimals plus the digits the rounding
    // rule reads; whatever remains only tells whether something is left beyond them.
    const int s = std::max(scale_, b.scale_);
    // Both operands are at scale s, so the ratio of their units is the true quotient; the sign is
    // applied only after rounding.
    const std::uint64_t n = static_cast<std::uint64_t>(std::llabs(naEscala(*this, s)));
    const std::uint64_t d = static_cast<std::uint64_t>(std::llabs(naEscala(b, s)));
    constexpr int kDigitosRegra = 6;
    // The integer part comes first and throws past 18 digits. Each loop pass then appends one more
    // decimal of the long division, until casas plus kDigitosRegra digits are kept or the units
    // would pass 18 digits.
    std::uint64_t q = n / d;
    std::uint64_t r = n % d;
    if (q > static_cast<std::uint64_t>(kMaxUnits)) excede();
    std::int64_t units = static_cast<std::int64_t>(q);
    const int total = casas + kDigitosRegra;
    int escala = 0;
    for (; escala < total; ++escala) {
        // r < d <= 10^18, so r * 10 fits an unsigned 64-bit integer.
        const std::uint64_t r10 = r * 10;
        const std::int64_t digito = static_cast<std::int64_t>(r10 / d);
        r = r10 % d;
        std::int64_t u = 0;
        if (qMulOverflow<std::int64_t>(units, 10, &u) || qAddOverflow<std::int64_t>(u, digito, &u) ||
            u > kMaxUnits) {
            break;  // the rule needs only five digits beyond the kept decimals; fewer are read as exact
        }
        units = u;
    }
    // A remainder left over makes the quotient slightly larger than the digits say: one more unit in a place
    // beyond what the rule reads tells it so without changing a tie into something else.
    Decimal exato(units, escala);
    // For 1 / 3 to two decimals: units 33333333 at scale 8 with remainder 1, so 333333331 at scale
    // 9 goes to ArredondaDecimal.
    if (r != 0 && escala == total) {
        std::int64_t u = 0;
        if (!qMulOverflow<std::int64_t>(units, 10, &u) && !qAddOverflow<std::int64_t>(u, 1, &u) && u <= kMaxUnits &&
            escala < kMaxScale)
            exato = Decimal(u, escala + 1);
    }
    const bool negativo = (units_ < 0) != (b.units_ < 0);
    const Decimal resultado = ArredondaDecimal(exato, casas);
    return negativo ? -resultado : resultado;
}

bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    if (a.scale_ == b.scale_) return a.units_ <=> b.units_;
    // Different scales: compare signs first, then at the larger scale (which cannot overflow for figures that
    // compare meaningfully; a huge value at a small scale wins by magnitude).
    if (a.sign() != b.sign()) return a.sign() <=> b.sign();
    const int s = std::max(a.scale_, b.scale_);
    // Scales one side up to s. grande marks a side that overflowed int64 or needed more than 18
    // extra digits, so its magnitude beats any side that fit.
    const auto lado = [s](const Decimal& d, bool& grande) -> std::int64_t {
        const int diff = s - d.scale();
        std::int64_t u = 0;
        if (diff > kMaxScale || qMulOverflow<std::int64_t>(d.units(), kPow10[std::max(diff, 0)], &u)) {
            grande = true;
            return 0;
        }
        return u;
    };
    bool ga = false, gb = false;
    const std::int64_t ua = lado(a, ga), ub = lado(b, gb);
    if (ga || gb) {
        // Only the side that overflowed can be the larger in magnitude.
        const int mag = ga && !gb ? 1 : (gb && !ga ? -1 : 0);
        // For negative values the larger magnitude is the smaller number, so the order flips; when
        // both sides overflow they count as equal.
        return a.sign() >= 0 ? (mag <=> 0) : (0 <=> mag);
    }
    return ua <=> ub;
}

}  // namespace orvia
