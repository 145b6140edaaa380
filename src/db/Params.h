#pragma once
#include "db/Value.h"

#include <QList>
#include <QString>
#include <initializer_list>
#include <utility>

namespace orvia::db {

// Parameters of a statement: by name for ":NAME" markers, by position for "?" markers.
// Names compare case-insensitively. Values are always bound, never pasted into the SQL text.
class Params {
public:
    Params() = default;
    Params(std::initializer_list<std::pair<QString, Value>> named) {
        for (const auto& [n, v] : named) add(n, v);
    }
    Params& add(const QString& name, const Value& value) {
        items_.append({name, value});
        return *this;
    }
    Params& add(const Value& value) {
        items_.append({QString(), value});
        return *this;
    }
    const QList<std::pair<QString, Value>>& items() const { return items_; }
    bool isEmpty() const { return items_.isEmpty(); }
    // The value bound to a name, or nullptr.
    const Value* find(const QString& name) const {
        for (const auto& it : items_)
            if (it.first.compare(name, Qt::CaseInsensitive) == 0) return &it.second;
        return nullptr;
    }

private:
    QList<std::pair<QString, Value>> items_;
};

}  // namespace orvia::db
