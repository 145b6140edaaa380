#pragma once
// The search lists' rows: every odd-numbered row (the 1st, the 3rd ...) light yellow, its focused cell green.
#include <QStyledItemDelegate>

namespace orvia::orders {

class GradeZebrada : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static QColor corLinha(int linha, bool focada);  // invalid: the style's own
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace orvia::orders
