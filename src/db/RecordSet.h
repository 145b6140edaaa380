#pragma once
// Client-side record set: the in-memory table a screen fills from a query or a local file, edits through a cursor
// or a grid, totals, searches and orders, and hands back as a list of changes to apply to the database.
#include "db/Value.h"

#include <QList>
#include <QString>
#include <Qt>
#include <functional>
#include <memory>

namespace orvia::db {

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;   // text width in characters; 0 = no limit
    int scale = 0;  // decimals of a Decimal field (and the displayed decimals of a Double field)
    bool required = false;
};

enum class RowState { Unchanged, Inserted, Modified, Deleted };
enum class EditState { Browse, Insert, Edit };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;  // a text field matches when it starts with the searched text
};

struct RowChange {
    RowState state = RowState::Unchanged;
    quint64 rowId = 0;
    QList<Value> values;    // current values (for a deleted row: its values when it was deleted)
    QList<Value> original;  // values before the first change; empty for an inserted row
};

// Told about every change of the visible rows, in "about to" / "done" pairs, so a table model can keep a grid in
// step. Row numbers are positions in the record set's current order.
class RecordSetObserver {
public:
    virtual ~RecordSetObserver() = default;
    virtual void aboutToInsertRow(int row) {}
    virtual void rowInserted(int row) {}
    virtual void aboutToRemoveRow(int row) {}
    virtual void rowRemoved(int row) {}
    // An edit moved a row of an ordered set; `to` is its position after the move.
    virtual void aboutToMoveRow(int from, int to) {}
    virtual void rowMoved(int from, int to) {}
    virtual void rowChanged(int row) {}
    // Same rows, new order (index set or changed).
    virtual void aboutToReorder() {}
    virtual void reordered() {}
    // Fields or all rows replaced.
    virtual void aboutToReset() {}
    virtual void resetDone() {}
    // After any of the above: the place to refresh totals shown beside a grid.
    virtual void contentChanged() {}
    virtual void recordSetDestroyed() {}
};

class RecordSet {
public:
    RecordSet();
    explicit RecordSet(QList<FieldDef> fields);
    ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;
    RecordSet(RecordSet&& other);
    RecordSet& operator=(RecordSet&& other);

    // Replaces the field list; drops every row and the change log. The index is kept when its fields still exist.
    void setFields(QList<FieldDef> fields);
    const QList<FieldDef>& fields() const;
    int fieldCount() const;
    int fieldIndex(const QString& name) const;  // case-insensitive; -1 when unknown
    // The value as field `col` stores it: converted to its type, text cut to its width, blank text in a
    // non-text field and invalid dates as null.
    Value conformed(int col, const Value& v) const;

    // Rows, numbered in the current order.
    int recordCount() const;
    bool isEmpty() const;
    Value value(int row, int col) const;
    Value value(int row, const QString& field) const;
    // The stored value itself, for scans of every row that only compare (no copy); valid until the row changes.
    // A null value for a bad row or field.
    const Value& valueRef(int row, int col) const;
    QList<Value> rowValues(int row) const;
    // Writes one value of a posted row (grid edit); false for a bad row or field, or null in a required field.
    bool setValue(int row, int col, const Value& v);
    bool setValue(int row, const QString& field, const Value& v);
    RowState rowState(int row) const;
    quint64 rowId(int row) const;  // stable identity of a row across reorders; 0 for a bad row
    int rowOfId(quint64 id) const;

    // Rows as fetched or read from a file: unchanged, not in the change log.
    int appendRow(const QList<Value>& values);
    void setRows(const QList<QList<Value>>& rows);
    // Rows straight from the database, already of the fields' types: taken over without converting.
    void setRows(QList<QList<Value>>&& rows, bool alreadyConformed);

    // Cursor. Moving while a row is being edited posts it first; if the post fails the cursor stays.
    int currentRow() const;  // -1 when empty
    bool setCurrentRow(int row);
    void first();
    void last();
    void next();
    void prior();
    bool bof() const;
    bool eof() const;
    // Field of the current row, or of the pending row while inserting or editing.
    Value fieldValue(const QString& field) const;
    // Only while inserting or editing; false otherwise or for an unknown field.
    bool setFieldValue(const QString& field, const Value& v);

    // Editing through the cursor: append()/insert() start a blank pending row (at the end / before the current
    // row), edit() copies the current row; post() stores the pending row, cancel() drops it.
    EditState state() const;
    bool append();
    bool insert();
    bool edit();
    bool post();  // false when a required field is null (see lastError)
    void cancel();
    bool deleteCurrent();  // while inserting: cancels the pending row
    QString lastError() const;

    // Change log for the provider that applies the edits to the database: deletions first, then inserted and
    // modified rows in insertion order.
    bool hasChanges() const;
    QList<RowChange> changes() const;
    void mergeChanges();   // the changes were applied: every row becomes unchanged
    void mergeChange(quint64 rowId);  // one row's change was applied (the others stay in the log)
    void cancelChanges();  // back to the rows as they were loaded

    // Aggregates over the posted rows, computed at every call (linear; fine for the few thousand rows of a
    // screen). Nulls are skipped. sum() of a Decimal field is exact at the field's scale; an empty set gives the
    // type's zero; a non-numeric or unknown field gives null, as does a Decimal sum beyond 18 digits.
    Value sum(const QString& field) const;
    // Exact sum of a x b over the rows (quantity x unit cost), rounded once at the end to `scale` decimals.
    orvia::Decimal sumProduct(const QString& fieldA, const QString& fieldB, int scale) const;
    int count(const QString& field) const;  // non-null values
    Value min(const QString& field) const;  // null when there is none
    Value max(const QString& field) const;

    // Order by fields, "CODIGO;DESCRICAO:D" (":D" descending). Kept as rows are added or edited; ties keep the
    // insertion order; "" = insertion order. False (index unchanged) for an unknown field.
    bool setIndexFieldNames(const QString& names);
    QString indexFieldNames() const;
    void sortBy(int column, Qt::SortOrder order);

    // First row, in the current order, whose fields ("A" or "A;B") match; moves the cursor there. -1 otherwise.
    int locate(const QString& fields, const Value& v, LocateOptions opts = {});
    int locate(const QString& fields, const QList<Value>& values, LocateOptions opts = {});

    void emptyDataSet();  // every row and the change log; fields and index stay
    void clear();         // rows, fields and index

    void addObserver(RecordSetObserver* o);
    void removeObserver(RecordSetObserver* o);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Calls a function after every change of the rows; for totals shown beside a grid.
class RecordSetChangeHook : public RecordSetObserver {
public:
    RecordSetChangeHook(RecordSet* rs, std::function<void()> onChange);
    ~RecordSetChangeHook() override;
    RecordSetChangeHook(const RecordSetChangeHook&) = delete;
    RecordSetChangeHook& operator=(const RecordSetChangeHook&) = delete;
    void contentChanged() override;
    void recordSetDestroyed() override;

private:
    RecordSet* rs_;
    std::function<void()> onChange_;
};

}  // namespace orvia::db
