#pragma once
// Rounding of money and quantities as the screens compute them (in floating point).

#include "core/Decimal.h"

namespace orvia {

// ABNT NBR 5891 rounding to `casas` decimals (0..12; other values are clamped). The two digits after the
// last kept decimal decide: 51 or more round up, below 50 round down; at 50 an odd kept digit goes up and an
// even one goes up only when something beyond the 50 exceeds the tolerance. The sign is set aside and
// restored; a result of zero is always +0.
double Arredonda(double valor, int casas);

// Invoice figures: truncated to 2 decimals after a nudge of 0.0009 hundredths that absorbs binary noise
// (2.675 -> 2.67, 2.29 -> 2.29, 10.005 -> 10.00, -1.005 -> -1.00).
double Trunca2(double x);

// The same rule, read the same way as Arredonda (tolerance included), on an exact decimal: a price times a table
// factor, a quantity times a price. Both helpers give the same result for the same decimal.
Decimal ArredondaDecimal(const Decimal& valor, int casas);
// Exact product at the sum of the scales; nullopt beyond 18 digits.
std::optional<Decimal> Multiplica(const Decimal& a, const Decimal& b);
}  // namespace orvia
