#pragma once
#include <QList>
#include <QString>
#include <stdexcept>

namespace orvia::db {

// A database failure carrying the server's own message text, which the screens show as it is.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, QList<long> codes = {})
        : std::runtime_error(message.toStdString()), message_(message), codes_(std::move(codes)) {}
    const QString& message() const { return message_; }
    // Firebird's status codes in the order the server gave them; empty for errors of this layer.
    const QList<long>& codes() const { return codes_; }
    bool hasCode(long code) const { return codes_.contains(code); }
    // Another transaction holds the row (lock time-out, deadlock, update conflict).
    bool isLockConflict() const;
    // The server or the database file could not be reached, or the link was lost.
    bool isConnectionFailure() const;

private:
    QString message_;
    QList<long> codes_;
};

}  // namespace orvia::db
