#pragma once
// Exact decimal as the database stores money and quantities: a scaled 64-bit integer.
// NUMERIC(18,4) 12345678901234.5678 is units = 123456789012345678, scale = 4.
//
// Money and quantities stay in this type from the field to the database. Sums and differences are exact;
// products and quotients that must fit a field are rounded by the store's rule (ArredondaDecimal, the same
// reading of the rule as Arredonda) at the number of decimals the caller names. Arithmetic that would leave
// 18 significant digits throws std::overflow_error instead of wrapping: no retail figure comes near it.
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace orvia {

class Decimal {
public:
    constexpr Decimal() = default;
    constexpr Decimal(std::int64_t units, int scale) : units_(units), scale_(scale) {}
    // A whole number.
    static constexpr Decimal inteiro(std::int64_t n) { return Decimal(n, 0); }

    std::int64_t units() const { return units_; }
    int scale() const { return scale_; }

    // Same number at another scale; going down rounds half away from zero.
    Decimal rescaled(int scale) const;
    // Same number with trailing zero decimals removed (1.2500 -> 1.25, 3.000 -> 3).
    Decimal trimmed() const;
    double toDouble() const;
    // Plain text with '.' ("-12.3400"); every digit kept, no thousands separators.
    QString toString() const;

    bool isZero() const { return units_ == 0; }
    bool isNegative() const { return units_ < 0; }
    int sign() const { return units_ < 0 ? -1 : (units_ > 0 ? 1 : 0); }
    Decimal abs() const { return units_ < 0 ? -*this : *this; }
    Decimal operator-() const;

    // Exact; the result has the larger of the two scales.
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
    Decimal& operator-=(const Decimal& b) { return *this = *this - b; }
    // Exact product at the sum of the scales (trailing zeros dropped when the scale would pass 18).
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // Product rounded by the store's rule to `casas` decimals.
    Decimal multiplicado(const Decimal& b, int casas) const;
    // Quotient rounded by the store's rule to `casas` decimals; throws std::domain_error on a zero divisor.
    Decimal dividido(const Decimal& b, int casas) const;

    // Accepts "123", "-1.5", "0,25" (comma or point), surrounding blanks. Fails on
    // anything else or on overflow of 18 significant digits.
    static std::optional<Decimal> parse(const QString& text);
    // Nearest decimal at the given scale (half away from zero). Only for figures that arrive as floating point
    // from outside (a spreadsheet cell); amounts typed or read from the database never pass through double.
    static Decimal fromDouble(double value, int scale);

    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

private:
    std::int64_t units_ = 0;
    int scale_ = 0;
};

}  // namespace orvia
