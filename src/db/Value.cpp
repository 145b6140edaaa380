/*
 * Value wraps a std::variant whose alternative index picks the kind, as type() lists: 1 integer, 2
 * Decimal, 3 double, 5 date, 6 time, 7 timestamp, 8 bytes, 9 bool, with 4 holding text. Each toX
 * accessor converts from any alternative and falls back to a zero, empty or invalid result when it
 * cannot. fromVariant and toVariant carry values to and from Qt, convertedTo picks an accessor by
 * target type, and compare gives an order in which nulls come first, numbers compare by value and
 * other values by their text.
 */
#include "Value.h"

#include <cmath>

namespace orvia::db {

QString fieldTypeName(FieldType t) {
    switch (t) {
    case FieldType::Integer: return QStringLiteral("Integer");
    case FieldType::Decimal: return QStringLiteral("Decimal");
    case FieldType::Double: return QStringLiteral("Double");
    case FieldType::Text: return QStringLiteral("Text");
    case FieldType::Date: return QStringLiteral("Date");
    case FieldType::Time: return QStringLiteral("Time");
    case FieldType::Timestamp: return QStringLiteral("Timestamp");
    case FieldType::Blob: return QStringLiteral("Blob");
    case FieldType::Boolean: return QStringLiteral("Boolean");
    }
    // Reached only for a value outside the enumeration.
    return {};
}

FieldType Value::type() const {
    switch (v_.index()) {
    // Indexes not listed, 4 among them, report Text.
    case 1: return FieldType::Integer;
    case 2: return FieldType::Decimal;
    case 3: return FieldType::Double;
    case 5: return FieldType::Date;
    case 6: return FieldType::Time;
    case 7: return FieldType::Timestamp;
    case 8: return FieldType::Blob;
    case 9: return FieldType::Boolean;
    default: return FieldType::Text;
    }
}

QString Value::toString() const {
    switch (v_.index()) {
    case 1: return QString::number(std::get<1>(v_));
    case 2: return std::get<2>(v_).toString();
    // 17 significant digits, enough for the text to read back as the same double.
    case 3: return QString::number(std::get<3>(v_), 'g', 17);
    case 4: return std::get<4>(v_);
    case 5: return std::get<5>(v_).toString(Qt::ISODate);
    case 6: return std::get<6>(v_).toString(QStringLiteral("hh:mm:ss.zzz"));
    // The same layout that toDateTime's ISO-with-milliseconds parse accepts.
    case 7: return std::get<7>(v_).toString(QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz"));
    case 8: return QString::fromUtf8(std::get<8>(v_));
    // Booleans become "S" or "N", which toBool reads back.
    case 9: return std::get<9>(v_) ? QStringLiteral("S") : QStringLiteral("N");
    default: return {};
    }
}

std::int64_t Value::toInt64() const {
    switch (v_.index()) {
    case 1: return std::get<1>(v_);
    case 2: return std::get<2>(v_).rescaled(0).units();
    // llround rounds halves away from zero: 2.5 gives 3, -2.5 gives -3.
    case 3: return static_cast<std::int64_t>(std::llround(std::get<3>(v_)));
    case 4: {
        // Text that does not parse as a decimal gives 0.
        if (auto d = orvia::Decimal::parse(std::get<4>(v_))) return d->rescaled(0).units();
        return 0;
    }
    case 9: return std::get<9>(v_) ? 1 : 0;
    default: return 0;
    }
}

double Value::toDouble() const {
    switch (v_.index()) {
    case 1: return static_cast<double>(std::get<1>(v_));
    case 2: return std::get<2>(v_).toDouble();
    case 3: return std::get<3>(v_);
    case 4: {
        if (auto d = orvia::Decimal::parse(std::get<4>(v_))) return d->toDouble();
        return 0.0;
    }
    case 9: return std::get<9>(v_) ? 1.0 : 0.0;
    default: return 0.0;
    }
}

orvia::Decimal Value::toDecimal(int scale) const {
    switch (v_.index()) {
    // An integer starts at scale 0 and is then rescaled to the requested scale.
    case 1: return orvia::Decimal(std::get<1>(v_), 0).rescaled(scale);
    case 2: return std::get<2>(v_).rescaled(scale);
    case 3: return orvia::Decimal::fromDouble(std::get<3>(v_), scale);
    case 4: {
        if (auto d = orvia::Decimal::parse(std::get<4>(v_))) return d->rescaled(scale);
        return orvia::Decimal(0, scale);
    }
    default: return orvia::Decimal(0, scale);
    }
}

QDate Value::toDate() const {
    switch (v_.index()) {
    case 5: return std::get<5>(v_);
    case 7: return std::get<7>(v_).date();
    case 4: {
        const QString& s = std::get<4>(v_);
        QDate d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
        // Falls back to the first ten characters as ISO, so timestamp text also yields its date.
        if (!d.isValid()) d = QDate::fromString(s.left(10), Qt::ISODate);
        return d;
    }
    default: return {};
    }
}

QTime Value::toTime() const {
    switch (v_.index()) {
    case 6: return std::get<6>(v_);
    case 7: return std::get<7>(v_).time();
    case 4: {
        const QString& s = std::get<4>(v_);
        QTime t = QTime::fromString(s, QStringLiteral("hh:mm:ss.zzz"));
        // Accepts text with or without milliseconds.
        if (!t.isValid()) t = QTime::fromString(s, QStringLiteral("hh:mm:ss"));
        return t;
    }
    default: return {};
    }
}

QDateTime Value::toDateTime() const {
    switch (v_.index()) {
    // A plain date becomes a timestamp at midnight.
    case 5: return QDateTime(std::get<5>(v_), QTime(0, 0));
    case 7: return std::get<7>(v_);
    case 4: return QDateTime::fromString(std::get<4>(v_), Qt::ISODateWithMs);
    default: return {};
    }
}

QByteArray Value::toBytes() const {
    if (v_.index() == 8) return std::get<8>(v_);
    // Anything but bytes goes through its text form as UTF-8.
    return toString().toUtf8();
}

bool Value::toBool() const {
    switch (v_.index()) {
    case 9: return std::get<9>(v_);
    case 1: return std::get<1>(v_) != 0;
    case 4: {
        const QString s = std::get<4>(v_).trimmed().toUpper();
        // Only "S", "1" and "TRUE", after trimming and in any case, are true; Decimal and Double
        // values give false.
        return s == QLatin1String("S") || s == QLatin1String("1") || s == QLatin1String("TRUE");
    }
    default: return false;
    }
}

QVariant Value::toVariant() const {
    switch (v_.index()) {
    case 1: return QVariant::fromValue(static_cast<qlonglong>(std::get<1>(v_)));
    case 2: return QVariant::fromValue(std::get<2>(v_));
    case 3: return std::get<3>(v_);
    case 4: return std::get<4>(v_);
    case 5: return std::get<5>(v_);
    case 6: return std::get<6>(v_);
    case 7: return std::get<7>(v_);
    case 8: return std::get<8>(v_);
    case 9: return std::get<9>(v_);
    default: return {};
    }
}

Value Value::fromVariant(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    // Checked before the switch because the Decimal type is not among the built-in ids listed
    // there.
    if (v.metaType() == QMetaType::fromType<orvia::Decimal>()) return Value(v.value<orvia::Decimal>());
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short: return Value(static_cast<std::int64_t>(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float: return Value(v.toDouble());
    case QMetaType::QDate: return Value(v.toDate());
    case QMetaType::QTime: return Value(v.toTime());
    case QMetaType::QDateTime: return Value(v.toDateTime());
    case QMetaType::QByteArray: return Value(v.toByteArray());
    case QMetaType::Bool: return Value(v.toBool());
    // Any other type, char included, is kept as its text.
    default: return Value(v.toString());
    }
}

Value Value::convertedTo(FieldType t, int scale) const {
    // Null stays null whatever the target type.
    if (isNull()) return {};
    // A Decimal is never returned as is, so it is always rescaled to the requested scale.
    if (t == type() && t != FieldType::Decimal) return *this;
    switch (t) {
    case FieldType::Integer: return Value(toInt64());
    case FieldType::Decimal: return Value(toDecimal(scale));
    case FieldType::Double: return Value(toDouble());
    case FieldType::Text: return Value(toString());
    case FieldType::Date: return Value(toDate());
    case FieldType::Time: return Value(toTime());
    case FieldType::Timestamp: return Value(toDateTime());
    case FieldType::Blob: return Value(toBytes());
    case FieldType::Boolean: return Value(toBool());
    }
    return *this;
}

int Value::compare(const Value& a, const Value& b) {
    // Nulls sort first: null against non-null gives -1, two nulls give 0.
    if (a.isNull() || b.isNull()) return (a.isNull() ? 0 : 1) - (b.isNull() ? 0 : 1);
    const auto numeric = [](const Value& x) {
        const auto i = x.v_.index();
        // Booleans count as numbers, true as 1.
        return i == 1 || i == 2 || i == 3 || i == 9;
    };
    if (numeric(a) && numeric(b)) {
        // If either side is a double, both compare as doubles.
        if (a.v_.index() == 3 || b.v_.index() == 3) {
            const double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        // Otherwise each converts at its own scale, integers at 0, so no digits are lost before
        // comparing.
        const orvia::Decimal x = a.toDecimal(a.v_.index() == 2 ? std::get<2>(a.v_).scale() : 0);
        const orvia::Decimal y = b.toDecimal(b.v_.index() == 2 ? std::get<2>(b.v_).scale() : 0);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.v_.index() == b.v_.index()) {
        switch (a.v_.index()) {
        case 5: return std::get<5>(a.v_) < std::get<5>(b.v_) ? -1 : (std::get<5>(b.v_) < std::get<5>(a.v_) ? 1 : 0);
        case 6: return std::get<6>(a.v_) < std::get<6>(b.v_) ? -1 : (std::get<6>(b.v_) < std::get<6>(a.v_) ? 1 : 0);
        case 7: return std::get<7>(a.v_) < std::get<7>(b.v_) ? -1 : (std::get<7>(b.v_) < std::get<7>(a.v_) ? 1 : 0);
        case 8: return std::get<8>(a.v_).compare(std::get<8>(b.v_));
        default: break;
        }
    }
    // Texts compare the way the store's database orders them: case and accents ignored first.
    const QString x = a.toString(), y = b.toString();
    const int c = QString::localeAwareCompare(x, y);
    // Texts equal to the locale compare, such as "abc" and "ABC", are then told apart exactly, so
    // only identical texts give 0.
    if (c != 0) return c < 0 ? -1 : 1;
    const int d = x.compare(y);
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

bool operator==(const Value& a, const Value& b) {
    // A null equals only another null.
    if (a.isNull() != b.isNull()) return false;
    return Value::compare(a, b) == 0;
}

}  // namespace orvia::db
