#pragma once
// Exact decimal as the database stores money and quantities: a scaled 64-bit integer.
// NUMERIC(18,4) 12345678901234.5678 is units = 123456789012345678, scale = 4.
#include <QString>
#include <cstdint>
#include <optional>

namespace orvia {

class Decimal {
public:
    constexpr Decimal() = default;
    constexpr Decimal(std::int64_t units, int scale) : units_(units), scale_(scale) {}

    std::int64_t units() const { return units_; }
    int scale() const { return scale_; }

    // Same number at another scale; going down rounds half away from zero.
    Decimal rescaled(int scale) const;
    double toDouble() const;
    // Plain text with '.' ("-12.3400"); every digit kept, no thousands separators.
    QString toString() const;

    // Accepts "123", "-1.5", "0,25" (comma or point), surrounding blanks. Fails on
    // anything else or on overflow of 18 significant digits.
    static std::optional<Decimal> parse(const QString& text);
    // Nearest decimal at the given scale (half away from zero).
    static Decimal fromDouble(double value, int scale);

    friend bool operator==(const Decimal& a, const Decimal& b);
    friend bool operator<(const Decimal& a, const Decimal& b);

private:
    std::int64_t units_ = 0;
    int scale_ = 0;
};

}  // namespace orvia
