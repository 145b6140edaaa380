#pragma once
// Grids striped by record number as the user counts them (the 1st, the 3rd ...): those rows take the screen's colour
// and, on screens that have one, the focused cell of such a row the focus colour.
#include <QColor>
#include <QStyledItemDelegate>

namespace orvia::ui {

class LinhasImpares : public QStyledItemDelegate {
public:
    LinhasImpares(const QColor& linha, const QColor& foco, QObject* parent)
        : QStyledItemDelegate(parent), linha_(linha), foco_(foco) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.row() % 2 != 0) return;
        const bool focada = foco_.isValid() && (option->state & QStyle::State_HasFocus);
        option->backgroundBrush = focada ? foco_ : linha_;
    }

private:
    QColor linha_;
    QColor foco_;
};

}  // namespace orvia::ui
