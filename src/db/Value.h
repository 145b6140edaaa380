#pragma once
// One typed value as it comes from or goes to the database and the local record sets.
#include "core/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <cstdint>
#include <variant>

namespace orvia::db {

enum class FieldType { Integer, Decimal, Double, Text, Date, Time, Timestamp, Blob, Boolean };

QString fieldTypeName(FieldType t);

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(static_cast<std::int64_t>(v)) {}
    Value(std::int64_t v) : v_(v) {}
    Value(long long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(orvia::Decimal v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(const QString& v) : v_(v) {}
    Value(const char* v) : v_(QString::fromUtf8(v)) {}
    Value(const QDate& v) : v_(v) {}
    Value(const QTime& v) : v_(v) {}
    Value(const QDateTime& v) : v_(v) {}
    Value(const QByteArray& v) : v_(v) {}
    Value(bool v) : v_(v) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    // The natural field type of the held value (Text for null).
    FieldType type() const;

    // Conversions never throw: a value that does not convert gives the type's zero.
    QString toString() const;          // decimals with '.', dates ISO; null gives ""
    std::int64_t toInt64() const;
    int toInt() const { return static_cast<int>(toInt64()); }
    double toDouble() const;
    orvia::Decimal toDecimal(int scale = 4) const;
    QDate toDate() const;
    QTime toTime() const;
    QDateTime toDateTime() const;
    QByteArray toBytes() const;
    bool toBool() const;

    QVariant toVariant() const;
    static Value fromVariant(const QVariant& v);
    // The value converted to a field's type (text "12,5" to a Decimal field, and so on).
    Value convertedTo(FieldType t, int scale = 0) const;

    friend bool operator==(const Value& a, const Value& b);
    // Total order used by sorting: nulls first, then by value.
    static int compare(const Value& a, const Value& b);

    using Storage = std::variant<std::monostate, std::int64_t, orvia::Decimal, double, QString, QDate, QTime, QDateTime,
                                 QByteArray, bool>;
    const Storage& storage() const { return v_; }

private:
    Storage v_;
};

}  // namespace orvia::db

Q_DECLARE_METATYPE(orvia::Decimal)
