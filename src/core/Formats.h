#pragma once
// How numbers, dates and times are shown and typed: decimal comma, no thousands separator,
// "dd/MM/yyyy" and "hh:mm:ss".
#include "core/Decimal.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace orvia::fmt {

// Rounded by Arredonda first, then written with exactly `decimals` decimals ("-12,50"). Never "-0,00".
QString formatFloat(double value, int decimals);
QString formatMoney(double value);  // "0.00" -> "1234,50"
QString formatQty(double value);    // "0.000" -> "2,000"

// Exact amounts: rounded by the store's rule to `decimals` and written with the decimal comma ("1234,50").
// Never "-0,00". These and parseDecimal are the one place money and quantities meet text.
QString formatDecimal(const Decimal& value, int decimals);
QString formatMoney(const Decimal& value);  // 2 decimals
QString formatQty(const Decimal& value);    // 3 decimals

// What an amount field does to a typed text: "." becomes ",".
QString amountKeyText(const QString& typed);

// A typed amount: optional sign, digits, at most one decimal separator ("," or "." alike), blanks around.
// Thousands separators, exponents and anything else are refused ("1.234,56" has two separators).
std::optional<double> parseAmount(const QString& text);
// The same typed amount, exactly (at most 18 significant digits).
std::optional<Decimal> parseDecimal(const QString& text);

QString formatDate(const QDate& date);  // "" for a null or invalid date
QString formatTime(const QTime& time);  // "" for a null or invalid time
// Exactly "dd/MM/yyyy" (two, two and four digits; blanks around are ignored) naming a real calendar day.
std::optional<QDate> parseDate(const QString& text);
// Exactly "hh:mm:ss", 24-hour clock.
std::optional<QTime> parseTime(const QString& text);

}  // namespace orvia::fmt

namespace orvia {

// The text with accents and cedillas taken off the letters ("Ação" -> "Acao"), for printers without them.
QString semAcentos(const QString& text);

}  // namespace orvia
