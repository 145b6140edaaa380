#pragma once
// Table model over a record set for the grids: one column per shown field, edits written through the record set.
#include "db/RecordSet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <functional>

namespace orvia::db {

class RecordSetModel : public QAbstractTableModel, private RecordSetObserver {
    Q_OBJECT
public:
    using Formatter = std::function<QString(const Value&)>;

    explicit RecordSetModel(RecordSet* rs = nullptr, QObject* parent = nullptr);
    ~RecordSetModel() override;

    void setRecordSet(RecordSet* rs);
    RecordSet* recordSet() const { return rs_; }

    // Per-field settings, by field name (case-insensitive), kept when the columns change.
    void setColumns(const QStringList& fieldNames);  // shown fields, in this order; empty = every field
    void setColumnHidden(const QString& field, bool hidden);
    void setHeaderTitle(const QString& field, const QString& title);
    void setDisplayFormatter(const QString& field, Formatter format);
    void setColumnEditable(const QString& field, bool editable);  // columns are editable unless told otherwise
    void setReadOnly(bool readOnly);

    int fieldOfColumn(int column) const;  // field index in the record set; -1 for a bad column
    int columnOfField(const QString& field) const;  // -1 when not shown
    // Default text of a value: decimals with a comma at the field's scale, dates dd/MM/yyyy, nulls empty.
    static QString defaultDisplay(const FieldDef& field, const Value& v);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void aboutToInsertRow(int row) override;
    void rowInserted(int row) override;
    void aboutToRemoveRow(int row) override;
    void rowRemoved(int row) override;
    void aboutToMoveRow(int from, int to) override;
    void rowMoved(int from, int to) override;
    void rowChanged(int row) override;
    void aboutToReorder() override;
    void reordered() override;
    void aboutToReset() override;
    void resetDone() override;
    void recordSetDestroyed() override;

    void rebuildColumns();
    static QString key(const QString& field) { return field.trimmed().toCaseFolded(); }

    RecordSet* rs_ = nullptr;
    QStringList wanted_;      // folded names from setColumns
    QList<int> columns_;      // record-set field index per model column
    QHash<QString, bool> hidden_;
    QHash<QString, QString> titles_;
    QHash<QString, Formatter> formatters_;
    QHash<QString, bool> editable_;
    bool readOnly_ = false;
    bool moving_ = false;
    QModelIndexList layoutIndexes_;  // persistent indexes (and their rows' ids) across a reorder
    QList<quint64> layoutIds_;
};

}  // namespace orvia::db
