/*
 * Presents a RecordSet as a flat Qt table whose model columns map through columns_ to record-set
 * field indexes. columns_ is rebuilt from the wanted list and the hidden set whenever either
 * changes or the record set is swapped or reset. Per-field titles, formatters, editable and hidden
 * flags are keyed by the trimmed, case-folded field name, so they survive every rebuild. The model
 * registers as the record set's observer and turns each about-to/done pair of notifications into
 * the matching Qt begin/end call, so the set must send them in that order. Edits go to the record
 * set through setData, and views learn of them only when the set calls rowChanged back.
 */
#include "RecordSetModel.h"

#include <cmath>

namespace orvia::db {

namespace {

// Used only to choose alignment: these three types are right-aligned, every other type left.
bool isNumber(FieldType t) { return t == FieldType::Integer || t == FieldType::Decimal || t == FieldType::Double; }

// Replaces every dot, so "1234.50" becomes "1234,50".
QString withComma(QString s) { return s.replace(QLatin1Char('.'), QLatin1Char(',')); }

}  // namespace

// Goes through setRecordSet so a given set is observed from the start; rs_ is still null here, so
// nothing is removed first.
RecordSetModel::RecordSetModel(RecordSet* rs, QObject* parent) : QAbstractTableModel(parent) { setRecordSet(rs); }

RecordSetModel::~RecordSetModel() {
    // Unregisters from the set it still points at; after recordSetDestroyed rs_ is null and this
    // is skipped.
    if (rs_) rs_->removeObserver(this);
}

// Wrapped in a reset because both rows and columns change wholesale. The old set is unregistered
// before switching, so only the current set notifies; passing null leaves an empty model.
void RecordSetModel::setRecordSet(RecordSet* rs) {
    beginResetModel();
    if (rs_) rs_->removeObserver(this);
    rs_ = rs;
    if (rs_) rs_->addObserver(this);
    rebuildColumns();
    endResetModel();
}

// With no wanted list, every field in record-set order; otherwise the wanted names in the order
// given, skipping names the set lacks. Example: fields A,B,C, wanted "c","a" and B hidden gives
// columns [2,0]. A name listed twice gives two columns.
void RecordSetModel::rebuildColumns() {
    columns_.clear();
    if (!rs_) return;
    QList<int> fields;
    if (wanted_.isEmpty()) {
        for (int c = 0; c < rs_->fieldCount(); ++c) fields.append(c);
    } else {
        for (const QString& name : wanted_) {
            const int c = rs_->fieldIndex(name);
            if (c >= 0) fields.append(c);
        }
    }
    // A field with no entry in hidden_ is shown.
    for (int c : fields)
        if (!hidden_.value(key(rs_->fields().at(c).name), false)) columns_.append(c);
}

// Names are stored folded; an empty list brings back every field.
void RecordSetModel::setColumns(const QStringList& fieldNames) {
    beginResetModel();
    wanted_.clear();
    for (const QString& n : fieldNames) wanted_.append(key(n));
    rebuildColumns();
    endResetModel();
}

// Hiding a field changes the column count, hence the full reset rather than a header signal.
void RecordSetModel::setColumnHidden(const QString& field, bool hidden) {
    beginResetModel();
    hidden_.insert(key(field), hidden);
    rebuildColumns();
    endResetModel();
}

// The title is kept even for a field not shown now, and applies if it is shown later; only a shown
// field gets a header repaint.
void RecordSetModel::setHeaderTitle(const QString& field, const QString& title) {
    titles_.insert(key(field), title);
    const int col = columnOfField(field);
    if (col >= 0) emit headerDataChanged(Qt::Horizontal, col, col);
}

// The repaint covers every row of the column, for the display role only. An empty Formatter is
// treated as none in data().
void RecordSetModel::setDisplayFormatter(const QString& field, Formatter format) {
    formatters_.insert(key(field), std::move(format));
    const int col = columnOfField(field);
    if (col >= 0 && rowCount() > 0) emit dataChanged(index(0, col), index(rowCount() - 1, col), {Qt::DisplayRole});
}

// Only read by flags() on the next call; no signal is emitted. setReadOnly(true) overrides every
// field.
void RecordSetModel::setColumnEditable(const QString& field, bool editable) { editable_.insert(key(field), editable); }

void RecordSetModel::setReadOnly(bool readOnly) { readOnly_ = readOnly; }

int RecordSetModel::fieldOfColumn(int column) const {
    // -1 for any out-of-range column, so callers test with < 0.
    return column >= 0 && column < columns_.size() ? columns_.at(column) : -1;
}

// -1 with no set, for an unknown field, or for a field hidden or left out of the wanted list; a
// field shown twice gives its first column.
int RecordSetModel::columnOfField(const QString& field) const {
    if (!rs_) return -1;
    const int f = rs_->fieldIndex(field);
    return f < 0 ? -1 : static_cast<int>(columns_.indexOf(f));
}

QString RecordSetModel::defaultDisplay(const FieldDef& field, const Value& v) {
    // A null value shows as empty whatever the field type.
    if (v.isNull()) return {};
    switch (field.type) {
    case FieldType::Decimal: return withComma(v.toDecimal(field.scale).toString());
    case FieldType::Double: {
        const double x = v.toDouble();
        // With a scale, fixed decimals at that scale; without one, up to 15 significant digits, so
        // 0.1 + 0.2 shows as 0.3 instead of a long tail.
        QString s = field.scale > 0 ? QString::number(x, 'f', field.scale) : QString::number(x, 'g', 15);
        // No "-0,00" for a tiny negative value.
        if (s.startsWith(QLatin1Char('-')) && s.toDouble() == 0.0) s.remove(0, 1);
        // Example: -0.001 at scale 2 formats as "-0.00", loses the sign above and is returned as
        // "0,00".
        return withComma(s);
    }
    case FieldType::Integer: return QString::number(v.toInt64());
    // Day-first fixed formats, independent of the system locale.
    case FieldType::Date: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::Time: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case FieldType::Timestamp: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    // A blob shows a placeholder, never its bytes.
    case FieldType::Blob: return QStringLiteral("(BLOB)");
    // Text and Boolean land here; a Boolean shows as "S" or "N" per Value::toString.
    default: return v.toString();
    }
}

int RecordSetModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no rows, and no set means no rows.
    return parent.isValid() || !rs_ ? 0 : rs_->recordCount();
}

int RecordSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant RecordSetModel::data(const QModelIndex& index, int role) const {
    const int field = fieldOfColumn(index.column());
    // The row is checked against the set's current count, so a stale index gets an empty QVariant.
    if (!rs_ || field < 0 || index.row() < 0 || index.row() >= rs_->recordCount()) return {};
    const FieldDef& f = rs_->fields().at(field);
    switch (role) {
    case Qt::DisplayRole: {
        const Value v = rs_->value(index.row(), field);
        const auto fmt = formatters_.constFind(key(f.name));
        // Formatter lookup is by folded name, matching how setDisplayFormatter stored it.
        return fmt != formatters_.constEnd() && *fmt ? (*fmt)(v) : defaultDisplay(f, v);
    }
    case Qt::EditRole: {
        const Value v = rs_->value(index.row(), field);
        if (v.isNull()) return {};
        // Decimals go to the editor as text with a comma: a spin box would pass them through double.
        if (f.type == FieldType::Decimal) return withComma(v.toDecimal(f.scale).toString());
        // Sent as qlonglong so a 64-bit value reaches the editor without narrowing.
        if (f.type == FieldType::Integer) return QVariant::fromValue(static_cast<qlonglong>(v.toInt64()));
        return v.toVariant();
    }
    case Qt::TextAlignmentRole:
        // Vertically centred in both cases.
        return static_cast<int>((isNumber(f.type) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    // Vertical headers are 1-based row numbers.
    if (orientation == Qt::Vertical) return section + 1;
    const int field = fieldOfColumn(section);
    if (field < 0) return {};
    // A valid field implies rs_ is set, since columns_ is emptied whenever rs_ is null. The custom
    // title wins, else the field name as stored.
    const QString name = rs_->fields().at(field).name;
    return titles_.value(key(name), name);
}

Qt::ItemFlags RecordSetModel::flags(const QModelIndex& index) const {
    const int field = fieldOfColumn(index.column());
    if (!index.isValid() || field < 0) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    // Editable unless the model is read-only or the field was explicitly set non-editable; unset
    // fields default to editable.
    if (!readOnly_ && editable_.value(key(rs_->fields().at(field).name), true)) f |= Qt::ItemIsEditable;
    return f;
}

bool RecordSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Also rejects indexes of hidden or out-of-range columns, since flags() gives them
    // NoItemFlags.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    // The record set reports the change back (rowChanged), which emits dataChanged.
    return rs_->setValue(index.row(), fieldOfColumn(index.column()), Value::fromVariant(value));
}

void RecordSetModel::sort(int column, Qt::SortOrder order) {
    // The set reorders itself; the model follows through aboutToReorder and reordered.
    if (rs_) rs_->sortBy(fieldOfColumn(column), order);
}

// One row at a time; each about-to call must be followed by its done call before the next change.
void RecordSetModel::aboutToInsertRow(int row) { beginInsertRows({}, row, row); }
void RecordSetModel::rowInserted(int) { endInsertRows(); }
void RecordSetModel::aboutToRemoveRow(int row) { beginRemoveRows({}, row, row); }
void RecordSetModel::rowRemoved(int) { endRemoveRows(); }

void RecordSetModel::aboutToMoveRow(int from, int to) {
    // Qt counts the destination before the move: past the row's old place when moving down.
    moving_ = beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    // Qt refuses moves it counts as no-ops, such as a row onto its own place; a reset stands in so
    // the view still matches.
    if (!moving_) beginResetModel();
}

void RecordSetModel::rowMoved(int, int) {
    // Ends whichever of move or reset aboutToMoveRow began.
    if (moving_) endMoveRows();
    else endResetModel();
    moving_ = false;
}

void RecordSetModel::rowChanged(int row) {
    // Every column of the row, all roles; skipped with no columns because index(row, -1) would be
    // invalid.
    if (!columns_.isEmpty()) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void RecordSetModel::aboutToReorder() {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Row numbers change in a reorder but the set's row ids do not, so each persistent index is
    // remembered by its row's id.
    layoutIndexes_ = persistentIndexList();
    layoutIds_.clear();
    for (const QModelIndex& i : layoutIndexes_) layoutIds_.append(rs_->rowId(i.row()));
}

// Maps each saved id to its new row, keeping the column; an id the set no longer has becomes an
// invalid index.
void RecordSetModel::reordered() {
    QModelIndexList moved;
    for (int i = 0; i < layoutIndexes_.size(); ++i) {
        const int row = rs_->rowOfId(layoutIds_.at(i));
        moved.append(row < 0 ? QModelIndex() : index(row, layoutIndexes_.at(i).column()));
    }
    changePersistentIndexList(layoutIndexes_, moved);
    layoutIndexes_.clear();
    layoutIds_.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Paired with resetDone; the set's field list may change in between.
void RecordSetModel::aboutToReset() { beginResetModel(); }

void RecordSetModel::resetDone() {
    // Columns are rebuilt because the fields may now differ.
    rebuildColumns();
    endResetModel();
}

void RecordSetModel::recordSetDestroyed() {
    beginResetModel();
    // The pointer is dropped without removeObserver, so the destructor does not call into the
    // destroyed set.
    rs_ = nullptr;
    columns_.clear();
    endResetModel();
}

}  // namespace orvia::db
