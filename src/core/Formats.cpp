/*
 * Converts between numbers, dates and times and the text shown on screen. Doubles and exact
 * Decimals are rounded by the Rounding helpers and written with a decimal comma. Typed amounts
 * must match one strict pattern before they are converted. Dates and times must fit fixed-width
 * fields before QDate or QTime judges them. semAcentos strips combining marks from text.
 */
#include "core/Formats.h"

#include "core/Rounding.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace orvia::fmt {

namespace {

// Strict fixed-width fields; QDate::fromString alone would also take single digits for day and month.
std::optional<std::array<int, 3>> threeNumbers(const QString& text, const QRegularExpression& pattern) {
    // Trimming here is what lets blanks around a typed date or time pass; the anchored pattern
    // refuses everything else, so toInt only ever sees digits.
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    return std::array<int, 3>{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
}

}  // namespace

QString formatFloat(double value, int decimals) {
    // A negative count is read as zero decimals, so 2.5 with -1 becomes "2", because Arredonda
    // keeps an even digit at exactly 50.
    decimals = std::max(decimals, 0);
    QString text = QString::number(Arredonda(value, decimals), 'f', decimals);
    text.replace(u'.', u',');
    return text;
}

QString formatMoney(double value) { return formatFloat(value, 2); }

QString formatQty(double value) { return formatFloat(value, 3); }

QString formatDecimal(const Decimal& value, int decimals) {
    decimals = std::clamp(decimals, 0, 18);
    Decimal r = ArredondaDecimal(value, decimals);
    // A zero result is rebuilt as a plain zero at the requested scale, so every zero is written
    // the same way whatever the sign of the value that rounded to it.
    if (r.isZero()) r = Decimal(0, decimals);
    QString text = r.toString();
    text.replace(u'.', u',');
    return text;
}

QString formatMoney(const Decimal& value) { return formatDecimal(value, 2); }

QString formatQty(const Decimal& value) { return formatDecimal(value, 3); }

QString amountKeyText(const QString& typed) {
    QString text = typed;
    text.replace(u'.', u',');
    return text;
}

std::optional<double> parseAmount(const QString& text) {
    // The pattern only knows the comma, because amountKeyText has already turned '.' into ','.
    // "12," and ",5" pass; a lone "," fails, and so does "1.234,56", which holds two commas once
    // normalized.
    static const QRegularExpression pattern(QStringLiteral(R"(^[+-]?(?:[0-9]+(?:,[0-9]*)?|,[0-9]+)$)"));
    const QString normalized = amountKeyText(text.trimmed());
    if (!pattern.match(normalized).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = QString(normalized).replace(u',', u'.').toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

std::optional<Decimal> parseDecimal(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(R"(^[+-]?(?:[0-9]+(?:,[0-9]*)?|,[0-9]+)$)"));
    const QString normalized = amountKeyText(text.trimmed());
    if (!pattern.match(normalized).hasMatch()) return std::nullopt;
    return Decimal::parse(normalized);
}

QString formatDate(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString formatTime(const QTime& time) {
    return time.isValid() ? time.toString(QStringLiteral("hh:mm:ss")) : QString();
}

std::optional<QDate> parseDate(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(R"(^([0-9]{2})/([0-9]{2})/([0-9]{4})$)"));
    const auto parts = threeNumbers(text, pattern);
    if (!parts) return std::nullopt;
    // Captures come day, month, year. QDate refuses days that do not exist, so a 31st of February
    // passes the pattern but yields nullopt.
    const QDate date((*parts)[2], (*parts)[1], (*parts)[0]);
    if (!date.isValid()) return std::nullopt;
    return date;
}

std::optional<QTime> parseTime(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(R"(^([0-9]{2}):([0-9]{2}):([0-9]{2})$)"));
    const auto parts = threeNumbers(text, pattern);
    if (!parts) return std::nullopt;
    // QTime refuses hours over 23 and minutes or seconds over 59, so "24:00:00" yields nullopt.
    const QTime time((*parts)[0], (*parts)[1], (*parts)[2]);
    if (!time.isValid()) return std::nullopt;
    return time;
}

}  // namespace orvia::fmt

namespace orvia {

QString semAcentos(const QString& text) {
    // Decomposition splits a letter such as ç into c plus a combining mark, which the loop then
    // drops by its category.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining
            && category != QChar::Mark_Enclosing)
            folded.append(c);
    }
    // Recompose whatever decomposition left behind that was not an accent.
    return folded.normalized(QString::NormalizationForm_C);
}

}  // namespace orvia
