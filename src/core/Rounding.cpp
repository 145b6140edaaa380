#include "core/Rounding.h"

#include <QtNumeric>

#include <algorithm>
#include <cstdint>
#include <cmath>

namespace orvia {

namespace {

// Measured in units of the last kept decimal. A typed decimal such as 2.675 is stored as 2.67499999999999982...,
// 2.665 as 2.66500000000000003...: the tolerance makes both read as "exactly 50" (binary noise is near 1e-14
// units for retail figures) and also decides how much beyond the 50 counts as "more than 50" for an even digit.
// So 2.675 -> 2.68 (odd), 2.665 -> 2.66 (even, nothing after), 2.66501 -> 2.67, 1.005 -> 1.00, 1.015 -> 1.02.
constexpr long double kTolerance = 0.00001L;
// Binary noise is far below this (about 1e-14 units for retail figures): a rest within it of a threshold is read
// as the decimal a person typed, so a double and the exact decimal it stands for always round alike
// (0.1250001 is "50 then exactly the tolerance", not more, and stays 0.12).
constexpr long double kRuido = 1e-9L;

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
constexpr int kMaxDecimals = 12;

}  // namespace

double Arredonda(double valor, int casas) {
    if (!std::isfinite(valor)) return valor;
    casas = std::clamp(casas, 0, kMaxDecimals);
    const bool negative = valor < 0;
    const double pow10 = kPowersOfTen[casas];

    // Extended precision keeps the scaling itself from adding error to what the double already carries.
    const long double scaled = std::fabs(static_cast<long double>(valor)) * pow10;
    long double kept = std::floor(scaled);
    const long double rest = scaled - kept;  // exact: only the integer part is removed

    bool up;
    if (rest >= 0.51L - kTolerance - kRuido) {
        up = true;
    } else if (rest < 0.50L - kTolerance - kRuido) {
        up = false;
    } else {
        const bool odd = std::fmod(kept, 2.0L) != 0;
        up = odd || (rest - 0.50L) > kTolerance + kRuido;
    }
    if (up) kept += 1;

    if (kept == 0) return 0.0;
    // Integer over an exact power of ten in double: the nearest double to the decimal result.
    const double result = static_cast<double>(kept) / pow10;
    return negative ? -result : result;
}

double Trunca2(double x) {
    if (!std::isfinite(x)) return x;
    // Applied to the magnitude: nudging a negative figure toward zero before truncating would take a cent off
    // exact amounts (-1.10 would become -1.09).
    const long double hundredths = std::trunc(std::fabs(static_cast<long double>(x)) * 100.0L + 0.0009L);
    if (hundredths == 0) return 0.0;
    const double result = static_cast<double>(hundredths) / 100.0;
    return x < 0 ? -result : result;
}

Decimal ArredondaDecimal(const Decimal& valor, int casas) {
    casas = std::clamp(casas, 0, 18);
    if (valor.scale() <= casas) return valor.rescaled(casas);
    const int drop = valor.scale() - casas;
    if (drop > 18) return Decimal(0, casas);
    std::uint64_t p = 1;
    for (int i = 0; i < drop; ++i) p *= 10;
    const std::int64_t u = valor.units();
    // Magnitude in unsigned so the most negative value cannot overflow: the sign is set aside and restored.
    const std::uint64_t mag = u < 0 ? ~static_cast<std::uint64_t>(u) + 1 : static_cast<std::uint64_t>(u);
    std::uint64_t kept = mag / p;
    const std::uint64_t rest = mag % p;

    // The rest in hundred-thousandths of the last kept decimal, the resolution of the tolerance, and whether
    // anything lies beyond that. Arredonda reads a double the same way: 0.50999 and up round up, below 0.49999
    // down, and in between an odd digit goes up while an even one goes up only beyond 0.50001. So
    // 41.6667 x 0.003 = 0.1250001 gives 0.12 with either helper.
    std::uint64_t r5 = 0;
    bool alem = false;
    if (drop <= 5) {
        std::uint64_t f = 1;
        for (int i = drop; i < 5; ++i) f *= 10;
        r5 = rest * f;
    } else {
        std::uint64_t f = 1;
        for (int i = 5; i < drop; ++i) f *= 10;
        r5 = rest / f;
        alem = rest % f != 0;
    }
    bool up;
    if (r5 >= 50999) {
        up = true;
    } else if (r5 < 49999) {
        up = false;
    } else {
        up = kept % 2 != 0 || r5 > 50001 || (r5 == 50001 && alem);
    }
    if (up) ++kept;
    const auto units = static_cast<std::int64_t>(kept);
    return Decimal(u < 0 && units != 0 ? -units : units, casas);
}

std::optional<Decimal> Multiplica(const Decimal& a, const Decimal& b) {
    qint64 u = 0;
    if (qMulOverflow<qint64>(a.units(), b.units(), &u) || a.scale() + b.scale() > 18) return std::nullopt;
    if (u > 999999999999999999LL || u < -999999999999999999LL) return std::nullopt;
    return Decimal(u, a.scale() + b.scale());
}

}  // namespace orvia
