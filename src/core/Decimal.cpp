#include "Decimal.h"

#include <cmath>
#include <limits>

namespace orvia {

namespace {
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
    std::int64_t q = units_ / p;
    const std::int64_t r = units_ % p;
    if (r * 2 >= p) ++q;
    else if (r * 2 <= -p) --q;
    return Decimal(q, scale);
}

double Decimal::toDouble() const {
    if (scale_ >= 0 && scale_ <= kMaxScale) return static_cast<double>(units_) / static_cast<double>(kPow10[scale_]);
    return static_cast<double>(units_) * std::pow(10.0, -scale_);
}

QString Decimal::toString() const {
    const bool negative = units_ < 0;
    // Work in unsigned so INT64_MIN prints correctly.
    std::uint64_t magnitude = negative ? (~static_cast<std::uint64_t>(units_) + 1) : static_cast<std::uint64_t>(units_);
    QString digits = QString::number(magnitude);
    if (scale_ > 0) {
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
        if (digits > 0 || c != QLatin1Char('0')) ++digits;
        if (digits > 18) return std::nullopt;
        units = units * 10 + static_cast<std::uint64_t>(c.unicode() - '0');
        if (seenPoint) ++scale;
    }
    if (scale > kMaxScale) return std::nullopt;
    if (i == (negative ? 1 : 0)) return std::nullopt;
    std::int64_t value = static_cast<std::int64_t>(units);
    return Decimal(negative ? -value : value, scale);
}

Decimal Decimal::fromDouble(double value, int scale) {
    if (scale < 0) scale = 0;
    if (scale > kMaxScale) scale = kMaxScale;
    const long double scaled = static_cast<long double>(value) * static_cast<long double>(kPow10[scale]);
    const long double rounded = std::roundl(scaled);
    if (!(rounded < 9.2e18L && rounded > -9.2e18L)) return Decimal(0, scale);
    return Decimal(static_cast<std::int64_t>(rounded), scale);
}

bool operator==(const Decimal& a, const Decimal& b) {
    const int s = std::max(a.scale_, b.scale_);
    return a.rescaled(s).units_ == b.rescaled(s).units_;
}

bool operator<(const Decimal& a, const Decimal& b) {
    const int s = std::max(a.scale_, b.scale_);
    return a.rescaled(s).units_ < b.rescaled(s).units_;
}

}  // namespace orvia
