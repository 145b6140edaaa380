/*
 * Holds a client-side table in memory. Every row lives in an owning store, deleted rows included,
 * while a sorted view holds the visible rows, and the cursor is a position in that view. Each row
 * keeps its state and its values as loaded, so changes() can hand a log of inserts, edits and
 * deletes to Provider, and mergeChange, mergeChanges or cancelChanges settle it. Edits pass
 * through a buffer between edit/append/insert and post, and cursor moves post first. Observers are
 * told of each insertion, removal, move and reset with an about-to call before and a done call
 * after, so a grid model can follow the view position by position.
 */
#include "RecordSet.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <vector>

namespace orvia::db {

namespace {

// A row's id never changes and is never reused within one record set, because nextId only grows,
// so the id names the row across reorders and in the change log.
struct Row {
    quint64 id = 0;
    // Position in insertion order; insert() between two rows takes the midpoint, so the order survives any index.
    double rank = 0;
    RowState state = RowState::Unchanged;
    QList<Value> values;
    // original holds the values as loaded. It is set when the row first leaves Unchanged, cleared
    // on merge, and stays empty for inserted rows.
    QList<Value> original;
};

// One key of the current order: a column and its direction.
struct IndexKey {
    int col = -1;
    bool descending = false;
};

// Trimmed and case-folded, so " Nome " and "NOME" find the same field.
QString foldedName(const QString& name) { return name.trimmed().toCaseFolded(); }

// Bounds for narrowing 128-bit sums back to the 64-bit integers that Value and Decimal are built
// from.
const __int128 kInt64Max = std::numeric_limits<std::int64_t>::max();
const __int128 kInt64Min = std::numeric_limits<std::int64_t>::min();

// 10^n by repeated multiplication; an n of 0 or less gives 1.
__int128 pow10i(int n) {
    __int128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// Divides by 10^n rounding half away from zero, the rule Decimal::rescaled uses.
__int128 shiftDown(__int128 v, int n) {
    // A non-positive n multiplies instead: shiftDown(7, -2) is 700.
    if (n <= 0) return v * pow10i(-n);
    const __int128 p = pow10i(n);
    __int128 q = v / p;
    const __int128 r = v % p;
    // Division truncates toward zero, and a remainder of at least half of p rounds away from zero.
    // 125 by 10 gives q 12, r 5, so 13; -125 gives q -12, r -5, so -13.
    if (r * 2 >= p) ++q;
    else if (r * 2 <= -p) --q;
    return q;
}

bool isNumeric(FieldType t) { return t == FieldType::Integer || t == FieldType::Decimal || t == FieldType::Double; }

}  // namespace

struct RecordSet::Private {
    QList<FieldDef> fields;
    // Folded names map to columns; among fields whose names fold alike, the first column wins (see
    // setFields).
    QHash<QString, int> fieldByName;
    // The names exactly as the fields spell them, which is how code names them: found without folding the case.
    QHash<QString, int> fieldByExactName;
    std::vector<std::unique_ptr<Row>> store;  // every row, deleted ones included, in no particular order
    QList<Row*> view;                         // visible rows in the current order
    QList<IndexKey> index;
    QString indexNames;
    // nextId only grows, because dropRows leaves it alone, so ids stay unique for the object's
    // lifetime.
    quint64 nextId = 1;
    double nextRank = 0;
    // cur is the view position of the current row, -1 when there is none; bof and eof record
    // whether the last move hit an end.
    int cur = -1;
    bool bof = true;
    bool eof = true;
    EditState state = EditState::Browse;
    // buffer holds the values being edited or inserted while state is not Browse. insertBeforeId
    // is the id of the row that was current when insert() began, and 0 for append().
    QList<Value> buffer;
    quint64 insertBeforeId = 0;
    // Text of the last refused operation, read by lastError; a later call that succeeds does not
    // clear it.
    QString error;
    QList<RecordSetObserver*> observers;

    template <typename F>
    void notify(F f) {
        // Walks a copy and rechecks membership, so an observer may detach itself or another during
        // a callback without breaking the loop, and a detached one is not called.
        const auto copy = observers;
        for (RecordSetObserver* o : copy)
            if (observers.contains(o)) f(o);
    }

    // Ties on every index key fall back to rank, then id. The order is therefore total, and rows
    // with equal keys keep insertion order; with no index, insertion order alone decides.
    bool less(const Row* a, const Row* b) const {
        for (const IndexKey& k : index) {
            int c = Value::compare(a->values.at(k.col), b->values.at(k.col));
            if (k.descending) c = -c;
            if (c != 0) return c < 0;
        }
        if (a->rank != b->rank) return a->rank < b->rank;
        return a->id < b->id;
    }

    int positionFor(const Row* r) const {
        // The binary search relies on the view already being sorted by less, and gives the first
        // position that does not come before r.
        const auto it = std::lower_bound(view.begin(), view.end(), r, [this](const Row* a, const Row* b) {
            return less(a, b);
        });
        return static_cast<int>(it - view.begin());
    }

    Row* rowById(quint64 id) const {
        // A linear scan of the whole store, deleted rows included.
        for (const auto& r : store)
            if (r->id == id) return r.get();
        return nullptr;
    }

    void sortView() {
        const Row* current = cur >= 0 ? view.at(cur) : nullptr;
        std::sort(view.begin(), view.end(), [this](const Row* a, const Row* b) { return less(a, b); });
        // The same row stays current after sorting; with no current row, the first row becomes
        // current.
        cur = current ? static_cast<int>(view.indexOf(current)) : (view.isEmpty() ? -1 : 0);
    }

    int viewInsert(Row* r) {
        const int pos = positionFor(r);
        notify([pos](RecordSetObserver* o) { o->aboutToInsertRow(pos); });
        view.insert(pos, r);
        // A row inserted at or before the current position pushes the current row down by one, so
        // cur follows that row.
        if (cur >= pos) ++cur;
        notify([pos](RecordSetObserver* o) { o->rowInserted(pos); });
        return pos;
    }

    void viewRemove(int pos) {
        notify([pos](RecordSetObserver* o) { o->aboutToRemoveRow(pos); });
        view.removeAt(pos);
        // Removing a row above the current one shifts cur up. If the last row goes, cur moves to
        // the new last row, or to -1 when the view is empty.
        if (pos < cur) --cur;
        if (cur >= view.size()) cur = static_cast<int>(view.size()) - 1;
        notify([pos](RecordSetObserver* o) { o->rowRemoved(pos); });
    }

    // The values of the row at `pos` changed: move it to its place in the order, or just report the change.
    void rowUpdated(int pos) {
        Row* r = view.at(pos);
        int to = pos;
        if (!index.isEmpty()) {
            // The row is taken out so positionFor searches a sorted remainder, then put back so
            // the move can be reported from pos.
            view.removeAt(pos);
            to = positionFor(r);
            view.insert(pos, r);
        }
        if (to != pos) {
            notify([pos, to](RecordSetObserver* o) { o->aboutToMoveRow(pos, to); });
            view.move(pos, to);
            // cur follows the moved row, or shifts by one when the move crosses it: with cur 2,
            // moving row 0 to 3 leaves the old row 2 at position 1.
            if (cur == pos) cur = to;
            else if (pos < cur && to >= cur) --cur;
            else if (pos > cur && to <= cur) ++cur;
            notify([pos, to](RecordSetObserver* o) { o->rowMoved(pos, to); });
        }
        notify([to](RecordSetObserver* o) { o->rowChanged(to); });
    }

    void changed() {
        notify([](RecordSetObserver* o) { o->contentChanged(); });
    }

    // Reassigns ranks 0, 1, 2... over the whole store in the existing rank order, making room
    // again once halving has run out of double precision.
    void renumberRanks() {
        std::vector<Row*> all;
        for (const auto& r : store) all.push_back(r.get());
        std::sort(all.begin(), all.end(), [](const Row* a, const Row* b) {
            return a->rank != b->rank ? a->rank < b->rank : a->id < b->id;
        });
        double rank = 0;
        for (Row* r : all) r->rank = rank++;
        nextRank = rank;
    }

    // Rank for a row posted by insert(): just before the row that was current, in insertion order.
    double rankBefore(quint64 beforeId) {
        Row* before = beforeId ? rowById(beforeId) : nullptr;
        const int pos = before ? static_cast<int>(view.indexOf(before)) : -1;
        // With an index active, or with no row to insert before, the new row comes after all
        // others in insertion order.
        if (pos < 0 || !index.isEmpty()) return nextRank++;
        for (int attempt = 0; attempt < 2; ++attempt) {
            const double hi = view.at(pos)->rank;
            // The first row has no predecessor, so one below it stands in: ranks 3 and 4 give 3.5,
            // and before a first row of rank 0 the new rank is -0.5.
            const double lo = pos > 0 ? view.at(pos - 1)->rank : hi - 1;
            const double mid = lo + (hi - lo) / 2;
            // When the two ranks are adjacent doubles, the midpoint equals one of them.
            // Renumbering once makes room; if that fails too, the row goes to the end.
            if (mid > lo && mid < hi) return mid;
            renumberRanks();
        }
        return nextRank++;
    }

    QList<Value> conformedRow(const RecordSet& rs, const QList<Value>& values) const {
        QList<Value> out;
        out.reserve(fields.size());
        // Short rows are padded with nulls and extra values are dropped, so every row has exactly
        // one value per field.
        for (int c = 0; c < fields.size(); ++c) out.append(c < values.size() ? rs.conformed(c, values.at(c)) : Value());
        return out;
    }

    bool parseIndex(const QString& names, QList<IndexKey>& keys) const {
        keys.clear();
        // Names are separated by ';' and each may end in ':A' or ':D', in either case.
        // "NOME;DATA:D" sorts by NOME ascending, then DATA descending; any other suffix or an
        // unknown field rejects the whole list.
        for (const QString& part : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            QString name = part.trimmed();
            bool descending = false;
            const int colon = static_cast<int>(name.lastIndexOf(QLatin1Char(':')));
            if (colon >= 0) {
                const QString dir = name.mid(colon + 1).trimmed().toUpper();
                if (dir != QLatin1String("D") && dir != QLatin1String("A")) return false;
                descending = dir == QLatin1String("D");
                name = name.left(colon).trimmed();
            }
            const int col = fieldByName.value(foldedName(name), -1);
            if (col < 0) return false;
            keys.append({col, descending});
        }
        return true;
    }

    void dropRows() {
        view.clear();
        // Destroys every row, including those still in the change log.
        store.clear();
        cur = -1;
        bof = eof = true;
    }
};

RecordSet::RecordSet() : d(std::make_unique<Private>()) {}

RecordSet::RecordSet(QList<FieldDef> fields) : RecordSet() { setFields(std::move(fields)); }

// Observers are told before destruction, so hooks drop their pointer instead of detaching from a
// dead object later.
RecordSet::~RecordSet() {
    d->notify([](RecordSetObserver* o) { o->recordSetDestroyed(); });
}

// Moving hands over the rows, not the observers: they watch the object they were attached to.
RecordSet::RecordSet(RecordSet&& other) : d(std::make_unique<Private>()) { *this = std::move(other); }

RecordSet& RecordSet::operator=(RecordSet&& other) {
    if (this == &other) return *this;
    d->notify([](RecordSetObserver* o) { o->aboutToReset(); });
    auto keep = d->observers;
    // Swapping the private parts carries rows, fields and order across. Each object then gets its
    // own observer list back, and the source is emptied, which its observers hear as a reset.
    std::swap(d, other.d);
    other.d->observers = d->observers;
    d->observers = keep;
    other.emptyDataSet();
    d->notify([](RecordSetObserver* o) {
        o->resetDone();
        o->contentChanged();
    });
    return *this;
}

void RecordSet::setFields(QList<FieldDef> fields) {
    cancel();
    d->notify([](RecordSetObserver* o) { o->aboutToReset(); });
    d->fields = std::move(fields);
    d->fieldByName.clear();
    d->fieldByExactName.clear();
    // Walking from the last column down lets the first of two alike-folded names overwrite the
    // later one, so the first wins.
    for (int c = static_cast<int>(d->fields.size()) - 1; c >= 0; --c) d->fieldByName.insert(foldedName(d->fields.at(c).name), c);
    for (int c = 0; c < d->fields.size(); ++c)
        if (d->fieldByName.value(foldedName(d->fields.at(c).name)) == c) d->fieldByExactName.insert(d->fields.at(c).name, c);
    d->dropRows();
    // A kept order whose fields no longer exist is dropped, not left pointing at the wrong
    // columns.
    if (!d->parseIndex(d->indexNames, d->index)) {
        d->index.clear();
        d->indexNames.clear();
    }
    d->notify([](RecordSetObserver* o) { o->resetDone(); });
    d->changed();
}

const QList<FieldDef>& RecordSet::fields() const { return d->fields; }
int RecordSet::fieldCount() const { return static_cast<int>(d->fields.size()); }
int RecordSet::fieldIndex(const QString& name) const {
    // The exact spelling is tried first, without any case folding; otherwise the folded lookup
    // decides, giving -1 when the name is absent.
    if (const auto i = d->fieldByExactName.constFind(name); i != d->fieldByExactName.cend()) return i.value();
    return d->fieldByName.value(foldedName(name), -1);
}

Value RecordSet::conformed(int col, const Value& v) const {
    // Out-of-range columns and null input both give null.
    if (col < 0 || col >= d->fields.size() || v.isNull()) return {};
    const FieldDef& f = d->fields.at(col);
    // Blank text in a number or date field means "no value", as when a grid cell is cleared.
    if (f.type != FieldType::Text && f.type != FieldType::Blob && v.type() == FieldType::Text &&
        v.toString().trimmed().isEmpty())
        return {};
    // The value is converted to the field's type at its scale; an invalid date, time or timestamp
    // becomes null instead of a bad value.
    Value c = v.convertedTo(f.type, f.scale);
    switch (f.type) {
    case FieldType::Date: return c.toDate().isValid() ? c : Value();
    case FieldType::Time: return c.toTime().isValid() ? c : Value();
    case FieldType::Timestamp: return c.toDateTime().isValid() ? c : Value();
    case FieldType::Text:
        if (f.size > 0) {
            const QString s = c.toString();
            // Text longer than the field size is cut: size 3 turns "ABCDE" into "ABC"; size 0
            // means no limit.
            if (s.size() > f.size) return Value(s.left(f.size));
        }
        return c;
    default: return c;
    }
}

int RecordSet::recordCount() const { return static_cast<int>(d->view.size()); }
bool RecordSet::isEmpty() const { return d->view.isEmpty(); }

Value RecordSet::value(int row, int col) const {
    if (row < 0 || row >= d->view.size() || col < 0 || col >= d->fields.size()) return {};
    return d->view.at(row)->values.at(col);
}

Value RecordSet::value(int row, const QString& field) const { return value(row, fieldIndex(field)); }

const Value& RecordSet::valueRef(int row, int col) const {
    // A static null is returned by reference for an out-of-range request, since no row owns one.
    static const Value nulo;
    if (row < 0 || row >= d->view.size() || col < 0 || col >= d->fields.size()) return nulo;
    return d->view.at(row)->values.at(col);
}

QList<Value> RecordSet::rowValues(int row) const {
    if (row < 0 || row >= d->view.size()) return {};
    return d->view.at(row)->values;
}

bool RecordSet::setValue(int row, int col, const Value& v) {
    if (row < 0 || row >= d->view.size() || col < 0 || col >= d->fields.size()) return false;
    const Value cv = conformed(col, v);
    // A required field refuses null, and this includes blank text for a number field, which
    // conformed turns into null.
    if (cv.isNull() && d->fields.at(col).required) {
        d->error = QStringLiteral("O campo %1 precisa ser preenchido.").arg(d->fields.at(col).name);
        return false;
    }
    // While the current row is being edited, the value goes into the buffer and reaches the row
    // only at post.
    if (d->state == EditState::Edit && row == d->cur) {
        d->buffer[col] = cv;
        return true;
    }
    Row* r = d->view.at(row);
    // Writing the same value keeps the row's state and sends no notification.
    if (r->values.at(col).isNull() == cv.isNull() && r->values.at(col) == cv) return true;
    // original is captured only on the first change, so it keeps the loaded values across several
    // edits.
    if (r->state == RowState::Unchanged) {
        r->original = r->values;
        r->state = RowState::Modified;
    }
    r->values[col] = cv;
    d->rowUpdated(row);
    d->changed();
    return true;
}

bool RecordSet::setValue(int row, const QString& field, const Value& v) { return setValue(row, fieldIndex(field), v); }

RowState RecordSet::rowState(int row) const {
    if (row < 0 || row >= d->view.size()) return RowState::Unchanged;
    return d->view.at(row)->state;
}

quint64 RecordSet::rowId(int row) const {
    if (row < 0 || row >= d->view.size()) return 0;
    return d->view.at(row)->id;
}

int RecordSet::rowOfId(quint64 id) const {
    for (int i = 0; i < d->view.size(); ++i)
        if (d->view.at(i)->id == id) return i;
    return -1;
}

int RecordSet::appendRow(const QList<Value>& values) {
    auto row = std::make_unique<Row>();
    row->id = d->nextId++;
    row->rank = d->nextRank++;
    row->values = d->conformedRow(*this, values);
    Row* r = row.get();
    d->store.push_back(std::move(row));
    // The first row added to an empty set becomes current.
    const bool wasEmpty = d->cur < 0;
    const int pos = d->viewInsert(r);
    if (wasEmpty) {
        d->cur = pos;
        d->bof = true;
        d->eof = false;
    }
    d->changed();
    return pos;
}

// Copies the rows, then conforms each one.
void RecordSet::setRows(const QList<QList<Value>>& rows) { setRows(QList<QList<Value>>(rows), false); }

void RecordSet::setRows(QList<QList<Value>>&& rows, bool alreadyConformed) {
    cancel();
    d->notify([](RecordSetObserver* o) { o->aboutToReset(); });
    d->dropRows();
    d->view.reserve(rows.size());
    d->store.reserve(rows.size());
    for (QList<Value>& values : rows) {
        auto row = std::make_unique<Row>();
        row->id = d->nextId++;
        row->rank = d->nextRank++;
        // Rows already conformed and of the right width are moved in as they are; anything else is
        // conformed, which also pads or trims it.
        row->values = alreadyConformed && values.size() == d->fields.size() ? std::move(values)
                                                                             : d->conformedRow(*this, values);
        d->view.append(row.get());
        d->store.push_back(std::move(row));
    }
    if (!d->index.isEmpty()) d->sortView();  // rows arrive in insertion order
    d->cur = d->view.isEmpty() ? -1 : 0;
    d->bof = true;
    d->eof = d->view.isEmpty();
    d->notify([](RecordSetObserver* o) { o->resetDone(); });
    d->changed();
}

// ---- cursor

int RecordSet::currentRow() const { return d->cur; }

bool RecordSet::setCurrentRow(int row) {
    if (row < 0 || row >= d->view.size()) return false;
    // A pending edit is posted before moving; if post refuses, the cursor stays where it is.
    if (d->state != EditState::Browse && !post()) return false;
    d->cur = row;
    d->bof = d->eof = false;
    return true;
}

void RecordSet::first() {
    if (d->state != EditState::Browse && !post()) return;
    d->cur = d->view.isEmpty() ? -1 : 0;
    d->bof = true;
    d->eof = d->view.isEmpty();
}

void RecordSet::last() {
    if (d->state != EditState::Browse && !post()) return;
    d->cur = static_cast<int>(d->view.size()) - 1;
    d->bof = d->view.isEmpty();
    d->eof = true;
}

void RecordSet::next() {
    if (d->state != EditState::Browse && !post()) return;
    if (d->view.isEmpty()) {
        d->bof = d->eof = true;
        return;
    }
    // At the last row, next sets eof and stays put; it never moves past the end.
    if (d->cur >= d->view.size() - 1) {
        d->eof = true;
    } else {
        ++d->cur;
        d->eof = false;
    }
    d->bof = false;
}

void RecordSet::prior() {
    if (d->state != EditState::Browse && !post()) return;
    if (d->view.isEmpty()) {
        d->bof = d->eof = true;
        return;
    }
    // At the first row, prior sets bof and stays put.
    if (d->cur <= 0) {
        d->bof = true;
    } else {
        --d->cur;
        d->bof = false;
    }
    d->eof = false;
}

bool RecordSet::bof() const { return d->bof; }
bool RecordSet::eof() const { return d->eof; }

Value RecordSet::fieldValue(const QString& field) const {
    const int col = fieldIndex(field);
    if (col < 0) return {};
    // While an edit or insert is open, values come from the buffer, so screens see what was typed
    // before post.
    if (d->state != EditState::Browse) return d->buffer.at(col);
    return value(d->cur, col);
}

bool RecordSet::setFieldValue(const QString& field, const Value& v) {
    const int col = fieldIndex(field);
    if (col < 0) {
        d->error = QStringLiteral("Campo %1 não encontrado.").arg(field);
        return false;
    }
    // Fields can be set this way only after edit, append or insert.
    if (d->state == EditState::Browse) {
        d->error = QStringLiteral("O registro não está em edição.");
        return false;
    }
    d->buffer[col] = conformed(col, v);
    return true;
}

// ---- editing

EditState RecordSet::state() const { return d->state; }

bool RecordSet::append() {
    if (d->state != EditState::Browse && !post()) return false;
    d->state = EditState::Insert;
    // A fresh buffer of nulls, one per field.
    d->buffer = QList<Value>(d->fields.size());
    d->insertBeforeId = 0;
    return true;
}

bool RecordSet::insert() {
    if (d->state != EditState::Browse && !post()) return false;
    d->state = EditState::Insert;
    d->buffer = QList<Value>(d->fields.size());
    // Remembers the current row by id, since its position may change before post.
    d->insertBeforeId = d->cur >= 0 ? d->view.at(d->cur)->id : 0;
    return true;
}

bool RecordSet::edit() {
    // Already editing or inserting: nothing changes, and the call succeeds.
    if (d->state != EditState::Browse) return true;
    if (d->cur < 0) {
        d->error = QStringLiteral("Não há registro para editar.");
        return false;
    }
    d->state = EditState::Edit;
    d->buffer = d->view.at(d->cur)->values;
    return true;
}

bool RecordSet::post() {
    if (d->state == EditState::Browse) return true;
    // Required fields are checked first, so a refused post keeps the state and buffer for
    // correction.
    for (int c = 0; c < d->fields.size(); ++c) {
        if (d->fields.at(c).required && d->buffer.at(c).isNull()) {
            d->error = QStringLiteral("O campo %1 precisa ser preenchido.").arg(d->fields.at(c).name);
            return false;
        }
    }
    const EditState was = d->state;
    QList<Value> values = std::move(d->buffer);
    d->buffer.clear();
    d->state = EditState::Browse;
    if (was == EditState::Insert) {
        auto row = std::make_unique<Row>();
        row->id = d->nextId++;
        // After insert() the row ranks just before the row that was current; after append() it
        // gets the next rank after all rows.
        row->rank = d->rankBefore(d->insertBeforeId);
        row->state = RowState::Inserted;
        row->values = std::move(values);
        Row* r = row.get();
        d->store.push_back(std::move(row));
        // The new row becomes current, at the position the order gives it.
        d->cur = d->viewInsert(r);
        d->bof = d->eof = false;
        d->changed();
        return true;
    }
    Row* r = d->view.at(d->cur);
    bool same = true;
    // An edit that changed nothing leaves the row Unchanged and sends no notification.
    for (int c = 0; c < values.size() && same; ++c)
        same = r->values.at(c).isNull() == values.at(c).isNull() && r->values.at(c) == values.at(c);
    if (same) return true;
    if (r->state == RowState::Unchanged) {
        r->original = r->values;
        r->state = RowState::Modified;
    }
    r->values = std::move(values);
    d->rowUpdated(d->cur);
    d->changed();
    return true;
}

void RecordSet::cancel() {
    // Drops the buffer; a row inserted but not posted never reaches the store.
    d->state = EditState::Browse;
    d->buffer.clear();
    d->insertBeforeId = 0;
}

bool RecordSet::deleteCurrent() {
    // Deleting during an insert only abandons the row that was never posted.
    if (d->state == EditState::Insert) {
        cancel();
        return true;
    }
    cancel();
    if (d->cur < 0) {
        d->error = QStringLiteral("Não há registro para excluir.");
        return false;
    }
    const int pos = d->cur;
    Row* r = d->view.at(pos);
    const bool wasLast = pos == d->view.size() - 1;
    d->viewRemove(pos);
    // A row inserted since the last merge has nothing in the database, so it is destroyed. Other
    // rows stay in the store marked Deleted, with their values as loaded kept in original.
    if (r->state == RowState::Inserted) {
        const auto it = std::find_if(d->store.begin(), d->store.end(), [r](const auto& p) { return p.get() == r; });
        d->store.erase(it);
    } else {
        if (r->state == RowState::Unchanged) r->original = r->values;
        r->state = RowState::Deleted;
    }
    d->bof = d->view.isEmpty();
    // After the last row is deleted, eof is set, and cur is already on the new last row.
    d->eof = d->view.isEmpty() || wasLast;
    d->changed();
    return true;
}

QString RecordSet::lastError() const { return d->error; }

// ---- change log

bool RecordSet::hasChanges() const {
    // Deleted rows count too, although they are no longer in the view.
    return std::any_of(d->store.begin(), d->store.end(), [](const auto& r) { return r->state != RowState::Unchanged; });
}

QList<RowChange> RecordSet::changes() const {
    std::vector<const Row*> rows;
    for (const auto& r : d->store)
        if (r->state != RowState::Unchanged) rows.push_back(r.get());
    // Deleted rows sort first; the others follow by rank and id, that is, in insertion order.
    std::sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
        const bool da = a->state == RowState::Deleted, db = b->state == RowState::Deleted;
        if (da != db) return da;
        return a->rank != b->rank ? a->rank < b->rank : a->id < b->id;
    });
    QList<RowChange> out;
    for (const Row* r : rows) out.append({r->state, r->id, r->values, r->original});
    return out;
}

void RecordSet::mergeChanges() {
    // Accepts the whole log: deleted rows are destroyed, and every remaining row becomes
    // Unchanged, its current values now standing as loaded.
    std::erase_if(d->store, [](const auto& r) { return r->state == RowState::Deleted; });
    for (const auto& r : d->store) {
        r->state = RowState::Unchanged;
        r->original.clear();
    }
}

void RecordSet::mergeChange(quint64 rowId) {
    // Settles one row only: destroyed if it was deleted, otherwise made Unchanged.
    std::erase_if(d->store, [rowId](const auto& r) { return r->id == rowId && r->state == RowState::Deleted; });
    for (const auto& r : d->store) {
        if (r->id != rowId) continue;
        r->state = RowState::Unchanged;
        r->original.clear();
    }
}

void RecordSet::cancelChanges() {
    cancel();
    d->notify([](RecordSetObserver* o) { o->aboutToReset(); });
    // The current row is remembered by id, since the view is rebuilt below.
    const quint64 currentId = d->cur >= 0 ? d->view.at(d->cur)->id : 0;
    d->view.clear();
    d->cur = -1;
    std::erase_if(d->store, [](const auto& r) { return r->state == RowState::Inserted; });
    for (const auto& r : d->store) {
        // Modified and deleted rows get their loaded values back, and deleted rows rejoin the
        // view.
        if (r->state != RowState::Unchanged) r->values = r->original;
        r->state = RowState::Unchanged;
        r->original.clear();
        d->view.append(r.get());
    }
    d->sortView();
    const int again = rowOfId(currentId);
    d->cur = again >= 0 ? again : (d->view.isEmpty() ? -1 : 0);
    d->bof = d->view.isEmpty() || d->cur == 0;
    d->eof = d->view.isEmpty();
    d->notify([](RecordSetObserver* o) { o->resetDone(); });
    d->changed();
}

// ---- aggregates

Value RecordSet::sum(const QString& field) const {
    const int col = fieldIndex(field);
    if (col < 0) return {};
    const FieldDef& f = d->fields.at(col);
    switch (f.type) {
    case FieldType::Decimal: {
        // Decimals add their integer units in 128 bits; a total outside the 64-bit range gives
        // null instead of a wrapped value.
        __int128 total = 0;
        for (const Row* r : d->view) {
            const Value& v = r->values.at(col);
            // Each value is taken at the field's scale, so units add directly.
            if (!v.isNull()) total += v.toDecimal(f.scale).units();
        }
        if (total > kInt64Max || total < kInt64Min) return {};
        return Value(orvia::Decimal(static_cast<std::int64_t>(total), f.scale));
    }
    case FieldType::Integer: {
        __int128 total = 0;
        for (const Row* r : d->view) {
            const Value& v = r->values.at(col);
            if (!v.isNull()) total += v.toInt64();
        }
        if (total > kInt64Max || total < kInt64Min) return {};
        return Value(static_cast<std::int64_t>(total));
    }
    case FieldType::Double: {
        double total = 0.0;
        for (const Row* r : d->view) {
            const Value& v = r->values.at(col);
            if (!v.isNull()) total += v.toDouble();
        }
        return Value(total);
    }
    // Fields that are not numbers have no sum.
    default: return {};
    }
}

orvia::Decimal RecordSet::sumProduct(const QString& fieldA, const QString& fieldB, int scale) const {
    const int a = fieldIndex(fieldA), b = fieldIndex(fieldB);
    // An unknown or non-numeric field gives zero at the requested scale.
    if (a < 0 || b < 0 || !isNumeric(d->fields.at(a).type) || !isNumeric(d->fields.at(b).type))
        return orvia::Decimal(0, scale);
    // Doubles join the exact sum at 6 decimals: enough for quantities and prices kept as floating point.
    const auto exactScale = [](const FieldDef& f) {
        return f.type == FieldType::Decimal ? f.scale : (f.type == FieldType::Double ? 6 : 0);
    };
    const int sa = exactScale(d->fields.at(a)), sb = exactScale(d->fields.at(b));
    __int128 total = 0;
    for (const Row* r : d->view) {
        const Value& x = r->values.at(a);
        const Value& y = r->values.at(b);
        if (x.isNull() || y.isNull()) continue;
        // A product of units carries scale sa+sb: 1.50 (150 at scale 2) times 3 (3 at scale 0) is
        // 450 at scale 2.
        total += static_cast<__int128>(x.toDecimal(sa).units()) * y.toDecimal(sb).units();
    }
    // Rescaled once at the end, rounding half away from zero: 2.25 times 1, that is 225 at scale
    // 2, taken to scale 1 gives 23, or 2.3.
    const __int128 result = shiftDown(total, sa + sb - scale);
    // A result outside the 64-bit range gives zero.
    if (result > kInt64Max || result < kInt64Min) return orvia::Decimal(0, scale);
    return orvia::Decimal(static_cast<std::int64_t>(result), scale);
}

int RecordSet::count(const QString& field) const {
    const int col = fieldIndex(field);
    if (col < 0) return 0;
    // Counts only non-null values in the visible rows.
    return static_cast<int>(
        std::count_if(d->view.begin(), d->view.end(), [col](const Row* r) { return !r->values.at(col).isNull(); }));
}

Value RecordSet::min(const QString& field) const {
    const int col = fieldIndex(field);
    if (col < 0) return {};
    Value best;
    for (const Row* r : d->view) {
        const Value& v = r->values.at(col);
        // Nulls are skipped, so an empty or all-null column gives null.
        if (!v.isNull() && (best.isNull() || Value::compare(v, best) < 0)) best = v;
    }
    return best;
}

Value RecordSet::max(const QString& field) const {
    const int col = fieldIndex(field);
    if (col < 0) return {};
    Value best;
    for (const Row* r : d->view) {
        const Value& v = r->values.at(col);
        if (!v.isNull() && (best.isNull() || Value::compare(v, best) > 0)) best = v;
    }
    return best;
}

// ---- order and search

bool RecordSet::setIndexFieldNames(const QString& names) {
    QList<IndexKey> keys;
    if (!d->parseIndex(names, keys)) {
        d->error = QStringLiteral("Índice inválido: %1").arg(names);
        return false;
    }
    d->notify([](RecordSetObserver* o) { o->aboutToReorder(); });
    d->index = keys;
    d->indexNames = names.trimmed();
    // The view is re-sorted at once, and the current row stays current.
    d->sortView();
    d->notify([](RecordSetObserver* o) { o->reordered(); });
    d->changed();
    return true;
}

QString RecordSet::indexFieldNames() const { return d->indexNames; }

void RecordSet::sortBy(int column, Qt::SortOrder order) {
    if (column < 0 || column >= d->fields.size()) {
        // An out-of-range column clears the order, which returns the view to insertion order.
        setIndexFieldNames(QString());
        return;
    }
    QString name = d->fields.at(column).name;
    if (order == Qt::DescendingOrder) name += QStringLiteral(":D");
    setIndexFieldNames(name);
}

int RecordSet::locate(const QString& fields, const Value& v, LocateOptions opts) {
    return locate(fields, QList<Value>{v}, opts);
}

int RecordSet::locate(const QString& fields, const QList<Value>& values, LocateOptions opts) {
    struct Key {
        int col;
        bool text;
        bool null;
        QString s;
        Value v;
    };
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // One value per field name is required; a mismatch, an empty list or an unknown field finds
    // nothing.
    if (names.isEmpty() || names.size() != values.size()) return -1;
    QList<Key> keys;
    for (int i = 0; i < names.size(); ++i) {
        const int col = fieldIndex(names.at(i));
        if (col < 0) return -1;
        const FieldType t = d->fields.at(col).type;
        const Value& sought = values.at(i);
        Key k{col, t == FieldType::Text, sought.isNull(), {}, {}};
        if (!k.null) {
            if (k.text) {
                k.s = sought.toString();
            } else {
                // A text that is no number cannot match a number field (converting it would give 0).
                if (isNumeric(t) && sought.type() == FieldType::Text && !orvia::Decimal::parse(sought.toString()))
                    return -1;
                k.v = conformed(col, sought);
                // A value that cannot take the field's type matches nothing.
                if (k.v.isNull()) return -1;
            }
        }
        keys.append(k);
    }
    // Keys are checked before a pending edit is posted, so a search that cannot match leaves the
    // edit open.
    if (d->state != EditState::Browse && !post()) return -1;
    const Qt::CaseSensitivity cs = opts.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int row = 0; row < d->view.size(); ++row) {
        const QList<Value>& rv = d->view.at(row)->values;
        const bool match = std::all_of(keys.begin(), keys.end(), [&](const Key& k) {
            const Value& have = rv.at(k.col);
            if (k.null) return have.isNull();
            if (k.text) {
                const QString s = have.toString();
                // Text fields compare as strings; partialKey matches a prefix, so "SIL" finds
                // "SILVA".
                return opts.partialKey ? s.startsWith(k.s, cs) : QString::compare(s, k.s, cs) == 0;
            }
            // Other fields compare with Value::compare after conforming, so the text "5" finds the
            // integer 5.
            return !have.isNull() && Value::compare(have, k.v) == 0;
        });
        // The first match in view order becomes current; a failed search leaves the cursor where
        // it was.
        if (match) {
            d->cur = row;
            d->bof = d->eof = false;
            return row;
        }
    }
    return -1;
}

void RecordSet::emptyDataSet() {
    // Removes every row, change log included, and keeps the fields and the order.
    cancel();
    d->notify([](RecordSetObserver* o) { o->aboutToReset(); });
    d->dropRows();
    d->notify([](RecordSetObserver* o) { o->resetDone(); });
    d->changed();
}

void RecordSet::clear() {
    // The order is cleared first, so setFields has nothing to reapply.
    d->indexNames.clear();
    d->index.clear();
    setFields({});
}

void RecordSet::addObserver(RecordSetObserver* o) {
    // Null and duplicate observers are ignored, so each one is notified once.
    if (o && !d->observers.contains(o)) d->observers.append(o);
}

void RecordSet::removeObserver(RecordSetObserver* o) { d->observers.removeAll(o); }

// The hook attaches itself and passes only contentChanged on to its callback.
RecordSetChangeHook::RecordSetChangeHook(RecordSet* rs, std::function<void()> onChange)
    : rs_(rs), onChange_(std::move(onChange)) {
    if (rs_) rs_->addObserver(this);
}

RecordSetChangeHook::~RecordSetChangeHook() {
    if (rs_) rs_->removeObserver(this);
}

void RecordSetChangeHook::contentChanged() {
    if (onChange_) onChange_();
}

// The record set is gone; forgetting it keeps the destructor from detaching from freed memory.
void RecordSetChangeHook::recordSetDestroyed() { rs_ = nullptr; }

}  // namespace orvia::db
